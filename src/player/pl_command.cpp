// The player command interface: posters, setters and queries over the player
// slots. A poster writes the pending bit, the command byte and the motion
// state the command needs; the family's command handler reads it in the
// player's next action-machine run and the end of that frame clears it.
#include "src/player/pl_command.h"

#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

// Local x and z speeds within this distance of zero are written as exactly zero by WriteVelocity.
constexpr float kLocalSnap = 0.001f;
constexpr float kPathRideMinSpeed = 5.0f;
constexpr int kLaunchTimedFrames = 30;
// Set in the flags of the carried object's entity, not in the player's.
constexpr std::uint16_t kObjectCarried = 0x8000;

bool IsPlayerIndex(int n) { return n >= 0 && n < 8; }

// The three blocks a poster writes; null when any is missing, so that a
// caller racing a character's death writes nothing.
struct Slot {
    EntityData* entity;
    PlayerMoveWork* move;
    PlayerWork* work;
};
// The task must exist too, although it is not handed back. On failure `slot` is left unwritten, so
// callers must return before using it.
bool SlotOf(int n, Slot* slot) {
    if (!IsPlayerIndex(n) || !PlayerTasks[n] || !PlayerEntities[n] || !PlayerMoveWorks[n] || !PlayerWorks[n])
        return false;
    *slot = {PlayerEntities[n], PlayerMoveWorks[n], PlayerWorks[n]};
    return true;
}

// There is one command byte per player, so a later post before the handler runs replaces the
// earlier code. Motion state written by the earlier poster stays unless the later one overwrites
// it.
void Post(EntityData* entity, int code) {
    entity->flags |= kEntityCommandPending;
    entity->command = static_cast<std::uint8_t>(code);
}

// Most launches check this first and write nothing, so that they cannot replace a waiting restart
// or change its motion state.
bool RestartPending(const EntityData* entity) {
    return (entity->flags & kEntityCommandPending) && entity->command == kCommandRestart;
}

// The caller's heading a is kept as 0x4000 - a, in the entity and in the
// move work's Y copy.
void WriteRotation(const Slot& s, int angleX, int angleY, int angleZ) {
    // A heading is measured from z toward x, while the entity's yaw runs from x toward z. Heading
    // 0 is therefore stored as 0x4000, and heading 0x4000 as 0.
    s.entity->rot.x = angleX;
    s.entity->rot.y = 0x4000 - angleY;
    s.entity->rot.z = angleZ;
    s.move->wantedRotation.y = s.entity->rot.y;
}

// Converts with the entity's current angles, so a caller that also sets the rotation must call
// WriteRotation first.
void WriteLocalSpeed(const Slot& s, const qzVector* speed) {
    s.work->speed = *speed;
    qzVector world = *speed;
    PlayerVecToWorld(&world, s.entity);
    s.move->velocity = world;
}

// The reverse of WriteLocalSpeed, and it depends on the current angles in the same way. Only the
// local x and z are snapped to zero; the local y and the world velocity are stored as given.
void WriteVelocity(const Slot& s, const qzVector* velocity) {
    s.move->velocity = *velocity;
    qzVector local = *velocity;
    PlayerVecToLocal(&local, s.entity);
    if (local.x >= -kLocalSnap && local.x <= kLocalSnap) local.x = 0.0f;
    if (local.z >= -kLocalSnap && local.z <= kLocalSnap) local.z = 0.0f;
    s.work->speed = local;
}

std::int32_t ToAngle(float radians) { return static_cast<std::int32_t>(radians * kRadiansToAngle); }

// Rounding can push a ratio just past 1, where acos and asin give NaN.
float Clamp1(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

// Finds the starting distance from the player's position, where StartRail is given it. The search
// result is seeded with the stored distance, so a null path leaves that unchanged.
void StartPathRide(int n, const PathRecord* path, int code, bool speedFloor) {
    Slot s;
    if (!SlotOf(n, &s)) return;
    Post(s.entity, code);
    s.work->ridePath = path;
    float distance = s.work->pathDistance;
    if (path) PathNearestPoint(path, &s.entity->pos, nullptr, &distance);
    s.work->pathDistance = distance;
    // Raises a slow start only: 3 becomes 5 and 8 stays 8. The world velocity is not touched here.
    if (speedFloor && s.work->speed.x < kPathRideMinSpeed) s.work->speed.x = kPathRideMinSpeed;
}

void StartRail(int n, const PathRecord* path, float distance, int code) {
    Slot s;
    if (!SlotOf(n, &s)) return;
    Post(s.entity, code);
    s.work->pathDistance = distance;
    s.work->ridePath = path;
    // Segment 0 is stored when there is no path to search.
    int index = 0;
    if (path) PathFindSegment(path, distance, &index);
    s.work->pathSegment = static_cast<std::uint16_t>(index);
}

// The suspended player's exec and display slots.
struct SuspendArea {
    Task* task;
    TaskFunc exec, display, displayAfterSorted, displaySorted, displayOverFade, displayLast, displayShadow;
};
// Room for a single suspended task. A null task means that nothing is suspended, which is also the
// starting state.
SuspendArea g_suspended;

} // namespace

// --- Posters ---

void PlayerSetCommand(int n, int command, int parameter) {
    // Needs only the entity and the work, so it does not go through SlotOf. It has no check for a
    // waiting restart and overwrites whatever command is pending.
    if (!IsPlayerIndex(n) || !PlayerEntities[n] || !PlayerWorks[n]) return;
    Post(PlayerEntities[n], command);
    PlayerWorks[n]->commandParam = static_cast<std::uint32_t>(parameter);
}

bool PlayerRestartPending(int n) { return IsPlayerIndex(n) && PlayerEntities[n] && RestartPending(PlayerEntities[n]); }

void PlayerLaunch(int n, const qzVector* velocity) {
    Slot s;
    if (!SlotOf(n, &s) || RestartPending(s.entity)) return;
    Post(s.entity, kCommandLaunch);
    WriteVelocity(s, velocity);
}

void PlayerLaunchWithSpeed(int n, const qzVector* speed, int angleX, int angleY, int angleZ, int frames) {
    Slot s;
    if (!SlotOf(n, &s) || RestartPending(s.entity)) return;
    Post(s.entity, kCommandLaunchLocal);
    // The frame count is kept in 16 bits. The rotation is written before the speed, which is
    // turned into the world by the new angles.
    s.work->noControlTimer = static_cast<std::uint16_t>(frames);
    WriteRotation(s, angleX, angleY, angleZ);
    WriteLocalSpeed(s, speed);
}

// The launch direction is the up axis of the given angles: a local speed of (0, speed, 0) is
// turned by them into the world velocity.
void PlayerLaunchAlongUp(int n, int angleX, int angleY, int angleZ, float speed, int frames) {
    Slot s;
    if (!SlotOf(n, &s) || RestartPending(s.entity)) return;
    Post(s.entity, kCommandLaunchUp);
    s.work->noControlTimer = static_cast<std::uint16_t>(frames);
    WriteRotation(s, angleX, angleY, angleZ);
    const qzVector up = {0.0f, speed, 0.0f};
    WriteLocalSpeed(s, &up);
}

// The direction is not normalized, so its length counts: (0, 2, 0) with scale 3 launches at 6.
void PlayerLaunchToward(int n, const qzVector* direction, float scale) {
    Slot s;
    if (!SlotOf(n, &s) || RestartPending(s.entity)) return;
    Post(s.entity, kCommandLaunchToward);
    // atan2(x, z) gives the heading that WriteRotation expects. Direction (1, 0, 0) has heading
    // 0x4000 and is stored as yaw 0, facing x. A vertical direction has heading 0, stored as
    // 0x4000.
    WriteRotation(s, 0, ToAngle(std::atan2(direction->x, direction->z)), 0);
    const qzVector velocity = {direction->x * scale, direction->y * scale, direction->z * scale};
    s.move->velocity = velocity;
    qzVector local = velocity;
    PlayerVecToLocal(&local, s.entity);
    s.work->speed = local;
}

void PlayerLaunchTimed(int n, const qzVector* speed, int angleX, int angleY, int angleZ) {
    Slot s;
    if (!SlotOf(n, &s)) return;
    Post(s.entity, kCommandLaunchTimed);
    // The time without control is fixed at 30 frames here, where the other launches with angles
    // take it from the caller.
    s.work->noControlTimer = kLaunchTimedFrames;
    WriteRotation(s, angleX, angleY, angleZ);
    WriteLocalSpeed(s, speed);
}

// Not refused in two-player play: the versus stages' updrafts (the lagoon's
// currents of stage 41, the highway's of stage 14) lift player 2 through it.
void PlayerSetForce(int n, const qzVector* force) {
    // Also refused once the stage is over. PlayerSetForceRaw writes the same force field with
    // neither check and posts no command.
    Slot s;
    if (!SlotOf(n, &s) || RestartPending(s.entity) || StageOver) return;
    Post(s.entity, kCommandForce);
    s.move->force = *force;
}

void PlayerStartPathRide(int n, const PathRecord* path) { StartPathRide(n, path, kCommandPathRide, true); }
void PlayerStartPathRide2(int n, const PathRecord* path) { StartPathRide(n, path, kCommandPathRide2, false); }
void PlayerStartRailGrind(int n, const PathRecord* path, float distance) {
    StartRail(n, path, distance, kCommandRailGrind);
}
void PlayerStartRailHang(int n, const PathRecord* path, float distance) {
    StartRail(n, path, distance, kCommandRailHang);
}

void PlayerHoldObject(int n, Task* object) {
    Slot s;
    // An unanswered request blocks a new one, so the first object asked for is kept.
    if (!SlotOf(n, &s) || s.work->heldRequestTask) return;
    Post(s.entity, kCommandHold);
    s.work->heldRequestTask = object;
}

void PlayerSetKnockBack(int n, const qzVector* velocity) {
    Slot s;
    if (!SlotOf(n, &s)) return;
    Post(s.entity, kCommandKnockBack);
    s.work->commandParam = 0;
    // The player faces against the knock, so it flies backward: a velocity of (-3, 0, 0) gives yaw
    // 0 and a local x speed of -3. This must come before WriteVelocity, which uses the new angles
    // to find the local speed.
    PlayerSetRotationFromVector(n, -velocity->x, 0.0f, -velocity->z);
    WriteVelocity(s, velocity);
}

// --- Setters ---

void PlayerSetVelocity(int n, const qzVector* velocity) {
    Slot s;
    if (SlotOf(n, &s)) WriteVelocity(s, velocity);
}

void PlayerSetLocalSpeed(int n, const qzVector* speed) {
    Slot s;
    if (SlotOf(n, &s)) WriteLocalSpeed(s, speed);
}

void PlayerSetRotation(int n, int angleX, int angleY, int angleZ) {
    Slot s;
    if (SlotOf(n, &s)) WriteRotation(s, angleX, angleY, angleZ);
}

// Writes the yaw straight from atan2(z, x), without the 0x4000 - a conversion of WriteRotation,
// because that angle is already measured from x toward z. The vector (0, 0, 1) gives 0x4000.
void PlayerSetRotationFromVector(int n, float x, float y, float z) {
    Slot s;
    if (!SlotOf(n, &s)) return;
    const float l2 = x * x + y * y + z * z;
    const float m2 = x * x + y * y;
    const float length = l2 > 0.0f ? std::sqrt(l2) : 0.0f;
    const float m = m2 > 0.0f ? std::sqrt(m2) : 0.0f;
    const float yaw = std::atan2(z, x);
    const float side = std::fabs(length * std::sin(yaw));
    // A vector along the Y axis (or none) has no tilt to derive: it stands
    // upright, facing the way the arithmetic gives.
    float tiltX = 0.0f, tiltZ = 0.0f;
    // Both lengths are divisors below, so the tilts are worked out only when neither is zero.
    if (side > 0.0f && m > 0.0f) {
        tiltX = std::acos(Clamp1(-z / side));
        tiltZ = std::asin(Clamp1(y / m)) - std::asin(Clamp1(std::sin(tiltX) * side / m));
    }
    s.entity->rot.x = ToAngle(tiltX);
    s.entity->rot.y = ToAngle(yaw);
    s.entity->rot.z = ToAngle(tiltZ);
    s.move->wantedRotation.y = s.entity->rot.y;
}

void PlayerSetForceRaw(int n, const qzVector* force) {
    Slot s;
    if (SlotOf(n, &s)) s.move->force = *force;
}

// Stores the force divided by the player's current weight, which must not be zero: 0.2 at weight
// 0.1 gives 2. PlayerSetSurface lowers the weight in water, so the same force gives a larger value
// there.
void PlayerSetForceByWeight(int n, const qzVector* force) {
    Slot s;
    if (!SlotOf(n, &s)) return;
    const float w = s.work->physics.weight;
    s.move->force = {force->x / w, force->y / w, force->z / w};
}

void PlayerSetPosition(int n, float x, float y, float z) {
    if (!IsPlayerIndex(n) || !PlayerEntities[n]) return;
    PlayerEntities[n]->pos = {x, y, z};
    // The current history entry is moved as well, so that it does not keep the place the player
    // was taken from. The history may not be allocated.
    if (PlayerPositionHistory) PlayerPositionHistory[n][PlayerHistoryIndex[n]] = {x, y, z};
}

void PlayerDropHeldObject(int n, EntityData* entity) {
    if (!IsPlayerIndex(n) || !entity || !PlayerWorks[n]) return;
    PlayerWork* work = PlayerWorks[n];
    // Needs both the carrying flag and a carried task; otherwise nothing changes.
    if (!(entity->flags & kEntityCarrying) || !work->carriedTask) return;
    entity->flags &= static_cast<std::uint16_t>(~kEntityCarrying);
    // The object's entity may already be gone. The player's side of the link is cleared either
    // way.
    if (EntityData* object = work->carriedTask->entity) object->flags &= static_cast<std::uint16_t>(~kObjectCarried);
    work->carriedTask = nullptr;
}

void PlayerSetLookAt(PlayerWork* work, Task* target, const qzVector* offset, int frames) {
    if (!work || !target) return;
    work->lookKind = kLookAtTask;
    work->lookTarget = target;
    // A null offset means looking at the target with no offset.
    work->lookOffset = offset ? *offset : qzVector{0.0f, 0.0f, 0.0f};
    work->lookFrames = frames;
}

// Stops player 0 by emptying its task's exec and display slots, which PlayerResume puts back. The
// task and its data are not touched.
void PlayerSuspend() {
    Task* task = PlayerTasks[0];
    if (!task) return;
    // A nested suspend would save the cleared slots over the real ones.
    if (g_suspended.task == task) return;
    g_suspended = {task,
                   task->exec,
                   task->display,
                   task->displayAfterSorted,
                   task->displaySorted,
                   task->displayOverFade,
                   task->displayLast,
                   task->displayShadow};
    task->exec = nullptr;
    task->display = nullptr;
    task->displayAfterSorted = nullptr;
    task->displaySorted = nullptr;
    task->displayOverFade = nullptr;
    task->displayLast = nullptr;
    task->displayShadow = nullptr;
}

void PlayerResume() {
    Task* task = PlayerTasks[0];
    // The slots go back only to the task they were taken from.
    if (!task || g_suspended.task != task) return;
    task->exec = g_suspended.exec;
    task->display = g_suspended.display;
    task->displayAfterSorted = g_suspended.displayAfterSorted;
    task->displaySorted = g_suspended.displaySorted;
    task->displayOverFade = g_suspended.displayOverFade;
    task->displayLast = g_suspended.displayLast;
    task->displayShadow = g_suspended.displayShadow;
    // Clearing the record makes a second resume do nothing and lets the next suspend save afresh.
    g_suspended = {};
}

// --- Queries ---

int PlayerGetCharacter(int n) {
    if (!IsPlayerIndex(n) || !PlayerWorks[n]) return -1;
    return PlayerWorks[n]->characterId;
}

// Answers -1 for a task that belongs to no player. A child task takes its parent's number, and its
// own mode is then not looked at.
int TaskGetPlayerNumber(Task* task) {
    if (!task || !task->entity) return -1;
    if (Task* parent = task->parent) {
        if (!parent->entity) return -1;
        const int kind = parent->entity->mode;
        // Modes 1 to 4 are the ones whose work4 is read as a PlayerWork, so the mode must be
        // tested before the cast.
        if (kind < 1 || kind > 4 || !parent->work4) return -1;
        return static_cast<const PlayerWork*>(parent->work4)->playerIndex;
    }
    const int kind = task->entity->mode;
    // Mode 5 keeps its number in the command byte, read as signed so that 0xFF comes back as -1.
    if (kind == 5) return static_cast<std::int8_t>(task->entity->command);
    if (kind < 1 || kind > 4 || !task->work4) return -1;
    return static_cast<const PlayerWork*>(task->work4)->playerIndex;
}

int TaskGetPlayerCharacter(Task* task) {
    if (!task) return -1;
    Task* wanted = task;
    if (task->parent) {
        wanted = task->parent;
    } else if (task->entity && task->entity->mode == 5) {
        return static_cast<std::int8_t>(task->entity->command);
    }
    // Matches the task, or its parent if it has one, against the player slots by pointer. A match
    // whose work is missing does not count.
    for (int i = 0; i < 8; ++i)
        if (PlayerTasks[i] == wanted && PlayerWorks[i]) return PlayerWorks[i]->characterId;
    return -1;
}

int CountPlayers() {
    int count = 0;
    for (Task* task : PlayerTasks)
        if (task) ++count;
    return count;
}

// Returns 0 also when no player has an entity, so the result does not prove that slot 0 is filled.
// On equal distances the lower slot wins.
int NearestPlayer(const qzVector* point) {
    float best = 10000000.0f;
    int index = 0;
    for (int i = 0; i < 8; ++i) {
        const EntityData* e = PlayerEntities[i];
        if (!e) continue;
        const qzVector d = {e->pos.x - point->x, e->pos.y - point->y, e->pos.z - point->z};
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return index;
}

// Takes the first slot other than `n` whose entity is in mode 1 or 3, and -1 when there is none.
int FindOtherPlayer(int n) {
    for (int i = 0; i < 8; ++i) {
        if (i == n || !PlayerEntities[i]) continue;
        const int kind = PlayerEntities[i]->mode;
        if (kind == 1 || kind == 3) return i;
    }
    return -1;
}

// Returns the player number plus one, so that 0 can mean nobody. Only the first two slots are
// tested, and the first one inside wins even if the second is nearer.
int PlayerWithinRadius(const qzVector* point, float r) {
    for (int i = 0; i < 2; ++i) {
        const EntityData* e = PlayerEntities[i];
        if (!e || !e->colli || !e->colli->shapes || e->colli->shapeCount == 0) continue;
        qzVector c;
        CollisionShapeWorldCenter(e, &e->colli->shapes[0], &c);
        const qzVector d = {c.x - point->x, c.y - point->y, c.z - point->z};
        // Measured from the world centre of the player's first shape, not from its position. A
        // distance equal to the radius counts as outside.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - r < 0.0f) return i + 1;
    }
    return 0;
}

int PlayerIsStandingOn(int n, Task* object) {
    if (!IsPlayerIndex(n) || !PlayerEntities[n] || !PlayerWorks[n]) return 0;
    // The ground flag is needed as well as the pointer, so a player in the air is not counted even
    // if standingLand still names the object.
    return (PlayerEntities[n]->flags & kEntityOnGround) && PlayerWorks[n]->standingLand == object ? 1 : 0;
}

int PlayersOnPath(const PathRecord* path) {
    int bits = 0;
    for (int i = 0; i < 2; ++i) {
        const EntityData* e = PlayerEntities[i];
        const PlayerWork* w = PlayerWorks[i];
        // Player 0 sets bit 0 and player 1 sets bit 1, so both on the path give 3. The on-path
        // flag must be set, since ridePath alone may name a path that is no longer ridden.
        if (e && w && (e->flags & kEntityOnPath) && w->ridePath == path) bits |= 1 << i;
    }
    return bits;
}

namespace {

// The collision pass (below the player layer) reaches the players through
// this link.
qzVector* PushVectorOf(int n) { return &PlayerWorks[n]->displacement; }
float ForwardSpeedOf(int n) { return PlayerWorks[n]->speed.x; }

const CollisionPlayerLink kCollisionPlayers = {TaskGetPlayerNumber, PushVectorOf, ForwardSpeedOf};
// The variable exists only for its initializer, which installs the link during static
// initialization, with no setup call needed. The link has static storage, so the stored pointer
// stays valid.
const bool g_collisionHookSet = [] {
    CollisionPlayers = &kCollisionPlayers;
    return true;
}();

// The item stocks (world) pick a player's side by its character.
const bool g_itemStockHookSet = [] {
    // An empty slot or a number out of range gives -1 through this hook.
    ItemStockCharacterOf = PlayerGetCharacter;
    return true;
}();

} // namespace
