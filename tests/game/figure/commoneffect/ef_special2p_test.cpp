// The two-player specials' effects: the glow's 60 puffs of 31 frames (frozen
// by a time stop), the cutters' burst and delays, the heart generator's 86
// hearts at 0.72 a frame, the kiss heart's start, and the spear fan's delays
// and flight onto the body point.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace playertest {
namespace {

// Drives the special effects, time-stop rings and speed sparks by creating them for player 0 and
// stepping their tasks, either with Run or by calling exec directly. Run's second argument picks
// the task level, so a generator at level 2 can be stepped while the puffs or hearts it makes at
// level 3 keep their starting values. Many effects hold a negative age as a delay and change their
// exec pointer when they pass to the next phase, so the tests check age and exec to follow them.
// The player's node points, power-up flags and the global TimeStopMask are the shared inputs.
class SpecialEffectTest : public CommonEffectTest {
protected:
    // TimeStopMask is global, so it is saved here and restored in TearDown; otherwise a frozen
    // state could leak into later tests. The body point has three different coordinates, so a
    // mixed-up axis shows.
    void SetUp() override {
        CommonEffectTest::SetUp();
        savedMask_ = TimeStopMask;
        work_->nodePoints[4] = {10.0f, 20.0f, 30.0f}; // the lead hero's body point
    }
    void TearDown() override {
        TimeStopMask = savedMask_;
        CommonEffectTest::TearDown();
    }
    // Fits the cutters, hearts and spears. The puffs, rings and sparks have work types of their
    // own and are cast where they are used.
    static SpecialModelWork* W(Task* t) { return static_cast<SpecialModelWork*>(t->work2); }
    std::uint8_t savedMask_ = 0;
};

TEST_F(SpecialEffectTest, TheGlowSendsSixtyPuffsThatLiveThirtyOneFrames) {
    CreateSpeedUpAura(0);
    // Level 2 alone is stepped, so the source makes one puff an update while the puffs themselves
    // don't age. All 60 therefore still have their full life below.
    Run(60, 2);
    EXPECT_EQ(All(EctoplasmPuffExec).size(), 60u);
    ASSERT_NE(Find(EctoplasmSourceExec, 2), nullptr);
    Run(1, 2);
    EXPECT_EQ(Find(EctoplasmSourceExec, 2), nullptr);
    Task* puff = All(EctoplasmPuffExec).front();
    const auto* p = static_cast<const EctoplasmPuff*>(puff->work2);
    EXPECT_LE(std::fabs(p->position.x - 10.0f), 3.0f); // spread 6 x scale 1
    EXPECT_FLOAT_EQ(p->velocity.y, 0.1f);               // against gravity
    // The puffs' own level now runs: 30 updates leave all 60 in place and the 31st removes them
    // together.
    Run(30);
    EXPECT_EQ(All(EctoplasmPuffExec).size(), 60u);
    Run(1);
    EXPECT_TRUE(All(EctoplasmPuffExec).empty());
}

TEST_F(SpecialEffectTest, APuffKeepsItsLifeDuringATimeStop) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* puff = EctoplasmPuffCreate(&at, &at);
    TimeStopMask = 2;
    // Fifty updates are more than a whole life, so the puff would be gone if the time stop didn't
    // hold it. Its life is still 30 afterwards, and 31 running updates end it.
    Run(50);
    EXPECT_EQ(static_cast<EctoplasmPuff*>(puff->work2)->life, 30);
    TimeStopMask = 0;
    Run(31);
    EXPECT_TRUE(All(EctoplasmPuffExec).empty());
}

TEST_F(SpecialEffectTest, TheGlowEndsWhenItsPlayerMisses) {
    CreateSpeedUpAura(0);
    Run(3, 2);
    // The flag is set after three of the source's 60 updates, so its end on the next one can't
    // come from its normal life.
    work_->powerUpFlags |= kPowerMissed;
    Run(1, 2);
    EXPECT_EQ(Find(EctoplasmSourceExec, 2), nullptr);
}

TEST_F(SpecialEffectTest, TheCutterBurstAndADelayedCutterNeitherSpinsNorMoves) {
    CreateWindCutterEffect(0, 0);
    const std::vector<Task*> fast = All(WindCutterExec1);
    const std::vector<Task*> slow = All(SlowCutterExec);
    ASSERT_EQ(fast.size(), 6u);
    ASSERT_EQ(slow.size(), 4u);
    // Six cutters share a full turn of 65536: 65536 / 6 = 10922 after truncation. The four slow
    // ones stand 0x4000, a quarter turn, apart.
    EXPECT_EQ(W(fast[1])->angles.y - W(fast[0])->angles.y, 10922);
    EXPECT_EQ(W(slow[1])->angles.y - W(slow[0])->angles.y, 0x4000);
    EXPECT_FLOAT_EQ(W(fast[0])->position.y, 20.0f);
    EXPECT_FLOAT_EQ(W(fast[0])->alphaOffset, 1.3f);
    Task* cutter = WindCutterCreate(0, 0, 100);
    // Two updates bring the age to -1 and leave the cutter untouched; the third reaches 0 and is
    // the first to turn and shrink it. Calling exec directly steps this cutter and not the ten
    // made above.
    W(cutter)->age = -3;
    const float size = W(cutter)->size;
    WindCutterExec1(cutter);
    WindCutterExec1(cutter);
    EXPECT_EQ(W(cutter)->angles.y, 100);
    EXPECT_FLOAT_EQ(W(cutter)->size, size);
    WindCutterExec1(cutter); // age 0
    EXPECT_EQ(W(cutter)->angles.y, 100 + 4096);
    EXPECT_FLOAT_EQ(W(cutter)->size, size - 0.02f);
}

TEST_F(SpecialEffectTest, ACutterFadesAfterTwentyUpdatesAndASlowCutterEndsAtAge120) {
    Task* cutter = WindCutterCreate(0, 0, 0);
    W(cutter)->age = 0;
    // The twentieth update changes the exec and leaves the alpha offset at 1.3; the fade starts
    // with the update after it.
    for (int i = 0; i < 19; ++i) WindCutterExec1(cutter);
    EXPECT_EQ(cutter->exec, WindCutterExec1);
    WindCutterExec1(cutter);
    EXPECT_EQ(cutter->exec, WindCutterExec2);
    EXPECT_FLOAT_EQ(W(cutter)->alphaOffset, 1.3f);
    // 1.3 down to -1.0 by 0.16: 15 steps, then it ends.
    Run(15);
    // 1.3 - 14 x 0.16 = -0.94 is still above the limit and the fifteenth step passes it, yet the
    // task is removed one update later.
    EXPECT_EQ(All(WindCutterExec2).size(), 1u);
    Run(1);
    EXPECT_TRUE(All(WindCutterExec2).empty());
    WindCutterBurst(0, 0);
    // The burst makes both kinds; the fast ones are deleted so that only the slow cutters' life is
    // measured.
    for (Task* t : All(WindCutterExec1)) TaskDelete(t);
    Run(119);
    EXPECT_EQ(All(SlowCutterExec).size(), 4u);
    Run(1);
    EXPECT_TRUE(All(SlowCutterExec).empty());
}

TEST_F(SpecialEffectTest, AHeartGeneratorOfRatePoint72MakesEightySixHearts) {
    CreateHeartStorm(0, 0, 0.72f);
    Run(120, 2); // the hearts at level 3 are not run
    // 120 updates x 0.72 = 86.4, and only whole hearts are made.
    EXPECT_EQ(All(HeartExec1).size(), 86u);
    ASSERT_NE(Find(HeartGeneratorExec, 2), nullptr);
    Run(1, 2);
    EXPECT_EQ(Find(HeartGeneratorExec, 2), nullptr);
    const SpecialModelWork* h = W(All(HeartExec1).front());
    EXPECT_FLOAT_EQ(h->position.x, 10.0f);
    EXPECT_FLOAT_EQ(h->alphaOffset, 0.9f);
    // Each heart gets a start delay as a negative age; the one looked at must lie in -9 to 0.
    EXPECT_LE(h->age, 0);
    EXPECT_GT(h->age, -10);
}

TEST_F(SpecialEffectTest, TheKissHeartStartsBeforeTheMouthAndWaitsEightFrames) {
    work_->nodePoints[6] = {0.0f, 5.0f, 0.0f};
    work_->nodeAxes[8] = {1.0f, 0.0f, 0.0f};
    CreateFlashEffect(0);
    Task* kiss = Find(KissHeartExec1);
    ASSERT_NE(kiss, nullptr);
    // The start is 0.2 along the axis, twice the forward speed of 0.1, and the vector has 0.05
    // upward added.
    EXPECT_FLOAT_EQ(W(kiss)->position.x, 0.2f);
    EXPECT_FLOAT_EQ(W(kiss)->vector.x, 0.1f);
    EXPECT_FLOAT_EQ(W(kiss)->vector.y, 0.05f);
    Run(7);
    EXPECT_FLOAT_EQ(W(kiss)->position.x, 0.2f);
    Run(1); // age 0: it moves
    // The eighth update makes the first move, 0.2 + 0.1, and takes 0.002 off the upward speed.
    EXPECT_FLOAT_EQ(W(kiss)->position.x, 0.3f);
    EXPECT_FLOAT_EQ(W(kiss)->vector.y, 0.048f);
}

TEST_F(SpecialEffectTest, SpearsFiveToElevenWaitTwelveFramesLonger) {
    CreateWindCutterBurst(0);
    const std::vector<Task*> spears = All(SpearExec1);
    ASSERT_EQ(spears.size(), 12u);
    // Made from slot 11 down to slot 0.
    struct Row {
        int slot;
        int age;
    };
    for (const Row r : {Row{0, 0}, Row{1, -3}, Row{4, -12}, Row{5, -27}, Row{11, -45}}) {
        // The list runs from slot 11 down, hence the reversed index. The age is -3 x slot, with 12
        // more taken off from slot 5: slot 4 gives -12, slot 5 gives -15 - 12 = -27, slot 11 gives
        // -33 - 12 = -45.
        EXPECT_EQ(W(spears[11 - r.slot])->age, r.age) << r.slot;
    }
    // Twelve spears share the turn: 65536 / 12 = 5461 after truncation.
    EXPECT_EQ(W(spears[1])->angles.y - W(spears[0])->angles.y, 5461);
}

TEST_F(SpecialEffectTest, ASpearFliesInFromFortyEightUnitsOntoTheBodyPoint) {
    const qzAngle3 angles = {0, 0, 0};
    Task* spear = SpearCreate(&angles, 0, 0, 1);
    // Step (0, 0, -6): it starts 48 units along +z.
    EXPECT_FLOAT_EQ(W(spear)->position.z, 30.0f + 48.0f);
    // Seven of these nine updates move the spear, 78 - 7 x 6 = 36; the first two are spent
    // waiting.
    Run(9);
    EXPECT_FLOAT_EQ(W(spear)->position.z, 30.0f + 6.0f);
    Run(1); // its eighth frame of flight
    EXPECT_FLOAT_EQ(W(spear)->position.z, 30.0f);
    Run(15);
    EXPECT_EQ(spear->exec, SpearExec1);
    Run(1); // the 24th update from age 0
    EXPECT_EQ(spear->exec, SpearExec2);
    // As with the cutter, the task is still there after the step that reaches the limit and goes
    // on the next update.
    Run(7);
    EXPECT_EQ(All(SpearExec2).size(), 1u); // -0.96 after 6 steps, -1.0 after 7
    Run(1);
    EXPECT_TRUE(All(SpearExec2).empty());
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

using RingsTest = CommonEffectTest;

TEST_F(RingsTest, TimeStopRingsLastSixtyOneFramesOrUntilAMiss) {
    CreateTimeStopEffect(0);
    // The rings run at level 0. They are still there after 61 updates, and the 62nd removes them.
    Run(61, 0);
    ASSERT_NE(Find(TimeStopRingsExec, 0), nullptr);
    Run(1, 0);
    EXPECT_EQ(Find(TimeStopRingsExec, 0), nullptr);
    CreateTimeStopEffect(0);
    Run(5, 0);
    // Well before the timer's end, so only the miss can account for the rings going on the next
    // update.
    work_->powerUpFlags |= kPowerMissed;
    Run(1, 0);
    EXPECT_EQ(Find(TimeStopRingsExec, 0), nullptr);
}

TEST_F(RingsTest, RivalRingsAtAPointStayThereAndEndWithTheTimer) {
    Task* rival = MakeCharacter(1, 1, 1); // player 2
    ASSERT_NE(rival, nullptr);
    {
        // Without player 2 the rings end on their first frame.
        Task* lone = RivalRingsCreate(nullptr);
        ASSERT_NE(lone, nullptr);
        Task* keep = PlayerTasks[1];
        PlayerWork* keepWork = PlayerWorks[1];
        // Both slots of player 2 are emptied for one update and filled again before the check,
        // because the rest of the test needs the player present.
        PlayerTasks[1] = nullptr;
        PlayerWorks[1] = nullptr;
        Run(1);
        PlayerTasks[1] = keep;
        PlayerWorks[1] = keepWork;
        EXPECT_EQ(Find(RivalRingsExec), nullptr);
    }
    ASSERT_NE(rival, nullptr);
    const float at[3] = {1.0f, 2.0f, 3.0f};
    Task* rings = RivalRingsCreate(at);
    ASSERT_NE(rings, nullptr);
    auto* w = static_cast<TimeStopRingsWork*>(rings->work2);
    // Passing a point, unlike the null above, marks the rings as fixed in place.
    EXPECT_TRUE(w->fixed);
    Run(60);
    ASSERT_EQ(Find(RivalRingsExec), rings);
    EXPECT_GE(w->size, 0.7f);
    EXPECT_LT(w->size, 1.3f);
    Run(1);
    EXPECT_EQ(Find(RivalRingsExec), nullptr);
}

TEST(RivalRingsBurst, ShownOnWholeFramesAndRolledBySize) {
    struct Row {
        float t;
        bool shown;
    };
    // What counts is the fraction above the whole frame, up to about a tenth: 17.09 is shown and
    // 17.11 is not. 59.95 is hidden although it is close to 60, so the time isn't rounded to the
    // nearest frame.
    for (const Row r : {Row{0.0f, true}, Row{17.0f, true}, Row{17.09f, true}, Row{17.11f, false}, Row{17.5f, false},
                        Row{59.95f, false}, Row{60.0f, true}}) {
        EXPECT_EQ(RivalRingsBurstShown(r.t), r.shown) << r.t;
    }
    // (int)(size * 1299544): 0.7 -> 909680, 1.0 -> 1299544, 1.3 -> 1689407.
    EXPECT_EQ(RivalRingsBurstRoll(1.0f), 1299544);
    // 0.7 and 1.3 have no exact float value, so truncating the product may land one off; 1.0 is
    // exact and is compared exactly.
    EXPECT_NEAR(RivalRingsBurstRoll(0.7f), 909680, 1);
    EXPECT_NEAR(RivalRingsBurstRoll(1.3f), 1689407, 1);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

using SparkTest = CommonEffectTest;

TEST_F(SparkTest, SparksFadeByTheirStepAndTheThreeFrameSparkDrawsThrice) {
    struct Row {
        int kind;
        TaskFunc exec;
        float size;
        int runs; // updates until its exec becomes TaskDelete
    };
    // Single-precision sizes: 1.4 - 7 x 0.2 and 1.2 - 7 x 0.2 first reach 0 or
    // less on the 7th step (1.2 - 6 x 0.2 is still 1.5e-8); 1.2 by 0.1 on the
    // 12th; 3.0 by 0.3 on the 11th (3.0 - 10 x 0.3 is still above 0).
    const Row rows[] = {
        {1, SparkFade02, 1.4f, 7}, {2, SparkFade02, 1.2f, 7}, {3, SparkThreeFrames, 1.2f, 4},
        {4, SparkFade01, 1.2f, 12}, {5, SparkFade03, 3.0f, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Task* spark = SpeedSparkCreate(0, r.kind);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->exec, r.exec);
        EXPECT_FLOAT_EQ(static_cast<SpeedEffectWork*>(spark->work2)->size, r.size);
        // Stops one update short, so the checks after it see the old exec first and then the very
        // update that replaces it. For kind 3 that is three updates and then the fourth.
        for (int i = 1; i < r.runs; ++i) spark->exec(spark);
        EXPECT_EQ(spark->exec, r.exec);
        spark->exec(spark);
        EXPECT_EQ(spark->exec, TaskDelete);
        EXPECT_EQ(spark->displayAfterSorted, nullptr);
        // The spark has only had its exec set to TaskDelete and still exists, so it is deleted by
        // hand before the next kind.
        TaskDelete(spark);
    }
    // Kinds 1 to 5 are in the table; 6 lies past them and makes no task.
    EXPECT_EQ(SpeedSparkCreate(0, 6), nullptr);
}

TEST_F(SparkTest, ABodySparkSitsAboveTheBodyAndAPlainOneAtTheShapeCentre) {
    Task* spark = SpeedSparkCreate(0, 1);
    const auto* w = static_cast<const SpeedEffectWork*>(spark->work2);
    // The offset's direction is random, so its length is checked: 0.2 to 1.2, with a small margin
    // for rounding.
    const float len = std::sqrt(w->offset[0] * w->offset[0] + w->offset[1] * w->offset[1] + w->offset[2] * w->offset[2]);
    EXPECT_GE(len, 0.2f - 1e-5f);
    EXPECT_LE(len, 1.2f + 1e-5f);
    EXPECT_EQ(w->flag, 1u);
    CollisionShape shape{};
    shape.centre = {4.0f, 5.0f, 6.0f};
    CollisionInfo info{};
    info.shapeCount = 1;
    info.shapes = &shape;
    player_->entity->colli = &info;
    Task* plain = SpeedSparkCreate(0, 4);
    // The collision data are locals of this test, so the entity must not keep pointing at them
    // once it ends.
    player_->entity->colli = nullptr;
    EXPECT_FLOAT_EQ(static_cast<const SpeedEffectWork*>(plain->work2)->position[1], 5.0f);
}

TEST_F(SparkTest, SparklesLiveUntilAge14) {
    Task* s = SpeedSparkleCreate(0);
    ASSERT_NE(s, nullptr);
    const int start = static_cast<SpeedEffectWork*>(s->work2)->age;
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 3);
    // The starting age is random from 0 to 3, so the count is adjusted to stop at age 13; a start
    // of 2 needs 11 updates. One more reaches 14 and ends the sparkle.
    Run(13 - start);
    EXPECT_EQ(Find(SpeedSparkleExec), s);
    Run(1);
    EXPECT_EQ(Find(SpeedSparkleExec), nullptr);
}

} // namespace
} // namespace playertest
