// The pet follow camera: its speed ramps to the cap, a step is at most 3.0
// long, a snap in focus mode jumps at once, and it settles when it stops.
#include "src/petworld/stage/pet_camera.h"

#include "src/core/player_slots.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/world/move.h"
#include "tests/game/task_fixture.h"
#include "src/petworld/stg_odekake/alo_odekake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

PetCameraInput Standing(const qzVector& at) {
    PetCameraInput in{};
    in.player = at;
    return in;
}

float Length(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(PetCamera, CharacterThreeLooksHigher) {
    PetFollowCamera c;
    AL_FollowCameraInit(&c, 3);
    EXPECT_EQ(c.lookAtOffset, 10.0f);
    EXPECT_EQ(c.height, 24.0f);
    AL_FollowCameraInit(&c, 0);
    EXPECT_EQ(c.lookAtOffset, 4.5f);
    EXPECT_EQ(c.height, 22.0f);
    EXPECT_EQ(c.speedCap, 0.13f);
}

TEST(PetCamera, TheFollowSpeedRampsByAHundredthToTheCap) {
    PetFollowCamera c;
    AL_FollowCameraInit(&c, 0);
    c.speed = 0.05f;
    const PetCameraInput in = Standing({0.0f, 0.0f, 0.0f});
    const float expected[] = {0.06f, 0.07f, 0.08f, 0.09f, 0.10f, 0.11f, 0.12f, 0.13f, 0.13f, 0.13f};
    for (const float s : expected) {
        AL_FollowCameraStep(&c, in);
        EXPECT_NEAR(c.speed, s, 1e-6f);
    }
    c.moveFlags = 0x800;
    AL_FollowCameraStep(&c, in);
    EXPECT_EQ(c.speed, 0.02f) << "slow while the move work reports bit 0x800";
}

TEST(PetCamera, AFarTargetIsApproachedAtMostThreeAFrame) {
    PetFollowCamera c;
    AL_FollowCameraInit(&c, 0);
    AL_FollowCameraStep(&c, Standing({0.0f, 0.0f, 0.0f}));
    const PetCameraInput far = Standing({500.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) {
        const qzVector before = c.position;
        AL_FollowCameraStep(&c, far);
        EXPECT_LE(Length(before, c.position), 3.0f + 1e-4f) << i;
        EXPECT_GE(Length(before, c.position), 2.99f) << i;
    }
}

TEST(PetCamera, ASnapInFocusModeJumpsToTheFocusViewInOneFrame) {
    PetFollowCamera c;
    AL_FollowCameraInit(&c, 0);
    AL_FollowCameraStep(&c, Standing({0.0f, 0.0f, 0.0f}));
    const qzVector focus = {100.0f, 5.0f, -40.0f};
    PetCameraInput in = Standing({0.0f, 0.0f, 0.0f});
    in.focusMode = 1;
    in.focus = &focus;
    in.focusAngle = -0x5800; // a = 0: straight along +z
    in.snap = 1;
    AL_FollowCameraStep(&c, in);
    EXPECT_NEAR(c.position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(c.position.y, 21.0f, 1e-3f);
    EXPECT_NEAR(c.position.z, 5.0f, 1e-3f);
    EXPECT_NEAR(c.lookAt.x, 100.0f, 1e-4f);
    EXPECT_NEAR(c.lookAt.y, 15.0f, 1e-4f);
    EXPECT_EQ(c.speed, 0.05f);
}

TEST(PetCamera, ItSettlesWhenItStopsAndWakesWhenItMoves) {
    PetFollowCamera c;
    AL_FollowCameraInit(&c, 0);
    const PetCameraInput still = Standing({0.0f, 0.0f, 0.0f});
    int frames = 0;
    while (!c.settled && frames < 2000) {
        EXPECT_TRUE(AL_FollowCameraStep(&c, still)) << "collides while it moves";
        ++frames;
    }
    ASSERT_TRUE(c.settled);
    EXPECT_FALSE(AL_FollowCameraStep(&c, still)) << "a settled camera does not collide";
    AL_FollowCameraStep(&c, Standing({40.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(c.settled);
}

// While the outing machine holds player 1 and the camera, the camera takes
// the machine as its focus (over any other); the hold without a machine, or
// a machine without the hold, leaves the focus the menus set.
TEST(PetCamera, TheOutingMachinesHoldFocusesTheCameraOnTheMachine) {
    EntityData player{}, machine{}, menu{};
    player.pos = {1.0f, 2.0f, 3.0f};
    machine.pos = {72.0f, 10.0f, 28.0f};
    machine.rot.y = 0x6000;
    menu.pos = {-5.0f, 0.0f, 5.0f};
    menu.rot.y = 0x100;
    Task machineTask{}, menuTask{};
    machineTask.entity = &machine;
    menuTask.entity = &menu;
    EntityData* const savedPlayer = PlayerEntities[0];
    PlayerWork* const savedWork = PlayerWorks[0];
    const PetCameraFocus savedFocus = AL_CameraFocus;
    PlayerEntities[0] = &player;
    PlayerWorks[0] = nullptr;
    const struct {
        const char* what;
        std::int32_t hold;
        Task* machineTask;
        std::int32_t menuMode;
        const EntityData* focus;
        std::int32_t mode;
    } rows[] = {
        {"no hold, no focus", 0, &machineTask, 0, nullptr, 0},
        {"held by the machine", 1, &machineTask, 0, &machine, 1},
        {"held over a menu's focus", 1, &machineTask, 2, &machine, 1},
        {"a menu's focus, no hold", 0, &machineTask, 2, &menu, 2},
        {"a hold without a machine", 1, nullptr, 0, nullptr, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ALO_OdekakeCameraHold = r.hold;
        ALO_OdekakeMachineTask = r.machineTask;
        AL_CameraFocus = {r.menuMode, r.menuMode ? &menuTask : nullptr, 0};
        PetCameraInput in{};
        ASSERT_TRUE(AL_NormalCameraInput(&in));
        EXPECT_EQ(in.focusMode, r.mode);
        EXPECT_EQ(in.focus, r.focus ? &r.focus->pos : nullptr);
        if (r.focus) {
            EXPECT_EQ(in.focusAngle, r.focus->rot.y);
        }
        EXPECT_EQ(in.player.x, 1.0f);
    }
    PlayerEntities[0] = nullptr;
    PetCameraInput in{};
    EXPECT_FALSE(AL_NormalCameraInput(&in)) << "no player 1";
    ALO_OdekakeCameraHold = 0;
    ALO_OdekakeMachineTask = nullptr;
    AL_CameraFocus = savedFocus;
    PlayerEntities[0] = savedPlayer;
    PlayerWorks[0] = savedWork;
}

// The normal camera task carries its own collision: two shapes in list 5
// and a move work (gravity value 5.0, factor 1.0, limit -3.0). Its frame
// moves the task's entity with the camera, and what the move work reports
// steers the next step: the wall bit 0x800 (kept here by a move work at
// rest, which the collision leaves alone) slows the follow speed to 0.02.
class PetCameraTaskTest : public tasktest::TaskTest {
  protected:
    void TearDown() override {
        if (AL_NormalCameraTask) TaskDelete(AL_NormalCameraTask);
        tasktest::TaskTest::TearDown();
    }
};

TEST_F(PetCameraTaskTest, TheCameraCollidesAsAPetObjectAndTheWallBitSlowsIt) {
    Task* camera = AL_CreateNormalCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->entity, nullptr);
    ASSERT_NE(camera->entity->colli, nullptr);
    EXPECT_EQ(camera->entity->colli->shapeCount, 2);
    auto* move = static_cast<MoveWork*>(camera->work2);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->gravity, 5.0f);
    EXPECT_FLOAT_EQ(move->ownerValue1, 1.0f);
    EXPECT_FLOAT_EQ(move->footOffset, -3.0f);
    const PetCameraInput in = Standing({0.0f, 0.0f, 0.0f});
    AL_NormalCameraFrame(camera, in);
    EXPECT_EQ(camera->entity->pos.x, AL_FollowCamera.position.x);
    EXPECT_EQ(camera->entity->pos.y, AL_FollowCamera.position.y);
    EXPECT_EQ(camera->entity->pos.z, AL_FollowCamera.position.z);
    move->flags = kMoveAtRest | kMoveTouchedWall;
    AL_NormalCameraFrame(camera, in);
    EXPECT_EQ(AL_FollowCamera.moveFlags & kMoveTouchedWall, kMoveTouchedWall);
    AL_NormalCameraFrame(camera, in);
    EXPECT_FLOAT_EQ(AL_FollowCamera.speed, 0.02f) << "slowed by the wall";
    move->flags = kMoveAtRest;
    AL_NormalCameraFrame(camera, in);
    AL_NormalCameraFrame(camera, in);
    EXPECT_FLOAT_EQ(AL_FollowCamera.speed, 0.03f) << "ramping again from there";
}

// Making the camera manager sets the stage camera's view: a field of view of
// 9466, reached in one step (0x4000), whatever the camera held before.
TEST_F(PetCameraTaskTest, TheManagerSetsTheStageCamerasFieldOfViewAndStep) {
    CameraWorks[0].fovTarget = 12743;
    CameraWorks[0].fovStep = 0x100;
    Task* manager = AL_CreateCameraManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CameraWorks[0].fovTarget, 9466);
    EXPECT_EQ(CameraWorks[0].fovStep, 0x4000);
    TaskDelete(manager);
}

} // namespace
