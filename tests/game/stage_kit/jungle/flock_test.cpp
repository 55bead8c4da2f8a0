// The flock of stages 03 and 06: each row of the kind table against the
// numbers its stage gives, the creature count from the placement, the
// steering's 45-degree limit, the freeze and a failed allocation.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/stage_kit/jungle/flock.h"
#include "tests/game/object/object_fixture.h"

namespace flock_test {

struct Row {
    int kind;
    float growth, growthRandom; // a new target's speed growth
    float burstBelow;           // closing rate under which a burst may start
    float burstAcceleration;
    float damping, dampingY;
    int phaseStep;
    bool wings;
};
const Row kRows[] = {
    {kFlockDragonflies, 0.5f, 0.01f, 0.1f, 0.005f, 0.98f, 0.98f * 0.99f, 1, true},
    {kFlockBirds, 0.01f, 0.008f, 0.03f, 0.001f, 0.99f, 0.99f, 55, false},
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << "kind " << row.kind; }

float NextRandom() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

// A seed whose first draw refuses a burst (0.1 or more) or grants it.
unsigned SeedWhoseFirstDraw(bool grants) {
    for (unsigned seed = 1;; ++seed) {
        platform::crt::Srand(seed);
        if ((NextRandom() < 0.1f) == grants) return seed;
    }
}
unsigned RefusingSeed() { return SeedWhoseFirstDraw(false); }

// A creature at rest far from its target: no burst, no re-targeting.
FlockCreature Still() {
    FlockCreature c{};
    c.target = {0.0f, 0.0f, 1000.0f};
    c.retarget = 500;
    return c;
}

TEST(FlockKinds, EachRowHasItsStagesNumbers) {
    for (const Row& row : kRows) {
        const FlockKind& kind = FlockKinds[row.kind];
        // New target: three draws for the point, then the growth and the timer.
        platform::crt::Srand(77);
        for (int i = 0; i < 3; ++i) platform::crt::Rand();
        const float r4 = NextRandom();
        const int timer = 120 + static_cast<int>(NextRandom() * 1000.0f);
        platform::crt::Srand(77);
        FlockCreature c = Still();
        c.speed = 1.0f;
        FlockNewTarget(kind, {100.0f, 50.0f, 80.0f}, &c);
        EXPECT_FLOAT_EQ(c.speed, 1.0f + row.growth + r4 * row.growthRandom) << row;
        EXPECT_EQ(c.retarget, timer) << row;
        // The target lies in the box turned by a quarter turn: one of x and z is 0.
        EXPECT_TRUE(c.target.x == 0.0f || c.target.z == 0.0f) << row;
        EXPECT_LE(std::fabs(c.target.y), 50.0f) << row;

        // A running burst counts down and speeds the creature up.
        c = Still();
        c.velocity = {0.0f, 0.0f, 0.0f};
        c.burst = 5;
        c.speed = 0.0f;
        FlockCreatureStep(kind, {}, &c);
        EXPECT_EQ(c.burst, 4) << row;
        // speed = (0 + acceleration) x 0.95 after the steering used it.
        EXPECT_FLOAT_EQ(c.speed, row.burstAcceleration * 0.95f) << row;
        // It starts no burst, so its velocity is damped as on any such frame.
        // (Its speed reaches 0 as the burst adds to it: the steering adds nothing.)
        c = Still();
        c.velocity = {1.0f, 1.0f, -1.0f};
        c.burst = 5;
        c.speed = -row.burstAcceleration;
        FlockCreatureStep(kind, {}, &c);
        EXPECT_EQ(c.burst, 4) << row;
        EXPECT_FLOAT_EQ(c.velocity.x, row.damping) << row;
        EXPECT_FLOAT_EQ(c.velocity.z, -row.damping) << row;

        // Outside a burst the velocity is damped per axis before the steering (speed 0 adds nothing).
        c = Still();
        c.velocity = {1.0f, 1.0f, -1.0f}; // moving away: the closing rate is negative
        platform::crt::Srand(RefusingSeed());
        FlockCreatureStep(kind, {}, &c);
        EXPECT_EQ(c.burst, 0) << row;
        EXPECT_FLOAT_EQ(c.velocity.x, row.damping) << row;
        EXPECT_FLOAT_EQ(c.velocity.y, row.dampingY) << row;
        EXPECT_FLOAT_EQ(c.velocity.z, -row.damping) << row;

        EXPECT_EQ(kind.phaseStep, row.phaseStep) << row;
        EXPECT_EQ(kind.wingFlap != 0.0f, row.wings) << row;
    }
}

TEST(FlockKinds, ABurstStartsOnlyBelowTheClosingRate) {
    for (const Row& row : kRows) {
        const FlockKind& kind = FlockKinds[row.kind];
        const unsigned seed = SeedWhoseFirstDraw(true);
        for (const float margin : {-0.001f, 0.001f}) {
            // Moving straight at the target at closing rate burstBelow + margin;
            // a burst that runs out on this frame lets the next start at once,
            // one that still runs does not.
            for (const int running : {0, 1, 2}) {
                FlockCreature c = Still();
                c.velocity = {0.0f, 0.0f, row.burstBelow + margin};
                c.burst = running;
                platform::crt::Srand(seed);
                FlockCreatureStep(kind, {}, &c);
                const bool started = c.burst >= 6 && c.burst < 18;
                EXPECT_EQ(started, margin < 0.0f && running < 2)
                    << row << " margin " << margin << " running " << running;
                if (running == 2) {
                    EXPECT_EQ(c.burst, 1) << row;
                }
            }
        }
    }
}

TEST(FlockSteering, ATurnIsLimitedToAnEighthAndBanks) {
    // Flying along +z, the target straight along +x: a quarter turn asked.
    FlockCreature c{};
    c.velocity = {0.0f, 0.0f, 1.0f};
    c.target = {100.0f, 0.0f, 0.0f};
    c.speed = 1.0f;
    FlockSteer(&c);
    EXPECT_EQ(c.bank, -4096);
    // The pull is one unit at 45 degrees between +z and +x.
    EXPECT_NEAR(c.velocity.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(c.velocity.z, 1.7071f, 1e-3f);
    // Nearly still, the bank only decays; upward pulls are halved, downward x 0.7.
    c = {};
    c.bank = 1000;
    c.target = {0.0f, 10.0f, 0.0f};
    c.speed = 1.0f;
    FlockSteer(&c);
    EXPECT_EQ(c.bank, 970);
    EXPECT_FLOAT_EQ(c.velocity.y, 0.5f);
    c = {};
    c.target = {0.0f, -10.0f, 0.0f};
    c.speed = 1.0f;
    FlockSteer(&c);
    EXPECT_FLOAT_EQ(c.velocity.y, -0.7f);
}

TEST(FlockSteering, SpeedIsCappedAtThree) {
    FlockCreature c = Still();
    c.velocity = {0.0f, 0.0f, 2.9f};
    c.speed = 10.0f;
    platform::crt::Srand(5);
    FlockCreatureStep(FlockKinds[kFlockBirds], {}, &c);
    EXPECT_NEAR(std::sqrt(c.velocity.x * c.velocity.x + c.velocity.y * c.velocity.y + c.velocity.z * c.velocity.z),
                3.0f, 1e-4f);
}

class FlockTaskTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    }
    void TearDown() override {
        TimeStopMask = 0;
        AllocatorInstall();
        ObjectTest::TearDown();
    }
    static FlockWork* Work(Task* t) { return static_cast<FlockWork*>(t->work2); }
};

TEST_F(FlockTaskTest, TheCountIsTheLowByteOfTheXRotationPlusOne) {
    struct Case {
        TaskFunc entry;
        int rotX;
        int count;
    };
    const Case cases[] = {{ObjectKazani, 0x1F3, 244}, {ObjectKazani, 0, 1}, {ObjectPmKazani, 0xFF, 256},
                          {ObjectPmKazani, 0x100, 1}};
    for (const Case& c : cases) {
        Task* t = Place(c.entry, {10.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 30.0f}, {c.rotX, 0, 0});
        ASSERT_NE(t, nullptr);
        Frame();
        ASSERT_NE(Work(t), nullptr) << c.rotX;
        EXPECT_EQ(Work(t)->count, c.count) << c.rotX;
        EXPECT_EQ(MemBlockSize(Work(t)->creatures), sizeof(FlockCreature) * static_cast<unsigned>(c.count));
        EXPECT_EQ(t->displaySorted != nullptr, c.entry == ObjectKazani) << "the wings' pass";
        TaskDelete(t);
    }
}

TEST_F(FlockTaskTest, FrozenTheCreaturesHangStill) {
    Task* t = Place(ObjectKazani, {10.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 30.0f}, {3, 0, 0});
    Frame();
    ASSERT_NE(Work(t), nullptr);
    TimeStopMask = 1;
    const FlockCreature before = Work(t)->creatures[2];
    Frame(5);
    const FlockCreature& c = Work(t)->creatures[2];
    EXPECT_EQ(c.position.x, before.position.x);
    EXPECT_EQ(c.position.z, before.position.z);
    EXPECT_EQ(c.retarget, before.retarget);
    TimeStopMask = 0;
    Frame();
    EXPECT_TRUE(c.position.x != before.position.x || c.position.z != before.position.z);
    TaskDelete(t);
}

TEST_F(FlockTaskTest, WithoutItsCreaturesTheFlockOnlyWaits) {
    // The task's own blocks are there; the work is the first block, the array the second.
    for (int allowed : {0, 1}) {
        Task* t = Place(ObjectKazani, {10.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 30.0f}, {3, 0, 0});
        playertest::FailAllocationsAfter(allowed);
        Frame();
        AllocatorInstall();
        EXPECT_EQ(Work(t), nullptr) << allowed;
        EXPECT_TRUE(Alive(t)) << allowed;
        EXPECT_EQ(t->display, nullptr) << allowed;
        Frame();
        TaskDelete(t);
    }
}

} // namespace flock_test
