// The pet world's message files and its string converters: message bytes
// with shift bytes to 16-bit codes and back, and creature names to codes.
#include "src/petworld/text/al_msg_str.h"

#include "src/core/file_ctl.h"
#include "port/input_way.h"

#include <cstdio>
#include <cstring>

namespace {

// Locates, loads and reads message files, and converts strings between message bytes, 16-bit codes
// and creature names. Loading builds the path, expands the file and swaps its offset table in
// place; the count and text lookups then read that table as native words, so a block must be
// swapped exactly once before either is used. The converters share no state: they write into the
// caller's buffer and terminate it whenever its capacity is not zero.
constexpr char kLetters[] = "jefsgi";
constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
constexpr std::uint8_t kShiftIn = 0x0E;  // to double-byte mode
constexpr std::uint8_t kShiftOut = 0x0F; // back to single-byte mode

// Copies the bytes out rather than casting, so p needs no 4-byte alignment.
std::uint32_t Word(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Name bytes 0xEF to 0xFF.
constexpr std::uint16_t kNameTail[17] = {0x814A, 0x814B, 0x8392, 0x8393, 0x8142, 0x8141, 0x81A7, 0x8145, 0x819A,
                                         0x818A, 0x8189, 0x81F4, 0x8163, 0x8175, 0x8176, 0x8394, 0x0000};

} // namespace

bool AL_MsgFilePath(const char* name, int language, bool padPrompts, char* out, std::size_t size) {
    if (!name || !out || size == 0 || language < 0 || language > 5) return false;
    const int n =
        std::snprintf(out, size, "%s%s_%c.prs", padPrompts ? "Message/" : "MessageK/", name, kLetters[language]);
    // snprintf returns the length the whole path needs without its terminator, so n equal to size
    // already means it was cut. "MsgAlWarn" in language 1 with pad prompts gives
    // "Message/MsgAlWarn_e.prs", 23 characters, and needs a size of 24.
    return n > 0 && static_cast<std::size_t>(n) < size;
}

bool AL_MsgFileFixOffsets(unsigned char* data, std::size_t size) {
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        const std::uint32_t w = Word(data + at);
        // The end entry reads the same in either byte order, so it can be tested before the swap.
        // On a little-endian machine the bytes 00 00 00 10 read as 0x10000000 and become 16.
        if (w == kEnd) return true;
        const std::uint32_t native = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
        std::memcpy(data + at, &native, 4);
    }
    // The entries passed so far are already swapped here, so a failed block cannot be retried; the
    // loader frees it.
    return false;
}

AL_MsgFile AL_MsgFileLoad(const char* name, int language) {
    char path[68];
    if (!AL_MsgFilePath(name, language, InputWay[0] != 0, path, sizeof path)) return {nullptr, 0};
    std::size_t size = 0;
    auto* data = static_cast<unsigned char*>(FileLoadPrs(path, &size));
    if (!data) return {nullptr, 0};
    if (!AL_MsgFileFixOffsets(data, size)) {
        FileFree(data);
        return {nullptr, 0};
    }
    return {data, size};
}

void AL_MsgFileFree(AL_MsgFile* file) {
    if (!file) return;
    FileFree(file->data);
    *file = {nullptr, 0};
}

int AL_MsgFileCount(const AL_MsgFile* file) {
    if (!file || !file->data) return 0;
    int n = 0;
    // The table is walked again on each call, and the size bound is tested before the word is
    // read.
    for (std::size_t at = 0; at + 4 <= file->size && Word(file->data + at) != kEnd; at += 4)
        ++n;
    return n;
}

const char* AL_MsgFileText(const AL_MsgFile* file, int n) {
    // The count is 0 for a null or empty file, so this test also guards the reads below.
    if (n < 0 || n >= AL_MsgFileCount(file)) return nullptr;
    const std::uint32_t offset = Word(file->data + static_cast<std::size_t>(n) * 4);
    if (offset >= file->size) return nullptr;
    if (!std::memchr(file->data + offset, 0, file->size - offset)) return nullptr;
    return reinterpret_cast<const char*>(file->data + offset);
}

int AL_MsgStrToCodes(const char* bytes, std::uint16_t* codes, std::size_t capacity, bool doubleByte) {
    if (!codes || capacity == 0) return 0;
    std::size_t out = 0;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes ? bytes : "");
    bool dbl = doubleByte;
    // One place is kept for the final 0. Shift bytes only change the mode and use no capacity:
    // from single-byte mode, 41 0E 82 A0 0F 42 gives 0x41, 0x82A0, 0x42.
    while (*b && out + 1 < capacity) {
        std::uint16_t c = *b++;
        if (dbl && c >= 0x80) {
            if (!*b) break; // a lead byte without its second byte
            c = static_cast<std::uint16_t>(c << 8 | *b++);
        }
        if (c == kShiftIn) dbl = true;
        else if (c == kShiftOut) dbl = false;
        else codes[out++] = c;
    }
    codes[out] = 0;
    return static_cast<int>(out);
}

int AL_MsgCodesToStr(bool doubleByte, const std::uint16_t* codes, char* bytes, std::size_t capacity) {
    if (!bytes || capacity == 0) return -1;
    std::size_t out = 0;
    bool fits = true;
    auto put = [&](int v) {
        if (out + 1 < capacity) bytes[out++] = static_cast<char>(v);
        else fits = false;
    };
    bool dbl = doubleByte;
    for (const std::uint16_t* c = codes; c && *c && fits; ++c) {
        // Codes below 0x80 read alike in both modes and need no shift, while 0x80 to 0xFF must
        // leave double-byte mode or they would be taken as lead bytes. From single-byte mode,
        // 0x41, 0x82A0 becomes 41 0E 82 A0 0F: 5 is returned and 6 bytes are needed.
        if (*c > 0xFF) {
            if (!dbl) {
                put(kShiftIn);
                dbl = true;
            }
            put(*c >> 8);
            put(*c & 0xFF);
        } else if (*c >= 0x80 && dbl) {
            put(kShiftOut);
            dbl = false;
            put(*c);
        } else {
            put(*c);
        }
    }
    if (doubleByte && !dbl) put(kShiftIn);
    if (!doubleByte && dbl) put(kShiftOut);
    bytes[out] = 0;
    return fits ? static_cast<int>(out) : -1;
}

std::uint16_t AL_MsgNameByteCode(std::uint8_t b) {
    if (b == 0) return 0;
    if (b <= 0x5E) return static_cast<std::uint16_t>(b + 0x20);
    if (b == 0x5F) return 0x20;
    if (b <= 0x9F) {
        // These two would otherwise land on 0xD7 and 0xF7, the Latin-1 multiplication and division
        // signs; they give the inverted question and exclamation marks instead.
        if (b == 0x77) return 0xBF;
        if (b == 0x97) return 0xA1;
        return static_cast<std::uint16_t>(b + 0x60);
    }
    if (b <= 0xDE) {
        // 0xC2 and 0xC3 come out swapped against the plain offset.
        if (b == 0xC2) return 0x8363;
        if (b == 0xC3) return 0x8362;
        return static_cast<std::uint16_t>(b + 0x82A0);
    }
    // The offset grows by one because Shift-JIS has no second byte 0x7F: 0xDE gives 0x837E and
    // 0xDF gives 0x8380.
    if (b <= 0xEE) return static_cast<std::uint16_t>(b + 0x82A1);
    return kNameTail[b - 0xEF];
}

int AL_MsgNameToCodes(const std::uint8_t* name, std::uint16_t* codes, std::size_t capacity) {
    if (!codes || capacity == 0) return 0;
    std::size_t out = 0;
    for (const std::uint8_t* b = name; b && *b && out + 1 < capacity; ++b) {
        const std::uint16_t c = AL_MsgNameByteCode(*b);
        // Name byte 0xFF maps to the table's last entry, 0, so it ends the name just as a 0 byte
        // does.
        if (c == 0) break;
        codes[out++] = c;
    }
    codes[out] = 0;
    return static_cast<int>(out);
}
