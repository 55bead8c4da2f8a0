// The golem's steps: the six steps' table values, their slide rates (out over
// 200 frames, in at a rate set by the golem's power: about 667 frames at
// power 5 and 286 at power 1), the freeze while the camera shows the weak
// point, no sliding out at power 0, the rest of 180 frames, the glow pulse,
// the struck target's 180 inert frames, and the sinking sound ending with its
// step, so no voice asks after a step that is gone.
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/BossGolem/o_golem_stairs.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/enemy/enemy_damage.h"
#include "src/core/task.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_links.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace golem_stairs_test {

class GolemStairTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        golem_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "BossGolemExec");
        work_ = GolemWork{};
        work_.power = 5.0f;
        CurrentGolemWork = &work_;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        CurrentGolemWork = nullptr;
        for (Task* t : GolemStairs) EXPECT_EQ(t, nullptr);  // every destructor cleared its slot
    }
    static GolemStairWork* Work(int step) { return static_cast<GolemStairWork*>(GolemStairs[step]->work4); }
    // Frames until step's state changes; -1 past the limit.
    int FramesInState(int step, int limit = 2000) {
        const int state = Work(step)->state;
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (Work(step)->state != state) return n;
        }
        return -1;
    }
    Task* golem_ = nullptr;
    GolemWork work_{};
};

TEST_F(GolemStairTest, SixStepsStartSlidOut) {
    GolemStairsCreate(golem_);
    for (int step = 0; step < 3; ++step) EXPECT_EQ(GolemStairs[step], nullptr);
    for (int step = 0; step < 3; ++step) GolemStairCreate(golem_, step);
    const struct {
        int mode;
        float out, in, side;
    } rows[] = {{30, -23.0f, 0.0f, -10.0f}, {31, -24.0f, -5.0f, 0.0f}, {32, -12.5f, 0.0f, 5.0f},
                {27, -40.0f, -10.0f, 0.0f}, {28, -70.0f, 0.0f, 0.0f},  {29, -100.0f, 0.0f, 0.0f}};
    for (int step = 0; step < kGolemStairCount; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NE(GolemStairs[step], nullptr);
        EXPECT_EQ(GolemStairs[step]->parent, golem_);
        const GolemStairWork* w = Work(step);
        EXPECT_EQ(w->state, kStairWait);
        EXPECT_EQ(w->nextState, -1);
        EXPECT_EQ(w->index, step % 3);
        EXPECT_EQ(w->modeByte, rows[step].mode);
        EXPECT_EQ(GolemStairs[step]->entity->mode, rows[step].mode);
        EXPECT_FLOAT_EQ(w->extension, rows[step].out);
        EXPECT_FLOAT_EQ(w->fullExtension, rows[step].out);
        EXPECT_FLOAT_EQ(w->rest, rows[step].in);
        EXPECT_FLOAT_EQ(w->side, rows[step].side);
    }
}

// The sink from slid out to slid in by the golem's power, and the slide out
// back: 200 frames whatever the power.
SeBankEntry g_stairSounds[16];
const SeBankTable g_stairTable = {16, {0, 0, 0}, g_stairSounds};

TEST_F(GolemStairTest, TheSinkingSoundEndsWithItsStep) {
    SeStateRecord* savedSe = SeState;
    const SoundGameLinks savedLinks = SoundLinks;
    auto* se = new SeStateRecord{};
    SeState = se;
    SeVoicesReset();
    for (int i = 0; i < 16; ++i) g_stairSounds[i] = {5, static_cast<std::int8_t>(i), 0, 0, 0, 0};
    SeState->tables[5] = &g_stairTable;
    SoundLinks.taskState = [](const Task* t) { return t && t->exec != TaskDelete ? 1 : -1; };
    GolemStairCreate(golem_, 4);
    GolemStairCreate(golem_, 5);
    Work(4)->nextState = kStairRetract;
    Work(5)->nextState = kStairRetract;
    Frame(3);
    Task* gone = GolemStairs[4];
    Task* kept = GolemStairs[5];
    ASSERT_GE(SeFindVoice(gone, 7), 0) << "the step sinks with its sound";
    ASSERT_GE(SeFindVoice(kept, 7), 0);
    TaskDelete(gone);
    // The deleted step owns no voice that the sound update would ask after;
    // the other step's sound plays on.
    for (const SeVoice& v : SeState->voices) {
        if (v.owner != gone) continue;
        EXPECT_EQ(v.flags & kSeTaskBound, 0) << "still bound to the freed step";
        EXPECT_EQ(v.positionSource, nullptr);
    }
    EXPECT_GE(SeFindVoice(kept, 7), 0);
    SeState = savedSe;
    SoundLinks = savedLinks;
    delete se;
}

TEST_F(GolemStairTest, SlideRates) {
    const struct {
        int step;
        float power;
        int sink;  // frames in state 2
    } rows[] = {
        {4, 5.0f, 667}, {4, 1.0f, 286}, {4, 3.0f, 400}, {3, 5.0f, 500},  // step 3 sinks from -40 to -10 only
        {0, 1.0f, 286},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << " power " << r.power);
        work_.power = r.power;
        GolemStairCreate(golem_, r.step);
        Work(r.step)->nextState = kStairRetract;
        Frame();
        ASSERT_EQ(Work(r.step)->state, kStairRetract);
        const int sink = FramesInState(r.step);
        EXPECT_NEAR(sink, r.sink, 1);
        EXPECT_EQ(Work(r.step)->state, kStairRest);
        EXPECT_FLOAT_EQ(Work(r.step)->extension, Work(r.step)->rest);
        // The side offset keeps its share of the slide.
        EXPECT_FLOAT_EQ(Work(r.step)->side, Work(r.step)->rest / Work(r.step)->fullExtension * Work(r.step)->fullSide);
        // Rest: at least 180 frames with player 1 away.
        EXPECT_EQ(FramesInState(r.step), 182);
        EXPECT_EQ(Work(r.step)->state, kStairExtend);
        const int out = FramesInState(r.step);
        EXPECT_NEAR(out, 200 * (1.0f - Work(r.step)->rest / Work(r.step)->fullExtension), 1);
        EXPECT_FLOAT_EQ(Work(r.step)->extension, Work(r.step)->fullExtension);
        TaskDeleteAll();
        golem_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "BossGolemExec");
    }
}

TEST_F(GolemStairTest, FrozenWhileTheCameraShowsTheWeakPointAndNoSlideOutAtPowerZero) {
    GolemStairCreate(golem_, 5);
    Work(5)->nextState = kStairRetract;
    Frame(11);
    const float e = Work(5)->extension;
    EXPECT_GT(e, -100.0f);
    work_.camState = 6;
    Frame(50);
    EXPECT_FLOAT_EQ(Work(5)->extension, e);
    work_.camState = 5;
    Frame();
    EXPECT_GT(Work(5)->extension, e);
    // Sliding out: nothing at power 0.
    Work(5)->nextState = kStairExtend;
    Frame();
    const float f = Work(5)->extension;
    Frame();
    EXPECT_LT(Work(5)->extension, f);
    work_.power = 0.0f;
    const float g = Work(5)->extension;
    Frame(20);
    EXPECT_FLOAT_EQ(Work(5)->extension, g);
}

TEST_F(GolemStairTest, GlowPulseUpInFiveDownInFiftyFive) {
    const struct {
        std::uint32_t frame;
        float a;
    } rows[] = {{0, 0.0f}, {3, 0.75f}, {4, 1.0f}, {5, 54.0f / 54.0f}, {6, 53.0f / 54.0f}, {59, 0.0f}, {60, 0.0f}, {64, 1.0f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(GolemStairPulse(r.frame), r.a) << r.frame;
}

TEST_F(GolemStairTest, StruckTargetStaysInertFor180Frames) {
    GolemHeadCreate(golem_);
    Task* target = GolemStairTarget(1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->parent, GolemStairs[1]);
    EXPECT_EQ(target->entity->colli->type, 2);
    EXPECT_FLOAT_EQ(target->entity->colli->shapes[0].a, 7.5f);
    // A hit through the enemy damage check.
    target->entity->flags |= kEnemyEntityHit;
    Frame();
    ASSERT_EQ(target->spare1.i, 1);
    auto listed = [&] {
        for (int i = 0; i < CollisionLists.counts[2]; ++i)
            if (CollisionLists.tasks[2][i] == target) return true;
        return false;
    };
    Frame(178);
    EXPECT_EQ(target->spare1.i, 1);
    EXPECT_FALSE(listed());
    Frame();
    EXPECT_EQ(target->spare1.i, 1);
    Frame();
    EXPECT_EQ(target->spare1.i, 0);
    EXPECT_NE(target->entity->colli->flags & kColliProximity, 0);
    Frame();
    EXPECT_TRUE(listed());
}

// A target rides its step: it takes the step's turn as well as its point.
TEST_F(GolemStairTest, TargetTakesItsStepsPointAndTurn) {
    GolemHeadCreate(golem_);
    Task* target = GolemStairTarget(1);
    ASSERT_NE(target, nullptr);
    Frame();
    qzMatrix& m = GolemStairMatrices[1];
    m = qzMatrix{{1.0f, 0.0f, 0.0f, 40.0f, 0.0f, 1.0f, 0.0f, 150.0f, 0.0f, 0.0f, 1.0f, -20.0f}};
    qzMtxRotY(&m, 0x2000);
    target->exec(target);
    // The step's point, raised by the target's offset (0, 6, 0), which the
    // turn about y leaves upright.
    EXPECT_FLOAT_EQ(target->entity->pos.x, 40.0f);
    EXPECT_FLOAT_EQ(target->entity->pos.y, 156.0f);
    EXPECT_FLOAT_EQ(target->entity->pos.z, -20.0f);
    EXPECT_EQ(target->entity->rot.y & 0xFFFF, 0x2000);
    EXPECT_EQ(target->entity->rot.x & 0xFFFF, 0);
    EXPECT_EQ(target->entity->rot.z & 0xFFFF, 0);
}

} // namespace golem_stairs_test
