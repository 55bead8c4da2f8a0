// Stage 03's module pieces: the wind boxes' push, the stage motion rows lent
// to the player motion table, the hooks a stage installs and clears, and the
// sway and ball helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/stage_kit/jungle/jungle_effect_points.h"
#include "src/stage_kit/jungle/wind_box.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg03_Jungle/stg03.h"
#include "tests/game/object/object_fixture.h"

namespace {

class WindTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        StageOver = 0;
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
    }
    // One frame with the player at `p` rising at `rise`; the force it was given.
    float Step(qzVector p, float rise = 0.0f) {
        player_->entity->pos = p;
        PlayerMoveWorks[0]->velocity.y = rise;
        PlayerMoveWorks[0]->force = {0.0f, 0.0f, 0.0f};
        Frame();
        return PlayerMoveWorks[0]->force.y;
    }
    Task* player_ = nullptr;
};

// A box of half sizes 50 x 30 x 20 at (100, 0, 0), turned a quarter about y.
TEST_F(WindTest, TheBoxIsTurnedAndOnlyWindTwoHasAFloor) {
    struct Case {
        const char* what;
        bool two;
        qzVector p;
        bool pushed;
    };
    const Case cases[] = {
        // Turned a quarter, the box's 50 runs along z and its 20 along x.
        {"centre", false, {100.0f, 0.0f, 0.0f}, true},
        {"along z inside", false, {100.0f, 0.0f, 49.0f}, true},
        {"along z outside", false, {100.0f, 0.0f, 51.0f}, false},
        {"along x inside", false, {119.0f, 0.0f, 0.0f}, true},
        {"along x outside", false, {121.0f, 0.0f, 0.0f}, false},
        {"below the top", false, {100.0f, 19.9f, 0.0f}, true},
        {"at the top", false, {100.0f, 20.0f, 0.0f}, false},
        {"far below", false, {100.0f, -300.0f, 0.0f}, true},
        {"two: within its height", true, {100.0f, 29.0f, 0.0f}, true},
        {"two: above its height", true, {100.0f, 31.0f, 0.0f}, false},
        {"two: below its height", true, {100.0f, -31.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Task* wind = Place(c.two ? ObjectWind2 : ObjectWind, {100.0f, 0.0f, 0.0f}, {50.0f, 30.0f, 20.0f},
                           {0, 0x4000, 0});
        ASSERT_NE(wind, nullptr);
        Frame(); // the entry becomes the wind's exec
        EXPECT_EQ(Step(c.p) > 0.0f, c.pushed);
        ASSERT_TRUE(Alive(wind));
        TaskDelete(wind);
    }
}

TEST_F(WindTest, APushLastsNineFramesAndAFastRiserIsNotPushed) {
    Task* wind = Place(ObjectWind, {0.0f, 0.0f, 0.0f}, {50.0f, 30.0f, 50.0f});
    ASSERT_NE(wind, nullptr);
    Frame();
    // Rising faster than 1.0 the player is not pushed; at 1.0 it is.
    EXPECT_EQ(Step({0.0f, 0.0f, 0.0f}, 1.01f), 0.0f);
    EXPECT_FLOAT_EQ(Step({0.0f, 0.0f, 0.0f}, 1.0f), 0.4f);
    // Out of the box the push goes on for the rest of its nine frames.
    int frames = 0;
    while (Step({300.0f, 0.0f, 0.0f}) > 0.0f && frames < 20) ++frames;
    EXPECT_EQ(frames, 8);
}

TEST(StageMotions, RowsFillOnlyEmptySlotsAndGoOnlyWhileTheyHoldThem) {
    PlayerArchiveTablesClear();
    auto* mine = reinterpret_cast<qzMotion*>(0x1000);
    auto* other = reinterpret_cast<qzMotion*>(0x2000);
    PlayerMotionTable[187].motion = other;
    PlayerMotionTable[187].nodes = 33;
    const StageMotionRow rows[] = {
        {185, 62, mine}, {187, 62, mine}, {299, 62, mine}, {300, 62, mine}, {-2, 62, mine}, {-1, 0, nullptr},
    };
    StageMotionsInstall(rows);
    EXPECT_EQ(PlayerMotionTable[185].motion, mine);
    EXPECT_EQ(PlayerMotionTable[185].nodes, 62);
    EXPECT_EQ(PlayerMotionTable[187].motion, other); // taken: left alone
    EXPECT_EQ(PlayerMotionTable[187].nodes, 33);
    EXPECT_EQ(PlayerMotionTable[299].motion, mine);  // the last slot
    StageMotionsRemove(rows);
    EXPECT_EQ(PlayerMotionTable[185].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[185].nodes, 0);
    EXPECT_EQ(PlayerMotionTable[187].motion, other);
    EXPECT_EQ(PlayerMotionTable[299].motion, nullptr);
    PlayerArchiveTablesClear();
    StageMotionsInstall(nullptr); // a stage without rows
}

void OurHook(int) {}
void OtherHook(int) {}

TEST(StageHooks, AStageFillsOnlyAnEmptySlotAndClearsOnlyItsOwn) {
    void (*slot)(int) = nullptr;
    StageHookInstall(slot, OurHook);
    EXPECT_EQ(slot, OurHook);
    StageHookClear(slot, OurHook);
    EXPECT_EQ(slot, nullptr);
    slot = OtherHook;
    StageHookInstall(slot, OurHook);
    EXPECT_EQ(slot, OtherHook);
    StageHookClear(slot, OurHook);
    EXPECT_EQ(slot, OtherHook);
}

TEST(Stage03Helpers, SwaySumsThreeSines) {
    EXPECT_FLOAT_EQ(Stage03Sway(0), 0.0f);
    // a = 0x4000 / 368 rounds down to 44: 44 x 368 = 16192, 44 x 176 = 7744, 44 x 21 = 924.
    const float pi = 3.14159265f;
    const float expected = std::sin(16192 * pi / 32768) * 0.15f + std::sin(7744 * pi / 32768) * 0.10f +
                           std::sin(924 * pi / 32768) * 0.25f;
    EXPECT_NEAR(Stage03Sway(44), expected, 1e-3f);
    // The angle wraps at 0x10000: 0xFFFF x 21 is 1376235, whose low 16 bits are 0xFFEB.
    EXPECT_NEAR(Stage03Sway(0xFFFF), std::sin(-368 * pi / 32768) * 0.15f + std::sin(-176 * pi / 32768) * 0.10f +
                                         std::sin(-21 * pi / 32768) * 0.25f,
                1e-3f);
}

TEST(Stage03Helpers, BallPointsLieWithinTheRadius) {
    for (int i = 0; i < 200; ++i) {
        qzVector p;
        RandomPointInBall(&p, 30.0f);
        EXPECT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 900.0f);
    }
}

} // namespace
