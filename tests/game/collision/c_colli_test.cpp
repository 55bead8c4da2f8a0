// Object collision: records and lists, the shape-pair tests from hand-worked
// cases, the pass's pair order and hit limit, the hit-query iterator, and the
// player-body routines that need no position history.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/collision/c_colli.h"
#include "src/player/player.h"
#include "tests/game/task_fixture.h"

namespace {

// These tests check the collision module by driving it the way the game would: shapes are attached
// to tasks, the tasks are queued on typed lists, one pass runs, and positions, flags and hit
// records are read back. The lists, the hit iterator and the player tables are global, so the
// fixture resets the lists around each test and many table rows reset them again. A pass empties
// the list counts, so an object has to be added again before another pass can see it. Hit records
// live with each object and stay readable after the pass. The expected numbers are worked by hand
// from radii, half sizes and small fixed margins.
CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b = 0.0f, float c = 0.0f,
                     std::uint8_t contact = 0x0F, std::uint32_t flags = 0) {
    CollisionShape s{};
    s.kind = kind;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    s.contact = contact;
    s.flags = flags;
    return s;
}

class CollisionTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        CollisionListsInit();
    }
    // The player tables are global and a test may have pointed them at its own tasks, so they are
    // nulled here, which also covers a test that an ASSERT ended early. The lists are emptied
    // before the base class tears down, so no count still covers this test's tasks.
    void TearDown() override {
        for (Task*& t : PlayerTasks) t = nullptr;
        for (EntityData*& e : PlayerEntities) e = nullptr;
        CollisionListsInit();
        TaskTest::TearDown();
    }
    // The vector dies when this returns, which works only because CollisionInit copies the shapes;
    // with CollisionInitShared the object would keep a dangling array. The check is an EXPECT
    // because ASSERT macros can't be used in a function that returns a value. The object is not
    // queued yet: the caller still has to pass it to CollisionListAdd.
    Task* Object(int type, qzVector pos, std::vector<CollisionShape> shapes) {
        Task* t = tasktest::MakeTask(3, 0, nullptr, kTaskEntity);
        t->entity->pos = pos;
        EXPECT_EQ(CollisionInit(t, shapes.data(), static_cast<int>(shapes.size()), type), 1);
        return t;
    }
    static CollisionInfo* Info(Task* t) { return t->entity->colli; }
    // The tolerance must stay well below the 0.001 margins some routines leave, or 11.999 and 12
    // would both pass.
    static void Near(const qzVector& v, float x, float y, float z) {
        EXPECT_NEAR(v.x, x, 1e-4f);
        EXPECT_NEAR(v.y, y, 1e-4f);
        EXPECT_NEAR(v.z, z, 1e-4f);
    }
};

// --- Records and lists ---

TEST_F(CollisionTest, InitCopiesShapesAndSharedKeepsTheCallersArray) {
    CollisionShape shapes[1] = {Shape(kShapeSphere, {0, 0, 0}, 5.0f)};
    Task* own = tasktest::MakeTask(3, 0, nullptr, kTaskEntity);
    Task* shared = tasktest::MakeTask(3, 1, nullptr, kTaskEntity);
    Task* bare = tasktest::MakeTask(3, 2);
    ASSERT_EQ(CollisionInit(own, shapes, 1, 3), 1);
    ASSERT_EQ(CollisionInitShared(shared, shapes, 1, 3), 1);
    EXPECT_EQ(CollisionInit(bare, shapes, 1, 3), 0);  // no entity data
    EXPECT_NE(Info(own)->shapes, shapes);
    EXPECT_EQ(Info(shared)->shapes, shapes);
    EXPECT_TRUE(Info(own)->flags & kColliOwnsShapes);
    EXPECT_FALSE(Info(shared)->flags & kColliOwnsShapes);
    // Type 3 is proximity-listed only through CollisionInit.
    EXPECT_TRUE(Info(own)->flags & kColliProximity);
    EXPECT_FALSE(Info(shared)->flags & kColliProximity);
    // The bounding radius carries a margin of one percent: 5 x 1.01 = 5.05.
    EXPECT_FLOAT_EQ(Info(own)->radius, 5.05f);
    CollisionFree(own);
    EXPECT_EQ(own->entity->colli, nullptr);
}

TEST_F(CollisionTest, ProximityFlagByTypeAndCreator) {
    CollisionShape s = Shape(kShapeSphere, {0, 0, 0}, 1.0f);
    for (int type = 0; type < 10; ++type) {
        Task* a = tasktest::MakeTask(3, 0, nullptr, kTaskEntity);
        Task* b = tasktest::MakeTask(3, 0, nullptr, kTaskEntity);
        CollisionInit(a, &s, 1, type);
        CollisionInitShared(b, &s, 1, type);
        // The two creators differ for type 3 alone; types 2 and 7 get the flag from both and the
        // other types below 10 from neither.
        EXPECT_EQ((Info(a)->flags & kColliProximity) != 0, type == 2 || type == 3 || type == 7) << type;
        EXPECT_EQ((Info(b)->flags & kColliProximity) != 0, type == 2 || type == 7) << type;
    }
}

TEST_F(CollisionTest, ListCapacitiesAndDeletedObjects) {
    const struct {
        int type, capacity;
    } cases[] = {{0, 16}, {4, 511}, {9, 16}, {8, 256}};
    for (const auto& c : cases) {
        CollisionListsInit();
        Task* t = Object(c.type, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f)});
        // The same task fills the whole list, so adding does not look for duplicates; a caller
        // that adds an object twice uses two slots.
        for (int i = 0; i < c.capacity; ++i) ASSERT_EQ(CollisionListAdd(t), 1);
        EXPECT_EQ(CollisionListAdd(t), 0) << c.type;
        EXPECT_EQ(CollisionLists.counts[c.type], c.capacity);
    }
    CollisionListsInit();
    Task* dying = Object(4, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f)});
    // A task whose exec is already TaskDelete is on its way out, so it is refused even though its
    // collision data is still in place. The next two cases are refused for other reasons: type 12
    // has no list, and the last task has entity data but never went through CollisionInit.
    dying->exec = TaskDelete;
    EXPECT_EQ(CollisionListAdd(dying), 0);
    Task* typeless = Object(12, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f)});
    EXPECT_EQ(CollisionListAdd(typeless), 0);
    EXPECT_EQ(CollisionListAdd(tasktest::MakeTask(3, 0, nullptr, kTaskEntity)), 0);
}

TEST_F(CollisionTest, ATaskFreedAfterAPassIsGoneFromTheEnemyListsReadAfterIt) {
    CollisionShape s = Shape(kShapeSphere, {0, 0, 0}, 1.0f);
    struct Row {
        int type;
        bool scrubbed; // the walkers read lists 2 and 3 of the last pass
    };
    const Row rows[] = {{1, false}, {2, true}, {3, true}, {4, false}};
    for (const Row& r : rows) {
        CollisionListsInit();
        Task* stays = tasktest::MakeTask(3, 0, nullptr, kTaskEntity);
        Task* leaves = tasktest::MakeTask(3, 1, nullptr, kTaskEntity);
        CollisionInit(stays, &s, 1, r.type);
        CollisionInit(leaves, &s, 1, r.type);
        CollisionListAdd(stays);
        CollisionListAdd(leaves);
        // The order matters: the reset ends the pass but leaves the task pointers in their slots,
        // and the deletion that follows is what has to clear them.
        CollisionListsReset(); // the pass is over; its lists stay readable
        TaskDelete(leaves);
        EXPECT_EQ(CollisionLists.tasks[r.type][0], stays) << "type " << r.type;
        // Deleting the task nulls its slot in lists 2 and 3 without moving the others up, so
        // readers of those lists must expect holes. In lists 1 and 4 the old pointer stays behind;
        // it may be compared with null but must not be followed.
        EXPECT_EQ(CollisionLists.tasks[r.type][1] == nullptr, r.scrubbed) << "type " << r.type;
        TaskDelete(stays);
    }
    CollisionListsInit();
}

TEST_F(CollisionTest, WorldCentreByFlagsAndAngles) {
    EntityData e{};
    e.pos = {100, 0, 0};
    e.rot = {0, 0x4000, 0};
    CollisionShape s = Shape(kShapeSphere, {10, 0, 0}, 1.0f);
    qzVector out;
    CollisionShapeWorldCenter(&e, &s, &out);
    Near(out, 100.0f, 0.0f, -10.0f);  // a quarter turn about Y carries +x to -z
    // The flags drop parts of the transform one after the other. Translate-only skips the angles,
    // so x is 100 + 10 = 110; a world centre skips the entity's position as well, so x stays 10.
    s.flags = kShapeTranslateOnly;
    CollisionShapeWorldCenter(&e, &s, &out);
    Near(out, 110.0f, 0.0f, 0.0f);
    s.flags = kShapeWorldCentre;
    CollisionShapeWorldCenter(&e, &s, &out);
    Near(out, 10.0f, 0.0f, 0.0f);
    // Order Z, X, Y by default; Y, Z, X turns (0, 10, 0) elsewhere.
    e.rot = {0x4000, 0x4000, 0};
    s = Shape(kShapeSphere, {0, 10, 0}, 1.0f);
    CollisionShapeWorldCenter(&e, &s, &out);
    const qzVector zxy = out;
    s.flags = kShapeOrderYZX;
    CollisionShapeWorldCenter(&e, &s, &out);
    // A turn about Y leaves (0, 10, 0) where it is, so it only has an effect once the X turn has
    // tipped the point over. That makes this point tell the two orders apart; the test asks only
    // that the results differ, not where each one lands.
    EXPECT_GT(std::fabs(zxy.x - out.x) + std::fabs(zxy.y - out.y) + std::fabs(zxy.z - out.z), 1.0f);
}

// --- Shape pairs ---

// Two spheres of radius 5 along x (types 4 and 5 accept each other).
TEST_F(CollisionTest, SphereSpherePushTable) {
    // The overlap is the sum of the radii less the distance, and each sphere takes 0.49 of it. The
    // first pair therefore ends 9.96 apart and still overlaps by 0.04. With one centre straight
    // above the other there is no horizontal direction to push in, so a fixed (0, 0, 0.1) stands
    // in: 2 x 0.49 x 0.1 = 0.098.
    const struct {
        qzVector b;
        bool hit;
        qzVector aAfter, bAfter;
    } cases[] = {
        {{8, 0, 0}, true, {-0.98f, 0, 0}, {8.98f, 0, 0}},      // (10 - 8) x 0.49 each way
        {{10, 0, 0}, false, {0, 0, 0}, {10, 0, 0}},            // touching is not a contact
        {{9.99f, 0, 0}, true, {-0.0049f, 0, 0}, {9.9949f, 0, 0}},
        {{0, 8, 0}, true, {0, 0, 0.098f}, {0, 8, -0.098f}},    // one above the other: (0, 0, 0.1)
    };
    for (const auto& c : cases) {
        CollisionListsInit();
        Task* a = Object(4, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0x04)});
        Task* b = Object(5, c.b, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0x04)});
        CollisionListAdd(a);
        CollisionListAdd(b);
        CollisionPass();
        EXPECT_EQ(CollisionGetHitCount(a), c.hit ? 1 : 0);
        Near(a->entity->pos, c.aAfter.x, c.aAfter.y, c.aAfter.z);
        Near(b->entity->pos, c.bAfter.x, c.bAfter.y, c.bAfter.z);
    }
}

// The pass reaches a player's work only through the link the player layer
// registers: a player keeps its place and takes the move as its push.
TEST_F(CollisionTest, APlayerTakesThePushInItsWorkInsteadOfMoving) {
    PlayerWork work{};
    work.playerIndex = 0;
    Task* a = Object(4, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0x04)});
    a->entity->mode = 1;
    a->work4 = &work;
    PlayerWorks[0] = &work;
    Task* b = Object(5, {8, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0x04)});
    CollisionListAdd(a);
    CollisionListAdd(b);
    CollisionPass();
    EXPECT_EQ(CollisionPlayerOf(a), 0);
    Near(a->entity->pos, 0, 0, 0);
    // This is the same share a plain object would have moved by, (10 - 8) x 0.49, now stored in
    // the work. The other object still takes its own share directly.
    Near(work.displacement, -0.98f, 0, 0);
    Near(b->entity->pos, 8.98f, 0, 0);
    // The work is a local variable, so both links to it must be cut before the test returns, ahead
    // of TearDown. The checks above are EXPECTs for that reason: a failing ASSERT would return
    // early and skip these two lines.
    PlayerWorks[0] = nullptr;
    a->work4 = nullptr;
}

TEST_F(CollisionTest, ListOneIsHitButNeverMoved) {
    // Both shapes have every contact bit set, so what keeps this object in place is its list and
    // not its contact mask.
    Task* a = Object(1, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0xFF)});
    Task* b = Object(4, {8, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0xFF)});
    CollisionListAdd(a);
    CollisionListAdd(b);
    CollisionPass();
    EXPECT_EQ(CollisionGetHitCount(a), 1);
    Near(a->entity->pos, 0, 0, 0);
    EXPECT_FALSE(Info(a)->flags & kColliAccepted);
}

TEST_F(CollisionTest, DamageNeedsAHigherAttackAndTheHurtBit) {
    const struct {
        std::uint8_t attackerDamage, victimDamage;
        bool damaged;
    } cases[] = {
        {0x80 | 2, 1 << 2, true},   // attack 2 over defence 1, hurts type 4
        {0x80 | 1, 1 << 2, false},  // equal levels
        {0x40 | 3, 0, false},       // hurts types 2 and 3 only
    };
    for (const auto& c : cases) {
        CollisionListsInit();
        // Attack sits in the two lowest bits of damage and defence in the two above them, so 1 <<
        // 2 is defence 1. The high bits name the types an attack hurts. In the last row attack 3
        // beats defence 0, yet 0x40 does not cover type 4 and nothing happens.
        CollisionShape victim = Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0, kShapeDamageable);
        victim.damage = c.victimDamage;
        CollisionShape attacker = Shape(kShapeSphere, {0, 0, 0}, 5.0f);
        attacker.damage = c.attackerDamage;
        Task* a = Object(4, {0, 0, 0}, {victim});
        Task* b = Object(5, {6, 0, 0}, {attacker});
        CollisionListAdd(a);
        CollisionListAdd(b);
        CollisionPass();
        EXPECT_EQ(CollisionWasDamaged(a), c.damaged ? 1 : 0);
        EXPECT_EQ((a->entity->flags & 0x4) != 0, c.damaged);
        // The attacker lacks the damageable flag and the victim's attack bits are zero, so damage
        // runs one way only.
        EXPECT_EQ(CollisionWasDamaged(b), 0);
    }
}

TEST_F(CollisionTest, SphereOnUprightCylinderTopAndSide) {
    // Cylinder radius 10, half-height 10 at the origin: top 10. A sphere of
    // radius 2 at y 11 has its underside at 9, in the upper fifth: lifted by 1.
    Task* cyl = Object(5, {0, 0, 0}, {Shape(kShapeCylinder, {0, 0, 0}, 10.0f, 10.0f, 0, 0x04)});
    Task* ball = Object(4, {3, 11, 0}, {Shape(kShapeSphere, {0, 0, 0}, 2.0f, 0, 0, 0x04)});
    CollisionListAdd(ball);
    CollisionListAdd(cyl);
    CollisionPass();
    Near(ball->entity->pos, 3, 12, 0);
    EXPECT_TRUE(Info(ball)->flags & kColliOnTop);
    EXPECT_TRUE(Info(cyl)->flags & kColliStoodOn);
    const CollisionHitRecord* on = CollisionStandingOn(ball);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->other, cyl);
    EXPECT_EQ(CollisionStandingOn(ball), nullptr);  // the walk goes on past it

    // Side: the sphere at x 11 overlaps by 1; each moves 0.45 along x.
    ball->entity->pos = {11, 0, 0};
    cyl->entity->pos = {0, 0, 0};
    CollisionListAdd(ball);
    CollisionListAdd(cyl);
    CollisionPass();
    // The reach is 10 + 2 = 12, so at 11 the overlap is 1. Two moves of 0.45 close 0.9 of it and
    // leave 0.1, unlike the top case, where the ball alone is moved and all the way.
    Near(ball->entity->pos, 11.45f, 0, 0);
    Near(cyl->entity->pos, -0.45f, 0, 0);
    qzVector push;
    ASSERT_EQ(CollisionGetPushVector(ball, &push), 1);
    // Against a cylinder's side the vector points the way the ball was moved, away from the axis.
    // The box test further down gets the opposite sign.
    Near(push, 1, 0, 0);
}

TEST_F(CollisionTest, SphereBeyondAnOrientedCylinderEndIsPushedAlongTheAxis) {
    // Axis +y, radius 5, half-length 10: the +end face at y 10. The sphere's
    // centre 1 beyond it ends r - 0.1 = 2.9 beyond it.
    Task* ball = Object(4, {1, 11, 0}, {Shape(kShapeSphere, {0, 0, 0}, 3.0f, 0, 0, 0x04)});
    Task* cyl = Object(5, {0, 0, 0}, {Shape(kShapeOrientedCylinder, {0, 0, 0}, 5.0f, 10.0f, 0, 0x04)});
    CollisionListAdd(ball);
    CollisionListAdd(cyl);
    CollisionPass();
    // Only the coordinate along the axis changes, 10 + 2.9 = 12.9; x stays at 1 although the ball
    // is off centre. The cylinder gives no ground here, unlike in a side contact between a sphere
    // and an upright cylinder.
    Near(ball->entity->pos, 1, 12.9f, 0);
    EXPECT_TRUE(Info(cyl)->flags & kColliStoodOn);
    Near(cyl->entity->pos, 0, 0, 0);
}

TEST_F(CollisionTest, SphereAndCapsuleSideAndEnd) {
    // The reach is 3 + 5 = 8, and each contact leaves the ball 0.1 inside it, at 7.9. Past the end
    // the distance counts from the end of the axis at y 10: 16 is 6 beyond it and moves to 10 +
    // 7.9 = 17.9, while 19 is 9 beyond it and stays put.
    const struct {
        qzVector ball;
        qzVector after;
    } cases[] = {
        {{6, 0, 0}, {7.9f, 0, 0}},     // side: reach 8, moved 8 - 6 - 0.1
        {{0, 16, 0}, {0, 17.9f, 0}},   // beyond the +end by 6: moved to 7.9
        {{0, 19, 0}, {0, 19, 0}},      // beyond the reach of the end
    };
    for (const auto& c : cases) {
        CollisionListsInit();
        Task* ball = Object(4, c.ball, {Shape(kShapeSphere, {0, 0, 0}, 3.0f, 0, 0, 0x04)});
        Task* cap = Object(5, {0, 0, 0}, {Shape(kShapeCapsule, {0, 0, 0}, 5.0f, 10.0f, 0, 0x04)});
        CollisionListAdd(ball);
        CollisionListAdd(cap);
        CollisionPass();
        Near(ball->entity->pos, c.after.x, c.after.y, c.after.z);
    }
}

TEST_F(CollisionTest, NearestFaceTable) {
    // Faces 0 and 1 are the -x and +x sides and 3 is +z. The face with the smaller gap wins: for
    // half sizes 20 and 10, the point (16, 5) has gaps 4 and 5 and gets 1. At (15, 5) both gaps
    // are 5, and the tie goes to the z face because the box is longer in x; a square box gives
    // ties to x.
    const struct {
        float hx, hz, x, z;
        int face;
    } cases[] = {
        {12, 12, 5, 5, 1},     // square, on the middle line: an x face
        {12, 12, -5, -5, 0},
        {12, 12, 0, 5, 3},     // nearer the +z face
        {20, 10, 15, 5, 3},    // longer in x, equal distances: a z face
        {20, 10, 16, 5, 1},    // just nearer the x face
        {10, 20, 5, 15, 1},    // longer in z, equal distances: an x face
        {10, 20, 5, 16, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(CollisionNearestFace(c.hx, c.hz, c.x, c.z), c.face) << c.x << "," << c.z;
}

TEST_F(CollisionTest, SphereAgainstABoxSideIsPlacedOnTheFaceWithAnInwardPush) {
    Task* ball = Object(4, {11, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 2.0f, 0, 0, 0x04)});
    Task* box = Object(5, {0, 0, 0}, {Shape(kShapeBox, {0, 0, 0}, 10.0f, 10.0f, 10.0f, 0x04)});
    CollisionListAdd(ball);
    CollisionListAdd(box);
    CollisionPass();
    // The ball takes the whole move: face 10 + radius 2 - 0.001. The small remainder keeps the two
    // shapes overlapping, so a ball that rests there is still in contact at the next pass.
    Near(ball->entity->pos, 11.999f, 0, 0);
    qzVector push;
    ASSERT_EQ(CollisionGetPushVector(ball, &push), 1);
    Near(push, -1, 0, 0);
    Near(box->entity->pos, 0, 0, 0);
}

TEST_F(CollisionTest, SweptSphereHitsWhatItPassedThrough) {
    // For a swept shape with this flag the centre is the stored start point, not an offset. The
    // path from x -10 to 10 passes 1 from the target's centre, within the radii's sum of 3,
    // although both ends of it are about 10 away.
    CollisionShape shot = Shape(kShapeSwept, {-10, 0, 0}, 1.0f, 0, 0, 0, kShapeStartStored);
    Task* a = Object(9, {10, 0, 0}, {shot});
    Task* b = Object(2, {0, 1, 0}, {Shape(kShapeSphere, {0, 0, 0}, 2.0f)});
    CollisionListAdd(a);
    CollisionListAdd(b);
    CollisionPass();
    EXPECT_EQ(CollisionGetHitCount(a), 1);
    EXPECT_EQ(CollisionGetHitCount(b), 1);
    Near(b->entity->pos, 0, 1, 0);
    // Without a stored start it starts at its own position: no hit.
    Task* c = Object(9, {10, 0, 0}, {Shape(kShapeSwept, {-10, 0, 0}, 1.0f)});
    CollisionListAdd(c);
    CollisionListAdd(b);
    CollisionPass();
    EXPECT_EQ(CollisionGetHitCount(c), 0);
    // The pass itself stores the start and sets the flag, so a new swept shape can't hit along a
    // path until it has been through one pass.
    EXPECT_TRUE(Info(c)->shapes[0].flags & kShapeStartStored);
}

// --- The pass ---

TEST_F(CollisionTest, PairsByListTypeAndIgnoreAndDisabledFlags) {
    const struct {
        int typeA, typeB;
        std::uint32_t flagsB;
        bool hit;
    } cases[] = {
        {2, 2, 0, false},        // enemies of list 2 never meet each other
        {3, 3, 0, true},
        {0, 8, 0, true},         // list 8 meets players only
        {1, 8, 0, false},
        {4, 5, 0, true},
        {6, 7, 0, false},        // lists 6 and 7 only meet players and shots
        {0, 4, 0x40000, false},  // B ignores list 0
        {0, 4, kShapeDisabled, false},
        {0, 4, 0x80000, true},   // ignores lists 2 and 3 only
    };
    for (const auto& c : cases) {
        CollisionListsInit();
        // The spheres are 3 apart with radii that sum to 10, so every pair overlaps and only the
        // list types and B's flags can decide the result.
        Task* a = Object(c.typeA, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f)});
        Task* b = Object(c.typeB, {3, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 5.0f, 0, 0, 0x0F, c.flagsB)});
        CollisionListAdd(a);
        CollisionListAdd(b);
        CollisionPass();
        EXPECT_EQ(CollisionGetHitCount(a) > 0, c.hit) << c.typeA << " " << c.typeB << " " << c.flagsB;
        EXPECT_EQ(CollisionLists.counts[c.typeA], 0);  // emptied after the pass
    }
}

TEST_F(CollisionTest, SeventeenthContactLeavesNoRecordButStillCounts) {
    Task* player = Object(0, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 50.0f, 0, 0, 0x00)});
    std::vector<Task*> objects;
    // The player's radius of 50 reaches all 17 objects, the last of them at x 16. Records are
    // filled in list order, so the object added last is the one left without a slot.
    for (int i = 0; i < 17; ++i) objects.push_back(Object(4, {float(i), 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f, 0, 0, 0)}));
    CollisionListAdd(player);
    for (Task* t : objects) CollisionListAdd(t);
    CollisionPass();
    EXPECT_EQ(CollisionGetHitCount(player), 16);
    EXPECT_EQ(Info(player)->hits[15].other, objects[15]);
    EXPECT_EQ(Info(player)->lastOther, Info(objects[16]));  // set although no record was free
    // The limit holds for each object separately, so the seventeenth still records the player. Its
    // neighbour in the list overlaps it too, being 1 away with radii that sum to 2, so a count of
    // 1 also shows that list 4 is not tested against itself.
    EXPECT_EQ(CollisionGetHitCount(objects[16]), 1);
    EXPECT_EQ(CollisionPrevEnemyCount(0), 0);
    EXPECT_EQ(CollisionPrevEnemyCount(2), -1);
}

TEST_F(CollisionTest, ProximityListsNearPlayerOne) {
    Task* player = Object(0, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f)});
    // The proximity lists are measured from the registered player, so both tables are filled by
    // hand here; TearDown clears them.
    PlayerTasks[0] = player;
    PlayerEntities[0] = player->entity;
    Task* nearEnemy = Object(3, {99, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f)});  // listed though far for a hit
    Task* farEnemy = Object(3, {100, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 1.0f)});
    Task* shared = tasktest::MakeTask(3, 0, nullptr, kTaskEntity);
    CollisionShape s = Shape(kShapeSphere, {0, 0, 0}, 1.0f);
    CollisionInitShared(shared, &s, 1, 3);  // no proximity flag
    nearEnemy->entity->mode = 17;
    for (Task* t : {player, nearEnemy, farEnemy, shared}) CollisionListAdd(t);
    CollisionPass();
    EXPECT_EQ(CollisionProximityKind17[0][0].entity, nearEnemy->entity);
    // The squared distance is stored, 99 x 99 = 9801. The limit is exclusive: the enemy at exactly
    // 100 is left out.
    EXPECT_FLOAT_EQ(CollisionProximityKind17[0][0].distanceSq, 9801.0f);
    EXPECT_EQ(CollisionProximityKind17[0][1].entity, nullptr);
    // Neither the far enemy nor the shared one was given mode 17, so this is the table to watch
    // for them. It stays empty because one is out of range and the other has no proximity flag.
    EXPECT_EQ(CollisionProximityOther[0][0].entity, nullptr);
}

// --- Queries ---

TEST_F(CollisionTest, HitQueriesWalkThroughOneSharedIterator) {
    // Each player overlaps the object by 1 (3 + 2 - 4), but the players are 8 apart with a reach
    // of 6 and miss each other. The object's records are therefore p1 and then p2, in list order.
    Task* p1 = Object(0, {-4, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 3.0f)});
    Task* p2 = Object(0, {4, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 3.0f)});
    CollisionShape tagged = Shape(kShapeSphere, {0, 0, 0}, 2.0f);
    tagged.attribute = 7;
    Task* obj = Object(4, {0, 0, 0}, {tagged});
    Info(p1)->shapes[0].attribute = 9;
    Info(p2)->shapes[0].attribute = 9;
    for (Task* t : {p1, p2, obj}) CollisionListAdd(t);
    CollisionPass();
    ASSERT_EQ(CollisionGetHitCount(obj), 2);
    EXPECT_EQ(CollisionHitByPlayerTask(obj), p1);
    EXPECT_EQ(CollisionHitByPlayerTask(obj), p2);
    EXPECT_EQ(CollisionHitByPlayerTask(obj), nullptr);
    // Another query in between restarts the walk.
    EXPECT_EQ(CollisionHitByPlayerTask(obj), nullptr);
    // Running out does not rewind the walk: the same query keeps returning null until a different
    // query or another object comes in between. Code that loops over hits must therefore not make
    // other walking queries inside the loop.
    EXPECT_EQ(CollisionHitByEnemy(obj), nullptr);
    EXPECT_EQ(CollisionHitByPlayerTask(obj), p1);
    EXPECT_EQ(CollisionHitByObjectTask(p1), obj);
    EXPECT_EQ(CollisionHitByPlayerTask(obj), p1);  // another object restarted it too
    // A keyed query starts from record 0 on every call.
    CollisionShape* shapes = nullptr;
    // Both players carry attribute 9, so getting record 0 twice shows that a keyed query never
    // advances to the second match. The optional last argument receives the other object's shapes,
    // not the caller's own.
    EXPECT_EQ(CollisionHitByAttribute(obj, 9, &shapes), &Info(obj)->hits[0]);
    EXPECT_EQ(shapes, Info(p1)->shapes);
    EXPECT_EQ(CollisionHitByAttribute(obj, 9), &Info(obj)->hits[0]);
    EXPECT_EQ(CollisionHitByShapeAttribute(p2, 0, 7)->other, obj);
    EXPECT_EQ(CollisionGetHitRecord(obj, 1)->other, p2);
    // Index 2 lies within the 16 slots but past the two records in use, and 16 lies past the slots
    // altogether; both give null.
    EXPECT_EQ(CollisionGetHitRecord(obj, 2), nullptr);
    EXPECT_EQ(CollisionGetHitRecord(obj, 16), nullptr);
    EXPECT_EQ(CollisionGetListType(obj), 4);
    qzVector push;
    EXPECT_EQ(CollisionGetPushVector(obj, &push), 0);  // sphere pairs are no side contacts
}

TEST_F(CollisionTest, RadiusAndShapeSetters) {
    Task* t = Object(4, {0, 0, 0}, {Shape(kShapeSphere, {0, 0, 0}, 0.0f), Shape(kShapeSphere, {0, 0, 0}, 0.0f)});
    // Shapes without any size would give a radius of 0, so a fallback of 25 is used instead.
    EXPECT_FLOAT_EQ(Info(t)->radius, 25.0f);
    Info(t)->shapes[1] = Shape(kShapeBox, {3, 0, 4}, 1, 2, 2);
    CollisionCalcRadius(t);
    // The centre is 5 from the origin (3, 0, 4) and the box's half diagonal is 3 (1, 2, 2), which
    // makes 8 before the margin of one percent.
    EXPECT_FLOAT_EQ(Info(t)->radius, 1.01f * 8.0f);
    EXPECT_EQ(CollisionShapeSetAttack(t, 1, 3), 1);
    EXPECT_EQ(CollisionShapeSetDefence(t, 1, 2), 1);
    // Each setter writes its own two bits and keeps the other's: 3 + 8 = 11.
    EXPECT_EQ(Info(t)->shapes[1].damage, 3 | 2 << 2);
    EXPECT_EQ(CollisionShapeDisable(t, 0), 1);
    EXPECT_TRUE(Info(t)->shapes[0].flags & kShapeDisabled);
    // Beyond the shape count: refused, nothing written.
    EXPECT_EQ(CollisionShapeSetAttack(t, 2, 3), 0);
    EXPECT_EQ(CollisionShapeEnable(t, 2), 0);
    const qzVector p = {1, 2, 3};
    EXPECT_EQ(CollisionShapeSetCenter(t, -1, &p), 0);
    EXPECT_EQ(CollisionShapeSetCenter(t, 0, &p), 1);
    EXPECT_FLOAT_EQ(Info(t)->shapes[0].centre.z, 3.0f);
}

// --- Player bodies ---

constexpr std::uint8_t kAll = 0x0F;

TEST_F(CollisionTest, PlayerStandingStillOnABoxKeepsLanding) {
    // Body radius 3, half-height 5, foot 2 at y 9.5; box top at 10.
    Task* p = Object(0, {0, 9.5f, 0}, {Shape(kShapePlayerBody, {0, 5, 0}, 3, 5, 2)});
    Task* box = Object(4, {0, 0, 0}, {Shape(kShapeBox, {0, 0, 0}, 10, 10, 10, kAll)});
    CollisionListAdd(p);
    CollisionListAdd(box);
    CollisionPass();
    // The player is set 0.01 below the top at 10, not on it. That leaves an overlap for the next
    // pass to find, so a player who doesn't move stays on the box.
    EXPECT_NEAR(p->entity->pos.y, 9.99f, 1e-4f);
    EXPECT_TRUE(Info(p)->flags & kColliOnTop);
}

TEST_F(CollisionTest, APlayerInsideABoxSideLeavesByTheNearestFaceWithAnOutwardPush) {
    Task* p = Object(0, {12, 0, 0}, {Shape(kShapePlayerBody, {0, 5, 0}, 3, 5, 2)});
    Task* box = Object(4, {0, 0, 0}, {Shape(kShapeBox, {0, 0, 0}, 10, 10, 10, kAll)});
    CollisionListAdd(p);
    CollisionListAdd(box);
    CollisionPass();
    // The feet are 10 below the top, too deep to count as a landing, so the side routine applies:
    // face 10 + radius 3 - 0.001.
    Near(p->entity->pos, 12.999f, 0, 0);
    qzVector push;
    ASSERT_EQ(CollisionGetPushVector(p, &push), 1);
    Near(push, 1, 0, 0);  // outward, unlike the sphere and cylinder routines
}

TEST_F(CollisionTest, GravityBoxTopsFollowTheGravityAxis) {
    const struct {
        int mode;
        qzVector player, after;
    } cases[] = {
        {3, {0, 9.5f, 0}, {0, 9.999f, 0}},    // up +y: the underside 0.001 below the top
        {0, {-9.5f, 0, 0}, {-9.999f, 0, 0}},  // up -x: the same along -x
    };
    for (const auto& c : cases) {
        CollisionListsInit();
        GravityAxisMode = c.mode;
        // The body's centre lies 5, its half-height, along the current up direction, so its
        // underside is at the entity's position in both modes.
        const qzVector centre = c.mode == 3 ? qzVector{0, 5, 0} : qzVector{-5, 0, 0};
        Task* p = Object(0, c.player, {Shape(kShapePlayerBody, centre, 3, 5, 2)});
        Task* box = Object(4, {0, 0, 0}, {Shape(kShapeGravityBox, {0, 0, 0}, 10, 10, 10, kAll)});
        CollisionListAdd(p);
        CollisionListAdd(box);
        CollisionPass();
        Near(p->entity->pos, c.after.x, c.after.y, c.after.z);
    }
    // The mode is a global that this fixture's SetUp does not set, so the test puts it back
    // itself.
    GravityAxisMode = 3;
}

TEST_F(CollisionTest, OneWayWallPutsNearPlayersInFront) {
    // The wall faces +z; a motionless player meets it at its current point.
    const struct {
        float z;
        float after;
    } cases[] = {{-29.0f, 3.1f}, {-29.99f, 3.1f}, {-30.0f, -30.0f}, {-31.0f, -31.0f}, {2.9f, 3.1f}, {3.0f, 3.0f}};
    for (const auto& c : cases) {
        CollisionListsInit();
        Task* p = Object(0, {0, 0, c.z}, {Shape(kShapePlayerBody, {0, 5, 0}, 3, 5, 2)});
        Task* wall = Object(4, {0, 0, 0}, {Shape(kShapeWall, {0, 5, 0}, 20, 20, 0)});
        // This replaces the radius CollisionInit worked out, so it must come after Object; a later
        // CollisionCalcRadius would overwrite it again.
        Info(wall)->radius = 100.0f;
        CollisionListAdd(p);
        CollisionListAdd(wall);
        CollisionPass();
        // Players are put at 3.1, their radius plus 0.1. The range behind the wall ends just short
        // of 30 and the one in front just short of the radius 3; at exactly -30 or 3 the player is
        // left alone.
        EXPECT_NEAR(p->entity->pos.z, c.after, 1e-4f) << c.z;
    }
}

TEST_F(CollisionTest, RampTurnedAQuarterIsAFlatBoxWithSizesExchanged) {
    // a 4 across, b 10 high turned by 0x4000: a flat box 10 across whose top is 4.
    CollisionShape ramp = Shape(kShapeRamp, {0, 0, 0}, 4, 10, 10, kAll);
    ramp.angZ = 0x4000;
    // At x 8 the player is out of reach of the unturned ramp, 4 + 3 = 7, so a landing proves that
    // the sizes were exchanged. The feet at 2.5 are 1.5 under the new top, within the foot size of
    // 2, and end 0.001 below it.
    Task* p = Object(0, {8, 2.5f, 0}, {Shape(kShapePlayerBody, {0, 5, 0}, 3, 5, 2)});
    Task* box = Object(4, {0, 0, 0}, {ramp});
    CollisionListAdd(p);
    CollisionListAdd(box);
    CollisionPass();
    EXPECT_NEAR(p->entity->pos.y, 3.999f, 1e-4f);
    EXPECT_TRUE(box->entity->flags & 0x10);
}

} // namespace
