// The hover robot "E KUMI": creation by variant, the per-frame exec with its
// state machine, the damage and death, the shots, and the drawing.
#include "src/enemy/kumi/e_kumi.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Runs a hovering robot in eight variants, from creation to drawing. Create decodes the
// placement's rotation and scale into a variant number in e->command, timers and a first state,
// while kVariants supplies the body, motion, shapes and texture slot for that number. EnemyKumi
// then runs the current state and finishes with sound, motion, lights and collision. Patrol,
// Discharge and Bomber move the robot and check damage before their timed changes of state, so a
// death is not overwritten. The warp steps and KumiDrawModel also serve the gold robot, which must
// fill the same EnemyWork fields.
const char* const KumiVariantNames[kKumiVariants] = {
    "< ENEMY KUMI FIXED >",        "< ENEMY KUMI MOVING >", "< ENEMY KUMI ELEC. DISCHARGE >",
    "< ENEMY KUMI MOVING ELEC. >", "< ENEMY KUMI GUNNER >", "< ENEMY KUMI WARP! >",
    "< ENEMY KUMI BUMPER >",       "< ENEMY KUMI BOMBER >",
};

// Code refers to these entries by bare index: Create requests a variant's first motion, Patrol
// requests 3 and Damage requests 5. The third value names the entry that follows, so the shot
// returns to 2 and the throw to 4. The order must match KumiMotionSymbols, from which
// KumiModelsLoad fills the pointers by index.
EnemyMotionEntry KumiMotionTable[kKumiMotionEntries] = {
    {nullptr, kEnemyPlayLoop, 0, 1.0f, 0.08f},       // idle (base)
    {nullptr, kEnemyPlayLoop, 1, 1.0f, 0.08f},       // idle (bomber)
    {nullptr, kEnemyPlayLoop, 2, 1.0f, 0.08f},       // idle (gunner)
    {nullptr, kEnemyPlayOnceNext, 2, 1.0f, 0.2f},    // the gunner's shot
    {nullptr, kEnemyPlaySetByEnemy, 4, 1.0f, 0.08f}, // idle (bumper)
    {nullptr, kEnemyPlayOnceNext, 4, 1.0f, 0.08f},   // the bumper throws a player
};

KumiModelSet KumiModels;
const char* const KumiBodySymbols[4] = {"object_e_kumi", "object_e_kumi_gunner", "object_e_kumi_bumper",
                                        "object_e_kumi_bomber"};
const char* const KumiMotionSymbols[kKumiMotionEntries] = {"motion_e_kumi",        "motion_e_kumi_bomber",
                                                           "motion_e_kumi_gunner", "motion_e_kumi_shot",
                                                           "motion_e_kumi_bumper", "motion_e_kumi_throw"};
const char* const KumiDischargeSymbol = "object_e_kumi_pika";
const char* const KumiDischargePoseSymbol = "motion_e_kumi_pika";
const char* const KumiDischargeShapeSymbol = "shape_e_kumi_pika";

EnemyTexSlot KumiTexSlot;
EnemyTexSlot KumiGunTexSlot;
EnemyTexSlot KumiBombTexSlot;
EnemyTexSlot KumiBumperTexSlot;
EnemyTexSlot KumiElecTexSlot;

namespace {

constexpr float kAngPerRad = 10430.38f;
constexpr float kNoGround = -1000000.0f;

// Which body, texture list and first motion entry each variant has.
enum KumiBody { kBodyBase = 0, kBodyGunner = 1, kBodyBumper = 2, kBodyBomber = 3 };
struct VariantRow {
    std::uint8_t firstState;
    std::uint8_t body;
    std::int8_t firstMotion;
    std::uint8_t shapes; // 0 body, 1 body + discharge, 2 bumper body and top
    float radius;
    EnemyTexSlot* tex;
};
// Indexed by the variant number kept in e->command. The radius grows with the shapes: 9 for the
// body alone, 15 where the discharge sphere of radius 15 is added, 18 for the bumper with its
// wider top.
const VariantRow kVariants[kKumiVariants] = {
    {kKumiPatrol, kBodyBase, 0, 0, 9.0f, &KumiTexSlot},
    {kKumiPatrol, kBodyBase, 0, 0, 9.0f, &KumiTexSlot},
    {kKumiPatrol, kBodyBase, 0, 1, 15.0f, &KumiTexSlot},
    {kKumiPatrol, kBodyBase, 0, 1, 15.0f, &KumiTexSlot},
    {kKumiGunner, kBodyGunner, 2, 0, 9.0f, &KumiGunTexSlot},
    {kKumiWarpWait, kBodyBase, 0, 0, 9.0f, &KumiTexSlot},
    {kKumiPatrol, kBodyBumper, 4, 2, 18.0f, &KumiBumperTexSlot},
    {kKumiBomber, kBodyBomber, 1, 0, 9.0f, &KumiBombTexSlot},
};

CollisionShape Shape(std::uint8_t kind, std::uint8_t contact, std::uint8_t damage, std::uint32_t flags,
                     qzVector centre, float a, float b) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = contact;
    s.damage = damage;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}
const CollisionShape kBodyShapes[2] = {
    Shape(kShapeCylinder, 0x07, 0x21, 0x8400, {0.0f, 0.0f, 0.0f}, 6.0f, 6.0f),
    Shape(kShapeSphere, 0x70, 0x2E, 0x8010, {0.0f, 0.0f, 0.0f}, 15.0f, 0.0f),
};
const CollisionShape kBumperShapes[2] = {
    Shape(kShapeCylinder, 0x07, 0x21, 0x8400, {0.0f, -3.0f, 0.0f}, 6.0f, 3.0f),
    Shape(kShapeCylinder, 0x77, 0xE8, 0, {0.0f, 5.0f, 0.0f}, 12.0f, 5.0f),
};

// Body pieces of each body for the death burst: the nodes of its tree.
constexpr int kMaxPieces = 8;
const qzObject* g_pieces[4][kMaxPieces + 1];

// The single discharge picture the ball is drawn with.
qzTexList g_pikaList;

EnemyWork* WorkOf(Task* task) {
    return static_cast<EnemyWork*>(task->work2);
}
bool Stopped() {
    return TimeStopMask != 0;
}
float SinA(std::uint32_t angle) {
    // Masking keeps products such as speed times frame usable after unsigned overflow: they wrap
    // at 2^32, a multiple of 65536, so the low 16 bits stay right.
    return qzSinAng(static_cast<std::int32_t>(angle & 0xFFFF));
}
float CosA(std::uint32_t angle) {
    return qzCosAng(static_cast<std::int32_t>(angle & 0xFFFF));
}
std::uint32_t Frame() {
    return StageFrameCounter;
}

// Integer part of a float kept inside a 16-bit timer's range.
std::int16_t WholePart(float f, int lo, int hi) {
    // Written as a negated test so that a NaN also lands on lo; a value in range loses its
    // fraction, 90.7 giving 90.
    if (!(f > static_cast<float>(lo))) return static_cast<std::int16_t>(lo);
    if (f >= static_cast<float>(hi)) return static_cast<std::int16_t>(hi);
    return static_cast<std::int16_t>(static_cast<int>(f));
}

// A local point turned by the facing and moved to the position.
qzVector LocalPoint(const EntityData* e, float x, float y, float z) {
    // Local +x is forward. At yaw 0 a point 10 ahead lands at x + 10, and at yaw 0x4000, where the
    // cosine is 0 and the sine 1, it lands at z - 10.
    const float c = CosA(static_cast<std::uint32_t>(e->rot.y)),
                s = SinA(static_cast<std::uint32_t>(e->rot.y));
    return {e->pos.x + c * x + s * z, e->pos.y + y, e->pos.z + c * z - s * x};
}

void SetFlag(EntityData* e, std::uint16_t flag, bool on) {
    e->flags = static_cast<std::uint16_t>(on ? e->flags | flag : e->flags & ~flag);
}

// The variant's own archive; the electric ones also the discharge's.
void LoadTextures(int variant) {
    if (variant == kKumiElec || variant == kKumiMovingElec)
        EnemyTexLoad(&KumiElecTexSlot, kKumiElecTexArchive);
    const char* const archives[kKumiVariants] = {kKumiTexArchive,       kKumiTexArchive,    kKumiTexArchive,
                                                 kKumiTexArchive,       kKumiGunTexArchive, kKumiTexArchive,
                                                 kKumiBumperTexArchive, kKumiBombTexArchive};
    EnemyTexLoad(kVariants[variant].tex, archives[variant]);
}

// --- Creation ---

int VariantOf(float parameter) {
    // A negative, NaN or too large parameter falls back to the fixed variant; a fraction is
    // dropped, so 3.9 selects variant 3.
    if (!(parameter >= 0.0f && parameter < static_cast<float>(kKumiVariants))) return kKumiFixed;
    return static_cast<int>(parameter);
}

// Placement fields carry several parameters at once, so order matters. A variant's own values in
// the low bytes of rot.x and rot.z and in scale.y are read first, then cleared or replaced, before
// the common code takes rot.z as bob speed, rot.x as bob phase and scale.y as bob height.
void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    const int v = VariantOf(e->scale.x);
    const VariantRow& row = kVariants[v];
    e->command = static_cast<std::uint8_t>(v);
    const CollisionShape* shapes = row.shapes == 2 ? kBumperShapes : kBodyShapes;
    if (!CollisionInit(task, shapes, row.shapes ? 2 : 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    e->colli->radius = row.radius;
    if (row.shapes == 1) CollisionShapeDisable(task, 1);

    const std::uint32_t f = Frame();
    const std::uint32_t rx = static_cast<std::uint32_t>(e->rot.x);
    switch (v) {
    case kKumiElec:
    case kKumiMovingElec:
        // A period below 0 would make the cycle empty or negative: none is shorter than 0.
        w->timer = WholePart(e->scale.y, 0, 0x7FFF - 302);
        e->scale.y = 2.0f;
        // One cycle is timer + 1 patrol frames and 301 discharge frames, hence timer + 302. Taking
        // the stage frame modulo that length puts the robot where it would be had it run from the
        // start, shifted by the low byte of rot.x. With a timer of 100 the cycle is 402, and at
        // frame 600 with no shift the counter becomes 198.
        e->counter =
            static_cast<std::uint16_t>(((rx & 0xFF) + f) % static_cast<std::uint32_t>(w->timer + 302));
        break;
    case kKumiBumper:
        // The bumper keeps the upward part of its launch in auxV1.y, the same field that holds the
        // width of a warping robot.
        w->auxV1.y = static_cast<float>(rx & 0xFF);
        break;
    case kKumiGun: {
        // The low four bits give the shots per burst and the next four switch on bullets that pass
        // through land: 0x13 means three shots, through land.
        w->param = static_cast<std::uint8_t>(rx & 0x0F);
        if (rx & 0xF0) e->flags |= kKumiBulletsThroughLand;
        const int interval = e->rot.z & 0xFF;
        w->timer = static_cast<std::int16_t>(interval < 60 ? 60 : interval);
        w->auxV1.x = e->scale.y;
        e->rot.z &= 0xFF00;
        e->scale.y = 2.0f;
        EnemyBulletTexLoad();
        EnemyHomeOffsetFromScale(e, w);
        break;
    }
    case kKumiBomb: {
        const int kind = static_cast<std::int8_t>(rx & 0xFF);
        // The byte is read as signed, so 0xFF is -1 and, like 5 or more, becomes kind 0.
        w->param = static_cast<std::uint8_t>(kind >= 5 || kind < 0 ? 0 : kind);
        w->auxI1 = e->rot.y & 0xFF00;
        w->timer = WholePart(e->scale.y, -0x8000, 0x7FFF);
        e->scale.y = 2.0f;
        EnemyBombTexLoad();
        break;
    }
    case kKumiWarp:
        w->auxV1.y = 0.0f;
        e->rot.z &= ~1;
        break;
    default:
        break;
    }
    e->rot.x &= 0xFF00;
    EnemyMotionUpdate(&w->motion);
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");

    const float reach = e->scale.z + 60.0f;
    w->sightAngle = 0x4000;
    w->sightRange2 = w->nearRange2 = reach * reach;
    w->turnStep = 384;
    w->velocity.x = 0.4f;
    if (v == kKumiMoving || v == kKumiMovingElec) {
        std::int32_t tilt[3] = {0, 0, 0};
        const float ground = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, tilt);
        // The offset from the robot to the ground, negative when it hovers above: ground 10 and
        // height 45 give -35. Fly uses it to hold this hover height, so it is measured before the
        // bob shifts pos.y.
        w->footOffset = ground <= kNoGround ? -20.0f : ground - e->pos.y;
    }

    w->home = e->pos;
    const float a = e->scale.y;
    const std::uint32_t s = static_cast<std::uint32_t>(e->rot.z), p = static_cast<std::uint32_t>(e->rot.x);
    switch (v) {
    case kKumiMoving:
    case kKumiMovingElec:
        // No phase from rot.x is added here, because Fly continues the bob by adding differences
        // of this same sine.
        e->pos.y = w->home.y + a * SinA(s * f);
        break;
    case kKumiWarp:
        e->pos.y = w->home.y + a * SinA(p);
        break;
    case kKumiBomb: {
        const std::uint32_t angle = (s * f + static_cast<std::uint32_t>(w->auxI1)) & 0xFFFF;
        e->rot.y = static_cast<std::int32_t>(angle);
        // The position lies a quarter turn from the facing, so the robot is aligned with the
        // circle's tangent: at angle 0 it faces +x and sits scale.z away from home towards -z.
        e->pos.x = w->home.x + e->scale.z * CosA(angle + 0x4000);
        e->pos.z = w->home.z - e->scale.z * SinA(angle + 0x4000);
        e->pos.y = w->home.y + a * SinA(s * f);
        break;
    }
    default:
        e->pos.y = w->home.y + a * SinA(s * f + p);
        break;
    }

    KumiModelsLoad();
    w->motion.table = KumiMotionTable;
    w->motion.object = const_cast<qzObject*>(KumiModels.bodies[row.body]);
    w->motion.request = row.firstMotion;
    e->action = row.firstState;
    // A counter past the timer means the stage clock falls inside the discharge. With timer 100
    // and counter 198 the robot starts 97 frames into it, with shape 1 enabled as the normal
    // change of state in Patrol would leave it.
    if (v == kKumiElec && e->counter > w->timer) {
        e->action = kKumiDischarge;
        CollisionShapeEnable(task, 1);
        e->counter = static_cast<std::uint16_t>(e->counter - w->timer - 1);
    }
    if (v == kKumiWarp) CollisionShapeDisable(task, 0);
    EnemyMotionUpdate(&w->motion);

    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    task->display = KumiDisplay;
    task->displaySorted = KumiDischargeDisplay;
    task->destructor = EnemyDestructor;
    LoadTextures(v);
}

// --- Damage and death ---

// A player (list 0) among this frame's touches.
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

// 1 when the robot died this frame.
int Damage(Task* task, EntityData* e, EnemyWork* w) {
    const int v = e->command;
    if (v == kKumiBumper) {
        // Contact with the bumper's top throws the player and returns before the death sequence,
        // so the robot cannot be destroyed in the same call. The motion and sound play even when
        // the other task has no player number.
        if (CollisionHitRecord* hit = CollisionHitByPlayerShape(task, 1)) {
            const int n = TaskGetPlayerNumber(hit->other);
            if (n >= 0) {
                const qzVector up{0.0f, w->auxV1.y, 0.0f};
                PlayerLaunch(n, &up);
                VibrationStart(n, 4, 15, 0);
            }
            w->motion.request = 5;
            SePlay(0x1000, nullptr, 0, 0);
            return 0;
        }
    }
    // The flying patroller breaks at any touch of a player, attacking or not.
    if (v == kKumiMoving && TouchedByPlayer(e)) e->flags |= kEnemyEntityHit;
    const qzObject* body = KumiModels.bodies[kVariants[v].body];
    qzTexList* tex = kVariants[v].tex->list;
    const EnemyDeathKind kind{g_pieces[kVariants[v].body], tex, 100, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return 0;
    e->action = kKumiDying;
    if ((w->flags & kEnemyCaptured) && body) {
        const qzVector scale{0.15f, 0.15f, 0.15f};
        const qzVector offset{0.0f, 0.0f, 0.0f};
        EnemyBallCreate(w->catcher, body, tex, &scale, &offset);
    }
    return 1;
}

// --- States ---

void SightAndLeash(EntityData* e, EnemyWork* w, bool useOffset) {
    // The distance flag is left as it was while time is stopped, but the sight flag is renewed on
    // each call. With scale.z at 40 the robot counts as away once it is more than 100 from home,
    // compared as the square 10000.
    if (!Stopped()) {
        const float dx = e->pos.x - w->home.x, dy = e->pos.y - w->home.y, dz = e->pos.z - w->home.z;
        SetFlag(e, kKumiAwayFromHome, dx * dx + dy * dy + dz * dz > w->nearRange2);
    }
    const int seen = useOffset ? EnemyPlayerNearHomeOffset(w) : EnemyPlayerNearXZ(w, e);
    SetFlag(e, kKumiPlayerInSight, seen != 0);
}

void Turn(EntityData* e, EnemyWork* w) {
    if (Stopped()) return;
    // Going home outranks watching a player, so a robot past its range does not turn after one.
    if (e->flags & kKumiAwayFromHome) {
        EnemyTurnToHome(w, e);
    } else if (e->flags & kKumiPlayerInSight) {
        const int n = NearestPlayer(&e->pos);
        if (n == 0 || n == 1) EnemyTurnToPlayer(e, n, w);
    }
}

void Fly(EntityData* e, EnemyWork* w) {
    const float a = e->scale.y;
    const std::uint32_t s = static_cast<std::uint32_t>(e->rot.z), f = Frame();
    qzVector& v = w->velocity;
    if (v.x < 0.1f) v.x = 0.1f;
    if (v.x > 0.4f) v.x = 0.4f;
    // Adds just this frame's change in the bob, because pos.y also carries the fall speed and the
    // collision corrections, which an absolute height would wipe out.
    e->pos.y += a * (SinA(s * f) - SinA(s * (f - 1)));
    const float c = CosA(static_cast<std::uint32_t>(e->rot.y)),
                sn = SinA(static_cast<std::uint32_t>(e->rot.y));
    e->pos.x += c * v.x + sn * v.z;
    e->pos.y += v.y;
    e->pos.z += c * v.z - sn * v.x;
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    // The left side is where the floor would lie at the original hover height, lowered by twice
    // the bob height. Falling starts when that is still above the probed floor, so the bob's own
    // swing does not set it off; a bob height of 2 gives a margin of 4.
    if (w->probe.point.y + w->footOffset - 2.0f * a > w->probe.hits[kProbeFloor].coordinate) {
        v.y -= 0.05f;
        if (v.y < -2.0f) v.y = -2.0f;
    } else {
        v.y *= 0.95f;
        if (std::fabs(v.y) < 0.1f) v.y = 0.0f;
    }
    EnemyLeashToHome(w, e, e->scale.z + 60.0f);
}

void Bob(EntityData* e, const EnemyWork* w) {
    const std::uint32_t s = static_cast<std::uint32_t>(e->rot.z), p = static_cast<std::uint32_t>(e->rot.x);
    e->pos.y = w->home.y + e->scale.y * SinA(s * Frame() + p);
}

void Fire(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector muzzle = LocalPoint(e, 7.5f, -9.2f, 0.0f);
    const int n = NearestPlayer(&e->pos);
    // With no player entity the target stays at the muzzle, the distance is 0 and the shot leaves
    // level along the facing.
    qzVector target = muzzle;
    if (const EntityData* p = PlayerEntities[n]) {
        target = p->pos;
        if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
            CollisionShapeWorldCenter(p, &p->colli->shapes[0], &target);
    }
    const float dx = target.x - muzzle.x, dy = target.y - muzzle.y, dz = target.z - muzzle.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    std::int32_t yaw = e->rot.y, pitch = 0;
    if (d > 0.0f) {
        // The z difference is reversed because yaw turns forward towards -z: a target straight
        // towards -z gives atan2 of a positive number and 0, a yaw of 0x4000.
        yaw = static_cast<std::int32_t>(std::atan2(muzzle.z - target.z, target.x - muzzle.x) * kAngPerRad);
        pitch = static_cast<std::int32_t>(std::asin(std::fmax(-1.0f, std::fmin(1.0f, dy / d))) * kAngPerRad);
    }
    const std::uint32_t p16 = static_cast<std::uint32_t>(pitch) & 0xFFFF;
    // Pitch may reach 0x0C00 up, about 17 degrees, and 0xDC00 down, about 51. Outside that, adding
    // 0x0C00 and testing the top bit picks the nearer limit: 0x3000 becomes 0x3C00 and yields
    // 0x0C00, while 0xD000 becomes 0xDC00 and yields 0xDC00.
    if (p16 > 0x0C00 && p16 < 0xDC00)
        pitch = ((static_cast<std::uint32_t>(pitch) + 0x0C00) & 0x8000) ? 0xDC00 : 0x0C00;
    // The cast to 16 bits takes the short way round: yaw 0x0100 against a facing of 0xFF00 differs
    // by 0x200. The shot may stray at most 0x800, 11.25 degrees, from the facing.
    const int diff = static_cast<std::int16_t>(yaw - e->rot.y);
    if (diff > 0x800) yaw = e->rot.y + 0x800;
    if (diff < -0x800) yaw = e->rot.y - 0x800;
    const float speed = w->auxV1.x;
    const float cp = CosA(static_cast<std::uint32_t>(pitch)), sp = SinA(static_cast<std::uint32_t>(pitch));
    const float cy = CosA(static_cast<std::uint32_t>(yaw)), sy = SinA(static_cast<std::uint32_t>(yaw));
    const qzVector shot{speed * cp * cy, speed * sp, -speed * cp * sy};
    EnemyBulletCreate(task, &shot, (e->flags & kKumiBulletsThroughLand) ? 0 : 1, &muzzle);
    // Until the burst is complete the counter stays above the timer, so Patrol keeps asking for
    // the shot motion; the last shot resets both and the wait begins again.
    if (++e->index >= w->param) {
        e->counter = 0;
        e->index = 0;
    }
}

void Patrol(Task* task, EntityData* e, EnemyWork* w) {
    const int v = e->command;
    SightAndLeash(e, w, v == kKumiGun);
    Turn(e, w);
    if (!Stopped()) {
        if (v == kKumiMoving || v == kKumiMovingElec) {
            Fly(e, w);
        } else if (v == kKumiWarp) {
            const std::uint32_t s = static_cast<std::uint32_t>(e->rot.z),
                                p = static_cast<std::uint32_t>(e->rot.x);
            e->pos.y = w->home.y + e->scale.y * SinA(s * static_cast<std::uint32_t>(w->auxI8) + p);
            ++w->auxI8;
        } else {
            Bob(e, w);
        }
    }
    if (Damage(task, e, w)) return;
    if (!Stopped()) ++e->counter;
    if ((v == kKumiElec || v == kKumiMovingElec) && e->counter > w->timer) {
        e->action = kKumiDischarge;
        e->counter = 0;
        CollisionShapeEnable(task, 1);
    }
    // A shot count of 0 makes a gunner that does not fire. Losing sight of the player clears both
    // counts, so the full interval passes again before the next burst.
    if (v == kKumiGun && w->param >= 1) {
        if (!(e->flags & kKumiPlayerInSight)) {
            e->counter = 0;
            e->index = 0;
        }
        if (e->counter > w->timer) {
            if (w->motion.current != 3) {
                w->motion.request = 3;
                return;
            }
            // The bullet leaves in the narrow window from frame 1.0 up to 1.2 of the shot motion,
            // which ties it to one pose.
            if (w->motion.frame >= 1.0f && w->motion.frame < 1.2f) Fire(task, e, w);
        }
    }
}

void Discharge(Task* task, EntityData* e, EnemyWork* w) {
    Bob(e, w);
    if (Damage(task, e, w)) return;
    if (!Stopped()) {
        ++e->counter;
        w->auxB0 = static_cast<std::uint8_t>((w->auxB0 + 1) % kKumiElecPictures);
        ++w->timer2;
        if (e->counter & 1) CreateTProminence(nullptr, &e->pos, 15.0f);
        SePlayOwnedIfIdleAt(0x400E, &e->pos.x, task, 15, 60);
    }
    // A timer of 0 keeps the discharge on until the robot dies; otherwise it ends once the counter
    // reaches 301, the share counted in Create's cycle length.
    if (w->timer != 0 && e->counter > 300) {
        e->action = kKumiPatrol;
        e->counter = 0;
        CollisionShapeDisable(task, 1);
    }
}

void Bomber(Task* task, EntityData* e, EnemyWork* w) {
    Bob(e, w);
    if (!Stopped()) {
        const std::uint32_t r = static_cast<std::uint32_t>(e->rot.y);
        // The position uses rot.y as it stands before the new angle is written below. That angle
        // is derived from the stage frame, so a rot.z of 0x0040 makes one circle in 1024 frames.
        e->pos.x = w->home.x + e->scale.z * CosA(r + 0x4000);
        e->pos.z = w->home.z - e->scale.z * SinA(r + 0x4000);
        e->rot.y = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(e->rot.z) * Frame() + static_cast<std::uint32_t>(w->auxI1)) & 0xFFFF);
    }
    if (Damage(task, e, w)) return;
    if (!Stopped()) ++e->counter;
    if (e->counter > w->timer) {
        const qzVector below{e->pos.x, e->pos.y - 6.0f, e->pos.z};
        EnemyBombCreate(nullptr, &below, w->param, 1);
        e->counter = 0;
    }
}

void WarpWait(EntityData* e, EnemyWork* w) {
    SightAndLeash(e, w, false);
    if (e->flags & kKumiPlayerInSight) {
        e->action = kKumiWarpIn;
        w->auxF1 = -1.0f;
        w->auxF2 = w->auxF3 = w->auxF4 = 1.0f;
        // Cleared so that Turn does not face the player and Lights shows no eye while the robot is
        // still warping in.
        SetFlag(e, kKumiPlayerInSight, false);
        SePlayAt(0x400F, &e->pos.x, nullptr, 0, 127);
    }
    Turn(e, w);
}

// The hover hum's volume by state; false in the states without it.
bool HumVolume(const EntityData* e, const EnemyWork* w, int* volume) {
    switch (e->action) {
    case kKumiPatrol:
    case kKumiDischarge:
    case kKumiBomber:
    case kKumiGunner:
        *volume = 10;
        return true;
    case kKumiWarpIn:
    case kKumiWarpOut:
        *volume = static_cast<int>(w->auxF1 * 127.0f + 10.0f);
        return true;
    default:
        return false;
    }
}

void Lights(Task* task, const EntityData* e) {
    const bool bumper = e->command == kKumiBumper;
    // Bit 4 of the counter blinks the pair of lights, 16 counts off and 16 on.
    if (bumper && (e->counter & 0x10)) {
        const qzVector l = LocalPoint(e, -3.35f, -8.32f, -6.78f), r = LocalPoint(e, -3.35f, -8.32f, 6.78f);
        EnemyLightCreate(task, &l, 0);
        EnemyLightCreate(task, &r, 0);
    }
    if (e->flags & kKumiPlayerInSight) {
        const qzVector eye = bumper ? LocalPoint(e, 11.0f, 2.5f, 0.0f) : LocalPoint(e, 10.0f, 4.6f, 0.0f);
        EnemyLightCreate(task, &eye, 1);
    }
}

} // namespace

void KumiModelsLoad() {
    for (int i = 0; i < 4; ++i) {
        if (KumiModels.bodies[i]) continue;
        KumiModels.bodies[i] = static_cast<const qzObject*>(DataLibGetSymbol(KumiBodySymbols[i]));
    }
    for (int i = 0; i < 4; ++i) EnemyDebrisNodes(KumiModels.bodies[i], g_pieces[i], kMaxPieces);
    if (!KumiModels.discharge)
        KumiModels.discharge = static_cast<const qzObject*>(DataLibGetSymbol(KumiDischargeSymbol));
    if (!KumiModels.dischargePose)
        KumiModels.dischargePose = static_cast<const qzMotion*>(DataLibGetSymbol(KumiDischargePoseSymbol));
    if (!KumiModels.dischargeShape)
        KumiModels.dischargeShape = static_cast<const qzMotion*>(DataLibGetSymbol(KumiDischargeShapeSymbol));
    for (int i = 0; i < kKumiMotionEntries; ++i) {
        if (!KumiModels.motions[i])
            KumiModels.motions[i] = static_cast<const qzMotion*>(DataLibGetSymbol(KumiMotionSymbols[i]));
        KumiMotionTable[i].motion = KumiModels.motions[i];
    }
}

// Meant to be called once per frame until it returns 1. First auxF1 climbs from -1 to 0 in about
// 20 calls, then auxF2 to auxF4 fall from 1 to 0 in about 10, while the width in auxV1.y opens to
// 1. The spin is 0x2000, 45 degrees, a call at the start and slows to nothing as auxF1 nears 0.
int KumiWarpInStep(EntityData* e, EnemyWork* w) {
    e->rot.y = (e->rot.y + static_cast<std::int32_t>(-w->auxF1 * 8192.0f)) & 0xFFFF;
    w->auxV1.y = FloatApproach(w->auxV1.y, 1.0f, 0.1f);
    if (w->auxF1 < 0.0f) {
        w->auxF1 = FloatApproach(w->auxF1, 0.0f, 0.05f);
        return 0;
    }
    if (w->auxF2 > 0.0f) {
        w->auxF2 = FloatApproach(w->auxF2, 0.0f, 0.1f);
        w->auxF3 = FloatApproach(w->auxF3, 0.0f, 0.1f);
        w->auxF4 = FloatApproach(w->auxF4, 0.0f, 0.1f);
        return 0;
    }
    return 1;
}

// Plays the warp-in backwards and expects the zeros and full width it left behind. The three
// values rise to 1 first, then auxF1 sinks to -1 while the spin builds up the other way. Shrinking
// waits for -0.5, which leaves about ten steps of 0.05, enough to take the width from 1 to 0 by
// 0.1.
int KumiWarpOutStep(EntityData* e, EnemyWork* w) {
    e->rot.y = (e->rot.y + static_cast<std::int32_t>(w->auxF1 * 8192.0f)) & 0xFFFF;
    if (w->auxF1 <= -0.5f) w->auxV1.y = FloatApproach(w->auxV1.y, 0.0f, 0.1f);
    if (w->auxF2 < 1.0f) {
        w->auxF2 = FloatApproach(w->auxF2, 1.0f, 0.1f);
        w->auxF3 = FloatApproach(w->auxF3, 1.0f, 0.1f);
        w->auxF4 = FloatApproach(w->auxF4, 1.0f, 0.1f);
        return 0;
    }
    if (w->auxF1 > -1.0f) {
        w->auxF1 = FloatApproach(w->auxF1, -1.0f, 0.05f);
        return 0;
    }
    return 1;
}

void EnemyKumi(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kKumiCreate && ClipObjectByPlacementRange(task)) return;
    const std::uint8_t before = e->action;
    switch (e->action) {
    case kKumiCreate:
        Create(task);
        // Creation goes on into the common end of the frame, which needs the work data, so a
        // failed one must leave here.
        if (!WorkOf(task) || task->exec == TaskDelete) return;
        break;
    case kKumiPatrol:
    case kKumiGunner:
        Patrol(task, e, WorkOf(task));
        break;
    case kKumiWarpWait:
        WarpWait(e, WorkOf(task));
        break;
    case kKumiWarpIn:
        if (KumiWarpInStep(e, WorkOf(task))) {
            e->action = kKumiPatrol;
            e->counter = 0;
            CollisionShapeEnable(task, 0);
        }
        break;
    case kKumiWarpOut:
        if (KumiWarpOutStep(e, WorkOf(task))) {
            e->action = kKumiDying;
            CollisionShapeDisable(task, 0);
        }
        break;
    case kKumiDischarge:
        Discharge(task, e, WorkOf(task));
        break;
    case kKumiBomber:
        Bomber(task, e, WorkOf(task));
        break;
    case kKumiDying:
    case kKumiRetire:
        e->action = kKumiRetire;
        ObjectRetire(task);
        return;
    default:
        break;
    }
    EnemyWork* w = WorkOf(task);
    if (!Stopped()) {
        EnemyEndFrame(w, e);
        int volume = 0;
        if (HumVolume(e, w, &volume)) SePlayOwnedIfIdleAt(0x400D, &e->pos.x, task, volume, 164);
        EnemyMotionUpdate(&w->motion);
        Lights(task, e);
    }
    // KumiDisplay fades the model just in the warp states, so a draw after the last step would
    // bring it back unfaded.
    if (before == kKumiWarpOut && e->action != kKumiWarpOut) task->display = nullptr;
    if (e->action != kKumiDying) CollisionListAdd(task);
}

void KumiDrawModel(const EntityData* e, const EnemyWork* w, float hscale, bool faded) {
    const qzObject* model = w->motion.object;
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    const std::int32_t facing = (e->rot.y + 0x4000) & 0xFFFF;
    if (facing) qzMtxRotYOrTop(nullptr, facing);
    if (hscale != 1.0f) qzMtxScale(hscale, 1.0f, hscale);
    // Flags and colour are globals, so they are saved here and put back after the model; otherwise
    // later draws could take on the warp's tint.
    const std::uint32_t savedFlags = qzControlFlags;
    float savedColour[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    if (faded) {
        ConstantColor[0] = w->auxF1;
        ConstantColor[1] = w->auxF2;
        ConstantColor[2] = w->auxF3;
        ConstantColor[3] = w->auxF4;
        qzControlFlags = (qzControlFlags & ~kQzFlagColorReplace) | kQzFlagColorAdd;
    }
    const EnemyMotionCtrl& m = w->motion;
    EnemyMotionDraw(model, m);
    if (faded) {
        qzControlFlags = savedFlags;
        for (int i = 0; i < 4; ++i)
            ConstantColor[i] = savedColour[i];
    }
    qzMtxPop();
}

void KumiDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kKumiWarpWait) return;
    float z = 0.0f;
    if (SphereInView(&e->pos, &z, 40.0f)) return;
    if (e->command == kKumiBomb && StageFrameCounter <= 2) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    qzTexListSetCurrent(kVariants[e->command < kKumiVariants ? e->command : 0].tex->list);
    const bool faded = e->action == kKumiWarpIn || e->action == kKumiWarpOut;
    // The width comes from auxV1.y for the warp variant alone, since the bumper keeps its launch
    // value there.
    KumiDrawModel(e, w, e->command == kKumiWarp ? w->auxV1.y : 1.0f, faded);
    ApplyLight(stageLight);
}

void KumiDischargeDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action != kKumiDischarge || !KumiModels.discharge) return;
    float z = 0.0f;
    if (SphereInView(&e->pos, &z, 40.0f) || !qzMtxPush()) return;
    qzFogSwitch(0);
    const qzTexList* pictures = KumiElecTexSlot.list;
    const int k = w->auxB0 % kKumiElecPictures;
    // Points a one-entry list at picture k, so the model's first texture changes as auxB0
    // advances. With too few pictures loaded the current list is left as it is.
    if (pictures && static_cast<int>(pictures->count) > k) {
        g_pikaList.textures = pictures->textures.get() + k;
        g_pikaList.count = 1;
        qzTexListSetCurrent(&g_pikaList);
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (KumiModels.dischargePose && KumiModels.dischargeShape)
        qzObjectDrawShapeMotionClipped(KumiModels.dischargePose, KumiModels.dischargeShape,
                                       KumiModels.discharge, static_cast<float>(w->timer2));
    else
        qzObjectDraw(KumiModels.discharge);
    qzFogSwitch(1);
    qzMtxPop();
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        // KumiModelsLoad looks up just the null pointers, so they must be cleared for the next
        // creation to fetch fresh addresses.
        KumiModels = {};
        for (auto& e : KumiMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
