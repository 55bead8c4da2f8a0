// Springs: the velocity and place a launched player gets, the nudge onto the
// launch line and its distance limits, spring B's no-control time, the
// contact lock that keeps a standing player from relaunching every frame, the
// bounce that settles once its angle passes 1080 degrees, the wide spring's
// cooldown and the treasure-hunt spring's growing child.
#include "src/object/o_spring.h"

#include "src/collision/c_colli.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

class SpringTest : public ObjectTest {
protected:
    // Places the spring and runs it until its lock has opened (index byte 2),
    // then touches it: the launch is posted in the second frame after.
    Task* PlaceReady(TaskFunc exec, qzVector params, qzAngle3 rot = {}) {
        Task* s = Place(exec, {0, 0, 0}, params, rot);
        Frame(3);
        return s;
    }
    void TouchAndLaunch(Task* spring, Task* player) {
        Touch(spring, player);
        Frame(2);
    }
    static PlayerMoveWork* Move(Task* p) { return MoveOf(p); }
};

TEST_F(SpringTest, LaunchVelocityFollowsTheSpringsUpAxis) {
    struct Case {
        float param2;
        qzAngle3 rot;
        qzVector velocity;
    } cases[] = {
        {10.0f, {0, 0, 0}, {0.0f, 15.0f, 0.0f}},
        {0.0f, {0, 0, 0}, {0.0f, 5.0f, 0.0f}},
        {-2.5f, {0, 0, 0}, {0.0f, 2.5f, 0.0f}},
        {5.0f, {0x4000, 0, 0}, {0.0f, 0.0f, 10.0f}},   // tipped forward
        {5.0f, {0, 0, 0x4000}, {-10.0f, 0.0f, 0.0f}},  // tipped sideways
        {5.0f, {0, 0x4000, 0}, {0.0f, 10.0f, 0.0f}},   // a turn about the axis itself
    };
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, {0, 0, 0});
        p->entity->flags |= kEntityOnGround;
        Task* s = PlaceReady(ObjectSpringA, {0, c.param2, 0}, c.rot);
        TouchAndLaunch(s, p);
        EXPECT_EQ(TakeCommand(0), kCommandLaunch) << c.param2;
        const qzVector& v = Move(p)->velocity;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.param2;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f) << c.param2;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f) << c.param2;
        // Standing still: placed one frame's travel along the axis.
        EXPECT_NEAR(p->entity->pos.x, c.velocity.x, 1e-4f) << c.param2;
        EXPECT_NEAR(p->entity->pos.y, c.velocity.y, 1e-4f) << c.param2;
        EXPECT_NEAR(p->entity->pos.z, c.velocity.z, 1e-4f) << c.param2;
        EXPECT_EQ(s->entity->action, 1);
        EXPECT_FLOAT_EQ(SpringSquash(s), 0.1f);
        TaskDeleteAll();
    }
}

TEST_F(SpringTest, PlayerIsSnappedOrNudgedByItsDistanceAndSpeed) {
    // Spring A with launch speed 15: the launch point lies at (0, 15, 0).
    struct Case {
        float x;        // player's distance off centre
        bool grounded;
        float forward;  // forward speed
        bool missed;
        qzVector after;
    } cases[] = {
        {8.0f, true, 3.0f, false, {6.0f, 0.0f, 0.0f}},     // running across: 2 units toward the line
        {0.5f, true, 0.99f, false, {0.0f, 15.0f, 0.0f}},   // almost still: on the launch point
        {0.5f, true, 1.0f, false, {0.5f, 0.0f, 0.0f}},     // moving, too close to nudge
        {1.99f, true, 3.0f, false, {1.99f, 0.0f, 0.0f}},
        {2.0f, true, 3.0f, false, {0.0f, 0.0f, 0.0f}},
        {13.99f, true, 3.0f, false, {11.99f, 0.0f, 0.0f}},
        {14.0f, true, 3.0f, false, {14.0f, 0.0f, 0.0f}},
        {0.99f, false, 9.0f, false, {0.0f, 15.0f, 0.0f}},  // in the air the distance decides
        {1.0f, false, 0.0f, false, {1.0f, 0.0f, 0.0f}},
        {8.0f, true, 3.0f, true, {8.0f, 0.0f, 0.0f}},      // a missed player stays put
        {0.5f, true, 0.0f, true, {0.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, {c.x, 0, 0});
        if (c.grounded) p->entity->flags |= kEntityOnGround;
        WorkOf(p)->speed.x = c.forward;
        if (c.missed) WorkOf(p)->powerUpFlags |= kPowerMissed;
        Task* s = PlaceReady(ObjectSpringA, {0, 10, 0});
        TouchAndLaunch(s, p);
        EXPECT_EQ(TakeCommand(0), kCommandLaunch) << c.x;
        EXPECT_NEAR(p->entity->pos.x, c.after.x, 1e-4f) << c.x << " " << c.forward;
        EXPECT_NEAR(p->entity->pos.y, c.after.y, 1e-4f) << c.x << " " << c.forward;
        TaskDeleteAll();
    }
}

TEST_F(SpringTest, SpringBLaunchesAlongItsAxisWithItsNoControlTime) {
    struct Case {
        float param1;
        int noControl;
    } cases[] = {{-5.0f, 0}, {0.0f, 0}, {7.9f, 7}, {8.0f, 8}, {1e12f, 0xFFFF}};
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, {8, 0, 0});
        p->entity->flags |= kEntityOnGround;
        WorkOf(p)->speed.x = 3.0f;
        Task* s = PlaceReady(ObjectSpringB, {c.param1, 5, 0});
        TouchAndLaunch(s, p);
        EXPECT_EQ(TakeCommand(0), kCommandLaunchUp) << c.param1;
        EXPECT_EQ(WorkOf(p)->noControlTimer, c.noControl) << c.param1;
        EXPECT_FLOAT_EQ(WorkOf(p)->speed.y, 10.0f);
        // Nudged along the axis: on the line, 0.8 of the launch above the spring.
        EXPECT_NEAR(p->entity->pos.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p->entity->pos.y, 8.0f, 1e-4f);
        // Parameter 1 is still the no-control time after the bounce has run.
        Frame(5);
        EXPECT_FLOAT_EQ(s->entity->scale.x, c.param1);
        TaskDeleteAll();
    }
}

TEST_F(SpringTest, HoldingContactDoesNotRelaunch) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* s = Place(ObjectSpringA, {0, 0, 0}, {0, 10, 0});
    Frame();  // start-up
    Frame();  // index byte 1
    Touch(s, p);
    Frame();  // index byte 2: the touch only resets the lock
    Frame();
    EXPECT_EQ(TakeCommand(0), -1);
    Frame(2);  // index byte 2 again
    TouchAndLaunch(s, p);  // 3: launched
    EXPECT_EQ(TakeCommand(0), kCommandLaunch);
    // Standing on it: each frame's touch keeps the lock shut.
    for (int i = 0; i < 20; ++i) {
        Touch(s, p);
        Frame();
        EXPECT_EQ(TakeCommand(0), -1) << i;
    }
    Frame(2);
    TouchAndLaunch(s, p);
    EXPECT_EQ(TakeCommand(0), kCommandLaunch);
}

TEST_F(SpringTest, OnlyPlayerTasksTrigger) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* s = PlaceReady(ObjectSpringA, {0, 10, 0});
    TouchAndLaunch(s, AttackOf(p));
    EXPECT_EQ(TakeCommand(0), -1);
    EXPECT_EQ(s->entity->action, 1);
}

TEST_F(SpringTest, BounceSettlesOncePast1080Degrees) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* s = PlaceReady(ObjectSpringA, {0, 10, 0});
    TouchAndLaunch(s, p);  // the trigger sets 270 at speed 20; the launch frame holds it
    EXPECT_FLOAT_EQ(SpringBounceAngle(s), 270.0f);
    Frame();
    EXPECT_FLOAT_EQ(SpringBounceAngle(s), 290.0f);
    // 18 a frame after 290: 1064 is still bouncing, 1082 is past 1080.
    Frame(43);
    EXPECT_NEAR(SpringBounceAngle(s), 1064.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s->entity->scale.z, 18.0f);
    Frame();
    EXPECT_FLOAT_EQ(SpringBounceAngle(s), 180.0f);
    EXPECT_FLOAT_EQ(s->entity->scale.z, 0.0f);
}

TEST_F(SpringTest, WideSpringCooldownPerPlayer) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* s = Place(ObjectWideSpring, {0, 0, 0}, {10, 0, 0});
    Frame();
    Touch(s, p);
    Frame();
    EXPECT_EQ(TakeCommand(0), kCommandLaunchTimed);
    EXPECT_EQ(WorkOf(p)->noControlTimer, 30);
    EXPECT_FLOAT_EQ(WorkOf(p)->speed.y, 15.0f);
    // Touching on and on keeps the cooldown at 10.
    for (int i = 0; i < 12; ++i) {
        Touch(s, p);
        Frame();
        EXPECT_EQ(TakeCommand(0), -1) << i;
    }
    // The last touching frame leaves 9: eight frames later one is left.
    Frame(8);
    Touch(s, p);
    Frame();
    EXPECT_EQ(TakeCommand(0), -1);
    Frame(9);
    Touch(s, p);
    Frame();
    EXPECT_EQ(TakeCommand(0), kCommandLaunchTimed);
}

TEST_F(SpringTest, TreasureHuntSpringRegrowsWhereItGrewBefore) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* kd = Place(ObjectKdSpringB, {5, 6, 7}, {1, 2, 3});
    kd->setEntry->user = 1;
    Frame(2);
    Task* child = kd->firstChild;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->exec, ObjectSpringB);
    EXPECT_FLOAT_EQ(child->entity->pos.z, 7.0f);
    EXPECT_FLOAT_EQ(child->entity->scale.x, 1.0f);
    EXPECT_EQ(child->entity->counter, 40);  // drawn at 1/40 of its size, growing
    Frame(39);
    EXPECT_EQ(child->entity->counter, 1);
    Frame();
    EXPECT_EQ(child->entity->counter, 0);
    // Nothing played: an unmarked placement grows nothing.
    Task* bare = Place(ObjectKdSpring, {5, 6, 7}, {1, 2, 3});
    Frame(3);
    EXPECT_EQ(bare->firstChild, nullptr);
}

TEST_F(SpringTest, SunglassesSpringWaitsElevenFramesAndNeedsTheSunglasses) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->flags |= kEntityOnGround;
    HuntersViewMask = 0;
    Task* s = Place(ObjectSgSpringB, {0, 0, 0}, {0, 10, 0});
    Frame(12);  // index byte 11, but no sunglasses
    EXPECT_EQ(TakeCommand(0), -1);
    EXPECT_EQ(s->entity->colli, nullptr);  // no collision of its own
    HuntersViewMask = 1;
    Frame(2);
    EXPECT_EQ(TakeCommand(0), kCommandLaunchUp);
    // Relaunched only once the index byte has climbed above 10 again.
    EXPECT_NEAR(p->entity->pos.y, 15.0f, 1e-4f);
    p->entity->pos = {0, 0, 0};
    Frame(10);
    EXPECT_EQ(TakeCommand(0), -1);
    Frame(2);
    EXPECT_EQ(TakeCommand(0), kCommandLaunchUp);
    // A missed player is still put on the launch line.
    WorkOf(p)->powerUpFlags |= kPowerMissed;
    p->entity->pos = {0, 0, 0};
    Frame(12);
    EXPECT_EQ(TakeCommand(0), kCommandLaunchUp);
    EXPECT_NEAR(p->entity->pos.y, 15.0f, 1e-4f);
    HuntersViewMask = 0;
}

TEST_F(SpringTest, WideSpringPullsThePlayerTowardItsCentreLine) {
    // Local z is drawn 70 % of the way to 8 and the player lifted by 5.
    struct Case {
        qzVector from;
        qzAngle3 rot;
        qzVector to;
    } cases[] = {
        {{3, 0, 18}, {0, 0, 0}, {3, 5, 11}},
        {{0, 2, 8}, {0, 0, 0}, {0, 7, 8}},
        {{0, 0, -2}, {0, 0, 0}, {0, 5, 5}},
        {{18, 0, 0}, {0, 0x4000, 0}, {11, 5, 0}},  // turned a quarter: local z along world x
    };
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, c.from);
        ASSERT_TRUE(PlayerSetHistory(0, &c.from, 0));
        Task* s = Place(ObjectWideSpring, {0, 0, 0}, {10, 0, 0}, c.rot);
        Frame();
        Touch(s, p);
        Frame();
        EXPECT_EQ(TakeCommand(0), kCommandLaunchTimed);
        EXPECT_NEAR(p->entity->pos.x, c.to.x, 1e-3f) << c.from.x << " " << c.from.z;
        EXPECT_NEAR(p->entity->pos.y, c.to.y, 1e-3f) << c.from.x << " " << c.from.z;
        EXPECT_NEAR(p->entity->pos.z, c.to.z, 1e-3f) << c.from.x << " " << c.from.z;
        TaskDeleteAll();
    }
}

} // namespace
