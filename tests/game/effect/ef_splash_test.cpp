// The players' splash watchers: the stage colour they set, the entry, wading
// and hovering splashes by frames, and no splashes out of water or deep
// under its surface.
#include "tests/game/effect/ground_fixture.h"

#include "src/effect/ef_particle.h"
#include "src/effect/ef_water.h"

#include <cmath>

using groundtest::GroundTest;

namespace {

constexpr std::uint16_t kInAir = 0;
constexpr std::uint16_t kOnGround = kEntityOnGround;

class SplashWatch : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        // A walker's head height, so that the feet may go 15 under with the
        // head still near the surface.
        work.physics.headHeight = 20.0f;
        InWater(-10.0f, -10.0f);
    }
    // The water's surface height and the player's water reference height
    // (its head).
    void InWater(float surface, float reference) {
        work.footProbe.aboveFlags = kLandWater;
        work.footProbe.aboveHeight = surface;
        StandAt(reference - work.physics.headHeight);
    }
    // The feet `depth` under the surface.
    void Depth(float depth) { StandAt(work.footProbe.aboveHeight - depth); }
    static int Splashes() { return Count(kEffSplashStage); }
    Task* Watcher() {
        SplashStart(0);
        return SplashTasks[0];
    }
};

TEST_F(SplashWatch, TheStartSetsTheStageSplashColour) {
    const struct {
        int stage;
        std::uint32_t colour;
    } cases[] = {{3, 0xFF182928u}, {7, 0xFF404458u}, {6, 0xFF8080A0u}, {8, 0xFF8080A0u}};
    for (const auto& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        SplashColour = 0;
        SplashStart(1);
        EXPECT_EQ(SplashColour, c.colour) << c.stage;
    }
}

// Dropping into water after more than 12 frames rings 12 splashes at the
// surface, wider the faster the fall.
TEST_F(SplashWatch, DroppingInRingsTwelveSplashesAtTheSurface) {
    Task* t = Watcher();
    entity.pos = {5.0f, -12.0f, 7.0f};
    Steps(t, kInAir, 12);
    move.velocity = {0.0f, -1.0f, 0.0f};
    Step(t, kInAir);
    move.velocity = {0.0f, 0.0f, 0.0f};
    Step(t, kOnGround);
    ASSERT_EQ(Splashes(), 12);
    for (ParticleRecord* p = EffKindDescs[kEffSplashStage].first; p; p = p->next) {
        const float dx = p->pos.x - 5.0f, dz = p->pos.z - 7.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 1.0f * 0.3f + 1.4f, 1e-4f);
        EXPECT_FLOAT_EQ(p->pos.y, -10.0f);
        EXPECT_NEAR(p->work[1].f, 0.03f * 2.1f + 0.15f, 1e-5f); // min(1 x 0.15, 0.25)
    }
}

TEST_F(SplashWatch, TwoDropsWithinTwelveFramesSplashOnce) {
    const struct {
        int gap;
        int rings;
    } cases[] = {{3, 1}, {12, 1}, {13, 2}};
    for (const auto& c : cases) {
        ClearTasks();
        Task* t = Watcher();
        const int before = Splashes();
        TwoLandings(t, c.gap);
        EXPECT_EQ(Splashes() - before, 12 * c.rings) << c.gap;
    }
}

// Out of water, or 3 or more below the surface, nothing splashes.
TEST_F(SplashWatch, OnlyAPlayerAtTheSurfaceSplashes) {
    const struct {
        const char* what;
        std::uint32_t water;
        float surface;
        int splashes;
    } cases[] = {
        {"at the surface", kLandWater, 0.0f, 12},
        {"just under 3 below", kLandWater, 2.99f, 12},
        {"3 below", kLandWater, 3.0f, 0},
        {"water bit 0x2 alone", 0x2, 0.0f, 12},
        {"water bit 0x2000 alone", 0x2000, 0.0f, 12},
        {"no water", 0, 0.0f, 0},
    };
    for (const auto& c : cases) {
        ClearTasks();
        Task* t = Watcher();
        InWater(c.surface, 0.0f);
        work.footProbe.aboveFlags = c.water;
        const int before = Splashes();
        Steps(t, kInAir, 13);
        Step(t, kOnGround);
        EXPECT_EQ(Splashes() - before, c.splashes) << c.what;
    }
}

// Wading (actions 1, 14, 25, 32 at speed 0.1 or more) splashes 5 while the
// depth value falls or rises past 15; hovering (actions 12, 27) splashes 6
// while it falls; both at most once in 5 frames.
TEST_F(SplashWatch, WadingAndHoveringSplashes) {
    const struct {
        const char* what;
        int action;
        float speed;
        float lastDepth, depth;
        int splashes;
    } cases[] = {
        {"wading, depth falling", 1, 0.1f, 1.0f, 0.0f, 5},
        {"wading in action 14", 14, 0.1f, 1.0f, 0.0f, 5},
        {"wading in action 25", 25, 0.1f, 1.0f, 0.0f, 5},
        {"wading in action 32", 32, 0.1f, 1.0f, 0.0f, 5},
        {"wading too slowly", 1, 0.099f, 1.0f, 0.0f, 0},
        {"wading, depth negative", 1, 0.5f, 1.0f, -0.1f, 0},
        {"wading, depth rising to 15", 1, 0.5f, 14.9f, 15.0f, 5},
        {"wading, depth rising below 15", 1, 0.5f, 14.0f, 14.9f, 0},
        {"wading, depth rising above 15", 1, 0.5f, 15.0f, 16.0f, 0},
        {"moving in action 2", 2, 0.5f, 1.0f, 0.0f, 0},
        {"hovering", 12, 0.0f, 1.0f, 0.0f, 6},
        {"hovering in action 27", 27, 0.0f, 1.0f, 0.0f, 6},
        {"hovering, depth rising to 15", 12, 0.0f, 14.9f, 15.0f, 0},
        {"hovering, depth steady", 12, 0.0f, 1.0f, 1.0f, 0},
    };
    for (const auto& c : cases) {
        ClearTasks();
        Task* t = Watcher();
        entity.action = static_cast<std::uint8_t>(c.action);
        work.speed = {c.speed, 0.0f, 0.0f};
        Depth(c.lastDepth);
        Steps(t, kOnGround, 5);
        const int before = Splashes();
        Depth(c.depth);
        Step(t, kOnGround);
        EXPECT_EQ(Splashes() - before, c.splashes) << c.what;
    }
}

TEST_F(SplashWatch, WadingSplashesAtMostOnceInFiveFrames) {
    const struct {
        int frames; // since the last splash
        int splashes;
    } cases[] = {{4, 0}, {5, 5}};
    for (const auto& c : cases) {
        ClearTasks();
        Task* t = Watcher();
        entity.action = 1;
        work.speed = {1.0f, 0.0f, 0.0f};
        Depth(10.0f);
        Steps(t, kOnGround, 5);
        Depth(9.0f);
        Step(t, kOnGround); // a splash
        Steps(t, kOnGround, c.frames - 1);
        const int before = Splashes();
        Depth(8.0f);
        Step(t, kOnGround);
        EXPECT_EQ(Splashes() - before, c.splashes) << c.frames;
    }
}

} // namespace
