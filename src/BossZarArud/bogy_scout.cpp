// The ghost boss's scout and its sandglass: the ghost ahead of the boss, the
// alarm it carries to the boss, and the sandglass it holds until the player
// makes it drop.
#include "src/BossZarArud/bogy_scout.h"

#include <cmath>

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/zararud.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"

using platform::crt::Rand01;

namespace {

// Moves a ghost around ahead of the boss and keeps the sandglass placed on it. The scout task is a
// child of the boss and the ghost is the scout's first child: action, command, counter and flags
// live in the scout's entity, position in the ghost's, and motion in the work block.
// BogyScoutCreate must come first, then BogyScoutGhostSpawn, since BogyScoutExec does nothing
// without a ghost. BogyScoutVerdict starts an alert, BogyScoutExec flies it out and back to
// patrol, and the alert flag also tells BogySandglassCarry where to hold the glass.
constexpr const char* kSource = "bogy_scout";

bool ClockwiseBoss() { return BogyBossTask && BogyClockwiseOf(BogyBossTask); }

// Leaves out unwritten when there is no boss task, so a caller needs a live boss before reading
// the point.
void PatrolPoint(qzVector* out) {
    if (!BogyBossTask) return;
    BogyWallPointAhead(ClockwiseBoss(), BogyBossTask->entity->pos, kScoutLead, out);
}

void TurnToward(EntityData* g, const qzVector& to, std::int32_t rate) {
    g->rot.y = AngleApproach(BogyYawTo(g->pos, to), rate, g->rot.y);
}

void ScoutDestroy(Task* scout) {
    if (scout->work4) GAME_FREE(scout->work4, kSource);
    scout->work4 = nullptr;
}

// Homing toward the waypoint; true once within the threshold.
bool Home(BogyScoutWork* w, EntityData* g, float threshold) {
    // Each call adds a pull of 0.16 after damping the speed by 0.9, so on a straight run it levels
    // off near 1.6 a frame (1.6 * 0.9 + 0.16 = 1.6). The threshold must be above zero: the early
    // return then also keeps d = 0 out of the division.
    const float dx = w->waypoint.x - g->pos.x, dz = w->waypoint.z - g->pos.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < threshold) return true;
    w->accel = {0.16f * dx / d, w->accel.y, 0.16f * dz / d};
    w->velocity.x = w->velocity.x * 0.9f + w->accel.x;
    w->velocity.z = w->velocity.z * 0.9f + w->accel.z;
    return false;
}

} // namespace

// Powers outside 1 to 4 are clamped, so 0 reads the first entry and 9 the last. The entries shrink
// as power rises, which narrows the angle at which the player is noticed.
std::int32_t BogyScoutThreshold(int power) {
    static const std::int32_t kView[4] = {0x65E9, 0x5062, 0x3D25, 0x32F4};
    if (power < 1) power = 1;
    if (power > 4) power = 4;
    return kView[power - 1];
}

// The ghost must be at least as near the player in angle as the boss is. At power 4, a ghostDiff
// of 0x3000 passes with an equal bossDiff, but fails once bossDiff is 0x2FFF.
int BogyScoutSees(std::int32_t ghostDiff, std::int32_t bossDiff, int power) {
    return ghostDiff < BogyScoutThreshold(power) && !(bossDiff < ghostDiff) ? 1 : 0;
}

BogyScoutWork* BogyScoutWorkOf(Task* scout) { return scout ? static_cast<BogyScoutWork*>(scout->work4) : nullptr; }

Task* BogyScoutCreate(Task* boss) {
    Task* scout = TaskCreateChild(kTaskEntity, BogyScoutExec, boss);
    if (!scout) return nullptr;
    auto* w = static_cast<BogyScoutWork*>(MemCallocTagged(1, sizeof(BogyScoutWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(scout);
        return nullptr;
    }
    // From here the destructor owns the work block; the failure path above runs before it is
    // attached.
    scout->work4 = w;
    scout->destructor = ScoutDestroy;
    w->hover = kScoutHover;
    scout->entity->action = kScoutWaiting;
    return scout;
}

Task* BogyScoutGhostSpawn(Task* scout) {
    BogyScoutWork* w = BogyScoutWorkOf(scout);
    if (!w || !BogyBossTask) return nullptr;
    Task* ghost = TaskCreateChild(kTaskEntity, EnemyGhost, scout);
    if (!ghost) return nullptr;
    ghost->entity->scale.x = static_cast<float>(kGhostFormStill);
    qzVector p;
    PatrolPoint(&p);
    ghost->entity->pos = {p.x, w->hover, p.z};
    EntityData* e = scout->entity;
    // A scout still waiting keeps that action, and command 0 makes it run its opening step; in any
    // other action a new ghost goes straight to patrol.
    if (e->action != kScoutWaiting) {
        e->action = kScoutPatrol;
        w->hover = kScoutHover;
    }
    e->command = 0;
    e->counter = 0;
    w->velocity = w->accel = {0.0f, 0.0f, 0.0f};
    return ghost;
}

// A ghost whose first collision shape is disabled counts as gone, though its task still exists and
// BogyScoutExec goes on moving it. One without shapes still counts as present.
Task* BogyScoutGhost(Task* scout) {
    if (!scout || !scout->firstChild) return nullptr;
    Task* ghost = scout->firstChild;
    const CollisionInfo* c = ghost->entity ? ghost->entity->colli : nullptr;
    if (c && c->shapes && c->shapeCount > 0 && (c->shapes[0].flags & kShapeDisabled)) return nullptr;
    return ghost;
}

// Gives 0xFF without a usable ghost, 0 when the player is not noticed and 1 when an alert begins.
// The waypoint is a copy of the boss's position at that moment, so the ghost does not follow a
// boss that moves on. A sighting during an alert restarts it from command 0.
int BogyScoutVerdict(Task* scout) {
    Task* ghost = BogyScoutGhost(scout);
    if (!ghost) return 0xFF;
    if (!BogyBossTask || !PlayerEntities[0]) return 0;
    const qzVector& player = PlayerEntities[0]->pos;
    const std::int32_t g = BogyArenaAngleDiff(ghost->entity->pos, player);
    const std::int32_t b = BogyArenaAngleDiff(BogyBossTask->entity->pos, player);
    if (!BogyScoutSees(g, b, BogyPowerLevel(BogyBossTask))) return 0;
    BogyScoutWork* w = BogyScoutWorkOf(scout);
    scout->entity->flags |= kScoutAlertFlag;
    w->waypoint = BogyBossTask->entity->pos;
    scout->entity->action = kScoutAlert;
    scout->entity->command = 0;
    return 1;
}

// More than a query: when the scout is on patrol it also stops the horizontal motion and clears
// the alert flag.
int BogyScoutIsIdle(Task* scout) {
    if (!scout || scout->entity->action != kScoutPatrol) return 0;
    BogyScoutWork* w = BogyScoutWorkOf(scout);
    w->velocity.x = w->velocity.z = 0.0f;
    scout->entity->flags &= static_cast<std::uint16_t>(~kScoutAlertFlag);
    return 1;
}

int BogyScoutIsAlert(Task* scout) { return scout && (scout->entity->flags & kScoutAlertFlag) ? 1 : 0; }

void BogyScoutExec(Task* scout) {
    if (ClockStopped || ClockHeldByEvent) return;
    Task* ghost = scout->firstChild;
    Task* boss = scout->parent;
    BogyScoutWork* w = BogyScoutWorkOf(scout);
    if (!ghost || !boss || !w || !ghost->entity) return;
    EntityData* e = scout->entity;
    EntityData* g = ghost->entity;
    EntityData* b = boss->entity;
    const BogyWork* bw = BogyWorkOf(boss);
    // Waiting is left out on purpose of both branches, because that action raises its own hover
    // height below.
    if (e->action == kScoutAlert) w->hover = -36.0f;
    else if (e->action != kScoutWaiting && bw) w->hover = bw->m.centre.y + 5.0f;
    switch (e->action) {
    case kScoutPatrol: {
        qzVector p;
        PatrolPoint(&p);
        // On patrol the ghost is placed, not steered: it takes the point ahead of the boss afresh
        // each frame.
        g->pos.x = p.x;
        g->pos.z = p.z;
        if (b->action == kBogyRecover) TurnToward(g, b->pos, 0x200);
        else if (PlayerEntities[0]) TurnToward(g, PlayerEntities[0]->pos, 0x200);
        break;
    }
    case kScoutAlert: {
        if (e->command == 0) {
            CollisionShapeSetDefence(ghost, 0, 3);
            VoicePlayNormal(2183);
            e->command = 1;
        }
        // Command 1 is the leg to the boss, command 2 the leg back. The defence value set at the
        // start is put back to 0 only when the second leg ends.
        const float threshold = e->command == 1 ? 50.0f : 40.0f;
        if (Home(w, g, threshold)) {
            if (e->command == 1) {
                PatrolPoint(&w->waypoint);
                e->command = 2;
            } else {
                e->flags &= static_cast<std::uint16_t>(~kScoutAlertFlag);
                w->velocity = {0.0f, 0.0f, 0.0f};
                qzVector p;
                // The return waypoint was fixed when the leg began, so the point is worked out
                // again here for where the boss is now.
                PatrolPoint(&p);
                g->pos.x = p.x;
                g->pos.z = p.z;
                VoicePlayNormal(2184);
                CollisionShapeSetDefence(ghost, 0, 0);
                e->action = kScoutPatrol;
                e->command = 0;
            }
        } else {
            g->rot.y = AngleApproach(BogyYawTo({0, 0, 0}, {w->velocity.x, 0, w->velocity.z}), 0x200, g->rot.y);
            g->pos.x += w->velocity.x;
            g->pos.z += w->velocity.z;
        }
        w->accel.x = w->accel.z = 0.0f;
        break;
    }
    case kScoutWaiting:
        if (e->command == 0) {
            g->rot.y = b->rot.y + 0x4000;
            e->counter = b->counter;
            e->command = 1;
        } else {
            if (w->hover < kScoutHover) w->hover += 0.25f;
            // Frames are counted from the boss's counter: starting at 100, the 41st count gives 59
            // and patrol begins. The test for zero stops the count from running below it.
            if (e->counter) --e->counter;
            if (e->counter < 60) {
                g->rot.y -= 0x4000;
                w->hover = kScoutHover;
                e->action = kScoutPatrol;
                e->command = 0;
            }
        }
        break;
    default:
        break;
    }
    float a = 1.4f, drop = 0.08f;
    if (e->action == kScoutAlert) a = 1.0f, drop = 0.1f;
    else if (PlayerEntities[0] && BogyHorizontalDistance(PlayerEntities[0]->pos, g->pos) >= 400.0f) a = 1.0f, drop = 0.04f;
    // The bob is a one-frame kick followed by a steady fall. With 1.4 and 0.08 the speed starts at
    // 1.32 and the ghost rises about 11.6 in 17 frames; the alert's 1.0 and 0.1 give only 4.5.
    // While it is below the hover height the kick repeats each frame, lifting it steadily until it
    // is above.
    if (g->pos.y <= w->hover) {
        w->accel.y = a;
        w->velocity.y = 0.0f;
        SePlayAt(0x4023, &g->pos.x, nullptr, 0, 0);
    }
    w->accel.y -= drop;
    w->velocity.y += w->accel.y;
    g->pos.y += w->velocity.y;
    // Clearing this keeps the kick to a single frame; Home carries the value through unchanged.
    w->accel.y = 0.0f;
    if ((StageFrameCounter & 3) == 0) {
        const std::int32_t r = static_cast<std::int32_t>(Rand01() * 65536.0f);
        const qzVector v = {0.5f * qzSinAng(r), 0.5f, 0.5f * qzCosAng(r)};
        EffSpawnRingSparkle(&g->pos, &v, 1.5f);
    }
}

Task* BogySandglassCreate(Task* /*boss*/, Task* scout) {
    Task* ghost = scout ? scout->firstChild : nullptr;
    if (!ghost) return nullptr;
    const qzVector p = {ghost->entity->pos.x, ghost->entity->pos.y + 10.0f, ghost->entity->pos.z};
    return ObjectSandglassStart(kBogySandglassKey, &p, ghost->entity->rot.y, kBogySandFrames);
}

// Returns 1 while the glass is held. Without a usable ghost it throws the glass and returns 0, and
// would throw again on each further call.
int BogySandglassCarry(Task* sandglass, Task* scout) {
    if (!sandglass) return 0;
    Task* ghost = BogyScoutGhost(scout);
    if (!ghost) {
        SandglassThrow(sandglass, BogyRadialAngle(sandglass->entity->pos));
        return 0;
    }
    const EntityData* g = ghost->entity;
    qzVector p = {g->pos.x, g->pos.y + 20.0f, g->pos.z};
    // During an alert the glass sits 20 to the ghost's side, a quarter turn from its facing,
    // instead of 20 above it.
    if (BogyScoutIsAlert(scout)) {
        const std::int32_t side = g->rot.y + 0x4000;
        p = {g->pos.x + 20.0f * qzSinAng(side), g->pos.y, g->pos.z + 20.0f * qzCosAng(side)};
    }
    SandglassCarry(sandglass, &p, g->rot.y + 0x4000);
    return 1;
}

// Both tests must hold, so the result is true just for character 4 in actions 71 to 76.
bool BogyPlayerIsHunterAction(int character, int action) {
    const bool first = character == 4 && (action == 59 || (action >= 71 && action <= 78));
    const bool second = (character == 4 || character == 5) && action >= 71 && action <= 76;
    return first && second;
}
