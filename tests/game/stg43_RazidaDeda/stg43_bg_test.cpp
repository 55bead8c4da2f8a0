// Stage 43's background: the pulse colour of the animated land.
#include <gtest/gtest.h>

#include "src/stg43_RazidaDeda/stg43.h"

namespace stg43_bg_test {

TEST(Stage43UvAnimate, PulseColourSwingsBetweenDarkGreyAndWhite) {
    // sin(frame x 512): a quarter turn at frame 32, three quarters at 96.
    EXPECT_EQ(Stage43PulseColour(32), 0xFFFFFFFFu);
    EXPECT_EQ(Stage43PulseColour(96), 0xFF101010u);
}

} // namespace stg43_bg_test
