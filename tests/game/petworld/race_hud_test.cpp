// The race HUD's sums: the stamina gauge's bars, the clock's digits, the rank
// display's second part, the map's dots and names.
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_hud.h"

#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/module/pet_world.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The rows fit a width of stamina / 125 cut to a whole pixel, a level of width / 160 and a fill of
// width % 160. 30000 gives 240 pixels, so level 1 with 80 pixels of the second colour. The pairs
// 19999 and 20000, 59999 and 60000 pin the exact stamina at which a bar changes.
TEST(RaceHud, TheStaminaGaugeFillsOrangeThenYellowThenGreen) {
    struct Row {
        std::int32_t stamina, floor;
        int width, level, fill, floorFill;
    };
    const Row rows[] = {
        {15000, 15000, 120, 0, 120, 120}, // one orange bar of 120 pixels
        {19999, 0, 159, 0, 159, 0},       {20000, 0, 160, 1, 0, 0}, // full orange, no yellow yet
        {30000, 20000, 240, 1, 80, 0},    // a full orange bar under 80 of yellow
        {40000, 0, 320, 2, 0, 0},         {59999, 0, 479, 2, 159, 0},
        {60000, 0, 480, 3, 0, 0},         // 60000 and more: no bars
        {124, 0, 0, 0, 0, 0},             {125, 125, 1, 0, 1, 1},
        {11500, 9000, 92, 0, 92, 72},
    };
    for (const Row& r : rows) {
        const RaceGauge g = AL_RaceGaugeOf(r.stamina, r.floor);
        EXPECT_EQ(g.width, r.width) << r.stamina;
        EXPECT_EQ(g.level, r.level) << r.stamina;
        EXPECT_EQ(g.fill, r.fill) << r.stamina;
        // The floor has its own 125 units a pixel inside the same bar: 9000 gives 72 under a fill
        // of 92. The message prints the floor, as it is the input behind this number.
        EXPECT_EQ(g.floorFill, r.floorFill) << r.floor;
    }
}

// Frames run at 60 a second and are cut, not rounded, to hundredths: 59 x 100 / 60 = 98.3 shows as
// 98, and a single frame as 01.
TEST(RaceHud, TheClockShowsMinutesSecondsAndHundredths) {
    struct Row {
        RaceTime t;
        int digits[6];
    };
    const Row rows[] = {
        {{1, 5, 59}, {0, 1, 0, 5, 9, 8}}, // 59 frames = 98 hundredths
        {{0, 0, 0}, {0, 0, 0, 0, 0, 0}},   {{12, 34, 30}, {1, 2, 3, 4, 5, 0}},
        {{99, 59, 1}, {9, 9, 5, 9, 0, 1}}, {{0, 0, 3}, {0, 0, 0, 0, 0, 5}},
    };
    for (const Row& r : rows) {
        int d[6];
        AL_RaceClockDigits(r.t.minutes, r.t.seconds, r.t.frames, d);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(d[i], r.digits[i]) << int(r.t.minutes) << ":" << int(r.t.seconds) << ":" << int(r.t.frames)
                                         << " digit " << i;
    }
}

// The course number alone does not decide: course 3 hides the part for Dark and Hero but keeps it
// for Beginner and the multiplayer race, while Challenge hides it from course 10 on.
TEST(RaceHud, TheRankShowsItsSecondPartExceptOnTheLastCourses) {
    struct Row {
        int category, course;
        bool shown;
    };
    const Row rows[] = {{kRaceBeginner, 2, true}, {kRaceJewel, 4, true},   {kRaceChallenge, 9, true},
                        {kRaceChallenge, 10, false}, {kRaceChallenge, 11, false}, {kRaceDark, 2, true},
                        {kRaceDark, 3, false},    {kRaceHero, 3, false},   {kRaceHero, 1, true},
                        {kRaceBeginner, 3, true}, {kRaceMulti, 3, true}};
    for (const Row& r : rows)
        EXPECT_EQ(AL_RaceRankShowsSuffix(r.category, r.course), r.shown) << r.category << " " << r.course;
}

// A dot is the world offset from (-260, -660) times 0.112, plus the map's corner (5, 8). The first
// probe has no offset and so tests the corner alone; the second gives about (86.2, 4.64), so y may
// go above the corner.
TEST(RaceHud, MapDotsAndNames) {
    const RaceMapDot a = AL_RaceMapDotOf(-260.0f, -660.0f);
    EXPECT_FLOAT_EQ(a.x, 5.0f);
    EXPECT_FLOAT_EQ(a.y, 8.0f);
    const RaceMapDot b = AL_RaceMapDotOf(465.0f, -690.0f);
    EXPECT_NEAR(b.x, 725.0f * 0.112f + 5.0f, 1e-4f);
    EXPECT_NEAR(b.y, -30.0f * 0.112f + 8.0f, 1e-4f);
    EXPECT_STREQ(AL_RaceMapName(0), "map_swim_s");
    EXPECT_STREQ(AL_RaceMapName(3), "map_power_s");
    EXPECT_STREQ(AL_RaceMapName(4), "map_swim");
    EXPECT_STREQ(AL_RaceMapName(9), "map_long");
    EXPECT_STREQ(AL_RaceMapName(10), "");
    EXPECT_STREQ(AL_RaceMapName(-1), "");
}

class RaceHudManagers : public tasktest::TaskTest {
  protected:
    // The tasks go while AL_Race still holds its entries; clearing it then drops the pointers to
    // the test's own stack creature.
    void TearDown() override {
        TaskDeleteAll();
        AL_Race = {};
        TaskTest::TearDown();
    }
};

TEST_F(RaceHudManagers, AStaminaGaugeOnlyForASlotWithACreatureEachShowingItsSlot) {
    VobiWork work{};
    Task creature{};
    creature.entity = &work.head;
    AL_Race.entry[3].racer = &creature;
    AL_RaceCreateStaminaFor(2);
    EXPECT_EQ(tasktest::CountTasksNamed("ALR_ADV_StaminaManagerExecutor"), 0);
    AL_RaceCreateStaminaFor(3);
    AL_RaceCreateRankDisplayFor(5);
    AL_RaceCreateRankDisplayFor(8);
    EXPECT_EQ(tasktest::CountTasksNamed("ALR_ADV_StaminaManagerExecutor"), 1);
    EXPECT_EQ(tasktest::CountTasksNamed("ALR_ADV_RankManagerExecutor"), 1) << "no slot 8";
    // The level's tasks form a ring, so the walk stops when next comes back to the head.
    for (Task* t = TaskLevelHeads[2]; t; t = t->next == TaskLevelHeads[2] ? nullptr : t->next) {
        const int expected = std::strcmp(t->name, "ALR_ADV_StaminaManagerExecutor") == 0 ? 3 : 5;
        EXPECT_EQ(t->entity->index, expected) << t->name;
    }
    AL_Race.entry[0].racer = &creature;
    // Slots 0 and 3 both hold a racer now, yet the count goes from 1 to 2: this call adds one
    // gauge, not one for each filled slot.
    AL_RaceCreateStamina();
    EXPECT_EQ(tasktest::CountTasksNamed("ALR_ADV_StaminaManagerExecutor"), 2);
}

} // namespace
