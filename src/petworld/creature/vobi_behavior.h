// The behaviour engine: a creature's conduct is a queue of behaviours, each a
// function called once a frame while current that tells the engine what to do
// next. Interrupt checks may replace the current behaviour every frame; the
// decision scores candidates and sets the best. Both run from tables that the
// behaviour families fill when the program starts; an empty entry is skipped.
#pragma once
#include "src/petworld/creature/vobi_work.h"

struct Task;

// What a behaviour returns.
enum : int {
    kBehaviorKeep = 0,
    kBehaviorDone = 1,
    kBehaviorDecide = 2,
    kBehaviorGiveUp = 3,
};
inline constexpr std::int32_t kBehaviorBudget = 3600;
inline constexpr float kDecideFloor = 0.2f;

void AL_SetBehavior(Task* task, VobiBehavior behavior, int limit);
void AL_AddBehavior(Task* task, VobiBehavior behavior);
int AL_NextBehavior(Task* task);
void AL_SwapPrevBehavior(Task* task);
void AL_BehaviorInit(Task* task);
void AL_BehaviorReset(Task* task);
void AL_BehaviorControl(Task* task);
void AL_CheckInterrupts(Task* task);
void AL_DecideBehavior(Task* task);
void AL_TickBehaviorTimers(Task* task);
// The behaviour now current; null when the slot is empty or there is no work.
VobiBehavior AL_CurrentBehavior(Task* task);

// The engine's two plain behaviours, for the activities.
int AL_BehaviorStandStill(Task* task);
int AL_BehaviorRecover(Task* task);
// The pet world's default behaviour: standing until the wait ends, then a
// decision (built with the walking family; declared here, where every queue
// falls back to it).
int AL_BehaviorIdle(Task* task);

float AL_ScoreAbove(float v, float t);
float AL_ScoreAbove200(float v, float t);
float AL_JitterScore(float score);

// --- The tables the behaviour families fill ---

// An interrupt check: sets its behaviour itself and returns 1 when it fired.
using VobiCheck = int (*)(Task* task);
inline constexpr int kVobiCheckRows = 12;
inline constexpr int kVobiGuardRows = 4;

struct VobiInterruptTable {
    // While one of these is current no check runs (evolving, dying).
    VobiBehavior unstoppable[kVobiGuardRows];
    // The water check: when it fires the ordinary checks are skipped.
    VobiCheck water;
    // While one of these is current the ordinary checks are skipped (sleep, rest).
    VobiBehavior quiet[kVobiGuardRows];
    // All run, in order; any that fired counts.
    VobiCheck ordinary[kVobiCheckRows];
    VobiCheck held;    // petting is checked only when this did not fire
    VobiCheck petting;
    VobiCheck hitByPlayer;
    // Closes the creature's parameter balloon when it shows one.
    void (*closeBalloon)(Task* task);
};
extern VobiInterruptTable AL_Interrupts;

// A decision candidate: scores itself against *best; when above it sets its
// behaviour, raises *best and clears the request words.
using VobiCandidate = void (*)(Task* task, float* best);
inline constexpr int kVobiCandidateRows = 24;
inline constexpr int kVobiAdultCandidateRows = 8;

struct VobiDecisionTable {
    VobiCandidate everyone[kVobiCandidateRows];
    // Only for a creature that is not a child (type 2).
    VobiCandidate adults[kVobiAdultCandidateRows];
    // Set when nothing scored above the floor.
    VobiBehavior fallback;
    // What a saved creature whose record asks for a fixed behaviour starts on.
    VobiBehavior fixedStart;
};
extern VobiDecisionTable AL_Decisions;
// The tables as the engine starts them: no check, no candidate, and the idle
// behaviour as the fallback and the fixed start.
void AL_ResetBehaviorTables();

// Where each ordinary check and each candidate sits: the order the engine runs
// them in, whichever family enters its rows first.
enum VobiCheckRow : int {
    kCheckCallRow,
    kCheckBallRow,
    kCheckHatRow,
    kCheckSeedRow,
    kCheckFruitRow,
    kCheckAnimalRow,
    kCheckStartleRow,
};
enum VobiCandidateRow : int {
    kDecideMoodHabitRow,
    kDecideSitRow,
    kDecideDrowseRow,
    kDecideSleepRow,
    kDecideAttentionRow,
    kDecideStrollRow,
    kDecideJoinMusicRow,
    kDecideJoinDanceRow,
    kDecideListenSongRow,
    kDecideHearDarkHumRow,
    kDecideTVRow,
    kDecideRadioRow,
    kDecideToyRow,
    kDecidePlayRow,
    kDecideSitRestRow,
    kDecideSeekPlayerRow,
    kDecideCryRow,
    kDecideTantrumRow,
    kDecideJoyRow,
    kDecideEvolveRow,
};
enum VobiAdultCandidateRow : int {
    kDecideAggressionRow,
    kDecideWaterPlantRow,
    kDecidePlayerRelationRow,
    kDecideMatingAnswerRow,
    kDecideMatingCallRow,
    kDecideDeathRow,
};
static_assert(kDecideEvolveRow < kVobiCandidateRows && kDecideDeathRow < kVobiAdultCandidateRows);

// A behaviour family's rows: writes its checks and candidates into their places.
using VobiRowsFill = void (*)();
inline constexpr int kVobiFamilies = 32;
// A family enters its rows when the program starts (from the .cpp that
// defines them, so they are there wherever the family is linked); they are
// written at once and again at every install. 0 when the registry is full.
int AL_RegisterBehaviorRows(VobiRowsFill fill);
// The tables as the program has them: started afresh, then every registered
// family's rows.
void AL_InstallBehaviorRows();
