// The karate judge's records and the pieces the tests drive: its motion
// table rows, its follow record and the follow's step.
#pragma once
#include <cstdint>

struct MotionCtrl;
struct MotionTableEntry;
struct Task;

inline constexpr int kKarateJudgeRows = 7;
// Rows of the judge's motion table.
enum : int {
    kJudgeRowStart = 0,     // the start pose, held
    kJudgeRowSignal = 1,    // the start pose played through: the signal
    kJudgeRowIdle = 2,
    kJudgeRowPoint0 = 3,    // points to side 0
    kJudgeRowPoint1 = 4,
    kJudgeRowPointed0 = 5,  // held at the end of the point to side 0
    kJudgeRowPointed1 = 6,
};

struct KarateJudgeFollow {
    float midpoint; // the fighters' midpoint x
    float followed; // the x the judge follows
    std::int32_t phase; // the sway (16-bit angle)
};

// The judge's motion table (its motions looked up once from the stage's data).
const MotionTableEntry* KarateJudgeTable();
MotionCtrl* KarateJudgeMotion(Task* judge);
KarateJudgeFollow* KarateJudgeFollowOf(Task* judge);
// One follow step toward the midpoint x; returns the judge's x with the sway.
float KarateJudgeFollowStep(KarateJudgeFollow* follow, float midpoint);
void KarateJudgeExec(Task* judge);
