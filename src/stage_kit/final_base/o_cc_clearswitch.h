// The floor button CLEAR SW that ends the last final-base stages: player 1
// steps on it, it sinks 3.0 in five frames and stays down; its watchers read
// its state word through `ClearSwitchTask` (2: pressed down).
#pragma once
#include <cstdint>

struct qzObject;
struct Task;

struct ClearSwitchWork {
    std::int32_t state;  // 0 waiting, 1 pressing, 2 pressed
    std::int32_t next;   // -1: none
    std::int32_t frames; // in the current state
    float depth;         // 0.0 at rest, down to -3.0
    qzObject* land;      // its moving-land record, null without one
};

inline constexpr std::uint8_t kClearSwitchKind = 26;
inline constexpr float kClearSwitchStep = 0.6f;
inline constexpr float kClearSwitchDepth = -3.0f;
inline constexpr float kClearSwitchSolidRadius = 23.1f;

// The CLEAR SW in play (the last one set up), null when none.
extern Task* ClearSwitchTask;

// The switch's state word, or -1 without a switch or its work.
int ClearSwitchState(const Task* sw);

void ObjectClearSwitch(Task* task);
void ObjectClearSwitchExec(Task* task);
void ObjectClearSwitchDisp(Task* task);
void ObjectClearSwitchDest(Task* task);
