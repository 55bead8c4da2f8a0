// The highway's skyline: the board "POSTER", the lit sign "DUSKER", the
// airship "AIRSHIP" and the carryable picture "PIC".
#pragma once
#include <cstdint>

struct Task;

// The poster's picture: trunc(parameter 3) & 1.
int RhPosterPicture(float parameter3);

// The sign's panel cycle: panels light one a 32-frame step from none to six;
// then all are dark for 32 frames, all lit for 32, and again from none.
struct RhSignCycle {
    std::uint8_t mode;    // 0 lighting up, 1 flashing
    std::uint8_t lit;     // panels lit (7: all)
    std::uint8_t counter; // frames of the step
};
void RhSignStep(RhSignCycle& cycle);
inline constexpr int kRhSignPanels = 6;

// The airship's swing part: its extra turn about z for the swing phase.
std::int32_t RhAirshipSwing(std::uint16_t phase);
// The first model unless parameter 1 is below 1.0.
int RhAirshipModel(float parameter1);

void RhPosterDisplay(Task* task);
void RhDuskerExec(Task* task);
void RhDuskerDisplay(Task* task);
void RhDuskerDestroy(Task* task);
void RhAirshipExec(Task* task);
void RhAirshipDisplay(Task* task);
