// Each pod carrier robot placed on the enemy course with a player: it is
// placed with its pods, sees the player ahead and releases them, the pods
// drift, home in and blow up, the robot goes back to its patrol, a robot
// placed again after the release has no pods, and a player's attack destroys
// it (its score, the bomb puff's stand-in task and the freed drive item).
// Every block goes back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/namie/e_namie.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <algorithm>

namespace e_namie_course_test {

int PodCount(const Task* robot) {
    int n = 0;
    if (!robot || !robot->firstChild) return 0;
    const Task* t = robot->firstChild;
    do {
        if (t->exec == PodExec) ++n;
        t = t->next;
    } while (t != robot->firstChild);
    return n;
}

// The placement row has a live task / is still to be placed.
bool Loaded() { return PlacementCount > 0 && (PlacementTable[0].flags & kPlacementLoaded); }
bool Present() { return PlacementCount > 0 && (PlacementTable[0].flags & kPlacementPresent); }

int PodsIn(const Task* robot, std::uint8_t state) {
    int n = 0;
    if (!robot || !robot->firstChild) return 0;
    const Task* t = robot->firstChild;
    do {
        if (t->exec == PodExec && t->entity->action == state) ++n;
        t = t->next;
    } while (t != robot->firstChild);
    return n;
}

class NamieCourseTest : public enemycourse::EnemyCourseTest {
protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        savedScore_ = Score;
        Score = 0;
    }
    void TearDown() override {
        Score = savedScore_;
        EnemyCourseTest::TearDown();
    }
    std::uint32_t savedScore_ = 0;
};

TEST_F(NamieCourseTest, PlacedReleasesItsPodsAndDiesToAnAttack) {
    const struct {
        const char* what;
        ObjectListEntry row;
        float variant;
        int pods;
        std::uint32_t score;
    } rows[] = {
        {"E NAMIE 3", {kTaskEntity, 2, 4, 0.0f, EnemyNamieExec, "E NAMIE"}, 0.0f, 3, 100},
        {"E NAMIE 6", {kTaskEntity, 2, 4, 0.0f, EnemyNamieExec, "E NAMIE"}, 1.0f, 6, 200},
        {"E AKAHIGE 6", {kTaskEntity, 2, 4, 0.0f, EnemyAkahigeExec, "E AKAHIGE"}, 1.0f, 6, 200},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Score = 0;
        Task* player = AddPlayer(0, {60.0f, 0.0f, 0.0f});
        ASSERT_NE(player, nullptr);
        Place(r.row, {0.0f, 25.0f, 0.0f}, {0, 0, 0}, {r.variant, 0.0f, 40.0f});
        Step(2);
        Task* robot = Placed();
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(PodCount(robot), r.pods);

        // The player is ahead and near: the pods go.
        int frames = 0;
        while (robot->entity->action != kCarrierAttack && frames++ < 10) Step();
        ASSERT_EQ(robot->entity->action, kCarrierAttack);
        EXPECT_TRUE(robot->setEntry->flags & kCarrierPodsUsed);
        Step(3);
        EXPECT_EQ(PodCount(robot), r.pods) << "released pods stay the robot's children";

        // They drift, home in and blow up; the robot patrols again.
        bool patrolledAgain = false;
        int homing = 0;
        for (frames = 0; frames < 700 && PodCount(robot) > 0; ++frames) {
            Step();
            patrolledAgain |= robot->entity->action == kCarrierPatrol;
            homing = std::max(homing, PodsIn(robot, kPodHoming));
        }
        EXPECT_EQ(PodCount(robot), 0);
        EXPECT_TRUE(patrolledAgain);
        EXPECT_GT(homing, 0) << "pods reached the homing state";
        EXPECT_GE(frames, kPodDriftFrames);
        EXPECT_EQ(Placed(), robot);

        // Out of range it goes; back in range it comes back without pods.
        player->entity->pos = {1200.0f, 0.0f, 0.0f};
        Step(2);
        EXPECT_FALSE(Loaded());
        player->entity->pos = {60.0f, 0.0f, 0.0f};
        Step(2);
        robot = Placed();
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(PodCount(robot), 0);

        // An attacking player under its body destroys it (the body shape
        // raised to the robot's height: the player keeps to the ground).
        CollisionShape& bodyShape = player->entity->colli->shapes[0];
        bodyShape.damage = 0xE0 | 1;
        bodyShape.centre.y = 20.0f;
        for (frames = 0; frames < 60 && robot->entity->action < kCarrierDying; ++frames) {
            qzVector body;
            CollisionShapeWorldCenter(robot->entity, &robot->entity->colli->shapes[0], &body);
            player->entity->pos = {body.x, 0.0f, body.z};
            Step();
        }
        EXPECT_GE(robot->entity->action, kCarrierDying);
        EXPECT_EQ(Score, r.score);
        EXPECT_EQ(CountTasks("dmyEnemy"), 1);
        EXPECT_EQ(CountTasks("MurakDrive"), 1);
        Step(2);
        EXPECT_FALSE(Loaded());
        EXPECT_FALSE(Present()) << "retired: not placed again";
        ExpectReleased();
    }
}

} // namespace e_namie_course_test
