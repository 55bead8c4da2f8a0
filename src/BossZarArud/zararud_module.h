// The ghost boss's module (row "boss_zararud", stage 63): its descriptor,
// load and release of the round tomb room, the start hook that creates the
// boss, the hook that keeps player 1 inside the room, and the room's fixed
// collision ring ("BogyColliExec").
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

inline constexpr int kBogyObjectRows = 48;
extern ModuleDescriptor BossBogyDescriptor;
extern const ObjectList BossBogyObjectList;

void BossBogyProlog();
void BossBogyLoad();
void BossBogyFree();
void BossBogyStart(Task* task);
void BossBogyArenaHook(Task* task);
Task* BogyColliCreate();
// The fog colour back to black (the defeat's last step and the release).
void BogyFogReset();
