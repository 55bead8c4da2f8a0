// Pad driver of the golem fight (stage 64) for the story runs: a function of
// what the player sees (the golem's state, the stone steps sliding out of its
// front, its weak point, the reel lifts, the player) that answers with the
// buttons to hold. Header only.
#pragma once
#include <string>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "src/BossGolem/o_golem_stairs.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/stage_kit/golem/o_golem_udreel.h"
#include "tools/testing/story_rig.h"

namespace testsupport {

// The golem beaten by climbing the steps that slide out of its front and
// jumping into its weak point, five times:
// - the intro is skipped with a press of jump;
// - on the ground, run at the middle of the lowest of the head's steps whose
//   top is above the player's feet (or level with them, the player off it:
//   farther than 0.6 of its reach from its middle) and jump once within the
//   step's reach of it (its land's radius) or stopped short at an edge,
//   steering at it in the air; above the top step, run at the weak point and
//   jump within 45 of it (the jump's ball strikes it, and it throws the
//   player back toward a platform);
// - down in the pit: run under the nearest reel lift's handle and
//   jump to take hold; once it has wound the player up past 200, press jump
//   to let go (the reel flings the player onto the platforms);
// - a jump the player did not take (still standing 4 frames on) is pressed
//   again; nothing is held while the throw has the player.
struct GolemDriver {
    static constexpr int kJumpAction = 6;
    static constexpr int kEdgeStopAction = 11; // stopped short at an edge
    static constexpr int kHangingAction = 51;
    static constexpr float kWeakPointReach = 45.0f;
    static constexpr float kPitHeight = 120.0f; // below it the player is down in the pit
    static constexpr float kLetGoHeight = 200.0f;
    static constexpr float kUnderHandle = 4.0f;
    int step = 0;  // frames since the jump, 0 when none is under way
    int goal = -1; // the head step jumped at (-1: the weak point)

    // The middle of head step i's top in the world and its reach; false when
    // the step is not there.
    static bool StepTop(int i, qzVector* top, float* reach) {
        const Task* s = i >= 0 && i < 3 ? GolemStairs[i] : nullptr;
        const auto* land = s ? static_cast<const qzObject*>(s->work2) : nullptr;
        const auto* model = land ? static_cast<const qzBasicModel*>(land->model.get()) : nullptr;
        if (!model) return false;
        const qzVector centre = {model->centre[0], model->centre[1], model->centre[2]};
        qzPointTransform(&GolemStairMatrices[i], &centre, top, 0);
        *reach = model->radius;
        return true;
    }

    // The handle of the reel lift nearest to `from` on the ground plane.
    static const EntityData* NearestReelHandle(const qzVector& from) {
        const EntityData* best = nullptr;
        float bestSq = 1e12f;
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            Task* t = head;
            do {
                const Task* handle = t->exec == GolemReelExec ? GolemReelHandle(t) : nullptr;
                if (handle && handle->entity) {
                    const float dx = handle->entity->pos.x - from.x, dz = handle->entity->pos.z - from.z;
                    if (dx * dx + dz * dz < bestSq) {
                        bestSq = dx * dx + dz * dz;
                        best = handle->entity;
                    }
                }
                t = t->next;
            } while (t && t != head);
        }
        return best;
    }

    // A jump at (dx, dz) away once within `reach`, steering at it until the
    // player stands again.
    std::string JumpAt(const EntityData* p, float dx, float dz, float reach) {
        const std::string stick = SteerToward(dx, dz, CameraViews[0]);
        if (step > 0) {
            ++step;
            if ((step >= 20 || (step >= 4 && p->action != kJumpAction)) && (p->flags & 1)) step = 0;
            return "hold 2 " + stick;
        }
        if ((p->flags & 1) && (dx * dx + dz * dz < reach * reach || p->action == kEdgeStopAction)) {
            step = 1;
            return "hold 1 A " + stick;
        }
        return "hold 2 " + stick;
    }

    std::string operator()(int frame) {
        const EntityData* p = PlayerEntities[0];
        const GolemWork* w = CurrentGolemWork;
        if (!p || !w) return "";
        if (w->state == kGolemIntro) return frame % 30 == 0 ? "hold 1 A" : "";
        if (p->action == kHangingAction) {
            step = 0;
            return p->pos.y > kLetGoHeight && frame % 8 == 0 ? "hold 1 A" : "";
        }
        if (w->launching || !PlayerControlEnabled[0] || !(w->power > 0.0f)) {
            step = 0;
            return "";
        }
        if (p->pos.y < kPitHeight) {
            const EntityData* handle = NearestReelHandle(p->pos);
            if (!handle) return "";
            return JumpAt(p, handle->pos.x - p->pos.x, handle->pos.z - p->pos.z, kUnderHandle);
        }
        qzVector at = w->headTop;
        float reach = kWeakPointReach;
        if (step > 0) {
            if (goal >= 0) StepTop(goal, &at, &reach);
        } else {
            goal = -1;
            for (int i = 0; i < 3; ++i) {
                qzVector top;
                float r;
                if (!StepTop(i, &top, &r)) continue;
                const float sx = top.x - p->pos.x, sz = top.z - p->pos.z;
                const bool above = top.y > p->pos.y + 3.0f;
                const bool levelAside = top.y > p->pos.y - 3.0f && sx * sx + sz * sz > 0.36f * r * r;
                if ((above || levelAside) && (goal < 0 || top.y < at.y)) {
                    goal = i;
                    at = top;
                    reach = r;
                }
            }
        }
        return JumpAt(p, at.x - p->pos.x, at.z - p->pos.z, reach);
    }
};

} // namespace testsupport
