// A worn hat in the creature's drawing walk: the hat takes the place of its
// node, the face and head parts it covers are not drawn (node 28 and the
// nodes about them are), and without a hat every node draws its own model.
// The ghost costume hides the feet and the body parts it covers, and is worn
// only by creature types below 20.
#include "src/petworld/creature/vobi_accessories.h"

#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

// Each node's own model: the eyes from the eye list moved by the eye offset
// (x mirrored on the second), the mouth from the mouth list, the two
// palette-only nodes without the record's colours, every other node from
// the body list in the record's colours.
TEST(VobiNodeLook, EachNodesListColoursAndEyeOffset) {
    VobiFace face{};
    face.blend[0] = 0.25f;
    face.blend[1] = -0.5f;
    face.eyelidAngle = 0x8000; // lids shut, so that they show
    struct Row {
        int walk;
        const char* list;
        bool recordColours;
        float x, y; // the move's translation
    };
    const Row rows[] = {
        {18, "AL_EYE", false, 0.25f, -0.5f}, {21, "AL_EYE", false, -0.25f, -0.5f},
        {27, "AL_MOUTH", false, 0, 0},       {28, "AL_BODY", true, 0, 0},
        {37, "AL_BODY", false, 0, 0},        {39, "AL_BODY", false, 0, 0},
        {38, "AL_BODY", true, 0, 0},         {1, "AL_BODY", true, 0, 0},
        {17, "AL_BODY", true, 0, 0},         {20, "AL_BODY", true, 0, 0},
        {19, "AL_BODY", true, 0, 0},         {22, "AL_BODY", true, 0, 0},
    };
    for (const Row& r : rows) {
        const VobiNodeLook look = AL_VobiNodeLook(r.walk, face);
        EXPECT_STREQ(look.texList, r.list) << r.walk;
        EXPECT_EQ(look.recordColours, r.recordColours) << r.walk;
        EXPECT_TRUE(look.shown) << r.walk;
        EXPECT_FLOAT_EQ(look.move.m[3], r.x) << r.walk;
        EXPECT_FLOAT_EQ(look.move.m[7], r.y) << r.walk;
        EXPECT_FLOAT_EQ(look.move.m[11], 0.0f) << r.walk;
    }
}

// A lid is turned about Z by the eye angle (the other way on the second lid)
// and then about X by the eyelid and blink angles together less a quarter
// turn; wide open (the two angles summing to 0) it is not drawn. Worked by
// hand for a roll of 22.5 degrees and a lid sum of 0x6000 (45 degrees about
// X): Rz Rx = [c, -sC, sS; s, cC, -cS; 0, S, C].
TEST(VobiNodeLook, TheLidsTurnByTheFacesAnglesAndHideWideOpen) {
    VobiFace face{};
    face.eyeAngle = 0x1000;
    face.eyelidAngle = 0x2000;
    face.blinkAngle = 0x4000;
    const float c = 0.92387953f, s = 0.38268343f, h = std::sqrt(0.5f);
    for (int walk : {19, 22}) {
        const float r = walk == 19 ? s : -s;
        const float want[12] = {c, -r * h, r * h, 0, r, c * h, -c * h, 0, 0, h, h, 0};
        const VobiNodeLook look = AL_VobiNodeLook(walk, face);
        EXPECT_TRUE(look.shown);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(look.move.m[i], want[i], 1e-5f) << walk << " [" << i << "]";
    }
    struct Sum {
        std::int32_t eyelid, blink;
        bool shown;
    };
    for (const Sum sum : {Sum{0, 0, false}, Sum{0, 1, true}, Sum{1, 0, true}, Sum{0x3555, 0, true}, Sum{0, 0x8000, true}}) {
        face.eyelidAngle = sum.eyelid;
        face.blinkAngle = sum.blink;
        EXPECT_EQ(AL_VobiNodeLook(19, face).shown, sum.shown) << sum.eyelid << " " << sum.blink;
        EXPECT_EQ(AL_VobiNodeLook(22, face).shown, sum.shown) << sum.eyelid << " " << sum.blink;
    }
}

} // namespace
