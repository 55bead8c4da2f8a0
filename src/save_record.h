// The story save record: all progress of the story game in one fixed record,
// kept in game memory for the whole run and written through the memory card.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSaveRecordSize = 13476;
// Byte offset of the emblem count (0 to 180) in the record.
inline constexpr std::size_t kSaveRecordEmblemCount = 14;

// The record itself (little-endian, as stored in the save file).
extern std::uint8_t SaveRecordData[kSaveRecordSize];
// The record's state byte; 0xFF marks a record that was cleared.
extern std::uint8_t SaveRecordState;
// The game's copy of the emblem count.
extern std::uint16_t EmblemCount;
// Play time in frames while the emblem count is below 180, and in total; each
// stops at kSaveRecordPlayTimeMax.
inline constexpr std::size_t kSaveRecordPlayTime = 40;
inline constexpr std::size_t kSaveRecordPlayTimeTotal = 44;
inline constexpr std::uint32_t kSaveRecordPlayTimeMax = 0x7FFFFF00u;

// The current card slot (0 or 1); negative = no slot, nothing is saved.
extern std::int32_t SaveSlot;
// Full save at the end of a stage: 1 saved or nothing to save, 0 failed.
int SaveRecordUpdate();
// Two-player wins of players 1 and 2 over all matches (0 to 999).
extern std::int16_t TwoPlayerWins[2];
// 1 when both versus bytes of the record are set.
int SaveRecordVersusUnlocked();
