// The city streets' parked cars: the kind table, the kind a parameter picks
// (0 draws one of kinds 2 to 8), which cars stand still, the knock age and a
// car placed with its entry made ready on the next frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/city/ce_car_kind.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ce_carcrash.h"
#include "src/stage_kit/city/o_ms_car.h"
#include "tests/game/task_fixture.h"

namespace o_ms_car_test {

TEST(MsCar, KindTableRows) {
    struct Row {
        int index;
        const char* name;
        float hx, hy, hz;
        std::uint32_t flags;
    };
    const Row rows[] = {
        {0, "C RND", 15.0f, 100.0f, 30.0f, 0},          {1, "C RND(NOPUSH)", 15.0f, 100.0f, 30.0f, 0x02},
        {2, "CS'TAXI", 12.6f, 100.0f, 26.4f, 0},        {9, "CS'TAXI", 12.6f, 100.0f, 26.4f, 0},
        {3, "CS'BLACK", 12.6f, 100.0f, 26.4f, 0},       {4, "CS'BLUE", 12.6f, 100.0f, 26.8f, 0},
        {12, "CS'RED", 12.6f, 100.0f, 26.8f, 0},        {6, "CS'SEDAN", 12.4f, 100.0f, 24.2f, 0},
        {14, "CS'POLICE", 15.0f, 100.0f, 30.0f, 0x10},  {8, "CS'DPT", 15.0f, 100.0f, 20.0f, 0x20},
        {15, "CS'DPT", 15.0f, 100.0f, 20.0f, 0x20},
    };
    for (const Row& r : rows) {
        const CeCarKind& k = MsCarKindTable[r.index];
        EXPECT_STREQ(k.name, r.name) << r.index;
        EXPECT_EQ(k.half[0], r.hx) << r.index;
        EXPECT_EQ(k.half[1], r.hy) << r.index;
        EXPECT_EQ(k.half[2], r.hz) << r.index;
        EXPECT_EQ(k.flags, r.flags) << r.index;
        EXPECT_EQ(k.shapeCount, 3) << r.index;
        EXPECT_EQ(k.nearDepth, 200.0f) << r.index;
    }
}

TEST(MsCar, KindIndexAndRandomKinds) {
    struct Row {
        float p;
        int kind;
    };
    // In floats 1.9 + 0.1 rounds to 2.0.
    const Row rows[] = {{0.0f, 0}, {1.85f, 1}, {1.9f, 2}, {2.0f, 2}, {15.0f, 15}, {16.0f, 0}, {17.85f, 1}, {-0.05f, 0}};
    for (const Row& r : rows) EXPECT_EQ(MsCarKindIndex(r.p), r.kind) << r.p;
    platform::crt::Srand(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int k = CarRandomKind();
        ASSERT_GE(k, 2);
        ASSERT_LE(k, 8);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 7u);
    platform::crt::Srand(1); // the program's starting seed
}

TEST(MsCar, LightFadeByDepth) {
    struct Row {
        float z;
        std::uint32_t colour;
    };
    const Row rows[] = {{-0.01f, 0x00FFFFFFu}, {-1.0f, 0x00FFFFFFu}, {0.0f, 0x00FFFFFFu}, {0.5f, 0x7FFFFFFFu},
                        {1.0f, 0xFFFFFFFFu},   {1.5f, 0xFFFFFFFFu}};
    for (const Row& r : rows) EXPECT_EQ(CarLightFadeOf(r.z), r.colour) << r.z;
}

// The shade quad: the push box's corners, those beyond the box's middle
// along the light pulled out along it by 0.12 of that offset plus 70.
TEST(MsCar, ShadeCornersPulledAwayFromTheLight) {
    struct Row {
        int kind;
        float lx, lz;
        qzVector corners[4];
    };
    const Row rows[] = {
        // Light along +z on the taxi (12.6 x 26.4): the front pair moves
        // 26.4 x 0.12 + 70 = 73.168 further.
        {2, 0.0f, 1.0f, {{-12.6f, 0, -26.4f}, {12.6f, 0, -26.4f}, {-12.6f, 0, 99.568f}, {12.6f, 0, 99.568f}}},
        // Along -z, at any length: the back pair instead.
        {2, 0.0f, -2.0f, {{-12.6f, 0, -99.568f}, {12.6f, 0, -99.568f}, {-12.6f, 0, 26.4f}, {12.6f, 0, 26.4f}}},
        // Along +x on the truck (15 x 20): the right pair, 15 x 0.12 + 70 = 71.8.
        {8, 3.0f, 0.0f, {{-15.0f, 0, -20.0f}, {86.8f, 0, -20.0f}, {-15.0f, 0, 20.0f}, {86.8f, 0, 20.0f}}},
        // (3, 4) is (0.6, 0.8): (12.6, 26.4) lies 28.68 along, pulled 73.4416;
        // (-12.6, 26.4) 13.56 along, pulled 71.6272; the back pair lies behind.
        {2, 3.0f, 4.0f, {{-12.6f, 0, -26.4f}, {12.6f, 0, -26.4f}, {30.37632f, 0, 83.70176f},
                         {56.66496f, 0, 85.15328f}}},
        // Straight down: the box itself.
        {7, 0.0f, 0.0f, {{-15.0f, 0, -30.0f}, {15.0f, 0, -30.0f}, {-15.0f, 0, 30.0f}, {15.0f, 0, 30.0f}}},
    };
    for (const Row& r : rows) {
        qzVector out[4];
        MsCarShadeCorners(MsCarKindTable[r.kind], r.lx, r.lz, out);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i].x, r.corners[i].x, 1e-3f) << r.kind << " " << r.lx << "," << r.lz << " corner " << i;
            EXPECT_EQ(out[i].y, 0.0f);
            EXPECT_NEAR(out[i].z, r.corners[i].z, 1e-3f) << r.kind << " " << r.lx << "," << r.lz << " corner " << i;
        }
    }
}

// Head lights on the front end facing +z, tail lights on the back facing
// -z, 0.7 of the half width out, at the body's middle; the tail lights red.
TEST(MsCar, LightsOnTheBoxEnds) {
    MsCarLight lights[4];
    MsCarLights(MsCarKindTable[4], 7.0f, lights); // 12.6 x 26.8: 8.82 out
    const qzVector at[4] = {{-8.82f, 7.0f, 26.8f}, {8.82f, 7.0f, 26.8f}, {-8.82f, 7.0f, -26.8f}, {8.82f, 7.0f, -26.8f}};
    const float facing[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(lights[i].at.x, at[i].x, 1e-4f) << i;
        EXPECT_EQ(lights[i].at.y, at[i].y) << i;
        EXPECT_EQ(lights[i].at.z, at[i].z) << i;
        EXPECT_EQ(lights[i].facing.x, 0.0f) << i;
        EXPECT_EQ(lights[i].facing.z, facing[i]) << i;
    }
    MsCarLights(MsCarKindTable[8], 3.5f, lights); // the truck: 15 x 20
    EXPECT_NEAR(lights[3].at.x, 10.5f, 1e-4f);
    EXPECT_EQ(lights[3].at.y, 3.5f);
    EXPECT_EQ(lights[3].at.z, -20.0f);

    struct Colour {
        int light;
        std::uint32_t faded, colour;
    };
    const Colour colours[] = {
        {0, 0x80FFFFFFu, 0x80FFFFFFu}, {1, 0xFFFFFFFFu, 0xFFFFFFFFu}, {2, 0x80FFFFFFu, 0x80FF2020u},
        {3, 0xFFFFFFFFu, 0xFFFF2020u}, {3, 0x00FFFFFFu, 0x00FF2020u},
    };
    for (const Colour& c : colours) EXPECT_EQ(MsCarLightColour(c.light, c.faded), c.colour) << c.light;
}

TEST(MsCar, StillCarsAndTheKnockAge) {
    EXPECT_TRUE(MsCarStandsStill(MsCarKindTable[1], 0.0f)) << "a no-push row";
    EXPECT_FALSE(MsCarStandsStill(MsCarKindTable[2], 0.0f));
    EXPECT_TRUE(MsCarStandsStill(MsCarKindTable[2], 1.0f));
    EXPECT_TRUE(MsCarStandsStill(MsCarKindTable[2], -0.5f));
    EXPECT_FALSE(MsCarKnockable(20));
    EXPECT_TRUE(MsCarKnockable(21));
}

class MsCarRun : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        PlayerEntities[0] = &player_;
    }
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        TaskTest::TearDown();
    }
    EntityData player_{};
};

// Parameter 2 = 0 draws a kind each time the car is placed; a NOPUSH row
// stands still.
TEST_F(MsCarRun, PlacedCarsTakeTheirKind) {
    struct Row {
        float p1, p2;
        bool random, still;
    };
    const Row rows[] = {{0.0f, 0.0f, true, false}, {0.0f, 1.0f, false, true}, {0.0f, 5.0f, false, false},
                        {2.0f, 5.0f, false, true},   {0.0f, 7.0f, false, false}, {0.0f, 14.0f, false, false}};
    for (const Row& r : rows) {
        Task* car = TaskCreateWithWork(kTaskEntity, 2, CarKazEntry, "CARKAZ");
        car->entity->pos = {20.0f, 0.0f, 0.0f};
        car->entity->scale = {r.p1, r.p2, 0.0f};
        car->exec(car);
        EXPECT_EQ(car->entity->command, kMsCarEntry);
        car->exec(car);
        const auto* w = static_cast<const MsCarWork*>(car->work2);
        ASSERT_NE(w, nullptr);
        if (r.random) {
            EXPECT_TRUE(car->entity->command & kMsCarRandom);
            EXPECT_GE(w->kind, 2);
            EXPECT_LE(w->kind, 8);
        } else {
            EXPECT_EQ(w->kind, MsCarKindIndex(r.p2));
        }
        EXPECT_EQ((car->entity->command & kMsCarStill) != 0, r.still) << r.p1 << " " << r.p2;
        for (int f = 0; f < 30; ++f) car->exec(car);
        EXPECT_EQ(w->age, 30);
        EXPECT_EQ(car->firstChild != nullptr, (MsCarKindTable[w->kind].flags & kMsCarSiren) != 0) << w->kind;
        TaskDelete(car);
    }
}

// A knocked parked car's wreck lands 0.11 above the ground where it stood
// (its row's box height of 100 is the push box's), keeps 0.15 of its speed
// after a plain knock and 0.4 after a strong one on its first landing, 0.6 of
// the vertical speed on later ones, and brings its pitch and roll round to
// the ground's by 1/35 and 1/90 of the difference.
TEST_F(MsCarRun, ParkedWreckLandsJustAboveTheStreet) {
    struct Row {
        int kind;
        bool landedBefore;
        float vx, vy; // after the frame: 1.1 into the ground, 1.0 along x
    };
    // Gravity makes the fall 1.1; 0.995 is the wreck's damping.
    const Row rows[] = {
        {1, false, 0.15f * 0.995f, 0.15f * 1.1f * 0.995f},
        {2, false, 0.4f * 0.995f, 0.4f * 1.1f * 0.995f},
        {2, true, 1.0f * 0.995f, 0.6f * 1.1f * 0.995f},
    };
    for (const Row& r : rows) {
        Task* wreck = CeCarCrashStart(MsCarKindTable[2], {0.0f, 50.0f, 0.0f}, {3500, 0, 9000}, {1.0f, -1.0f, 0.0f},
                                      r.kind, 0);
        ASSERT_NE(wreck, nullptr);
        auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
        w->tilt = {0, 0, 0};
        w->spin = {0, 2000, 0}; // cut to 200 on the ground: turning still, so not stopped
        w->landed = r.landedBefore ? 1 : 0;
        ObjectCarCrashExec(wreck);
        EXPECT_NEAR(wreck->entity->pos.y, 50.11f, 1e-4f) << r.kind;
        EXPECT_NEAR(w->velocity.x, r.vx, 1e-5f) << r.kind << " " << r.landedBefore;
        EXPECT_NEAR(w->velocity.y, r.vy, 1e-5f) << r.kind << " " << r.landedBefore;
        EXPECT_EQ(wreck->entity->rot.x, 3500 - 100) << "pitch: 1/35 of the difference";
        EXPECT_EQ(wreck->entity->rot.z, 9000 - 100) << "roll: 1/90 of the difference";
        EXPECT_EQ(wreck->spare1.i, 499) << "the 500-frame countdown runs on";
        ASSERT_NE(wreck->entity->colli, nullptr);
        EXPECT_EQ(wreck->entity->colli->shapeCount, 1) << "only the row's last shape";
        TaskDelete(wreck);
    }
}

// Coming off a wall, a parked car's wreck takes a random turn of up to 0.75
// degrees a frame about x and z and 0.05 about y; in the open air it keeps
// its spin.
TEST_F(MsCarRun, ParkedWreckOffAWallTurnsItsSpin) {
    platform::crt::Srand(11);
    constexpr float kDegree = 182.04444f;
    int turned = 0;
    for (int i = 0; i < 20; ++i) {
        const bool wall = i % 2 == 0;
        Task* wreck = CeCarCrashStart(MsCarKindTable[3], {0.0f, 300.0f, -28.0f}, {0, 0, 0}, {0.0f, 2.0f, -4.0f}, 1, 0);
        ASSERT_NE(wreck, nullptr);
        auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
        w->walls = {};
        if (wall) w->walls.hits[4] = {1, 0, 0, 0, -30.0f, {0.0f, 0.0f, 1.0f}};
        w->spin = {1000, 1000, 1000};
        ObjectCarCrashExec(wreck);
        EXPECT_EQ(wreck->entity->pos.z, wall ? -30.0f : -32.0f);
        EXPECT_LE(std::abs(w->spin.x - 1000), static_cast<int>(0.75f * kDegree)) << i;
        EXPECT_LE(std::abs(w->spin.y - 1000), static_cast<int>(0.05f * kDegree)) << i;
        EXPECT_LE(std::abs(w->spin.z - 1000), static_cast<int>(0.75f * kDegree)) << i;
        if (wall) turned += (w->spin.x != 1000) + (w->spin.z != 1000);
        else EXPECT_TRUE(w->spin.x == 1000 && w->spin.y == 1000 && w->spin.z == 1000) << i;
        TaskDelete(wreck);
    }
    EXPECT_GT(turned, 10);
}

} // namespace o_ms_car_test
