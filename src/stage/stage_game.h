// The stage game machine: the per-frame switch that enters a stage, starts it,
// plays, pauses and ends it, shows the memory-card messages and the PC help
// screens opened from the pause menu, and reports back to the game-mode machine.
#pragma once
#include "src/core/game_state.h"
#include <cstdint>


struct EfMsgText;
// An intro panel the stage load may leave; freed when play starts.
extern EfMsgText* StageIntroPanel;

// The fourteen hook words a stage load may install; the pet world uses the
// first six. All cleared when the stage module is unloaded.
using StageQuitHook = int (*)();
using StageSaveHook = void (*)(int kind);
using StageFrameHook = void (*)();
struct StageHookTable {
    StageQuitHook quit;         // pause "quit": 4 asks to save first
    StageSaveHook cardSave;     // writes the game again
    StageFrameHook gardenFrame; // the garden's frame in state 29
    StageFrameHook result;      // the result handler
    StageFrameHook petFrame;    // the pet world's own frame, run before the garden's
    StageSaveHook changeStage;  // the pet world's stage change (a pet stage kind)
    void* other[8];
};
extern StageHookTable StageHooks;

// One frame of stage play: 0 continue, 1 stage over (go on), -1 back to the menu.
int StageGameMachine();

// A restart of the stage: the final-base stages 34, 35, 37 and 38 go back to
// the chain's start (stage 36), any other stage restarts in place.
void StageRestartOrChainStart();
