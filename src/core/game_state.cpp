// The game-state words of the game-mode machine and the stage flow.
#include "src/core/game_state.h"

std::int16_t StageNumber;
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
std::int32_t ForcedCharacter = -2;

std::uint8_t ProgressBlock[kProgressBlockSize];
std::uint8_t DebugAllUpgrades;
std::uint32_t PlayerControlWord;
std::uint8_t PlayerCostume[2];
std::uint8_t PlayerAlternate[2];
std::uint8_t LagFlags[2][3];
std::int16_t LagHoldCounter[2];
std::uint8_t TimeStopMask;
Task* YuzFlashLock;
std::uint8_t EventPlaying;
std::uint8_t EventHoldMask;
std::uint8_t StartType = 7;
std::uint8_t SettingRequest;
std::int8_t DemoIndex;
std::uint8_t NotWalkerPair;
std::uint8_t AttractAlternation;
