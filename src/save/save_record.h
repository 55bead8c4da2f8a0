// The story save record: all progress of the story game in one fixed record,
// kept in game memory for the whole run and written through the memory card;
// its checksum, the copies that make a failed write undoable, the moves
// between the record and the game state, emblems and the reward checks.
#pragma once
#include "src/core/game_state.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSaveRecordSize = 13476;

// Byte offsets in the record (little-endian, stored exactly as in memory).
inline constexpr std::size_t kSaveRecordChecksum = 0;
inline constexpr std::size_t kSaveRecordCarried = 4;
inline constexpr std::size_t kSaveRecordSoundMono = 8;
inline constexpr std::size_t kSaveRecordTextLanguage = 9;
inline constexpr std::size_t kSaveRecordVoiceLanguage = 10;
inline constexpr std::size_t kSaveRecordStoryProgress = 11;  // three bytes, scripts 1 to 3
inline constexpr std::size_t kSaveRecordEmblemCount = 14;    // 0 to 180
inline constexpr std::size_t kSaveRecordVibration = 15;
inline constexpr std::size_t kSaveRecordLastCharacter = 16;
inline constexpr std::size_t kSaveRecordLastStage = 17;
inline constexpr std::size_t kSaveRecordRowSelect = 19;
inline constexpr std::size_t kSaveRecordLives = 28;          // two int16
inline constexpr std::size_t kSaveRecordWins = 32;           // two uint16
// Play time in frames while the emblem count is below 180, and in total; each
// stops at kSaveRecordPlayTimeMax.
inline constexpr std::size_t kSaveRecordPlayTime = 40;
inline constexpr std::size_t kSaveRecordPlayTimeTotal = 44;
inline constexpr std::uint32_t kSaveRecordPlayTimeMax = 0x7FFFFF00u;
inline constexpr std::size_t kSaveRecordTotalRings = 48;
inline constexpr std::size_t kSaveRecordSaveCount = 52;
// Stage rows 0 to 61 (60 and 61 the kart), 196 bytes each: five grades, a
// reserved byte, five play counts, then per mission three ranking entries of
// 12 bytes (rings int16, score int32 at +4, minutes, seconds, hundredths at +8).
inline constexpr std::size_t kSaveRecordStageRows = 56;
inline constexpr std::size_t kStageRowSize = 196;
inline constexpr int kStageRowCount = 62;
inline constexpr std::size_t kStageRowRanking = 16;
inline constexpr std::size_t kRankingMissionSize = 36;
inline constexpr std::size_t kRankingEntrySize = 12;
// Course-time rows 0 to 2 (13 bytes: three 4-byte times, the emblem byte).
inline constexpr std::size_t kSaveRecordCourseRows = 12208;
inline constexpr std::size_t kCourseRowSize = 13;
// Boss-time rows 0 to 2, laid out as stage rows.
inline constexpr std::size_t kSaveRecordBossRows = 12248;
inline constexpr std::size_t kSaveRecordRaceEmblems1 = 12836;  // five bytes
inline constexpr std::size_t kSaveRecordPetKeys = 12841;       // eight bytes by character id
inline constexpr std::size_t kSaveRecordRaceEmblems2 = 12849;  // four bytes
inline constexpr std::size_t kSaveRecordPetRaceOpen = 12853;   // the pet race is open
inline constexpr std::size_t kSaveRecordPetKarateOpen = 12854; // the pet karate is open
inline constexpr std::size_t kSaveRecordStoryBlock = 12855;    // 512 bytes
inline constexpr std::size_t kSaveRecordEventBits = 13367;     // 84 bytes
inline constexpr std::size_t kSaveRecordUnlocks = 13453;       // thirteen bytes
inline constexpr std::size_t kSaveRecordStageMarks = 13466;    // three bytes
inline constexpr std::size_t kSaveRecordOwner = 13472;

inline constexpr int kEventFlagCount = 610;
inline constexpr int kEmblemsAll = 180;

// The record itself, and the copies: what was last handed to the card, that
// copy before the last save, and the working copy of collect and apply.
extern std::uint8_t SaveRecordData[kSaveRecordSize];
extern std::uint8_t SaveRecordCommitted[kSaveRecordSize];
extern std::uint8_t SaveRecordBackup[kSaveRecordSize];
extern std::uint8_t SaveRecordStaging[kSaveRecordSize];
// The bytes of the slot last read, valid or not. A probe and a damaged file
// leave the live record alone; the front end may read what a probe found here.
extern std::uint8_t SaveRecordRead[kSaveRecordSize];
// The record's state byte; 0xFF marks a record that was cleared.
extern std::uint8_t SaveRecordState;

// Game-state fields the record carries (other owners' fields: TextLanguage,
// VoiceLanguage and VibrationEnabled of the shell, PlayerLives of the counters,
// SoundMono of the sound system).
extern std::uint16_t EmblemCount;  // the game's copy of the emblem count
// The front end's menu theme (0 to 10; MenuTheme in frontend/screen_effect.h).
extern std::uint8_t RowSelectIndex;
extern std::uint32_t TotalRings;
extern std::uint32_t SaveCount;
extern std::uint32_t CarriedWord;
extern std::int16_t TwoPlayerWins[2];  // over all matches, 0 to 999
// One flag a byte (0 or 1); packed to bits in the record.
extern std::uint8_t EventFlags[kEventFlagCount];
inline constexpr std::size_t kStoryBlockUpgrades = 40;
inline constexpr std::size_t kStoryBlockKartRewards = 90;
inline constexpr std::size_t kStoryBlockGroupRewards = 92;
inline constexpr std::size_t kStoryBlockTwoPlayerWord = 100;
// The story's event flags and story block back to zero.
void EventFlagsClear();

// The current card slot (0 or 1); negative = no slot, nothing is saved.
extern std::int32_t SaveSlot;
// The current save-file name.
extern const char* SaveFileName;
// Reward kinds found by the last check (0 = none); while RewardPending is set
// the check does nothing.
extern std::int32_t RewardList[4];
extern std::int32_t RewardPending;
// Set when a waiting write was started by a save: a failure then puts the
// committed copy back from the backup.
extern std::int32_t SaveRestorePending;
// The debug grant: every counted grade becomes A at the next reward check.
extern std::uint8_t DebugGrantAllRanks;

// The checksum word: the bytes 4 to the end added unsigned.
std::uint32_t SaveRecordChecksum(const std::uint8_t* record);

// A new record with its defaults, made the game state.
void SaveRecordNew();
// 0 no file or unreadable, 1 loaded, 2 damaged. Flags: 1 keep the options and
// counters, 2 keep the story block, 4 keep the event flags; 7 probes a slot.
inline constexpr int kSaveLoadKeepOptions = 1;
inline constexpr int kSaveLoadKeepStory = 2;
inline constexpr int kSaveLoadKeepFlags = 4;
inline constexpr int kSaveLoadProbe = 7;
int SaveRecordLoad(int flags);
// Called once a file is loaded whole (not by a probe), with its slot and its
// save count as read: the pet world settles a garden it wrote together with a
// save of this file that may not have landed. Registered by the pet world.
extern void (*SaveRecordLoadedHook)(std::int32_t slot, std::uint32_t saveCount);
// Saves: 1 saved or nothing to save, 0 the write failed. A demo playing back
// saves nothing: its play is not the player's.
int SaveRecordUpdate();
int SaveRecordUpdateQuick();
int SaveRecordUpdate2P(int waiting);
void SaveRecordCollect();
void SaveRecordApply();
// The current save-file name for slot file n, and the other kind's name.
void SaveFileNameS(int n);
void SaveFileNameD(int n);
extern char SaveFileNameDBuffer[64];

// Records the finished mission of the current stage; 0 when the stage has no
// row, or when a demo plays back (none of these three records a demo).
int StageResultRecord(int score);
void CourseTimeRecord(int minutes, int seconds, int hundredths);
void BossTimeRecord(int row, int minutes, int seconds, int hundredths);
// The reward checks; the emblem count.
int UnlockRewardsCheck();
// All five grades of stage row n are A (5), or non-zero.
int StageAllRankA(int n);
int StageAllCleared(int n);
// All five grades of row 61 (which = 5) or row 60 are A.
int KartAllRankA(int which);
void RanksAllSetA();
// 1 when both versus marks of the current stage's pair are set in the record
// (the two level-3 stages of its battle kind were both played and saved); 0
// for a stage outside those pairs.
int SaveRecordVersusUnlocked();

// The progress the main menu's locks read: 1 when the save record has
// unlocked the item.
enum MenuProgress : int {
    kProgressStageSelect = 0,
    kProgressKart = 1,
    kProgressBossAttack = 2,
    kProgressKartBoth = 3,
    kProgressGarden = 4,
};
int MenuProgressFlag(int which);

// Queues achievement n (counted from 1) with a controller word, for the save
// record's owner only.
void GameAchievementUnlock(int n, int value);
// The controller word the callers pass: the controller manager's first word,
// its active controller (the store never reads it).
int AchievementControllerWord();
