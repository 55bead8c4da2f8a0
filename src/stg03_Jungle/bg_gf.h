// Stage 03's background task "BgExec": per camera whether it is high above
// the forest or inside the cave, the water surface's 14-picture cycle, and
// the drawing of the sky, the water surface and the light shafts.
#pragma once
#include "src/stage_kit/jungle/water_frames.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;
struct qzVector;

// The sky's texture list ("bgtex03"), loaded with the stage's background lists.
extern qzTexList Stage03SkyTextures;

// Bits of the background's flag byte (entity byte 0).
constexpr std::uint8_t Stage03HighFlag(int camera) { return static_cast<std::uint8_t>(1u << camera); }
constexpr std::uint8_t Stage03CaveFlag(int camera) { return static_cast<std::uint8_t>(4u << camera); }

// Whether a camera at `p` counts as high above the forest (`landBit`: the
// land attribute under its player has bit 0x400) or inside the cave.
bool Stage03CameraHigh(const qzVector& p, bool landBit);
bool Stage03CameraInCave(const qzVector& p);

void Stage03BgExec(Task* task);
void Stage03BgDisplay(Task* task);
void Stage03BgDisplaySorted(Task* task);
