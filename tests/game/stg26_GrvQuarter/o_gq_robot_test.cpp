// Stage 26's robots and eyes on a rectangular test route of 300 points two
// units apart: the hidden player is not seen and is chased once out of
// hiding; the 35.0 stand-off; a chase that loses contact on its 151st frame
// still raises the alarm and shrinks the cone once; a cooling robot detects
// nobody and shows no thruster glow; the spacing rule; the camera zones; the
// eye slots, the random pick, four eyes on four slots and the beam lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/o_gq_robot.h"
#include "src/stg26_GrvQuarter/stg26.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace o_gq_robot_test {

// The rectangle x -100 to 100, z 0 to 100 at height 50: point 120 is
// (100, 50, 40) on the edge x = 100.
RobotRoute g_route;

void BuildRoute() {
    for (int k = 0; k < kRobotRoutePoints; ++k) {
        // s is the distance run round the 600 unit edge. The remainder makes an entry at or past
        // kRobotLoopPoints repeat the start of the loop. Point 200 gives s = 400, which is x = 100
        // - 100 = 0 on the side z = 100.
        const int s = (k % kRobotLoopPoints) * 2;
        float x, z;
        if (s <= 200) x = -100.0f + static_cast<float>(s), z = 0.0f;
        else if (s <= 300) x = 100.0f, z = static_cast<float>(s - 200);
        else if (s <= 500) x = 100.0f - static_cast<float>(s - 300), z = 100.0f;
        else x = -100.0f, z = 100.0f - static_cast<float>(s - 500);
        g_route[k][0] = x;
        g_route[k][1] = 50.0f;
        g_route[k][2] = z;
    }
}

// Fixture that drives the robot by hand: tests create it, write touches into its collision records
// and call Step once per frame. The globals it sets are saved or cleared, so that one test leaves
// nothing for the next.
class RobotTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        BuildRoute();
        savedPad = PadInputLive;
        savedMask = LandViewMask[0];
        PadInputLive = 1;
        LandViewMask[0] = 0x8;
        RobotRouteCurrent = &g_route;
        // The player stands 20 beyond point 120 in z, which is the route's own point 130.
        player = AddPlayer(0, 5, {100.0f, 50.0f, 60.0f});
    }
    void TearDown() override {
        // Tasks are deleted before the globals are cleared, because deleting eyes changes
        // EyeLiveCount itself.
        TaskDeleteAll();
        RobotRouteCurrent = nullptr;
        RobotSlots[0] = RobotSlots[1] = nullptr;
        RobotAlarmWord = 0;
        EyeLiveCount = 0;
        EyeCandidateCount = 0;
        HideCoverLatch[0] = 0;
        PadInputLive = savedPad;
        LandViewMask[0] = savedMask;
        ObjectTest::TearDown();
    }
    // Creates the robot of slot 0 and returns its task, or null when the task list of level 2 is
    // empty or holds no robot.
    Task* MakeRobot() {
        ObjectRobotCreate(0);
        return TaskLevelHeads[2] ? FindRobot() : nullptr;
    }
    // The level's tasks form a ring, so the walk ends on meeting the head again. The head must not
    // be null, which MakeRobot checks first.
    static Task* FindRobot() {
        Task* head = TaskLevelHeads[2];
        Task* t = head;
        do {
            if (t->exec == ObjectRobotExec) return t;
            t = t->next;
        } while (t != head);
        return nullptr;
    }
    // One robot frame outside the task loop. The lists are emptied first so that shapes do not
    // pile up over a long chase. A touch written before the call is still seen by the robot.
    static void Step(Task* robot) {
        CollisionListsReset();
        CollisionQueryReset();
        ObjectRobotExec(robot);
        CollisionQueryReset();
    }
    // Sets each hit record to its no-contact values and clears the flags, so that the next Step
    // finds the contact lost.
    static void Untouch(Task* t) {
        for (CollisionHitRecord& h : t->entity->colli->hits) h = {0xFF, 0xFF, 0, nullptr};
        t->entity->colli->flags = 0;
    }
    Task* player = nullptr;
    std::uint8_t savedPad = 0;
    std::uint32_t savedMask = 0;
};

TEST_F(RobotTest, StartsOnPointOneTwentyInPatrol) {
    Task* robot = MakeRobot();
    ASSERT_NE(robot, nullptr);
    const ObjectRobotWork* w = RobotSlots[0];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->point, 120);
    EXPECT_EQ(w->state, kRobotPatrol);
    EXPECT_FLOAT_EQ(robot->entity->pos.x, 100.0f);
    EXPECT_FLOAT_EQ(robot->entity->pos.z, 40.0f);
}

TEST_F(RobotTest, HiddenPlayerIsNotSeenAndIsChasedOnceOutOfHiding) {
    Task* robot = MakeRobot();
    ASSERT_NE(robot, nullptr);
    ObjectRobotWork* w = RobotSlots[0];
    Step(robot); // the cone goes into its list
    ASSERT_EQ(w->registered, 1);
    // The player stays in the cone: each frame's pass records the touch.
    Touch(robot, player);
    // With the latch set, the same touch that later starts a chase must request nothing; -1 in
    // nextState means no change is pending.
    HideCoverLatch[0] = 1;
    Step(robot);
    EXPECT_EQ(w->nextState, -1);
    HideCoverLatch[0] = 0;
    Touch(robot, player);
    Step(robot);
    // A state change takes two steps: this one only puts the request in nextState, and the next
    // one makes it the state and sets nextState back to -1.
    EXPECT_EQ(w->nextState, kRobotChase);
    Touch(robot, player);
    Step(robot);
    EXPECT_EQ(w->state, kRobotChase);
    EXPECT_EQ(w->nextState, -1);
    // The chase enlarges the cone seven times, 30 to 210 and 25 to 175, so the player is harder to
    // lose.
    EXPECT_FLOAT_EQ(robot->entity->colli->shapes[0].a, 210.0f);
    EXPECT_FLOAT_EQ(robot->entity->colli->shapes[1].b, 175.0f);
    // Out of the cone: back to patrol with the cone at its size.
    Step(robot);
    // No touch was written before this step, and the chase is still short of its frame limit, so
    // the loss leads to patrol and not to the alarm.
    EXPECT_EQ(w->nextState, kRobotPatrol);
    EXPECT_EQ(robot->entity->colli->shapes[0].a, 30.0f);
    EXPECT_EQ(robot->entity->colli->shapes[1].b, 25.0f);
}

TEST_F(RobotTest, ChaserMovesOnlyBeyondThirtyFive) {
    struct Row {
        float gap;
        float moved;
    };
    // The start z of 40 plus 35 is exact in a float, so the first row tests the limit itself: at
    // exactly 35 the robot stands still, and just beyond it moves a full 0.7.
    const Row rows[] = {{35.0f, 0.0f}, {35.01f, 0.7f}};
    for (const Row& r : rows) {
        Task* robot = MakeRobot();
        ASSERT_NE(robot, nullptr);
        ObjectRobotWork* w = RobotSlots[0];
        w->nextState = kRobotChase;
        Touch(robot, player);
        const qzVector start = robot->entity->pos;
        player->entity->pos = {start.x, start.y, start.z + r.gap};
        Step(robot);
        const float dx = robot->entity->pos.x - start.x, dz = robot->entity->pos.z - start.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), r.moved, 1e-4f) << r.gap;
        // Each row needs a fresh robot at the start point. Deleting all tasks takes the player
        // too, so it is added again, and w must not be used after this.
        TaskDeleteAll();
        RobotSlots[0] = nullptr;
        player = AddPlayer(0, 5, {100.0f, 50.0f, 60.0f});
    }
}

TEST_F(RobotTest, ContactLostOnTheLastChaseFrameStillRaisesTheAlarm) {
    Task* robot = MakeRobot();
    ASSERT_NE(robot, nullptr);
    ObjectRobotWork* w = RobotSlots[0];
    w->nextState = kRobotChase;
    // The first pass already turns the request into the state, so it counts as chase frame one.
    // After the loop the chase has used all its frames without asking for a change.
    for (int f = 0; f < kRobotChaseFrames; ++f) {
        Touch(robot, player);
        Step(robot);
        ASSERT_EQ(w->state, kRobotChase) << f;
        ASSERT_EQ(w->nextState, -1) << f;
    }
    Untouch(robot);
    Step(robot);
    // This step meets both endings at once, the lost contact and the frame limit, and the alarm
    // must win over the return to patrol.
    EXPECT_EQ(w->nextState, kRobotAlarm);
    // The exact sizes show that the cone shrank once: a second division by seven would leave about
    // 4.3 instead of 30.
    EXPECT_EQ(robot->entity->colli->shapes[0].a, 30.0f);
    EXPECT_EQ(robot->entity->colli->shapes[1].a, 50.0f);
    Step(robot);
    EXPECT_EQ(w->state, kRobotAlarm);
    EXPECT_EQ(RobotAlarmWord, 1);
    // Entering the alarm state creates the four eyes in the same step that sets the alarm word.
    EXPECT_EQ(EyeLiveCount, 4);
}

TEST_F(RobotTest, CoolingRobotDetectsNobodyAndShowsNoThrusterGlow) {
    Task* robot = MakeRobot();
    ASSERT_NE(robot, nullptr);
    ObjectRobotWork* w = RobotSlots[0];
    w->cooldown = kRobotCooldownFrames;
    FrameCounter = 1;
    Step(robot);
    Touch(robot, player);
    FrameCounter = 3;
    Step(robot);
    EXPECT_EQ(w->nextState, -1);
    // The cooldown falls by one per step, and the touch before the second step neither stops it
    // nor starts a chase.
    EXPECT_EQ(w->cooldown, kRobotCooldownFrames - 2);
    EXPECT_EQ(w->glowCount, 0);
    // The exhaust still grows, which shows that the missing glow comes from the cooldown and not
    // from a skipped effect.
    EXPECT_EQ(w->exhaustCount, 4);
    FrameCounter = 0;
}

TEST_F(RobotTest, FollowerTooCloseBehindTheOtherHalts) {
    Task* robot = MakeRobot();
    ASSERT_NE(robot, nullptr);
    ObjectRobotWork* w = RobotSlots[0];
    // Only a work record stands in for the second robot; it has no task, so its point stays where
    // each row puts it.
    ObjectRobotWork other{};
    other.index = 1;
    RobotSlots[1] = &other;
    struct Row {
        int otherPoint;
        std::int32_t next;
    };
    // The patrol step takes the robot back from point 120 to point 119.
    const Row rows[] = {{119 - 149, -1}, {119 - 148, kRobotHalted}, {119 + 150, -1}};
    for (const Row& r : rows) {
        // The last step moved the robot and may have asked for a halt, so each row puts it back on
        // point 120 to make the same move to 119.
        w->nextState = -1;
        w->state = kRobotPatrol;
        w->point = 120;
        w->fraction = 0.0f;
        // Wraps a negative point into 0 to 300: 119 - 149 = -30 becomes 271, and 119 - 148 = -29
        // becomes 272.
        other.point = (r.otherPoint + 301) % 301;
        Step(robot);
        EXPECT_EQ(w->nextState, r.next) << r.otherPoint;
    }
    // The slot must be emptied before the local record goes out of scope, because the teardown
    // still deletes the robot's task.
    RobotSlots[1] = nullptr;
}

TEST(Stage26RobotSpacing, SameRuleForBothRobots) {
    struct Row {
        int c, o;
        bool tooClose;
    };
    // The rows fit one rule: c - o, with 301 added when negative, is too close below 149. So 0 -
    // 153 gives 148 and is too close, while 0 - 152 gives 149 and is not.
    const Row rows[] = {{148, 0, true}, {149, 0, false}, {0, 153, true}, {0, 152, false},
                        {120, 270, false}, {270, 120, false}, {5, 5, true}};
    for (const Row& r : rows) EXPECT_EQ(ObjectRobotTooClose(r.c, r.o), r.tooClose) << r.c << " behind " << r.o;
}

TEST(Stage26RobotZones, CameraZonesSeeTheirNeighbours) {
    struct Row {
        std::uint32_t camera, robot;
        bool seen;
    };
    // The bits are those Stage26ZoneOfPoint returns. 0x40000000 and 0x8 meet at z = 325, so one
    // sees the other; 0x2 and 0x4 lie at opposite ends in x and do not. A camera's own zone is not
    // seen in the rows that try it.
    const Row rows[] = {
        {0x40000000u, 0x8u, true},         {0x40000000u, 0x40000000u, false}, {0x8u, 0x8000000u, true},
        {0x8u, 0x4u, false},               {0x400000u, 0x400000u, false},     {0x800000u, 0x200000u, false},
        {0x4000000u, 0x2u, true},          {0x10000000u, 0x2000000u, true},   {0x2u, 0x4u, false},
    };
    for (const Row& r : rows) EXPECT_EQ(RobotZoneSeen(r.camera, r.robot), r.seen) << std::hex << r.camera << " " << r.robot;
}

TEST(Stage26EyePick, EveryRuntimeValuePicksAnEntryBelowTheCount) {
    for (int count = 1; count <= kEyeSlots; ++count)
        for (int k = 0; k < 32768; ++k) {
            // Dividing by 32768 is exact in a float and stays below 1. The largest value, 32767,
            // with 12 entries gives 11.9996, which must be cut to 11, the last valid index.
            const int i = EyePickIndex(static_cast<float>(k) / 32768.0f, count);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, count) << k << " of " << count;
        }
    EXPECT_EQ(EyePickIndex(0.5f, 12), 6);
    EXPECT_EQ(EyePickIndex(0.99f, 3), 2);
}

// Adds control of the camera to the robot fixture, since the distance to the camera decides which
// eye slots are free.
class EyeTest : public RobotTest {
protected:
    void SetUp() override {
        RobotTest::SetUp();
        savedView = CameraViews[0];
        savedIndex = CameraViewIndex;
        CameraViewIndex = 0;
        // Without a view no slot is ruled out, so a search offers all of them.
        CameraViews[0] = nullptr;
    }
    void TearDown() override {
        // Restored before the base teardown deletes the tasks, because a test may have pointed the
        // view at its own local.
        CameraViews[0] = savedView;
        CameraViewIndex = savedIndex;
        RobotTest::TearDown();
    }
    CameraView* savedView = nullptr;
    int savedIndex = 0;
};

// A camera 20 above slot 0's point is within 25 of slots 11, 0 and 1.
TEST_F(EyeTest, SlotsNearTheCameraAreNotFree) {
    CameraView view{};
    const qzVector& p = player->entity->pos;
    // Slot 0 lies 20 above the player and 25 away in z, so the camera is straight over it. The
    // slots close into a ring, which makes 11 a neighbour of 0; three of twelve drop out and nine
    // remain.
    view.position = {p.x, p.y + 40.0f, p.z + 25.0f};
    CameraViews[0] = &view;
    EyeCandidatesFind();
    EXPECT_EQ(EyeCandidateCount, 9);
    for (int k = 0; k < kEyeSlots; ++k) EXPECT_EQ(EyeSlotFree[k], (k == 0 || k == 1 || k == 11) ? 0 : 1) << k;
}

TEST_F(EyeTest, FourEyesTakeFourSlots) {
    // The search must run before any eye is created, because each creation takes its slot out of
    // the candidates found here.
    EyeCandidatesFind();
    ASSERT_EQ(EyeCandidateCount, kEyeSlots);
    for (int i = 0; i < 4; ++i) ObjectEyeCreate(i);
    EXPECT_EQ(EyeLiveCount, 4);
    EXPECT_EQ(EyeCandidateCount, kEyeSlots - 4);
    std::set<int> slots;
    for (Task* t = TaskLevelHeads[2]; t;) {
        if (t->exec == ObjectEyeExec) slots.insert(static_cast<ObjectEyeWork*>(t->work4)->slot);
        t = t->next;
        if (t == TaskLevelHeads[2]) break;
    }
    // A set drops duplicates, so a size of four proves that no two eyes share a slot.
    EXPECT_EQ(slots.size(), 4u);
    TaskDeleteAll();
    EXPECT_EQ(EyeLiveCount, 0);
}

TEST_F(EyeTest, BeamOfAnEyeFortyAway) {
    EyeCandidatesFind();
    ObjectEyeCreate(0);
    // The walk below has no other end than finding an eye, so it relies on the creation above.
    Task* eye = TaskLevelHeads[2];
    while (eye->exec != ObjectEyeExec) eye = eye->next;
    const qzVector& p = player->entity->pos;
    // Replaces the position from the randomly picked slot, so that the beam starts from a known
    // distance.
    eye->entity->pos = {p.x, p.y, p.z + 40.0f};
    auto* w = static_cast<ObjectEyeWork*>(eye->work4);
    ObjectEyeExec(eye); // state 0 asks for state 1
    struct Row {
        int frame;
        float length, shift;
    };
    // The beam grows 10 a frame to 200 at frame 20, then keeps its length and shifts back 10 a
    // frame: frame 29 gives -10 * 9 = -90.
    const Row rows[] = {{0, 0.0f, 0.0f}, {1, 10.0f, 0.0f}, {19, 190.0f, 0.0f}, {20, 200.0f, 0.0f},
                        {21, 200.0f, -10.0f}, {29, 200.0f, -90.0f}};
    int frame = 0;
    for (const Row& r : rows) {
        // The frame count runs on across the rows, so each row executes only the frames since the
        // last one.
        for (; frame <= r.frame; ++frame) ObjectEyeExec(eye);
        EXPECT_FLOAT_EQ(w->beamLength, r.length) << r.frame;
        EXPECT_FLOAT_EQ(eye->entity->colli->shapes[1].b, r.length) << r.frame;
        EXPECT_FLOAT_EQ(w->beamShift, r.shift) << r.frame;
    }
    EXPECT_EQ(w->state, kEyeFire);
    ObjectEyeExec(eye); // frame 30 asks for the vanish
    ObjectEyeExec(eye);
    EXPECT_EQ(w->state, kEyeVanish);
    // The collision shape loses its length on entering the vanish state, so a vanishing eye's beam
    // no longer reaches the player.
    EXPECT_FLOAT_EQ(eye->entity->colli->shapes[1].b, 0.0f);
}

} // namespace o_gq_robot_test
