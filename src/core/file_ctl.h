// Whole-file loading for game code: plain files into a buffer or a new block,
// and PRS files expanded into a new block or a buffer. (The pet world image is
// expanded by src/core/module.h, the stage camera files are read by
// src/camera_file.h.)
//
// Every loader checks the file against the room it reads into and fails (-1
// or null) when it does not fit; every buffer filled with new data has its
// conversion marks forgotten (src/core/swap_once.h).
#pragma once
#include "src/core/prs.h"

#include <cstddef>
#include <cstdint>

// The staging buffer of the loaders (2 MiB, low arena). Its contents are only
// valid until the next load. Null only when the arena is exhausted.
constexpr std::size_t kFileScratchSize = 0x200000;
unsigned char* FileScratchArea();
// The text work area: the first 1 MiB of the scratch area, which text layout
// borrows for pixels between laying a text out and uploading it (no file is
// read in between).
constexpr std::size_t kTextWorkAreaSize = 0x100000;
unsigned char* TextWorkArea();

// Reads the whole data file `name` into `buffer`, which holds `capacity`
// bytes: 0, or -1 when the file is missing, unreadable, empty or larger than
// the buffer (its size rounded up to 4 must fit). *sizeOut gets the bytes read.
int FileReadToBuffer(const char* name, void* buffer, std::size_t capacity, int* sizeOut = nullptr);
// The whole file in a new block (its size rounded up to 4, zero-padded); null
// when missing, unreadable, too large for the scratch area or out of memory.
// *sizeOut gets the file's own size (the bytes that hold data).
void* FileLoad(const char* name, std::size_t* sizeOut = nullptr);
// Releases a block made by FileLoad or FileLoadPrs; null does nothing.
void FileFree(void* block);
// The expanded contents of a PRS file in a new block (rounded up to 4,
// zero-padded); null on failure, including a damaged stream. *sizeOut gets the
// expanded size.
void* FileLoadPrs(const char* name, std::size_t* sizeOut = nullptr);
// Reads a PRS file and expands it into `buffer` of `capacity` bytes: 0, or -1
// when the file cannot be read or its stream is damaged or too large.
// *sizeOut gets the expanded size.
int FileLoadPrsInto(const char* name, void* buffer, std::size_t capacity, std::size_t* sizeOut = nullptr);
