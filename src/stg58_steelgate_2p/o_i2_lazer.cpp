// Stage 58's lasers and light bombs. Neighbouring lasers alternate a phase
// bit so their beams flicker in turn; the bombs run on the dark colony's
// light-bomb task (lights 3 and 4).
#include "src/stg58_steelgate_2p/o_i2_lazer.h"

#include <algorithm>
#include <cmath>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/object/comobj.h"
#include "src/stage_kit/final_base/light_bomb.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_i2_lazer";
// The beam's index in kShapes; it must follow the order of that table.
constexpr std::uint8_t kBeamShape = 2;

// Counts lasers started since the stage's install; its lowest bit becomes the next laser's phase.
int g_lasersMade = 0;

// The accessors below settle which general task field holds which laser state. A new use of
// action, index, counter, spare1 or spare2 on a laser task would collide with them.
I2LazerWork* Work(Task* task) { return static_cast<I2LazerWork*>(task->work2); }
std::uint8_t& Phase(Task* t) { return t->entity->action; }
std::uint8_t& Cooldown(Task* t) { return t->entity->index; }
float& SweepOf(Task* t) { return t->spare1.f; }
Task*& Child(Task* t) { return reinterpret_cast<Task*&>(t->spare2.p); }
std::uint16_t& Clock(Task* t) { return t->entity->counter; }

CollisionShape Sphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.flags = 0x800200;
    s.a = 4.0f;
    return s;
}
CollisionShape Beam() {
    CollisionShape s{};
    s.kind = 6;
    s.contact = 0x77;
    s.damage = 0xE6;
    s.flags = 0x800600;
    s.a = 1.5f;
    s.word = 0x4000;
    return s;
}
// The order is fixed: I2LazerExec places shapes 0 and 1 at the ends and sizes shape 2 as the beam.
const CollisionShape kShapes[3] = {Sphere(), Sphere(), Beam()};

// Turns in the order Y, Z, X with the sweep last, as I2LazerGeometry does, so the drawn laser
// stays on its collision shapes. The caller must have pushed the matrix.
void Transform(const EntityData* e, float sweep) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, sweep);
}

bool BeamTouched(Task* laser) {
    const Task* child = Child(laser);
    const CollisionInfo* c = child && child->entity ? child->entity->colli : nullptr;
    // A touch on one of the end spheres does not count, only one whose own shape was the beam.
    return c && (c->flags & kColliTouched) && c->lastOwnShape == kBeamShape;
}

// Needs a child with collision data, which I2LazerExec has checked before it asks. If the first
// hit names no usable object, the laser's own position stands in.
qzVector FirstHitPosition(Task* laser) {
    const CollisionInfo* c = Child(laser)->entity->colli;
    const Task* other = c->hits[0].otherShape != 0xFF ? c->hits[0].other : nullptr;
    return other && other->entity ? other->entity->pos : laser->entity->pos;
}

float Rnd() { return platform::crt::Rand01(); }

// The player of the screen being drawn.
const EntityData* ViewPlayer() {
    // Any view index other than 1 falls back to the first player; the result may be null.
    const int view = CameraViewIndex;
    return PlayerEntities[view == 1 ? 1 : 0];
}

} // namespace

float I2LazerSweep(std::uint32_t f, float amplitude, float ratePerFrame) {
    // 182.04445 is 65536 / 360, so the rate is in degrees per frame. A rate of 2 gives 364 after
    // truncation, and at frame 45 the angle is 16380, almost a quarter turn and so almost the full
    // amplitude. The product is unsigned so that a large frame count wraps.
    const auto step = static_cast<std::int32_t>(ratePerFrame * 182.04445f);
    return qzSinAng(static_cast<std::int32_t>(static_cast<std::uint32_t>(step) * f)) * amplitude;
}

// A touch reloads the cooldown and flashes only if it had run out, so contact held over several
// frames does not flash again. Untouched, 6 becomes 5 with a glow, 5 becomes 4 without one, and 0
// stays 0.
I2LazerHitFrame I2LazerHitStep(std::uint8_t cooldown, bool touchedByBeam) {
    if (touchedByBeam) return {I2kLazerCooldown, cooldown == 0, false};
    return {static_cast<std::uint8_t>(cooldown > 0 ? cooldown - 1 : 0), false, cooldown > 5};
}

// The placement's scale holds settings: x lengthens the beam, y is the sweep's amplitude and z its
// rate. A scale.x of 2 gives a reach of 30 to each side.
void I2LazerGeometry(Task* task) {
    I2LazerWork* w = Work(task);
    const EntityData* e = task->entity;
    const float sweep = I2LazerSweep(FrameCounter, e->scale.y, e->scale.z);
    SweepOf(task) = sweep;
    const float reach = 10.0f * (e->scale.x + 1.0f);
    w->localA = {reach, 0.0f, 0.0f};
    w->localB = {-reach, 0.0f, 0.0f};
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    // The ends are taken without the sweep, so they mark the resting position. The X turn can wait
    // until after them, because it does not move points on the x axis.
    w->worldA = qzMtxApply(m, w->localA, true);
    w->worldB = qzMtxApply(m, w->localB, true);
    if (e->rot.x) qzMtxRotX(&m, e->rot.x);
    w->matrix = m;
    w->centre = qzMtxApply(m, {0.0f, 0.0f, sweep}, true);
}

void I2LazerStart(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // On failure the laser's functions are not installed, so they never run without their work
    // block.
    auto* w = static_cast<I2LazerWork*>(MemCallocTagged(1, sizeof(I2LazerWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    ++g_lasersMade;
    // The first laser gets phase 1, the second 0, and so on in the order they are started.
    Phase(task) = static_cast<std::uint8_t>(g_lasersMade & 1);
    task->exec = I2LazerExec;
    task->display = I2LazerDisplay;
    task->displaySorted = I2LazerBeamDisplay;
    task->destructor = I2LazerFree;
    // Done once here so that a display before the first exec already has valid positions.
    I2LazerGeometry(task);
}

void I2LazerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ++Clock(task);
    I2LazerGeometry(task);
    I2LazerWork* w = Work(task);
    // Contacts are read before the child is moved below, while they still belong to its last
    // position.
    if (Child(task) && Child(task)->entity && Child(task)->entity->colli) {
        const I2LazerHitFrame f = I2LazerHitStep(Cooldown(task), BeamTouched(task));
        if (f.flash) {
            // Kept in the work block because the glow on later frames still rises from this point.
            w->hit = FirstHitPosition(task);
            FlashStart(w->hit.x, w->hit.y, w->hit.z, 8.0f, 2, 12.0f);
        }
        if (f.glow) {
            // Sideways speed lies within 0.05 either way and upward speed between 0.25 and 0.35.
            const qzVector v = {(Rnd() - 0.5f) * 0.1f, (Rnd() - 0.5f) * 0.1f + 0.3f, (Rnd() - 0.5f) * 0.1f};
            EffSpawnDustGlow(&w->hit, &v, Rnd() * 0.5f + 1.2f, 10.0f);
        }
        Cooldown(task) = f.cooldown;
    }
    // Made on the first exec, and again whenever the link is empty.
    if (!Child(task)) Child(task) = ComObjCreateCollisionChild(task, kShapes, 3, 3);
    Task* child = Child(task);
    if (!child || !child->entity || !child->entity->colli) return;
    EntityData* c = child->entity;
    // The centre already contains the sweep, so the shapes below need only their local positions.
    c->pos = w->centre;
    c->rot = {0, task->entity->rot.y, task->entity->rot.z};
    CollisionShape* shapes = c->colli->shapes;
    shapes[0].centre = w->localA;
    shapes[1].centre = w->localB;
    // Half the distance between the ends: with ends at 30 and -30 this is 30.
    shapes[2].b = std::fabs(w->localA.x - w->localB.x) * 0.5f;
    // Must follow the shape changes, since the radius is worked out from them.
    CollisionCalcRadius(child);
}

void I2LazerDisplay(Task* task) {
    const EntityData* e = task->entity;
    const I2LazerWork* w = Work(task);
    auto* emitter = static_cast<qzChunkModel*>(DataLibGetSymbol("i2_lazer_emitter"));
    if (!w || !emitter || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_i2_lazer"))) qzTexListSetCurrent(list);
    Transform(e, SweepOf(task));
    const EntityData* player = ViewPlayer();
    for (int n = 0; n < 2; ++n) {
        const qzVector& world = n ? w->worldB : w->worldA;
        if (!player) break;
        const float dx = player->pos.x - world.x, dy = player->pos.y - world.y, dz = player->pos.z - world.z;
        // Each end is tested alone and drawn only within 300 units of the viewing player. A failed
        // push also skips the end, so the pop below stays matched.
        if (dx * dx + dy * dy + dz * dz >= 90000.0f || !qzMtxPush()) continue;
        const qzVector& local = n ? w->localB : w->localA;
        qzMtxTranslateOrTop(nullptr, local.x, local.y, local.z);
        // At 128 units per frame a full turn takes 512 frames, and the 16-bit clock wraps on a
        // whole turn, so no jump shows.
        qzMtxRotXOrTop(nullptr, -static_cast<std::int32_t>(static_cast<std::uint32_t>(Clock(task)) * 128u));
        qzChunkModelDrawCached(emitter);
        qzMtxPop();
    }
    qzMtxPop();
}

void I2LazerBeamDisplay(Task* task) {
    const EntityData* e = task->entity;
    // Phase 1 draws on even frames and phase 0 on odd ones, so two lasers started one after the
    // other are never drawn on the same frame.
    if (((Phase(task) + FrameCounter) & 1u) == 0) return;
    auto* beam = static_cast<qzChunkModel*>(DataLibGetSymbol("i2_lazer_beam"));
    if (!beam || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_i2_lazer"))) qzTexListSetCurrent(list);
    Transform(e, SweepOf(task));
    // The same factor sets the reach in I2LazerGeometry, so the drawn length and the collision
    // length grow together.
    qzMtxScale(e->scale.x + 1.0f, 1.0f, 1.0f);
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(static_cast<std::uint32_t>(Clock(task)) * 0x380u));
    // The beam is drawn without fog; afterwards fog is turned on whatever its state was before.
    FogOnFlag = 0;
    qzFogApply();
    qzChunkModelDrawCached(beam);
    FogOnFlag = 1;
    qzFogApply();
    qzMtxPop();
}

void I2LazerFree(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// --- Light bombs ---

float LightBombFeed(float target, float s) { return target < 2.0f ? std::min(target + s, 2.0f) : target; }

// The strength is scaled by 0.1, so 10 adds 1.0 to a bomb's power. A bomb at 1.5 then stops at the
// limit of 2.0.
void Stage58LightBombStart(const qzVector* position, const qzVector*, float strength, float) {
    const float s = strength * 0.1f;
    Task* nearest = nullptr;
    float best = 0.0f;
    for (int n = kLightBombFirst; n <= kLightBombLast; ++n) {
        Task* bomb = (LightBombMask & stage55::Bit(n)) ? LightBombTasks[n] : nullptr;
        if (!bomb || !bomb->entity) continue;
        const float d = qzVecDistance(&bomb->entity->pos, position);
        // There is no distance limit: any live bomb found takes the blast, and a new one is made
        // only when the loop finds none.
        if (!nearest || d < best) {
            nearest = bomb;
            best = d;
        }
    }
    // Blasts with a strength of 1 or less neither feed nor create a bomb.
    if (s <= 0.1f) return;
    if (nearest) {
        nearest->spare1.f = LightBombFeed(nearest->spare1.f, s);
        return;
    }
    int n = kLightBombFirst;
    while (n <= kLightBombLast && (LightBombMask & stage55::Bit(n))) ++n;
    if (n > kLightBombLast) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, stage55::LightBombExec, "LightBombExec");
    if (!task) return;
    // Checked before the mask bit is taken, so a failed start does not use up a light.
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = stage55::LightBombDisplay;
    task->destructor = stage55::LightBombRelease;
    // The mask bit and the task slot are set together, because the search above trusts a slot only
    // while its bit is set.
    LightBombMask |= stage55::Bit(n);
    task->entity->command = static_cast<std::uint8_t>(n);
    task->spare1.f = std::min(s, 2.0f);
    task->entity->pos = *position;
    LightBombTasks[n] = task;
}

void Stage58LightBombInstall() {
    // Restarts the phase count, so the lasers alternate the same way on each load.
    g_lasersMade = 0;
    // A hook that is already set is left in place, and the removal below clears only this stage's
    // own.
    if (!ExplosionHook) ExplosionHook = Stage58LightBombStart;
}

void Stage58LightBombRemove() {
    if (ExplosionHook == Stage58LightBombStart) ExplosionHook = nullptr;
}
