// The treasure hunters' footprints: the ring of 32 prints, which characters
// leave them and where a print lies.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg32_ZiroraVavo/ef_asiato.h"
#include "tests/game/object/object_fixture.h"

namespace ef_asiato_test {

// The count grows to 32 and stays there, and the start moves only once the ring is full. After 32
// calls they stand at 32 and 0; call 33 hands out record 0 again and moves the start to 1, call 34
// hands out record 1 and moves it to 2.
TEST(Stage32Footprints, TheThirtyThirdPrintReplacesTheFirst) {
    FootprintBuffer buffer{};
    FootprintQuad* first = FootprintRingNext(&buffer);
    EXPECT_EQ(first, &buffer.quads[0]);
    for (int i = 1; i < 32; ++i) FootprintRingNext(&buffer);
    EXPECT_EQ(buffer.count, 32);
    EXPECT_EQ(buffer.start, 0);
    EXPECT_EQ(FootprintRingNext(&buffer), first) << "the 33rd print takes the first's record";
    EXPECT_EQ(buffer.count, 32);
    EXPECT_EQ(buffer.start, 1) << "the display starts at the second";
    EXPECT_EQ(FootprintRingNext(&buffer), &buffer.quads[1]);
    EXPECT_EQ(buffer.start, 2);
}

// A character with templates has one for each foot, and -1 stands for none. Ids 4 and 15 share the
// pair 0 and 1, while 5 has 2 and 3.
TEST(Stage32Footprints, OnlyTheTreasureHuntersHaveTemplates) {
    struct Case {
        int id;
        int foot0, foot1;
    };
    const Case cases[] = {{4, 0, 1}, {15, 0, 1}, {5, 2, 3}, {3, -1, -1}, {6, -1, -1},
                          {14, -1, -1}, {16, -1, -1}, {0, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FootprintTemplate(c.id, 0), c.foot0) << c.id;
        EXPECT_EQ(FootprintTemplate(c.id, 1), c.foot1) << c.id;
    }
}

TEST(Stage32Footprints, OldPrintsFade) {
    // The newest print of a full ring is nearly opaque, the oldest nearly gone.
    const std::uint32_t newest = FootprintColour(0, 31, 32);
    // The second argument is the place in display order, so 0 of 32 is the oldest print. Opacity
    // sits in the top byte, hence the shift by 24 below.
    const std::uint32_t oldest = FootprintColour(0, 0, 32);
    EXPECT_GT(newest >> 24, oldest >> 24);
}

class Stage32FootprintTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

TEST_F(Stage32FootprintTest, OtherCharactersLayNoPrint) {
    struct Case {
        int character;
        bool laid;
    };
    const Case cases[] = {{4, true}, {0, false}, {1, false}};
    for (const Case& c : cases) {
        AddPlayer(0, c.character, {10.0f, 5.0f, -20.0f});
        FootprintQuad quad{};
        // The 7 is a marker: a refused print must leave the record as it was, while a laid one
        // stores the foot passed in, here 1.
        quad.foot = 7;
        EXPECT_EQ(FootprintAdd(0, &quad, 1), c.laid) << c.character;
        EXPECT_EQ(quad.foot, c.laid ? 1 : 7) << c.character;
        if (c.laid) {
            // A 3.8 by 1.65 quad just above the player's ground plane.
            const qzScreenVertexTex& a = quad.v[0];
            const qzScreenVertexTex& d = quad.v[3];
            // Corners 0 and 3 lie opposite each other, so their distance is about 4.143 whichever
            // way the print is turned.
            const float diagonal = std::sqrt((a.x - d.x) * (a.x - d.x) + (a.z - d.z) * (a.z - d.z));
            EXPECT_NEAR(diagonal, std::sqrt(3.8f * 3.8f + 1.65f * 1.65f), 1e-3f);
            EXPECT_NEAR(a.y, 5.01f, 1e-3f);
            EXPECT_FLOAT_EQ(a.u, 0.5f);
            EXPECT_FLOAT_EQ(a.v, 1.0f);
        }
        // The player goes before the next case puts another character in slot 0.
        TaskDeleteAll();
    }
}

} // namespace ef_asiato_test
