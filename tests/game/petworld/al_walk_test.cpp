// Idle, walking and following on the behaviour rig: the gait by the running
// ability, the idle behaviour's motions and its wait, the common walking step,
// the gaits, hops, strolls, the call, following, going to player 1 and the
// seated rest.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/behavior/al_water.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/area_map.h"

#include <cmath>

namespace al_walk_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;
using creaturetest::SeedDraws;

// Drives the movement behaviours one frame at a time by calling their functions directly. A test
// first makes a behaviour current, then sets the state it reads: position, target, ground,
// abilities, conditions. Where chance matters, a seed is chosen whose next draws fall in given
// ranges, just before the call that uses them. After the call the tests read the return code, the
// behaviour now current, the queued slots, the step and timers, and the motion, face and push.
// Timers and frame counters are often written by hand to jump to the frame on either side of a
// limit.
class WalkTest : public BehaviorRig {
  protected:
    // The area index is shared state that some tests here build for garden 1. It is rebuilt with
    // -1 before the rig goes down, so that garden 1's cells do not reach the next test.
    void TearDown() override {
        AL_BuildAreaIndex(-1);
        BehaviorRig::TearDown();
    }
};

// Ability 2's points choose the gait; in the kindergarten and karate stages
// (kinds 6, 10, 11) they are not tripled.
TEST_F(WalkTest, TheGaitFollowsTheRunningAbility) {
    // The points are the stored ones, before any tripling. The transition is what runs first,
    // sitting down or standing up, and the gait is what waits behind it.
    struct Case {
        int kind, points;
        VobiBehavior transition, gait;
    };
    // The limits on the resulting ability are 150, 2,000 and 4,000. In kind 1, 49 points give 147
    // and still crawl, while 50 give 150 and toddle. In kind 2, 667 give 2,001 and walk; in kind
    // 3, 1,334 give 4,002 and run. Kinds 6, 10 and 11 meet the same limits with the points as they
    // stand.
    const Case cases[] = {
        {6, 149, AL_BehaviorSitDown, AL_BehaviorCrawl},   {6, 150, AL_BehaviorStandUp, AL_BehaviorToddle},
        {6, 1999, AL_BehaviorStandUp, AL_BehaviorToddle}, {6, 2000, AL_BehaviorStandUp, AL_BehaviorWalk},
        {6, 3999, AL_BehaviorStandUp, AL_BehaviorWalk},   {6, 4000, AL_BehaviorStandUp, AL_BehaviorRun},
        {10, 149, AL_BehaviorSitDown, AL_BehaviorCrawl},  {11, 2000, AL_BehaviorStandUp, AL_BehaviorWalk},
        {1, 49, AL_BehaviorSitDown, AL_BehaviorCrawl},    {1, 50, AL_BehaviorStandUp, AL_BehaviorToddle},
        {2, 667, AL_BehaviorStandUp, AL_BehaviorWalk},    {3, 1334, AL_BehaviorStandUp, AL_BehaviorRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", points " << c.points);
        // Current and next kind are set together, so the stage is the same whichever of the two
        // the code reads.
        AL_CurrentKind() = AL_NextKind() = c.kind;
        SetAbility(2, c.points);
        AL_SetBehavior(task_, AL_BehaviorWalkTo, -1);
        // The behaviour reports that it goes on although it has just replaced itself. Slot 0 now
        // holds the transition and slot 1 the gait; the count of 2 shows that the walk-to
        // behaviour is not left in the queue.
        EXPECT_EQ(AL_BehaviorWalkTo(task_), kBehaviorKeep);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.transition);
        EXPECT_EQ(B().slots[1], c.gait);
        EXPECT_EQ(B().count, 2u);
    }
}

TEST_F(WalkTest, IdleMotionsAndTheWaitBeforeADecision) {
    struct Case {
        int pose;
        std::pair<float, float> draw;
        int row, icon;
    };
    // Poses 1 and 3 have a single motion, row 62, and spend no draw on it. Pose 0 splits one draw
    // at 0.15, 0.5, 0.6 and 0.7, and only its lowest part also shows an icon. An icon of -1 means
    // that none was requested.
    const Case cases[] = {
        {1, {0.0f, 0.15f}, 62, -1}, {3, {0.0f, 0.15f}, 62, -1}, {0, {0.0f, 0.15f}, 3, 3},
        {0, {0.15f, 0.5f}, 0, -1},  {0, {0.5f, 0.6f}, 238, -1}, {0, {0.6f, 0.7f}, 239, -1},
        {0, {0.7f, 1.0f}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << c.pose << ", draw from " << c.draw.first);
        // Going through roaming makes idling a real change of behaviour in each case, even when
        // the case before left it current.
        AL_SetBehavior(task_, AL_BehaviorRoam, -1);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        // Row 590 is none of the expected rows, so a match below proves that the idle behaviour
        // set the motion. The eye is put to 5 for the same reason.
        AL_SetMotionNow(task_, 590);
        SetPose(c.pose);
        W()->icon.pending = -1;
        AL_FaceSetEye(task_, 5, -1);
        const bool drawsMotion = c.pose == 0;
        // The order of the draws matters: a standing creature draws its motion first and its wait
        // second, a seated one draws only the wait. The wait is therefore draw 1 or draw 0 of the
        // seed.
        const unsigned seed = drawsMotion ? SeedDraws({c.draw, {0.0f, 1.0f}}) : SeedDraws({{0.0f, 1.0f}});
        const float u = PeekDraw(seed, drawsMotion ? 1 : 0);
        // The wait is 60 to 180 frames, both ends included, as the draw stays below 1. A draw of
        // 0.5 gives 60.5, cut to 60, and so a wait of 120.
        const int wait = 60 + static_cast<int>(u * 121.0f);
        EXPECT_EQ(AL_BehaviorIdle(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), c.row);
        if (c.pose) {
            EXPECT_FLOAT_EQ(W()->motion.blendStep, 1.0f / 35.0f);
        }
        EXPECT_EQ(W()->icon.pending, c.icon);
        EXPECT_EQ(W()->face.eye, 0);
        // Counted down from the first frame: a decision when it passes 0.
        for (int frame = 2; frame <= wait; ++frame)
            ASSERT_EQ(AL_BehaviorIdle(task_), kBehaviorKeep) << "frame " << frame;
        // The call that chose the motion was frame 1, so the loop ends at the frame numbered like
        // the wait. With a wait of 120 the creature keeps idling for 120 calls and asks for a
        // decision at the 121st.
        EXPECT_EQ(AL_BehaviorIdle(task_), kBehaviorDecide);
    }
    // On the ground an idle creature slows down.
    Ground(true);
    M()->velocity = {1.0f, 1.0f, 1.0f};
    AL_BehaviorIdle(task_);
    EXPECT_FLOAT_EQ(M()->velocity.x, 0.8f);
    EXPECT_FLOAT_EQ(M()->velocity.y, 0.8f);
    Ground(false);
    AL_BehaviorIdle(task_);
    // The call on the ground had already brought z from 1.0 to 0.8. A second slowing in the air
    // would give 0.64, so 0.8 shows that the velocity is left alone there.
    EXPECT_FLOAT_EQ(M()->velocity.z, 0.8f);
}

TEST_F(WalkTest, TheCommonWalkingStep) {
    struct Case {
        const char* name;
        float targetAt;
        bool wall;
        int touch, frames;
        bool ground;
        float normalY, above; // the ground normal; height above the last ground
        int runAbility1;      // ability 1's points, tripled
        int targetArea;       // 9: the target lies in water
        std::pair<float, float> draw;
        int result;
        VobiBehavior now;
        float lift; // upward speed added
    };
    const VobiBehavior gait = AL_BehaviorWalk;
    // Most cases come in pairs around a limit: 5.9 and 6.1 for arriving, 30 and 31 frames for
    // being blocked, a normal of 0.69 and 0.7, a drop of 2.0 and 2.1. For gliding, 133 points give
    // 399, too little, and 134 give 402, enough; a draw from 0.6 up then glides and a lower one
    // hops. With the target in water the creature hops even with 600 points and a high draw.
    const Case cases[] = {
        {"arrived", 5.9f, false, 0, 10, true, 1.0f, 0.0f, 0, 0, {0, 1}, 1, gait, 0.0f},
        {"walking", 6.1f, false, 0, 10, true, 1.0f, 0.0f, 0, 0, {0, 1}, 0, gait, 0.0f},
        {"at the water's edge", 20.0f, true, 203, 10, true, 1.0f, 0.0f, 0, 0, {0, 1}, 0, AL_BehaviorClimbOut, 0.0f},
        {"at a wall", 20.0f, true, 0, 10, true, 1.0f, 0.0f, 0, 0, {0, 1}, 0, AL_BehaviorLookAroundShort, 0.0f},
        {"blocked after 30 frames", 20.0f, false, 204, 31, true, 1.0f, 0.0f, 0, 0, {0, 1}, 0,
         AL_BehaviorLookAroundShort, 0.0f},
        {"blocked at 30 frames", 20.0f, false, 204, 30, true, 1.0f, 0.0f, 0, 0, {0, 1}, 0, gait, 0.0f},
        {"a steep step", 20.0f, false, 0, 10, true, 0.69f, 0.0f, 0, 0, {0, 1}, 0, AL_BehaviorHop, 0.55f},
        {"a slope of 0.7", 20.0f, false, 0, 10, true, 0.7f, 0.0f, 0, 0, {0, 1}, 0, gait, 0.0f},
        {"off a ledge toward water", 20.0f, false, 0, 10, false, 1.0f, 2.1f, 600, 9, {0.9f, 1.0f}, 0,
         AL_BehaviorHop, 0.55f},
        {"off a ledge, a poor glider", 20.0f, false, 0, 10, false, 1.0f, 2.1f, 133, 0, {0.9f, 1.0f}, 0,
         AL_BehaviorHop, 0.55f},
        {"off a ledge, hops", 20.0f, false, 0, 10, false, 1.0f, 2.1f, 134, 0, {0.0f, 0.6f}, 0, AL_BehaviorHop,
         0.55f},
        {"off a ledge, glides", 20.0f, false, 0, 10, false, 1.0f, 2.1f, 134, 0, {0.6f, 1.0f}, 0, AL_BehaviorGlide,
         0.55f},
        {"a small drop", 20.0f, false, 0, 10, false, 1.0f, 2.0f, 134, 0, {0.6f, 1.0f}, 0, gait, 0.0f},
    };
    // The targets below are taken from real cells of garden 1, so the index must be built first
    // and must hold both land (1) and water (9).
    AL_BuildAreaIndex(1);
    ASSERT_GT(AreaIndex[9].count, 0);
    ASSERT_GT(AreaIndex[1].count, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, gait, -1);
        // The step of a gait counts its frames, so writing it moves the creature straight to the
        // frame where being blocked starts to matter.
        B().step = static_cast<std::uint16_t>(c.frames);
        // Touches from the case before must be cleared first, or an edge or obstacle would still
        // count as touching.
        CollisionFrameReset(task_);
        if (c.touch) Touch(c.touch);
        Wall(c.wall);
        SetAbility(1, c.runAbility1);
        // The creature on land, the target ahead of it on land or in water.
        const AreaCell cell = AreaIndex[c.targetArea == 9 ? 9 : 1].cells[0];
        // Turns a cell into the world position of its centre. Cells are 10 wide, with column 16
        // and row 20 starting at 0: column 18, row 19 gives x 25 and z -5.
        const qzVector target = {(cell.column - 16) * 10.0f + 5.0f, 0.0f, (cell.row - 20) * 10.0f + 5.0f};
        // The creature stands short of the target along z and 5 above it, so the distances in the
        // table are horizontal ones.
        task_->entity->pos = {target.x, 5.0f, target.z - c.targetAt};
        M()->targetPoint = target;
        // The last argument is the height of the last ground. A drop of 2.1 puts it at 2.9 under a
        // creature at 5.
        Ground(c.ground, c.normalY, 5.0f - c.above);
        M()->velocity = {0, 0, 0};
        // A seed of 0 means that no seed gives the wanted draws. Without this stop the case could
        // run through another branch by accident.
        ASSERT_NE(SeedDraws({c.draw}), 0u);
        // Only arriving returns 1. When the step changes the behaviour to a hop, a glide or a
        // climb it still returns 0, so a caller has to look at the current behaviour as well.
        EXPECT_EQ(AL_WalkStep(task_), c.result);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        EXPECT_FLOAT_EQ(M()->velocity.y, c.lift);
        // Climbing out also lifts the creature by 0.1 at once, from 5.0 to 5.1.
        if (c.now == AL_BehaviorClimbOut) {
            EXPECT_FLOAT_EQ(task_->entity->pos.y, 5.1f);
        }
    }
}

// Once a period a walk lowers the play urge by 100 and raises fatigue by 300.
TEST_F(WalkTest, WalkingTiresOnceAPeriod) {
    AL_SetBehavior(task_, AL_BehaviorWalk, -1);
    M()->targetPoint = {0, 0, 50};
    Ground(true);
    // Both values lie close to an end of their range to show the clamping: 50 - 100 stops at 0,
    // and 9,800 + 300 stops at 10,000.
    SetCond(12, 50);
    SetCond(14, 9800);
    AL_WalkStep(task_);
    EXPECT_EQ(Cond(12), 0);
    EXPECT_EQ(Cond(14), 10000);
    // No new period has begun, so a second step must leave this value alone. It is raised to 500
    // first because a cost taken from 0 would not show.
    SetCond(12, 500);
    AL_WalkStep(task_);
    EXPECT_EQ(Cond(12), 500) << "the period has acted";
}

// Each gait sets its motion at its first frame and pushes along the facing,
// on the ground only.
TEST_F(WalkTest, GaitsPushAlongTheFacing) {
    // A speed factor of 0 marks a gait whose motion speed is not checked.
    struct Case {
        VobiBehavior gait;
        int row;
        float push;
        float speedFactor;
    };
    SetAbility(2, 1000); // 3,000 tripled
    // Walking and running share this push, which grows with the ability: 0.028 + 3,000 x 0.000007
    // = 0.049. Crawling and toddling have fixed pushes.
    const float fast = 0.028f + 3000.0f * 0.000007f;
    const Case cases[] = {
        {AL_BehaviorCrawl, 115, 0.038f, 0.0f},
        {AL_BehaviorToddle, 100, 0.055f, 16.0f},
        {AL_BehaviorWalk, 101, fast, 14.0f},
        {AL_BehaviorRun, 102, fast, 14.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A yaw of 0x4000 is a quarter turn and faces +x, where the target lies too. The whole
        // push must then appear in x and none in z.
        task_->entity->rot.y = 0x4000;
        task_->entity->pos = {0, 0, 0};
        M()->targetPoint = {50, 0, 0};
        // The parts 0.3 and 0.4 make a horizontal speed of exactly 0.5. The motion speed is the
        // factor times that speed, so 8 for toddling and 7 for walking and running.
        M()->velocity = {0.3f, 0.0f, 0.4f};
        M()->acceleration = {0, 0, 0};
        Ground(true);
        AL_SetBehavior(task_, c.gait, -1);
        W()->motion.speedScale = 1.0f;
        ASSERT_NE(SeedDraws({{0.5f, 1.0f}}), 0u); // no trip, no sound
        EXPECT_EQ(c.gait(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), c.row);
        EXPECT_NEAR(M()->acceleration.x, c.push, 1e-6f);
        EXPECT_NEAR(M()->acceleration.z, 0.0f, 1e-6f);
        if (c.speedFactor > 0.0f) {
            EXPECT_FLOAT_EQ(W()->motion.speedScale, c.speedFactor * 0.5f);
        }
        // Cleared so that the push of the first call cannot be mistaken for one made in the air.
        M()->acceleration = {0, 0, 0};
        Ground(false);
        c.gait(task_);
        EXPECT_EQ(M()->acceleration.x, 0.0f) << "no push in the air";
    }
}

// A toddler may trip at its 1st, 86th, 171st ... frame (3%), a walker at every
// 100th (2%); the trip comes back to the gait.
TEST_F(WalkTest, ToddlersAndWalkersTripNowAndThen) {
    struct Case {
        VobiBehavior gait;
        int frameBefore; // the step before the frame
        std::pair<float, float> draw;
        bool trips;
    };
    const Case cases[] = {
        {AL_BehaviorToddle, 0, {0.0f, 0.03f}, true},   {AL_BehaviorToddle, 0, {0.03f, 1.0f}, false},
        {AL_BehaviorToddle, 85, {0.0f, 0.03f}, true},  {AL_BehaviorToddle, 84, {0.0f, 0.03f}, false},
        {AL_BehaviorWalk, 99, {0.0f, 0.02f}, true},    {AL_BehaviorWalk, 99, {0.02f, 1.0f}, false},
        {AL_BehaviorWalk, 98, {0.0f, 0.02f}, false},
    };
    SetAbility(2, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frameBefore + 1 << ", draw " << c.draw.first);
        M()->targetPoint = {0, 0, 50};
        task_->entity->pos = {0, 0, 0};
        AL_SetBehavior(task_, c.gait, -1);
        // The counter is set to the frame before the one under test, so a single call decides.
        // With 85 the call is the toddler's 86th frame and may trip; with 84 it is the 85th and
        // may not, even with a draw low enough.
        B().step = static_cast<std::uint16_t>(c.frameBefore);
        ASSERT_NE(SeedDraws({c.draw}), 0u);
        c.gait(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.trips ? AL_BehaviorTrip : c.gait);
        // The gait that was interrupted is kept as the previous behaviour, which is how the trip
        // knows where to return.
        if (c.trips) {
            EXPECT_EQ(B().previous, c.gait);
        }
    }
}

TEST_F(WalkTest, AHopFallsSlowlyAndRoamsOnLanding) {
    task_->entity->rot.y = 0;
    Ground(true);
    AL_SetBehavior(task_, AL_BehaviorHop, -1);
    AL_BehaviorHop(task_);
    EXPECT_EQ(Row(), 138);
    EXPECT_EQ(W()->face.eye, 1);
    // The creature faces +z, so the forward speed of 0.4 is all in z. The acceleration works
    // against gravity with 0.45 of its size, which leaves a weaker pull and a longer hop.
    EXPECT_FLOAT_EQ(M()->velocity.z, 0.4f);
    EXPECT_FLOAT_EQ(M()->velocity.y, 0.35f);
    EXPECT_FLOAT_EQ(M()->acceleration.y, -0.45f * M()->gravity);
    // The first frame ran on the ground and did not end the hop, or a hop could not start from
    // standing. Landing counts only in the frames after it.
    Ground(false);
    AL_BehaviorHop(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorHop);
    Ground(true);
    AL_BehaviorHop(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorRoam);
}

// A stroll heads for a random point of area code 9 (the height kept) and
// walks there.
TEST_F(WalkTest, AStrollHeadsForTheGardensWater) {
    AL_BuildAreaIndex(1);
    SetAbility(2, 1000);
    M()->targetPoint = {0, 7.0f, 0};
    AL_SetBehavior(task_, AL_BehaviorStroll, -1);
    // The stroll only chooses the point and then starts the walk in the same way as walking to a
    // target. 1,000 points tripled are 3,000, so the creature stands up and then walks.
    EXPECT_EQ(AL_BehaviorStroll(task_), kBehaviorKeep);
    EXPECT_EQ(AL_GetAreaCode(&M()->targetPoint), 9);
    EXPECT_FLOAT_EQ(M()->targetPoint.y, 7.0f);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorStandUp);
    EXPECT_EQ(B().slots[1], AL_BehaviorWalk);
}

// The call: player 1's action 42 within 100; a creature that likes the player
// (like byte above 50) answers; the check reports 1 either way.
TEST_F(WalkTest, TheCallIsAnsweredByACreatureThatLikesThePlayer) {
    struct Case {
        const char* name;
        int action;
        float distance;
        int like;
        int report;
        bool answers;
    };
    const Case cases[] = {
        {"liked, near", kCallAction, 99.0f, 51, 1, true},
        {"like 50", kCallAction, 99.0f, 50, 1, false},
        {"disliked", kCallAction, 99.0f, -60, 1, false},
        {"at 100", kCallAction, 100.0f, 51, 0, false},
        {"another action", 41, 10.0f, 51, 0, false},
    };
    Task* player = PutPlayer({0, 0, 0}, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        player->entity->action = static_cast<std::uint8_t>(c.action);
        task_->entity->pos = {0, 0, c.distance};
        // A relation entry is 6 bytes long, so character 2's entry starts 12 bytes in. The like is
        // a signed byte: -60 is stored as 196 and has to be read back as signed.
        Record(task_)->bytes[kRelationEntries + 6 * 2] = static_cast<std::uint8_t>(static_cast<std::int8_t>(c.like));
        // Entry 0 gets a high like on purpose. If the check read the wrong entry, the cases with a
        // like of 50 and -60 would answer the call.
        Record(task_)->bytes[kRelationEntries] = 100; // another character's entry
        EXPECT_EQ(AL_CheckCall(task_), c.report);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.answers ? AL_BehaviorHeardCall : AL_BehaviorIdle);
    }
    // The checks take effect through these rows of the interrupt table, so the wiring is tested
    // along with the functions.
    EXPECT_EQ(AL_Interrupts.ordinary[kCheckCallRow], AL_CheckCall);
    EXPECT_EQ(AL_Interrupts.ordinary[kCheckBallRow], AL_CheckBall);
}

TEST_F(WalkTest, HearingTheCallThenFollowing) {
    PutPlayer({0, 0, 30});
    task_->entity->rot.y = 0x8000; // facing away
    AL_SetBehavior(task_, AL_BehaviorHeardCall, -1);
    const unsigned seed = SeedDraws({{0.0f, 1.0f}});
    // The creature waits 20 to 59 frames before it reacts; a draw of 0.5 gives 40. The first call
    // sets the timer without counting it down.
    const int wait = 20 + static_cast<int>(PeekDraw(seed) * 40.0f);
    AL_BehaviorHeardCall(task_);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(B().timerA, wait);
    // Shortening the timer by hand skips the rest of the wait. The same is done for the later
    // timed steps.
    B().timerA = 2;
    AL_BehaviorHeardCall(task_);
    EXPECT_EQ(B().step, 1);
    ASSERT_NE(SeedDraws({{0.0f, 0.5f}, {0.0f, 1.0f}}), 0u);
    AL_BehaviorHeardCall(task_);
    EXPECT_EQ(B().step, 2);
    EXPECT_EQ(Row(), 238);
    EXPECT_EQ(W()->icon.pending, 3);
    B().timerA = 1;
    AL_BehaviorHeardCall(task_);
    EXPECT_EQ(B().step, 3);
    EXPECT_EQ(Row(), 100);
    // Turning at up to 768 a frame: from half a turn away it takes 43 frames
    // before less than 256 remains.
    int frames = 0;
    ASSERT_NE(SeedDraws({{0.0f, 1.0f}, {0.0f, 0.7f}}), 0u);
    // After 42 frames 42 x 768 = 32,256 of the 32,768 are turned and 512 remain, still too much;
    // the 43rd frame finishes. The limit of 100 makes a turn that does not end fail instead of
    // hanging the test.
    while (B().step == 3 && frames < 100) {
        AL_BehaviorHeardCall(task_);
        ++frames;
    }
    EXPECT_EQ(frames, 43);
    EXPECT_EQ(B().step, 4) << "a happy jump";
    EXPECT_EQ(Row(), 492);
    EXPECT_EQ(W()->icon.pending, 1);
    // The jump is left when its motion ends, so the end flag is raised by hand here.
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorHeardCall(task_);
    EXPECT_EQ(B().step, 5);
    B().timerA = 1;
    AL_BehaviorHeardCall(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorFollowCall);

    // Following: the target is player 1's position each frame; done within 8.
    SetAbility(2, 1000);
    Ground(true);
    ASSERT_NE(SeedDraws({{0.0f, 0.2f}, {0.0f, 1.0f}}), 0u);
    EXPECT_EQ(AL_BehaviorFollowCall(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 118);
    EXPECT_EQ(W()->icon.pending, 4);
    EXPECT_FLOAT_EQ(M()->targetPoint.z, 30.0f);
    // The push grows with the tripled ability of 3,000: 0.05 x 1.3 = 0.065. Its horizontal length
    // is compared, as the creature need not face exactly along +z after the turn.
    const float push = 0.05f * (1.0f + 3000.0f * 0.0001f);
    EXPECT_NEAR(std::hypot(M()->acceleration.x, M()->acceleration.z), push, 1e-6f);
    // The player is placed relative to the creature, so the distance is exact wherever it stands.
    // Each call reads the player's position anew, so no restart is needed between the two checks.
    PlayerEntities[0]->pos = {task_->entity->pos.x, 0, task_->entity->pos.z + 8.01f};
    EXPECT_EQ(AL_BehaviorFollowCall(task_), kBehaviorKeep);
    PlayerEntities[0]->pos = {task_->entity->pos.x, 0, task_->entity->pos.z + 7.99f};
    EXPECT_EQ(AL_BehaviorFollowCall(task_), kBehaviorDone);
}

TEST_F(WalkTest, GoingToPlayerOneAndWaitingThere) {
    PutPlayer({0, 0, 10.01f});
    AL_SetBehavior(task_, AL_BehaviorGoToPlayer, -1);
    EXPECT_EQ(AL_BehaviorGoToPlayer(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 118);
    // Going to the player ends within 10, a little farther out than following the call, which ends
    // within 8.
    PlayerEntities[0]->pos = {task_->entity->pos.x, 0, task_->entity->pos.z + 9.99f};
    EXPECT_EQ(AL_BehaviorGoToPlayer(task_), kBehaviorDone);
    // At 500 away the creature does not arrive, so only the frame limit can end the behaviour: 999
    // calls go on and the 1,000th is done.
    PlayerEntities[0]->pos = {0, 0, 500};
    AL_SetBehavior(task_, AL_BehaviorGoToPlayer, -1);
    for (int frame = 1; frame < 1000; ++frame)
        ASSERT_EQ(AL_BehaviorGoToPlayer(task_), kBehaviorKeep) << frame;
    EXPECT_EQ(AL_BehaviorGoToPlayer(task_), kBehaviorDone) << "1,000 frames";

    AL_SetBehavior(task_, AL_BehaviorWaitAtPlayer, -1);
    const unsigned seed = SeedDraws({{0.0f, 1.0f}, {0.0f, 1.0f}});
    // The wait is the second draw and lasts 180 to 300 frames; a draw of 0.5 gives 240. Unlike
    // idling, it ends on the call numbered like the wait, so the loop stops one call short.
    const int wait = 180 + static_cast<int>(PeekDraw(seed, 1) * 121.0f);
    for (int frame = 1; frame < wait; ++frame)
        ASSERT_EQ(AL_BehaviorWaitAtPlayer(task_), kBehaviorKeep) << frame;
    EXPECT_EQ(Row(), 398);
    EXPECT_EQ(AL_BehaviorWaitAtPlayer(task_), kBehaviorDone);
}

TEST_F(WalkTest, ASeatedRest) {
    // The row is the motion expected for the draw; low and high are the bounds of its timer, both
    // included.
    struct Motion {
        std::pair<float, float> draw;
        int row, low, high;
    };
    const Motion motions[] = {
        {{0.0f, 0.2f}, 62, 120, 620},  {{0.2f, 0.3f}, 65, 120, 620}, {{0.3f, 0.4f}, 63, 120, 620},
        {{0.4f, 0.5f}, 64, 120, 620},  {{0.5f, 0.6f}, 65, 120, 620}, {{0.6f, 0.7f}, 66, 120, 620},
        {{0.7f, 0.8f}, 67, 120, 240},  {{0.8f, 1.0f}, 71, 60, 180},
    };
    for (const Motion& m : motions) {
        SCOPED_TRACE(m.row);
        AL_SetBehavior(task_, AL_BehaviorSitRest, -1);
        // The first draw is the common timer and the second picks the motion. Row 67 then takes
        // two more draws and row 71 one more, the last of them replacing the timer. The draw that
        // counts is therefore number 3, 2 or 0.
        const unsigned seed = m.row == 67 ? SeedDraws({{0.0f, 1.0f}, m.draw, {0.0f, 0.5f}, {0.0f, 1.0f}})
                                          : m.row == 71 ? SeedDraws({{0.0f, 1.0f}, m.draw, {0.0f, 1.0f}})
                                                        : SeedDraws({{0.0f, 1.0f}, m.draw});
        ASSERT_NE(seed, 0u);
        const float u = PeekDraw(seed, m.row == 67 ? 3 : m.row == 71 ? 2 : 0);
        AL_BehaviorSitRest(task_);
        EXPECT_EQ(Row(), m.row);
        EXPECT_FLOAT_EQ(W()->motion.blendStep, 1.0f / 40.0f);
        // For 120 to 620 there are 501 possible values: a draw of 0.5 gives 250.5, cut to 250, and
        // a timer of 370.
        EXPECT_EQ(B().timerA, m.low + static_cast<int>(u * static_cast<float>(m.high - m.low + 1)));
    }

    struct End {
        const char* name;
        int c10, c13, c14;
        std::pair<float, float> draw;
        int result, step;
    };
    // Result 1 ends the rest. Result 0 with step 0 sends the creature back to pick another seated
    // motion. The high draws keep chance from ending the rest, so the condition alone must do it;
    // the last case has calm conditions and ends by its low draw.
    const End ends[] = {
        {"company urge above 8,000", 0, 8001, 5000, {0.9f, 1.0f}, 1, 1},
        {"company urge at 8,000, rests on", 0, 8000, 5000, {0.3f, 1.0f}, 0, 0},
        {"stress above 8,000", 8001, 0, 5000, {0.9f, 1.0f}, 1, 1},
        {"rested", 0, 0, 99, {0.9f, 1.0f}, 1, 1},
        {"enough, by chance", 0, 0, 5000, {0.0f, 0.3f}, 1, 1},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        Enter(AL_BehaviorSitRest, 1, 1);
        SetCond(8, 0);
        SetCond(12, 0);
        SetCond(10, e.c10);
        SetCond(13, e.c13);
        SetCond(14, e.c14);
        // Marks the period as used. Otherwise the regular loss of fatigue would change condition
        // 14 before it is compared.
        vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, 1);
        EXPECT_EQ(AL_BehaviorSitRest(task_), kBehaviorKeep) << "the timer counts to 0";
        ASSERT_NE(SeedDraws({e.draw}), 0u);
        EXPECT_EQ(AL_BehaviorSitRest(task_), e.result);
        EXPECT_EQ(B().step, e.step);
    }

    // Each period costs trunc(100 x (p7 + 300) / 300) of fatigue and brings
    // trunc(30 x (p7 + 300) / 300) of rest.
    for (const auto& [p7, cost, rest] : {std::tuple{0, 100, 30}, std::tuple{-80, 73, 22}}) {
        // With personality 7 at -80 the factor is 220 / 300: 100 becomes 73.3, cut to 73, and 30
        // becomes 22. A timer of 50 keeps the rest from ending in the same call.
        Enter(AL_BehaviorSitRest, 1, 50);
        SetPersonality(7, p7);
        SetCond(14, 5000);
        SetCond(17, 0);
        OncePending();
        AL_BehaviorSitRest(task_);
        EXPECT_EQ(Cond(14), 5000 - cost) << "p7 " << p7;
        EXPECT_EQ(Cond(17), rest);
    }
}

// The entrants leaving the entrance elevator: turning to the target point
// (at most 512 a frame, done once less than 182 is left), walking to it
// (standing 30 frames, then the gait by the tripled running ability, done
// within 4, handed to the idle behaviour after 1,800 frames) and turning
// about for 90 frames.
TEST_F(WalkTest, TurningToTheTargetStopsBelow182) {
    struct Case {
        int start, frames;
    };
    // Target straight along +x: the facing that looks at it.
    task_->entity->pos = {0.0f, 0.0f, 0.0f};
    M()->targetPoint = {50.0f, 0.0f, 0.0f};
    task_->entity->rot.y = 0;
    // The wanted angle is taken from the movement code itself, so the cases are exact offsets from
    // it and do not depend on how the angle is rounded.
    MoveTurnToTarget(task_, 0);
    const int facing = M()->targetYaw;
    const Case cases[] = {
        {facing, 1},                // already faced
        {facing + 181, 1},          // within the last step
        {facing + 182 + 512, 2},    // one full step, then 182 left: one more
        {facing + 181 + 512, 1},    // one full step leaves 181
        {facing - 2 * 512 - 100, 2} // from the other side: 612, then 100 left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start - facing);
        // Angles are 16 bits and wrap around; the mask brings a start above the range or below 0
        // back into it.
        task_->entity->rot.y = c.start & 0xFFFF;
        AL_SetBehavior(task_, AL_BehaviorTurnToTarget, -1);
        int frames = 0, result = kBehaviorKeep;
        while (result == kBehaviorKeep && frames < 10) {
            result = AL_BehaviorTurnToTarget(task_);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(Row(), 100);
    }
}

TEST_F(WalkTest, WalkingToTheTargetSetsOffAfter30FramesInItsGait) {
    struct Case {
        int kind, points, motion;
    };
    // Each pair lies around the limit of 150: 49 points tripled are 147 and crawl, 50 are 150 and
    // toddle, while kind 6 takes 149 and 150 as they are.
    const Case cases[] = {{1, 49, 115}, {1, 50, 100}, {6, 149, 115}, {6, 150, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", points " << c.points);
        AL_CurrentKind() = AL_NextKind() = c.kind;
        SetAbility(2, c.points);
        Ground(true);
        task_->entity->pos = {0.0f, 0.0f, 0.0f};
        M()->targetPoint = {0.0f, 0.0f, 40.0f};
        M()->acceleration = {0.0f, 0.0f, 0.0f};
        AL_SetMotionNow(task_, 590);
        AL_SetBehavior(task_, AL_BehaviorWalkToTarget, -1);
        for (int frame = 1; frame <= 30; ++frame) ASSERT_EQ(AL_BehaviorWalkToTarget(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), 590) << "standing for 30 frames";
        EXPECT_FLOAT_EQ(M()->acceleration.x, 0.0f);
        EXPECT_FLOAT_EQ(M()->acceleration.z, 0.0f);
        EXPECT_EQ(AL_BehaviorWalkToTarget(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), c.motion);
        const qzVector& a = M()->acceleration;
        // The push is 0.044 for both motions, not the 0.038 and 0.055 of the crawling and toddling
        // behaviours.
        EXPECT_NEAR(std::sqrt(a.x * a.x + a.z * a.z), 0.044f, 1e-5f) << "pushed along its facing";
    }
}

TEST_F(WalkTest, WalkingToTheTargetEndsWithin4OrHandsOverAfter1800Frames) {
    task_->entity->pos = {0.0f, 0.0f, 0.0f};
    const struct {
        float z;
        int result;
    } reach[] = {{3.99f, kBehaviorDone}, {4.0f, kBehaviorKeep}};
    for (const auto& r : reach) {
        SCOPED_TRACE(r.z);
        M()->targetPoint = {0.0f, 0.0f, r.z};
        AL_SetBehavior(task_, AL_BehaviorWalkToTarget, -1);
        // Arrival is checked from the first call on, so a creature that already stands near enough
        // does not wait out the 30 standing frames.
        EXPECT_EQ(AL_BehaviorWalkToTarget(task_), r.result);
    }
    M()->targetPoint = {0.0f, 0.0f, 500.0f};
    AL_SetBehavior(task_, AL_BehaviorWalkToTarget, -1);
    // Queued behind the walk so that the end of the test can tell a plain finish, which would go
    // on to the turn, from the handover to idling.
    AL_AddBehavior(task_, AL_BehaviorTurnAround);
    for (int frame = 1; frame <= 1800; ++frame) {
        // The creature is put back each frame so that its own push cannot bring it to the target
        // before the time runs out.
        task_->entity->pos = {0.0f, 0.0f, 0.0f};
        ASSERT_EQ(AL_BehaviorWalkToTarget(task_), kBehaviorKeep) << frame;
    }
    EXPECT_EQ(AL_BehaviorWalkToTarget(task_), kBehaviorDone);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle) << "the queued turn is dropped";
}

TEST_F(WalkTest, TurningAboutGoesOneWayFor90Frames) {
    for (const float u : {0.2f, 0.8f}) {
        SCOPED_TRACE(u);
        // The ranges 0.1 to 0.3 and 0.7 to 0.9 stay clear of 0.5, where the direction changes.
        const unsigned seed = SeedDraws({{u - 0.1f, u + 0.1f}});
        ASSERT_NE(seed, 0u);
        const int step = PeekDraw(seed) < 0.5f ? 364 : -364;
        task_->entity->rot.y = 0x1000;
        AL_SetBehavior(task_, AL_BehaviorTurnAround, -1);
        for (int frame = 1; frame < 90; ++frame) ASSERT_EQ(AL_BehaviorTurnAround(task_), kBehaviorKeep) << frame;
        EXPECT_EQ(AL_BehaviorTurnAround(task_), kBehaviorDone);
        // 90 x 364 = 32,760, only 8 short of half a turn. From 4,096 this ends at 36,856 one way
        // and, after wrapping, at 36,872 the other.
        EXPECT_EQ(task_->entity->rot.y, (0x1000 + 90 * step) & 0xFFFF);
        EXPECT_EQ(Row(), 100);
    }
}

} // namespace al_walk_test
