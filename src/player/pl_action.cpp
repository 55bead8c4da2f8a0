// Shared actions of the character families: each entry sets the family's
// action byte, the requested motion and a few fields; the family's own
// machine then runs that action. Action and motion numbers are the ones
// every family shares for these entries.
#include "src/player/pl_action.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/player/playersub.h"

#include <algorithm>
#include <cmath>

using colli::Dot;
using colli::Length;
using colli::Scale;
using colli::Sub;

namespace {

// Entity bits every action entry clears: path surface, 0x400 and on a path.
constexpr std::uint16_t kEntryClearMask = 0xDAFF;
constexpr std::uint16_t kCarrying = kEntityCarrying;
// In 0x10000 angle units 0x11C7 is about 25 degrees and 0x2000 is 45. Ground flatter than the
// first gets the level stands, ground between the two gets the sloped stands.
constexpr float kCos25 = 0.90630778f; // cos 0x11C7
constexpr float kCos45 = 0.70710678f; // cos 0x2000

// The mask keeps the index within 0 to 7, so a stray playerIndex cannot reach past an eight-entry
// table.
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
// Writes the request alone. A nextEntry from an earlier motion stays in place unless the caller
// sets it too, as MotionNext does.
void Motion(PlayerWork* work, int entry) { work->motion.requestedEntry = static_cast<std::int16_t>(entry); }
void MotionNext(PlayerWork* work, int entry, int next) {
    Motion(work, entry);
    work->motion.nextEntry = static_cast<std::int16_t>(next);
}
void Action(EntityData* entity, int action) { entity->action = static_cast<std::uint8_t>(action); }
// Unlike a bare Action, this also drops the bits outside kEntryClearMask (0x2500). Callers that
// must keep some of them use Action and clear their own selection.
void Entry(EntityData* entity, int action) {
    Action(entity, action);
    entity->flags &= kEntryClearMask;
}
// Action 54 with the player's bit set in EventHoldMask. The routines that return to standing test
// this first, so that they don't overwrite the held action.
bool HeldByEvent(const EntityData* entity, const PlayerWork* work) {
    return entity->action == 54 && (EventHoldMask & (1u << Index(work)));
}
bool Carrying(const EntityData* entity) { return (entity->flags & kCarrying) != 0; }
bool OnGround(const EntityData* entity) { return (entity->flags & kEntityOnGround) != 0; }
bool HasControl(const EntityData* entity) { return !(entity->flags & kPlayerNoControl); }
Task* PlayerTask(const PlayerWork* work) { return PlayerTasks[Index(work)]; }
// Zero along +x and a quarter turn along +z. atan2 is signed, so a negative z gives a negative
// yaw, not one wrapped to 16 bits.
std::int32_t Yaw(float x, float z) { return static_cast<std::int32_t>(std::atan2(z, x) * kRadiansToAngle); }

void PlaySoundAt(int id, const EntityData* entity) {
    const float at[3] = {entity->pos.x, entity->pos.y, entity->pos.z};
    SePlayAt(id, at, nullptr, 0, 127);
}

// What the land probes found around the player. The foot probe gives the
// ground (its floor height and flags) and the ceiling (the surface above the
// feet); the front probe, taken ahead of the player at a little above its
// head height, lands on the top of a ledge in reach, so its floor is the
// ledge. The wall is the push-out normal the land collision leaves.
// "Ground flags" with a bare bit (the path surface 0x100, water 2) read the
// copy that the land collision and the ground snap keep in surfaceFlags.
float LedgeHeight(const PlayerWork* work) { return work->frontProbe.floorHeight; }
float CeilingHeight(const PlayerWork* work) { return work->footProbe.aboveHeight; }
std::uint32_t GroundFlags(const PlayerWork* work) { return work->footProbe.floorFlags; }
const qzVector& WallNormal(const PlayerWork* work) { return work->pushNormal; }

// The idle motions begin here for each character.
int IdleBase(int character) {
    // PlayerSetStandingMotion counts the base and the two entries after it as idle motions, so for
    // character 0 the range is 88 to 90.
    switch (character) {
    case 0: return 88;
    case 1: return 176;
    case 5: return 141;
    case 6: return 139;
    default: return 87;
    }
}

// 4 when the facing, flattened on the ground, looks to the downhill side
// (0x4000 to 0xC000 from the fall line), else 5.
bool FacesDownhillSide(const EntityData* entity, const PlayerWork* work) {
    const qzVector& n = work->groundNormal;
    qzVector facing = {1.0f, 0.0f, 0.0f};
    PlayerVecToWorld(&facing, entity);
    // Taking out the part along the normal leaves the facing as it lies in the ground plane.
    // Gravity treated the same way on the next line gives the fall line.
    const qzVector f = Sub(facing, Scale(n, Dot(facing, n)));
    const qzVector g = Sub(GravityDirection, Scale(n, Dot(GravityDirection, n)));
    const float lf = Length(f), lg = Length(g);
    // Level ground has no fall line, and a facing along the normal has no direction in the plane.
    // Both would divide by zero below, so they answer false.
    if (lf == 0.0f || lg == 0.0f) return false;
    const qzVector fu = Scale(f, 1.0f / lf), gu = Scale(g, 1.0f / lg);
    // The mask turns a signed angle into 0 to 0xFFFF so that one range test covers both sides:
    // -0x4000 becomes 0xC000. Facing exactly along the fall line gives 0, hence false.
    const int angle = AngleBetween(&n, &gu, &fu) & 0xFFFF;
    return angle >= 0x4000 && angle <= 0xC000;
}

// 1 on ground square to gravity, falling towards 0 as it nears a wall. Measuring against
// GravityDirection instead of world Y keeps this right when gravity is turned.
float GroundCosine(const PlayerWork* work) { return -Dot(work->groundNormal, GravityDirection); }

// The last upgrade of each character: the one that enables the flute.
std::uint32_t FluteUpgrade(int character) {
    // Each value is a single bit of upgradeBits. Characters without a case get 0, which
    // PlayerAddFluteContextAction treats as not having the upgrade.
    switch (character) {
    case 0: return 1u << 5;
    case 1: return 1u << 19;
    case 4: return 1u << 14;
    case 5: return 1u << 28;
    case 6: return 1u << 9;
    case 7: return 1u << 24;
    default: return 0;
    }
}

// The facing as the in-front queries measure bearings.
int FacingBearing(const EntityData* entity) { return 0x4000 - entity->rot.y; }

// A pickable object in front of the player, within reach in height.
Task* PickableInFront(const EntityData* entity, const PlayerWork* work) {
    Task* task = PlayerTask(work);
    if (!task) return nullptr;
    Task* object = CollisionNearestTagged0x92InFront(task, FacingBearing(entity));
    if (!object || !object->entity) return nullptr;
    // Only the nearest object is judged. If it lies more than 1.499 above or below, the answer is
    // null even when another one stands farther away.
    return std::fabs(object->entity->pos.y - entity->pos.y) <= 1.499f ? object : nullptr;
}

// Caps forward speed alone: a slower or negative speed.x stays as it is, and y and z are
// untouched.
void LimitToWalk(PlayerWork* work) { work->speed.x = std::min(work->speed.x, work->physics.walkSpeed); }

} // namespace

// --- Ledges ---

int PlayerFindLedge(EntityData* entity, PlayerWork* work) {
    // The heights below are compared along world Y, which makes sense only while gravity points
    // almost straight down.
    if (!(GravityDirection.y < -0.99999f) || (entity->flags & kEntityPathSurface)) return 0;
    if (GroundFlags(work) & 0x9003282u) return 0;
    if (work->characterId == 3) return 0;
    // The lower end of the reach; the upper end is 4 above it. With the feet at 0 and a height of
    // 10, a ledge from 7 to 11 is accepted, or from 5 to 9 for character 2.
    const float g = entity->pos.y + work->physics.height - (work->characterId == 2 ? 5.0f : 3.0f);
    const float ledge = LedgeHeight(work);
    if (ledge < g || ledge > g + 4.0f) return 0;
    // The ledge's top: (0, 1, 0) turned about Z and then X keeps y = cos z cos x.
    const float topY = std::cos(static_cast<float>(work->frontProbe.floorAngleZ) * kQzRadPerAng) *
                       std::cos(static_cast<float>(work->frontProbe.floorAngleX) * kQzRadPerAng);
    // 0.9848 is the cosine of 10 degrees, so a top that slopes more than that is refused.
    if (topY < 0.9848f) return 0;
    // The feet must be at least 5 above the floor, otherwise a ledge that can be reached from a
    // stand would be taken as a hang.
    if (entity->pos.y - work->footProbe.floorHeight < 5.0f) return 0;
    return 1;
}

int PlayerCanGrabLedge(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (!PlayerFindLedge(entity, work) || move->velocity.y > 0.0f || work->noControlTimer != 0) return 0;
    // The stick decides first: class 3 or more grabs, 1 or 2 refuses. Only class 0 leaves the
    // choice to the facing, which must also reach class 3.
    const int stick = PlayerClassifyInputVsPush(work, entity);
    if (stick >= 3) return 1;
    if (stick != 0) return 0;
    return PlayerClassifyFacingVsPush(work, entity) >= 3 ? 1 : 0;
}

// Turns the player to the wall, moves him against the ledge and starts action 39. The height comes
// straight from the front probe, so that probe must still rest on the ledge PlayerFindLedge
// accepted. A zero normal gives no direction to turn to and changes nothing.
void PlayerFaceWall(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const qzVector n = WallNormal(work);
    if ((n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) || work->characterId == 3) return;
    // The normal points out of the wall, so its negative faces the wall. The wanted yaw gets the
    // same value, or later turning would pull the player away again.
    const std::int32_t yaw = Yaw(-n.x, -n.z);
    entity->rot.y = yaw;
    move->wantedRotation.y = yaw;
    const bool fox = work->characterId == 2;
    const float d = work->physics.radius * (fox ? 0.7f : 0.65f);
    // Moves the player against the normal, into the wall, by part of the radius. With a radius of
    // 4 and a normal of (1, 0, 0), x drops by 2.6, or by 2.8 for character 2.
    entity->pos.x -= d * n.x;
    entity->pos.z -= d * n.z;
    // On an upright wall n.y is 0 and the feet end one body height below the ledge. Character 2
    // ends 4 units higher than that.
    entity->pos.y = LedgeHeight(work) - d * n.y - (fox ? work->physics.height - 4.0f : work->physics.height);
    PlayerStopMotion(work, move);
    Action(entity, 39);
    Motion(work, 62);
    // The sound follows physicsKind, not characterId, so the two can differ here. Kinds without a
    // case stay silent.
    switch (work->physicsKind) {
    case 0:
    case 4: PlaySoundAt(0x3003, entity); break;
    case 1: PlaySoundAt(0x3015, entity); break;
    case 5: PlaySoundAt(0x3014, entity); break;
    case 15: PlaySoundAt(0x3020, entity); break;
    case 2: VoicePlay(2, 1719); break;
    case 3: VoicePlay(2, 1716); break;
    case 8: VoicePlay(2, 2665); break;
    default: break;
    }
}

void PlayerSnapToLedge(EntityData* entity, PlayerWork* work) {
    const float f = work->characterId == 2 ? 3.76f : work->characterId == 3 ? 4.34f : 3.12f;
    // A local offset: forward by the character's distance and up by what is missing to the ledge.
    // It has to be taken before the position changes, since the height is relative to the current
    // one.
    qzVector v = {f, LedgeHeight(work) - entity->pos.y, 0.0f};
    PlayerVecToWorld(&v, entity);
    entity->pos = colli::Add(entity->pos, v);
}

int PlayerStartLedgeHang(EntityData* entity, PlayerWork* work) {
    // Action 40 is already the climb, so asking again must not restart its motion.
    if (entity->action == 40) return 0;
    // The button is tested before the stick, so a press climbs with motion 64 even when the stick
    // would have chosen 63 or let go.
    if (HasControl(entity) && ButtonAPressed[Index(work)]) {
        Action(entity, 40);
        Motion(work, 64);
        return 1;
    }
    const int stick = PlayerClassifyInputVsPush(work, entity);
    if (stick >= 3) {
        Action(entity, 40);
        Motion(work, 63);
        return 1;
    }
    // Classes 1 and 2 let go. The four counts of noControlTimer make PlayerCanGrabLedge refuse
    // meanwhile, so the player doesn't catch the same ledge at once.
    if (stick >= 1) {
        Action(entity, 10);
        Motion(work, 15);
        work->noControlTimer = 4;
        return 1;
    }
    return 0;
}

// --- Standing ---

void PlayerStand(EntityData* entity, PlayerWork* work) {
    // A held player keeps action, counter and motion alike.
    if (HeldByEvent(entity, work)) return;
    Action(entity, 0);
    work->actionCounter = 0;
    PlayerSetStandingMotion(entity, PlayerMoveWorks[Index(work)], work);
}

std::uint8_t StageWaterFlag;
// Asked only for character 5 while StageWaterFlag is set, and may stay null. A result of exactly 1
// selects motion 216; other results fall through to the usual stands.
int (*WaterStandHook)(EntityData* entity, PlayerWork* work);

// Chooses by the ground's slope. Up to 25 degrees, or on a path surface, come the level stands and
// idles; from 25 to 45 the sloped stands. On steeper ground the current motion stays and only the
// counter moves on.
void PlayerSetStandingMotion(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const int requested = work->motion.requestedEntry;
    // These motions must not be replaced by a stand. Returning here also leaves actionCounter
    // alone, so the idle wait doesn't run during them.
    switch (requested) {
    case 26:
    case 63:
    case 64:
    case 16:
    case 17:
    case 27: return;
    default: break;
    }
    if (requested == 116 && (work->characterId == 4 || work->characterId == 5)) return;

    const int b = IdleBase(work->characterId);
    const float c = GroundCosine(work);
    const bool pathSurface = (work->surfaceFlags & kSurfacePath) != 0;
    if (!pathSurface && c <= kCos25 && c >= kCos45) {
        // PlayerStand passes the table entry unchecked, so move may be null. The own yaw then
        // stands in, the difference is 0 and a sloped stand is chosen.
        const std::int32_t wanted = move ? move->wantedRotation.y : entity->rot.y;
        // More than 0x200, nearly 3 degrees, left to turn: motion 6, the slowest of the run
        // motions, plays at a low rate so that the feet move during the turn.
        if (AngleDiffAbs(entity->rot.y, wanted) > 0x200) {
            Motion(work, 6);
            work->motionSpeedParam = 0.1f;
        } else {
            Motion(work, FacesDownhillSide(entity, work) ? 4 : 5);
        }
    } else if (pathSurface || c > kCos25) {
        const bool idle = requested >= b && requested <= b + 2;
        if (work->characterId == 5 && StageWaterFlag && WaterStandHook && WaterStandHook(entity, work) == 1) {
            Motion(work, 216);
        } else if (!(requested >= 0 && requested <= 3) && !idle) {
            // Reached only when neither a basic stand (0 to 3) nor an idle is requested, so
            // calling this every frame doesn't restart either of them.
            Motion(work, 0);
        }
        // Motion 1 lasts until the counter passes 180, then gives way to 0 with a fresh wait.
        if (work->motion.requestedEntry == 1 && work->actionCounter > 180) {
            Motion(work, 0);
            work->actionCounter = 0;
        }
        if (work->actionCounter > 900) {
            work->actionCounter = 0;
            // Truncation gives 0 or 1 with nearly equal chance: a Rand of 16000 yields 0.97 and so
            // 0, while 32767 yields 1.98 and so 1. The third idle, b + 2, is not picked here.
            const int r = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 1.99f);
            Motion(work, b + r);
            PlayerIdleVoice(work, r);
            work->motion.nextEntry = 0;
        }
    }
    const int now = work->motion.requestedEntry;
    const bool idle = now >= b && now <= b + 2;
    // Tested against the motion just chosen, not the one at entry. During an idle the counter
    // moves on odd logic frames only, which doubles the wait until the next one.
    if (!idle || (LogicFrameCounter & 1)) ++work->actionCounter;
}

void PlayerSetCarryStandMotion(EntityData* entity, PlayerMoveWork*, PlayerWork* work) {
    const int requested = work->motion.requestedEntry;
    if (requested == 34 || requested == 48 || requested == 79) return;
    // Flat ground takes the carry stand whatever the surface; the path
    // surface only keeps the sloped stands (36, 37) from being chosen.
    const float c = GroundCosine(work);
    if (c > kCos25) {
        // Requested only on a change, so a carry stand already asked for is left alone.
        if (requested != 35) Motion(work, 35);
        return;
    }
    // A path surface beyond 25 degrees, or ground beyond 45, keeps whatever motion was requested
    // last.
    if ((work->surfaceFlags & kSurfacePath) || c < kCos45) return;
    Motion(work, FacesDownhillSide(entity, work) ? 36 : 37);
}

int PlayerCheckStandStill(EntityData* entity, PlayerWork* work) {
    // Speed must be exactly 0, not just small, so the drag or friction has to finish first.
    if (PlayerHasInput(entity, work) || work->speed.x != 0.0f) return 0;
    if (!Carrying(entity)) {
        PlayerStand(entity, work);
        return 1;
    }
    // An object that can be both lifted and pushed is treated as lifted, since that bit is tested
    // first. Both share motion 44 and differ in the action; others get the plain carry stand.
    const unsigned interaction = static_cast<unsigned>(PlayerGetObjectInteraction(work, entity));
    if (interaction & kInteractLift) {
        Action(entity, 23);
        Motion(work, 44);
    } else if (interaction & kInteractPush) {
        Action(entity, 22);
        Motion(work, 44);
    } else {
        Action(entity, 21);
        Motion(work, 35);
    }
    return 1;
}

int PlayerUpdateRestMotion(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    PlayerAlignToFrontObject(move, entity, work);
    // The value before the increment is compared, so counting from 0 the 301st call matches. It
    // matches for one call only; after that just the button can move motion 70 on to 71.
    const std::int16_t before = work->actionCounter++;
    if ((before == 300 || ButtonBXPressed[Index(work)]) && work->motion.requestedEntry == 70) {
        Motion(work, 71);
        work->motion.nextEntry = 0;
    }
    // Once the request reads 0 the rest is over and control goes back to standing. The 0 queued
    // behind motion 71 leads here.
    if (work->motion.requestedEntry == 0 && !HeldByEvent(entity, work)) {
        Action(entity, 0);
        work->actionCounter = 0;
        PlayerSetStandingMotion(entity, move, work);
    }
    return 0;
}

// --- Running ---

void PlayerSetRunMotion(EntityData* entity, PlayerWork* work) {
    const int requested = work->motion.requestedEntry;
    if (requested == 26 || requested == 27 || requested == 34) return;
    const PlayerPhysics& p = work->physics;
    // The slope's acceleration is weighted in, so the motion changes before the speed itself does:
    // speed 2 with a slope of -0.1 counts as 1.5. A value equal to a limit still takes the slower
    // motion.
    const float v = work->speed.x + 5.0f * work->slopeAccel;
    if (Carrying(entity))
        Motion(work, v > p.jogSpeed ? 32 : 38);
    else if (v > p.topSpeed)
        Motion(work, 10);
    else if (v > p.runSpeed)
        Motion(work, 9);
    else if (v > p.jogSpeed)
        Motion(work, 8);
    else if (v > p.walkSpeed)
        Motion(work, 7);
    else
        Motion(work, 6);

    // The lean is four times the yaw change since history entry 3, capped at 0x1D00, which a turn
    // of 0x740 already reaches. Below jog speed or without history the target stays 0 and the body
    // straightens.
    std::int32_t target = 0;
    if (work->speed.x >= p.jogSpeed) {
        qzAngle3 before{};
        if (PlayerGetHistory(Index(work), 3, nullptr, &before))
            target = std::clamp(4 * AngleDiff(entity->rot.y, before.y), -0x1D00, 0x1D00);
    }
    // Closes a quarter of the gap per call: from 0 towards 7424 it goes to 1856, then 3248.
    // Integer division drops the rest, so it stops moving once within 3 units.
    work->leanAngle += (target - work->leanAngle) / 4;
    work->motionSpeedParam = work->speed.x + 20.0f * work->slopeAccel;
}

// Returns 0 while the ground or an object still carries the player, otherwise picks an action and
// returns 1. The tests run in order of priority: stop at the edge, path surface, carried object,
// plain fall.
int PlayerLeaveGround(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & (kEntityOnGround | kEntityOnObject)) return 0;
    const int n = Index(work);
    const int character = work->characterId;
    const bool speedster = character == 0 || character == 1;
    const bool running = entity->action == 1 || (speedster && entity->action >= 61 && entity->action <= 68);
    const qzVector& w = WallNormal(work);
    // The pass bit 0x8000000 of the second surface-flags word (the copy of
    // the ground's flags) is not tested: the same bit is the land cache's
    // "polygons rebuilt every step", which every moving platform carries and
    // the copy takes from it, so the test would refuse the edge stop on every
    // moving platform (the sinking platforms of the rival race among them),
    // while no land here sets the bit for the shrunk characters' pass alone.
    const bool edgeCase = n < 2 && PlayerControlEnabled[n] &&
                          character != 6 && character != 7 && running && work->noControlTimer == 0 &&
                          Dot(GravityDirection, work->groundNormal) < -0.9848f &&
                          work->speed.x >= work->physics.walkSpeed && w.x == 0.0f && w.y == 0.0f && w.z == 0.0f;
    // Considered only when running at walk speed or more from ground within 10 degrees of level,
    // with no wall touched. The test n < 2 comes first in the condition and guards the index into
    // PlayerControlEnabled.
    if (edgeCase) {
        // Deep means a drop of 60 or more. When gravity doesn't point down, the drop is measured
        // to the surface above instead of the floor.
        const bool deep = GravityDirection.y < 0.0f ? entity->pos.y - 60.0f >= work->footProbe.floorHeight
                                                    : CeilingHeight(work) >= entity->pos.y + 60.0f;
        if (deep && !(GroundFlags(work) & 0x2002u)) {
            Action(entity, 11);
            Motion(work, 61);
            PlayerStopMotion(work, move);
            // Puts back an earlier recorded position and rotation, so the player isn't left beyond
            // the edge. Speed is cleared before this, or he would slide off again.
            PlayerGetHistory(n, 2, &entity->pos, &entity->rot);
            work->actionCounter = 0;
            switch (work->physicsKind) {
            case 0:
            case 4:
            case 6: PlaySoundAt(0x3002, entity); break;
            case 1:
            case 13: PlaySoundAt(0x3014, entity); break;
            case 5: PlaySoundAt(0x3013, entity); break;
            case 7: PlaySoundAt(0x300C, entity); break;
            case 14: PlaySoundAt(0x301A, entity); break;
            case 15: PlaySoundAt(0x3022, entity); break;
            case 2: VoicePlay(2, 1631); break;
            case 3: VoicePlay(2, 1630); break;
            case 8: VoicePlay(2, 2674); break;
            default: break;
            }
            return 1;
        }
        Action(entity, 10);
        Motion(work, 15);
        return 1;
    }
    // Only the action changes here; the motion that was playing goes on.
    if (entity->flags & kEntityPathSurface) {
        Action(entity, 6);
        return 1;
    }
    if (Carrying(entity)) {
        // An object with the throw bit stays in hand during the fall under action 28. Others are
        // dropped first, and the player then falls with empty hands.
        if (static_cast<unsigned>(PlayerGetObjectInteraction(work, entity)) & kInteractThrow) {
            Action(entity, 28);
            Motion(work, 47);
            return 1;
        }
        PlayerDropCarried(entity, work);
    }
    Action(entity, 10);
    Motion(work, 15);
    return 1;
}

// --- Objects ---

int PlayerEnterMotion26(EntityData* entity, PlayerWork* work) {
    // The action follows the speed, but motion 26 plays over both: PlayerSetStandingMotion and
    // PlayerSetRunMotion return early while it is requested.
    if (work->speed.x > 0.0f) {
        Action(entity, 1);
    } else {
        Action(entity, 0);
        work->actionCounter = 0;
    }
    Motion(work, 26);
    // Clears 0x100 and 0x400 but keeps 0x2000, which Entry would clear as well.
    entity->flags &= 0xFAFF;
    return 1;
}

int PlayerStartObjectAction(EntityData* entity, PlayerWork* work) {
    const int c = PlayerClassifyInputOnSlope(entity, work);
    if (c == 0) return 0;
    // The lift bit wins over the stick's class, so a liftable object gets action 34 for every
    // class but 0. Otherwise class 4 selects action 14, with the same motion as
    // PlayerEnterAction14, and the rest select 32.
    if (static_cast<unsigned>(PlayerGetObjectInteraction(work, entity)) & kInteractLift) {
        Action(entity, 34);
        Motion(work, 41);
        if (work->characterId == 2) VoicePlay(2, 1731);
        if (work->characterId == 3) VoicePlay(2, 1728);
    } else if (c == 4) {
        Action(entity, 14);
        Motion(work, 19);
    } else {
        Action(entity, 32);
        Motion(work, 40);
    }
    return 1;
}

int PlayerReleaseObject(EntityData* entity, PlayerWork* work) {
    if (Carrying(entity)) return 0;
    if (OnGround(entity)) {
        PlayerStand(entity, work);
    } else {
        Action(entity, 10);
        Motion(work, 15);
    }
    // Clears the top flag bit on the touched object, as PlayerDropCarried does for a carried one.
    // This needs the pointer, so it comes before touchedTask is set to null.
    if (Task* touched = work->touchedTask; touched && touched->entity) touched->entity->flags &= 0x7FFF;
    work->touchedTask = nullptr;
    return 1;
}

void PlayerDropCarried(EntityData* entity, PlayerWork* work) {
    if (!Carrying(entity)) return;
    // Asked before the carry bit and carriedTask are cleared below, so the query still sees the
    // carrying state.
    const unsigned interaction = static_cast<unsigned>(PlayerGetObjectInteraction(work, entity));
    Task* carried = work->carriedTask;
    entity->flags &= static_cast<std::uint16_t>(~kCarrying);
    if (carried && carried->entity) {
        carried->entity->flags &= 0x7FFF;
        if (interaction & kInteractThrow) {
            if (auto* objectMove = static_cast<PlayerMoveWork*>(carried->work2)) {
                // One unit forward and one up in the player's frame, turned to the world, so the
                // object leaves in the direction he faces. An object that has both bits is thrown,
                // not pushed.
                qzVector v = {1.0f, 1.0f, 0.0f};
                PlayerVecToWorld(&v, entity);
                objectMove->velocity = v;
            }
        } else if (interaction & kInteractPush) {
            PlayerPushObjectAway(carried->entity, work, entity);
        }
    }
    work->carriedTask = nullptr;
}

void PlayerDropAndStand(EntityData* entity, PlayerWork* work) {
    // The drop happens even while an event holds the player; only the return to standing is
    // skipped then.
    PlayerDropCarried(entity, work);
    if (HeldByEvent(entity, work)) return;
    Action(entity, 0);
    work->actionCounter = 0;
    PlayerSetStandingMotion(entity, PlayerMoveWorks[Index(work)], work);
}

int PlayerPushHoldCount(EntityData* entity, PlayerWork* work) {
    if (!(GamePads[Index(work)].held & 0x602u)) {
        work->actionCounter = 0;
        return 0;
    }
    const Task* touched = work->touchedTask;
    // Without a touched object in mode 10 the answer is 0, but the counter keeps its value, unlike
    // when the buttons are let go.
    if (!touched || !touched->entity || touched->entity->mode != 10) return 0;
    if (PlayerHasInput(entity, work)) {
        work->actionCounter = 0;
        return 1;
    }
    // Counts below 60 are not advanced here, so the counter must be brought to 60 elsewhere. From
    // 60 on, sixty calls return 0 and the next, which finds 120, returns 1.
    if (work->actionCounter < 60) return 0;
    return work->actionCounter++ >= 120 ? 1 : 0;
}

int PlayerReleaseCountdown(EntityData* entity, PlayerWork* work) {
    // At zero the stick alone decides: the answer is 1 when it rests and 0 while it is in use.
    if (work->actionCounter == 0) return PlayerHasInput(entity, work) ? 0 : 1;
    if (!(GamePads[Index(work)].held & 0x602u)) {
        work->actionCounter = 0;
        return 1;
    }
    // A count of 2 returns 0 for two calls as it falls to 1 and then 0; the call after that is
    // answered by the zero test at the top.
    if (--work->actionCounter < 0) {
        work->actionCounter = 60;
        return 1;
    }
    return 0;
}

int PlayerApproachFrontObject(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    // Counts even when no object is in front, and stops at 60. From then on the player is no
    // longer moved, and the result depends on the button being held.
    if (work->actionCounter < 60) ++work->actionCounter;
    const Task* object = PickableInFront(entity, work);
    if (!object) return 0;
    if (work->actionCounter >= 60) return ButtonBXHeld[Index(work)] ? 1 : 0;
    const qzVector& at = object->entity->pos;
    const float dx = at.x - entity->pos.x, dz = at.z - entity->pos.z;
    const std::int32_t bearing = Yaw(dx, dz);
    // The wanted yaw turns towards the object first and the facing then follows it, each by a
    // limited step, so the facing chases this frame's value.
    move->wantedRotation.y = AngleApproach(bearing, 0x800, move->wantedRotation.y);
    entity->rot.y = AngleApproach(move->wantedRotation.y, 0xC00, entity->rot.y);
    const float target = work->characterId == 2 ? 5.5f : 4.5f;
    const float r = std::sqrt(dx * dx + dz * dz);
    // Leaves before the divisions by r below, so standing exactly on the object can't divide by
    // zero.
    if (r < target) return 1;
    // One unit per call, with the last step cut to the remainder so that the player stops exactly
    // at the distance. With a target of 4.5, r goes 7, 6, 5, 4.5.
    const float step = r <= target + 1.0f ? r - target : 1.0f;
    entity->pos.x += dx / r * step;
    entity->pos.z += dz / r * step;
    return 1;
}

// --- Action entries ---

void PlayerEnterAction14(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Entry(entity, 14);
    Motion(work, 19);
    qzVector normal = work->pushNormal;
    // No stored push-out normal: the collision's own push vector is used instead. Only the wanted
    // yaw is set from it, so the body isn't turned at once.
    if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) {
        if (Task* task = PlayerTask(work)) CollisionGetPushVector(task, &normal);
    }
    const qzVector against = Scale(normal, -1.0f);
    move->wantedRotation.y = GravityPlaneYaw(&against);
}

void PlayerEnterAction19(EntityData* entity, PlayerWork* work) {
    Entry(entity, 19);
    MotionNext(work, 31, 35);
    // Starts at 60 where actions 41 and 49 start at 0, because actionCounter has a different
    // meaning from one action to the next.
    work->actionCounter = 60;
    LimitToWalk(work);
}

void PlayerEnterAction20(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Entry(entity, 20);
    Motion(work, 53);
    PlayerStopMotion(work, move);
}

void PlayerEnterAction26(EntityData* entity, PlayerWork* work) {
    Entry(entity, 26);
    // The whole conjunction is the condition: 49 needs a target and a stage other than 90, and all
    // other cases get 50. PlayerEnterAction33 splits 51 and 52 in the same way.
    Motion(work, work->targetCount != 0 && StageNumber != 90 ? 49 : 50);
}

void PlayerEnterAction33(EntityData* entity, PlayerWork* work) {
    Entry(entity, 33);
    Motion(work, work->targetCount != 0 && StageNumber != 90 ? 51 : 52);
}

void PlayerEnterAction41(EntityData* entity, PlayerWork* work) {
    Entry(entity, 41);
    Motion(work, 69);
    work->actionCounter = 0;
    LimitToWalk(work);
}

void PlayerEnterAction42(EntityData* entity, PlayerWork* work) {
    Entry(entity, 42);
    Motion(work, 72);
    // Character 3 shares the second sound but passes a wait of 42 instead of 20. Characters
    // without a case get no sound.
    switch (work->characterId) {
    case 0:
    case 2:
    case 4:
    case 6: CreatePSubCallSEWithWait(0x2005, 20); break;
    case 1:
    case 5:
    case 7: CreatePSubCallSEWithWait(0x2006, 20); break;
    case 3: CreatePSubCallSEWithWait(0x2006, 42); break;
    default: break;
    }
}

void PlayerEnterAction48(EntityData* entity, PlayerWork* work) {
    Entry(entity, 48);
    MotionNext(work, 84, 0);
}

void PlayerEnterAction49(EntityData* entity, PlayerWork* work) {
    Entry(entity, 49);
    Motion(work, 69);
    work->actionCounter = 0;
    LimitToWalk(work);
}

void PlayerStartFlute(EntityData* entity, PlayerWork* work) {
    Entry(entity, 45);
    MotionNext(work, 82, 0);
    CreatePsExecuteFlute(Index(work));
}

void PlayerStartFlute2(EntityData* entity, PlayerWork* work) {
    Entry(entity, 46);
    // Differs from PlayerStartFlute in the motion that follows: 83 here, 0 there.
    MotionNext(work, 82, 83);
    CreatePsExecuteFlute(Index(work));
}

void PlayerStartFalling(EntityData* entity, PlayerWork* work) {
    Action(entity, 10);
    // Entry is not used here, so the on-path bit survives. World velocity lives in PlayerMoveWork,
    // which isn't passed in, and therefore stays as it was while the local speed is zeroed.
    entity->flags &= static_cast<std::uint16_t>(~(kEntityPathSurface | 0x400));
    Motion(work, 15);
    work->speed = {0.0f, 0.0f, 0.0f};
    work->motionSpeedParam = 0.0f;
}

void PlayerStartCarrying(EntityData* entity, PlayerWork* work) {
    Entry(entity, 22);
    Motion(work, 43);
    Task* carried = work->facedTask;
    if (!carried) {
        // The owner of the last object the player's collision touched.
        const Task* task = PlayerTask(work);
        // Each link may be missing, so the chain is tested step by step and ends in null.
        const CollisionInfo* info = task && task->entity ? task->entity->colli : nullptr;
        carried = info && info->lastOther ? info->lastOther->owner : nullptr;
    }
    work->carriedTask = carried;
    // The bit is set even when no object was found. PlayerDropCarried allows for a null
    // carriedTask and still clears the bit.
    entity->flags |= kCarrying;
}

void PlayerStartPetting(EntityData* entity, PlayerWork* work) {
    Entry(entity, 43);
    Motion(work, 78);
    work->actionCounter = 0;
    CreateVobinadeExec(Index(work));
}

// --- Context actions ---

int PlayerPushContextAction(PlayerWork* work, int code) {
    // A full ring keeps its first eight codes: the count never passes the
    // ring, so readers and the count's byte both stay in range.
    if (work->contextActionCount >= 8) return 0;
    // The codes pushed by the routines below are the action numbers the entries above set, such as
    // 22 for carrying and 41 or 49 for those actions. They must fit a byte.
    work->contextActions[work->contextActionCount++] = static_cast<std::uint8_t>(code);
    return 1;
}

int PlayerAddFluteContextAction(EntityData*, PlayerWork* work) {
    const std::uint32_t upgrade = FluteUpgrade(work->characterId);
    const int object = work->contextObject;
    // With the upgrade, objects 45 and 46 offer their own number and 48 offers nothing. Without
    // it, 45 and 48 both offer action 48 and 46 offers nothing.
    if (upgrade && (work->upgradeBits & upgrade)) {
        if (object == 46 || object == 45) return PlayerPushContextAction(work, object);
        return 0;
    }
    if (object == 45 || object == 48) return PlayerPushContextAction(work, 48);
    return 0;
}

int PlayerAddObjectContextActionsFor(EntityData* entity, PlayerWork* work, unsigned interaction, int facingClass) {
    if (!OnGround(entity) || Carrying(entity)) return 0;
    const int action = entity->action;
    // Actions 18 to 58 are busy ones and get no new offers; characters 4 and 5 have a further
    // range, 61 to 76, of their own.
    if (action >= 18 && action <= 58) return 0;
    if ((work->characterId == 4 || work->characterId == 5) && action >= 61 && action <= 76) return 0;
    const bool deepWater = (work->surfaceFlags & kSurfaceWater) &&
                           std::fabs(work->footProbe.aboveHeight - work->footProbe.floorHeight) > 7.0f;
    // More than 7 units between the floor and the surface above it counts as deep and suppresses
    // the offers, except on stage 90.
    if (deepWater && StageNumber != 90) return 0;
    if (interaction == 0 || facingClass < 1 || facingClass > 4) return 0;

    // Becomes 1 if at least one code went in; it is not a count. With a full ring the pushes
    // return 0 and so can this.
    int pushed = 0;
    if (interaction & kInteractPush) pushed |= PlayerPushContextAction(work, 22);
    if (interaction & kInteractThrow) {
        Task* task = PlayerTask(work);
        // PickableInFront isn't used because it can't tell a missing object from one out of reach.
        // Here an object in reach offers 43 and 19, one too high or low offers 19 alone, and with
        // nothing in front 41 is offered.
        Task* pickable = task ? CollisionNearestTagged0x92InFront(task, FacingBearing(entity)) : nullptr;
        if (pickable && pickable->entity) {
            if (std::fabs(pickable->entity->pos.y - entity->pos.y) <= 1.499f)
                pushed |= PlayerPushContextAction(work, 43);
            pushed |= PlayerPushContextAction(work, 19);
        } else if ((task && CollisionNearestShotInFront(task, FacingBearing(entity))) || PlayerFrontObjectIsKind10(work, entity)) {
            pushed |= PlayerPushContextAction(work, 19);
        } else {
            pushed |= PlayerPushContextAction(work, 41);
        }
    }
    if (interaction & kInteractLift) pushed |= PlayerPushContextAction(work, 23);
    if (interaction & kInteractSpecial) pushed |= PlayerPushContextAction(work, 49);
    return pushed;
}

int PlayerAddObjectContextActions(EntityData* entity, PlayerWork* work) {
    // Repeated from the routine below so that the interaction query is skipped when its answer
    // couldn't be used.
    if (!OnGround(entity) || Carrying(entity)) return 0;
    const unsigned interaction = static_cast<unsigned>(PlayerGetObjectInteraction(work, entity));
    return PlayerAddObjectContextActionsFor(entity, work, interaction, PlayerClassifyFacingVsObject(work, entity));
}

int PlayerAddCarryContextAction(EntityData* entity, PlayerWork* work) {
    if (!Carrying(entity)) return 0;
    if (!(static_cast<unsigned>(PlayerGetObjectInteraction(work, entity)) & kInteractThrow)) return 0;
    // In the air action 33 is the single offer, and neither speed nor the carried object's shape
    // matters.
    if (!OnGround(entity)) return PlayerPushContextAction(work, 33);
    const Task* carried = work->carriedTask;
    // Only the first shape is looked at, and shapeCount is tested before it is read. A missing
    // object or collision simply counts as not having the attribute.
    const bool attribute6 = carried && carried->entity && carried->entity->colli &&
                            carried->entity->colli->shapeCount > 0 && carried->entity->colli->shapes[0].attribute == 6;
    // Attribute 6 offers action 26 even at a standstill. Other objects need walk speed for it, and
    // below that action 20 is offered.
    if (attribute6 || work->speed.x >= work->physics.walkSpeed) return PlayerPushContextAction(work, 26);
    return PlayerPushContextAction(work, 20);
}
