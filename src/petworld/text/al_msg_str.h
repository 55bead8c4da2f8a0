// The pet world's message files (an offset table, high byte first on disk,
// then zero-terminated byte strings) and the three string forms it converts
// between: message bytes, 16-bit code strings and creature names.
#pragma once
#include <cstddef>
#include <cstdint>

// A loaded message file: the expanded block and its size.
struct AL_MsgFile {
    unsigned char* data;
    std::size_t size;
};

// The path of a message file: "Message/" (pad prompts) or "MessageK/"
// (keyboard), the name, '_', the language's letter of "jefsgi", ".prs".
// False when the language is outside 0-5 or the path does not fit `size`.
bool AL_MsgFilePath(const char* name, int language, bool padPrompts, char* out, std::size_t size);
// Loads and expands a message file and turns its offsets to native order
// right away (each fresh read is converted once, whatever block it lands
// in); {null, 0} when it is missing or its table does not fit in it.
AL_MsgFile AL_MsgFileLoad(const char* name, int language);
void AL_MsgFileFree(AL_MsgFile* file);
// The number of messages (entries before the end entry).
int AL_MsgFileCount(const AL_MsgFile* file);
// Message n, or null for a number or an offset outside the file, or a text
// that is not terminated inside it.
const char* AL_MsgFileText(const AL_MsgFile* file, int n);
// Turns a freshly read offset table (high byte first) to native order; false
// when the table runs past `size`.
bool AL_MsgFileFixOffsets(unsigned char* data, std::size_t size);

// Message bytes to codes, starting in double-byte mode when `doubleByte`;
// at most capacity - 1 codes are written, then 0. A lead byte right before
// the end is dropped. Returns the codes written.
int AL_MsgStrToCodes(const char* bytes, std::uint16_t* codes, std::size_t capacity, bool doubleByte);
// Codes to message bytes (shift bytes as needed, the start mode restored at
// the end, then 0); at most capacity bytes in all. Returns the bytes written
// before the 0, or -1 when they did not fit (the output then holds a
// terminated prefix).
int AL_MsgCodesToStr(bool doubleByte, const std::uint16_t* codes, char* bytes, std::size_t capacity);
// A creature name (one byte a character, ended by 0 or 0xFF) to codes: at
// most capacity - 1 codes, then 0.
int AL_MsgNameToCodes(const std::uint8_t* name, std::uint16_t* codes, std::size_t capacity);
// The code of one name byte.
std::uint16_t AL_MsgNameByteCode(std::uint8_t b);
