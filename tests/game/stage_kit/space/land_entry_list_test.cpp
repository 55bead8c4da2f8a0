// Land entry lists: which entries the drawing shows.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/stage_kit/space/land_entry_list.h"
#include "src/world/land.h"

namespace land_entry_list_test {

// Both depth edges are strict: with radius 50 an entry at -50 is hidden and one at -49.9 shown,
// and at the draw distance of 1000 it is hidden unless flag 0x800000 lifts the far limit. That
// flag leaves the near limit alone. A zero mask restricts nothing, 0x2 shares a bit with 0x6, 0x9
// shares none.
TEST(Stage32LandEntryList, DepthEdgesAndViewBits) {
    struct Case {
        std::uint32_t mask;
        std::uint32_t flags;
        float depth;
        bool shown;
    };
    // Draw distance 1000, radius 50, view bits 0x6.
    const Case cases[] = {
        {0, 0, 999.0f, true},         {0, 0, 1000.0f, false},      {0, 0x800000, 1000.0f, true},
        {0, 0x800000, 5000.0f, true}, {0, 0, -50.0f, false},       {0, 0, -49.9f, true},
        {0x2, 0, 10.0f, true},        {0x9, 0, 10.0f, false},      {0, 0x800000, -50.0f, false},
    };
    for (const Case& c : cases) {
        LandEntry e{};
        e.radius = 50.0f;
        e.viewMask = c.mask;
        e.flags = c.flags;
        EXPECT_EQ(LandEntryListShows(e, c.depth, 1000.0f, 0x6), c.shown)
            << "mask " << c.mask << " flags " << c.flags << " depth " << c.depth;
    }
}

} // namespace land_entry_list_test
