// The common object layer: an object placed from a placement file, clipped
// out and placed again by distance, registered for collision, released; the
// display's matrix stack use, the targets' bits, the column drops, blinking.
#include "src/object/comobj.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"
#include "tools/demodata/stage_data_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using objecttest::ObjectTest;

// A static model and texture list stand-in: ComObjInit only keeps the pointers.
alignas(16) unsigned char g_model[64];
alignas(16) unsigned char g_texList[64];
CollisionShape g_sphere = [] {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.a = 6.0f;
    return s;
}();

// Counts the runs of ComRow, so that a second placement of the same entry can be told from the
// first. SetUp zeroes it for each test.
int g_inits;
// Runs as the exec of a freshly placed task. ComObjInit puts ComObjExec in its place, so the count
// goes up once per placement and not once per frame.
void ComRow(Task* t) {
    ++g_inits;
    ComObjInit(kComObjClipEveryFrame, t, g_model, &g_sphere, 1, reinterpret_cast<qzTexList*>(g_texList));
}

const ObjectListEntry kRows[] = {{kTaskEntity, 2, 0, 0.0f, ComRow, "COMOBJ"}};
// The leading 1 is the number of rows in kRows and has to grow with it.
const ObjectList kList = {1, kRows};

// The matrix stack on a block of the test's own, put back when it goes.
class OwnStack {
public:
    OwnStack() : savedBlock_(qzMatrixStackBlock), saved_(qzMatrixStack) {
        // Repointing comes after the initialisers have saved both globals and before
        // qzMatrixStackInit, which then sets the stack up on block_.
        qzMatrixStackBlock = block_;
        qzMatrixStackInit();
    }
    ~OwnStack() {
        // The saved state goes back as a whole instead of through qzMatrixStackInit, which would
        // lose the depth the stack had before. Without this the globals would point into block_
        // after its lifetime ends.
        qzMatrixStack = saved_;
        qzMatrixStackBlock = savedBlock_;
    }

private:
    qzMatrix block_[kQzMatrixStackSlots]{};
    qzMatrix* savedBlock_;
    qzMatrixStackState saved_;
};

// Compares task pointers in the first counts[type] slots only, since what lies past the count is
// not part of the list. The type indexes both arrays unchecked.
bool InList(int type, const Task* t) {
    for (int i = 0; i < CollisionLists.counts[type]; ++i)
        if (CollisionLists.tasks[type][i] == t) return true;
    return false;
}

class ComObjTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_inits = 0;
        // Has to agree with the set0001 names under which the placement files are put.
        StageNumber = 1;
    }
    void TearDown() override {
        // The placed objects go before the buffer that SetObject was given, and the base fixture
        // is torn down last.
        SetObjectDelete();
        if (buffer_) SetFilesFree(buffer_);
        ObjectTest::TearDown();
    }
    // Owned by the fixture and freed in TearDown. It stays null in tests that load no placement
    // files.
    void* buffer_ = nullptr;
};

TEST_F(ComObjTest, PlacedClippedOutAndBackCollidedAndReleased) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    // One row: id 0 picks kRows[0], the yaw is 0x2000 (an eighth of a turn), the position is 100
    // along x. The three scale values differ, so reading back z as 3 shows that they were not
    // mixed up.
    Put("set0001_s.bin", demodata::SetFile({{0, {0, 0x2000, 0}, {100.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}}}));
    Put("set0001_u.bin", demodata::SetFile({}));
    buffer_ = SetFilesLoad(nullptr, 0);
    ASSERT_NE(buffer_, nullptr);
    ASSERT_EQ(SetObject(&kList, buffer_), 1);
    // Leaves time for the placing and for the new task's first run, in which ComRow sets exec,
    // display and shape.
    Frame(2);
    Task* t = PlacementTable[0].task;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(t->exec, ComObjExec);
    EXPECT_EQ(t->display, ComObjDisplayYaw);  // no flag but the clip bit
    // For a plain object work2 holds the caller's model pointer, while objects with an enemy work
    // keep that in the same field. A release has to tell the two apart before it frees anything.
    EXPECT_EQ(t->work2, g_model);
    // The flags given to ComObjInit are kept in entity->action, which is why the display test
    // below can set that field directly.
    EXPECT_EQ(t->entity->action, kComObjClipEveryFrame);
    EXPECT_FLOAT_EQ(t->entity->scale.z, 3.0f);
    EXPECT_TRUE(InList(4, t));

    // A nonzero timer word keeps it drawn but out of every list.
    t->entity->counter = 1;
    // A whole frame is needed because registration happens anew each frame; changing the counter
    // does not take the task out of a list already filled.
    Frame();
    EXPECT_FALSE(InList(4, t));
    t->entity->counter = 0;

    // Out of range (more than 400 units): deleted, its entry still present.
    player->entity->pos.x = 600.0f;
    // The object stands at x = 100, so the distance is now 500. Clipping clears the loaded bit but
    // leaves the present bit, which lets the entry be placed again.
    Frame(2);
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementLoaded);
    EXPECT_TRUE(PlacementTable[0].flags & kPlacementPresent);
    // Back in range: placed again and set up anew.
    player->entity->pos.x = 0.0f;
    Frame(2);
    EXPECT_EQ(g_inits, 2);
    // The earlier pointer died with the clipped task, so the new one is read from the table.
    t = PlacementTable[0].task;
    ASSERT_NE(t, nullptr);
    // Released: the static model and list are not freed (ASan would tell).
    TaskDelete(t);
    // Deleting the task clears the bit by itself, with no frame run in between.
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementLoaded);
}

// The release of objects that carry an enemy work (the item boxes): the work
// in slot 2 lets go of a walker's lock, uncounts a counted tag, and is freed
// with its slot cleared, once.
TEST_F(ComObjTest, TheCommonReleaseLetsGoOfTheEnemyWorkInSlotTwo) {
    // Static so that the hook below can write to it without a capture: only a lambda that captures
    // nothing converts to a plain function pointer.
    static Task* g_released = nullptr;
    void (*savedHook)(EnemyWork*) = EnemyLockOnReleaseHook;
    EnemyLockOnReleaseHook = [](EnemyWork* w) {
        g_released = w->lockOnMarker;
        w->lockOnMarker = nullptr;
    };
    const std::uint8_t savedCount = EnemyTagCounters[7];
    // The counter starts at 1 in both passes. Without kEnemyCounted it must stay 1, with the flag
    // it must drop to 0.
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted);
        Task* t = TaskCreateWithWork(kTaskEntity, 2, nullptr, "release test");
        ASSERT_NE(t, nullptr);
        EnemyWork* w = EnemyInit(t);
        ASSERT_NE(w, nullptr);
        w->lockOnMarker = t; // any task stands for the marker
        w->tag = 7;
        EnemyTagCounters[7] = 1;
        if (counted) w->flags |= kEnemyCounted;
        g_released = nullptr;
        // Freed blocks wait in the deferred queue, so its length just before the release is the
        // base for the exact count of one.
        const std::size_t pending = DeferredReleasePending();
        ObjectReleaseCommon(t);
        EXPECT_EQ(g_released, t) << "the lock released";
        EXPECT_EQ(EnemyTagCounters[7], counted ? 0 : 1);
        EXPECT_EQ(t->work2, nullptr);
        EXPECT_EQ(DeferredReleasePending(), pending + 1) << "the work freed, and only it";
        TaskDelete(t); // nothing of the work is freed twice (ASan would tell)
    }
    EnemyTagCounters[7] = savedCount;
    EnemyLockOnReleaseHook = savedHook;
}

// With a model and a texture list, full rotation or near lights selects ComObjDisplay, and the
// clip flag alone leaves the yaw-only display. If either pointer is null, display stays null even
// with full rotation asked for.
TEST_F(ComObjTest, InitChoosesItsDisplayByFlagsAndModels) {
    auto* tex = reinterpret_cast<qzTexList*>(g_texList);
    struct Case {
        std::uint8_t flags;
        bool model, list;
        TaskFunc display;
    } cases[] = {
        {0, true, true, ComObjDisplayYaw},
        {kComObjClipEveryFrame, true, true, ComObjDisplayYaw},
        {kComObjFullRotation, true, true, ComObjDisplay},
        {kComObjNearLights | kComObjClipEveryFrame, true, true, ComObjDisplay},
        {kComObjFullRotation, true, false, nullptr},
        {kComObjFullRotation, false, true, nullptr},
    };
    // The player stands where the objects are placed, so the cases with the clip flag are in range
    // and ComObjInit returns 1.
    AddPlayer(0, 0, {0, 0, 0});
    for (const Case& c : cases) {
        Task* t = Place(NullTaskFunc, {0, 0, 0});
        ASSERT_EQ(ComObjInit(c.flags, t, c.model ? g_model : nullptr, nullptr, 0, c.list ? tex : nullptr), 1);
        EXPECT_EQ(t->display, c.display) << int(c.flags) << c.model << c.list;
        EXPECT_EQ(t->entity->colli, nullptr);
        TaskDelete(t);
    }
}

TEST_F(ComObjTest, AnUnplacedObjectClipsAt410) {
    AddPlayer(0, 0, {0, 0, 0});
    for (float x : {409.0f, 411.0f}) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "code");
        t->entity->pos = {x, 0, 0};
        const int kept = ComObjInit(kComObjClipEveryFrame, t, nullptr, &g_sphere, 1, nullptr);
        EXPECT_EQ(kept, x < 410.0f ? 1 : 0) << x;
        // A return of 0 means ComObjInit has already arranged the deletion. The task must not be
        // deleted again here; a frame lets it go.
        if (kept) TaskDelete(t);
        else Frame();
    }
}

TEST_F(ComObjTest, DisplayPopsOnlyWhatItPushed) {
    // Fill the stack to its last slot: the display cannot push, so it must
    // neither draw nor pop the caller's matrix.
    OwnStack stack;
    while (qzMtxPush()) {
    }
    qzMatrix* top = qzMatrixStack.top;
    // The pointer alone would not show a transform written without a push, so the matrix contents
    // are kept as well. The nonzero position and yaw below make such a write visible.
    qzMatrix before = *top;
    Task* t = Place(NullTaskFunc, {5, 6, 7});
    t->entity->rot.y = 0x4000;
    t->entity->action = kComObjFullRotation;
    ComObjDisplay(t);
    ComObjDisplayYaw(t);
    EXPECT_EQ(qzMatrixStack.top, top);
    EXPECT_EQ(std::memcmp(&before, top, sizeof before), 0);
    // With room it comes back to where it started.
    qzMatrixStackInit();
    qzMatrix* base = qzMatrixStack.top;
    ComObjDisplay(t);
    EXPECT_EQ(qzMatrixStack.top, base);
    TaskDelete(t);
}

// An unmarked child sets bit index: 3 gives 0x08. A marked child owns two bits from 2 * index:
// index 2 gives 0x10, and a nonzero catcher adds 0x20, making 0x30.
TEST_F(ComObjTest, HitChildrenSetTheirBitsInTheParent) {
    Task* parent = Place(NullTaskFunc, {0, 0, 0});
    struct Case {
        bool marked;
        int index;
        std::uint8_t marker;
        std::uint8_t bits;
    } cases[] = {
        {false, 0, 255, 0x01},
        {false, 3, 255, 0x08},
        {true, 2, 255, 0x30},  // bit 4 and, with a marker, bit 5
        {true, 2, 0, 0x10},
        {true, 0, 255, 0x03},
    };
    for (const Case& c : cases) {
        // The parent serves all the cases, so bits left from the one before would spoil the
        // comparison.
        parent->entity->command = 0;
        const qzVector at{1, 2, 3};
        Task* child = c.marked ? ComObjCreateChildAtMarked(parent, &at) : ComObjCreateChildAt(parent, &at);
        ASSERT_NE(child, nullptr);
        child->entity->index = static_cast<std::uint8_t>(c.index);
        Frame();  // start: target shape, enemy work
        ASSERT_NE(child->entity->colli, nullptr);
        EXPECT_EQ(child->entity->colli->type, 2);
        EXPECT_FALSE(child->entity->colli->flags & kColliProximity);
        static_cast<EnemyWork*>(child->work2)->catcher = c.marker;
        // Stands in for a hit. Within two frames the child passes its bits to the parent and
        // deletes itself, which empties firstChild.
        child->entity->flags |= 0x4;
        Frame(2);
        EXPECT_EQ(parent->entity->command, c.bits) << c.marked << c.index;
        EXPECT_EQ(parent->firstChild, nullptr);
    }
    TaskDelete(parent);
}

TEST_F(ComObjTest, ChildrenOfADyingParentRegisterNothing) {
    Task* parent = Place(NullTaskFunc, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* hit = ComObjCreateHitChildAt(parent, &at, 1, &ComObjTargetShape);
    const qzAngle3 rot{0, 0x4000, 0};
    // A quarter turn about y swaps the x and z half-sizes, so 10 and 3 must change places while y
    // is left alone.
    const qzVector half{10, 2, 3};
    Task* box = ComObjCreateBoxChild(parent, &rot, &half);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(box, nullptr);
    // The box sits 30 along the turned -z axis; its half-size turned too.
    EXPECT_NEAR(box->entity->pos.x, -30.0f, 1e-3f);
    EXPECT_NEAR(box->entity->scale.x, 3.0f, 1e-3f);
    EXPECT_NEAR(box->entity->scale.z, 10.0f, 1e-3f);
    EXPECT_EQ(box->entity->mode, 23);
    // The exec functions are called directly, without a frame, so the lists are emptied by hand
    // and hold only what these calls register.
    CollisionListsReset();
    ComObjHitChildExec(hit);
    ComObjBoxChildExec(box);
    EXPECT_TRUE(InList(2, hit));
    EXPECT_TRUE(InList(2, box));
    CollisionListsReset();
    // An exec of TaskDelete marks a task that is about to go. The children look at this field of
    // their parent before registering.
    parent->exec = TaskDelete;
    ComObjHitChildExec(hit);
    ComObjBoxChildExec(box);
    EXPECT_EQ(CollisionLists.counts[2], 0);
    TaskDelete(parent);
}

TEST_F(ComObjTest, ColumnDropsTheObjectsStandingAbove) {
    Task* low = Place(NullTaskFunc, {0, 0, 0});
    Task* high = Place(NullTaskFunc, {0, 20, 0});
    Task* side = Place(NullTaskFunc, {8, 20, 0});     // 8 away: not above
    Task* level = Place(NullTaskFunc, {0, 11, 0});    // not above 11
    // Just inside both limits: 7.9 is under the 8 sideways and 11.1 is over the 11 upwards.
    Task* near = Place(NullTaskFunc, {7.9f, 11.1f, 0});
    for (Task* t : {low, high, side, level, near}) ASSERT_EQ(ComObjColumnRegister(t), 1);
    const qzVector p = low->entity->pos;
    ComObjColumnDropAbove(&p);
    EXPECT_FLOAT_EQ(high->entity->scale.y, 20.0f);
    // The number of drops is kept in the placement entry, so it outlasts the column registration
    // and can be applied again.
    EXPECT_EQ(high->setEntry->user, 1);
    EXPECT_FLOAT_EQ(near->entity->scale.y, 20.0f);
    EXPECT_FLOAT_EQ(side->entity->scale.y, 0.0f);
    EXPECT_FLOAT_EQ(level->entity->scale.y, 0.0f);
    EXPECT_FLOAT_EQ(low->entity->scale.y, 0.0f);
    // Placed again, an object keeps the drops it made.
    ComObjColumnRelease(high);
    // Puts the object back at its placed height. Registering then applies the stored drop: 20 - 1
    // * 20 = 0.
    high->entity->pos.y = 20.0f;
    ComObjColumnRegister(high);
    EXPECT_FLOAT_EQ(high->entity->pos.y, 0.0f);
    for (Task* t : {low, high, side, level, near}) {
        ComObjColumnRelease(t);
        TaskDelete(t);
    }
    for (Task* slot : ComObjColumnTable) EXPECT_EQ(slot, nullptr);
}

TEST_F(ComObjTest, TheColumnTableHoldsAtMost256) {
    std::vector<Task*> tasks;
    for (int i = 0; i < kComObjColumnSlots; ++i) {
        tasks.push_back(TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "c"));
        // With this destructor, deleting a task also frees its slot, which the step with tasks[5]
        // relies on. The extra task has none and is released by hand.
        tasks.back()->destructor = ComObjColumnRelease;
        ASSERT_EQ(ComObjColumnRegister(tasks.back()), 1);
    }
    Task* extra = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "c");
    EXPECT_EQ(ComObjColumnRegister(extra), 0);
    TaskDelete(tasks[5]);
    EXPECT_EQ(ComObjColumnRegister(extra), 1);
    EXPECT_EQ(ComObjColumnTable[5], extra);
    ComObjColumnRelease(extra);
    TaskDelete(extra);
}

// The arguments are the start of the rise, the period and the fade length. Frame 4 gives 1 - 4 / 8
// = 0.5, the factor is 0 from 8 to 40, frame 41 gives 1 / 8, and frame 80 wraps to 0 and full
// brightness.
TEST(BlinkTest, FactorOverThePeriod) {
    struct Row {
        unsigned frame;
        float factor;
    } rows[] = {{0, 1.0f}, {4, 0.5f}, {7, 0.125f}, {8, 0.0f}, {20, 0.0f}, {40, 0.0f},
                {41, 0.125f}, {44, 0.5f}, {47, 0.875f}, {48, 1.0f}, {60, 1.0f}, {80, 1.0f}};
    const std::uint32_t saved = StageFrameCounter;
    for (const Row& r : rows) {
        StageFrameCounter = r.frame;
        EXPECT_FLOAT_EQ(BlinkFactor(40, 80, 8), r.factor) << r.frame;
    }
    StageFrameCounter = saved;
}

// The same timing drives a grey between 0x80 and 0xFF with alpha kept full. Frame 7 has factor
// 0.125, so 128 + 127 * 0.125 = 143.875 comes out as 0x90; the halfway 191.5 at frame 44 comes out
// as 0xBF.
TEST(BlinkTest, GreyColour) {
    struct Row {
        unsigned frame;
        std::uint32_t colour;
    } rows[] = {{0, 0xFFFFFFFFu}, {20, 0xFF808080u}, {7, 0xFF909090u}, {8, 0xFF808080u},
                {40, 0xFF808080u}, {44, 0xFFBFBFBFu}, {48, 0xFFFFFFFFu}, {80, 0xFFFFFFFFu}};
    const std::uint32_t saved = StageFrameCounter;
    for (const Row& r : rows) {
        StageFrameCounter = r.frame;
        EXPECT_EQ(BlinkGreyColour(), r.colour) << r.frame;
    }
    StageFrameCounter = saved;
}

TEST_F(ComObjTest, DummySoundTaskCountsDownAndEnds) {
    const qzVector at{0, 0, 0};
    ComObjPlaySe(5, &at);
    // ComObjPlaySe is not asked for a task here, so the new one is picked up as the head of level
    // 3.
    Task* t = TaskLevelHeads[3];
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "ComObjDmySe");
    EXPECT_GE(t->entity->counter, 4);
    EXPECT_LE(t->entity->counter, 11);
    EXPECT_GE(t->entity->command, 1);
    EXPECT_LE(t->entity->command, 2);
    int frames = 0;
    // The cap of 100 turns a task that never ends into a failed check instead of an endless loop.
    while (TaskLevelHeads[3] && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(TaskLevelHeads[3], nullptr);
    // At least the first timer and one reload of 6 or more.
    EXPECT_GE(frames, 4 + 6);
}

TEST_F(ComObjTest, ModModDrawsNothingAndOnlyClips) {
    Task* t = Place(ObjectModMod, {0, 0, 0}, {}, {0, 0, 3});
    AddPlayer(0, 0, {0, 0, 0});
    Frame();
    EXPECT_EQ(t->exec, ObjectClipOnly);
    EXPECT_EQ(t->entity->counter, 1);
    EXPECT_EQ(t->entity->colli, nullptr);
    // A stack of its own gives display a valid matrix to work on and a known top to compare with
    // afterwards.
    OwnStack stack;
    qzMatrix* base = qzMatrixStack.top;
    t->display(t);
    EXPECT_EQ(qzMatrixStack.top, base);
}

// Floats this large lie 128 apart. The last one below 2^31, 2147483520, already yields the int
// maximum, while the next lower, 2147483392, converts exactly. Larger magnitudes clamp to the
// nearer limit and NaN gives 0.
TEST(ComObjParamIntTest, TruncatesTowardZeroWithinTheIntRange) {
    struct Case {
        float value;
        int result;
    } cases[] = {{2.9f, 2},           {-2.9f, -2},          {0.0f, 0},
                 {2147483520.0f, 2147483647}, {2147483392.0f, 2147483392}, {1e20f, 2147483647},
                 {-2147483648.0f, -2147483647 - 1}, {-1e20f, -2147483647 - 1}, {std::nanf(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(ComObjParamInt(c.value), c.result) << c.value;
}

} // namespace
