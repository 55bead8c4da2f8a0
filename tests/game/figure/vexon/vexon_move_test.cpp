// The speed characters' targeted moves on hand-worked cases: the homing
// attack's start and steering (turn steps, snap, randomised speed, targets
// above and behind), the light dash's target search and speed, and the
// light-speed attack's weighted steering.
#include "src/figure/vexon/vexon_move.h"

#include "port/sound/se_manager.h"
#include "src/player/pl_collision.h"
#include "tests/game/figure/vexon/vexon_fixture.h"

#include <cmath>

namespace vexontest {
namespace {

// Checks movement, targeting and object handling against results worked out by hand. Tests place
// objects, write the proximity lists directly, set the character's entity, move and work state,
// run a step and read the same state back. Table cases share one character, so the loops put back
// the lists, counters, stage or flags that an earlier case could have changed. The first half
// calls the homing, dash and light-speed routines themselves; later tests reach them through the
// action number, then go on to sounds, bouncing and carried objects. Vectors are compared
// component by component within an absolute tolerance.
void ExpectVec(const qzVector& v, float x, float y, float z, float tol = 1e-3f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

class HomingTest : public SpeedTest {
protected:
    // Appends a target to player 0's list with its squared distance from the origin, which is
    // right only while the character stands there: (30, 0, 40) is stored as 900 + 1600 = 2500. The
    // next slot comes from count_, so a test that calls ClearLists must also zero count_, or the
    // new target lands behind an empty slot.
    void Target(const qzVector& pos, int type = 2, int kind = 0) {
        Task* t = MakeObject(pos, {0, 0, 0}, type, kind);
        ASSERT_NE(t, nullptr);
        CollisionProximityOther[0][count_++] = {t->entity, pos.x * pos.x + pos.y * pos.y + pos.z * pos.z};
    }
    int count_ = 0;
};

TEST_F(HomingTest, WithNothingToHomeOnTheAttackFliesStraight) {
    struct Case {
        const char* what;
        std::uint32_t upgrades;
        std::int16_t stage;
        bool target;
        float speed;
    };
    const Case cases[] = {
        {"empty list", 0, 0, false, 5.0f},
        {"empty list, homing upgrade", 0x8000, 0, false, 8.0f},
        {"stage 90 ignores targets", 0, 90, true, 5.0f},
    };
    // The counter starts at 7 and the speed at zero, so the values checked below can only come
    // from the start routine. In the stage 90 case a target does lie ahead at 30 units, yet the
    // result is the same as with an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLists();
        count_ = 0;
        StageNumber = c.stage;
        if (c.target) Target({30, 0, 0});
        w_->upgradeBits = c.upgrades;
        f_->moveCounter = 7;
        w_->speed = {0, 0, 0};
        VexonStartHoming(e_, m_, w_, f_);
        EXPECT_FLOAT_EQ(w_->speed.x, c.speed);
        EXPECT_EQ(f_->homingState, 1);
        EXPECT_EQ(f_->moveCounter, 0);
    }
}

// A full turn is 0x10000 units, so the step 0x800 is 11.25 degrees and a speed of 5.0 splits into
// 5 cos = 4.9039 and 5 sin = 0.9755. The upgrade doubles the step to 22.5 degrees and flies at
// 8.0. After a snap the flight points straight at the target: (30, 40) / 50 x 5 = (3, 4). The
// limit is exclusive, so counter 120 still takes a step and 121 snaps.
TEST_F(HomingTest, TheYawTurnsTowardTheTargetByItsStepOrSnapsAfter120Frames) {
    struct Case {
        const char* what;
        std::int16_t counter;
        std::uint32_t upgrades;
        std::int32_t yaw;
        qzVector velocity;
    };
    // Target at (30, 0, 40): yaw atan2(40, 30) = 9672 units.
    const Case cases[] = {
        {"step 0x800", 0, 0, 0x800, {4.903926f, 0, 0.975452f}},
        {"counter 120 still steps", 120, 0, 0x800, {4.903926f, 0, 0.975452f}},
        {"counter 121 snaps", 121, 0, 9672, {3.0f, 0, 4.0f}},
        {"upgrade: step 0x1000 at 8.0", 0, 0x8000, 0x1000, {7.391036f, 0, 3.061467f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLists();
        count_ = 0;
        Target({30, 0, 40});
        e_->rot.y = 0;
        w_->upgradeBits = c.upgrades;
        f_->homingState = -1;
        f_->moveCounter = c.counter;
        VexonHomingSteer(e_, m_, w_, f_);
        EXPECT_EQ(e_->rot.y, c.yaw);
        ExpectVec(m_->velocity, c.velocity.x, c.velocity.y, c.velocity.z);
        // The local speed is the same velocity in the turned frame.
        const float s = c.upgrades ? 8.0f : 5.0f;
        ExpectVec(w_->speed, s, 0, 0, 2e-3f);
        // From -1, a step that found its target leaves 0; the tests below expect 1 where the
        // steering ends or finds nothing to home on.
        EXPECT_EQ(f_->homingState, 0);
    }
}

TEST_F(HomingTest, AfterMoreThan180FramesTheSpeedIsRandomisedBetween3_5And4) {
    Target({50, 0, 0});
    f_->homingState = 0;
    // The speed is random here, so only its bounds can be checked. The separate run at exactly 180
    // shows that the limit is exclusive and that the plain 5.0 still holds there.
    for (std::int16_t counter : {181, 300, 359}) {
        f_->moveCounter = counter;
        VexonHomingSteer(e_, m_, w_, f_);
        const float v = qzVecLength(&m_->velocity);
        EXPECT_GE(v, 3.5f);
        EXPECT_LE(v, 4.0f);
    }
    f_->moveCounter = 180;
    VexonHomingSteer(e_, m_, w_, f_);
    EXPECT_FLOAT_EQ(qzVecLength(&m_->velocity), 5.0f);
}

TEST_F(HomingTest, ATargetStraightAboveIsApproachedOnTheLevelAndEndsTheSteering) {
    Task* t = MakeObject({0, 0, 0}, {30, 40, 0}, 2, 0, true);
    // Written by hand because Target measures only the object's position, and here that is the
    // origin while the offset (30, 40, 0) carries the distance: 900 + 1600 = 2500. The expected
    // velocity is (5, 0, 0), not (3, 4, 0): the height is dropped and the whole speed goes into
    // the level direction.
    CollisionProximityOther[0][0] = {t->entity, 2500.0f};
    f_->homingState = -1;
    VexonHomingSteer(e_, m_, w_, f_);
    EXPECT_EQ(f_->homingState, 1);
    ExpectVec(m_->velocity, 5, 0, 0);
}

TEST_F(HomingTest, TargetsOutsideTheConeOrOfKind10AreNotHomedOn) {
    struct Case {
        const char* what;
        qzVector pos;
        int kind;
        std::int16_t stage;
        int state;
    };
    // 0x5000 units = 112.5 degrees either side of the facing.
    const Case cases[] = {
        {"110 degrees: inside", {-17.101f, 0, 46.985f}, 0, 0, 0},
        {"115 degrees: outside", {-21.131f, 0, 45.315f}, 0, 0, 1},
        {"behind, stage 64 takes any angle", {-50, 0, 0}, 0, 64, 0},
        {"kind 10 is skipped", {50, 0, 0}, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLists();
        count_ = 0;
        StageNumber = c.stage;
        Target(c.pos, 2, c.kind);
        e_->rot.y = 0;
        f_->homingState = -1;
        f_->moveCounter = 0;
        VexonHomingSteer(e_, m_, w_, f_);
        EXPECT_EQ(f_->homingState, c.state);
    }
}

TEST_F(HomingTest, ASteeringThatEndedCountsUpAndSlows) {
    Target({50, 0, 0});
    // With a state already above zero, a target dead ahead does not start the homing again; the
    // state just counts on from 3 to 4.
    f_->homingState = 3;
    w_->speed = {5, 0, 0};
    VexonHomingSteer(e_, m_, w_, f_);
    EXPECT_EQ(f_->homingState, 4);
}

TEST_F(HomingTest, TheLightSpeedTargetIsTheNearestEnemyOrTheOtherPlayer) {
    Target({30, 0, 0}, 1);   // not an enemy list
    Target({100, 0, 0}, 3);  // an enemy, farther
    // The finder returns the task that owns the collision, not the list entry. The entry at 30
    // units is nearer but is passed over for its list type, which leaves the one at 100.
    EXPECT_EQ(VexonFindHomingTarget(e_, w_), CollisionProximityOther[0][1].entity->colli->owner);
    // Beyond 400 units nothing counts.
    ClearLists();
    count_ = 0;
    // The range is exclusive: 400 is refused and 399 taken.
    Target({400, 0, 0}, 2);
    EXPECT_EQ(VexonFindHomingTarget(e_, w_), nullptr);
    ClearLists();
    count_ = 0;
    Target({399, 0, 0}, 2);
    EXPECT_NE(VexonFindHomingTarget(e_, w_), nullptr);
    // Stage 90 has none.
    StageNumber = 90;
    // The target at 399 is still listed, so the null here comes from the stage alone.
    EXPECT_EQ(VexonFindHomingTarget(e_, w_), nullptr);
}

// --- Light dash ---

class LightDashTest : public SpeedTest {
protected:
    // Returns the list entry itself, so a test can check by address which one the search picked. A
    // fatal assertion cannot be used in a function that returns a value, hence the null return
    // when no object could be made.
    const CollisionProximityEntry* Ring(const qzVector& pos) {
        Task* t = MakeObject(pos, {0, 0, 0}, 4, 17);
        if (!t) return nullptr;
        CollisionProximityKind17[0][count_] = {t->entity, pos.x * pos.x + pos.y * pos.y + pos.z * pos.z};
        return &CollisionProximityKind17[0][count_++];
    }
    int count_ = 0;
};

TEST_F(LightDashTest, TargetsCountWithinTheRangeAndTheForwardCone) {
    struct Case {
        const char* what;
        qzVector pos;
        bool found;
    };
    // 0x3000 units = 67.5 degrees off the forward axis.
    const Case cases[] = {
        {"ahead at 32: in range", {32, 0, 0}, true},
        {"ahead at 32.5: out of range", {32.5f, 0, 0}, false},
        {"65 degrees: in the cone", {8.452f, 0, 18.126f}, true},
        {"70 degrees: outside", {6.840f, 0, 18.794f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLists();
        count_ = 0;
        const CollisionProximityEntry* ring = Ring(c.pos);
        EXPECT_EQ(VexonFindLightDashTarget(e_, w_, 32.0f), c.found ? ring : nullptr);
    }
}

// The squared distances are 400, 125 and 634. The nearest stands in the middle, so a search that
// simply kept the first or the last entry would fail.
TEST_F(LightDashTest, TheNearestOfSeveralTargetsIsTaken) {
    Ring({20, 0, 0});
    const CollisionProximityEntry* near = Ring({10, 0, 5});
    Ring({25, 0, -3});
    EXPECT_EQ(VexonFindLightDashTarget(e_, w_, 32.0f), near);
}

TEST_F(LightDashTest, TheDashFliesAtTheTargetsDistanceClampedTo2Through16) {
    struct Case {
        float x;
        float speed;
    };
    // At 20 units the speed is cut to 16, at 10 it equals the distance, and at 1.5 it is raised to
    // 2. The timer starts at 2, so the 5 expected below shows that a dash with a target lifts it.
    const Case cases[] = {{20, 16.0f}, {10, 10.0f}, {1.5f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ClearLists();
        count_ = 0;
        Ring({c.x, 0, 0});
        f_->lightDashTimer = 2;
        m_->velocity = {1, 0, 0};
        VexonLightDashMove(e_, m_, w_, f_);
        EXPECT_EQ(f_->lightDashTimer, 5);
        ExpectVec(m_->velocity, c.speed, 0, 0);
        ExpectVec(w_->speed, c.speed, 0, 0);
    }
    // A timer above 5 is left as it is.
    f_->lightDashTimer = 9;
    VexonLightDashMove(e_, m_, w_, f_);
    EXPECT_EQ(f_->lightDashTimer, 9);
}

TEST_F(LightDashTest, ATargetSideOnTurnsTheYawBy0x1800AtMost) {
    Ring({10, 0, 10});  // 45 degrees = 0x2000
    // The turn needed is 0x2000 but the yaw stops at 0x1800, which is 33.75 degrees, so the facing
    // lags behind the flight. The distance is 14.14, below the cap of 16, so the velocity is the
    // full offset (10, 0, 10).
    VexonLightDashMove(e_, m_, w_, f_);
    EXPECT_EQ(e_->rot.y, 0x1800);
    EXPECT_EQ(m_->wantedRotation.y, 0x1800);
    // The velocity still points at the target.
    ExpectVec(m_->velocity, 10.0f, 0, 10.0f);
}

TEST_F(LightDashTest, WithoutTargetsTheDashGivesOutUnlessTwoWerePassed) {
    struct Case {
        const char* what;
        std::int16_t passed;
        qzVector far;  // a target between 32 and 64, or none at x 0
        int timer;
    };
    const Case cases[] = {
        {"none passed, none near: ends", 0, {0, 0, 0}, 0},
        {"one passed, one within 64: goes on", 1, {50, 0, 0}, 7},
        {"two passed: goes on", 2, {0, 0, 0}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLists();
        count_ = 0;
        // An x of 0 marks a case without a target. The one at 50 is too far to dash to but still
        // counts for going on after one target was passed.
        if (c.far.x != 0.0f) Ring(c.far);
        f_->lightDashCount = c.passed;
        // Starting above 5 keeps the timer clear of the lift to 5, so a 7 afterwards means the
        // dash goes on and a 0 means it ended.
        f_->lightDashTimer = 7;
        w_->speed = {10, 0, 0};
        VexonLightDashMove(e_, m_, w_, f_);
        EXPECT_EQ(f_->lightDashTimer, c.timer);
    }
}

// --- Light-speed attack ---

TEST_F(HomingTest, TheLightSpeedAttackBlendsTheTargetIntoTheFlightByTheBallFrames) {
    Target({50, 0, 0});
    // Flying sideways (+z), the target ahead (+x): w = 2 + 2/255, u = 10 - w.
    m_->velocity = {0, 0, 3};
    f_->ballFrames = 2;
    EXPECT_EQ(VexonLightAttackMove(e_, m_, w_, f_), 1);
    // The weights apply to unit directions, so the starting length 3 has no effect: w = 2.0078 and
    // u = 7.9922 give a length of 8.2405, and 2.0078 / 8.2405 x 10 = 2.4366. Each call overwrites
    // the velocity, so it has to be set back to +z before the next one.
    ExpectVec(m_->velocity, 2.43655f, 0, 9.69862f, 2e-4f);
    // After 255 ball frames w = 3, u = 7: (3, 0, 7) / |(3, 0, 7)| x 10.
    m_->velocity = {0, 0, 3};
    f_->ballFrames = 255;
    VexonLightAttackMove(e_, m_, w_, f_);
    ExpectVec(m_->velocity, 3.93919f, 0, 9.19145f, 2e-4f);
    // 256 wraps back to w = 2.
    m_->velocity = {0, 0, 3};
    f_->ballFrames = 256;
    VexonLightAttackMove(e_, m_, w_, f_);
    // Only the low byte of the count enters the weight, so 256 gives w = 2 and u = 8: 2 / 8.2462 x
    // 10 = 2.4254.
    ExpectVec(m_->velocity, 2.42536f, 0, 9.70143f, 2e-4f);
}

TEST_F(HomingTest, TheLightSpeedAttackKeepsItsSpeedForTheFirstBallFrameAndStopsWithoutTarget) {
    Target({50, 0, 0});
    // One frame is still too early for steering: the local speed 6 is only turned by the yaw
    // 0x4000, 90 degrees, into +z. It is neither drawn toward the target at +x nor raised to 10.
    f_->ballFrames = 1;
    e_->rot.y = 0x4000;
    w_->speed = {6, 0, 0};
    EXPECT_EQ(VexonLightAttackMove(e_, m_, w_, f_), 1);
    ExpectVec(m_->velocity, 0, 0, 6);
    ClearLists();
    // A return of 0 tells the caller that there is nothing left to fly at.
    EXPECT_EQ(VexonLightAttackMove(e_, m_, w_, f_), 0);
}

} // namespace
} // namespace vexontest

namespace vexontest {
namespace {

// --- One frame of movement by action ---

class ActionMoveTest : public SpeedTest {};

TEST_F(ActionMoveTest, HeldActionsKeepThePlaceAndTheSpeed) {
    for (int action : {11, 18, 24, 36, 37, 39, 40, 45, 46, 47, 48, 50, 51, 54, 83, 84, 85, 86}) {
        SCOPED_TRACE(action);
        e_->action = static_cast<std::uint8_t>(action);
        // All nine numbers differ, so a mixed-up component would show, and the velocity is not
        // zero, so a step that applied it would move the character. The tolerance 0 demands exact
        // values.
        e_->pos = {1, 2, 3};
        w_->speed = {4, 5, 6};
        m_->velocity = {7, 8, 9};
        VexonActionMove(e_, m_, w_);
        ExpectVec(e_->pos, 1, 2, 3, 0);
        ExpectVec(w_->speed, 4, 5, 6, 0);
        EXPECT_EQ(e_->action, action);
    }
}

TEST_F(ActionMoveTest, TheTargetedMovesCarryTheCharacterTheirWayInOneStep) {
    struct Case {
        const char* what;
        int action;
        bool ring;     // a light-dash target at (20, 0, 0), else an enemy at (50, 0, 0)
        std::uint16_t ballFrames;
        qzVector velocity;
    };
    const Case cases[] = {
        {"homing attack: 5.0 at the target", 13, false, 0, {5, 0, 0}},
        {"light dash: the distance, at most 16", 59, true, 0, {16, 0, 0}},
        {"light-speed attack: 10.0 once the ball is out", 60, false, 2, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLists();
        if (c.ring) {
            Task* t = MakeObject({20, 0, 0}, {0, 0, 0}, 4, 17);
            CollisionProximityKind17[0][0] = {t->entity, 400.0f};
        } else {
            Task* t = MakeObject({50, 0, 0}, {0, 0, 0}, 2, 0);
            CollisionProximityOther[0][0] = {t->entity, 2500.0f};
        }
        e_->action = static_cast<std::uint8_t>(c.action);
        // The previous case has moved the character and may have turned it. Starting again from
        // the origin with yaw 0 makes the position after one step equal to the velocity, which is
        // why both are checked against the same numbers.
        e_->pos = {0, 0, 0};
        e_->rot = {0, 0, 0};
        f_->homingState = -1;
        f_->moveCounter = 0;
        f_->ballFrames = c.ballFrames;
        // Cleared so that bit 0 afterwards tells whether this very step left a trail.
        f_->effectHistory = 0;
        m_->velocity = {1, 0, 0};
        w_->speed = {1, 0, 0};
        VexonActionMove(e_, m_, w_);
        EXPECT_EQ(e_->action, c.action);
        ExpectVec(m_->velocity, c.velocity.x, c.velocity.y, c.velocity.z);
        ExpectVec(e_->pos, c.velocity.x, c.velocity.y, c.velocity.z);
        ExpectVec(w_->speed, c.velocity.x, c.velocity.y, c.velocity.z);
        // The homing and light-speed attacks leave the ball trail; the dash does not.
        EXPECT_EQ(f_->effectHistory & 1, c.action == 59 ? 0 : 1);
    }
}

TEST_F(ActionMoveTest, TheLightSpeedAttackWithoutATargetFallsOutOfIt) {
    e_->action = 60;
    // Both bits of 0x500 start set, so the check below proves that leaving the attack clears them.
    // No target is placed, and the action goes from 60 to 10 with entry 15 requested.
    e_->flags = 0x500;
    VexonActionMove(e_, m_, w_);
    EXPECT_EQ(e_->action, 10);
    EXPECT_EQ(w_->motion.requestedEntry, 15);
    EXPECT_EQ(e_->flags & 0x500, 0);
}

// --- Bounce ---

// Pushing on from the push's first motion (row 19) sounds the push at the
// character's place as every position sound of the family plays: no owner,
// volume 127. The lead and the rival hero have their own; the pink sprinter
// and the robot double none, and stage 31 hears none.
TEST_F(SpeedTest, ThePushSoundPlaysAtTheHerosPlaceAtFullVolume) {
    // The global sound state is swapped for a private record and put back at the end, since other
    // code reaches it through the same pointer.
    SeStateRecord* savedSe = SeState;
    static SeBankEntry entries[32];
    static const SeBankTable table = {32, {0, 0, 0}, entries};
    for (int i = 0; i < 32; ++i) entries[i] = {3, static_cast<std::int8_t>(i), 0, 0, 0, 0};
    auto* se = new SeStateRecord{};
    SeState = se;
    SeState->tables[3] = &table;
    struct Case {
        int kind;
        int stage;
        int id; // 0: none
    };
    const Case cases[] = {{0, 0, 0x3005}, {1, 0, 0x3017}, {8, 0, 0}, {12, 0, 0}, {0, 31, 0}, {1, 31, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " stage " << c.stage);
        // Voices of the previous case would otherwise still be found and hide a missing or
        // unwanted sound.
        SeVoicesReset();
        w_->physicsKind = static_cast<std::int8_t>(c.kind);
        StageNumber = c.stage;
        e_->action = 14;
        w_->motion.requestedEntry = 40;
        w_->motion.previousEntry = 19;
        VexonActionMove(e_, m_, w_);
        // Both ids are looked up in every case, so a hero playing the other's sound fails too. An
        // expected id of 0 matches neither, which requires both to be silent. The search with the
        // character as owner must fail even when the sound plays, because it is started without
        // one.
        for (const int id : {0x3005, 0x3017}) {
            SCOPED_TRACE(id);
            EXPECT_LT(SeFindVoice(e_, id), 0);
            const int v = SeFindVoice(nullptr, id);
            if (id != c.id) {
                EXPECT_LT(v, 0);
                continue;
            }
            ASSERT_GE(v, 0);
            EXPECT_EQ(SeState->voices[v].volume, 127);
        }
    }
    StageNumber = 0;
    w_->physicsKind = 0;
    SeState = savedSe;
    delete se;
}

TEST_F(SpeedTest, TheBounceBraceletBouncesOnTheActionButton) {
    struct Case {
        const char* what;
        std::uint32_t upgrades;
        bool pressed;
        bool second;
        int result;
        float up;
        std::int16_t counter;
    };
    const Case cases[] = {
        {"first bounce", 0x10, true, false, 1, -5.0f, 0},
        {"bounce from the rise keeps the count", 0x10, true, true, 1, -7.0f, 4},
        {"no bracelet", 0x0F, true, false, 0, 1.0f, 4},
        {"not pressed", 0x10, false, false, 0, 1.0f, 4},
    };
    // The bracelet is bit 0x10, and 0x0F sets every lower bit without it. The character starts
    // rising at 1.0 with a count of 4: the first check turns that into -5.0 and zeroes the count,
    // the second into -7.0 and keeps it. A refused bounce must leave speed, count, action and
    // flags as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e_->action = 6;
        e_->flags = 0;
        w_->speed = {0, 1.0f, 0};
        w_->upgradeBits = c.upgrades;
        f_->moveCounter = 4;
        ButtonBXPressed[0] = c.pressed ? 1 : 0;
        const int r = c.second ? VexonBounceCheck2(w_, e_, f_) : VexonBounceCheck(w_, e_, f_);
        EXPECT_EQ(r, c.result);
        EXPECT_FLOAT_EQ(w_->speed.y, c.up);
        EXPECT_EQ(f_->moveCounter, c.counter);
        EXPECT_EQ(e_->action, c.result ? 69 : 6);
        EXPECT_EQ(e_->flags, c.result ? 0x500 : 0);
    }
}

} // namespace
} // namespace vexontest

namespace vexontest {
namespace {

// --- Carried objects ---

TEST_F(SpeedTest, ACarriedObjectThatCannotBeThrownIsDroppedOnceItIsNoLongerTouched) {
    struct Case {
        const char* what;
        int kind;          // 10: throwable (0x200), 13: lifted only
        bool touching;     // the last touched shape is the object's
        bool ground;
        bool dropped;
        int action;
    };
    const Case cases[] = {
        {"lifted, let go on the ground: stands", 13, false, true, true, 0},
        {"lifted, let go in the air: falls", 13, false, false, true, 10},
        {"lifted, still touching: kept", 13, true, true, false, 21},
        {"throwable: kept", 10, false, true, false, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Task* object = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "carried");
        ASSERT_NE(object, nullptr);
        object->entity->mode = static_cast<std::uint8_t>(c.kind);
        CollisionShape s{};
        s.a = 1.0f;
        CollisionInit(object, &s, 1, 1);
        w_->carriedTask = object;
        e_->flags = static_cast<std::uint16_t>(kEntityCarrying | (c.ground ? kEntityOnGround : 0));
        e_->action = 21;
        // Touching is judged by the last collision partner, so pointing it at the object's own
        // collision data is enough to keep a lifted object in hand. The throwable kind stays
        // carried even with this null.
        e_->colli->lastOther = c.touching ? object->entity->colli : nullptr;
        PlayerCarriedObjectCheck(e_, w_);
        EXPECT_EQ(w_->carriedTask == nullptr, c.dropped);
        EXPECT_EQ(e_->action, c.action);
        if (c.action == 10) {
            EXPECT_EQ(w_->motion.requestedEntry, 15);
        }
        // The object is deleted next, so every pointer to it has to go first, or the following
        // case would start with a dangling one.
        e_->colli->lastOther = nullptr;
        w_->carriedTask = nullptr;
        w_->facedTask = nullptr;
        TaskDelete(object);
    }
}

} // namespace
} // namespace vexontest

namespace vexontest {
namespace {

// --- Lifting, throwing and pulling ---

class ObjectStepTest : public SpeedTest {
protected:
    // The second work area is requested because VelocityOf reads the object's velocity from work2.
    Task* Object(int kind, const qzVector& pos) {
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "object");
        if (!t) return nullptr;
        t->entity->mode = static_cast<std::uint8_t>(kind);
        t->entity->pos = pos;
        CollisionShape s{};
        s.a = 1.0f;
        CollisionInit(t, &s, 1, 1);
        return t;
    }
    // The flags are assigned whole, so carrying is the only one set. The motion row and frame then
    // decide what the step under test does.
    void Carry(Task* object, int row, float frame) {
        w_->carriedTask = object;
        e_->flags = kEntityCarrying;
        w_->motion.currentEntry = static_cast<std::int16_t>(row);
        w_->motion.frame = frame;
    }
    static qzVector VelocityOf(Task* t) { return static_cast<PlayerMoveWork*>(t->work2)->velocity; }
};

TEST_F(ObjectStepTest, ThrowsLeaveOnTheirFrameAtTheirVelocity) {
    struct Case {
        const char* what;
        int row;
        float frame;
        int result;
        bool thrown;
        qzVector velocity;
    };
    const Case cases[] = {
        {"plain throw at frame 3.0: not yet", 50, 3.0f, 0, false, {0, 0, 0}},
        {"plain throw past frame 3.0", 50, 3.1f, 1, true, {2.0f, 0.8f, 0}},
        {"plain air throw past frame 2.0", 52, 2.1f, 1, true, {2.0f, 0.8f, 0}},
        {"aimed throw at the enemy (30, 40)", 49, 3.1f, 1, true, {1.8f, 2.4f, 0}},
        {"put down up to frame 2.0", 53, 2.0f, 1, true, {0, 0, 0}},
        {"put down too late", 53, 2.1f, 0, false, {0, 0, 0}},
    };
    Task* enemy = MakeObject({30, 40, 0}, {0, 0, 0}, 2, 0);
    ASSERT_NE(enemy, nullptr);
    w_->targets[0] = {};
    // The enemy is listed for every case, yet only row 49 aims at it; the plain throws keep their
    // fixed (2.0, 0.8, 0). The aimed throw flies at 3.0 along (30, 40) / 50, giving (1.8, 2.4).
    // That direction runs from the character at the origin, not from the object at x = 5.
    w_->targets[0].task = enemy;
    w_->targetCount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Task* object = Object(10, {5, 0, 0});
        // An object in hand carries this bit, as the lift test below also checks, and letting go
        // has to clear it.
        object->entity->flags = 0x8000;
        Carry(object, c.row, c.frame);
        EXPECT_EQ(VexonThrowStep(e_, w_), c.result);
        EXPECT_EQ(w_->carriedTask == nullptr, c.thrown);
        EXPECT_EQ((e_->flags & kEntityCarrying) == 0, c.thrown);
        EXPECT_EQ(object->entity->flags & 0x8000, c.thrown ? 0 : 0x8000);
        if (c.row != 53) ExpectVec(VelocityOf(object), c.velocity.x, c.velocity.y, c.velocity.z, 1e-5f);
        w_->carriedTask = nullptr;
        TaskDelete(object);
    }
    // With nothing carried only a stale carrying flag is cleared.
    e_->flags = kEntityCarrying;
    EXPECT_EQ(VexonThrowStep(e_, w_), 1);
    EXPECT_EQ(e_->flags, 0);
    // The flag went with the first call, so this one finds nothing to do and returns 0.
    EXPECT_EQ(VexonThrowStep(e_, w_), 0);
}

TEST_F(ObjectStepTest, ThePullLetsGoFromFrame7) {
    // Frame 7.0 itself already lets go, unlike the plain throw, which has to be past its frame.
    // The object leaves with the same velocity as a plain throw.
    for (float frame : {6.9f, 7.0f}) {
        SCOPED_TRACE(frame);
        Task* object = Object(10, {5, 0, 0});
        Carry(object, 73, frame);
        const int r = VexonPullStep(e_, w_);
        EXPECT_EQ(r, frame >= 7.0f ? 1 : 0);
        if (r) ExpectVec(VelocityOf(object), 2.0f, 0.8f, 0, 1e-5f);
        // At frame 6.9 the object is still in hand, so it must be released here before it is
        // deleted.
        w_->carriedTask = nullptr;
        TaskDelete(object);
    }
}

TEST_F(ObjectStepTest, TheLiftTakesAThrowableObjectInFrontFromFrame2) {
    struct Case {
        const char* what;
        int kind;
        float frame;
        int action;
        bool taken;
    };
    const Case cases[] = {
        {"frame 1.9: waits", 10, 1.9f, 19, false},
        {"frame 2.0: takes it", 10, 2.0f, 21, true},
        {"an object that is not thrown: stands", 13, 2.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ahead of the character (yaw 0 faces +x).
        Task* object = Object(c.kind, {4, 0, 0});
        e_->action = 19;
        e_->flags = 0x8;
        e_->rot = {0, 0, 0};
        e_->pos = {0, 0, 0};
        w_->facedTask = object;
        w_->carriedTask = nullptr;
        w_->motion.frame = c.frame;
        VexonLiftStep(e_, w_);
        EXPECT_EQ(e_->action, c.action);
        EXPECT_EQ(w_->carriedTask == object, c.taken);
        if (c.taken) {
            // Equality, not a bit test: after the lift no flag besides carrying may be set.
            EXPECT_EQ(e_->flags, kEntityCarrying);
            EXPECT_EQ(object->entity->flags & 0x8000, 0x8000);
        }
        w_->carriedTask = nullptr;
        w_->facedTask = nullptr;
        TaskDelete(object);
    }
}

} // namespace
} // namespace vexontest
