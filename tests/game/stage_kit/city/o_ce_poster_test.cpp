// The city chase's posters: the picture a placement shows and the pass it is
// drawn in (picture 8 translucent, sorted by depth), and POSTERM's grey.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/city/o_ce_poster.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_poster_test {

// The picture is the placement's third parameter cut to a whole number, then its last decimal
// digit: 27.5 becomes 27, then 7. The grey copies the low byte of its argument into all three
// colour bytes under a full alpha, so 0x180 keeps 0x80 and gives 0xFF808080.
TEST(CePosterRules, PictureAndGrey) {
    struct Row {
        float p3;
        int picture;
    };
    const Row rows[] = {{0.0f, 0}, {8.9f, 8}, {9.0f, 9}, {10.0f, 0}, {18.0f, 8}, {27.5f, 7}};
    for (const Row& r : rows) EXPECT_EQ(CePosterPicture(r.p3), r.picture) << r.p3;
    EXPECT_EQ(CePosterGrey(0), 0xFF000000u) << "black, opaque";
    EXPECT_EQ(CePosterGrey(0x180), 0xFF808080u) << "only the low byte";
    EXPECT_EQ(CePosterGrey(0xFF), 0xFFFFFFFFu);
}

class CePosterPasses : public objecttest::ObjectTest {};

TEST_F(CePosterPasses, PictureEightIsDrawnInTheSortedPass) {
    struct Case {
        TaskFunc entry;
        float p3;
        bool sorted;
        std::uint32_t colour;
    };
    // 18.0 reaches picture 8 through its last digit, so the choice of pass follows the reduced
    // number. CePoster3Entry is sorted even with 3.0, and its colour of 0 is only a filler that
    // the loop skips.
    const Case cases[] = {
        {CePosterEntry, 18.0f, true, 0xFFFFFFFFu},
        {CePosterEntry, 7.0f, false, 0xFFFFFFFFu},
        {CePosterMEntry, 3.0f, false, 0xFF000000u},
        {CePoster3Entry, 3.0f, true, 0u},
    };
    for (const Case& c : cases) {
        Task* t = PlaceKept(c.entry, {0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, c.p3});
        Frame();
        EXPECT_EQ(t->displaySorted != nullptr, c.sorted) << c.p3;
        // Sorted posters must leave the ordinary pass empty, or they would be drawn twice; a null
        // pointer and NullTaskFunc both count as empty.
        EXPECT_EQ(t->display == nullptr || t->display == static_cast<TaskFunc>(NullTaskFunc), c.sorted) << c.p3;
        if (c.entry != CePoster3Entry) {
            EXPECT_EQ(t->spare1.u, c.colour) << c.p3;
        }
        TaskDelete(t);
    }
}

} // namespace o_ce_poster_test
