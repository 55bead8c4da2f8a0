// The treasure hunters' motion tables (see src/figure/motion_table.h for the
// placeholder rows). The treasure hunter shares some rows with the bat (its
// skeleton 171) and draws its wing rows over skeleton 190.
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/motion_table.h"

namespace {

// The climb's start (106, the glide's end on the wall) and its climb over the
// top (104) play once: the machine waits on the wall while 106 is current and
// climbs over until 104 nears its end. They lead to the still climb (103) and
// the fall (15). A looping placeholder never ends: a hunter who caught a wall
// clung to it for good and never climbed.
constexpr QuotedMotionRow ClimbRow(int row, std::int16_t motion, std::int16_t skeleton) {
    return {row, {motion, skeleton, 4, static_cast<std::uint8_t>(row == 106 ? 103 : 15), 0.25f, 1.0f}};
}

} // namespace

const std::array<PlayerMotionEntry, kBrawlkinMotionRows> BrawlkinMotionTable = MotionTableMake<kBrawlkinMotionRows>(
    142, 128, {{178, 178, 171}, {211, 216, 171}, {205, 209, 190}},
    {{0, {128, 142, 3, 0, 0.0625f, 0.1f}},
     {6, {125, 142, 11, 6, 0.25f, 3.4f}},
     {24, {24, 142, 4, 25, 0.25f, 0.4f}},
     {100, {100, 142, 10, 100, 0.25f, 1.6f}},
     {105, {105, 142, 3, 105, 0.25f, 0.5f}},
     {109, {109, 142, 4, 110, 1.0f, 0.5f}},
     {111, {111, 142, 6, 15, 1.0f, 0.6f}},
     {124, {124, 142, 9, 0, 0.0625f, 0.25f}},
     {205, {205, 190, 3, 205, 0.25f, 0.5f}},
     ClimbRow(104, 128, 142),
     ClimbRow(106, 128, 142)});
const std::array<PlayerMotionEntry, kBrawlkinMotionRows> SorlaMotionTable = MotionTableMake<kBrawlkinMotionRows>(
    171, 128, {{205, 209, 190}}, {ClimbRow(104, 128, 171), ClimbRow(106, 128, 171)});
const std::array<PlayerMotionEntry, kAshniMotionRows> AshniMotionTable = MotionTableMake<kAshniMotionRows>(
    483, 220, {{178, 178, 171}, {211, 216, 171}}, {ClimbRow(104, 220, 483), ClimbRow(106, 220, 483)});
const std::array<PlayerMotionEntry, kMurak0MotionRows> Murak0MotionTable =
    MotionTableMake<kMurak0MotionRows>(507, 260, {}, {ClimbRow(104, 260, 507), ClimbRow(106, 260, 507)});
