// Stage 04's demo placement: every object type of the stage's list placed at
// least once, each over the course's floor, and only the rings, the
// checkpoint and the goal on the run itself.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "src/stg04_FogJungle/stg04.h"
#include "src/world/set.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/stage04_data_writer.h"

namespace stg04_demo_set_test {

// The demo course's floor height under (x, z); NAN where there is none.
float Stg04CourseFloor(float x, float z) {
    if (x >= -100.0f && x <= 100.0f && std::fabs(z) <= 100.0f) return 0.0f;
    if (std::fabs(z) > 50.0f) return NAN;
    if (x >= 240.0f && x <= 460.0f) return DEMO_STAGE_LEDGE_Y;
    return NAN;
}

TEST(Stage04DemoSet, EveryTypeOnceOverTheFloorAndOffTheRun) {
    ASSERT_EQ(demodata::kStage04ObjectTypes, kStage04ObjectRows);
    std::set<int> types;
    for (const demodata::SetRow& row : demodata::Stage04StartRows()) {
        ASSERT_LT(row.id, kStage04ObjectRows);
        types.insert(row.id);
        const float x = row.position[0], y = row.position[1], z = row.position[2];
        const float floor = Stg04CourseFloor(x, z);
        EXPECT_FALSE(std::isnan(floor)) << Stage04ObjectList.rows[row.id].name << " at " << x << ", " << z;
        EXPECT_GE(y, floor) << Stage04ObjectList.rows[row.id].name;
        const bool onRun = std::fabs(z) < 30.0f && x >= -10.0f && x <= 430.0f;
        const bool meantForTheRun = row.id == demodata::kStage04RowRing ||
                                    row.id == demodata::kStage04RowSavepoint ||
                                    row.id == demodata::kStage04RowGoalRing;
        EXPECT_TRUE(!onRun || meantForTheRun)
            << Stage04ObjectList.rows[row.id].name << " at " << x << ", " << z;
    }
    EXPECT_EQ(types.size(), static_cast<std::size_t>(kStage04ObjectRows));
}

} // namespace stg04_demo_set_test
