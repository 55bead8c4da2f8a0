// The speed characters' motion tables (see src/figure/motion_table.h for the
// placeholder rows).
#include "src/figure/motion_table.h"
#include "src/figure/vexon/vexon.h"

const std::array<PlayerMotionEntry, kVexonMotionRows> VexonMotionTable =
    MotionTableMake<kVexonMotionRows>(0, 0, {},
                                      {{0, {0, 0, 3, 0, 0.0625f, 0.1f}},
                                       {3, {3, 0, 4, 0, 0.25f, 1.0f}},
                                       {6, {6, 0, 11, 6, 0.25f, 3.4f}},
                                       {14, {14, 0, 4, 15, 0.125f, 0.3f}},
                                       {18, {18, 0, 9, 0, 0.25f, 0.3f}},
                                       // Spin charge, the ball, homing and the two grinds:
                                       // placeholders on motions of their own.
                                       {11, {11, 0, 3, 11, 0.25f, 1.0f}},
                                       {30, {30, 0, 3, 30, 0.25f, 1.0f}},
                                       {100, {100, 0, 9, 100, 0.25f, 0.5f}},
                                       {104, {104, 0, 3, 104, 0.25f, 0.5f}},
                                       {108, {108, 0, 3, 108, 0.25f, 0.5f}}});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> UmbrixMotionTable =
    MotionTableMake<kUmbrixMotionRows>(65, 169, {}, {{0, {169, 65, 3, 0, 0.0625f, 0.1f}}});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> YuzMotionTable =
    MotionTableMake<kUmbrixMotionRows>(395, 0, {}, {{6, {204, 395, 11, 6, 0.25f, 3.4f}}});
const std::array<PlayerMotionEntry, kUmbrixMotionRows> MetalvMotionTable =
    MotionTableMake<kUmbrixMotionRows>(418, 0, {}, {});
