// Least bodies for the runtime core's screens that are not built yet: the
// boss-attack total, the pause menu's pictures and panels, the settings
// window, the intro panel and the stream warning.

// --- The boss-attack total and the versus unlock (stage flow) ---
#include "src/save_record.h"
#include "src/score.h"
#include "src/stage_game.h"

// The versus stages' unlock bytes belong to the two-player modes, not built yet.
int SaveRecordVersusUnlocked() { return 0; }

// There is no boss-attack total screen yet.
void TotalBossScoreStart() {}

// --- Pause menu pictures and panels, the two-player picture, the settings window ---
#include "src/pause_menu.h"

std::int32_t TwoPlayerPictureTimer;
// The pictures and panels are not made yet, so there is nothing to load or draw.
void TwoPlayerPictureDraw() {}
void CardMessageDraw() {}
void PauseMenuLoad() {}
void PauseMenuRelease() {}
void PauseMenuDraw() {}
void StageIntroPanelStep() {}
void SettingsWindowOpen() {}
// There is no options screen yet: the window is done at once.
void SettingsWindowStep() { StageState = kStageSettingsClose; }
void SettingsWindowDraw() {}
void SettingsWindowClose() {}

// Which progress unlocks which menu item is not read from the save record
// yet: a new game's menu, everything past the story locked.
int MenuProgressFlag(int) { return 0; }
// The confirmation boxes' panels are not built yet.
void EndGameConfirmDraw(int) {}
