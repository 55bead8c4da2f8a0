// The game-state words of the game-mode machine and the stage flow.
#include "src/core/game_state.h"

// Gives storage and start values to the words that the game modes, the stage flow, the players and
// the HUD share; nothing here runs. A word without an initialiser starts at zero, so the mode
// machine starts in kModeStart, the stage machine in kStageEnter and EndReason at kEndNone. The
// words with another start value are mostly those for which zero would already mean something.
std::int16_t StageNumber;
std::int32_t LightStageFlag;
std::uint8_t DemoMode;
std::uint8_t TwoPlayerMode;

std::int32_t GameMode;
std::int32_t NextGameMode;
std::int32_t ReturnGameMode;

std::uint8_t FrontEndReturn;
std::uint8_t AttractLoop;
std::int32_t MenuReturn;
std::int32_t FrontEndPasses;
std::uint8_t TitleReturnKind;
std::uint8_t StageChain;
std::uint8_t StageRepeat;
std::uint8_t FrontEndOrigin;
std::uint8_t FrontEndLeft;
std::int32_t ModuleJustLoaded;
std::int32_t LoadingTipsResetRequest;
std::int32_t ClearSaveRequest;
std::uint8_t LogoKind;
std::uint8_t StageEntryFlags[2];
std::uint8_t StageEntryMark;
std::uint8_t MissionNumber;
// Zero would name kCharVexon, so no forced character needs a value outside the ids.
std::int32_t ForcedCharacter = -2;

std::uint8_t ProgressBlock[kProgressBlockSize];
std::uint8_t DebugAllUpgrades;
std::uint32_t PlayerControlWord;
std::uint8_t PlayerCostume[2];
std::uint8_t PlayerAlternate[2];
std::uint8_t LagFlags[2][3];
std::int16_t LagHoldCounter[2];
std::uint8_t TimeStopMask;
std::uint8_t FogHoldFlags[2];
Task* YuzFlashLock;
std::uint8_t EventPlaying;
std::uint8_t EventHoldMask;
std::uint8_t StartType = 7;
std::uint8_t SettingRequest;
std::int8_t DemoIndex;
std::uint8_t NotWalkerPair;
std::uint8_t AttractAlternation;

std::int32_t QuitLatch;
std::uint32_t FrameCounter;
std::int32_t LogicStepsThisFrame = 1;
std::int32_t LogicStepsDone;
std::int32_t LogicStepWait = 1;
std::uint32_t LogicFrameCounter;

std::int16_t StageState;
std::int16_t PrevStage;
std::int16_t NextStage;
std::int16_t EndReason;
std::int16_t RetryCount;
std::int32_t PlayFrameCount;
std::uint8_t PausedBy;
std::uint32_t SavedBackgroundColour;
std::uint8_t CardErrorShown;
std::uint8_t CardErrorLevel;
std::int16_t CardMessageTimer;
std::uint8_t PadInputLive = 1;
std::uint8_t StageOver;
std::uint8_t StageEnded;
std::uint8_t MiniEventStarted;
std::uint8_t StageCaptureRequest;
std::uint8_t HelpScreenActive;

std::int32_t Player1Character;
std::int32_t Player2Character;
std::uint8_t ReloadInPlace;
std::uint8_t SplitScreen;
// Empty slots hold -1 because a zero left here would read as stage 0 already played.
std::int16_t TwoPlayerPlayedStages[3] = {-1, -1, -1};
std::uint32_t RestartScore;
std::uint8_t StageClearGuard[2];
std::uint8_t MatchWins[2];
// Starts at no winner, since 0 is itself a character kind.
std::uint8_t LastWinnerKind = 0xFF;
std::uint8_t StageIntroByte;
std::uint8_t SecondaryChain;
std::uint8_t KartPlayerFlag;
int StageViewCount = 1;
qzTexList* TwoPlayerTexList;

// Neither half of the pending test holds at start: valid is 0 and value is -2.
PendingCharacter SelectedCharacter = {0, -2};
std::uint8_t TwoPlayerKind;
std::int32_t PauseOptionsOpen;

std::uint32_t StageFrameCounter;
std::uint8_t ClockStopped;
std::uint8_t ClockHeldByEvent;
std::uint8_t StageFrozen;
std::uint8_t TwoPlayerOption;
std::uint8_t HudVisible;
std::int8_t PauseMenuHidden;
std::uint8_t HudCountersShown = 1;
std::uint8_t HudRingsVisible;
std::uint8_t HudLivesVisible;
std::int32_t HudTimer;
std::uint8_t TimingMode;
std::uint8_t CardStatus;
// Both words start equal and at -1, so the garden does not count as changing state.
std::int32_t PetGardenStateWords[2] = {-1, -1};

std::uint8_t PauseBlock;
int PetStagePrevious = -1;
std::uint8_t StoryBlock[kStoryBlockSize];
// These two are references into the block, not copies: writing StoryStep changes byte 30 and
// writing StoryKind changes byte 32, so replacing the whole block also replaces both.
std::uint8_t& StoryStep = StoryBlock[30];
std::uint8_t& StoryKind = StoryBlock[32];
TreasureHuntRecord TreasureHuntState;
std::uint8_t KartCourse;
std::uint8_t KartSelection;
std::uint8_t KartChoice[2];
ScreenEffectWork screenEffectWork;

// No scene plays yet: attached models pose at their first frame.
float EventSceneFrame = 0.0f;
// No scene plays yet.
std::uint8_t EventPlayingFlag = 0;

std::uint8_t HuntersViewMask;
std::uint8_t ObjectOverride;
std::uint8_t DisplayPause;
std::uint8_t RendererTwoPlayer;
