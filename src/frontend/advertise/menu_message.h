// Menu message tables and the message cache: the menu texts of the current
// language and input kind, rendered into text panels that a cache keeps for
// 120 frames, or that a short "keepMessage" task releases two frames after a
// one-shot draw.
#pragma once
#include <cstdint>

struct EfMsgText;
struct Task;

inline constexpr int kMenuMessageCount = 716;
// Our own line for a choice whose stage is not in this program.
inline constexpr int kMenuMessageNotBuilt = 712;
// Our own line for the main menu's achievements: the number earned and the
// number there are, in place of its two "%d" marks.
inline constexpr int kMenuMessageAchievements = 714;
// Our own line for a choice that the file's story progress has not opened.
inline constexpr int kMenuMessageLocked = 715;
inline constexpr int kMenuMessageCacheSlots = 32;
inline constexpr int kMenuMessageKeepFrames = 120;
inline constexpr int kMenuMessageOnceFrames = 2;

struct MenuMessageSlot {
    std::int32_t index; // -1 when free
    EfMsgText* panel;
};
extern MenuMessageSlot MenuMessageCache[kMenuMessageCacheSlots];
// The panel of the last one-shot draw.
extern EfMsgText* MenuMessageLastPanel;
// Set while the options screen runs over a stage's pause menu: one-shot
// panels are then not handed to tasks.
extern std::int32_t InStageOptions;

// Entry `index` of the table of the current language and input kind; null for
// a language above 5, an index outside the table, or a table that could not
// be read.
const char* MenuMessageText(int index);
// The line breaks (byte 10) in entry `index`.
int MenuMessageLines(int index);
// A new panel of entry `index`, owned by the caller; null when it cannot be made.
EfMsgText* MenuMessagePanel(int index);
void MenuMessageDrawCached(int index, const float* position, float scale);
EfMsgText* MenuMessageDrawOnce(int index, const float* position, float scale);
EfMsgText* MenuTextDrawOnce(const char* text, const float* position, float scale);
EfMsgText* MenuTextDrawOnceMargin(const char* text, const float* position, float scale);
// Entry 77 once in half-transparent blue, a centred text about the screen's
// centre.
EfMsgText* MenuMissionPromptDraw(const float* position, float scale);
void MenuPanelDraw(const EfMsgText* panel, const float* position, float scale);

// The keepMessage task's two slots.
void KeepMessageExec(Task* task);
void KeepMessageDestructor(Task* task);

// Forgets the loaded tables (the front end's free).
void MenuMessageTablesFree();
// Empties the cache without releasing anything (start-up and tests).
void MenuMessageCacheClear();
// Releases the in-stage options' one-shot panels whose two frames are over;
// with `all` every one (when the in-stage options close).
void MenuMessageInStageRelease(bool all);
// Where a panel of `text` is drawn: a text beginning with byte 7 or 9 about
// the 640-wide screen's centre, any other at the given x.
float MenuMessageX(const EfMsgText* panel, const char* text, const float* position, float scale);
