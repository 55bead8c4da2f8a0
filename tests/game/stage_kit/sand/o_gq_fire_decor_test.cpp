// The tomb fires and decor: the colour of a fire from its third scale float,
// the fire bowl's shapes scaled by its first two, the crackle's edge at 100,
// no torch light in a dark zone, the motion objects' frames, the variants,
// the arrow's pulse.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/hide_dark.h"
#include "src/stage_kit/sand/o_gq_decor.h"
#include "src/stage_kit/sand/o_gq_fire.h"

namespace o_gq_fire_decor_test {

// Covers the placement floats that choose a fire's colour, shapes and decor variant, then the
// per-frame rules for sound, light, motion and pulse. Most checks call a function directly with
// rows of inputs. The crackle and torch light checks share a fixture instead, because those
// functions read global player and darkness state.
TEST(Stage26FireColour, TruncatedMagnitudeModThree) {
    struct Row {
        float p3;
        int colour;
    };
    // The fraction is dropped before the modulo: -4.7 becomes 4, which leaves 1, and 2.9 becomes
    // 2.
    const Row rows[] = {{-4.7f, 1}, {0.0f, 0}, {0.99f, 0}, {1.0f, 1}, {2.9f, 2}, {3.0f, 0}, {-5.5f, 2}};
    for (const Row& r : rows) EXPECT_EQ(FireColour(r.p3), r.colour) << r.p3;
}

TEST(Stage26FireShapes, FirePotScalesWidthByP1AndHeightByP2) {
    struct Row {
        float p1, p2;
        float flameA, flameB, flameY, bodyA, bodyB, bodyY;
    };
    // Each parameter adds to one: p1 = 1 doubles the radii 9 and 15 to 18 and 30, and p2 = 0.5
    // turns height 37 into 55.5.
    const Row rows[] = {
        {0.0f, 0.0f, 9.0f, 15.0f, 37.0f, 15.0f, 11.0f, 11.0f},
        {1.0f, 0.0f, 18.0f, 15.0f, 37.0f, 30.0f, 11.0f, 11.0f},
        {0.0f, 0.5f, 9.0f, 22.5f, 55.5f, 15.0f, 16.5f, 16.5f},
    };
    for (const Row& r : rows) {
        CollisionShape s[3];
        ASSERT_EQ(FireShapes(kFirePot, r.p1, r.p2, s), 2);
        EXPECT_EQ(s[0].kind, kShapeCapsule);
        EXPECT_EQ(s[0].damage, 0x22);
        EXPECT_FLOAT_EQ(s[0].a, r.flameA) << r.p1 << " " << r.p2;
        EXPECT_FLOAT_EQ(s[0].b, r.flameB) << r.p1 << " " << r.p2;
        EXPECT_FLOAT_EQ(s[0].centre.y, r.flameY) << r.p1 << " " << r.p2;
        EXPECT_FLOAT_EQ(s[1].a, r.bodyA) << r.p1 << " " << r.p2;
        EXPECT_FLOAT_EQ(s[1].b, r.bodyB) << r.p1 << " " << r.p2;
        EXPECT_FLOAT_EQ(s[1].centre.y, r.bodyY) << r.p1 << " " << r.p2;
    }
    CollisionShape s[3];
    ASSERT_EQ(FireShapes(kFireTorch, 5.0f, 5.0f, s), 3); // the standing torch is never scaled
    EXPECT_FLOAT_EQ(s[0].centre.y, 72.5f);
    EXPECT_EQ(s[2].angY, 0x2000);
    // The large p2 of 9 shows that this torch ignores the parameters as well; its second shape
    // keeps b at 5.
    ASSERT_EQ(FireShapes(kFireTorch2, 1.0f, 9.0f, s), 2);
    EXPECT_FLOAT_EQ(s[0].centre.z, 10.0f);
    EXPECT_FLOAT_EQ(s[1].b, 5.0f);
}

class Stage26FirePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        saved = PlayerEntities[0];
        PlayerEntities[0] = &player;
    }
    void TearDown() override {
        PlayerEntities[0] = saved;
        // Clears the two darkness entries that the torch light test sets, so they cannot darken a
        // later test.
        HideDarkThisFrame[0] = HideDarkLatch[1] = 0;
    }
    EntityData player{};
    EntityData* saved = nullptr;
};

TEST_F(Stage26FirePlayer, CrackleHeardBelowOneHundred) {
    EntityData pot{};
    pot.pos = {10.0f, 0.0f, 20.0f};
    pot.scale = {0.0f, 1.0f, 0.0f};
    // Distances are measured from the flame point, not from the pot's origin, so the player is
    // placed relative to it.
    const qzVector flame = FireFlamePoint(kFirePot, &pot);
    EXPECT_FLOAT_EQ(flame.y, 16.0f);
    struct Row {
        float dz;
        bool heard;
    };
    const Row rows[] = {{99.9f, true}, {100.0f, false}};
    for (const Row& r : rows) {
        player.pos = {flame.x, flame.y, flame.z + r.dz};
        EXPECT_EQ(FireCrackleHeard(flame), r.heard) << r.dz;
    }
}

TEST_F(Stage26FirePlayer, NoTorchLightInADarkZone) {
    HideDarkThisFrame[0] = 1;
    EXPECT_FALSE(TaimatsuLights(0));
    EXPECT_TRUE(TaimatsuLights(1));
    HideDarkThisFrame[0] = 0;
    // Either array is enough to stop the light, and each affects only its own index.
    HideDarkLatch[1] = 1;
    EXPECT_TRUE(TaimatsuLights(0));
    EXPECT_FALSE(TaimatsuLights(1));
}

TEST(Stage26DecorMotion, FramesWrapAtOneHundred) {
    // Pace 2 wraps after 50 frames.
    float f = 0.0f;
    // The pace is p2 + 1, so 49 steps of 2 reach 98 and the next one lands on 100, which wraps to
    // 0.
    for (int i = 0; i < 49; ++i) f = DecorMotionStep(f, 1.0f);
    EXPECT_FLOAT_EQ(f, 98.0f);
    EXPECT_FLOAT_EQ(DecorMotionStep(f, 1.0f), 0.0f);
    struct Row {
        float frame, p2, next;
    };
    // The rows fit a single subtraction of 100, with 0 when the result is still too large: 10 +
    // 151 = 161 gives 61, but 50 + 200 = 250 gives 0.
    const Row rows[] = {{0.0f, 199.0f, 0.0f}, {50.0f, 199.0f, 0.0f}, {98.5f, 0.0f, 99.5f},
                        {99.5f, 0.0f, 0.5f}, {10.0f, 150.0f, 61.0f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(DecorMotionStep(r.frame, r.p2), r.next) << r.frame << " " << r.p2;
}

TEST(Stage26DecorVariant, TruncatedMagnitude) {
    EXPECT_EQ(DecorVariant(3.0f, 2), 1);   // MECHA with p3 = 3
    EXPECT_EQ(DecorVariant(-2.0f, 3), 2);  // PAINTING with p3 = -2
    EXPECT_EQ(DecorVariant(-0.9f, 3), 0);
}

TEST(Stage26ArrowPulse, BrightOnFourDarkOnFiftyNine) {
    struct Row {
        std::uint32_t t, tint;
    };
    // The pulse repeats every 60 frames, so 64 and 124 match 4. It climbs fast and fades slowly:
    // frame 1 is at 63 of 255, a quarter, while frame 6 has only dropped to 250.
    const Row rows[] = {{4, 0xFFFFFFFFu}, {64, 0xFFFFFFFFu}, {124, 0xFFFFFFFFu}, {59, 0u},
                        {119, 0u},        {1, 0x3F3F3F3Fu},  {6, 0xFAFAFAFAu}};
    for (const Row& r : rows) EXPECT_EQ(ArrowPulse(r.t), r.tint) << r.t;
}

} // namespace o_gq_fire_decor_test
