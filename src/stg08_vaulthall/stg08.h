// Stage 08, the vault hall: its module (descriptor, load, release), its
// object list and its background "BgExec" with the fog choice and the
// cash-box faces drawn while the camera is down in the vault.
#pragma once
#include "src/stage_kit/prison/prison_textures.h"

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct ObjectListEntry;
struct Task;
struct FogRecord;

extern ModuleDescriptor Stage08Descriptor;
extern const ObjectList Stage08ObjectList;
inline constexpr int kStage08ObjectRows = 85;
extern const ObjectListEntry Stage08ObjectRows[kStage08ObjectRows];

// The hall (above) and the vault (at or below) are split at this height.
inline constexpr float kVaultSplitHeight = -210.0f;
// The colour each frame is cleared with.
inline constexpr std::uint32_t kVaultClearColour = 0x005A8282u;

void Stage08Prolog();
void Stage08Load();
void Stage08Free();

// "BgExec" (level 1, entity data). Entity byte 1 bit 0: the second fog
// record is wanted (the fog switch zones write it).
Task* Stage08BgStart();
void Stage08BgExec(Task* task);
void Stage08BgDisplay(Task* task);
void Stage08BgDestructor(Task* task);
// The background task the stage keeps; null while there is none.
Task* Stage08BgTask();
void Stage08BgTaskSet(Task* task);
// The two fog records the background chooses between.
FogRecord* Stage08Fog(int second);
// Whether camera 0 looks at the vault (at or below the split height).
bool Stage08CameraInVault();
