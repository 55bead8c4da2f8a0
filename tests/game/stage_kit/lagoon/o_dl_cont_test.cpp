// The lagoon's container: a raised one falls faster each frame and lands
// exactly on its spot; a standing one never moves; its animal by the nibble.
#include <gtest/gtest.h>

#include "src/stage_kit/lagoon/o_dl_cont.h"

namespace o_dl_cont_test {

TEST(LagoonContainer, RaisedContainerFallsAndLandsOnItsSpot) {
    float h = 0.0f, v = 0.0f;
    EXPECT_EQ(DlContFall(&h, &v), 0.0f) << "a standing container never moves";
    EXPECT_EQ(v, 0.0f);
    h = 50.0f;
    v = 0.0f;
    EXPECT_EQ(DlContFall(&h, &v), 0.0f);
    EXPECT_FLOAT_EQ(v, -0.08f);
    EXPECT_FLOAT_EQ(DlContFall(&h, &v), -0.08f);
    EXPECT_FLOAT_EQ(v, -0.08f * 0.99f - 0.08f); // -0.1592
    float fallen = 0.08f;
    int frames = 2;
    while (h > 0.0f && frames < 1000) {
        fallen -= DlContFall(&h, &v);
        ++frames;
    }
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(fallen, 50.0f, 1e-3f) << "it lands exactly on its spot";
}

TEST(LagoonContainer, AnimalByTheHighNibble) {
    struct Row {
        int b;
        float u;
        bool frees;
    };
    const Row rows[] = {
        {0x00, 0.0f, false}, {0x50, 0.049f, true}, {0x50, 0.05f, false},
        {0xA0, 0.999f, true}, {0xF2, 0.999f, true}, {0x90, 0.089f, true}, {0x90, 0.09f, false},
    };
    for (const Row& r : rows) EXPECT_EQ(DlContReleases(r.b, r.u), r.frees) << std::hex << r.b << " " << r.u;
}

} // namespace o_dl_cont_test
