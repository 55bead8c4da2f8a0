// The highway's road objects by variant: the variant of a placement, the
// animation step, the arrows' chasing lamps and the road objects' blink.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/stg14_highway/o_rh_robj.h"

namespace o_rh_robj_test {

TEST(RhRobj, VariantIsTheLowByteModTheClassCount) {
    struct Row {
        int cls;
        std::int32_t rotationX;
        int variant;
    };
    // The byte is cut out before the remainder is taken: 0x10B leaves 11, and 11 mod 10 is 1; 0xFF
    // is 255 and gives 5. The rows fix the class counts at 10, 3 and 2.
    const Row rows[] = {{0, 8, 8}, {0, 9, 9}, {0, 10, 0}, {0, 0x10B, 1}, {0, 0xFF, 5},
                        {1, 2, 2}, {1, 3, 0}, {2, 1, 1},  {2, 2, 0},    {2, 0x101, 1}};
    for (const Row& r : rows) EXPECT_EQ(RhVariantOf(r.cls, r.rotationX), r.variant) << r.cls << " " << r.rotationX;
    EXPECT_EQ(kRhVariantClasses3[0].shapes[8], 1) << "variant 8: collision without a model";
    EXPECT_EQ(kRhVariantClasses3[2].shapes[0], 0);
}

TEST(RhRobj, AnimationStepsEverySixFramesAndStopsWhileFrozen) {
    std::uint32_t frames = 0;
    std::uint16_t count = 254;
    int changes[3] = {};
    for (int n = 0; n < 18; ++n) {
        const std::uint16_t before = count;
        RhVariantAnimate(&frames, &count, false);
        // The 18 calls fall into three groups of six, and each group has to hold one change, on
        // whichever of its calls it comes.
        if (count != before) changes[n / 6]++;
    }
    EXPECT_EQ(count, 1) << "254, 255, 0, 1: the count wraps at 256";
    for (const int c : changes) EXPECT_EQ(c, 1);
    frames = 5;
    RhVariantAnimate(&frames, &count, true);
    EXPECT_EQ(frames, 5u);
    EXPECT_EQ(count, 1);
}

TEST(RhRobj, ArrowLampsChaseTwoOneZero) {
    struct Row {
        std::uint32_t frame;
        float lamp[3];
    };
    // A round is 90 frames, 30 for each lamp, and a fade moves 1/8 a frame: at 64, four frames
    // into lamp 0's turn, lamps 0 and 1 both stand at 0.5.
    const Row rows[] = {
        {0, {1.0f, 0.0f, 0.0f}},       // lamp 2 starts from nothing, lamp 0 begins to fade
        {1, {0.875f, 0.0f, 0.125f}},   // lamp 0 still fading out from the last round
        {7, {0.125f, 0.0f, 0.875f}},   {8, {0.0f, 0.0f, 1.0f}},   {29, {0.0f, 0.0f, 1.0f}},
        {30, {0.0f, 0.0f, 1.0f}},      {31, {0.0f, 0.125f, 0.875f}}, {38, {0.0f, 1.0f, 0.0f}},
        {60, {0.0f, 1.0f, 0.0f}},      {64, {0.5f, 0.5f, 0.0f}},  {89, {1.0f, 0.0f, 0.0f}},
        {90, {1.0f, 0.0f, 0.0f}},      {91, {0.875f, 0.0f, 0.125f}},
    };
    for (const Row& r : rows)
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(RhArrowLampLevel(r.frame, i), r.lamp[i]) << r.frame << " lamp " << i;
}

TEST(RhRobj, RoadLampsBlinkInTurnEach50Frames) {
    // The alpha function takes no argument and reads this global, so the rows write to it and the
    // old value is put back for the tests that follow.
    const std::uint32_t saved = StageFrameCounter;
    struct Row {
        std::uint32_t frame;
        int alpha;
    };
    // Truncated: 1 - 4/5 comes out a hair below 0.2 in floats.
    const Row rows[] = {{0, 255}, {1, 204}, {4, 50}, {5, 0}, {25, 0}, {26, 51}, {29, 204}, {30, 255}, {49, 255}, {50, 255}, {55, 0}};
    // Alpha falls over frames 0 to 5 and rises over 25 to 30: frame 26 is one fifth of 255, which
    // is 51. Frame 55 repeats frame 5.
    for (const Row& r : rows) {
        StageFrameCounter = r.frame;
        EXPECT_EQ(RhRobjLampAlpha(), r.alpha) << r.frame;
    }
    StageFrameCounter = saved;
}

} // namespace o_rh_robj_test
