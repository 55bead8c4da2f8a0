// The flooded mine's debris cloud is seen: shown, its particles reach the
// device; hidden, nothing does.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/mine/mizugomi.h"
#include "tests/game/draw_fixture.h"

namespace mizugomi_draw_test {

class MineDebrisDrawTest : public drawtest::DrawTest {};

TEST_F(MineDebrisDrawTest, AShownCloudDrawsItsParticlesAndAHiddenOneNothing) {
    qzVector particles[3] = {{1.0f, 2.0f, 3.0f}, {-4.0f, 5.0f, -6.0f}, {7.0f, -8.0f, 9.0f}};
    DebrisCloud cloud{particles, 3, nullptr};
    EntityData entity{};
    entity.pos = {10.0f, 20.0f, -30.0f};
    Task task{};
    task.entity = &entity;
    task.work2 = &cloud;
    entity.action = 1; // hidden above water
    MizugomiDisplay(&task);
    EXPECT_TRUE(Draws().empty());
    entity.action = 0;
    MizugomiDisplay(&task);
    EXPECT_FALSE(Draws().empty());
}

} // namespace mizugomi_draw_test
