// The garden save block's two copies, the copy choice, the flag words, the
// checksum and its trailer.
#include "src/petworld/garden_save/garden_block.h"

#include "platform/crt/crt_rand.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi_genes.h"

#include <array>

GardenSaveBlock GardenSaveCopies[2];

int AL_GetGardenCopyIndex() {
    return GardenCopyFlag == 1 ? 1 : 0;
}
GardenSaveBlock* AL_GetGardenBlock() {
    return &GardenSaveCopies[AL_GetGardenCopyIndex()];
}
GardenSaveBlock* AL_GetOtherGardenBlock() {
    return &GardenSaveCopies[1 - AL_GetGardenCopyIndex()];
}
std::uint32_t* AL_GetGardenId() {
    return AL_GetGardenBlock()->gardenId;
}
unsigned char* AL_GetGardenBlockBytes() {
    return reinterpret_cast<unsigned char*>(AL_GetGardenBlock());
}

int AL_IsGardenFlagSet(std::uint32_t mask) {
    return (AL_GetGardenBlock()->flags & mask) != 0 ? 1 : 0;
}
int AL_IsGardenFlag2Set(int bit) {
    return (AL_GetGardenBlock()->flags2 & (1u << (static_cast<unsigned>(bit) & 31u))) != 0 ? 1 : 0;
}

namespace {

constexpr std::uint32_t FourLetters(const char (&t)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[3])) << 24;
}

// Our own constants: the table comes from a reversed polynomial that is not
// the common CRC-32 one.
constexpr std::uint32_t kCrcStart = FourLetters("ALGD");
constexpr std::uint32_t kCrcFinal = FourLetters("VBSV");
constexpr std::uint32_t kCrcPolynomial = 0xEB31D82Eu;

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeTable();

// Where the checksum's bytes lie in the trailer (low byte first) and the
// filler bytes the checksum covers; byte 51815 is filled after the sum.
constexpr int kCrcBytes[4] = {51817, 51812, 51819, 51814};
constexpr int kCoveredFillers[3] = {51813, 51816, 51818};
constexpr int kLateFiller = 51815;

std::uint8_t* Bytes(GardenSaveBlock* block) {
    return reinterpret_cast<std::uint8_t*>(block);
}

std::uint8_t RandomByte() {
    return static_cast<std::uint8_t>(platform::crt::Rand01() * 255.9999f);
}

void ClearChecksumBytes(std::uint8_t* b) {
    for (int at : kCrcBytes)
        b[at] = 0;
    b[kLateFiller] = 0;
}

} // namespace

std::uint32_t GardenSaveCrc(const GardenSaveBlock* block) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(block);
    std::uint32_t c = kCrcStart;
    for (int i = 0; i < kGardenBlockSize; ++i)
        c = kCrcTable[(c ^ b[i]) & 0xFFu] ^ (c >> 8);
    return c ^ kCrcFinal;
}

void AL_WriteGardenCrc(GardenSaveBlock* block) {
    std::uint8_t* b = Bytes(block);
    ClearChecksumBytes(b);
    for (int at : kCoveredFillers)
        b[at] = RandomByte();
    const std::uint32_t c = GardenSaveCrc(block);
    for (int i = 0; i < 4; ++i)
        b[kCrcBytes[i]] = static_cast<std::uint8_t>(c >> (8 * i));
    b[kLateFiller] = RandomByte();
}

int AL_CheckGardenCrc(GardenSaveBlock* block) {
    std::uint8_t* b = Bytes(block);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(b[kCrcBytes[i]]) << (8 * i);
    ClearChecksumBytes(b);
    return GardenSaveCrc(block) == stored ? 1 : 0;
}

namespace {

// A creature's genes stamp its record with the current block's garden id and
// next serial number.
VobiOrigin GardenOrigin() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    return {block->gardenId, &block->serial};
}
const bool g_originRegistered = (AL_VobiOriginHook = GardenOrigin, true);

} // namespace
