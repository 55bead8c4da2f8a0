// Chunk files: tagged data chunks whose internal pointers are file offsets,
// each followed by a "POF0" chunk listing where those pointers are. Reading a
// chunk copies it into a fresh block and turns the listed offsets into
// addresses; the rest of the data stays high byte first for its converters.
#pragma once
#include <cstddef>
#include <cstdint>

// A tag as reported: the four letters as a high-byte-first value.
constexpr std::uint32_t QzTag(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}
constexpr std::uint32_t kTagChunkModel = QzTag("QZCM");
constexpr std::uint32_t kTagBasicModel = QzTag("QZBM");
constexpr std::uint32_t kTagTexList = QzTag("QZTL");
constexpr std::uint32_t kTagMotion = QzTag("QMDM");
constexpr std::uint32_t kTagShapeMotion = QzTag("QSSM");
constexpr std::uint32_t kTagLightMotion = QzTag("QLIM");
constexpr std::uint32_t kTagCameraMotion = QzTag("QCAM");
constexpr std::uint32_t kTagRejected = QzTag("****");

// Reads the chunk at `position` of a chunk file of `fileSize` bytes at `file`:
// a new game-allocator block holding the relocated data (free it with
// GAME_FREE), or null for an unknown tag, a chunk or pointer list that does
// not fit the file, a pointer outside the chunk, or no memory. `tag` receives
// the reported kind ("****" when rejected). `position` moves past the chunk
// (8 + size + 4, and 4 + n more over a "POF0" list of n bytes); on a rejected
// tag or a chunk that overruns the file it stays just after the chunk header.
void* qzBinaryChunkRead(const void* file, int* position, std::uint32_t* tag, std::size_t fileSize);

std::uint32_t qzSwap32(std::uint32_t value);
// A high-byte-first float, converted to an integer, as a 16-bit value with its
// two bytes swapped.
std::uint16_t qzFloatBEToShort(std::uint32_t value);
