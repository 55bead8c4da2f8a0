// The final boss's second phase, its star field "HosiExec": 600 small
// glowing points in a sphere of radius 500 ahead of the camera, streaming
// past with a doubled parallax and a steady drift, and wrapped round inside
// the sphere.
#include "src/BossLast2/boss_l2.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"

#include <cmath>

// Keeps one task whose entity position is a point 500 units in front of camera 0, and whose heap
// block holds the star positions relative to that point. Creation fills the block and hooks up the
// callbacks; each frame StarFieldExec turns the camera's movement into a displacement for the
// stars, and StarFieldDraw then draws them about the stored point. StarFieldTask names the live
// task and is cleared again by the destructor, so a new field can be created later.
Task* StarFieldTask = nullptr;

namespace {

constexpr const char* kFile = "ef_b2_hosi";

struct StarBlock {
    qzVector* stars;
    std::int32_t count;
    // The global that names this task; the destructor clears it through here, but only while it
    // still points at the same task.
    Task** owner;
};

StarBlock* Block(Task* t) { return t ? static_cast<StarBlock*>(t->work4) : nullptr; }

int Draw() { return platform::crt::Rand(); }

} // namespace

qzVector StarFieldOrigin(int camera) {
    const CameraView* v = camera >= 0 && camera < kCameraMax ? CameraViews[camera] : nullptr;
    if (!v) return {0.0f, 0.0f, -500.0f};
    // (0, 0, -500) turned by the camera's yaw, then its pitch.
    const float cp = qzCosAng(v->angles.x), sp = qzSinAng(v->angles.x);
    const float cy = qzCosAng(v->angles.y), sy = qzSinAng(v->angles.y);
    // Pitch is applied before yaw: at pitch 0x4000 and yaw 0 the offset is (0, 500, 0), at pitch 0
    // and yaw 0x4000 it is (-500, 0, 0).
    const qzVector pitched = {0.0f, 500.0f * sp, -500.0f * cp};
    return {v->position.x + pitched.z * sy, v->position.y + pitched.y, v->position.z + pitched.z * cy};
}

Task* StarFieldCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 1, StarFieldExec, "HosiExec");
    if (!t) return nullptr;
    auto* block = static_cast<StarBlock*>(GAME_ALLOC(sizeof(StarBlock), kFile));
    auto* stars = block ? static_cast<qzVector*>(GAME_ALLOC(sizeof(qzVector) * kStarCount, kFile)) : nullptr;
    if (!stars) {
        if (block) GAME_FREE(block, kFile);
        // No destructor is set yet, so the half-made task only has to delete itself the next time
        // it is executed.
        t->exec = TaskDelete;
        return nullptr;
    }
    *block = {stars, kStarCount, &StarFieldTask};
    for (int i = 0; i < kStarCount; ++i) stars[i] = BL2RandomPointInSphere(kBL2StarRadius, Draw);
    t->work4 = block;
    t->displayAfterSorted = StarFieldDraw;
    t->destructor = StarFieldDestroy;
    t->entity->index = 0;
    t->entity->pos = StarFieldOrigin(0);
    StarFieldTask = t;
    return t;
}

void StarFieldExec(Task* t) {
    EntityData* e = t->entity;
    StarBlock* b = Block(t);
    if (!b) return;
    const qzVector origin = StarFieldOrigin(e->index);
    qzVector d = {e->pos.x - origin.x, e->pos.y - origin.y, e->pos.z - origin.z};
    // A stopped clock halts only the drift, about 2.9 units a frame; stars still answer to camera
    // movement.
    if (!ClockStopped) d = {d.x + 2.15f, d.y + 2.0f, d.z + 0.05f};
    e->pos = origin;
    // A jump of more than 100 units, such as a camera cut, leaves the stars as they are. The new
    // origin is already stored, so the next frame measures from there.
    if (e->mode != 0 || std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 100.0f) return;
    for (int i = 0; i < b->count; ++i) b->stars[i] = BL2StarStep(b->stars[i], d);
}

void StarFieldDraw(Task* t) {
    const EntityData* e = t->entity;
    const StarBlock* b = Block(t);
    if (!b || e->mode != 0 || CameraViewIndex != e->index) return;
    qzFogSwitch(0);
    if (!qzMtxPush()) {
        qzFogSwitch(1);
        return;
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzSetBlendPreset(8, 0);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0x18000000u) | 0x4000000u;
    qzTexListSetCurrent(&EffCommonTexList);
    qzTextureSetCurrent(0);
    BillboardStateSet(1);
    BillboardListDraw(b->stars, b->count, -48.0f, 0.5f, 0.5f, 0xFFFFFFFFu);
    qzMtxPop();
    // Puts fixed values into the top six attribute bits rather than restoring what was there
    // before.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0xFC000000u) | 0x94000000u;
    qzFogSwitch(1);
}

void StarFieldDestroy(Task* t) {
    StarBlock* b = Block(t);
    if (b) {
        if (b->owner && *b->owner == t) *b->owner = nullptr;
        GAME_FREE(b->stars, kFile);
        GAME_FREE(b, kFile);
    }
    t->work4 = nullptr;
    if (StarFieldTask == t) StarFieldTask = nullptr;
}

qzVector* StarFieldStars(Task* t) {
    StarBlock* b = Block(t);
    return b ? b->stars : nullptr;
}
