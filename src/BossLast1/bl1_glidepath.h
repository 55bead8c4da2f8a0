// The final boss's glide paths: copies of the module's path records turned
// about Y by the boss's yaw, each ridden through a path controller of the
// player layer; the copies form a chain that is deleted as a whole.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct PathRecord;
struct Task;

// A path record with its own points, in one block: the record, then the
// points typed by the record's kind. Freed with BL1GlidePathFree.
PathRecord* BL1GlidePathCopy(const PathRecord* path);
void BL1GlidePathFree(PathRecord* copy);
// Turns a copy's points and their up vectors about Y (through the origin).
void BL1GlidePathTurn(PathRecord* copy, std::int32_t yaw);

// The chain's head for `count` records of `list` turned by `yaw`; null when a
// chain exists or the list is null.
Task* BL1GlidePathCreate(const PathRecord* const* list, int count, std::int32_t yaw, bool mainPath);
// Deletes the chain (all its paths) when there is one.
void BL1GlidePathDelete();
Task* BL1GlidePathHead();
// Paths in the chain now (for tests).
int BL1GlidePathCount();
