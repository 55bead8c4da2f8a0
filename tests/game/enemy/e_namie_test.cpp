// The pod carrier robots' machines, one frame at a time on the enemy course:
// the robot's (state, input, next state) with the release cone's edge and the
// laser variant's timing, the pods' machine with its frame counts, blasts and
// the chain step, E AKAHIGE's variants and pod sounds, and the rotating sound
// owners of E NAMIE's pods (three pods, three voices, each stopped alone).
#include "tests/game/enemy/enemy_course_fixture.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/Spark/e_spark.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/namie/e_namie.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace e_namie_test {

// Only PlayerAt uses this, since std::cos and std::sin take radians while the rows give bearings
// in degrees.
constexpr float kDegToRad = 3.14159265f / 180.0f;

// Sound entries for 0x4011 to 0x401F: every id of the kind playable.
SeBankEntry g_entries[0x20];
// The table keeps a pointer to g_entries, so the entries that SetUp fills in later are seen
// through it. Its count of 0x20 covers indexes 0 to 0x1F, which includes 0x11 to 0x1F.
const SeBankTable g_table = {0x20, {0, 0, 0}, g_entries};

// Siblings form a ring, so the walk ends on coming back to head; the null test also ends a list
// that is not closed. The do-while counts head itself before comparing, and the recursion adds
// each sibling's whole subtree. A task whose exec was swapped for TaskDelete no longer counts
// under its old function.
int CountExec(Task* head, TaskFunc exec) {
    if (!head) return 0;
    int n = 0;
    Task* t = head;
    do {
        if (t->exec == exec) ++n;
        n += CountExec(t->firstChild, exec);
        t = t->next;
    } while (t && t != head);
    return n;
}
// The count runs over the whole task tree, so the tests take it before and after a call and
// compare the difference. That way tasks which were already there do not matter.
int CountAll(TaskFunc exec) {
    int n = 0;
    for (Task* head : TaskLevelHeads) n += CountExec(head, exec);
    return n;
}

// Looks at direct children only and keeps their list order, which the variant test relies on to
// match pod i with mount i. The result is a snapshot: its pointers go stale once Clear or
// TaskDelete runs.
std::vector<Task*> Pods(Task* robot) {
    std::vector<Task*> pods;
    if (!robot->firstChild) return pods;
    Task* t = robot->firstChild;
    do {
        if (t->exec == PodExec) pods.push_back(t);
        t = t->next;
    } while (t != robot->firstChild);
    return pods;
}

// The cast is unchecked, so the task passed in must be one whose work2 holds an EnemyWork. Here
// that means the robots and their pods.
EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }

// Gives each test a private sound state, a zero score and sound slot handling of its own, plus one
// player out of the robot's sight. Tests build a robot with Robot, force states, flags and
// counters on it or its pods, then call exec or PodExec by hand, so exactly one frame of one task
// runs at a time.
class NamieMachineTest : public enemycourse::EnemyCourseTest {
protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        // The globals are read before anything below changes them, because TearDown puts exactly
        // these values back.
        savedSe_ = SeState;
        savedSlot_ = PodSoundSlot;
        savedScore_ = Score;
        for (int i = 0; i < 0x20; ++i) g_entries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        se_ = new SeStateRecord{};
        // The fresh record is installed before the voices are reset and table 4 is set, so both
        // steps work on the test's record and leave the saved one alone.
        SeState = se_;
        SeVoicesReset();
        SeState->tables[4] = &g_table;
        // The sound tests start from slot 0: three releases must bring the slot round to 0 again,
        // and E AKAHIGE's pods must leave it there.
        PodSoundSlot = 0;
        player_ = AddPlayer(0, {300.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
    }
    // Clear comes first, while the test's sound record is still installed, because deleting a
    // robot stops its pods' sounds. SeState is pointed back at the saved record before se_ is
    // freed, so it never refers to freed memory.
    void TearDown() override {
        Clear();
        SeState = savedSe_;
        delete se_;
        PodSoundSlot = savedSlot_;
        Score = savedScore_;
        EnemyCourseTest::TearDown();
    }
    // Everything gone, and player 1 back where it started.
    void Clear() {
        // This deletes the player as well, so player_ must be taken anew from AddPlayer. Task
        // pointers a test obtained before calling Clear must not be used afterwards.
        TaskDeleteAll();
        player_ = AddPlayer(0, {300.0f, 0.0f, 0.0f});
    }
    // A robot made and run once (its creation) at `at`, facing +x.
    Task* Robot(TaskFunc exec, qzVector at, qzVector params, qzAngle3 rot = {0, 0, 0}) {
        // The task name stays the same for both kinds of robot; the exec function passed in
        // decides which kind it is.
        Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, "E NAMIE");
        if (!t) return nullptr;
        // Position, rotation and scale are the placement's input and have to be written before the
        // first exec. Creation reads the variant from scale.x and the pod box from rotation x and
        // z together with the fractions of scale.y and scale.z.
        t->entity->pos = at;
        t->entity->rot = rot;
        t->entity->scale = params;
        // One direct call performs the creation, which normally leaves the robot in kCarrierPatrol
        // with its pods attached. If the box record cannot be allocated it stays in
        // kCarrierCreate.
        exec(t);
        return t;
    }
    // Player 1 at `distance` from the robot, `degrees` off its facing.
    void PlayerAt(const Task* robot, float distance, float degrees) {
        // Positive degrees turn toward -z, and the distance is measured on the ground, with the
        // player at height 0. For a robot at the origin, 50 units at 29 degrees gives x = 43.7 and
        // z = -24.2. Player slot 0 must be filled.
        const qzVector& p = robot->entity->pos;
        PlayerEntities[0]->pos = {p.x + distance * std::cos(degrees * kDegToRad), 0.0f,
                                  p.z - distance * std::sin(degrees * kDegToRad)};
    }
    static int Playing(const void* owner, int id) {
        // SeFindVoice gives a negative index when the owner has no such voice. A voice that is
        // found but whose timer has run down to 0 also counts as silent.
        const int v = SeFindVoice(owner, id);
        return v >= 0 && SeState->voices[v].timer > 0;
    }

    Task* player_ = nullptr;
    // Owned by the fixture; SeState merely points at it between SetUp and TearDown.
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
    int savedSlot_ = 0;
    std::uint32_t savedScore_ = 0;
};

// --- The robot ---

enum RobotInput { kFarPlayer, kPlayerInSight, kPodsUsedMark, kPodReleased, kPodBlewUp, kBoltCharging };

// One row is one frame: the state, input and counter are forced on a freshly created robot, exec
// runs once, and next and lasers are what must be seen afterwards.
struct RobotRow {
    const char* what;
    TaskFunc exec;
    int variant;
    std::uint8_t state;
    RobotInput input;
    // Applies to every input except kFarPlayer, so the rows that set a mark also have the player
    // 50 units away at this bearing.
    float degrees;  // the player's bearing off the facing (in sight)
    int counter;    // the robot's frame counter before the frame
    std::uint8_t next;
    int lasers;     // bolts fired
};
// SCOPED_TRACE streams the row itself, so a failure names the case by its text.
std::ostream& operator<<(std::ostream& os, const RobotRow& r) { return os << r.what; }

// With the turn taken off, 29.0 - 4.22 = 24.78 degrees lies inside the 25.04 degree edge, while
// 29.5 - 4.22 = 25.28 lies outside. In the laser rows a counter of 29 steps to 30 and does not
// fire; 30 steps to 31, passes the interval and fires three bolts.
TEST_F(NamieMachineTest, RobotStateInputNextState) {
    // The facing turns 768 (4.22 degrees) toward the player before the cone
    // test: a player at 29.0 degrees is inside cos 25.04 deg = 0.906, at 29.5 outside.
    const RobotRow rows[] = {
        {"patrol, nobody in sight", EnemyNamieExec, 0, 1, kFarPlayer, 0.0f, 0, 1, 0},
        {"patrol, player straight ahead: release", EnemyNamieExec, 0, 1, kPlayerInSight, 0.0f, 0, 2, 0},
        {"patrol, player 29.0 deg off: inside the cone", EnemyNamieExec, 1, 1, kPlayerInSight, 29.0f, 0, 2, 0},
        {"patrol, player 29.5 deg off: outside", EnemyNamieExec, 1, 1, kPlayerInSight, 29.5f, 0, 1, 0},
        {"patrol, player behind", EnemyNamieExec, 2, 1, kPlayerInSight, 180.0f, 0, 1, 0},
        {"patrol, player ahead, pods used", EnemyNamieExec, 0, 1, kPodsUsedMark, 0.0f, 0, 1, 0},
        {"attack, pods still drifting", EnemyNamieExec, 0, 2, kPlayerInSight, 0.0f, 0, 2, 0},
        {"attack, a pod started homing", EnemyNamieExec, 0, 2, kPodReleased, 0.0f, 0, 1, 0},
        {"patrol, an attached pod blew up", EnemyNamieExec, 0, 1, kPodBlewUp, 0.0f, 0, 3, 0},
        {"attack, an attached pod blew up", EnemyNamieExec, 0, 2, kPodBlewUp, 0.0f, 0, 3, 0},
        {"dying", EnemyNamieExec, 0, 3, kFarPlayer, 0.0f, 0, 4, 0},
        // The laser variant: interval 30 (rotation z); the counter steps first.
        {"laser patrol, nobody in sight: counter held at 0", EnemyNamieExec, 3, 1, kFarPlayer, 0.0f, 40, 1, 0},
        {"laser patrol, counter reaches 30", EnemyNamieExec, 3, 1, kPlayerInSight, 0.0f, 29, 1, 0},
        {"laser patrol, counter passes 30: fire", EnemyNamieExec, 3, 1, kPlayerInSight, 0.0f, 30, 2, 3},
        {"laser patrol, a bolt charging", EnemyNamieExec, 3, 1, kBoltCharging, 0.0f, 30, 1, 0},
        {"laser attack, counter reaches 30", EnemyNamieExec, 3, 2, kPlayerInSight, 0.0f, 29, 2, 0},
        {"laser attack, counter passes 30", EnemyNamieExec, 3, 2, kPlayerInSight, 0.0f, 30, 1, 0},
        {"laser attack, a bolt charging", EnemyNamieExec, 3, 2, kBoltCharging, 0.0f, 30, 2, 0},
        {"laser patrol, player ahead: the pods stay", EnemyNamieExec, 3, 1, kPlayerInSight, 0.0f, 0, 1, 0},
        // E AKAHIGE: the same machine without the laser.
        {"akahige patrol, player ahead: release", EnemyAkahigeExec, 1, 1, kPlayerInSight, 0.0f, 0, 2, 0},
        {"akahige attack, a pod started homing", EnemyAkahigeExec, 0, 2, kPodReleased, 0.0f, 0, 1, 0},
    };
    for (const RobotRow& r : rows) {
        SCOPED_TRACE(r);
        Task* robot = Robot(r.exec, {0.0f, 20.0f, 0.0f}, {static_cast<float>(r.variant), 0.0f, 40.0f},
                            {0, 0, r.variant == 3 ? 30 : 0});
        ASSERT_NE(robot, nullptr);
        EntityData* e = robot->entity;
        // Creation must be over before a state is forced, otherwise the frame under test would be
        // the creation frame.
        ASSERT_EQ(e->action, kCarrierPatrol);
        // The player outlives the rows, so it is moved on every pass, and no row inherits the
        // bearing of the one before.
        if (r.input == kFarPlayer) PlayerEntities[0]->pos = {300.0f, 0.0f, 0.0f};
        else PlayerAt(robot, 50.0f, r.degrees);
        e->action = r.state;
        e->counter = static_cast<std::uint16_t>(r.counter);
        // The used mark sits in the robot's work block, whereas the three inputs below are bits in
        // the entity's flags.
        if (r.input == kPodsUsedMark) Work(robot)->auxS1 = 1;
        if (r.input == kPodReleased) e->flags |= kCarrierPodReleased;
        if (r.input == kPodBlewUp) e->flags |= kCarrierDestroyed;
        if (r.input == kBoltCharging) e->flags |= kCarrierBoltCharging;
        robot->exec(robot);
        EXPECT_EQ(e->action, r.next);
        // The bolts are children of the robot, so its child list is enough to count them. As each
        // row has a new robot, the number is what this single frame fired.
        EXPECT_EQ(CountExec(robot->firstChild, EnemyLaserExec), r.lasers);
        if (r.input == kBoltCharging) {
            // The mark holds the robot back for one frame only: it is cleared when read, so a bolt
            // that is still charging has to set it again.
            EXPECT_FALSE(e->flags & kCarrierBoltCharging) << "the charging mark is taken";
        }
        if (r.input == kPodReleased) {
            EXPECT_FALSE(e->flags & kCarrierPodReleased) << "the release mark is taken";
        }
        TaskDelete(robot);
    }
}

// Retiring does not delete the robot inside the call. It swaps exec for TaskDelete, which is why
// the task can still be read here.
TEST_F(NamieMachineTest, RetiringRobotDeletesItself) {
    Task* robot = Robot(EnemyNamieExec, {0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    ASSERT_NE(robot, nullptr);
    robot->entity->action = kCarrierRetire;
    robot->exec(robot);
    EXPECT_EQ(robot->exec, TaskDelete);
}

// The parameter is cut to a whole number, so 1.9 acts as 1. A value outside the kind's range falls
// back to variant 0: E NAMIE knows 0 to 3, E AKAHIGE 0 and 1. The score follows the pod count, 100
// for each three pods.
TEST_F(NamieMachineTest, VariantsGivePodsAndScores) {
    const struct {
        const char* what;
        TaskFunc exec;
        float parameter;
        int pods;
        std::uint32_t score;
    } rows[] = {
        {"namie 0", EnemyNamieExec, 0.0f, 3, 100},     {"namie 1.9", EnemyNamieExec, 1.9f, 6, 200},
        {"namie 2", EnemyNamieExec, 2.0f, 9, 300},     {"namie 3: laser", EnemyNamieExec, 3.0f, 3, 100},
        {"namie 4 is 0", EnemyNamieExec, 4.0f, 3, 100}, {"namie -1 is 0", EnemyNamieExec, -1.0f, 3, 100},
        {"akahige 0", EnemyAkahigeExec, 0.0f, 3, 100}, {"akahige 1", EnemyAkahigeExec, 1.0f, 6, 200},
        {"akahige 2 is 0", EnemyAkahigeExec, 2.0f, 3, 100},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Task* robot = Robot(r.exec, {0.0f, 20.0f, 0.0f}, {r.parameter, 0.0f, 40.0f});
        ASSERT_NE(robot, nullptr);
        const std::vector<Task*> pods = Pods(robot);
        // A wrong count stops the test here, before the loop below indexes pods up to r.pods.
        ASSERT_EQ(static_cast<int>(pods.size()), r.pods);
        for (int i = 0; i < r.pods; ++i) {
            EXPECT_EQ(pods[i]->entity->command, i) << "mount";
            EXPECT_EQ(pods[i]->entity->rot.z, PodMounts[i].roll);
        }
        Score = 0;
        // This is the bit an attached pod sets on its robot when it blows up. The same frame that
        // sees it moves to kCarrierDying and adds the score, so Score is zeroed just before.
        robot->entity->flags |= kCarrierDestroyed;
        robot->exec(robot);
        EXPECT_EQ(robot->entity->action, kCarrierDying);
        EXPECT_EQ(Score, r.score);
        Clear();
    }
}

// Each of the two rotations packs a signed centre in its high byte and a half width in its low
// byte, both in steps of 2 units. The box is laid around the robot's position, (10, 20, -30) here.
TEST_F(NamieMachineTest, PodBoxFromRotationsAndFractions) {
    // Rotation x 0xFE05: centre -2 x 2 = -4, half width 5 x 2 = 10; rotation z
    // 0x0304: centre 6, half width 8. Parameter 2 = 1.25: top 200 x 0.25 up;
    // parameter 3 = 40.5: bottom 200 x 0.5 down.
    Task* robot = Robot(EnemyNamieExec, {10.0f, 20.0f, -30.0f}, {0.0f, 1.25f, 40.5f},
                        {static_cast<std::int32_t>(0xFE05), 0x4000, 0x0304});
    ASSERT_NE(robot, nullptr);
    const auto* box = static_cast<const PodBox*>(robot->work4);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->valid, 1);
    // In x the box is 10 - 4 = 6 plus and minus 10, giving 16 and -4. In z it is -30 + 6 = -24
    // plus and minus 8, giving -16 and -32.
    EXPECT_FLOAT_EQ(box->xMax, 16.0f);
    EXPECT_FLOAT_EQ(box->xMin, -4.0f);
    EXPECT_FLOAT_EQ(box->zMax, -16.0f);
    EXPECT_FLOAT_EQ(box->zMin, -32.0f);
    // Upward 20 + 200 x 0.25 = 70, downward 20 - 200 x 0.5 = -80.
    EXPECT_FLOAT_EQ(box->yMax, 70.0f);
    EXPECT_FLOAT_EQ(box->yMin, -80.0f);
    const EnemyWork* w = Work(robot);
    EXPECT_FLOAT_EQ(w->auxV1.y, 61.25f);
    // The range is kept squared: parameter 3 of 40.5 gives a range of 100.5.
    EXPECT_FLOAT_EQ(w->sightRange2, 100.5f * 100.5f);
    EXPECT_FLOAT_EQ(robot->entity->scale.y, 2.0f);
    // The two rotations carried box data, not angles, so creation clears them; otherwise the robot
    // would stand tilted by the packed values.
    EXPECT_EQ(robot->entity->rot.x, 0);
    EXPECT_EQ(robot->entity->rot.z, 0);
    // Only one of the two rotations: no box.
    Task* other = Robot(EnemyNamieExec, {0.0f, 20.0f, 0.0f}, {0.0f, 1.25f, 40.5f}, {0x0105, 0, 0});
    ASSERT_NE(other, nullptr);
    // The box record is allocated even when it does not apply, so code that looks at the box must
    // test valid before using its limits.
    EXPECT_EQ(static_cast<const PodBox*>(other->work4)->valid, 0);
}

// --- The pods ---

enum PodInput { kNothing, kRobotAttacks, kHitByPlayer, kHitByCatchingShot, kBlastNearby,
                kOutOfBox, kRobotGone };

// For rows that start in a blast, kind is input as well as expectation: it is written to the pod
// before the frame and must still be there afterwards.
struct PodRow {
    const char* what;
    int variant;
    std::uint8_t state;
    PodInput input;
    int counter;
    float size, fade; // blast size and fade (blasts)
    std::uint8_t next; // 0xFF: deleted
    std::uint8_t kind; // entity byte 1 afterwards (blasts)
};
std::ostream& operator<<(std::ostream& os, const PodRow& r) { return os << r.what; }

TEST_F(NamieMachineTest, PodStateInputNextState) {
    constexpr std::uint8_t kGone = 0xFF;
    const PodRow rows[] = {
        {"attached, robot patrols", 0, 0, kNothing, 0, 0, 0, 0, 0},
        {"attached, robot attacks: released", 0, 0, kRobotAttacks, 0, 0, 0, 1, 0},
        {"attached to the laser robot, robot attacks", 3, 0, kRobotAttacks, 0, 0, 0, 0, 0},
        {"attached, a player hits it: small blast", 0, 0, kHitByPlayer, 0, 0, 0, 4, 5},
        {"attached, a catching shot: ignored", 0, 0, kHitByCatchingShot, 0, 0, 0, 0, 0},
        {"attached, an explosion: large blast", 0, 0, kBlastNearby, 0, 0, 0, 3, 1},
        {"drifting 179 frames", 0, 1, kNothing, 179, 0, 0, 1, 0},
        {"drifting 180 frames: homing", 0, 1, kNothing, 180, 0, 0, 2, 0},
        {"drifting out of its box: blast", 0, 1, kOutOfBox, 10, 0, 0, 3, 1},
        {"drifting, hit by a player: small blast", 0, 1, kHitByPlayer, 10, 0, 0, 4, 5},
        {"homing 299 frames", 0, 2, kNothing, 299, 0, 0, 2, 0},
        {"homing 300 frames: blast", 0, 2, kNothing, 300, 0, 0, 3, 1},
        {"homing out of its box: blast", 0, 2, kOutOfBox, 10, 0, 0, 3, 1},
        {"large blast growing", 0, 3, kNothing, 0, 24.0f, 0.0f, 3, 1},
        {"large blast fading", 0, 3, kNothing, 0, 25.0f, -0.9f, 3, 1},
        {"large blast faded out", 0, 3, kNothing, 0, 25.0f, -0.96f, kGone, 1},
        {"small blast fading", 0, 4, kNothing, 0, 6.0f, -0.9f, 4, 5},
        {"small blast faded out", 0, 4, kNothing, 0, 6.0f, -0.96f, kGone, 5},
        {"robot destroyed", 0, 1, kRobotGone, 10, 0, 0, kGone, 0},
    };
    for (const PodRow& r : rows) {
        SCOPED_TRACE(r);
        // A box of +-100 around the robot in x and z, from 20 below to 50 above.
        Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {static_cast<float>(r.variant), 1.25f, 40.1f},
                            {0x0032, 0, 0x0032});
        // The low byte 0x32 is 50, doubled to a half width of 100. In height the fractions give
        // 100 + 200 x 0.25 = 150 at the top and 100 - 200 x 0.1 = 80 at the bottom.
        ASSERT_NE(robot, nullptr);
        Task* pod = Pods(robot).at(0);
        EntityData* e = pod->entity;
        EnemyWork* w = Work(pod);
        e->action = r.state;
        e->counter = static_cast<std::uint16_t>(r.counter);
        // Forcing a blast state skips the transition that normally prepares it, so the kind, the
        // size in scale.x, the fade in scale.y and the empty display are set by hand.
        if (r.state >= kPodBlast) {
            e->command = r.kind;
            e->scale = {r.size, r.fade, 0.0f};
            pod->display = PodEmptyDisplay;
        }
        Task* hitter = nullptr;
        switch (r.input) {
        // An attached pod learns of the attack by reading its robot's state. The robot itself is
        // not run in this test.
        case kRobotAttacks: robot->entity->action = kCarrierAttack; break;
        case kHitByPlayer: hitter = player_; break;
        case kHitByCatchingShot: {
            // A bare task with no exec is enough: the pod only examines what hit it. It gets a
            // collision block of its own, and mode 6 is what makes the pod ignore the hit.
            hitter = TaskCreateWithWork(kTaskEntity, 2, nullptr, "shot");
            const CollisionShape s = {0, kShapeSphere, 0, 0, 0, {0, 0, 0}, 1.0f, 0, 0, 0, 0, 0, 0};
            CollisionInit(hitter, &s, 1, 1);
            hitter->entity->mode = 6;
            break;
        }
        // The hit flag is set with no entry in the hit list, and that leads to the large blast. A
        // hit with the player listed leads to the small one.
        case kBlastNearby: e->flags |= kEnemyEntityHit; break;
        // One unit beyond the box's x limit of 100.
        case kOutOfBox: e->pos.x = 101.0f; break;
        case kRobotGone: robot->entity->flags |= kCarrierDestroyed; break;
        default: break;
        }
        // Reproduces what a collision pass would leave on the pod: the flag, the hitter in the
        // first entry and a count of 1.
        if (hitter) {
            e->flags |= kEnemyEntityHit;
            e->colli->hits[0] = {0, 0, 0, hitter};
            e->colli->hitCount = 1;
        }
        const int sparksBefore = CountAll(SparkExecute);
        PodExec(pod);
        if (r.next == kGone) {
            EXPECT_EQ(pod->exec, TaskDelete);
        } else {
            EXPECT_NE(pod->exec, TaskDelete);
            EXPECT_EQ(e->action, r.next);
            if (r.next >= kPodBlast) {
                EXPECT_EQ(e->command, r.kind);
                EXPECT_EQ(pod->display, PodEmptyDisplay);
            }
        }
        // Sparks appear on entering a blast, not while it goes on, so rows that already start in a
        // blast are left out of both spark checks.
        if (r.state < kPodBlast && r.next == kPodBlast) {
            EXPECT_EQ(CountAll(SparkExecute) - sparksBefore, 20);
        }
        if (r.state < kPodBlast && r.next == kPodSmallBlast) {
            EXPECT_EQ(CountAll(SparkExecute) - sparksBefore, 8);
        }
        if (r.input == kRobotAttacks && r.next == kPodDrifting) {
            EXPECT_FALSE(e->colli->shapes[0].flags & 0x100000) << "P0 meets its own list once released";
        }
        // The robot acts on this flag in its own next frame, where it goes to kCarrierDying from
        // patrol or attack alike.
        if (r.state == kPodAttached && (r.next == kPodBlast || r.next == kPodSmallBlast)) {
            EXPECT_TRUE(robot->entity->flags & kCarrierDestroyed) << "an attached pod takes its robot along";
        }
        // The first pod to start homing reports it with this mark, which lets the attacking robot
        // return to its patrol.
        if (r.state == kPodDrifting && r.next == kPodHoming) {
            EXPECT_TRUE(robot->entity->flags & kCarrierPodReleased);
        }
        (void)w;
        Clear();
    }
}

// A large blast grows by 1 a frame, a small one by 0.04. Growth is not clamped: 24.5 goes to 25.5.
// The second shape and the collision radius must follow the drawn size, or the blast would hit
// over a different area than it shows.
TEST_F(NamieMachineTest, ABlastSizeGrowsItsShapeAndBounds) {
    const struct {
        std::uint8_t state;
        float size, after;
    } rows[] = {{kPodBlast, 5.0f, 6.0f}, {kPodBlast, 24.5f, 25.5f}, {kPodSmallBlast, 5.0f, 5.04f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
        Task* pod = Pods(robot).at(0);
        pod->entity->action = r.state;
        pod->entity->scale = {r.size, 0.0f, 0.0f};
        PodExec(pod);
        EXPECT_FLOAT_EQ(pod->entity->scale.x, r.after);
        EXPECT_FLOAT_EQ(pod->entity->colli->shapes[1].a, r.after);
        EXPECT_FLOAT_EQ(pod->entity->colli->radius, r.after);
        Clear();
    }
}

// A joined blast has the kind of an own blast plus 8: 9 for 1 in the air, 8 for 0 on the floor.
// Joining needs a large blast of kind 0 or 1, nearby and less than 15 frames old. It saves the 20
// sparks, while the explosion is made either way.
TEST_F(NamieMachineTest, ChainStepJoinsAFreshBlastNearby) {
    const struct {
        const char* what;
        float apart;
        int age;            // frames into the first pod's blast
        std::uint8_t firstKind;
        bool onFloor;
        std::uint8_t kind;  // the second pod's
        int sparks;
    } rows[] = {
        {"29 apart, 14 frames in: joins", 29.0f, 14, 1, false, 9, 0},
        {"31 apart: its own blast", 31.0f, 14, 1, false, 1, 20},
        {"15 frames in: its own blast", 29.0f, 15, 1, false, 1, 20},
        {"joining on the floor", 29.0f, 0, 0, true, 8, 0},
        {"own blast on the floor", 31.0f, 0, 0, true, 0, 20},
        {"the other a small blast (kind 5): own", 10.0f, 0, 5, false, 1, 20},
        {"the other joined (kind 9): own", 10.0f, 0, 9, false, 1, 20},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A box of +-100 in x and z, its floor at 80.
        Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {0.0f, 1.25f, 40.1f}, {0x0032, 0, 0x0032});
        const std::vector<Task*> pods = Pods(robot);
        Task* first = pods.at(0);
        Task* second = pods.at(1);
        first->entity->action = kPodBlast;
        first->entity->command = r.firstKind;
        first->entity->counter = static_cast<std::uint16_t>(r.age);
        // 79 lies one unit under the box's floor at 80, which selects the floor kinds.
        const float y = r.onFloor ? 79.0f : 100.0f;
        first->entity->pos = {0.0f, y, 0.0f};
        first->display = PodEmptyDisplay;
        // Without a player to steer for, the homing pod moves 2.4 along +x
        // before it looks round.
        PlayerEntities[0] = nullptr;
        // Homing with its counter already at the limit makes the second pod blow up in this very
        // frame. For the first row it starts at 29 - 2.4 = 26.6 and is 29 units away when it looks
        // for a blast to join.
        second->entity->action = kPodHoming;
        second->entity->counter = kPodHomingFrames;
        second->entity->pos = {r.apart - 2.4f, y, 0.0f};
        const int sparks = CountAll(SparkExecute);
        const int explosions = CountAll(EnemyExplosionExec);
        // The first pod is not run, so its age and kind are still the row's values when the second
        // one examines it.
        PodExec(second);
        EXPECT_EQ(second->entity->action, kPodBlast);
        EXPECT_EQ(second->entity->command, r.kind);
        EXPECT_EQ(CountAll(SparkExecute) - sparks, r.sparks);
        EXPECT_EQ(CountAll(EnemyExplosionExec) - explosions, 1);
        Clear();
    }
}

TEST_F(NamieMachineTest, APodThatTouchesNothingBlowsUpAfter180And300Frames) {
    // No box, and no player to steer for: the pod flies straight along +x,
    // high over the course, and meets nothing.
    Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    Task* pod = Pods(robot).at(0);
    PlayerEntities[0] = nullptr;
    // The pod is released by seeing its robot attack. The loop puts the robot back to patrol after
    // the first frame, which shows that a released pod no longer depends on that state.
    robot->entity->action = kCarrierAttack;
    int frames = 0;
    std::uint8_t seen[5] = {};
    // The limit of 600 only stops a pod that never blows up; the expected run is 481 frames.
    for (; frames < 600 && pod->entity->action < kPodBlast; ++frames) {
        PodExec(pod);
        seen[pod->entity->action] = 1;
        if (frames == 0) robot->entity->action = kCarrierPatrol;
    }
    EXPECT_TRUE(seen[kPodDrifting]);
    EXPECT_TRUE(seen[kPodHoming]);
    EXPECT_EQ(pod->entity->action, kPodBlast);
    // One frame releases it; the 180th drifting frame starts the homing, the
    // 300th homing frame the blast.
    EXPECT_EQ(frames, 1 + 180 + 300);
}

// --- Sounds ---

TEST_F(NamieMachineTest, ThreePodsOwnThreeSoundsAndEachStopsAlone) {
    Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    ASSERT_NE(robot, nullptr);
    robot->entity->action = kCarrierAttack;
    // Each pod is released on this frame and starts 0x4012 under the next slot's owner, so the
    // three pods take slots 0, 1 and 2 in turn.
    for (Task* pod : Pods(robot)) PodExec(pod);
    const void* owners[3];
    for (int slot = 0; slot < 3; ++slot) {
        owners[slot] = PodSoundOwner(robot->entity, slot);
        EXPECT_EQ(Playing(owners[slot], 0x4012), 1) << "slot " << slot;
    }
    EXPECT_NE(owners[0], owners[1]);
    EXPECT_NE(owners[1], owners[2]);
    // Another robot's owners are its own.
    Task* other = Robot(EnemyNamieExec, {50.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_NE(PodSoundOwner(other->entity, a), owners[b]);
    // Stopping the middle owner shows that neither neighbour shares its voice.
    SeStopOwned(owners[1], 0x4012);
    EXPECT_EQ(Playing(owners[0], 0x4012), 1);
    EXPECT_EQ(Playing(owners[1], 0x4012), 0);
    EXPECT_EQ(Playing(owners[2], 0x4012), 1);
    EXPECT_EQ(PodSoundSlot, 0) << "the slot wrapped from 2 to 0";
    // The robot's deletion stops every slot.
    TaskDelete(robot);
    // Slot 1 is not looked at again, as it was already silenced above.
    EXPECT_EQ(Playing(owners[0], 0x4012), 0);
    EXPECT_EQ(Playing(owners[2], 0x4012), 0);
}

TEST_F(NamieMachineTest, AkahigePodsPlayTheirSoundsAtThePod) {
    Task* robot = Robot(EnemyAkahigeExec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    ASSERT_NE(robot, nullptr);
    robot->entity->action = kCarrierAttack;
    const std::vector<Task*> pods = Pods(robot);
    for (Task* pod : pods) PodExec(pod);
    for (Task* pod : pods) {
        // The owner is the pod's own task here, not a slot of the robot, so each pod keeps a
        // separate voice without any rotation.
        const int v = SeFindVoice(pod, 0x4012);
        ASSERT_GE(v, 0);
        EXPECT_EQ(SeState->voices[v].volume, 10);
        EXPECT_EQ(SeState->voices[v].flags & kSePositional, kSePositional);
    }
    EXPECT_EQ(Playing(PodSoundOwner(robot->entity, 1), 0x4012), 0);
    EXPECT_EQ(PodSoundSlot, 0) << "the rotating slots are E NAMIE's";
    // Homing starts after the drift: 0x4013 once at the pod, at volume 90.
    for (Task* pod : pods) {
        ASSERT_EQ(pod->entity->action, kPodDrifting);
        // Setting the counter to the drift limit lets the next call start the homing without
        // running the whole drift.
        pod->entity->counter = kPodDriftFrames;
        PodExec(pod);
        ASSERT_EQ(pod->entity->action, kPodHoming);
        const int v = SeFindVoice(pod, 0x4013);
        ASSERT_GE(v, 0);
        EXPECT_EQ(SeState->voices[v].volume, 90);
        EXPECT_EQ(SeState->voices[v].flags & kSeDistanceVolume, kSeDistanceVolume) << "at the pod";
        EXPECT_EQ(SeState->voices[v].timer, 120) << "played once, not held on";
    }
}

} // namespace e_namie_test

namespace e_namie_test {

// The allocator in place before the failing one, and whether the pod box's
// allocation (tagged with the kind's source) fails.
const AllocatorTable* g_savedAllocator = nullptr;
// Switched while the table is installed, so one test can see the allocation fail and then succeed.
bool g_failBox = false;
// Size and source tag must both match before the request is refused. The robot's task and work
// blocks therefore still come from the saved allocator, and only the box record is missing.
void* MaybeFailingAlloc(std::size_t size, const char* file, int line) {
    if (g_failBox && size == sizeof(PodBox) + kBlockHeaderSize && file && std::string(file) == "Enemy/namie/e_namie") return nullptr;
    return g_savedAllocator->alloc(size, file, line);
}
// Blocks are handed through to the allocator they came from, so they can still be freed normally
// after the saved table is back. g_savedAllocator must be set before this table is installed,
// because all four functions go through it.
void PassFree(void* block, const char* file, int line) { g_savedAllocator->free(block, file, line); }
void* PassCalloc(std::size_t count, std::size_t size) { return g_savedAllocator->calloc(count, size); }
void* PassRealloc(void* block, std::size_t size) { return g_savedAllocator->realloc(block, size); }
const AllocatorTable kMaybeFailing = {MaybeFailingAlloc, PassFree, PassCalloc, PassRealloc};

TEST_F(NamieMachineTest, WithoutItsBoxRecordTheRobotTriesAgainNextFrame) {
    g_savedAllocator = GameAllocator;
    AllocatorInstall(&kMaybeFailing);
    g_failBox = true;
    Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    ASSERT_NE(robot, nullptr);
    // A failed box leaves the creation unfinished as a whole: the state does not advance and no
    // pods are made, so the retry cannot add a second set.
    EXPECT_EQ(robot->entity->action, kCarrierCreate);
    EXPECT_EQ(robot->work4, nullptr);
    EXPECT_EQ(Pods(robot).size(), 0u);
    g_failBox = false;
    robot->exec(robot);
    AllocatorInstall(g_savedAllocator);
    EXPECT_EQ(robot->entity->action, kCarrierPatrol);
    EXPECT_NE(robot->work4, nullptr);
    EXPECT_EQ(Pods(robot).size(), 3u);
}

// The stop is set only after creation, on a robot, a drifting pod and a growing blast. Without it
// the blast would go from 10 to 11 in its frame and both counters would step.
TEST_F(NamieMachineTest, WhileTimeStopsNothingMovesOrCountsButDamageStillKills) {
    Task* robot = Robot(EnemyNamieExec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    ASSERT_NE(robot, nullptr);
    const std::vector<Task*> pods = Pods(robot);
    Task* drifting = pods.at(0);
    Task* blasting = pods.at(1);
    drifting->entity->action = kPodDrifting;
    drifting->entity->counter = 5;
    blasting->entity->action = kPodBlast;
    blasting->entity->scale = {10.0f, 0.0f, 0.0f};
    robot->entity->counter = 7;
    const qzVector robotAt = robot->entity->pos;
    const qzVector podAt = drifting->entity->pos;
    TimeStopMask = 1;
    robot->exec(robot);
    PodExec(drifting);
    PodExec(blasting);
    EXPECT_EQ(robot->entity->counter, 7);
    EXPECT_FLOAT_EQ(robot->entity->pos.x, robotAt.x);
    EXPECT_FLOAT_EQ(robot->entity->pos.y, robotAt.y);
    EXPECT_EQ(drifting->entity->counter, 5);
    EXPECT_FLOAT_EQ(drifting->entity->pos.x, podAt.x);
    EXPECT_FLOAT_EQ(blasting->entity->scale.x, 10.0f);
    // The destroyed mark is still acted on during the stop, so a robot that is hit dies without
    // waiting for time to run again.
    robot->entity->flags |= kCarrierDestroyed;
    robot->exec(robot);
    TimeStopMask = 0;
    EXPECT_EQ(robot->entity->action, kCarrierDying);
}

// The mark on the placement entry is what makes a robot placed again come back without pods.
// Deleting a linked pod sets it for E NAMIE alone.
TEST_F(NamieMachineTest, OnlyANamiePodWithALockOnLinkMarksThePlacement) {
    auto* savedHook = EnemyLockOnReleaseHook;
    // With the hook empty, deleting a linked pod calls nothing outside this test; it is put back
    // after the last row.
    EnemyLockOnReleaseHook = nullptr;
    const struct {
        const char* what;
        TaskFunc exec;
        bool linked;
        bool marked;
    } rows[] = {
        {"namie pod, linked", EnemyNamieExec, true, true},
        {"namie pod, free", EnemyNamieExec, false, false},
        {"akahige pod, linked", EnemyAkahigeExec, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        PlacementEntry entry{};
        Task* robot = Robot(r.exec, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
        ASSERT_NE(robot, nullptr);
        robot->setEntry = &entry;
        Task* pod = Pods(robot).at(0);
        pod->entity->action = kPodHoming;
        // The player merely serves as a link that is not null.
        if (r.linked) Work(pod)->lockOnMarker = player_;
        TaskDelete(pod);
        EXPECT_EQ((entry.flags & kCarrierPodsUsed) != 0, r.marked);
        // The entry lives on this loop's stack, so the robot lets go of it before its own
        // deletion, which must not write to it.
        robot->setEntry = nullptr;
        TaskDelete(robot);
    }
    EnemyLockOnReleaseHook = savedHook;
}

} // namespace e_namie_test
