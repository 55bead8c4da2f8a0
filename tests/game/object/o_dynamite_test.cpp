// Dynamite: the registration table by placement row and kind, what blows it
// up, the explosion's score, count and retirement, and the table's reset at
// each stage's set-up.
#include "src/object/o_dynamite.h"

#include "src/collision/c_colli.h"
#include "src/core/vibration.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

class DynamiteTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        DynamiteTableReset();
        DynamiteBlastCount = 0;
    }
    void TearDown() override {
        ObjectTest::TearDown();
        DynamiteTableReset();
        DynamiteBlastCount = 0;
    }
    // A dynamite of `kind` at the point, its placement row one of `rows`.
    Task* Dynamite(int kind, qzVector at = {0, 0, 0}) {
        Task* t = Place(ObjectDynamite, at, {}, {static_cast<std::int32_t>(kind), 0, 0});
        t->setEntry->entry = &rows[used++];
        return t;
    }
    static EnemyWork* Enemy(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    SetEntry rows[90]{};
    int used = 0;
};

TEST_F(DynamiteTest, CountsByKindIncludingUnloaded) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* near = Dynamite(3);
    Task* far = Dynamite(3, {5000, 0, 0});
    Dynamite(0x105);  // the kind is the low byte: 5
    Frame(2);
    EXPECT_FALSE(Alive(far));  // clipped at once, still registered
    EXPECT_TRUE(Alive(near));
    EXPECT_EQ(DynamiteCountByKind(3), 2);
    EXPECT_EQ(DynamiteCountByKind(5), 1);
    EXPECT_EQ(DynamiteCountByKind(0x105), 0);
    Frame(3);  // registering again is a no-op
    EXPECT_EQ(DynamiteCountByKind(3), 2);
    near->entity->flags |= kEntityHurt;
    Enemy(near)->catcher = 0;
    Frame();
    EXPECT_EQ(DynamiteCountByKind(3), 1);
}

TEST_F(DynamiteTest, The81stRegistrationIsDropped) {
    for (int i = 0; i < kDynamiteSlots + 1; ++i) Dynamite(1, {5000, 0, 0});
    Frame();
    EXPECT_EQ(DynamiteCountByKind(1), kDynamiteSlots);
    for (const DynamiteEntry& d : DynamiteTable) EXPECT_NE(d.entry, &rows[kDynamiteSlots]);
}

TEST_F(DynamiteTest, WhatBlowsItUp) {
    struct Case {
        bool hurt;
        int attacker;
        int touchKind;  // -1: no touch
        bool blows;
    } cases[] = {
        {true, 0, -1, true},    {true, 1, -1, true},   {true, 2, -1, false}, {true, 0xFF, -1, false},
        {false, 0, -1, false},  {false, 0xFF, 7, true}, {false, 0xFF, 6, false}, {false, 0xFF, 8, false},
    };
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    for (const Case& c : cases) {
        Task* t = Dynamite(2);
        Frame();
        Task* toucher = nullptr;
        if (c.touchKind >= 0) {
            toucher = TaskCreateWithWork(kTaskEntity, 3, nullptr, "toucher");
            toucher->entity->mode = static_cast<std::uint8_t>(c.touchKind);
            Touch(t, toucher);
        }
        if (c.hurt) t->entity->flags |= kEntityHurt;
        Enemy(t)->catcher = static_cast<std::uint8_t>(c.attacker);
        Frame();
        EXPECT_EQ(t->entity->index, c.blows ? 1 : 0) << c.hurt << " " << c.attacker << " " << c.touchKind;
        EXPECT_EQ(DynamiteCountByKind(2), c.blows ? 0 : 1);
        if (toucher) TaskDelete(toucher);
        t->setEntry->flags |= kPlacementPresent;  // so the deletion is not taken for a retirement
        TaskDelete(t);
        DynamiteTableReset();
    }
    (void)player;
}

TEST_F(DynamiteTest, ExplosionScoresCountsAndRetires) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* t = Dynamite(4);
    Frame();
    const std::uint32_t score = Score;
    t->entity->flags |= kEntityHurt;
    Enemy(t)->catcher = 1;
    Frame();
    EXPECT_EQ(Score, score + 100);
    EXPECT_EQ(DynamiteBlastCount, 1);
    EXPECT_EQ(t->entity->action, 1);
    EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0);
    Frame(19);
    EXPECT_EQ(t->entity->index, 20);
    EXPECT_TRUE(Alive(t));
    Frame(2);  // index passes 20, then the retirement deletes it
    EXPECT_FALSE(Alive(t));
    EXPECT_EQ(Score, score + 100);  // the deletion of an exploded one adds nothing
    EXPECT_EQ(DynamiteBlastCount, 1);
}

TEST_F(DynamiteTest, RetiredFromOutsideScoresAndUnregisters) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* t = Dynamite(9);
    Task* clipped = Dynamite(9);
    Frame();
    const std::uint32_t score = Score;
    ObjectRetire(t);
    clipped->entity->pos = {5000, 0, 0};  // a distance clip keeps it registered
    Frame(2);
    EXPECT_FALSE(Alive(t));
    EXPECT_FALSE(Alive(clipped));
    EXPECT_EQ(Score, score + 100);
    EXPECT_EQ(DynamiteCountByKind(9), 1);
}

TEST_F(DynamiteTest, AStageSetUpEmptiesTheTable) {
    Dynamite(6, {5000, 0, 0});
    Frame();
    ASSERT_EQ(DynamiteCountByKind(6), 1);
    ASSERT_EQ(SetObject(nullptr, nullptr), 1);
    EXPECT_EQ(DynamiteCountByKind(6), 0);
    for (const DynamiteEntry& d : DynamiteTable) EXPECT_EQ(d.entry, nullptr);
    SetObjectDelete();
}

} // namespace
