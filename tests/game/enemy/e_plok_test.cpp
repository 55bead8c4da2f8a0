// The cameo object: the pose its placement picks, its action machine (action,
// input, next action), the motion table, the frozen pose while time stops,
// and its absence from two-player play.
#include "src/enemy/cameo/e_plok.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace e_plok_test {

// One motion for each entry below kPlokStillPose. The still entry gets none here, because
// PlokModelsLoad is expected to give it motion 0.
qzMotion g_motions[kPlokStillPose];
qzObject g_model;

class PlokTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_model = {};
        for (int i = 0; i < kPlokStillPose; ++i) {
            g_motions[i] = {};
            g_motions[i].frameCount = 20;
            // PlokMotionTable is a global, so these pointers stay in it until TearDown clears
            // them.
            PlokMotionTable[i].motion = &g_motions[i];
        }
        PlokModel = &g_model;
        TimeStopMask = 0;
        TwoPlayerMode = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        // Covers the whole table, including the still entry that SetUp skips, since PlokModelsLoad
        // may have pointed it at g_motions[0].
        for (EnemyMotionEntry& e : PlokMotionTable) e.motion = nullptr;
        PlokModel = nullptr;
        TimeStopMask = 0;
        TwoPlayerMode = 0;
        ObjectTest::TearDown();
    }
    // Places the cameo and runs it once, because the first run makes its work area and starts the
    // motion. In one-player mode the caller gets a task already in its pose action.
    Task* Cameo(float scaleX) {
        Task* t = PlaceKept(EnemyPlok, {0.0f, 0.0f, 0.0f}, {scaleX, 0.0f, 0.0f});
        if (t) EnemyPlok(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
};

TEST_F(PlokTest, ThePlacementScalePicksThePose) {
    // The scale is cut to a whole number, so 1.9 gives pose 1 and 23.99 gives 23; 24 and above and
    // the negative values give 0. Converting 1e10 or -3e9 to a 32-bit int is undefined in C++, so
    // those rows need the range checked before the cast. Pose and motion entry part at one place:
    // pose 23 plays entry 6.
    struct Row {
        float scaleX;
        int pose;
        int action;
        int entry;
    } rows[] = {
        {0.0f, 0, kPlokPose, 0},    {0.9f, 0, kPlokPose, 0},     {1.0f, 1, kPlokPoseOne, 1},
        {1.9f, 1, kPlokPoseOne, 1}, {2.0f, 2, kPlokPose, 2},     {6.5f, 6, kPlokPose, 6},
        {22.0f, 22, kPlokPose, 22}, {23.0f, 23, kPlokPose, 6},   {23.99f, 23, kPlokPose, 6},
        {24.0f, 0, kPlokPose, 0},   {-0.5f, 0, kPlokPose, 0},    {-1.0f, 0, kPlokPose, 0},
        {1e10f, 0, kPlokPose, 0},   {-3e9f, 0, kPlokPose, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scaleX);
        EXPECT_EQ(PlokPoseOf(row.scaleX), row.pose);
        Task* t = Cameo(row.scaleX);
        ASSERT_NE(W(t), nullptr);
        EXPECT_EQ(t->entity->command, row.pose);
        EXPECT_EQ(t->entity->action, row.action);
        EXPECT_EQ(W(t)->motion.current, row.entry) << "started by the first run";
        EXPECT_EQ(W(t)->motion.table, PlokMotionTable);
        EXPECT_EQ(W(t)->motion.object, &g_model);
        EXPECT_EQ(t->display, EnemyPlokDisplay);
        EXPECT_EQ(t->destructor, EnemyDestructor);
        EXPECT_EQ(t->entity->colli, nullptr) << "no collision";
        TaskDeleteAll();
    }
}

TEST_F(PlokTest, TheMotionTableLoopsEveryEntryIntoItself) {
    PlokModelsLoad();
    for (int i = 0; i < kPlokPoses; ++i) {
        SCOPED_TRACE(i);
        const EnemyMotionEntry& e = PlokMotionTable[i];
        EXPECT_EQ(e.playMode, 3);
        EXPECT_EQ(e.following, i);
        EXPECT_FLOAT_EQ(e.blendStep, 1.0f);
        // Later assignments override this default: entry 5 is in neither list and keeps 0.3, entry
        // 9 ends at 1.0, and the still entry ends at 0, so its frame does not move.
        float speed = 0.3f;
        for (int fast : {0, 1, 2, 7, 10, 11, 12, 21})
            if (i == fast) speed = 0.5f;
        for (int faster : {9, 14, 15})
            if (i == faster) speed = 1.0f;
        if (i == kPlokStillPose) speed = 0.0f;
        EXPECT_FLOAT_EQ(e.speed, speed);
    }
    EXPECT_EQ(PlokMotionTable[kPlokStillPose].motion, &g_motions[0]) << "the still pose is on motion 0";
}

enum Input { kNothing, kTimeStopped, kTwoPlayer };

TEST_F(PlokTest, TheActionMachine) {
    struct Row {
        int action;
        Input input;
        int next;
        bool retired;
        bool counts; // the timer and the pose move on
    } rows[] = {
        {kPlokPose, kNothing, kPlokPose, false, true},       {kPlokPoseOne, kNothing, kPlokPoseOne, false, true},
        {kPlokPose, kTimeStopped, kPlokPose, false, false},  {kPlokPoseOne, kTimeStopped, kPlokPoseOne, false, false},
        {kPlokPose, kTwoPlayer, kPlokPose, true, false},     {kPlokLeave, kNothing, kPlokRetire, true, false},
        {kPlokRetire, kNothing, kPlokRetire, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "action " << row.action << " input " << row.input);
        // Pose 5 plays entry 5, whose speed is 0.3; that is the step the counting rows expect of
        // the motion's frame.
        Task* t = Cameo(5.0f);
        EnemyPlok(t); // from the motion's switch into its loop
        EntityData* e = t->entity;
        // Forces the action under test onto a cameo that is already running. The counter's 7 must
        // then become 8 or stay.
        e->action = static_cast<std::uint8_t>(row.action);
        e->counter = 7;
        const float frame = W(t)->motion.frame;
        if (row.input == kTimeStopped) TimeStopMask = 1;
        if (row.input == kTwoPlayer) TwoPlayerMode = 1;
        EnemyPlok(t);
        EXPECT_EQ(e->action, row.next);
        EXPECT_EQ(t->exec == TaskDelete, row.retired);
        // Retiring must also clear both placement flags, so the entry no longer counts as present
        // or loaded.
        if (row.retired) {
            EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0);
        }
        EXPECT_EQ(e->counter, row.counts ? 8 : 7);
        if (row.counts)
            EXPECT_FLOAT_EQ(W(t)->motion.frame, frame + 0.3f);
        else
            EXPECT_FLOAT_EQ(W(t)->motion.frame, frame);
        // Without this the next row would start with time stopped or in two-player mode, as
        // TearDown runs only after the last row.
        TimeStopMask = 0;
        TwoPlayerMode = 0;
        TaskDeleteAll();
    }
}

TEST_F(PlokTest, ItIsNeverShownInTwoPlayerPlay) {
    TwoPlayerMode = 1;
    // Placed without Cameo's extra run, so that the run below is the first one and meets
    // two-player mode before any work area exists.
    Task* t = PlaceKept(EnemyPlok, {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    EnemyPlok(t);
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(t->work2, nullptr) << "retired before its first run";
    EXPECT_EQ(t->display, nullptr);
}

} // namespace e_plok_test
