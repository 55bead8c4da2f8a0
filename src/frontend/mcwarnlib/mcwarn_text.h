// The memory-card warning texts: the resident task "ManTxt" that keeps the
// current language's warning file loaded, the look-up of a kind's text, and
// the one-argument substitution the panels make. The texts come from a data
// file, so they are never used as formats: offsets are checked against the
// file and the argument is put in by hand.
#pragma once
#include <cstddef>
#include <cstdint>

struct Task;

inline constexpr int kWarningKindFirst = 2;
inline constexpr int kWarningKindLast = 28;
// The expanded file: an unread word, then 26 offsets (high byte first).
inline constexpr std::size_t kWarningFileHeader = 4 + 26 * 4;
// An offset with its top bit set names no text.
inline constexpr std::uint32_t kWarningNoText = 0x80000000u;
extern const char kWarningTextLoadError[]; // "TEXT LOAD ERROR"

// The file of a language (0 to 5): "mcwarn_j.prs" ... "mcwarn_i.prs".
const char* WarningTextFileName(int language);
// Byte offset of a kind's slot in the file header; -1 outside 2 to 28.
int WarningTextSlot(int kind);
// The text of a kind in an expanded file of `size` bytes: null when the slot,
// the offset or the text's terminator lies outside the file; "" for an
// offset marked as no text.
const char* WarningTextInFile(const std::uint8_t* file, std::size_t size, int kind);

// Starts "ManTxt" at level 0 once, loading the current language's file.
void ManTxtStart();
// The running task; null when there is none.
extern Task* ManTxtTask;
// The text of a kind from the loaded file; "TEXT LOAD ERROR" when the task or
// its file is missing, the kind is outside 2 to 28 or the file is damaged.
const char* WarningTextLookup(int kind);

// A kind's text with the slot letter ("A" for 0, "B" for 1) in place of its
// "%s", or with `number` in place of its "%d"; at most size - 1 characters.
void WarningTextWithLetter(char* out, int size, int kind, int slot);
void WarningTextWithNumber(char* out, int size, int kind, int number);
void WarningTextPlain(char* out, int size, int kind);
