// Provisional bodies of the pet world, standing in until its modules are built.
#include "src/petworld/pet_world.h"

// The pet world is not built: its prolog installs no descriptor, and its
// stage switches in with none.
void PetWorldProlog() {}

namespace PetActivityPrologs {
// The activities start no tasks yet and, as always, install no descriptor.
void Race() {}
void Karate() {}
} // namespace PetActivityPrologs

// --- The creature (issue 97) ---
#include "src/petworld/creature/vobi.h"

// No creature is brought to life yet; genes stay as the caller cleared them.
Task* CreateVobi(VobiRecord*, int, const void*, const qzVector*, int) {
    return nullptr;
}
void AL_InitGenes(std::uint8_t*) {}
void AL_SetBehavior(Task*, int) {}
void AL_RelationAddLike(Task*, int) {}
void AL_IconSetEmotion(Task*, int, int) {}

// --- The pet world activities ---
#include "src/petworld/pet_activities.h"

// The activities' saved state at rest.
std::uint8_t AL_RaceWork[kRaceWorkBytes];
std::int32_t AL_RaceItemWords[8];
PetShopState AL_ShopState;
std::uint8_t AL_TreeTemplates[2][8];

// No garden object exists yet.
Task* ALO_CreateFruit(int, const qzVector*, int, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateSeed(int, const qzVector*, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateObakeHead(int, const qzVector*, int, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* AL_CreateMinimal(int, const qzVector*, int, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateDrive(int, const qzVector*, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateGrowTree(int, int, std::uint8_t*) {
    return nullptr;
}
void ALO_TreePack(Task*) {}

// The pet messages show nothing yet: the window never holds queued items.
void AL_MsgSystemInit() {}
void AL_MsgFontRelease() {}
void AL_MsgWarnInit() {}
void AL_MsgWarnRelease() {}
void AL_MsgSetSystemMode() {}
void AL_MsgWarnWinOpen(float, float, float, float) {}
void AL_MsgWarnWinClose() {}
int AL_MsgWarnWinAdd(int, const char*, int) {
    return 0;
}
int AL_MsgWarnWinQueued() {
    return 0;
}
const char* AL_MsgWarnText(int) {
    return "";
}
