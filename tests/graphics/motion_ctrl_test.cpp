// The motion controller: end modes, row chaining, blends, phase-kept blends,
// the speed scale, the posed draw and the draw morphed by a shape motion.
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion_draw.h"
#include "tests/graphics/motion_test_support.h"
#include "tests/graphics/qz_test_support.h"

#include <cmath>

using motiontest::LowRecords;

namespace {

// What a row in hold mode reports once it has reached its end: both bits together, which the tests
// compare against the whole flags word so that a stray blend bit fails too.
constexpr std::uint16_t kEndHeld = kMotionCtrlEnd | kMotionCtrlHeld;

// Takes the fields in a different order from the table entry, so that the ones most tests leave
// alone can default. A next of -1 means no row follows, and a blend of -1 means the default
// length.
MotionTableEntry Row(std::int16_t mode, float start, float end, float speed, std::int32_t next = -1,
                     std::int32_t blend = -1, const qzMotion* motion = nullptr, std::int16_t kind = 0) {
    return {motion, mode, kind, next, blend, start, end, speed};
}

// A controller on row 0 at `frame`, ready to advance at scale 1.
MotionCtrl Started(const MotionTableEntry* table, float frame) {
    MotionCtrl ctrl;
    MotionCtrlInit(&ctrl, table);
    // Init puts the frame at the row's start, so the wanted frame has to be written after it.
    ctrl.current.frame = frame;
    // Init leaves the scale at 0, which would make the first update stand still.
    ctrl.speedScale = 1.0f;
    return ctrl;
}

// Updates until the blend is over; the number of updates it took.
int UpdatesToFinishBlend(MotionCtrl* ctrl) {
    int updates = 0;
    while (ctrl->flags & kMotionCtrlBlending) {
        MotionCtrlUpdate(ctrl);
        // The cap ends a blend that never finishes. The count returned is then 1001, which fails
        // the caller's comparison.
        if (++updates > 1000) break;
    }
    return updates;
}

} // namespace

TEST(MotionCtrl, EndModesAtTheEndOfTheRange) {
    struct Case {
        const char* name;
        MotionTableEntry row;
        float frame;  // before the update
        float frameAfter;
        std::uint16_t flags;
        int index;
        float start, end, speed;  // after
    };
    // Each case makes one update. A loop carries the overshoot: 29.5 + 1 = 30.5 comes back as 0.5.
    // The inclusive mode lets 30.5 stand and wraps at 31, one frame past the end. Hold and
    // ping-pong stop exactly on 30, and ping-pong also swaps start and end and negates the speed.
    // Mode 5 drops the overshoot when it changes rows, mode 6 adds it to the new start, and an
    // unknown mode simply runs on.
    const Case cases[] = {
        {"loop", Row(0, 0, 30, 1), 29.5f, 0.5f, kMotionCtrlEnd, 0, 0, 30, 1},
        {"loop, not yet", Row(0, 0, 30, 1), 28.5f, 29.5f, 0, 0, 0, 30, 1},
        {"loop backwards", Row(0, 30, 0, -1), 0.5f, 29.5f, kMotionCtrlEnd, 0, 30, 0, -1},
        {"inclusive plays the end frame", Row(1, 0, 30, 1), 29.5f, 30.5f, 0, 0, 0, 30, 1},
        {"inclusive wraps after it", Row(1, 0, 30, 1), 30.0f, 0.0f, kMotionCtrlEnd, 0, 0, 30, 1},
        {"inclusive backwards", Row(1, 30, 0, -1), 0.0f, 30.0f, kMotionCtrlEnd, 0, 30, 0, -1},
        {"hold", Row(3, 0, 30, 1), 29.5f, 30.0f, kEndHeld, 0, 0, 30, 1},
        {"next row", Row(5, 0, 30, 1, 1), 29.5f, 100.0f, kMotionCtrlEnd, 1, 100, 160, 2},
        {"next row, none", Row(5, 0, 30, 1), 29.5f, 30.5f, kMotionCtrlEnd, 0, 0, 30, 1},
        {"next row with the overshoot", Row(6, 0, 30, 1, 1), 29.5f, 100.5f, kMotionCtrlEnd, 1, 100, 160, 2},
        {"ping-pong", Row(7, 0, 30, 1), 29.5f, 30.0f, kMotionCtrlEnd, 0, 30, 0, -1},
        {"unknown mode", Row(9, 0, 30, 1), 29.5f, 30.5f, 0, 0, 0, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is the target of the cases that chain. Its kind of 7 shows that the whole row was
        // taken over, not just its range.
        const MotionTableEntry table[] = {c.row, Row(0, 100, 160, 2, -1, 5, nullptr, 7)};
        MotionCtrl ctrl = Started(table, c.frame);
        MotionCtrlUpdate(&ctrl);
        EXPECT_FLOAT_EQ(ctrl.current.frame, c.frameAfter);
        EXPECT_EQ(ctrl.flags, c.flags);
        EXPECT_EQ(ctrl.index, c.index);
        EXPECT_EQ(ctrl.kind, c.index == 1 ? 7 : 0);
        EXPECT_EQ(ctrl.current.start, c.start);
        EXPECT_EQ(ctrl.current.end, c.end);
        EXPECT_EQ(ctrl.current.speed, c.speed);
        // The getter's result is compared with bit 0 itself, so it has to return exactly 0 or 1.
        EXPECT_EQ(MotionCtrlIsEnd(&ctrl), c.flags & 1);
        EXPECT_EQ(MotionCtrlIsHeld(&ctrl), c.flags == kEndHeld ? 1 : 0);
    }
}

TEST(MotionCtrl, HoldAndPingPongRepeat) {
    const MotionTableEntry hold[] = {Row(3, 0, 30, 1)};
    MotionCtrl ctrl = Started(hold, 29.5f);
    // A held row does not fall silent: each further update stays on 30 and raises both flags
    // again.
    for (int i = 0; i < 3; ++i) {
        MotionCtrlUpdate(&ctrl);
        EXPECT_EQ(ctrl.current.frame, 30.0f);
        EXPECT_TRUE(MotionCtrlIsEnd(&ctrl));
        EXPECT_TRUE(MotionCtrlIsHeld(&ctrl));
    }

    const MotionTableEntry pingPong[] = {Row(7, 0, 4, 1)};
    ctrl = Started(pingPong, 0.0f);
    float frames[10];
    for (float& f : frames) {
        MotionCtrlUpdate(&ctrl);
        f = ctrl.current.frame;
    }
    // Each turning point shows once. Update 4 lands on 4 and reverses, so update 5 gives 3, and
    // update 8 does the same at 0.
    const float expected[10] = {1, 2, 3, 4, 3, 2, 1, 0, 1, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(frames[i], expected[i]) << "update " << i;
    // The end flag lasts for the update that reached it only.
    EXPECT_FALSE(MotionCtrlIsEnd(&ctrl));
}

TEST(MotionCtrl, InitStartsRowZeroAndItsFirstUpdateStandsStill) {
    // The start of 10, next of 2 and kind of 3 differ from zero, so values copied from the row
    // can't be mistaken for cleared ones.
    const MotionTableEntry table[] = {Row(0, 10, 40, 1, 2, -1, nullptr, 3), Row(0, 0, 1, 1), Row(0, 0, 1, 1)};
    MotionCtrl ctrl;
    MotionCtrlInit(&ctrl, table);
    EXPECT_EQ(ctrl.table, table);
    EXPECT_EQ(ctrl.index, 0);
    EXPECT_EQ(ctrl.nextIndex, 2);
    EXPECT_EQ(ctrl.kind, 3);
    EXPECT_EQ(ctrl.current.frame, 10.0f);
    EXPECT_EQ(ctrl.flags, 0);
    // Init clears the speed scale with everything else.
    MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.current.frame, 10.0f);
    // The update before moved by 1 * 0 frames and then put the scale back to 1, so this one moves
    // a full frame.
    MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.current.frame, 11.0f);
}

TEST(MotionCtrl, SpeedScaleCountsForOneUpdate) {
    const MotionTableEntry table[] = {Row(0, 0, 30, 0.5f), Row(0, 0, 30, 1, -1, 4)};
    MotionCtrl ctrl = Started(table, 0.0f);
    // With a row speed of 0.5, a scale of 2 gives 0.5 * 2 = 1 frame. The scale then falls back to
    // 1, so the second update adds 0.5.
    ctrl.speedScale = 2.0f;
    MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.current.frame, 1.0f);
    EXPECT_EQ(ctrl.speedScale, 1.0f);
    MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.current.frame, 1.5f);

    MotionCtrlSet(&ctrl, 1);
    ctrl.speedScale = 2.0f;
    MotionCtrlUpdate(&ctrl);
    // The scale speeds blends up as well: a length of 4 is a step of 0.25, doubled here to 0.5.
    EXPECT_EQ(ctrl.blend, 0.5f);
}

TEST(MotionCtrl, BlendLengths) {
    const MotionTableEntry table[] = {
        Row(0, 0, 30, 1),
        Row(0, 50, 80, 1, 0, -1),  // the default: 15 updates
        Row(0, 50, 80, 1, 0, 4),
        Row(0, 50, 80, 1, 0, 0),   // an infinite step: over with the next update
    };
    struct Case {
        int row;
        int returned, updates;
    };
    for (const Case& c : {Case{1, -1, 15}, Case{2, 4, 4}, Case{3, 0, 1}}) {
        SCOPED_TRACE(c.row);
        MotionCtrl ctrl = Started(table, 12.0f);
        // The return value is the length as the table has it, so a default comes back as -1
        // although 15 updates are used.
        EXPECT_EQ(MotionCtrlSet(&ctrl, c.row), c.returned);
        EXPECT_EQ(ctrl.flags, kMotionCtrlBlending);
        // While a blend runs, the next index names the row being blended into. Once it is over,
        // that row becomes the current one and its own next index replaces this value.
        EXPECT_EQ(ctrl.nextIndex, c.row);
        EXPECT_EQ(ctrl.next.frame, 50.0f);
        EXPECT_EQ(UpdatesToFinishBlend(&ctrl), c.updates);
        EXPECT_EQ(ctrl.index, c.row);
        EXPECT_EQ(ctrl.current.frame, 50.0f);
        EXPECT_EQ(ctrl.nextIndex, 0);  // the new row's next
    }

    // Without flag 0x4 the frames stand still while blending.
    MotionCtrl ctrl = Started(table, 12.0f);
    // The caller's length of 3 takes the place of the row's own, giving a step of 1/3.
    MotionCtrlSetBlend(&ctrl, 1, 3);
    MotionCtrlUpdate(&ctrl);
    EXPECT_FLOAT_EQ(ctrl.blend, 1.0f / 3);
    EXPECT_EQ(ctrl.current.frame, 12.0f);
    EXPECT_EQ(ctrl.next.frame, 50.0f);
    // One of the three updates has already been made, taking the blend to 1/3, so two remain.
    EXPECT_EQ(UpdatesToFinishBlend(&ctrl), 2);
}

TEST(MotionCtrl, HoldAndBlendIntoTheNextRow) {
    struct Case {
        std::int32_t ownBlend;
        int updates;  // to finish the blend
    };
    // A negative own length gives 1/|length|; otherwise the next row's length counts.
    for (const Case& c : {Case{-1, 1}, Case{-2, 2}, Case{10, 5}}) {
        SCOPED_TRACE(c.ownBlend);
        const MotionTableEntry table[] = {Row(4, 0, 30, 1, 1, c.ownBlend), Row(0, 100, 160, 1, -1, 5)};
        MotionCtrl ctrl = Started(table, 29.5f);
        // This update reaches the end, stops on 30 and starts the blend without advancing it, so
        // the updates counted below are the blend's full length.
        MotionCtrlUpdate(&ctrl);
        EXPECT_EQ(ctrl.current.frame, 30.0f);
        EXPECT_EQ(ctrl.flags, kMotionCtrlEnd | kMotionCtrlBlending);
        EXPECT_EQ(ctrl.nextIndex, 1);
        EXPECT_EQ(ctrl.next.frame, 100.0f);
        EXPECT_EQ(UpdatesToFinishBlend(&ctrl), c.updates);
        EXPECT_EQ(ctrl.index, 1);
        EXPECT_EQ(ctrl.current.frame, 100.0f);
    }

    // Without a next row it stays at the end, reporting the end each time.
    const MotionTableEntry alone[] = {Row(4, 0, 30, 1)};
    // With nothing to blend into, the mode clamps to 30 and raises the end flag alone; the held
    // flag belongs to mode 3.
    MotionCtrl ctrl = Started(alone, 29.5f);
    for (int i = 0; i < 2; ++i) {
        MotionCtrlUpdate(&ctrl);
        EXPECT_EQ(ctrl.current.frame, 30.0f);
        EXPECT_EQ(ctrl.flags, kMotionCtrlEnd);
    }
}

// Mode 2 blends a motion's end into its own start. The overshoot becomes the first blend progress,
// and the size of the row speed is the step. For the first case 29.75 + 0.5 = 30.25, so progress
// runs 0.25, 0.75, 1.25. The 0.25 beyond 1 is then carried into the loop as frames, in the
// direction of play: 0 + 0.25 forwards, 30 - 0.25 backwards.
TEST(MotionCtrl, LoopThroughABlendBackToTheStart) {
    struct Case {
        MotionTableEntry row;
        float frame, overshoot, frameAfter;
    };
    const Case cases[] = {
        {Row(2, 0, 30, 0.5f), 29.75f, 0.25f, 0.25f},
        {Row(2, 30, 0, -0.5f), 0.25f, 0.25f, 29.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.speed);
        const qzMotion motion{};
        const MotionTableEntry table[] = {c.row};
        MotionCtrl ctrl = Started(table, c.frame);
        // The row has no motion of its own, so one is set on the current side to show that the
        // blend copies it to the next side.
        ctrl.current.motion = &motion;
        MotionCtrlUpdate(&ctrl);
        EXPECT_EQ(ctrl.flags, kMotionCtrlEnd | kMotionCtrlBlending | kMotionCtrlLoopBlend);
        EXPECT_FLOAT_EQ(ctrl.blend, c.overshoot);
        EXPECT_EQ(ctrl.blendStep, 0.5f);
        EXPECT_EQ(ctrl.next.frame, c.row.start);
        EXPECT_EQ(ctrl.next.motion, &motion);
        // The frame is left past the end, at 30.25 or -0.25, neither wrapped nor clamped.
        EXPECT_EQ(ctrl.current.frame, c.frame + c.row.speed);  // the pose blended from
        MotionCtrlUpdate(&ctrl);
        // The end flag was for the update that reached the end; the two blend flags stay until the
        // blend is over.
        EXPECT_EQ(ctrl.flags, kMotionCtrlBlending | kMotionCtrlLoopBlend);
        MotionCtrlUpdate(&ctrl);  // progress 1.25
        EXPECT_EQ(ctrl.flags, 0);
        EXPECT_EQ(ctrl.blend, 1.0f);
        EXPECT_FLOAT_EQ(ctrl.current.frame, c.frameAfter);
        EXPECT_EQ(ctrl.index, 0);
    }
}

// A synced switch maps the current row's phase onto the new row. Frame 15 of 0 to 30 is one half,
// and half of 100 to 160 is 130. When both rows loop, both frames keep running through the blend,
// each at its own speed.
TEST(MotionCtrl, SyncBlendKeepsThePhaseAndRunsBothLoops) {
    const MotionTableEntry table[] = {
        Row(0, 0, 30, 1),
        Row(0, 100, 160, 2, 2, 4, nullptr, 5),
        Row(3, 100, 160, 2, -1, 4),
        Row(0, 10, 10, 1),  // a one-frame pose
    };
    MotionCtrl ctrl = Started(table, 15.0f);
    EXPECT_EQ(MotionCtrlSetSync(&ctrl, 1), 4);
    EXPECT_EQ(ctrl.flags, kMotionCtrlBlending | kMotionCtrlBothRun);
    EXPECT_EQ(ctrl.next.frame, 130.0f);  // half way, as the current row
    // Three of the blend's four updates: the current frame gains 3 * 1 and the next one 3 * 2.
    for (int i = 0; i < 3; ++i) MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.current.frame, 18.0f);
    EXPECT_EQ(ctrl.next.frame, 136.0f);
    MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.flags, 0);
    EXPECT_EQ(ctrl.index, 1);
    EXPECT_EQ(ctrl.nextIndex, 2);
    EXPECT_EQ(ctrl.kind, 5);
    // The fourth update still moves the new row, 136 + 2, before it takes over, so the motion does
    // not jump back to its start.
    EXPECT_EQ(ctrl.current.frame, 138.0f);  // the running frame carries on
    EXPECT_EQ(ctrl.blend, 0.0f);

    // Both frames wrap as loops while they blend.
    ctrl = Started(table, 29.5f);
    MotionCtrlSetSync(&ctrl, 1);
    MotionCtrlUpdate(&ctrl);
    EXPECT_FLOAT_EQ(ctrl.current.frame, 0.5f);
    EXPECT_FLOAT_EQ(ctrl.next.frame, 101.0f);  // 159 + 2 wrapped
    EXPECT_TRUE(ctrl.flags & kMotionCtrlBlending);

    // Into a row that does not loop: an ordinary blend with the phase kept.
    ctrl = Started(table, 15.0f);
    MotionCtrlSetSync(&ctrl, 2);
    // Row 2 holds at its end, so the flag for running both sides stays off and the frames below do
    // not move.
    EXPECT_EQ(ctrl.flags, kMotionCtrlBlending);
    MotionCtrlUpdate(&ctrl);
    EXPECT_EQ(ctrl.current.frame, 15.0f);
    EXPECT_EQ(ctrl.next.frame, 130.0f);

    // From a one-frame row there is no phase: the new row starts at its start.
    MotionCtrlSetNow(&ctrl, 3);
    MotionCtrlSetSync(&ctrl, 1);
    EXPECT_EQ(ctrl.next.frame, 100.0f);
}

// Clamping goes by the lower and the higher bound, not by start and end. In row 1, which runs from
// 40 down to 10, frame 5 therefore becomes 10 and frame 45 becomes 40.
TEST(MotionCtrl, FrameSetClampsIntoTheRange) {
    const MotionTableEntry table[] = {Row(0, 10, 40, 1), Row(0, 40, 10, -1)};
    MotionCtrl ctrl = Started(table, 10.0f);
    struct Case {
        int row;
        float frame, expected;
    };
    const Case cases[] = {{0, 5, 10},  {0, 25, 25}, {0, 45, 40},
                          {1, 5, 10},  {1, 25, 25}, {1, 45, 40}};
    for (const Case& c : cases) {
        MotionCtrlSetNow(&ctrl, c.row);
        MotionCtrlFrameSet(&ctrl, c.frame);
        EXPECT_EQ(ctrl.current.frame, c.expected) << "row " << c.row << " frame " << c.frame;
    }
}

class MotionCtrlDrawTest : public qztest::StackTest {
protected:
    // Builds the motions and nodes the draws use. As a member it lives for the whole test, while
    // controllers and contexts hold pointers to what it made.
    LowRecords low_;
};

TEST_F(MotionCtrlDrawTest, DrawsTheCurrentMotionOrTheBlendInProgress) {
    // The two motions differ in their frame counts, 31 and 61, so the count found in a context
    // tells which motion was put there.
    const qzMotion* walk = low_.Motion(kQzMotionPos, 1, 0, 31);
    const qzMotion* run = low_.Motion(kQzMotionPos, 1, 0, 61);
    const MotionTableEntry table[] = {Row(0, 0, 30, 1, -1, -1, walk), Row(0, 0, 60, 1, -1, 10, run)};
    const qzObject* tree = low_.Node(0, {}, {}, {1, 1, 1});
    MotionCtrl ctrl = Started(table, 7.0f);

    // Both draw functions must set up the same contexts, so one set of checks runs for each.
    for (auto draw : {MotionCtrlDraw, MotionCtrlDrawCollected}) {
        // Drops the blend the first pass left behind. No update ran in between, so row 0 at frame
        // 7 is still current.
        ctrl.flags = 0;
        draw(&ctrl, tree);
        EXPECT_EQ(qzMotionMain.frameCount, 31);
        EXPECT_EQ(qzMotionMain.frame, 7.0f);

        MotionCtrlSet(&ctrl, 1);
        draw(&ctrl, tree);
        EXPECT_EQ(qzMotionMain.frameCount, 31);  // motion A: the current one
        EXPECT_EQ(qzMotionMain.frame, 7.0f);
        EXPECT_EQ(qzMotionSecond.frameCount, 61);
        EXPECT_EQ(qzMotionSecond.frame, 0.0f);
        // The blend fills a second context, but the current-context pointer must be back on the
        // main one afterwards.
        EXPECT_EQ(qzMotionCurrent, &qzMotionMain);
    }
}

// The node callback takes nothing but the node, so its count has to be a global, set to 0 before
// each draw that is checked.
int g_nodesVisited = 0;
void CountNode(const qzObject*) { ++g_nodesVisited; }

// The shape motion runs at the controller's frames, the node callback reaches
// every node of the shape walk, and the walkers' callback switch is put back.
TEST_F(MotionCtrlDrawTest, ShapeDrawMorphsAtTheControllersFramesAndCallsBackAtEveryNode) {
    const qzMotion* walk = low_.Motion(kQzMotionPos, 3, 0, 31);
    const qzMotion* run = low_.Motion(kQzMotionPos, 3, 0, 61);
    const qzMotion* shape = low_.Motion(kQzMotionVertex, 3, 0, 61);
    // Row 1 starts at 4, so a second shape context that follows the blend's target can't be
    // confused with one left at 0 or given the current frame of 7.
    const MotionTableEntry table[] = {Row(0, 0, 30, 1, -1, -1, walk), Row(0, 4, 60, 1, -1, 10, run)};
    // Three nodes without models: root, its child and the child's sibling.
    qzObject* root = low_.Node(0, {}, {}, {1, 1, 1});
    qzObject* child = low_.Node(0, {}, {}, {1, 1, 1});
    qzObject* sibling = low_.Node(0, {}, {}, {1, 1, 1});
    root->child = child;
    child->sibling = sibling;
    MotionCtrl ctrl = Started(table, 7.0f);
    qzNodeCallbackSet(CountNode);

    // No row here reaches -1, so a context the draw failed to set would show up.
    qzShapeMain.frame = -1.0f;
    g_nodesVisited = 0;
    MotionCtrlDrawShape(&ctrl, root, shape);
    EXPECT_EQ(g_nodesVisited, 3);
    EXPECT_EQ(qzShapeMain.frame, 7.0f);
    EXPECT_EQ(qzShapeMain.channelFlags, kQzMotionVertex);
    EXPECT_EQ(qzMotionMain.frame, 7.0f);
    EXPECT_EQ(qzMotionMain.frameCount, 31);

    // During a blend both shape contexts follow their motions' frames.
    MotionCtrlSet(&ctrl, 1);
    ASSERT_TRUE(ctrl.flags & kMotionCtrlBlending);
    qzShapeSecond.frame = -1.0f;
    g_nodesVisited = 0;
    MotionCtrlDrawShape(&ctrl, root, shape);
    EXPECT_EQ(g_nodesVisited, 3);
    EXPECT_EQ(qzShapeMain.frame, 7.0f);
    EXPECT_EQ(qzShapeSecond.frame, 4.0f);
    EXPECT_EQ(qzMotionSecond.frameCount, 61);

    // The plain shape draw calls no node callback again afterwards.
    g_nodesVisited = 0;
    // The callback is still registered here, so a count of 0 shows that the shape walk's switch is
    // off again, not that the callback is gone.
    qzObjectDrawShapeMotion(walk, shape, root, 0.0f, nullptr, 0);
    EXPECT_EQ(g_nodesVisited, 0);

    // Without a shape motion it is the plain posed draw: no shape context set.
    ctrl.flags = 0;
    qzShapeMain.frame = -1.0f;
    g_nodesVisited = 0;
    MotionCtrlDrawShape(&ctrl, root, nullptr);
    EXPECT_EQ(g_nodesVisited, 3);
    // The -1 written above survives, which proves that the shape context was not touched.
    EXPECT_EQ(qzShapeMain.frame, -1.0f);
    EXPECT_EQ(qzMotionMain.frame, 7.0f);
    // The callback is global and this fixture adds no teardown of its own, so the test unregisters
    // it here.
    qzNodeCallbackSet(nullptr);
}

TEST(MotionCtrl, SwitchInPlaceKeepsTheDistanceFromTheRowStartWithoutABlend) {
    const MotionTableEntry table[] = {Row(0, 2, 10, 0.25f), Row(3, 20, 31, 0.5f, -1, 15), Row(3, 7, 7, 0.2f)};
    struct Case {
        float frame;
        int row;
        float after;
    } cases[] = {{2.0f, 1, 20.0f}, {5.5f, 1, 23.5f}, {3.0f, 2, 8.0f}};
    for (const Case& c : cases) {
        MotionCtrl ctrl = Started(table, c.frame);
        // The pending blend must not affect the result: the distance is still measured from row 0,
        // which is current until a blend finishes.
        MotionCtrlSet(&ctrl, 2); // a blend in progress is dropped
        MotionCtrlSwitchInPlace(&ctrl, c.row);
        EXPECT_EQ(ctrl.index, c.row);
        EXPECT_EQ(ctrl.flags, 0);
        EXPECT_FLOAT_EQ(ctrl.blend, 0.0f);
        EXPECT_FLOAT_EQ(ctrl.current.frame, c.after) << c.frame;
        EXPECT_FLOAT_EQ(ctrl.current.start, table[c.row].start);
    }
}
