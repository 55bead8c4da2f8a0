// Viewports and direction angles: the current rectangle and its split-screen
// partner applied to the screen record, light, device viewport, scissor and
// projection; the one saved viewport; the full-screen reset that modes and the
// stage frame apply; a direction vector to two angles.
#include "src/core/viewport.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"

#include <cmath>
#include <numbers>

// Viewport changes run in two steps: ViewportSet only records a rectangle in ViewportState, and
// ViewportApply turns that record, or the full screen, into a screen setup, device viewport,
// scissor and projection. ViewportSave and ViewportRestore share one slot, so their pairs cannot
// nest: a second save overwrites the first. VectorToAngles stands apart and touches none of this
// state.
const ViewportRect ViewportDefault = {0.0f, 0.0f, 640.0f, 480.0f, 320.0f, 240.0f, 320.0f, 240.0f};
// Starts with what ViewportSet computes from ViewportDefault, so kind 1 works before any set; the
// right cell is (640 - 1) / 32 = 19.96875.
ViewportStateRecord ViewportState = {640.0f, 480.0f, 320.0f, 240.0f, 320.0f, 240.0f, 0.0f, 0.0f, 19.96875f, 14.96875f};

void (*ViewportLightReapply)() = nullptr;

namespace {

constexpr float kScreenW = 640.0f, kScreenH = 480.0f;
constexpr float kCentreX = 320.0f, kCentreY = 240.0f;
constexpr float kCell = 32.0f;
constexpr float kNear = 1.0f, kFar = 100000.0f;

struct SavedViewport {
    qzScreen screen;
    ViewportStateRecord state;
    std::int32_t fov;
};
SavedViewport g_saved;

void DeviceRectangle(float cx, float cy, float w, float h) {
    QXVViewportSet(cx - w / 2, cy - h / 2, w, h, 0.0f, 1.0f);
    QXVScissorSet(cx - w / 2, cy - h / 2, w, h);
}

// The partner's size: the rest of the screen beside a half that touches an
// edge, else the whole screen.
float PartnerSize(float current, float whole, float firstCell, float lastCell, float edgeCell) {
    if (current == whole) return whole;
    if (firstCell == 0.0f) return whole - lastCell * kCell;
    if (lastCell == edgeCell) return firstCell * kCell;
    return whole;
}

} // namespace

void ViewportSet(const ViewportRect* rect) {
    ViewportStateRecord& s = ViewportState;
    s.width = rect->x1 - rect->x0;
    s.height = rect->y1 - rect->y0;
    s.centreX = rect->centreX;
    s.centreY = rect->centreY;
    s.partnerX = rect->partnerX;
    s.partnerY = rect->partnerY;
    // Cells stay fractional, since PartnerSize multiplies them by 32 to get pixels back.
    s.leftCell = rect->x0 / kCell;
    s.topCell = rect->y0 / kCell;
    s.rightCell = (rect->x1 - 1.0f) / kCell;
    s.bottomCell = (rect->y1 - 1.0f) / kCell;
}

void ViewportApply(int kind) {
    const ViewportStateRecord& s = ViewportState;
    float cx, cy, w, h;
    switch (kind) {
    case 0:
        cx = kCentreX, cy = kCentreY, w = kScreenW, h = kScreenH;
        break;
    case 1:
        cx = s.centreX, cy = s.centreY, w = s.width, h = s.height;
        break;
    case 2:
        cx = s.partnerX, cy = s.partnerY;
        w = PartnerSize(s.width, kScreenW, s.leftCell, s.rightCell, 20.0f);
        h = PartnerSize(s.height, kScreenH, s.topCell, s.bottomCell, 15.0f);
        break;
    default:
        return;
    }
    // Starting from the current record keeps the fields that are not overwritten here.
    qzScreen screen = qzCurrentScreen;
    screen.cx = cx;
    screen.cy = cy;
    screen.width = w;
    screen.height = h;
    qzScreenSetup(&screen);
    if (ViewportLightReapply) ViewportLightReapply();
    DeviceRectangle(cx, cy, w, h);
    // The aspect is w / h, so a rectangle of zero height must not be applied.
    qzProjectionSet(w / h, kNear, kFar);
}

void ViewportSave() {
    g_saved.screen = qzCurrentScreen;
    g_saved.state = ViewportState;
    g_saved.fov = qzProjectionFov;
}

// A save must come first, because the aspect is taken from the saved width and height. The light
// hook is not called here.
void ViewportRestore() {
    qzCurrentScreen = g_saved.screen;
    ViewportState = g_saved.state;
    qzScreenSetup(&g_saved.screen);
    const qzScreen& screen = g_saved.screen;
    DeviceRectangle(screen.cx, screen.cy, screen.width, screen.height);
    qzProjectionSetFov(g_saved.fov, screen.width / screen.height, kNear, kFar);
}

void VectorToAngles(float a, float b, float c, int* first, int* second) {
    const bool nearAxis = std::fabs(a) < 0.002f && std::fabs(b) < 0.002f;
    // The poles are handled apart because a and b no longer give a usable heading there, and a c
    // rounded above 1 would make asin return NaN.
    if (c > 0.99996f || (nearAxis && c > 0.0f)) {
        *first = 0x4000;
        *second = 0;
        return;
    }
    if (c < -0.99996f || (nearAxis && c < 0.0f)) {
        *first = 0xC000;
        *second = 0;
        return;
    }
    // Units per radian. The results are signed and truncated: c = 0.5 gives 5461 and c = -0.5
    // gives -5461.
    constexpr double kUnits = 65536.0 / (2.0 * std::numbers::pi);
    *first = static_cast<int>(std::asin(c) * kUnits);
    *second = static_cast<int>(-std::atan2(a, b) * kUnits);
}

void ViewportReset() {
    ViewportSet(&ViewportDefault);
    ViewportApply(0);
}
