// Stage 16, the canyon: its module (descriptor, load, release and the
// per-frame hook that starts the far background piece), its object list and
// the stage-wide tasks: the land culling by level, the player light near the
// wind column, the wind-column sounds and the level test the stage's objects
// share. The stage has two levels split at the height 600.0 about a wind
// column whose axis is the upright line through x = 200, z = 0.
#pragma once
#include <cstdint>

#include "src/stage_kit/sand/canyon_level.h"
#include "src/stage_kit/sand/texture_word.h"

struct ModuleDescriptor;
struct ObjectList;
struct LightSlot;
struct Task;
struct qzVector;

extern ModuleDescriptor Stage16Descriptor;
extern const ObjectList Stage16ObjectList;
inline constexpr int kStage16ObjectRows = 85;

// The fog colour the load sets: red 50, green 50, blue 170.
inline constexpr std::uint32_t kStage16FogColour = 0x003232AAu;
// The stage's player motion: slot 86, 62 nodes, lent while the stage runs.
inline constexpr std::int16_t kStage16MotionId = 86;
inline constexpr std::int16_t kStage16MotionNodes = 62;
inline constexpr const char* kStage16MotionSymbol = "wc_motion_086";

void Stage16Prolog();
void Stage16Load();
void Stage16Free();
// The descriptor's per-frame hook: creates "Bg2Exec" once, then rests.
void Stage16Bg2Start(Task* task);
void Stage16Bg2Display(Task* task);
void Stage16SkyDisplay(Task* task);
void Stage16WindColumnDisplay(Task* task);
// The two wind columns the late display draws: the data names of the column
// object ("<name>", its mesh "<name>_mesh", the mesh's texture scroll
// "<name>_anim", its motion "<name>_motion" and shape motion
// "<name>_shape"), the height of its centre on the axis and the scroll's
// step a frame.
struct Stage16WindColumn {
    const char* name;
    float height;
    int scroll;
};
extern const Stage16WindColumn Stage16WindColumns[2];
inline constexpr std::uint32_t kStage16WindColumnFrames = 79;

