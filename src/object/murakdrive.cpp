// The drive item: it jumps up along the gravity axis, slows, sinks to 7.5
// above the ground and rests there tumbling; a player who touches it gets
// item 21 + its colour, 10 points and a little walker health, and it shrinks
// away. Its trails come from the common hook table that the stage's load
// fills; where no stage filled it the drive leaves no trail.
#include "src/object/murakdrive.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/common_hooks.h"
#include "src/core/task.h"
#include "src/effect/ef_trail.h"
#include "src/hud/score.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

constexpr const char* kSource = "murakdrive";
qzTexName g_driveNames[kMurakDrivePictures] = {{"murakdrive_glow", 0, nullptr}};

constexpr int kTrailPoints = 8;
// Beyond this view depth the drive's trail is not drawn.
constexpr float kTrailReach = 500.0f;
constexpr std::uint32_t kBlendAdd = 0x84000000u;

// Per viewport a trail record, made only where the stage gives trails.
struct DriveWork {
    Trail* trails[2];
};

// A plain ribbon in the drive's colour; the widths are this build's own.
TrailDesc TrailOf(int colour) {
    static constexpr std::uint32_t kColours[4][2] = {{0x30FFFF00u, 0x02FFFF00u},
                                                     {0x3033FF33u, 0x0233FF33u},
                                                     {0x30FF3333u, 0x02FF3333u},
                                                     {0x30C02222u, 0x02C02222u}};
    const int c = colour & 3;
    return {0, 2.0f, 0.5f, kColours[c][0], kColours[c][1], 0, 0};
}

void Blend(std::uint32_t code) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | code;
}

float& Along(qzVector& v, int axis) { return axis < 2 ? v.x : axis < 4 ? v.y : v.z; }

void Release(Task* task) {
    // A trail made through the table goes back through it; should the
    // table have been emptied since, the blocks still go back.
    if (auto* w = static_cast<DriveWork*>(task->work2)) {
        auto* const trailFree = CommonHookTable.trailFree ? CommonHookTable.trailFree : TrailFree;
        for (Trail*& t : w->trails) {
            if (t) trailFree(t);
            t = nullptr;
        }
    }
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

CollisionShape MakeShape() {
    CollisionShape s{};
    s.attribute = 0x14;
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.damage = 0x0C;
    s.a = 4.0f;
    return s;
}

} // namespace

float GroundAlongGravity(const qzVector* point) {
    const int axis = GravityAxisMode;
    if (axis == 3) {
        std::int32_t angles[3];
        return GroundHeightAt(point->x, point->y, point->z, angles);
    }
    // The land below along the other axes: the six-way probe toward gravity.
    LandSixAxisQuery q{};
    q.point = *point;
    LandProbeSixWays(&q);
    const int toward = axis ^ 1;
    const float c = Along(q.point, axis);
    return q.hits[toward].found ? q.hits[toward].coordinate : ((axis & 1) ? c - 1000000.0f : c + 1000000.0f);
}

Task* MurakDriveCreate(const qzVector* position) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, MurakDriveInit, "MurakDrive");
    if (!t) return nullptr;
    t->entity->pos = *position;
    t->entity->index = static_cast<std::uint8_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 3.9999f);
    return t;
}

void MurakDriveInit(Task* task) {
    EntityData* e = task->entity;
    const qzVector probe{e->pos.x, e->pos.y + 5.0f, e->pos.z};
    e->scale = {GroundAlongGravity(&probe), 6.0f, 1.0f};
    const CollisionShape s = MakeShape();
    CollisionInit(task, &s, 1, 4);
    task->exec = MurakDriveExec;
    task->displayAfterSorted = MurakDriveDisplay;
    task->destructor = Release;
    auto* w = static_cast<DriveWork*>(MemCallocTagged(1, sizeof(DriveWork), kSource, 585));
    task->work2 = w;
    if (w && CommonHookTable.trailCreate)
        for (Trail*& t : w->trails) t = CommonHookTable.trailCreate(kTrailPoints);
}

void MurakDriveExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int axis = GravityAxisMode;
    const float sign = (axis & 1) ? 1.0f : -1.0f;
    float& c = Along(e->pos, axis);
    float& v = e->scale.y;
    c += sign * v;
    if (v > 0.0f || sign * (c - e->scale.x) > 7.5f) v -= 0.05f;
    e->rot.x += 640;
    e->rot.z += 704;
    v *= 0.85f;
    if (e->action == 0) {
        if (CollisionHitRecord* hit = CollisionHitByPlayer(task)) {
            const int p = TaskGetPlayerNumber(hit->other);
            ItemStockAdd(21 + e->index, p);
            PlayerAddWalkerHealth(p, 0.1f);
            ScoreAdd(10);
            e->action = 1;
        }
        // Taken this frame, it leaves the collision list at once, so it can
        // never be handed in twice.
        if (e->action == 0 && !(v > 0.0f)) CollisionListAdd(task);
        return;
    }
    if (e->scale.z > 0.0f) e->scale.z -= 0.06f;
    else task->exec = TaskDelete;
}

qzTexList MurakDriveTexList = {g_driveNames, kMurakDrivePictures};

void* MurakDriveCrystals[4];

namespace {

// The crystal of the drive's colour, stood upright across the gravity axis,
// turned and sized with the drive, tipped and spun at half its turn.
void DrawCrystal(const EntityData* e) {
    void* crystal = MurakDriveCrystals[e->index & 3];
    if (!crystal || !qzMtxPush()) return;
    const int axis = GravityAxisMode;
    const float size = e->scale.z;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (axis == 0 || axis == 1) qzMtxRotZOrTop(nullptr, 0x4000);
    else if (axis == 4 || axis == 5) qzMtxRotXOrTop(nullptr, 0x4000);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(size, size, size);
    qzMtxRotXOrTop(nullptr, 5120);
    qzMtxRotYOrTop(nullptr, e->rot.y / 2);
    qzMtxScale(1.5f, 1.5f, 1.5f);
    qzChunkModelDrawCached(crystal);
    qzMtxPop();
}

} // namespace

// The crystal, then the trail of the viewport being drawn. The glow sprite
// around the crystal needs the glow picture of the drive's list, which no
// data set holds: it is not drawn.
void MurakDriveDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::uint8_t fogBefore = FogOnFlag;
    if (fogBefore && !FogSuppressed) {
        FogOnFlag = 0;
        qzFogApply();
    }
    DrawCrystal(e);
    if (fogBefore && !FogSuppressed) {
        FogOnFlag = fogBefore;
        qzFogApply();
    }
    const auto* w = static_cast<const DriveWork*>(task->work2);
    const int view = CameraViewIndex;
    if (!w || view < 0 || view > 1 || !w->trails[view] || !CommonHookTable.trailUpdate) return;
    qzVector v = e->pos;
    qzPointTransformTop(&e->pos, &v);
    if (!(std::fabs(v.z) < kTrailReach)) return;
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();
    Blend(kBlendAdd);
    const TrailDesc desc = TrailOf(e->index);
    CommonHookTable.trailUpdate(&desc, w->trails[view], &e->pos);
    Blend(kMaterialBlendAlpha);
    FogOnFlag = fog;
    qzFogApply();
}
