// The treasure-hunt stands ("GWKDAI") and the eight stand groups that other
// objects wait for: a group is played once a player plays the flute at any
// stand of it, and stays played until the next stage start.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct qzTexList;

inline constexpr int kGwkDaiGroups = 8;

// Bit g (0 to 7): group g has been played; bits 8 and 9: the stage's pet
// containers have released their four animals and their rare one. Cleared by
// the stage start.
extern std::uint32_t GwkDaiPlayedFlags;
// The first loaded stand of each group.
extern Task* GwkDaiTable[kGwkDaiGroups];

// The stand's model as a land object (null: no land, nothing drawn) and its
// texture list; the stage's load installs them.
struct GwkDaiModelSet {
    const qzObject* stand;
    qzTexList* texList;
    float radius; // the model's bounding radius
};
extern GwkDaiModelSet GwkDaiModels;

// Work area 2 of a stand.
struct GwkDaiWork {
    qzObject land;
    Task* window; // owner slot of its message window
    std::uint8_t landAdded;
};

// 1 once stand group g (0 to 7) has been played; otherwise the registered
// stand's entity byte 1, 0 without one or for g above 7.
int GwkDaiGroupState(int g);
// Non-zero when the group's position is known: (0, 0, 0) for a played group,
// else the registered stand's position. `out` may be null.
int GwkDaiGroupPosition(int g, qzVector* out = nullptr);

// The entry of the "GWKDAI" row.
void ObjectGwkDai(Task* task);
void GwkDaiExec(Task* task);
void GwkDaiDisplay(Task* task);
void GwkDaiDestructor(Task* task);
// Stand-in texts when the stage has no message table of the stand's size.
extern const char GwkDaiCannotPlayText[];
extern const char GwkDaiOnceOnlyText[];
