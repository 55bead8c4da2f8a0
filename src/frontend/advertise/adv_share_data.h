// Shared menu data (menu row 11): the shared pictures (digits, separators,
// a bar) with number and time drawing, and the list routines several menu
// screens use: a list cursor that steps toward its target, the visible rows
// of a list, and points on the fly-in ring.
#pragma once
#include <cstdint>

struct qzSprite;
struct qzSpritePart;
struct qzTexList;
struct QXVTexBinding;

inline constexpr int kAdvSharePartCount = 28;
extern qzTexList* AdvShareTexList;     // null while not loaded
extern qzSpritePart* AdvShareParts;    // the data library's part table, or null

void AdvSharePartDraw(const float* position, int part, float scale);
void AdvShareBarDraw(const float* position, float scaleY);
void AdvShareNumberDraw(int digits, const float* position, int value, float scale);
void AdvShareNumberDrawRight(int width, const float* position, int value, float scale);
void AdvShareTimeDraw(const float* position, const std::uint8_t* time, float scale);
void AdvShareTimeDrawAlt(const float* position, const std::uint8_t* time, float scale);
void AdvShareTimeDrawLong(const float* position, const std::int32_t* time, float scale);
void AdvShareMinSecDraw(const float* position, const std::uint8_t* time, float scale);

// A list's visible window.
struct MenuListView {
    std::int32_t* top;
    std::int32_t* cursor;
    std::int32_t target;
    std::int32_t window;
};
void MenuListStep(MenuListView* view);

// Draws part n at {x, y, z} with a scale and flags.
using MenuPartDrawFunc = void (*)(int part, const float* position, float scale, int flags);

struct MenuListPicture {
    float width, height;
    float left, top, right, bottom; // texels
    std::int32_t slot;
};
struct MenuListDescription {
    const std::int32_t* entries; // two per entry {selected, other}
    std::int32_t count;
    std::int32_t extraSelected;
    std::int32_t extraOther;
    std::int32_t languageOffset;
    float x, y, depth;
    float stepX, stepY, stepDepth;
    MenuPartDrawFunc draw;
    std::int32_t mode; // 1: pictures through the picture queue
    const MenuListPicture* pictures;
    QXVTexBinding* const* textures;
    float textureWidth, textureHeight;
    std::uint32_t colour;
};
void MenuListDraw(const MenuListView* view, const MenuListDescription* list, float scale);

struct MenuPartRow {
    const qzSpritePart* parts;
    std::int32_t first;
    std::int32_t count;
    float position[3];
    MenuPartDrawFunc draw;
};
void MenuPartRowDraw(const MenuPartRow* row);

// A ring item's target and the ring it flies in on.
struct MenuRing {
    float targetX, targetY;
    std::int32_t word;
    std::int32_t roll; // 16-bit angle units
    float depthOffset;
    float radius;
};
struct MenuRingFlat {
    float depthOffset;
    float radius;
};
void MenuRingPoint(const MenuRing* ring, float* out, float a);
void MenuRingPointFlat(const MenuRingFlat* ring, float* out, float a);

// Centres every part on its position: centre = half its size.
void MenuPartsCentre(qzSpritePart* parts, int count);

// Queues `part` of a texture list's part table at {x, y, z} (z is the depth)
// through the sprite queue; nothing when the list or table is missing.
void MenuPartQueue(qzTexList* list, qzSpritePart* parts, int part, float x, float y, float z, float scaleX,
                   float scaleY, std::int32_t angle, int flags);

// The menu panels' slide: a step of 0 to 180 moving 6 a frame toward 180
// while shown, else toward 0.
inline constexpr int kMenuSlideFull = 180;
int MenuSlideStep(int step, int shown);
// A fly-in keyframe: its target and the rotation of its circle in degrees.
struct MenuKeyframe {
    float x, y;
    float degrees;
};
// The point of a keyframe's item at slide step `step` (radius 50, depth -100).
void MenuFlyInPoint(const MenuKeyframe& key, int step, float* out);
