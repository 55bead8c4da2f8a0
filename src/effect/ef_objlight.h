// Stage light files (twelve 32-byte records and the extended "_gc" file of
// twelve 48-byte ones, high byte first) loaded into the stage light slots,
// and object lights: glowing objects add point lights near the players each
// frame and "EfObjLightExec" merges them into slots 6 and 7.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/world/stage_light.h"

struct Task;

inline constexpr int kObjLightsMax = 16;
struct ObjLightList {
    std::int16_t count;
    LightSlot lights[kObjLightsMax];
};
struct ObjLightWork {
    ObjLightList lists[2];
};
// The running object-light task (null when none runs).
extern Task* ObjLightTask;

// 1 when the extended file was read, else 0. Each file is read bounded: the
// basic one copies at most its 12 records, the extended one at most its 12.
int ObjLightLoadFile(const char* name);
// Starts the object-light task at level 1, deleting a running one first.
void EfObjLightStart();
void EfObjLightExec(Task* task);
// The light added to player `player`'s list for this frame, or null when the
// task is not running, the player is not 0 or 1 or does not exist, the list
// is full or the player is out of range.
LightSlot* ObjLightAddPoint(int player, const qzVector* position, const LightSlot* light, float range);
void ObjLightFlicker(LightSlot* light);
// Copies of light slot n of the two tables (n from 0 to 11).
LightSlot StageLightBasicGet(int n);
LightSlotEx StageLightExtendedGet(int n);
// The two merges into `out` (exposed for their tests).
void ObjLightMergeBasic(const ObjLightList* list, const LightSlot* base, LightSlot* out);
void ObjLightMergeExtended(const ObjLightList* list, const LightSlotEx* base, LightSlotEx* out);
