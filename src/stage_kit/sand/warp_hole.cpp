// The warp hole's exec: player 1 touching it in a set move starts the warp's
// run, which stops the clock and locks pausing until he is set down.
#include "src/stage_kit/sand/warp_hole.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/warp_step.h"
#include "src/world/set.h"

int& WarpTimer(Task* task) { return task->spare1.i; }

void WarpExec(Task* task) {
    int& t = WarpTimer(task);
    if (t == 0 && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Player 1 is the one carried (the step moves the player of byte 1).
    e->command = 0;
    CanyonWarpStep(task);
    if (t == 0 && e->colli && (e->colli->flags & kColliTouched) && CollisionHitByPlayer(task)) {
        const EntityData* p = PlayerEntities[0];
        const PlayerWork* w = PlayerWorks[0];
        if (p && w && CanyonWarpStarts(p->action, w->motion.frame)) {
            ClockStopped = 1;
            PauseBlock = 1;
            HudTimer = 0;
            t = 1;
        }
    }
    CollisionListAdd(task);
}
