// Stage 04's own objects: the swinging vine arms, the stone gate, the torch
// and the waterfall.
#pragma once

struct Task;

void ObjectYokoTuta(Task* task); // "YOKOTUTA": the vine arm swinging sideways
void ObjectTateTuta(Task* task); // "TATETUTA": the vine arm swinging upwards
void ObjectSlGate(Task* task);   // "SLGATE": the stone gate
void ObjectTaimatu(Task* task);  // "TAIMATU": the torch
void ObjectTaki(Task* task);     // "TAKI": the waterfall

// --- The torch, the waterfall and the stone gate ---
#include <cstdint>

struct LightSlot;
struct CollisionShape;

// The torch: its collision (two shapes of list 4), its light (range 50
// about a point 30 above its foot), its crackle (stage sound 4, looping)
// and its glow (a 14 x 14 billboard 56.8 above its foot).
inline constexpr int kTorchSound = 4;
inline constexpr float kTorchLightHeight = 30.0f;
inline constexpr float kTorchLightRange = 50.0f;
inline constexpr float kTorchGlowHeight = 56.8f;
extern const CollisionShape kTorchShapes[2];
extern const LightSlot kTorchLight;
void TaimatuExec(Task* task);
void TaimatuDisplay(Task* task);
void TaimatuGlowDisplay(Task* task);
void TaimatuDestroy(Task* task);

// The waterfall's texture scroll: (int(speed) x stage frames) & 0x1FF.
std::int16_t TakiScroll(float speed, std::uint32_t stageFrames);
void TakiExec(Task* task);
void TakiDisplay(Task* task);

// The gate: a land piece (flags 0x00800001 and its size class) that players
// use while one is within its model radius + 5.
inline constexpr std::uint32_t kSlGateLandFlags = 0x00800001u;
inline constexpr float kSlGateNearMargin = 5.0f;
// The size class of a land model of radius r: 0 above 20, 0x20000000 above
// 10, 0x40000000 above 3, else 0x60000000.
std::uint32_t Stage04LandSizeClass(float r);
void SlGateExec(Task* task);
void SlGateDisplay(Task* task);
void SlGateDestroy(Task* task);
