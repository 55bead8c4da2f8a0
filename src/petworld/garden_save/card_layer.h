// The pet world's small card layer: two slots, one per copy of the garden
// block, reading and writing a copy through the garden save file; and the
// another-garden check of a copy read from it.
#pragma once
#include <cstdint>

struct GardenSaveBlock;

struct PetCardSlot {
    std::int32_t busy;
    std::int32_t lastResult; // 0 success
    std::int32_t sectorSize;
    std::int32_t mounted;
    std::int32_t dataSize;
    GardenSaveBlock* destination;
    std::uint8_t* buffer; // only during a transfer
};
extern PetCardSlot AL_CardSlots[2];
// Per stage trigger word (set by the entrance and outing constructors to the
// result of loading the other copy) and the another-garden flag.
extern std::int32_t AL_AnotherGardenTrigger;
extern std::int32_t AL_AnotherGardenFlag;

// Clears the card work (the pet world constructor).
void AL_CardClear();
// Unmounts the current copy's slot when it is mounted (the exec).
void AL_CardCloseCurrent();
int AL_CardMount(int slot);
void AL_CardUnmount(int slot);
int AL_CardWriteGarden(int slot, const GardenSaveBlock* block);
int AL_CardReadGarden(int slot, GardenSaveBlock* block);
void AL_CardReadDone(int slot, int result);
void AL_CardFinish(int slot, int result);
int AL_CardLoadGarden(int copy);
int AL_SaveGardenToCard(int copy);
void AL_CardRelease();
// 1 when the other copy holds a valid garden that is not the current one. It
// cannot accept in this program: the garden id generator gives 0 from its
// start state, so every garden has the id {0, 0} and the ids always match.
int AL_CheckAnotherGarden();
