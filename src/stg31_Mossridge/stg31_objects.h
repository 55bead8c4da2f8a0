// The retro hillside's own objects: the transport tubes of the tube manager,
// the decorations and spike bed, the floating platform ASHIBA and the
// crumbling ledge FALLASHIBA.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct PathRecord;
struct Task;

// --- Transport tubes ---

// Walks a path of kind 0 (points of three floats) by a signed distance from
// (segment, fraction), continuing past either end along the end chords;
// writes the point reached. 1 when the walk used a point beyond either end,
// else 0; paths of another kind are left alone (0).
int PointPathAdvance(const PathRecord* path, int* segment, float* fraction, float distance, qzVector* position);

// A tube's walk along its path, kept typed in its second work slot.
struct MrTubeWork {
    std::int32_t segment;
    float speed;
    float fraction;
};
inline constexpr float kMrTubeReach = 15.0f;
inline constexpr float kMrTubeSpeedStep = 0.2f;
inline constexpr float kMrTubeSpeedMax = 25.0f;
inline constexpr int kMrTubeReentry = 100;
inline constexpr int kMrTubeLinger = 50;
inline constexpr std::uint8_t kMrTubeIdle = 0, kMrTubeCarrying = 2;

// The stage's three tube paths (null: that tube stays idle); the stage's
// data gives them at load.
extern const PathRecord* Stage31TubePaths[3];

void Stage31ObjSetManExec(Task* task);
void Stage31ObjSetManDestroy(Task* task);
void Stage31TubeInit(Task* task);
void Stage31TubeExec(Task* task);

// --- Decorations and spikes ---

void YasiInit(Task* task);
void HanaInit(Task* task);
void Hana2Init(Task* task);
void TogeInit(Task* task);
void KusaInit(Task* task);
void RockInit(Task* task);
void KageInit(Task* task);
void Tp1Init(Task* task);
void Tp2Init(Task* task);
void HanaExec(Task* task);
void Hana2Exec(Task* task);
void TogeExec(Task* task);
void YasiDisplay(Task* task);
void HanaDisplay(Task* task);
void Hana2Display(Task* task);
void TogeDisplay(Task* task);
// HANA2's head lift at a frame: rises over 20 frames, falls over 15, rests 5.
float Hana2Lift(std::uint32_t frame);
inline constexpr float kMrTogeHeight = 15.0f;
inline constexpr int kMrTogeSoundDelay = 30;

// --- Platforms ---

void RetroAshibaExec(Task* task);
void RetroAshibaInit(Task* task);
void RetroAshibaMove(Task* task);
void RetroAshibaDisplay(Task* task);
void RetroAshibaFree(Task* task);
// The slider's offset along the placed object's x axis at a frame, for speed
// s and half-travel h: s' = s +- 0.1, n = trunc((|h| + 10) / |s'|) held to at
// least 1, a triangle wave of period 2n times s'.
float RetroAshibaSlide(float speed, float halfTravel, std::uint32_t frame);
// The moving-land flags from the land model's radius; the falling kind
// leaves out 0x08000000.
std::uint32_t RetroAshibaLandFlags(float radius, bool falling);
inline constexpr int kMrAshibaHold = 60;
inline constexpr float kMrAshibaFall = 0.8f;

// --- Crumbling ledge ---

void FallAshibaInit(Task* task);
void FallAshibaExec(Task* task);
void FallAshibaDisplay(Task* task);
void FallAshibaFree(Task* task);
// Frames after the crumbling began at which a point of the ledge's frame
// goes: (100 - |(x, y, 2z)|) x 1.5.
float FallAshibaDelay(const qzVector& q);
// A piece's height e frames after its delay: y + 0.5e - 0.15e^2 for e > 0.
float FallAshibaPieceY(float y, float e);
inline constexpr int kMrFallStand = 10;
inline constexpr int kMrFallLife = 1200;
