// Stage 37's own tasks: where bubbles start and how they rise and end, the
// core's hum by the camera's distance, the wall that stops being solid while
// time stands, the cover pieces without a pooled land record, the cover
// opened by switch 4 and the closing shot that clears the stage 721 frames
// after the clear switch reads pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_switch.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stg37_FinalBaseSorla/ef_cc2_background.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace ef_cc2_background_test {

// Covers the stage's effects, collision, cover and closing shot in two ways. The helpers that take
// their inputs as arguments are checked against rows of numbers. The tasks are built by their
// create functions and run by calling exec by hand, one call standing for one frame, with
// entity->command as their state. They meet through globals such as TimeStopMask, SwitchStates,
// ClearSwitchTask and PlayerControlEnabled, so a test sets those before the call that should
// notice them, and Stage37TasksTest puts the ones it changes back.
TEST(Stage37Bubbles, StartPlaceByKindAndDraws) {
    // A side below 0.5 gives positive x, and 0.5 itself already gives negative. Depth moves z away
    // from the near edge: 110 units for kind A, so 0.5 gives -495 - 55 = -550, and 150 for kind B,
    // so 0.2 gives -800 - 30 = -830. The size is 0.5 plus half of grow. The rise is the climb from
    // start to top over 960 frames: (150 + 190) / 960 = 0.3541667.
    struct Row {
        int kind;
        float side, depth, grow;
        qzVector at;
        float top, rise, size;
    } const rows[] = {
        {kStage37BubbleA, 0.49f, 0.0f, 0.0f, {115.0f, -190.0f, -495.0f}, 150.0f, 0.3541667f, 0.5f},
        {kStage37BubbleA, 0.5f, 0.5f, 1.0f, {-115.0f, -190.0f, -550.0f}, 150.0f, 0.3541667f, 1.0f},
        {kStage37BubbleB, 0.25f, 1.0f, 0.5f, {135.0f, -150.0f, -950.0f}, 25.0f, 0.1822917f, 0.75f},
        {kStage37BubbleB, 0.75f, 0.2f, 0.2f, {-135.0f, -150.0f, -830.0f}, 25.0f, 0.1822917f, 0.6f},
    };
    for (const Row& row : rows) {
        qzVector at{};
        // Starts with nines in the three integer fields, so that the zero cell, the zero age and
        // the frame 77 must come from the placement.
        Stage37Bubble b{9, 9, 9, 0.0f, 0.0f, 0.0f};
        Stage37BubblePlace(row.kind, row.side, row.depth, row.grow, 77u, &at, &b);
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " side " << row.side);
        EXPECT_FLOAT_EQ(at.x, row.at.x);
        EXPECT_FLOAT_EQ(at.y, row.at.y);
        EXPECT_NEAR(at.z, row.at.z, 1e-3f);
        EXPECT_FLOAT_EQ(b.top, row.top);
        EXPECT_FLOAT_EQ(b.rise, row.rise);
        EXPECT_FLOAT_EQ(b.size, row.size);
        EXPECT_EQ(b.lastFrame, 77);
        EXPECT_EQ(b.cell, 0);
        EXPECT_EQ(b.age, 0);
    }
}

TEST(Stage37Bubbles, RiseOncePerFrameTurnCellsOnOddFramesAndEndAboveTheTop) {
    // Last frame 10, cell 58, age 0, top 1, rise 0.25 and size 1. Two cell turns are enough to
    // reach the wrap from 59 to 0.
    Stage37Bubble b{10, 58, 0, 1.0f, 0.25f, 1.0f};
    qzVector at{0.0f, 0.5f, 0.0f};
    // The frame number guards against a second call in one frame: when it equals the recorded one,
    // neither height nor age moves.
    EXPECT_FALSE(Stage37BubbleStep(&b, &at, 10u)) << "the recorded frame again";
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_EQ(b.age, 0);
    struct Row {
        std::uint32_t t;
        int cell;
        float y;
        bool ends;
    } const rows[] = {
        {11u, 59, 0.75f, false}, // odd: the cell turns
        {12u, 59, 1.0f, false},  // even: it stays; at the top, not above it
        {13u, 0, 1.25f, true},   // 59 wraps to 0; above the top
    };
    // Age grows on even frames too, unlike the cell, so it is counted apart from the rows.
    int age = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(Stage37BubbleStep(&b, &at, row.t), row.ends) << "t " << row.t;
        EXPECT_EQ(b.cell, row.cell) << "t " << row.t;
        EXPECT_FLOAT_EQ(at.y, row.y) << "t " << row.t;
        EXPECT_EQ(b.lastFrame, static_cast<std::int32_t>(row.t)) << "t " << row.t;
        EXPECT_EQ(b.age, ++age) << "t " << row.t;
    }
}

// The scale swings a tenth either side of the bubble's size over 64 frames: 1.1 times at age 0,
// the plain size at 16, 0.9 times at 32 and 1.1 times again at 64. With a size of 0.8 that starts
// at 0.88.
TEST(Stage37Bubbles, ScaleSwellsWithAge) {
    struct Row {
        int age;
        float scale;
    } const rows[] = {{0, 1.1f * 0.8f}, {16, 0.8f}, {32, 0.9f * 0.8f}, {64, 1.1f * 0.8f}};
    for (const Row& row : rows) {
        const Stage37Bubble b{0, 0, row.age, 0.0f, 0.0f, 0.8f};
        EXPECT_NEAR(Stage37BubbleScale(b), row.scale, 1e-4f) << "age " << row.age;
    }
}

// Distance is measured from a vertical core running from y = 0 to 280 with a radius of 25, so a
// camera on its axis is at -25. The rows fit 120 - d * 145 / 300 with the fraction dropped: d = 75
// gives 83.75, heard as 83. At exactly 300 the hum still plays at -25; the cut comes just beyond.
TEST(Stage37CoreHum, VolumeByDistanceFromTheCoreAndSilentBeyond300) {
    struct Row {
        qzVector camera;
        bool hums;
        int volume;
    } const rows[] = {
        {{0.0f, 140.0f, -240.0f}, true, 132},  // on the axis: d = -25
        {{0.0f, 380.0f, -240.0f}, true, 83},   // 100 past the top end: d = 75
        {{0.0f, -50.0f, -240.0f}, true, 107},  // 50 below the bottom end: d = 25
        {{325.0f, 100.0f, -240.0f}, true, -25}, // d = 300 exactly
        {{325.5f, 100.0f, -240.0f}, false, 0},  // just beyond
    };
    for (const Row& row : rows) {
        int volume = 999;
        EXPECT_EQ(Stage37CoreHum(row.camera, &volume), row.hums) << "x " << row.camera.x << " y " << row.camera.y;
        // The volume is checked only when the function reports a hum, so its content after a false
        // result is left open.
        if (row.hums) {
            EXPECT_EQ(volume, row.volume) << "x " << row.camera.x << " y " << row.camera.y;
        }
    }
}

// Fixture for the tasks. It replaces StageClearHook with a recorder, switches player 0's input on
// and remembers the globals that the tasks and tests write.
class Stage37TasksTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedClear_ = StageClearHook;
        StageClearHook = [](int player) { Clears().push_back(player); };
        // The list is a function static, reachable from a hook that captures nothing, and it lives
        // on between tests. Clears of an earlier test would otherwise be counted here.
        Clears().clear();
        savedControl_ = PlayerControlEnabled[0];
        PlayerControlEnabled[0] = 1;
        savedStop_ = TimeStopMask;
        savedView_ = LandViewMask[0];
    }
    void TearDown() override {
        for (qzObject* node : taken_) LandDynamicFree(node);
        TaskDeleteAll();
        // The switch task has just been deleted, so the global must not go on pointing at it when
        // a later closing task looks for a switch.
        ClearSwitchTask = nullptr;
        StageClearHook = savedClear_;
        PlayerControlEnabled[0] = savedControl_;
        TimeStopMask = savedStop_;
        LandViewMask[0] = savedView_;
        ObjectLandTest::TearDown();
    }
    static std::vector<int>& Clears() {
        static std::vector<int> clears;
        return clears;
    }
    // Takes pool records until the allocator returns null, and keeps them for TearDown to give
    // back.
    void EmptyThePool() {
        while (qzObject* node = LandDynamicAlloc()) taken_.push_back(node);
    }
    // A clear switch already pressed down.
    Task* PressedSwitch() {
        // The switch gets its work4 from its first exec, so the state can only be forced to 2
        // after that call. Null comes back when either step fails, and the caller asserts on it.
        Task* sw = PlaceKept(ObjectClearSwitch, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
        if (sw) sw->exec(sw);
        if (!sw || !sw->work4) return nullptr;
        static_cast<ClearSwitchWork*>(sw->work4)->state = 2;
        return sw;
    }
    std::vector<qzObject*> taken_;
    void (*savedClear_)(int){};
    std::uint8_t savedControl_{};
    std::uint8_t savedStop_{};
    std::uint32_t savedView_{};
};

// Both tasks enter list 4 when they run. With time flowing the count is 2; with it stopped the
// wall stays out and only the poison is left, giving 1.
TEST_F(Stage37TasksTest, WallIsSolidOnlyWhileTimeFlowsAndThePoisonAlways) {
    Task* poison = PoisonColiCreate();
    Task* wall = FallColiCreate();
    ASSERT_NE(poison, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(poison->entity->pos.y, 133.0f);
    EXPECT_FLOAT_EQ(wall->entity->pos.z, -243.0f);
    for (const std::uint8_t stop : {std::uint8_t{0}, std::uint8_t{1}}) {
        TimeStopMask = stop;
        // The lists keep adding up until they are reset. Without this the second pass would also
        // count the entries of the first.
        CollisionListsReset();
        poison->exec(poison);
        wall->exec(wall);
        EXPECT_EQ(CollisionLists.counts[4], stop ? 1 : 2) << "time stop " << int(stop);
    }
}

// A cover piece copies the template's position into a pooled record held in work4. With the pool
// empty the task is still created, with a null work4, and both its exec and its deletion have to
// cope with that.
TEST_F(Stage37TasksTest, CoverPiecesStandWithoutLandWhenThePoolIsEmpty) {
    qzObject tmpl{};
    tmpl.pos[0] = 12.0f;
    Task* withLand = BgColiCreate(&tmpl, kStage37CoverClosedReach, 0x1);
    ASSERT_NE(withLand, nullptr);
    ASSERT_NE(withLand->work4, nullptr);
    EXPECT_FLOAT_EQ(static_cast<qzObject*>(withLand->work4)->pos[0], 12.0f);
    EXPECT_FLOAT_EQ(withLand->spare1.f, kStage37CoverClosedReach);
    EmptyThePool();
    ASSERT_FALSE(taken_.empty());
    Task* without = BgColiCreate(&tmpl, kStage37CoverOpenReach, 0x81);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->work4, nullptr);
    without->exec(without);
    EXPECT_TRUE(without->entity->flags & 0x100);
    TaskDelete(without); // releases no land
    // The piece with land gives its record back to the pool.
    TaskDelete(withLand);
    // The pool was emptied before, so the record found here can only be the one that the deleted
    // piece gave back.
    qzObject* again = LandDynamicAlloc();
    EXPECT_NE(again, nullptr);
    // The record now belongs to the test, so TearDown has to return it.
    if (again) taken_.push_back(again);
}

// The reach picks the upper bits and the caller's flags stay in the lower ones. Both cover reaches
// give 0x40000000, while the small reach of 30 gives 0x60000000.
TEST_F(Stage37TasksTest, CoverLandFlagsCarryTheSizeClassOfTheReach) {
    EXPECT_EQ(Stage37CoverLandFlags(kStage37CoverClosedReach, 0x1), 0x40000001u);
    EXPECT_EQ(Stage37CoverLandFlags(kStage37CoverOpenReach, 0x81), 0x40000081u);
    EXPECT_EQ(Stage37CoverLandFlags(30.0f, 0x1), 0x60000001u);
}

// The call that sees the switch sets command 1 and takes input away. The loop makes one call fewer
// than kStage37CoverFrames, still in that state, and the next call completes the opening.
TEST_F(Stage37TasksTest, SwitchFourOpensTheCoverAfter480FramesEvenWhenTurnedOffAgain) {
    // A player is needed because the opening holds the counter of PlayerEntities[0] at 1 and puts
    // it back to 0 at the end.
    ASSERT_NE(AddPlayer(0, 5, {0.0f, 0.0f, 0.0f}), nullptr);
    Task* cover = BgCoverCreate();
    ASSERT_NE(cover, nullptr);
    Task* frame = static_cast<Task*>(cover->work2);
    ASSERT_NE(frame, nullptr);
    cover->exec(cover);
    EXPECT_EQ(cover->entity->command, 0) << "waits while switch 4 is off";
    SwitchStates[kStage37CoverSwitch] |= kSwitchOn;
    cover->exec(cover);
    EXPECT_EQ(cover->entity->command, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    // Turned off straight after the start, so the loop shows that the opening runs on its own
    // state and no longer asks the switch.
    SwitchStates[kStage37CoverSwitch] = 0;
    for (int i = 1; i < kStage37CoverFrames; ++i) {
        cover->exec(cover);
        ASSERT_EQ(cover->entity->command, 1) << "opening frame " << i;
        ASSERT_EQ(PlayerControlEnabled[0], 0) << "opening frame " << i;
        ASSERT_EQ(PlayerEntities[0]->counter, 1) << "opening frame " << i;
    }
    cover->exec(cover);
    EXPECT_EQ(cover->entity->command, 2);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(PlayerEntities[0]->counter, 0);
    EXPECT_EQ(cover->work2, nullptr) << "the frame piece is let go";
    // The frame piece is not deleted on the spot: its exec becomes TaskDelete, so it goes when it
    // is next run. That is why this pointer can still be read here.
    EXPECT_EQ(frame->exec, TaskDelete);
    ASSERT_NE(cover->work4, nullptr);
    EXPECT_FLOAT_EQ(static_cast<Task*>(cover->work4)->spare1.f, kStage37CoverOpenReach);
    // State 2 lasts for one call, and state 3 is the end: the call after it changes nothing.
    cover->exec(cover);
    EXPECT_EQ(cover->entity->command, 3);
    cover->exec(cover);
    EXPECT_EQ(cover->entity->command, 3);
}

// Two different waits are covered: no switch exists at all, then one exists but is not pressed.
// Neither may move the state or take the player's input away.
TEST_F(Stage37TasksTest, ClosingWaitsForThePressedSwitch) {
    Task* closing = BgAnimeCreate();
    ASSERT_NE(closing, nullptr);
    for (int i = 0; i < 3; ++i) closing->exec(closing);
    EXPECT_EQ(closing->entity->command, 0) << "no switch";
    Task* sw = PlaceKept(ObjectClearSwitch, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(sw, nullptr);
    // The switch's first exec is what puts it into ClearSwitchTask. Before that call the closing
    // task could not find it.
    sw->exec(sw);
    ASSERT_EQ(ClearSwitchTask, sw);
    closing->exec(closing);
    EXPECT_EQ(closing->entity->command, 0) << "switch not pressed";
    EXPECT_TRUE(Clears().empty());
    EXPECT_EQ(PlayerControlEnabled[0], 1);
}

// One call notices the press and sets command 1. Calls 1 to 120 keep it, calls 121 to 720 run in
// command 2, and call 721 reports the clear for player 0 and sets command 3. Input stays off
// throughout, including the change from 1 to 2.
TEST_F(Stage37TasksTest, ClosingClearsThe721stFrameAfterThePressWithoutInputThroughout) {
    ASSERT_NE(AddPlayer(0, 5, {0.0f, 0.0f, 0.0f}), nullptr);
    Task* closing = BgAnimeCreate();
    ASSERT_NE(closing, nullptr);
    ASSERT_NE(PressedSwitch(), nullptr);
    closing->exec(closing); // sees the press
    EXPECT_EQ(closing->entity->command, 1);
    for (int frame = 1; frame <= 720; ++frame) {
        closing->exec(closing);
        ASSERT_TRUE(Clears().empty()) << "cleared early at frame " << frame;
        ASSERT_EQ(PlayerControlEnabled[0], 0) << "input back at frame " << frame;
        ASSERT_EQ(closing->entity->command, frame <= 120 ? 1 : 2) << "frame " << frame;
    }
    closing->exec(closing);
    ASSERT_EQ(Clears().size(), 1u);
    EXPECT_EQ(Clears()[0], 0);
    EXPECT_EQ(closing->entity->command, 3);
    // Command 3 is final: running the task further must not report the clear a second time.
    for (int i = 0; i < 5; ++i) closing->exec(closing);
    EXPECT_EQ(Clears().size(), 1u) << "the clear is reported once";
}

} // namespace ef_cc2_background_test

namespace ef_cc2_background_test {

// The motion waits until counter 120, then advances one frame per count, so 149 gives 29. From 150
// on it jumps to the last frame, 39 of 40, without playing those between. A motion of zero frames
// gives 0 and not -1.
TEST(Stage37CoverMotion, WaitsThenCountsUpThenHoldsTheLastFrame) {
    const struct {
        int counter, frames, frame;
    } rows[] = {{0, 40, 0}, {119, 40, 0}, {120, 40, 0}, {121, 40, 1}, {149, 40, 29},
                {150, 40, 39}, {479, 40, 39}, {200, 0, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(Stage37CoverMotionFrame(row.counter, row.frames), row.frame)
            << "counter " << row.counter << " frames " << row.frames;
}

// A piece shows -1 while it is hidden and its motion frame otherwise. The first and second pieces
// use the counter itself, and the third runs 59 ahead, so 105 gives 164. The rows stand at both
// sides of the changes: 29 and 30, 65 and 66, 102 and 103, 104 and 105, 117 and 118, 120 and 121.
TEST(Stage37ClosingShot, PiecesOfTheFirstPartByCounter) {
    const struct {
        int c;
        bool fixed;
        int first, second, third;
    } rows[] = {
        {0, true, -1, -1, -1},     {29, true, -1, -1, -1},    {30, false, 30, -1, -1},   {65, false, 65, -1, -1},
        {66, false, -1, -1, -1},   {102, false, -1, -1, -1},  {103, false, -1, 103, -1}, {104, false, -1, 104, -1},
        {105, false, -1, 105, 164}, {117, false, -1, 117, 176}, {118, false, -1, -1, 177}, {120, false, -1, -1, 179},
        {121, false, -1, -1, -1},
    };
    for (const auto& row : rows) {
        const Stage37ClosingPieces p = Stage37ClosingPiecesAt(row.c);
        EXPECT_EQ(p.fixed, row.fixed) << "c " << row.c;
        EXPECT_EQ(p.first, row.first) << "c " << row.c;
        EXPECT_EQ(p.second, row.second) << "c " << row.c;
        EXPECT_EQ(p.third, row.third) << "c " << row.c;
    }
}

// The rotor repeats after 2 * frames - 1 counts and moves half a frame per count. With 180 frames
// the period is 359, so 358 gives 179 and 359 starts again at 0; with zero frames the result is 0.
// The water climbs 635 units in 180 counts, so count 90 gives 317.5.
TEST(Stage37BackgroundMotion, RotorPlaysAtHalfSpeedAndWaterSurfacesRepeatEvery180Frames) {
    struct Row {
        std::uint32_t t;
        int frames;
        float rotor;
    } const rows[] = {
        {0, 180, 0.0f},   {1, 180, 0.5f},  {358, 180, 179.0f}, {359, 180, 0.0f}, {360, 180, 0.5f},
        {5, 1, 0.0f},     {7, 2, 0.5f},    {8, 2, 1.0f},       {9, 2, 0.0f},     {100, 0, 0.0f},
        {0xFFFFFFFFu, 180, 36.0f}, // 4294967295 mod 359 = 72
    };
    for (const Row& row : rows) EXPECT_FLOAT_EQ(Stage37RotorFrame(row.t, row.frames), row.rotor) << row.t << " " << row.frames;
    struct Rise {
        std::uint32_t t;
        float rise;
    } const rises[] = {{0, 0.0f}, {90, 317.5f}, {179, 179.0f / 180.0f * 635.0f}, {180, 0.0f}, {361, 635.0f / 180.0f}};
    for (const Rise& row : rises) EXPECT_FLOAT_EQ(Stage37WaterRise(row.t), row.rise) << row.t;
}

TEST_F(Stage37TasksTest, BackgroundPassesPutTheRenderStateBack) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    // The block pointer has to be set before the init, so that the matrix stack starts in this
    // test's own memory.
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    const std::uint32_t flags = qzControlFlags;
    std::uint32_t words[3];
    std::copy(std::begin(RenderStateWords), std::end(RenderStateWords), words);
    for (const std::uint32_t view : {2u, 4u, 8u}) {
        LandViewMask[0] = view;
        // The flags and the two state words get values that a reset would hardly leave, so a pass
        // that clears them instead of restoring them fails. They are written again for each view
        // because both passes draw different parts by zone.
        qzControlFlags = 0x220u;
        RenderStateWords[1] = 0x31u;
        RenderStateWords[2] = 0x32u;
        Stage37BgDisplay(nullptr);
        EXPECT_EQ(qzControlFlags, 0x220u) << view;
        Stage37BgDisplay2(nullptr);
        EXPECT_EQ(qzControlFlags, 0x220u) << view;
        // Word 0 is not put back to an earlier value: after both passes it has to read 0x2500 in
        // each of the three views, and the constant colour has to be zero.
        EXPECT_EQ(RenderStateWords[0], 0x2500u) << view;
        EXPECT_EQ(RenderStateWords[1], 0x31u) << view;
        EXPECT_EQ(RenderStateWords[2], 0x32u) << view;
        for (float c : ConstantColor) EXPECT_EQ(c, 0.0f) << view;
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base) << "every push popped";
    }
    // The block pointer and the stack state belong together, since the state points into the
    // block. Restoring one alone would leave it pointing into the local array.
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
    qzControlFlags = flags;
    std::copy(std::begin(words), std::end(words), RenderStateWords);
}

} // namespace ef_cc2_background_test
