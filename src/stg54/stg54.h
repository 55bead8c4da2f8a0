// Stage 54, the two-player battle in the tomb (twin of stage 28): its module
// record, object list, load and release, the land seen from 10000.0, the
// view masks of "BgClip", the invisible walls and the background.
#pragma once
#include <cstdint>

struct LandTable;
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

// The stage's own copy of a land table with the draw distance 10000.0, or
// null (nothing copied) without a table.
inline constexpr float kStage54DrawDistance = 10000.0f;
const LandTable* Stage54LandCopy(const LandTable* table, LandTable* copy);

// The land view mask of a screen whose camera stands at (x, z).
std::uint32_t Stage54ViewMask(float x, float z);
void Stage54BgClipExec(Task* task);
void Stage54BgDisplay(Task* task);
void Stage54BgLateDisplay(Task* task);
