// Pad driver of the treasure hunters' battle (stage 33) for the story runs: a
// function of what the player sees (the rival, the player) that answers with
// the buttons to hold. Header only.
#pragma once
#include <string>

#include "src/core/player_slots.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// The hunters' battle won by jumping into the rival again and again: run at
// it (player 2) and, standing within 30 of it on the ground plane, jump,
// steering at it until the player stands again at least 20 frames later. In
// the air the hunter's ball strikes the rival and its punches miss; four
// strikes take its power.
struct HunterBattleDriver {
    static constexpr float kJumpReach = 30.0f;
    int step = 0; // frames since the jump, 0 when none is under way
    std::string operator()(int) {
        const EntityData* p = PlayerEntities[0];
        const EntityData* r = PlayerEntities[1];
        if (!p || !r) return "";
        const float dx = r->pos.x - p->pos.x, dz = r->pos.z - p->pos.z;
        const std::string stick = SteerToward(dx, dz, CameraViews[0]);
        if (step > 0) {
            if (++step >= 20 && (p->flags & 1)) step = 0;
            return "hold 2 " + stick;
        }
        if ((p->flags & 1) && dx * dx + dz * dz < kJumpReach * kJumpReach) {
            step = 1;
            return "hold 1 A " + stick;
        }
        return "hold 2 " + stick;
    }
};

} // namespace testsupport
