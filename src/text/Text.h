// The language text files: the stage texts and the warning texts, each a
// table of offsets to NUL-terminated strings, loaded once into fixed buffers.
#pragma once
#include <cstddef>

inline constexpr std::size_t kTextBufferSize = 24576;
inline constexpr std::size_t kWarningTextBufferSize = 4096;

// The two buffers (null before TextBuffersAlloc) and their loaded pointers
// (null until TextFilesLoad tried the file; set also when the read failed so
// it is not tried again). The sizes are the bytes the files unpacked to (0
// when a file could not be read).
extern char* TextBuffer;
extern char* TextLoaded;
extern std::size_t TextSize;
extern char* WarningTextBuffer;
extern char* WarningTextLoaded;
extern std::size_t WarningTextSize;

// Loads whichever of the text files is not loaded yet: the pad or keyboard
// stage-text file of the current language, then the warning file. A file
// larger than its buffer or damaged is refused and leaves the buffer zeroed.
// Called by the stage set-up (beside the pause menu's) and the front end; the
// card-warning module reads its warning file through a loader of its own.
void TextFilesLoad();

// The two text buffers of the message files (24,576 and 4,096 bytes, zeroed):
// made at game start, released at game exit.
void TextBuffersAlloc();
void TextBuffersFree();

// String `index` of a text file of `size` bytes: its offset table holds
// high-byte-first offsets from the file start. The table ends at the first
// string, or at the first offset outside the file; null for an index past
// the end, an offset into the table itself, or a string that runs off the
// file.
const char* TextFileString(const void* file, std::size_t size, int index);
