// The trooper robot: creation by variant, crouch and fight, hover patrol
// and hover fight, the EX drop, the only-stand trooper, the shield and its
// recoil, the three weapons, death, and the drawing that finds the eye.
#include "src/enemy/ai/e_ai.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_pattern.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Capt/e_capt.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>

// Runs an armed robot as a task whose weapon, model and opening state come from a row of
// kVariants. EnemyAiExec first calls Create, which unpacks the placement numbers from the entity's
// scale and rotation, and afterwards dispatches on the action. The state functions look for a
// player, turn, move, take damage and count a timer; once it passes the interval, GunStep,
// LaserStep or HoverFight pairs motion requests with shots. EnemyWork carries the seen player, the
// variant and the motion between frames. EnemyAiDisplay draws the model and records the eye
// position where the next run puts a light.
const char* const AiVariantNames[kAiVariants] = {
    "< ENEMY AI GUN FIXED >",    "< ENEMY AI GUN MOVING >",    "< ENEMY AI LASER FIXED >",
    "< ENEMY AI LASER MOVING >", "< ENEMY AI CAPT FIXED >",    "< ENEMY AI SHIELDER >",
    "< ENEMY AI GUN FIXED EX >", "< ENEMY AI LASER FIXED EX >", "< ENEMY AI CAPT FIXED EX >",
    "< ENEMY AI ONLY STAND >"};
// The state code compares Current with literal indexes into this table, so rows must keep their
// places. The motion pointers are filled by LoadData and cleared again when the data library goes.
EnemyMotionEntry AiMotionTable[kAiMotions] = {
    {nullptr, 4, 3, 1.0f, 0.15f},    {nullptr, 10, 1, 0.125f, 0.17f}, {nullptr, 4, 3, 0.125f, 0.17f},
    {nullptr, 3, 3, 0.125f, 0.1f},   {nullptr, 10, 4, 0.125f, 0.1f},  {nullptr, 4, 3, 1.0f, 0.15f},
    {nullptr, 3, 6, 0.125f, 0.08f},  {nullptr, 4, 6, 0.125f, 0.16f},  {nullptr, 3, 8, 0.125f, 0.08f},
    {nullptr, 10, 9, 0.125f, 0.16f}, {nullptr, 4, 8, 1.0f, 0.16f},    {nullptr, 4, 12, 0.125f, 0.08f},
    {nullptr, 10, 12, 1.0f, 0.08f},  {nullptr, 4, 15, 1.0f, 0.15f},   {nullptr, 4, 15, 0.5f, 0.2f},
    {nullptr, 3, 15, 0.125f, 0.08f}, {nullptr, 3, 16, 0.125f, 0.16f},
};
const qzObject* AiModels[3];
EnemyTexSlot AiTexSlot;

namespace {

enum Weapon { kNone, kGun, kLaser, kCapture };
// The group chooses the setup in Create; kMoving also selects sight from home and wandering, and
// kFixed the low body shape of a crouching trooper.
enum Group { kFixed, kMoving, kShield, kEx, kStand };

struct VariantRow {
    Weapon weapon;
    int model; // 0 gun, 1 laser, 2 shield
    AiState first;
    int firstMotion;
    Group group;
    int becomes; // variant after landing (EX)
};
// Indexed by auxB0. An EX row gives way on landing to the fixed row with the same weapon: 6
// becomes 0, 7 becomes 2 and 8 becomes 4.
constexpr VariantRow kVariants[kAiVariants] = {
    {kGun, 0, kAiCrouch, 1, kFixed, 0},          {kGun, 0, kAiHoverPatrol, 8, kMoving, 1},
    {kLaser, 1, kAiCrouch, 1, kFixed, 2},        {kLaser, 1, kAiHoverPatrol, 8, kMoving, 3},
    {kCapture, 0, kAiCrouch, 1, kFixed, 4},      {kLaser, 2, kAiFight, 15, kShield, 5},
    {kGun, 0, kAiHidden, 8, kEx, 0},             {kLaser, 1, kAiHidden, 8, kEx, 2},
    {kCapture, 0, kAiHidden, 8, kEx, 4},         {kNone, 0, kAiStandOnly, 3, kStand, 9},
};

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
using platform::crt::Rand01;
bool TimeStopped() { return TimeStopMask != 0; }
// An out-of-range byte is read as variant 0, which keeps the table lookups inside the array.
int Variant(const EnemyWork* w) { return w->auxB0 < kAiVariants ? w->auxB0 : 0; }
const VariantRow& Row(const EnemyWork* w) { return kVariants[Variant(w)]; }
bool Moving(const EnemyWork* w) { return Row(w).group == kMoving; }
bool Shielder(const EnemyWork* w) { return Variant(w) == kAiShielder; }
int Current(const EnemyWork* w) { return w->motion.current; }
float Frame(const EnemyWork* w) { return w->motion.frame; }
// Only posts the wish: Current still returns the old entry for the rest of the step, so code that
// follows must not expect the new motion yet.
void Request(EnemyWork* w, int entry) { w->motion.request = static_cast<std::int8_t>(entry); }
// The entity timer runs signed: a fight starts it 60 frames before zero.
int Timer(const EntityData* e) { return static_cast<std::int16_t>(e->counter); }
// A start of -60 is stored as 65476 and read back by Timer as -60.
void SetTimer(EntityData* e, int t) { e->counter = static_cast<std::uint16_t>(t); }
void CountUp(EntityData* e) { ++e->counter; }

// Turns by yaw alone, with local x as the forward axis: at yaw 0x4000 the offset (1, 0, 0) becomes
// (0, 0, -1).
qzVector LocalPoint(const EntityData* e, const qzVector& v) {
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    return {e->pos.x + v.x * c + v.z * s, e->pos.y + v.y, e->pos.z - v.x * s + v.z * c};
}
// The same turn as LocalPoint without the position, for directions and speeds.
qzVector LocalVector(const EntityData* e, const qzVector& v) {
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Equal distances go to player 0.
int NearestPlayer(EntityData* e) { return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0; }

// Hit records end at the first one whose otherShape is 0xFF, so the search stops there. Block
// relies on the same mark to empty the list.
Task* FirstHitByList(const EntityData* e, int type) {
    const CollisionInfo* info = e->colli;
    if (!info) return nullptr;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type == type) return hit.other;
    }
    return nullptr;
}

bool TouchedNonPlayer(const EntityData* e) {
    const CollisionInfo* info = e->colli;
    if (!info) return false;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type != 0) return true;
    }
    return false;
}

CollisionShape Shape(std::uint8_t kind, std::uint8_t contact, std::uint32_t flags, qzVector centre, float a, float b,
                     float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = contact;
    s.damage = 0x21;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

void LoadData() {
    // Only empty entries are looked up, so creating more troopers costs no new search while a
    // failed lookup gets another try.
    for (int i = 0; i < 3; ++i)
        if (!AiModels[i]) AiModels[i] = static_cast<const qzObject*>(DataLibGetSymbol(kAiModelSymbols[i]));
    EnemyMotionsLoad(AiMotionTable, kAiMotions, "motion_e_ai_");
}

const qzObject* Model(const EnemyWork* w) { return AiModels[Row(w).model]; }

// Builds the null-ended piece list for the death sequence: the root and its first child. The
// static arrays are shared by troopers of the same model, which would write the same pointers;
// refilling them on each call follows models that were loaded again.
const qzObject* const* Pieces(const EnemyWork* w) {
    static const qzObject* pieces[3][3];
    const qzObject* model = Model(w);
    const qzObject** list = pieces[Row(w).model];
    list[0] = model;
    list[1] = model ? model->child : nullptr;
    list[2] = nullptr;
    return list;
}

// The sight test of the state; the result (player + 1, or 0) is kept in
// auxI1 and shown by the entity flag 0x2000.
int Sight(EntityData* e, EnemyWork* w) {
    int seen;
    // These states measure from the trooper itself, the moving ones from home, and the rest from
    // the home point with its placement offset.
    if (e->action == kAiHidden || e->action == kAiStandOnly)
        seen = EnemyPlayerNearXZ(w, e);
    else if (Moving(w))
        seen = EnemyPlayerNearHome(w);
    else
        seen = EnemyPlayerNearHomeOffset(w);
    // A shielder with a lock-on marker counts the nearest player as seen, even out of range.
    if (!seen && Shielder(w) && w->lockOnMarker) seen = NearestPlayer(e) + 1;
    w->auxI1 = seen;
    if (seen)
        e->flags |= kAiPlayerInSight;
    else
        e->flags = static_cast<std::uint16_t>(e->flags & ~kAiPlayerInSight);
    return seen;
}

// Compares squared distances to spare a root: a placement reach of 40 gives 100 in Create, so the
// flag rises beyond 10000. Only the hover states here call this, and they must do so before
// Turning, which reads the flag.
void HomeFlag(EntityData* e, EnemyWork* w) {
    const float dx = e->pos.x - w->home.x, dz = e->pos.z - w->home.z;
    if (dx * dx + dz * dz > w->nearRange2)
        e->flags |= kAiAwayFromHome;
    else
        e->flags = static_cast<std::uint16_t>(e->flags & ~kAiAwayFromHome);
}

// Turns toward the seen player near home, else wanders; the size of the
// turn still to go before this step.
int Turning(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return 0;
    const bool away = (e->flags & kAiAwayFromHome) != 0;
    const int seen = w->auxI1;
    if (!away && seen) return EnemyTurnToPlayer(e, seen - 1, w);
    if (!away && !Moving(w)) return 0;
    // Outside the home range, touching something does not bring a new wander point early; the
    // countdown must run out first.
    if (--w->auxI0 <= 0 || (!away && TouchedNonPlayer(e))) {
        EmiWanderPoint(e, w);
        // Gives 60 to 240 frames until the next wander point.
        w->auxI0 = static_cast<int>(Rand01() * 3.0f * 60.0f) + 60;
        return 0;
    }
    // Measured before the step, because Fight chooses the walking motion by how much turn was
    // left.
    const int before = AngleDiffAbs(e->rot.y, w->aimAngle);
    e->rot.y = AngleApproach(w->aimAngle, w->turnStep, e->rot.y);
    return before;
}

// The shot vector: the shot speed along x, aimed at the nearest player's
// first shape within 0x1800 of level and 0x800 of the facing.
qzVector ShotAt(EntityData* e, EnemyWork* w, const qzVector& from) {
    const int n = NearestPlayer(e);
    // Without a player entity the target stays at the muzzle, giving a level shot within the
    // turning limit of the facing.
    qzVector aim = from;
    if (const EntityData* p = PlayerEntities[n]) {
        aim = p->pos;
        if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
            CollisionShapeWorldCenter(p, &p->colli->shapes[0], &aim);
    }
    const double dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
    // atan2 measures from z while the trooper faces along x, hence the quarter turn: a target
    // straight along x gives 0x4000 - 0x4000 = 0.
    int yaw = static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38) - 0x4000;
    int turn = AngleDiff(yaw, e->rot.y);
    if (turn > 0x800) turn = 0x800;
    if (turn < -0x800) turn = -0x800;
    // The limit applies to the difference from the facing, so a player behind the trooper still
    // draws a shot at most 11.25 degrees off its front.
    yaw = e->rot.y + turn;
    int pitch = static_cast<std::int32_t>(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 10430.38);
    if (pitch > 0x1800) pitch = 0x1800;
    if (pitch < -0x1800) pitch = -0x1800;
    const float speed = w->auxV1.x;
    // Splits the speed between level and height so the shot keeps its full speed. At speed 4 and
    // the steepest pitch, 33.75 degrees, that is about 3.33 level and 2.22 upward.
    const float level = qzCosAng(pitch) * speed;
    return {level * qzCosAng(yaw), qzSinAng(pitch) * speed, -level * qzSinAng(yaw)};
}

void FireBullet(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LocalPoint(e, Variant(w) == kAiGunMoving ? kAiBulletMuzzleMover : kAiBulletMuzzle);
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyBulletCreate(task, &shot, 1, &muzzle);
}

void FireLaser(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LocalPoint(e, Variant(w) == kAiLaserMoving ? kAiLaserMuzzleMover : kAiLaserMuzzle);
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyLaserCreate(task, &muzzle, static_cast<float>(w->param), &shot);
}

void FireCapture(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LocalPoint(e, kAiBulletMuzzle);
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyCaptBulletCreate(task, &muzzle, &shot);
}

// Adds three puffs per unstopped frame, placed behind the body and pushed backward, both turned
// with the trooper's yaw.
void Jets(Task* task, EntityData* e) {
    if (TimeStopped()) return;
    static const qzVector kAt[3] = {{-7.0f, 25.0f, 0.0f}, {-6.5f, 23.0f, -5.0f}, {-6.5f, 23.0f, 5.0f}};
    static const qzVector kAlong[3] = {{-1.2f, -0.3f, 0.0f}, {-1.0f, -0.7f, -0.5f}, {-1.0f, -0.7f, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        const qzVector at = LocalPoint(e, kAt[i]);
        const qzVector along = LocalVector(e, kAlong[i]);
        EnemyJetCreate(task, &at, 1, &along);
    }
}

// The shield takes a hit from a touching player: no damage, the recoil.
void Block(Task* task, EntityData* e, EnemyWork* w, Task* player) {
    // Runs first; the hit and damage flags are then cleared below, so the blocked hit does not
    // reach the death sequence.
    EnemyCheckDamage(e, w);
    const int n = TaskGetPlayerNumber(player);
    // An attacking player is stopped by the shield without being thrown or feeling the vibration.
    const bool launch = !PlayerTaskIsAttacking(player);
    if (launch) {
        const qzVector speed = {-2.5f, 1.0f, 0.0f};
        PlayerLaunchWithSpeed(n, &speed, 0, e->rot.y + 0xC000, 0, 0);
    }
    Request(w, 14);
    e->flags = static_cast<std::uint16_t>(e->flags & ~kEnemyEntityHit);
    SetTimer(e, 0);
    e->index = 0;
    e->action = kAiShieldRecoil;
    w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyDamaged);
    SePlayAt(0x401F, &e->pos.x, task, 0, 10);
    if (launch) VibrationStart(n, 3, 15, 0);
    // Ends the hit list at once, so later searches in this frame do not find the same contact
    // again.
    if (e->colli)
        for (CollisionHitRecord& hit : e->colli->hits) hit.otherShape = 0xFF;
}

// True when the trooper died this frame.
bool Damage(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return false;
    // The shield must be up and the trooper not captured. A hit without a touching player 0 or 1
    // falls through to the ordinary damage.
    if (Shielder(w) && e->mode == kAiShieldUp && (e->flags & kEnemyEntityHit) && !(w->flags & kEnemyCaptured)) {
        Task* player = FirstHitByList(e, 0);
        const int n = TaskGetPlayerNumber(player);
        if (n == 0 || n == 1) {
            Block(task, e, w, player);
            return false;
        }
    }
    const EnemyDeathKind kind = {Pieces(w), AiTexSlot.list, Shielder(w) ? 200 : 100, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    e->action = kAiDying;
    // A captured trooper passes its model and textures on to a ball made for its catcher.
    if (w->flags & kEnemyCaptured) {
        const qzVector scale = {0.12f, 0.12f, 0.12f};
        const qzVector offset = {0.0f, -17.0f, -5.0f};
        EnemyBallCreate(w->catcher, Model(w), AiTexSlot.list, &scale, &offset);
    }
    return true;
}

bool Dead(const EntityData* e) { return e->action == kAiDying; }

void Create(Task* task) {
    EntityData* e = task->entity;
    // The placement hides its numbers in the transform: variant, shot speed and reach in the
    // scale; parameter, tag and interval in the rotation. They must be read before both are reset
    // further down.
    int variant = static_cast<int>(e->scale.x);
    if (variant < 0 || variant >= kAiVariants) variant = 0;
    EnemyWork* w = variant == kAiOnlyStand ? EnemyInit(task) : EnemyInitTagged(task);
    if (!w) return;
    if (variant == kAiOnlyStand) {
        // Splits the packed yaw by hand for this variant: 0x4005 becomes tag 5 and yaw 0x4000. The
        // tag counter and the kEnemyCounted flag are set together.
        w->tag = static_cast<std::uint8_t>(e->rot.y & 0xFF);
        e->rot.y &= 0xFF00;
        ++EnemyTagCounters[w->tag];
        w->flags |= kEnemyCounted;
    }
    const VariantRow& row = kVariants[variant];
    CollisionShape shapes[2];
    if (variant == kAiShielder) {
        shapes[0] = Shape(3, 0x77, 0x400, {0.0f, 22.0f, 0.0f}, 5.0f, 8.0f, 11.0f);
        shapes[1] = Shape(1, 0x77, 0x8400, {0.0f, 10.0f, 0.0f}, 4.0f, 10.0f, 0.0f);
    } else {
        // A crouching trooper's body shape starts at height 10; Fight raises it toward 25 as the
        // trooper stands up.
        shapes[0] = Shape(3, 0x07, 0x400, {0.0f, row.group == kFixed ? 10.0f : 25.0f, 0.0f}, 3.0f, 6.0f, 7.0f);
        shapes[1] = Shape(1, 0x07, 0x8400, {0.0f, 10.0f, 0.0f}, 4.0f, 10.0f, 0.0f);
    }
    if (!CollisionInit(task, shapes, 2, 3)) {
        // Changing exec delays the deletion to the task's next run.
        task->exec = TaskDelete;
        return;
    }
    LoadData();
    EnemyTexLoad(&AiTexSlot, "E_AITEX");
    // The capture weapon needs the bullet texture too, because GunStep fires plain bullets at a
    // player who is already caught.
    if (row.weapon == kGun || row.weapon == kCapture) EnemyBulletTexLoad();
    if (row.weapon == kLaser) EnemyLaserTexLoad();
    if (row.weapon == kCapture) EnemyCaptTexLoad();

    w->auxB0 = static_cast<std::uint8_t>(variant);
    w->auxV1.x = e->scale.y;
    // Has to run while the scale still holds the placement values.
    EnemyHomeOffsetFromScale(e, w);
    const float reach = e->scale.z + 60.0f;
    w->nearRange2 = reach * reach;
    w->sightRange2 = 6400.0f;
    w->sightAngle = 0x71C7;
    w->turnStep = 0x800;
    w->velocity.x = 1.0f;
    if (variant == kAiOnlyStand) {
        w->param = 0;
        // The timer is read as a signed 16-bit number and cannot exceed 32767, so this interval
        // never runs out.
        w->timer = 32767;
    } else {
        // For a gun this is the number of shots in a burst, for a laser the beam's length.
        w->param = static_cast<std::uint8_t>(e->rot.x & 0xFF);
        int interval = static_cast<std::int16_t>(e->rot.z);
        // Guns and capture shots wait at least 60 frames, so a placed 20 becomes 60; a laser keeps
        // its shorter interval.
        if ((row.weapon == kGun || row.weapon == kCapture) && interval < 60) interval = 60;
        w->timer = static_cast<std::int16_t>(interval);
    }
    e->rot.x = e->rot.z = 0;
    e->scale = {1.0f, 1.0f, 1.0f};
    switch (row.group) {
    case kMoving:
        w->footOffset = -12.0f;
        w->floorFriction = 0.9999f;
        SePlayLoopOnTask(task, 0x401C, -15);
        break;
    case kShield:
        w->footOffset = -6.0f;
        e->mode = kAiShieldUp;
        break;
    case kEx:
    case kStand:
        w->footOffset = -6.0f;
        w->floorBounce = 0.0f;
        break;
    default: break;
    }
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    w->prevPos = e->pos;
    w->motion.table = AiMotionTable;
    w->motion.object = const_cast<qzObject*>(AiModels[row.model]);
    // Setting both makes Current correct for the first state step, before any motion update has
    // run.
    w->motion.request = w->motion.current = static_cast<std::int8_t>(row.firstMotion);
    // The eye light needs a position before the first drawing has recorded the real one.
    w->auxV0 = e->pos;
    task->destructor = EnemyDestructor;
    task->display = EnemyAiDisplay;
    e->action = row.first;
    SetTimer(e, 0);
}

void Crouch(Task* task, EntityData* e, EnemyWork* w) {
    const int seen = Sight(e, w);
    if (!TimeStopped()) CountUp(e);
    if (seen) {
        Request(w, 2);
        e->action = kAiFight;
        // Makes the first shot come about 60 frames after the sighting whatever the interval: with
        // 90 the timer starts at 30 and passes 90 after 61 counts.
        SetTimer(e, w->timer - 60);
        SePlayAt(0x400C, &e->pos.x, task, 0, 110);
    }
    // Comes last so that a death overrides the change to the fight.
    Damage(task, e, w);
}

void GunStep(Task* task, EntityData* e, EnemyWork* w) {
    const bool capture = Row(w).weapon == kCapture;
    // A successful catch restarts the waiting time; the flag is cleared so it does so once.
    if (e->flags & kCaptShooterCaught) {
        e->flags = static_cast<std::uint16_t>(e->flags & ~kCaptShooterCaught);
        SetTimer(e, 0);
    }
    // Losing sight breaks off the burst, and the next sighting waits the full interval again.
    if (!w->auxI1) {
        SetTimer(e, 0);
        e->index = 0;
    }
    // The timer is left running past the interval during a burst, so each return to motion 3 or 6
    // asks for the next shot without a new wait.
    if (Timer(e) <= w->timer) return;
    const int m = Current(w);
    if (m == 3 || m == 6) Request(w, 5);
    // The shot belongs to a short window of the firing motion. Its width equals the 0.15 in that
    // motion's table row, as the hover window matches the 0.16 of row 10, so change them together.
    if (m == 5 && Frame(w) >= 1.0f && Frame(w) <= 1.15f) {
        const EntityData* p = PlayerEntities[NearestPlayer(e)];
        if (!capture || (p && p->action == kCaptPlayerAction)) {
            FireBullet(task, e, w);
            ++e->index;
        } else {
            FireCapture(task, e, w);
            // Counts the capture shot as a whole burst, so the check below starts a new wait.
            e->index = w->param;
        }
    }
    if (e->index >= w->param) {
        e->index = 0;
        SetTimer(e, 0);
    }
}

void LaserStep(Task* task, EntityData* e, EnemyWork* w) {
    if (!w->auxI1) {
        SetTimer(e, 0);
        e->flags = static_cast<std::uint16_t>(e->flags & ~kLaserParentCharging);
    }
    // A charging bolt raises this flag again on its own run, so clearing it here holds the trooper
    // for as long as the charge lasts and releases it afterwards.
    if (e->flags & kLaserParentCharging) {
        e->flags = static_cast<std::uint16_t>(e->flags & ~kLaserParentCharging);
        return;
    }
    if (Timer(e) <= w->timer) return;
    // Without a shield the order is 3 or 6, then 4 with the bolt, then 5 once the charge is over.
    // The shielder goes from 15 or 16 to 11, fires as that motion ends, and leaves 12 for 13. Both
    // restart the wait with the last request.
    switch (Current(w)) {
    case 3:
    case 6:
        Request(w, 4);
        FireLaser(task, e, w);
        break;
    case 15:
    case 16: Request(w, 11); break;
    case 11:
        if (w->motion.events & kEnemyMotionEnding) FireLaser(task, e, w);
        break;
    case 4:
        Request(w, 5);
        SetTimer(e, 0);
        break;
    case 12:
        Request(w, 13);
        SetTimer(e, 0);
        break;
    default: break;
    }
}

void Fight(Task* task, EntityData* e, EnemyWork* w) {
    if (Current(w) == 2 && e->colli && e->colli->shapes) {
        float& y = e->colli->shapes[0].centre.y;
        y = FloatApproach(y, 25.0f, 0.4f);
    }
    Sight(e, w);
    const int m = Current(w);
    const bool shield = Shielder(w);
    // Turning is held back while a shot is prepared; in motion 5 it resumes after the firing
    // window has passed.
    const bool turning = shield ? (m == 16 || m == 15 || m == 13) : (m == 6 || m == 3 || (m == 5 && Frame(w) > 1.15f));
    if (turning) {
        const int turn = Turning(e, w);
        // A turn of 32 or more takes the stepping motion, a smaller one the standing motion. The
        // weapon steps run later and may replace this request.
        Request(w, turn >= 32 ? (shield ? 16 : 6) : (shield ? 15 : 3));
    }
    // Damage returns false for a blocked hit although Block has changed the state, so the recoil
    // has to be tested separately or the fight would go on over it.
    if (Damage(task, e, w) || e->action == kAiShieldRecoil) return;
    if (!TimeStopped()) CountUp(e);
    if (shield) {
        // The shield is down while the bolt charges and during motion 13, which is when a player's
        // hit can do damage.
        if (Current(w) == 13 || (e->flags & kLaserParentCharging)) {
            e->mode = 0;
            w->flags |= 0x800;
        } else {
            e->mode = kAiShieldUp;
            w->flags = static_cast<std::uint16_t>(w->flags & ~0x800);
        }
    }
    const Weapon weapon = Row(w).weapon;
    // A gun with no shots in its burst stands and turns without firing.
    if ((weapon == kGun && w->param > 0) || weapon == kCapture)
        GunStep(task, e, w);
    else if (weapon == kLaser)
        LaserStep(task, e, w);
}

void HoverFlight(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    float& speed = w->velocity.x;
    // Sets a slow recovery after a bump: from -1 the speed gains 0.01 a frame up to -0.5, about 50
    // frames, and then 0.1 a frame up to 1.
    w->accel.x = speed < -0.5f ? 0.01f : 0.1f;
    if (FirstHitByList(e, 0)) {
        speed = -1.0f;
    } else {
        const float before = speed;
        speed += w->accel.x;
        if (w->accel.x < 0.0f && before > 0.0f && speed < 0.0f) speed = 0.0f;
    }
    w->velocity.z += w->accel.z;
    if (speed > 1.0f) speed = 1.0f;
    if (speed < -1.0f) speed = -1.0f;
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    // Takes last frame's bob off before the move, so the land tests work on the true height. The
    // new bob is added after them; it swings one unit each way and repeats about every 85 frames.
    e->pos.y -= qzSinAng(w->auxI7);
    e->pos.x += c * speed + s * w->velocity.z;
    e->pos.y += w->velocity.y;
    e->pos.z += c * w->velocity.z - s * speed;
    // The responses work from the probe, so it must see the position after this frame's move.
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    w->auxI7 += 0x300;
    e->pos.y += qzSinAng(w->auxI7);
    const LandSurfaceHit& floor = w->probe.hits[kProbeFloor];
    // With no floor, or with the feet above it, the trooper sinks faster by 0.05 a frame down to
    // -2. At the floor the speed decays by 5 percent a frame and is cut to zero below 0.1.
    if (!floor.found || w->probe.point.y + w->footOffset > floor.coordinate) {
        w->velocity.y -= 0.05f;
        if (w->velocity.y < -2.0f) w->velocity.y = -2.0f;
    } else {
        w->velocity.y *= 0.95f;
        if (std::fabs(w->velocity.y) < 0.1f) w->velocity.y = 0.0f;
    }
    EnemyLeashToHome(w, e, w->nearRange2 > 0.0f ? std::sqrt(w->nearRange2) : 0.0f);
}

void HoverPatrol(Task* task, EntityData* e, EnemyWork* w) {
    // The home flag and the sight result are both inputs of Turning, so they are refreshed ahead
    // of it.
    HomeFlag(e, w);
    const int seen = Sight(e, w);
    Turning(e, w);
    HoverFlight(e, w);
    Jets(task, e);
    if (Damage(task, e, w)) return;
    if (!TimeStopped()) CountUp(e);
    if (seen) {
        e->action = kAiHoverFight;
        SetTimer(e, 0);
        e->index = 0;
    }
}

void HoverFight(Task* task, EntityData* e, EnemyWork* w) {
    const int seen = Sight(e, w);
    HomeFlag(e, w);
    const bool laser = Row(w).weapon == kLaser;
    // Holding still while the bolt charges keeps the muzzle where the bolt was created.
    if (!laser || !(e->flags & kLaserParentCharging)) {
        Turning(e, w);
        HoverFlight(e, w);
    }
    Jets(task, e);
    if (Damage(task, e, w)) return;
    if (!TimeStopped()) CountUp(e);
    if (!laser) {
        if (w->param == 0) return;
        // Leaving for the patrol clears the shot count and the timer, so a half-fired burst is not
        // resumed.
        if (!seen) {
            e->index = 0;
            SetTimer(e, 0);
            e->action = kAiHoverPatrol;
            return;
        }
        if (Timer(e) <= w->timer) return;
        // Motion 8 is the hover between shots and 10 the firing motion; the bullet waits until 10
        // is current and inside its window.
        if (Current(w) == 8) Request(w, 10);
        if (Current(w) == 10 && Frame(w) >= 1.0f && Frame(w) <= 1.16f) {
            FireBullet(task, e, w);
            ++e->index;
        }
        if (e->index >= w->param) {
            e->index = 0;
            SetTimer(e, 0);
        }
        return;
    }
    if (!seen) {
        // Cleared here too, as a leftover flag would stop the trooper for a frame at its next
        // sighting.
        e->flags = static_cast<std::uint16_t>(e->flags & ~kLaserParentCharging);
        e->action = kAiHoverPatrol;
        SetTimer(e, 0);
        return;
    }
    if (e->flags & kLaserParentCharging) {
        e->flags = static_cast<std::uint16_t>(e->flags & ~kLaserParentCharging);
        return;
    }
    if (Timer(e) <= w->timer) return;
    // The bolt starts together with motion 9. The charging flag holds the code above until the
    // charge is over, and then motion 10 and a new wait follow.
    if (Current(w) == 8) {
        Request(w, 9);
        FireLaser(task, e, w);
    } else if (Current(w) == 9) {
        Request(w, 10);
        SetTimer(e, 0);
    }
}

// Waits undrawn and without a collision entry until a player comes near, then starts the drop.
void Hidden(Task* task, EntityData* e, EnemyWork* w) {
    if (Sight(e, w)) e->action = kAiFalling;
    if (!TimeStopped()) CountUp(e);
    Damage(task, e, w);
}

void Falling(Task* task, EntityData* e, EnemyWork* w) {
    Sight(e, w);
    Turning(e, w);
    if (!TimeStopped()) {
        e->pos.y += w->velocity.y;
        EnemyGroundProbe(w, e);
        EnemyCeilingResponse(w, e);
        EnemyFloorResponse(w, e);
        EnemyWallResponse(e, w);
        if (Current(w) == 8) {
            w->velocity.y -= 0.1f;
            if (w->velocity.y < -3.0f) w->velocity.y = -3.0f;
            // The drop starts at -1 at once instead of building up from rest, then gains 0.1 a
            // frame until it reaches -3.
            if (w->velocity.y > -1.0f) w->velocity.y = -1.0f;
            if (w->flags & kEnemyLanded) {
                // Leaving motion 8 ends the fall: once it is no longer current, the branch below
                // holds the vertical speed at zero.
                Request(w, 0);
                EffSpawnDustRingRandom(&e->pos, 10.0f, 1.0f, 8);
                SePlayAt(0x400B, &e->pos.x, task, 0, 100);
            }
        } else {
            w->velocity.y = 0.0f;
        }
        if (Current(w) == 3) {
            e->action = kAiFight;
            // From here on the trooper is the ground variant, so sight, muzzle and weapon are
            // looked up in its new row.
            w->auxB0 = static_cast<std::uint8_t>(Row(w).becomes);
            SetTimer(e, w->timer - 60);
        }
    }
    Damage(task, e, w);
}

void ShieldRecoil(Task* task, EntityData* e, EnemyWork* w) {
    Sight(e, w);
    Turning(e, w);
    if (!TimeStopped()) CountUp(e);
    // Block starts the timer at 0, so the recoil ends on its seventh unstopped frame.
    if (Timer(e) > 6) {
        e->action = kAiFight;
        SetTimer(e, 0);
    }
    Damage(task, e, w);
}

void Retire(Task* task, EnemyWork* w) {
    ObjectRetire(task);
    // The mark outlives the task in its set entry; EnemyAiExec deletes a later trooper that finds
    // it, so this one does not come back.
    if (Variant(w) == kAiOnlyStand && task->setEntry) task->setEntry->flags |= kAiOnlyStandGone;
}

// Foot-down marks of the walking motions.
void Footsteps(Task* task, EntityData* e, EnemyWork* w, float before) {
    if (w->motion.mode == kEnemyMotionBlending || w->motion.mode == kEnemyMotionSwitch) return;
    const float after = Frame(w);
    float marks[2];
    switch (Current(w)) {
    case 6: marks[0] = 1.0f, marks[1] = 3.0f; break;
    case 7:
    case 16: marks[0] = 2.0f, marks[1] = 6.0f; break;
    default: return;
    }
    // Plays when the frame number crosses a mark during this update: from 0.95 to 1.03 sounds the
    // mark at 1 once, and the next step starts beyond it.
    for (const float mark : marks)
        if (before < mark && after >= mark) SePlayAt(0x400B, &e->pos.x, task, 0, -10);
}

// The eye of the model being drawn, for the node callback.
EnemyWork* g_drawn = nullptr;
// These three hold values only for the span of one EnemyAiDisplay call; EyeCallback does nothing
// while g_drawn is null.
const qzObject* g_eye = nullptr;
qzMatrix g_viewInverse;

void EyeCallback(const qzObject* node) {
    if (!g_drawn || node != g_eye) return;
    const qzVector local = {-3.0f, 0.0f, 0.0f};
    qzVector view;
    // The current matrix takes the node's point to view space, and the inverse view then takes it
    // to the world, where the eye light needs it.
    qzVecTransformOrTop(nullptr, &local, &view);
    qzVecTransform(&g_viewInverse, &view, &g_drawn->auxV0);
}

} // namespace

void EnemyAiExec(Task* task) {
    EntityData* e = task->entity;
    // A trooper that has not been created yet is not tested against its placement range.
    if (e->action != kAiCreate && ClipObjectByPlacementRange(task)) return;
    if (task->setEntry && (task->setEntry->flags & kAiOnlyStandGone)) {
        task->exec = TaskDelete;
        return;
    }
    if (e->action == kAiCreate) {
        Create(task);
        return;
    }
    EnemyWork* w = WorkOf(task);
    // Taken before the state step and the motion update, so Footsteps can compare the frame on
    // either side.
    const float before = Frame(w);
    switch (e->action) {
    case kAiCrouch: Crouch(task, e, w); break;
    case kAiFight: Fight(task, e, w); break;
    case kAiHoverPatrol: HoverPatrol(task, e, w); break;
    case kAiIdle: break;
    case kAiHoverFight: HoverFight(task, e, w); break;
    case kAiHidden: Hidden(task, e, w); break;
    case kAiFalling: Falling(task, e, w); break;
    case kAiShieldRecoil:
        ShieldRecoil(task, e, w);
        // The recoil returns early and adds no collision entry, so the trooper takes no new
        // contacts until it is back in the fight.
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
        return;
    case kAiStandOnly:
        Damage(task, e, w);
        if (!Dead(e) && !TimeStopped()) CountUp(e);
        break;
    case kAiDying:
        // Death takes two runs: the one that set this state finishes normally, and this one
        // retires the task.
        e->action = kAiRetire;
        Retire(task, w);
        return;
    default: Retire(task, w); return;
    }
    // A trooper that died in this frame ends it as any other (its motion,
    // footsteps and eye light); only its collision entry is left out.
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
        Footsteps(task, e, w, before);
        // Adds a new flash on each unstopped frame with a player in sight; the fading flashes
        // overlap into a steady eye light.
        if (e->flags & kAiPlayerInSight)
            EnemyLightCreate(task, &w->auxV0, e->action == kAiFalling || Current(w) == 2 ? 4 : 3);
    }
    if (e->action != kAiHidden && !Dead(e)) CollisionListAdd(task);
}

void EnemyAiDisplay(Task* task) {
    const EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    // Hidden above, nothing is drawn, so the stage's light slot is not even
    // left for the enemy light.
    if (!w || e->action == kAiHidden) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    // Must be ready before the model is drawn, since EyeCallback uses it from inside the drawing.
    qzMtxInvert(&g_viewInverse, &qzViewMatrix);
    const qzObject* model = Model(w);
    g_drawn = w;
    // The eye is the root's first child, so the model data must keep that node in this place.
    g_eye = model ? model->child : nullptr;
    qzNodeCallbackSet(EyeCallback);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The quarter turn lines the model up with the code's forward axis, which is x at yaw 0.
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        if (AiTexSlot.list) qzTexListSetCurrent(AiTexSlot.list);
        const EnemyMotionCtrl& m = w->motion;
        if (model) {
            EnemyMotionDraw(model, m);
        }
        qzMtxPop();
    }
    // Taken off again so that models drawn afterwards do not run this callback.
    qzNodeCallbackSet(nullptr);
    g_drawn = nullptr;
    g_eye = nullptr;
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Cleared entries make LoadData fetch the models and motions again when the next trooper is
    // created.
    DataLibraryForgetRegister([] {
        for (auto& m : AiModels) m = nullptr;
        for (auto& e : AiMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
