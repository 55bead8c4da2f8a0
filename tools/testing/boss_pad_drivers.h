// Pad drivers of the guard-robot fights, shared by the boss runs and the story
// runs: each reads only what a player sees of the fight (the robot's and the
// player's positions, whether the player stands) and answers with the buttons
// to hold, as a frame-script fragment. Header only.
#pragma once
#include <string>

#include "src/BossGuardRobo/ZovOzez/zovozez.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

namespace testsupport {

// ZovOzez beaten by jumps into its cockpit: the player stands where the intro
// put it and, whenever the flying robot comes at it above 5 and within 80,
// holds jump for 60 frames (its ball meets the cockpit on the robot's top),
// then waits 90 frames before it looks again.
struct ZovOzezJumpDriver {
    int wait = 0;
    int jumps = 0;
    // Called after each frame of the fight: "hold 60 A" from the next frame
    // on when a jump is due, empty otherwise.
    std::string operator()() {
        const EntityData* p = PlayerEntities[0];
        if (!ZovOzezTask || !ZovOzezTask->entity || !p) return "";
        if (wait > 0 && --wait > 0) return "";
        const EntityData& e = *ZovOzezTask->entity;
        const bool flying = e.action == kZovOzezStrafe || e.action == kZovOzezTurnBack || e.action == kZovOzezAirHit;
        const float dx = e.pos.x - p->pos.x, dz = e.pos.z - p->pos.z;
        if (!flying || e.pos.y <= 5.0f || !(p->flags & 1) || dx * dx + dz * dz >= 80.0f * 80.0f) return "";
        wait = 90;
        ++jumps;
        return "hold 60 A";
    }
};

} // namespace testsupport
