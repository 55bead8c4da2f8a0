// Small animals against land: a hop stops 2 units below a low ceiling, and
// with gravity pulling up an animal hops down to 2 units above the floor and
// follows a player along the ceiling.
#include "src/object/minimal.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "tests/game/land_fixture.h"

#include <gtest/gtest.h>

namespace {

using landtest::Floor;
using landtest::Quad;

// The quad turned to face down.
Quad Ceiling(float y, float x0, float x1, float z0, float z1) {
    Quad q = Floor(y, x0, x1, z0, z1);
    std::swap(q.p[1], q.p[2]);
    return q;
}

class MinimalLandTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        savedAxis_ = GravityAxisMode;
        TimeStopMask = 0;
        StageNumber = 1;
        Table({{Object({Floor(0.0f, -30, 30, -30, 30), Ceiling(6.0f, -30, 30, -30, 30)}), 0x1u}});
    }
    void TearDown() override {
        GravityAxisMode = savedAxis_;
        LandFixture::TearDown();
    }
    // A released animal hopping out at (0, y, 0) with the given speed.
    Task* Hopping(float y, float speed) {
        Task* t = MinimalCreate(0.0f, y, 0.0f, 0, kMinimalHopping);
        EXPECT_NE(t, nullptr);
        auto* w = static_cast<MinimalWork*>(t->work2);
        w->ySpeed = speed;
        w->timer = 60;
        return t;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Refresh({0.0f, 3.0f, 0.0f});
            TaskRunAll();
        }
    }
    std::int32_t savedAxis_ = 3;
};

// Hand-worked: from y 0.5 with speed 2.5 the hop climbs 2.4 (y 2.9), then 2.3
// (y 5.2, 2 short of the ceiling at 6 would be 4.0): it is held at 4.0.
TEST_F(MinimalLandTest, AHopStopsTwoBelowTheCeiling) {
    GravityAxisMode = 3;
    Task* t = Hopping(0.5f, 2.5f);
    Step();
    EXPECT_NEAR(t->entity->pos.y, 2.9f, 1e-4f);
    Step();
    EXPECT_NEAR(t->entity->pos.y, 4.0f, 1e-4f);
    EXPECT_EQ(static_cast<MinimalWork*>(t->work2)->behaviour, kMinimalHopping);
}

// Gravity pulling up: from y 5.5 with speed -2.5 the hop goes down 2.4 (y
// 3.1), then 2.3 (y 0.8, below 2 above the floor): it is held at 2.0.
TEST_F(MinimalLandTest, UpsideDownAHopStopsTwoAboveTheFloor) {
    GravityAxisMode = 2;
    Task* t = Hopping(5.5f, -2.5f);
    Step();
    EXPECT_NEAR(t->entity->pos.y, 3.1f, 1e-4f);
    Step();
    EXPECT_NEAR(t->entity->pos.y, 2.0f, 1e-4f);
}

// Gravity pulling up, following: the animal rises 0.1 faster each frame until
// it meets the ceiling, where it stays with its speed stopped.
TEST_F(MinimalLandTest, UpsideDownAFollowerWalksTheCeiling) {
    GravityAxisMode = 2;
    Task* t = MinimalCreate(0.0f, 5.0f, 0.0f, 0, kMinimalFollowing);
    ASSERT_NE(t, nullptr);
    auto* w = static_cast<MinimalWork*>(t->work2);
    w->timer = 60;
    Step();
    // The player stands right below (0, 3, 0): the animal stays over it.
    EXPECT_FLOAT_EQ(t->entity->pos.x, 0.0f);
    EXPECT_NEAR(w->ySpeed, 0.1f, 1e-5f);
    EXPECT_NEAR(t->entity->pos.y, 5.1f, 1e-4f);
    Step(20);
    EXPECT_NEAR(t->entity->pos.y, 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w->ySpeed, 0.0f);
}

} // namespace
