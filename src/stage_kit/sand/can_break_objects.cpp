// The strike test of the breakables: a treasure hunter in a striking action.
#include "src/stage_kit/sand/can_break_objects.h"

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"

int CanBreakObjects(Task* task) {
    const int p = TaskGetPlayerNumber(task);
    if (p < 0 || p >= 8 || !PlayerWorks[p] || !PlayerEntities[p]) return 0;
    switch (PlayerWorks[p]->characterId) {
    case 4:
    case 5:
    case 15:
    case 16: break;
    default: return 0;
    }
    const int action = PlayerEntities[p]->action;
    return action == 59 || (action >= 71 && action <= 78) ? 1 : 0;
}
