// The race camera manager against the camera system: every camera gets a
// user level above its top showing slot 2c, the user level hands the shown
// slot's head to the camera, a second creation changes nothing, the debug
// start replays, and the release gives every level back.
#include "src/petworld/stg_race/alr_camera.h"

#include "src/camera/camera.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "tests/game/camera_fixture.h"

#include <gtest/gtest.h>

namespace {

class RaceCameraManagerTest : public cameratest::CameraFixture {
  protected:
    void SetUp() override {
        CameraFixture::SetUp();
        CameraCreate(1);
        AL_RaceCam = {};
        savedCount_ = CameraCount;
    }
    void TearDown() override {
        if (AL_RaceCam.task) TaskDelete(AL_RaceCam.task);
        AL_RaceCam = {};
        CameraCount = savedCount_;
        for (GamePad& pad : GamePads) pad = {};
        CameraFixture::TearDown();
    }
    int savedCount_ = 0;
};

TEST_F(RaceCameraManagerTest, CamerasShowTheirSlotsThroughTheUserLevel) {
    const int base = CameraGetTopLevel(0);
    AL_RaceCreateCameraManager(0);
    Task* manager = AL_RaceCam.task;
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->name, "ALR_CameraManager");
    EXPECT_EQ(CameraGetTopLevel(0), base + 1);
    EXPECT_EQ(CameraCount, 1);
    for (int c = 0; c < kCameraMax; ++c) EXPECT_EQ(AL_RaceCam.shows[c], 2 * c);
    EXPECT_EQ(AL_RaceCam.slot[0].driver, AL_RaceCamIntro);
    for (int n = 1; n < kRaceCamSlots; ++n) {
        EXPECT_EQ(AL_RaceCam.slot[n].driver, nullptr);
        EXPECT_EQ(AL_RaceCam.slot[n].cell, -1);
        EXPECT_EQ(AL_RaceCam.slot[n].head.position.x, 10.0f * static_cast<float>(n));
    }
    cameratest::RunTop(0);
    EXPECT_EQ(CameraWorking.position.z, 21.0f);
    EXPECT_EQ(CameraWorking.target.y, 20.0f);
    AL_RaceCam.shows[0] = 2;
    cameratest::RunTop(0);
    EXPECT_EQ(CameraWorking.position.x, 20.0f);
    EXPECT_EQ(CameraWorking.target.z, 50.0f);
    EXPECT_EQ(CameraWorking.distance, 5.0f);

    AL_RaceCreateCameraManager(0);
    EXPECT_EQ(AL_RaceCam.task, manager) << "one manager at a time";
    EXPECT_EQ(CameraGetTopLevel(0), base + 1);

    AL_RaceSetResultCamera();
    EXPECT_EQ(AL_RaceCam.slot[0].driver, AL_RaceCamResults);
    EXPECT_EQ(AL_RaceCam.slot[0].phase, 0);

    TaskDelete(manager);
    EXPECT_EQ(AL_RaceCam.task, nullptr);
    EXPECT_EQ(CameraGetTopLevel(0), base);
}

TEST_F(RaceCameraManagerTest, TheDebugButtonStartsOnTheReplay) {
    GamePads[0].pressed = 0x200;
    AL_RaceCreateCameraManager(0);
    EXPECT_EQ(AL_RaceCam.slot[0].driver, AL_RaceCamFollowReplay);
}

} // namespace
