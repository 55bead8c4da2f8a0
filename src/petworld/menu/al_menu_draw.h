// The 2D pieces every pet world menu draws with: sprites cut from texture
// lists, flat rectangles, creature names, a four-digit number, two gauges, a
// depth fill and the screen-to-view conversion. They are drawn in view space
// at the depth whose perspective makes them cover exactly their pixels of the
// 640 x 480 virtual screen.
#pragma once
#include <cstdint>

struct qzTexList;
struct qzVector;

struct AL_MenuSprite {
    std::int32_t coordKind; // 1: fractions of the texture; 0: texels of 256
    float width, height;    // screen pixels at scale 1
    float u0, v0, u1, v1;
    qzTexList* texList;
    std::int32_t texture;
};

// The pet world's menu texture list: a list and the numbers of its pictures
// that the creature select's windows draw (the select window's, the
// parameter window's and the entry ports'). Karate sets it to its own picture
// list; with no list the windows keep their flat frames.
struct AL_MenuTexlistRecord {
    qzTexList* texList;
    std::int32_t selectPicture, parameterPicture, entryPortPicture;
};
extern AL_MenuTexlistRecord AL_MenuTexlist;
// Picture `texture` of the menu texture list stretched over the rectangle,
// white at `alpha`; nothing without a list or for a negative number.
void AL_MenuDrawTexlistPicture(int texture, float x0, float y0, float x1, float y1, float alpha, float priority);

// ARGB of every sprite until changed; white at start.
extern std::uint32_t AL_MenuSpriteColour;
// 0 alpha blending, 1 adding; other values leave the blend state alone.
extern int AL_MenuBlendMode;

// The view depth of a priority: non-negative priorities between -1.01 and -1
// (higher nearer -1), negative ones 1.01 further back.
float AL_MenuDepth(float priority);
// View units per screen pixel at view depth z under the current projection.
float AL_MenuViewScale(float z);

// A rectangle of the gauges: screen corners, colour (alpha, blue, green, red
// from the top byte down) and priority.
struct AL_MenuRect {
    float x0, y0, x1, y1;
    std::uint32_t colour;
    float priority;
};
// The level bar's three rectangles (frame, background, fill), `value` in
// thousandths of a level.
void AL_MenuLevelBarRects(std::uint32_t value, float x, float y, float width, float height, float alpha,
                          AL_MenuRect out[3]);
// The segment gauge's frame and its ten segments.
void AL_MenuSegmentGaugeRects(int first, int second, float x, float y, float width, float height, float alpha,
                              AL_MenuRect out[11]);
// The four digits of a value modulo 10,000, leading zeros kept.
void AL_MenuNumber4Digits(int value, int digits[4]);
// The name font's cell of a name byte and its texture corners; false for the
// bytes that draw nothing (0, the space 0x5F, 0xFF).
bool AL_MenuNameCell(std::uint8_t byte, float* u0, float* v0, float* u1, float* v1);
// The bytes a name draws: the whole name, or at most 7 in the short form.
int AL_MenuNameLength(const std::uint8_t* name, bool whole);

void AL_MenuSetColor(float alpha, float blue, float green, float red);
void AL_MenuDrawSprite(const AL_MenuSprite* sprite, float x, float y, float priority, float xScale, float yScale,
                       int xAnchor, int yAnchor);
void AL_MenuDrawSpriteAnchored(const AL_MenuSprite* sprite, float x, float y, float priority, int xAnchor,
                               int yAnchor);
void AL_MenuDrawSpriteRect(const AL_MenuSprite* sprite, float x0, float y0, float x1, float y1, float priority);
void AL_MenuDrawRect(std::uint32_t colour, float x0, float y0, float x1, float y1, float priority);
void AL_MenuDrawNumber4(int value, float x, float y, float alpha);
void AL_MenuDrawNameEx(int anchor, const std::uint8_t* name, float x, float y, float cellWidth, float cellHeight,
                       std::uint32_t argb, bool whole);
void AL_MenuDrawName(const std::uint8_t* name, float x, float y, float cellWidth, float cellHeight, int anchor,
                     std::uint32_t argb);
void AL_MenuDrawLevelBar(std::uint32_t value, float x, float y, float width, float height, float alpha);
void AL_MenuDrawSegmentGauge(int first, int second, float x, float y, float width, float height, float alpha);
// A quad of the texture bound for the billboard state (qzScreenMatrixSet),
// given in pixels from the top of the 480-line screen: the billboard counts
// y upward, so its edges are turned over (the texture stays upright).
void AL_MenuBillboard(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      float depth);
// Writes `depth` over the whole screen's depth without touching its colours.
void AL_MenuDepthFill(float depth);
// A screen point {x, y, view depth} to a view point near the current camera.
void AL_MenuScreenToView(const qzVector* screen, qzVector* out);
