// Game-state words of the game-mode machine and the stage flow: the current
// mode and where it goes next, the attract-loop and return flags the front end
// and the stage flow set, and the play-kind bytes the loaders read.
#pragma once
#include <cstdint>

// The current stage number.
extern std::int16_t StageNumber;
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
// The running flash special's task while one holds the lock; null when none.
struct Task;
extern Task* YuzFlashLock;
// Set while an event plays.
extern std::uint8_t EventPlaying;
// Bit n set while player n is held in an event or pose (action 54); the
// two-player start pose writes the posing player's index + 1.
extern std::uint8_t EventHoldMask;
