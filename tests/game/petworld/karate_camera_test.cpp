// The karate camera: its walk through a bout by the main state and the
// decisions (the fly-in, the two close-ups, the fight start, the follow, the
// reset between bouts), the follow's goals and speeds, the result view and
// the champion move.
#include "src/petworld/stg_karate/al_karate_camera.h"

#include "tests/game/petworld/karate_props_rig.h"

#include <cmath>

namespace {

using karatetest::ExpectVec;

class KarateCameraTest : public karatetest::KaratePropsTest {
  protected:
    void SetUp() override {
        KaratePropsTest::SetUp();
        camera_ = KarateCameraCreate();
        ASSERT_NE(camera_, nullptr);
        w_ = KarateCameraWorkOf(camera_);
        ASSERT_NE(w_, nullptr);
    }
    int CamState() const { return camera_->entity->action; }
    void Run(int frames = 1) {
        for (int n = 0; n < frames; ++n) KarateCameraExec(camera_);
    }
    // What the camera system gets from the karate camera function at `level`.
    CameraWorkingView Shown(int level) {
        CameraLevel& l = CameraWorks[0].levels[level];
        EXPECT_EQ(l.mode, kCamUser);
        CameraWorking = {};
        CameraWorking.collision = 7;
        CameraWorking.autoFlag = 7;
        if (l.function) l.function(&CameraWorks[0], &l);
        return CameraWorking;
    }
    void ExpectBetweenBouts() {
        EXPECT_EQ(CameraGetTopLevel(0), 1);
        const CameraWorkingView v = Shown(1);
        ExpectVec(v.position, 0.0f, 20.0f, 127.0f);
        ExpectVec(v.target, 0.0f, 11.5f, 0.0f);
        EXPECT_EQ(v.form, 0);
        EXPECT_EQ(v.collision, 0);
        EXPECT_EQ(v.autoFlag, 0);
        EXPECT_FLOAT_EQ(v.distance, 15.0f);
    }
    Task* camera_ = nullptr;
    KarateCameraWork* w_ = nullptr;
};

TEST_F(KarateCameraTest, ABoutWalksFromTheStartViewThroughTheCloseUpsToTheFollowAndBack) {
    Run();
    EXPECT_EQ(CamState(), kKarateCamWaitSetUp);
    EXPECT_EQ(w_->level, 1);
    ExpectVec(camera_->entity->pos, 0.0f, 20.0f, 127.0f);
    ExpectBetweenBouts();

    // Only the fight set-up starts the wait for the fly-in.
    for (int state : {kKarateReady, kKarateStartOfPlay}) {
        State(state);
        Run();
        EXPECT_EQ(CamState(), kKarateCamWaitSetUp) << state;
    }
    State(kKarateFightSetUp);
    Run();
    ASSERT_EQ(CamState(), kKarateCamWaitFlyIn);
    Run(169);
    EXPECT_EQ(CamState(), kKarateCamWaitFlyIn);
    ExpectVec(w_->position, 0.0f, 20.0f, 127.0f);
    Run();
    ASSERT_EQ(CamState(), kKarateCamIntro);

    // The fly-in: 0.8 a frame toward (0, 15, 35).
    Run();
    const qzVector flyIn{0.0f, -5.0f, -92.0f};
    const float length = std::sqrt(flyIn.y * flyIn.y + flyIn.z * flyIn.z);
    ExpectVec(w_->position, 0.0f, 20.0f + 0.8f * flyIn.y / length, 127.0f + 0.8f * flyIn.z / length);
    // The close-up of side 0 when the timer shows 194 (the 107th frame).
    Run(105);
    EXPECT_EQ(CameraGetTopLevel(0), 1);
    Run();
    ASSERT_EQ(CameraGetTopLevel(0), 2);
    EXPECT_EQ(CameraGetLevelMode(0, 2), kCamEasySet);
    ExpectVec(CameraEasySet[0].position, 4.0f, 11.0f, 22.5f);
    ExpectVec(CameraEasySet[0].target, -24.0f, 7.0f, 12.0f);
    EXPECT_EQ(CameraEasySet[0].form, 0);
    EXPECT_EQ(CameraEasySet[0].collision, 1);
    // Side 1 at 97 (the 204th frame), on a fixed view pushed anew.
    Run(96);
    ExpectVec(CameraEasySet[0].position, 4.0f, 11.0f, 22.5f);
    Run();
    EXPECT_EQ(CameraGetTopLevel(0), 2);
    EXPECT_EQ(CameraGetLevelMode(0, 2), kCamEasySet);
    ExpectVec(CameraEasySet[0].position, -3.8f, 11.0f, 22.2f);
    ExpectVec(CameraEasySet[0].target, 24.0f, 7.0f, 12.0f);
    // Back to the karate camera after the timer's 0 (the 301st frame).
    Run(96);
    EXPECT_EQ(CamState(), kKarateCamIntro);
    EXPECT_EQ(CameraGetTopLevel(0), 2);
    Run();
    EXPECT_EQ(CamState(), kKarateCamWaitFight);
    EXPECT_EQ(CameraGetTopLevel(0), 1);
    // The fly-in has arrived within 1.0 of its goals and stopped there.
    const qzVector d{w_->position.x, w_->position.y - 15.0f, w_->position.z - 35.0f};
    EXPECT_LE(qzVecLength(&d), 1.0f);

    for (int state : {kKarateFightSetUp, kKarateBoutBanner}) {
        State(state);
        Run();
        EXPECT_EQ(CamState(), kKarateCamWaitFight) << state;
    }
    State(kKarateFight);
    Run();
    ASSERT_EQ(CamState(), kKarateCamFightStart);
    ExpectVec(w_->positionGoal, 0.0f, 13.0f, 36.0f);
    ExpectVec(w_->targetGoal, 0.0f, 11.0f, 19.0f);
    EXPECT_NEAR(qzVecLength(&w_->positionStep), 0.05f, 1e-6f);
    Run(120);
    EXPECT_EQ(CamState(), kKarateCamFightStart);
    Run();
    ASSERT_EQ(CamState(), kKarateCamFollow);

    // The follow holds through every decision but the fade-out.
    for (int decision : {kKarateDecideFightOver, kKarateDecideResultsDone}) {
        Decide(decision);
        Run();
        EXPECT_EQ(CamState(), kKarateCamFollow) << decision;
    }
    Decide(kKarateDecideFadedOut);
    Run();
    EXPECT_EQ(CamState(), kKarateCamStart);
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    Decide(kKarateDecideNone);
    State(kKarateNext);
    Run();
    EXPECT_EQ(CamState(), kKarateCamWaitSetUp);
    ExpectBetweenBouts();
}

// The follow's goals from the midpoint and the offset of fighter 1 from
// fighter 0, worked by hand: r = half the offset's length + 12, at most 35;
// the candidate of larger z (the second on a tie) at height 13, x within
// -20..20 and z at least 10; the target the midpoint at height 11.
TEST(KarateFollowGoals, TheAudienceSideCandidateWithinTheClamps) {
    struct Row {
        const char* name;
        qzVector mid, offset, goal;
    } rows[] = {
        {"side by side", {0, 8, 19}, {10, 0, 0}, {0, 13, 36}},
        {"side by side swapped", {0, 8, 19}, {-10, 0, 0}, {0, 13, 36}},
        {"along z (a = 0): the second", {0, 8, 19}, {0, 0, 10}, {17, 13, 19}},
        {"along z (a = 0x8000): the second", {0, 8, 19}, {0, 0, -10}, {-17, 13, 19}},
        {"x 19.5 stays", {2.5f, 8, 19}, {0, 0, 10}, {19.5f, 13, 19}},
        {"x 20.5 clamped", {3.5f, 8, 19}, {0, 0, 10}, {20, 13, 19}},
        {"x -19.5 stays", {-2.5f, 8, 19}, {0, 0, -10}, {-19.5f, 13, 19}},
        {"x -20.5 clamped", {-3.5f, 8, 19}, {0, 0, -10}, {-20, 13, 19}},
        {"z 10.5 stays", {0, 8, -6.5f}, {10, 0, 0}, {0, 13, 10.5f}},
        {"z 9.5 raised", {0, 8, -7.5f}, {10, 0, 0}, {0, 13, 10}},
        {"r 34", {0, 8, 0}, {44, 0, 0}, {0, 13, 34}},
        {"r 35", {0, 8, 0}, {46, 0, 0}, {0, 13, 35}},
        {"r capped at 35", {0, 8, 0}, {48, 0, 0}, {0, 13, 35}},
        {"heights ignored", {0, 30, 19}, {10, 6, 0}, {0, 13, 36}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qzVector goal{}, target{};
        KarateFollowGoals(row.mid, row.offset, &goal, &target);
        ExpectVec(goal, row.goal.x, row.goal.y, row.goal.z, 1e-3f);
        ExpectVec(target, row.mid.x, 11.0f, row.mid.z);
    }
}

// The target's speed: +0.05 up to 0.2 while farther than 3, -0.05 down to
// 0.03 while farther than 0.03, and within 0.03 the goal itself.
TEST(KarateFollowTarget, TheSpeedRulesAtTheirEdges) {
    struct Row {
        const char* name;
        float distance, speed, newSpeed;
        bool snaps;
    } rows[] = {
        {"far, from rest", 3.5f, 0.0f, 0.05f, false},
        {"far, below the cap", 3.5f, 0.19f, 0.24f, false},
        {"far, at the cap", 3.5f, 0.2f, 0.2f, false},
        {"just above 3", 3.01f, 0.1f, 0.15f, false},
        {"at 3: slowing", 3.0f, 0.1f, 0.05f, false},
        {"near, at the floor", 1.0f, 0.03f, 0.03f, false},
        {"just above 0.03", 0.0302f, 0.03f, 0.03f, false},
        {"just within 0.03", 0.0298f, 0.17f, 0.17f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qzVector goal{1.0f + row.distance, 2.0f, 3.0f};
        qzVector target{1.0f, 2.0f, 3.0f};
        float speed = row.speed;
        KarateFollowTargetStep(&target, goal, &speed);
        EXPECT_NEAR(speed, row.newSpeed, 1e-6f);
        if (row.snaps) {
            ExpectVec(target, goal.x, goal.y, goal.z, 0.0f);
        } else {
            ExpectVec(target, 1.0f + row.newSpeed, 2.0f, 3.0f, 1e-5f);
        }
    }
}

TEST(KarateFollowPosition, MovesThreeHundredthsAFrameAndSnapsWithin) {
    const qzVector goal{0.0f, 13.0f, 36.0f};
    qzVector far{0.0f, 13.0f, 35.0f};
    KarateFollowPositionStep(&far, goal);
    ExpectVec(far, 0.0f, 13.0f, 35.03f, 1e-5f);
    qzVector near{0.0f, 13.0f, 35.972f};
    KarateFollowPositionStep(&near, goal);
    ExpectVec(near, 0.0f, 13.0f, 36.0f, 0.0f);
}

TEST_F(KarateCameraTest, TheResultViewMovesToTheChampionOnlyOnDecisionEight) {
    Run(); // the karate camera function installed
    KarateCameraResultView(camera_);
    EXPECT_EQ(CamState(), kKarateCamResult);
    ExpectVec(w_->position, 0.0f, 13.0f, 37.0f);
    ExpectVec(camera_->entity->pos, 0.0f, 13.0f, 37.0f);
    ExpectVec(w_->target, 0.0f, 6.0f, -20.0f);
    for (int decision : {kKarateDecideNone, kKarateDecideConfirm, kKarateDecideReady, kKarateDecideFightStart,
                         kKarateDecideFightOver, kKarateDecideEmblem}) {
        Decide(decision);
        Run(3);
        EXPECT_EQ(CamState(), kKarateCamResult) << decision;
        ExpectVec(w_->position, 0.0f, 13.0f, 37.0f);
        ExpectVec(w_->target, 0.0f, 6.0f, -20.0f);
    }
    Decide(kKarateDecideResultsDone);
    Run();
    ASSERT_EQ(CamState(), kKarateCamChampion);
    ExpectVec(w_->positionGoal, -7.0f, 13.0f, 28.0f);
    ExpectVec(w_->targetGoal, -7.0f, 9.0f, 15.0f);
    Decide(kKarateDecideNone);
    Run();
    const float pl = std::sqrt(49.0f + 81.0f);
    ExpectVec(w_->position, -7.0f * 0.13f / pl, 13.0f, 37.0f - 9.0f * 0.13f / pl);
    // The target is 35.8 away: the 240 frames end the move before it arrives.
    Run(238);
    EXPECT_EQ(CamState(), kKarateCamChampion);
    Run();
    ASSERT_EQ(CamState(), kKarateCamChampionRise);
    ExpectVec(w_->positionGoal, -7.0f, 14.5f, 28.0f);
    EXPECT_NEAR(qzVecLength(&w_->positionStep), 0.02f, 1e-6f);
    EXPECT_NEAR(qzVecLength(&w_->targetStep), 0.1f, 1e-6f);
    Decide(kKarateDecideFadedOut);
    Run();
    EXPECT_EQ(CamState(), kKarateCamStart);
    EXPECT_EQ(CameraGetTopLevel(0), 0);
}

TEST_F(KarateCameraTest, TheResultViewEndsOnTheFadeOutWithoutTheChampionMove) {
    Run();
    KarateCameraResultView(camera_);
    Decide(kKarateDecideFadedOut);
    Run();
    EXPECT_EQ(CamState(), kKarateCamStart);
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    Decide(kKarateDecideNone);
    Run();
    ExpectBetweenBouts();
}

// The camera function reads the task's work: deleting the task takes the
// function's level with it.
TEST_F(KarateCameraTest, DeletingTheTaskReleasesItsCameraLevel) {
    Run();
    ASSERT_EQ(CameraGetTopLevel(0), 1);
    TaskDelete(camera_);
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    EXPECT_EQ(CameraGetLevelMode(0, 1), kCamNone);
}

} // namespace
