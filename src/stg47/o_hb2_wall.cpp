// Stage 47's breakable wall: three shots, ten frames apart at least, crack,
// damage and break it; the break throws its model into nine pieces and takes
// it out of the land.
#include "src/stg47/o_hb2_wall.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/object/comobj.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_module/boss_services.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs a wall that cracks, is damaged and then breaks as shots land on it. WallStart restores the
// saved damage and sets up land and collision, WallExec then drives the wall each frame, and
// WallDisplay draws the model for the current state. The decision itself is in WallStep, which
// touches no task and returns what WallExec must do. A new state waits in the pending byte until
// the next WallExec, which also saves it to the placement entry, where a later WallStart finds it.
constexpr std::uint32_t kLandFlags = 0x40000001u;
constexpr int kSoundHit = 2;
constexpr int kSoundBreak = 3;

CollisionShape MakeShape() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0x04;
    s.flags = 0x400;
    s.centre = {0.0f, 25.0f, 0.0f};
    s.a = 25.1f;
    s.b = 25.1f;
    s.c = 7.0f;
    return s;
}
const CollisionShape kShape = MakeShape();

// Entity byte 0 the state, byte 1 the pending state, the spare word the
// frames in the current state.
std::uint8_t& State(Task* t) { return t->entity->action; }
std::uint8_t& Pending(Task* t) { return t->entity->command; }
std::int32_t& Counter(Task* t) { return t->spare1.i; }

void TakeLand(Task* task) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol("hb2_wall_land"));
    // A missing record and a failed allocation end the same way: no land is added, and the wall
    // goes on with its collision shape alone.
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    const EntityData* e = task->entity;
    // The library's node is copied because the angle, scale and position below belong to this one
    // wall; writing them to the record would change the source for other walls.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x3u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = e->rot.y;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    task->work4 = land;
    LandDynamicAdd(kLandFlags, land, task);
}

qzVector ShotPosition(const Task* task) {
    const CollisionInfo* c = task->entity->colli;
    const Task* last = nullptr;
    if (c)
        for (const CollisionHitRecord& h : c->hits) {
            // A shape number of 0xFF marks the end of the used hit records, so the last one before
            // it wins. With no usable record the wall's own position is returned.
            if (h.otherShape == 0xFF) break;
            last = h.other;
        }
    return last && last->entity ? last->entity->pos : task->entity->pos;
}

void Break(Task* task) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    // The ground is probed from one unit above the wall's origin, and the result is the floor
    // handed to the flying pieces.
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    char name[32];
    std::snprintf(name, sizeof name, "hb2_wall_break%d", WallVariant(e->scale.z));
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(name))) {
        const qzVector up = {0.0f, 0.25f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 9, 0.7f, 0.35f, floor, &up, 80);
    }
    SePlayAt(kSoundBreak, &e->pos.x, nullptr, 0, 125);
}

} // namespace

WallFrame WallStep(std::uint8_t state, std::int32_t counter, bool shotHit) {
    if (state >= kWallBroken) return {0xFF, counter, false, false};
    // The counter runs just in states 1 and 2, so an intact wall reacts to its first shot at once.
    // If a hit lands on frame 0, state 1 begins on frame 1 with counter 0, frames 1 to 10 raise it
    // to 10 while ignoring shots, and frame 11 is the first that can take another hit.
    if (state > 0 && counter < kWallHitPause) return {0xFF, counter + 1, false, true};
    if (!shotHit) return {0xFF, counter, false, true};
    return {static_cast<std::uint8_t>(state + 1), 0, state == 2, false};
}

int WallVariant(float scaleZ) { return static_cast<int>(HbParamMagnitude(scaleZ) & 1u); }

void WallStart(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WallExec;
    task->display = WallDisplay;
    task->destructor = LandObjectRelease;
    const int stored = PlacementGetUserByte(task);
    // A stored value above 3 is treated as broken, so 7 becomes 3. A broken wall gets neither land
    // nor collision below.
    const std::uint8_t state = static_cast<std::uint8_t>(stored > kWallBroken ? kWallBroken : stored);
    if (state != kWallBroken) {
        TakeLand(task);
        CollisionInit(task, &kShape, 1, 4);
    }
    State(task) = state;
    Pending(task) = 0xFF;
    Counter(task) = 0;
}

void WallExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The pending state is applied before anything else, so the hit test, the step and the drawing
    // that follow all see the new state.
    if (Pending(task) != 0xFF) {
        State(task) = Pending(task);
        if (task->setEntry) task->setEntry->user = State(task);
        Pending(task) = 0xFF;
    }
    const bool hit = State(task) < kWallBroken && HbHitByThrown(task);
    const WallFrame f = WallStep(State(task), Counter(task), hit);
    Counter(task) = f.counter;
    if (f.listed) CollisionListAdd(task);
    if (f.pending == 0xFF) return;
    // From here on a shot has counted. State keeps its old value until the next call, so the third
    // hit still leaves state 2 for the rest of this frame.
    const qzVector at = ShotPosition(task);
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnDust(&at, &still, 12.0f);
    if (f.breaks) {
        Break(task);
        LandObjectRelease(task);
    } else {
        SePlayAt(kSoundHit, &task->entity->pos.x, nullptr, 0, 125);
    }
    Pending(task) = f.pending;
}

void WallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::uint8_t state = State(task);
    // The state is tested before the push, so a broken wall returns without a matrix left on the
    // stack.
    if (state >= kWallBroken || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 0.01f, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    char list[40], model[40];
    const int variant = WallVariant(e->scale.z);
    // State and variant pick the assets: state 1 with variant 0 uses "texlist_hb2_wall1_0" and
    // "hb2_wall1_0".
    std::snprintf(list, sizeof list, "texlist_hb2_wall%d_%d", state, variant);
    std::snprintf(model, sizeof model, "hb2_wall%d_%d", state, variant);
    if (auto* textures = static_cast<qzTexList*>(DataLibGetSymbol(list))) qzTexListSetCurrent(textures);
    if (auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol(model))) qzChunkModelDrawCached(m);
    qzMtxPop();
}
