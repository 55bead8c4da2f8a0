// Stage 55: its own land, placement, light file, background and messages;
// stage 27's objects through an 81-row list of its own; its lighting: the
// lamp task "LiExec" (a lamp on the player of the screen being drawn and one
// above the stage), the background task "BgInit" that holds the renderer in
// its multi-light mode while the stage runs, and the light bombs (the
// family's) that the common objects' flashes light through the explosion
// hook.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "src/stage_kit/final_base/light_bomb.h"

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage55Descriptor;
extern const ObjectList Stage55ObjectList;
inline constexpr int kStage55ObjectRows = 81;

void Stage55Prolog();
void Stage55Load();
void Stage55Free();
void Stage55FrameHook(Task* task);

struct Stage55Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage55LoadSteps = 17;
inline constexpr int kStage55FreeSteps = 8;
extern const Stage55Step Stage55LoadOrder[kStage55LoadSteps];
extern const Stage55Step Stage55FreeOrder[kStage55FreeSteps];

// The stage's level and power: every frame the level eases toward the
// power, and the power decays and takes 0.8 for each dynamite blast since
// the frame before (the blast count is then cleared), at most 5.0. Kept by
// the module (nothing reads the level yet).
struct Stage55Glow {
    float level;
    float power;
};
extern Stage55Glow Stage55GlowState;

// The stage motion: one row, motion id 86 of 33 nodes.
inline constexpr std::int16_t kStage55MotionId = 86;
inline constexpr std::int16_t kStage55MotionNodes = 33;
void Stage55MotionsRegister();
void Stage55PlayersRelease();

// --- The background task "BgInit" ---
extern Task* Stage55BgTask;
void Stage55BgInitExec(Task* task);
void Stage55BgDisplay(Task* task);
void Stage55BgRelease(Task* task);
// The background's animated texture word at `frame`: textures 1 to 13, each
// for two frames, in the low 14 bits; the two high bits kept.
std::uint16_t Stage55BgTextureWord(std::uint32_t frame, std::uint16_t word);
// The renderer's light mode while "BgInit" lives, and after it.
inline constexpr int kStage55LightModeStage = 1;
inline constexpr int kStage55LightModeDefault = 2;

// --- The lights ---

// Lights 1 to 4 (`Stage55Lights`, stage_kit/final_base/light_bomb.h) as the
// stage sets them; light 0 is the sun of the light file.

// Bit n set while light n is enabled (the renderer's bits for lights 0-4).
bool Stage55LightEnabled(int light);

// The lamp task "LiExec" (`Stage55LightTask`).
void Stage55LightDisplay(Task* task);
void Stage55LightRelease(Task* task);
inline constexpr int kStage55PlayerLamp = 2;
inline constexpr int kStage55OverheadLamp = 1;
