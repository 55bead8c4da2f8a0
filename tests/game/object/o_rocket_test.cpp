// The ride-on rocket: the steep test at 45 degrees, the switch wait, a ride
// from the grab to the explosion at the destination, the seats by physics
// kind, and the launcher's deletion with its body.
#include "src/object/o_rocket.h"

#include "graphics/model/qz_object.h"
#include "src/effect/particlecore.h"
#include "src/collision/c_colli.h"
#include "src/object/o_switch.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectLandTest;

constexpr std::uint8_t kRocketRow = kTaskEntity | kTaskWork3;

class RocketTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        node = {};
        RocketModels = {};
        RocketModels.launcherNode = &node;
        RocketModels.launcherRadius = 10.0f;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        RocketModels = {};
    }
    Task* Launcher(qzVector destination, int rotX = 0, int rotZ = 0) {
        Task* t = PlaceKept(ObjectRocket, {0, 0, 0}, destination, {rotX, 0, rotZ}, kRocketRow);
        Frame();
        return t;
    }
    static RocketWork* Work(Task* t) { return static_cast<RocketWork*>(t->work2); }
    static int Mode(Task* t) { return t->entity->action; }
    // Frames until the launcher's mode is `mode` (at most `limit`): the frames run.
    int RunUntil(Task* t, int mode, int limit) {
        int n = 0;
        while (Mode(t) != mode && n < limit) Frame(), ++n;
        return n;
    }
    static void TouchHandle(Task* body, Task* player) {
        CollisionInfo* c = body->entity->colli;
        for (CollisionHitRecord& h : c->hits) h = {0xFF, 0xFF, 0, nullptr};
        c->hits[0] = {1, 0, 0, player};
        c->hitCount = 1;
        c->flags |= kColliTouched;
        CollisionQueryReset();
    }
    qzObject node;
};

TEST_F(RocketTest, SteepOnlyAbove45Degrees) {
    struct Case {
        qzVector destination;
        int facing;
        bool steep;
    } cases[] = {
        {{100, 0, 0}, 0, false}, {{10, 10, 0}, 0, false}, {{10, 10.1f, 0}, 0, true},
        {{0, 0, 100}, -16384, false}, {{0, 100, 1}, -16384, true},
    };
    for (const Case& c : cases) {
        Task* t = Launcher(c.destination);
        EXPECT_EQ(t->entity->rot.y, c.facing) << c.destination.x << "," << c.destination.y;
        EXPECT_EQ(t->entity->command == kRocketSteep, c.steep) << c.destination.x << "," << c.destination.y;
        EXPECT_NE(Work(t)->land, nullptr);
        TaskDelete(t);
    }
}

TEST_F(RocketTest, WaitsForItsSwitchAndKeepsItsBody) {
    Task* t = Launcher({100, 0, 0}, 0xFF01, 0x25);  // switch 5
    EXPECT_EQ(t->entity->rot.x, 1);
    EXPECT_EQ(t->entity->rot.z, 5);
    Frame(3);
    EXPECT_EQ(Work(t)->body, nullptr);
    SwitchTurnOn(5);
    Frame();
    ASSERT_NE(Work(t)->body, nullptr);
    EXPECT_EQ(Mode(t), kRocketReady);
    SwitchTurnOff(5);
    Frame(3);
    EXPECT_NE(Work(t)->body, nullptr);  // switching off does not recall it
}

TEST_F(RocketTest, RideToTheDestination) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Launcher({100, 0, 0});
    Frame();
    Task* body = Work(t)->body;
    ASSERT_NE(body, nullptr);
    Frame();  // the body's first exec places it under the launcher
    EXPECT_FLOAT_EQ(body->entity->pos.y, -10.0f);
    EXPECT_FLOAT_EQ(body->entity->pos.x, -5.0f);
    Frame(19 + 120 + 24);  // rise, body up 18 at 0.15, hatch to 7
    EXPECT_FLOAT_EQ(Work(t)->rise, 1.0f);
    EXPECT_FLOAT_EQ(body->entity->pos.y, 8.0f);
    EXPECT_FLOAT_EQ(Work(t)->hatch, 7.0f);
    TouchHandle(body, p);
    Frame();
    EXPECT_EQ(Mode(t), kRocketAiming);
    EXPECT_EQ(body->entity->command, 0);
    EXPECT_EQ(body->entity->action, kBodyAboard);
    EXPECT_EQ(Work(t)->rides, 1);
    EXPECT_EQ(p->entity->command, 9);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 76u);
    // Aiming takes at least 8 frames and the rise running back over 20.
    const int aiming = RunUntil(t, kRocketWaiting, 100);
    EXPECT_GE(aiming, 8 + 20 - 1);
    EXPECT_LT(aiming, 100);
    EXPECT_EQ(body->entity->action, kBodyFlying);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 77u);
    EXPECT_EQ(body->entity->rot.y, 0);
    EXPECT_EQ(body->entity->rot.z, -793);  // trunc(atan2(-8, 105) x 10430.38)
    Frame();  // a new body at once
    EXPECT_NE(Work(t)->body, nullptr);
    EXPECT_NE(Work(t)->body, body);
    int frames = 0;
    while (body->exec == RocketBodyExec && frames < 30) Frame(), ++frames;
    // 105.3 to go: 11 steps of 9, then the arrival within 9; two of the steps
    // came in the frames that ended the aiming and made the next body.
    EXPECT_EQ(frames, 10);
    EXPECT_FLOAT_EQ(body->entity->pos.x, 100.0f);  // put on the destination as it explodes
    EXPECT_EQ(PlayerWorks[0]->commandParam, 0u);
    Frame(2);
    EXPECT_EQ(Work(t)->rides, 0);
}

TEST_F(RocketTest, ArrivesWithinOneStepOrAtOnceWhenTheStageIsOver) {
    Task* t = Launcher({100, 0, 0});
    Frame(2);
    Task* body = Work(t)->body;
    ASSERT_NE(body, nullptr);
    body->entity->command = 0;
    body->entity->action = kBodyFlying;
    body->entity->scale = {body->entity->pos.x + 8.9f, body->entity->pos.y, body->entity->pos.z};
    Work(t)->body = nullptr;
    Frame();
    EXPECT_EQ(body->exec, TaskDelete);
    EXPECT_FLOAT_EQ(body->entity->pos.x, body->entity->scale.x);
}

TEST_F(RocketTest, SeatsByPhysicsKind) {
    struct Case {
        int kind;
        bool flying;
        float x, y;
    } cases[] = {{0, true, -4.3f, -4.9f}, {1, true, -4.3f, -4.9f}, {4, true, -5.6f, -6.0f}, {5, true, -3.5f, -5.6f},
                 {8, true, -4.0f, -5.4f}, {12, true, -4.0f, -6.0f}, {15, true, -4.1f, -5.3f},
                 {16, true, -6.0f, -6.0f}, {4, false, -3.0f, -6.0f}, {16, false, -3.0f, -6.0f}};
    for (const Case& c : cases) {
        const qzVector s = RocketSeat(c.kind, c.flying);
        EXPECT_FLOAT_EQ(s.x, c.x) << c.kind;
        EXPECT_FLOAT_EQ(s.y, c.y) << c.kind;
    }
}

// A launcher away from the world's origin: the rider sits at the body's
// position plus the seat, and the exhaust leaves the nozzle beside the body.
TEST_F(RocketTest, RiderAndExhaustFollowTheBodyAwayFromTheOrigin) {
    ParticleCoreTask();
    ParticleTask->exec(ParticleTask);
    Task* p = AddPlayer(0, 0, {190, 50, -30});
    Task* t = PlaceKept(ObjectRocket, {200, 50, -30}, {300, 50, -30}, {}, kRocketRow);
    Frame(3 + 19 + 120 + 24);  // set-up, body made and placed, rise, body up 18, hatch to 7
    Task* body = Work(t)->body;
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->entity->pos.x, 195.0f);
    EXPECT_FLOAT_EQ(body->entity->pos.y, 58.0f);
    TouchHandle(body, p);
    Frame(2);
    ASSERT_EQ(Mode(t), kRocketAiming);
    EXPECT_EQ(body->entity->rot.y, 0);  // straight along x: the yaw holds
    // Aboard: the seat (-3, -6, 0) from the body at (195, 58, -30).
    EXPECT_FLOAT_EQ(p->entity->pos.x, 192.0f);
    EXPECT_FLOAT_EQ(p->entity->pos.y, 52.0f);
    EXPECT_FLOAT_EQ(p->entity->pos.z, -30.0f);
    EXPECT_EQ(p->entity->rot.x, 0);
    EXPECT_EQ(p->entity->rot.y, 0);
    int puffs = 0;
    for (ParticleDesc* d = ParticleActiveList; d; d = d->nextActive)
        for (ParticleRecord* r = d->first; r; r = r->next) {
            ++puffs;  // only the rocket makes particles here
            // The nozzle lies within some 10 units of the body; a puff moves
            // at most 3.1 a frame and none is older than three frames.
            EXPECT_NEAR(r->pos.x, 195.0f, 25.0f);
            EXPECT_NEAR(r->pos.y, 58.0f, 25.0f);
            EXPECT_NEAR(r->pos.z, -30.0f, 25.0f);
        }
    EXPECT_GT(puffs, 0);
    TaskDelete(t);
    ParticleCoreDestroy(ParticleTask);
}

TEST_F(RocketTest, DeletedWithItsBody) {
    Task* t = Launcher({100, 0, 0});
    Frame(3);
    ASSERT_NE(Work(t)->body, nullptr);
    TaskDelete(t);  // under ASan: the body, the land record and the work go once each
    EXPECT_FALSE(Alive(t));
}

} // namespace
