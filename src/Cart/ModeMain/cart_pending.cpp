// Bodies for the course, gates and race manager, obstacle cars, race end,
// HUD and course objects until those parts land: the least that keeps the
// race flow correct (no course: no gates, nothing below; the restart marker
// runs the race set-up once).
#include "src/Cart/ModeMain/cart.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/core/task.h"

Task* CartPlayerKarts[2];
std::int32_t CartTimeLeft = 1;
std::int32_t CartPickUpFlag;

void CartJamaSpawn() {}
void CartCourseBuild(const std::uint8_t*, int) {}
void CartCoursePartsCreate() {}
void CartCourseDisplayCreate() {}
float CartCourseLowestHeight() { return -100000.0f; }
int CartGateCount() { return 0; }
bool CartGatePoint(int, int, float*, float*) { return false; }
int CartGatePieceId(int) { return -1; }
Task* CartStartGoalCreate() { return nullptr; }
Task* CartLimousineCreate(Task*) { return nullptr; }
Task* CartTimeOverCreate() { return nullptr; }
void CartResultTexturesLoad() {}
void CartLimousineTexturesLoad() {}
void CartLimousineTexturesFree() {}
void CartLayoutCreate() {}
void CartKindSound(const CartCarWork*, int) {}
void CartMutekiCreate(Task*) {}
void CartJumpPanelExec(Task* task) { task->exec = NullTaskFunc; }
void CartDashPanelExec(Task* task) { task->exec = NullTaskFunc; }
void CartGateExec(Task* task) { task->exec = NullTaskFunc; }
void CartGate2Exec(Task* task) { task->exec = NullTaskFunc; }
void CartKanbanExec(Task* task) { task->exec = NullTaskFunc; }
void CartRingExec(Task* task) { task->exec = NullTaskFunc; }
void CartBalloonExec(Task* task) { task->exec = NullTaskFunc; }
void CartHikousenExec(Task* task) { task->exec = NullTaskFunc; }
void CartKakusiExec(Task* task) { task->exec = NullTaskFunc; }
void CartGRingExec(Task* task) { task->exec = NullTaskFunc; }
void CartSpriteRectA() {}
void CartSpriteRectB() {}

namespace {
bool g_setUp;
void RestartDestroy(Task*) { g_setUp = false; }
} // namespace

void CartRestartObjExec(Task* task) {
    task->exec = NullTaskFunc;
    if (g_setUp) return;
    g_setUp = true;
    task->destructor = RestartDestroy;
    CartRaceSetUp();
    CartCameraStart(0);
}
