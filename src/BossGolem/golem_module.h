// The golem fight's module (row "boss_golem", stage 64): its descriptor, load
// and release, the start hook that populates the arena, the arena's radius
// limit, the background of pillar and quicksand, and the stage's own player
// motion.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor GolemDescriptor;
inline constexpr int kGolemObjectRows = 46;
extern const ObjectList GolemObjectList;

// The arena's radius limit of player 1 (233.333 up at the platforms, 300 in the pit).
extern float GolemArenaRadius;
inline constexpr float kGolemArenaInner = 233.333f;
inline constexpr float kGolemArenaOuter = 300.0f;

void GolemProlog();
void GolemLoad();
void GolemFree();
void GolemStart(Task* task);
void GolemArenaClamp(Task* task);
void GolemBgDisplay(Task* task);
void GolemRegisterMotions();
void GolemReleasePlayers();
// The pillar's tint alpha (0 to 255) on a frame count: up in 5 frames, down over 55.
int GolemPillarAlpha(std::uint32_t frame);

// The background task while the module is loaded (null otherwise).
extern Task* GolemBgTask;
