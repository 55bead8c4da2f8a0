// The slight shake's schedule: the task lives for period x pulses frames,
// and a period of 0 counts as 1 instead of dividing by zero.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_module/vib_slight.h"
#include "tests/game/task_fixture.h"

namespace vib_slight_test {

class VibSlightTest : public tasktest::TaskTest {};

TEST_F(VibSlightTest, TheTaskEndsAfterItsPulses) {
    struct Row {
        int period, pulses, calls;
    } const rows[] = {{20, 3, 60}, {5, 1, 5}, {1, 4, 4}, {0, 3, 3}, {-2, 2, 2}, {7, 0, 1}};
    for (const Row& r : rows) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, VibSlightExec, "VibSlightExec");
        ASSERT_NE(task, nullptr);
        VibSlightSet(task, {1, 2, 20, r.period, r.pulses});
        const VibSlight back = VibSlightGet(task);
        EXPECT_EQ(back.player, 1);
        EXPECT_EQ(back.power, 2);
        EXPECT_EQ(back.time, 20);
        task->spare1.i = 0;
        int calls = 0;
        while (task->exec == VibSlightExec && calls < 1000) {
            VibSlightExec(task);
            ++calls;
        }
        EXPECT_EQ(calls, r.calls) << "period " << r.period << " pulses " << r.pulses;
        TaskDelete(task);
    }
}

} // namespace vib_slight_test
