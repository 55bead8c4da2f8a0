// The karate judge: its states by the main state, the start signal, the
// follow with its sway, the time-up draw that holds the start pose at once,
// and the pointing to the result's winner.
#include "src/petworld/stg_karate/al_karate_judge.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "tests/game/petworld/karate_props_rig.h"

#include <cmath>

namespace {

using karatetest::ExpectVec;

// The judge is stepped by calling its exec directly, one call a frame; State, Decide and work_ set
// beforehand what that call reads. JudgeState is the entity's action: 1 idles, 2 takes the start
// pose, 3 signals, 4 follows, 5 points after a knock-out, 6 holds the result's pose.
class KarateJudgeTest : public karatetest::KaratePropsTest {
  protected:
    void SetUp() override {
        KaratePropsTest::SetUp();
        judge_ = KarateJudgeCreate(main_);
        ASSERT_NE(judge_, nullptr);
        ctrl_ = KarateJudgeMotion(judge_);
        ASSERT_NE(ctrl_, nullptr);
    }
    int JudgeState() const { return judge_->entity->action; }
    void Run(int frames = 1) {
        for (int n = 0; n < frames; ++n) KarateJudgeExec(judge_);
    }
    // Walks the judge to its follow (state 4).
    void ToFollow() {
        Run();
        State(kKarateBoutBanner);
        Run();
        State(kKarateFight);
        // One frame enters the signal state and 121 more bring the follow, so 122 is the least
        // that reaches state 4.
        Run(122);
        ASSERT_EQ(JudgeState(), 4);
    }
    Task* judge_ = nullptr;
    MotionCtrl* ctrl_ = nullptr;
};

TEST(KarateJudgeTable, SevenRowsOfTheirRangesAndSpeeds) {
    const MotionTableEntry* t = KarateJudgeTable();
    // Rows 5 and 6 both start and end at 7, where rows 3 and 4 stop, so they hold one pose and
    // play nothing. Row 1 takes 11 / 0.25 = 44 frames.
    struct Row {
        int endMode, blend;
        float start, end, speed;
    } rows[kKarateJudgeRows] = {
        {kMotionEndHold, 25, 0, 0, 0},      {kMotionEndHold, 15, 0, 11, 0.25f}, {kMotionEndLoop, 25, 0, 8, 0.25f},
        {kMotionEndHold, 15, 0, 7, 0.2f},   {kMotionEndHold, 15, 0, 7, 0.2f},   {kMotionEndHold, 15, 7, 7, 0.2f},
        {kMotionEndHold, 15, 7, 7, 0.2f},
    };
    for (int n = 0; n < kKarateJudgeRows; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(t[n].endMode, rows[n].endMode);
        EXPECT_EQ(t[n].blendFrames, rows[n].blend);
        EXPECT_EQ(t[n].next, -1);
        EXPECT_FLOAT_EQ(t[n].start, rows[n].start);
        EXPECT_FLOAT_EQ(t[n].end, rows[n].end);
        EXPECT_FLOAT_EQ(t[n].speed, rows[n].speed);
    }
}

TEST_F(KarateJudgeTest, TheStatesFollowTheMainStateToTheSignalAndTheIdle) {
    ExpectVec(judge_->entity->pos, 0.0f, 7.5f, 4.0f);
    Run();
    EXPECT_EQ(JudgeState(), 1);
    EXPECT_EQ(ctrl_->nextIndex, kJudgeRowIdle);
    EXPECT_FLOAT_EQ(ctrl_->blendStep, 1.0f);
    State(kKarateFightSetUp);
    Run();
    EXPECT_EQ(JudgeState(), 1);
    State(kKarateBoutBanner);
    Run();
    EXPECT_EQ(JudgeState(), 2);
    // While a blend runs the new row is in nextIndex; it moves to index once the blend ends. The
    // signal below is set without a blend, so its row is in index at once, at frame 0.
    EXPECT_EQ(ctrl_->nextIndex, kJudgeRowStart);
    EXPECT_TRUE(ctrl_->flags & kMotionCtrlBlending);
    Run(30); // the blend into the start pose ends
    EXPECT_EQ(JudgeState(), 2);
    EXPECT_EQ(ctrl_->index, kJudgeRowStart);
    State(kKarateFight);
    Run();
    EXPECT_EQ(JudgeState(), 3);
    EXPECT_EQ(ctrl_->index, kJudgeRowSignal);
    EXPECT_FALSE(ctrl_->flags & kMotionCtrlBlending);
    EXPECT_FLOAT_EQ(ctrl_->current.frame, 0.0f);
    // The idle after 121 frames.
    Run(120);
    EXPECT_EQ(JudgeState(), 3);
    Run();
    EXPECT_EQ(JudgeState(), 4);
    EXPECT_EQ(ctrl_->nextIndex, kJudgeRowIdle);
}

// The followed x moves 0.5 toward the midpoint, or onto it when nearer; the
// sway adds 2 sin(phase), the phase 512 a frame.
TEST(KarateJudgeFollow, HalfUnitStepsAndTheSway) {
    struct Row {
        float followed, midpoint, expected;
    } rows[] = {
        {0.0f, 3.0f, 0.5f}, {0.0f, 0.5f, 0.5f}, {0.0f, 0.49f, 0.49f}, {1.0f, -2.0f, 0.5f}, {1.0f, 0.6f, 0.6f},
    };
    for (const Row& row : rows) {
        // The 7 is an old midpoint that the step must overwrite. The phase advances before the
        // sine is taken, so one step already sways by 2 sin(512 / 65536 of a turn), about 0.098:
        // from 0 toward 3 the result is 0.5 + 0.098.
        KarateJudgeFollow f{7.0f, row.followed, 0};
        const float x = KarateJudgeFollowStep(&f, row.midpoint);
        EXPECT_FLOAT_EQ(f.followed, row.expected) << row.followed << " -> " << row.midpoint;
        EXPECT_FLOAT_EQ(f.midpoint, row.midpoint);
        EXPECT_EQ(f.phase, 512);
        EXPECT_NEAR(x, row.expected + 2.0f * std::sin(512.0f * 6.2831853f / 65536.0f), 1e-4f);
    }
    KarateJudgeFollow f{0.0f, 4.0f, 0};
    float x = 0.0f;
    // 32 steps of 512 make 16384, a quarter turn, and the followed x has been at 4 since the
    // eighth step, so the result is 4 + 2. The 96 steps after that bring the phase to 65536, which
    // wraps to 0.
    for (int n = 0; n < 32; ++n) x = KarateJudgeFollowStep(&f, 4.0f);
    EXPECT_EQ(f.phase, 0x4000);
    EXPECT_NEAR(x, 6.0f, 1e-4f); // a quarter turn: the full sway
    for (int n = 0; n < 96; ++n) x = KarateJudgeFollowStep(&f, 4.0f);
    EXPECT_EQ(f.phase, 0); // a whole turn wraps
    EXPECT_NEAR(x, 4.0f, 1e-4f);
}

TEST_F(KarateJudgeTest, ATimeUpDrawHoldsTheStartPoseAtOnceWithoutWaitingForTheResult) {
    ToFollow();
    judge_->entity->pos.x = 1.25f;
    Run(5);
    EXPECT_EQ(JudgeState(), 4);
    work_.fightPhase = kKaratePhaseTimeUp; // no health to compare: a draw
    Run();
    EXPECT_EQ(JudgeState(), 6);
    EXPECT_EQ(ctrl_->index, kJudgeRowSignal);
    EXPECT_FALSE(ctrl_->flags & kMotionCtrlBlending);
    // 10.9 lies just short of 11, where the signal's range ends, so the pose held is the finished
    // signal.
    EXPECT_FLOAT_EQ(ctrl_->current.frame, 10.9f);
    ExpectVec(judge_->entity->pos, 0.0f, 7.5f, 4.0f);
    // Decision 7 alone starts the judge over.
    Decide(kKarateDecideFightOver);
    Run();
    EXPECT_EQ(JudgeState(), 6);
    Decide(kKarateDecideFadedOut);
    Run();
    EXPECT_EQ(JudgeState(), 0);
}

TEST_F(KarateJudgeTest, AfterAKnockOutTheResultsWinnerIsPointedTo) {
    struct Row {
        std::int8_t winner;
        int row; // -1: the knock-out's pointing stays
    } rows[] = {{0, kJudgeRowPointed0}, {1, kJudgeRowPointed1}, {kKarateDraw, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.winner);
        // The rows share one judge, so action 0 starts it over and the work is wiped. The winner
        // needs its own reset because a zeroed one would be 0, which names a fighter.
        work_ = KarateMainWork{};
        work_.winner = kKarateWinnerNone;
        judge_->entity->action = 0;
        State(kKarateStart);
        ToFollow();
        work_.fightPhase = kKaratePhaseKnockOut;
        Run();
        ASSERT_EQ(JudgeState(), 5);
        // Either side is accepted here because no winner is set yet; the row is kept to show that
        // a draw leaves it alone.
        const int pointing = ctrl_->nextIndex;
        EXPECT_TRUE(pointing == kJudgeRowPoint0 || pointing == kJudgeRowPoint1);
        judge_->entity->pos.x = 3.0f;
        // The winner alone changes nothing while the main state is still the fight; the judge
        // waits for the result state before it takes the final pose.
        work_.winner = row.winner;
        Run(3); // still the fight
        EXPECT_EQ(JudgeState(), 5);
        State(kKarateResult);
        Run();
        EXPECT_EQ(JudgeState(), 6);
        ExpectVec(judge_->entity->pos, 0.0f, 7.5f, 4.0f);
        if (row.row >= 0) {
            EXPECT_EQ(ctrl_->index, row.row);
            EXPECT_FALSE(ctrl_->flags & kMotionCtrlBlending);
        } else {
            EXPECT_EQ(ctrl_->nextIndex, pointing);
        }
    }
}

} // namespace
