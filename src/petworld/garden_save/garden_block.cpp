// The garden save block's two copies, the copy choice, the flag words and the
// checksum trailer.
#include "src/petworld/garden_save/garden_block.h"

#include "platform/crt/crt_rand.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/objects/pet_object_helpers.h"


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
