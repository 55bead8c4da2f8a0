// Stage 54, the two-player battle in the tomb (twin of stage 28): its module
// record, object list, load and release, the land seen from 10000.0, the
// view masks of "BgClip", the invisible walls and the background.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct LandTable;
struct PathRecord;
struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage54Descriptor;
extern const ObjectList Stage54ObjectList;
inline constexpr int kStage54ObjectRows = 73;

void Stage54Prolog();
void Stage54Load();
void Stage54Free();
// The per-frame hook: starts the chimney field once.
void Stage54Start(Task* task);

// The four invisible walls across the shaft: two tall and two short boxes,
// each a level-1 task "ColiExec" with one collision box (its half sizes here)
// and a camera collision box as big, so that the cameras stop at the walls
// as the players do.
struct Stage54Wall {
    qzVector at;
    qzVector half;
};
inline constexpr int kStage54Walls = 4;
extern const Stage54Wall Stage54Walls[kStage54Walls];
// Adds a camera collision box about the task's place, as big as its first
// collision shape, and keeps it in work slot 4 (nothing when the areas are
// full or the task has no shape).
void Stage54ColiCameraBox(Task* task);
// The walls' destructor: hands the camera box back.
void Stage54ColiRelease(Task* task);

// The stage's path list (five paths, the stage's data): the data library's
// "stg54_paths", or an empty list without it, never null.
const PathRecord* const* Stage54Paths();

// The stage's own copy of a land table with the draw distance 10000.0, or
// null (nothing copied) without a table.
inline constexpr float kStage54DrawDistance = 10000.0f;
const LandTable* Stage54LandCopy(const LandTable* table, LandTable* copy);

// The land view mask of a screen whose camera stands at (x, z).
std::uint32_t Stage54ViewMask(float x, float z);
void Stage54BgClipExec(Task* task);
void Stage54BgDisplay(Task* task);
void Stage54BgLateDisplay(Task* task);
