// The highway beacon's glow turns with its distance from the screen's
// centre, less the deeper it stands.
#include <gtest/gtest.h>

#include "src/stage_kit/city/o_rh_glight.h"

namespace o_rh_glight_test {

TEST(RhGlight, TurnOfTheGlow) {
    struct Row {
        float vx, vy, vz;
        std::int32_t turn;
    };
    // k = |z / 10| + 5; turn = trunc(|(x, y)| / k x 35 x 182.04445).
    const Row rows[] = {{0.0f, 0.0f, -50.0f, 0}, {10.0f, 0.0f, 0.0f, 12743}, {0.0f, -10.0f, -50.0f, 6371},
                        {30.0f, 40.0f, -450.0f, 6371}, {30.0f, 40.0f, 450.0f, 6371}};
    for (const Row& r : rows) EXPECT_NEAR(RhBeaconTurn(r.vx, r.vy, r.vz), r.turn, 1) << r.vx << "," << r.vy << "," << r.vz;
}

} // namespace o_rh_glight_test
