// The burning boulders "ObjectBurst": bodies of four sizes that fall, roll and
// bounce on the land with their own simple physics, throw flames near a
// player, cast a projected shadow and blink out at the end of their life; the
// large one keeps throwing small ones at player 1 and is hurled back when a
// player touches it.
#include "src/stg30_RizadUrov/o_fr_burst.h"

#include <cmath>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg30_RizadUrov/stg30.h"
#include "src/stg30_RizadUrov/stg30_objects.h"

namespace {

// Runs a boulder from setup to release. BurstSetup allocates the BurstWork, installs the task's
// callbacks and finds a ground plane; BurstExec then waits for a player and a delay, and moves the
// body against that plane and the probed walls. Orientation is a matrix turned by the spin angles,
// which a ground contact sets for the next frame. The display callbacks read the same work, and
// BurstDisplay also counts the frames a small boulder is out of view, which BurstExec uses to
// delete it. Stage30LiveBursts goes up in setup and down in BurstDestroy.
constexpr const char* kFile = "o_fr_burst";
// Radians to 16-bit angle units, 65536 to a full turn: a quarter turn, 1.5708, gives 16384.
constexpr float kUnits = 10430.378f;

using platform::crt::Rand01;

const CollisionShape kLargeShape = {0,    kShapeRamp, 0x77, 0xE2, 0x8400, {0.0f, 0.0f, 0.0f}, 500.0f, 1000.0f, 30.0f,
                                    0,    0x3000,     0,    0};
const CollisionShape kSmallShape = {0, kShapeSphere, 0, 0, 0x8000, {0.0f, 0.0f, 0.0f}, 50.0f, 0.0f, 0.0f, 0, 0, 0, 0};

// Velocity kept per frame, by size. With the 0.12 pull of BurstExec it also caps the fall: size 0
// levels off near 17 units a frame, size 3 near 60.
constexpr float kDamping[4] = {0.993f, 0.996f, 0.997f, 0.998f};
// Extents measured from the centre, not full widths: BurstExec takes x and z as a corner, and the
// vector's length serves as the collision radius.
constexpr qzVector kSizes[4] = {{80.0f, 80.0f, 35.0f}, {25.0f, 5.0f, 25.0f}, {11.0f, 3.0f, 20.0f}, {10.0f, 20.0f, 5.0f}};
constexpr const char* kModels[4] = {"stg30_burst0", "stg30_burst1", "stg30_burst2", "stg30_burst3"};

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

const qzObject* BurstObject(int k) { return static_cast<const qzObject*>(DataLibGetSymbol(kModels[k])); }
// The object's model is drawn as a display-list model, so its centre and
// radius are read as that record holds them.
const qzModel* BurstModel(int k) {
    const qzObject* o = BurstObject(k);
    return o ? static_cast<const qzModel*>(o->model.get()) : nullptr;
}

// The slope angles of the up vector turned by ground angles (Z, then X).
void SlopeOf(std::int32_t angleX, std::int32_t angleZ, std::int32_t* slopeX, std::int32_t* slopeY) {
    qzMatrix m;
    qzMtxRotZMake(&m, angleZ);
    qzMtxRotX(&m, angleX);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    qzVector v;
    qzVecTransform(&m, &up, &v);
    // slopeX is the tilt away from straight up and slopeY the heading of that tilt. On nearly
    // level ground the heading would be noise, so it is set to 0 when the flat part is 0.01 or
    // less.
    const float flat = std::sqrt(v.x * v.x + v.z * v.z);
    *slopeY = flat > 0.01f ? static_cast<std::int32_t>(std::atan2(v.x, v.z) * kUnits) : 0;
    *slopeX = static_cast<std::int32_t>(std::atan2(flat, v.y) * kUnits);
}

// Fallback ground: the floor under player 1's feet. Without a player the old plane stays as it
// was.
void GroundFromPlayer(BurstWork* w) {
    const EntityData* p1 = PlayerEntities[0];
    const PlayerWork* pw = PlayerWorks[0];
    if (!p1 || !pw) return;
    w->ground = {p1->pos.x, pw->footProbe.floorHeight, p1->pos.z};
    SlopeOf(pw->footProbe.floorAngleX, pw->footProbe.floorAngleZ, &w->slopeX, &w->slopeY);
    w->cleared = 0;
}

bool PlayerNear(const qzVector& at, float r) { return PlayerWithinRadius(&at, r) != 0; }

// Hidden for two frames and shown for two during the last 29 counts of a limited life. A counter
// of 0 means no time limit, so it must not blink.
bool Blinking(const EntityData* e) { return e->counter >= 1 && e->counter < 30 && (FrameCounter & 2u); }

void BurstTransform(const EntityData* e, const BurstWork* w, const qzModel* model) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMatrix top;
    qzMtxGet(&top);
    qzMatrix turned;
    qzMtxMul(&turned, &top, &w->orientation);
    qzMtxCopy(nullptr, &turned);
    // The centre offset goes on last so that it acts on the vertices first, which makes the model
    // turn about its own centre instead of its origin.
    qzMtxTranslateOrTop(nullptr, -model->center[0], -model->center[1], -model->center[2]);
}

} // namespace

// The fraction is dropped and the mask keeps the result within the four-entry tables: 2.9 gives 2,
// and 4.0 wraps round to 0.
int BurstSizeOf(float scaleX) { return static_cast<int>(scaleX) & 3; }
BurstWork* BurstWorkOf(Task* task) { return static_cast<BurstWork*>(task->work2); }
float BurstDamping(int k) { return kDamping[k & 3]; }
qzVector BurstSize(int k) { return kSizes[k & 3]; }

void BurstProbeGround(Task* task) {
    BurstWork* w = BurstWorkOf(task);
    const EntityData* e = task->entity;
    // A found floor is kept, so the ground plane and the wall hits stay those of the first
    // successful probe. After a miss, BurstExec calls again on later frames.
    if (w->probe.hits[kLandAxisFloor].found) return;
    const EntityData* p1 = PlayerEntities[0];
    const int k = BurstSizeOf(e->scale.x);
    if (k == 0) {
        if (!p1) return;
        w->probe.point = {p1->pos.x, p1->pos.y + 10.0f, p1->pos.z};
    } else {
        // Small boulders probe one frame's sideways travel ahead and 30 above, so that the point
        // starts over the floor.
        w->probe.point = {e->pos.x + w->velocity.x, e->pos.y + 30.0f, e->pos.z + w->velocity.z};
    }
    LandProbeSixWays(&w->probe);
    const LandSurfaceHit& floor = w->probe.hits[kLandAxisFloor];
    if (floor.found) {
        w->ground = {e->pos.x, floor.coordinate, e->pos.z};
        SlopeOf(floor.angleX, floor.angleZ, &w->slopeX, &w->slopeY);
    } else if (p1 && (p1->flags & kEntityOnGround)) {
        GroundFromPlayer(w);
    }
}

int BurstSetup(Task* task) {
    // The zeroed block matters: delay, spin, brake timer, velocity and probe hits all start from
    // 0. On failure nothing has been installed or counted yet.
    auto* w = static_cast<BurstWork*>(MemCallocTagged(1, sizeof(BurstWork), kFile, 282));
    if (!w) return 0;
    task->work2 = w;
    task->exec = BurstExec;
    task->display = BurstDisplay;
    task->displayShadow = BurstShadowDisplay;
    task->destructor = BurstDestroy;
    w->shadowMade = ShadowTexCreate(&w->shadow, 32, 0) != 0 && w->shadow.texture;
    ++Stage30LiveBursts;
    EntityData* e = task->entity;
    const int k = BurstSizeOf(e->scale.x);
    CollisionInit(task, k == 0 ? &kLargeShape : &kSmallShape, 1, 4);
    if (e->colli) {
        // The shape tables hold only a placeholder for this size; the real one is the length of
        // the extents, about 118.4 for size 0 and 35.7 for size 1. The overall radius has to be
        // worked out again afterwards.
        e->colli->shapes[0].a = Length(kSizes[k]);
        CollisionCalcRadius(task);
    }
    qzMtxRotZMake(&w->orientation, 0);
    qzMtxRotZYX(&w->orientation, e->rot.z, e->rot.y, e->rot.x);
    // Player 1's floor goes in first so that a plane is already there if the probe misses.
    GroundFromPlayer(w);
    BurstProbeGround(task);
    w->size = kSizes[k];
    w->damping = kDamping[k];
    return 1;
}

void ObjectBurst(Task* task) { BurstSetup(task); }

void BurstExec(Task* task) {
    if (TimeStopMask) return;
    const EntityData* p1 = PlayerEntities[0];
    if (p1 && p1->pos.z < 7500.0f) {
        // Deletion is left to the next run of exec, so the rest of this frame still has a valid
        // task.
        task->exec = TaskDelete;
        return;
    }
    EntityData* e = task->entity;
    BurstWork* w = BurstWorkOf(task);
    // The placement's scale carries settings: x the size, y the trigger distance, z the delay in
    // frames before the boulder moves.
    if (e->action == 0 && PlayerNear(e->pos, e->scale.y + 10.0f)) e->action = 1;
    if (e->action != 1) return;
    if (!w->probe.hits[kLandAxisFloor].found) BurstProbeGround(task);
    if (w->delayCounter < static_cast<std::int32_t>(e->scale.z)) {
        ++w->delayCounter;
        return;
    }
    const int k = BurstSizeOf(e->scale.x);
    if (PlayerNear(e->pos, Length(w->size) + 150.0f))
        w->brakeTimer = k == 0 ? 50 + static_cast<int>(30.0f * Rand01()) : static_cast<int>(10.0f * Rand01());
    w->velocity.y -= 0.12f;
    w->velocity = {w->velocity.x * w->damping, w->velocity.y * w->damping, w->velocity.z * w->damping};
    if (e->counter >= 1 && e->counter < 30)
        w->velocity = {w->velocity.x * 0.98f, w->velocity.y * 0.98f, w->velocity.z * 0.98f};
    // Only a boulder heading towards negative z is thrown back, so a lasting touch does not repeat
    // the hit. A z speed of -10 becomes 2, and the brake starts on it in this same frame.
    if (k == 0 && CollisionHitByPlayerTask(task) && w->velocity.z <= 0.0f) {
        if (p1) FlashStart(p1->pos.x, p1->pos.y, p1->pos.z, 8.0f, 0, -8.0f);
        w->velocity.z = std::fabs(w->velocity.z) * 0.2f;
        w->brakeTimer = 120;
    }
    if (w->brakeTimer > 0) {
        w->velocity.z *= 0.9f;
        --w->brakeTimer;
    }
    if (qzMtxPushCopy(&w->orientation)) {
        if (w->spin[2]) qzMtxRotZOrTop(nullptr, w->spin[2]);
        if (w->spin[1]) qzMtxRotYOrTop(nullptr, w->spin[1]);
        if (w->spin[0]) qzMtxRotXOrTop(nullptr, w->spin[0]);
        qzMtxGet(&w->orientation);
        qzMtxPop();
    }
    // Truncation lets the spin die out completely: 50 becomes 49, and 1 becomes 0.
    for (std::int32_t& s : w->spin) s = static_cast<std::int32_t>(static_cast<float>(s) * 0.99f);
    e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
    auto usable = [](const LandSurfaceHit& h) { return h.found && !(h.flags & 0x1000u); };
    const LandSurfaceHit& px = w->probe.hits[kLandAxisPosX];
    const LandSurfaceHit& nx = w->probe.hits[kLandAxisNegX];
    const LandSurfaceHit& pz = w->probe.hits[kLandAxisPosZ];
    const LandSurfaceHit& nz = w->probe.hits[kLandAxisNegZ];
    // The wall counts once the centre has passed it, and only if it faces within about 26 degrees
    // of the axis. Taking the absolute speed first sends the boulder away from the wall whatever
    // its sign was: -10 becomes 7. The three tests below mirror this one.
    if (usable(px) && px.coordinate > e->pos.x && px.normal.x > 0.9f) {
        e->pos.x = px.coordinate;
        w->velocity.x = 0.7f * std::fabs(w->velocity.x);
    }
    if (usable(nx) && nx.coordinate < e->pos.x && nx.normal.x < -0.9f) {
        e->pos.x = nx.coordinate;
        w->velocity.x = -0.7f * std::fabs(w->velocity.x);
    }
    if (usable(pz) && pz.coordinate > e->pos.z && pz.normal.z > 0.9f) {
        e->pos.z = pz.coordinate;
        w->velocity.z = 0.7f * std::fabs(w->velocity.z);
    }
    if (usable(nz) && nz.coordinate < e->pos.z && nz.normal.z < -0.9f) {
        e->pos.z = nz.coordinate;
        w->velocity.z = -0.7f * std::fabs(w->velocity.z);
    }
    // Into the ground's frame.
    qzMatrix local;
    // A zero turn makes an identity to build on. These steps undo the world matrix further down in
    // reverse order, so a change to one needs the matching change in the other.
    qzMtxRotZMake(&local, 0);
    if (w->slopeX) qzMtxRotX(&local, -w->slopeX);
    if (w->slopeY) qzMtxRotY(&local, -w->slopeY);
    qzMtxTranslate(&local, -w->ground.x, -w->ground.y, -w->ground.z);
    qzVector L, V;
    qzPointTransform(&local, &e->pos, &L, 0);
    qzPointTransform(&local, &w->velocity, &V, 1);
    qzMatrix shaped;
    qzMtxMul(&shaped, &local, &w->orientation);
    const qzVector corner = {w->size.x, 0.0f, w->size.z};
    qzVector c;
    qzPointTransform(&shaped, &corner, &c, 1);
    // The height the centre needs above the plane follows the tumbling corner: for size 0 it runs
    // from 10 when the corner lies level to about 97 when it points straight up or down.
    const float h = std::fabs(c.y) + 10.0f;
    if (L.y < h) {
        const auto a = static_cast<std::int32_t>(-std::atan2(w->velocity.x, w->velocity.z) * kUnits);
        const std::int32_t turn = -e->rot.y - a;
        const float s = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.z * w->velocity.z);
        // Rolling without slip on a circumference of 157: a speed of 1.57 is a hundredth of a
        // turn, 3.6 degrees or 655 angle units.
        const auto roll = static_cast<std::int32_t>(s / 157.0f * 360.0f * 182.04445f);
        if (qzMtxPush()) {
            qzMtxIdentityTop();
            // Turning to the heading, rolling and turning back gives a roll about the axis across
            // the travel. It is stored as angles and applied to the orientation on the next frame.
            if (turn) qzMtxRotYOrTop(nullptr, turn);
            if (roll) qzMtxRotXOrTop(nullptr, roll);
            if (turn) qzMtxRotYOrTop(nullptr, -turn);
            MatrixTopToAnglesA(&w->spin[0], &w->spin[1], &w->spin[2]);
            qzMtxPop();
        }
        L.y = h;
        // Only the speed along the ground's normal is removed, so the boulder keeps sliding down
        // the slope; one contact in a hundred or so makes it hop.
        V.y = 0.0f;
        if (Rand01() < 0.01f) V.y = 3.0f;
        w->flameCountdown = 5;
    }
    // Back to the world.
    qzMatrix world;
    qzMtxTranslationMake(&world, w->ground.x, w->ground.y, w->ground.z);
    if (w->slopeY) qzMtxRotY(&world, w->slopeY);
    if (w->slopeX) qzMtxRotX(&world, w->slopeX);
    qzPointTransform(&world, &L, &e->pos, 0);
    // On contact L.y equals h, which puts this point on the plane itself; in the air it hangs h
    // below the centre.
    qzVector contactLocal = {L.x, L.y - h, L.z};
    if (k == 0) contactLocal.x += 100.0f * (Rand01() - 0.5f);
    qzVector contact;
    qzPointTransform(&world, &contactLocal, &contact, 0);
    qzPointTransform(&world, &V, &w->velocity, 1);
    if (w->flameCountdown > 0 && Rand01() < 0.5f && PlayerNear(e->pos, 200.0f)) {
        EffSpawnBomb(&contact, &w->velocity, 3.0f + 3.0f * Rand01());
        --w->flameCountdown;
    }
    if (e->counter >= 1) {
        --e->counter;
        // Small boulders with a limited life also go after 11 displays in a row out of view, as
        // counted in BurstDisplay.
        if (e->counter == 0 || (k > 0 && task->spare1.i > 10)) task->exec = TaskDelete;
        else CollisionListAdd(task);
        // Boulders with a running counter stop here, so the thrown ones never throw any
        // themselves.
        return;
    }
    CollisionListAdd(task);
    if (k != 0 || !(Rand01() < 0.03f)) return;
    Task* child = TaskCreateWithWork(kTaskEntity, 2, ObjectBurst, "ObjectBurst");
    if (!child) return;
    if (!child->entity) {
        TaskDelete(child);
        return;
    }
    EntityData* c2 = child->entity;
    c2->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
    c2->scale = e->scale;
    c2->rot = e->rot;
    // Gives 1, 2 or 3, never 0, so a child is always one of the small sizes.
    c2->scale.x = 1.0f + static_cast<float>(static_cast<int>(100.0f * Rand01()) % 3);
    c2->counter = static_cast<std::uint16_t>(300 + static_cast<int>(150.0f * Rand01()));
    // Setup runs directly because the velocity below needs the work block now; it also swaps exec
    // from ObjectBurst to BurstExec, so setup is not run a second time.
    if (!BurstSetup(child)) return;
    qzVector d = {0.0f, 0.0f, 0.0f};
    if (p1) {
        d = {p1->pos.x - e->pos.x, p1->pos.y - e->pos.y, p1->pos.z - e->pos.z};
        const float len = Length(d);
        const float want = 3.0f + 6.0f * Rand01();
        // Scales the line to player 1 to a speed of 3 to 9: (30, 40, 0) with a wanted speed of 5
        // becomes (3, 4, 0). A zero length is left alone to avoid dividing by it.
        if (len > 0.0f) d = {d.x * want / len, d.y * want / len, d.z * want / len};
    }
    BurstWork* cw = BurstWorkOf(child);
    cw->velocity.x = w->velocity.x + d.x + 2.0f * (Rand01() - 0.5f);
    cw->velocity.y = w->velocity.y + d.y + 2.0f * (Rand01() - 0.5f);
    cw->velocity.z = w->velocity.z + d.z + 2.0f * (Rand01() - 0.5f);
    // Skips the wait for a player, but the delay in the copied scale.z still has to run out.
    c2->action = 1;
}

void BurstDisplay(Task* task) {
    const EntityData* e = task->entity;
    const BurstWork* w = BurstWorkOf(task);
    if (!w || Blinking(e)) return;
    const int k = BurstSizeOf(e->scale.x);
    const qzModel* model = BurstModel(k);
    if (k > 0) {
        const float radius = model ? model->radius : 0.0f;
        // From (radius + 30) behind the camera to 800 ahead of it.
        if (!ViewDepthInRange(&e->pos, radius + 30.0f, 800.0f)) {
            // Counts misses in a row; one display in view sets it back to 0.
            ++task->spare1.i;
            return;
        }
        task->spare1.i = 0;
    }
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg30_burst")));
    BurstTransform(e, w, model);
    FogOnFlag = 0;
    qzFogApply();
    ModelDrawSorted(model);
    // Fog is shared state, so it has to be switched back and applied again before other things are
    // drawn.
    FogOnFlag = 1;
    qzFogApply();
    qzMtxPop();
}

void BurstShadowDisplay(Task* task) {
    const EntityData* e = task->entity;
    BurstWork* w = BurstWorkOf(task);
    if (!w || !w->shadowMade || Blinking(e)) return;
    const int k = BurstSizeOf(e->scale.x);
    const qzModel* model = BurstModel(k);
    if (!model) return;
    if (k > 0 && !ViewDepthInRange(&e->pos, model->radius + 30.0f, 800.0f)) return;
    // Never below 1: a radius of 60 gives 3, a radius of 10 still gives 1.
    const float s = model->radius / 20.0f < 1.0f ? 1.0f : model->radius / 20.0f;
    ShadowTexRenderBegin(&w->shadow, s, 0.65f, 0.0f, &e->pos);
    if (qzMtxPush()) {
        BurstTransform(e, w, model);
        ModelDrawSortedFlag(model, 0xFF000000u);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    // The land within reach takes the shadow through the light's projection.
    LightAdd(2, &e->pos, model->radius + 10.0f, &w->shadow.entry, 0, &w->shadow.projection);
}

void BurstDestroy(Task* task) {
    auto* w = BurstWorkOf(task);
    if (w) {
        // The shadow lives inside the work block, so its texture must be released before the block
        // is freed.
        if (w->shadowMade) ShadowTexRelease(&w->shadow);
        MemFreeTagged(w, kFile, 365);
        task->work2 = nullptr;
    }
    --Stage30LiveBursts;
}
