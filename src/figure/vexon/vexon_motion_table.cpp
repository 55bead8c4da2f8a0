// The speed characters' motion tables (see src/figure/motion_table.h for the
// placeholder rows).
#include "src/figure/motion_table.h"
#include "src/figure/vexon/vexon.h"

namespace {

// The running rows 6 to 10, chosen by speed, are loops paced by it; the
// placeholders run them all on one motion of the character.
constexpr QuotedMotionRow RunRow(int row, std::int16_t motion, std::int16_t skeleton) {
    return {row, {motion, skeleton, 11, static_cast<std::uint8_t>(row), 0.25f, 3.4f}};
}

// The throws and the put-down (49 aimed, 50 plain, 51 and 52 in the air, 53
// setting down) play once: the object leaves on their first frames and the
// machine waits in the throw while one of them is requested. Their ends lead
// to the stand (on the ground) and the fall (in the air). A looping
// placeholder never ends: the character stayed in the throw for good.
constexpr QuotedMotionRow ThrowRow(int row, std::int16_t motion, std::int16_t skeleton) {
    return {row, {motion, skeleton, 4, static_cast<std::uint8_t>(row == 51 || row == 52 ? 15 : 0), 0.25f, 1.0f}};
}

} // namespace

const std::array<PlayerMotionEntry, kVexonMotionRows> VexonMotionTable =
    MotionTableMake<kVexonMotionRows>(0, 0, {},
                                      {{0, {0, 0, 3, 0, 0.0625f, 0.1f}},
                                       {3, {3, 0, 4, 0, 0.25f, 1.0f}},
                                       RunRow(6, 6, 0),
                                       RunRow(7, 6, 0),
                                       RunRow(8, 6, 0),
                                       RunRow(9, 6, 0),
                                       RunRow(10, 6, 0),
                                       {14, {14, 0, 4, 15, 0.125f, 0.3f}},
                                       {18, {18, 0, 9, 0, 0.25f, 0.3f}},
                                       // Spin charge, the ball, homing and the two grinds:
                                       // placeholders on motions of their own.
                                       {11, {11, 0, 3, 11, 0.25f, 1.0f}},
                                       {30, {30, 0, 3, 30, 0.25f, 1.0f}},
                                       {100, {100, 0, 9, 100, 0.25f, 0.5f}},
                                       {104, {104, 0, 3, 104, 0.25f, 0.5f}},
                                       {108, {108, 0, 3, 108, 0.25f, 0.5f}},
                                       // The ground attack's steps (91, the slide 96) play once
                                       // and start again, so the attack machine sees each end;
                                       // the recovery (94) and the hop (95) end in the stand.
                                       // A looping placeholder never ends: the character stayed
                                       // in the attack for good.
                                       {91, {0, 0, 4, 91, 0.25f, 1.0f}},
                                       {94, {0, 0, 4, 0, 0.25f, 1.0f}},
                                       {95, {0, 0, 4, 0, 0.25f, 1.0f}},
                                       {96, {0, 0, 4, 96, 0.25f, 1.0f}},
                                       ThrowRow(49, 0, 0),
                                       ThrowRow(50, 0, 0),
                                       ThrowRow(51, 0, 0),
                                       ThrowRow(52, 0, 0),
                                       ThrowRow(53, 0, 0)});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> UmbrixMotionTable =
    MotionTableMake<kUmbrixMotionRows>(65, 169, {},
                                       {{0, {169, 65, 3, 0, 0.0625f, 0.1f}}, RunRow(6, 169, 65), RunRow(7, 169, 65),
                                        RunRow(8, 169, 65), RunRow(9, 169, 65), RunRow(10, 169, 65),
                                        ThrowRow(49, 169, 65), ThrowRow(50, 169, 65), ThrowRow(51, 169, 65),
                                        ThrowRow(52, 169, 65), ThrowRow(53, 169, 65)});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> YuzMotionTable =
    MotionTableMake<kUmbrixMotionRows>(395, 0, {},
                                       {RunRow(6, 204, 395), RunRow(7, 204, 395), RunRow(8, 204, 395),
                                        RunRow(9, 204, 395), RunRow(10, 204, 395), ThrowRow(49, 0, 395),
                                        ThrowRow(50, 0, 395), ThrowRow(51, 0, 395), ThrowRow(52, 0, 395),
                                        ThrowRow(53, 0, 395)});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> MetalvMotionTable =
    MotionTableMake<kUmbrixMotionRows>(418, 0, {},
                                       {RunRow(6, 0, 418), RunRow(7, 0, 418), RunRow(8, 0, 418), RunRow(9, 0, 418),
                                        RunRow(10, 0, 418), ThrowRow(49, 0, 418), ThrowRow(50, 0, 418),
                                        ThrowRow(51, 0, 418), ThrowRow(52, 0, 418), ThrowRow(53, 0, 418)});
