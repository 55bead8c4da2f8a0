// The creature enemy on the enemy course with the library's models: a
// standing creature finds player 1, reaches for it with its arms, and a
// player that attacks it destroys it for its score with the puff and the
// drive item; a large creature wakes, releases its brood, and its death takes
// every small creature with it. The creature is not placed again, and every
// block either made goes back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/murak/e_murak.h"
#include "src/world/set.h"

namespace e_murak_course_test {

const ObjectListEntry kMurakRow = {kTaskEntity, 2, 5, 562500.0f, EnemyMurak, "E MURAK"};

int Brood(const Task* t) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == MurakChildFall || c->exec == MurakChildHop || c->exec == MurakChildFuse) ++n;
    return n;
}

bool ArmsOut(const Task* t) {
    const CollisionInfo* info = t->entity->colli;
    for (int i = kMurakArmShapeA; i < info->shapeCount; ++i)
        if (!(info->shapes[i].flags & kShapeDisabled)) return true;
    return false;
}

class EMurakCourseTest : public enemycourse::EnemyCourseTest {
  protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        savedScore_ = Score;
        Score = 0;
    }
    void TearDown() override {
        Score = savedScore_;
        EnemyCourseTest::TearDown();
        MurakModels = {};
        for (EnemyMotionEntry& e : MurakMotionTable) e.motion = nullptr;
    }
    std::uint32_t savedScore_ = 0;
};

TEST_F(EMurakCourseTest, AStandingCreatureFindsReachesAndIsDestroyed) {
    Task* player = AddPlayer(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(player, nullptr);
    // Form 0, near range 40 + 60 = 100, 30 frames between reaches.
    Place(kMurakRow, {60.0f, 0.0f, 0.0f}, {0, 0, 30}, {0.0f, 2.0f, 40.0f});
    Step();
    Task* creature = Placed();
    ASSERT_NE(creature, nullptr);
    EntityData* e = creature->entity;
    ASSERT_EQ(e->action, kMurakIdle);
    const auto* m = static_cast<const MurakWork*>(creature->work4);
    ASSERT_NE(m->model, nullptr) << "its own copy of the library's standing creature";
    ASSERT_NE(m->armRootA, nullptr);
    ASSERT_NE(m->armRootB, nullptr);

    Step();
    EXPECT_EQ(e->action, kMurakWaitReach) << "player 1 is near home";
    bool reached = false, armsOut = false;
    for (int i = 0; i < 60 && !armsOut; ++i) {
        Step();
        reached = reached || e->action == kMurakReach;
        armsOut = armsOut || ArmsOut(creature);
    }
    EXPECT_TRUE(reached);
    EXPECT_TRUE(armsOut) << "the arm capsules come on as the arms grow";

    // The player walks up to it and hits it with an attack above its defence.
    player->entity->colli->shapes[0].damage = 0xE0 | 3;
    player->entity->pos = {e->pos.x - 4.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3 && e->action != kMurakDead && e->action != kMurakRetire; ++i) Step();
    EXPECT_TRUE(e->action == kMurakDead || e->action == kMurakRetire);
    EXPECT_EQ(Score, 200u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    EXPECT_EQ(CountTasks("MurakDrive"), 1) << "the kind drops a drive item";
    EXPECT_FALSE(ArmsOut(creature)) << "its arms went in as it died";
    Step(3);
    EXPECT_EQ(PlacementTable[0].flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
    ExpectReleased();
}

TEST_F(EMurakCourseTest, ALargeCreatureWakesReleasesItsBroodAndTakesItAlongWhenItDies) {
    Task* player = AddPlayer(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(player, nullptr);
    // Form 6 placed 30 below the player's floor, hovering 10 up, five small
    // creatures in a box of half-width 100 about its placement.
    Place(kMurakRow, {5.0f, -30.0f, 0.0f}, {0x0032, 0, 0x0032}, {6.0f, 10.05f, 0.0f});
    Step();
    Task* creature = Placed();
    ASSERT_NE(creature, nullptr);
    EntityData* e = creature->entity;
    ASSERT_EQ(e->action, kMurakHidden);
    int frames = 0;
    while (e->action != kMurakAwake && frames < 100) {
        Step();
        ++frames;
    }
    ASSERT_EQ(e->action, kMurakAwake);
    EXPECT_EQ(PlacementTable[0].user, 1) << "it stays awake when placed again";
    for (int i = 0; i < 150 && static_cast<std::int16_t>(e->counter) < 5; ++i) Step();
    EXPECT_EQ(static_cast<std::int16_t>(e->counter), 5);
    Step(10);
    EXPECT_EQ(Brood(creature), 5) << "no more than its brood";

    player->entity->colli->shapes[0].damage = 0xE0 | 3;
    for (int i = 0; i < 60 && e->action < kMurakDead; ++i) {
        player->entity->pos = {e->pos.x + 2.0f, 0.0f, e->pos.z};
        Step();
    }
    ASSERT_GE(e->action, kMurakDead);
    EXPECT_EQ(Score, 200u);
    Step();
    EXPECT_EQ(Brood(creature), 0) << "every small creature went within a frame";
    Step(3);
    EXPECT_EQ(PlacementTable[0].flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
    ExpectReleased();
}

} // namespace e_murak_course_test
