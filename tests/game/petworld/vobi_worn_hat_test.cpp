// A worn hat in the creature's drawing walk: the hat takes the place of its
// node, the face and head parts it covers are not drawn (node 28 and the
// nodes about them are), and without a hat every node draws its own model.
#include "src/petworld/creature/vobi_accessories.h"

#include <gtest/gtest.h>

namespace {

TEST(VobiWornHat, EachNodeOfTheWalkWithAndWithoutAHat) {
    struct Row {
        int walk, hat;
        VobiNodeDraw what;
    };
    const Row rows[] = {
        {15, 1, VobiNodeDraw::Model},  {16, 1, VobiNodeDraw::Hat},    {17, 1, VobiNodeDraw::Model},
        {18, 1, VobiNodeDraw::Hidden}, {19, 1, VobiNodeDraw::Hidden}, {20, 1, VobiNodeDraw::Model},
        {21, 1, VobiNodeDraw::Hidden}, {27, 1, VobiNodeDraw::Hidden}, {28, 1, VobiNodeDraw::Model},
        {29, 1, VobiNodeDraw::Hidden}, {31, 1, VobiNodeDraw::Hidden}, {32, 1, VobiNodeDraw::Model},
        {0, 1, VobiNodeDraw::Model},   {16, 40, VobiNodeDraw::Hat},   {24, 40, VobiNodeDraw::Hidden},
        {16, 0, VobiNodeDraw::Model},  {18, 0, VobiNodeDraw::Model},  {31, 0, VobiNodeDraw::Model},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AL_VobiNodeDraw(r.walk, r.hat), r.what) << "node " << r.walk << " hat " << r.hat;
}

} // namespace
