// Stage 12's shutters: when a shutter bursts, and the destructor that keeps
// a burst shutter burst through a reload.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/harbour/o_wb_shutter.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/set.h"

namespace o_wb_shutter_test {

TEST(WbShutter, BurstsOnlyWhenItsGroupHasNoChargeLeft) {
    struct Case {
        int group, live;
        bool bursts;
    };
    const Case cases[] = {
        {0, 0, false}, {0, 3, false}, // group 0 never opens
        {1, 0, true},  {1, 1, false}, {255, 0, true}, {255, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(WbShutterBursts(c.group, c.live), c.bursts) << c.group << " " << c.live;
}

TEST(WbShutter, ReleaseMarksTheEntryDoneOnlyInModeOne) {
    struct Case {
        std::uint8_t mode, userBefore, userAfter;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        PlacementEntry entry{};
        entry.user = c.userBefore;
        EntityData e{};
        e.action = c.mode;
        Task task{};
        task.entity = &e;
        task.setEntry = &entry;
        ObjectMarkDoneOnRelease(&task);
        EXPECT_EQ(entry.user, c.userAfter) << int(c.mode);
    }
    // Without a placement entry nothing is written.
    EntityData e{};
    e.action = 1;
    Task task{};
    task.entity = &e;
    ObjectMarkDoneOnRelease(&task);
}

} // namespace o_wb_shutter_test
