// A jet walker of the path-flying robots on the enemy course: it waits unseen
// until player 1 walks into its trigger sphere, flies the library's flight
// path and hovers at its end shooting, and a player that attacks it destroys
// it for its score; the robot is not placed again, and every block it made
// goes back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/path/e_path.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace e_path_course_test {

const ObjectListEntry kPathRow = {kTaskEntity, 2, 5, 1000000.0f, EnemyPath, "E PATH"};

int BulletsOf(const Task* t) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == EnemyBulletExec) ++n;
    return n;
}

class EPathCourseTest : public enemycourse::EnemyCourseTest {
  protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        savedScore_ = Score;
        Score = 0;
    }
    void TearDown() override {
        Score = savedScore_;
        EnemyCourseTest::TearDown();
        for (const PathRecord*& p : EPathPaths) p = nullptr;
        for (const qzObject*& m : EPathModels) m = nullptr;
        for (EnemyMotionEntry& e : EPathMotionTable) e.motion = nullptr;
    }
    std::uint32_t savedScore_ = 0;
};

TEST_F(EPathCourseTest, AWalkerWaitsFliesHoversShootsAndIsDestroyed) {
    Task* player = AddPlayer(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(player, nullptr);
    player->entity->colli->shapes[0].damage = 0xE0 | 3;
    // Variant 2 hovering at the end of path 0, its stretch the whole path;
    // trigger radius 0.1 x 400 + 10 = 50 about the placement point.
    Place(kPathRow, {100.0f, -10.0f, 0.0f}, {0x0012, 0, 0x0005}, {0.1f, 0.0f, 0.0f});
    Step();
    Task* robot = Placed();
    ASSERT_NE(robot, nullptr);
    EntityData* e = robot->entity;
    ASSERT_EQ(e->action, kEPathWait);
    ASSERT_NE(static_cast<const EPathRecord*>(robot->work4)->path, nullptr) << "the library's path";
    Step(10);
    EXPECT_EQ(e->action, kEPathWait) << "nobody near its trigger sphere";
    EXPECT_EQ(BulletsOf(robot), 0);

    player->entity->pos = {60.0f, 0.0f, 0.0f};
    Step();
    ASSERT_EQ(e->action, kEPathFly);
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0) << "not placed again";
    EXPECT_NEAR(e->pos.x, 105.0f, 1e-3f);
    EXPECT_GE(BulletsOf(robot), 1) << "the stretch starts at the path's start";

    int frames = 0;
    while (e->action == kEPathFly && frames < 100) {
        Step();
        ++frames;
    }
    ASSERT_EQ(e->action, kEPathHover);
    EXPECT_NEAR(e->pos.x, 250.0f, 1.0f) << "the library's path ends its flight 150 along";

    // The player walks up to it and hits it with an attack above its defence.
    player->entity->pos = {e->pos.x - 4.0f, 0.0f, 0.0f};
    Step(2);
    EXPECT_EQ(e->action, kEPathDying);
    EXPECT_EQ(Score, 500u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    Step(3);
    EXPECT_EQ(PlacementTable[0].flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
    ExpectReleased();
}

} // namespace e_path_course_test
