// The golem's platform ring: where the twelve stand, the level and mode
// machine a strike, a break, the defeat's rise and the result's restore drive,
// the shake-fall-settle timing of one strike, the landing's quake by player
// 1's distance (capped within a unit), the services the fight reads, and the
// broken pieces' life, and a ring made of a set of its own ending its shakes
// with that set's sound.
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/stage_kit/golem/o_golem_ashiba.h"

#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_links.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace golem_ashiba_test {

class GolemPlatformTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        for (Task*& t : GolemPlatforms) t = nullptr;
        StageClearGuard[0] = StageClearGuard[1] = 0;
        CameraWorks[0].shakeAmplitude = 0.0f;
        CameraWorks[0].shakeCount = 0;
    }
    void TearDown() override {
        StageClearGuard[0] = StageClearGuard[1] = 0;
        ObjectLandTest::TearDown();
        for (Task* t : GolemPlatforms) EXPECT_EQ(t, nullptr);  // every destructor cleared its slot
    }
    static int Mode(int i) { return GolemPlatforms[i]->entity->action; }
    static float Y(int i) { return GolemPlatforms[i]->entity->pos.y; }
    static const GolemPlatformWork* Work(int i) {
        return static_cast<const GolemPlatformWork*>(GolemPlatforms[i]->work2);
    }
    static int PiecesTasks() {
        int n = 0;
        for (Task* t = TaskLevelHeads[2]; t;) {
            if (t->exec == AshibaBrokenPartsExec) ++n;
            t = t->next;
            if (t == TaskLevelHeads[2]) break;
        }
        return n;
    }
    // Runs frames until platform i is back at rest; the frames it took.
    int UntilRest(int i, int limit = 2000) {
        int n = 0;
        do {
            Frame();
            ++n;
        } while (Mode(i) != kAshibaRest && n < limit);
        return n;
    }
};

TEST_F(GolemPlatformTest, TwelvePlatformsRingThePillar) {
    GolemPlatformsCreate();
    const struct {
        int i;
        std::int32_t yaw;
    } rows[] = {{0, 0}, {1, 5462}, {2, 10923}, {3, 16384}, {4, 21846}, {6, 32768}, {9, 49152}, {11, 60075}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.i);
        ASSERT_NE(GolemPlatforms[r.i], nullptr);
        const EntityData* e = GolemPlatforms[r.i]->entity;
        EXPECT_EQ(GolemPlatformAngle(r.i), r.yaw);
        EXPECT_EQ(e->rot.y, r.yaw);
        EXPECT_NEAR(e->pos.x, 210.0f * std::sin(r.yaw * 6.283185307f / 65536.0f), 0.05f);
        EXPECT_NEAR(e->pos.z, 210.0f * std::cos(r.yaw * 6.283185307f / 65536.0f), 0.05f);
        EXPECT_FLOAT_EQ(e->pos.y, 200.0f);
        EXPECT_EQ(GolemPlatformLevel(r.i), 0);
        EXPECT_EQ(Work(r.i)->landCheck, 1);
    }
    // The last gap closes the turn.
    EXPECT_EQ(GolemPlatformAngle(11) + 5461, 65536);
}

// One event on one platform from a given level: the level, the mode the next
// frame runs, the target height and whether pieces fly.
TEST_F(GolemPlatformTest, LevelAndModeMachine) {
    enum Event { kHit, kBreak, kRise, kRestore, kHitOnce };
    const struct Case {
        int i;
        int level;
        Event event;
        int level2;
        int mode;
        float target;
        bool pieces;
        int landCheck;
    } cases[] = {
        {0, 0, kHit, 1, kAshibaShake, 185.0f, false, 1},
        {1, 1, kHit, 2, kAshibaShake, 185.0f, false, 1},
        {4, 2, kHit, 3, kAshibaGone, 185.0f, true, 0},        // even at its lowest: broken
        {5, 2, kHit, 2, kAshibaRest, 185.0f, false, 1},       // odd at its lowest: stays, no shake
        {6, 0, kBreak, 3, kAshibaGone, 200.0f, true, 0},      // an even one breaks from any level
        {7, 0, kBreak, 0, kAshibaRest, 200.0f, false, 1},     // an odd one never
        {8, 1, kRise, 0, kAshibaRise, 200.0f, false, 1},
        {9, 2, kRise, 0, kAshibaRise, 200.0f, false, 1},
        {0, 0, kRise, 0, kAshibaRest, 200.0f, false, 1},      // at the top: untouched
        {3, 3, kRise, 3, kAshibaRest, 200.0f, false, 1},      // gone: untouched by the rise
        {3, 3, kRestore, 0, kAshibaWaitResult, 200.0f, false, 1},
        {1, 2, kRestore, 2, kAshibaRest, 200.0f, false, 1},   // only gone ones come back
        // The weak-point golem's hit sinks one level at most.
        {4, 0, kHitOnce, 1, kAshibaShake, 185.0f, false, 1},  // first hit: down 15
        {4, 1, kHitOnce, 3, kAshibaGone, 200.0f, true, 0},    // second: an even one breaks
        {4, 3, kHitOnce, 3, kAshibaRest, 200.0f, false, 1},   // third: gone, nothing
        {5, 1, kHitOnce, 1, kAshibaRest, 200.0f, false, 1},   // an odd one stays at level 1
        {5, 0, kHitOnce, 1, kAshibaShake, 185.0f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.i << " level " << c.level << " event " << c.event);
        GolemPlatformsCreate();
        Task* t = GolemPlatforms[c.i];
        ASSERT_NE(t, nullptr);
        t->entity->scale.z = std::bit_cast<float>(c.level);
        switch (c.event) {
        case kHit: GolemPlatformHit(c.i); break;
        case kBreak: GolemPlatformBreak(c.i); break;
        case kRise: GolemPlatformsRise(); break;
        case kRestore: GolemPlatformsRestore(); break;
        case kHitOnce: GolemPlatformHitOnce(c.i); break;
        }
        EXPECT_EQ(PiecesTasks(), c.pieces ? 1 : 0);
        Frame();
        EXPECT_EQ(GolemPlatformLevel(c.i), c.level2);
        EXPECT_EQ(Mode(c.i), c.mode);
        EXPECT_FLOAT_EQ(GolemPlatformTargetY(t), c.target);
        EXPECT_EQ(Work(c.i)->landCheck, c.landCheck);
        TaskDeleteAll();
    }
}

TEST_F(GolemPlatformTest, OneStrikeShakesSixtyOneFramesThenFallsAndSettles) {
    GolemPlatformsCreate();
    GolemPlatformHit(0);
    // The shake runs while its count is 60 or less: the 61st shaking frame
    // asks for the fall.
    Frame(60);
    EXPECT_EQ(Mode(0), kAshibaShake);
    EXPECT_EQ(Work(0)->count, 60);
    Frame();
    EXPECT_EQ(GolemPlatforms[0]->entity->command, kAshibaSink);
    EXPECT_EQ(Work(0)->count, 0);
    EXPECT_FLOAT_EQ(Work(0)->offset.y, 0.0f);
    // Falling: gravity 0.08 a frame, damped, until the target 185.
    float last = Y(0);
    int fall = 0;
    do {
        Frame();
        ++fall;
        EXPECT_LT(Y(0), last);
        last = Y(0);
    } while (GolemPlatforms[0]->entity->command != kAshibaSettle && fall < 200);
    EXPECT_EQ(fall, 20);  // 15 units at an accelerating fall
    EXPECT_FLOAT_EQ(Y(0), 185.0f);
    EXPECT_FLOAT_EQ(Work(0)->frame, 36.0f);
    // Settling plays the sinking motion on to its last frame, 59.
    const int settle = UntilRest(0);
    EXPECT_EQ(settle, 25);  // 23 frames to 59, one that asks for rest, one that switches
    EXPECT_FLOAT_EQ(Work(0)->frame, 59.0f);
    EXPECT_FLOAT_EQ(Y(0), 185.0f);
}

TEST_F(GolemPlatformTest, AStrikeDuringAFallStartsFromTheCurrentHeight) {
    GolemPlatformsCreate();
    GolemPlatformHit(0);
    Frame(61 + 10);
    ASSERT_EQ(Mode(0), kAshibaSink);
    const float y = Y(0);
    GolemPlatformHit(0);
    EXPECT_FLOAT_EQ(GolemPlatformTargetY(GolemPlatforms[0]), y - 15.0f);
    EXPECT_EQ(GolemPlatformLevel(0), 2);
}

// The landing's quake falls off with player 1's distance from where the
// platform lands; a player at that point gets the cap, not a division by zero.
TEST_F(GolemPlatformTest, LandingQuakeByPlayerDistance) {
    const struct {
        float dx;
        float strength;
    } rows[] = {{0.0f, 100.0f}, {0.5f, 100.0f}, {1.0f, 100.0f}, {2.0f, 50.0f}, {50.0f, 2.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dx);
        GolemPlatformsCreate();
        Task* p = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        p->exec = NullTaskFunc;  // stands where it is put
        CameraWorks[0].shakeAmplitude = -1.0f;
        GolemPlatformHit(0);
        Frame(62);
        // Fall until the next step lands, then put the player where it lands.
        const EntityData* e = GolemPlatforms[0]->entity;
        int n = 0;
        while ((e->scale.y - 0.08f) * 0.997f + e->pos.y > e->scale.x && n++ < 200) Frame();
        ASSERT_EQ(Mode(0), kAshibaSink);
        EXPECT_FLOAT_EQ(CameraWorks[0].shakeAmplitude, -1.0f);
        p->entity->pos = {e->pos.x + r.dx, e->pos.y + (e->scale.y - 0.08f) * 0.997f, e->pos.z};
        Frame();
        EXPECT_TRUE(std::isfinite(CameraWorks[0].shakeAmplitude));
        EXPECT_NEAR(CameraWorks[0].shakeAmplitude, r.strength, r.strength * 1e-4f);
        EXPECT_EQ(CameraWorks[0].shakeCount, 2);
        TaskDeleteAll();
    }
}

TEST_F(GolemPlatformTest, PrepareLeavesTwoAndTenGone) {
    GolemPlatformsCreate();
    GolemPlatformsPrepare();
    Frame();
    for (int i = 0; i < kGolemPlatformCount; ++i) {
        SCOPED_TRACE(i);
        const bool gone = i == 2 || i == 10;
        EXPECT_EQ(GolemPlatformLevel(i), gone ? 3 : 0);
        EXPECT_EQ(Mode(i), gone ? kAshibaGone : kAshibaRest);
        EXPECT_EQ(Work(i)->landCheck, gone ? 0 : 1);
    }
    EXPECT_EQ(GolemLowestLevel(), 0);
    // The lowest level reaches 3 only when every platform is gone.
    for (int i = 0; i < kGolemPlatformCount; ++i)
        if (i != 5) GolemPlatforms[i]->entity->scale.z = std::bit_cast<float>(3);
    EXPECT_EQ(GolemLowestLevel(), 0);
    GolemPlatforms[5]->entity->scale.z = std::bit_cast<float>(2);
    EXPECT_EQ(GolemLowestLevel(), 2);
    TaskDelete(GolemPlatforms[5]);  // an empty slot counts as gone
    EXPECT_EQ(GolemPlatformLevel(5), 3);
    EXPECT_EQ(GolemLowestLevel(), 3);
}

TEST_F(GolemPlatformTest, SweepIndexLooksAtAPlatformAndItsTwoNeighbours) {
    GolemPlatformsCreate();
    auto level = [](int i, int v) { GolemPlatforms[i]->entity->scale.z = std::bit_cast<float>(v); };
    for (int i = 0; i < kGolemPlatformCount; ++i) level(i, 3);
    const struct {
        int sector;
        int lowered;  // the one platform at level 1
        int expected;
    } rows[] = {
        {0, 1, 1}, {0, 0, 1}, {0, 11, 1}, {0, 10, 3}, {0, 2, 3},
        {11, 0, 1}, {11, 10, 1}, {11, 9, 3}, {5, 4, 1}, {5, 6, 1}, {5, 7, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.sector << " " << r.lowered);
        level(r.lowered, 1);
        EXPECT_EQ(GolemSweepIndex(r.sector), r.expected);
        level(r.lowered, 3);
    }
}

TEST_F(GolemPlatformTest, RiseTakes240FramesAndCarriesTheRider) {
    GolemPlatformsCreate();
    Task* t = GolemPlatforms[3];
    t->entity->pos.y = 170.0f;
    t->entity->scale.z = std::bit_cast<float>(2);
    GolemPlatformsRise();
    EXPECT_FLOAT_EQ(GolemPlatformSpeedY(t), 30.0f / 240.0f);
    Frame(2);
    EXPECT_FLOAT_EQ(static_cast<TaskWork3*>(t->work3)->w[5].f, 0.125f);
    const int n = UntilRest(3);
    EXPECT_NEAR(n, 239, 2);
    EXPECT_FLOAT_EQ(Y(3), 200.0f);
    EXPECT_FLOAT_EQ(static_cast<TaskWork3*>(t->work3)->w[5].f, 0.0f);
}

TEST_F(GolemPlatformTest, RestoredPlatformStaysHiddenUntilTheResultButCarries) {
    GolemPlatformsCreate();
    GolemPlatformsPrepare();
    Frame();
    GolemPlatformsRestore();
    Task* p = AddPlayer(0, 0, GolemPlatforms[2]->entity->pos);
    Frame(5);
    EXPECT_EQ(Mode(2), kAshibaWaitResult);
    EXPECT_EQ(GolemPlatforms[2]->entity->flags & 0x100, 0x100);  // its land is live
    StageClearGuard[1] = 1;
    Frame(2);
    EXPECT_EQ(Mode(2), kAshibaRest);
    (void)p;
}

TEST_F(GolemPlatformTest, NearFlagNeedsTheLandCheck) {
    GolemPlatformsCreate();
    GolemPlatformsPrepare();
    const qzVector at0 = GolemPlatforms[0]->entity->pos;
    Task* p = AddPlayer(0, 0, GolemPlatforms[10]->entity->pos);
    Frame();
    EXPECT_EQ(GolemPlatforms[10]->entity->flags & 0x100, 0);
    p->entity->pos = {at0.x + 96.0f, at0.y, at0.z};
    Frame();
    EXPECT_EQ(GolemPlatforms[0]->entity->flags & 0x100, 0x100);
    p->entity->pos = {at0.x + 103.0f, at0.y, at0.z};
    Frame();
    EXPECT_EQ(GolemPlatforms[0]->entity->flags & 0x100, 0);
}

TEST_F(GolemPlatformTest, PiecesWithoutABrokenObjectEndAtOnce) {
    GolemPlatformsCreate();
    GolemPlatformBreak(0);
    EXPECT_EQ(PiecesTasks(), 1);
    Frame(2);
    EXPECT_EQ(PiecesTasks(), 0);
}

// A sound table of sixteen bank-5 cues, as the golem modules pass theirs.
SeBankEntry g_shakeEntries[16];
const SeBankTable g_shakeTable = {16, {0, 0, 0}, g_shakeEntries};

TEST_F(GolemPlatformTest, ARingOfItsOwnSetEndsEachShakeWithThatSetsSound) {
    SeStateRecord* savedSe = SeState;
    const SoundGameLinks savedLinks = SoundLinks;
    auto* se = new SeStateRecord{};
    SeState = se;
    SeVoicesReset();
    for (int i = 0; i < 16; ++i) g_shakeEntries[i] = {5, static_cast<std::int8_t>(i), 0, 0, 0, 0};
    SeState->tables[5] = &g_shakeTable;
    SoundLinks.taskState = [](const Task* t) { return t && t->exec != TaskDelete ? 1 : -1; };
    SoundLinks.taskPosition = [](const Task* t) -> const float* { return t && t->entity ? &t->entity->pos.x : nullptr; };

    GolemPlatformSet own = GolemArenaPlatformSet;
    own.source = "own_ashiba";
    own.shakeSound = 10;
    const struct {
        const GolemPlatformSet* set;
        int sound;
        int other;
    } rows[] = {{&GolemArenaPlatformSet, 11, 10}, {&own, 10, 11}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sound);
        SeVoicesReset();
        GolemPlatformsCreateFrom(r.set);
        ASSERT_NE(GolemPlatforms[4], nullptr);
        EXPECT_EQ(Work(4)->set, r.set);
        EXPECT_EQ(GolemPlatforms[4]->exec, ObjectAshibaExec);
        GolemPlatformHit(4);
        Frame(60);
        EXPECT_LT(SeFindVoice(GolemPlatforms[4], r.sound), 0) << "still shaking";
        Frame();
        EXPECT_GE(SeFindVoice(GolemPlatforms[4], r.sound), 0) << "the shake's end";
        EXPECT_LT(SeFindVoice(GolemPlatforms[4], r.other), 0);
        // The pieces of a broken platform carry the set too, and free with it.
        GolemPlatformBreak(6);
        EXPECT_EQ(PiecesTasks(), 1);
        TaskDeleteAll();
    }
    SeState = savedSe;
    SoundLinks = savedLinks;
    delete se;
}

} // namespace golem_ashiba_test
