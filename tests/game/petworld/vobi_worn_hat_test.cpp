// A worn hat in the creature's drawing walk: the hat takes the place of its
// node, the face and head parts it covers are not drawn (node 28 and the
// nodes about them are), and without a hat every node draws its own model.
// The ghost costume hides the feet and the body parts it covers, and is worn
// only by creature types below 20.
#include "src/petworld/creature/vobi_accessories.h"

#include "src/petworld/creature/vobi_record.h"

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

TEST(VobiWornHat, TheCostumeHidesItsPartsAndIsWornBelowType20) {
    struct Row {
        int walk, hat;
        bool costume;
        VobiNodeDraw what;
    };
    const Row rows[] = {
        {5, 0, true, VobiNodeDraw::Model},   {6, 0, true, VobiNodeDraw::Hidden},  {7, 0, true, VobiNodeDraw::Model},
        {8, 0, true, VobiNodeDraw::Hidden},  {12, 0, true, VobiNodeDraw::Model},  {13, 0, true, VobiNodeDraw::Hidden},
        {36, 0, true, VobiNodeDraw::Model},  {37, 0, true, VobiNodeDraw::Hidden}, {38, 0, true, VobiNodeDraw::Model},
        {39, 0, true, VobiNodeDraw::Hidden}, {1, 0, true, VobiNodeDraw::Model},   {6, 0, false, VobiNodeDraw::Model},
        {39, 0, false, VobiNodeDraw::Model}, {16, 3, true, VobiNodeDraw::Hat},    {18, 3, true, VobiNodeDraw::Hidden},
        {13, 3, true, VobiNodeDraw::Hidden}, {13, 3, false, VobiNodeDraw::Model},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AL_VobiNodeDraw(r.walk, r.hat, r.costume), r.what)
            << "node " << r.walk << " hat " << r.hat << " costume " << r.costume;

    VobiRecord record{};
    struct Wear {
        int costume, type;
        bool worn;
    };
    for (const Wear w : {Wear{1, 19, true}, Wear{1, 20, false}, Wear{0, 19, false}, Wear{7, 2, true}, Wear{1, 25, false}}) {
        record.bytes[vobi::kCostume] = static_cast<std::uint8_t>(w.costume);
        record.bytes[vobi::kType] = static_cast<std::uint8_t>(w.type);
        EXPECT_EQ(AL_VobiWearsCostume(&record), w.worn) << "costume " << w.costume << " type " << w.type;
    }
    EXPECT_FALSE(AL_VobiWearsCostume(nullptr));
}

} // namespace
