// Stage 25's sparks, shrines, lion heads and wall map: the spark's reach, a
// shrine smashed only by a treasure hunter's breaking action and invisible
// once placed again, the lion head's carry word, and the map's dot pulse and
// letter clocks.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg25_TrapChamber/o_dc_decor.h"
#include "src/stg25_TrapChamber/stg25_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_dc_decor_test {

using DecorTest = objecttest::ObjectTest;

// The limit itself is outside: 119.9 crackles and 120.0 does not, so the comparison must stay
// strict.
TEST(Biribiri, CrackleOnlyStrictlyWithin120) {
    EXPECT_TRUE(BiribiriCrackles(119.9f));
    EXPECT_FALSE(BiribiriCrackles(120.0f));
    EXPECT_FALSE(BiribiriCrackles(300.0f));
}

TEST_F(DecorTest, ShrineSmashedOnlyByAHunterBreakingAndGoneWhenPlacedAgain) {
    struct Row {
        int character;
        std::uint8_t action;
        bool smashed;
    };
    // Actions 58/59 and 78/79 bracket the accepted range for character 4. Character 0 fails even
    // with 59, so both the character and the action must match.
    const Row rows[] = {{4, 59, true}, {5, 71, true}, {4, 78, true}, {4, 79, false}, {4, 58, false}, {0, 59, false}};
    for (const Row& r : rows) {
        Task* player = AddPlayer(0, r.character, {0.0f, 0.0f, 30.0f});
        Task* shrine = PlaceKept(MikoshiEntry, {0.0f, 0.0f, 0.0f});
        shrine->setEntry->user = 0;
        // The first run builds the collision that Touch needs; the second run, after the touch, is
        // the one that reacts to it.
        shrine->exec(shrine);
        ASSERT_NE(shrine->entity->colli, nullptr);
        player->entity->action = r.action;
        Touch(shrine, player);
        shrine->exec(shrine);
        EXPECT_EQ(shrine->exec == TaskDelete, r.smashed) << r.character << " in " << int(r.action);
        EXPECT_EQ(shrine->setEntry->user, r.smashed ? 1 : 0) << r.character << " in " << int(r.action);
        // Each row starts from an empty task list and placement table, so an unsmashed shrine
        // can't leak into the next row.
        TaskDeleteAll();
        PlacementCount = 0;
    }
    Task* again = PlaceKept(MikoshiEntry, {0.0f, 0.0f, 0.0f});
    // A user value of 1 is what a smashed shrine leaves in its placement. Placed with it, the
    // shrine goes straight to action 1 and gets no collision.
    again->setEntry->user = 1;
    again->exec(again);
    EXPECT_EQ(again->entity->action, 1);
    EXPECT_EQ(again->entity->colli, nullptr);
}

TEST_F(DecorTest, LionHeadCarriesItsOwnWordAndAnimalByte) {
    // The index keeps just the low byte of this word: 0x195 becomes 0x95.
    Task* head = PlaceKept(LionHeadEntry, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0x195}, kTaskEntity | kTaskWork2);
    head->exec(head);
    EXPECT_EQ(head->entity->index, 0x95);
    ASSERT_NE(head->work2, nullptr);
    EXPECT_EQ(static_cast<TaskWork2*>(head->work2)->w[12].i, 3072);
    ASSERT_NE(head->entity->colli, nullptr);
    EXPECT_FLOAT_EQ(head->entity->colli->shapes[2].a, 3.8f);
    EXPECT_EQ(head->entity->colli->shapes[1].flags, 0x402000u);
}

// The pulse climbs 51 a frame from 51 to 255 at frame 4, so frame 2 gives 153. After frame 5 it
// falls 204 over 54 frames, and frame 60 starts again.
TEST(WallMap, DotPulseOverASecond) {
    struct Row {
        std::uint32_t t, v;
    };
    const Row rows[] = {{0, 51}, {4, 255}, {5, 255}, {6, 251}, {59, 51}, {60, 51}, {64, 255}, {2, 153}};
    for (const Row& r : rows) EXPECT_EQ(WallMapPulse(r.t), r.v) << r.t;
}

TEST_F(DecorTest, MapLettersScrollWrapAndRestInFits) {
    Task* map = PlaceKept(WallMapEntry, {0.0f, 0.0f, 0.0f});
    map->exec(map);
    WallMapWork* w = WallMapWorkOf(map);
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->aTimer, 40);
    EXPECT_LT(w->aTimer, 120);
    // One scrolling step from 254 wraps the frame to 0 and uses up the last tick of the timer.
    w->aFrame = 254;
    w->aTimer = 1;
    map->exec(map);
    EXPECT_EQ(w->aFrame, 0);
    EXPECT_EQ(w->aTimer, 0);
    // With the timer at 0 the clock switches state and draws a new duration: 15 to 29 frames for a
    // rest, at least 40 for a scroll. The test checks bounds, not exact values.
    WallMapLineClock(&w->aState, &w->aTimer);
    EXPECT_EQ(w->aState, 1);
    EXPECT_GE(w->aTimer, 15);
    EXPECT_LT(w->aTimer, 30);
    map->exec(map);
    EXPECT_EQ(w->aFrame, 0); // resting lines hold their frame
    w->aTimer = 0;
    WallMapLineClock(&w->aState, &w->aTimer);
    EXPECT_EQ(w->aState, 0);
    EXPECT_GE(w->aTimer, 40);
}

} // namespace o_dc_decor_test
