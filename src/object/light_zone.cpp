// The global light-zone manager of the "G LIGHT SW" volumes: the volumes mark
// the players they touch each frame, and the manager lights a player by
// selection 5 while marked and by the stage's default once it leaves.
#include "src/object/light_zone.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

std::uint8_t GLightSwMarks;

namespace {
constexpr std::uint8_t kZoneSelection = 5;

void ForgetManager(Task* task) {
    if (GLightSwManager == task) GLightSwManager = nullptr;
}
} // namespace

void GLightSwManagerStart(Task* task) {
    task->exec = GLightSwManagerExec;
    task->destructor = ForgetManager;
    GLightSwMarks = 0;
}

// The players inside are kept in the manager's state byte, one bit each.
void GLightSwManagerExec(Task* task) {
    std::uint8_t& inside = task->entity->command;
    for (int n = 0; n < 2; ++n) {
        const auto bit = static_cast<std::uint8_t>(1 << n);
        if ((GLightSwMarks & bit) && !(inside & bit)) {
            LightSideSlot[n] = kZoneSelection;
            inside |= bit;
        } else if (!(GLightSwMarks & bit) && (inside & bit)) {
            LightSideSlot[n] = LightMode;
            inside = static_cast<std::uint8_t>(inside & ~bit);
        }
    }
    GLightSwMarks = 0;
}

void GLightSwExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (const CollisionInfo* c = task->entity->colli; c && (c->flags & kColliTouched)) {
        for (const CollisionHitRecord& h : c->hits) {
            if (h.otherShape == 0xFF) break;
            for (int n = 0; n < 2; ++n)
                if (h.other && h.other == PlayerTasks[n]) GLightSwMarks |= static_cast<std::uint8_t>(1 << n);
        }
    }
    CollisionListAdd(task);
}
