// Stage 28's snake statues and body pieces: the statue's shape by placement
// parameter 3, and the land made active only while a player is near.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_snake.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_snake_test {

TEST(PcSnakeStatue, KindByParameterThree) {
    struct Row {
        float p3;
        int kind;
    };
    const Row rows[] = {{-1.0f, 1}, {1.0f, 1}, {0.0f, 0}, {2.0f, 0}, {1.9f, 1}, {-2.5f, 0}, {3.0f, 1}};
    for (const Row& r : rows) {
        EntityData e{};
        e.scale.z = r.p3;
        EXPECT_EQ(SnakeStatueKind(&e), r.kind) << r.p3;
    }
}

using PcSnakeLand = objecttest::ObjectTest;

// Without a land template the reach is measured from the object itself.
TEST_F(PcSnakeLand, ActiveOnlyWithAPlayerWithinReach) {
    struct Row {
        TaskFunc entry;
        float playerX; // the object stands at x = 0
        bool active;
    };
    const Row rows[] = {
        {PcSnakeStatueInit, 100.0f, true},
        {PcSnakeStatueInit, 120.0f, false},
        {PcSneakRailInit, 30.0f, true},
        {PcSneakRailInit, 40.0f, false},
    };
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    for (const Row& r : rows) {
        Task* piece = PlaceKept(r.entry, {0.0f, 0.0f, 0.0f}, {}, {0x100, 0, 0x200});
        player->entity->pos = {r.playerX, 0.0f, 0.0f};
        Frame(2);
        EXPECT_EQ((piece->entity->flags & 0x100) != 0, r.active) << r.playerX;
    }
}

} // namespace o_pc_snake_test
