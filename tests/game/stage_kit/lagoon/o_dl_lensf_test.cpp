// The lagoon's lens flare: its entry is the common flare's with its own
// display, which draws nothing while camera 0 sees the shore, the lagoon or
// the pool.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/task.h"
#include "src/effect/ef_lensf.h"
#include "src/stage_kit/lagoon/o_dl_scenery.h"
#include "src/stage_kit/lagoon/lagoon_region.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/land.h"

namespace o_dl_lensf_test {

TEST(LagoonLensFlare, RegistersLikeTheCommonFlareWithItsOwnDisplay) {
    Task* saved[kLensFlareRegistry];
    std::memcpy(saved, LensFlareRegistry, sizeof saved);
    std::memset(LensFlareRegistry, 0, sizeof LensFlareRegistry);
    Task task{};
    EntityData e{};
    e.rot.x = 1;
    task.entity = &e;
    EfLensF0(&task);
    EXPECT_EQ(task.displayAfterSorted, &EfLensF0Display);
    EXPECT_EQ(LensFlareRegistry[0], &task);
    if (task.destructor) task.destructor(&task);
    std::memcpy(LensFlareRegistry, saved, sizeof saved);
}

TEST(LagoonLensFlare, HiddenRegionsAreShoreLagoonAndPool) {
    EXPECT_EQ(kLagoonFlareHiddenMask, kStage18RegionShore | kStage18RegionLagoon | kStage18RegionPool);
    EXPECT_EQ(kLagoonFlareHiddenMask & (kStage18RegionBeach | kStage18RegionPier | kStage18RegionWest | kStage18RegionEast), 0u);
}

} // namespace o_dl_lensf_test
