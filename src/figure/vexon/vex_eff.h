// The speed family's effect picture lists (one per character kind, each
// loaded once at the character's load and kept by a "ManTex" task until the
// stage's tasks are deleted) and the time-stop rings drawn with them.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

enum SpeedEffectListRow : int {
    kSpeedListLead = 0,  // "V_EFFTEX"
    kSpeedListRival = 1, // "UM_EFFTEX"
    kSpeedListPink = 2,  // "YUZ_EFFTEX"
    kSpeedListRobot = 3, // "V_EFFTEX", a copy of its own
    kSpeedLists = 4,
};
// The loaded lists and their keeper tasks (null while not loaded).
extern qzTexList* SpeedEffectTexLists[kSpeedLists];
extern Task* SpeedEffectTexManagers[kSpeedLists];
// Loads the row's archive unless it is loaded already; 1 when the list is
// there afterwards, 0 when the archive or the keeper could not be had.
int SpeedEffectTexLoad(int row);

// --- Time-stop rings ---

struct qzObject;
// The rings of the time-stop special: the player's and the rival's in the
// stage-42 battle (placed at a point or following player 2).
struct TimeStopRingsWork {
    std::uint8_t player;
    std::int16_t timer;
    const qzObject* ring;
    qzTexList* pictures;
    float size;
    bool fixed; // the rival's rings stay at `at`
    float at[3];
};
inline constexpr int kTimeStopRingsTimer = 60;
Task* TimeStopRingsCreate(int player);
void TimeStopRingsExec(Task* task);
void TimeStopRingsDisplay(Task* task);
Task* RivalRingsCreate(const float* point);
void RivalRingsExec(Task* task);
void RivalRingsDisplay(Task* task);
// One ring of a rings table at time t: its flat scale, or a negative value
// outside the ring's window. `rival` selects the rival's seven-ring table.
float RingScale(bool rival, int ring, float t);
inline constexpr int kTimeStopRings = 4;
inline constexpr int kRivalRings = 7;
