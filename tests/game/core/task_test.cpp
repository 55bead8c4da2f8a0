// Task system: creation and work areas, children, the exec walkers and deletion.
#include "tests/game/task_fixture.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/world/set.h"

#include <algorithm>

using namespace tasktest;

namespace {

using Log = std::vector<std::string>;

// The numbers of a level's tasks in list order, checking the back links.
std::vector<int> LevelIds(int level) {
    std::vector<int> ids;
    Task* head = TaskLevelHeads[level];
    // An empty level has a null head, not an empty ring, so it must be caught before the walk
    // reads through it.
    if (!head) return ids;
    Task* cur = head;
    // The list is a ring, so the end test comes after the step: a lone task is its own next and is
    // still counted once. The last pass also checks that the head's prev is the tail.
    do {
        EXPECT_EQ(cur->next->prev, cur);
        ids.push_back(cur->spare1.i);
        cur = cur->next;
    } while (cur != head);
    return ids;
}

// TaskDelete clears the task's links, so when this exec returns the walker can no longer read next
// from the task it has just run.
void RecordAndDelete(Task* task) {
    Record<'x'>(task);
    TaskDelete(task);
}

// Creates one task at level 2 on its first run.
void CreateOnce(Task* task) {
    Record<'x'>(task);
    // The post-increment makes later runs create nothing, which relies on spare2 starting at zero.
    // The new number names its creator: task 1 makes task 101.
    if (task->spare2.i++ == 0) MakeTask(2, 100 + task->spare1.i);
}

int g_step = 0;
// Deletes itself on the step its spare2 word names.
void DieAtStep(Task* task) {
    Record<'x'>(task);
    // The comparison runs after the log entry, so a task with spare2 of 2 logs in steps 1 and 2
    // and is gone from step 3 on.
    if (g_step >= task->spare2.i) TaskDelete(task);
}

} // namespace

// --- The exec walker ---

TEST_F(TaskTest, RunAllRunsLevelsZeroToFiveInOrder) {
    Task* unlinked = MakeTask(7, 7);
    // Creating from level 6 down to 0 means the ascending log can only come from the walker, not
    // from the order of creation. Level 6 gets a task to show that TaskRunAll stops at level 5.
    for (int level = 6; level >= 0; --level) MakeTask(level, level);
    TaskRunAll();
    EXPECT_EQ(g_log, (Log{"x0", "x1", "x2", "x3", "x4", "x5"}));
    EXPECT_EQ(TaskLevelHeads[7], nullptr);  // level 7 is linked nowhere
    TaskDelete(unlinked);                   // and has no neighbours to mend
    EXPECT_EQ(LevelIds(6), (std::vector<int>{6}));
}

TEST_F(TaskTest, OnlyTaskDeletingItselfEmptiesTheLevel) {
    MakeTask(3, 1, RecordAndDelete);
    TaskRunLevel(3);
    EXPECT_EQ(g_log, (Log{"x1"}));
    EXPECT_EQ(TaskLevelHeads[3], nullptr);
    // Running a level whose head is null must do nothing, so the log stays at one entry.
    TaskRunLevel(3);
    EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(TaskTest, SelfDeletionAnywhereKeepsTheWalkGoing) {
    // The three deleters cover the head, which must move on, a task in the middle, and the tail,
    // where the walk must still recognise its end.
    for (int deleter = 0; deleter < 3; ++deleter) {
        SCOPED_TRACE(deleter);
        TaskDeleteAll();
        g_log.clear();
        for (int id = 0; id < 3; ++id) MakeTask(2, id, id == deleter ? RecordAndDelete : Record<'x'>);
        TaskRunLevel(2);
        EXPECT_EQ(g_log, (Log{"x0", "x1", "x2"}));
        std::vector<int> rest = {0, 1, 2};
        rest.erase(rest.begin() + deleter);
        EXPECT_EQ(LevelIds(2), rest);
    }
}

TEST_F(TaskTest, MarkedTaskDiesOnItsOwnTurn) {
    Task* a = MakeTask(4, 0);
    Task* b = MakeTask(4, 1);
    MakeTask(4, 2);
    // Marking replaces the exec slot and leaves the task linked. Its old exec no longer runs,
    // hence no x1 in the log, and the walker calls TaskDelete when it reaches the task.
    TaskSetDeleted(b);
    EXPECT_EQ(b->exec, TaskDelete);
    TaskRunLevel(4);
    EXPECT_EQ(g_log, (Log{"x0", "x2"}));
    EXPECT_EQ(LevelIds(4), (std::vector<int>{0, 2}));
    EXPECT_EQ(a->next->spare1.i, 2);
}

TEST_F(TaskTest, TaskCreatedDuringTheWalkRunsUnlessTheCreatorWasLast) {
    struct Case {
        int count;
        int creator;
        bool runsNow;
    };
    // New tasks go to the tail. With three tasks and creator 1, task 101 lands behind task 2 and
    // is reached in the same walk. When the creator is itself the last task, the walk ends with it
    // and the new task waits for the next run. A lone creator is both head and last.
    for (const Case& c : {Case{3, 0, true}, Case{3, 1, true}, Case{3, 2, false}, Case{1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.count << " tasks, creator " << c.creator);
        TaskDeleteAll();
        g_log.clear();
        for (int id = 0; id < c.count; ++id) MakeTask(2, id, id == c.creator ? CreateOnce : Record<'x'>);
        TaskRunLevel(2);
        const std::string created = std::string("x").append(std::to_string(100 + c.creator));
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), created), c.runsNow ? 1 : 0);
        EXPECT_EQ(LevelIds(2).back(), 100 + c.creator);  // appended at the tail
        g_log.clear();
        // In the second run the creator's counter is no longer zero, so no further task appears
        // and the one made before logs last in all four cases.
        TaskRunLevel(2);
        EXPECT_EQ(g_log.back(), created);
    }
}

TEST_F(TaskTest, ChildrenRunRightAfterTheirParent) {
    Task* a = MakeTask(1, 1);
    Task* c1 = MakeChild(a, 11);
    // A grandchild shows that the walk goes down before it goes sideways: 111 runs before 12, the
    // sibling of its parent.
    MakeChild(c1, 111);
    MakeChild(a, 12);
    MakeTask(1, 2);
    TaskRunLevel(1);
    EXPECT_EQ(g_log, (Log{"x1", "x11", "x111", "x12", "x2"}));

    // A child created by its parent's exec runs in the same step.
    Task* b = MakeTask(3, 3, [](Task* t) {
        Record<'x'>(t);
        // The walker has to look at firstChild after the exec returns, or 31 would miss this step.
        // The guard keeps a later run from adding a second child.
        if (!t->firstChild) MakeChild(t, 31);
    });
    (void)b;
    g_log.clear();
    TaskRunLevel(3);
    EXPECT_EQ(g_log, (Log{"x3", "x31"}));
}

TEST_F(TaskTest, NullExecRunsTheEmptyFunction) {
    Task* task = TaskCreate(2, nullptr, "Quiet");
    ASSERT_NE(task, nullptr);
    // The null is replaced at creation, so the slot can be called like any other and the task
    // stays linked after its run.
    EXPECT_EQ(task->exec, static_cast<TaskFunc>(NullTaskFunc));
    EXPECT_STREQ(task->name, "Quiet");
    TaskRunLevel(2);
    EXPECT_EQ(TaskLevelHeads[2], task);
}

TEST_F(TaskTest, CurrentFuncNamesTheRunningSlot) {
    // Lambdas that become plain function pointers cannot capture locals, so the flags are static.
    // They are reset by hand because statics outlive one run of the test.
    static bool sawExec, sawDestructor;
    sawExec = sawDestructor = false;
    auto exec = [](Task* t) {
        sawExec = TaskCurrentFunc == t->exec;
        TaskSetDeleted(t);
    };
    Task* task = MakeTask(0, 0, exec);
    task->destructor = [](Task* t) { sawDestructor = TaskCurrentFunc == t->destructor; };
    TaskRunLevel(0);
    EXPECT_TRUE(sawExec);
    EXPECT_EQ(TaskCurrentFunc, nullptr);
    // The first run only swapped the exec for TaskDelete. This second run calls it, and the
    // destructor then finds itself, not TaskDelete, in TaskCurrentFunc.
    TaskRunLevel(0);
    EXPECT_TRUE(sawDestructor);
    EXPECT_EQ(TaskCurrentFunc, nullptr);
}

// --- Deletion ---

TEST_F(TaskTest, DeletingAParentDeletesTheWholeSubtreeDepthFirst) {
    Task* parent = MakeTask(2, 1);
    Task* c1 = MakeChild(parent, 11);
    Task* g1 = MakeChild(c1, 111);
    MakeChild(c1, 112);
    Task* c2 = MakeChild(parent, 12);
    // Task 112 has no variable of its own and is reached as the next of g1. After the deletion
    // that link is null, so the loop below leaves 112 out.
    for (Task* t : {parent, c1, g1, g1->next, c2}) t->destructor = Record<'d'>;
    TaskDelete(parent);
    // A destructor runs before those of the task's children, and a child's whole subtree is
    // finished before its next sibling starts.
    EXPECT_EQ(g_log, (Log{"d1", "d11", "d111", "d112", "d12"}));
    EXPECT_EQ(TaskLevelHeads[2], nullptr);
    // The blocks stay readable with their links cleared.
    for (Task* t : {parent, c1, g1, c2}) {
        EXPECT_EQ(t->next, nullptr);
        EXPECT_EQ(t->prev, nullptr);
        EXPECT_EQ(t->parent, nullptr);
        EXPECT_EQ(t->firstChild, nullptr);
        EXPECT_EQ(MemBlockMark(t), kBlockMarkFreed);
    }
}

TEST_F(TaskTest, DeletingOneChildMendsTheChildList) {
    Task* parent = MakeTask(2, 1);
    Task* c1 = MakeChild(parent, 11);
    Task* c2 = MakeChild(parent, 12);
    Task* c3 = MakeChild(parent, 13);
    // The three deletions take the first child, so firstChild must move to c2, then the tail,
    // leaving c2 linked to itself, and last the lone child, which must null firstChild.
    TaskDelete(c1);
    EXPECT_EQ(parent->firstChild, c2);
    EXPECT_EQ(c2->prev, c3);
    EXPECT_EQ(c3->next, c2);
    TaskDelete(c3);
    EXPECT_EQ(c2->next, c2);
    TaskDelete(c2);
    EXPECT_EQ(parent->firstChild, nullptr);
    EXPECT_EQ(TaskLevelHeads[2], parent);
}

TEST_F(TaskTest, DeleteChildrenAsExecOutlivesTheChildrenByAStep) {
    // In the exec slot TaskDeleteChildren waits for the children to go by themselves. Child 11
    // dies at step 2 and child 12 at step 3. The parent runs before its children, so it still sees
    // 12 at step 3, finds the list empty at step 4 and runs TaskDelete at step 5.
    Task* parent = MakeTask(2, 1, TaskDeleteChildren);
    parent->destructor = Record<'d'>;
    MakeChild(parent, 11, DieAtStep)->spare2.i = 2;
    MakeChild(parent, 12, DieAtStep)->spare2.i = 3;
    int diedAt = 0;
    // The upper limit of 6 ends the loop if the parent does not die; diedAt then stays 0 and the
    // check below fails.
    for (g_step = 1; g_step <= 6 && !diedAt; ++g_step) {
        TaskRunLevel(2);
        if (std::find(g_log.begin(), g_log.end(), "d1") != g_log.end()) diedAt = g_step;
        if (g_step == 4) {
            EXPECT_EQ(parent->exec, TaskDelete);
        }
    }
    EXPECT_EQ(diedAt, 5);  // last child gone at step 3, exec switched at 4
    EXPECT_EQ(TaskLevelHeads[2], nullptr);
}

TEST_F(TaskTest, DeleteChildrenCalledDirectlyDeletesThemNow) {
    Task* parent = MakeTask(2, 1);
    MakeChild(parent, 11)->destructor = Record<'d'>;
    MakeChild(parent, 12)->destructor = Record<'d'>;
    // Called from outside the walk, the same function deletes the children at once and leaves the
    // parent linked with its exec unchanged.
    TaskDeleteChildren(parent);
    EXPECT_EQ(g_log, (Log{"d11", "d12"}));
    EXPECT_EQ(parent->firstChild, nullptr);
    EXPECT_EQ(parent->exec, Record<'x'>);
    EXPECT_EQ(TaskLevelHeads[2], parent);
}

TEST_F(TaskTest, DeletedTaskStaysReadableForTenFrames) {
    Task* task = MakeTask(5, 7, Record<'x'>, kTaskEntity | kTaskWork2);
    task->display = Record<'p'>;
    ASSERT_EQ(DeferredReleasePending(), 0u);
    TaskDelete(task);
    EXPECT_EQ(DeferredReleasePending(), 3u);  // task, entity data, work area
    // Nine ticks leave all three blocks pending. Links, slots and area pointers are already
    // cleared, while plain data such as spare1 keeps its value.
    for (int frame = 1; frame <= 9; ++frame) {
        DeferredReleaseTick(0);
        ASSERT_EQ(DeferredReleasePending(), 3u) << frame;
        EXPECT_EQ(MemBlockMark(task), kBlockMarkFreed);
        EXPECT_EQ(task->next, nullptr);
        EXPECT_EQ(task->exec, nullptr);
        EXPECT_EQ(task->display, nullptr);
        EXPECT_EQ(task->entity, nullptr);
        EXPECT_EQ(task->work2, nullptr);
        EXPECT_EQ(task->spare1.i, 7);
    }
    // The tenth tick empties the queue. The task's fields are read only inside the loop, because
    // its block may be gone after this.
    DeferredReleaseTick(0);
    EXPECT_EQ(DeferredReleasePending(), 0u);
}

TEST_F(TaskTest, DeletionReleasesCollisionAndPlacementMarks) {
    Task* task = MakeTask(2, 1, Record<'x'>, kTaskEntity);
    // The pointer is saved first because TaskDelete clears task->entity.
    EntityData* entity = task->entity;
    const CollisionShape shape{};
    // A failure has to stop the test here: colli starts out null, so the check after the deletion
    // would otherwise pass without any collision data to release.
    ASSERT_EQ(CollisionInit(task, &shape, 1, 4), 1);
    PlacementEntry entry{};
    entry.flags = 0x8005;
    entry.task = task;
    task->setEntry = &entry;
    TaskDelete(task);
    EXPECT_EQ(entity->colli, nullptr);   // the entity block is still readable
    // The loaded bit is 1: 0x8005 without it is 0x8004, so the other flags of the entry survive
    // the task.
    EXPECT_EQ(entry.flags, 0x8004);      // only the loaded bit goes
    EXPECT_EQ(task->setEntry, nullptr);
}

TEST_F(TaskTest, DeleteAllAndStageLevels) {
    for (int level = 0; level <= 6; ++level) {
        Task* t = MakeTask(level, level);
        t->destructor = Record<'d'>;
        MakeChild(t, 10 + level)->destructor = Record<'d'>;
    }
    TaskDeleteStageLevels();
    EXPECT_EQ(g_log, (Log{"d2", "d12", "d3", "d13", "d4", "d14", "d5", "d15"}));
    // Both sides are booleans, so this checks in one go that levels 2 to 5 are empty and that 0, 1
    // and 6 still have their tasks.
    for (int level = 0; level <= 6; ++level) EXPECT_EQ(TaskLevelHeads[level] == nullptr, level >= 2 && level <= 5);

    g_log.clear();
    TaskDeleteAll();
    EXPECT_EQ(g_log, (Log{"d0", "d10", "d1", "d11", "d6", "d16"}));
    for (Task* head : TaskLevelHeads) EXPECT_EQ(head, nullptr);
}

TEST_F(TaskTest, ListsResetForgetsWithoutDeleting) {
    MakeTask(1, 1)->destructor = Record<'d'>;
    MakeTask(6, 6)->destructor = Record<'d'>;
    Task* saved[kTaskLevels];
    // The heads are the test's way back to these tasks. TaskListsReset nulls them without running
    // a destructor, so they are copied beforehand.
    std::copy(std::begin(TaskLevelHeads), std::end(TaskLevelHeads), saved);
    TaskListsReset();
    for (Task* head : TaskLevelHeads) EXPECT_EQ(head, nullptr);
    EXPECT_TRUE(g_log.empty());
    std::copy(std::begin(saved), std::end(saved), TaskLevelHeads);  // let the fixture release them
}

// --- Creation and work areas ---

TEST_F(TaskTest, ChildIsAppendedLastAndTakesTheParentsPlace) {
    Task* parent = MakeTask(3, 1, Record<'x'>, kTaskEntity);
    parent->entity->pos = {1.5f, -2.0f, 30.0f};
    parent->entity->rot = {0x100, 0x4000, -0x2000};
    Task* c1 = MakeChild(parent, 11, Record<'x'>, kTaskEntity | kTaskWork4);
    Task* c2 = MakeChild(parent, 12);
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(parent->firstChild, c1);
    EXPECT_EQ(c1->next, c2);
    // In a ring the first child's prev is the last child, which gives the append its place without
    // a walk.
    EXPECT_EQ(c1->prev, c2);
    EXPECT_EQ(c2->next, c1);
    EXPECT_EQ(c1->parent, parent);
    EXPECT_EQ(c1->name, nullptr);
    // Children hang on their parent alone and do not appear in the level's list.
    EXPECT_EQ(LevelIds(3), (std::vector<int>{1}));
    EXPECT_EQ(TaskLevelHeads[7], nullptr);
    EXPECT_EQ(c1->entity->pos.x, 1.5f);
    EXPECT_EQ(c1->entity->pos.y, -2.0f);
    EXPECT_EQ(c1->entity->pos.z, 30.0f);
    EXPECT_EQ(c1->entity->rot.x, 0x100);
    EXPECT_EQ(c1->entity->rot.y, 0x4000);
    EXPECT_EQ(c1->entity->rot.z, -0x2000);
    EXPECT_EQ(c1->entity->scale.x, 0.0f);
    EXPECT_EQ(c2->entity, nullptr);
}

namespace {

// An allocator table that logs every block and can refuse the n-th request.
struct AllocRecord {
    std::vector<std::size_t> sizes;
    std::vector<unsigned char*> blocks;  // null where the request was refused
    std::vector<void*> freed;
    // Requests count from 0, so -1 matches none and refuses nothing.
    int failAt = -1;
};
AllocRecord g_alloc;

void* RecordingAlloc(std::size_t size, const char* file, int line) {
    const int index = static_cast<int>(g_alloc.sizes.size());
    g_alloc.sizes.push_back(size);
    auto* block = index == g_alloc.failAt ? nullptr
                                          : static_cast<unsigned char*>(GameAllocatorTable.alloc(size, file, line));
    // A refused request is stored as null so that blocks and sizes keep the same index.
    g_alloc.blocks.push_back(block);
    return block;
}
void RecordingFree(void* block, const char* file, int line) {
    g_alloc.freed.push_back(block);
    GameAllocatorTable.free(block, file, line);
}
void* ForwardCalloc(std::size_t count, std::size_t size) { return GameAllocatorTable.calloc(count, size); }
void* ForwardRealloc(void* block, std::size_t size) { return GameAllocatorTable.realloc(block, size); }
// Calloc and realloc pass through without a log entry, so request numbers count calls to alloc
// alone.
const AllocatorTable kRecordingTable = {RecordingAlloc, RecordingFree, ForwardCalloc, ForwardRealloc};

void InstallRecording(int failAt) {
    g_alloc = AllocRecord{};
    g_alloc.failAt = failAt;
    AllocatorInstall(&kRecordingTable);
}

// The allocator sees the start of the block with its header, while tasks and work areas point just
// behind the header.
void* User(unsigned char* block) { return block + kBlockHeaderSize; }

// Every block handed out has been released again.
void ExpectAllReleased() {
    std::vector<void*> handed;
    for (unsigned char* b : g_alloc.blocks)
        if (b) handed.push_back(b);
    // Both lists are sorted because blocks may be released in another order than they were handed
    // out. Sorting a copy keeps the logged order, and a block released twice would still make the
    // lists differ.
    std::vector<void*> freed = g_alloc.freed;
    std::sort(handed.begin(), handed.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(handed, freed);
}

} // namespace

TEST_F(TaskTest, WorkAreasComeInOrderAndGoInOrder) {
    InstallRecording(-1);
    // The flags are given out of order on purpose of the check below: the areas come as entity,
    // work3, work2, work4 whatever the order in the expression.
    Task* task = TaskCreateWithWork(kTaskWork2 | kTaskEntity | kTaskWork3 | kTaskWork4, 3, nullptr, "Worker");
    ASSERT_NE(task, nullptr);
    const std::size_t h = kBlockHeaderSize;
    EXPECT_EQ(g_alloc.sizes, (std::vector<std::size_t>{sizeof(Task) + h, sizeof(EntityData) + h,
                                                       sizeof(TaskWork3) + h, sizeof(TaskWork2) + h,
                                                       sizeof(TaskWork4) + h}));
    EXPECT_EQ(static_cast<void*>(task), User(g_alloc.blocks[0]));
    EXPECT_EQ(static_cast<void*>(task->entity), User(g_alloc.blocks[1]));
    EXPECT_EQ(task->work3, User(g_alloc.blocks[2]));
    EXPECT_EQ(task->work2, User(g_alloc.blocks[3]));
    EXPECT_EQ(task->work4, User(g_alloc.blocks[4]));
    for (std::size_t i = 0; i < sizeof(TaskWork2); ++i) ASSERT_EQ(static_cast<unsigned char*>(task->work2)[i], 0);
    EXPECT_EQ(task->entity->colli, nullptr);
    EXPECT_EQ(task->setEntry, nullptr);
    EXPECT_EQ(task->spare2.p, nullptr);

    TaskDelete(task);
    const auto& b = g_alloc.blocks;
    // The areas go in the order they came. The task's own block goes last, since its fields hold
    // the pointers to the others.
    EXPECT_EQ(g_alloc.freed, (std::vector<void*>{b[1], b[2], b[3], b[4], b[0]}));
}

TEST_F(TaskTest, FailedWorkAreaDeletesTheHalfBuiltTask) {
    for (int failAt = 0; failAt <= 4; ++failAt) {
        SCOPED_TRACE(failAt);
        InstallRecording(failAt);
        Task* before = MakeTask(3, 1);  // request 0 when failAt is 0
        if (failAt == 0) {
            EXPECT_EQ(before, nullptr);
            EXPECT_EQ(TaskLevelHeads[3], nullptr);
            continue;
        }
        // The log starts afresh so that the block of the task made above, which stays alive, does
        // not count as unreleased, and so that request 0 is the new task itself. With failAt 2 the
        // task and its entity data succeed and work3 is refused, after three requests.
        g_alloc = AllocRecord{};
        g_alloc.failAt = failAt;
        EXPECT_EQ(TaskCreateWithWork(0x0F, 3, Record<'x'>, "Broken"), nullptr);
        EXPECT_EQ(g_alloc.sizes.size(), static_cast<std::size_t>(failAt + 1));  // stops at the refusal
        ExpectAllReleased();
        EXPECT_EQ(LevelIds(3), (std::vector<int>{1}));
        TaskDeleteAll();
    }
}

TEST_F(TaskTest, FailedChildLeavesTheParentsChildrenAlone) {
    Task* parent = MakeTask(2, 1, Record<'x'>, kTaskEntity);
    Task* child = MakeChild(parent, 11);
    for (int failAt : {0, 1}) {
        SCOPED_TRACE(failAt);
        // Recording starts after the parent and its child exist, so their blocks stay out of the
        // balance. Refusing request 0 fails the child's own block, and refusing request 1 fails
        // its entity data once the task exists.
        InstallRecording(failAt);
        EXPECT_EQ(TaskCreateChild(kTaskEntity, Record<'x'>, parent), nullptr);
        ExpectAllReleased();
        EXPECT_EQ(parent->firstChild, child);
        EXPECT_EQ(child->next, child);
        EXPECT_EQ(LevelIds(2), (std::vector<int>{1}));
    }
}
