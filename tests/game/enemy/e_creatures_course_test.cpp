// The path-following creature, the ghosts, the gun robot, the thrower and the
// rolling spiked enemy on the enemy course: each is placed, finds player 1,
// attacks (lasers, bullets, bombs, a chase), is destroyed by an attacking
// player for its points (with the stand-in task, the small animal or the
// drive item its kind leaves) and releases every block it made.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "graphics/motion/qz_motion.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/ghost/e_pathghost.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/enemy/saru/e_saru.h"
#include "src/enemy/uni/e_uni.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace e_creatures_course_test {

// A straight flight of 150 along +x in four points.
const PathPoint1 kCoursePoints[4] = {
    {0, 0, 50.0f, {0.0f, 0.0f, 0.0f}},
    {0, 0, 50.0f, {50.0f, 0.0f, 0.0f}},
    {0, 0, 50.0f, {100.0f, 0.0f, 0.0f}},
    {0, 0, 0.0f, {150.0f, 0.0f, 0.0f}},
};
// The length of 150 is the sum of the points' own stretches, 50 + 50 + 50 + 0, so the last point
// adds nothing. The path tables keep only this record's address, which is why it and its points
// have static storage.
const PathRecord kCoursePath = {kPathAngles, 4, 150.0f, kCoursePoints, nullptr};
// One motion stands in for each motion table entry the fixture fills. It is reset in SetUp, so no
// test sees what an earlier one left in it.
qzMotion g_courseMotion;

// Counts the direct children of a task that run a given exec; grandchildren are not looked at. A
// task with no children gives 0, since the walk then starts at null.
int Children(const Task* t, TaskFunc exec) {
    int n = 0;
    const Task* head = t->firstChild;
    // The siblings are linked in a ring, so the walk has to stop when the next one is the first
    // child again. Testing for null alone would loop forever.
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == exec) ++n;
    return n;
}

// Fills the global path and motion tables that the creatures read, so that they can run on the
// course without the data library being loaded by these tests. The helpers below put an attacking
// player on an enemy wherever it has moved to.
class CreaturesCourseTest : public enemycourse::EnemyCourseTest {
  protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        savedScore_ = Score;
        // The tests compare Score with whole totals such as 200, not with a difference, so each
        // has to start from 0.
        Score = 0;
        g_courseMotion = {};
        g_courseMotion.frameCount = 10;
        // The loop variable is a reference to the table's pointer. A plain copy would leave the
        // table itself unchanged.
        for (const PathRecord*& p : PathMurakPaths) p = &kCoursePath;
        for (const PathRecord*& p : PathGhostPaths) p = &kCoursePath;
        for (EnemyMotionEntry& m : SaruMotionTable) m.motion = &g_courseMotion;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = &g_courseMotion;
        PathMurakMotionTable[0].motion = &g_courseMotion;
    }
    // The base teardown runs while the tables are still filled, so whatever it ends can still
    // reach its path and motion. Only then are the globals set to null, so that a later test does
    // not pick up this fixture's data.
    void TearDown() override {
        Score = savedScore_;
        EnemyCourseTest::TearDown();
        for (const PathRecord*& p : PathMurakPaths) p = nullptr;
        for (const PathRecord*& p : PathGhostPaths) p = nullptr;
        for (EnemyMotionEntry& m : SaruMotionTable) m.motion = nullptr;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = nullptr;
        PathMurakMotionTable[0].motion = nullptr;
        // What the kinds read of the course's data library goes with it.
        PathMurakModel = nullptr;
        for (auto& set : GhostPartModels)
            for (const qzObject*& m : set) m = nullptr;
        for (const qzObject*& m : GhostPoseModels) m = nullptr;
        for (const qzMotion*& m : GhostPoseMotions) m = nullptr;
        GhostScareSecondMotion = nullptr;
        SaruModel = nullptr;
        E1000Model = nullptr;
        for (const qzObject*& m : UniModels) m = nullptr;
        UniSpikeModel = UniGlowModel = nullptr;
        UniSpikeMotion = nullptr;
    }
    // Player 1 with an attack above every defence.
    Task* Attacker(qzVector at) {
        Task* p = AddPlayer(0, at, 2);
        // This replaces the whole damage value of the first collision shape with 0xE3. A null
        // player is passed on to the caller untouched.
        if (p) p->entity->colli->shapes[0].damage = 0xE0 | 3;
        return p;
    }
    // Player 1 walks onto the enemy until its state becomes `dead` (or 60 frames).
    int WalkInto(Task* player, Task* enemy, std::uint8_t dead, float height = 0.0f) {
        // Moves the player 3 to the -x side of the enemy before every frame, so a flying or
        // chasing enemy cannot get away from the contact. Returns 1 once the state is reached and
        // 0 after 60 frames without it. The enemy's entity is read again after each step, so it
        // must still exist on the frame in which `dead` first shows.
        int frames = 0;
        while (enemy->entity->action != dead && frames < 60) {
            player->entity->pos = {enemy->entity->pos.x - 3.0f, enemy->entity->pos.y + height, enemy->entity->pos.z};
            Step();
            ++frames;
        }
        return enemy->entity->action == dead;
    }
    std::uint32_t savedScore_ = 0;
};

TEST_F(CreaturesCourseTest, APathFollowingCreatureFliesFiresAndIsDestroyed) {
    const ObjectListEntry row = {kTaskEntity, 2, 5, 1000000.0f, EnemyPathMurak, "E PATHMURAK"};
    Task* player = Attacker({0.0f, 0.0f, 0.0f});
    // Trigger radius 0.1 x 400 + 10 = 50; speed 0.5 x 10 = 5; hover at the
    // end; lasers of speed 3; the stretch is the whole path.
    Place(row, {100.0f, 20.0f, 0.0f}, {0x0013, 0, 0x0003}, {0.1f, 0.0f, 0.5f});
    Step();
    Task* creature = Placed();
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(creature->entity->action, kPathMurakWait);
    // The player started about 102 away (100 along x, 20 in height), outside the trigger radius of
    // 50. This puts it 30 away at the same height, so the next frame must start the flight.
    player->entity->pos = {70.0f, 20.0f, 0.0f};
    Step();
    ASSERT_EQ(creature->entity->action, kPathMurakFly);
    Step();
    EXPECT_EQ(Children(creature, EnemyLaserExec), 2) << "a pair of lasers on its first frame in flight";
    // At a speed of 5 the path of 150 takes 30 frames, so 40 leaves room. The loop also ends as
    // soon as the creature leaves the flying state.
    for (int i = 0; i < 40 && creature->entity->action == kPathMurakFly; ++i) Step();
    EXPECT_EQ(creature->entity->action, kPathMurakHover);
    ASSERT_TRUE(WalkInto(player, creature, kPathMurakDying, 20.0f)) << "onto its head";
    EXPECT_EQ(Score, 200u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    EXPECT_EQ(CountTasks("MurakDrive"), 1);
    Step(3);
    ExpectReleased();
}

TEST_F(CreaturesCourseTest, AChasingGhostIsDestroyedAndFadesAway) {
    const ObjectListEntry row = {kTaskEntity, 2, 5, 1000000.0f, EnemyGhost, "E GHOST"};
    Task* player = Attacker({0.0f, 0.0f, 0.0f});
    Place(row, {40.0f, 10.0f, 0.0f}, {}, {2.0f, 10.0f, 0.0f});
    Step();
    Task* ghost = Placed();
    ASSERT_NE(ghost, nullptr);
    // The ghost is at (40, 10) and the player at the origin, about 41.2 apart, so no move of the
    // player is needed to start the chase.
    Step();
    EXPECT_EQ(ghost->entity->action, kGhostChase) << "player 1 within 60";
    ASSERT_TRUE(WalkInto(player, ghost, kGhostVanish));
    EXPECT_EQ(Score, 100u);
    // The loop asks Placed() again each frame and does not read `ghost`, because the task behind
    // that pointer goes away during the fade.
    for (int i = 0; i < 60 && Placed(); ++i) Step();
    EXPECT_EQ(Placed(), nullptr) << "faded and gone";
    ExpectReleased();
}

TEST_F(CreaturesCourseTest, APathFollowingGhostFliesAndFadesWhenHit) {
    const ObjectListEntry row = {kTaskEntity, 2, 5, 1000000.0f, EnemyPathGhost, "E PATHGHOST"};
    Task* player = Attacker({0.0f, 0.0f, 0.0f});
    Place(row, {100.0f, 10.0f, 0.0f}, {0x0010, 0, 0}, {0.1f, 0.0f, 0.5f});
    Step();
    Task* ghost = Placed();
    ASSERT_NE(ghost, nullptr);
    // From about 100.5 away the player comes to 30 away at the ghost's height, which sets it
    // flying within the next five frames.
    player->entity->pos = {70.0f, 10.0f, 0.0f};
    Step(5);
    EXPECT_EQ(ghost->entity->action, kPathGhostFly);
    // A height of -5 holds the player below the ghost's position, where the creature above was met
    // from 20 over it.
    ASSERT_TRUE(WalkInto(player, ghost, kPathGhostFading, -5.0f));
    EXPECT_EQ(Score, 200u);
    for (int i = 0; i < 80 && Placed(); ++i) Step();
    EXPECT_EQ(Placed(), nullptr);
    ExpectReleased();
}

TEST_F(CreaturesCourseTest, AGunRobotFiresBurstsAndIsDestroyed) {
    const ObjectListEntry row = {kTaskEntity, 2, 5, 1000000.0f, EnemyE1000, "E 1000"};
    Task* player = Attacker({0.0f, 0.0f, 0.0f});
    Place(row, {40.0f, 0.0f, 0.0f}, {0x0002, 0, 60}, {0.0f, 2.0f, 0.0f});
    Step();
    Task* robot = Placed();
    ASSERT_NE(robot, nullptr);
    Step();
    ASSERT_EQ(robot->entity->action, kE1000Aim);
    int bullets = 0;
    // The wait ends on the first frame that shows any bullet. The count of 2 therefore also proves
    // that both guns fire in the same frame; guns firing one after the other would give 1.
    for (int i = 0; i < 200 && !bullets; ++i) {
        Step();
        bullets = Children(robot, EnemyBulletExec);
    }
    EXPECT_EQ(bullets, 2) << "both guns";
    ASSERT_TRUE(WalkInto(player, robot, kE1000Retire));
    EXPECT_EQ(Score, 200u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    EXPECT_EQ(CountTasks("Minimal_Exec"), 1);
    ExpectReleased();
}

TEST_F(CreaturesCourseTest, AThrowerThrowsABombAndIsDestroyed) {
    const ObjectListEntry row = {kTaskEntity, 2, 5, 1000000.0f, EnemySaru, "E SARU"};
    Task* player = Attacker({60.0f, 0.0f, 0.0f});
    Place(row, {60.0f, 0.0f, 0.0f}, {0x0000, 0, 20}, {0.0f, 0.0f, 0.0f});
    Step();
    Task* saru = Placed();
    ASSERT_NE(saru, nullptr);
    int frames = 0;
    // The thrown bomb is looked up through the thrower itself each frame. If none appears in 300
    // frames the loop still ends, and the check after it reports the null.
    while (!SaruThrown(saru) && frames < 300) {
        Step();
        ++frames;
    }
    EXPECT_NE(SaruThrown(saru), nullptr) << "a bomb thrown at player 1";
    ASSERT_TRUE(WalkInto(player, saru, kSaruDead));
    EXPECT_EQ(Score, 100u);
    EXPECT_EQ(CountTasks("Minimal_Exec"), 1);
    ExpectReleased();
}

TEST_F(CreaturesCourseTest, ARollingSpikedEnemyChasesAndIsDestroyedWithItsBalls) {
    const ObjectListEntry row = {kTaskEntity, 2, 5, 1000000.0f, EnemyUni, "E UNI"};
    Task* player = Attacker({0.0f, 0.0f, 0.0f});
    Place(row, {50.0f, 0.0f, 0.0f}, {0, 0x8000, 0}, {0.0f, 0.0f, 0.0f});
    Step();
    Task* uni = Placed();
    ASSERT_NE(uni, nullptr);
    int frames = 0;
    // The enemy needs some frames before it chases, so the test waits for the state and does not
    // count on an exact frame. The bound of 100 turns a missing chase into a failed check instead
    // of an endless loop.
    while (uni->entity->action != kUniChase && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(uni->entity->action, kUniChase);
    ASSERT_TRUE(WalkInto(player, uni, kUniDead));
    EXPECT_EQ(Score, 100u);
    // Two more frames pass before the small animal is counted; for the robot and the thrower it is
    // counted on the frame the death state shows.
    Step(2);
    EXPECT_EQ(CountTasks("Minimal_Exec"), 1);
    ExpectReleased();
}

} // namespace e_creatures_course_test
