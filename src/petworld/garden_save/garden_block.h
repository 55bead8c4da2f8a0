// The garden save block: everything the pet world keeps between runs, in one
// 51,820-byte record laid out byte for byte as the garden save file holds it
// (little-endian, no pointers), with its two copies in memory, the copy
// choice, the flag words and the checksum trailer.
#pragma once
#include "src/petworld/creature/vobi_record.h"

#include <cstddef>
#include <cstdint>

// A saved garden object: fruit, seed, hat, small animal or drive.
struct ItemSaveEntry {
    std::int16_t kind;     // -1 free
    std::int16_t garden;   // 1..3; -1 none
    std::uint16_t value;   // fruit: growth
    std::uint16_t counter; // fruit: saves survived
    float x, y, z;
};
static_assert(sizeof(ItemSaveEntry) == 20);

// An item the shop trades: the world entity kind it becomes in the garden
// (1 egg, 2 small animal or drive, 3 fruit, 7 seed, 9 hat, 16 special) and its
// row of that kind in the shop's item table.
struct AL_ItemKey {
    std::int8_t category;
    std::int8_t index;
};
static_assert(sizeof(AL_ItemKey) == 2);

// The classroom's seats: each seat's lesson code (the lesson 0 to 12, or 20
// or 30 plus the step of a series; 255 empty), the play time of its
// enrolment, the number of students (seats 0 to count - 1 are taken, in
// order) and each seat's flags (bit 0: the class stay is over).
inline constexpr int kClassroomSeats = 4;
struct AL_ClassroomSave {
    std::uint8_t code[kClassroomSeats];
    std::uint32_t start[kClassroomSeats];
    std::uint8_t count;
    std::uint8_t flags[kClassroomSeats];
    std::uint8_t reserved[3];
};
static_assert(sizeof(AL_ClassroomSave) == 28);
static_assert(offsetof(AL_ClassroomSave, start) == 4);
static_assert(offsetof(AL_ClassroomSave, count) == 20);
static_assert(offsetof(AL_ClassroomSave, flags) == 21);

inline constexpr int kGardenTrees = 7;
inline constexpr int kSavedFruit = 40;
inline constexpr int kSavedSeeds = 12;
inline constexpr int kSavedHats = 24;
inline constexpr int kSavedMinimals = 10;
inline constexpr int kGardenRecords = 24;
inline constexpr int kRaceProgressBytes = 592;
inline constexpr int kBagItems = 5;
inline constexpr int kShopStockItems = 32;

struct GardenSaveBlock {
    std::uint32_t reserved0;
    std::uint32_t gardenId[2];
    std::uint32_t flags;  // 0x10 hero garden open, 0x40 dark garden open
    std::uint32_t flags2; // tested bit by bit
    std::uint8_t reserved20[8];
    std::uint32_t serial; // next creature serial number
    std::uint8_t trees[3][kGardenTrees][8];
    ItemSaveEntry fruit[kSavedFruit];
    ItemSaveEntry seeds[kSavedSeeds];
    ItemSaveEntry hats[kSavedHats];
    ItemSaveEntry minimals[kSavedMinimals]; // small animals and drives
    std::uint8_t raceProgress[kRaceProgressBytes];
    std::uint32_t gardenToys; // the garden's own toys won in races, a bit each
    std::uint8_t reserved2516[28];
    AL_ClassroomSave classroom;
    std::uint32_t shopNextTime; // the frame count from which the stock is renewed
    std::int32_t shopStockCount;
    std::int32_t bagCount; // items bought and not yet handed out in the garden
    AL_ItemKey shopStock[kShopStockItems];
    AL_ItemKey bag[kBagItems];
    std::uint8_t reserved2658[2];
    VobiRecord records[kGardenRecords];
    std::uint8_t trailer[8];
};
static_assert(sizeof(GardenSaveBlock) == 51820);
static_assert(offsetof(GardenSaveBlock, gardenId) == 4);
static_assert(offsetof(GardenSaveBlock, flags) == 12);
static_assert(offsetof(GardenSaveBlock, flags2) == 16);
static_assert(offsetof(GardenSaveBlock, serial) == 28);
static_assert(offsetof(GardenSaveBlock, trees) == 32);
static_assert(offsetof(GardenSaveBlock, fruit) == 200);
static_assert(offsetof(GardenSaveBlock, seeds) == 1000);
static_assert(offsetof(GardenSaveBlock, hats) == 1240);
static_assert(offsetof(GardenSaveBlock, minimals) == 1720);
static_assert(offsetof(GardenSaveBlock, raceProgress) == 1920);
static_assert(offsetof(GardenSaveBlock, gardenToys) == 2512);
static_assert(offsetof(GardenSaveBlock, classroom) == 2544);
static_assert(offsetof(GardenSaveBlock, shopNextTime) == 2572);
static_assert(offsetof(GardenSaveBlock, shopStockCount) == 2576);
static_assert(offsetof(GardenSaveBlock, bagCount) == 2580);
static_assert(offsetof(GardenSaveBlock, shopStock) == 2584);
static_assert(offsetof(GardenSaveBlock, bag) == 2648);
static_assert(offsetof(GardenSaveBlock, records) == 2660);
static_assert(offsetof(GardenSaveBlock, trailer) == 51812);

inline constexpr int kGardenBlockSize = static_cast<int>(sizeof(GardenSaveBlock));
inline constexpr int kGardenTrailer = 51812;

// The two copies; the copy flag (the story save's slot word) chooses copy 1
// when it is 1 and copy 0 for every other value.
extern GardenSaveBlock GardenSaveCopies[2];
int AL_GetGardenCopyIndex();
GardenSaveBlock* AL_GetGardenBlock();
GardenSaveBlock* AL_GetOtherGardenBlock();
std::uint32_t* AL_GetGardenId();
// The current copy as its bytes (the module reads a few words by offset).
unsigned char* AL_GetGardenBlockBytes();
int AL_IsGardenFlagSet(std::uint32_t mask);
int AL_IsGardenFlag2Set(int bit);

// The checksum over a whole block as it lies (trailer included): a reflected
// table-driven 32-bit checksum with start value, table and final xor of our
// own, so a garden saved by another program does not check.
std::uint32_t GardenSaveCrc(const GardenSaveBlock* block);
// Seals the block: random filler bytes, then the checksum spread over the
// trailer.
void AL_WriteGardenCrc(GardenSaveBlock* block);
// 1 when the stored checksum matches. Leaves the checksum bytes of the
// trailer cleared, so a second check without a new seal fails.
int AL_CheckGardenCrc(GardenSaveBlock* block);
