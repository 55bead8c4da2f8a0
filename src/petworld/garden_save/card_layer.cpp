// The pet world's card layer over the garden save file. Its writes go
// through the save layer's replacing write like the save task's; a transfer
// buffer lives only while its call runs.
#include "src/petworld/garden_save/card_layer.h"

#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_population.h"

#include <cstring>

// Moves a garden copy between memory and the garden save file, with a small state record per copy.
// Load and save each set the sector size, mount the slot if needed and run one transfer, which
// finishes before the call returns; a failed transfer unmounts the slot again. Both slots use the
// same file name, so saving either copy replaces the same file. The check of the other copy runs
// after a load and either keeps that copy or zeroes it.
PetCardSlot AL_CardSlots[2];
std::int32_t AL_AnotherGardenTrigger;
std::int32_t AL_AnotherGardenFlag;

namespace {

constexpr const char* kSource = "petworld/card_layer";

bool ValidSlot(int slot) {
    return slot == 0 || slot == 1;
}

// Clearing the pointer makes a second call harmless, so every path may free without asking first.
void FreeBuffer(PetCardSlot& s) {
    if (!s.buffer) return;
    MemFreeTagged(s.buffer, kSource, __LINE__);
    s.buffer = nullptr;
}

void UnmountLogged(int slot) {
    QXVLog("Unmount slot %1d\n", slot);
    AL_CardUnmount(slot);
}

// Indexes the slots without a range test; callers check the number first.
void MountIfNeeded(int slot) {
    if (AL_CardSlots[slot].mounted) return;
    QXVLog("\nCard Mount\n");
    AL_CardMount(slot);
    QXVLog("  Mount Success\n\n");
}

} // namespace

void AL_CardCloseCurrent() {
    const int slot = AL_GetGardenCopyIndex();
    if (AL_CardSlots[slot].mounted) UnmountLogged(slot);
}

// Zeroes the buffer pointers without freeing them, so no transfer may be holding one. It also
// zeroes the sector sizes, which must be set again before a write divides by them.
void AL_CardClear() {
    QXVLog("\nMemoryCard Init\n");
    std::memset(AL_CardSlots, 0, sizeof AL_CardSlots);
}

int AL_CardMount(int slot) {
    if (!ValidSlot(slot)) return 0;
    AL_CardSlots[slot].mounted = 1;
    return 1;
}

void AL_CardUnmount(int slot) {
    if (ValidSlot(slot)) AL_CardSlots[slot].mounted = 0;
}

// Common end of every transfer, failed or not: it releases the buffer, then records the result and
// clears busy. The mount state is left to the caller.
void AL_CardFinish(int slot, int result) {
    PetCardSlot& s = AL_CardSlots[slot];
    FreeBuffer(s);
    s.lastResult = result;
    s.busy = 0;
}

void AL_CardReadDone(int slot, int result) {
    PetCardSlot& s = AL_CardSlots[slot];
    // The copy must come before the finish, which frees the buffer. On a failed read the
    // destination is left untouched.
    if (result == 0 && s.buffer && s.destination)
        std::memcpy(s.destination, s.buffer + kGardenFileBlockAt, static_cast<std::size_t>(s.dataSize));
    AL_CardFinish(slot, result);
}

// Needs a sector size above 0, which AL_SaveGardenToCard sets. Returns 1 only when the file was
// written.
int AL_CardWriteGarden(int slot, const GardenSaveBlock* block) {
    if (!ValidSlot(slot) || !block) return 0;
    PetCardSlot& s = AL_CardSlots[slot];
    s.busy = 1;
    s.dataSize = kGardenBlockSize;
    // Rounds header and block up to whole sectors: with sectors of 8192, a total of 52000 bytes
    // would take 7, or 57344 bytes.
    const int sectors = (s.sectorSize + kGardenFileBlockAt + kGardenBlockSize - 1) / s.sectorSize;
    // An absent file is made whole by the replacing write, never empty first.
    FreeBuffer(s);
    const int size = s.sectorSize * sectors;
    s.buffer =
        static_cast<std::uint8_t*>(MemCallocTagged(1, static_cast<std::size_t>(size), kSource, __LINE__));
    if (!s.buffer) {
        // Result -4 stands for a transfer that never began: no memory here, and in the read also a
        // missing or short file.
        AL_CardFinish(slot, -4);
        return 0;
    }
    AL_BuildGardenFile(s.buffer, block);
    const int result = QXVSaveFileWrite(kGardenFileName, s.buffer, size);
    AL_CardFinish(slot, result);
    QXVLog(result == 0 ? "Write %s Start\n" : "Write %s Error\n", kGardenFileName);
    return result == 0 ? 1 : 0;
}

int AL_CardReadGarden(int slot, GardenSaveBlock* block) {
    if (!ValidSlot(slot) || !block) return 0;
    PetCardSlot& s = AL_CardSlots[slot];
    s.busy = 1;
    s.dataSize = kGardenBlockSize;
    // The exists call gives 0 for a file that is there. Testing the size first means a short file
    // never reaches the buffer or the block.
    if (QXVSaveFileExists(kGardenFileName) != 0 ||
        QXVSaveFileSize(kGardenFileName) < kGardenFileBlockAt + kGardenBlockSize) {
        AL_CardFinish(slot, -4);
        return 0;
    }
    FreeBuffer(s);
    s.buffer = static_cast<std::uint8_t*>(MemCallocTagged(1, kGardenFileReadSize, kSource, __LINE__));
    if (!s.buffer) {
        AL_CardFinish(slot, -4);
        return 0;
    }
    s.destination = block;
    const int result = QXVSaveFileRead(kGardenFileName, s.buffer, kGardenFileReadSize);
    AL_CardReadDone(slot, result);
    return result == 0 ? 1 : 0;
}

// The copy is zeroed before the read, so after a failure it is empty, not stale. After a success
// the slot stays mounted. The checksum is not tested here.
int AL_CardLoadGarden(int copy) {
    if (!ValidSlot(copy)) return 0;
    GardenSaveBlock* block = &GardenSaveCopies[copy];
    std::memset(block, 0, sizeof *block);
    AL_CardSlots[copy].sectorSize = kGardenSectorSize;
    MountIfNeeded(copy);
    if (AL_CardReadGarden(copy, block)) return 1;
    UnmountLogged(copy);
    return 0;
}

// Packing must come first because the write takes the block as it lies. A copy that went through
// AL_CheckGardenCrc has lost its checksum bytes, so the other copy needs a new seal to be readable
// later.
int AL_SaveGardenToCard(int copy) {
    if (!ValidSlot(copy)) return 0;
    AL_PackGardenSaveData();
    AL_CardSlots[copy].sectorSize = kGardenSectorSize;
    MountIfNeeded(copy);
    // The pack sealed the current copy; another copy is sealed as it is written.
    GardenSaveBlock* block = &GardenSaveCopies[copy];
    if (block != AL_GetGardenBlock()) AL_WriteGardenCrc(block);
    if (AL_CardWriteGarden(copy, block)) return 1;
    UnmountLogged(copy);
    return 0;
}

void AL_CardRelease() {
    for (int slot = 0; slot < 2; ++slot) {
        FreeBuffer(AL_CardSlots[slot]);
        if (AL_CardSlots[slot].mounted) UnmountLogged(slot);
    }
    QXVLog("\nMemoryCard Exit\n");
}

// Expects the other copy to be loaded already. The checksum is tested before the ids are compared,
// and that test clears the stored sum, so a second call on the same copy fails.
int AL_CheckAnotherGarden() {
    const int o = 1 - AL_GetGardenCopyIndex();
    GardenSaveBlock* other = &GardenSaveCopies[o];
    QXVLog("another: loading done.\n");
    int accepted = 0;
    if (!AL_CheckGardenCrc(other)) {
        QXVLog("another: crc ng.\n");
    } else {
        QXVLog("another: crc ok.\n");
        if (std::memcmp(other->gardenId, AL_GetGardenBlock()->gardenId, sizeof other->gardenId) == 0) {
            QXVLog("another: garden id same as of current.\n");
        } else {
            QXVLog("another: garden id ok.\n");
            accepted = 1;
        }
    }
    // The trigger is cleared whatever the outcome. A rejected copy is wiped, but the flag is not
    // reset and keeps an earlier 1.
    AL_AnotherGardenTrigger = 0;
    if (accepted)
        AL_AnotherGardenFlag = 1;
    else
        std::memset(other, 0, sizeof *other);
    UnmountLogged(o);
    return accepted;
}
