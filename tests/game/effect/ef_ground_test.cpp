// The players' ground watchers: one per slot and kind, their puffs on mud,
// sand and dry soft ground by frames, the breath in the cold, and their end
// when the player leaves.
#include "tests/game/effect/ground_fixture.h"

#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_watcher.h"
#include "src/effect/ef_water.h"
#include "src/figure/vexon/vexon_move.h"

#include <array>
#include <cmath>
#include <string>

using groundtest::GroundTest;

namespace {

constexpr std::uint16_t kAir = 0;
constexpr std::uint16_t kGround = kEntityOnGround;

struct Kind {
    const char* name;
    Task* (*start)(int);
    Task** table;
};
const Kind kKinds[] = {
    {"MuddyExec", MuddyStart, MuddyTasks},
    {"SandyExec", SandyStart, SandyTasks},
    {"SmokeExec", SmokeStart, SmokeTasks},
    {"BrokenDownSmokeExec", BrokenDownSmokeStart, BrokenDownSmokeTasks},
    {"WhiteBreathExec", WhiteBreathStart, WhiteBreathTasks},
    {"SplashExec", [](int slot) { SplashStart(slot); return slot >= 0 && slot < 2 ? SplashTasks[slot] : nullptr; },
     SplashTasks},
};

// The ground under the player: the surface flags (0x20 soft) and the ground
// attribute (0x2002 water).
struct Ground {
    const char* name;
    std::uint32_t surface;
    std::uint32_t attribute;
};
constexpr Ground kMud = {"mud", 0x20, kLandWater};
constexpr Ground kDry = {"dry soft ground", 0x20, 0};

class GroundWatch : public GroundTest {
protected:
    void On(const Ground& g) {
        work.surfaceFlags = g.surface;
        work.footProbe.floorFlags = g.attribute;
    }
    // The feet `depth` under a water surface at 0.
    void Depth(float depth) {
        work.footProbe.aboveFlags = kLandWater;
        work.footProbe.aboveHeight = 0.0f;
        StandAt(-depth);
    }
    // New mud, sand and dust watchers for slot 0 on this ground.
    using Watchers = std::array<Task*, 3>;
    Watchers Fresh(const Ground& g) {
        ClearTasks();
        const Watchers all = {MuddyStart(0), SandyStart(0), SmokeStart(0)};
        On(g);
        return all;
    }
    // Puffs of the three watchers' own kinds.
    static int Mud() { return Count(kEffDustSmall); }
    static int Sand() { return Count(kEffDustFine); }
    static int Dust() { return Count(kEffDustBrown); }
};

TEST_F(GroundWatch, EachKindStartsOncePerSlot) {
    for (const Kind& k : kKinds) {
        Task* first = k.start(0);
        ASSERT_NE(first, nullptr) << k.name;
        EXPECT_EQ(k.table[0], first) << k.name;
        EXPECT_EQ(std::string(first->name), k.name);
        EXPECT_EQ(first->entity->index, 0) << k.name;
        EXPECT_EQ(Named(1, k.name), 1) << k.name;

        k.start(0); // already running: nothing new
        EXPECT_EQ(k.table[0], first) << k.name;
        EXPECT_EQ(Named(1, k.name), 1) << k.name;

        Task* second = k.start(1);
        ASSERT_NE(second, nullptr) << k.name;
        EXPECT_EQ(second->entity->index, 1) << k.name;
        EXPECT_EQ(Named(1, k.name), 2) << k.name;

        // Only slots 0 and 1 have watchers.
        EXPECT_EQ(k.start(2), nullptr) << k.name;
        EXPECT_EQ(k.start(-1), nullptr) << k.name;
        EXPECT_EQ(Named(1, k.name), 2) << k.name;
    }
}

// A watcher whose player has gone deletes itself and frees its slot, so a
// later start for the slot makes a new one.
TEST_F(GroundWatch, AWatcherEndsWhenItsPlayerLeaves) {
    for (const Kind& k : kKinds) {
        Task* t = k.start(0);
        ASSERT_NE(t, nullptr) << k.name;
        Step(t, kGround);
        EXPECT_EQ(k.table[0], t) << k.name << " keeps running while its player is there";
        Unseat(0);
        t->exec(t);
        EXPECT_EQ(k.table[0], nullptr) << k.name;
        EXPECT_EQ(Named(1, k.name), 0) << k.name;
        Seat(0);
        EXPECT_NE(k.start(0), nullptr) << k.name;
    }
}

// A player who has been in the air for long enough lands on each ground:
// each watcher rings 7 puffs only on its own ground.
TEST_F(GroundWatch, LandingPuffsFollowTheGround) {
    const struct {
        Ground ground;
        int mud, sand, dust;
    } cases[] = {
        {kMud, 7, 7, 0},
        {{"soft ground, water bit 0x2", 0x20, 0x2}, 7, 7, 0},
        {{"soft ground, water bit 0x2000", 0x20, 0x2000}, 7, 7, 0},
        {kDry, 0, 0, 7},
        {{"hard wet ground", 0x10, kLandWater}, 0, 0, 0},
        {{"hard dry ground", 0x00, 0}, 0, 0, 0},
        {{"soft ground among other flags", 0xFFFF0020, 0x4}, 0, 0, 7},
    };
    for (const auto& c : cases) {
        const Watchers all = Fresh(c.ground);
        const int mud0 = Mud(), sand0 = Sand(), dust0 = Dust();
        for (Task* t : all) Steps(t, kAir, 13);
        EXPECT_EQ(Mud(), mud0) << c.ground.name << ": nothing while in the air";
        for (Task* t : all) Step(t, kGround);
        EXPECT_EQ(Mud() - mud0, c.mud) << c.ground.name;
        EXPECT_EQ(Sand() - sand0, c.sand) << c.ground.name;
        EXPECT_EQ(Dust() - dust0, c.dust) << c.ground.name;
    }
}

// After a landing ring the next landing rings only when more than 12 frames
// have passed.
TEST_F(GroundWatch, TwoLandingsWithinTwelveFramesRingOnce) {
    const struct {
        int gap; // frames from the first landing to the second
        int rings;
    } cases[] = {{2, 1}, {12, 1}, {13, 2}, {30, 2}};
    for (const auto& c : cases) {
        ClearTasks();
        Task* t = MuddyStart(0);
        On(kMud);
        const int before = Mud();
        TwoLandings(t, c.gap);
        EXPECT_EQ(Mud() - before, 7 * c.rings) << c.gap;
    }
}

// Running and hovering on the ground puff while the depth value falls (and
// is not negative), at most once in 13 frames.
TEST_F(GroundWatch, RunningAndHoveringPuffsByKind) {
    const struct {
        const char* what;
        Ground ground;
        int action;
        int character;
        float speed;
        float lastDepth, depth;
        int mud, sand, dust;
    } cases[] = {
        {"running", kMud, 1, 0, 0.1f, 1.0f, 0.0f, 7, 3, 0},
        {"running too slowly", kMud, 1, 0, 0.099f, 1.0f, 0.0f, 0, 0, 0},
        {"running, depth value not falling", kMud, 1, 0, 0.5f, 1.0f, 1.0f, 0, 0, 0},
        {"running, depth value negative", kMud, 1, 0, 0.5f, 1.0f, -0.5f, 0, 0, 0},
        {"running on dry soft ground", kDry, 1, 0, 0.1f, 1.0f, 0.0f, 0, 0, 3},
        {"moving in another action", kMud, 5, 0, 0.5f, 1.0f, 0.0f, 0, 0, 0},
        {"moving in another action on dry ground", kDry, 5, 0, 0.5f, 1.0f, 0.0f, 0, 0, 3},
        {"hovering", kMud, 12, 0, 0.0f, 1.0f, 0.0f, 10, 5, 0},
        {"hovering on dry ground", kDry, 12, 0, 0.0f, 1.0f, 0.0f, 0, 0, 4},
        {"hovering, depth value not falling", kDry, 12, 0, 0.0f, 1.0f, 1.0f, 0, 0, 0},
        {"dashing, character 1", kDry, 64, 1, 0.0f, 1.0f, 0.0f, 0, 0, 4},
        {"dashing, character 2", kDry, 64, 2, 0.0f, 1.0f, 0.0f, 0, 0, 0},
        {"dashing on mud", kMud, 64, 0, 0.0f, 1.0f, 0.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Watchers all = Fresh(c.ground);
        entity.action = static_cast<std::uint8_t>(c.action);
        work.characterId = static_cast<std::int8_t>(c.character);
        work.speed = {c.speed, 0.0f, 0.0f};
        Depth(c.lastDepth);
        // Long enough on the ground that the landing is past and a puff is due.
        for (Task* t : all) Steps(t, kGround, 13);
        const int mud0 = Mud(), sand0 = Sand(), dust0 = Dust();
        Depth(c.depth);
        for (Task* t : all) Step(t, kGround);
        EXPECT_EQ(Mud() - mud0, c.mud) << c.what;
        EXPECT_EQ(Sand() - sand0, c.sand) << c.what;
        EXPECT_EQ(Dust() - dust0, c.dust) << c.what;
    }
}

// A lead hero running on dry soft ground with nothing over him: his feet rise
// and fall with the stride as his drawing records them, and the dust watcher
// kicks up a ring of 3 as the lower foot comes up, at most once in 13 frames.
// Standing still, nothing.
TEST_F(GroundWatch, ALeadHeroRunningOnSoftGroundKicksUpDust) {
    Task* t = SmokeStart(0);
    On(kDry);
    work.footProbe.aboveFlags = 0;
    work.footProbe.aboveHeight = 1000000.0f;
    work.characterId = 0;
    entity.action = 1;
    work.speed = {2.0f, 0.0f, 0.0f};
    StandAt(-40.0f);
    Steps(t, kGround, 40);
    EXPECT_EQ(Dust(), 0) << "standing in the running action";
    int last = -100, rings = 0;
    for (int frame = 0; frame < 96; ++frame) {
        // Two feet half a stride apart, each lifting up to 1.5 over 16 frames.
        const float phase = static_cast<float>(frame) * 0.3926991f;
        work.nodePoints[kNodeLeftFoot].y = -40.0f + 0.75f * (1.0f + std::sin(phase));
        work.nodePoints[kNodeRightFoot].y = -40.0f + 0.75f * (1.0f - std::sin(phase)) + 0.2f;
        const int before = Dust();
        Step(t, kGround);
        if (Dust() == before) continue;
        EXPECT_EQ(Dust() - before, 3) << frame;
        EXPECT_GT(frame - last, 12) << frame;
        last = frame;
        ++rings;
    }
    EXPECT_GE(rings, 5);
    EXPECT_LE(rings, 7);
}

// A puff resets the count: falling depth values in every frame puff every
// 13 frames.
TEST_F(GroundWatch, ARunningPlayerPuffsEveryThirteenFrames) {
    Task* t = MuddyStart(0);
    On(kMud);
    entity.action = 1;
    work.speed = {1.0f, 0.0f, 0.0f};
    Depth(100.0f);
    Steps(t, kGround, 13);
    const int before = Mud();
    for (int i = 1; i <= 39; ++i) {
        Depth(100.0f - static_cast<float>(i));
        Step(t, kGround);
    }
    EXPECT_EQ(Mud() - before, 3 * 7);
}

// The puffs of a landing rise by 0.03 x their factor 2.1 plus a tenth of the
// fall speed of the frame before the landing, round the player at radius 1.1.
TEST_F(GroundWatch, ALandingRingRisesByTheFallBeforeIt) {
    Task* t = SandyStart(0);
    On(kMud);
    entity.pos = {10.0f, 20.0f, 30.0f};
    Steps(t, kAir, 12);
    move.velocity = {0.0f, -2.0f, 0.0f};
    Step(t, kAir); // the last frame's fall
    move.velocity = {0.0f, 0.0f, 0.0f};
    Step(t, kGround);
    ASSERT_EQ(Sand(), 7);
    for (ParticleRecord* p = EffKindDescs[kEffDustFine].first; p; p = p->next) {
        const float dx = p->pos.x - 10.0f, dz = p->pos.z - 30.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 1.1f, 1e-4f);
        EXPECT_FLOAT_EQ(p->pos.y, 20.0f);
        EXPECT_NEAR(p->work[1].f, 0.063f + 0.2f, 1e-5f);
        EXPECT_FLOAT_EQ(p->size, 2.1f);
    }
}

// The slide: a ring of 4 every 8th frame of the watcher's count.
TEST_F(GroundWatch, ASlidingCharacterKicksUpDustEveryEighthFrame) {
    const struct {
        int character;
        int motion;
        int action;
        int rings; // in 16 frames
    } cases[] = {
        {0, 199, 0, 2}, {7, 138, 0, 2}, {6, 189, 0, 2}, {2, 0, 56, 2},
        {0, 198, 0, 0}, {6, 138, 0, 0}, {7, 189, 0, 0}, {2, 0, 55, 0},
    };
    for (const auto& c : cases) {
        ClearTasks();
        Task* t = SmokeStart(0);
        On({"hard ground", 0, 0});
        work.characterId = static_cast<std::int8_t>(c.character);
        work.motion.currentEntry = static_cast<std::int16_t>(c.motion);
        entity.action = static_cast<std::uint8_t>(c.action);
        const int before = Dust();
        Steps(t, kGround, 16);
        EXPECT_EQ(Dust() - before, 4 * c.rings) << c.character << " " << c.motion << " " << c.action;
    }
}

// Breath comes when more than 180 frames have been counted, twice as fast
// while running, never in water. (Standing still the depth value holds, so
// it never holds the breath back.)
TEST_F(GroundWatch, BreathComesEveryHundredAndEightyFrames) {
    const struct {
        const char* what;
        float speed;
        std::uint32_t water;
        int firstAt; // the frame (1-based) of the first breath; 0: none in 400
    } cases[] = {
        {"standing", 0.0f, 0, 182},
        {"walking at the run speed", 2.3f, 0, 182},
        {"running faster", 2.31f, 0, 92},
        {"in water", 0.0f, kLandWater, 0},
        {"in water by its bit 0x2", 0.0f, 0x2, 0},
    };
    for (const auto& c : cases) {
        ClearTasks();
        work.physics.runSpeed = 2.3f;
        work.speed = {c.speed, 0.0f, 0.0f};
        work.footProbe.aboveFlags = c.water;
        Task* t = WhiteBreathStart(0);
        const int before = Count(kEffSnowGrey);
        int first = 0;
        for (int frame = 1; frame <= 400 && !first; ++frame) {
            Step(t, kGround);
            if (Count(kEffSnowGrey) > before) first = frame;
        }
        EXPECT_EQ(first, c.firstAt) << c.what;
    }
}

// The breath leaves the head along the facing, farther the faster the player.
TEST_F(GroundWatch, BreathLeavesTheHeadAlongTheFacing) {
    // The lead hero's drawing records the head and its direction here.
    work.characterId = 0;
    work.nodePoints[kNodeHead] = {1.0f, 2.0f, 3.0f};
    work.nodeAxes[kAxisHead] = {0.0f, 0.0f, 1.0f};
    work.speed = {1.0f, 0.0f, 0.0f}; // 0.6 x 1 + 0.2 = 0.8 ahead
    work.physics.runSpeed = 5.0f;
    Task* t = WhiteBreathStart(0);
    Steps(t, kGround, 182);
    ParticleRecord* p = EffKindDescs[kEffSnowGrey].first;
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(p->pos.y, 2.0f);
    EXPECT_FLOAT_EQ(p->pos.z, 3.8f);
    EXPECT_FLOAT_EQ(p->work[2].f, 0.06f);
    EXPECT_FLOAT_EQ(p->size, 1.9f);
}

} // namespace
