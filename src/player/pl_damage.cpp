// The two routines every character family runs first each frame: the
// pre-update (context actions reset, standing upright on objects along the
// gravity axis, the ground snap, a pending restart, the revival into an
// event pose) and the damage check (invulnerability, knock-back, barrier,
// rings or walker health, hurt and death lines).
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/character_hooks.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_miss.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"

#include <cmath>

// Readies a player for the frame and settles the hits it has taken. PlayerPreUpdate finds what
// carries the player, with objects tested before the ground, and then applies a restart command or
// a revival. PlayerCheckDamage turns the hurt flag or a damaging floor into a knock-back, lets a
// barrier, the rings or the health pay for it, and ends with a death or a hurt line. The steps
// share the entity's action, flags and speed, and later ones overwrite earlier ones, so their
// order matters.
void (*PlayerHitHook)(int player);

namespace {

constexpr int kActionStand = 0;
constexpr int kActionHurt = 15;
constexpr int kActionRevived = 18;
constexpr int kActionHeldByEvent = 54;
constexpr int kActionDrowning = 55;
constexpr int kActionFallDeath = 56;
constexpr int kActionMissed = 57;
constexpr int kActionBlasted = 67;
constexpr std::uint16_t kInvulnerableFrames = 120;
constexpr std::uint16_t kHitClearedFlags = 0xDAFF; // movement modes 0x100, 0x400, 0x2000 off
constexpr std::uint32_t kSurfaceDamaging = 0x400;
constexpr std::uint32_t kSurfaceNoSnap = 0x102102;
constexpr float kCos45 = 0.7071f;

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct UprightRow {
    bool positive;     // gravity pulls toward + on its axis
    int axis;          // 0 x, 1 y, 2 z
    std::int32_t x, z; // the rotation that stands a player upright
};
// Indexed by GravityAxisMode, two rows for an axis. Row 3 is gravity toward minus y, where upright
// means no rotation about x or z.
constexpr UprightRow kUpright[6] = {
    {true, 0, 0, 0x4000}, {false, 0, 0, 0xC000}, {true, 1, 0, 0x8000},
    {false, 1, 0, 0},     {true, 2, 0xC000, 0},  {false, 2, 0x4000, 0},
};

// A mode outside 0 to 5 falls back to row 3, so the table is not read out of bounds.
const UprightRow& UprightOf() {
    const int mode = GravityAxisMode;
    return kUpright[(mode >= 0 && mode < 6) ? mode : 3];
}

// Measures the velocity along the gravity axis and accepts rest or motion with the pull. The
// 0.00001 margin keeps rounding noise on a resting player from counting as a rise.
bool NotRising(const PlayerMoveWork* move) {
    const UprightRow& row = UprightOf();
    const float v = row.axis == 0 ? move->velocity.x : row.axis == 1 ? move->velocity.y : move->velocity.z;
    return row.positive ? v >= -0.00001f : v <= 0.00001f;
}

// Writes the rotation and the wanted rotation together, so a later turn toward the wanted one does
// not tip the player back. The yaw is left alone, since both gravity and support say nothing about
// it.
void SetUpright(EntityData* entity, PlayerMoveWork* move) {
    const UprightRow& row = UprightOf();
    entity->rot.x = move->wantedRotation.x = row.x;
    entity->rot.z = move->wantedRotation.z = row.z;
    entity->flags |= kEntityOnObject;
}

// Flag and support task are dropped together, so that supportTask does not outlive the standing
// state.
void ClearSupport(EntityData* entity, PlayerWork* work) {
    entity->flags &= static_cast<std::uint16_t>(~kEntityOnObject);
    work->supportTask = nullptr;
}

// Both the action and the player's own bit in EventHoldMask must agree: player 2 needs bit 2, the
// value 4.
bool HeldByEvent(const EntityData* entity, const PlayerWork* work) {
    return entity->action == kActionHeldByEvent && (EventHoldMask & (1u << work->playerIndex));
}

qzVector Rotated(const qzVector& v, const EntityData* entity) {
    qzVector out = v;
    PlayerVecToWorld(&out, entity);
    return out;
}

CollisionShape* FirstShape(Task* task) {
    if (!task || !task->entity || !task->entity->colli) return nullptr;
    CollisionInfo* info = task->entity->colli;
    return info->shapes && info->shapeCount > 0 ? &info->shapes[0] : nullptr;
}

// Standing on an object of attribute 17 (a pole or a tube wall): upright
// when close to its axis, otherwise turned onto the current gravity.
void StandOnAxisObject(Task* other, EntityData* entity, PlayerMoveWork* move, bool notRising) {
    // The object's own y axis, turned by its yaw and then its z rotation, gives the axis in the
    // world.
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, other->entity->rot.y);
    qzMtxRotZ(&m, other->entity->rot.z);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    qzVector axis;
    qzVecTransform(&m, &up, &axis);
    const qzVector& o = other->entity->pos;
    const qzVector& p = entity->pos;
    const qzVector rel = {p.x - o.x, p.y - o.y, p.z - o.z};
    // Projecting the player's offset on the axis gives the nearest point of the endless line
    // through the object. Dividing by the squared length keeps this right even if the axis is not
    // of unit length.
    const float along = Dot(rel, axis) / Dot(axis, axis);
    const qzVector foot = {o.x + axis.x * along, o.y + axis.y * along, o.z + axis.z * along};
    const qzVector toFoot = {foot.x - p.x, foot.y - p.y, foot.z - p.z};
    const float distance = std::sqrt(Dot(toFoot, toFoot));
    // Within 5 units the function ends here whether or not the player was set upright, so the
    // direction below is divided by a distance of at least 5.
    if (distance < 5.0f) {
        if (!StageOver && (entity->flags & 0x20) && notRising) SetUpright(entity, move);
        return;
    }
    const qzVector d = {toFoot.x / distance, toFoot.y / distance, toFoot.z / distance};
    // The axis must lie within 60 degrees of the pull as seen from the player, which means the
    // player is on top of the tube and not beside or beneath it.
    if (Dot(GravityDirection, d) <= 0.5f) return;
    entity->flags |= kEntityOnObject;
    const qzVector side = {1.0f, 0.0f, 0.0f};
    const qzVector before = Rotated(side, entity);
    entity->rot.x = move->wantedRotation.x = GravityAngleX;
    entity->rot.z = move->wantedRotation.z = GravityAngleZ;
    const qzVector after = Rotated(side, entity);
    // Taking the gravity angles can reverse the way the player's local x points. If before is (1,
    // 0, 0) and after is (-1, 0, 0), the product is -1 and half a turn of yaw restores the
    // heading.
    if (Dot(before, after) < 0.0f) {
        entity->rot.y += 0x8000;
        move->wantedRotation.y = entity->rot.y;
    }
}

// Tests run from the strongest exclusion down, and the first that applies decides. Attribute 17
// comes before the rising test because a tube is handled by its own rules, which can hold a player
// that the tests below would let go.
void StandOnObjects(Task* task, EntityData* entity, PlayerMoveWork* move, PlayerWork* work, bool notRising) {
    if (StageOver) {
        ClearSupport(entity, work);
        return;
    }
    if (!EventPlaying && entity->action != kActionHeldByEvent) {
        CollisionHitRecord* hit = CollisionHitByAttribute(task, 17);
        if (hit && hit->other && hit->other->entity) {
            StandOnAxisObject(hit->other, entity, move, notRising);
            return;
        }
    }
    if (!(entity->flags & 0x20) || !notRising) {
        ClearSupport(entity, work);
        return;
    }
    // Touching an enemy gives no footing unless an object is touched in the same frame as well.
    if (CollisionHitByEnemyTask(task) && !CollisionHitByObjectTask(task)) {
        ClearSupport(entity, work);
        return;
    }
    if (CollisionHitRecord* hit = CollisionHitByAttribute(task, 11); hit && hit->other) {
        ClearSupport(entity, work);
        return;
    }
    // The standing flag is set below even when no record is found here, so readers of supportTask
    // must expect null while kEntityOnObject is on.
    CollisionHitRecord* on = CollisionStandingOn(task);
    work->supportTask = on ? on->other : nullptr;
    const CollisionShape* mine = FirstShape(task);
    const CollisionShape* theirs = FirstShape(work->supportTask);
    // Two soft shapes do not carry each other; one of the pair has to be hard for the player to
    // stand.
    if (mine && theirs && (mine->flags & kShapeSoft) && (theirs->flags & kShapeSoft)) {
        ClearSupport(entity, work);
        return;
    }
    SetUpright(entity, move);
}

// Indices other than 0 and 1 count as disabled, which keeps the array read in range and leaves
// those players out of the ground snap.
bool ControlEnabled(int n) { return n >= 0 && n < 2 && PlayerControlEnabled[n]; }

// Puts a player without support onto the probed floor and takes over the floor's tilt. It relies
// on StandOnObjects having run first, because a player on an object must not be pulled to the
// ground under it.
void GroundSnap(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & (kEntityOnGround | kEntityOnObject)) return;
    if (entity->action == 53 || entity->action == 18) return;
    if ((work->characterId == 4 || work->characterId == 5) && entity->action == 69) return;
    if (!ControlEnabled(work->playerIndex) || !(GravityDirection.y < -0.99999f)) return;
    const SurfaceProbeRecord& ground = work->footProbe;
    // The reach below the feet is the weight. At height 10 with weight 0.5, a floor at 9.5 or
    // higher is taken and one at 9.4 is left to ordinary falling.
    if (entity->pos.y - work->physics.weight > ground.floorHeight) return;
    if (ground.floorFlags & kSurfaceNoSnap) return;
    const qzVector up = Rotated({0.0f, 1.0f, 0.0f}, entity);
    const qzVector lift = {-GravityDirection.x, -GravityDirection.y, -GravityDirection.z};
    const float ax = static_cast<float>(ground.floorAngleX) / kRadiansToAngle;
    const float az = static_cast<float>(ground.floorAngleZ) / kRadiansToAngle;
    // The floor's two angles give its unit normal; with both at zero this is (0, 1, 0).
    const qzVector normal = {-std::sin(az) * std::cos(ax), std::cos(az) * std::cos(ax), std::sin(ax)};
    // The player must be within 45 degrees of upright and within 45 degrees of the floor's normal,
    // so walls and tumbling players are not snapped.
    if (Dot(up, lift) < kCos45 || Dot(up, normal) < kCos45) return;
    // During an event the height stays as it is, yet the surface flags, the tilt and the ground
    // flag are still taken.
    if (!EventPlaying) entity->pos.y = ground.floorHeight;
    work->surfaceFlags = ground.floorFlags;
    std::int32_t gx = ground.floorAngleX, gz = ground.floorAngleZ;
    const int dx = AngleDiffAbs(entity->rot.x, gx), dz = AngleDiffAbs(entity->rot.z, gz);
    // If one gap exceeds a quarter turn while the other is below it, half a turn is added to that
    // floor angle. A current 0x7000 against 0x0800 is 0x6800 apart; against 0x8800 it is 0x1800.
    if (dx > 0x4000 && dz < 0x4000) gx += 0x8000;
    else if (dz > 0x4000 && dx < 0x4000) gz += 0x8000;
    entity->rot.x = move->wantedRotation.x = gx;
    entity->rot.z = move->wantedRotation.z = gz;
    entity->flags |= kEntityOnGround;
}

// Strips the state of the interrupted action and starts the standing motion. A player held by an
// event keeps its action and counter, but the motion record is still reset and run.
void TakeRestart(EntityData* entity, PlayerWork* work) {
    entity->flags &= 0x10C3;
    work->powerUpFlags &= 0x3FFC;
    work->standingLand = nullptr;
    PlayerMotionRecord& motion = work->motion;
    // A blend in progress would go on from a pose that no longer applies, so the record returns to
    // its table entry's own mode at frame 0. A missing table or a negative entry leaves the mode
    // unchanged.
    if (motion.mode == kMotionModeBlend) {
        if (motion.table && motion.currentEntry >= 0) motion.mode = motion.table[motion.currentEntry].mode;
        motion.frame = 0.0f;
        motion.previousFrame = 0.0f;
    }
    motion.flags |= kMotionFlagNoBlend;
    if (!HeldByEvent(entity, work)) {
        entity->action = kActionStand;
        work->actionCounter = 0;
        PlayerSetStandingMotion(entity, PlayerMoveWorks[work->playerIndex & 7], work);
    }
    // Run after the standing motion is requested, so the request is handled in this call.
    PlayerMotionControl(&motion);
}

// Leaves the drowning or missed action only for a play-motion command with entry 54, or 85 in
// two-player mode; other commands leave the player down. Speed and velocity are both cleared,
// since either one would carry the player out of the pose.
void Revive(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->action != kActionDrowning && entity->action != kActionMissed) return;
    if (entity->command != kCommandPlayMotion) return;
    const std::uint32_t p = work->commandParam;
    if (!(p == 54 || (p == 85 && TwoPlayerMode))) return;
    entity->action = kActionRevived;
    work->speed = {0.0f, 0.0f, 0.0f};
    work->motion.requestedEntry = static_cast<std::int16_t>(p);
    move->velocity = {0.0f, 0.0f, 0.0f};
    entity->flags &= kHitClearedFlags;
    entity->counter = 0;
}

// --- Voices of the damage check ---

int HurtSound(int kind) {
    // Indexed by physics kind; -1 means silent. Kinds 13 and 14 have a hurt sound here but no
    // entry in DeathVoice.
    static constexpr int kSounds[17] = {0x300B, 0x301D, 0x3005, 0x300F, 0x300A, 0x301B, 0x3005, 0x300F, 0x3026,
                                        0x300B, 0x301D, -1,     -1,     0x3017, 0x301D, 0x3027, -1};
    return kind >= 0 && kind < 17 ? kSounds[kind] : -1;
}
int DeathVoice(int kind) {
    static constexpr int kVoices[17] = {1567, 1564, 1677, 1676, 1300, 1301, 1677, 1676, 2667,
                                        1567, 1564, -1,   -1,   -1,   -1,   2717, -1};
    return kind >= 0 && kind < 17 ? kVoices[kind] : -1;
}

enum RivalLineKind { kRivalHurt, kRivalLastHit, kRivalDeath };

// Picks a rival's line by kind, stage and occasion, with -1 for none. Kind 0 hurt on stage 42 with
// health 1.5 gives 2248. Kinds 4 and 5 switch below 3, while the others switch at their limit
// itself.
int RivalLine(int kind, int stage, RivalLineKind line, float health) {
    switch (kind) {
    case 0:
    case 1: {
        const bool s19 = stage == 19, s42 = stage == 42;
        if (!s19 && !s42) return -1;
        const bool lead = kind == 0;
        if (line == kRivalHurt)
            return health > 2.0f ? (lead ? 2237 : 2213) : (lead ? (s19 ? 2238 : 2248) : (s19 ? 2214 : 2225));
        if (line == kRivalLastHit) return lead ? (s19 ? 2239 : 2249) : (s19 ? 2215 : 2226);
        return lead ? (s19 ? 2242 : 2252) : (s19 ? 2218 : 2227);
    }
    case 4:
    case 5: {
        const bool hunter = kind == 4;
        if (line == kRivalHurt) return health >= 3.0f ? (hunter ? 2108 : 2195) : (hunter ? 2109 : 2196);
        if (line == kRivalLastHit) return stage == 33 ? (hunter ? 2110 : 2197) : -1;
        return hunter ? 2111 : 2198;
    }
    case 6: {
        const bool s20 = stage == 20, s29 = stage == 29;
        if (!s20 && !s29) return -1;
        if (line == kRivalHurt) return health > 6.0f ? 2260 : (s20 ? 2261 : 2271);
        if (line == kRivalLastHit) return s20 ? 2264 : 2272;
        return s20 ? 2265 : 2273;
    }
    case 7:
        if (line == kRivalHurt) return health > 6.0f ? 2068 : 2069;
        if (stage != 20 && stage != 29) return -1;
        if (line == kRivalLastHit) return stage == 20 ? 2072 : 2081;
        return stage == 20 ? 2073 : 2082;
    default:
        return -1;
    }
}

// A rival's line takes a channel from anything but the other lines of
// lower classes, which keep playing.
void PlayRivalLine(int line) {
    // RivalLine's -1 may be passed straight in and leaves the channels untouched.
    if (line < 0) return;
    if (AdxWork)
        for (int c = 0; c < 3; ++c) {
            const VoiceChannel& ch = AdxWork->channels[c];
            const bool idle = ch.status == -1 || ch.status == 0 || ch.status == 5;
            if (idle || ch.priority >= 3) VoiceStop(c);
        }
    VoicePlay(3, line);
}

// The result says whether there was a line to play. The damage check keeps it as its voiced mark,
// so a kind without a line still gets its hurt sound.
bool PlayVoice(int line) {
    if (line < 0) return false;
    VoicePlay(2, line);
    return true;
}

int WalkerLowHealthVoice(int kind, bool belowThree) {
    switch (kind) {
    case 13: return belowThree ? 2691 : 2690;
    case 14: return belowThree ? 2702 : 2701;
    case 6: return belowThree ? 1663 : 1661;
    case 7: return belowThree ? 1662 : 1660;
    default: return -1;
    }
}

bool IsWalker(const PlayerWork* work) { return work->characterId == 6 || work->characterId == 7; }

// Null can mean no hit or a hit without a task; HasHit tells these apart by looking at the record
// alone.
Task* HitOther(Task* task, int attribute) {
    CollisionHitRecord* hit = CollisionHitByAttribute(task, attribute);
    return hit ? hit->other : nullptr;
}
bool HasHit(Task* task, int attribute) { return CollisionHitByAttribute(task, attribute) != nullptr; }

// Whether this frame's hit stands: a walker's own shots and, on stage 42,
// anything but the other player do not hurt.
bool HurtStands(Task* task, EntityData* entity, const PlayerWork* work) {
    if (IsWalker(work) && !CollisionHitByEnemyTask(task) && !CollisionHitByPlayerTask(task)) {
        Task* last = nullptr;
        // The last record found decides, and the hit counts as the walker's own when that task's
        // parent is the walker. The bound ends the loop even if records keep coming.
        for (int i = 0; i < kCollisionHits; ++i) {
            CollisionHitRecord* hit = CollisionHitByType1(task);
            if (!hit) break;
            last = hit->other;
        }
        if (last && last->parent == task) entity->flags &= static_cast<std::uint16_t>(~kEntityHurt);
    }
    if (StageNumber == 42 && (CollisionHitByObjectTask(task) || CollisionHitByEnemyTask(task)))
        entity->flags &= static_cast<std::uint16_t>(~kEntityHurt);
    return entity->flags & kEntityHurt;
}

// The hit effects are the figures' (registered through character_hooks.h).
void HitStars(int player) {
    if (CrashStarHook) CrashStarHook(player);
}
void HitPowder(int count, const qzVector* position, int player, const qzVector* velocity) {
    if (PowderExecuteHook) PowderExecuteHook(count, position, player, velocity);
}

// Throws the player away from a touched attribute 7 object and replaces the hurt action, motion
// and speed set just before. The effects depend on whether a player caused it, and on character 7
// in particular.
void Blast(Task* task, EntityData* entity, PlayerWork* work) {
    Task* other = HitOther(task, 7);
    if (!other || !other->entity) return;
    const int n = work->playerIndex;
    int otherPlayer = -1;
    for (int i = 0; i < 8; ++i)
        if (PlayerTasks[i] == other) otherPlayer = i;
    qzVector effect;
    PlayerGetEffectPoint(n, &effect);
    const qzVector still = {0.0f, 0.0f, 0.0f};
    if (otherPlayer >= 0 && PlayerGetCharacter(otherPlayer) == 7) {
        for (int i = 0; i < 2; ++i) HitStars(n);
    } else if (otherPlayer >= 0) {
        HitPowder(48, &effect, n, &still);
    } else {
        for (int i = 0; i < 4; ++i) HitStars(n);
        HitPowder(48, &effect, n, &still);
    }
    const qzVector& o = other->entity->pos;
    qzVector d = {entity->pos.x - o.x, entity->pos.y - o.y, entity->pos.z - o.z};
    const float length = std::sqrt(Dot(d, d));
    // With both at the same point the direction stays zero and the player is not thrown, which
    // avoids a division by zero. From the origin to (3, 0, 4) the length is 5 and the velocity
    // becomes (4.8, 0, 6.4).
    if (length > 0.0f) d = {d.x / length, d.y / length, d.z / length};
    // The player is turned to face the source before the velocity is made local, because that
    // conversion depends on the rotation.
    PlayerSetRotationFromVector(n, -d.x, 0.0f, -d.z);
    const qzVector velocity = {8.0f * d.x, 8.0f * d.y, 8.0f * d.z};
    if (PlayerMoveWork* move = PlayerMoveWorks[n]) move->velocity = velocity;
    qzVector local = velocity;
    PlayerVecToLocal(&local, entity);
    work->speed = local;
    work->noControlTimer = 60;
    entity->action = kActionBlasted;
    work->motion.requestedEntry = 24;
}

} // namespace

// The rise test is taken once, before the rotation changes, and support is settled before the
// snap, which skips a player already on an object.
void PlayerPreUpdate(Task* task, EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    work->contextActionCount = 0;
    work->contextObject = 0;
    const bool notRising = NotRising(move);
    StandOnObjects(task, entity, move, work, notRising);
    GroundSnap(entity, move, work);
    if (entity->command == kCommandRestart) TakeRestart(entity, work);
    Revive(entity, move, work);
}

// Returns 1 when the hit was carried through, including one stopped by a barrier, and 0 when it
// was ignored or absorbed earlier. The entity's counter may have been set even when 0 comes back.
int PlayerCheckDamage(EntityData* entity, PlayerWork* work) {
    const int n = work->playerIndex;
    if (StageOver || entity->mode == 2) return 0;
    if (entity->action == kActionDrowning || entity->action == kActionFallDeath || entity->action == kActionMissed)
        return 0;
    Task* task = (n < 8) ? PlayerTasks[n] : nullptr;
    if (entity->flags & kEntityHurt) {
        if (!HurtStands(task, entity, work)) return 0;
    } else {
        const CollisionShape* body = FirstShape(task);
        // Without a hurt flag the floor alone can hurt, unless bits 2 and 3 of the body's damage
        // value are both set, as in 0x0C.
        if (body && ((body->damage >> 2) & 3) == 3) return 0;
        if (!(work->surfaceFlags & kSurfaceDamaging)) return 0;
    }

    // Set before the upgrade and missed tests, so hits that end there also start the 120 frames.
    entity->counter = kInvulnerableFrames;
    VibrationStartPulse(StageNumber == 66 ? 0 : n, 7, 59, 24);
    // This upgrade bit trades the whole hit for half the forward speed: no knock-back, no rings,
    // no sound.
    if (work->upgradeBits & 0x8000) {
        work->speed.x *= 0.5f;
        return 0;
    }
    if (work->powerUpFlags & kPowerMissed) return 0;
    if (entity->action != kActionFallDeath) {
        entity->action = kActionHurt;
        if (work->physicsKind != 14 || (HasHit(task, 8) && HasHit(task, 10) && HasHit(task, 9)))
            work->motion.requestedEntry = 21;
        // The hit is consumed here, so a later call does not take it for a new one.
        entity->flags &= static_cast<std::uint16_t>(~kEntityHurt);
        // The knock-back is in the player's own frame: up at jump speed and backward at jog speed.
        // Blast may replace it.
        work->speed.y = work->physics.jumpSpeed;
        work->speed.x = -work->physics.jogSpeed;
    }
    entity->flags &= kHitClearedFlags;
    Blast(task, entity, work);

    // Tested after the knock-back, so a barrier spares rings and health but not the hurt action.
    // Both barrier bits go at once.
    if (work->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier)) {
        work->powerUpFlags &= static_cast<std::uint16_t>(~(kPowerBarrier | kPowerThunderBarrier));
        return 1;
    }
    // A registered hook takes the place of the ring scatter, so it has to deal with the rings
    // itself.
    if (PlayerHitHook) PlayerHitHook(n);
    else PlayerRingScatter(n);
    if (n < 2)
        for (std::uint8_t& flag : LagFlags[n]) flag = 0;

    const bool rival = entity->mode == 3;
    bool voiced = false;
    if (IsWalker(work)) {
        // The health before the hit is kept, so a line plays when a limit is crossed and not again
        // on later hits below it.
        const float h0 = work->walkerHealth;
        PlayerWalkerDamage(entity, work);
        const float h = work->walkerHealth;
        if (rival) {
            if (h > 0.0f && h0 > 5.0f && h <= 5.0f) {
                voiced = true;
                PlayRivalLine(RivalLine(work->physicsKind, StageNumber, kRivalLastHit, h));
            }
        } else if (h > 0.0f) {
            // The lower limit is tested first. A fall from 6.5 to 2.9 crosses both limits and
            // gives just the line for 3.
            if (h0 > 3.0f && h <= 3.0f) voiced = PlayVoice(WalkerLowHealthVoice(work->physicsKind, true));
            else if (h0 > 6.0f && h <= 6.0f) voiced = PlayVoice(WalkerLowHealthVoice(work->physicsKind, false));
        }
    } else if (rival) {
        // Rivals that are not walkers use walkerHealth too, at one point a hit: 2 to 1 brings the
        // last-hit line, 1 to 0 the miss.
        const float h0 = work->walkerHealth;
        work->walkerHealth = FloatApproach(h0, 0.0f, 1.0f);
        if (work->walkerHealth <= 0.0f) {
            PlayerMissed(n);
        } else if (h0 > 1.0f && work->walkerHealth <= 1.0f) {
            voiced = true;
            PlayRivalLine(RivalLine(work->physicsKind, StageNumber, kRivalLastHit, work->walkerHealth));
        }
    }

    // Read after the ring and health steps, so that a miss posted during this call takes effect in
    // the same frame.
    const bool missPending = (entity->flags & kEntityCommandPending) && entity->command == kCommandMiss;
    // Once player 1 has missed, a rival at zero health is not sent down as well, unless a miss
    // command is pending for it.
    const bool player1Missed = PlayerWorks[0] && (PlayerWorks[0]->powerUpFlags & kPowerMissed);
    if (missPending || (rival && work->walkerHealth <= 0.0f && !player1Missed)) {
        PlayerDropCarried(entity, work);
        if (!voiced) {
            if (rival) PlayRivalLine(RivalLine(work->physicsKind, StageNumber, kRivalDeath, work->walkerHealth));
            else PlayVoice(DeathVoice(work->physicsKind));
        }
        // A rival with health left drops what it carries and speaks, but keeps its action.
        if (!(rival && work->walkerHealth > 0.0f)) {
            entity->action = kActionMissed;
            work->motion.requestedEntry = 59;
            entity->flags &= kHitClearedFlags;
        }
        return 1;
    }
    if (!voiced) {
        if (rival) PlayRivalLine(RivalLine(work->physicsKind, StageNumber, kRivalHurt, work->walkerHealth));
        else if (const int sound = HurtSound(work->physicsKind); sound >= 0) SePlay(sound);
    }
    return 1;
}

namespace {

// The enemy work of the last object that touched the player, when that was an
// enemy (lists 2 and 3) carrying one.
const EnemyWork* LastTouchingEnemy(const EntityData* entity) {
    const CollisionInfo* info = entity->colli;
    const CollisionInfo* last = info ? info->lastOther : nullptr;
    if (!last || (last->type != 2 && last->type != 3) || !last->owner) return nullptr;
    return static_cast<const EnemyWork*>(last->owner->work2);
}

} // namespace

// The first matching source sets the amount, then the kinds on both sides scale it. Kind 14 hit
// through attribute 8 by a kind 13 opponent loses 4.9 * 0.7 * 0.8 = 2.744.
void PlayerWalkerDamage(EntityData* entity, PlayerWork* work) {
    const int n = work->playerIndex;
    Task* task = n < 8 ? PlayerTasks[n] : nullptr;
    const int other = FindOtherPlayer(n);
    const int otherKind = (other >= 0 && PlayerWorks[other]) ? PlayerWorks[other]->physicsKind : -1;
    const bool darkOther = otherKind == 14;
    float d;
    // Option 1 of two-player mode makes the hit free, though the lighter sound still plays.
    if (TwoPlayerMode && TwoPlayerOption == 1) d = 0.0f;
    else if (work->surfaceFlags & kSurfaceDamaging) d = 3.0f;
    else if (const EnemyWork* enemy = LastTouchingEnemy(entity)) d = enemy->auxF0;
    else if (HasHit(task, 8)) d = darkOther ? 5.88f : 4.9f;
    else if (HasHit(task, 10) || HasHit(task, 9)) d = darkOther ? 3.6f : 3.0f;
    else if (HasHit(task, 7)) d = 1.0f;
    else d = 3.0f;
    if (work->physicsKind == 14) d *= 0.7f;
    if (otherKind == 13) d *= 0.8f;
    SePlay(d > 2.0f ? 0x2015 : 0x2014);
    PlayerAddWalkerHealth(n, -d);
    // Zero health is reported here, before the caller looks for a pending miss.
    if (work->walkerHealth <= 0.0f) PlayerMissed(n);
}
