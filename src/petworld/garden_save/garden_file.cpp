// The garden save file image, the new garden, the garden id generator and the
// race, shop and bag state kept in the block.
#include "src/petworld/garden_save/garden_file.h"

#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"

#include <cstring>

namespace {

// Blanks fill the field and the text goes over them without its terminator, so a 16-character
// title leaves 16 trailing spaces. The text must not be longer than kGardenFileTitleSize.
void WriteTitle(std::uint8_t* at, const char* text) {
    std::memset(at, ' ', kGardenFileTitleSize);
    std::memcpy(at, text, std::strlen(text));
}

// Shift-JIS: full-width letters, padded with ideographic blanks (0x81 0x40).
void WriteJapaneseTitle(std::uint8_t* at, const std::uint8_t* text, int length) {
    // Each blank takes two bytes, so the 32-byte field holds 16 characters. The text length must
    // be even, or the last letter would pair with half a blank.
    for (int i = 0; i < kGardenFileTitleSize; i += 2) {
        at[i] = 0x81;
        at[i + 1] = 0x40;
    }
    std::memcpy(at, text, static_cast<std::size_t>(length));
}

// "ＺＥＮＴＨＡＲＡ" and "ＶＯＢＩ" in full-width letters.
constexpr std::uint8_t kJapaneseTitle1[] = {0x82, 0x79, 0x82, 0x64, 0x82, 0x6D, 0x82, 0x73,
                                            0x82, 0x67, 0x82, 0x60, 0x82, 0x71, 0x82, 0x60};
constexpr std::uint8_t kJapaneseTitle2[] = {0x82, 0x75, 0x82, 0x6E, 0x82, 0x61, 0x82, 0x68};

} // namespace

// The titles fill bytes 0 to 63, the picture 64 to 12351, and the block follows. The block is
// copied as it stands, so its checksum must already be written, as WriteImage does. Bytes after
// the block are left untouched.
void AL_BuildGardenFile(std::uint8_t* image, const GardenSaveBlock* block) {
    if (TextLanguage == 0) {
        WriteJapaneseTitle(image, kJapaneseTitle1, sizeof kJapaneseTitle1);
        WriteJapaneseTitle(image + kGardenFileTitleSize, kJapaneseTitle2, sizeof kJapaneseTitle2);
    } else {
        WriteTitle(image, "ZENTHARA");
        WriteTitle(image + kGardenFileTitleSize, "VOBI GARDEN DATA");
    }
    // Our picture block is blank: readers skip it.
    std::memset(image + kGardenFilePictureAt, 0, kGardenFilePictureSize);
    std::memcpy(image + kGardenFileBlockAt, block, sizeof(GardenSaveBlock));
}

// Must run after AL_BuildGardenFile, which zeroes the picture block and would wipe the stamp. The
// mark takes bytes 64 to 71, the slot 72 to 75 and the save count 76 to 79.
void AL_WriteGardenPairStamp(std::uint8_t* image, GardenPairStamp stamp) {
    std::memcpy(image + kGardenFilePictureAt, kGardenPairMark, sizeof kGardenPairMark);
    std::memcpy(image + kGardenPairSlotAt, &stamp.slot, 4);
    std::memcpy(image + kGardenPairSaveCountAt, &stamp.saveCount, 4);
}

bool AL_ReadGardenPairStamp(const std::uint8_t* image, GardenPairStamp* stamp) {
    // Without the mark, the caller's stamp is left unchanged.
    if (std::memcmp(image + kGardenFilePictureAt, kGardenPairMark, sizeof kGardenPairMark) != 0) return false;
    std::memcpy(&stamp->slot, image + kGardenPairSlotAt, 4);
    std::memcpy(&stamp->saveCount, image + kGardenPairSaveCountAt, 4);
    return true;
}

std::uint32_t GardenIdState;
void AL_SetGardenIdState(std::uint32_t state) {
    GardenIdState = state;
}

std::int32_t AL_NextGardenId() {
    const std::uint32_t state = GardenIdState;
    const std::uint32_t s = state ^ (state << 13);
    // Unsigned arithmetic wraps, and the mask keeps t below 2^31, so the division below gives 0 up
    // to just under 2.
    const std::uint32_t t = (s * (s * s * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    const double value = 1.0 - static_cast<double>(t) / 1073741824.0;
    const auto result = static_cast<std::int32_t>(value);
    // The result becomes the next state, so each call depends on the one before it.
    GardenIdState = static_cast<std::uint32_t>(result);
    return result;
}

namespace {

float Random() {
    return platform::crt::Rand01();
}

void ClearEntry(ItemSaveEntry& e) {
    AL_ClearSaveEntry(&e);
}

} // namespace

void AL_NewGardenEggs() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    std::memset(block->records, 0, sizeof block->records);
    for (int i = 0; i < 4; ++i) {
        VobiRecord* r = &block->records[i];
        std::uint8_t* genes = r->bytes + vobi::kGenes;
        r->bytes[vobi::kType] = 1;
        // The eggs get 1, 1, 2 and 3 in turn.
        r->bytes[vobi::kGarden] = static_cast<std::uint8_t>(i < 2 ? 1 : i);
        AL_InitGenes(genes);
        if (i == 0) {
            // The draws are discarded but still advance the generator, so removing them would
            // shift later values.
            for (int k = 0; k < 3; ++k)
                platform::crt::Rand();
            std::memset(genes + 116, 0, 6);
        } else if (i == 2) {
            genes[114] = genes[115] = 5;
        } else if (i == 3) {
            // Stored as 251, the byte form of -5, mirroring the 5 of the egg before.
            genes[114] = genes[115] = static_cast<std::uint8_t>(-5);
        }
    }
}

void AL_NewGardenSave() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    // Must come first, since it would wipe everything set below.
    std::memset(block, 0, sizeof *block);
    block->gardenId[0] = 0;
    block->gardenId[1] = static_cast<std::uint32_t>(AL_NextGardenId());
    for (auto& garden : block->trees) {
        for (int t = 0; t < kGardenTrees; ++t) {
            std::memcpy(garden[t], AL_TreeTemplates[t < 3 ? 0 : 1], 8);
            if (t < 3) {
                // A draw from 0 to 1 truncates to 0 to 79, and the factor just under 80 keeps 80
                // itself out. For example, 0.5 gives 39.
                garden[t][4] = static_cast<std::uint8_t>(Random() * 79.9999f);
                garden[t][5] = static_cast<std::uint8_t>(Random() * 99.9999f);
                garden[t][6] = static_cast<std::uint8_t>(Random() * 49.9999f);
            }
        }
    }
    std::uint8_t* race = block->raceProgress;
    race[0] = 1;
    race[5] = 1;
    // Fills bytes 6 to 31; bytes 1 to 4 keep the zeros of the first memset.
    std::memset(race + 6, 0xFF, 26);
    AL_NewGardenEggs();
    AL_ClearSavedList(2);
    AL_ClearSavedList(3);
    AL_ClearSavedList(7);
    for (auto& hat : block->hats)
        ClearEntry(hat);
}

void AL_RestoreRaceState() {
    // Clears the whole work area, so whatever lies past kRaceProgressBytes starts at zero.
    std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
    std::memcpy(AL_RaceWork, AL_GetGardenBlock()->raceProgress, kRaceProgressBytes);
    if (AL_GetStageKind() == 4) std::memset(AL_RaceItemWords, 0, sizeof AL_RaceItemWords);
}

std::uint8_t* AL_PackShopState() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    AL_BlackMarketPack(block);
    // Points into the block itself, not a copy, and is taken after packing so the caller finds the
    // packed stock.
    return reinterpret_cast<std::uint8_t*>(&block->classroom);
}

void AL_RestoreShopState() {
    AL_BlackMarketUnpack(AL_GetGardenBlock());
}
