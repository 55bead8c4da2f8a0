// The stage game machine: the per-frame switch that enters a stage, starts it,
// plays, pauses and ends it, shows the memory-card messages and the PC help
// screens opened from the pause menu, and reports back to the game-mode machine.
#pragma once
#include <cstdint>

// The machine's states. The numbers are fixed: other code stores and compares
// them (the pause menu and the card messages set them directly).
enum StageGameState : std::int16_t {
    kStageEnter = 0,
    kStageTitleCard = 1,
    kStageStart = 2,
    kStageReload = 3,
    kStageUnused4 = 4,
    kStageContinue = 5,
    kStageUnused6 = 6,
    kStagePrePlay = 7,
    kStageClearOut = 8,
    kStageRetryOut = 9,
    kStageOutToMenu = 10,
    kStageNextOut = 11,
    kStageRestartPointOut = 12,
    kStageRestart = 13,
    kStageGameOverOut = 14,
    kStageReloadOut = 15,
    kStagePlay = 16,
    kStagePause = 17,
    kStageCardCheck = 18,
    kStageNextStage = 19,
    kStageLeave = 20,
    kStageLeaveToMenu = 21,
    kStageCardStatusShown = 22,
    kStageCardWait = 23,
    kStageCardError = 24,
    kStageCardCheckAtPause = 25,      // the second card error text
    kStageCardCheckAtPauseSlot = 26,  // the slot-letter card error text
    kStageUnused27 = 27,
    kStageUnused28 = 28,
    kStagePetGarden = 29,
    kStageTitleCardStatusShown = 30,
    kStageTitleCardCheck = 31,
    kStageTitleCardCheckSlot = 32,
    kStageUnused33 = 33,
    kStageUnused34 = 34,
    kStageSettingsOpen = 35,
    kStageSettingsRun = 36,
    kStageSettingsClose = 37,
    kStageLeaderboard = 38,
    kStageCreditsOpen = 39,
    kStageCreditsRun = 40,
    kStageCreditsClose = 41,
    kStageControlsOpen = 42,
    kStageControlsRun = 43,
    kStageControlsClose = 44,
    kStageHowToPlayOpen = 45,
    kStageHowToPlayRun = 46,
    kStageHowToPlayClose = 47,
    kStageIdle48 = 48,
    kStageIdle49 = 49,
    kStageIdle50 = 50,
};
inline constexpr int kStageGameStateCount = 51;

// Values of EndReason, the word game code sets during play to end it.
enum EndReasonCode : std::int16_t {
    kEndNone = 0,
    kEndCleared = 1,       // the stage is cleared
    kEndMissed = 2,        // player 1 missed
    kEndNextStage = 3,     // next stage from the stage's own flow
    kEndRestartPoint = 4,  // restart at the last restart point, no life check
    kEndRestartStage = 5,  // restart the stage
    kEndTitleCardDone = 6, // the title card has finished
    kEndAdvance = 7,       // advance in the final chain (stage 34's exit)
    kEndGameOver = 8,      // two-player result, demo end
};

// Results of StageGameMachine.
inline constexpr int kStageContinueRunning = 0;
inline constexpr int kStageOverGoOn = 1;
inline constexpr int kStageBackToMenu = -1;

extern std::int16_t StageState;
extern std::int16_t PrevStage;  // the stage before the last switch
extern std::int16_t NextStage;  // the stage the next-stage state enters
extern std::int16_t EndReason;  // an EndReasonCode
extern std::int16_t RetryCount; // restarts of this stage (states 9 and 13)
extern std::int32_t PlayFrameCount;
// 1 player 1 paused, 2 player 2 paused, 3 a card message took the pause.
extern std::uint8_t PausedBy;
extern std::uint32_t SavedBackgroundColour;
extern std::uint8_t CardErrorShown;
// 0 to 5 (5: the error is being shown); 7 selects the other card error text.
// The stream-error warning shares this byte with the values 20 to 23.
extern std::uint8_t CardErrorLevel;
extern std::int16_t CardMessageTimer;
// 1 while play runs: only then do the pads reach the players.
extern std::uint8_t PadInputLive;
// The two stage-over bytes: set when play ends or a goal is reached, cleared
// when play starts. StageOver is also the one the frame resets raise.
extern std::uint8_t StageOver;
extern std::uint8_t StageEnded;
// Set in the frame a mini event starts in the pre-play state.
extern std::uint8_t MiniEventStarted;
// Asks the pet garden state to capture the screen at its next frame.
extern std::uint8_t StageCaptureRequest;
// Set while the leaderboard screen is open from the pause menu.
extern std::uint8_t HelpScreenActive;

struct EfMsgText;
// An intro panel the stage load may leave; freed when play starts.
extern EfMsgText* StageIntroPanel;

// The fourteen hook words a stage load may install; the pet world uses the
// first five. All cleared when the stage module is unloaded.
using StageQuitHook = int (*)();
using StageSaveHook = void (*)(int kind);
using StageFrameHook = void (*)();
struct StageHookTable {
    StageQuitHook quit;         // pause "quit": 4 asks to save first
    StageSaveHook cardSave;     // writes the game again
    StageFrameHook gardenFrame; // the garden's frame in state 29
    StageFrameHook result;      // the result handler
    StageFrameHook petFrame;    // the pet world's own frame, run before the garden's
    void* other[9];
};
extern StageHookTable StageHooks;

// One frame of stage play: 0 continue, 1 stage over (go on), -1 back to the menu.
int StageGameMachine();

// A restart of the stage: the final-base stages 34, 35, 37 and 38 go back to
// the chain's start (stage 36), any other stage restarts in place.
void StageRestartOrChainStart();
