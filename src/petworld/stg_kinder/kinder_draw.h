// The kindergarten's screen drawing: rectangles cut from its sheet of 2D
// pieces "al_stg_kinder_ad_tex", flat quads, the list frame, tiled and
// repeated pieces, and the room banner with the room's name.
#pragma once
#include <cstdint>

struct qzTexList;

// The sheet, loaded by the master for the whole visit (null otherwise).
extern qzTexList* AL_KinderAdTex;

// Screen pixels and texture coordinates in 1/4096 of the texture.
struct KinderSpriteRect {
    std::int16_t left, right, top, bottom;
    std::int16_t leftU, rightU, topV, bottomV;
};

// The room banner: the room that starts sets its name index (0 to 5) and
// colour (RGBA).
extern std::int32_t AL_KinderBannerIndex;
extern std::uint32_t AL_KinderBannerColour;

// The banner's rectangles: the four frame pieces on texture 0 (the first
// three in the banner colour, the fourth white), then the name pieces.
struct KinderBannerPiece {
    int texture;
    KinderSpriteRect rect;
    bool tinted; // drawn in the banner colour, else white
};
// The pieces of the banner for an index and a language; their count (at
// most 8), 4 (the frame alone) for an index outside 0 to 5.
int AL_KinderBannerPieces(int index, int language, KinderBannerPiece out[8]);
void AL_KinderBannerDisp();

// RGBA (the rooms' colours) to ARGB (the sprite colour).
constexpr std::uint32_t AL_KinderRgbaToArgb(std::uint32_t rgba) {
    return (rgba >> 8) | (rgba << 24);
}
// A rectangle moved by (dx, dy) in screen pixels.
KinderSpriteRect AL_KinderRectMoved(const KinderSpriteRect& r, int dx, int dy);
// base + delta x factor / 16 in each field (division toward zero).
KinderSpriteRect AL_KinderRectLerp(const KinderSpriteRect& delta, const KinderSpriteRect& base, int factor);

void AL_KinderDrawRect(int texture, const KinderSpriteRect& rect, std::uint32_t rgba);
void AL_KinderDrawQuad(std::uint32_t rgba, float x0, float x1, float y0, float y1, float depth);
// The 280 x 46 list frame at (32, dy) on texture 0.
void AL_KinderDrawListFrame(int dy, std::uint32_t rgba);
void AL_KinderDrawTiled(int texture, int count, const KinderSpriteRect* rects, int columns, int rows);
void AL_KinderDrawColumn(int texture, const KinderSpriteRect& rect, int dy);
void AL_KinderDrawRectsLerp(int texture, const KinderSpriteRect* deltas, const KinderSpriteRect* bases,
                            int factor, int count, std::uint32_t rgba);
