// Stage 48, the two-player battle in the hidden base: its own land (a copy of
// the land table's header seen from 10000.0), lights and background
// (swinging searchlights and their beams, two animated props and a far
// screen-facing object); stage 23's objects with three of stage 28's boxes;
// the battle music started by "BgmStart" on the start pose's phase 0,
// frame 12.
#pragma once
#include <cstdint>

struct LandTable;
struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage48Descriptor;
extern const ObjectList Stage48ObjectList;
inline constexpr int kStage48ObjectRows = 89;

void Stage48Prolog();
void Stage48Load();
void Stage48Free();

inline constexpr int kStage48MusicPoseFrame = 12;
void Stage48BgmStart(Task* task);

// The stage's copy of a land table's header with the draw distance 10000.0;
// null (nothing copied) without a table.
inline constexpr float kStage48DrawDistance = 10000.0f;
const LandTable* Stage48LandCopy(const LandTable* table, LandTable* copy);

// Whether the background is skipped on screen `viewport` for the hide byte.
bool Stage48BackgroundHidden(int hide, int viewport);
void Stage48LightsDisplay(Task* task);
void Stage48BeamsDisplay(Task* task);
void Stage48PropsDisplay(Task* task);
