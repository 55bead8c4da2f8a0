// Stand-ins for the pet world's data side until it is merged (see
// pending_p96b.h): an empty garden that is never read from or written to a
// file, texture lists kept by group, and nothing else.
#include "src/petworld/pending_p96b.h"

#include "src/core/texture.h"

#include <cstring>

namespace {
// Holds a zero-initialised garden block in memory and a table of texture lists sorted into groups.
// The two flag queries read the same bytes that AL_GetGardenBlockBytes hands out for writing, so a
// caller's changes show at once. The remaining save, card, link and sound calls do nothing or
// answer 0 or null.
unsigned char g_block[kGardenBlockSize];
constexpr int kGroups = 4;
constexpr int kGroupEntries = 256;
qzTexList* g_lists[kGroups][kGroupEntries];
} // namespace

unsigned char* AL_GetGardenBlockBytes() { return g_block; }
// Answers 1 when at least one bit of the mask is set: flags 0x2 with mask 0x6 gives 1. A mask of 0
// gives 0.
int AL_IsGardenFlagSet(std::uint32_t mask) {
    std::uint32_t flags;
    std::memcpy(&flags, g_block + kGardenFlagsAt, 4);
    return (flags & mask) ? 1 : 0;
}
// Takes a bit number, not a mask. It wraps to 0..31, which keeps the shift defined: 33 reads bit
// 1.
int AL_IsGardenFlag2Set(int bit) {
    std::uint32_t flags;
    std::memcpy(&flags, g_block + kGardenFlags2At, 4);
    return (flags >> (bit & 31)) & 1;
}
void AL_PackGardenSaveData() {}
void AL_NewGardenSave() {}
void AL_RestoreRaceState() {}
void AL_RestoreShopState() {}
void AL_ClearSavedList(int) {}
void* AL_FindFreeItemSaveSlot(int) { return nullptr; }
int AL_CountUsedHatEntries() { return 0; }
void AL_SetGardenIdState(std::uint32_t) {}

void AL_StartGardenLoad() {}
// Together with the 0 from AL_GardenLoadSucceeded, a caller that polls sees a load that has ended
// without success.
int AL_GardenLoadRunning() { return 0; }
int AL_GardenLoadSucceeded() { return 0; }
Task* AL_StartGardenSave() { return nullptr; }
int AL_GardenSaveRunning() { return 0; }

void AL_PopulateGarden() {}
void AL_RestoreGarden() {}
Task* AL_CreateCarriedCreature() { return nullptr; }
Task* AL_RestoreCarriedObject() { return nullptr; }
void AL_CarryCreature(Task*) {}

int AL_SaveGardenToCard(int) { return 0; }
int AL_CardLoadGarden(int) { return 0; }
void AL_CardClear() {}
void AL_CardRelease() {}
void AL_CardCloseCurrent() {}

void AL_LinkManagerCreate(int) {}
void AL_LinkManagerDelete() {}
void AL_LinkResetPorts() {}
void AL_LinkClearResetFlag() {}

qzTexList* AL_LoadTexList(int group, const char* name) {
    if (group < 0 || group >= kGroups) return nullptr;
    for (qzTexList*& slot : g_lists[group]) {
        if (slot) continue;
        // A null result leaves the slot free for the next call. Names are not compared, so loading
        // one twice fills two slots.
        slot = TexlistCreate(name);
        return slot;
    }
    return nullptr;
}
void AL_ReleaseTexLists(int group) {
    if (group < 0 || group >= kGroups) return;
    for (qzTexList*& slot : g_lists[group]) {
        if (slot) TexlistRelease(slot);
        // Clearing the slot makes it reusable and keeps a second release from touching the same
        // list.
        slot = nullptr;
    }
}
// Forgets the lists without releasing them, so AL_ReleaseTexLists can no longer reach them
// afterwards.
void AL_ClearTexListRegistry() { std::memset(g_lists, 0, sizeof g_lists); }
void AL_SetupPetSounds() {}
void AL_LoadStageSoundBank() {}

void AL_LoadPalettes() {}
void AL_ParamTimerSlot() {}
