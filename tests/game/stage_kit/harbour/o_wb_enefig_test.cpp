// Stage 12's enemy figures: the near or far tree by the camera's distance,
// and the flight direction of a piece.
#include <gtest/gtest.h>

#include "src/stage_kit/harbour/o_wb_enefig.h"

namespace o_wb_enefig_test {

TEST(WbFigure, FarTreeFrom300OnlyForTheLargeFigure) {
    struct Case {
        int kind;
        float distance;
        bool far;
    };
    const Case cases[] = {
        {1, 299.99f, false}, {1, 300.0f, true}, {1, 5000.0f, true}, {1, 0.0f, false},
        {0, 5000.0f, false}, {2, 5000.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WbFigureUsesFar(kWbFigureKindTable[c.kind], c.distance), c.far) << c.kind << " at " << c.distance;
}

TEST(WbFigure, PieceDirectionIsNormalisedOrStraightUpWhenTooShort) {
    struct Case {
        qzVector in, out;
    };
    const Case cases[] = {
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0011f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.001f, 0.0f}, {0.0f, 0.001f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.001f, 0.0f}},
    };
    for (const Case& c : cases) {
        const qzVector d = WbFigurePieceDirection(c.in);
        EXPECT_NEAR(d.x, c.out.x, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(d.y, c.out.y, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(d.z, c.out.z, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}

} // namespace o_wb_enefig_test
