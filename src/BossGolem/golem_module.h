// The golem fight's module (row "boss_golem", stage 64): its descriptor, load
// and release, the start hook that populates the arena, the arena's radius
// limit, the background of pillar and quicksand, and the stage's own player
// motion.
#pragma once
#include "src/stage_kit/golem/golem_arena_bg.h"
#include "src/stage_kit/golem/golem_module_frame.h"

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor GolemDescriptor;
inline constexpr int kGolemObjectRows = 46;
extern const ObjectList GolemObjectList;

void GolemProlog();
void GolemLoad();
void GolemFree();
void GolemStart(Task* task);
void GolemBgDisplay(Task* task);
void GolemRegisterMotions();
void GolemReleasePlayers();
