// The path-flying robots: what they take from the placement, the trigger
// sphere, their state machine (state, input, next state), the positions along
// a path over frames (turned, mirrored), the slow-down before a hover, the
// shooting stretch, the backward walker's facing and jets, the enemy-frame
// point turns, the score, and the path kept whole in the fourth work area.
#include "src/enemy/path/e_path.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/path/e_path_point.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace e_path_test {

// The test path: 50 along +x, then 40, 40 and 10 along +z. The robot flies
// its first three segments (to 130 units) and the path is 140 long.
const PathPoint1 kPoints[5] = {
    {0, 0, 50.0f, {0.0f, 0.0f, 0.0f}},   {0, 0, 40.0f, {50.0f, 0.0f, 0.0f}}, {0, 0, 40.0f, {50.0f, 0.0f, 40.0f}},
    {0, 0, 10.0f, {50.0f, 0.0f, 80.0f}}, {0, 0, 0.0f, {50.0f, 0.0f, 90.0f}},
};
// Each point holds the length of the segment that starts at it, so five points make four segments
// and the last length is 0. The stored 140 is 50 + 40 + 40 + 10 and must be changed together with
// the points.
const PathRecord kPath = {kPathAngles, 5, 140.0f, kPoints, nullptr};

qzMotion g_motion;
qzObject g_model;

// The three coordinates differ and none is zero, so a swapped axis or a forgotten placement offset
// shows in the expected positions.
constexpr qzVector kHome = {100.0f, 30.0f, 200.0f};

// Children form a ring: the last one's next is the head again, which ends the loop. A task without
// children has a null head and gives 0.
int CountChildren(const Task* t, TaskFunc exec) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == exec) ++n;
    return n;
}
// Walks the same ring as CountChildren and returns null when no child matches, so callers assert
// the count before they use the result.
const Task* FirstChild(const Task* t, TaskFunc exec) {
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == exec) return c;
    return nullptr;
}

class EPathTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The motion and the model are globals shared by the tests, so they are reset before the
        // table entries are pointed at them.
        g_motion = {};
        g_motion.frameCount = 10;
        g_model = {};
        for (const PathRecord*& p : EPathPaths) p = &kPath;
        for (const qzObject*& m : EPathModels) m = &g_model;
        for (EnemyMotionEntry& e : EPathMotionTable) e.motion = &g_motion;
        TimeStopMask = 0;
        Score = 0;
    }
    void TearDown() override {
        // Robots keep the path pointer they took at creation, so they are deleted before the
        // tables are emptied.
        TaskDeleteAll();
        for (const PathRecord*& p : EPathPaths) p = nullptr;
        for (const qzObject*& m : EPathModels) m = nullptr;
        for (EnemyMotionEntry& e : EPathMotionTable) e.motion = nullptr;
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // A robot made by its first run: rotation x `rx` (variant, bits, path),
    // path facing `ry`, stretch `rz`, parameters `params`.
    Task* Robot(int rx, int ry = 0, int rz = 0, qzVector params = {}) {
        // The placement's rotation carries parameters here and not angles. The first EnemyPath
        // call only creates the robot: it stays in the wait state even with a player inside its
        // trigger sphere, and the next Run is its first real frame.
        Task* t = Place(EnemyPath, kHome, params, {rx, ry, rz});
        if (t) EnemyPath(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static const EPathRecord* R(Task* t) { return static_cast<const EPathRecord*>(t->work4); }
    static void Run(Task* t) {
        // Clears the previous frame's collision queries, then calls whatever function the task
        // holds now. After the retire state that function is TaskDelete, so a further Run would
        // delete the task and t could not be used again.
        CollisionQueryReset();
        t->exec(t);
    }
    // A flying robot at distance `d` along the path.
    static void FlyingAt(Task* t, float d, int state = kEPathFly) {
        // Only the state and the distance change. The entity still stands at its old position
        // until the next Run places it on the path.
        t->entity->action = static_cast<std::uint8_t>(state);
        W(t)->auxV1.x = d;
    }
};

// Rotation x packs three fields: the low four bits are the variant, the next eight the option bits
// kept in index, and the top four the path. So 0xB012 is variant 2, bits 0x01, path 11, and auxB0
// becomes 0x2B. Values out of range fall back to 0 and are not masked: variant 0xF does not become
// 3, nor does path 0xC reach past the twelve paths.
TEST_F(EPathTest, CreationReadsVariantBitsAndPathFromRotationX) {
    struct Row {
        int rx;
        int variant, path;
        std::uint8_t index;
        int shapes;
        int motion;
    } rows[] = {
        {0x0000, 0, 0, 0x00, 1, 0},  {0x0001, 1, 0, 0x00, 1, 2},  {0x0002, 2, 0, 0x00, 5, 3},
        {0x0003, 3, 0, 0x00, 5, 4},  {0x0004, 0, 0, 0x00, 1, 0},  {0x000F, 0, 0, 0x00, 1, 0},
        {0x0150, 0, 0, 0x15, 1, 0},  {0xB012, 2, 11, 0x01, 5, 3}, {0xC003, 3, 0, 0x00, 5, 4},
        {0xF000, 0, 0, 0x00, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "rotation x 0x" << row.rx);
        EPathPaths[row.path] = &kPath;
        Task* t = Robot(row.rx);
        ASSERT_NE(W(t), nullptr);
        const EntityData* e = t->entity;
        EXPECT_EQ(W(t)->auxB0 >> 4, row.variant);
        EXPECT_EQ(W(t)->auxB0 & 0xF, row.path);
        EXPECT_EQ(e->index, row.index);
        EXPECT_EQ(e->colli->shapeCount, row.shapes);
        EXPECT_EQ(e->colli->type, 3);
        EXPECT_EQ(W(t)->motion.current, row.motion);
        EXPECT_EQ(W(t)->motion.object, &g_model);
        // The packed parameters must not stay behind as an angle, since the flight later writes
        // the robot's pitch here.
        EXPECT_EQ(e->rot.x, 0) << "cleared after creation";
        EXPECT_EQ(e->action, kEPathWait);
        EXPECT_EQ(R(t)->path, &kPath);
        TaskDeleteAll();
    }
}

// The whole parameters are kept as the home offset, while their fractions carry separate values:
// 3.25 gives the trigger radius, -2.03 the starting point 3 and 1.07 the extra shot delay 7.
// Rotation z holds the stretch, its first point in the high byte and its last in the low one, so
// 0x0103 is points 1 to 3, or 50 to 130 units.
TEST_F(EPathTest, CreationReadsFacingStretchStartAndParameters) {
    Task* t = Robot(0x0002, 0x12F4, 0x0103, {3.25f, -2.03f, 1.07f});
    const EntityData* e = t->entity;
    const EnemyWork* w = W(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->auxI1, 0x1200) << "the low byte of the facing goes";
    EXPECT_FLOAT_EQ(w->accel.x, 50.0f) << "the stretch starts at point 1";
    EXPECT_FLOAT_EQ(w->accel.y, 130.0f) << "and ends at point 3";
    EXPECT_FLOAT_EQ(w->auxV1.x, 130.0f) << "the flight starts at point round(|-0.03| x 100) = 3";
    EXPECT_FLOAT_EQ(w->auxV1.y, 110.0f) << "0.25 x 400 + 10";
    EXPECT_EQ(w->timer2, 7);
    EXPECT_FLOAT_EQ(w->homeOffset.x, 3.25f);
    EXPECT_FLOAT_EQ(w->homeOffset.y, -2.03f);
    EXPECT_FLOAT_EQ(w->homeOffset.z, 1.07f);
    EXPECT_EQ(w->turnStep, 0x400);
    EXPECT_EQ(w->flags & 0x14, 0x14);
    EXPECT_EQ(w->tag, 0xFF) << "no tag";
    EXPECT_EQ(e->rot.z, 0);
    EXPECT_FLOAT_EQ(w->home.x, kHome.x);
    EXPECT_EQ(t->destructor, EnemyDestructor);
    EXPECT_EQ(t->display, EnemyPathDisplay);
}

// A point index up to and including the point count is accepted. Index 4 sums 50 + 40 + 40 + 10 =
// 140, and index 5 gives the same because the last point's length is 0; index 6 is beyond the path
// and gives 0. Each end of the stretch is resolved on its own, so one can be 0 while the other is
// valid.
TEST_F(EPathTest, StretchPointsBeyondThePathGiveZero) {
    struct Row {
        int rz;
        float first, last;
    } rows[] = {{0x0005, 0.0f, 140.0f}, {0x0006, 0.0f, 0.0f}, {0x0500, 140.0f, 0.0f}, {0x0600, 0.0f, 0.0f},
                {0x0204, 90.0f, 140.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rz);
        Task* t = Robot(0, 0, row.rz);
        EXPECT_FLOAT_EQ(W(t)->accel.x, row.first);
        EXPECT_FLOAT_EQ(W(t)->accel.y, row.last);
        TaskDeleteAll();
    }
}

// The fraction keeps its sign, so 0.25 and -0.25 give different radii, 110 and 90. With parameter
// 0 the sphere still has its base radius of 10. Each pair of rows puts the player half a unit
// inside and half a unit outside.
TEST_F(EPathTest, TheTriggerSphereIsCentredOnThePlacementMovedByTheParameters) {
    // Parameter 1 is 3.25: the radius is 110 and the centre 3.25 units along
    // x from the placement point; -0.25 gives |-0.25 x 400 + 10| = 90.
    struct Row {
        float p1;
        float dx; // the player from the trigger centre, along x
        bool flies;
    } rows[] = {{3.25f, 109.5f, true},   {3.25f, 110.5f, false}, {3.25f, -109.5f, true},
                {-0.25f, 89.5f, true},   {-0.25f, 90.5f, false}, {0.0f, 9.5f, true},
                {0.0f, 10.5f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "p1 " << row.p1 << " dx " << row.dx);
        Task* t = Robot(0, 0, 0, {row.p1, 0.5f, 0.75f});
        const qzVector centre = {kHome.x + row.p1, kHome.y + 0.5f, kHome.z + 0.75f};
        Task* p = AddPlayer(0, 0, {centre.x + row.dx, centre.y, centre.z});
        ASSERT_NE(p, nullptr);
        Run(t);
        // Comparing the two truth values checks both outcomes, so a robot that starts too early
        // fails just like one that never starts.
        EXPECT_EQ(t->entity->action == kEPathFly, row.flies);
        TaskDeleteAll();
    }
}

// What happens to the robot before its one frame. With kNobody, and likewise kNothing, the player
// stays 300 units away.
enum Input { kNobody, kPlayerNear, kMidPath, kPathEnd, kAttacked, kNothing };

// Each row forces a state, applies one input and runs a single frame. Parameter 0.2 makes the
// trigger radius 0.2 x 400 + 10 = 90, so the player at 80 is inside and the one at 300 is not. A
// waiting robot ignores an attack, while a flying or hovering one dies of it.
TEST_F(EPathTest, TheStateMachine) {
    struct Row {
        int state;
        Input input;
        bool hover;
        int next;
    } rows[] = {
        {kEPathWait, kNobody, false, kEPathWait},    {kEPathWait, kAttacked, false, kEPathWait},
        {kEPathWait, kPlayerNear, false, kEPathFly}, {kEPathFly, kMidPath, false, kEPathFly},
        {kEPathFly, kPathEnd, false, kEPathFlyOn},   {kEPathFly, kPathEnd, true, kEPathHover},
        {kEPathFlyOn, kNothing, false, kEPathFlyOn}, {kEPathHover, kNothing, true, kEPathHover},
        {kEPathFly, kAttacked, false, kEPathDying},  {kEPathFlyOn, kAttacked, false, kEPathDying},
        {kEPathHover, kAttacked, true, kEPathDying}, {kEPathDying, kNothing, false, kEPathRetire},
        {kEPathRetire, kNothing, false, kEPathRetire},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " input " << row.input << " hover " << row.hover);
        Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
        ASSERT_NE(p, nullptr);
        Task* t = Robot(row.hover ? 0x0010 : 0, 0, 0, {0.2f, 0.0f, 0.0f});
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kPlayerNear: p->entity->pos = {kHome.x + 80.0f, kHome.y, kHome.z}; break;
        case kMidPath: W(t)->auxV1.x = 60.0f; break;
        // One step from 129 passes the end of the flight at 130: without the hover bit the
        // distance becomes 131.5. The hover bit then decides between hovering and flying on.
        case kPathEnd: W(t)->auxV1.x = 129.0f; break;
        case kAttacked:
            // The test supplies both parts of a hit, the touch by the player's attack and the hit
            // flag on the entity.
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.next == kEPathFly && row.state == kEPathWait) {
            EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "not placed again";
            // The change to flying and the first step happen in the same frame, so the distance is
            // already one step and not 0.
            EXPECT_FLOAT_EQ(W(t)->auxV1.x, 2.5f) << "the first flight step ran";
        }
        if (row.next == kEPathDying) {
            EXPECT_EQ(Score, static_cast<std::uint32_t>(kEPathScore));
            // The score is given in the frame the robot starts to die, and its first shape is
            // switched off in that same frame.
            EXPECT_TRUE(e->colli->shapes[0].flags & kShapeDisabled);
        }
        if (row.state == kEPathRetire) {
            EXPECT_EQ(t->exec, TaskDelete);
        }
        // The score is a global that adds up, so it is cleared for the next row's exact
        // comparison.
        Score = 0;
        TaskDeleteAll();
    }
}

// At 2.5 a frame, frame 24 is 60 units along: 50 on x and 10 on z, or (150, 30, 210) from the
// placement point. Mirroring turns the 10 into -10, giving z 190. A facing of 0x4000 sends local x
// to -z and local z to +x, giving (110, 30, 150). Frame 52 reaches 130 units, frame 53 stays
// there, and from frame 54 the robot goes on along +z by 2.5 a frame.
TEST_F(EPathTest, PositionsAlongThePathOverFrames) {
    // Variant 0 flies 2.5 a frame from distance 0; the first frame is the one
    // that finds the player. Local path points are turned by the facing and
    // moved to the placement point; a mirrored path negates their z first.
    struct Row {
        int rx, ry;
        int frame;
        qzVector at;
    } rows[] = {
        {0x0000, 0, 1, {102.5f, 30.0f, 200.0f}},      {0x0000, 0, 20, {150.0f, 30.0f, 200.0f}},
        {0x0000, 0, 24, {150.0f, 30.0f, 210.0f}},     {0x0000, 0, 52, {150.0f, 30.0f, 280.0f}},
        {0x0000, 0, 53, {150.0f, 30.0f, 280.0f}},     {0x0000, 0, 54, {150.0f, 30.0f, 282.5f}},
        {0x0000, 0, 55, {150.0f, 30.0f, 285.0f}},     {0x0100, 0, 24, {150.0f, 30.0f, 190.0f}},
        {0x0000, 0x4000, 24, {110.0f, 30.0f, 150.0f}}, {0x0100, 0x4000, 24, {90.0f, 30.0f, 150.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rx " << row.rx << " ry " << row.ry << " frame " << row.frame);
        Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z + 5.0f});
        ASSERT_NE(p, nullptr);
        Task* t = Robot(row.rx, row.ry, 0, {0.5f, 0.0f, 0.0f});
        for (int i = 0; i < row.frame; ++i) Run(t);
        const qzVector& at = t->entity->pos;
        EXPECT_NEAR(at.x, row.at.x, 1e-3f);
        EXPECT_NEAR(at.y, row.at.y, 1e-3f);
        EXPECT_NEAR(at.z, row.at.z, 1e-3f);
        TaskDeleteAll();
    }
}

// At 90 exactly 50 units remain and the step is still the full 2.5. From 92, with 48 left, variant
// 0 covers half of the rest, 24, and variant 2 all of it. From 139 half of the rest is 0.5, but
// from 139.5 the step is 0.3 and not 0.25, so it does not shrink towards nothing. Without the
// hover bit the step stays 2.5.
TEST_F(EPathTest, AHoveringRobotSlowsDownInTheLastFiftyUnits) {
    struct Row {
        int rx;
        float from, to;
    } rows[] = {
        {0x0010, 88.0f, 90.5f},  {0x0010, 90.0f, 92.5f},   {0x0010, 92.0f, 116.0f}, {0x0010, 139.0f, 139.5f},
        {0x0010, 139.5f, 139.8f}, {0x0012, 92.0f, 140.0f}, {0x0000, 92.0f, 94.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rx " << row.rx << " from " << row.from);
        Task* t = Robot(row.rx);
        FlyingAt(t, row.from);
        Run(t);
        EXPECT_FLOAT_EQ(W(t)->auxV1.x, row.to);
        TaskDeleteAll();
    }
}

// The distance after the step is what counts, and both ends of the stretch belong to it. At 5 a
// frame, 44 becomes 49 and 45 becomes 50, so only the second shoots; 85 becomes 90 and still
// shoots, while 86 becomes 91 and does not.
TEST_F(EPathTest, ItShootsOnlyInsideTheStretch) {
    // Walker (variant 2, 5 a frame), stretch from point 1 (50) to point 2 (90),
    // timer2 4.
    struct Row {
        float from;
        int shots;
    } rows[] = {{44.0f, 0}, {45.0f, 1}, {85.0f, 1}, {86.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        Task* p = AddPlayer(0, 0, {kHome.x + 100.0f, kHome.y, kHome.z});
        ASSERT_NE(p, nullptr);
        Task* t = Robot(0x0002, 0, 0x0102, {0.0f, 0.0f, 0.045f});
        FlyingAt(t, row.from);
        Run(t);
        ASSERT_EQ(CountChildren(t, EnemyBulletExec), row.shots);
        if (row.shots) {
            EXPECT_EQ(W(t)->timer, 4 + 15) << "timer2 + 15";
            EXPECT_EQ(FirstChild(t, EnemyBulletExec)->entity->command, 1);
        }
        TaskDeleteAll();
    }
}

// The stretch matters only in flight: this robot starts past its end, so it must hold its fire
// until it hovers, where the distance is no longer tested against it.
TEST_F(EPathTest, AFlightThatStartsBeyondTheStretchShootsOnlyOnceItHovers) {
    Task* p = AddPlayer(0, 0, {kHome.x + 20.0f, kHome.y, kHome.z});
    ASSERT_NE(p, nullptr);
    // Hover bit, bullets through the land, variant 2; stretch points 0 to 1
    // (0 to 50); the flight starts at point 2 (90).
    Task* t = Robot(0x0052, 0, 0x0001, {0.25f, 0.02f, 0.0f});
    Run(t);
    ASSERT_EQ(t->entity->action, kEPathFly);
    int frames = 1;
    while (t->entity->action == kEPathFly && frames < 50) {
        // The count is checked before each run, so the shot fired by the very frame that begins
        // the hover is not mistaken for one in flight.
        EXPECT_EQ(CountChildren(t, EnemyBulletExec), 0);
        Run(t);
        ++frames;
    }
    ASSERT_EQ(t->entity->action, kEPathHover);
    ASSERT_EQ(CountChildren(t, EnemyBulletExec), 1) << "the frame it began to hover";
    EXPECT_EQ(FirstChild(t, EnemyBulletExec)->entity->command, 0) << "the bullets fly through the land";
    // The third parameter is 0, so the delay is the bare 15: fifteen runs use it up and the
    // sixteenth fires.
    for (int i = 0; i < 15; ++i) Run(t);
    EXPECT_EQ(CountChildren(t, EnemyBulletExec), 1) << "fifteen frames between shots";
    Run(t);
    EXPECT_EQ(CountChildren(t, EnemyBulletExec), 2);
}

// The two variants pace themselves differently. The bomber drops its bomb in its first hovering
// frame and then waits 30, while the gunner first switches to motion 1, fires once that has
// reached frame 1.0 and waits 6.
TEST_F(EPathTest, TheBomberDropsContactBombsAndTheGunnerWaitsForItsShotMotion) {
    Task* p = AddPlayer(0, 0, {kHome.x + 20.0f, kHome.y, kHome.z});
    ASSERT_NE(p, nullptr);
    Task* bomber = Robot(0x0011);
    FlyingAt(bomber, 10.0f, kEPathHover);
    Run(bomber);
    ASSERT_EQ(CountChildren(bomber, EnemyBombExec), 1);
    EXPECT_EQ(W(bomber)->timer, 30);
    TaskDeleteAll();

    // TaskDeleteAll removed the player along with the bomber, so the gunner needs a new one to
    // shoot at.
    ASSERT_NE(AddPlayer(0, 0, {kHome.x + 20.0f, kHome.y, kHome.z}), nullptr);
    Task* gunner = Robot(0x0010);
    FlyingAt(gunner, 10.0f, kEPathHover);
    int frames = 0;
    while (CountChildren(gunner, EnemyBulletExec) == 0 && frames < 20) {
        Run(gunner);
        ++frames;
        // The shot timer must stay 0 during the wind-up, which shows that the motion holds the
        // shot back and not the timer.
        if (CountChildren(gunner, EnemyBulletExec) == 0) {
            EXPECT_EQ(W(gunner)->timer, 0);
        }
    }
    ASSERT_EQ(CountChildren(gunner, EnemyBulletExec), 1);
    EXPECT_GT(frames, 1) << "not before its shot motion reached frame 1.0";
    EXPECT_EQ(W(gunner)->motion.current, 1);
    EXPECT_GE(W(gunner)->motion.frame, 1.0f);
    EXPECT_EQ(W(gunner)->timer, 6);
}

// Both walkers travel along +x, but variant 3 is turned by 0x8000. Its jets therefore have the
// opposite sign in local space: x 16.6 turned half round lies 16.6 behind the robot in the world,
// just as -18.6 does for variant 2.
TEST_F(EPathTest, TheBackwardWalkerFacesAgainstItsTravelAndItsJetsPointTheOtherWay) {
    struct Row {
        int rx;
        int facing; // truncate(atan2 x 10430.38): along +x is 0x4000 - 0x4000
        float jetX; // the jets' local x
        float along;
    } rows[] = {{0x0002, 0x0000, -18.6f, 5.0f - 1.8f}, {0x0003, 0x8000, 16.6f, 1.8f - 5.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rx);
        ASSERT_NE(AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z}), nullptr);
        Task* t = Robot(row.rx);
        FlyingAt(t, 10.0f);
        // The heading comes from the movement since prevPos. Flying from distance 10 to 15 moves
        // the robot 5 along +x from this point.
        W(t)->prevPos = {kHome.x + 10.0f, kHome.y, kHome.z}; // 5 a frame

        Run(t);
        const EntityData* e = t->entity;
        // The mask compares angles within one turn, so a negative angle equals its positive
        // counterpart.
        EXPECT_EQ(e->rot.y & 0xFFFF, row.facing);
        ASSERT_EQ(CountChildren(t, EnemyJetExec), 2);
        const Task* jet = FirstChild(t, EnemyJetExec);
        // Both jets throw their puffs back along -x, behind the robot.
        const auto* v = static_cast<const qzVector*>(jet->work4);
        qzVector along = {row.along, 0.0f, 0.0f};
        EnemyLocalVector(e, &along);
        EXPECT_NEAR(v->x, along.x, 1e-4f);
        // The travel of 5 less 1.8 is 3.2 in the world for both variants; the local values differ
        // only in sign.
        EXPECT_NEAR(along.x, 3.2f, 1e-4f);
        EXPECT_NEAR(jet->entity->pos.x, e->pos.x - std::abs(row.jetX), 1e-2f);
        EXPECT_NEAR(jet->entity->pos.y, e->pos.y + 13.2f, 1e-2f);
        TaskDeleteAll();
    }
}

// At facing 0 the path's two angles are used as they are. A quarter turn swaps them, so the lean
// of 0x200 becomes the pitch and 0x400 the roll with its sign reversed. Path 4 keeps the walker
// level even with this tilted record, and variant 1 stays level too.
TEST_F(EPathTest, PitchAndRollFollowThePathAnglesTurnedByTheFacing) {
    // Every point of this path leans by a = 0x400 about x and b = 0x200 about z.
    static const PathPoint1 kTilted[5] = {
        {0x400, 0x200, 50.0f, {0.0f, 0.0f, 0.0f}},   {0x400, 0x200, 40.0f, {50.0f, 0.0f, 0.0f}},
        {0x400, 0x200, 40.0f, {50.0f, 0.0f, 40.0f}}, {0x400, 0x200, 10.0f, {50.0f, 0.0f, 80.0f}},
        {0x400, 0x200, 0.0f, {50.0f, 0.0f, 90.0f}},
    };
    static const PathRecord kTiltedPath = {kPathAngles, 5, 140.0f, kTilted, nullptr};
    struct Row {
        int rx, ry;
        int pitch, roll;
    } rows[] = {
        {0x0002, 0x0000, 0x400, 0x200},  {0x0002, 0x4000, 0x200, -0x400}, {0x4002, 0x0000, 0, 0},
        {0x0001, 0x0000, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rx " << row.rx << " ry " << row.ry);
        // The table is changed before the robot is made, because creation copies the path pointer
        // into the robot's own work area.
        for (const PathRecord*& p : EPathPaths) p = &kTiltedPath;
        Task* t = Robot(row.rx, row.ry);
        FlyingAt(t, 10.0f);
        Run(t);
        EXPECT_NEAR(t->entity->rot.x, row.pitch, 1);
        EXPECT_NEAR(t->entity->rot.z, row.roll, 1);
        TaskDeleteAll();
    }
}

// The bob starts at phase 0, where the cosine is 1, and the phase then moves on by 0x400, or 64
// frames to a full turn. Pitch and roll go towards level by at most 0x100 a frame: 0x180 drops to
// 0x80, while -0x80 ends at 0 without overshooting.
TEST_F(EPathTest, HoveringBobsLevelsOutAndFacesThePlayer) {
    Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z - 100.0f});
    ASSERT_NE(p, nullptr);
    Task* t = Robot(0x0010);
    EntityData* e = t->entity;
    FlyingAt(t, 10.0f, kEPathHover);
    e->pos = kHome;
    e->rot.x = 0x0180;
    e->rot.z = -0x0080;
    Run(t);
    EXPECT_NEAR(e->pos.y, kHome.y + 0.2f, 1e-5f) << "0.2 cos 0";
    EXPECT_EQ(W(t)->auxI0, 0x400);
    EXPECT_EQ(e->rot.x, 0x80);
    EXPECT_EQ(e->rot.z, 0) << "within 0x100 of level";
    EXPECT_EQ(e->rot.y & 0xFFFF, 0x4000) << "facing the player at -z";
}

// The stretch covers the entire path, 0 to 140, so only the stopped time can hold back the shot.
// Once the mask is cleared the same robot continues from 20 to 25 and fires in that frame, having
// lost nothing.
TEST_F(EPathTest, TimeStopFreezesTheFlightAndTheShots) {
    Task* p = AddPlayer(0, 0, {kHome.x + 20.0f, kHome.y, kHome.z});
    ASSERT_NE(p, nullptr);
    Task* t = Robot(0x0002, 0, 0x0004);
    FlyingAt(t, 20.0f);
    TimeStopMask = 1;
    const qzVector before = t->entity->pos;
    Run(t);
    EXPECT_FLOAT_EQ(W(t)->auxV1.x, 20.0f);
    EXPECT_FLOAT_EQ(t->entity->pos.x, before.x);
    EXPECT_EQ(CountChildren(t, EnemyBulletExec), 0);
    EXPECT_EQ(t->entity->counter, 0);
    TimeStopMask = 0;
    Run(t);
    EXPECT_FLOAT_EQ(W(t)->auxV1.x, 25.0f);
    EXPECT_EQ(CountChildren(t, EnemyBulletExec), 1);
}

// Player actions 61 to 68 count as the spin attack, and the rows test both ends of that range and
// the action just outside each.
TEST_F(EPathTest, ItScoresFiveHundredDoubledForASpinAttack) {
    struct Row {
        int action;
        std::uint32_t score;
    } rows[] = {{60, 500u}, {61, 1000u}, {68, 1000u}, {69, 500u}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        Score = 0;
        Task* p = AddPlayer(0, 0, {kHome.x + 10.0f, kHome.y, kHome.z});
        ASSERT_NE(p, nullptr);
        p->entity->action = static_cast<std::uint8_t>(row.action);
        Task* t = Robot(0);
        FlyingAt(t, 10.0f, kEPathHover);
        Touch(t, p);
        t->entity->flags |= kEnemyEntityHit;
        Run(t);
        EXPECT_EQ(t->entity->action, kEPathDying);
        EXPECT_EQ(Score, row.score);
        // The first of these two runs takes the robot from dying to retiring, and the second hands
        // the task over to TaskDelete.
        Run(t);
        Run(t);
        EXPECT_EQ(t->exec, TaskDelete);
        EXPECT_EQ(t->setEntry->flags & kPlacementPresent, 0);
        TaskDeleteAll();
    }
}

// The counter is raised before it is tested, so 0x0F becomes 0x10 and lights up, while 0x1F
// becomes 0x20 and does not. That makes 16 frames with lights and 16 without. The walker has three
// lights and variant 0 two.
TEST_F(EPathTest, LightsOnFramesWithTimerBitFour) {
    struct Row {
        int rx;
        std::uint16_t counter; // before the frame's count
        int lights;
    } rows[] = {{0x0000, 0x0E, 0}, {0x0000, 0x0F, 2}, {0x0000, 0x1F, 0}, {0x0002, 0x0F, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rx " << row.rx << " counter " << row.counter);
        ASSERT_NE(AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z}), nullptr);
        Task* t = Robot(row.rx);
        FlyingAt(t, 10.0f, kEPathFlyOn);
        t->entity->counter = row.counter;
        Run(t);
        EXPECT_EQ(t->entity->counter, row.counter + 1);
        EXPECT_EQ(t->entity->action, kEPathFlyOn);
        EXPECT_EQ(CountChildren(t, EnemyLightExec), row.lights);
        TaskDeleteAll();
    }
}

// The order shows where two angles are set. With x and y both 0x4000, (1, 0, 0) first goes to (0,
// 0, -1) and then to (0, 1, 0); turning by x first would leave it at (0, 0, -1). EnemyLocalVector
// only turns, whereas EnemyLocalPoint also adds the entity's position.
TEST_F(EPathTest, LocalPointsTurnByYThenXThenZAndMove) {
    struct Row {
        qzAngle3 rot;
        qzVector in;
        qzVector point;
    } rows[] = {
        {{0, 0x4000, 0}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{0x4000, 0x4000, 0}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0, 0, 0x4000}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0x4000, 0, 0x4000}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rot.x << " " << row.rot.y << " " << row.rot.z);
        EntityData e{};
        e.rot = row.rot;
        e.pos = {10.0f, 20.0f, 30.0f};
        qzVector v = row.in;
        EnemyLocalVector(&e, &v);
        EXPECT_NEAR(v.x, row.point.x, 1e-4f);
        EXPECT_NEAR(v.y, row.point.y, 1e-4f);
        EXPECT_NEAR(v.z, row.point.z, 1e-4f);
        qzVector q = row.in;
        EnemyLocalPoint(&e, &q);
        EXPECT_NEAR(q.x, row.point.x + 10.0f, 1e-4f);
        EXPECT_NEAR(q.y, row.point.y + 20.0f, 1e-4f);
        EXPECT_NEAR(q.z, row.point.z + 30.0f, 1e-4f);
    }
}

// The fourth work area ends with the path pointer; a path record anywhere in
// the address space must come back whole.
TEST_F(EPathTest, TheFourthWorkAreaKeepsTheWholePathPointer) {
    static_assert(sizeof(EPathRecord::path) == sizeof(void*));
    // The copy lies on the heap but shares kPoints, so the flight is the same as on kPath and only
    // the record's address differs.
    auto far = std::make_unique<PathRecord>(kPath);
    EPathPaths[7] = far.get();
    Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z + 5.0f});
    ASSERT_NE(p, nullptr);
    Task* t = Robot(0x7000, 0, 0, {0.5f, 0.0f, 0.0f});
    ASSERT_NE(R(t), nullptr);
    EXPECT_EQ(R(t)->path, far.get());
    for (int i = 0; i < 24; ++i) Run(t);
    // A whole pointer is proved by use as well: 24 frames are 60 units, 10 of them along z, which
    // needs the record's real points.
    EXPECT_NEAR(t->entity->pos.z, 210.0f, 1e-3f);
    // The robot holds a pointer to the record, which is freed when this test body ends and so
    // before TearDown; the tasks must be gone by then.
    TaskDeleteAll();
}

// Path slot 3 is empty, so the stretch end asked for as point 2 becomes 0. The frame that finds
// the player already ends in the fly-on state, since there is no path to follow, and with no
// travel behind it the robot's x does not change in the next frame.
TEST_F(EPathTest, WithoutItsPathTheRobotFliesStraightOnFromWhereItStands) {
    EPathPaths[3] = nullptr;
    Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z + 5.0f});
    ASSERT_NE(p, nullptr);
    Task* t = Robot(0x3000, 0, 0x0102, {0.5f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(W(t)->accel.y, 0.0f);
    Run(t);
    EXPECT_EQ(t->entity->action, kEPathFlyOn);
    Run(t);
    EXPECT_FLOAT_EQ(t->entity->pos.x, kHome.x);
}

} // namespace e_path_test
