// The lagoon's scenery: each solid piece's reach by its factor and scale,
// and the pool's rim solid only within 20.0 of player 1's height.
#include <gtest/gtest.h>

#include "src/stage_kit/lagoon/o_dl_plant.h"
#include "src/stage_kit/lagoon/o_dl_scenery.h"

namespace o_dl_scenery_test {

TEST(LagoonScenery, SolidReachByPieceAndScale) {
    struct Row {
        int piece;
        float p1, reach;
    };
    const Row rows[] = {
        {kSolidPalm, 0.0f, 97.0f},    {kSolidCanoe, 0.0f, 120.0f}, {kSolidCanoe, 1.0f, 230.0f},
        {kSolidChin, 0.0f, 97.0f},    {kSolidChin2, 0.0f, 55.0f},  {kSolidChin3, 0.0f, 49.0f},
        {kSolidShelf, 0.5f, 100.0f},
    };
    for (const Row& r : rows) EXPECT_EQ(SolidReach(r.piece, r.p1), r.reach) << r.piece << " " << r.p1;
}

TEST(LagoonScenery, PoolRimSolidOnlyNearPlayerOnesHeight) {
    struct Row {
        bool near;
        float rim, player;
        bool solid;
    };
    const Row rows[] = {
        {true, 100.0f, 100.0f, true},  {true, 100.0f, 119.9f, true}, {true, 100.0f, 120.0f, false},
        {true, 100.0f, 80.1f, true},   {true, 100.0f, 80.0f, false}, {false, 100.0f, 100.0f, false},
    };
    for (const Row& r : rows) EXPECT_EQ(PoolRimSolid(r.near, r.rim, r.player), r.solid) << r.near << " " << r.player;
}

} // namespace o_dl_scenery_test
