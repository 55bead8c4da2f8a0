// The walker robot: creation by variant, standing on its lift column,
// walking and flying after players, the hidden EX wait, the three weapons,
// death, and the drawing with the weapon node of the variant.
#include "src/enemy/kyoko/e_kyoko.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Capt/e_capt.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>

// Runs one walker robot per task as a state machine on the entity's action byte. Creation turns
// the placement's rotation and scale into variant, weapon and ranges; later frames stand, walk or
// wait hidden, then turn, move, shoot and test for death. The entity's counter paces the shots
// against the work's timer, while motion entries are requested by the states and advanced at the
// end of the frame. Model, meshes and motions are shared by all robots, so drawing changes them
// for one robot and puts node flags and weapon height back afterwards.
const char* const KyokoVariantNames[kKyokoVariants] = {
    "< ENEMY KYOKO NORMAL >",       "< ENEMY KYOKO GUN FIXED >",     "< ENEMY KYOKO GUN MOVING >",
    "< ENEMY KYOKO LASER FIXED >",  "< ENEMY KYOKO CAPT >",          "< ENEMY KYOKO NORMAL EX >",
    "< ENEMY KYOKO GUN FIXED EX >", "< ENEMY KYOKO GUN MOVING EX >", "< ENEMY KYOKO LASER FIXED EX >",
    "< ENEMY KYOKO CAPT EX >"};
// The row index is the number passed to Request and read back by Current: 0 and 3 while standing,
// 4 for the shot, 5 for the laser's charge, 6 and 7 for flight, 8 to leave flight. Reordering rows
// breaks those literal tests. The null motions are filled by LoadData.
EnemyMotionEntry KyokoMotionTable[kKyokoMotions] = {
    {nullptr, 3, 0, 0.0625f, 0.12f}, {nullptr, 10, 1, 0.0625f, 0.15f}, {nullptr, 4, 0, 1.0f, 0.2f},
    {nullptr, 3, 3, 0.125f, 0.12f},  {nullptr, 4, 0, 1.0f, 0.15f},     {nullptr, 10, 5, 1.0f, 0.05f},
    {nullptr, 4, 7, 0.25f, 0.1f},    {nullptr, 3, 7, 1.0f, 0.12f},     {nullptr, 6, 0, 0.25f, 0.1f},
};
const qzObject* KyokoModel;
EnemyTexSlot KyokoTexSlot;
qzChunkModel* KyokoLampMesh;
const MeshFrameAnim* KyokoLampAnim;
qzChunkModel* KyokoColumnMesh;
const MeshFrameAnim* KyokoColumnAnim;

// The bounds are uneven: a dy of -5 still gives -0.5 and 18 still gives 0.5, while -6 gives -2 and
// 19 gives 2. A dy of exactly 0 hands back the current speed, so a caller approaching the result
// then changes nothing.
float KyokoUpSpeedTarget(float dy, float current) {
    if (dy < -5.0f) return -2.0f;
    if (dy < 0.0f) return -0.5f;
    if (dy == 0.0f) return current;
    if (dy <= 18.0f) return 0.5f;
    return 2.0f;
}

namespace {

enum Weapon { kNone, kGun, kLaser, kCapture };
// Indexed by variant modulo 5, so an EX variant shares the weapon of its plain twin: variant 7 has
// base 2, a gun.
constexpr Weapon kWeapons[5] = {kNone, kGun, kGun, kLaser, kCapture};

EnemyWork* WorkOf(Task* task) {
    return static_cast<EnemyWork*>(task->work2);
}
bool TimeStopped() {
    return TimeStopMask != 0;
}
int Variant(const EnemyWork* w) {
    return w->auxBytes[kKyokoVariantByte];
}
int Base(const EnemyWork* w) {
    return Variant(w) % 5;
}
Weapon WeaponOf(const EnemyWork* w) {
    return kWeapons[Base(w)];
}
int Current(const EnemyWork* w) {
    return w->motion.current;
}
float Frame(const EnemyWork* w) {
    return w->motion.frame;
}
// Leaves a wish in the motion control and does not touch the current entry. The states run before
// EnemyMotionUpdate, so tests on Current later in the same state still see the old entry.
void Request(EnemyWork* w, int entry) {
    w->motion.request = static_cast<std::int8_t>(entry);
}
// The counter is stored unsigned but read as signed, to compare with the signed delay in the
// work's timer.
int Timer(const EntityData* e) {
    return static_cast<std::int16_t>(e->counter);
}
void SetTimer(EntityData* e, int t) {
    e->counter = static_cast<std::uint16_t>(t);
}
void SetFlag(EntityData* e, std::uint16_t flag, bool on) {
    e->flags = static_cast<std::uint16_t>(on ? e->flags | flag : e->flags & ~flag);
}
bool Flying(const EnemyWork* w) {
    return Current(w) == 6 || Current(w) == 7;
}
bool InShotWindow(const EnemyWork* w) {
    return Current(w) == 4 && Frame(w) >= 0.9f && Frame(w) <= 1.05f;
}

// Rotates by the facing and adds the position; x is forward. With a facing of 0x4000 (cosine 0,
// sine 1) the local point -15, 0, 0 lands 15 units along +z from the robot.
qzVector LocalPoint(const EntityData* e, const qzVector& v) {
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    return {e->pos.x + v.x * c + v.z * s, e->pos.y + v.y, e->pos.z - v.x * s + v.z * c};
}
qzVector LocalVector(const EntityData* e, const qzVector& v) {
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The comparison is strict, so a tie goes to player 0. The slot behind the index can still be
// null, which is why the users of NearestPlayerEntity test the pointer.
int NearestPlayer(EntityData* e) {
    return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0;
}
const EntityData* NearestPlayerEntity(EntityData* e) {
    return PlayerEntities[NearestPlayer(e)];
}
bool NearestHeld(EntityData* e) {
    const EntityData* p = NearestPlayerEntity(e);
    return p && p->action == kCaptPlayerAction;
}

// The hit records end at the first one whose other shape is 0xFF; what lies behind it is not read.
// A hit counts when the other entity's collision type is 0.
bool TouchedByPlayer(const EntityData* e) {
    const CollisionInfo* info = e->colli;
    if (!info) return false;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type == 0) return true;
    }
    return false;
}

CollisionShape Shape(std::uint8_t kind, std::uint32_t flags, qzVector centre, float a, float b) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x07;
    s.damage = 0x21;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}

qzChunkModel* MeshOf(const char* node) {
    const auto* n = static_cast<const qzObject*>(DataLibGetSymbol(node));
    return n ? static_cast<qzChunkModel*>(n->model.get()) : nullptr;
}

// Runs at every creation but looks up just the pointers that are still null, so a symbol that was
// not found earlier is tried again by the next robot.
void LoadData() {
    if (!KyokoModel) KyokoModel = static_cast<const qzObject*>(DataLibGetSymbol(kKyokoModelSymbol));
    if (!KyokoLampMesh) KyokoLampMesh = MeshOf(kKyokoLampSymbol);
    if (!KyokoLampAnim) KyokoLampAnim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kKyokoLampAnimSymbol));
    if (!KyokoColumnMesh) KyokoColumnMesh = MeshOf(kKyokoColumnSymbol);
    if (!KyokoColumnAnim)
        KyokoColumnAnim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kKyokoColumnAnimSymbol));
    EnemyMotionsLoad(KyokoMotionTable, kKyokoMotions, "motion_e_kyoko_");
}

// The weapon node of the variant (gun, laser or capture), null for none.
const qzObject* WeaponNode(const EnemyWork* w) {
    const Weapon weapon = WeaponOf(w);
    if (!KyokoModel || weapon == kNone) return nullptr;
    const qzObject* node = KyokoModel->child;
    // The weapon nodes are siblings under the model's root in the order gun, laser, capture, so
    // the model's child order must match these step counts.
    const int steps = weapon == kGun ? 0 : weapon == kLaser ? 1 : 2;
    for (int i = 0; i < steps && node; ++i)
        node = node->sibling;
    return node;
}

const qzObject* const* Pieces(const EnemyWork* w) {
    // One static array serves all robots and is overwritten by the next call, so the returned list
    // must be used at once. The null entry ends it, and for a robot without a weapon the list
    // already ends after the body.
    static const qzObject* pieces[3];
    pieces[0] = KyokoModel;
    pieces[1] = WeaponNode(w);
    pieces[2] = nullptr;
    return pieces;
}

// The range the lift column keeps y in: between home y and home y + the
// height range, whichever way round.
void Range(EnemyWork* w, float* lo, float* hi) {
    // The height range may be negative: home 10 with a range of -30 gives a low end of -20 and a
    // high end of 10.
    const float a = w->home.y, b = w->home.y + KyokoHeightRange(w);
    *lo = a < b ? a : b;
    *hi = a < b ? b : a;
}

void FollowRange(EntityData* e, EnemyWork* w) {
    float lo, hi;
    Range(w, &lo, &hi);
    // The speed is applied before the clamp, so y never leaves the range here. The speed itself is
    // kept when an end is reached, and UpSpeedTarget changes it afterwards for the next frame.
    e->pos.y += w->velocity.y;
    if (e->pos.y < lo) e->pos.y = lo;
    if (e->pos.y > hi) e->pos.y = hi;
}

// The up speed moves toward the target for the seen player's height.
void UpSpeedTarget(EntityData* e, EnemyWork* w, bool standing) {
    // With no player in sight the target stays 0 and the robot coasts to a stop. A missing player
    // or an exactly equal height returns early and keeps the present speed.
    float target = 0.0f;
    if (e->flags & kKyokoPlayerInSight) {
        const EntityData* p = NearestPlayerEntity(e);
        if (!p) return;
        const float dy = p->pos.y - e->pos.y;
        if (dy == 0.0f) return;
        target = KyokoUpSpeedTarget(dy, w->velocity.y);
    }
    // A standing robot eases into the slow speeds: from rest to 0.5 takes 25 frames at 0.02,
    // against 10 frames at 0.05 when walking.
    const float step = standing && (target == 0.5f || target == -0.5f) ? 0.02f : 0.05f;
    w->velocity.y = FloatApproach(w->velocity.y, target, step);
}

void Dust(const EntityData* e) {
    const qzVector at = LocalPoint(e, {-15.0f, 0.0f, 0.0f});
    EffSpawnDustRingRandom(&at, 19.0f, 2.5f, 2);
}

void WeaponHeight(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    const EntityData* p = NearestPlayerEntity(e);
    if (!p) return;
    // The weapon's raise stays between 0 and 9 and follows the player's height above the muzzle
    // line. With the robot at 0, a raise of 4 and a player at 20, dy is 3 and the goal 7,
    // approached by 0.2 a frame. Differences under 1 are ignored, which keeps the weapon from
    // trembling.
    const float dy = p->pos.y - (e->pos.y + w->auxV1.y + 13.0f);
    if (std::fabs(dy) < 1.0f) return;
    float goal = dy + w->auxV1.y;
    if (goal < 0.0f) goal = 0.0f;
    if (goal > 9.0f) goal = 9.0f;
    w->auxV1.y = FloatApproach(w->auxV1.y, goal, 0.2f);
}

int Sight(EntityData* e, EnemyWork* w) {
    const int seen = EnemyPlayerNearHome(w);
    SetFlag(e, kKyokoPlayerInSight, seen != 0);
    return seen;
}

// Toward home when away from it, else toward the seen nearest player; the
// difference to the aim before this frame's turn.
int Turning(EntityData* e, EnemyWork* w) {
    // A return of 0 also means that no turn was made, either because time is stopped or because
    // there is nothing to turn to. Home comes before the player, so a robot out of its range goes
    // back first.
    if (TimeStopped()) return 0;
    if (e->flags & kKyokoAwayFromHome) return EnemyTurnToHome(w, e);
    if (e->flags & kKyokoPlayerInSight) return EnemyTurnToPlayer(e, NearestPlayer(e), w);
    return 0;
}

// The shot vector: the shot speed along x, pitched toward the nearest
// player's first shape within 0x3000 of level, along the facing.
qzVector ShotAt(EntityData* e, EnemyWork* w, const qzVector& from) {
    // Without a player the aim equals the muzzle, all differences are 0 and the shot flies level
    // along the facing.
    qzVector aim = from;
    if (const EntityData* p = NearestPlayerEntity(e)) {
        aim = p->pos;
        if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
            CollisionShapeWorldCenter(p, &p->colli->shapes[0], &aim);
    }
    const double dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
    // The factor turns radians into 16-bit angles (32768 / pi), and the limit of 0x3000 is 67.5
    // degrees.
    int pitch = static_cast<std::int32_t>(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 10430.38);
    if (pitch > 0x3000) pitch = 0x3000;
    if (pitch < -0x3000) pitch = -0x3000;
    // Splitting the speed by the cosine and sine of the pitch keeps its total: speed 4 at 45
    // degrees gives about 2.83 level and 2.83 up. The level direction is the facing, not the
    // player's bearing, so a robot that has not finished turning shoots past the player.
    const float level = qzCosAng(pitch) * w->auxV1.x;
    return {level * qzCosAng(e->rot.y), qzSinAng(pitch) * w->auxV1.x, -level * qzSinAng(e->rot.y)};
}

void FireBullet(Task* task, EntityData* e, EnemyWork* w) {
    // The moving gun uses a fixed muzzle, while the other gun's muzzle rises with the weapon
    // height, as its drawn node does.
    qzVector local = kKyokoBulletMuzzleMoving;
    if (Base(w) != kKyokoGunMoving) local = {kKyokoBulletMuzzle.x, w->auxV1.y + kKyokoBulletMuzzle.y, 0.0f};
    const qzVector muzzle = LocalPoint(e, local);
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyBulletCreate(task, &shot, w->auxB0, &muzzle);
}

// Shared by firing and re-aiming, so the beam's origin follows the robot and its weapon height in
// the same way in both.
qzVector LaserMuzzle(const EntityData* e, const EnemyWork* w) {
    return LocalPoint(e, {kKyokoLaserMuzzle.x, w->auxV1.y + kKyokoLaserMuzzle.y, 0.0f});
}

void FireLaser(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LaserMuzzle(e, w);
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyLaserCreate(task, &muzzle, static_cast<float>(w->param), &shot);
}

void AimLaser(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LaserMuzzle(e, w);
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyLaserAim(task, &muzzle, &shot);
}

void FireCapture(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LocalPoint(e, {kKyokoCaptMuzzle.x, w->auxV1.y + kKyokoCaptMuzzle.y, 0.0f});
    const qzVector shot = ShotAt(e, w, muzzle);
    EnemyCaptBulletCreate(task, &muzzle, &shot);
}

// The longer pause replaces the delay set at creation: a gun waits for the counter to pass 60
// before its first burst and 120 before later ones.
void EndBurst(EntityData* e, EnemyWork* w) {
    e->index = 0;
    SetTimer(e, 0);
    w->timer = 120;
}

// The gun's burst (and the capture gun's single shot): the counter test
// follows the shot, so a burst of 0 shots still fires one.
void GunStep(Task* task, EntityData* e, EnemyWork* w) {
    // Losing sight of the player drops a half-finished burst, and the full delay must run again
    // before the next shot.
    if (!(e->flags & kKyokoPlayerInSight)) {
        SetTimer(e, 0);
        e->index = 0;
    }
    if (Timer(e) <= w->timer) return;
    // The counter stays above the delay during a burst, so the shot motion is asked for again
    // whenever the robot is back in entry 0 or 3. With a param of 3 this repeats until three
    // bullets are out.
    if (Current(w) == 0 || Current(w) == 3) Request(w, 4);
    if (!InShotWindow(w)) return;
    if (WeaponOf(w) == kCapture) {
        FireCapture(task, e, w);
        // Setting the index to the param makes the test below succeed whatever the param holds, so
        // the capture gun ends after one shot.
        e->index = w->param;
    } else {
        FireBullet(task, e, w);
        ++e->index;
    }
    if (e->index >= w->param) EndBurst(e, w);
}

void LaserStep(Task* task, EntityData* e, EnemyWork* w) {
    if (!(e->flags & kKyokoPlayerInSight)) {
        SetTimer(e, 0);
        SetFlag(e, kLaserParentCharging, false);
    }
    // The flag is cleared before aiming, so each new aim needs it to be set again.
    if (e->flags & kLaserParentCharging) {
        SetFlag(e, kLaserParentCharging, false);
        AimLaser(task, e, w);
    }
    if (Timer(e) <= w->timer) return;
    // The laser is created together with the request for entry 5. The counter is left above the
    // delay, so once entry 5 is current the other branch asks for the shot motion and restarts the
    // wait.
    if (Current(w) == 0 || Current(w) == 3) {
        Request(w, 5);
        FireLaser(task, e, w);
    } else if (Current(w) == 5) {
        Request(w, 4);
        SetTimer(e, 0);
    }
}

// True when the robot died this frame.
bool Damage(Task* task, EntityData* e, EnemyWork* w) {
    // The description is built on every call, also while the robot lives; EnemyDeathSequence
    // decides whether it dies. The states call this last, so that the dying action is not
    // overwritten by their own changes.
    const EnemyDeathKind kind = {Pieces(w), KyokoTexSlot.list, 200, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    e->action = kKyokoDying;
    if (w->flags & kEnemyCaptured) {
        const qzVector scale = {0.09f, 0.09f, 0.09f};
        const qzVector offset = {20.0f, -22.0f, 0.0f};
        EnemyBallCreate(w->catcher, KyokoModel, KyokoTexSlot.list, &scale, &offset);
    }
    return true;
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    // The placement's rot.x is a bit field here: the low four bits are the variant, 0x10 the dust,
    // 0x20 clears the value handed to the bullets, and the high byte is the laser's param.
    // Variants 10 to 15 fall back to 0.
    int variant = e->rot.x & 0x0F;
    if (variant >= kKyokoVariants) variant = 0;
    const CollisionShape shapes[4] = {
        Shape(1, 0x400, {-15.0f, 30.0f, 0.0f}, 15.0f, 4.0f),
        Shape(1, 0x8400, {0.0f, 15.0f, 0.0f}, 6.0f, 8.0f),
        Shape(0, 0x400, {-6.0f, 12.0f, 13.0f}, 9.0f, 0.0f),
        Shape(0, 0x400, {-6.0f, 12.0f, -13.0f}, 9.0f, 0.0f),
    };
    // On failure the task's exec becomes TaskDelete, so the half-built robot never reaches its
    // states.
    if (!CollisionInit(task, shapes, 4, 3)) {
        task->exec = TaskDelete;
        return;
    }
    w->auxBytes[kKyokoVariantByte] = static_cast<std::uint8_t>(variant);
    const Weapon weapon = WeaponOf(w);
    LoadData();
    EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
    if (weapon == kGun) EnemyBulletTexLoad();
    if (weapon == kLaser) EnemyLaserTexLoad();
    if (weapon == kCapture) EnemyCaptTexLoad();
    EnemyTexLoad(&KyokoTexSlot, "E_KYOKOTEX");
    SePlayLoopOnTask(task, 0x4010, 8);

    // The dust flag is kept in the work: the entity's 0x4000 is the forced
    // death mark of the common death.
    w->auxBytes[kKyokoDustByte] = (e->rot.x & 0x10) ? 1 : 0;
    w->auxB0 = (e->rot.x & 0x20) ? 0 : 1;
    if (weapon == kLaser) {
        w->param = static_cast<std::uint8_t>((e->rot.x >> 8) & 0xFF);
        w->timer = static_cast<std::int16_t>(e->rot.z);
    } else if (weapon == kGun) {
        w->param = static_cast<std::uint8_t>(e->rot.z & 0xFF);
        w->timer = 60;
    } else if (weapon == kCapture) {
        w->timer = 180;
    }
    // The placement's scale carries settings, not a size: x is the shot speed, y the height range
    // and z the roaming range. A z of 100 gives a reach of 180 and a squared range of 32400.
    w->auxV1.x = e->scale.x;
    KyokoHeightRange(w) = e->scale.y;
    KyokoRange(w) = e->scale.z;
    const float reach = e->scale.z + 80.0f;
    w->sightRange2 = w->nearRange2 = reach * reach;
    w->velocity.x = 2.0f;
    w->sightAngle = 0x71C7;
    w->turnStep = 768;
    w->floorBounce = 0.0f;
    w->floorFriction = 0.9999f;
    w->wallRadius = 25.0f;
    w->footOffset = -7.0f;
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    w->prevPos = e->pos;
    w->motion.table = KyokoMotionTable;
    w->motion.object = const_cast<qzObject*>(KyokoModel);
    w->motion.request = w->motion.current = 0;
    task->destructor = EnemyDestructor;
    task->display = EnemyKyokoDisplay;
    e->action = variant >= 5                                              ? kKyokoHidden
                : (variant == kKyokoNormal || variant == kKyokoGunMoving) ? kKyokoWalk
                                                                          : kKyokoStand;
    SetTimer(e, 0);
}

void Walk(Task* task, EntityData* e, EnemyWork* w);

void Stand(Task* task, EntityData* e, EnemyWork* w) {
    Sight(e, w);
    // Turning is called inside the condition, so a standing robot turns just in entries 0 and 3
    // and holds its facing while it charges or shoots. A remaining difference of 32 or more
    // selects the turning motion.
    if (!TimeStopped() && (Current(w) == 0 || Current(w) == 3)) Request(w, Turning(e, w) >= 32 ? 3 : 0);
    if (!TimeStopped()) {
        FollowRange(e, w);
        UpSpeedTarget(e, w, true);
        float lo, hi;
        Range(w, &lo, &hi);
        if (w->auxBytes[kKyokoDustByte] && e->pos.y <= lo) Dust(e);
    }
    WeaponHeight(e, w);
    if (!TimeStopped()) ++e->counter;
    const Weapon weapon = WeaponOf(w);
    // While the nearest player is held, the capture robot goes after them. Walk runs in this same
    // frame and does its own damage test, so the return keeps that test from running twice.
    if (weapon == kCapture && NearestHeld(e)) {
        e->action = kKyokoWalk;
        SetTimer(e, 0);
        Walk(task, e, w);
        return;
    }
    if (weapon == kGun || weapon == kCapture) {
        // A caught shooter starts its delay over, and the next shot needs the counter to pass 120.
        if (e->flags & kCaptShooterCaught) {
            SetFlag(e, kCaptShooterCaught, false);
            SetTimer(e, 0);
            w->timer = 120;
        }
        GunStep(task, e, w);
    } else if (weapon == kLaser) {
        LaserStep(task, e, w);
    }
    Damage(task, e, w);
}

void Move(EntityData* e, EnemyWork* w) {
    float& vx = w->velocity.x;
    if (TouchedByPlayer(e)) {
        vx = -2.0f;
    } else {
        const float before = vx;
        vx += w->accel.x;
        // Braking stops at 0 instead of turning into backward travel. A robot already moving
        // backward from a player's touch is not caught by this test.
        if (w->accel.x < 0.0f && before >= 0.0f && vx < 0.0f) vx = 0.0f;
    }
    w->velocity.z += w->accel.z;
    if (vx > 2.0f) vx = 2.0f;
    if (vx < -2.0f) vx = -2.0f;
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    e->pos.x += c * vx + s * w->velocity.z;
    e->pos.z += c * w->velocity.z - s * vx;
    // The height is set before the ground, ceiling and wall responses so that they correct the
    // final place of this frame. The leash comes after them and uses the same reach as the
    // away-from-home flag in Walk.
    FollowRange(e, w);
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    UpSpeedTarget(e, w, false);
    EnemyLeashToHomeXZ(w, e, KyokoRange(w) + 80.0f);
    if (w->auxBytes[kKyokoDustByte] && (w->flags & kEnemyLanded)) Dust(e);
}

void Walk(Task* task, EntityData* e, EnemyWork* w) {
    const float dx = e->pos.x - w->home.x, dz = e->pos.z - w->home.z;
    const float reach = KyokoRange(w) + 80.0f;
    // The flag must be fresh before Turning, which reads it to choose between home and player.
    SetFlag(e, kKyokoAwayFromHome, dx * dx + dz * dz > reach * reach);
    const bool seen = Sight(e, w) != 0;
    const int facing = e->rot.y;
    Turning(e, w);
    // A sharp turn costs speed. With an acceleration of 0.1, a robot that keeps turning hard
    // settles at 1.0 (0.9 after the drag, plus 0.1) instead of the limit of 2.
    if (AngleDiffAbs(facing, e->rot.y) > 0x80 && w->velocity.x > 0.4f) w->velocity.x *= 0.9f;
    if (e->flags & kKyokoAwayFromHome)
        w->accel.x = 0.1f;
    else if (!seen)
        w->accel.x = -0.1f;
    else
        w->accel.x = w->velocity.x < -0.4f ? 0.02f : 0.1f;
    if (!TimeStopped()) Move(e, w);
    WeaponHeight(e, w);
    if (!TimeStopped()) ++e->counter;

    const int base = Base(w);
    const bool capture = base == kKyokoCapt;
    const bool held = capture && NearestHeld(e);
    if (base == kKyokoNormal || held) {
        if (seen && !Flying(w)) Request(w, 6);
        if (!seen && Flying(w)) Request(w, 8);
    } else if (capture) {
        // The capture robot walks just while a player is held. Otherwise it goes back to standing
        // with a fresh counter, and entry 8 ends a flight still in progress.
        e->action = kKyokoStand;
        SetTimer(e, 0);
        if (Flying(w)) Request(w, 8);
    } else if (base == kKyokoGunMoving) {
        GunStep(task, e, w);
    }
    Damage(task, e, w);
}

void Hidden(Task* task, EntityData* e, EnemyWork* w) {
    const bool seen = Sight(e, w) != 0;
    Turning(e, w);
    // The rise advances while a player is seen; if sight is lost, height and speed are kept and it
    // resumes later. For a range of 40 the target is 2 until the last 18 units, where it drops to
    // 0.5.
    if (seen && !TimeStopped()) {
        const float end = w->home.y + KyokoHeightRange(w);
        const float dy = end - e->pos.y;
        w->velocity.y = FloatApproach(w->velocity.y, KyokoUpSpeedTarget(dy, w->velocity.y), 0.05f);
        e->pos.y += w->velocity.y;
        // The rise stops at the end of the range, never past it.
        if ((dy >= 0.0f && e->pos.y >= end) || (dy <= 0.0f && e->pos.y <= end)) {
            e->pos.y = end;
            w->velocity.y = 0.0f;
            const int base = Base(w);
            e->action = base == kKyokoNormal || base == kKyokoGunMoving ? kKyokoWalk : kKyokoStand;
        }
    }
    // The counter also runs during the wait and is not reset on leaving it, so an armed robot may
    // have its first delay behind it when it appears.
    if (!TimeStopped()) ++e->counter;
    Damage(task, e, w);
}

void Jets(Task* task, EntityData* e) {
    static const qzVector kAt[2] = {{-16.6f, 13.2f, 13.5f}, {-16.6f, 13.2f, -13.5f}};
    const qzVector along = LocalVector(e, {-0.7f, 0.0f, 0.0f});
    for (const qzVector& local : kAt) {
        const qzVector at = LocalPoint(e, local);
        EnemyJetCreate(task, &at, 0, &along);
    }
}

bool Dead(const EntityData* e) {
    return e->action == kKyokoDying || e->action == kKyokoRetire;
}

} // namespace

void EnemyKyokoExec(Task* task) {
    EntityData* e = task->entity;
    // Creation is exempt from the clipping, so a new robot is set up before its first range test.
    if (e->action != kKyokoCreate && ClipObjectByPlacementRange(task)) return;
    if (e->action == kKyokoCreate) {
        Create(task);
        return;
    }
    EnemyWork* w = WorkOf(task);
    switch (e->action) {
    case kKyokoStand:
        Stand(task, e, w);
        break;
    case kKyokoWalk:
        Walk(task, e, w);
        break;
    case kKyokoHidden:
        Hidden(task, e, w);
        break;
    case kKyokoDying:
        // Death takes two frames: this one only moves the action on, and the next reaches the
        // default case, which retires the object. Neither adds collision.
        e->action = kKyokoRetire;
        break;
    default:
        ObjectRetire(task);
        return;
    }
    if (e->action == kKyokoWalk && Current(w) == 7 && !TimeStopped()) Jets(task, e);
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
        ++w->timer2;
        // The sum wraps in 16 bits, so the column's phase repeats after 16 frames.
        w->timer3 = static_cast<std::int16_t>(w->timer3 + 4096);
    }
    // This stands outside the time-stop test, so a robot frozen in time can still be hit.
    if (!Dead(e)) CollisionListAdd(task);
}

// Writes this robot's phase into meshes that all robots share, so it has to run right before each
// robot's own draw.
void KyokoPiecesAnimate(int timer2, int timer3) {
    if (KyokoLampMesh && KyokoLampAnim) MeshFrameAnimApply(KyokoLampMesh, timer2, KyokoLampAnim);
    if (KyokoColumnMesh && KyokoColumnAnim) MeshFrameOffsetsApply(KyokoColumnAnim, KyokoColumnMesh, 0, timer3);
}

void EnemyKyokoDisplay(Task* task) {
    const EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    if (!w || !KyokoModel) return;
    // Saved after the early return above, so every path that changes the light also reaches the
    // restore at the end.
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    // Only the variant's weapon node is shown, raised with the weapon.
    // The model is shared: its node flags and the raised node's height are
    // put back after this draw.
    qzObject* shown = const_cast<qzObject*>(WeaponNode(w));
    float restY = 0.0f;
    std::uint32_t restFlags[3] = {};
    int nodes = 0;
    for (qzObject* n = KyokoModel->child; n && nodes < 3; n = n->sibling, ++nodes) {
        restFlags[nodes] = n->evalFlags;
        if (n == shown)
            n->evalFlags &= ~kQzEvalHide;
        else
            n->evalFlags |= kQzEvalHide;
    }
    if (shown) {
        restY = shown->pos[1];
        // The node is drawn 16 below its rest height plus the raise: a raise of 4 puts it at rest
        // - 12. The change is undone even when the matrix push fails and nothing is drawn.
        shown->pos[1] = restY + w->auxV1.y - 16.0f;
    }
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        KyokoPiecesAnimate(w->timer2, w->timer3);
        if (KyokoTexSlot.list) qzTexListSetCurrent(KyokoTexSlot.list);
        const EnemyMotionCtrl& m = w->motion;
        EnemyMotionDraw(KyokoModel, m);
        qzMtxPop();
    }
    if (shown) shown->pos[1] = restY;
    int i = 0;
    for (qzObject* n = KyokoModel->child; n && i < nodes; n = n->sibling, ++i)
        n->evalFlags = restFlags[i];
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        KyokoModel = nullptr;
        KyokoLampMesh = KyokoColumnMesh = nullptr;
        KyokoLampAnim = KyokoColumnAnim = nullptr;
        for (auto& e : KyokoMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
