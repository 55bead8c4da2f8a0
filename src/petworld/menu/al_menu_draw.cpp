// The pet world menus' drawing primitives: sprites, rectangles, names, the
// four-digit number, the level bar and segment gauge, the depth fill and the
// screen-to-view conversion.
#include "src/petworld/menu/al_menu_draw.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/petworld/menu/ring_counter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns menu shapes into four-point fans in the immediate vertex stream. Sprite calls bind a
// texture list and draw in the shared sprite colour; rectangle calls carry their own colour and
// use no texture; both end in one quad routine that turns a priority into a depth. Sprite colour
// and blend mode are globals that last between calls, so a caller sets them before drawing, while
// the name and number calls overwrite the colour themselves. The gauge, digit and name-cell
// calculations only fill their outputs and touch no render state.
std::uint32_t AL_MenuSpriteColour = 0xFFFFFFFFu;
int AL_MenuBlendMode = 0;

namespace {

constexpr int kDeclColour = 3;
constexpr int kDeclColourTex = 5;
constexpr int kVtxTexSets = 155;
constexpr int kPixelModulate = 0;
constexpr int kPixelColourOnly = 4;
// Console blend codes.
constexpr int kBlendOne = 1;
constexpr int kBlendSrcAlpha = 4;
constexpr int kBlendInvSrcAlpha = 5;
constexpr float kTwoPi = 6.28318530718f;

// The level colours and the segment colours, alpha blue green red.
constexpr std::uint32_t kLevelColours[11] = {0xFF7F7F7F, 0xFF00FFFF, 0xFF007FFF, 0xFF0000FF,
                                             0xFFC47FFF, 0xFFC47FFF, 0xFF6EFF00, 0xFFFFA300,
                                             0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
constexpr std::uint32_t kSegmentBoth = 0xFFFF5A5A, kSegmentFirst = 0xFF0000FF, kSegmentSecond = 0xFF00FFFF,
                        kSegmentNeither = 0xFF7F7F7F;

// The digits: 12 x 14 pixels from texture 2 of the common list, in texels.
constexpr float kDigitU[5][2] = {{168.5f, 179.5f}, {184.5f, 195.5f}, {200.5f, 211.5f}, {216.5f, 227.5f},
                                 {232.5f, 243.5f}};

std::uint32_t WithAlpha(std::uint32_t colour, float alpha) {
    return (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(static_cast<int>(alpha * 255.0f) & 0xFF) << 24;
}

// Alpha, blue, green, red (red lowest) to the device's ARGB.
std::uint32_t RectToArgb(std::uint32_t c) {
    // Red and blue trade places, alpha and green stay: opaque red 0xFF0000FF becomes 0xFFFF0000.
    return (c & 0xFF000000u) | (c & 0xFF) << 16 | (c >> 8 & 0xFF) << 8 | (c >> 16 & 0xFF);
}

// The interface program takes a screen point times its depth (not a view
// point): it divides by the depth itself and keeps no projection, so the
// picture lands on its pixels whatever the camera's field of view.
void InterfacePoint(float x, float y, float z, float out[3]) {
    out[0] = x * z;
    out[1] = y * z;
    out[2] = z;
}

// Runs for every sprite, rectangle and depth fill, so a changed blend mode takes effect at the
// next draw.
void CommonState() {
    qzMatrix identity{};
    identity.m[0] = identity.m[5] = identity.m[10] = 1.0f;
    QXVWorldMatrixLoad(&identity, 0);
    qzLightsNeutral();
    if (AL_MenuBlendMode == 0) QXVBlendFuncSet(1, kBlendSrcAlpha, kBlendInvSrcAlpha);
    else if (AL_MenuBlendMode == 1) QXVBlendFuncSet(1, kBlendOne, kBlendOne);
}

// The member order is the stream layout: position and colour fill the first 16 bytes and the
// texture coordinates the last 8, so an untextured vertex is sent by cutting the copy short.
struct Vertex {
    float x, y, z;
    std::uint32_t argb;
    float u, v;
};

void EmitFan(const Vertex (&v)[4], bool textured) {
    QXVImmStreamRecord& stream = QXVImmStream;
    if (!stream.buffer) return;
    QXVPrimBegin(kPrimTriangleFan, 4);
    for (const Vertex& p : v) {
        const int bytes = textured ? static_cast<int>(sizeof p) : 16;
        // When the stream has no room the remaining points are dropped, but the primitive is still
        // closed below.
        if (!QXVImmStreamRoom(bytes)) break;
        std::memcpy(stream.buffer + stream.write, &p, static_cast<std::size_t>(bytes));
        stream.write += bytes;
    }
    QXVPrimEnd();
}

// The quad (x0, y0)-(x1, y1) at a priority's depth.
void Quad(float x0, float y0, float x1, float y1, float priority, std::uint32_t argb, float u0, float v0,
          float u1, float v1, bool textured) {
    const float z = AL_MenuDepth(priority);
    float a[3], b[3], c[3], d[3];
    InterfacePoint(x0, y0, z, a);
    InterfacePoint(x1, y0, z, b);
    InterfacePoint(x1, y1, z, c);
    InterfacePoint(x0, y1, z, d);
    const Vertex v[4] = {{a[0], a[1], a[2], argb, u0, v0},
                         {b[0], b[1], b[2], argb, u1, v0},
                         {c[0], c[1], c[2], argb, u1, v1},
                         {d[0], d[1], d[2], argb, u0, v1}};
    EmitFan(v, textured);
}

bool BindSprite(const AL_MenuSprite* sprite) {
    // Tested before any state changes, so a refused sprite leaves the device as it was.
    if (!sprite || !sprite->texList) return false;
    qzTexListSetCurrent(sprite->texList);
    qzTextureSelect(sprite->texture, 1, 1, 0);
    CommonState();
    qzDepthStateTranslucent();
    QXVDeclSelect(kDeclColourTex);
    QXVVtxConstSet(kVtxTexSets, 1.0f);
    QXVPixelConstSet(0, kPixelModulate);
    return true;
}

void SpriteQuad(const AL_MenuSprite* sprite, float x0, float y0, float x1, float y1, float priority,
                bool texels) {
    // Texels are divided by 256 whatever the texture's real size, so 64 becomes 0.25; fractions
    // pass unchanged.
    const float d = texels ? 256.0f : 1.0f;
    const int saved = QXVCombineModeGet();
    QXVSetCombineMode(kCombineInterface);
    Quad(x0, y0, x1, y1, priority, AL_MenuSpriteColour, sprite->u0 / d, sprite->v0 / d, sprite->u1 / d,
         sprite->v1 / d, true);
    QXVSetCombineMode(saved);
}

// Array order matters: the frame at index 0 goes down first and later translucent rectangles blend
// over it.
void DrawRects(const AL_MenuRect* rects, int n) {
    for (int i = 0; i < n; ++i) {
        const AL_MenuRect& r = rects[i];
        AL_MenuDrawRect(r.colour, r.x0, r.y0, r.x1, r.y1, r.priority);
    }
}

} // namespace

float AL_MenuDepth(float priority) {
    // Priority 0 gives -1.01 and 1 about -1.005, while -1.2 gives -2.21. The branches meet at
    // -1.01, so a higher priority is nearer throughout, and the depth never reaches the 0 that
    // would spoil the divide.
    if (priority >= 0.0f) return -1.0f - 0.0099999905f / (priority + 1.0f);
    return priority - 1.00999999f;
}

float AL_MenuViewScale(float z) {
    // The low 16 bits are an angle with 65536 to the full turn, halved because 320 pixels are half
    // the screen's width. At 0x4000 the tangent is 1, so depth -320 gives one unit a pixel.
    const float half = static_cast<float>(qzProjectionFov & 0xFFFF) / 65536.0f * kTwoPi / 2.0f;
    return std::tan(half) * -z / 320.0f;
}

void AL_MenuLevelBarRects(std::uint32_t value, float x, float y, float width, float height, float alpha,
                          AL_MenuRect out[3]) {
    // Past the last level the colours stay those of the last.
    std::uint32_t level = value / 1000u;
    // The fill uses the colour one place above the level, so this cap also keeps that index inside
    // the table's 11 entries.
    if (level > 9) level = 9;
    const std::uint32_t back = WithAlpha(kLevelColours[level], alpha);
    const std::uint32_t fill = WithAlpha(kLevelColours[level + 1], alpha);
    // A value of 3400 fills 0.4 of the bar with colour 4 over colour 3. At 4000 the share returns
    // to 0, but colour 4 is now the background, so the change of level shows no jump.
    const float share = static_cast<float>(value % 1000u) / 1000.0f;
    out[0] = {x, y, x + width, y + height, WithAlpha(0, alpha), -1.2f};
    out[1] = {x + 2.0f, y + 2.0f, x + width - 2.0f, y + height - 2.0f, back, -1.15f};
    // The share applies to the inside, less a 2 pixel border on each side: a bar 104 wide at 0.4
    // fills 40 pixels.
    out[2] = {x + 2.0f, y + 2.0f, x + 2.0f + (width - 4.0f) * share, y + height - 2.0f, fill, -1.1f};
}

void AL_MenuSegmentGaugeRects(int first, int second, float x, float y, float width, float height, float alpha,
                              AL_MenuRect out[11]) {
    out[0] = {x, y, x + width, y + height, WithAlpha(0, alpha), -1.02f};
    for (int i = 0; i < 10; ++i) {
        // Both counts light segments from the left: 3 and 5 give three shared, two of the second's
        // and five grey. Counts above 10 light all ten, negative ones none.
        const bool a = first > i, b = second > i;
        const std::uint32_t c = a && b ? kSegmentBoth : a ? kSegmentFirst : b ? kSegmentSecond : kSegmentNeither;
        // Segments are 7 wide, 9 apart and 4 high whatever the width and height, which size only
        // the frame. The last ends at x + 90, so a width of 92 leaves even borders.
        const float left = x + 2.0f + 9.0f * static_cast<float>(i);
        out[i + 1] = {left, y + 2.0f, left + 7.0f, y + 6.0f, WithAlpha(c, alpha), -1.01f};
    }
}

void AL_MenuNumber4Digits(int value, int digits[4]) {
    int v = value % 10000;
    // The remainder keeps the value's sign, so negative values are lifted back into range: -1
    // shows as 9999.
    if (v < 0) v += 10000;
    for (int i = 3; i >= 0; --i) {
        digits[i] = v % 10;
        v /= 10;
    }
}

bool AL_MenuNameCell(std::uint8_t byte, float* u0, float* v0, float* u1, float* v1) {
    if (byte == 0 || byte == 0x5F || byte == 0xFF) return false;
    // The space at 0x5F has no cell, so the bytes after it shift by one more: 0x5E is cell 93 and
    // 0x60 is cell 94, column 2 of row 4.
    const int cell = byte < 0x5F ? byte - 1 : byte - 2;
    const int column = cell % 23, row = cell / 23;
    *u0 = (22.0f * column + 0.1f) / 512.0f;
    *u1 = (22.0f * column + 21.9f) / 512.0f;
    *v0 = (22.0f * row + 0.1f) / 256.0f;
    *v1 = (22.0f * row + 21.5f) / 256.0f;
    return true;
}

int AL_MenuNameLength(const std::uint8_t* name, bool whole) {
    if (!name) return 0;
    // The whole form runs to the zero byte, so the name must end with one. Space bytes count
    // toward the length.
    int n = 0;
    while (name[n] && (whole || n < 7)) ++n;
    return n;
}

void AL_MenuSetColor(float alpha, float blue, float green, float red) {
    auto byte = [](float f) { return static_cast<std::uint32_t>(static_cast<int>(f * 255.0f) & 0xFF); };
    // The sprite colour is ARGB: alpha, red, green, blue from the top byte.
    AL_MenuSpriteColour = byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void AL_MenuDrawSprite(const AL_MenuSprite* sprite, float x, float y, float priority, float xScale, float yScale,
                       int xAnchor, int yAnchor) {
    if (!BindSprite(sprite)) return;
    const float w = sprite->width * xScale, h = sprite->height * yScale;
    // Anchor 0 centres, 1 puts the point on the right or bottom edge, other values on the left or
    // top. A sprite 40 wide at x 100 starts at 80, 60 or 100.
    const float left = xAnchor == 0 ? x - w / 2.0f : xAnchor == 1 ? x - w : x;
    const float top = yAnchor == 0 ? y - h / 2.0f : yAnchor == 1 ? y - h : y;
    SpriteQuad(sprite, left, top, left + w, top + h, priority, sprite->coordKind != 1);
}

void AL_MenuDrawSpriteAnchored(const AL_MenuSprite* sprite, float x, float y, float priority, int xAnchor,
                               int yAnchor) {
    AL_MenuDrawSprite(sprite, x, y, priority, 1.0f, 1.0f, xAnchor, yAnchor);
}

// The sprite's width, height and coordinate kind are ignored here: the rectangle sets the size and
// the corners are read as texels.
void AL_MenuDrawSpriteRect(const AL_MenuSprite* sprite, float x0, float y0, float x1, float y1, float priority) {
    if (!BindSprite(sprite)) return;
    SpriteQuad(sprite, x0, y0, x1, y1, priority, true);
}

AL_MenuTexlistRecord AL_MenuTexlist = {nullptr, 0, 0, 0};

void AL_MenuDrawTexlistPicture(int texture, float x0, float y0, float x1, float y1, float alpha, float priority) {
    if (!AL_MenuTexlist.texList || texture < 0 || alpha <= 0.0f) return;
    // The whole picture: the rectangle's sprite takes texels of 256.
    const AL_MenuSprite picture = {0, x1 - x0, y1 - y0, 0.0f, 0.0f, 256.0f, 256.0f, AL_MenuTexlist.texList, texture};
    // The shared colour is borrowed for this one picture and then put back for the caller's later
    // sprites.
    const std::uint32_t saved = AL_MenuSpriteColour;
    AL_MenuSpriteColour = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | 0xFFFFFFu;
    AL_MenuDrawSpriteRect(&picture, x0, y0, x1, y1, priority);
    AL_MenuSpriteColour = saved;
}

void AL_MenuBillboard(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      float depth) {
    // Edges at 100 and 140 become 340 and 380; they trade places so that the smaller value stays
    // first.
    const qzBillboardRect r = {x0, 480.0f - y1, x1, 480.0f - y0, u0, v0, u1, v1};
    qzBillboardDraw(&r, depth);
}

void AL_MenuDrawRect(std::uint32_t colour, float x0, float y0, float x1, float y1, float priority) {
    CommonState();
    if ((colour >> 24) == 0xFF) qzDepthStateOpaque();
    else qzDepthStateTranslucent();
    QXVDeclSelect(kDeclColour);
    // No texture sets, to match the 16-byte vertices EmitFan sends for an untextured quad.
    QXVVtxConstSet(kVtxTexSets, 0.0f);
    QXVPixelConstSet(0, kPixelColourOnly);
    const int saved = QXVCombineModeGet();
    QXVSetCombineMode(kCombineInterface);
    Quad(x0, y0, x1, y1, priority, RectToArgb(colour), 0.0f, 0.0f, 0.0f, 0.0f, false);
    QXVSetCombineMode(saved);
}

void AL_MenuDrawNumber4(int value, float x, float y, float alpha) {
    int digits[4];
    AL_MenuNumber4Digits(value, digits);
    AL_MenuSetColor(alpha, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        const int d = digits[i];
        // Digits 0 to 4 share one row and 5 to 9 the next: 7 takes column 2 of the second, u 200.5
        // to 211.5 and v 81 to 107.
        const float v0 = d < 5 ? 49.0f : 81.0f;
        const AL_MenuSprite s = {0,           12.0f, 14.0f, kDigitU[d % 5][0], v0, kDigitU[d % 5][1], v0 + 26.0f,
                                 AL_RingCounterTexList, 2};
        AL_MenuDrawSpriteAnchored(&s, x + 14.0f * i, y, -1.2f, -1, -1);
    }
}

void AL_MenuDrawNameEx(int anchor, const std::uint8_t* name, float x, float y, float cellWidth, float cellHeight,
                       std::uint32_t argb, bool whole) {
    const int n = AL_MenuNameLength(name, whole);
    // Neighbouring cells overlap by one pixel: seven bytes at width 22 span 147, so a centred name
    // starts 73.5 left of x.
    const float advance = cellWidth - 1.0f, total = n * advance;
    const float left = anchor == 0 ? x - total / 2.0f : anchor == 1 ? x - total : x;
    AL_MenuSetColor((argb >> 24 & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f, (argb >> 8 & 0xFF) / 255.0f,
                    (argb >> 16 & 0xFF) / 255.0f);
    for (int j = 0; j < n; ++j) {
        AL_MenuSprite s = {1, cellWidth, cellHeight, 0, 0, 0, 0, AL_RingCounterTexList, 1};
        // A byte without a glyph still keeps its place, since the position comes from j; this
        // makes the gap for a space.
        if (!AL_MenuNameCell(name[j], &s.u0, &s.v0, &s.u1, &s.v1)) continue;
        AL_MenuDrawSprite(&s, left + j * advance, y, -1.2f, cellWidth / 22.0f, cellHeight / 22.0f, -1, -1);
    }
}

void AL_MenuDrawName(const std::uint8_t* name, float x, float y, float cellWidth, float cellHeight, int anchor,
                     std::uint32_t argb) {
    AL_MenuDrawNameEx(anchor, name, x, y, cellWidth, cellHeight, argb, false);
}

void AL_MenuDrawLevelBar(std::uint32_t value, float x, float y, float width, float height, float alpha) {
    AL_MenuRect rects[3];
    AL_MenuLevelBarRects(value, x, y, width, height, alpha, rects);
    DrawRects(rects, 3);
}

void AL_MenuDrawSegmentGauge(int first, int second, float x, float y, float width, float height, float alpha) {
    AL_MenuRect rects[11];
    AL_MenuSegmentGaugeRects(first, second, x, y, width, height, alpha, rects);
    DrawRects(rects, 11);
}

void AL_MenuDepthFill(float depth) {
    QXVRenderStateSet(kRenderStateZEnable, 1u);
    QXVRenderStateSet(kRenderStateZFunc, static_cast<std::uint32_t>(QXVCompareFuncCode(7)));
    QXVRenderStateSet(kRenderStateZWrite, 1u);
    // Clears the three low write bits and keeps bit 8 as it was. The end of the function sets
    // those three again whatever they were before.
    QXVRenderStateSet(kRenderStateColorWrite, QXVRenderStateGet(kRenderStateColorWrite) & 8u);
    CommonState();
    QXVDeclSelect(kDeclColour);
    QXVVtxConstSet(kVtxTexSets, 0.0f);
    QXVPixelConstSet(0, kPixelColourOnly);
    const int saved = QXVCombineModeGet();
    QXVSetCombineMode(kCombineInterface);
    float a[3], b[3], c[3], d[3];
    // The virtual screen's edges, widened to the window's sides.
    const float wide = ScreenHeight > 0.0f ? (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f) : 1.0f;
    // A 1920 by 1080 window makes `wide` about 1.333, so the quad runs from about -106.7 to 746.7.
    const float left = -320.0f * (wide - 1.0f), right = 640.0f + 320.0f * (wide - 1.0f);
    InterfacePoint(left, 0.0f, depth, a);
    InterfacePoint(right, 0.0f, depth, b);
    InterfacePoint(right, 480.0f, depth, c);
    InterfacePoint(left, 480.0f, depth, d);
    const Vertex v[4] = {{a[0], a[1], a[2], 0xFF000000u, 0, 0},
                         {b[0], b[1], b[2], 0xFF000000u, 0, 0},
                         {c[0], c[1], c[2], 0xFF000000u, 0, 0},
                         {d[0], d[1], d[2], 0xFF000000u, 0, 0}};
    EmitFan(v, false);
    QXVSetCombineMode(saved);
    QXVRenderStateSet(kRenderStateColorWrite, QXVRenderStateGet(kRenderStateColorWrite) | 7u);
    qzDepthStateRefresh();
}

void AL_MenuScreenToView(const qzVector* screen, qzVector* out) {
    // The scale is taken first and each field is read before its own is written, so `screen` and
    // `out` may be the same vector.
    const float k = AL_MenuViewScale(screen->z);
    const CameraView* camera =
        CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    // Offsets are measured from the screen's centre with y turned upward: at one unit a pixel,
    // (480, 120) gives (160, 120) before the camera's height is added.
    out->x = (screen->x - 320.0f) * k;
    out->y = (240.0f - screen->y) * k + (camera ? camera->position.y : 0.0f);
    out->z = screen->z + (camera ? camera->position.z : 0.0f);
}
