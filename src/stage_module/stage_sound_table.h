// The common stage sound table: the sound table that the stages without one
// of their own hand to the stage bank's load.
#pragma once

struct SeBankTable;

// Rows of the common table: stage sounds 0x00 to 0x1F.
inline constexpr int kStageCommonSoundRows = 32;

// Stage sound n (0x00 to 0x1F) is cue n of the stage bank (bank 5), with the
// bank's own priority and distance.
extern const SeBankTable StageCommonSoundTable;
