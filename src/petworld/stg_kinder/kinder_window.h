// The kindergarten's windows: flat panels (with an optional decoration),
// buttons that swell when the room's selection reaches them, and boards with
// a tiled ground and a coloured border, all children of a room's task and
// drawn from one table of 20 sprite parts of the kindergarten sheet.
#pragma once
#include <cstdint>
#include <vector>

struct Task;

// A part of the sheet: size, texel rectangle (of 256), texture, flags.
struct KinderSpritePart {
    std::int16_t width, height;
    std::int16_t u0, v0, u1, v1;
    std::int16_t texture;
    std::int16_t flags; // 0x02 tinted by the sprite colour, 0x20 takes the decoration colour
};
inline constexpr int kKinderSpriteParts = 20;
extern const KinderSpritePart AL_KinderSpriteParts[kKinderSpriteParts];

// What every window has: top-left corner, depth, frame colour (ARGB), size.
struct KinderWindowRect {
    float x = 0.0f, y = 0.0f;
    float depth = 1.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
    float width = 0.0f, height = 0.0f;
};

// A panel's decoration: one sprite part at four points (or at the window's
// four inner corners).
struct KinderDecoration {
    std::int32_t part = -1; // -1: none
    std::uint32_t colour = 0xFFFFFFFFu;
    float scale = 1.0f;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool atCorners = false;
};

// What a button follows: the room's selection byte and the frame colour
// while selected. A null byte never highlights.
struct KinderSelection {
    std::uint32_t highlight = 0xFFFFFFFFu;
    const std::int8_t* selection = nullptr;
};

struct KinderPanelWindow {
    KinderWindowRect rect;
    KinderDecoration decoration;
};
struct KinderButtonWindow {
    KinderWindowRect rect;
    KinderSelection source;
    std::int8_t id = 0;
    bool selected = false;
    std::int32_t angle = 0;
    float scale = 1.0f;
    float amplitude = 0.0f;
};
struct KinderBoardWindow {
    KinderWindowRect rect;
    int kind = 0; // 0, 1 or 2
};

// One sprite drawn: a part (or a cut of it) at a place and size, in a
// colour (ARGB), at a depth.
struct KinderPiece {
    int part;
    float x, y, width, height;
    float u0, v0, u1, v1; // texels of 256
    std::uint32_t colour;
    float depth;
};

// The pieces of a window frame of margin m about the rectangle, scaled by
// (sx, sy) about its centre.
void AL_KinderFramePieces(const KinderWindowRect& rect, float margin, float sx, float sy, std::uint32_t colour,
                          float depth, std::vector<KinderPiece>& out);
void AL_KinderPanelPieces(const KinderPanelWindow& w, std::vector<KinderPiece>& out);
void AL_KinderButtonPieces(const KinderButtonWindow& w, std::vector<KinderPiece>& out);
void AL_KinderBoardPieces(const KinderBoardWindow& w, std::vector<KinderPiece>& out);
void AL_KinderDrawPieces(const std::vector<KinderPiece>& pieces);

// The creators: a child of the room, none without a parent or memory.
Task* AL_KinderPanelCreate(Task* parent, const KinderWindowRect& rect, const KinderDecoration& decoration);
Task* AL_KinderButtonCreate(Task* parent, int id, const KinderWindowRect& rect, const KinderSelection* source);
// A button with its text centred on it (lit white while selected).
Task* AL_KinderLabelButtonCreate(Task* parent, int id, const KinderWindowRect& rect,
                                 const KinderSelection* source, const char* text);
Task* AL_KinderBoardCreate(Task* parent, int kind, const KinderWindowRect& rect);
KinderPanelWindow* AL_KinderPanelOf(Task* task);
KinderButtonWindow* AL_KinderButtonOf(Task* task);
KinderBoardWindow* AL_KinderBoardOf(Task* task);
// A button's swell and selection, one frame (nothing while the stage is
// frozen).
void AL_KinderButtonStep(KinderButtonWindow* b);

// Part 17 (the free mark) at a point, scaled.
void AL_KinderDrawMark(float x, float y, float depth, float scale = 1.0f);
