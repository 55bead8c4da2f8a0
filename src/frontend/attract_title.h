// The attract title: a second form of the front end with one screen task,
// "niseTitleExec": a title with a blinking press-start picture, a mode menu
// with three sub-menus (or, for start type 6, one three-item menu), and the
// story step or two-player stage chosen; after 1200 frames without a choice
// it hands over a demo. The front end's load takes this form for start
// types 2, 5 and 6 when no setting was requested.
#pragma once
#include <cstdint>

struct Task;
struct qzSpritePart;

// The flow: state (0 to 10), idle frames, the selection (0 to 8).
extern std::int32_t AttractFlowState;
extern std::int32_t AttractIdle;
extern std::int32_t AttractSelection;

// The title's panel record.
struct AttractTitlePanel {
    std::int32_t active, open, busy, spare;
    std::int32_t blink; // 1 while press-start shows
    std::int32_t dim;   // 0 behind the mode menu, 1 behind a sub-menu
};
// A menu panel: 0 the mode menu, 1 to 3 its sub-menus, 4 the start-type-6
// menu (the only one whose items can be disabled).
struct AttractMenuPanel {
    std::int32_t active, open, busy, spare;
    std::int32_t cursor; // 0 to 2
    std::int32_t disabled[3];
};
inline constexpr int kAttractMenuPanels = 5;
extern AttractTitlePanel AttractTitle;
extern AttractMenuPanel AttractMenus[kAttractMenuPanels];
extern float AttractTitleFade;
extern float AttractMenuFade[kAttractMenuPanels];

inline constexpr int kAttractCells = 19;
extern const qzSpritePart AttractTitleCells[kAttractCells];

// The front end's load calls it in place of the menu screens.
void AttractTitleLoad();
// The module hook of this form: 1 once the flow handed the game over, else 0
// (never an abort: the attract title has no soft reset).
int AttractTitleHook();
// Pads, then one step of the flow; 1 when it handed the game over.
int AttractTitleFlow();
// The screen task's exec and display.
void AttractTitleExec(Task* task);
void AttractTitleDisplay(Task* task);
// Queues one cell of the sprite table at (x, y) and depth.
void AttractTitleSpriteQueue(int cell, float x, float y, float depth, int flags);
