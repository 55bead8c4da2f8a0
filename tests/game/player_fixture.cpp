// The player-layer tests' shared fixture.
#include "tests/game/player_fixture.h"

#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/player/pl_archive.h"
#include "src/stage/stage_game.h"

#include <algorithm>
#include <cstring>

namespace playertest {

namespace {

// Allocations FailingAlloc still grants; FailAllocationsAfter sets it.
int g_allocsLeft;
void* FailingAlloc(std::size_t size, const char* file, int line) {
    // The test comes before the decrement, so a start of 2 grants two calls and the third gets
    // null, as does each later one while the count runs on below zero.
    if (g_allocsLeft-- <= 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
// Only plain allocations are counted; calloc, realloc and free go straight to the game's own
// functions.
const AllocatorTable kFailingTable = {FailingAlloc, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                      GameAllocatorTable.realloc};

// Runs as the task's destructor, so deleting a character task also undoes what PlayerInitCommon
// set up.
void DestroyCharacter(Task* task) {
    auto* work = static_cast<PlayerWork*>(task->work4);
    PlayerExitCommon(work->playerIndex, work);
}

void ResetWorld() {
    // Replaces a failing table that a test installed, so its limit does not reach the next test.
    AllocatorInstall();
    // Tasks go before the player system, because DestroyCharacter still calls PlayerExitCommon on
    // their work.
    TaskDeleteAll();
    ExitPlayerSystem();
    DeferredReleaseTick(1);
    while (SwapScopeDepth > 0) QXVSwapMarksClose();
    StageNumber = 0;
    TwoPlayerMode = 0;
    DemoMode = 0;
    StageOver = 0;
    DebugAllUpgrades = 0;
    PlayerControlWord = 0;
    std::memset(ProgressBlock, 0, sizeof ProgressBlock);
    std::memset(LagFlags, 0, sizeof LagFlags);
    std::memset(LagHoldCounter, 0, sizeof LagHoldCounter);
    std::memset(PlayerCostume, 0, sizeof PlayerCostume);
    std::memset(PlayerAlternate, 0, sizeof PlayerAlternate);
    std::memset(StickAngle, 0, sizeof StickAngle);
    std::memset(StickMagnitude, 0, sizeof StickMagnitude);
    std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
    std::memset(PlayerHistoryIndex, 0, sizeof PlayerHistoryIndex);
    GravityReset();
}

} // namespace

// With 0 the very next plain allocation fails. The limit holds until ResetWorld installs the
// allocator again.
void FailAllocationsAfter(int allowed) {
    g_allocsLeft = allowed;
    AllocatorInstall(&kFailingTable);
}

void PlayerTest::SetUp() {
    savedBase_ = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir_.path());
    QXVDataFolderSet("..");
    // Resets here as well as in TearDown, since tests outside this fixture may leave the same
    // globals changed.
    ResetWorld();
    InitPlayerSystem();
}

void PlayerTest::TearDown() {
    ResetWorld();
    platform::fs::SetBaseDirectory(savedBase_);
}

// The name is relative to the data folder under the temporary directory, which SetUp made the base
// directory.
void PlayerTest::Put(const std::string& name, const demodata::Bytes& bytes) const {
    dir_.Write("resource/gd_PC/" + name, bytes);
}

// Builds the task without running PlayerInitCommon or setting a destructor.
Task* PlayerTest::MakeCharacterTask(int playerIndex, int character, int physicsKind) {
    Task* task = TaskCreate(1, nullptr, "TestCharacter");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    task->work2 = MemCallocTagged(1, sizeof(PlayerMoveWork), "test", __LINE__);
    // Room for any family's work: objects read a family's own fields behind
    // the common head (its texture list, say).
    constexpr std::size_t kWorkSize =
        std::max({sizeof(PlayerWork), sizeof(VexonWork), sizeof(BrawlkinWork), sizeof(WalkerWork)});
    auto* work = static_cast<PlayerWork*>(MemCallocTagged(1, kWorkSize, "test", __LINE__));
    task->work4 = work;
    work->playerIndex = static_cast<std::uint8_t>(playerIndex);
    work->characterId = static_cast<std::int8_t>(character);
    work->physicsKind = static_cast<std::int8_t>(physicsKind);
    return task;
}

Task* PlayerTest::MakeCharacter(int playerIndex, int character, int physicsKind) {
    Task* task = MakeCharacterTask(playerIndex, character, physicsKind);
    if (!task) return nullptr;
    // Nonzero means failure. The destructor is not set yet, so this delete does not run
    // PlayerExitCommon on a half-made character.
    if (PlayerInitCommon(task, playerIndex) != 0) {
        TaskDelete(task);
        return nullptr;
    }
    task->destructor = DestroyCharacter;
    return task;
}

void CharacterTest::SetUp() {
    PlayerTest::SetUp();
    task_ = MakeCharacter(0, 0, 0);
    ASSERT_NE(task_, nullptr);
    // These pointers are shortcuts into task_ and hold only while that task lives.
    entity_ = task_->entity;
    move_ = MoveOf(task_);
    work_ = WorkOf(task_);
}

} // namespace playertest
