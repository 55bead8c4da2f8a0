// Stage 47: its object list (stage 23's objects, its own wall in row 74) and
// the wall's states: three shots ten frames apart break it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/stg47/o_hb2_wall.h"
#include "src/stg47/stg47.h"
#include "src/world/set.h"

namespace stg47_test {

TEST(Stage47ObjectList, CountAndRowsByOwner) {
    ASSERT_EQ(Stage47ObjectList.count, 89u);
    struct Row {
        int index;
        const char* name;
        void (*exec)(Task*);
        std::int16_t flags;
        float rangeSq;
    };
    const Row rows[] = {
        {63, "TSUBO", ObjectHbTsubo, 0, 0.0f},       {72, "KAITEN", ObjectHbKaiten, 1, 1000000.0f},
        {74, "WALL", WallStart, 1, 640000.0f},       {76, "OIL", ObjectHbOil, 1, 9000000.0f},
        {86, "CONTWOOD", ContWoodInit, 0, 0.0f},     {88, "SOLIDBOX", SolidBoxInit, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage47ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.exec, r.exec) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.index;
    }
    // Rows where stage 23 places its own things are spare rings here.
    for (const int i : {0, 33, 34, 85}) {
        EXPECT_STREQ(Stage47ObjectList.rows[i].name, "RING") << i;
        EXPECT_EQ(Stage47ObjectList.rows[i].exec, Stage47ObjectList.rows[0].exec) << i;
    }
    const char* const names[][2] = {{"57", "E UNI"}, {"61", "E SW SHOUKO"}, {"77", "E KYOKO"}, {"78", "E PATH"},
                                    {"84", "G LIGHT SW"}};
    for (const auto& n : names) EXPECT_STREQ(Stage47ObjectList.rows[std::atoi(n[0])].name, n[1]);
    for (std::uint32_t i = 0; i < Stage47ObjectList.count; ++i) EXPECT_EQ(Stage47ObjectList.rows[i].level, 2) << i;
}

TEST(Stage47Wall, StatesByShotAndPause) {
    struct Case {
        std::uint8_t state;
        std::int32_t counter;
        bool hit;
        WallFrame expect;
    };
    const Case cases[] = {
        {0, 0, false, {0xFF, 0, false, true}},  // intact, nothing: stays listed
        {0, 0, true, {1, 0, false, false}},     // the first shot cracks it at once
        {1, 0, true, {0xFF, 1, false, true}},   // a shot in the pause does nothing
        {1, 9, true, {0xFF, 10, false, true}},  // the last frame of the pause
        {1, 10, true, {2, 0, false, false}},    // the first frame after it counts
        {1, 10, false, {0xFF, 10, false, true}},
        {2, 9, true, {0xFF, 10, false, true}},
        {2, 10, true, {3, 0, true, false}},     // the third shot breaks it
        {3, 0, true, {0xFF, 0, false, false}},  // broken: not in the list, no more hits
    };
    for (const Case& c : cases) {
        const WallFrame f = WallStep(c.state, c.counter, c.hit);
        EXPECT_EQ(f.pending, c.expect.pending) << int(c.state) << " " << c.counter << " " << c.hit;
        EXPECT_EQ(f.counter, c.expect.counter) << int(c.state) << " " << c.counter << " " << c.hit;
        EXPECT_EQ(f.breaks, c.expect.breaks) << int(c.state) << " " << c.counter << " " << c.hit;
        EXPECT_EQ(f.listed, c.expect.listed) << int(c.state) << " " << c.counter << " " << c.hit;
    }
}

TEST(Stage47Wall, VariantFromTheThirdParameter) {
    const struct {
        float p;
        int variant;
    } cases[] = {{1.0f, 1}, {-1.0f, 1}, {2.0f, 0}, {0.0f, 0}, {3.9f, 1}, {-2.5f, 0}};
    for (const auto& c : cases) EXPECT_EQ(WallVariant(c.p), c.variant) << c.p;
}

} // namespace stg47_test
