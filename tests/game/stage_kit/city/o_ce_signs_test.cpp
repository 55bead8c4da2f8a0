// The city chase's arrow sign: which segment lights and how brightly over
// its 90-frame round, and the nearness box that shows the sign.
#include <gtest/gtest.h>

#include "src/stage_kit/city/o_ce_signs.h"

namespace o_ce_signs_test {

TEST(CeArrowSign, SegmentsLightInTurn) {
    struct Row {
        std::uint32_t frame;
        float f[3]; // segments 0, 1, 2
    };
    const Row rows[] = {
        {0, {1.0f, 0.0f, 0.0f}},       // segment 2 starts in at 0; segment (3 - 0) mod 3 = 0 fades out from 1
        {4, {0.5f, 0.0f, 0.5f}},       // halfway: 4 x 0.125 in, (8 - 4) x 0.125 out
        {7, {0.125f, 0.0f, 0.875f}},
        {8, {0.0f, 0.0f, 1.0f}},       // in fully; the other gone
        {29, {0.0f, 0.0f, 1.0f}},
        {30, {0.0f, 0.0f, 1.0f}},      // phase 1: segment 1 starts at 0, segment 2 fades out from 1
        {34, {0.0f, 0.5f, 0.5f}},
        {60, {0.0f, 1.0f, 0.0f}},      // phase 2: segment 0 at 0, segment 1 from 1
        {90 + 4, {0.5f, 0.0f, 0.5f}},  // the round repeats
    };
    for (const Row& r : rows)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(CeArrowSegmentFade(r.frame, k), r.f[k]) << r.frame << " " << k;
}

TEST(CeArrowSign, NearnessBox) {
    struct Row {
        float x, y, z;
        bool near;
    };
    const Row rows[] = {{59.9f, 29.9f, 129.9f, true}, {60.0f, 0.0f, 0.0f, false}, {0.0f, -30.0f, 0.0f, false},
                        {0.0f, 0.0f, -130.0f, false}, {-59.9f, -29.9f, -129.9f, true}};
    for (const Row& r : rows) EXPECT_EQ(CeSignNear(r.x, r.y, r.z), r.near) << r.x << " " << r.y << " " << r.z;
}

} // namespace o_ce_signs_test
