// The speed characters' machine fixture.
#include "tests/game/figure/vexon/vexon_machine_fixture.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"

#include <cstring>

namespace playertest {

namespace {

// Sets up one speed character as a live task, feeds it inputs and hits, and runs its action code a
// step at a time. SetUp clears the global input state and calls Make, which fills the task, entity
// and work pointers that the other helpers write through, so Make has to succeed before any of
// them is used. Inputs go into slot 0 of global arrays, matching the player index 0 given to the
// character. The destructor here hands the work block back through PlayerExitCommon when the task
// is deleted.
void DestroySpeed(Task* task) {
    auto* work = static_cast<PlayerWork*>(task->work4);
    PlayerExitCommon(work->playerIndex, work);
}

void ClearInputs() {
    std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
    std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
    std::memset(ButtonAReleased, 0, sizeof ButtonAReleased);
    std::memset(ButtonBXPressed, 0, sizeof ButtonBXPressed);
    std::memset(ButtonBXHeld, 0, sizeof ButtonBXHeld);
    std::memset(ButtonBXReleased, 0, sizeof ButtonBXReleased);
    std::memset(StickPushed, 0, sizeof StickPushed);
    std::memset(StickMagnitude, 0, sizeof StickMagnitude);
    std::memset(StickAngle, 0, sizeof StickAngle);
    for (GamePad& pad : GamePads) pad.pressed = 0;
    EventHoldMask = 0;
    TimeStopMask = 0;
    YuzFlashLock = nullptr;
    // Only the first entry's entity is nulled; later entries keep what they held.
    CollisionProximityOther[0][0].entity = nullptr;
}

} // namespace

void VexonMachineTest::SetUp() {
    PlayerTest::SetUp();
    ClearInputs();
    Make(0, 0);
}

void VexonMachineTest::TearDown() {
    ClearInputs();
    PlayerTest::TearDown();
}

void VexonMachineTest::Make(int character, int physicsKind) {
    if (task_) TaskDelete(task_);
    task_ = TaskCreate(1, nullptr, "TestSpeed");
    ASSERT_NE(task_, nullptr);
    task_->entity = TaskAllocEntityData();
    task_->work2 = MemCallocTagged(1, sizeof(PlayerMoveWork), "test", __LINE__);
    vw_ = static_cast<VexonWork*>(MemCallocTagged(1, sizeof(VexonWork), "test", __LINE__));
    task_->work4 = vw_;
    // DestroySpeed reads work4 as a PlayerWork, so this head has to sit at the very start of
    // VexonWork.
    work_ = &vw_->head;
    work_->playerIndex = 0;
    work_->characterId = static_cast<std::int8_t>(character);
    work_->physicsKind = static_cast<std::int8_t>(physicsKind);
    ASSERT_EQ(PlayerInitCommon(task_, 0), 0);
    task_->destructor = DestroySpeed;
    work_->motion.table = VexonMotionTable.data();
    ASSERT_EQ(CollisionInit(task_, VexonShapes, 2, 0), 1);
    entity_ = task_->entity;
    move_ = MoveOf(task_);
    // Assigned, not or-ed, so no flag left by the setup above survives.
    entity_->flags = kEntityOnGround;
    work_->groundCos = 1.0f;
    work_->groundNormal = {0.0f, 1.0f, 0.0f};
    // Open ground: nothing above, the floor at the feet.
    work_->footProbe.aboveHeight = 1000000.0f;
    work_->footProbe.floorHeight = 0.0f;
    work_->motion.requestedEntry = 0;
}

void VexonMachineTest::Buttons(bool jumpPressed, bool actionPressed, bool actionHeld, bool actionReleased) {
    ButtonAPressed[0] = jumpPressed;
    ButtonAHeld[0] = jumpPressed;
    ButtonBXPressed[0] = actionPressed;
    // A press counts as held too, so Buttons(false, true, false) sets both. Each call rewrites all
    // five values, which drops a release set earlier.
    ButtonBXHeld[0] = actionHeld || actionPressed;
    ButtonBXReleased[0] = actionReleased;
}

void VexonMachineTest::Stick(float magnitude, int angle) {
    StickMagnitude[0] = magnitude;
    StickAngle[0] = angle;
}

void VexonMachineTest::Step() {
    work_->contextActionCount = 0;
    VexonActionControl(entity_, move_, work_);
}

// The pending flag is or-ed in, so the ground state stays as it was, while the code is cut to 8
// bits.
void VexonMachineTest::Pending(int code, std::uint32_t parameter) {
    entity_->command = static_cast<std::uint8_t>(code);
    entity_->flags |= kEntityCommandPending;
    work_->commandParam = parameter;
}

Task* VexonMachineTest::Object(int kind, int listType) {
    Task* object = TaskCreateWithWork(kTaskEntity | kTaskWork2 | kTaskWork3, 2, nullptr, "thing");
    CollisionShape shape{};
    EXPECT_EQ(CollisionInit(object, &shape, 1, listType), 1);
    object->entity->mode = static_cast<std::uint8_t>(kind);
    return object;
}

// Writes slot 0 and sets the count to 1, so a second call replaces the first hit.
void VexonMachineTest::HitBy(Task* other) {
    entity_->colli->hits[0].other = other;
    entity_->colli->hits[0].ownShape = 0;
    entity_->colli->hits[0].otherShape = 0;
    entity_->colli->hitCount = 1;
    CollisionQueryReset();
}

} // namespace playertest
