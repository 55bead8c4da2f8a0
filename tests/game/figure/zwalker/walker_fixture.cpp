// The walker tests' shared fixture.
#include "tests/game/figure/zwalker/walker_fixture.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/world/enemy_work.h"

#include <cstring>

namespace playertest {

namespace {

void Idle(Task*) {}
// Runs as the target's destructor: handing the enemy work to ObjectLinkRelease makes a marker that
// still holds this target let go of it.
void TargetGone(Task* task) { ObjectLinkRelease(static_cast<EnemyWork*>(task->work2)); }

// The pad arrays are globals, so this runs before and after each test to keep one test's press out
// of the next.
void ResetInputs() {
    std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
    std::memset(ButtonBXHeld, 0, sizeof ButtonBXHeld);
    std::memset(ButtonBXPressed, 0, sizeof ButtonBXPressed);
    std::memset(StickPushed, 0, sizeof StickPushed);
    std::memset(GamePads, 0, sizeof GamePads);
    EventHoldMask = 0;
}

} // namespace

void WalkerTest::SetUp() {
    PlayerTest::SetUp();
    ResetInputs();
    CollisionListsInit();
    CollisionPrevEnemyCounts[0] = CollisionPrevEnemyCounts[1] = 0;
    StageFrameCounter = 100;
}

void WalkerTest::TearDown() {
    ResetInputs();
    CollisionListsInit();
    CollisionPrevEnemyCounts[0] = CollisionPrevEnemyCounts[1] = 0;
    StageFrameCounter = 0;
    PlayerTest::TearDown();
}

// Returns null when the loader leaves no task, so callers assert on the result before using the
// members.
WalkerWork* WalkerTest::Load(void (*loader)(int), int n) {
    loader(n);
    Task* task = PlayerTasks[n];
    if (!task) return nullptr;
    auto* w = static_cast<WalkerWork*>(task->work4);
    w->nodePoints[kWalkerPointSightStart] = {0.0f, 10.0f, 0.0f};
    w->nodeDirections[kWalkerDirSight] = {400.0f, 0.0f, 0.0f};
    // Only player 0 fills the members. A walker loaded for player 1 is reached through the return
    // value, and w_ stays the one that aims.
    if (n == 0) {
        w_ = w;
        task_ = task;
        e_ = task->entity;
        move_ = static_cast<PlayerMoveWork*>(task->work2);
    }
    return w;
}

Task* WalkerTest::Target(int list, float x, float y, float z) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, Idle, "Target");
    if (!task) return nullptr;
    // The block must be a full EnemyWork, because the lock-on search passes over a target whose
    // work is smaller.
    task->work2 = MemCallocTagged(1, sizeof(EnemyWork), "walker test", __LINE__);
    task->destructor = TargetGone;
    const CollisionShape shape = {0, kShapeSphere, 0x77, 0x00, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 0, 0, 0, 0, 0, 0};
    CollisionInit(task, &shape, 1, list);
    task->entity->pos = {x, y, z};
    return task;
}

// Order matters: among targets at the same distance the search takes the first one added.
void WalkerTest::EndPass(std::initializer_list<Task*> tasks) {
    for (Task* t : tasks) CollisionListAdd(t);
    CollisionListsReset();
}

} // namespace playertest
