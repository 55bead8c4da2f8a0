// The rolling spiked enemy: creation with its four orbiting balls, rolling,
// turning to a new heading, chasing with snow puffs, death with the burst of
// its balls, and drawing.
#include "src/enemy/uni/e_uni.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/enemy_uv.h"
#include "src/hud/hud.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Runs a rolling enemy in two forms and the four ball tasks circling it. The body starts in
// kUniTurn, rolls once it faces its heading, chases a player it sees, and goes back to turning
// when it strays from home, meets a ledge or bumps an object. The balls are its children: they
// read its position, its action and its kUniDied flag, so the body sets that flag one frame before
// it retires. Form 0 has spiked balls on tilted orbits, form 1 glowing balls on a flat ring. The
// enemies of a form share one texture slot.
const qzObject* UniModels[2];
const qzObject* UniSpikeModel;
const qzMotion* UniSpikeMotion;
const qzObject* UniGlowModel;
EnemyTexSlot UniTexSlot;
EnemyTexSlot GhoraTexSlot;

namespace {

CollisionShape Sphere(float r, std::uint8_t contact, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = contact;
    s.damage = 0x21;
    s.flags = flags;
    s.a = r;
    return s;
}
const CollisionShape kBody = Sphere(5.0f, 0x07, kShapeDamageable);
const CollisionShape kBallShape = Sphere(3.0f, 0x77, 0x800400);
constexpr qzVector kStill = {0.0f, 0.0f, 0.0f};

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
bool TimeStopped() { return TimeStopMask != 0; }
using platform::crt::Rand01;
int Form(const EntityData* e) { return e->mode; }

// Returns -1 when there is no player at all, which the chase tests before turning; a tie goes to
// player 0.
int NearestPlayer(EntityData* e) {
    if (!PlayerEntities[0] && !PlayerEntities[1]) return -1;
    return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0;
}

float HomeDistance2(const EntityData* e, const EnemyWork* w) {
    const float dx = e->pos.x - w->home.x, dy = e->pos.y - w->home.y, dz = e->pos.z - w->home.z;
    return dx * dx + dy * dy + dz * dz;
}

// Tells whether the hit came from a player with character id 0 or 1 during actions 61 to 68;
// CheckDamage doubles the score for that.
bool SpinKill(Task* task) {
    const int n = TaskGetPlayerNumber(CollisionHitByPlayerTask(task));
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n]) return false;
    const int id = PlayerWorks[n]->characterId;
    const int action = PlayerEntities[n]->action;
    return (id == 0 || id == 1) && action >= 61 && action <= 68;
}

void NewHeading(EntityData* e, EnemyWork* w) {
    // The new target lies within a tenth of the range around home: with a range of 100, at most 10
    // units away. An enemy that strayed therefore turns back inward.
    const float r = 0.1f * std::sqrt(w->nearRange2) * Rand01();
    const std::int32_t a = static_cast<std::int32_t>(Rand01() * 65536.0f);
    w->target = {w->home.x + r * qzCosAng(a), w->home.y, w->home.z - r * qzSinAng(a)};
    EnemyAngleToTarget(e, w);
}

// The first touching object is another object (collision list 4).
bool BumpedIntoObject(Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched) || c->hits[0].otherShape == 0xFF || !c->hits[0].other) return false;
    const EntityData* other = c->hits[0].other->entity;
    return other && other->colli && other->colli->type == 4;
}

// Runs before the move in both roll and chase. A ledge, too great a distance from home or a bump
// gives a new heading and puts the enemy back to its last x and z, so it does not stay in the
// forbidden spot. The height is left alone.
void RollCheck(Task* task, EntityData* e, EnemyWork* w) {
    w->velocity.z = 0.02f;
    if (w->velocity.x > 0.4f) w->velocity.x = 0.4f;
    if ((w->flags & kEnemyLedgeSuspended) || HomeDistance2(e, w) > w->nearRange2 || BumpedIntoObject(task)) {
        NewHeading(e, w);
        e->action = kUniTurn;
        e->counter = 0;
        e->pos.x = w->prevPos.x;
        e->pos.z = w->prevPos.z;
    }
}

// The action test makes death count once. kUniDied is what the balls look for in BallLeaves, and
// the body stays until its kUniDead frame, so they can still read it. A captured enemy also puts
// its model into a ball for the catcher.
void CheckDamage(Task* task, EntityData* e, EnemyWork* w) {
    if (e->action == kUniDead || !EnemyCheckDamage(e, w)) return;
    e->action = kUniDead;
    w->auxV1.z = 0.35f;
    CounterOfDestructedEnemy(SpinKill(task) ? 2 * kUniScore : kUniScore);
    EnemyDie(e, w);
    e->flags |= kUniDied;
    if (w->flags & kEnemyCaptured) {
        const qzVector scale = {0.25f, 0.25f, 0.25f};
        const qzVector offset = {0.0f, 0.0f, 0.0f};
        EnemyBallCreate(w->catcher, UniModels[Form(e)], Form(e) ? GhoraTexSlot.list : UniTexSlot.list, &scale, &offset);
    }
}

void Roll(Task* task, EntityData* e, EnemyWork* w) {
    if (!TimeStopped()) {
        float& speed = w->velocity.x;
        // While rolling backward, a negative acceleration is turned round so that the speed comes
        // back toward 0. A forward speed that would drop below 0 stops at exactly 0 first.
        if (speed < 0.0f && w->velocity.z < 0.0f) w->velocity.z = -w->velocity.z;
        const float before = speed;
        speed += w->velocity.z;
        if (before > 0.0f && speed < 0.0f) speed = 0.0f;
        speed = std::fmax(-kUniSpeedLimit, std::fmin(kUniSpeedLimit, speed));
        // Gravity with one percent of drag: from rest the fall speed goes to -0.4, then -0.796,
        // and levels off near -40.
        w->velocity.y -= w->velocity.y * 0.01f + 0.4f;
        e->pos.x += speed * qzCosAng(e->rot.y);
        e->pos.z -= speed * qzSinAng(e->rot.y);
        e->pos.y += w->velocity.y;
        // The ground is probed at the new position, so these calls have to follow the move; the
        // responses then work on what the probe found.
        EnemyGroundProbe(w, e);
        EnemyCeilingResponse(w, e);
        EnemyFloorResponse(w, e);
        EnemyWallResponse(e, w);
    }
    CheckDamage(task, e, w);
    // The rolling sound needs at least one ball left. It repeats after 43 frames for the glowing
    // form and after 52 for the spiked one.
    if (TimeStopped() || !task->firstChild) return;
    const bool glow = Form(e) == 1;
    const int last = w->timer2++;
    if (glow ? last >= 42 : last > 50) {
        SePlayAt(glow ? 0x4009 : 0x4008, &e->pos.x, nullptr, 0, 0);
        w->timer2 = 0;
    }
}

// Makes a puff in about 36 percent of frames: the first draw passes 6 times in 10, and the second
// picks from 10 numbers of which 6 are points. The points form mirrored pairs.
void Snow(EntityData* e) {
    if (TimeStopped() || Rand01() >= 0.6f) return;
    static const qzVector kAt[6] = {{2.7f, 3.7f, -5.1f},  {-2.7f, 3.7f, -5.1f}, {5.6f, -0.1f, -3.2f},
                                    {-5.6f, -0.1f, -3.2f}, {5.1f, -4.3f, -0.6f}, {-5.1f, -4.3f, -0.6f}};
    static const qzVector kAlong[6] = {{0.2f, 0.2f, -0.2f}, {-0.2f, 0.2f, -0.2f}, {0.4f, 0.0f, -0.2f},
                                       {-0.4f, 0.0f, -0.2f}, {0.2f, -0.2f, -0.2f}, {-0.2f, -0.2f, -0.2f}};
    int i = static_cast<int>(Rand01() * 10.0f);
    if (i > 5) return; // only six points
    // The quarter turn maps the table's +z onto the heading, whose zero is +x. Points and
    // directions with negative z therefore come out behind the body.
    const std::int32_t yaw = e->rot.y + 0x4000;
    const float c = qzCosAng(yaw), s = qzSinAng(yaw);
    auto turn = [c, s](const qzVector& v) { return qzVector{v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; };
    const qzVector at0 = turn(kAt[i]);
    const qzVector at = {e->pos.x + at0.x, e->pos.y + at0.y, e->pos.z + at0.z};
    qzVector v = turn(kAlong[i]);
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = {v.x / len * 0.4f, v.y / len * 0.4f, v.z / len * 0.4f};
    EffSpawnSnowSmall(&at, &v, 1.0f);
}

// The orbit is kept in the entity: rot.x is its tilt, rot.y the place on it and scale.x its
// radius, 12 at first. Create ignores a null result, so an enemy can have fewer balls.
Task* SpawnBall(Task* task, int index, std::int32_t tilt, std::int32_t orbit, bool glow) {
    Task* b = TaskCreateChild(kTaskEntity, glow ? UniGlowExec : UniSpikeExec, task);
    if (!b) return nullptr;
    EntityData* e = b->entity;
    EnemyWork* w = EnemyInit(b);
    if (!w) return nullptr;
    if (!CollisionInit(b, &kBallShape, 1, 3)) {
        b->exec = TaskDelete;
        return nullptr;
    }
    e->colli->radius = 10.0f;
    e->colli->flags &= static_cast<std::uint16_t>(~0x40);
    e->command = static_cast<std::uint8_t>(index);
    e->rot = {tilt, orbit, 0};
    e->scale.x = 12.0f;
    w->auxF0 = 2.0f;
    w->home = e->pos;
    // Only UniGlowExec probes the ground and walls, so the spiked balls leave these values alone.
    if (glow) {
        w->probeOffset = {0.0f, 0.0f, 0.0f};
        w->headHeight = 3.0f;
        w->wallRadius = 3.0f;
        w->footOffset = -3.0f;
        w->floorBounce = w->floorFriction = 0.5f;
        w->wallBounce = 0.7f;
        w->gravity = 0.7f;
    }
    b->destructor = EnemyDestructor;
    b->display = UniBallDraw;
    return b;
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    if (!CollisionInit(task, &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    e->colli->radius = 5.0f;
    int form = static_cast<int>(e->scale.x);
    if (form < 0 || form > 1) form = 0;
    e->mode = static_cast<std::uint8_t>(form);
    // The range is at least 80 for a scale.z of 0 or more: 20 gives 100, stored as 10000 to
    // compare with squared distances.
    const float near = e->scale.z + 80.0f;
    w->sightRange2 = w->nearRange2 = near * near;
    w->aimAngle = e->rot.y;
    const float ground = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, nullptr);
    if (ground > -1000000.0f) e->pos.y = ground;
    e->rot.x = e->rot.z = 0;
    // The aim equals the current heading, so the first turn frame finds no difference and goes
    // straight on to rolling.
    e->action = kUniTurn;
    e->counter = 0;
    w->velocity.z = 0.02f;
    w->probeOffset = {0.0f, 10.0f, 0.0f};
    w->headHeight = 12.0f;
    w->wallRadius = 18.0f;
    w->footOffset = -20.0f;
    w->floorBounce = 0.2f;
    w->floorFriction = 1.0f;
    w->turnStep = 0x180;
    w->home = e->pos;
    w->prevPos = e->pos;
    w->flags |= kEnemyLedgeGuard | kEnemyTiltToFloor | kEnemyDeathAnimal | kEnemyDeathBomb;
    UniModelsLoad();
    if (form == 1) {
        // The first enemy of a form loads the texture and becomes the slot's owner, whose
        // destructor releases it. Later ones find an owner and share the list.
        if (!GhoraTexSlot.owner && EnemyTexLoad(&GhoraTexSlot, "E_GHORATEX") && GhoraTexSlot.owner)
            GhoraTexSlot.owner->destructor = GhoraTexRelease;
    } else if (!UniTexSlot.owner && EnemyTexLoad(&UniTexSlot, "E_UNITEX") && UniTexSlot.owner) {
        UniTexSlot.owner->destructor = UniTexRelease;
    }
    task->display = UniDraw;
    task->destructor = EnemyDestructor;
    if (form == 0) {
        // Opposite balls share a tilt: 0x2000 and 0xA000 are half a turn apart at 0x1C00, about 39
        // degrees, and the other pair has the opposite tilt, so the two orbits cross. The glowing
        // balls below sit a quarter turn apart without tilt.
        SpawnBall(task, 3, 0x1C00, 0x2000, false);
        SpawnBall(task, 2, 0x1C00, 0xA000, false);
        SpawnBall(task, 1, -0x1C00, 0x6000, false);
        SpawnBall(task, 0, -0x1C00, 0xE000, false);
    } else {
        SpawnBall(task, 3, 0, 0x2000, true);
        SpawnBall(task, 2, 0, 0x6000, true);
        SpawnBall(task, 1, 0, 0xA000, true);
        SpawnBall(task, 0, 0, 0xE000, true);
    }
}

// The ball's owner died (burst) or went (vanish): true when the ball is gone.
bool BallLeaves(Task* b) {
    const Task* owner = b->parent;
    // This comes first because the owner's entity is read next. An owner that is going away takes
    // the ball along without a puff.
    if (!owner || owner->exec == TaskDelete) {
        b->exec = TaskDelete;
        return true;
    }
    if (owner->entity->flags & kUniDied) {
        EffSpawnBomb(&b->entity->pos, &kStill, 1.0f);
        b->exec = TaskDelete;
        return true;
    }
    return false;
}

void Burst(Task* b) {
    EffSpawnBomb(&b->entity->pos, &kStill, 1.0f);
    b->exec = TaskDelete;
}

// The ball is listed for collision even while time is stopped; only its motion waits. The motion
// advances 0.08 a frame and wraps, so 20 motion frames last 250 game frames. A length of 0 must
// skip the wrap, which would never end.
void BallFrame(Task* b) {
    CollisionListAdd(b);
    if (TimeStopped()) return;
    ++b->entity->counter;
    EnemyWork* w = WorkOf(b);
    w->auxF1 += 0.08f;
    const float frames = UniSpikeMotion ? static_cast<float>(UniSpikeMotion->frameCount) : 0.0f;
    if (frames > 0.0f)
        while (w->auxF1 >= frames) w->auxF1 -= frames;
}

} // namespace

void UniModelsLoad() {
    if (!UniModels[0]) UniModels[0] = static_cast<const qzObject*>(DataLibGetSymbol("object_e_uni_0"));
    if (!UniModels[1]) UniModels[1] = static_cast<const qzObject*>(DataLibGetSymbol("object_e_uni_1"));
    if (!UniSpikeModel) UniSpikeModel = static_cast<const qzObject*>(DataLibGetSymbol("object_e_uni_spike"));
    if (!UniSpikeMotion) UniSpikeMotion = static_cast<const qzMotion*>(DataLibGetSymbol("motion_e_uni_spike"));
    if (!UniGlowModel) UniGlowModel = static_cast<const qzObject*>(DataLibGetSymbol("object_e_uni_glow"));
}

namespace {

// Only the owner may release the list, since others share it. Clearing the slot lets the next
// creation load it again, and the draws test for a null list meanwhile.
void SlotRelease(EnemyTexSlot* slot, Task* task) {
    if (slot->owner != task) return;
    TexlistRelease(slot->list);
    slot->list = nullptr;
    slot->owner = nullptr;
}

} // namespace

void UniTexRelease(Task* task) { SlotRelease(&UniTexSlot, task); }
void GhoraTexRelease(Task* task) { SlotRelease(&GhoraTexSlot, task); }

void EnemyUni(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kUniCreate && ClipObjectByPlacementRange(task)) return;
    EnemyWork* w = WorkOf(task);
    switch (e->action) {
    case kUniCreate: Create(task); return;
    // Rolling and chasing run their three or four steps in every frame: a
    // step back and a new heading from the check do not stop the chase test,
    // the turn to the player or the roll of the same frame.
    case kUniRoll:
        RollCheck(task, e, w);
        if (HomeDistance2(e, w) <= w->nearRange2 && EnemyPlayerInSight(w, e)) {
            e->action = kUniChase;
            e->counter = 0;
        }
        Roll(task, e, w);
        break;
    case kUniTurn: {
        w->velocity.x = 0.0f;
        if (!TimeStopped()) {
            // Turns the shorter way by at most 0x180 a frame. A quarter turn takes 38 frames,
            // since the state ends once less than 0x800 (11.25 degrees) is left; the enemy then
            // rolls off with that rest uncorrected.
            const int d = AngleDiff(w->aimAngle, e->rot.y);
            e->rot.y = (e->rot.y + (d > w->turnStep ? w->turnStep : d < -w->turnStep ? -w->turnStep : d)) & 0xFFFF;
        }
        if (AngleDiffAbs(w->aimAngle, e->rot.y) < 0x800) {
            e->action = kUniRoll;
            e->counter = 0;
        }
        CheckDamage(task, e, w);
        break;
    }
    case kUniChase: {
        RollCheck(task, e, w);
        if (!EnemyPlayerInSight(w, e)) {
            e->action = kUniRoll;
            e->counter = 0;
        } else if (!TimeStopped()) {
            const int n = NearestPlayer(e);
            if (n >= 0) EnemyTurnToPlayer(e, n, w);
        }
        Roll(task, e, w);
        Snow(e);
        break;
    }
    case kUniDead: {
        const qzObject* pieces[2] = {UniModels[Form(e) & 1], nullptr};
        EnemyDebrisBurst(e, pieces, Form(e) ? GhoraTexSlot.list : UniTexSlot.list);
        ObjectRetire(task);
        return;
    }
    default: return;
    }
    ++e->counter;
    if (e->colli && e->colli->shapes) {
        std::uint8_t& contact = e->colli->shapes[0].contact;
        // The contact bits 0x70 are on just while the enemy turns on the spot, and are taken off
        // again for rolling.
        contact = e->action == kUniTurn ? (contact | 0x70) : (contact & ~0x70);
    }
    w->flags &= static_cast<std::uint16_t>(~kEnemyLedgeSuspended);
    if (!TimeStopped()) EnemyEndFrame(w, e);
    CollisionListAdd(task);
}

void UniSpikeExec(Task* b) {
    // This must come before the parent is used below, as it ends the run when there is none.
    if (BallLeaves(b)) return;
    EntityData* e = b->entity;
    if (e->action == kUniBallBurst) {
        b->exec = TaskDelete;
        return;
    }
    const EntityData* owner = b->parent->entity;
    qzMatrix m;
    // Moves to the owner, turns by the orbit angle, tilts, then goes 12 units out along z. At
    // 0x280 a frame one round takes about 102 frames.
    qzMtxTranslationMake(&m, owner->pos.x, owner->pos.y, owner->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    e->pos = qzMtxApply(m, {0.0f, 0.0f, e->scale.x}, true);
    if (!TimeStopped()) e->rot.y = (e->rot.y + 0x280) & 0xFFFF;
    BallFrame(b);
}

void UniGlowExec(Task* b) {
    if (BallLeaves(b)) return;
    EntityData* e = b->entity;
    if (e->action == kUniBallBurst) {
        Burst(b);
        return;
    }
    EnemyWork* w = WorkOf(b);
    const EntityData* owner = b->parent->entity;
    if (!TimeStopped()) {
        // The ring widens to 50 during a chase and shrinks back to 12 afterwards, by 0.1 a frame,
        // so the full change takes about 380 frames.
        const float want = owner->action == kUniChase ? 50.0f : 12.0f;
        const float d = want - e->scale.x;
        e->scale.x += d > 0.1f ? 0.1f : d < -0.1f ? -0.1f : d;
        e->rot.y = (e->rot.y + 0x180) & 0xFFFF;
    }
    e->rot.z = e->rot.y + 0x4000;
    // The position is rebuilt from the ring in each run, so a wall can't push the ball off its
    // orbit for good; touching one bursts it instead.
    e->pos = {owner->pos.x + e->scale.x * qzSinAng(e->rot.y), owner->pos.y, owner->pos.z + e->scale.x * qzCosAng(e->rot.y)};
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    const bool touched = (e->colli && (e->colli->flags & kColliTouched)) || (w->flags & kEnemyWallTouch);
    if (touched) {
        e->action = kUniBallBurst;
        Burst(b);
        return;
    }
    if (!TimeStopped()) {
        w->timer3 = static_cast<std::int16_t>(w->timer3 + 0x18);
        // At 16 the index jumps to a random number from 192 to 240, then counts up and wraps from
        // 255 to 0. That leaves a pause of varying length before UniBallDraw shows the next flash,
        // which it does for low values.
        if (e->index == 16) e->index = static_cast<std::uint8_t>(192.0f + Rand01() * 48.0f);
        ++e->index;
    }
    BallFrame(b);
}

void UniDraw(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* model = UniModels[Form(e) & 1];
    if (!model) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (qzTexList* list = Form(e) ? GhoraTexSlot.list : UniTexSlot.list) qzTexListSetCurrent(list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzObjectDraw(model);
        qzMtxPop();
    }
    ApplyLight(stageLight);
}

namespace {

constexpr std::uint32_t kFlashBlend = 0x84000000u; // additive

void FlashDraw(const EntityData* e) {
    const std::uint8_t fog = FogOnFlag;
    // Fog and the material's blend bits are changed for this one billboard and put back
    // afterwards, since both are shared with later draws. There may be no current material.
    qzFogSwitch(0);
    const std::uint32_t attr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (attr & ~kMaterialBlendMask) | kFlashBlend;
    // Each picture stays for two counts: index 0 and 1 give picture 4, index 7 gives picture 7.
    BillboardDrawTex(e->index / 2 + 4, &e->pos, 0, kUniFlashHalfSize, kUniFlashHalfSize, 0xFFFFFFFFu, 0, 0.0f);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = attr;
    qzFogSwitch(fog);
}

} // namespace

void UniBallDraw(Task* b) {
    const EntityData* e = b->entity;
    const bool glow = b->exec == UniGlowExec;
    const qzObject* model = glow ? UniGlowModel : UniSpikeModel;
    if (!model) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (qzTexList* list = glow ? GhoraTexSlot.list : UniTexSlot.list) qzTexListSetCurrent(list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        const EnemyWork* w = WorkOf(b);
        if (!glow && UniSpikeMotion && w) {
            qzObjectDrawMotion(model, UniSpikeMotion, w->auxF1);
        } else if (glow && w) {
            // The ball's coordinates scroll by its texture counter, in a copy
            // for this draw only.
            qzObject ball = *model;
            // If no scrolled copy comes back, the ball keeps the shared model's own coordinates
            // and is still drawn.
            if (const auto* own = static_cast<const qzChunkModel*>(model->model.get()))
                if (const qzChunkModel* scrolled = EnemyUvScrolled(own, kUniGlowUvPairs, 0, w->timer3))
                    ball.model = const_cast<qzChunkModel*>(scrolled);
            qzObjectDraw(&ball);
        } else {
            qzObjectDraw(model);
        }
        qzMtxPop();
    }
    if (glow && e->index < kUniFlashFrames) FlashDraw(e);
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // The pointers go back to null so that UniModelsLoad looks them up again. The texture slots
    // are left out because their owners' destructors release them.
    DataLibraryForgetRegister([] {
        for (auto& m : UniModels) m = nullptr;
        UniSpikeModel = nullptr;
        UniSpikeMotion = nullptr;
        UniGlowModel = nullptr;
    });
    return true;
}();

} // namespace
