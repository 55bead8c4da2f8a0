// The camera core, its modes and adjust modes: stack operations, view
// conversion, field-of-view steps and shake, the frame order after creation,
// hand-worked positions and targets of the modes, the blends over frames, and
// the arrows and the stick steering relative to the camera that shows the player.
#include "tests/game/camera_fixture.h"

#include "graphics/motion/qz_motion.h"
#include "port/console_pad.h"
#include "port/frame_script.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "tests/game/controller_rig.h"

#include <cmath>
#include <string>

using cameratest::CameraFixture;
using cameratest::ExpectNear;
using cameratest::RunTop;

namespace {

constexpr float kCameraEps = 0.01f;

} // namespace

class CameraTest : public CameraFixture {};

// In two-player play the creation tells the renderer so; in one-player play it
// leaves the flag alone.
TEST_F(CameraTest, CreationInTwoPlayerPlaySetsTheRenderersTwoPlayerFlag) {
    const std::uint8_t savedMode = TwoPlayerMode, savedFlag = RendererTwoPlayer;
    for (const std::uint8_t twoPlayer : {std::uint8_t{0}, std::uint8_t{1}}) {
        TwoPlayerMode = twoPlayer;
        RendererTwoPlayer = 0;
        CameraCreate(twoPlayer ? 2 : 1);
        EXPECT_EQ(RendererTwoPlayer, twoPlayer) << int(twoPlayer);
    }
    TwoPlayerMode = savedMode;
    RendererTwoPlayer = savedFlag;
}

TEST_F(CameraTest, CreationPutsTheTrackingCameraOnLevelZeroAndTheStartSwingOnLevel14) {
    CameraSkipInitOnce = 0;
    CameraCreate(2);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(CameraGetTopLevel(c), 14);
        EXPECT_EQ(CameraGetLevelMode(c, 14), kCamInit);
    }
    EXPECT_EQ(CameraGetLevelMode(0, 0), kCamCormorant);
    EXPECT_EQ(CameraViews[0], &CameraWorks[0].view);
    EXPECT_EQ(CameraViews[1], &CameraWorks[1].view);
    EXPECT_EQ(CameraViews[2], nullptr);
    EXPECT_EQ(CameraWorks[0].fov, 12743);
    EXPECT_EQ(CameraSkipInitOnce, 0);
    EXPECT_EQ(CameraEntity, nullptr);

    // Boss stages and later have no start swing; nor has a creation after a skip request.
    StageNumber = 60;
    CameraCreate(1);
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    StageNumber = 1;
    CameraSkipInitOnce = 1;
    CameraCreate(1);
    EXPECT_EQ(CameraGetTopLevel(0), 0);

    // A request a start pose made in a stage left before the pose ended goes
    // with that stage's cameras: the next stage opens with its start swing.
    CameraSkipInitOnce = 1;
    CameraDestroy();
    CameraCreate(1);
    EXPECT_EQ(CameraGetTopLevel(0), 14);
    EXPECT_EQ(CameraGetLevelMode(0, 14), kCamInit);

    // A stage played again starts as the first time: the views the cameras of
    // the stage before turned to (the yaw the sticks steer by) are gone, for
    // the second player's camera as for the first.
    CameraCreate(2);
    for (int c = 0; c < 2; ++c) {
        CameraWorks[c].view.angles = {0x0800, 0x4000 + 0x2000 * c, 0x0100};
        CameraWorks[c].view.position = {10.0f, 20.0f, 30.0f};
    }
    CameraDestroy();
    CameraCreate(2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(CameraViews[c], &CameraWorks[c].view);
        EXPECT_EQ(CameraViews[c]->angles.x, 0);
        EXPECT_EQ(CameraViews[c]->angles.y, 0);
        EXPECT_EQ(CameraViews[c]->angles.z, 0);
        EXPECT_EQ(CameraViews[c]->position.x, 0.0f);
        EXPECT_EQ(CameraViews[c]->position.z, 0.0f);
    }
}

TEST_F(CameraTest, StackOperations) {
    CameraCreate(1);
    CameraSetMode(0, 2, kCamFix);
    CameraSetAdjust(0, 2, kAdjThree1);
    // Setting level 5 above the top 2 raises the top and copies adjust level 2.
    ASSERT_NE(CameraSetMode(0, 5, kCamLeave), nullptr);
    EXPECT_EQ(CameraGetTopLevel(0), 5);
    EXPECT_EQ(CameraWorks[0].adjusts[5].mode, kAdjThree1);
    EXPECT_EQ(CameraGetLevelMode(0, 3), kCamNone);
    EXPECT_EQ(CameraGetLevelMode(0, 4), kCamNone);
    // A level below the top is set without moving the top.
    CameraSetMode(0, 1, kCamPoint);
    EXPECT_EQ(CameraGetTopLevel(0), 5);
    // Releasing a level below the top leaves the top alone.
    CameraReleaseLevel(0, 2);
    EXPECT_EQ(CameraGetTopLevel(0), 5);
    EXPECT_EQ(CameraFindLowerLevel(0), 1);
    // Releasing the top falls to the next used level, counters reset.
    CameraWorks[0].levels[1].counter = 7;
    CameraReleaseLevel(0, 5);
    EXPECT_EQ(CameraGetTopLevel(0), 1);
    EXPECT_EQ(CameraWorks[0].levels[1].counter, 0);
    CameraReleaseTop(0);
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    EXPECT_EQ(CameraFindLowerLevel(0), -1);
    // Level 0 cannot be released.
    CameraReleaseLevel(0, 0);
    EXPECT_EQ(CameraGetLevelMode(0, 0), kCamCormorant);
    // The adjust cannot be set above the top.
    EXPECT_EQ(CameraSetAdjust(0, 1, kAdjHalf), 0);
    EXPECT_EQ(CameraSetAdjust(0, 0, kAdjHalf), 1);
}

TEST_F(CameraTest, PushesStopAtLevel15AndOutOfRangeRequestsChangeNothing) {
    CameraCreate(1);
    for (int level = 1; level <= 15; ++level) ASSERT_NE(CameraPushMode(0, kCamFix2), nullptr) << level;
    EXPECT_EQ(CameraGetTopLevel(0), 15);
    EXPECT_EQ(CameraPushMode(0, kCamFix2), nullptr);
    EXPECT_EQ(CameraPushUserFunc(0, nullptr), nullptr);
    EXPECT_EQ(CameraSetMode(0, 16, kCamFix), nullptr);
    EXPECT_EQ(CameraSetMode(0, -1, kCamFix), nullptr);
    EXPECT_EQ(CameraSetMode(4, 1, kCamFix), nullptr);
    EXPECT_EQ(CameraSetMode(0, 1, kCameraModeCount), nullptr);
    EXPECT_EQ(CameraGetTopLevel(0), 15);
}

TEST_F(CameraTest, ViewConversionCompletesEachForm) {
    CameraWorkingView v{};
    v.form = 0;
    v.position = {0.0f, 0.0f, 0.0f};
    v.target = {0.0f, 10.0f, -10.0f};
    CameraViewConvert(&v);
    ExpectNear(v.direction, 0.0f, 10.0f, -10.0f);
    EXPECT_NEAR(v.distance, std::sqrt(200.0f), kCameraEps);
    EXPECT_NEAR(v.angles.x, 8192, 1);
    EXPECT_EQ(v.angles.y, 0);

    v = {};
    v.form = 1; // looking along -x
    v.angles.y = 0x4000;
    v.distance = 10.0f;
    v.position = {1.0f, 2.0f, 3.0f};
    CameraViewConvert(&v);
    ExpectNear(v.target, -9.0f, 2.0f, 3.0f);

    v = {};
    v.form = 2;
    v.position = {1.0f, 2.0f, 3.0f};
    v.direction = {0.0f, 0.0f, -5.0f};
    CameraViewConvert(&v);
    ExpectNear(v.target, 1.0f, 2.0f, -2.0f);
    EXPECT_NEAR(v.distance, 5.0f, kCameraEps);
    EXPECT_EQ(v.angles.x, 0);

    v = {};
    v.form = 3;
    v.target = {0.0f, 0.0f, 0.0f};
    v.distance = 10.0f;
    CameraViewConvert(&v);
    ExpectNear(v.position, 0.0f, 0.0f, 10.0f);

    v = {};
    v.form = 4; // straight down
    v.target = {0.0f, 0.0f, 0.0f};
    v.direction = {0.0f, -10.0f, 0.0f};
    v.angles.z = 99;
    CameraViewConvert(&v);
    ExpectNear(v.position, 0.0f, 10.0f, 0.0f);
    EXPECT_NEAR(v.angles.x, -0x4000, 1);
    EXPECT_EQ(v.angles.z, 99); // the roll is never touched
}

TEST_F(CameraTest, FieldOfViewStepsAndTwoWayTargets) {
    struct Row {
        std::int32_t fov, target, step, after;
    } rows[] = {
        {12743, 7024, 0x4000, 7024}, // within the step: takes the target
        {12743, 7024, 5719, 7024},   // exactly the step
        {12743, 7024, 5718, 7025},   // one short of it: a step
        {0xFFF0, 0x0010, 0x10, 0},   // the short way round through 0
    };
    for (const Row& r : rows) {
        CameraWork w{};
        w.fov = r.fov;
        w.fovTarget = r.target;
        w.fovStep = r.step;
        CameraFovStep(w);
        EXPECT_EQ(w.fov, r.after) << r.fov << " " << r.step;
    }

    CameraCreate(2);
    Frame();
    EXPECT_EQ(CameraWorks[0].fovTarget, 7024);
    EXPECT_EQ(CameraWorks[1].fovTarget, 7024);
    CameraLayout2 = 1;
    Frame();
    EXPECT_EQ(CameraWorks[0].fovTarget, 12743);
}

TEST_F(CameraTest, ShakeModes) {
    CameraWork w{};
    w.shakeMode = 1, w.shakeCount = 0, w.shakeAmplitude = 4.0f;
    CameraShakeUpdate(w);
    EXPECT_EQ(w.shakeMode, 2);
    EXPECT_EQ(w.shakeCount, 60);
    EXPECT_LE(std::fabs(w.shakeOffset.x), 2.0f);

    w.shakeMode = 1, w.shakeCount = -5;
    for (int i = 0; i < 100; ++i) CameraShakeUpdate(w);
    EXPECT_EQ(w.shakeMode, 1);
    EXPECT_EQ(w.shakeCount, -1);

    w.shakeMode = 1, w.shakeCount = 2;
    CameraShakeUpdate(w);
    EXPECT_EQ(w.shakeCount, 1);

    w.shakeMode = 2, w.shakeCount = 2;
    CameraShakeUpdate(w);
    EXPECT_EQ(w.shakeMode, 2);
    CameraShakeUpdate(w);
    EXPECT_EQ(w.shakeMode, 0);
    ExpectNear(w.shakeOffset, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(CameraTest, TheFirstFrameRunsNeitherAdjustNorCollision) {
    CameraCreate(1);
    CameraRegionRecord fix{};
    fix.cameraPosition = {0.0f, 20.0f, 100.0f};
    fix.point = {0.0f, 0.0f, 0.0f};
    CameraLevel* level = CameraSetMode(0, 1, kCamFix);
    level->region = &fix;
    CameraSetAdjust(0, 1, kAdjThree1); // would hold the view where it was
    CameraWorks[0].view.position = {500.0f, 0.0f, 0.0f};
    Frame();
    ExpectNear(CameraWorks[0].view.position, 0.0f, 20.0f, 100.0f);
    ExpectNear(CameraWorks[0].view.target, 0.0f, 0.0f, 0.0f);
    // The second frame blends: counter 0 of the adjust keeps the previous view.
    fix.cameraPosition = {0.0f, 20.0f, 200.0f};
    Frame();
    ExpectNear(CameraWorks[0].view.position, 0.0f, 20.0f, 100.0f);
    ExpectNear(CameraWorks[0].view.velocity, 0.0f, 0.0f, 0.0f);
}

// The camera runs before the characters in a step, and each character records
// where it stands as it ends its step. A player running on the ground is
// therefore not still: the jitter calm-down, which holds the view where it
// was, must not take the tracking camera over (it would hold it for good, the
// held view lying inside the box of its own samples). Standing, it is still.
TEST_F(CameraTest, ARunningPlayerIsNotStillAndTheTrackingCameraKeepsUpWithIt) {
    CameraCollisionOff = 1;
    CameraCreate(1);
    reference_.flags = kEntityOnGround;
    Place({300.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f});
    const auto step = [&](float x) {
        Frame();
        reference_.pos = {x, 0.0f, 0.0f};
        rings_[0][++PlayerHistoryIndex[0]] = reference_.pos;
    };
    step(300.0f);
    // Toward the origin, a unit a step, past the 180 steps the jitter check waits.
    for (int i = 1; i <= 240; ++i) {
        step(300.0f - static_cast<float>(i));
        // Each frame measures the step before it; the first step made none.
        if (i > 1) {
            ASSERT_EQ(CameraWorks[0].still, 0) << i;
        }
        ASSERT_EQ(CameraGetTopLevel(0), 0) << i;
    }
    const CameraView& v = CameraWorks[0].view;
    EXPECT_LT(std::fabs(v.target.x - reference_.pos.x), 20.0f) << "the camera stopped following";
    const float behind = std::hypot(v.position.x - reference_.pos.x, v.position.z - reference_.pos.z);
    EXPECT_GE(behind, 30.0f);
    EXPECT_LE(behind, 70.0f);
    // Standing: the step made is none.
    step(reference_.pos.x);
    Frame();
    EXPECT_EQ(CameraWorks[0].still, 1);
    // In the air it is never still.
    reference_.flags = 0;
    step(reference_.pos.x);
    Frame();
    EXPECT_EQ(CameraWorks[0].still, 0);
}

TEST_F(CameraTest, ARendererNeverGetsAZeroDirection) {
    CameraCreate(1);
    CameraWorks[0].view.position = {1.0f, 2.0f, 3.0f};
    CameraWorks[0].view.direction = {};
    CameraWorks[0].shakeOffset = {0.5f, 0.0f, 0.0f};
    CameraViewIndex = 0;
    CameraApplyView();
    ExpectNear(CameraWorks[0].renderer.direction, 0.01f, 0.0f, 0.0f, 0.0f);
    ExpectNear(CameraWorks[0].renderer.position, 1.5f, 2.0f, 3.0f, 0.0f);
}

// --- Modes ---

TEST_F(CameraTest, RegionModesPlaceTheCameraAsTheirRecordsSay) {
    CameraCreate(1);
    reference_.pos = {0.0f, 0.0f, 0.0f};
    CameraRegionRecord r{};
    r.cameraPosition = {10.0f, 20.0f, 30.0f};
    r.point = {0.0f, 0.0f, 100.0f};
    r.roll = 5;
    r.distance = 50.0f;
    r.height = 5.0f;

    CameraSetMode(0, 1, kCamFix)->region = &r;
    RunTop();
    ExpectNear(CameraWorking.position, 10.0f, 20.0f, 30.0f);
    ExpectNear(CameraWorking.target, 0.0f, 0.0f, 100.0f);
    EXPECT_EQ(CameraWorking.angles.z, 5);
    EXPECT_EQ(CameraWorking.collision, 0);

    // POINT: target the head raised by the height, camera on the far side of
    // the player from the region point.
    CameraSetMode(0, 1, kCamPoint)->region = &r;
    RunTop();
    ExpectNear(CameraWorking.target, 0.0f, 15.0f, 0.0f);
    ExpectNear(CameraWorking.position, 0.0f, 15.0f, -50.0f);
    EXPECT_EQ(CameraWorking.collision, 1);
    EXPECT_EQ(CameraWorking.autoFlag, 1);

    // KESTREL: 50 behind at the height; the target lifted by (L - d) h / L
    // with L = 150 from the point: 100 x 5 / 150.
    CameraSetMode(0, 1, kCamKestrel)->region = &r;
    RunTop();
    ExpectNear(CameraWorking.position, 0.0f, 5.0f, -50.0f);
    ExpectNear(CameraWorking.target, 0.0f, 100.0f * 5.0f / 150.0f, 0.0f);

    // ALBATROSS: the record's position, looking at the head.
    CameraSetMode(0, 1, kCamAlbatross)->region = &r;
    RunTop();
    ExpectNear(CameraWorking.position, 10.0f, 20.0f, 30.0f);
    ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);

    // LEAVE keeps the view's position whatever happens next.
    CameraWorks[0].view.position = {7.0f, 8.0f, 9.0f};
    CameraSetMode(0, 1, kCamLeave);
    RunTop();
    CameraWorks[0].view.position = {70.0f, 80.0f, 90.0f};
    reference_.pos = {1.0f, 0.0f, 0.0f};
    RunTop();
    ExpectNear(CameraWorking.position, 7.0f, 8.0f, 9.0f);
    ExpectNear(CameraWorking.target, 1.0f, 10.0f, 0.0f);
}

TEST_F(CameraTest, KestrelKeepsItsDirectionWhenThePlayerStandsOverThePoint) {
    CameraCreate(1);
    CameraRegionRecord r{};
    r.point = {0.0f, 0.0f, 100.0f};
    r.distance = 40.0f;
    r.height = 0.0f; // half the distance
    CameraSetMode(0, 1, kCamKestrel)->region = &r;
    reference_.pos = {0.0f, 0.0f, 0.0f};
    RunTop();
    ExpectNear(CameraWorking.position, 0.0f, 20.0f, -40.0f);
    // Straight above the point: no horizontal difference to normalise.
    reference_.pos = {0.0f, 50.0f, 100.0f};
    RunTop();
    ExpectNear(CameraWorking.position, 0.0f, 70.0f, 60.0f);
    ExpectNear(CameraWorking.target, 0.0f, 50.0f, 100.0f);
    EXPECT_TRUE(std::isfinite(CameraWorking.target.y));

    // The first frame already over the point: no previous direction, no NaN.
    CameraWorks[0].view.position = {0.0f, 0.0f, 100.0f};
    CameraSetMode(0, 1, kCamKestrel)->region = &r;
    RunTop();
    EXPECT_TRUE(std::isfinite(CameraWorking.position.x) && std::isfinite(CameraWorking.position.z));
}

TEST_F(CameraTest, AlbatrossFieldOfViewFromDegrees) {
    CameraCreate(1);
    struct Row {
        std::int32_t degrees, step;
        std::int32_t target, stepAfter;
    } rows[] = {
        {5, 0, 12743, 0x4000},  // below 10: 70 degrees
        {9, 1, 12743, 182},
        {10, -1, 1820, 0x4000}, // 10 is taken as it stands
        {20, 2, 3640, 364},
    };
    for (const Row& row : rows) {
        CameraRegionRecord r{};
        r.word88 = row.degrees;
        r.word92 = row.step;
        CameraSetMode(0, 1, kCamAlbatross)->region = &r;
        RunTop();
        EXPECT_EQ(CameraWorks[0].fovTarget, row.target) << row.degrees;
        EXPECT_EQ(CameraWorks[0].fovStep, row.stepAfter) << row.degrees;
    }
}

TEST_F(CameraTest, TrackingDistanceIsEasedAndCapped) {
    CameraCreate(1);
    CameraFrameCount = 10;
    struct Row {
        float from, to;
    } rows[] = {
        {80.0f, 70.0f},          // 77 and then capped
        {60.0f, 59.0f},          // (60 - 50) x 0.9 + 50
        {51.0f, 50.9f},
        {50.0f, 50.0f},
        {40.0f, 40.0f},
        {35.0f, 35.0f},
        {34.0f, 34.0f * 1.06f},
    };
    reference_.pos = {0.0f, 0.0f, 0.0f};
    for (const Row& row : rows) {
        CameraSetMode(0, 1, kCamBrawlkn);
        CameraWorks[0].view.position = {row.from, 0.0f, 0.0f};
        CameraWorks[0].view.target = {0.0f, 10.0f, 0.0f};
        CameraWorks[0].view.angles.x = -3640; // no pitch pull
        RunTop();
        ExpectNear(CameraWorking.position, row.to, 0.0f, 0.0f);
        ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
        EXPECT_EQ(CameraWorking.collision, 1);
    }
    // Nearer than 30 horizontally: pushed out to 30.
    CameraSetMode(0, 1, kCamBrawlkn);
    CameraWorks[0].view.position = {0.0f, 10.0f, 10.0f};
    RunTop();
    EXPECT_NEAR(std::hypot(CameraWorking.position.x, CameraWorking.position.z), 30.0f, kCameraEps);
}

TEST_F(CameraTest, TrackingAnchorsOnAStillPlayerAfter61Frames) {
    CameraCreate(1);
    CameraFrameCount = 10;
    reference_.pos = {0.0f, 0.0f, 0.0f};
    CameraSetMode(0, 1, kCamBrawlkn);
    CameraWorks[0].view.position = {40.0f, 0.0f, 0.0f};
    CameraWorks[0].view.angles.x = -3640;
    const auto frame = [&] {
        CameraWorks[0].view.target = {0.0f, 0.0f, 0.0f};
        RunTop();
        return CameraWorking.target.y; // 1.0 while aiming at the head, 0 when anchored
    };
    frame(); // the anchor takes the player's place
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(frame(), 1.0f, kCameraEps) << i;
    EXPECT_NEAR(frame(), 0.0f, kCameraEps); // the 61st still frame anchors
    reference_.pos = {2.5f, 0.0f, 0.0f};
    EXPECT_NEAR(frame(), 1.0f, kCameraEps); // moving more than 2.0 releases it
}

TEST_F(CameraTest, FollowNeverComesCloserThanFive) {
    CameraCreate(1);
    reference_.pos = {0.0f, 0.0f, 0.0f};
    CameraSetMode(0, 1, kCamFollow);
    CameraWorks[0].view.distance = 3.0f;
    RunTop();
    EXPECT_EQ(CameraWorking.form, 3);
    EXPECT_EQ(CameraWorking.distance, 5.0f);
    ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
    // The second pad pulls it in by 2 a frame, to no less than 5.
    CameraWorks[0].view.distance = 6.0f;
    GamePads[1].held = 0x8u | 0x10000u;
    RunTop();
    EXPECT_EQ(CameraWorking.distance, 5.0f);
    CameraWorks[0].view.distance = 8.0f;
    RunTop();
    EXPECT_EQ(CameraWorking.distance, 6.0f);
}

TEST_F(CameraTest, StartSwingComesFromBehindAndLeavesAfterSixFrames) {
    CameraSkipInitOnce = 0;
    CameraCreate(1);
    reference_.pos = {0.0f, 0.0f, 0.0f};
    reference_.rot = {};
    ASSERT_EQ(CameraGetTopLevel(0), 14);
    for (int i = 0; i < 6; ++i) {
        RunTop();
        ExpectNear(CameraWorking.position, -60.0f, 30.0f, 0.0f);
        ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
        ASSERT_EQ(CameraGetTopLevel(0), 14) << i;
    }
    RunTop();
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    EXPECT_EQ(CameraGetLevelMode(0, 14), kCamNone);
}

TEST_F(CameraTest, MotionsLoopOrEndAndGoBackToTheSavedView) {
    CameraCreate(1);
    static qzMotion motion{};
    motion.frameCount = 10;
    CameraWorks[0].view.position = {5.0f, 6.0f, 7.0f};
    CameraWorks[0].view.target = {1.0f, 1.0f, 1.0f};

    CameraMotionRecord looping{};
    looping.step = 1.0f;
    looping.motion = &motion;
    looping.flags = 2;
    CameraSetMotion(0, &looping);
    EXPECT_EQ(CameraMotionActive, 1);
    for (int i = 0; i < 40; ++i) RunTop();
    EXPECT_EQ(CameraGetLevelMode(0, 13), kCamMotion);

    CameraMotionRecord once = looping;
    once.flags = 0;
    CameraSetMotion(0, &once);
    // Frames 1 to 8 play; at 9 the next step would pass the last frame (9).
    for (int i = 0; i < 8; ++i) RunTop();
    EXPECT_EQ(CameraGetTopLevel(0), 13);
    RunTop();
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    EXPECT_EQ(CameraMotionActive, 0);
    ExpectNear(CameraWorking.position, 5.0f, 6.0f, 7.0f);
    ExpectNear(CameraWorking.target, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(CameraWorks[0].adjusts[0].mode, kAdjNone);

    // With flag 8 the view is kept and eased with RELATIVE1.
    once.flags = 8;
    CameraSetMotion(0, &once);
    for (int i = 0; i < 9; ++i) RunTop();
    EXPECT_EQ(CameraWorks[0].adjusts[0].mode, kAdjRelative1);
}

// --- Adjust modes ---

TEST_F(CameraTest, BlendsEaseFromThePreviousViewOverTheirFrames) {
    CameraCreate(1);
    CameraWork& w = CameraWorks[0];
    w.view.position = {0.0f, 0.0f, 0.0f};
    w.view.target = {0.0f, 0.0f, -100.0f};
    struct Row {
        int adjust, counter;
        float x;
    } rows[] = {
        {kAdjThree1, 0, 0.0f},      // the camera does not move on the first frame
        {kAdjThree1, 30, 50.0f},    // halfway through 60
        {kAdjThree1, 60, 100.0f},
        {kAdjThree1, 61, 100.0f},   // past the end: complete
        {kAdjThree1 + 1, 90, 50.0f}, // THREE2: 180 frames
        {kAdjRelative1, 60, 100.0f},
        {kAdjRelative6, 15000, 50.0f},
    };
    for (const Row& row : rows) {
        CameraLevel level{};
        level.mode = row.adjust;
        level.counter = row.counter;
        CameraWorking.form = 0;
        CameraWorking.position = {100.0f, 0.0f, 0.0f};
        CameraWorking.target = {0.0f, 0.0f, -100.0f};
        CameraAdjustTable[row.adjust].function(&w, &level);
        EXPECT_NEAR(CameraWorking.position.x, row.x, kCameraEps) << row.adjust << " " << row.counter;
    }
}

TEST_F(CameraTest, RelativeBlendsKeepTheOffsetToAMovingPlayer) {
    CameraCreate(1);
    CameraWork& w = CameraWorks[0];
    // The player moved from 0 to 10 along x; the camera stood 20 behind it.
    reference_.pos = {10.0f, 0.0f, 0.0f};
    w.view.position = {-20.0f, 0.0f, 0.0f};
    w.view.target = {0.0f, 0.0f, 0.0f};
    CameraLevel level{};
    level.mode = kAdjRelative1;
    level.counter = 0;
    CameraWorking.form = 0;
    CameraWorking.position = {10.0f, 50.0f, 0.0f};
    CameraWorking.target = {10.0f, 0.0f, 0.0f};
    CameraAdjustTable[kAdjRelative1].function(&w, &level);
    ExpectNear(CameraWorking.position, -10.0f, 0.0f, 0.0f);
    ExpectNear(CameraWorking.target, 10.0f, 0.0f, 0.0f);
}

TEST_F(CameraTest, AnglesBlendTheShortWayAndHalfKeepsTheModesAngles) {
    CameraCreate(1);
    CameraWork& w = CameraWorks[0];
    w.view.angles.y = 0xF000;
    w.view.distance = 10.0f;
    CameraLevel level{};
    level.mode = kAdjThree1;
    level.counter = 30;
    CameraWorking.form = 3;
    CameraWorking.angles.y = 0x1000;
    CameraWorking.distance = 30.0f;
    CameraAdjustTable[kAdjThree1].function(&w, &level);
    EXPECT_EQ(CameraWorking.angles.y & 0xFFFF, 0); // through 0, not 0x8000
    EXPECT_NEAR(CameraWorking.distance, 20.0f, kCameraEps);

    w.view.position = {0.0f, 0.0f, 0.0f};
    CameraWorking.form = 0;
    CameraWorking.position = {10.0f, 20.0f, 30.0f};
    CameraAdjustTable[kAdjHalf].function(&w, &level);
    ExpectNear(CameraWorking.position, 5.0f, 10.0f, 15.0f);
    EXPECT_EQ(CameraWorking.form, 1);
}

// Hanging from a ledge restarts the jitter ring by setting its counter to -1:
// the next sample goes into the ring's last slot, not into the record before
// it (camera 1's ring lies right behind camera 0's counter and cooldown).
TEST_F(CameraTest, AJitterRingRestartedAtMinusOneWritesItsLastSlotAndNothingBeforeIt) {
    CameraCreate(2);
    CameraJitters[0].counter = 7;
    CameraJitters[0].cooldown = 5;
    CameraJitters[1].cooldown = 0;
    CameraJitters[1].counter = -1;
    CameraWorks[1].view.position = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(CameraGakugakuCheck(1), 0); // not still
    EXPECT_EQ(CameraJitters[0].counter, 7);
    EXPECT_EQ(CameraJitters[0].cooldown, 5);
    ExpectNear(CameraJitters[1].samples[9], 1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_EQ(CameraJitters[1].counter, 0);
    // The ring then goes on from slot 0.
    CameraWorks[1].view.position = {4.0f, 5.0f, 6.0f};
    CameraGakugakuCheck(1);
    ExpectNear(CameraJitters[1].samples[0], 4.0f, 5.0f, 6.0f, 0.0f);
}

// A player hanging from a ledge gets a fixed look from above: the target is
// fixed 10 above the head on the look's first frame. Letting go hands the
// level back to the tracking camera, whose first frame tracks again (a view
// 80 away is brought in to 70) instead of starting a hidden-player recovery.
TEST_F(CameraTest, TheLedgeLookFixesItsTargetOnItsFirstFrameAndHandsBackToTracking) {
    CameraCollisionOff = 1;
    CameraCreate(1);
    reference_.flags = kEntityOnGround;
    Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) Frame();
    reference_.action = 40;
    Frame(); // the tracking camera gives level 0 to the ledge look
    ASSERT_EQ(CameraGetLevelMode(0, 0), kCamUser);
    EXPECT_EQ(CameraJitters[0].cooldown, 180);
    RunTop();
    ExpectNear(CameraWorking.target, 0.0f, 20.0f, 0.0f);
    EXPECT_EQ(CameraWorking.form, 3);
    EXPECT_EQ(CameraWorking.distance, 35.0f);
    EXPECT_EQ(CameraWorking.angles.x, -6371);
    EXPECT_EQ(CameraWorking.angles.y, -0x4000);
    reference_.pos = {5.0f, 0.0f, 0.0f};
    RunTop();
    ExpectNear(CameraWorking.target, 0.0f, 20.0f, 0.0f); // fixed, not following
    reference_.action = 0;
    Frame(); // letting go
    ASSERT_EQ(CameraGetLevelMode(0, 0), kCamCormorant);
    reference_.pos = {0.0f, 0.0f, 0.0f};
    CameraWorks[0].view.position = {80.0f, 0.0f, 0.0f};
    CameraWorks[0].view.target = {0.0f, 10.0f, 0.0f};
    CameraWorks[0].view.angles.x = -3640; // no pitch pull
    RunTop();
    ExpectNear(CameraWorking.position, 70.0f, 0.0f, 0.0f);
    EXPECT_EQ(CameraWorking.collision, 1);
}

// A treasure hunter hidden behind a wall: the tracking camera notices it, holds
// the view for a frame while it chooses (the trail is short, so no trail
// recovery), holds it again while it records the direction, then takes the
// first clear one of its candidate directions around the player and moves a
// sixtieth of the way there per frame, looking at the head.
TEST_F(CameraTest, AHiddenHunterHoldsTheViewThenMovesToTheFirstClearCandidate) {
    Table({{Object({landtest::WallX(20.0f, -100.0f, 100.0f, -100.0f, 100.0f)}), 1u}});
    Refresh({});
    CameraCollisionOff = 1;
    CameraCreate(1);
    CameraFrameCount = 10;
    work_.characterId = 4;
    CameraWork& w = CameraWorks[0];
    const auto view = [&](qzVector target) {
        w.view.position = {40.0f, 10.0f, 0.0f};
        w.view.target = target;
        w.view.angles.x = -3640;
    };
    view({0.0f, 10.0f, 0.0f});
    RunTop(); // tracks, and the line from the head to (40, 10, 0) crosses the wall
    ExpectNear(CameraWorking.position, 40.0f, 10.0f, 0.0f);
    const qzVector held = {0.0f, 5.0f, 0.0f};
    for (int frame = 0; frame < 2; ++frame) {
        view(held);
        RunTop();
        ExpectNear(CameraWorking.position, 40.0f, 10.0f, 0.0f);
        ExpectNear(CameraWorking.target, 0.0f, 5.0f, 0.0f); // held, not turned to the head
    }
    // The recorded direction is +x; the first candidate turns it a quarter
    // turn about Y to (0, 0, 1), 35 from the player: clear of the wall.
    view(held);
    RunTop();
    ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
    for (int k = 0; k < 30; ++k) {
        view(held);
        RunTop();
        const float t = static_cast<float>(k) / 60.0f;
        ExpectNear(CameraWorking.position, 40.0f - 40.0f * t, 10.0f - 10.0f * t, 35.0f * t, 0.01f);
        ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
    }
    // Back to tracking.
    view({0.0f, 10.0f, 0.0f});
    RunTop();
    EXPECT_EQ(CameraWorking.collision, 1);
}

// The arrows and the pad's stick steer relative to the camera that shows the
// player: up runs away from it, right to its right, down toward it, left to
// its left, whichever way the camera looks. Each row stands a camera at a
// fixed place looking along a world axis, runs the camera task (which makes
// the sticks camera-relative), pushes the direction through the real input
// path (a script's arrows or a virtual pad's stick, the console ports, the
// game pads) and reads the way the player would run from its input angle.
TEST_F(CameraTest, ArrowsAndStickRunAwayRightTowardAndLeftInEveryCamerasView) {
    padtest::ControllerRig rig;
    ASSERT_TRUE(rig.Start(1));
    const std::uint8_t savedLive = PadInputLive;
    const ConsolePadRecord* const savedSource = PadSource[0];
    const std::int32_t ids[] = {0, 6, 12, 18};
    std::memcpy(PadPortIds, ids, sizeof ids);
    PadSource[0] = &ConsolePads[0];
    PadInputLive = 1;
    PlayerControlEnabled[0] = 1;
    CameraCollisionOff = 1;
    CameraCreate(1);
    work_.playerIndex = 0;
    reference_.flags = kEntityOnGround;
    reference_.pos = {0.0f, 0.0f, 0.0f};
    struct Camera {
        const char* name;
        qzVector at; // looking at the origin from here
    };
    const Camera cameras[] = {
        {"along -z", {0.0f, 0.0f, 100.0f}},
        {"along -x", {100.0f, 0.0f, 0.0f}},
        {"along +x", {-100.0f, 0.0f, 0.0f}},
    };
    const struct {
        int camera;
        const char* keys;              // the script's arrows
        float stickX, stickY;          // the same on the pad's stick (SDL: y positive down)
        float x, z;                    // the world direction of the run
    } rows[] = {
        {0, "UP", 0.0f, -1.0f, 0.0f, -1.0f},   {0, "RIGHT", 1.0f, 0.0f, 1.0f, 0.0f},
        {0, "DOWN", 0.0f, 1.0f, 0.0f, 1.0f},   {0, "LEFT", -1.0f, 0.0f, -1.0f, 0.0f},
        {1, "UP", 0.0f, -1.0f, -1.0f, 0.0f},   {1, "RIGHT", 1.0f, 0.0f, 0.0f, -1.0f},
        {1, "DOWN", 0.0f, 1.0f, 1.0f, 0.0f},   {1, "LEFT", -1.0f, 0.0f, 0.0f, 1.0f},
        {2, "UP", 0.0f, -1.0f, 1.0f, 0.0f},    {2, "RIGHT", 1.0f, 0.0f, 0.0f, 1.0f},
        {2, "DOWN", 0.0f, 1.0f, -1.0f, 0.0f},  {2, "LEFT", -1.0f, 0.0f, 0.0f, -1.0f},
        // A diagonal: up and right runs half way between away and right.
        {0, "UP RIGHT", 0.7071f, -0.7071f, 0.7071f, -0.7071f},
        {1, "DOWN LEFT", -0.7071f, 0.7071f, 0.7071f, 0.7071f},
    };
    CameraRegionRecord fix{};
    CameraSetMode(0, 1, kCamFix)->region = &fix;
    const auto runDirection = [&]() {
        qzPadReadAll();
        PadsUpdate();
        std::int32_t angle = 0;
        float magnitude = 0.0f;
        EXPECT_EQ(PlayerGetInputAngle(&reference_, &work_, &angle, &magnitude), 1);
        EXPECT_GT(magnitude, 0.9f);
        EntityData facing{};
        facing.rot.y = angle;
        qzVector run = {1.0f, 0.0f, 0.0f};
        PlayerVecToWorld(&run, &facing);
        return run;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(cameras[row.camera].name) + " " + row.keys);
        fix.cameraPosition = cameras[row.camera].at;
        fix.point = {0.0f, 0.0f, 0.0f};
        Frame();
        Frame();
        // The arrows, as the script presses them (the keyboard's way).
        ASSERT_TRUE(FrameScriptParse(std::string("1 hold 5 ") + row.keys + "\n"));
        FrameScriptFrameSet(2);
        const qzVector byKeys = runDirection();
        EXPECT_NEAR(byKeys.x, row.x, 0.02f);
        EXPECT_NEAR(byKeys.z, row.z, 0.02f);
        FrameScriptClear();
        // The pad's stick pushed all the way.
        rig.pad(0).Stick(SDL_CONTROLLER_AXIS_LEFTX, row.stickX);
        rig.pad(0).Stick(SDL_CONTROLLER_AXIS_LEFTY, row.stickY);
        const qzVector byStick = runDirection();
        EXPECT_NEAR(byStick.x, row.x, 0.03f);
        EXPECT_NEAR(byStick.z, row.z, 0.03f);
        rig.pad(0).Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
        rig.pad(0).Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    }
    // A camera made anew turns nothing until it has run: its view is not there yet.
    CameraCreate(1);
    EXPECT_EQ(CameraInputRelative, 0);
    Frame();
    EXPECT_EQ(CameraInputRelative, 1);
    CameraInputRelative = 0;
    PadInputLive = savedLive;
    PadSource[0] = savedSource;
    for (GamePad& pad : GamePads) pad = {};
    StickAngle[0] = 0;
    StickMagnitude[0] = 0.0f;
}

// The player layer's restart, miss view and pose motions reach the cameras only
// through the calls the camera task registers: without them those views would
// silently stay as they were.
TEST(PlayerCameraCallsTest, TheCameraRegistersEveryCallThePlayerMakes) {
    EXPECT_EQ(CameraCreateHook, &CameraCreate);
    EXPECT_EQ(CameraResetHook, &CameraReset);
    EXPECT_EQ(CameraSetModeHook, &CameraSetMode);
    EXPECT_EQ(CameraSetAdjustHook, &CameraSetAdjust);
    EXPECT_EQ(CameraReleaseLevelHook, &CameraReleaseLevel);
    EXPECT_EQ(CameraGetTopLevelHook, &CameraGetTopLevel);
    EXPECT_EQ(CameraSetMotionHook, &CameraSetMotion);
}
