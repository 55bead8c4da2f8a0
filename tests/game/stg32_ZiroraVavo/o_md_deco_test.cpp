// Stage 32's decorations: the running light's steps and the pile-driver's
// cycle.
#include <gtest/gtest.h>

#include "src/stg32_ZiroraVavo/stg32_objects.h"

namespace o_md_deco_test {

TEST(Stage32BLine, ShiftStepsThroughTheLengthAndAShortLightStandsStill) {
    struct Case {
        std::uint32_t frame;
        float p1, p2;
        float shift;
    };
    const Case cases[] = {
        // s = 10.1, L = 50.5: five steps.
        {0, 50.5f, 10.0f, 0.0f},
        {4, 50.5f, 10.0f, 40.4f},
        {5, 50.5f, 10.0f, 0.0f},
        {7, -50.5f, -10.0f, 20.2f},
        // L just under one step, and zero: one step, no movement.
        {7, 10.0f, 10.0f, 0.0f},
        {7, 0.0f, 10.0f, 0.0f},
        {9, 5.0f, 4.95f, 0.0f},
        // L exactly one step: still one step.
        {3, 10.1f, 10.0f, 0.0f},
        // Two steps.
        {3, 20.2f, 10.0f, 10.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BLineShift(c.frame, c.p1, c.p2), c.shift, 1e-3f) << c.frame << " " << c.p1 << " " << c.p2;
}

TEST(Stage32Boring, FiftyOneFramesOnTheGroundEightyRisingThenAFall) {
    BoringState s{};
    int frame = 0;
    int firstContact = -1;
    while (firstContact < 0 && frame < 100) {
        ++frame;
        if (BoringStep(&s)) firstContact = frame;
    }
    ASSERT_GT(firstContact, 0);
    EXPECT_FLOAT_EQ(s.height, 0.0f);
    // On the ground until the 51st contact, which starts the rise.
    int ground = 1;
    while (s.height < 1.0f && ground < 200) {
        EXPECT_FALSE(BoringStep(&s)) << "one shake a cycle";
        ++ground;
    }
    EXPECT_EQ(ground, kBoringGroundFrames);
    EXPECT_FLOAT_EQ(s.height, 2.0f);
    int rising = 1;
    while (s.height < 160.0f && rising < 200) {
        BoringStep(&s);
        ++rising;
    }
    EXPECT_EQ(rising, 80);
    EXPECT_EQ(s.contacts, 0);
    BoringStep(&s);
    BoringStep(&s);
    EXPECT_LT(s.height, 160.0f) << "the hammer falls again";
    bool shook = false;
    for (int i = 0; i < 100 && !shook; ++i) shook = BoringStep(&s);
    EXPECT_TRUE(shook) << "the next cycle's first contact shakes again";
}

} // namespace o_md_deco_test
