// The tomb's chests and blocks: only a treasure hunter in a breaking action
// smashes a coffin (and marks its placement opened); an opened chest placed
// again is neither drawn nor solid; the wall mouth's solid reach; the snake
// pot's rim flames out of step.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_gq_chest.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_gq_chest_test {

using ChestTest = objecttest::ObjectTest;

TEST_F(ChestTest, OnlyAHunterInABreakingActionSmashesACoffin) {
    struct Row {
        int character;
        std::uint8_t action;
        bool smashed;
    };
    const Row rows[] = {{5, 59, true}, {5, 58, false}, {5, 70, false}, {5, 71, true}, {4, 78, true},
                        {4, 79, false}, {3, 75, false}, {0, 59, false}};
    for (const Row& r : rows) {
        Task* player = AddPlayer(0, r.character, {0.0f, 0.0f, 30.0f});
        ASSERT_NE(player, nullptr);
        Task* coffin = PlaceKept(CoffinEntry, {0.0f, 0.0f, 0.0f});
        coffin->setEntry->user = 0; // the entry of the row before may be marked
        coffin->exec(coffin);       // the entry
        ASSERT_NE(coffin->entity->colli, nullptr);
        player->entity->action = r.action;
        Touch(coffin, player);
        coffin->exec(coffin);
        EXPECT_EQ(coffin->exec == TaskDelete, r.smashed) << r.character << " in " << int(r.action);
        EXPECT_EQ(coffin->setEntry->user, r.smashed ? 1 : 0) << r.character << " in " << int(r.action);
        TaskDeleteAll();
        PlacementCount = 0;
    }
}

TEST_F(ChestTest, OpenedChestPlacedAgainIsNeitherDrawnNorSolid) {
    Task* chest = PlaceKept(Treasure26Entry, {0.0f, 0.0f, 0.0f});
    chest->setEntry->user = 1;
    chest->exec(chest);
    EXPECT_EQ(chest->entity->action, 1);
    EXPECT_EQ(chest->entity->colli, nullptr);
    EXPECT_EQ(chest->work4, nullptr);
}

TEST(Stage26Mouth, SolidReach) {
    EXPECT_FLOAT_EQ(MouthSolidRadius(0.0f, 0.0f), 41.1f);
    EXPECT_FLOAT_EQ(MouthSolidRadius(1.0f, 0.0f), 72.2f);
    EXPECT_FLOAT_EQ(MouthSolidRadius(0.0f, 1.0f), 72.2f);
}

// The wall mouth's flame shape: the trap chamber's (stages 25 and 59) also
// carries flag 0x400000 and reaches 12.682 out of the wall, the quarters'
// 12.6816; both scaled by p1 + 1 and p2 + 1.
TEST_F(ChestTest, MouthFlameShapeOfEachStage) {
    struct Row {
        int stage;
        std::uint32_t flags;
        float z;
    };
    const Row rows[] = {{25, 0x400400u, 12.682f}, {59, 0x400400u, 12.682f}, {26, 0x400u, 12.6816f}};
    const int saved = StageNumber;
    for (const Row& r : rows) {
        StageNumber = r.stage;
        Task* mouth = PlaceKept(Mouth26Entry, {0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f});
        mouth->exec(mouth);
        ASSERT_NE(mouth->entity->colli, nullptr) << r.stage;
        const CollisionShape& s = mouth->entity->colli->shapes[0];
        EXPECT_EQ(s.flags, r.flags) << r.stage;
        EXPECT_FLOAT_EQ(s.centre.z, r.z * 2.0f) << r.stage;
        EXPECT_FLOAT_EQ(s.centre.y, -3.842f * 1.5f) << r.stage;
        EXPECT_FLOAT_EQ(s.a, 7.0f) << r.stage;
        TaskDeleteAll();
        PlacementCount = 0;
    }
    StageNumber = saved;
}

TEST(Stage26SnakePot, RimFlamesRunThreeApart) {
    const int expected[8] = {14, 1, 4, 7, 10, 13, 0, 3};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(SnakePotFlamePicture(14, k), expected[k]) << k;
}

} // namespace o_gq_chest_test
