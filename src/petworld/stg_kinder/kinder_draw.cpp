// The kindergarten's screen drawing on the 640 x 480 virtual screen, through
// the pet world's menu primitives.
#include "src/petworld/stg_kinder/kinder_draw.h"

#include "port/app_shell.h"
#include "src/petworld/menu/al_menu_draw.h"

// Cuts rectangles out of one shared texture sheet and places them on the screen under a colour.
// The higher-level calls work out their rectangles by table lookup, shifting, tiling or
// interpolation and pass them to AL_KinderDrawRect, which turns sheet units into texels and hands
// a sprite to the menu code. Flat quads skip the sheet and go straight to the menu rectangles. The
// banner's look comes from the shared index and colour, which a room sets before
// AL_KinderBannerDisp runs.
qzTexList* AL_KinderAdTex;
std::int32_t AL_KinderBannerIndex;
std::uint32_t AL_KinderBannerColour = 0xFFFFFFFFu;

namespace {

// The wide middle comes first, then the left and right ends that meet it at x 64 and 575, then a
// 40 x 48 piece overlapping the left end. AL_KinderBannerPieces tints by position, so the untinted
// piece must stay last.
constexpr KinderSpriteRect kBannerFrame[4] = {{64, 575, 64, 102, 648, 1144, 376, 968},
                                              {32, 64, 49, 102, 136, 632, 136, 968},
                                              {575, 607, 64, 102, 1288, 1784, 376, 968},
                                              {35, 75, 51, 99, 1928, 2552, 136, 888}};

// A banner name: one rectangle on texture 2 and one or two on texture 3.
struct BannerName {
    KinderSpriteRect onTwo;
    KinderSpriteRect onThree[2];
    int threeCount;
};
// Rows 1 to 5 are ours: each name sits in its own band of the name sheets.
constexpr BannerName Name(int row, bool japanese) {
    // Bands are 512 units high with 8 units left free at each edge, so row 1 spans 520 to 1016.
    const auto v0 = static_cast<std::int16_t>(8 + 512 * row);
    const auto v1 = static_cast<std::int16_t>(504 + 512 * row);
    if (japanese)
        return {{87, 183, 70, 102, 8, 1528, v0, v1}, {{419, 595, 74, 96, 8, 4088, v0, v1}, {}}, 1};
    return {{529, 595, 74, 96, 8, 1528, v0, v1}, {{87, 343, 70, 102, 8, 4088, v0, v1}, {}}, 1};
}
// The first index is 0 for language 0 and 1 for any other. The last name follows the same band
// rule (row 5 gives 2568 to 3064) but is written out because its texture 3 part is two pieces,
// joined at x 507 or 215.
constexpr BannerName kNames[2][6] = {
    {Name(0, true), Name(1, true), Name(2, true), Name(3, true), Name(4, true),
     {{87, 183, 70, 102, 8, 1528, 2568, 3064},
      {{419, 507, 74, 96, 8, 2040, 2568, 3064}, {507, 595, 74, 96, 2048, 4088, 2568, 3064}},
      2}},
    {Name(0, false), Name(1, false), Name(2, false), Name(3, false), Name(4, false),
     {{529, 595, 74, 96, 8, 1528, 2568, 3064},
      {{87, 215, 70, 102, 8, 2040, 2568, 3064}, {215, 343, 70, 102, 2048, 4088, 2568, 3064}},
      2}},
};

// Three pieces make the upper half and three the lower, around an origin of (0, 0). The middle
// pieces have equal left and right U, so a single texture column is stretched over their 248
// pixels.
constexpr KinderSpriteRect kListFrame[6] = {
    {0, 16, 0, 23, 2568, 2808, 1160, 1512},   {16, 264, 0, 4, 2824, 2824, 1160, 1208},
    {264, 280, 0, 23, 2952, 3192, 1160, 1512}, {0, 16, 23, 46, 2568, 2808, 1432, 1784},
    {16, 264, 42, 46, 2824, 2824, 1736, 1784}, {264, 280, 23, 46, 2952, 3192, 1432, 1784}};

// The banner and the lists are drawn just in front of the room's windows.
constexpr float kScreenPriority = 0.5f;

} // namespace

int AL_KinderBannerPieces(int index, int language, KinderBannerPiece out[8]) {
    int n = 0;
    for (int i = 0; i < 4; ++i)
        out[n++] = {0, kBannerFrame[i], i < 3};
    // Indexes 0 to 4 end with 6 pieces and index 5 with 7, within the caller's 8 places.
    if (index < 0 || index > 5) return n;
    const BannerName& name = kNames[language == 0 ? 0 : 1][index];
    out[n++] = {2, name.onTwo, false};
    for (int i = 0; i < name.threeCount; ++i)
        out[n++] = {3, name.onThree[i], false};
    return n;
}

void AL_KinderBannerDisp() {
    KinderBannerPiece pieces[8];
    const int n = AL_KinderBannerPieces(AL_KinderBannerIndex, TextLanguage, pieces);
    for (int i = 0; i < n; ++i)
        AL_KinderDrawRect(pieces[i].texture, pieces[i].rect, pieces[i].tinted ? AL_KinderBannerColour : 0xFFFFFFFFu);
}

KinderSpriteRect AL_KinderRectMoved(const KinderSpriteRect& r, int dx, int dy) {
    KinderSpriteRect m = r;
    m.left = static_cast<std::int16_t>(r.left + dx);
    m.right = static_cast<std::int16_t>(r.right + dx);
    m.top = static_cast<std::int16_t>(r.top + dy);
    m.bottom = static_cast<std::int16_t>(r.bottom + dy);
    return m;
}

// The product is taken in int before the division, so it does not wrap at 16 bits: base 100 with
// delta -5 at factor 8 gives 100 - 40 / 16 = 98. Factor 0 yields the base, 16 the base plus the
// whole delta.
KinderSpriteRect AL_KinderRectLerp(const KinderSpriteRect& delta, const KinderSpriteRect& base, int factor) {
    auto f = [factor](std::int16_t b, std::int16_t d) { return static_cast<std::int16_t>(b + d * factor / 16); };
    return {f(base.left, delta.left),     f(base.right, delta.right),   f(base.top, delta.top),
            f(base.bottom, delta.bottom), f(base.leftU, delta.leftU),   f(base.rightU, delta.rightU),
            f(base.topV, delta.topV),     f(base.bottomV, delta.bottomV)};
}

void AL_KinderDrawRect(int texture, const KinderSpriteRect& r, std::uint32_t rgba) {
    // The sheet's coordinates are 4096ths of a texture; a stretched sprite
    // takes texels of 256.
    const AL_MenuSprite sprite = {0,
                                  static_cast<float>(r.right - r.left),
                                  static_cast<float>(r.bottom - r.top),
                                  r.leftU / 16.0f,
                                  r.topV / 16.0f,
                                  r.rightU / 16.0f,
                                  r.bottomV / 16.0f,
                                  AL_KinderAdTex,
                                  texture};
    // The sprite colour is a global of the menu code, so it is put back after the draw; otherwise
    // later menu sprites would take this tint.
    const std::uint32_t saved = AL_MenuSpriteColour;
    AL_MenuSpriteColour = AL_KinderRgbaToArgb(rgba);
    AL_MenuDrawSpriteRect(&sprite, r.left, r.top, r.right, r.bottom, kScreenPriority);
    AL_MenuSpriteColour = saved;
}

void AL_KinderDrawQuad(std::uint32_t rgba, float x0, float x1, float y0, float y1, float depth) {
    // The menu rectangles take alpha, blue, green, red from the top byte down.
    const std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF, a = rgba & 0xFF;
    // The arguments arrive as x0, x1, y0, y1 but the menu call wants corner pairs. 0x00000080,
    // black at half alpha, goes out as 0x80000000.
    AL_MenuDrawRect(a << 24 | b << 16 | g << 8 | r, x0, y0, x1, y1, depth);
}

void AL_KinderDrawListFrame(int dy, std::uint32_t rgba) {
    for (const KinderSpriteRect& r : kListFrame)
        AL_KinderDrawRect(0, AL_KinderRectMoved(r, 32, dy), rgba);
}

void AL_KinderDrawTiled(int texture, int count, const KinderSpriteRect* rects, int columns, int rows) {
    for (int i = 0; i < count; ++i) {
        // The step is the rectangle's own size, so its copies touch without gaps or overlap.
        const int w = rects[i].right - rects[i].left, h = rects[i].bottom - rects[i].top;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                AL_KinderDrawRect(texture, AL_KinderRectMoved(rects[i], col * w, row * h), 0xFFFFFFFFu);
    }
}

void AL_KinderDrawColumn(int texture, const KinderSpriteRect& rect, int dy) {
    // Five copies are stacked downwards from dy at half alpha, shifted 32 to the right like the
    // list frame.
    const int h = rect.bottom - rect.top;
    for (int i = 0; i < 5; ++i)
        AL_KinderDrawRect(texture, AL_KinderRectMoved(rect, 32, dy + i * h), 0xFFFFFF80u);
}

void AL_KinderDrawRectsLerp(int texture, const KinderSpriteRect* deltas, const KinderSpriteRect* bases,
                            int factor, int count, std::uint32_t rgba) {
    // The two arrays run in parallel, so both need at least count entries.
    for (int i = 0; i < count; ++i)
        AL_KinderDrawRect(texture, AL_KinderRectLerp(deltas[i], bases[i], factor), rgba);
}
