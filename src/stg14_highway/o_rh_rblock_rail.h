// The highway's rail block "RBR": a solid block with a straight grind rail
// on its top. The rail is the block's own world-space copy of a local
// template, handed to a path controller child that puts players on it.
#pragma once
#include "src/world/path.h"

struct EntityData;
struct Task;

inline constexpr int kRhRailPoints = 4;
extern const PathRecord kRhRailTemplate;

// The block's world rail: its header and points in one record.
struct RhWorldRail {
    PathRecord header;
    PathPoint1 points[kRhRailPoints];
};
// Fills `rail` from the template placed at the entity (translate, then
// turn about y by rotation y).
void RhRailBuild(const EntityData* e, RhWorldRail* rail);

void RhRbrDisplay(Task* task);
void RhRbrDestroy(Task* task);
