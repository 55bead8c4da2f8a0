// The game-mode machine: the top of the game's flow, run once a frame. It moves
// between the front end, the boot logos, stage play, story steps, events, the
// ending, the emblem results and the memory-card warnings.
#pragma once

struct QXVTexBinding;
struct TexlistPair;

// The texture lists loaded on every stage entry and released when the stage
// is left: "CONSOLE", "AL_PANEL" and "MURAKDRIVE_TEX", ended by a null row.
extern const TexlistPair GameModeCommonLists[4];

// One step of the machine: 1 asks the program to quit, else 0.
int GameModeMachine();
// Mode 0's entry: player 1 takes the front end's pending character (or 0),
// and the random generator is seeded.
void CharacterSelectInit();
// Interposes the emblem results (or, after a two-player path, the boot logos)
// when the save record's emblem count moved.
void EmblemGetCheck();
// The clean-up after every module and every stage: the common texture lists,
// every texture and the graphics defaults. With `padReset` the pads' repeat
// and hold state is reset first.
void ModuleFinish(bool padReset = false);

// The front end's menu-button picture, loaded on the first front-end entry
// through the attract loop and kept for the rest of the run; null until then.
extern QXVTexBinding* MenuButtonPicture;
