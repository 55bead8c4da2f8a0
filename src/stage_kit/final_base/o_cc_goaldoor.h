// The great door GOAL DOOR at the end of the last final-base stages: it waits
// for the CLEAR SW to read pressed, then holds player 1 on the switch, turns
// the camera onto the door, opens and reports the stage cleared.
#pragma once
#include <cstdint>

struct Task;

struct GoalDoorWork {
    std::int32_t state;  // 0 waiting, 1 opening, 2 open
    std::int32_t next;   // -1: none
    std::int32_t unused;
    std::int32_t motionFrame;
    std::int32_t frames;
};

inline constexpr int kGoalDoorWait = 120;
inline constexpr int kGoalDoorMotionLast = 299;

void ObjectGoalDoor(Task* task);
void ObjectGoalDoorExec(Task* task);
void ObjectGoalDoorDisp(Task* task);
void ObjectGoalDoorDest(Task* task);
