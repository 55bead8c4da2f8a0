// The chunk-file reader and its "POF0" pointer relocation.
#include "src/core/nuBinary.h"

#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "src/core/swap_once.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kAllocLine = 213;

// Pairs a tag as it stands in the file with the kind callers see, so several stored spellings can
// share one kind: both "QZTL" and "GZTL" come out as kTagTexList.
struct TagMap {
    std::uint32_t stored;
    std::uint32_t reported;
};
constexpr TagMap kTags[] = {
    {QzTag("QZCM"), kTagChunkModel}, {QzTag("GZCM"), kTagChunkModel}, {QzTag("GZBM"), kTagBasicModel},
    {QzTag("QZTL"), kTagTexList},    {QzTag("GZTL"), kTagTexList},    {QzTag("QMDM"), kTagMotion},
    {QzTag("GMDM"), kTagMotion},     {QzTag("QSSM"), kTagShapeMotion}, {QzTag("GSSM"), kTagShapeMotion},
    {QzTag("GLIM"), kTagLightMotion}, {QzTag("GCAM"), kTagCameraMotion}, {QzTag("QZCA"), QzTag("QZCA")},
    {QzTag("QZIN"), QzTag("QZIN")},  {QzTag("QZLI"), QzTag("QZLI")},
};

std::uint32_t ReportedTag(std::uint32_t stored) {
    for (const TagMap& t : kTags)
        if (t.stored == stored) return t.reported;
    // No row reports this value, so the reader can use it as its sign of an unknown tag.
    return kTagRejected;
}

void ChunkError(const char* what, std::size_t at) {
    std::fprintf(stderr, "nuBinary: %s (file offset %zu)\n", what, at);
}

// Walks a "POF0" list of `count` code bytes over a chunk of `size` bytes at
// `data`. False when a code or a pointer falls outside the list or the chunk.
bool Relocate(const unsigned char* codes, std::size_t count, unsigned char* data, std::size_t size,
              int* motionSteps) {
    const std::uint32_t base = platform::ToPtr32(data);
    std::size_t offset = 0;
    bool relocatedAny = false;
    std::size_t i = 0;
    while (i < count) {
        const unsigned b = codes[i++];
        std::size_t extra = 0;
        // The top two bits of a code give its length, the low six the high part of the step in
        // 4-byte words. For example 0x81 0x02 is (1 << 8) | 2 = 258 words, so the offset moves
        // 1032 bytes.
        switch (b & 0xC0u) {
        case 0x00: continue; // padding
        case 0x40: extra = 0; break;
        case 0x80: extra = 1; break;
        default: extra = 3; break;
        }
        if (extra > count - i) return false;
        std::size_t step = b & 0x3Fu;
        for (std::size_t k = 0; k < extra; ++k) step = (step << 8) | codes[i++];
        if (b == 0x41) ++*motionSteps;
        // A step of 0 after the first pointer names the same word again; it
        // was relocated already and adding the base twice would ruin it.
        if (step == 0 && relocatedAny) continue;
        // offset never exceeds size here, so the subtraction cannot wrap.
        if (step > (size - offset) / 4) return false;
        offset += step * 4;
        // The check above still lets the offset land on the chunk's end or its last odd bytes:
        // with size 10 and a step of 2 the offset is 8, where no whole word is left.
        if (offset + 4 > size) return false;
        unsigned char* word = data + offset;
        // The swap must come before the range check and the addition, which both need the offset
        // in native byte order.
        if (!QXVSwapMarkOnce(word)) StoreU32(word, ByteSwap32(LoadU32(word)));
        const std::uint32_t value = LoadU32(word);
        if (value > size) return false;
        // An offset of 0 stays 0 and so reads as a null pointer; nothing can point at the chunk's
        // first byte.
        if (value != 0) StoreU32(word, value + base);
        relocatedAny = true;
    }
    return true;
}

} // namespace

void* qzBinaryChunkRead(const void* file, int* position, std::uint32_t* tag, std::size_t fileSize) {
    const auto* bytes = static_cast<const unsigned char*>(file);
    *tag = kTagRejected;
    if (*position < 0 || static_cast<std::size_t>(*position) > fileSize ||
        fileSize - static_cast<std::size_t>(*position) < 8) {
        ChunkError("chunk header past the end of the file", static_cast<std::size_t>(*position));
        return nullptr;
    }
    std::size_t pos = static_cast<std::size_t>(*position);
    const std::uint32_t stored = LoadBE32(bytes + pos);
    // Unlike the tag, the size is loaded without a high-byte-first conversion.
    const std::size_t size = LoadU32(bytes + pos + 4);
    pos += 8;
    *position = static_cast<int>(pos);
    const std::uint32_t reported = ReportedTag(stored);
    if (reported == kTagRejected) return nullptr;
    if (size > fileSize - pos) {
        ChunkError("chunk larger than the file", pos - 8);
        return nullptr;
    }
    *tag = reported;

    auto* data = static_cast<unsigned char*>(MemAllocTagged(size, "nuBinary", kAllocLine));
    if (!data) return nullptr;
    std::memcpy(data, bytes + pos, size);
    // A fresh copy: marks left on a block that used to live here are stale.
    QXVSwapMarksForget(data, size);
    pos += size;

    const bool hasList = fileSize - pos >= 4 && std::memcmp(bytes + pos, "POF0", 4) == 0;
    // These four bytes are skipped even when no list follows, so after a last chunk without one
    // the position may lie past the file's end; the header check of the next call then rejects it.
    pos += 4;
    int motionSteps = 0;
    if (hasList) {
        const bool countFits = fileSize - pos >= 4;
        const std::size_t count = countFits ? LoadU32(bytes + pos) : 0;
        pos += 4;
        // Relocation edits the copy in place, so a failure halfway leaves it partly converted and
        // the whole block is dropped.
        if (!countFits || count > fileSize - pos || !Relocate(bytes + pos, count, data, size, &motionSteps)) {
            ChunkError("pointer list outside its chunk", pos - 8);
            MemFreeTagged(data, "nuBinary", kAllocLine);
            *tag = kTagRejected;
            return nullptr;
        }
        pos += count;
    }
    // Only the low four bits of the count survive, in the byte's high half: 3 codes of 0x41 set
    // 0x30, 17 set 0x10.
    if (reported == kTagMotion && size > 11) data[11] = static_cast<unsigned char>(data[11] | (motionSteps << 4));
    *position = static_cast<int>(pos);
    return data;
}

std::uint32_t qzSwap32(std::uint32_t value) { return ByteSwap32(value); }

std::uint16_t qzFloatBEToShort(std::uint32_t value) {
    const float f = std::bit_cast<float>(ByteSwap32(value));
    // Out-of-range values saturate instead of being undefined.
    std::int32_t i = 0;
    if (std::isnan(f)) i = 0;
    else if (f >= 2147483648.0f) i = INT32_MAX;
    else if (f <= -2147483648.0f) i = INT32_MIN;
    else i = static_cast<std::int32_t>(f);
    // Only the low 16 bits are kept: 70000.0 is 0x11170, cut to 0x1170 and returned as 0x7011.
    return ByteSwap16(static_cast<std::uint16_t>(i));
}
