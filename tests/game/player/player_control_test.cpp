// Player control: pad input per player and the one-player test.
#include "src/player/player_control.h"

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/player.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Switches pad control per player and reads the two flags back: 0 and 1 touch one player, the
// other numbers tried touch both. The game counts as single-player only with TwoPlayerMode and
// SecondPlayer both 0.
TEST(FlowTest, PlayerControlAndSinglePlayer) {
    struct Case {
        int n;
        std::uint8_t p1, p2;
    } disable[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 0}, {-1, 0, 0}};
    for (const Case& c : disable) {
        PlayerControlEnable(2);
        PlayerControlDisable(c.n);
        EXPECT_EQ(PlayerControlEnabled[0], c.p1) << c.n;
        EXPECT_EQ(PlayerControlEnabled[1], c.p2) << c.n;
    }
    // The last row left both flags down, so 7 must raise both.
    PlayerControlEnable(7);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(PlayerControlEnabled[1], 1);

    TwoPlayerMode = 0;
    SecondPlayer = 0;
    EXPECT_EQ(IsSinglePlayer(), 1);
    SecondPlayer = 1;
    EXPECT_EQ(IsSinglePlayer(), 0);
    SecondPlayer = 0;
    TwoPlayerMode = 1;
    EXPECT_EQ(IsSinglePlayer(), 0);
    TwoPlayerMode = 0;
}

} // namespace
