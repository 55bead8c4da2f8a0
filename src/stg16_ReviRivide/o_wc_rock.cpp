// The floating rock "ROCK": the strike test it shares with the crates and
// the bob of its hover.
#include "src/stg16_ReviRivide/o_wc_rock.h"

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"

#include <cmath>

// Tests whether a player's current move breaks an object, and works out the height a hovering rock
// is drawn off its rest. The test gives 0 for a number outside 0 to 7, an empty player slot, or a
// character or action not listed.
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

// Four parabola pieces of length q make one smooth rise and fall. With p2 = 0 and p3 = 59, q is
// 60, the period 240 and l 3, so frames 0, 60, 120 and 180 give 0, 3, 6 and 3.
float CanyonRockBobOffset(long long n, float p2, float p3) {
    float q = p3 + 1.0f;
    if (q == 0.0f) q = 0.1f;
    const long long period = static_cast<long long>(4.0f * q);
    if (period == 0) return 0.0f;
    const float l = (p2 + 1.0f) * 0.1f * q * 0.5f;
    const float h = static_cast<float>(n % period);
    if (h < q) return l * (h / q) * (h / q);
    if (h < 2.0f * q) {
        const float r = (2.0f * q - h) / q;
        return 2.0f * l - l * r * r;
    }
    if (h < 3.0f * q) {
        const float r = (h - 2.0f * q) / q;
        return 2.0f * l - l * r * r;
    }
    const float r = (4.0f * q - h) / q;
    return l * r * r;
}
