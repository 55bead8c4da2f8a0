// The warp zones of the villain's quarters and the tomb cave: an invisible
// zone that, touched, carries player 1 to its destination behind a fade; the
// stages differ by a row.
#pragma once
#include <cstdint>

struct Task;

inline constexpr int kWarpColiMoveFrame = 75;
inline constexpr int kWarpColiEndFrame = 116;
// Player 1's yaw on arrival for the placement's arrival angle.
inline constexpr std::int32_t WarpColiArrivalYaw(std::int32_t angle) { return 0x4000 - angle; }
// What the warp zones of different stages do differently at the move.
struct WarpZoneRow {
    bool snapCamera; // camera 0 snapped to the destination
};
// A warp zone's timer step and start test (its timer in the spare word, the
// arrival angle in the entity's counter, the destination in its scale): a
// touch by any player hides the HUD, locks pausing and starts the timer;
// the screen fades out to frame 75, where player 1 is set down at the
// destination facing the arrival angle, and in again to frame 116.
void WarpZoneRun(Task* task, const WarpZoneRow& row);
