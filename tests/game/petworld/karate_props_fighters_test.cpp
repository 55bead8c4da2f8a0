// The karate camera and judge with two fighters standing on the ring: the
// follow's goals every second frame, the judge's follow of their midpoint and
// its pointing after a knock-out. These read the fighters through the
// master's geometry and winner calls; each test skips while those are not
// yet the real ones.
#include "src/petworld/stg_karate/al_karate_camera.h"
#include "src/petworld/stg_karate/al_karate_judge.h"

#include "graphics/motion/motion_ctrl.h"
#include "tests/game/petworld/karate_props_rig.h"

namespace {

using karatetest::ExpectVec;

class KarateFightersTest : public karatetest::KaratePropsTest {
  protected:
    void SetUp() override {
        KaratePropsTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            fighter_[side] = TaskCreateWithWork(kTaskEntity, 3, nullptr, "KarateVobiExec");
            ASSERT_NE(fighter_[side], nullptr);
            work_.fighter[side] = fighter_[side];
        }
        Place(0, {-5.0f, 8.0f, 19.0f});
        Place(1, {5.0f, 8.0f, 19.0f});
    }
    void Place(int side, qzVector p) { fighter_[side]->entity->pos = p; }
    // True when the fighters' midpoint is read from their tasks.
    bool GeometryBuilt() {
        qzVector m{-99.0f, -99.0f, -99.0f};
        KarateFighterMidpoint(&m);
        return m.x == 0.0f && m.z == 19.0f;
    }
    Task* fighter_[2] = {};
};

TEST_F(KarateFightersTest, TheFollowTakesNewGoalsEverySecondFrame) {
    if (!GeometryBuilt()) GTEST_SKIP() << "needs the master's fighter geometry";
    Task* camera = KarateCameraCreate();
    ASSERT_NE(camera, nullptr);
    KarateCameraWork* w = KarateCameraWorkOf(camera);
    camera->entity->action = kKarateCamFollow;
    camera->entity->mode = 0;
    KarateCameraExec(camera);
    ExpectVec(w->positionGoal, 0.0f, 13.0f, 36.0f, 1e-3f);
    ExpectVec(w->targetGoal, 0.0f, 11.0f, 19.0f);
    // One behind the other along z: the second candidate, at +x.
    Place(1, {-5.0f, 8.0f, 29.0f});
    KarateCameraExec(camera);
    ExpectVec(w->positionGoal, 0.0f, 13.0f, 36.0f, 1e-3f);
    KarateCameraExec(camera);
    ExpectVec(w->positionGoal, 12.0f, 13.0f, 24.0f, 1e-3f);
    ExpectVec(w->targetGoal, -5.0f, 11.0f, 24.0f);
}

TEST_F(KarateFightersTest, TheJudgeFollowsTheMidpointAndPointsToTheKnockOutsWinner) {
    if (!GeometryBuilt()) GTEST_SKIP() << "needs the master's fighter geometry";
    work_.fightPhase = kKaratePhaseKnockOut;
    if (KarateWinner() != 0) GTEST_SKIP() << "needs the master's winner";
    work_.fightPhase = kKaratePhaseFighting;
    struct Row {
        bool side0Out;
        int row;
    } rows[] = {{false, kJudgeRowPoint0}, {true, kJudgeRowPoint1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side0Out);
        Task* judge = KarateJudgeCreate(main_);
        ASSERT_NE(judge, nullptr);
        judge->entity->action = 4;
        Place(0, {1.0f, 8.0f, 19.0f});
        Place(1, {5.0f, 8.0f, 19.0f}); // midpoint x 3
        KarateJudgeExec(judge);
        EXPECT_FLOAT_EQ(KarateJudgeFollowOf(judge)->followed, 0.5f);
        EXPECT_FLOAT_EQ(KarateJudgeFollowOf(judge)->midpoint, 3.0f);
        fighter_[0]->entity->flags = row.side0Out ? kFighterKnockedOut : 0;
        work_.fightPhase = kKaratePhaseKnockOut;
        KarateJudgeExec(judge);
        EXPECT_EQ(judge->entity->action, 5);
        EXPECT_EQ(KarateJudgeMotion(judge)->nextIndex, row.row);
        work_.fightPhase = kKaratePhaseFighting;
        TaskDelete(judge);
    }
}

} // namespace
