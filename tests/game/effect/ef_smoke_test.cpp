// Black smoke of a damaged walker: how many generators the damage watcher
// starts by health, and each generator's two puffs from the walker's body.
#include "tests/game/effect/ground_fixture.h"

#include "platform/crt/crt_rand.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"

using groundtest::GroundTest;

namespace {

class DamageSmoke : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        work.characterId = 6;
        work.walkerHealth = 10.0f;
    }
    static int Generators() { return Named(5, "BlackSmokeGeneratorExec"); }
    static int Puffs() { return Count(kEffDustSmall); }
};

TEST_F(DamageSmoke, TheSmokeLevelFollowsTheLostHealth) {
    const struct {
        float health;
        int level;
    } cases[] = {{10.0f, 0}, {9.5f, 0}, {9.4f, 0}, {9.375f, 1}, {9.0f, 1}, {8.75f, 2},
                 {5.0f, 8}, {0.1f, 15}, {0.0f, 16}, {12.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(DamageSmokeLevel(c.health), c.level) << c.health;
}

// In 256 frames the watcher starts one generator per level, on the frames
// whose low byte is a multiple of 16 below 16 x level.
TEST_F(DamageSmoke, GeneratorsStartedIn256FramesByHealth) {
    const struct {
        int character;
        float health;
        int generators;
    } cases[] = {{6, 10.0f, 0}, {6, 9.5f, 0}, {6, 9.0f, 1}, {7, 5.0f, 8}, {7, 0.0f, 16},
                 {2, 0.0f, 0}}; // only walkers smoke
    for (const auto& c : cases) {
        ClearTasks();
        work.characterId = static_cast<std::int8_t>(c.character);
        work.walkerHealth = c.health;
        Task* t = BrokenDownSmokeStart(0);
        Steps(t, kEntityOnGround, 256);
        EXPECT_EQ(Generators(), c.generators) << c.character << " " << c.health;
    }
}

TEST_F(DamageSmoke, AGeneratorStartsOnTheFirstFrameAndEvery256After) {
    work.walkerHealth = 9.0f;
    Task* t = BrokenDownSmokeStart(0);
    Step(t, 0);
    EXPECT_EQ(Generators(), 1);
    Steps(t, 0, 255);
    EXPECT_EQ(Generators(), 1);
    Step(t, 0);
    EXPECT_EQ(Generators(), 2);
}

TEST_F(DamageSmoke, NothingWhilePaused) {
    work.walkerHealth = 0.0f;
    Task* t = BrokenDownSmokeStart(0);
    StageState = kStagePause;
    Steps(t, 0, 64);
    EXPECT_EQ(Generators(), 0);
    StageState = 0;
    Step(t, 0); // the count did not move while paused: frame 0 again
    EXPECT_EQ(Generators(), 1);
}

// Each generator puffs twice from body point 0: after its first delay (0 to
// 15 frames; a delay of 0 puffs on the first frame), then 8 to 31 frames
// later, and is gone.
TEST_F(DamageSmoke, EachGeneratorPuffsTwiceThenEnds) {
    walker.nodePoints[0] = {1.0f, 2.0f, 3.0f};
    walker.nodePoints[kWalkerPointBody] = {9.0f, 9.0f, 9.0f};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        ClearTasks();
        platform::crt::Srand(seed);
        Task* g = BlackSmokeGeneratorStart(0);
        ASSERT_NE(g, nullptr);
        auto* w = static_cast<SmokeGeneratorWork*>(g->work2);
        const int firstDelay = w->delay;
        ASSERT_GE(firstDelay, 0);
        ASSERT_LE(firstDelay, 15);
        const int before = Puffs();
        int frame = 0;
        while (Puffs() == before && frame < 100) {
            g->exec(g);
            ++frame;
        }
        EXPECT_EQ(frame, firstDelay == 0 ? 1 : firstDelay) << seed;
        const int gap = w->delay;
        EXPECT_GE(gap, 8) << seed;
        EXPECT_LE(gap, 31) << seed;
        for (int i = 1; i < gap; ++i) g->exec(g);
        EXPECT_EQ(Puffs() - before, 1) << seed;
        EXPECT_EQ(Generators(), 1) << seed;
        g->exec(g);
        EXPECT_EQ(Puffs() - before, 2) << seed;
        EXPECT_EQ(Generators(), 0) << seed;
        int fromBody = 0;
        for (ParticleRecord* p = EffKindDescs[kEffDustSmall].first; p; p = p->next)
            if (p->pos.x == 1.0f && p->pos.y == 2.0f && p->pos.z == 3.0f && p->size == 0.2f &&
                p->work[1].f == 0.45f)
                ++fromBody;
        EXPECT_EQ(fromBody, Puffs()) << seed;
    }
}

TEST_F(DamageSmoke, AGeneratorEndsWhenItsWalkerLeaves) {
    Task* g = BlackSmokeGeneratorStart(0);
    ASSERT_NE(g, nullptr);
    Unseat(0);
    g->exec(g);
    EXPECT_EQ(Generators(), 0);
    EXPECT_EQ(BlackSmokeGeneratorStart(0), nullptr);
    EXPECT_EQ(BlackSmokeGeneratorStart(1), nullptr);
}

} // namespace
