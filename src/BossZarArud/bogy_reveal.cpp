// The ghost boss's reveal, shadow, exposure, recovery and defeat (states 8 to 12).
#include "src/BossZarArud/bogy_reveal.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_camera.h"
#include "src/BossZarArud/bogy_draw.h"
#include "src/BossZarArud/bogy_fire.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"
#include "src/BossZarArud/zararud_module.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"

using platform::crt::Rand01;

namespace {

// Runs five of the boss's states as step machines: command holds the step, and counter usually
// holds the frames left in it. The reveal shrinks the boss and leads to the shadow, which circles
// the floor and the pillar until player 1 digs it out or the sandglass runs low. A dug-out boss
// runs exposed and can be hit; the last hit leads to defeat, and running out of sand leads to
// recovery, which grows the boss again and passes it on to the rise state. Position, scale and
// flags live in the entity, speeds and waypoint in the motion state, and later states rely on what
// earlier ones left there.
BogyWork& W(Task* t) { return *BogyWorkOf(t); }

float SandLeft() { return SandglassTimeLeft(kBogySandglassKey); }
bool SandRuns() { return SandglassIsRunning(kBogySandglassKey) != 0; }

// A counter of 60 gives false sixty times and true on the sixty-first call. It then stays at 0 and
// keeps giving true, so a step can wait for something else after its time is up.
bool TimerFell(EntityData* e) {
    if (e->counter == 0) return true;
    --e->counter;
    return false;
}

float HSpeed(const qzVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

void ShapesOff(Task* t, std::initializer_list<int> shapes) {
    for (int i : shapes) CollisionShapeDisable(t, i);
}

void Vibrate(int mode, int frames, int power) { VibrationStart(0, power, frames, mode); }

// The two-point camera from the station nearest `near`.
void EasySetFromStation(Task* t, const qzVector& near, std::int32_t a, const qzVector& look1, const qzVector& pos1) {
    // The first look and position pair comes from the nearest of the eight stations, the second
    // from the caller.
    BogyWork& w = W(t);
    qzVector s;
    BogyNearestPoint(8, w.stations, near, &s);
    BogyTwoPoint r;
    r.look0 = s;
    r.pos0 = {s.x + 20.0f * qzSinAng(a), w.m.floor + 80.0f, s.z + 20.0f * qzCosAng(a)};
    r.look1 = look1;
    r.pos1 = pos1;
    // The boss holds one camera task at a time, so the old one is deleted before its pointer is
    // overwritten.
    if (w.camera) TaskDelete(w.camera);
    w.camera = BogyCameraEasySetCreate(t, &r);
}

void DeleteCamera(BogyWork& w) {
    if (w.camera) TaskDelete(w.camera);
    w.camera = nullptr;
}

void StoredSway(Task* t) { BogySway(t, 48, 0x1000, 0x400, true); }

} // namespace

// --- State 8 ---

void BogyRevealState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    EntityData* p = PlayerEntities[0];
    switch (e->command) {
    case 0: {
        m.gravity = -0.05f;
        w.movementMode = kBogyMoveStill;
        m.velocity = {0.0f, 0.0f, 0.0f};
        if (w.sandglass) {
            const qzVector& s = w.sandglass->entity->pos;
            qzVector d = {s.x - e->pos.x, 0.0f, s.z - e->pos.z};
            qzVecNormalize(&d);
            // The camera receives the address of this point, so it is static to remain valid after
            // the function returns.
            static qzVector eye;
            // The eye lies 100 beyond the sandglass on the side away from the boss, so the view
            // passes over the glass towards the boss.
            eye = {s.x + d.x * 100.0f, -30.0f, s.z + d.z * 100.0f};
            BogyCameraUserSet(&w.sandglass->entity->pos, &eye, 4);
        }
        // Character 4 in actions 71 to 76 is stopped by command first. Speed and force are then
        // zeroed so that the player does not drift while control is off.
        if (p && PlayerGetCharacter(0) == 4 && p->action >= 71 && p->action <= 76) PlayerSetCommand(0, kCommandStop, 0);
        const qzVector zero = {0.0f, 0.0f, 0.0f};
        PlayerSetVelocity(0, &zero);
        PlayerSetForceRaw(0, &zero);
        PlayerControlDisable(0);
        BogyWobbleReset(t);
        BogyMotionSet(t, 8);
        VoicePlayNormal(2175);
        VoicePlayNormal(2185);
        e->command = 1;
        break;
    }
    case 1:
        BogyMoveTurnToPlayer(t, 512);
        // The step waits here, with the boss turning to the player, until the sandglass runs.
        if (SandRuns() && p) {
            BogyCameraUserRelease(0);
            const std::int32_t a = BogyYawTo(e->pos, p->pos);
            qzVector wall;
            BogyWallPoint(p->pos, &wall);
            // The end position is 30 past the wall point, measured along the direction from boss
            // to player, and looks back at the boss.
            EasySetFromStation(t, p->pos, a, e->pos, {wall.x + 30.0f * qzSinAng(a), -20.0f, wall.z + 30.0f * qzCosAng(a)});
            e->counter = 60;
            e->command = 2;
        }
        break;
    case 2:
        BogyMoveTurnToPlayer(t, 512);
        BogyLandVariant(t, 1);
        BogySetRoomLight(t, std::min(w.roomLight + 0.02f, 1.0f));
        if (TimerFell(e)) {
            // The light climbs by 0.02 a frame and may already have reached 1; setting it here
            // ends the step at full light whatever value it began with.
            BogySetRoomLight(t, 1.0f);
            e->counter = 120;
            BogyCameraMove(w.camera, 120);
            e->command = 3;
        }
        break;
    case 3:
        // From full size, 1.0, the shrink to 0.3 takes about 140 frames. The second test is
        // separate, so motion 9 starts on the very frame that reaches 0.3.
        if (e->scale.x > 0.3f) {
            e->scale.x = e->scale.y = e->scale.z = e->scale.x - 0.005f;
            e->pos.y += 0.002f;
        }
        if (e->scale.x <= 0.3f) {
            BogyMotionSet(t, 9);
            e->command = 4;
        }
        StoredSway(t);
        break;
    default:
        StoredSway(t);
        if (BogyMotionHeld(t)) {
            // Removes the rounding left by the repeated subtraction. Recovery later grows the boss
            // from this y scale.
            e->scale = {0.3f, 0.3f, 0.3f};
            DeleteCamera(w);
            PlayerControlEnable(0);
            BogySetState(t, kBogyShadow);
        }
        break;
    }
}

// --- State 10 ---

BogyWaypointChoice BogyWaypointRule(int route, float d, float y, float p, float py, float pd, int f) {
    BogyWaypointChoice c = {0, route, d, kBogyFloor};
    const float floor = kBogyFloor;
    if (route == 6) {
        // On the floor the shadow changes its radius to get past the player. At d = 250 it comes
        // in to 180. At d = 200 with the player further out at 250 it goes in to 170 when f is 0,
        // and otherwise heads for the pillar by route 8. With the player further in it moves out
        // to 270.
        if (d > 235.0f) c.radius = d - 70.0f;
        else if (d < 160.0f) {
            if (f == 0) c.radius = d + 70.0f;
            else if (d < p) c.radius = 67.0f, c.route = 8;
            else c.radius = d + 30.0f;
        } else if (d < p) {
            if (f == 0) c.radius = d - 30.0f;
            else c.radius = 67.0f, c.route = 8;
        } else {
            c.radius = d + 70.0f;
        }
        c.result = 1;
    } else if (route == 7) {
        // On the pillar the waypoint changes height by 50, or route 10 takes the shadow down to
        // the floor. A player within 20 horizontally gives no result in the high branch, and in
        // the low branch when f is 1.
        c.radius = kBogyPillarRadius;
        if (y > floor + 70.0f) {
            if (pd < 20.0f) return c;
            c.height = y - 50.0f;
        } else if (y == floor + 70.0f) {
            if (y > py) c.height = y + 50.0f;
            else if (f == 1) c.height = y - 50.0f;
            else c.height = -40.0f, c.route = 10;
        } else if (f == 1) {
            if (pd < 20.0f) return c;
            c.height = y + 50.0f;
        } else if (py < floor + 30.0f) {
            c.height = y + 50.0f;
        } else {
            c.height = -40.0f, c.route = 10;
        }
        c.result = 1;
    }
    // Going down keeps the present radius, and heading for the pillar keeps the present height.
    if (c.result && c.route == 10) c.radius = d;
    if (c.result && c.route == 8) c.height = y;
    return c;
}

int BogyPickWaypoint(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    const EntityData* p = PlayerEntities[0];
    if (!p) return 0;
    const float d = BogyArenaDistance(e->pos);
    const BogyWaypointChoice c = BogyWaypointRule(w.routeKind, d, e->pos.y, BogyArenaDistance(p->pos), p->pos.y,
                                                  BogyHorizontalDistance(e->pos, p->pos),
                                                  BogyPowerRowOf(BogyBoss(t)->power).routeFlag);
    // Without a choice the route and the old waypoint stay as they were, so the caller can try
    // again on a later frame.
    if (!c.result) return 0;
    w.routeKind = static_cast<std::uint8_t>(c.route);
    qzVector offset;
    // The offset comes from the boss's own position, so the new waypoint differs in radius or
    // height but not in bearing from the centre.
    BogyArenaDistance(e->pos, &offset);
    if (c.route == 6 || c.route == 10) {
        BogyArenaPoint(offset, c.radius, &w.m.waypoint);
        w.m.waypoint.y = kBogyFloor;
    } else {
        BogyArenaPoint(offset, kBogyPillarRadius, &w.m.waypoint);
        w.m.waypoint.y = c.height;
    }
    return 1;
}

namespace {

// The routes on the upright surface: 7 circles it, 9 climbs and 10 descends.
bool OnPillar(int route) { return route == 7 || route == 9 || route == 10; }

// Moves the shadow one frame along its route. The routes form a loop: 6 circles the floor, 8 runs
// to the pillar, 9 climbs it, 7 circles it, 10 comes down and 11 rides back out to 6.
// BogyWaypointRule starts 8 and 10; the other changes happen here, when a height or radius is
// reached.
void ShadowRoute(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    const BogyPowerRow& row = BogyPowerRowOf(BogyBoss(t)->power);
    const bool waypoint = e->flags & kBogyWaypointMode;
    switch (w.routeKind) {
    case 6: {
        e->rot.x = 0;
        m.hAccel = 0.11f;
        if (!waypoint) {
            BogyCircle(t);
            e->rot.y = m.orbit;
        } else {
            const std::int32_t h = BogyYawTo(e->pos, m.waypoint);
            // Steering adds 0.11 towards the waypoint and then scales both parts by the same
            // factor, so the speed limit does not bend the direction. The test for s above 0
            // avoids dividing by zero.
            m.velocity.x += 0.11f * qzSinAng(h);
            m.velocity.z += 0.11f * qzCosAng(h);
            const float s = HSpeed(m.velocity);
            if (s > m.speedLimit && s > 0.0f) {
                m.velocity.x *= m.speedLimit / s;
                m.velocity.z *= m.speedLimit / s;
            }
            e->rot.y = h;
        }
        e->pos.x += m.velocity.x;
        e->pos.z += m.velocity.z;
        e->rot.z = AngleApproach(BogyYawTo({0, 0, 0}, m.velocity) + 0x8000, 0x400, e->rot.z);
        break;
    }
    case 7:
    case 9:
    case 10: {
        // A quarter turn stands the flat shadow up against the pillar.
        e->rot.x = 0x4000;
        const float limit = row.wallSpeed * 0.8062f;
        const float s = std::min(std::sqrt(m.velocity.x * m.velocity.x + m.velocity.y * m.velocity.y +
                                           m.velocity.z * m.velocity.z) + 0.11f,
                                 limit);
        const qzVector before = e->pos;
        if (!waypoint) {
            // Arc length divided by radius gives radians, which are then turned into angle units,
            // so the shadow covers about s units along the surface. The sign follows the direction
            // of circling.
            const std::int32_t step = static_cast<std::int32_t>(s / kBogyPillarRadius * kRadiansToAngle);
            qzVector next;
            BogyArenaPointAt(BogyRadialAngle(e->pos) + (BogyClockwiseOf(t) ? -step : step), kBogyPillarRadius, &next);
            e->pos.x = next.x;
            e->pos.z = next.z;
            // The velocity is taken from the real movement, so the next frame's speed builds on
            // what was covered and no push into or off the pillar gathers.
            m.velocity = {e->pos.x - before.x, 0.0f, e->pos.z - before.z};
        } else {
            // With a waypoint the shadow stops circling and only changes height, by up to 0.7 a
            // frame.
            e->pos.y = FloatApproach(e->pos.y, m.waypoint.y, 0.7f);
        }
        if (w.routeKind == 9) {
            // From the floor the 60 units take about 86 frames before the shadow starts to circle.
            e->pos.y += 0.7f;
            if (e->pos.y >= m.floor + 60.0f) w.routeKind = 7;
        } else if (w.routeKind == 10) {
            e->pos.y -= 0.7f;
            if (e->pos.y <= m.floor) e->pos.y = m.floor, w.routeKind = 11;
        }
        e->pos.y = std::min(e->pos.y, m.floor + 120.0f);
        e->rot.y = m.orbit;
        e->rot.z = BogyYawTo(before, e->pos);
        break;
    }
    case 8:
        e->rot.x = 0;
        BogyFlee(t, 0.11f);
        e->rot.z = BogyOutwardAngle(t, e->rot.z, 0x400);
        if (BogyArenaDistance(e->pos) <= kBogyPillarRadius) {
            // Snapping to the pillar radius and stopping gives the climb an exact start on the
            // surface and drops the inward speed.
            BogyArenaProject(e->pos, kBogyPillarRadius, &e->pos);
            e->pos.y = m.floor;
            m.velocity = {0.0f, 0.0f, 0.0f};
            w.routeKind = 9;
        }
        break;
    case 11: {
        e->rot.x = 0;
        const std::int32_t a = BogyRideCircle(t, 0.09f, m.startRadius);
        e->rot.z = AngleApproach(a, 0x400, e->rot.z);
        if (BogyArenaDistance(e->pos) > kBogyWallRadius) w.routeKind = 6;
        break;
    }
    default:
        break;
    }
    // Acceleration counts for one frame only; each route sets it again when it needs it.
    m.hAccel = 0.0f;
    SePlayRepeatAt(18, t, &e->pos.x, 1, 0, 8);
}

} // namespace

// Steps 0 and 1 set up and open the shadow, 2 to 4 evade the player, 5 holds it while it is stood
// on, and the last step closes it. The code after the switch does the touch test and the movement,
// so a step that must not move has to return early.
void BogyShadowState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    BossWork* b = BogyBoss(t);
    const EntityData* p = PlayerEntities[0];
    switch (e->command) {
    case 0: {
        w.movementMode = kBogyMoveShadow;
        e->pos.y = m.floor;
        m.gravity = 0.0f;
        m.velocity = {0.0f, 0.0f, 0.0f};
        m.orbit = BogyTangentAngle(t);
        e->rot.y = m.orbit;
        m.shadowPulse = 0.0f;
        // The body shapes go off and shape 10 alone is left to detect the player's touch.
        for (int i = 0; i <= 9; ++i) CollisionShapeDisable(t, i);
        CollisionShapeEnable(t, 10);
        // This state changes only the x scale to size the shadow. The y scale keeps the boss's
        // real size, and the later states copy it back.
        e->scale.x = 0.0f;
        CameraBossKestrelRecord r{};
        r.a = &b->point;
        r.b = &kBogyCentre;
        r.distance = 60.0f;
        r.height = 40.0f;
        r.adjust = 10;
        r.collision = 1;
        r.autoFlag = 1;
        r.t = 0.3f;
        CameraPushBossKestrel(0, &r);
        CameraSetAdjust(0, CameraGetTopLevel(0), 5);
        // With a power of 2 or 3 the shadow heads straight for the pillar; at 1 or at 4 and above
        // it begins on the floor.
        w.routeKind = (b->power >= 2.0f && b->power < 4.0f) ? 8 : 6;
        SePlay(17, nullptr, 0, 30);
        e->command = 1;
        break;
    }
    case 1:
        // From 0 to 1.5 takes about 60 frames.
        e->scale.x += 0.025f;
        if (e->scale.x >= 1.5f) {
            e->scale.x = 1.5f;
            e->command = 2;
        }
        break;
    case 2: {
        e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
        if (!p) break;
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        // On the pillar the height difference counts as well, since a player standing below may be
        // near horizontally but far from the shadow.
        const float d = OnPillar(w.routeKind) ? std::sqrt(dx * dx + dy * dy + dz * dz) : std::sqrt(dx * dx + dz * dz);
        // BogyPickWaypoint changes the route and the waypoint, so it must run only after the
        // distance test has passed.
        if (d < 70.0f && BogyPickWaypoint(t)) {
            e->flags |= kBogyWaypointMode;
            e->command = 3;
        }
        break;
    }
    case 3: {
        bool arrived = false;
        if (w.routeKind == 6) {
            const float d = BogyHorizontalDistance(e->pos, m.waypoint);
            // Besides arriving within 8, a waypoint more than 130 away counts as finished, so a
            // shadow that missed it does not chase it for ever. Route 7 does the same with heights
            // of 5 and 55. Routes 8, 9 and 10 have no test and wait for ShadowRoute to change
            // them.
            arrived = d < 8.0f || d > 130.0f;
        } else if (w.routeKind == 7) {
            const float dy = std::fabs(e->pos.y - m.waypoint.y);
            arrived = dy < 5.0f || dy > 55.0f;
        } else if (w.routeKind == 11) {
            arrived = BogyArenaDistance(e->pos) >= m.startRadius - 5.0f;
        }
        if (arrived) {
            e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
            float r = BogyArenaDistance(e->pos);
            // After the pillar the next point must lie out on the floor: a radius under 150
            // becomes 170, one over 240 becomes 220.
            if (w.routeKind == 7) r = r < 150.0f ? 170.0f : r > 240.0f ? 220.0f : r;
            qzVector ahead, offset;
            // The next point lies 0x2000, an eighth of a turn, ahead on the wall, moved to radius
            // r.
            BogyWallPointAhead(BogyClockwiseOf(t), e->pos, -0x2000, &ahead);
            BogyArenaDistance(ahead, &offset);
            BogyArenaPoint(offset, r, &m.waypoint);
            e->command = 4;
        }
        break;
    }
    case 4: {
        const float near = OnPillar(w.routeKind) ? 55.0f : 70.0f;
        // Starting from a huge value makes the player count as far away if no distance is written,
        // and the step then returns to 2.
        float d = 1e9f;
        BogyPlayerInfo(t, &d, nullptr);
        if (BogyHorizontalDistance(e->pos, m.waypoint) < 10.0f || d > near) e->command = 2;
        break;
    }
    case 5:
        // Each new touch sets the counter back to 0, so the shadow stays held until about 30
        // frames after the last touch.
        if (e->counter++ >= 30) {
            e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
            e->command = 2;
        }
        break;
    default:
        // The shrinking shadow does nothing else while it shrinks: the shared
        // touch and route logic below runs after steps 0 to 5 only. (That
        // logic also names step 6, in its sand test and in "step 5 unless it
        // is 6"; those words never come into play, since this step returns
        // before it on every frame it stays in.)
        e->scale.x -= 0.05f;
        // Shrinking from 1.5 to 0.2 takes about 26 frames, but the state ends sooner if the sand
        // falls below kBogySandOut.
        if (e->scale.x > 0.2f && SandLeft() >= kBogySandOut) return;
        e->scale.x = 0.2f;
        ShapesOff(t, {8, 9, 10});
        e->rot.x = e->rot.z = 0;
        // Takes away the camera that step 0 pushed; leaving through the dig leaves that to the
        // exposed state.
        CameraReleaseTop(0);
        m.orbit = BogyTangentAngle(t);
        m.spin = 0;
        BogySetState(t, kBogyRecover);
        return;
    }
    m.orbit = BogyTangentAngle(t);
    if (SandLeft() >= kBogySandLow) {
        const bool hit = CollisionHitByPlayerTask(t) != nullptr;
        // Step 5 keeps this branch active between touches, so the shadow does not slip away while
        // the player starts to dig.
        if (hit || e->command == 5) {
            const int route = w.routeKind;
            // The dig (into the floor or the pillar) is the action the shadow offers.
            if (PlayerWorks[0]) PlayerWorks[0]->currentAction = (route == 6 || route == 8 || route == 11) ? 61 : 65;
            m.velocity = {0.0f, 0.0f, 0.0f};
            m.hAccel = 0.0f;
            m.shadowPulse += 1.5f;
            m.spin += 0x1800;
            // The size swings between 1.3 and 1.7 around its normal 1.5.
            e->scale.x = 1.5f + 0.2f * qzSinAng(m.spin);
            Vibrate(1, 6, 1);
            if (hit) {
                // Further touches find step 5 already set and must not overwrite the saved step
                // with it.
                if (e->command != 5) w.savedStep = e->command;
                e->command = 5;
                e->counter = 0;
            }
            // These actions follow the offered 61 and 65 and mean that the dig has begun. From
            // routes 6 and 7 the boss is thrown along its tangent, from the others outwards, in
            // each case with a waypoint for its first run.
            if (p && (p->action == 62 || p->action == 66)) {
                const std::int32_t tangent = BogyTangentAngle(t);
                if (route == 6 || route == 7) {
                    m.velocity = {5.0f * qzSinAng(tangent), 0.0f, 5.0f * qzCosAng(tangent)};
                    if (route == 6) BogyWallPointAhead(BogyClockwiseOf(t), e->pos, -0x2000, &m.waypoint);
                    else BogyWallPoint(e->pos, &m.waypoint);
                } else {
                    const std::int32_t out = BogyRadialAngle(e->pos);
                    m.velocity = {5.0f * qzSinAng(out), 0.0f, 5.0f * qzCosAng(out)};
                    BogyWallPoint(e->pos, &m.waypoint);
                }
                e->rot.x = e->rot.z = 0;
                m.spin = 0;
                BogySetState(t, kBogyExposed);
                return;
            }
            SePlayRepeatAt(18, t, &e->pos.x, 1, 0, 4);
        } else {
            m.shadowPulse += 0.26f;
            m.speedLimit = BogyPowerRowOf(b->power).shadowSpeed * BogyPlayerSpeed();
            // The damping comes before the route adds its acceleration, so the speed settles
            // instead of building up.
            m.velocity.x *= 0.96f;
            m.velocity.z *= 0.96f;
            m.spin = 0;
            ShadowRoute(t);
        }
        if (m.shadowPulse > 15.0f) m.shadowPulse -= 15.0f;
    } else {
        // Low sand starts the closing step. The size is reset because a held shadow may stand
        // anywhere from 1.3 to 1.7.
        m.dissolve = 0.0f;
        e->flags |= kBogyDissolve;
        e->scale.x = 1.5f;
        e->command = 6;
    }
}

// --- State 11 ---

void BogyExposedState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    BossWork* b = BogyBoss(t);
    const EntityData* p = PlayerEntities[0];
    const float speed = BogyPlayerSpeed();
    auto repeatSound = [&](int period) {
        // The repeating sound plays only in motions 13 and 14, and only once the blend into them
        // is over.
        const int row = BogyMotionRow(t);
        if ((row == 13 || row == 14) && !BogyMotionBlending(t)) SePlayRepeatAt(19, t, &e->pos.x, 1, 10, period);
    };
    switch (e->command) {
    case 0:
        w.movementMode = kBogyMoveExposed;
        m.gravity = -0.05f;
        // The height tells where the dig happened. Near the floor the boss starts 20 below it and
        // rises at 2, keeping the sideways speed from the dig; on the pillar that speed is
        // replaced by a throw of 6 outwards, starting at radius 120.
        if (e->pos.y <= -39.0f) {
            e->pos.y = m.floor - 20.0f;
            m.velocity.y = 2.0f;
            e->rot.y = BogyTangentAngle(t);
        } else {
            const std::int32_t out = BogyRadialAngle(e->pos);
            m.velocity = {6.0f * qzSinAng(out), e->pos.y < m.floor + 40.0f ? 2.0f : 0.0f, 6.0f * qzCosAng(out)};
            e->rot.y = BogyOutwardAngle(t, e->rot.y, 0);
            qzVector at;
            BogyArenaProject(e->pos, 120.0f, &at);
            e->pos.x = at.x;
            e->pos.z = at.z;
        }
        BogyMotionSetNow(t, 17);
        CollisionShapeDisable(t, 10);
        m.speedLimit = speed;
        m.shadowPulse = 0.0f;
        // Restores the width that the shadow state had used for its own size.
        e->scale.x = e->scale.y;
        CameraReleaseTop(0);
        CameraSetBossParams(0, 40.0f, 80.0f, 0.8f);
        e->flags |= kBogyWaypointMode;
        e->counter = 18;
        VoicePlayNormal(2180);
        e->command = 1;
        break;
    case 1:
        if (TimerFell(e) || HSpeed(m.velocity) < 2.0f) {
            CollisionShapeEnable(t, 8);
            CollisionShapeEnable(t, 9);
            e->counter = 120;
            BogyWallPointAhead(BogyClockwiseOf(t), e->pos, -0x2000, &m.waypoint);
            e->command = 2;
        }
        break;
    case 2:
        BogySetAccel(t, 0.15f);
        if (BogyHorizontalDistance(e->pos, m.waypoint) < 20.0f) BogyTurnToOrbit(t, 0x200);
        else e->rot.y = AngleApproach(BogyYawTo(e->pos, m.waypoint), 0x800, e->rot.y);
        // The time limit lets the run begin even if the waypoint is not reached.
        if (TimerFell(e) || BogyHorizontalDistance(e->pos, m.waypoint) < 10.0f) {
            // From here shape 8 has defence 0 instead of 3, which a hit sets again.
            CollisionShapeSetDefence(t, 8, 0);
            e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
            m.speedLimit = speed * 0.5f;
            e->command = 3;
        }
        break;
    case 3:
    case 4: {
        const bool fast = e->command == 4;
        BogySetAccel(t, fast ? 0.167f : 0.66f);
        BogyTurnToOrbit(t, fast ? 0x800 : 0x400);
        repeatSound(fast ? 12 : 22);
        if (SandLeft() < kBogySandLow) {
            // Dissolve runs from 0 down to -1, so it must be 0 before the flag is set.
            m.dissolve = 0.0f;
            e->flags |= kBogyDissolve;
            e->command = 6;
        }
        break;
    }
    case 5: {
        const int timer = e->counter;
        if (w.savedStep == 4) {
            // Only a hit during the fast run makes the boss roll. The window is 54 frames of
            // 0xA00, two full turns and 0x1C00 more, so the offset stands at -0x1C00 when it
            // closes.
            if (timer <= 174 && timer >= 121) {
                m.tiltOffset -= 0xA00;
                if (m.tiltOffset < -0xFFFF) m.tiltOffset += 0x10000;
            }
        } else if (timer > 120) {
            BogySway(t, 0, 0x1800, 0x800, false);
        }
        if (timer <= 120) {
            BogyTurnToOrbit(t, 0x400);
            repeatSound(12);
            // Completes the last turn instead of snapping back: from -0x1C00, steps of 0x1000 pass
            // a full turn after 15 frames, and the offset becomes 0.
            if (m.tiltOffset != 0) {
                m.tiltOffset -= 0x1000;
                if (m.tiltOffset < -0xFFFF) m.tiltOffset = 0;
            }
        }
        BogySetAccel(t, 0.157f);
        // The timer falls by one a frame, so this equality holds once and the blend starts a
        // single time.
        if (timer == 120) BogyMotionSetBlend(t, 14, 15);
        if (TimerFell(e)) {
            m.tiltOffset = 0;
            CollisionShapeSetDefence(t, 8, 0);
            e->flags &= static_cast<std::uint16_t>(~kBogyFlinching);
            // The flinch leads to step 4 whichever run was interrupted, so after its first hit the
            // boss uses the fast run.
            e->command = 4;
        }
        break;
    }
    default:
        m.dissolve -= 0.025f;
        BogyTurnToOrbit(t, 0x800);
        SePlayRepeatAt(19, t, &e->pos.x, 1, 10, BogyMotionRow(t) == 14 ? 12 : 22);
        // At 0.025 a frame the fade takes about 40 frames, and running out of sand cuts it short.
        if (m.dissolve <= -1.0f || SandLeft() < kBogySandOut) {
            m.dissolve = -1.0f;
            ShapesOff(t, {8, 9, 10});
            CollisionShapeSetDefence(t, 8, 3);
            e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
            BogySetState(t, kBogyRecover);
            return;
        }
        break;
    }
    // Read after the switch, so a boss that has just begun to dissolve in this frame can no longer
    // be hit.
    const int step = e->command;
    // A boss running freely turns round when the player is within 150 and less than 0x3000 off its
    // heading. With a waypoint set it keeps its course.
    if (step != 1 && step != 2 && !(e->flags & kBogyWaypointMode) && p) {
        if (BogyHorizontalDistance(e->pos, p->pos) < 150.0f && AngleDiffAbs(BogyYawTo(e->pos, p->pos), m.orbit) < 0x3000)
            e->flags ^= kBogyClockwise;
    }
    if (CollisionWasDamaged(t) && (step == 3 || step == 4)) {
        // The raised defence lasts until the flinch ends, so one attack cannot count twice.
        CollisionShapeSetDefence(t, 8, 3);
        VoicePlayNormal(2181);
        SePlay(0, nullptr, 0, 120);
        e->counter = 180;
        m.speedLimit = speed * 3.0f;
        BogyMotionSetNow(t, 8);
        e->rot.y = m.orbit;
        std::int32_t knock = BogyTangentAngle(t);
        // If the tangent points more than a quarter turn away from the facing, the circling
        // direction is flipped and the tangent taken again, so the knock goes the way the boss
        // faces.
        if (AngleDiffAbs(knock, e->rot.y) > 0x4000) {
            e->flags ^= kBogyClockwise;
            knock = BogyTangentAngle(t);
        }
        m.waypoint = {e->pos.x + 10.0f * qzSinAng(knock), e->pos.y, e->pos.z + 10.0f * qzCosAng(knock)};
        m.velocity = {2.0f * qzSinAng(knock), 1.7f, 2.0f * qzCosAng(knock)};
        w.savedStep = static_cast<std::uint8_t>(step);
        e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
        b->power -= 1.0f;
        Vibrate(1, 30, 2);
        // Each hit takes 1.0. At zero the attack of the 11 shapes is cleared and their defence
        // raised, and the return keeps the flinch step from being set over the new state.
        if (b->power <= 0.0f) {
            b->power = 0.0f;
            m.velocity = {0.0f, 1.0f, 0.0f};
            m.hAccel = 0.0f;
            for (int i = 0; i < 11; ++i) {
                CollisionShapeSetAttack(t, i, 0);
                CollisionShapeSetDefence(t, i, 3);
            }
            e->flags &= static_cast<std::uint16_t>(~kBogyFlinching);
            BogySetState(t, kBogyDefeat);
            return;
        }
        e->command = 5;
        e->flags |= kBogyFlinching;
    } else if (e->command != 5) {
        e->flags &= static_cast<std::uint16_t>(~kBogyFlinching);
    }
}

// --- State 9 ---

void BogyRecoverState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    switch (e->command) {
    case 0: {
        PlayerControlDisable(0);
        e->flags &= static_cast<std::uint16_t>(~kBogyFlinching);
        if (PlayerEntities[0]) {
            qzVector at;
            // The boss reappears at the wall a quarter turn round from the player, and the tangent
            // is taken after the move because it depends on the position.
            BogyWallPointAhead(BogyClockwiseOf(t), PlayerEntities[0]->pos, 0x4000, &at);
            e->pos.x = at.x;
            e->pos.z = at.z;
        }
        m.orbit = BogyTangentAngle(t);
        e->rot.y = m.orbit;
        e->scale.x = e->scale.y;
        BogyMotionSet(t, 15);
        w.movementMode = kBogyMoveRecover;
        const std::int32_t a = BogyTangentAngle(t);
        // This point, 120 along the tangent from the boss, both picks the station and places the
        // camera's end position, 80 above the floor.
        const qzVector P = {e->pos.x + 120.0f * qzSinAng(a), m.floor, e->pos.z + 120.0f * qzCosAng(a)};
        EasySetFromStation(t, P, a, {e->pos.x, e->pos.y + 60.0f, e->pos.z}, {P.x, m.floor + 80.0f, P.z});
        BogyLandVariant(t, 0);
        e->counter = 120;
        e->command = 1;
        break;
    }
    case 1: {
        BogySetRoomLight(t, std::max(w.roomLight - 0.02f, 0.6f));
        const bool runs = SandRuns();
        if (!runs) SePlayTimed(8, t, 0, 120, 180);
        // The timer is tested first so that it counts down while the sand still runs. The step
        // needs both: 120 frames passed and the glass stopped.
        if (TimerFell(e) && !runs) {
            e->flags &= static_cast<std::uint16_t>(~kBogyDissolve);
            m.dissolve = 0.0f;
            BogySetRoomLight(t, 0.6f);
            BogyCameraMove(w.camera, 60);
            VoicePlayNormal(2178);
            // The sandglass is hung 10 above the new ghost, but only if both exist.
            if (Task* ghost = BogyScoutGhostSpawn(w.scout); ghost && w.sandglass) {
                const qzVector at = {ghost->entity->pos.x, ghost->entity->pos.y + 10.0f, ghost->entity->pos.z};
                SandglassAttach(w.sandglass, &at, static_cast<std::int16_t>(ghost->entity->rot.y));
            }
            e->command = 2;
        }
        break;
    }
    case 2:
        // Growth starts from the y scale, which the shadow left alone. From 0.3 it takes about 140
        // frames to reach 1.0.
        e->scale.x = e->scale.y = e->scale.z = std::min(e->scale.y + 0.005f, 1.0f);
        BogySandglassCarry(w.sandglass, w.scout);
        if (e->scale.y >= 1.0f) {
            e->counter = 60;
            e->command = 3;
        }
        break;
    default:
        BogySandglassCarry(w.sandglass, w.scout);
        if (TimerFell(e)) {
            w.movementMode = kBogyMoveFloat;
            DeleteCamera(w);
            CameraSetBossParams(0, 0.0f, 60.0f, 1.0f);
            PlayerControlEnable(0);
            // Undoes the shadow's setup: body shapes 0 to 7 return with attack 3, and the shapes
            // of the shadow and exposed states go off.
            for (int i = 0; i <= 7; ++i) {
                CollisionShapeEnable(t, i);
                CollisionShapeSetAttack(t, i, 3);
            }
            ShapesOff(t, {10, 8, 9});
            BogySetState(t, kBogyRise);
        }
        break;
    }
}

// --- State 12 ---

void BogyDefeatState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    switch (e->command) {
    case 0: {
        const std::int32_t a = BogyTangentAngle(t);
        m.velocity = {7.5f * qzSinAng(a), 0.0f, 7.5f * qzCosAng(a)};
        w.movementMode = kBogyMoveDefeat;
        m.gravity = 0.0f;
        BogyMotionSetBlend(t, 8, 42);
        CameraSetBossParams(0, 25.0f, 40.0f, 0.8f);
        e->flags &= static_cast<std::uint16_t>(~kBogyFlinching);
        VoicePlayNormal(2182);
        e->command = 1;
        break;
    }
    case 1: {
        e->pos.x += m.velocity.x;
        e->pos.y += m.velocity.y;
        e->pos.z += m.velocity.z;
        // From 7.5 the speed falls under 1.5 after about 40 frames, when the spin starts, and
        // under 0.5 after about 67, when the boss stops.
        m.velocity.x *= 0.96f;
        m.velocity.z *= 0.96f;
        m.velocity.y = m.velocity.y > 0.0f ? m.velocity.y - 0.05f : 0.0f;
        const float s = HSpeed(m.velocity);
        if (s < 1.5f) e->rot.y += 0x1000;
        if (s < 0.5f) {
            m.velocity = {0.0f, 0.0f, 0.0f};
            e->counter = 120;
            e->command = 2;
        }
        break;
    }
    case 2:
        e->rot.y += 0x1000;
        e->pos.y = std::min(e->pos.y + 0.5f, m.floor + 35.0f);
        if (TimerFell(e)) {
            e->counter = 48;
            e->command = 3;
        }
        break;
    case 3:
        if (PlayerEntities[0]) {
            const std::int32_t to = BogyYawTo(e->pos, PlayerEntities[0]->pos);
            // The spin of 0x1000 a frame cannot jump over the window, which is 0x4000 wide. Inside
            // it the slower turn takes over, and facing within 0x100 ends the step.
            if (AngleDiffAbs(to, e->rot.y) < 0x2000) BogyMoveTurnToPlayer(t, 0x200);
            else e->rot.y += 0x1000;
            if (AngleDiffAbs(to, e->rot.y) < 0x100) {
                e->command = 4;
                e->counter = 18;
            }
        } else {
            // With no player to face, the step is passed over so that the defeat can still finish.
            e->command = 4;
            e->counter = 18;
        }
        break;
    case 4:
        if (TimerFell(e)) {
            e->flags |= kBogyDissolve;
            e->counter = 120;
            m.dissolve = 0.0f;
            CameraSetBossParams(0, 40.0f, 90.0f, 0.5f);
            Vibrate(3, 35, 4);
            e->command = 5;
        }
        break;
    case 5:
        // About one frame in five lights a single flame, up to 20 to the side and up to 40 above
        // the boss's position.
        if (Rand01() < 0.2f) {
            const qzVector at = {e->pos.x + 20.0f - Rand01() * 40.0f, e->pos.y + 40.0f - Rand01() * 40.0f,
                                 e->pos.z + 20.0f - Rand01() * 40.0f};
            BogyFireWallCreate(nullptr, &at, 1, 1.0f);
        }
        if (StageFrameCounter % 20 == 0) SePlay(1, nullptr, 0, static_cast<int>(Rand01() * 100.0f));
        e->scale.x = BogyScalePulse(e->scale.x, &m.jitterStep[0]);
        e->scale.y = BogyScalePulse(e->scale.y, &m.jitterStep[1]);
        e->scale.z = BogyScalePulse(e->scale.z, &m.jitterStep[2]);
        m.dissolve -= 0.01f;
        if (e->counter > 0) --e->counter;
        // The fade passes -1 after about 100 frames, before the 120 of the counter. The clamp
        // holds it there, and the next subtraction makes this test true again until the counter
        // reaches 0.
        if (m.dissolve < -1.0f) {
            m.dissolve = -1.0f;
            if (e->counter == 0) {
                e->counter = 60;
                CameraSetBossParams(0, 40.0f, 90.0f, 0.4f);
                e->command = 6;
            }
        }
        break;
    case 6:
        if (TimerFell(e)) {
            if (StageClearHook) StageClearHook(0);
            BogyFogReset();
            e->command = 7;
        }
        break;
    default:
        break;
    }
    // Reads the step after the switch, so the explosions and shaking stop on the same frame that
    // step 2 ends.
    if (e->command == 1 || e->command == 2) {
        if (StageFrameCounter % 35 == 0) SePlay(1, nullptr, 0, static_cast<int>(50.0f + Rand01() * 60.0f));
        if (StageFrameCounter % 25 == 0) Vibrate(1, 15, 2);
    }
}
