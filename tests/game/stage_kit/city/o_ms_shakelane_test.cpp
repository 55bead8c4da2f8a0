// The city streets' shaking lanes on the shared engine: the registry's
// slots (mod 17, first column wins), the debris puffs' counts, and lanes of
// each kind driven by a column with a player inside it: when a collapsing
// lane lights up and falls, where a fall ends, a lane that fades away, and a
// frozen game that keeps every lane still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ms_shakelane.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace o_ms_shakelane_test {

TEST(MsShakeLane, SumSineTermsRepeatsEvery65536AndStartsAtZero) {
    const SineTerm4 bounce[4] = {{11261, 0.2f}, {3712, 0.19f}, {526, 0.3f}, {137, 0.2f}};
    EXPECT_EQ(SumSineTerms4(0, bounce), 0.0f);
    EXPECT_EQ(SumSineTerms4(65536, bounce), 0.0f);
    for (const std::int32_t t : {1, 121, 30000, 65535})
        EXPECT_EQ(SumSineTerms4(t, bounce), SumSineTerms4(t + 65536, bounce)) << t;
}

TEST(MsShakeLane, DebrisPointsOfTheShakingCounts) {
    struct Row {
        int count, point;
    };
    const Row rows[] = {{55, -1}, {56, -1}, {57, 1}, {58, -1}, {59, 2}, {61, 3}, {63, 4},
                        {65, 5},  {66, -1}, {67, -1}, {77, -1}, {79, -1}, {120, -1}};
    for (const Row& r : rows) EXPECT_EQ(ShakeLaneDebrisPoint(r.count), r.point) << r.count;
}

class MsShakeLaneRun : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        shape_.kind = kShapeSphere;
        info_.shapes = &shape_;
        info_.shapeCount = 1;
        player_.colli = &info_;
        PlayerEntities[0] = &player_;
    }
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        StageFrozen = 0;
        TaskTest::TearDown(); // the columns' destructors empty the registry
    }
    // A column at the origin of radius 50 naming slot rotX.
    Task* Column(std::int32_t rotX) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, ShakeControllerEntry, "SCOL");
        t->entity->rot.x = rotX;
        t->entity->scale.x = 40.0f;
        t->exec(t);
        return t;
    }
    // A lane with its placement entry (placed at y with that depth).
    Task* Lane(TaskFunc entry, std::int32_t rotX, std::int32_t rotZ, float y, float depth, bool fellBefore = false) {
        row_ = {};
        row_.position[1] = y;
        row_.parameters[1] = depth;
        placement_ = {};
        placement_.entry = &row_;
        placement_.unloadRange = 1.0e9f;
        placement_.user = fellBefore ? 1 : 0;
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, entry, "SLANE");
        t->setEntry = &placement_;
        t->entity->rot.x = rotX;
        t->entity->rot.z = rotZ;
        t->entity->pos = {30.0f, y, 0.0f};
        t->entity->scale.y = depth;
        t->exec(t);
        return t;
    }
    // One frame of the level's tasks: the column first, then the lanes.
    static void Frame(Task*, Task*) { TaskRunLevel(2); }
    static bool LaneLives() {
        Task* head = TaskLevelHeads[2];
        if (!head) return false;
        Task* t = head;
        do {
            if (t->name && std::string(t->name) == "SLANE") return true;
            t = t->next;
        } while (t != head);
        return false;
    }
    SetEntry row_{};
    PlacementEntry placement_{};
    EntityData player_{};
    CollisionShape shape_{};
    CollisionInfo info_{};
};

TEST_F(MsShakeLaneRun, TheFirstColumnOfASlotKeepsIt) {
    Task* first = Column(5);
    Task* second = Column(22); // 22 mod 17 = 5
    EXPECT_EQ(RhColumnAt(5), first);
    EXPECT_NE(RhColumnAt(5), second);
    Task* third = Column(0x111); // low byte 0x11 = 17 -> slot 0
    EXPECT_EQ(RhColumnAt(0), third);
    EXPECT_EQ(ShakeRegistryAdd(17, second), 1) << "slot 17 exists in the table";
    EXPECT_EQ(ShakeRegistryAdd(18, second), 0);
    EXPECT_EQ(ShakeRegistryAdd(-1, second), 0);
}

// Kind 0: waits, shakes, lights up at count 70 and falls at 120.
TEST_F(MsShakeLaneRun, CollapsingLaneLightsAt70AndFallsAt120) {
    Task* column = Column(3);
    Task* lane = Lane(ShakeLaneEntry, 3, 0, 0.0f, 100.0f);
    int litAt = -1, fallAt = -1;
    for (int f = 0; f < 200 && fallAt < 0; ++f) {
        Frame(column, lane);
        const int c = column->entity->counter;
        if (litAt < 0 && lane->spare1.i) litAt = c;
        if (lane->entity->action == kRhLaneFalling) fallAt = c;
        if (fallAt < 0 && c > 0) {
            EXPECT_EQ(lane->entity->action, kRhLaneAboutToFall) << c;
        }
    }
    EXPECT_EQ(litAt, 70);
    EXPECT_EQ(fallAt, 120);
}

TEST_F(MsShakeLaneRun, LanesOfEachKindAndTheirEnds) {
    struct Row {
        TaskFunc entry;
        std::int32_t rotX, rotZ;
        float depth;
        std::uint8_t firstMode; // after the column notices the player
        std::uint8_t end;       // after 600 frames (255: the lane is gone)
    };
    const Row rows[] = {
        {ShakeLaneEntry, 4, 0, 100.0f, kRhLaneAboutToFall, kRhLaneDown},
        {ShakeLaneEntry, 4, 4, -40.0f, kRhLaneAboutToFall, 255}, // fades after landing
        {ShakeLaneEntry, 4, 0, 0.0f, kRhLaneAboutToFall, 255},
        // Tilted down to 15 degrees it stops asking for the shake, so the
        // column's count never passes 150 and the lane stays tilting.
        {ShakeLaneEntry, 4, 2, 0.0f, kRhLaneTilting, kRhLaneTilting},
        {ShakeLaneEntry, 4, 5, 0.0f, kRhLaneWaiting, kRhLaneWaiting},
        {ShakeLaneEntry, 4, 0x10 | 1, 30.0f, kRhLaneAboutToFall, kRhLaneDown}, // only the low four bits
        {ShakeLane2Entry, 0x3004, 0, 0.0f, kRhLaneSeesaw, kRhLaneSeesaw},       // kind from bits 12-15
        {ShakeLane2Entry, 0x0004, 3, 60.0f, kRhLaneAboutToFall, kRhLaneDown},   // rotation z is a pitch
    };
    for (const Row& r : rows) {
        TaskTest::TearDown();
        TaskTest::SetUp();
        Task* column = Column(4);
        Task* lane = Lane(r.entry, r.rotX, r.rotZ, 20.0f, r.depth);
        Frame(column, lane);
        EXPECT_EQ(lane->entity->action, r.firstMode) << r.rotX << " " << r.rotZ;
        for (int f = 0; f < 600 && LaneLives(); ++f) Frame(column, lane);
        EXPECT_EQ(LaneLives(), r.end != 255) << r.rotX << " " << r.rotZ;
        if (r.end == 255) continue;
        EXPECT_EQ(lane->entity->action, r.end) << r.rotX << " " << r.rotZ;
        if (r.end == kRhLaneDown) {
            EXPECT_EQ(lane->entity->pos.y, 20.0f - r.depth) << r.rotX << " " << r.rotZ;
            EXPECT_EQ(lane->entity->scale.y, 0.0f);
            EXPECT_EQ(placement_.user, 1) << "the fall is remembered";
        }
    }
}

// A lane that fell before comes back down at once: at rest when its depth
// is positive, else fading away again.
TEST_F(MsShakeLaneRun, ALaneThatFellBeforeComesBackDown) {
    struct Row {
        float depth;
        std::uint8_t mode;
    };
    const Row rows[] = {{100.0f, kRhLaneDown}, {-40.0f, kRhLaneFading}, {0.0f, kRhLaneFading}};
    for (const Row& r : rows) {
        TaskTest::TearDown();
        TaskTest::SetUp();
        Column(4);
        Task* lane = Lane(ShakeLaneEntry, 4, 0, 20.0f, r.depth, true);
        EXPECT_EQ(lane->entity->action, r.mode) << r.depth;
        EXPECT_EQ(lane->entity->pos.y, 20.0f - std::fabs(r.depth)) << r.depth;
    }
}

// A lane without a column in its slot stays still, and a frozen game keeps
// a shaking lane where it is.
TEST_F(MsShakeLaneRun, NoColumnOrAFrozenGameKeepsTheLaneStill) {
    Task* column = Column(6);
    Task* alone = Lane(ShakeLaneEntry, 7, 0, 20.0f, 50.0f);
    Task* lane = Lane(ShakeLaneEntry, 6, 0, 20.0f, 50.0f);
    for (int f = 0; f < 30; ++f) Frame(column, lane);
    EXPECT_EQ(alone->entity->action, kRhLaneWaiting);
    EXPECT_EQ(lane->entity->action, kRhLaneAboutToFall);
    const std::uint16_t count = column->entity->counter;
    StageFrozen = 1;
    for (int f = 0; f < 200; ++f) Frame(column, lane);
    EXPECT_EQ(lane->entity->action, kRhLaneAboutToFall);
    EXPECT_EQ(column->entity->counter, count);
    EXPECT_EQ(lane->entity->pos.y, 20.0f);
}

} // namespace o_ms_shakelane_test

namespace o_ms_shakelane_test {

// A lane with no placement entry (made by code, not placed) still falls its
// whole depth: it used to stop at the height where the last step would have
// overshot.
TEST_F(MsShakeLaneRun, ALaneWithoutPlacementFallsItsWholeDepth) {
    for (const float depth : {100.0f, 37.5f, -60.0f}) {
        TaskTest::TearDown();
        TaskTest::SetUp();
        Column(4);
        Task* lane = Lane(ShakeLaneEntry, 4, 0, 20.0f, depth);
        lane->setEntry = nullptr;
        float lowest = 20.0f;
        for (int f = 0; f < 600 && LaneLives(); ++f) {
            TaskRunLevel(2);
            if (LaneLives()) lowest = std::fmin(lowest, lane->entity->pos.y);
        }
        EXPECT_NEAR(lowest, 20.0f - std::fabs(depth), 1e-3f) << depth;
    }
}

} // namespace o_ms_shakelane_test
