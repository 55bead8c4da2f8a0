// The final boss's first phase: its module (row "boss_last1", stage 65) with
// the arena over water, and the boss task "LastBoss1Exec" with its mode
// machine, touch and hit checks, node table and the links its attack tasks
// read (the pause request, the front angle, the side).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossLast1/bl1_rules.h"
#include "src/stage_kit/last_boss/attack_beats.h"

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct CollisionHitRecord;
struct MotionCtrl;

extern ModuleDescriptor LastBoss1Descriptor;
inline constexpr int kLastBoss1ObjectRows = 48;
extern const ObjectList LastBoss1ObjectList;

void LastBoss1Prolog();
void LastBoss1Load();
void LastBoss1Free();
void LastBoss1Start(Task* task);
void LastBoss1ArenaCheck(Task* task);
void LastBoss1WaterDisplay(Task* task);

// The boss task, null when none.
extern Task* LastBoss1Task;
inline constexpr int kBL1Nodes = 32;
// The body's world points, written by the drawing (node 5 by the boss).
extern qzVector LastBoss1Nodes[kBL1Nodes];

Task* LastBoss1Create();
void LastBoss1Exec(Task* task);
void LastBoss1Display(Task* task);
void LastBoss1Destruct(Task* task);

// The boss's mode machine record, null without a boss (tests set power here).
BL1Machine* LastBoss1MachineOf(Task* boss);
MotionCtrl* LastBoss1MotionOf(Task* boss);
// The weak point task of the boss (tests hit it here), null without one.
Task* LastBoss1WeakPoint();

// Links the attack tasks read.
std::int32_t LastBoss1FrontAngle();
bool LastBoss1Turned();
bool LastBoss1WalksBack();
bool LastBoss1PauseRequested();
void LastBoss1PauseRequest();
int LastBoss1Mode();
int LastBoss1AttackKind();
// An attack task clears the boss's link to it when it ends.
void LastBoss1ForgetAttack(Task* attack);
// The running attack task (the energy controller or the orb spawner), null
// when none.
Task* LastBoss1AttackTask();
