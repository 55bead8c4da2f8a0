// Screen fades: stepping the fade colour toward its targets, and drawing it as
// one quad over the whole window.
#include "src/core/fade.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

// Packs the whole fade state into one colour, which the step functions move toward a target by a
// small amount per call and ScreenFadeDraw paints over the window. A caller repeats a step
// function until it returns 1. Nothing here remembers which fade is running, so calls may be mixed
// freely and each continues from the current bytes.
std::uint32_t FadeColour;

namespace {

constexpr int kAlphaShift = 24;
constexpr float kFadeDepth = 0.999f;

int ByteOf(int shift) { return static_cast<int>((FadeColour >> shift) & 0xFFu); }

void SetByte(int shift, int value) {
    FadeColour = (FadeColour & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value & 0xFF) << shift);
}

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One step of x toward t: by s while further away than s, else onto t.
int StepToward(int x, int t, int s) {
    // With t 100 and s 5, x 108 becomes 103 and then 100. A distance of exactly s lands on t, so x
    // never swings around its target.
    if (x > t + s) return x - s;
    if (x < t - s) return x + s;
    return t;
}

} // namespace

std::uint8_t FadeAlpha() { return static_cast<std::uint8_t>(FadeColour >> kAlphaShift); }

int ScreenFadeStep() { return TimingMode == 2 && TaskCurrentFunc == nullptr ? 6 : 5; }

int ScreenFadeIn() {
    const int alpha = FadeAlpha();
    if (alpha == 0) return 1;
    const int s = ScreenFadeStep();
    // The test comes before the subtraction because SetByte keeps only the low 8 bits: alpha 3
    // less 5 would wrap to 254, a nearly opaque screen.
    SetByte(kAlphaShift, alpha < s ? 0 : alpha - s);
    return 0;
}

int ScreenFadeOut() {
    const int alpha = FadeAlpha();
    if (alpha == 255) return 1;
    const int s = ScreenFadeStep();
    SetByte(kAlphaShift, alpha > 255 - s ? 255 : alpha + s);
    return 0;
}

int ScreenFadeTo(int target) {
    // An unclamped target such as 300 could never equal the alpha byte, and the fade would never
    // report its arrival.
    const int t = ClampByte(target);
    const int alpha = FadeAlpha();
    if (alpha == t) return 1;
    SetByte(kAlphaShift, StepToward(alpha, t, ScreenFadeStep()));
    return 0;
}

int ScreenFadeToColor(int alpha, int red, int green, int blue) {
    const int s = ScreenFadeStep();
    // Alpha, red, green, blue: the bytes from the top down.
    const int targets[4] = {ClampByte(alpha), ClampByte(red), ClampByte(green), ClampByte(blue)};
    bool arrived = true;
    for (int i = 0; i < 4; ++i) {
        const int shift = kAlphaShift - 8 * i;
        const int x = StepToward(ByteOf(shift), targets[i], s);
        SetByte(shift, x);
        if (x != targets[i]) arrived = false;
    }
    return arrived ? 1 : 0;
}

void ScreenFadeQuad(qzScreenVertex out[4]) {
    const float w = ScreenWidth;
    const float h = ScreenHeight;
    const float aspect = (w / 640.0f) / (h / 480.0f);
    // A 1280 by 720 window has aspect 2 / 1.5 = 1.333, so x0 is about -106.7; at 4:3 it is 0.
    const float x0 = -320.0f * (aspect - 1.0f);
    const float corners[4][2] = {{x0, 0.0f}, {x0, h}, {w, 0.0f}, {w, h}};
    for (int i = 0; i < 4; ++i) out[i] = {corners[i][0], corners[i][1], kFadeDepth, FadeColour};
}

void ScreenFadeDraw() {
    const int alpha = FadeAlpha();
    if (alpha == 0) return;
    qzScreenVertex quad[4];
    ScreenFadeQuad(quad);
    // The flag takes effect through qzFogApply, so each change is followed by a call. Fog is on
    // when this returns, whatever it was before.
    FogOnFlag = 0;
    qzFogApply();
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(alpha != 255 ? 1 : 0, 4, quad);
    FogOnFlag = 1;
    qzFogApply();
}
