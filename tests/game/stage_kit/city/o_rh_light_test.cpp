// The highway lamp's glow pulse and the animation step the lamps and the fan
// share, which stands still while the game is frozen.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/stage_kit/city/o_rh_light.h"

namespace o_rh_light_test {

TEST(RhLight, AnimationStepWrapsAndStopsWhileFrozen) {
    const std::uint8_t saved = StageFrozen;
    struct Row {
        std::uint8_t frozen;
        std::uint16_t count, next;
    };
    const Row rows[] = {{0, 0, 384}, {0, 65151, 65535}, {0, 65152, 0}, {0, 65400, 248}, {1, 100, 100}, {2, 100, 100}};
    for (const Row& r : rows) {
        StageFrozen = r.frozen;
        std::uint16_t count = r.count;
        RhAnimationStep(&count);
        EXPECT_EQ(count, r.next) << "frozen " << int(r.frozen) << " count " << r.count;
    }
    StageFrozen = saved;
}

TEST(RhLight, GlowPulsesBetweenWhiteAndFaint) {
    EXPECT_EQ(RhLampGlowColour(0xC000), 0xFFFFFFFFu); // sine -1: the first colour
    EXPECT_EQ(RhLampGlowColour(0x4000), 0x50FFFFFFu); // sine +1: the second
    const std::uint32_t mid = RhLampGlowColour(0);
    EXPECT_EQ(mid & 0x00FFFFFFu, 0x00FFFFFFu);
    const std::uint32_t alpha = mid >> 24;
    EXPECT_GE(alpha, 0xA7u);
    EXPECT_LE(alpha, 0xA8u);
}

} // namespace o_rh_light_test
