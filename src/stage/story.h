// Story scripts: the steps of the story modes, boss-attack runs and single-stage
// replays that the game-mode machine runs in its story-step mode.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

// The index of the step last run.
extern std::uint8_t StoryStepLast;
// 1 when a step has been completed; a pending mini event plays only while set.
extern std::uint8_t StoryAdvance;

// A story step: events (up to four, -1 for an empty slot), a stage with a
// character, back to the front end, or the ending.
enum StoryStepKind : std::uint8_t { kStoryEvents = 0, kStoryStage = 1, kStoryFrontEnd = 2, kStoryEnding = 3 };
struct StoryStepRecord {
    std::uint8_t kind;
    std::uint8_t character;
    std::uint8_t stage;
    std::uint8_t reserved;
    std::int16_t events[4];
};
inline constexpr int kStoryScriptCount = 15;
// Step n of script k; null outside the scripts.
const StoryStepRecord* StoryScriptStep(int kind, int step);
int StoryScriptLength(int kind);

// Runs the current step; the step sets the game mode that follows. A step
// index past its script goes back to the front end.
void StoryStepRun();
void StoryStepExecute(const StoryStepRecord* step);

// 1 when a mini event is due for the stage being entered.
int MiniEventCheck();
// Starts the due mini event.
void MiniEventStart();

// The events the event module plays next, as four words (-1 for an empty slot).
extern std::int32_t EventPlayList[4];
// Loads mini event n and starts its task, which runs miniEventExec.
void MiniEventLoad(int number);

// Forgets any mini event in progress (game start).
void MiniEventStateReset();
