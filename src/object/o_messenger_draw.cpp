// The messenger's drawing: a small winged creature built here (a body, two
// wings, two antennae and a halo node), posed by its four part angles and
// brightened by its glow and flash; its wing-tip trails in the depth-sorted
// pass and its soft shadow rendered into its shadow texture in the first pass.
#include "src/object/o_messenger.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBehindCamera = 100.0f;
constexpr float kShadeHalfExtent = 9.0f;
constexpr float kShadeRange = 100.0f;
constexpr std::uint32_t kBodyColour = 0xFF5090E0u;
constexpr std::uint32_t kWingColour = 0xC0E0F0FFu;
constexpr std::uint32_t kAntennaColour = 0xFFF0D040u;
constexpr std::uint32_t kHaloColour = 0xFFFFF080u;
constexpr std::uint32_t kBright = 0xFFFFFFFFu;

// Model space: the creature faces +x, up is +y, its wings stretch along z.
constexpr qzVector kWingTip = {-0.4f, 0.0f, 1.7f}; // in the right wing's space

const MsgerWork* WorkOf(const Task* task) { return static_cast<const MsgerWork*>(task->work4); }

std::uint32_t Lit(std::uint32_t colour, const MsgerWork* w) {
    const float t = std::clamp(w->glow * 0.4f + w->flash, 0.0f, 1.0f);
    return ColorLerp(colour, (colour & 0xFF000000u) | (kBright & 0x00FFFFFFu), t);
}

void Strip(std::initializer_list<qzVector> points, std::uint32_t colour) {
    qzScreenVertex v[8];
    int n = 0;
    for (const qzVector& p : points) v[n++] = {p.x, p.y, p.z, colour};
    qzPolyStateUnlit(1);
    qzColorStripDraw(v, n);
}

// The body: a diamond, its eight faces as two strips around the waist.
void Body(std::uint32_t colour) {
    const qzVector top = {0.0f, 1.2f, 0.0f}, bottom = {0.0f, -1.0f, 0.0f};
    const qzVector f = {1.0f, 0.0f, 0.0f}, l = {0.0f, 0.0f, -0.8f}, b = {-1.0f, 0.0f, 0.0f}, r = {0.0f, 0.0f, 0.8f};
    Strip({f, top, l, top, b, top, r, top}, colour);
    Strip({f, bottom, l, bottom, b, bottom, r, bottom}, colour);
    Strip({r, top, f}, colour);
    Strip({r, bottom, f}, colour);
}

// One wing on side s (+1 right, -1 left), hinged at the body's top and
// turned about the body's long axis by the wing angle.
void Wing(float s, std::int32_t wingAngle, std::uint32_t colour) {
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.4f, 0.5f * s);
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(s * 0x1C00 * qzSinAng(wingAngle)));
    Strip({{0.5f, 0.0f, 0.0f}, {-0.6f, 0.0f, 0.0f}, {0.2f, 0.0f, kWingTip.z * s}, {kWingTip.x, 0.0f, kWingTip.z * s}}, colour);
    qzMtxPop();
}

// One antenna on side s, swaying with the first body angle.
void Antenna(float s, std::int32_t swayAngle, std::uint32_t colour) {
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.6f, 0.9f, 0.3f * s);
    qzMtxRotZOrTop(nullptr, static_cast<std::int32_t>(0xB00 * qzSinAng(swayAngle)));
    Strip({{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.08f * s}, {0.5f, 1.0f, 0.2f * s}}, colour);
    qzMtxPop();
}

// The creature at the top of the stack, in model space.
void Creature(const Task* task, const MsgerWork* w) {
    Body(Lit(kBodyColour, w));
    for (const float s : {1.0f, -1.0f}) {
        Wing(s, w->parts[0], Lit(kWingColour, w));
        Antenna(s, w->parts[1] * s, Lit(kAntennaColour, w));
    }
    if (MsgerHaloShown(task->entity->mode, FrameCounter))
        Strip({{0.0f, 1.6f, -0.4f}, {0.0f, 1.6f, 0.4f}, {0.0f, 2.2f, 0.0f}}, Lit(kHaloColour, w));
}

// Moves the top of the stack to the creature: raised by its bob, turned by
// its drawn rotation (heading, pitch, bank), its body angle rocking it, and
// widened by 3 in x and z.
void Place(const Task* task, const MsgerWork* w) {
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + MsgerBobHeight(w->parts[2]), e->pos.z);
    qzMtxRotYOrTop(nullptr, w->drawn.y);
    qzMtxRotZOrTop(nullptr, w->drawn.x);
    qzMtxRotXOrTop(nullptr, w->drawn.z + static_cast<std::int32_t>(0x300 * qzSinAng(w->parts[3])));
    qzMtxScale(3.0f, 1.0f, 3.0f);
}

bool BehindCamera(const Task* task) {
    qzVector v;
    qzPointTransformTop(&task->entity->pos, &v);
    return v.z > kBehindCamera;
}

} // namespace

float MsgerBobHeight(std::int32_t thirdPartAngle) { return 2.3f * qzSinAng(thirdPartAngle) + 0.1f; }

bool MsgerHaloShown(std::uint8_t state, std::uint32_t frame) {
    if (state == kMsgerFly || state == kMsgerStunned) return true;
    if (state == kMsgerGreeting || state == kMsgerRising) return frame % 20 < 10;
    return false;
}

void MsgerDisplay(Task* task) {
    const MsgerWork* w = WorkOf(task);
    if (!w || BehindCamera(task) || !qzMtxPush()) return;
    const std::uint8_t fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    Place(task, w);
    Creature(task, w);
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

void MsgerDisplaySorted(Task* task) {
    EntityData* e = task->entity;
    float z = 0.0f;
    if (!SphereInView(&e->pos, &z, 10.0f)) e->command |= kMsgerDrawn;
    MsgerWork* w = static_cast<MsgerWork*>(task->work4);
    if (!w || e->scale.y >= 1.0f || BehindCamera(task)) return;
    const int view = CameraViewIndex == 1 ? 1 : 0;
    static const TrailDesc kDesc = {0, 0.5f, 0.0f, 0x90FFFFFFu, 0x00FFFFFFu, 0, 0};
    const std::uint8_t fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    for (int side = 0; side < 2; ++side) {
        Trail* trail = w->trails[view * 2 + side];
        if (!trail || !qzMtxPush()) continue;
        // The wing tip follows the wing's beat, as the wing draws it.
        const float s = side == 0 ? 1.0f : -1.0f;
        Place(task, w);
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.4f, 0.5f * s);
        qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(s * 0x1C00 * qzSinAng(w->parts[0])));
        const qzVector tip = {kWingTip.x, kWingTip.y, kWingTip.z * s};
        TrailUpdate(&kDesc, trail, &tip);
        qzMtxPop();
    }
    if (fog) qzFogSwitch(1);
}

void MsgerDisplayShadow(Task* task) {
    MsgerWork* w = static_cast<MsgerWork*>(task->work4);
    if (!w || !w->shade.texture || BehindCamera(task)) return;
    const qzVector at = task->entity->pos;
    ShadowTexRenderBegin(&w->shade, kShadeHalfExtent, 1.0f, 0.0f, &at);
    if (qzMtxPush()) {
        Place(task, w);
        Creature(task, w);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    LightAdd(2, &at, kShadeRange, &w->shade.entry, 0, &w->shade.projection);
}
