// Provisional bodies of the game runtime core, standing in until their Parts
// of the core are built.

// --- Story scripts ---
#include "src/game_state.h"
#include "src/story.h"

std::uint8_t StoryKind;
std::uint8_t StoryStep;
std::uint8_t StoryStepLast;
std::uint8_t StoryAdvance;
// There are no story scripts yet: a story step goes back to the front end.
void StoryStepRun() { GameMode = kModeToFrontEnd; }

// --- Save record ---
#include "src/save_record.h"

std::uint8_t SaveRecordData[kSaveRecordSize];
std::uint8_t SaveRecordState;
std::uint16_t EmblemCount;

// --- Stage counters and the HUD ---
#include "src/score.h"
#include "src/stage_game.h"

std::uint32_t StageFrameCounter;
std::int16_t PlayerRings[2];
std::uint8_t HudVisible;
// The clock is not built yet; the frame counter runs.
void StageTimeTick() { ++StageFrameCounter; }
// No HUD is drawn yet.
void HudDraw() {}

// --- Viewports ---
#include "graphics/screen/qxv_screen.h"
#include "graphics/draw/qz_render_state.h"
#include "src/viewport.h"

const ViewportRect ViewportDefault = {0.0f, 0.0f, 640.0f, 480.0f, 320.0f, 240.0f, 320.0f, 240.0f};

namespace {
ViewportRect g_viewport = ViewportDefault;
} // namespace

void ViewportSet(const ViewportRect* rect) { g_viewport = *rect; }
// The screen record is not built: only the rectangle is kept and brought back.
namespace {
ViewportRect g_savedViewport = ViewportDefault;
} // namespace
void ViewportSave() { g_savedViewport = g_viewport; }
void ViewportRestore() { g_viewport = g_savedViewport; }
// The screen record, light and projection are not built yet: only the device
// viewport and scissor follow the rectangle (the partner's is full screen).
void ViewportApply(int kind) {
    const ViewportRect& r = kind == 1 ? g_viewport : ViewportDefault;
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    QXVViewportSet(r.centreX - w / 2, r.centreY - h / 2, w, h, 0.0f, 1.0f);
    QXVScissorSet(r.centreX - w / 2, r.centreY - h / 2, w, h);
}

// --- Pause menu: the two-player picture and the card message ---
#include "src/pause_menu.h"

std::int32_t TwoPlayerPictureTimer;
// Its picture and the card panels are not made yet, so there is nothing to draw.
void TwoPlayerPictureDraw() {}
void CardMessageDraw() {}

// --- Memory card, save record, counters, results and title card (stage flow) ---
#include "port/sound.h"
#include "src/card.h"
#include "src/vibration.h"
#include "src/stagename.h"
#include "src/stage_frame.h"

std::uint8_t CardStatus;
Task* CardWriteTask;
Task* CardIndicatorTask;
// The indicator has nothing to draw until the card is built.
void CardIndicatorExec(Task*) {}
void CardIndicatorDestroy(Task* task) {
    if (CardIndicatorTask == task) CardIndicatorTask = nullptr;
}
// Both slots are always present and idle.
int CardSlotStatusGet(CardSlotStatus* out, int slot) {
    if (slot < 0 || slot > 1) return -1;
    *out = {0, 0, 1, 0, 1};
    return 0;
}
int CardSlotReset(int) { return kCardSlotResetDone; }

std::int32_t SaveSlot = -1;
std::int16_t TwoPlayerWins[2];
// Without a card nothing is written, which counts as saved.
int SaveRecordUpdate() { return 1; }
int SaveRecordVersusUnlocked() { return 0; }

StageClock StageTime;
StageClock RestartTime;
std::int16_t RingsAtRestart;
std::int16_t PlayerLives[2] = {4, 4};
std::uint32_t Score;
void StageTimeSet(int minutes, int seconds, int frames) {
    if (minutes >= 0) StageTime.minutes = static_cast<std::uint8_t>(minutes);
    if (seconds >= 0) StageTime.seconds = static_cast<std::uint8_t>(seconds);
    if (frames >= 0) StageTime.frames = static_cast<std::uint8_t>(frames);
}
void RestartTimeClear() { RestartTime = {0, 0, 0}; }
void RestartTimeSave() { RestartTime = StageTime; }
void RestartTimeRestore() {
    StageTime = RestartTime;
    StageFrameCounter = 0;
}
void RestartRingsRestore() {
    PlayerRings[0] = StageNumber == 66 ? 50 : RingsAtRestart;
    PlayerRings[1] = 0;
}
int LivesAdd(int player, int delta) {
    std::int16_t& lives = PlayerLives[player & 1];
    const int sum = lives + delta;
    lives = static_cast<std::int16_t>((sum > 99 || (delta > 0 && sum < 0)) ? 99 : sum);
    return lives;
}

// There are no result screens yet: a cleared stage ends at once.
void DispWinnerAndContinue(int) { EndReason = kEndCleared; }
void TimeLimitStart() {}
void BossTimeCollect() {}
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

// --- Mini events and vibration ---

// No story script is built yet, so no mini event is ever due.
int MiniEventCheck() { return 0; }
void MiniEventStart() {}

// --- Game start: HUD counters, curves ---
#include "src/keyed_curve.h"

void HudCountersReset() {}
void KeyedCurveTablesInit() {}

// --- The player's in-stage window (the speed loaders create it) ---
#include "src/stage_setup.h"

// No in-stage window is drawn yet.
void PlayerWindowCreate(int) {}
