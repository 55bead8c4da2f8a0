// One drawn frame of stage play (one or two logic steps, the pause check, the
// display passes and the HUD), the victory-pose frame, and the reduced frames
// that draw the stage without running it.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

// Frames 0 to 4 of timing mode 2; cleared by the stage frame resets.
extern std::uint8_t FiveFrameCounter;
// 0, or 1 + the index of the player whose victory pose runs (set by the pose
// effect task, cleared by it when it ends and by the stage frame resets).
extern std::uint8_t PosePlayer;
// The three debug words player 1 toggles with in-game debug on (L held, then
// A, X or Y). Nothing in this program draws what they switch.
extern std::uint8_t StageDebugWords[3];

// Pause results of GameFrame.
inline constexpr int kFrameNoPause = 0;
inline constexpr int kFramePausedBy1 = 1;
inline constexpr int kFramePausedBy2 = 2;

// One frame of play: 0, or 1 / 2 when player 1 / player 2 pressed pause.
int GameFrame();
// The frame while PosePlayer is set: only level 0 and the posing player run.
void PoseFrame();
// Pads, then the stage's display passes and the HUD, with no logic step.
void GameDisplayPaused();
// The same, used while fading.
void GameDisplayOnly();
// Pads, then the card message window alone.
void GameDisplayMessageOnly();

// The front end's press-start picture of the text languages above 1: the stage
// set-up loads it and demo play draws it (flag 1). The front end registers
// both at start-up (the stage flow may not include it); null draws nothing.
extern void (*PressStartPictureLoadHook)();
extern void (*PressStartPictureDrawHook)(int flag);
