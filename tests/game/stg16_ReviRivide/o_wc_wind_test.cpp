// The canyon's updraft: its lift by frame and height, the shape a player
// meets (a kind-0 cone above the split acts as a narrower cylinder), the
// height band, and a cone that widens upward (its apex below the base).
#include <gtest/gtest.h>

#include "src/stage_kit/sand/o_wc_wind.h"

namespace o_wc_wind_test {

TEST(WindLiftTest, PulseAndHeight) {
    struct Row {
        std::uint32_t frame;
        float y;
        float expected;
    } const rows[] = {
        {0, 100.0f, 0.2625f},     // full pulse at the base: 1.5 x 0.175
        {64, 100.0f, 0.2625f},    // a period later
        {32, 100.0f, 0.13125f},   // half pulse
        {0, 500.0f, 0.0875f},     // at the top: 0.5 x 0.175
        {16, 300.0f, 0.13125f},   // 0.75 pulse, 1.0 of the height
    };
    for (const Row& r : rows) EXPECT_NEAR(WindLiftForce(r.frame, r.y, 100.0f, 400.0f), r.expected, 1e-5f) << r.frame << " " << r.y;
}

TEST(WindShapeTest, InsideByShapeAndBand) {
    const WindColumn canyon = {0, 100.0f, 800.0f, 50.0f, 0.0f}; // apex 1200 (as if ending at 600)
    const WindColumn plain = {1, 100.0f, 800.0f, 50.0f, 0.0f};
    const WindColumn straight = {1, 100.0f, 800.0f, 100.0f, 0.0f};
    struct Row {
        const WindColumn* w;
        float d, y;
        bool inside;
    } const rows[] = {
        // Kind 0 at or above the split: a cylinder of R - 20.
        {&canyon, 79.9f, 600.0f, true},  {&canyon, 80.0f, 600.0f, false},
        // Below it the cone: radius 100 / 1200 x (1200 - y).
        {&canyon, 49.9f, 599.9f, true},  {&canyon, 50.1f, 599.9f, false},
        {&canyon, 95.0f, 0.0f, true},    {&canyon, 100.0f, 0.0f, false},
        // Kind 1 stays a cone above the split: 41.67 at 700.
        {&plain, 41.5f, 700.0f, true},   {&plain, 41.8f, 700.0f, false},
        // R = r: a cylinder of R.
        {&straight, 99.9f, 700.0f, true}, {&straight, 100.0f, 700.0f, false},
        // The height band: 2.0 beyond each end.
        {&straight, 0.0f, -2.0f, true},  {&straight, 0.0f, -2.1f, false},
        {&straight, 0.0f, 802.0f, true}, {&straight, 0.0f, 802.1f, false},
        {&canyon, 0.0f, 802.0f, true},   {&canyon, 0.0f, 802.1f, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(WindInside(*r.w, r.d, r.y), r.inside) << "kind " << r.w->kind << " d " << r.d << " y " << r.y;
    EXPECT_EQ(WindShapeFor(canyon, 600.0f), WindShape::Cylinder);
    EXPECT_EQ(WindShapeFor(canyon, 599.9f), WindShape::Cone);
    EXPECT_EQ(WindShapeFor(plain, 900.0f), WindShape::Cone);
    EXPECT_FLOAT_EQ(WindApex(canyon), 1200.0f);
    EXPECT_FLOAT_EQ(WindApex({1, 100.0f, 300.0f, 50.0f, 0.0f}), 600.0f); // below the split: R H / E
}

// A cone widening upward has its apex below the base: A = R H / E = 100 x 50
// / -100 = -50, so the radius 100 / -50 x (-50 - y) = 2 (50 + y) grows from
// 100 at the base to 200 at the top. Only an apex right at 0 has no inside.
TEST(WindShapeTest, AWideningConeWidensAndAnApexAtZeroHasNoInside) {
    const WindColumn widening = {1, 100.0f, 50.0f, 200.0f, 0.0f};
    ASSERT_FLOAT_EQ(WindApex(widening), -50.0f);
    struct Row {
        float d, y;
        bool inside;
    } const rows[] = {
        {99.9f, 0.0f, true},   {100.1f, 0.0f, false}, {149.9f, 25.0f, true}, {150.1f, 25.0f, false},
        {199.9f, 50.0f, true}, {0.0f, 52.1f, false},  {0.0f, -2.0f, true},
    };
    for (const Row& r : rows) EXPECT_EQ(WindInside(widening, r.d, r.y), r.inside) << r.d << " " << r.y;
    // The apex exactly at 0.
    const WindColumn atZero = {1, 100.0f, 50.0f, 0.0f, -50.0f};
    ASSERT_FLOAT_EQ(-50.0f + WindApex(atZero), 0.0f);
    for (const float y : {-50.0f, -25.0f, 0.0f}) EXPECT_FALSE(WindInside(atZero, 0.0f, y)) << y;
}

} // namespace o_wc_wind_test

// --- The lift counter and command 8 ---

#include <cstring>

#include "port/console_pad.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"

namespace o_wc_wind_test {

TEST(WindCounterTest, FloatingCountsToCommandEightOrRisingFastPostsAtOnce) {
    struct Row {
        int counter, action;
        float rise, forward;
        bool jump;
        int expectedCounter;
        bool command;
    } const rows[] = {
        {28, 6, 0.0f, 0.0f, false, 29, false},
        {29, 6, 0.0f, 0.0f, false, 0, true},    // the 30th frame: command, reset
        {29, 6, 0.0f, 0.0f, true, 30, true},    // jump held keeps the count
        {5, 78, 0.0f, 0.0f, false, 6, false},
        {5, 77, 0.0f, 0.0f, false, 0, false},   // not a floating action: reset
        {5, 77, 0.0f, 0.0f, true, 5, false},    // unless jump is held
        {5, 59, 0.0f, 0.29f, false, 6, false},  // slow strike floats
        {5, 59, 0.0f, 0.3f, false, 0, false},   // fast strike does not
        {0, 10, 2.0f, 0.0f, false, 0, false},   // rising at 2.0: not yet
        {0, 10, 2.01f, 0.0f, false, 0, true},   // faster: at once
        {126, 78, 0.0f, 0.0f, true, 127, true},
        {127, 78, 0.0f, 0.0f, true, 127, true}, // the count stops at 127
    };
    for (const Row& r : rows) {
        const WindCounterOut out = WindCounterStep({r.counter, r.action, r.rise, r.forward, r.jump});
        EXPECT_EQ(out.counter, r.expectedCounter) << r.counter << " action " << r.action << " rise " << r.rise;
        EXPECT_EQ(out.command8, r.command) << r.counter << " action " << r.action << " rise " << r.rise;
    }
}

class CanyonWindExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedEntities_, PlayerEntities, sizeof savedEntities_);
        std::memcpy(savedMoves_, PlayerMoveWorks, sizeof savedMoves_);
        std::memcpy(savedWorks_, PlayerWorks, sizeof savedWorks_);
        savedPad_ = GamePads[0];
        savedTwo_ = TwoPlayerMode;
        std::memset(&player_, 0, sizeof player_);
        std::memset(&move_, 0, sizeof move_);
        std::memset(&work_, 0, sizeof work_);
        std::memset(&wind_, 0, sizeof wind_);
        std::memset(&windEntity_, 0, sizeof windEntity_);
        std::memset(&windWork_, 0, sizeof windWork_);
        std::memset(&GamePads[0], 0, sizeof GamePads[0]);
        TwoPlayerMode = 0;
        PlayerEntities[0] = &player_;
        PlayerMoveWorks[0] = &move_;
        PlayerWorks[0] = &work_;
        PlayerEntities[1] = nullptr;
        // A plain upright wind (kind 1, R = r = 100) from 1000 up 500.
        windEntity_.rot.x = 1;
        windEntity_.pos = {0.0f, 1000.0f, 0.0f};
        windEntity_.scale = {100.0f, 500.0f, 100.0f};
        wind_.entity = &windEntity_;
        wind_.work4 = &windWork_;
        wind_.exec = CanyonWind;
    }
    void TearDown() override {
        std::memcpy(PlayerEntities, savedEntities_, sizeof savedEntities_);
        std::memcpy(PlayerMoveWorks, savedMoves_, sizeof savedMoves_);
        std::memcpy(PlayerWorks, savedWorks_, sizeof savedWorks_);
        GamePads[0] = savedPad_;
        TwoPlayerMode = savedTwo_;
    }
    EntityData player_;
    PlayerMoveWork move_;
    PlayerWork work_;
    Task wind_;
    EntityData windEntity_;
    TaskWork4 windWork_;

private:
    EntityData* savedEntities_[8];
    PlayerMoveWork* savedMoves_[8];
    PlayerWork* savedWorks_[8];
    GamePad savedPad_;
    std::uint8_t savedTwo_;
};

TEST_F(CanyonWindExecTest, RiseSpeedAndHeightAreCappedAndFastRisePostsCommandEight) {
    player_.pos = {10.0f, 1150.0f, 0.0f};
    player_.action = 6;
    CanyonWind(&wind_);
    ASSERT_EQ(wind_.exec, CanyonWindExec);
    move_.velocity = {0.0f, 5.0f, 0.0f};
    CanyonWindExec(&wind_);
    EXPECT_EQ(windEntity_.rot.z & 1, 1) << "inside";
    EXPECT_EQ(move_.velocity.y, kWindMaxRise);
    EXPECT_EQ(player_.pos.y, kWindMaxHeight);
    EXPECT_LE(move_.force.y, kWindMaxForce);
    EXPECT_GT(move_.force.y, 0.0f);
    EXPECT_EQ(player_.command, 8);
    EXPECT_EQ(windEntity_.command, 0) << "the count starts again after command 8";
}

TEST_F(CanyonWindExecTest, ThirtyFloatingFramesPostCommandEightAndLeavingClearsTheCount) {
    player_.pos = {10.0f, 1100.0f, 0.0f};
    player_.action = 6;
    CanyonWind(&wind_);
    for (int frame = 1; frame <= 29; ++frame) {
        move_.velocity = {0.0f, 0.5f, 0.0f};
        CanyonWindExec(&wind_);
        ASSERT_EQ(windEntity_.command, frame);
        ASSERT_NE(player_.command, 8) << frame;
    }
    CanyonWindExec(&wind_);
    EXPECT_EQ(player_.command, 8);
    EXPECT_EQ(windEntity_.command, 0);
    // Out of the column (d 100, not below R): the bit and the count go.
    CanyonWindExec(&wind_);
    EXPECT_EQ(windEntity_.command, 1);
    player_.pos.x = 100.0f;
    CanyonWindExec(&wind_);
    EXPECT_EQ(windEntity_.rot.z & 1, 0);
    EXPECT_EQ(windEntity_.command, 0);
}

} // namespace o_wc_wind_test
