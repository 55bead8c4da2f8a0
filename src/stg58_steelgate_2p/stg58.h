// Stage 58, the two-player battle at the steel gate (twin of stage 11): its
// module record, object list, load and release, and the spotlight that each
// player carries.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage58Descriptor;
extern const ObjectList Stage58ObjectList;
inline constexpr int kStage58ObjectRows = 93;

void Stage58Prolog();
void Stage58Load();
void Stage58Free();

// The model groups the stage binds its object lists with: each group a
// null-terminated list, the groups ended by null. The land's own texture
// list is not among them (the land manager keeps it).
extern qzTexList* const* const Stage58TextureModels[];

// The spotlight a player carries: the direction (-1, -0.05, 0) turned by
// 0x8000 minus the player's heading (no turn when that is 0).
qzVector Stage58SpotDirection(std::int32_t playerRotY);
void Stage58SpotlightDisplay(Task* task);
void Stage58BgFree(Task* task);
