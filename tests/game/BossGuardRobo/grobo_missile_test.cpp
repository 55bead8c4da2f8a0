// The guard robots' missiles and energy shots: the Bezier curve's points, a
// missile's straight run and curve timing, the curve's step when the target
// is where the straight run ends, the explosion at the arena's edge; the
// shot's bending blend and its landing; the flames' life by kind.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace grobo_missile_test {

// Drives missiles, energy shots and flames by calling their exec by hand, one call to a frame, and
// checks where they are and when they end. The curve and bend functions are tested alone on worked
// points. The other tests share a fixture whose boss task is the parent of what they create. A
// missile waits on its launcher, is fired, runs straight, then curves to its target, so each test
// must create, fire and step in that order.
TEST(GroboMissileBezier, EndsOnItsOuterPointsAndWeighsTheInnerOnesInTheMiddle) {
    const qzVector p[4] = {{0.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, {8.0f, 8.0f, 0.0f}, {16.0f, 0.0f, 8.0f}};
    struct Case {
        float t;
        qzVector at;
    };
    // The weights at 0.5 are 1, 3, 3, 1 over 8, giving (8, 3, 1). At 0.25 they are 27, 27, 9, 1
    // over 64, giving (4.75, 1.125, 0.125).
    const Case cases[] = {
        {0.0f, p[0]},
        {1.0f, p[3]},
        {0.5f, {(0.0f + 3 * 8.0f + 3 * 8.0f + 16.0f) / 8, (3 * 8.0f) / 8, 8.0f / 8}},
        {0.25f, {27.0f / 64 * 0 + 27.0f / 64 * 8 + 9.0f / 64 * 8 + 1.0f / 64 * 16, 9.0f / 64 * 8, 1.0f / 64 * 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const qzVector q = GroboMissileBezier(p, c.t);
        EXPECT_NEAR(q.x, c.at.x, 1e-5f);
        EXPECT_NEAR(q.y, c.at.y, 1e-5f);
        EXPECT_NEAR(q.z, c.at.z, 1e-5f);
    }
}

class GroboMissileTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        boss_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
        ASSERT_NE(boss_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // The missile gets pointers to the launcher point and rotation, so a test moves a waiting
    // missile by changing these members.
    Task* Missile(float radius = 300.0f) { return GroboMissileCreate(boss_, &launcher_, &rotation_, radius); }
    static GroboMissileWork* Work(Task* m) { return static_cast<GroboMissileWork*>(m->work2); }
    // A finished task is not freed at once: its exec becomes TaskDelete, so its entity can still
    // be read until that runs.
    static bool Dying(const Task* t) { return t->exec != nullptr && t->exec == TaskDelete; }
    Task* boss_ = nullptr;
    qzVector launcher_ = {0.0f, 20.0f, 0.0f};
    // Angles are 16-bit, 0x10000 to a turn; this quarter turn makes the straight run go along +x.
    qzAngle3 rotation_ = {0, -0x4000, 0};
};

TEST_F(GroboMissileTest, WaitingItRidesItsLauncherFiredItRunsStraightSixFramesThenCurves) {
    Task* m = Missile();
    ASSERT_NE(m, nullptr);
    launcher_ = {5.0f, 22.0f, -3.0f};
    rotation_.y = -0x3000;
    m->exec(m);
    EXPECT_FLOAT_EQ(m->entity->pos.x, 5.0f);
    EXPECT_EQ(m->entity->rot.y, -0x3000);

    // One more waiting frame takes the missile back to the start point before it is fired.
    launcher_ = {0.0f, 20.0f, 0.0f};
    rotation_.y = -0x4000;
    m->exec(m);
    // The straight run covers 6 * 0.8 * 2.6 = 12.48, so this target leaves 100 along x and a drop
    // of 20 for the curve.
    GroboMissileFire(m, 112.48f, 0.0f, 0.0f, 0, 2.6f);
    for (int frame = 1; frame <= 5; ++frame) {
        m->exec(m);
        EXPECT_EQ(m->entity->command, 1) << frame;
    }
    m->exec(m);
    EXPECT_EQ(m->entity->command, 2);
    EXPECT_NEAR(m->entity->pos.x, 6 * 0.8f * 2.6f, 1e-4f);
    EXPECT_FLOAT_EQ(m->entity->pos.y, 20.0f);
    // 100 to go at 2.6: a step of 0.026 on the curve.
    EXPECT_NEAR(Work(m)->tStep, 2.6f / std::hypot(100.0f, 20.0f), 1e-6f);
    int curve = 0;
    // The cap of 200 ends the loop if the missile never dies, and the frame count check then
    // fails.
    while (!Dying(m) && curve < 200) {
        m->exec(m);
        ++curve;
    }
    EXPECT_NEAR(curve, std::hypot(100.0f, 20.0f) / 2.6f, 3.0f);
    EXPECT_LE(m->entity->pos.y, 0.0f);
}

TEST_F(GroboMissileTest, ATargetWhereTheStraightRunEndsStillGivesAFiniteCurveStep) {
    // Replay the straight run's additions so the distance left is exactly 0.
    float x = 0.0f;
    for (int i = 0; i < 6; ++i) x += 0.8f * 2.6f;
    Task* m = Missile();
    ASSERT_NE(m, nullptr);
    // The target has the launcher's height, so nothing is left on y or z either.
    GroboMissileFire(m, x, 20.0f, 0.0f, 0, 2.6f);
    for (int i = 0; i < 6; ++i) m->exec(m);
    ASSERT_EQ(m->entity->command, 2);
    ASSERT_FLOAT_EQ(m->entity->pos.x, x);
    EXPECT_TRUE(std::isfinite(Work(m)->tStep));
    // Speed over distance would be infinite at distance 0. A step of at most 2.6 means the
    // distance counts as at least 1.
    EXPECT_LE(Work(m)->tStep, 2.6f);
    m->exec(m);
    EXPECT_TRUE(std::isfinite(m->entity->pos.x));
    EXPECT_TRUE(std::isfinite(Work(m)->velocity.x));
}

TEST_F(GroboMissileTest, LeavingTheArenaItExplodesFortyPastTheRadius) {
    struct Case {
        float launchX;
        bool gone;
    };
    // Launched along +x from a point whose first straight step lands on
    // either side of 340.
    const float step = 0.8f * 2.6f;
    // Both start inside the limit of 300 + 40, at 337.82 and 338.02, so the result depends on the
    // position after the move of 2.08.
    const Case cases[] = {{339.9f - step, false}, {340.1f - step, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launchX);
        launcher_ = {c.launchX, 20.0f, 0.0f};
        Task* m = Missile(300.0f);
        ASSERT_NE(m, nullptr);
        GroboMissileFire(m, 0.0f, 0.0f, 0.0f, 0, 2.6f);
        m->exec(m);
        EXPECT_EQ(Dying(m), c.gone);
    }
}

TEST(GroboEShotBend, BlendsTheTwoDirectionsWithoutRenormalising) {
    struct Case {
        float t;
        qzVector v;
    };
    const float h = 10.0f * 0.5f;
    // The inputs are 3 and 50 long, yet both ends come out 10 long: each direction is brought to
    // unit length before the blend.
    const Case cases[] = {
        {0.0f, {10.0f, 0.0f, 0.0f}},
        {0.5f, {h, 0.0f, h}}, // the speed dips to about 7.07 mid-turn
        {1.0f, {0.0f, 0.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const qzVector v = GroboEShotBend({3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 50.0f}, c.t);
        EXPECT_NEAR(v.x, c.v.x, 1e-5f);
        EXPECT_NEAR(v.y, c.v.y, 1e-5f);
        EXPECT_NEAR(v.z, c.v.z, 1e-5f);
    }
}

TEST_F(GroboMissileTest, AShotLandsOnANearTargetInOneFrameAndBendsOntoAFarOne) {
    struct Case {
        qzVector target;
        int within; // frames until it sits on the target
    };
    // The near target is about 8.49 away, less than the bend's speed of 10. The far one would take
    // 15 frames at that speed, and 40 leaves room for the turn.
    const Case cases[] = {{{6.0f, 0.0f, 6.0f}, 1}, {{0.0f, 0.0f, 150.0f}, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.z);
        const qzVector from = {0.0f, 0.0f, 0.0f};
        const qzVector* const ends[2] = {&from, &c.target};
        std::int32_t fire = 1;
        Task* shot = GroboEShotCreate(boss_, ends, &fire);
        ASSERT_NE(shot, nullptr);
        int frames = 0;
        while (frames < 60) {
            shot->exec(shot);
            ++frames;
            const qzVector& p = shot->entity->pos;
            if (std::fabs(p.x - c.target.x) < 1e-4f && std::fabs(p.z - c.target.z) < 1e-4f) break;
        }
        EXPECT_LE(frames, c.within);
        // The shot was given pointers to this iteration's locals, so it is deleted before they go
        // out of scope.
        TaskDelete(shot);
    }
}

TEST_F(GroboMissileTest, TheEnergyGunWithoutATargetFiresAtTheLiveLockCursorOnly) {
    const qzAngle3 rotation = {0, 0, 0};
    Task* egun = GroboEGunCreate(boss_, &launcher_, &rotation);
    ASSERT_NE(egun, nullptr);
    // Siblings form a ring, so the walk ends on coming back to the first child, not on a null; no
    // first child counts as 0.
    const auto children = [&] {
        int n = 0;
        if (Task* first = egun->firstChild)
            for (Task* t = first;; t = t->next) {
                ++n;
                if (t->next == first) break;
            }
        return n;
    };
    // Later counts are compared with this one, so children the gun was created with do not matter.
    const int before = children();
    std::int32_t flag = 0;
    GroboLockCursor = nullptr;
    GroboEGunFire(egun, &flag);
    EXPECT_EQ(flag, 0) << "no cursor: nothing fired";
    EXPECT_EQ(children(), before);

    const qzVector at = {0.0f, 0.0f, 80.0f};
    Task* cursor = Grobo3DCursorCreate(boss_, &at, 1.0f);
    ASSERT_NE(cursor, nullptr);
    GroboLockCursor = cursor;
    // The flag passed in is the cursor's own, and firing sets it to 1.
    GroboEGunFire(egun, &Grobo3DCursorWork(cursor)->fireFlag);
    EXPECT_EQ(Grobo3DCursorWork(cursor)->fireFlag, 1);
    EXPECT_EQ(children(), before + 1) << "the shot goes out under the gun";
    // TearDown deletes the cursor task, so the global must not go on pointing at it.
    GroboLockCursor = nullptr;
}

TEST_F(GroboMissileTest, AFlameLivesByItsKindsFadeStep) {
    struct Case {
        int kind;
        int deletedOn; // the frame on which it asks to go
    };
    const Case cases[] = {{1, 5}, {2, 9}, {0, 9}};
    const qzVector nozzle = {0.0f, 10.0f, 0.0f}, dir = {0.0f, -1.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Task* f = GroboBurnCreate(boss_, &nozzle, c.kind, &dir);
        ASSERT_NE(f, nullptr);
        // The first exec is kept and called on each frame, while Dying watches f->exec for the
        // change to TaskDelete.
        TaskFunc exec = f->exec;
        int frame = 0;
        while (!Dying(f) && frame < 20) {
            exec(f);
            ++frame;
        }
        EXPECT_EQ(frame, c.deletedOn);
        TaskDelete(f);
    }
}

} // namespace grobo_missile_test
