// The ghost fight (stage 63) played on the pad by the treasure hunter: the
// story run's driver of that stage, a function of what the player sees (the
// ghost, its scout's ghost, the shadow, the rings, a level-up stand, the
// player) answering with the buttons to hold. Header only.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "src/BossCommon/boss.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"
#include "src/core/camera_view.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/object/o_ring.h"
#include "src/player/player.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// The nearest ring still to be taken (a placed one, or one a hurt player
// threw out) within `reach` of `from` on the ground plane, or null.
inline const EntityData* NearestRing(const qzVector& from, float reach) {
    const EntityData* best = nullptr;
    float bestSq = reach * reach;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->entity && ((t->exec == ObjectRing && t->entity->action == 1) || t->exec == Tobitiri)) {
                const float dx = t->entity->pos.x - from.x, dz = t->entity->pos.z - from.z;
                if (dx * dx + dz * dz < bestSq) {
                    bestSq = dx * dx + dz * dz;
                    best = t->entity;
                }
            }
            t = t->next;
        } while (t && t != head);
    }
    return best;
}

// The ghost fight, for the treasure hunter. The ghost cannot be hurt until
// the scout's ghost that carries its sandglass is beaten, and the scout gives
// the alarm when the hunter comes nearer to it than to the ghost, except
// while the ghost breathes fire (at full power from the breath's start, later
// once the breath has begun) or lunges. So the hunter:
// - takes the claws from a stand it has not taken yet, and a ring whenever
//   it has none (a touch of fire without one costs a life);
// - otherwise, while the ghost floats and fires, keeps pace with it at a
//   station 0x5000 ahead of it on its circle (the scout, behind the ghost,
//   sees nothing there, and the ghost lunges only within 100);
// - while it breathes (its fire goes ahead of it) or lunges, runs on round
//   the room the way the ghost circles, comes on the scout's ghost from
//   behind and jumps into it from under it (the sandglass falls, the ghost
//   reveals itself);
// - runs onto the shadow the ghost becomes (standing on it holds it) and
//   digs into it with the action button once the action window offers the
//   dig (the body is thrown out); a shadow that flees from the hunter's side
//   of the room toward the pillar (at the middle powers) is first sent out
//   past the wall from well round the other way, then drawn back in onto the
//   hunter standing on its line; one that circles the wall as fast as the
//   hunter runs (at the lowest powers) is met head on from inside its circle;
// - jumps and dives into the exposed body whenever it can be struck.
// A jump waits until the hunter stands again; the stick stays on the target
// in the air, a target far round the room is reached along the floor's ring,
// a skid is ended with a jump press; while a window holds the play it jumps
// every 30 frames. One strike a cycle: four cycles win the fight.
struct GhostHuntDriver {
    static constexpr float kUnderGhost = 16.0f;
    static constexpr int kBraking = 12;
    static constexpr int kDig = 61;
    static constexpr std::uint16_t kFlashing = 0x8000;
    static constexpr float kStrikeReach = 22.0f;
    static constexpr std::int32_t kStationLead = 0x5000;
    int step = 0;      // frames since the jump (and dive), 0 when none is under way
    int held = 0;      // frames the play has been held from the hunter
    int press = 0;     // frames on the shadow
    int drawing = 0;   // the fleeing shadow is out past the wall, drawn back in
    static constexpr int kShadowFlees = 8;
    static constexpr int kShadowRoams = 6;

    static std::int32_t AngleOf(const qzVector& v) { return BogyRadialAngle(v); }
    static std::int32_t Wrap(std::int32_t a) { return static_cast<std::int16_t>(a & 0xFFFF); }
    static qzVector PointAt(std::int32_t a, float r) {
        qzVector v;
        BogyArenaPointAt(a, r, &v);
        return v;
    }
    static std::string Toward(const EntityData* p, const qzVector& to) {
        return SteerToward(to.x - p->pos.x, to.z - p->pos.z, CameraViews[0]);
    }
    static float Distance(const EntityData* p, const qzVector& to) {
        const float dx = to.x - p->pos.x, dz = to.z - p->pos.z;
        return std::sqrt(dx * dx + dz * dz);
    }

    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        Task* boss = BogyBossTask;
        if (!p || !boss || !boss->entity) return "";
        const EntityData* e = boss->entity;
        const BogyWork* w = BogyWorkOf(boss);
        const Task* scout = w ? w->scout : nullptr;
        const Task* ghost = scout ? scout->firstChild : nullptr;
        const float power = BogyBoss(boss)->power;
        if (!PlayerControlEnabled[0]) {
            step = 0;
            return ++held % 30 == 0 ? "hold 1 A" : "";
        }
        held = 0;

        // What the hunter goes for, and whether it jumps (and dives) there.
        qzVector target = p->pos;
        float reach = -1.0f; // jump within this, none when negative
        bool standAndDig = false;
        const int state = e->action;
        if (state == kBogyShadow && e->command >= 1 && e->command <= 5) {
            target = e->pos;
            standAndDig = true;
            const float out = BogyArenaDistance(e->pos, nullptr);
            if (w->routeKind != kShadowFlees) {
                drawing = 0;
                // A shadow that circles the wall as fast as the hunter runs is
                // met head on from inside its circle: the hunter runs round
                // against its way until it is ahead of it, then at it.
                const int sense = (e->flags & kBogyClockwise) ? -1 : 1;
                const bool ahead = Wrap((AngleOf(p->pos) - AngleOf(e->pos)) * sense) > 0;
                if (w->routeKind == kShadowRoams && power < 4.0f && Distance(p, e->pos) > 60.0f && !ahead)
                    target = PointAt(AngleOf(p->pos) - sense * 0x1800, 170.0f);
            } else if (drawing == 0 && out < 270.0f) {
                // The shadow flees from the hunter's side of the room: from
                // well round the other way the hunter sends it out past the
                // wall first, then from its own line draws it back in onto
                // itself.
                const std::int32_t side = Wrap(AngleOf(p->pos) - AngleOf(e->pos)) < 0 ? -1 : 1;
                target = PointAt(AngleOf(e->pos) + side * 0x6000, 200.0f);
            } else {
                drawing = 1;
                if (Distance(p, e->pos) > 16.0f)
                    target = PointAt(AngleOf(e->pos), std::min(230.0f, out - 10.0f));
            }
        } else if (state == kBogyExposed) {
            target = e->pos;
            if (e->command == 3 || e->command == 4) reach = kStrikeReach;
        } else if (state >= kBogyRise && state <= kBogyLunge) {
            const Task* stand = PieceHuntDriver::UntakenStand();
            // No ring: one is fetched, except while the hunter still flashes
            // from a hurt (nothing hurts it then).
            const EntityData* ring =
                PlayerRings[0] == 0 && !(p->flags & kFlashing) ? NearestRing(p->pos, 400.0f) : nullptr;
            const int sense = (e->flags & kBogyClockwise) ? -1 : 1;
            const std::int32_t bossAngle = AngleOf(e->pos);
            const bool scoutBlind = (state == kBogyBreath && (power >= 4.0f || e->command >= 3)) ||
                                    state == kBogyLunge || (state == kBogySpin && e->counter > 70);
            if (stand) {
                target = stand->entity->pos;
            } else if (ring) {
                target = ring->pos;
            } else if (scoutBlind && ghost && ghost->entity) {
                // Round the room the way the ghost circles, onto the scout's
                // ghost from behind; straight at it once between it and the ghost.
                const std::int32_t rel = Wrap((AngleOf(p->pos) - bossAngle) * sense);
                const std::int32_t toGhost = Wrap((AngleOf(ghost->entity->pos) - AngleOf(p->pos)) * sense);
                if ((rel <= 0 && rel > -kScoutLead - 0x800) || (toGhost >= 0 && toGhost < 0x1000)) {
                    target = ghost->entity->pos;
                    reach = kUnderGhost;
                } else {
                    target = PointAt(AngleOf(p->pos) + sense * 0x1800, 180.0f);
                }
            } else {
                target = PointAt(bossAngle + sense * kStationLead, 175.0f);
            }
        } else {
            return "";
        }

        // Round the pillar: a target far round the room is reached along the
        // floor's ring.
        const std::int32_t round = Wrap(AngleOf(target) - AngleOf(p->pos));
        const std::int32_t along = round < 0 ? -0x1800 : 0x1800;
        const qzVector via = std::abs(round) > 0x1800 ? PointAt(AngleOf(p->pos) + along, 195.0f) : target;
        const std::string stick = Toward(p, via);
        if (step > 0) {
            ++step;
            if (step == 10 && !(p->flags & kEntityOnGround)) return "hold 1 B " + stick;
            if (step >= 40 && (p->flags & kEntityOnGround) && p->action <= 1) step = 0;
            return "hold 2 " + stick;
        }
        const float d = Distance(p, target);
        if (p->action == kBraking) return "hold 1 A " + stick; // a jump press ends the skid
        if (standAndDig && d < 16.0f) {
            // On the shadow: still, and the action button every 8 frames
            // once the action window offers the dig.
            const PlayerWork* pw = PlayerWorks[0];
            const bool offered = pw && pw->currentAction == kDig && PieceHuntDriver::DigOffered(*pw);
            return ++press % 8 == 0 && offered ? "hold 1 B" : "";
        }
        press = 0;
        if (reach < 0.0f || d > reach) return "hold 2 " + stick;
        if (!(p->flags & kEntityOnGround) || p->action > 1) return "hold 2 " + stick;
        step = 1;
        return "hold 1 A " + stick;
    }
};

} // namespace testsupport
