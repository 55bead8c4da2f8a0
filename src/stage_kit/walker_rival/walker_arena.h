// What the walker rival stages (20, 29) and the versus stage on stage 29's
// arena (56) share besides the control: the rival's loading, the camera hook
// that looks above the rival, and the space background of stage 29's arena.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// Loads the walker player 1 does not play as player 2 (6 against 7 and 7
// against 6; no rival for another character), places it at its start, marks
// it as driven by the game, switches its pad off, makes the control with
// `createControl` and a broken-down smoke task for each player without one.
void WalkerRivalLoad(Task* (*createControl)());

// The stages' per-frame hook: the camera on a point 18 above the rival.
void WalkerBattleHook(Task* task);

// Stage 29's arena background, drawn for stages 29 and 56 from the lists
// their shared steps load (stg29_arena_steps.h): the sky tree above the
// camera and the two turning space models below the arena. The lists are cut
// from the stage's background list ({sky pictures, first space model's,
// second's}); nothing is drawn on a view that the victory pose holds.
struct WalkerSpaceLists {
    qzTexList* sky;
    qzTexList* first;
    qzTexList* second;
};
// Cuts the sub-lists out of a loaded background list of at least four
// pictures (the sky's two, then the first model's two, the second's the last
// of them); all empty for a shorter list.
void WalkerSpaceListsCut(const qzTexList* background, WalkerSpaceLists lists);
void WalkerSpaceBgDraw(const WalkerSpaceLists& lists);
// Whether the background is drawn on the current view: PoseViewHold 1 holds
// player 1's, 2 player 2's, 3 both.
bool WalkerSpaceBgShown(int poseViewHold, int view);
