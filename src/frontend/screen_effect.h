// The two full-screen layers of every menu: the screen effect (the themed
// background that fades in behind the menu screens; menu row 17) and the fade
// manager (a coloured veil in front of everything; menu row 7). Both are tasks
// of the front end; the in-stage options overlay and the PC help screens load,
// fade and draw the background through the same calls.
#pragma once
#include "src/core/game_state.h"
#include "src/save/save_record.h"

#include <cstdint>

struct Task;

// Row 7's work block.
struct FadeManagerWork {
    std::int32_t active, open, busy, loaded;
    std::uint32_t colour; // the veil's colour; the level replaces its top byte
};
extern FadeManagerWork fadeManagerWork;

inline constexpr int kMenuThemeCount = 11;
// The player's menu theme (0 to 10), chosen on the options screen. It is the
// save record's row-select byte (RowSelectIndex), so it is kept between runs
// and a new record starts at theme 0. Any other value draws theme 0.
inline std::uint8_t& MenuTheme = RowSelectIndex;

extern float screenEffectLevel;       // 0.0 to 1.0
extern std::int32_t screenEffectPicture; // the theme whose pictures are loaded; -1 none
// The depth of the wide picture: behind every menu picture.
extern float screenEffectDepth;
extern std::int32_t fadeManagerLevel; // 0 to 255
extern std::int32_t fadeManagerHold;  // frames before an opening veil starts to open

// (Re)loads the background for the current theme and window; `n` is the
// caller's picture number, which does not change what is loaded.
void screenEffectLoad(int n);
void screenEffectFree();
// Exec of "screenEffectExec": the level one 1/30 step toward the active word.
void screenEffectFade(Task* task);
// Display of "screenEffectExec"; loads the pictures first when none are held.
void screenEffectDraw(Task* task);
// Row 17's load and free (the free is also the task's destructor).
void screenEffectRowLoad();
void screenEffectRowFree();
// Zeroes the work block keeping `loaded`, frees the pictures when they were
// loaded, and sets the level 0 and no picture.
void screenEffectReset();
// The task "screenEffectExec" at level 2; null when it cannot be made.
Task* screenEffectTaskCreate();

// Row 7's load and free (the free is also the task's destructor).
void fadeManagerRowLoad();
void fadeManagerRowFree();
// Exec of "fadeManagerExec": the veil closes by 8 a frame while active, and
// opens by 8 a frame once 30 frames have passed after it was released.
void fadeManagerExec(Task* task);
// The veil, drawn in the task's last display pass.
void fadeManagerDraw(Task* task);
// The task "fadeManagerExec" at level 2, starting closed (level 255, hold 30,
// active); null when it cannot be made.
Task* fadeManagerTaskCreate();
