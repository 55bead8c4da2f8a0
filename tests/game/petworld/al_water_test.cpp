// Water, swimming, falls and roaming on the behaviour rig: the water check at
// each garden's level, the swimming style by skill, the swim target, the
// swimming and floating steps, climbing out, tripping, gliding and the roam
// the decision falls back on.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/behavior/al_water.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/area_map.h"

#include <cmath>

namespace al_water_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;
using creaturetest::SeedDraws;

// Places the creature by hand at heights around the water level and calls the water check, the
// swimming steps or a single behaviour, then reads which behaviour has taken over. The check sets
// the water flags and starts the swim entry; the entry picks a target and a style; each style
// swims on until it needs a new course, meets the edge or leaves the water, and climbing out leads
// back to roaming. Flags, water height and timers are shared through the behaviour and movement
// state, so the tests write them before each call. Draws are seeded just before the call that
// spends them.
class CreatureWaterTest : public BehaviorRig {
  protected:
    // Garden 1's cells are dropped from the shared area index before the rig goes down, so that
    // later tests do not pick targets from them.
    void TearDown() override {
        AL_BuildAreaIndex(-1);
        BehaviorRig::TearDown();
    }
    void Place(float y) { task_->entity->pos = {0.0f, y, 0.0f}; }
    float Y() { return task_->entity->pos.y; }
};

// Deep water is 2 below the level: garden 1's level -2.2, 2's -1.5, 3's -1.0.
TEST_F(CreatureWaterTest, TheWaterCheckSendsACreatureInDeepWaterSwimming) {
    struct Case {
        const char* name;
        int kind;
        float y;
        bool held;
        std::uint16_t before;
        int report;
        std::uint16_t after;
        bool entered;
    };
    // The limits follow as -4.2, -3.5 and -3.0, with cases just above and below each. Rising above
    // the limit clears both flags. Being held clears only the deep flag, reports 0 and starts no
    // swim.
    const Case cases[] = {
        {"garden 2, y -5", 2, -5.0f, false, 0, 1, kWaterDeep | kWaterIn, true},
        {"garden 2, y -3.4", 2, -3.4f, false, kWaterDeep | kWaterIn, 0, 0, false},
        {"garden 2, y -3.6", 2, -3.6f, false, 0, 1, kWaterDeep | kWaterIn, true},
        {"garden 1, y -4.21", 1, -4.21f, false, 0, 1, kWaterDeep | kWaterIn, true},
        {"garden 1, y -4.19", 1, -4.19f, false, 0, 0, 0, false},
        {"garden 3, y -3.01", 3, -3.01f, false, 0, 1, kWaterDeep | kWaterIn, true},
        {"garden 3, y -2.99", 3, -2.99f, false, 0, 0, 0, false},
        {"no garden", 5, -1000.0f, false, 0, 0, 0, false},
        {"already swimming", 2, -5.0f, false, kWaterDeep | kWaterIn, 1, kWaterDeep | kWaterIn, false},
        {"held by the player", 2, -5.0f, true, kWaterDeep | kWaterIn, 0, kWaterIn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_CurrentKind() = AL_NextKind() = c.kind;
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Place(c.y);
        task_->entity->flags = c.held ? 0x8000 : 0;
        // The flags from before decide whether this is an entry: the same depth starts the swim
        // entry with flags 0 and only reports 1 when they are already set.
        B().waterFlags = c.before;
        M()->velocity.y = -1.0f;
        EXPECT_EQ(AL_CheckWater(task_), c.report);
        EXPECT_EQ(B().waterFlags, c.after);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.entered ? AL_BehaviorSwimEntry : AL_BehaviorIdle);
        // Only the frame of entry cuts the fall, from -1.0 to -0.1. A creature already swimming or
        // held keeps its speed.
        EXPECT_FLOAT_EQ(M()->velocity.y, c.entered ? -0.1f : -1.0f) << "a fall into the water is slowed";
    }
}

// Kept on purpose: the water check stands a creature in garden 1 a little
// deeper (-2.2) than the movement step's level (-2.0) before it swims.
TEST_F(CreatureWaterTest, GardenOnesWaterLevelIsDeeperForTheCheckThanForMovement) {
    EXPECT_FLOAT_EQ(AL_WaterLevelOf(1), -2.2f);
    EXPECT_FLOAT_EQ(AL_WaterLevelOf(2), -1.5f);
    EXPECT_FLOAT_EQ(AL_WaterLevelOf(3), -1.0f);
    EXPECT_FLOAT_EQ(AL_WaterLevelOf(4), -10000.0f);
    Place(0.0f);
    // The check and the movement step write the same field, so the water height depends on which
    // of them ran last. Code that reads it has to keep that order in mind.
    AL_CheckWater(task_);
    EXPECT_FLOAT_EQ(M()->waterHeight, -2.2f);
    AL_VobiMove(task_);
    EXPECT_FLOAT_EQ(M()->waterHeight, -2.0f);
}

// The style by the swimming skill (ability 0's points, tripled in a garden);
// from 300 on, an animal swimmer (bit 2) swims its own way half the time and
// any swimmer floats one time in five.
TEST_F(CreatureWaterTest, TheSwimmingStyleFollowsTheSkill) {
    struct Case {
        const char* name;
        int points;
        bool animal;
        std::vector<std::pair<float, float>> draws;
        VobiBehavior style;
    };
    // 99 points give 297 and struggle without any draw, even for an animal swimmer. 666 give 1,998
    // and swim slowly, 667 give 2,001 and swim fast. An animal swimmer draws its own style first
    // and floating second, and floating wins: with both draws low it floats.
    const Case cases[] = {
        {"skill 297", 99, true, {}, AL_BehaviorSwimStruggle},
        {"skill 300", 100, false, {{0.2f, 1.0f}}, AL_BehaviorSwimSlow},
        {"skill 300 floats", 100, false, {{0.0f, 0.2f}}, AL_BehaviorFloat},
        {"skill 1,998", 666, false, {{0.2f, 1.0f}}, AL_BehaviorSwimSlow},
        {"skill 2,001", 667, false, {{0.2f, 1.0f}}, AL_BehaviorSwimFast},
        {"animal swimmer", 667, true, {{0.0f, 0.5f}, {0.2f, 1.0f}}, AL_BehaviorSwimAnimal},
        {"animal swimmer, the other half", 667, true, {{0.5f, 1.0f}, {0.2f, 1.0f}}, AL_BehaviorSwimFast},
        {"animal swimmer floats", 667, true, {{0.0f, 0.5f}, {0.0f, 0.2f}}, AL_BehaviorFloat},
    };
    // With no land cells the tired swimmer's target pick spends no draw, so the seeded draws go to
    // the choice of style alone.
    AreaIndex[1].count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAbility(0, c.points);
        // Without the animal bit the two bits below it are set instead, which shows that bit 2
        // alone is looked at.
        vobi::Set<std::uint32_t>(Record(task_), 280, c.animal ? 0x4u : 0x3u);
        SetCond(18, 50); // tired: the target pick draws nothing without land cells
        Place(-5.0f);
        B().waterFlags = kWaterDeep | kWaterIn;
        Ground(false);
        Wall(false);
        M()->targetPoint = {0.0f, -5.0f, 50.0f};
        AL_SetBehavior(task_, AL_BehaviorSwimEntry, -1);
        // The seed helper takes a braced list, so the number of draws has to be chosen here. The
        // case without draws still seeds, with a range that fits anything.
        ASSERT_NE(c.draws.size() == 2 ? SeedDraws({c.draws[0], c.draws[1]})
                  : c.draws.size() == 1 ? SeedDraws({c.draws[0]})
                                        : SeedDraws({{0.0f, 1.0f}}),
                  0u);
        EXPECT_EQ(AL_BehaviorSwimEntry(task_), kBehaviorKeep);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.style);
        EXPECT_NE(task_->entity->colli->shapes[2].flags & kShapeDisabled, 0u) << "the push cylinder is off";
    }
}

// A tired swimmer heads for land (area code 1) and does not turn its target
// angle; a fresh one picks a water point 18 to 60 away and turns toward it;
// with no water in reach it heads for the garden's centre.
TEST_F(CreatureWaterTest, TheSwimTargetIsInTheWaterOrOnLandWhenTired) {
    AL_BuildAreaIndex(1);
    ASSERT_GT(AreaIndex[1].count, 0);
    ASSERT_GT(AreaIndex[9].count, 0);
    // A cell from the middle of the water list serves as the pond. The area code of the computed
    // point is checked before use, which also proves the conversion from cell to position.
    const AreaCell water = AreaIndex[9].cells[AreaIndex[9].count / 2];
    const qzVector pond = {(water.column - 16) * 10.0f + 5.0f, -5.0f, (water.row - 20) * 10.0f + 5.0f};
    ASSERT_EQ(AL_GetAreaCode(&pond), 9);

    task_->entity->pos = pond;
    SetCond(18, 50);
    // A marker value: if it is still there afterwards, the pick for a tired swimmer did not touch
    // the target angle.
    M()->targetYaw = 1234;
    AL_PickSwimTarget(task_);
    EXPECT_EQ(AL_GetAreaCode(&M()->targetPoint), 1);
    EXPECT_EQ(M()->targetYaw, 1234);

    SetCond(18, 100);
    // A fixed seed makes the pick repeatable. Only its distance, area and height are checked, so
    // the test does not depend on which point comes out.
    platform::crt::Srand(5);
    AL_PickSwimTarget(task_);
    const qzVector t = M()->targetPoint;
    EXPECT_EQ(AL_GetAreaCode(&t), 9);
    const float d = std::sqrt((t.x - pond.x) * (t.x - pond.x) + (t.z - pond.z) * (t.z - pond.z));
    EXPECT_GE(d, 18.0f - 1e-3f);
    EXPECT_LE(d, 60.0f + 1e-3f);
    EXPECT_FLOAT_EQ(t.y, pond.y);
    // 10430.38 is 65,536 divided by a full circle in radians, so a quarter turn of 1.5708 becomes
    // 16,384. The arguments are x then z because yaw 0 faces +z.
    const int yaw = static_cast<int>(std::atan2(t.x - pond.x, t.z - pond.z) * 10430.38f) & 0xFFFF;
    // The difference is cut to a signed 16-bit value so that it wraps: 65,535 against 0 counts as
    // -1 and not as almost a full turn.
    EXPECT_LE(std::abs(static_cast<std::int16_t>(M()->targetYaw - yaw)), 2);

    AL_CurrentKind() = AL_NextKind() = 5; // no area codes at all
    AL_PickSwimTarget(task_);
    EXPECT_FLOAT_EQ(M()->targetPoint.x, 0.0f);
    EXPECT_FLOAT_EQ(M()->targetPoint.z, 0.0f);
    EXPECT_FLOAT_EQ(M()->targetPoint.y, pond.y);
}

TEST_F(CreatureWaterTest, SwimmingSteps) {
    struct Case {
        const char* name;
        std::uint16_t water;
        bool ground, wall;
        int touch; // attribute touching the creature, 0 none
        int c18;
        float targetAt; // distance of the target ahead
        int timerA;
        float y; // the level is -2.2: the swimming depth -4.3
        std::pair<float, float> draw;
        VobiBehavior now;
        float nextY;
    };
    const VobiBehavior swim = AL_BehaviorSwimSlow;
    // Below the swimming depth the creature rises 0.1 a frame, from -5.0 to -4.9; at or above it
    // the height stays. At a wall a draw below 0.002 takes a new course, but only with condition
    // 18 at 1,000 or more, and this comes before climbing out. Only attribute 203 counts as an
    // edge to climb; at another wall it swims on.
    const Case cases[] = {
        {"swims on", kWaterIn, false, false, 0, 5000, 20.0f, 0, -5.0f, {0, 1}, swim, -4.9f},
        {"out of the water on ground", 0, true, false, 0, 5000, 20.0f, 0, 0.0f, {0, 1}, AL_BehaviorRoam, 0.0f},
        {"out of the water in the air", 0, false, false, 0, 5000, 20.0f, 0, 0.0f, {0, 1}, swim, 0.0f},
        {"at a wall, a new course", kWaterIn, false, true, 0, 1000, 20.0f, 0, -5.0f, {0.0f, 0.002f},
         AL_BehaviorSwimEntry, -5.0f},
        {"at the edge", kWaterIn, false, true, 203, 1000, 20.0f, 0, -5.0f, {0.002f, 1.0f}, AL_BehaviorClimbOut, -5.0f},
        {"at the edge, too tired for a new course", kWaterIn, false, true, 203, 999, 20.0f, 0, -5.0f,
         {0.0f, 0.002f}, AL_BehaviorClimbOut, -5.0f},
        {"at a wall, not the edge", kWaterIn, false, true, 204, 999, 20.0f, 0, -5.0f, {0, 1}, swim, -4.9f},
        {"target reached", kWaterIn, false, false, 0, 5000, 5.9f, 0, -5.0f, {0, 1}, AL_BehaviorSwimEntry, -5.0f},
        {"target near", kWaterIn, false, false, 0, 5000, 6.1f, 0, -5.0f, {0, 1}, swim, -4.9f},
        {"600 frames", kWaterIn, false, false, 0, 5000, 20.0f, 599, -5.0f, {0, 1}, swim, -4.9f},
        {"601 frames", kWaterIn, false, false, 0, 5000, 20.0f, 600, -5.0f, {0, 1}, AL_BehaviorSwimEntry, -5.0f},
        {"kept at the swimming depth", kWaterIn, false, false, 0, 5000, 20.0f, 0, -4.3f, {0, 1}, swim, -4.3f},
        {"above the swimming depth", kWaterIn, false, false, 0, 5000, 20.0f, 0, -4.25f, {0, 1}, swim, -4.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The timer counts the frames on this course: from 599 the call makes the 600th and swims
        // on, from 600 it makes the 601st and picks a new target.
        Enter(swim, 1, c.timerA);
        SetAbility(0, 100);
        CollisionFrameReset(task_);
        if (c.touch) Touch(c.touch);
        B().waterFlags = c.water;
        Ground(c.ground);
        Wall(c.wall);
        SetCond(18, c.c18);
        M()->waterHeight = -2.2f;
        M()->velocity = {0, 0, 0};
        task_->entity->rot.y = 0;
        Place(c.y);
        // The target has the creature's own height, so the distance is purely the one ahead.
        M()->targetPoint = {0.0f, c.y, c.targetAt};
        ASSERT_NE(SeedDraws({c.draw}), 0u);
        AL_SwimStep(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        EXPECT_NEAR(Y(), c.nextY, 1e-5f);
        // The forward push is 300 x 0.000001 + 0.0025 = 0.0028. The upward part equals gravity and
        // cancels it, which is what holds the swimmer at its depth.
        if (c.now == swim && c.y <= -4.3f) {
            EXPECT_FLOAT_EQ(M()->acceleration.z, 300.0f * 0.000001f + 0.0025f)
                << "skill 300 (100 points, tripled) along the facing";
            EXPECT_FLOAT_EQ(M()->acceleration.y, -M()->gravity);
        }
    }
}

// Once a period swimming tires (condition 18 -600), lowers the play urge
// (12 -100) and raises fatigue (14 +100); floating rests it instead (14 -100);
// struggling costs 6,000 more of condition 18.
TEST_F(CreatureWaterTest, SwimmingAndFloatingChangeTheConditionsOnceAPeriod) {
    struct Case {
        const char* name;
        VobiBehavior behavior;
        int once;
        int c18, c12, c14;
    };
    // Struggling would bring condition 18 to 5,000 - 600 - 6,000 = -1,600, which stops at 0. With
    // the period already used, nothing changes.
    const Case cases[] = {
        {"swimming", AL_BehaviorSwimSlow, 0, 4400, 4900, 5100},
        {"swimming, the period used", AL_BehaviorSwimSlow, 1, 5000, 5000, 5000},
        {"floating", AL_BehaviorFloat, 0, 4400, 4900, 4900},
        {"struggling", AL_BehaviorSwimStruggle, 0, 0, 4900, 5100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Floating is entered at step 2, its long drifting state, the others at step 1. The timer
        // of 5 is far from the limits that would change the behaviour in this call.
        Enter(c.behavior, c.behavior == AL_BehaviorFloat ? 2 : 1, 5);
        Ground(false);
        Wall(false);
        B().waterFlags = kWaterDeep | kWaterIn;
        Place(-5.0f);
        M()->targetPoint = {0, -5, 50};
        M()->waterHeight = -2.2f;
        SetCond(18, 5000);
        SetCond(12, 5000);
        SetCond(14, 5000);
        vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, static_cast<std::uint16_t>(c.once));
        c.behavior(task_);
        EXPECT_EQ(Cond(18), c.c18);
        EXPECT_EQ(Cond(12), c.c12);
        EXPECT_EQ(Cond(14), c.c14);
    }
}

TEST_F(CreatureWaterTest, FloatingStates) {
    B().waterFlags = kWaterDeep | kWaterIn;
    Place(-5.0f);
    AL_SetBehavior(task_, AL_BehaviorFloat, -1);
    AL_BehaviorFloat(task_);
    // The eye is opened by hand after the first frame, so that the closing at frame 31 shows as a
    // change.
    AL_FaceSetEye(task_, 0, -1);
    EXPECT_EQ(Row(), 154);
    EXPECT_FLOAT_EQ(W()->motion.blendStep, 1.0f / 20.0f);
    B().timerB = 29;
    AL_BehaviorFloat(task_);
    EXPECT_NE(W()->face.eye, 1) << "frame 30";
    AL_BehaviorFloat(task_);
    EXPECT_EQ(W()->face.eye, 1) << "frame 31";
    EXPECT_EQ(W()->face.eyeTime, 120);
    EXPECT_EQ(B().step, 1);

    struct Case {
        std::pair<float, float> icon;
        int emotion;
    };
    for (const Case& c : {Case{{0.0f, 0.5f}, 3}, Case{{0.5f, 0.8f}, 4}, Case{{0.8f, 1.0f}, -1}}) {
        // Starts in step 1 with the second timer already past the eye closing, so only the end of
        // the motion is still awaited.
        Enter(AL_BehaviorFloat, 1, 0, 40);
        W()->icon.pending = -1;
        MotionFlags(kMotionCtrlEnd);
        // The icon is drawn first and the drifting time second: 600 to 1,200 frames, where a draw
        // of 0.5 gives 900.
        const unsigned seed = SeedDraws({c.icon, {0.0f, 1.0f}});
        const float u = PeekDraw(seed, 1);
        AL_BehaviorFloat(task_);
        EXPECT_EQ(W()->icon.pending, c.emotion);
        EXPECT_EQ(Row(), 150);
        EXPECT_EQ(B().timerA, 600 + static_cast<int>(u * 601.0f));
        EXPECT_EQ(B().step, 2);
    }
    // With 2 left, the first call still floats and the second goes back to the swim entry, which
    // picks a new target and style.
    B().timerA = 2;
    AL_BehaviorFloat(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorFloat);
    AL_BehaviorFloat(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSwimEntry);
}

TEST_F(CreatureWaterTest, ClimbingOut) {
    Place(-4.0f);
    task_->entity->rot.y = 0;
    M()->velocity = {1, 1, 1};
    AL_SetBehavior(task_, AL_BehaviorClimbOut, -1);
    // Against the edge: the facing turns by at most 2,048 and the wall is forgotten.
    Wall(true);
    // The facing has 16,384 to turn but goes only 2,048 in this frame, so a full quarter turn
    // takes eight such frames. The wall flag is cleared by the call, so it has to be raised again
    // for the wall to count in the next one.
    M()->wallNormal = {1.0f, 0.0f, 0.0f}; // its angle 0x4000: the facing turns toward 0x4000
    AL_BehaviorClimbOut(task_);
    EXPECT_EQ(Row(), 155);
    EXPECT_FLOAT_EQ(M()->velocity.x, 0.0f);
    EXPECT_EQ(task_->entity->rot.y, 2048);
    EXPECT_EQ(M()->flags & kMoveFacingWall, 0);
    EXPECT_FLOAT_EQ(Y(), -3.92f) << "up 0.08 a frame";
    EXPECT_FLOAT_EQ(M()->acceleration.y, -M()->gravity);
    // Three frames clear of it: the height is remembered.
    AL_BehaviorClimbOut(task_);
    AL_BehaviorClimbOut(task_);
    EXPECT_EQ(B().step, 1);
    AL_BehaviorClimbOut(task_);
    EXPECT_EQ(B().step, 2);

    struct Case {
        const char* name;
        int timerA;
        bool ground;
        float normalY, rise;
        bool roams;
    };
    // The timer holds the frames before the call, so 3 stands for the 4th frame and 29 for the
    // 30th. Landing needs more than 3 frames and a normal above 0.7; 30 frames or a rise of more
    // than 2.5 end the climb without ground.
    const Case cases[] = {
        {"on flat ground after 3 frames", 3, true, 0.71f, 0.0f, true},
        {"on ground of normal 0.7", 3, true, 0.7f, 0.0f, false},
        {"on flat ground at the 3rd frame", 2, true, 0.71f, 0.0f, false},
        {"30 frames", 29, false, 1.0f, 0.0f, true},
        {"29 frames", 28, false, 1.0f, 0.0f, false},
        {"2.5 up", 5, false, 1.0f, 2.51f, true},
        {"not yet 2.5 up", 5, false, 1.0f, 2.49f, false},
    };
    const float remembered = Y();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(AL_BehaviorClimbOut, 2, c.timerA, 10);
        // The scratch field holds the remembered height as the raw bytes of a float, so it is
        // copied in byte by byte and not converted.
        std::memcpy(&B().scratch, &remembered, sizeof remembered);
        Place(remembered + c.rise);
        Ground(c.ground, c.normalY);
        AL_BehaviorClimbOut(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.roams ? AL_BehaviorRoam : AL_BehaviorClimbOut);
    }
    // The second timer counts the whole climb. With no ground and no rise the other ways out are
    // shut, so from 238 the next call goes on and the one after it, the 240th frame, gives up.
    Enter(AL_BehaviorClimbOut, 2, 0, 238);
    Ground(false);
    Place(remembered);
    EXPECT_EQ(AL_BehaviorClimbOut(task_), kBehaviorKeep);
    EXPECT_EQ(AL_BehaviorClimbOut(task_), kBehaviorDone) << "240 frames";
}

// Roaming heads for a random point on land and starts the walk there; when
// nothing scores above the floor, the decision roams.
TEST_F(CreatureWaterTest, RoamingWalksToLandAndIsTheDecisionsFallback) {
    AL_BuildAreaIndex(1);
    SetAbility(2, 700); // 2,100 tripled: walking
    M()->targetPoint = {0, 0, 0};
    AL_SetBehavior(task_, AL_BehaviorRoam, -1);
    EXPECT_EQ(AL_BehaviorRoam(task_), kBehaviorKeep);
    EXPECT_EQ(AL_GetAreaCode(&M()->targetPoint), 1);
    // The roam only picks the point; the walk is then queued as for any target, standing up first
    // and the gait behind it.
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorStandUp);
    EXPECT_EQ(B().slots[1], AL_BehaviorWalk);

    EXPECT_EQ(AL_Decisions.fallback, AL_BehaviorRoam);
    EXPECT_EQ(AL_Interrupts.water, AL_CheckWater);
    // These conditions are set to 0 so that no candidate of the decision scores above the floor
    // and the fallback has to act.
    for (int n : {8, 9, 11, 12, 13, 14, 18})
        SetCond(n, 0);
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    AL_DecideBehavior(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorRoam);
}

TEST_F(CreatureWaterTest, TrippingAndGettingUpAgain) {
    // Walking is set first so that the trip records it as the previous behaviour and has something
    // to return to.
    AL_SetBehavior(task_, AL_BehaviorWalk, -1);
    AL_SetBehavior(task_, AL_BehaviorTrip, -1);
    AL_BehaviorTrip(task_);
    EXPECT_EQ(Row(), 159);
    EXPECT_FLOAT_EQ(W()->motion.blendStep, 1.0f / 15.0f);
    // The timer is moved close to the fall: the next call is frame 59 and enters step 1, the one
    // after is frame 60 and enters step 2 with its icon and closed eyes.
    B().timerA = 58;
    W()->icon.pending = -1;
    AL_BehaviorTrip(task_);
    EXPECT_EQ(B().step, 1) << "frame 59";
    AL_BehaviorTrip(task_);
    EXPECT_EQ(B().step, 2) << "frame 60";
    EXPECT_EQ(W()->icon.pending, 5);
    EXPECT_EQ(W()->face.eye, 1);
    Ground(true);
    task_->entity->rot.y = 0;
    AL_BehaviorTrip(task_);
    // While it lies on the ground the creature is still pushed forward, all of it in z as it faces
    // yaw 0.
    EXPECT_FLOAT_EQ(M()->acceleration.z, 0.055f);
    B().timerA = 298;
    AL_BehaviorTrip(task_);
    EXPECT_EQ(B().step, 2);
    AL_BehaviorTrip(task_);
    EXPECT_EQ(B().step, 3);
    EXPECT_EQ(Row(), 160);
    // Getting up lasts as long as its motion: without the end flag the trip stays current, with it
    // the walk comes back.
    MotionFlags(0);
    AL_BehaviorTrip(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorTrip);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorTrip(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorWalk) << "back to what it was doing";
}

TEST_F(CreatureWaterTest, GlidingUntilItLands) {
    task_->entity->rot.y = 0;
    Place(10.0f);
    Ground(false);
    M()->targetPoint = {0, 0, 100};
    AL_SetBehavior(task_, AL_BehaviorGlide, -1);
    const unsigned seed = SeedDraws({{0.0f, 1.0f}});
    const float u = PeekDraw(seed);
    AL_BehaviorGlide(task_);
    EXPECT_EQ(Row(), 130);
    EXPECT_EQ(W()->face.eye, 4);
    EXPECT_FLOAT_EQ(M()->velocity.z, 0.4f);
    EXPECT_FLOAT_EQ(M()->velocity.y, 0.35f);
    // The glide lasts 300 to 600 frames, and the first call already counts one: a draw of 0.5
    // gives 450 and leaves 449.
    EXPECT_EQ(B().timerA, 300 + static_cast<int>(u * 301.0f) - 1);
    EXPECT_FLOAT_EQ(M()->acceleration.y, M()->gravity * -0.95f);
    // The forward push is reduced by a tenth of the speed: 0.05 - 0.04 = 0.01, so the glide gains
    // speed ever more slowly.
    EXPECT_FLOAT_EQ(M()->acceleration.z, 0.05f - 0.1f * 0.4f);
    // Once the timer has run out, the lift drops from 0.95 to 0.92 of gravity and the creature
    // sinks faster. The height of 101 tests the ceiling as well, which brings it back to 100.
    B().timerA = 0;
    Place(101.0f);
    AL_BehaviorGlide(task_);
    EXPECT_FLOAT_EQ(M()->acceleration.y, M()->gravity * -0.92f);
    EXPECT_FLOAT_EQ(Y(), 100.0f);
    Ground(true);
    AL_BehaviorGlide(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorRoam);
}

} // namespace al_water_test
