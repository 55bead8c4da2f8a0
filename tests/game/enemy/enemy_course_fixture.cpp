// The enemy course fixture.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tools/demodata/dll/enemy_dll.h"
#include "tools/demodata/stage_data_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace enemycourse {

namespace {

// The game allocator's live blocks, counted by a table around the stock one.
long g_liveBlocks = 0;
// Only a block really handed out is counted, so a failed allocation does not upset the balance
// checked in ExpectReleased.
void* CountedAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_liveBlocks;
    return p;
}
// Freeing null gives nothing back, so it leaves the count alone.
void CountedFree(void* block, const char* file, int line) {
    if (block) --g_liveBlocks;
    GameAllocatorTable.free(block, file, line);
}
void* CountedCalloc(std::size_t count, std::size_t size) {
    void* p = GameAllocatorTable.calloc(count, size);
    if (p) ++g_liveBlocks;
    return p;
}
// Resizing a live block keeps the count, as one block is replaced by one; only a call with a null
// block acts as a new allocation.
void* CountedRealloc(void* block, std::size_t size) {
    void* p = GameAllocatorTable.realloc(block, size);
    if (p && !block) ++g_liveBlocks;
    return p;
}
const AllocatorTable kCountingTable = {CountedAlloc, CountedFree, CountedCalloc, CountedRealloc};

// The one-row object list of a placement.
ObjectListEntry g_row;
// Points at g_row, so the row that Place copies in is seen through this list without rebuilding
// it. Only one row can be placed at a time.
const ObjectList g_list = {1, &g_row};

CameraView* g_savedViews[kCameraMax];

// Counts the siblings from head on and, by recursion, the children of each. The do-while visits
// the head before comparing with it, since in a ring the head is also the end mark; a list ending
// in null stops as well.
int CountIn(Task* head, const char* name) {
    if (!head) return 0;
    int n = 0;
    Task* t = head;
    do {
        if (t->name && std::strcmp(t->name, name) == 0) ++n;
        n += CountIn(t->firstChild, name);
        t = t->next;
    } while (t && t != head);
    return n;
}

} // namespace

const char* EnemyCourseTest::kCourseSymbol = ENEMY_COURSE_SYMBOL;
// Lets the static PlayerExec, which is given only a task, reach the scripts and command logs of
// the running test.
EnemyCourseTest* EnemyCourseTest::current_ = nullptr;

void EnemyCourseTest::SetUp() {
    TaskTest::SetUp();
    current_ = this;
    // Reset here and not only at construction, because a test may call TearDown and SetUp again on
    // the same object for each of its rows.
    released_ = false;
    placement_ = nullptr;
    ASSERT_TRUE(platform::LowArenaInit());
    LandSystemInit();
    LandPolygonCacheInit();
    CollisionListsInit();
    GravityReset();
    TimeStopMask = 0;
    std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(g_savedViews));
    std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
    for (int i = 0; i < 8; ++i) {
        PlayerTasks[i] = nullptr;
        PlayerEntities[i] = nullptr;
        PlayerMoveWorks[i] = nullptr;
        PlayerWorks[i] = nullptr;
    }
    dir_ = new testsupport::TempDir();
    savedBase_ = platform::fs::BaseDirectory();
    // The base directory has to point at the temporary folder, and the library has to be written
    // there, before DataLibraryLoad looks for it.
    platform::fs::SetBaseDirectory(dir_->path());
    dir_->Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* table = static_cast<const LandTable*>(DataLibGetSymbol(kCourseSymbol));
    ASSERT_NE(table, nullptr);
    LandCurrentTable = table;
    LandCollisionEnabled = 1;
    // The texture loader makes its lasting load table on its first call, once
    // a program: made here, before the count.
    TexlistCreate(nullptr);
    // From here on every block the test makes is counted.
    DeferredReleaseTick(1);
    g_liveBlocks = 0;
    AllocatorInstall(&kCountingTable);
    startGameBlocks_ = g_liveBlocks;
    startBlocks_ = platform::LowArenaGetStats().blocks;
}

void EnemyCourseTest::TearDown() {
    // After ExpectReleased the tasks and the placement are already gone, so this cleanup is for
    // tests that ended before it, such as on a failed assertion.
    if (!released_) {
        SetObjectDelete();
        TaskDeleteAll();
        if (placement_) SetFilesFree(placement_);
        placement_ = nullptr;
    }
    AllocatorInstall();
    DeferredReleaseTick(1);
    // The land table lies inside the data library, so the pointer is dropped before
    // DataLibraryUnload takes the memory away.
    LandCurrentTable = nullptr;
    LandSystemExit();
    LandPolygonCacheInit();
    CollisionListsInit();
    DataLibraryUnload();
    std::copy(std::begin(g_savedViews), std::end(g_savedViews), std::begin(CameraViews));
    for (int i = 0; i < 8; ++i) {
        PlayerTasks[i] = nullptr;
        PlayerEntities[i] = nullptr;
        PlayerMoveWorks[i] = nullptr;
        PlayerWorks[i] = nullptr;
    }
    TimeStopMask = 0;
    // The old base directory returns before the temporary folder it replaced is deleted.
    platform::fs::SetBaseDirectory(savedBase_);
    delete dir_;
    dir_ = nullptr;
    current_ = nullptr;
    TaskTest::TearDown();
}

Task* EnemyCourseTest::AddPlayer(int n, qzVector at, int characterId, PlayerScript script) {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, PlayerExec, "CoursePlayer");
    if (!task) return nullptr;
    auto* work = static_cast<PlayerWork*>(MemCallocTagged(1, sizeof(PlayerWork), "course_player", __LINE__));
    auto* move = static_cast<PlayerMoveWork*>(MemCallocTagged(1, sizeof(PlayerMoveWork), "course_player", __LINE__));
    // Both works are hung on the task before the null check, so that deleting the task also
    // disposes of whichever one was made; PlayerDestructor frees nothing itself. The slots are
    // still unfilled then and need no undoing.
    task->work4 = work;
    task->work2 = move;
    task->destructor = PlayerDestructor;
    EntityData* e = task->entity;
    if (!work || !move || !e) {
        TaskDelete(task);
        return nullptr;
    }
    e->mode = 1; // a character
    e->action = kPlayerFreeAction;
    e->pos = at;
    work->playerIndex = static_cast<std::uint8_t>(n);
    work->characterId = static_cast<std::int8_t>(characterId);
    const CollisionShape body = {0, kShapePlayerBody, 0x07, 0xE0, kShapeDamageable, {0.0f, kPlayerBodyHeight, 0.0f},
                                 kPlayerBodyRadius, kPlayerBodyRadius, 0.65f, 0, 0, 0, 0};
    // The shape is a local, so the collision info must not depend on it after this call.
    CollisionInit(task, &body, 1, 0);
    scripts_[n] = script;
    commands_[n].clear();
    PlayerTasks[n] = task;
    PlayerEntities[n] = e;
    PlayerMoveWorks[n] = move;
    PlayerWorks[n] = work;
    for (qzVector& p : work->nodePoints) p = {at.x, at.y + kPlayerBodyHeight, at.z};
    return task;
}

// Runs a frame in a fixed order: take a pending command, then struggle or walk, then move the node
// points to the new position and enter the collision list. A capture therefore stops the walk in
// the very frame it is read.
void EnemyCourseTest::PlayerExec(Task* task) {
    EntityData* e = task->entity;
    auto* work = static_cast<PlayerWork*>(task->work4);
    const int n = work->playerIndex;
    const PlayerScript& script = current_->scripts_[n];
    if (e->flags & kEntityCommandPending) {
        // Clearing the bit makes each command count once in the log; left set, it would be logged
        // again every frame and restart the struggle.
        e->flags = static_cast<std::uint16_t>(e->flags & ~kEntityCommandPending);
        current_->commands_[n].push_back(e->command);
        if (e->command == 22) {
            e->action = 38;
            e->counter = static_cast<std::uint16_t>(script.struggleFrames);
        }
    }
    if (e->action == 38) {
        // The test for 0 comes first so that the unsigned counter cannot wrap. The command's own
        // frame counts: with 60 struggle frames it drops to 59 at once, reaches 0 on the 60th, and
        // walking resumes on the 61st.
        if (e->counter == 0 || --e->counter == 0) e->action = kPlayerFreeAction;
    } else {
        e->pos.x += script.walk.x;
        e->pos.y += script.walk.y;
        e->pos.z += script.walk.z;
        std::int32_t angles[3];
        // The probe starts 10 above the feet, so that ground which rose during this step is still
        // found below it.
        const float ground = GroundHeightAt(e->pos.x, e->pos.y + 10.0f, e->pos.z, angles);
        // At -1000000 there is no ground, and the player keeps its height instead of dropping to
        // that value.
        if (ground > -1000000.0f) e->pos.y = ground;
    }
    for (qzVector& p : work->nodePoints) p = {e->pos.x, e->pos.y + kPlayerBodyHeight, e->pos.z};
    // Entered anew each frame, for the CollisionPass that Step runs after the tasks.
    CollisionListAdd(task);
}

void EnemyCourseTest::PlayerDestructor(Task* task) {
    for (int i = 0; i < 8; ++i) {
        // Matched by task and not by player index, so a slot that has since gone to another task
        // is left alone.
        if (PlayerTasks[i] != task) continue;
        PlayerTasks[i] = nullptr;
        PlayerEntities[i] = nullptr;
        PlayerMoveWorks[i] = nullptr;
        PlayerWorks[i] = nullptr;
    }
}

// Builds a one-row placement file in memory and hands it to SetObject. The rotation is stored in
// 16 bits, so each angle, or test value carried in one, must fit -32768 to 32767.
void EnemyCourseTest::Place(const ObjectListEntry& row, qzVector at, qzAngle3 rotation, qzVector parameters) {
    g_row = row;
    const demodata::SetRow set = {
        0,
        {static_cast<std::int16_t>(rotation.x), static_cast<std::int16_t>(rotation.y),
         static_cast<std::int16_t>(rotation.z)},
        {at.x, at.y, at.z},
        {parameters.x, parameters.y, parameters.z},
    };
    const demodata::Bytes bytes = demodata::SetFile({set});
    if (placement_) SetFilesFree(placement_);
    // Copied into a game allocator block because SetFilesFree gives it back later, and so that it
    // takes part in the count.
    placement_ = MemAllocTagged(bytes.size(), "course_set", __LINE__);
    ASSERT_NE(placement_, nullptr);
    std::memcpy(placement_, bytes.data(), bytes.size());
    // The loader leaves the row count in the machine's order, the rows as stored.
    *static_cast<std::uint32_t*>(placement_) = 1;
    ASSERT_EQ(SetObject(&g_list, placement_), 1);
}

std::string EnemyCourseTest::DataFolder() const { return dir_->path() + "/resource/gd_PC/"; }

// The entry keeps its last task after the task went; only a loaded entry's
// task is alive.
Task* EnemyCourseTest::Placed() const {
    return PlacementCount > 0 && (PlacementTable[0].flags & kPlacementLoaded) ? PlacementTable[0].task : nullptr;
}

void EnemyCourseTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The land cache comes first because the tasks probe the ground; the collision pass needs
        // the list those tasks fill; deferred releases wait until both are done.
        LandPolygonCacheUpdate();
        TaskRunAll();
        CollisionPass();
        DeferredReleaseTick(0);
    }
}

int EnemyCourseTest::CountTasks(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) n += CountIn(head, name);
    return n;
}

void EnemyCourseTest::ExpectReleased() {
    // Set before anything is deleted, so TearDown does not repeat the cleanup. The counting table
    // stays installed, which lets a test build a new scene and call this again.
    released_ = true;
    SetObjectDelete();
    TaskDeleteAll();
    if (placement_) SetFilesFree(placement_);
    placement_ = nullptr;
    // Blocks waiting for their deferred release would still count as live, so they are flushed
    // before the comparison.
    DeferredReleaseTick(1);
    EXPECT_EQ(g_liveBlocks, startGameBlocks_) << "game allocator blocks left";
    EXPECT_EQ(platform::LowArenaGetStats().blocks, startBlocks_) << "low arena blocks left";
}

} // namespace enemycourse
