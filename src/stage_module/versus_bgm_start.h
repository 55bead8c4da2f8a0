// The battle music of the versus stages 45, 47, 52, 54 and 58 ("BgmStart"):
// each starts its track at its own moment of the two-player start pose, and
// keeps the music stopped before that moment.
#pragma once
#include <cstdint>

struct Task;

// A stage's moment (start-pose step and frame) and track.
struct VersusBgmRow {
    int stage;
    std::int32_t step;
    std::int32_t frame;
    const char* track;
};
inline constexpr int kVersusBgmRows = 5;
extern const VersusBgmRow VersusBgmTable[kVersusBgmRows];
// The row of `stage`; null for a stage without one.
const VersusBgmRow* VersusBgmRowOf(int stage);

// What the starter does at pose (step, frame) for a trigger: start the track
// at the trigger, stop the music before it, nothing after it.
enum class VersusBgmAction { kNothing, kStart, kStop };
VersusBgmAction VersusBgmDecide(std::int32_t step, std::int32_t frame, const VersusBgmRow& row);

// The level-0 task with entity data; null when it cannot be made.
Task* VersusBgmStartCreate();
void VersusBgmStartExec(Task* task);
