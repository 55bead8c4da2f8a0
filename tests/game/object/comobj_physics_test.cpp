// The bounce physics of carried and thrown objects over test land: the fall
// cap, floor bounces, wall bounces, ledges, rolling, sleeping, holding and the
// time stop; and the carryable object's set-up, carrying and release.
#include "src/object/comobj_physics.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/land_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using landtest::Floor;
using landtest::WallX;

// Runs the physics step on bare tasks over land that each test builds for itself. Body makes the
// task, a test sets its speed or flags through Vel and Phys, and Frame advances the world. The
// expected figures are one-frame arithmetic, so most tests run a single frame from a chosen
// position and speed.
class PhysicsTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        TimeStopMask = 0;
        // The list is global and holds pointers to entity positions, so each test starts with all
        // slots empty; the slot order checked in the carried list test depends on that.
        for (const qzVector*& s : CarriedObjectList) s = nullptr;
    }
    void TearDown() override {
        // Tasks go first, while the player works and the land they may refer to are still in
        // place.
        TaskDeleteAll();
        TimeStopMask = 0;
        PlayerWorks[0] = PlayerWorks[1] = nullptr;
        LandFixture::TearDown();
    }
    // A bare physics object (entity, work 2, collision) at the point.
    Task* Body(qzVector at, std::uint32_t extraFlags = 0) {
        // ComObjPhysicsStep is the task's own exec, so TaskRunAll in Frame is what moves the body.
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, ComObjPhysicsStep, "body");
        // The position goes in before the attach and the collision set-up, so both find the body
        // where it is to start.
        t->entity->pos = at;
        ComObjPhysicsAttach(t);
        CollisionShape s{};
        s.kind = kShapeSphere;
        s.a = 2.0f;
        CollisionInit(t, &s, 1, 4);
        // Phys reads work 3, which is there only after the attach. The extra flags are added with
        // an OR so that those set at creation stay.
        Phys(t)->flags |= extraFlags;
        return t;
    }
    // The probes look at triangles whose first corner lies within 220 units:
    // a wide floor is made of 40-unit tiles.
    qzObject* Tiles(float y, float x0, float x1, float z0, float z1) {
        std::vector<landtest::Quad> quads;
        for (float x = x0; x < x1; x += 40.0f)
            for (float z = z0; z < z1; z += 40.0f) quads.push_back(Floor(y, x, std::fmin(x + 40.0f, x1), z, std::fmin(z + 40.0f, z1)));
        return Object(quads);
    }
    static ComObjPhysics* Phys(Task* t) { return static_cast<ComObjPhysics*>(t->work3); }
    // The velocity is the start of work 2, so work 2 must have been asked for when the task was
    // created.
    static qzVector& Vel(Task* t) { return *static_cast<qzVector*>(t->work2); }
    // Land is gathered before the tasks run because their probes read it. The collision lists are
    // emptied each time, so afterwards they hold only what this frame's tasks entered. Shapes are
    // not tested against each other here; a test that needs a contact sets the flag by hand.
    void Frame(qzVector around, int count = 1) {
        for (int i = 0; i < count; ++i) {
            Refresh(around);
            CollisionListsReset();
            TaskRunAll();
        }
    }
};

TEST_F(PhysicsTest, CreationValues) {
    const qzVector at{1, 2, 3};
    ComObjPhysics* ph = ComObjPhysicsCreate(&at);
    ASSERT_NE(ph, nullptr);
    EXPECT_EQ(ph->flags, 0x500u);
    EXPECT_EQ(ph->probeOffset.y, 5.0f);
    EXPECT_EQ(ph->ceilingReach, 15.0f);
    EXPECT_EQ(ph->wallRadius, 10.0f);
    EXPECT_EQ(ph->floorReach, -5.0f);
    EXPECT_EQ(ph->ledgeDepth, 50.0f);
    EXPECT_EQ(ph->wallRestitution, 0.8f);
    EXPECT_EQ(ph->floorRestitution, 0.7f);
    EXPECT_EQ(ph->floorFriction, 0.7f);
    EXPECT_EQ(ph->wallSpin, 1024);
    EXPECT_EQ(ph->previous.z, 3.0f);
    EXPECT_EQ(ph->groundNormal.y, 1.0f);
    // The matrix has three rows of four, so 0, 5 and 10 are its diagonal: both roll matrices start
    // as the identity.
    EXPECT_EQ(ph->roll.m[0], 1.0f);
    EXPECT_EQ(ph->roll.m[5], 1.0f);
    EXPECT_EQ(ph->rollStep.m[10], 1.0f);
    // No task owns this record, so the test frees it itself.
    MemFreeTagged(ph, "test", __LINE__);
}

TEST_F(PhysicsTest, AFallingObjectNeverPassesTheFallCap) {
    Task* t = Body({0, 1000, 0});
    float fastest = 0.0f;
    // Gravity adds about 0.08 a frame, so the cap is reached after a little over thirty frames;
    // the rest of the 80 run at it.
    for (int i = 0; i < 80; ++i) {
        const float before = t->entity->pos.y;
        Frame({0, 1000, 0});
        fastest = std::fmax(fastest, before - t->entity->pos.y);
        EXPECT_LE(std::fabs(Vel(t).y), 2.45f);
    }
    // The drop is a difference of heights near 1000, where neighbouring floats lie about 0.00006
    // apart, hence the tolerance. The speed itself is set to the cap and can be compared exactly.
    EXPECT_NEAR(fastest, 2.45f, 1e-4f);
    EXPECT_EQ(Vel(t).y, -2.45f);
}

TEST_F(PhysicsTest, AFloorBounceKeepsSeventyPercentAndLiftsTheObjectByThreeTenths) {
    Table({{Object({Floor(0, -100, 100, -100, 100)}), 0x1}});
    Task* t = Body({0, -1, 0});
    Vel(t) = {0, -2, 0};
    Frame({0, 0, 0});
    // v.y = (-2 - 0.08) x 0.997 = -2.07376; p.y = -3.07376; the floor at 0
    // lies 3.07376 above the base: v.y x -0.7, p.y + 3.07376 x 0.3.
    EXPECT_NEAR(Vel(t).y, 1.451632f, 1e-5f);
    // -3.07376 + 0.922128 = -2.151632: one frame lifts the object only part of the way, and it is
    // still below the floor when the frame ends.
    EXPECT_NEAR(t->entity->pos.y, -2.151632f, 1e-5f);
    EXPECT_TRUE(Phys(t)->flags & kPhysOnGround);
    EXPECT_EQ(Phys(t)->groundNormal.y, 1.0f);
}

TEST_F(PhysicsTest, AWallBounceKeepsSixTenthsOfTheSpeedAndTurnsTheObject) {
    Table({{Object({WallX(150, -100, 100, -100, 100)}), 0x1}});
    // Without gravity the motion stays along x, so the wall alone decides the result.
    Task* t = Body({145, 0, 0}, kPhysNoGravity);
    Vel(t) = {2, 0, 0};
    Frame({145, 0, 0});
    // v.x = 1.994 after damping; the probe at 146.994 lies 3.006 before the
    // wall: pushed back by (10 - 3.006) x 0.35 and reflected by -1.6.
    EXPECT_NEAR(Vel(t).x, -0.6f * 1.994f, 1e-5f);
    EXPECT_NEAR(t->entity->pos.x, 146.994f - 6.994f * 0.35f, 1e-4f);
    // One bounce turns the object by the default wallSpin, 1024, here in the negative sense.
    EXPECT_EQ(t->entity->rot.y, -1024);
    EXPECT_TRUE(Phys(t)->flags & kPhysWall);
}

TEST_F(PhysicsTest, AWallBehindTheProbeWithinTheRadiusPutsTheObjectOnIt) {
    Table({{Object({WallX(150, -100, 100, -100, 100)}), 0x1}});
    Task* t = Body({148, 0, 0}, kPhysNoGravity | kPhysWallsEitherWay);
    Vel(t) = {4, 0, 0};
    Frame({150, 0, 0});
    // The probe passed to 151.988, 1.988 behind the plane: put on the plane.
    EXPECT_NEAR(t->entity->pos.x, 150.0f, 1e-4f);
    // 4 x 0.997 = 3.988, reflected as in an ordinary bounce; only the position is treated
    // differently, with no push of 0.35 of the overlap.
    EXPECT_NEAR(Vel(t).x, -0.6f * 3.988f, 1e-4f);
    EXPECT_TRUE(Phys(t)->flags & kPhysWall);
}

TEST_F(PhysicsTest, KeepOnLedgesReturnsToThePreviousPositionBackedOffAndStops) {
    Table({{Tiles(0, -100, 100, -100, 100), 0x1}});
    // Created "back from a ledge": a first frame on the floor clears that.
    Task* t = Body({99.5f, -0.1f, 0}, kPhysNoGravity | kPhysKeepOnLedges);
    Frame({100, 0, 0});
    EXPECT_FALSE(Phys(t)->flags & kPhysBackFromLedge);
    const qzVector before = t->entity->pos;
    // The speed is given only after the first frame, once the back-from-ledge flag is clear. The
    // step of 1.994 would end at 101.494, past the edge at 100, so the object goes back to 99.5
    // less 0.4 of the step, about 98.70.
    Vel(t) = {2, 0, 0};
    Frame({100, 0, 0});
    EXPECT_NEAR(t->entity->pos.x, 99.5f - 1.994f * 0.4f, 1e-4f);
    EXPECT_EQ(t->entity->pos.y, before.y);
    EXPECT_EQ(Vel(t).x, 0.0f);
    EXPECT_EQ(Phys(t)->flags & (kPhysOnGround | kPhysBackFromLedge), kPhysOnGround | kPhysBackFromLedge);
    // Without the flag the object goes over the edge.
    Task* u = Body({99.5f, 0, 20}, kPhysNoGravity);
    Vel(u) = {2, 0, 0};
    Frame({100, 0, 0});
    EXPECT_NEAR(u->entity->pos.x, 101.494f, 1e-4f);
}

TEST_F(PhysicsTest, RollingAtSixPointTwoEightTurnsATenthOfATurnAcrossTheMotion) {
    // There is no land in this test, so the on-ground flag is set by hand for the roll to apply.
    Task* t = Body({0, 0, 0}, kPhysRolling | kPhysOnGround);
    Vel(t) = {0, 0, 6.28f};
    Frame({0, 0, 0});
    const qzMatrix& a = Phys(t)->roll;
    // A tenth of a turn is 36 degrees: cosine about 0.809, sine about 0.588. The roll began as the
    // identity, so after one frame it is that single step. The sign of the sine is left open.
    const float turn = 2.0f * 3.14159265f * 0.1f;
    EXPECT_NEAR(a.m[0], 1.0f, 1e-4f);  // about the x axis
    EXPECT_NEAR(a.m[5], std::cos(turn), 1e-3f);
    EXPECT_NEAR(std::fabs(a.m[6]), std::sin(turn), 1e-3f);
}

TEST_F(PhysicsTest, ASleepingObjectKeepsItsPlaceAndDoesNotProbe) {
    Task* t = Body({3, 40, 7}, kPhysMaySleep);
    // A marker no probe from this body would leave, since the body stands at x 3. Finding -1
    // afterwards shows that the probe did not run.
    Phys(t)->probe.point = {-1, -1, -1};
    Frame({0, 0, 0}, 5);
    EXPECT_EQ(t->entity->pos.x, 3.0f);
    EXPECT_EQ(t->entity->pos.y, 40.0f);
    EXPECT_EQ(t->entity->pos.z, 7.0f);
    EXPECT_EQ(Phys(t)->probe.point.x, -1.0f);
    // A contact disturbs it: gravity acts.
    t->entity->colli->flags |= kColliAccepted;
    Frame({0, 0, 0});
    EXPECT_LT(t->entity->pos.y, 40.0f);
}

TEST_F(PhysicsTest, HeldObjectsFreezeAndAreWokenWhenLetGo) {
    Task* t = Body({0, 50, 0}, kPhysMaySleep | kPhysOnGround);
    Vel(t) = {1, 1, 1};
    t->entity->rot.x = 1000;
    t->entity->rot.z = -1000;
    // Bit 0x8000 of the entity flags marks the object as held; clearing it lets the object go.
    t->entity->flags |= 0x8000;
    Frame({0, 0, 0});
    EXPECT_EQ(Vel(t).x, 0.0f);
    EXPECT_EQ(Vel(t).y, 0.0f);
    // Each held frame takes a tenth off the tilt, from either side of zero: 1000 to 900 and -1000
    // to -900.
    EXPECT_EQ(t->entity->rot.x, 900);
    EXPECT_EQ(t->entity->rot.z, -900);
    EXPECT_FALSE(Phys(t)->flags & kPhysOnGround);
    EXPECT_EQ(CollisionLists.counts[4], 0);  // no collision while held
    t->entity->flags &= 0x7FFF;
    Frame({0, 0, 0});
    // At rest after release: the -0.264 kick, not gravity.
    EXPECT_NEAR(t->entity->pos.y, 50.0f - 0.264f, 1e-5f);
}

TEST_F(PhysicsTest, TheTimeStopHoldsDroppedObjectsButNotOnesHeldWhenItBegan) {
    Task* dropped = Body({0, 50, 0});
    Task* held = Body({20, 50, 0});
    held->entity->flags |= 0x8000;
    TimeStopMask = 1;
    // This frame must run with the stop on and the object still held; that is what lets it move
    // after it is let go. The exemption ends with the stop, as the cleared flag shows below.
    Frame({0, 0, 0});
    held->entity->flags &= 0x7FFF;
    Frame({0, 0, 0}, 3);
    EXPECT_EQ(dropped->entity->pos.y, 50.0f);
    EXPECT_LT(held->entity->pos.y, 50.0f);
    TimeStopMask = 0;
    Frame({0, 0, 0});
    EXPECT_FALSE(Phys(held)->flags & kPhysMovesInTimeStop);
    EXPECT_LT(dropped->entity->pos.y, 50.0f);
}

// --- The carryable object ---

class CarryableTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        std::memset(&work_, 0, sizeof work_);
        PlayerWorks[1] = &work_;
        holder_ = {};
        PlayerEntities[1] = &holder_;
    }
    void TearDown() override {
        // The holder is a member of the fixture, so the global pointer must not outlive it. The
        // base clears the player work pointer after the tasks are gone.
        PlayerEntities[1] = nullptr;
        PhysicsTest::TearDown();
    }
    Task* Carryable(qzVector at, std::uint8_t flags) {
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "carry");
        t->entity->pos = at;
        // The task was created without an exec; the per-frame behaviour the tests see comes from
        // this set-up.
        ComObjSetupCarryable(t, nullptr, nullptr, 77, flags);
        return t;
    }
    // Frames with the land gathered around the object.
    void Follow(Task* t, int count) {
        // A thrown object travels, so the land is gathered again around its present position each
        // frame; a fixed centre could leave it without a floor to land on.
        for (int i = 0; i < count; ++i) Frame(t->entity->pos);
    }
    PlayerWork work_{};
    EntityData holder_{};
};

TEST_F(CarryableTest, SetUpShapesChildAndFlags) {
    const struct {
        std::uint8_t flags;
        float restitution;
        bool rolling;
        std::uint8_t secondContact;
    } cases[] = {{0, 0.3f, false, 0}, {kCarryBouncy, 0.6f, false, 0}, {kCarryRolling, 0.3f, true, 0},
                 {kCarrySecondShape, 0.3f, false, 0x77}};
    for (const auto& c : cases) {
        Task* t = Carryable({0, 0, 0}, c.flags);
        ComObjPhysics* ph = Phys(t);
        ASSERT_NE(ph, nullptr);
        // The set-up replaces the 0.7 given at creation: 0.3 normally, 0.6 for a bouncy object.
        EXPECT_EQ(ph->floorRestitution, c.restitution);
        EXPECT_EQ((ph->flags & kPhysRolling) != 0, c.rolling);
        EXPECT_TRUE(ph->flags & kPhysMaySleep);
        EXPECT_EQ(t->entity->action, c.flags);
        EXPECT_EQ(t->entity->mode, 10);
        EXPECT_EQ(static_cast<TaskWork2*>(t->work2)->w[12].i, 77);
        CollisionInfo* info = t->entity->colli;
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, 9);
        ASSERT_EQ(info->shapeCount, 2);
        EXPECT_EQ(info->shapes[0].flags, 0x788008u);
        EXPECT_EQ(info->shapes[1].contact, c.secondContact);
        Task* child = t->firstChild;
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->entity->mode, 6);
        EXPECT_EQ(child->entity->colli->type, 1);
        EXPECT_EQ(child->entity->colli->shapes[0].flags, 0x448400u);
        TaskDelete(t);
    }
}

TEST_F(CarryableTest, TheCarriedListTakesSixteenAndIsClearedOnRelease) {
    Task* tasks[17];
    for (int i = 0; i < 17; ++i) tasks[i] = Carryable({static_cast<float>(i), 0, 0}, 0);
    // Slots fill in creation order and hold the address of the entity's position, not a copy.
    // Release must therefore empty the slot, or it would point into a deleted task.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CarriedObjectList[i], &tasks[i]->entity->pos);
    Task* unlisted = Carryable({0, 0, 0}, kCarryUnlisted);
    TaskDelete(tasks[3]);
    EXPECT_EQ(CarriedObjectList[3], nullptr);
    // The seventeenth was never entered and the unlisted one leaves nothing.
    TaskDelete(tasks[16]);
    TaskDelete(unlisted);
    // Releases leave the other entries in their slots: nothing moves up to fill the gap at 3.
    for (int i = 0; i < 16; ++i) {
        if (i != 3) {
            EXPECT_EQ(CarriedObjectList[i], &tasks[i]->entity->pos);
        }
    }
}

TEST_F(CarryableTest, PickUpCarryThrowAndLand) {
    Table({{Tiles(0, -200, 200, -200, 200), 0x1}});
    PlacementEntry entry{};
    Task* t = Carryable({0, 0, 0}, 0);
    t->setEntry = &entry;
    Follow(t, 30);
    const float rest = t->entity->pos.y;
    EXPECT_NEAR(rest, 0.0f, 1.0f);
    // Picked up by player 2: frozen, turned with the holder, trigger off.
    work_.carriedTask = t;
    t->entity->flags |= 0x8000;
    holder_.rot.y = 0x1000;
    t->entity->pos = {0, 12, 0};
    Frame({0, 0, 0});
    EXPECT_EQ(t->entity->command, 1);
    EXPECT_EQ(t->entity->rot.y, 0x3000);
    EXPECT_TRUE(entry.flags & 0x20);
    EXPECT_EQ(t->firstChild->entity->action, 1);
    EXPECT_EQ(t->entity->pos.y, 12.0f);
    // Thrown: it flies forward, comes down and comes to rest on the floor.
    work_.carriedTask = nullptr;
    t->entity->flags &= 0x7FFF;
    // The speed is set after the held bit is cleared, because a held frame sets the velocity to
    // zero.
    Vel(t) = {1, 1, 0};
    Frame({0, 0, 0});
    EXPECT_EQ(t->firstChild->entity->action, 0);
    Follow(t, 300);
    EXPECT_GT(t->entity->pos.x, 5.0f);
    EXPECT_NEAR(t->entity->pos.y, 0.0f, 1.0f);
    // The child trigger is moved along with the object, to exactly the same x.
    EXPECT_EQ(t->firstChild->entity->pos.x, t->entity->pos.x);
    // The placement row is this test's own: its task goes before it does.
    TaskDeleteAll();
}

} // namespace
