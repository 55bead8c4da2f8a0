// Whole-file loading for game code: plain files into a buffer or a new block,
// PRS files expanded into a new block or a buffer, the pet world image into
// the module area and the stage camera files into the camera areas; and the
// generic converters of console object trees and motions.
//
// Every loader checks the file against the room it reads into and fails (-1
// or null) when it does not fit; every buffer filled with new data has its
// conversion marks forgotten (src/swap_once.h).
#pragma once
#include "src/prs.h"

#include <cstddef>
#include <cstdint>

struct qzObject;
struct qzMotion;

// The staging buffer of the loaders (2 MiB, low arena). Its contents are only
// valid until the next load. Null only when the arena is exhausted.
constexpr std::size_t kFileScratchSize = 0x200000;
unsigned char* FileScratchArea();

// Reads the whole data file `name` into `buffer`, which holds `capacity`
// bytes: 0, or -1 when the file is missing, unreadable, empty or larger than
// the buffer (its size rounded up to 4 must fit). *sizeOut gets the bytes read.
int FileReadToBuffer(const char* name, void* buffer, std::size_t capacity, int* sizeOut = nullptr);
// The whole file in a new block (its size rounded up to 4, zero-padded); null
// when missing, unreadable, too large for the scratch area or out of memory.
void* FileLoad(const char* name);
// Releases a block made by FileLoad or FileLoadPrs; null does nothing.
void FileFree(void* block);
// The expanded contents of a PRS file in a new block (rounded up to 4,
// zero-padded); null on failure, including a damaged stream.
void* FileLoadPrs(const char* name);
// Reads a PRS file and expands it into `buffer` of `capacity` bytes: 0, or -1
// when the file cannot be read or its stream is damaged or too large.
int FileLoadPrsInto(const char* name, void* buffer, std::size_t capacity);

// Expands the pet world module "VOBIMAIN" into the module area and switches
// it in: 0, or -1 (nothing switched in) when its image cannot be read or does
// not fit the area.
int PetWorldImageExpand();
// The end of the pet world's work area, set by PetWorldImageExpand.
extern void* PetWorldWorkEnd;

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

// Converts and relocates an object tree of chunk models loaded at `base`:
// offsets not above base become addresses.
void ConvChunkObject(qzObject* node, void* base);
// Converts and relocates a motion loaded at `base` for a tree of `elements`
// nodes, and stores that count in the upper 12 bits of its element word.
void ConvMotion(qzMotion* motion, void* base, int elements);
