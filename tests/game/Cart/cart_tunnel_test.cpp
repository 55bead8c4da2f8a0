// A kart whose progress gate lies on a tunnel piece sets the sound
// environment to the tunnel's echo; back on the open road, to none. Without
// an output the setting is still kept, and the echo reported missing.
#include "tests/game/Cart/cart_fixture.h"

#include "port/sound.h"
#include "src/Cart/ModeMain/cart_camera.h"

#include <gtest/gtest.h>

namespace cart_tunnel_test {

using carttest::CartTest;
using carttest::Layout;

TEST_F(CartTest, TheKartsGateTellsTheTunnelAndItsEcho) {
    // A straight (gates 0 and 1), a tunnel piece (gate 2), a straight (3, 4).
    Layout({CART_PIECE_STRAIGHT, kCartTunnelFirst, CART_PIECE_STRAIGHT});
    ASSERT_EQ(CartGateCount(), 5);
    Task* kart = Racer(0, true);
    CartCarWork* w = CartWorkOf(kart);
    struct Row {
        int progress;
        bool inside;
        int environment;
        float level;
    };
    const Row rows[] = {{1, false, 0x81, 1.0f / 256.0f}, {2, true, 0, 0.5f}, {3, false, 0x81, 1.0f / 256.0f}};
    for (const Row& r : rows) {
        w->progress = r.progress;
        SoundEnvironment.flags = 2;
        EXPECT_EQ(CartInTunnel(w), r.inside) << r.progress;
        EXPECT_EQ(SoundEnvironment.environment, r.environment) << r.progress;
        EXPECT_FLOAT_EQ(SoundEnvironment.level, r.level) << r.progress;
        EXPECT_EQ(SoundEnvironment.flags, 1) << "bit 0 set, bit 1 cleared";
    }
    // The last tunnel piece id and the one past it.
    Layout({CART_PIECE_STRAIGHT, kCartTunnelLast, static_cast<std::uint8_t>(kCartTunnelLast + 1)});
    w->progress = 2;
    EXPECT_TRUE(CartInTunnel(w));
    w->progress = 3;
    EXPECT_FALSE(CartInTunnel(w));
    EXPECT_FALSE(SoundEnvironmentSet(0x81, 1.0f / 256.0f)) << "no output here: the sound stays dry";
}

} // namespace cart_tunnel_test
