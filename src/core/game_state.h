// Game-state words of the game-mode machine and the stage flow: the current
// mode and where it goes next, the attract-loop and return flags the front end
// and the stage flow set, and the play-kind bytes the loaders read.
#pragma once
#include <cstddef>
#include <cstdint>

// The current stage number.
extern std::int16_t StageNumber;
// Set to 1 by the loads of the stages lit by light bombs and never cleared:
// while set, the golem arena's reel lifts draw their handles without fog.
extern std::int32_t LightStageFlag;
// 0 none, 1 demo playback, 2 demo recording, 3 playback of the input in memory.
extern std::uint8_t DemoMode;
// 0 in one-player play.
extern std::uint8_t TwoPlayerMode;

// The game modes (GameMode, NextGameMode, ReturnGameMode). Modules are loaded
// and run in pairs: a "load" mode moves to its "run" mode.
enum GameModeId : std::int32_t {
    kModeStart = 0,            // pick the first character, then as kModeFrontEndCheck
    kModeFrontEndCheck = 1,    // back to the front end or on to kModeToFrontEnd
    kModeToFrontEnd = 2,
    kModeIdle3 = 3,
    kModeStageEntry = 4,
    kModeStagePlay = 5,
    kModeStageEntryChain = 6,  // entry within the final chain
    kModeEventLoad = 7,
    kModeEventRun = 8,
    kModeTestStageEntry = 9,   // a single test stage
    kModeTestStagePlay = 10,
    kModeIdle11 = 11,
    kModeStoryStep = 12,
    kModeFrontEndEnter = 13,
    kModeFrontEndRun = 14,
    kModeEndingLoad = 15,
    kModeEndingRun = 16,
    kModeEmblemLoad = 17,
    kModeEmblemRun = 18,
    kModeCardWarnLoad = 19,
    kModeCardWarnRun = 20,
    kModeLogosLoad = 21,
    kModeLogosRun = 22,
    kModeCardWarn2Load = 23,
    kModeCardWarn2Run = 24,
    kModeFrontEndCheck2 = 25,  // as kModeFrontEndCheck, after the second card warning
};
inline constexpr int kGameModeCount = 26;

extern std::int32_t GameMode;
// The mode to enter when a module reports done; set by the modules before
// they finish (the front end, story steps, the event player).
extern std::int32_t NextGameMode;
// The mode to return to after an interposed screen (emblem results, logos).
extern std::int32_t ReturnGameMode;

// Set by the front end: go back to the front end rather than to NextGameMode.
extern std::uint8_t FrontEndReturn;
// Set when the front end is entered, cleared when play returns to it.
extern std::uint8_t AttractLoop;
// Set by front-end screens: the front end is re-entered from a menu, not from
// the attract loop.
extern std::int32_t MenuReturn;
// Front-end entries through the attract loop; the boot logos play on every third.
extern std::int32_t FrontEndPasses;
// 0, 1 or 2, read by the title module.
extern std::uint8_t TitleReturnKind;
// The final stages are being played as a chain.
extern std::uint8_t StageChain;
// Play goes on with the next stage without the front end.
extern std::uint8_t StageRepeat;
// How the front end was left; 6 in one two-player path.
extern std::uint8_t FrontEndOrigin;
// Set to 1 when the front end asked to quit.
extern std::uint8_t FrontEndLeft;
// 1 in the frame in which a module was loaded, 0 while its hook runs.
extern std::int32_t ModuleJustLoaded;
// Asks the next front-end entry to show the loading tips again.
extern std::int32_t LoadingTipsResetRequest;
// Clear the save record on the next front-end entry.
extern std::int32_t ClearSaveRequest;
// Which boot-logo sequence the logo module plays: 1 or 2.
extern std::uint8_t LogoKind;
// Cleared on every stage entry but one within the final chain.
extern std::uint8_t StageEntryFlags[2];
// Set to 0xFF on every stage entry but one within the final chain.
extern std::uint8_t StageEntryMark;
// The mission of the stage being played (0 to 4); a single test stage plays
// mission 0.
extern std::uint8_t MissionNumber;
// A character that must not be exchanged on the next stage switch, consumed
// there; -2 none.
extern std::int32_t ForcedCharacter;
// Which start sequence the title module and the front end's load choose:
// 7 as stored (the standard title; nothing writes it).
extern std::uint8_t StartType;
// Set by the game-mode machine when it asks the front end for a setting.
extern std::uint8_t SettingRequest;
// The next attract demo (0 to 5); -1 when the title gives no demos.
extern std::int8_t DemoIndex;
// 1 unless the two characters of a two-player game are both walkers.
extern std::uint8_t NotWalkerPair;
// Toggled by each two-player start of the attract title; cleared with the
// story flags.
extern std::uint8_t AttractAlternation;

// --- Values of the stage flow that the player layer reads ---

// The story's progress block (kept whole in the save record); bytes 0-28 are
// the characters' upgrades.
inline constexpr int kProgressBlockSize = 512;
extern std::uint8_t ProgressBlock[kProgressBlockSize];
// 1 gives the lead hero every upgrade (a debug switch).
extern std::uint8_t DebugAllUpgrades;
// Bits 3-4 choose how the stick is remapped while a player's twist timer runs.
extern std::uint32_t PlayerControlWord;
// Per player (0, 1): the two-player costume and the alternate character
// chosen on the two-player character screens.
extern std::uint8_t PlayerCostume[2];
extern std::uint8_t PlayerAlternate[2];
// Per player (0, 1): the three two-player lag flags (at most one set) and the
// frames the level is held.
extern std::uint8_t LagFlags[2][3];
extern std::int16_t LagHoldCounter[2];
// Bit n set while player n is frozen.
extern std::uint8_t TimeStopMask;
// The fog-hold flags: while either is set a stage hands the fog manager only
// its dark (or empty) fog record with factor 1.0.
extern std::uint8_t FogHoldFlags[2];
// The running flash special's task while one holds the lock; null when none.
struct Task;
extern Task* YuzFlashLock;
// Set while an event plays.
extern std::uint8_t EventPlaying;
// Bit n set while player n is held in an event or pose (action 54); the
// two-player start pose writes the posing player's index + 1.
extern std::uint8_t EventHoldMask;

// --- The frame ---

// 0 at start; set to 1 the first time the frame reports quit and by the front
// end. While it is 1 a mode-machine result of 1 no longer quits.
extern std::int32_t QuitLatch;

// Frames run since start-up.
extern std::uint32_t FrameCounter;

// The step counters of the stage frame: logic steps to run this frame, steps
// done, and the step wait (1 on the PC, so the frame never waits).
extern std::int32_t LogicStepsThisFrame;
extern std::int32_t LogicStepsDone;
extern std::int32_t LogicStepWait;
// Raised each frame by the logic steps that frame ran.
extern std::uint32_t LogicFrameCounter;

// --- The stage game machine ---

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

// --- The stage and its players ---

struct qzTexList;

// Character ids of Player1Character and Player2Character.
enum CharacterId : std::int32_t {
    kCharVexon = 0,
    kCharUmbrix = 1,
    kCharKitso = 2,
    kCharGorvak = 3,
    kCharBrawlkin = 4,
    kCharSorla = 5,
    kCharKitsoWalker = 6,  // the fox's walker
    kCharGorvakWalker = 7, // the villain's walker
};
inline constexpr int kCharacterLoaderCount = 8;

extern std::int32_t Player1Character;
extern std::int32_t Player2Character;
// Set while a stage is reloaded in place or a player is placed without
// resetting the clock: the clock, rings and score are then left alone.
extern std::uint8_t ReloadInPlace;
// The display passes run once per view.
extern std::uint8_t SplitScreen;
// The two-player picture list ("GAME2PTEX"), loaded once per two-player run.
extern qzTexList* TwoPlayerTexList;
// The stages of the current two-player match already played (-1 = empty).
extern std::int16_t TwoPlayerPlayedStages[3];
// The score carried into the next stage of a chain (and restored on a restart).
extern std::uint32_t RestartScore;
// Set by StageClear (first) and by ResultPoseStart (second); while either is
// set a second clear does nothing.
extern std::uint8_t StageClearGuard[2];
// Two-player: matches won in this run by each player, and the character kind
// of the last winner (255 none).
extern std::uint8_t MatchWins[2];
extern std::uint8_t LastWinnerKind;
// Set by the stage set-up; read by the intro of the stage.
extern std::uint8_t StageIntroByte;
// 1 while the final stages are replayed one at a time rather than as a chain.
extern std::uint8_t SecondaryChain;
// Set when a kart stage is entered: the kart race makes its own players.
extern std::uint8_t KartPlayerFlag;
// The cameras (views) of the stage: 2 with split screen and in the pet world.
extern int StageViewCount;

// --- Chosen in the menus ---

// A character chosen in the front end for the next stage, consumed once: pending
// while `valid` is 1 and `value` is not -2.
struct PendingCharacter {
    std::int32_t valid;
    std::int32_t value;  // a character id; -2 none
};
extern PendingCharacter SelectedCharacter;
// The two-player game kind chosen in the menu.
extern std::uint8_t TwoPlayerKind;
// Set while the options screen opened from the pause menu is shown.
extern std::int32_t PauseOptionsOpen;

// --- Counter, HUD, frame, card and pet-world words that lower folders read ---

// Frames since the stage counters were reset; runs even while the clock is held.
extern std::uint32_t StageFrameCounter;
// Clock holds: a won or lost stage, a miss, music pauses and the kart result
// stop the clock; a mini event holds it; a special move freezes the whole tick.
extern std::uint8_t ClockStopped;
extern std::uint8_t ClockHeldByEvent;
extern std::uint8_t StageFrozen;
// The battle option chosen in the menu; 2 raises the lag levels.
extern std::uint8_t TwoPlayerOption;
// 1 while the HUD is drawn, and whether it shows the rings and the lives.
extern std::uint8_t HudVisible;
// 1 while the pause menu is hidden (player 1 holds both buttons 0x200 and
// 0x400); the pause menu sets it, and the HUD strips that show in the pause
// hide with it.
extern std::int8_t PauseMenuHidden;
extern std::uint8_t HudRingsVisible;
extern std::uint8_t HudLivesVisible;
// 1 while the stage's own counters (score, clock, rings, lives) are drawn:
// every stage starts with them, and a module with a HUD of its own (the kart
// race) or with none (the pet world) clears it when it loads.
extern std::uint8_t HudCountersShown;
// A word of the HUD that the warps and the turtle's crossing clear as they
// hide the HUD and again beside the black cut that sets the player down;
// nothing in the game reads it back.
extern std::int32_t HudTimer;
// 2: 60 logic steps a second on a 50-per-second display (an extra step every
// fifth frame); anything else: one step a frame. Set by the front-end options.
extern std::uint8_t TimingMode;
// 0 idle or done, 1 writing, 2 reading; 255 write failed, 254 read failed,
// 253 a third failure (read as a signed byte, the failures are negative).
extern std::uint8_t CardStatus;
// Two garden state words: while the first differs from the second and is not
// -1, the garden is changing state and pad vibrations stop.
extern std::int32_t PetGardenStateWords[2];

// --- Words of the stage flow, the story, the two-player modes and the menus
// that the HUD, the placed objects and the save record read ---

// 1 while the pause menu cannot open (a scene that holds the stage set it).
extern std::uint8_t PauseBlock;

// The pet stage last entered; -1 makes the pet world forget it.
extern int PetStagePrevious;

// The story block: story step at +30, story script at +32, the 256 upgrade
// bits at +40 (also the music tracks heard, bit i for track i), the
// kart-reward flags at +90, the group-reward flags at +92.
inline constexpr std::size_t kStoryBlockSize = 512;
extern std::uint8_t StoryBlock[kStoryBlockSize];
// The current script, 1 to 15; 0 when no story runs (15 is the last script).
// Kept in the story block, so a save carries it.
extern std::uint8_t& StoryKind;
// The index of the step to run next in that script (in the story block too).
extern std::uint8_t& StoryStep;

// A treasure piece: mark 0xFE while a player carries it, and that player.
struct TreasurePiece {
    std::uint8_t mark;
    std::uint8_t player;
};
inline constexpr std::uint8_t kTreasureCarried = 0xFE;
struct TreasureHuntRecord {
    std::uint8_t found[2];  // pieces found per player
    TreasurePiece pieces[3];
    std::uint8_t endMark;   // set by the one-player time limit
};
extern TreasureHuntRecord TreasureHuntState;

// The kart course being raced (0 to 2) and the front end's kart choice byte,
// kept with each course time.
extern std::uint8_t KartCourse;
extern std::uint8_t KartSelection;
// The kart each player chose in the kart menu: the driver's character, with
// bit 0x80 set for the driver's special kart.
extern std::uint8_t KartChoice[2];

// The menu background's work, which the pause's controls screen raises too.
// Row 17's work block; the background reads only the header words.
struct ScreenEffectWork {
    std::int32_t active; // 1: the background rises toward full, else falls
    std::int32_t open;
    std::int32_t busy;   // 1 in a frame in which the level moved
    std::int32_t loaded; // set by the row's load, cleared by its free
    std::int32_t spare[5];
};
extern ScreenEffectWork screenEffectWork;

// --- The event scene, as the characters see it ---
// The event loader plays the scenes; the player layer poses the models an
// event attaches to a character and keeps the idle voice quiet meanwhile.

// The frame of the scene being played, at which attached models are posed.
extern float EventSceneFrame;
// Set while an event scene plays.
extern std::uint8_t EventPlayingFlag;

// --- The treasure hunters' view ---

// Bit n while player n's sunglasses or scope view is on; the objects that only
// show through the sunglasses read it.
extern std::uint8_t HuntersViewMask;
// Set while every object shows whether or not it is seen through the
// sunglasses (the objects that only show through them read it).
extern std::uint8_t ObjectOverride;

// --- The renderer's two-player flag ---

// Set by the camera creation in two-player play.
extern std::uint8_t RendererTwoPlayer;

// --- The game's pause byte ---

// Set while the scene's displays hold still (the rings draw nothing then);
// the front end's load and the title clear it.
extern std::uint8_t DisplayPause;
