// Stage 12's shutters and radar dishes: when a shutter bursts, its frames
// after the burst and the destructor that keeps it burst through a reload;
// the radars' turn, the shootable dish's break and its reload broken.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/object/o_dynamite.h"
#include "src/stage_kit/harbour/o_wb_shutter.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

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

// --- Exec, against the placement, dynamite and collision tables ---

class WbShutterExec : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        DynamiteTableReset();
    }
    void TearDown() override {
        DynamiteTableReset();
        ObjectTest::TearDown();
    }
    // A live charge of dynamite group `group` in the table.
    void Charge(int slot, int group) { DynamiteTable[slot] = {&rows_[slot], group, {}}; }
    static void Blow(int slot) { DynamiteTable[slot].entry = nullptr; }
    // One frame of the object's exec with the collision lists emptied first.
    static void Step(Task* t) {
        CollisionListsReset();
        t->exec(t);
    }
    static bool Listed(const Task* t) {
        for (int i = 0; i < CollisionLists.counts[4]; ++i)
            if (CollisionLists.tasks[4][i] == t) return true;
        return false;
    }
    Task* Shutter(TaskFunc entry, std::int32_t rotX, std::uint8_t user = 0) {
        Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, {}, {rotX, 0, 0});
        if (!t) return nullptr;
        t->setEntry->user = user;
        t->exec(t);
        return t;
    }
    SetEntry rows_[4]{};
};

TEST_F(WbShutterExec, StaysShutWhileAChargeOfItsGroupLivesAndScoresOnlyTheWideBurst) {
    struct Row {
        TaskFunc entry;
        int score;           // added by the burst
        bool listedOnBurst;  // in its collision list on the bursting frame
    };
    const Row rows[] = {{WbShutEntry, 20, true}, {WbShutSEntry, 0, false}};
    for (const Row& r : rows) {
        Score = 0;
        Charge(0, 5);
        Charge(1, 5);
        Charge(2, 6);
        // The group is the low byte of rotation x.
        Task* t = Shutter(r.entry, 0x305);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->exec, ShutterExec);
        Step(t);
        EXPECT_EQ(t->entity->action, 0);
        EXPECT_TRUE(Listed(t));
        Blow(0); // one charge of group 5 left
        Step(t);
        EXPECT_EQ(t->entity->action, 0);
        EXPECT_TRUE(Listed(t));
        Blow(1); // none of group 5; group 6's does not hold it
        Step(t);
        EXPECT_EQ(t->entity->action, 1);
        EXPECT_EQ(Score, r.score);
        EXPECT_EQ(Listed(t), r.listedOnBurst);
        EXPECT_EQ(t->entity->command & 0x80, 0); // marked from the next frame on
        Step(t);
        EXPECT_EQ(t->entity->command & 0x80, 0x80);
        EXPECT_FALSE(Listed(t)); // burst: out of the lists
        EXPECT_EQ(Score, r.score); // scored once
        TaskDelete(t);
        DynamiteTableReset();
    }
}

TEST_F(WbShutterExec, GroupZeroNeverOpens) {
    Task* t = Shutter(WbShutEntry, 0x100); // low byte 0
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 20; ++i) {
        Step(t);
        ASSERT_EQ(t->entity->action, 0) << i;
        EXPECT_TRUE(Listed(t)) << i;
    }
    EXPECT_EQ(Score, 0);
}

TEST_F(WbShutterExec, ABurstShutterStaysSevenFramesThenRetiresItsEntry) {
    for (TaskFunc entry : {WbShutEntry, WbShutSEntry}) {
        Task* t = Shutter(entry, 7); // no charge of group 7: it bursts at once
        ASSERT_NE(t, nullptr);
        Step(t);
        ASSERT_EQ(t->entity->action, 1);
        for (int frame = 1; frame <= 6; ++frame) {
            Step(t);
            EXPECT_EQ(t->entity->index, frame);
            ASSERT_EQ(t->exec, ShutterExec) << frame;
            EXPECT_EQ(t->setEntry->flags & kPlacementPresent, kPlacementPresent) << frame;
        }
        Step(t); // the seventh
        EXPECT_EQ(t->exec, TaskDelete);
        EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0);
        TaskDelete(t);
    }
}

TEST_F(WbShutterExec, AReloadAfterTheBurstComesBackBurstWithoutScore) {
    Charge(0, 3); // would hold a shut one
    Task* t = Shutter(WbShutEntry, 3, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entity->action, 1);
    Step(t);
    EXPECT_EQ(t->entity->index, 1);
    EXPECT_EQ(t->entity->command & 0x80, 0x80);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(Listed(t));
}

TEST_F(WbShutterExec, RadarsTurnTheirDishByTheirStepAFrame) {
    struct Row {
        TaskFunc entry;
        std::uint16_t start;
        int frames;
        std::uint16_t angle;
    };
    const Row rows[] = {
        {WbRaderEntry, 0, 1, 0x90},         {WbRaderEntry, 0, 455, 0xFFF0}, // 455 frames: a turn, nearly
        {WbRaderEntry, 0, 456, 0x0080},     {WbRaderSEntry, 0, 1, 0x100},
        {WbRaderSEntry, 0, 255, 0xFF00},    {WbRaderSEntry, 0, 256, 0}, // 256 frames: a whole turn
        {WbRaderSEntry, 0xFFFF, 1, 0x00FF},
    };
    for (const Row& r : rows) {
        Task* t = PlaceKept(r.entry, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        t->exec(t);
        t->entity->counter = r.start;
        for (int i = 0; i < r.frames; ++i) Step(t);
        EXPECT_EQ(t->entity->counter, r.angle) << r.frames;
        TaskDelete(t);
    }
}

TEST_F(WbShutterExec, AShotDishBreaksOnceAndFliesOffAfterItsFourthFrame) {
    Task* t = PlaceKept(WbRaderSEntry, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    t->exec(t);
    ASSERT_EQ(t->exec, RadarSExec);
    CollisionInfo* c = t->entity->colli;
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->shapeCount, 2);
    Task* target = t->firstChild;
    ASSERT_NE(target, nullptr);
    for (int i = 0; i < 5; ++i) Step(t);
    EXPECT_EQ(t->entity->index, 0);
    EXPECT_EQ(c->shapes[1].flags & kShapeDisabled, 0u);
    EXPECT_EQ(Score, 0);
    EXPECT_TRUE(Listed(t));
    // The lock-on fire destroys the target, which tells the radar.
    target->exec(target);
    target->entity->flags |= 0x4;
    target->exec(target);
    ASSERT_EQ(t->entity->command & 1, 1);
    Step(t);
    EXPECT_EQ(Score, 20);
    EXPECT_NE(c->shapes[1].flags & kShapeDisabled, 0u); // the dish no longer collides
    EXPECT_EQ(c->shapes[0].flags & kShapeDisabled, 0u); // the base still does
    EXPECT_TRUE(Listed(t));
    EXPECT_EQ(t->entity->index, 2);
    // The display draws the dish while the counter is at most 4.
    Step(t);
    EXPECT_EQ(t->entity->index, 3);
    Step(t);
    EXPECT_EQ(t->entity->index, 4);
    Step(t);
    EXPECT_EQ(t->entity->index, 5);
    // The counter stops at 100; the break scores once.
    for (int i = 0; i < 94; ++i) Step(t);
    EXPECT_EQ(t->entity->index, 99);
    Step(t);
    EXPECT_EQ(t->entity->index, 100);
    Step(t);
    EXPECT_EQ(t->entity->index, 100);
    EXPECT_EQ(Score, 20);
    EXPECT_TRUE(Listed(t));
}

TEST_F(WbShutterExec, ARadarReloadedBrokenHasNoDishNorTargetAndNoNewScore) {
    Task* t = PlaceKept(WbRaderSEntry, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    t->setEntry->user = 1;
    t->exec(t);
    EXPECT_EQ(t->firstChild, nullptr);
    ASSERT_NE(t->entity->colli, nullptr);
    EXPECT_NE(t->entity->colli->shapes[1].flags & kShapeDisabled, 0u);
    EXPECT_EQ(t->entity->command & 1, 1);
    EXPECT_EQ(t->entity->index, 10);
    Step(t);
    EXPECT_EQ(t->entity->index, 11);
    EXPECT_EQ(Score, 0);
    EXPECT_TRUE(Listed(t));
}

TEST_F(WbShutterExec, TheRadarsReleaseKeepsItBrokenOnlyOnceBroken) {
    struct Row {
        std::int16_t index;
        std::uint8_t user;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {100, 1}};
    for (const Row& r : rows) {
        PlacementEntry entry{};
        EntityData e{};
        e.index = r.index;
        Task task{};
        task.entity = &e;
        task.setEntry = &entry;
        RadarSDestroy(&task);
        EXPECT_EQ(entry.user, r.user) << r.index;
    }
}

} // namespace o_wb_shutter_test
