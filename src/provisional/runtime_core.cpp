// Provisional bodies of the game runtime core, standing in until their Parts
// of the core are built.

// --- Pause menu: the two-player picture and the card message ---
#include "src/pause_menu.h"

std::int32_t TwoPlayerPictureTimer;
// Its picture and the card panels are not made yet, so there is nothing to draw.
void TwoPlayerPictureDraw() {}
void CardMessageDraw() {}

// --- Results and title card (stage flow) ---
#include "port/sound.h"
#include "src/card.h"
#include "src/output.h"
#include "src/stagename.h"
#include "src/stage_frame.h"
#include "src/stage_game.h"

#include "src/save_record.h"

// The versus stages' unlock bytes belong to the two-player modes, not built yet.
int SaveRecordVersusUnlocked() { return 0; }

// There are no result screens yet: a cleared stage ends at once.
void DispWinnerAndContinue(int) { EndReason = kEndCleared; }
void TimeLimitStart() {}
void TotalBossScoreStart() {}
// No title card is shown yet: every stage starts at once.
int StageNameDisplayExecutor() { return 0; }

// --- Pause menu and card messages ---
#include "graphics/view/qz_view.h"
#include "src/pad.h"

std::int32_t PauseMenuLevel = 1;
std::int8_t PauseCursor;
std::int8_t PauseItemCount = 6;
std::int32_t QuitBoxOpen;
std::int32_t RestartBoxOpen;
std::int16_t PauseHintTimer;
std::int8_t PauseMenuHidden;
std::int32_t PauseMenuVisible = 1;
std::int32_t PauseMenuVisibleSaved = 1;
std::int32_t PauseOptionsOpen;
void PauseMenuLoad() {}
void PauseMenuRelease() {}
// The menu is not built yet: the paused stage is drawn and the pause button
// resumes.
void PauseStateStep() {
    GameDisplayPaused();
    if (!(GamePads[0].pressed & 0x8u)) return;
    SePlay(0x8002);
    StageState = kStagePlay;
    qzFog.colour = SavedBackgroundColour;
    PauseMenuVisible = PauseMenuVisibleSaved;
    PausedBy = 0;
    PauseMenuLevel = 1;
    SoundResumeAll();
}
// The message panels are not made yet; the windows only move the stage state.
void CardStatusMessageOpen() {
    StageState = kStageCardStatusShown;
    PauseCursor = 0;
    if (PausedBy == 0) {
        SePlay(0x8002);
        SoundPauseAll();
        VibrationStopAll();
        PausedBy = 3;
    }
    CardMessageTimer = 300;
}
void CardErrorMessageOpen() {
    SePlay(0x8002);
    PauseCursor = 0;
    StageState = kStageCardError;
    SoundPauseAll();
    VibrationStopAll();
    if (PausedBy == 0) PausedBy = 3;
    CardMessageTimer = 300;
}
void CardPauseMessageOpen() {
    CardMessageTimer = 300;
    StageState = CardErrorLevel == 7 ? kStageCardCheckAtPause : kStageCardCheckAtPauseSlot;
}
void CardMessageFinish() {
    SePlay(0x8002);
    if (PausedBy == 1 || PausedBy == 2) {
        StageState = kStagePause;
        return;
    }
    StageState = kStagePlay;
    PausedBy = 0;
    if (!PauseCursor) SoundResumeAll();
}
void StageIntroPanelStep() {}
void SettingsWindowOpen() {}
// There is no options screen yet: the window is done at once.
void SettingsWindowStep() { StageState = kStageSettingsClose; }
void SettingsWindowDraw() {}
void SettingsWindowClose() {}

// --- Game start: stream warning ---
#include "src/dvdwarn.h"

// The warning screen is not built yet; a failed read is never shown.
void DvdWarnInit() {}
