// Stage 42's fireball: its camera sphere held in its own record and given
// back on every way out (burst, contact, clip), the fuse lit by a hero
// coming near and burning 60 frames, the burst on contact, and the glow.
#include "src/stg42_vexonvsumbrix2/o_fireball.h"

#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg42_fireball_test {

class Stg42FireballTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        p1_ = AddPlayer(0, 0, {0.0f, 0.0f, -300.0f});
    }
    static FireballWork* Work(Task* t) { return static_cast<FireballWork*>(t->work2); }
    Task* p1_ = nullptr;
};

TEST_F(Stg42FireballTest, ItsCameraSphereIsItsOwnAndGoesBackWhenItBursts) {
    Task* ball = PlaceKept(FireballInit, {100.0f, 30.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_EQ(ball->exec, FireballExec);
    ASSERT_NE(Work(ball), nullptr);
    CameraRegionRecord* region = Work(ball)->cameraRegion;
    ASSERT_NE(region, nullptr);
    EXPECT_NE(region->mode, 0);
    EXPECT_EQ(region->shape, 1);
    EXPECT_FLOAT_EQ(region->centre.x, 100.0f);
    EXPECT_FLOAT_EQ(region->centre.y, 30.0f);
    EXPECT_FLOAT_EQ(region->size.x, kFireballCameraRadius);
    EXPECT_FLOAT_EQ(region->size.z, kFireballCameraRadius * kFireballCameraRadius);
    EXPECT_EQ(ball->spare1.p, nullptr);
    EXPECT_EQ(ball->spare2.p, nullptr);
    // A second fireball has a sphere of its own.
    Task* other = PlaceKept(FireballInit, {400.0f, 30.0f, 0.0f});
    Frame();
    ASSERT_NE(Work(other), nullptr);
    EXPECT_NE(Work(other)->cameraRegion, region);
    // A hero's contact bursts it in the next frame; it is gone the frame after
    // and so is its camera sphere, while the other's stays.
    Touch(ball, p1_);
    Frame();
    EXPECT_EQ(ball->entity->command, 1) << "burst";
    EXPECT_EQ(ball->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "not placed again from its entry";
    Frame();
    EXPECT_FALSE(Alive(ball));
    EXPECT_EQ(region->mode, 0);
    EXPECT_NE(Work(other)->cameraRegion->mode, 0);
}

TEST_F(Stg42FireballTest, AClippedFireballGivesItsSphereBackToo) {
    p1_->entity->pos = {0.0f, 0.0f, 0.0f};
    Task* ball = Place(FireballInit, {100.0f, 30.0f, 0.0f});
    Frame();
    ASSERT_NE(Work(ball), nullptr);
    CameraRegionRecord* region = Work(ball)->cameraRegion;
    ASSERT_NE(region, nullptr);
    p1_->entity->pos = {5000.0f, 0.0f, 0.0f};
    Frame(2);
    EXPECT_FALSE(Alive(ball));
    EXPECT_EQ(region->mode, 0);
}

TEST_F(Stg42FireballTest, AHeroNearLightsTheFuseAndItBurstsSixtyFramesLater) {
    Task* ball = PlaceKept(FireballInit, {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
    Frame();
    // Lit within the size parameter + 30 of it.
    p1_->entity->pos = {0.0f, 0.0f, 51.0f};
    Frame(3);
    EXPECT_EQ(ball->entity->counter, 0);
    const std::int32_t turned = ball->entity->rot.x;
    p1_->entity->pos = {0.0f, 0.0f, 49.0f};
    Frame();
    EXPECT_EQ(ball->entity->counter, 1);
    EXPECT_EQ(ball->entity->rot.x, turned + 65);
    p1_->entity->pos = {0.0f, 0.0f, -300.0f}; // it burns on when the hero has gone
    Frame(60);
    EXPECT_EQ(ball->entity->counter, 61);
    EXPECT_EQ(ball->entity->command, 0);
    EXPECT_EQ(ball->exec, FireballExec);
    Frame();
    EXPECT_EQ(ball->entity->command, 1);
    EXPECT_NE(ball->exec, FireballExec);
}

TEST(Stg42Fireball, TheLitBallGlowsRedInPulses) {
    struct Row {
        std::uint16_t fuse;
        std::uint32_t colour;
    } rows[] = {{0, 0xFFFFFFFFu}, {13, 0xFFFF2020u}, {26, 0xFFFFFFFFu}, {39, 0xFFFFFFFFu}, {64, 0xFFFF2020u}};
    for (const Row& r : rows) {
        const std::uint32_t c = FireballGlow(r.fuse);
        // Within a step of the colour (the sine is not exactly 1 at 13).
        for (int shift : {0, 8, 16, 24}) {
            const int got = static_cast<int>((c >> shift) & 0xFF), want = static_cast<int>((r.colour >> shift) & 0xFF);
            EXPECT_LE(std::abs(got - want), 1) << r.fuse << " byte " << shift / 8;
        }
    }
    EXPECT_NE(FireballGlow(6), 0xFFFFFFFFu);
    EXPECT_NE(FireballGlow(6), 0xFFFF2020u);
}

} // namespace stg42_fireball_test
