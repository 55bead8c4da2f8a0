// The stage camera files: the camera areas they are read into and the
// conversion of their records. A stage has either one compressed camera
// package "stg%02dcam.prs" or loose files "camset%04d*.bin" and
// "camlin%04d*.bin"; each character may add its own record file.
#pragma once
#include <cstddef>

// Camera areas: record sets 0 (the stage's, 65,536 bytes), 1 and 2 (player
// 1's and player 2's character, 16,384 each), then line tables 0 and 1 (one
// per player, 16,384 each), one after another in the low arena.
constexpr std::size_t kCameraRecordSize = 152;
constexpr std::size_t kCameraLineSize = 48;
constexpr std::size_t kCameraLineTableSize = 16384;
// Start of record set 0 to 2; 3 gives the end of set 2. Null for other values.
unsigned char* CameraRecordSet(int set);
// Line table 0 or 1; null for other values.
unsigned char* CameraLineTable(int table);
// One-letter names of the characters (ids 0 to 10) in camera file names.
extern const char* const CameraCharacterLetters[11];

// Loads the camera files of the current stage into the camera areas.
void CameraFilesLoad();
// Converts every whole record of record set 0 to 2.
void CameraRecordsSwap(int set);
// Converts the records of a line file of `size` bytes in `table` but its last
// one; -1 (no file) or fewer than two records convert nothing.
void CameraLinesSwap(int size, void* table);
