// Stage 12's fixtures: the stopper's lamp rhythm and the lamps' glow pulse.
#include <gtest/gtest.h>

#include "src/stage_kit/harbour/o_wb_fixtures.h"

namespace o_wb_fixtures_test {

TEST(WbStopperLamp, GreyFor21OfEvery48Frames) {
    struct Case {
        std::uint32_t frame;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, 0xFF808080u}, {20, 0xFF808080u}, {21, 0xFFFFFFFFu}, {47, 0xFFFFFFFFu},
        {48, 0xFF808080u}, {68, 0xFF808080u}, {69, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(WbStopperLampColour(c.frame), c.colour) << c.frame;
    int grey = 0;
    for (std::uint32_t f = 0; f < 48; ++f) grey += WbStopperLampColour(f) == 0xFF808080u;
    EXPECT_EQ(grey, 21);
}

TEST(WbLampGlow, PulsesFromDarkGreyToWhiteTwiceATurn) {
    struct Case {
        std::uint16_t angle;
        std::uint32_t colour;
    };
    // 0x60 + |sin| x 0x9F, truncated, in each colour byte.
    const Case cases[] = {
        {0x0000, 0xFF606060u}, {0x4000, 0xFFFFFFFFu}, {0x8000, 0xFF606060u},
        {0xC000, 0xFFFFFFFFu}, {0x2000, 0xFFD0D0D0u}, {0xE000, 0xFFD0D0D0u},
    };
    for (const Case& c : cases) EXPECT_EQ(WbLampGlowColour(c.angle), c.colour) << std::hex << c.angle;
}

} // namespace o_wb_fixtures_test
