// The ground charger robot: creation by variant, the wander-charge-brake
// machine, the cannon, the doll, the armour, the slide, its death and its
// drawing.
#include "src/enemy/emi/e_emi.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/move.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// Drives a ground robot in five variants, each starting in the state a table gives it. The first
// exec reads the variant and its settings out of the placement's scale and rotation; later ones
// run the handler for the current action. The handlers pick the next state and an acceleration,
// then end in Damage, mostly by way of Walk. Watch, charge, run, brake and turn form the usual
// round, with slides when the floor is lost, while the cannon and the doll stay where they stand.
// Drawing uses the pose, motion and wheel counter the exec left behind.
const char* const EmiVariantNames[kEmiVariants] = {"< ENEMY EMI NORMAL >", "< ENEMY EMI SPIKED >",
                                                   "< ENEMY EMI DOOL >", "< ENEMY EMI CANNON >",
                                                   "< ENEMY EMI ARMORED >"};
// The order matters, because kVariants and Cannon pick entries by number. Entry 3, which Cannon
// requests for a shot, is the one entry whose third value names another entry: 2, the motion the
// cannon starts with.
EnemyMotionEntry EmiMotionTable[kEmiMotions] = {
    {nullptr, 3, 0, 1.0f, 0.33f}, {nullptr, 3, 1, 1.0f, 0.75f}, {nullptr, 3, 2, 1.0f, 0.16f},
    {nullptr, 4, 2, 1.0f, 0.14f}, {nullptr, 3, 4, 1.0f, 0.45f}, {nullptr, 3, 5, 1.0f, 0.16f},
    {nullptr, 3, 6, 1.0f, 0.45f}, {nullptr, 3, 7, 1.0f, 0.16f}, {nullptr, 3, 8, 1.0f, 0.45f},
};
const qzObject* EmiModels[4];
// One mesh per model, shared by the robots using that model, so the wheel offsets in it belong to
// whichever robot was drawn last.
qzChunkModel* EmiWheelMeshes[4];
const MeshFrameAnim* EmiWheelAnims[4];
EnemyTexSlot EmiTexSlot;
EnemyTexSlot EmiSpikedTexSlot;

namespace {

// An angle of 0x1000 is a sixteenth of a turn, 22.5 degrees. A floor normal with y = 0.9 leans
// about 26 degrees and so counts as steep.
constexpr float kCos0x1000 = 0.92387953f; // the steepest gentle floor
constexpr float kSpeedLimit = 3.4f;

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
using platform::crt::Rand01;

// Per variant: model, first state and motion, slow and fast motions.
struct VariantRow {
    // Index into EmiModels and the two wheel arrays, not the variant number: the normal robot and
    // the doll both use model 0.
    int model;
    EmiState first;
    // Watch requests the fast entry when a charge begins and Run requests the slow one when
    // braking begins. The cannon and the doll never enter those states, so their slow and fast
    // values are not requested.
    int firstMotion, slow, fast;
};
constexpr VariantRow kVariants[kEmiVariants] = {
    {0, kEmiWatch, 0, 0, 1}, {1, kEmiWatch, 7, 7, 8}, {0, kEmiDoll, 0, 0, 1},
    {2, kEmiCannon, 2, 2, 4}, {3, kEmiWatch, 5, 5, 6},
};

CollisionShape Shape(std::uint8_t kind, std::uint8_t damage, std::uint32_t flags, qzVector centre, float a, float b,
                     float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x07;
    s.damage = damage;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

void LoadData() {
    for (int i = 0; i < 4; ++i) {
        // A model already set is kept, so an address put there beforehand wins over the library.
        // The wheel meshes and animations below are looked up again at each creation.
        if (!EmiModels[i]) EmiModels[i] = static_cast<const qzObject*>(DataLibGetSymbol(kEmiModelSymbols[i]));
        char name[48];
        std::snprintf(name, sizeof name, "%s_wheel", kEmiModelSymbols[i]);
        const auto* wheel = static_cast<const qzObject*>(DataLibGetSymbol(name));
        // A model without a wheel object gets null here, and EmiWheelsTurn then leaves it alone.
        EmiWheelMeshes[i] = wheel ? static_cast<qzChunkModel*>(wheel->model.get()) : nullptr;
        std::snprintf(name, sizeof name, "uvanim_%s_wheel", kEmiModelSymbols[i]);
        EmiWheelAnims[i] = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(name));
    }
    EnemyMotionsLoad(EmiMotionTable, kEmiMotions, "motion_e_emi_");
}

// Falls back to 0 so that the result can always index the variant tables.
int Variant(const EnemyWork* w) { return w->auxB0 < kEmiVariants ? w->auxB0 : 0; }
bool Armored(const EnemyWork* w) { return w->auxB0 == kEmiArmored; }
bool TimeStopped() { return TimeStopMask != 0; }
// A zero normal also counts as steep, so Walk additionally asks for a sideways part before it
// treats the floor as a slope.
bool SteepFloor(const EnemyWork* w) { return w->floorNormal.y < kCos0x1000; }

// Turns a vector from the robot's frame, where +X is forward, into world directions. At heading
// 0x4000 the vector (1, 0, 0) becomes (0, 0, -1), which agrees with Move subtracting the sine from
// z.
qzVector Local(const EntityData* e, const qzVector& v) {
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

qzVector LocalPoint(const EntityData* e, const qzVector& v) {
    const qzVector t = Local(e, v);
    return {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
}

float Distance2(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The nearer of players 1 and 2 (0 or 1); 0 when neither is there.
int NearestPlayer(EntityData* e) { return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0; }

// Leaves only a request; the exec's EnemyMotionUpdate at the end of the frame acts on it, and that
// call is skipped while time is stopped.
void RequestMotion(EnemyWork* w, int entry) { w->motion.request = static_cast<std::int8_t>(entry); }

// The first hit of this frame by an object of collision list `type`.
Task* FirstHitByList(const EntityData* e, int type) {
    const CollisionInfo* info = e->colli;
    if (!info) return nullptr;
    for (const CollisionHitRecord& hit : info->hits) {
        // Shape number 0xFF marks the end of the filled hit records.
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type == type) return hit.other;
    }
    return nullptr;
}

// Builds a null-ended list of the model's root and its first child for the death sequence. The
// storage is static, one row per model, so the pointer outlives the call; each call refills the
// row from the current model, and a missing model gives an empty list.
const qzObject* const* Pieces(int variant) {
    static const qzObject* pieces[4][3];
    const qzObject* model = EmiModels[kVariants[variant].model];
    const qzObject** list = pieces[kVariants[variant].model];
    list[0] = model;
    list[1] = model ? model->child : nullptr;
    list[2] = nullptr;
    return list;
}

qzTexList* TexList(int variant) { return variant == kEmiSpiked ? EmiSpikedTexSlot.list : EmiTexSlot.list; }

// The armour answers a touching player it could not stop.
void ArmorTouch(Task* task, EntityData* e, EnemyWork* w) {
    const int n = TaskGetPlayerNumber(FirstHitByList(e, 0));
    if (n == 0 || n == 1) {
        if (PlayerWorks[n] && PlayerEntities[n]) {
            const int id = PlayerWorks[n]->characterId;
            const int action = PlayerEntities[n]->action;
            if (((id == 0 || id == 1) && action >= 61 && action <= 68) || (id == 4 && action >= 71 && action <= 76)) {
                // The robot is turned to face the player below, so a negative speed drives it away
                // from them. Move cuts the -8 to -3.4 on the next step, and Stagger then brakes
                // it.
                EmiSpeed(w) = -8.0f;
                e->action = kEmiStagger;
                EnemyAngleToPlayer(e, n, w);
                e->rot.y = w->aimAngle;
            } else if (!(PlayerEntities[n]->flags & 0x3)) {
                const qzVector speed = {-2.5f, 1.8f, 0.0f};
                PlayerLaunchWithSpeed(n, &speed, 0, e->rot.y + 0xC000, 0, 0);
                // The countdown below runs in this same frame, so 5 gives five frames without
                // attack: this one leaves 4, the fifth leaves 0, and the sixth turns the attack on
                // again unless another touch restarts it.
                e->index = 5;
                SePlayAt(0x401F, &e->pos.x, task, 0, 10);
                VibrationStart(n, 3, 15, 0);
            }
        }
    }
    if (e->index) {
        --e->index;
        CollisionShapeSetAttack(task, 0, 0);
    } else {
        CollisionShapeSetAttack(task, 0, 1);
    }
}

// True when the robot died this frame.
bool Damage(Task* task, EntityData* e, EnemyWork* w) {
    // Handlers call this after choosing their next state, so kEmiDying replaces that choice and
    // the next exec retires the robot. A true result also tells callers not to add jets or change
    // the state again.
    const int variant = Variant(w);
    const EnemyDeathKind kind = {Pieces(variant), TexList(variant), 100, nullptr, nullptr};
    if (EnemyDeathSequence(task, e, w, kind)) {
        e->action = kEmiDying;
        if (w->flags & kEnemyCaptured) {
            const qzVector scale = {0.13f, 0.13f, 0.13f};
            const qzVector offset = {0.0f, -10.0f, 0.0f};
            EnemyBallCreate(w->catcher, EmiModels[kVariants[variant].model], TexList(variant), &scale, &offset);
        }
        return true;
    }
    if (Armored(w)) ArmorTouch(task, e, w);
    return false;
}

void Probe(EntityData* e, EnemyWork* w) {
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
}

// Speed, gravity and the move along the facing.
void Move(EntityData* e, EnemyWork* w) {
    float& speed = EmiSpeed(w);
    float& accel = EmiAccel(w);
    // Lets callers give one negative braking value for both directions: at speed -3.4 an
    // acceleration of -0.15 becomes +0.15 and still brings the robot towards rest.
    if (speed < 0.0f && accel < 0.0f) accel = -accel;
    const float before = speed;
    speed += accel;
    // Braking from forward motion stops at zero for one frame instead of overshooting: 0.3 with
    // -0.5 gives 0, not -0.2. The test uses the speed before the step, so a robot already at rest
    // can still start backwards.
    if (before > 0.0f && speed < 0.0f) speed = 0.0f;
    if (speed > kSpeedLimit) speed = kSpeedLimit;
    if (speed < -kSpeedLimit) speed = -kSpeedLimit;
    // Gravity of 0.4 a frame with one percent drag: from rest the fall speed goes to -0.4, then
    // -0.796, and levels off towards -40.
    w->velocity.y -= w->velocity.y * 0.01f + 0.4f;
    e->pos.x += qzCosAng(e->rot.y) * speed;
    e->pos.y += w->velocity.y;
    e->pos.z -= qzSinAng(e->rot.y) * speed;
}

// The walking step: off the floor (or on a steep floor for the armour) the
// robot slides; otherwise it moves; then the land and the damage.
bool Walk(Task* task, EntityData* e, EnemyWork* w) {
    // A level floor has a normal with no x or z part. It has no downhill direction, and the
    // formula below would give a zero vector to normalize.
    const bool slope = w->floorNormal.x != 0.0f || w->floorNormal.z != 0.0f;
    if (!(w->flags & kEnemyLanded) || (Armored(w) && SteepFloor(w) && slope)) {
        // Downhill: gravity less its part along the floor normal; straight
        // down on a level floor or in the air.
        const qzVector& n = w->floorNormal;
        qzVector down = {0.0f, -1.0f, 0.0f};
        if (slope) {
            // This is (0, -1, 0) plus n.y times the normal. For n = (0.6, 0.8, 0) it gives (0.48,
            // -0.36, 0), normalized to (0.8, -0.6, 0), so the robot shifts 1.6 along x and 1.2
            // down.
            down = {n.y * n.x, n.y * n.y - 1.0f, n.y * n.z};
            qzVecNormalize(&down);
        }
        e->pos.x += down.x * 2.0f;
        e->pos.y += down.y * 2.0f;
        e->pos.z += down.z * 2.0f;
        // Set before the probe and the damage, so a kill in this same step still ends in
        // kEmiDying. It also replaces any state the calling handler has just chosen.
        e->action = kEmiSlide;
        w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLedgeGuard);
    } else if (!TimeStopped()) {
        Move(e, w);
    }
    Probe(e, w);
    return Damage(task, e, w);
}

// Called by Charge and Run after a step the robot survived. It emits a mirrored pair at plus and
// minus z behind the robot; for the normal one at heading 0 that is x - 17 and z ± 8, drifting
// towards -x.
void Jets(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    struct JetRow {
        int kind;
        qzVector at;
        qzVector along;
    };
    JetRow row;
    switch (Variant(w)) {
    case kEmiNormal: row = {0, {-17.0f, 12.0f, 8.0f}, {-1.2f, 0.5f, 0.0f}}; break;
    case kEmiSpiked: row = {2, {-14.9f, 7.1f, 8.6f}, {-0.5f, 0.0f, 0.0f}}; break;
    case kEmiArmored: row = {2, {-15.0f, 7.5f, 8.8f}, {-0.5f, 0.0f, 0.0f}}; break;
    // The cannon and the doll have no jet row; returning here keeps the unset row from being used.
    default: return;
    }
    const qzVector along = Local(e, row.along);
    for (const float side : {-1.0f, 1.0f}) {
        const qzVector at = LocalPoint(e, {row.at.x, row.at.y, row.at.z * side});
        EnemyJetCreate(task, &at, row.kind, &along);
    }
}

void Create(Task* task) {
    EntityData* e = task->entity;
    // The placement carries settings in fields that normally hold the pose: scale.x the variant,
    // scale.y the cannon's wait, scale.z extra range, and the low byte of rot.x the bomb kind.
    // They must be read before scale and rotation are reset further down.
    int variant = static_cast<int>(e->scale.x);
    if (variant < 0 || variant >= kEmiVariants) variant = 0;
    EnemyWork* w = variant == kEmiArmored ? EnemyInit(task) : EnemyInitTagged(task);
    if (!w) return;
    const VariantRow& row = kVariants[variant];
    CollisionShape shapes[3];
    int count = 2;
    if (variant == kEmiArmored) {
        shapes[0] = Shape(1, 0x29, 0x8400, {0.0f, 6.5f, 0.0f}, 12.0f, 6.5f, 0.0f);
        count = 1;
    } else {
        shapes[0] = Shape(1, 0x21, 0x400, {0.0f, 6.5f, 0.0f}, 12.0f, 6.5f, 0.0f);
        shapes[1] = Shape(0, 0x21, 0x400, {14.0f, 6.5f, 0.0f}, 2.5f, 0.0f, 0.0f);
        if (variant == kEmiSpiked) {
            shapes[2] = Shape(3, 0x26, 0x400, {0.0f, 17.0f, 0.0f}, 12.0f, 7.0f, 12.0f);
            count = 3;
        }
    }
    if (!CollisionInit(task, shapes, count, 3)) {
        // Without collision the robot cannot run, so its next exec deletes the task.
        task->exec = TaskDelete;
        return;
    }
    LoadData();
    if (variant == kEmiSpiked)
        EnemyTexLoad(&EmiSpikedTexSlot, "E_T_EMITEX");
    else
        EnemyTexLoad(&EmiTexSlot, "E_EMITEX");
    if (variant == kEmiCannonBot) EnemyBombTexLoad();

    w->auxB0 = static_cast<std::uint8_t>(variant);
    w->timer = static_cast<std::int16_t>(e->scale.y);
    // Ranges are kept squared to match Distance2. A scale.z of 120 gives a reach of 200 and a
    // stored 40000.
    const float reach = e->scale.z + 80.0f;
    w->sightRange2 = w->nearRange2 = reach * reach;
    const int bomb = e->rot.x & 0xFF;
    // Bomb kinds 0 to 4 are accepted from the cannon's placement; a larger number, or another
    // variant, gives 0.
    w->param = static_cast<std::uint8_t>(variant == kEmiCannonBot && bomb <= 4 ? bomb : 0);
    e->rot.x = e->rot.z = 0;
    e->scale = {1.0f, 1.0f, 1.0f};
    std::int32_t tilt[3];
    const float ground = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, tilt);
    // A result at or below -1000000 is not taken as ground, and the robot keeps its placed height.
    // Home is stored after this, so it lies on the ground that was found.
    if (ground > -1000000.0f) e->pos.y = ground;
    w->home = e->pos;
    w->prevPos = e->pos;
    w->probeOffset = {0.0f, 8.0f, 0.0f};
    w->headHeight = 6.0f;
    w->wallRadius = 18.0f;
    w->footOffset = -9.0f;
    w->floorBounce = 0.2f;
    w->floorFriction = 1.0f;
    if (variant == kEmiArmored) w->ledgeDrop = 1.0f;
    w->flags |= kEnemyLedgeGuard | kEnemyTiltToFloor | kEnemyDeathDrive | kEnemyDeathBomb;
    w->motion.table = EmiMotionTable;
    w->motion.object = const_cast<qzObject*>(EmiModels[row.model]);
    w->motion.request = w->motion.current = static_cast<std::int8_t>(row.firstMotion);
    // Stand the robot on the ground it was put on, so that its first walking
    // step finds it on the floor rather than falling.
    Probe(e, w);
    task->destructor = EnemyDestructor;
    task->display = EnemyEmiDisplay;
    e->action = row.first;
    e->counter = 0;
}

// Within the placement range of home, players keep the robot loaded.
bool HomeHeld(const Task* task, const EnemyWork* w) {
    // unloadRange is a squared distance, hence the root: 250000 means 500 units. Without a
    // placement entry or a positive range, the ordinary clipping decides alone.
    const float range2 = task->setEntry ? task->setEntry->unloadRange : 0.0f;
    if (!(range2 > 0.0f)) return false;
    const float range = std::sqrt(range2);
    for (int n = 0; n < 2; ++n)
        if (PlayerEntities[n] && std::sqrt(Distance2(PlayerEntities[n]->pos, w->home)) < range) return true;
    return false;
}

bool Watch(Task* task, EntityData* e, EnemyWork* w) {
    EmiAccel(w) = 0.02f;
    // The cap comes before Move adds 0.02, so the strolling speed settles at 0.32.
    if (EmiSpeed(w) > 0.3f) EmiSpeed(w) = 0.3f;
    w->turnStep = 0;
    const int variant = Variant(w);
    if (FirstHitByList(e, 4)) {
        EmiWanderPoint(e, w);
        e->action = kEmiTurn;
        // Goes back to the previous x and z, out of the object it touched, before the turn towards
        // a new point near home.
        e->pos.x = w->prevPos.x;
        e->pos.z = w->prevPos.z;
    } else if ((w->flags & kEnemyLedgeSuspended) || Distance2(e->pos, w->home) > w->nearRange2) {
        if (Armored(w) && !SteepFloor(w)) w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLedgeSuspended);
        // A heading error of up to 0x800, 11.25 degrees, is left to the stroll; a larger one stops
        // the robot to turn.
        if (EnemyTurnToHome(w, e) > 0x800) e->action = kEmiTurn;
    } else {
        const int nearest = NearestPlayer(e);
        const EntityData* p = PlayerEntities[nearest];
        const float dy = p ? p->pos.y - e->pos.y : 0.0f;
        const int found = EnemyPlayerNearHome(w);
        // Two separate tests: the height difference is taken from the player nearest the robot,
        // while found comes from the players near home. It is the player's index plus one, with 0
        // for none.
        if (p && dy * dy < w->sightRange2 && found) {
            const int n = found - 1;
            e->counter = 0;
            e->action = kEmiCharge;
            RequestMotion(w, kVariants[variant].fast);
            if (EnemyOnScreen(&e->pos))
                w->target = PlayerEntities[n]->pos;
            else
                EnemyAimPoint(n, w, static_cast<int>(Rand01() * 4.0f));
            SePlayAt(0x401D, &e->pos.x, task, 0, -10);
        }
    }
    return Walk(task, e, w);
}

bool Turn(Task* task, EntityData* e, EnemyWork* w) {
    EmiSpeed(w) = 0.0f;
    // At 0xF0 a frame, half a turn of 0x8000 takes about 128 frames to come within the 0x800 at
    // which watching resumes.
    w->turnStep = 0xF0;
    e->rot.y = AngleApproach(w->aimAngle, w->turnStep, e->rot.y);
    if (AngleDiffAbs(e->rot.y, w->aimAngle) <= 0x800) e->action = kEmiWatch;
    if (Armored(w) && (w->flags & kEnemyLedgeSuspended)) {
        e->action = kEmiSlide;
        w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLedgeGuard);
    }
    return Walk(task, e, w);
}

bool Charge(Task* task, EntityData* e, EnemyWork* w) {
    if (Distance2(e->pos, w->home) < w->nearRange2) {
        // Makes the robot shake while it gathers itself. From rest the speed goes to -0.5, then
        // Move flips the acceleration and brings it back to 0, and so on in turn. Beyond the near
        // range it stands still instead.
        EmiAccel(w) = -0.5f;
    } else {
        EmiAccel(w) = 0.0f;
        EmiSpeed(w) = 0.0f;
    }
    w->turnStep = 0x300;
    EnemyTurnToPlayer(e, NearestPlayer(e), w);
    // Watch cleared the counter and the exec adds one at the end of each frame, so the run is
    // ordered on the hundredth charging frame.
    if (e->counter >= 100) {
        e->action = kEmiRun;
        e->counter = 0;
        SePlayLoopOnTask(task, 0x401E, -10);
    }
    const bool died = Walk(task, e, w);
    if (!died) Jets(task, e, w);
    return died;
}

bool Run(Task* task, EntityData* e, EnemyWork* w) {
    // Steers for the stored target at 0x40 a frame, against 0x300 while charging, so the run bends
    // only slightly. At 0.1 a frame it needs 34 frames from rest to reach 3.4.
    w->turnStep = 0x40;
    EnemyTurnToTarget(w, e);
    EmiAccel(w) = 0.1f;
    bool behind = false;
    if (const EntityData* p = PlayerEntities[0])
        behind = (p->pos.x - e->pos.x) * qzCosAng(e->rot.y) - (p->pos.z - e->pos.z) * qzSinAng(e->rot.y) < 0.0f;
    if (behind || e->counter >= 180) {
        e->action = kEmiBrake;
        e->counter = 0;
        RequestMotion(w, kVariants[Variant(w)].slow);
    }
    const bool died = Walk(task, e, w);
    // Tested after Walk because the slide, the stagger and the death change the action inside it;
    // whichever way the run ends, the loop started by Charge stops.
    if (e->action != kEmiRun) SeStopByOwner(task);
    if (!died) Jets(task, e, w);
    return died;
}

bool Brake(Task* task, EntityData* e, EnemyWork* w) {
    w->turnStep = 0;
    EmiAccel(w) = -0.15f;
    // From 3.4, at 0.15 a frame, twenty steps bring the speed to about 0.4, inside this band. The
    // robot then heads for a point near home.
    if (EmiSpeed(w) > -0.5f && EmiSpeed(w) < 0.5f) {
        EmiSpeed(w) = EmiAccel(w) = 0.0f;
        EmiWanderPoint(e, w);
        e->action = kEmiTurn;
        e->counter = 0;
    }
    return Walk(task, e, w);
}

bool Cannon(Task* task, EntityData* e, EnemyWork* w) {
    w->turnStep = 0x300;
    const int nearest = NearestPlayer(e);
    EnemyTurnToPlayer(e, nearest, w);
    if (e->counter > w->timer) {
        // The request is repeated until entry 3 is the current motion. With a timer of 120, the
        // first one comes when the counter reads 121.
        if (w->motion.current != 3) RequestMotion(w, 3);
        // The bomb leaves at a fixed pose of the shot, a window 0.14 frames wide. Resetting the
        // counter afterwards begins the next wait and, for a timer of 1 or more, also prevents a
        // second bomb on the following frame.
        if (w->motion.current == 3 && w->motion.mode == kEnemyPlayOnceNext && w->motion.frame >= 3.0f &&
            w->motion.frame <= 3.14f) {
            const qzVector muzzle = LocalPoint(e, kEmiMuzzle);
            EnemyBombCreate(nullptr, &muzzle, w->param, kBombThrown);
            e->counter = 0;
            SePlayAt(0x4003, &e->pos.x, task, 0, 90);
        }
    }
    return Damage(task, e, w);
}

bool Stagger(Task* task, EntityData* e, EnemyWork* w) {
    w->turnStep = 0;
    EmiAccel(w) = -0.15f;
    if (EmiSpeed(w) > -0.5f && EmiSpeed(w) < 0.5f) {
        EmiSpeed(w) = EmiAccel(w) = 0.0f;
        // While the ledge flag holds, the stagger goes on and drops the guard; watching resumes on
        // a later frame without that flag.
        if (w->flags & kEnemyLedgeSuspended)
            w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLedgeGuard);
        else
            e->action = kEmiWatch;
    }
    return Walk(task, e, w);
}

bool Slide(Task* task, EntityData* e, EnemyWork* w) {
    if (!TimeStopped()) Move(e, w);
    w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLedgeSuspended);
    Probe(e, w);
    // Returns before the landing test, which could otherwise replace kEmiDying with kEmiWatch.
    if (Damage(task, e, w)) return true;
    const qzVector& n = w->floorNormal;
    const bool normal = n.x != 0.0f || n.y != 0.0f || n.z != 0.0f;
    if ((w->flags & kEnemyLanded) && normal && !SteepFloor(w)) e->action = kEmiWatch;
    return false;
}

} // namespace

// Picks a target within a tenth of the near range of home on x and z: a range of 200 gives up to
// 20 units each way. The callers then enter the turn state, which works from aimAngle.
void EmiWanderPoint(EntityData* e, EnemyWork* w) {
    const float r = w->nearRange2 > 0.0f ? std::sqrt(w->nearRange2) : 0.0f;
    w->target.x = w->home.x + (Rand01() - 0.5f) * r * 0.2f;
    w->target.y = w->home.y;
    w->target.z = w->home.z + (Rand01() - 0.5f) * r * 0.2f;
    EnemyAngleToTarget(e, w);
}

void EnemyEmiExec(Task* task) {
    EntityData* e = task->entity;
    if (e->action == kEmiCreate) {
        Create(task);
        return;
    }
    EnemyWork* w = WorkOf(task);
    // HomeHeld comes first, so a player near home keeps the robot even when it has strayed beyond
    // its own clipping range. Once clipping has taken it, nothing more may be done this frame.
    if (!HomeHeld(task, w) && ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case kEmiWatch: Watch(task, e, w); break;
    case kEmiTurn: Turn(task, e, w); break;
    case kEmiCharge: Charge(task, e, w); break;
    case kEmiRun: Run(task, e, w); break;
    case kEmiBrake: Brake(task, e, w); break;
    case kEmiCannon: Cannon(task, e, w); break;
    case kEmiDoll: Damage(task, e, w); break;
    case kEmiStagger: Stagger(task, e, w); break;
    case kEmiSlide: Slide(task, e, w); break;
    case kEmiDying:
        // The debris burst came with the kill, from the death sequence all
        // enemies share (one frame before this state); only the retirement
        // is left here.
        ObjectRetire(task);
        return;
    default: break;
    }
    // Counts while time is stopped too, so the charge and the cannon's wait keep running down.
    ++e->counter;
    if (e->colli && e->colli->shapes) {
        std::uint8_t& contact = e->colli->shapes[0].contact;
        // Uses the action as the handler left it, so the bits change in the same frame as the
        // state: a contact of 0x07 becomes 0x77 for turning and goes back afterwards.
        if (e->action == kEmiTurn && !Armored(w))
            contact = static_cast<std::uint8_t>(contact | 0x70);
        else
            contact = static_cast<std::uint8_t>(contact & ~0x70);
    }
    if (e->action != kEmiWatch && e->action != kEmiTurn && e->action != kEmiStagger &&
        (!Armored(w) || !SteepFloor(w)))
        w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLedgeSuspended);
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        // Distance rolled, for the wheel animation: speed 3.4 subtracts 108 a frame, and reversing
        // adds. The product is cut to a whole number, so speeds below 1/32 do not turn the wheels.
        w->timer3 = static_cast<std::int16_t>(w->timer3 - static_cast<int>(EmiSpeed(w) * 32.0f));
        EnemyMotionUpdate(&w->motion);
    }
    CollisionListAdd(task);
}

// Writes the offsets into the shared wheel mesh, so it has to run just before each robot's own
// draw; otherwise the wheels would show another robot's rolling.
void EmiWheelsTurn(int variant, int timer3) {
    if (variant < 0 || variant >= kEmiVariants) return;
    const int model = kVariants[variant].model;
    if (EmiWheelMeshes[model] && EmiWheelAnims[model])
        MeshFrameOffsetsApply(EmiWheelAnims[model], EmiWheelMeshes[model], 0, timer3);
}

void EnemyEmiDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    // The cone test answers 1 for a robot outside the view: that one is not drawn.
    if (!w || PointInViewCone(&e->pos, 30.0f)) return;
    const int variant = Variant(w);
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (qzTexList* list = TexList(variant)) qzTexListSetCurrent(list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        // A quarter turn is added to the heading because at heading 0 the robot travels along +X,
        // and the model has to be turned to match.
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        EmiWheelsTurn(variant, w->timer3);
        const EnemyMotionCtrl& m = w->motion;
        if (const qzObject* model = EmiModels[kVariants[variant].model]) {
            EnemyMotionDraw(model, m);
        }
        qzMtxPop();
    }
    // Outside the matrix block, so the stage's light comes back even when the push failed and
    // nothing was drawn.
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Registered during static initialization. LoadData keeps any model pointer that is not null,
    // so without this clearing the next creation would go on using an address from a library that
    // is gone.
    DataLibraryForgetRegister([] {
        for (auto& m : EmiModels) m = nullptr;
        for (auto& m : EmiWheelMeshes) m = nullptr;
        for (auto& a : EmiWheelAnims) a = nullptr;
        for (auto& e : EmiMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
