// The ends of a race: the ending car's lead against the kart, time over with
// and without lives, and the two-player result screen's menu and timeout.
#include "tests/game/Cart/cart_fixture.h"

#include "src/core/pad.h"
#include "src/core/stage_counters.h"

#include <gtest/gtest.h>

namespace cart_race_end_test {

using carttest::CartTest;
using carttest::Layout;

// Runs the tasks that end a race one exec call at a time and checks the exact frame on which each
// outcome appears. Loops usually stop one frame short, check that nothing has happened, then run
// the deciding frame. Outcomes are read from globals such as CartPickUpFlag and EndReason, so each
// table row resets its global before it creates a task. The result screen's tests feed presses
// through GamePads and follow the menu in the task entity's action and index.
TEST_F(CartTest, TheEndingCarKeepsItsLeadOrIsCaught) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_STRAIGHT});
    struct Row {
        float kartVelocityX;
        int frames;
        float lead;
        bool picked;
    };
    // The lead grows by 7 - the kart's x speed a frame, at most 4000.
    const Row rows[] = {
        {7.0f, 100, 2000.0f, false}, {6.0f, 100, 2100.0f, false}, {0.0f, 400, 4000.0f, false},
        {27.0f, 95, 100.0f, false},  {27.0f, 96, 80.0f, true},
    };
    // At speed 27 the lead changes by 7 - 27 = -20 a frame: after 95 frames 2000 - 1900 = 100 is
    // still a lead, and one frame later 80 counts as caught. At speed 0 the sum would be 2000 +
    // 2800 = 4800, so that row reaches the 4000 limit.
    for (const Row& r : rows) {
        CartPickUpFlag = 0;
        // The kart stands 10 off the lane point on x and z, so the start checks below can tell the
        // gate's point from the kart's own position.
        Task* kart = Racer(0, true, {10.0f, 6.0f, -210.0f});
        CartWorkOf(kart)->progress = 1;
        CartWorkOf(kart)->velocity.x = r.kartVelocityX;
        Task* car = CartLimousineCreate(kart);
        ASSERT_NE(car, nullptr);
        // It starts at the kart's gate's lane-2 point, the lead ahead on x.
        EXPECT_EQ(car->entity->pos.z, -200.0f);
        EXPECT_EQ(car->entity->pos.x, 20.0f + 2000.0f);
        for (int i = 0; i < r.frames; ++i) CartLimousineExec(car);
        // The task keeps its lead in scale.x, not in a work field.
        EXPECT_FLOAT_EQ(car->entity->scale.x, r.lead) << r.kartVelocityX << " " << r.frames;
        EXPECT_EQ(CartPickUpFlag != 0, r.picked) << r.kartVelocityX << " " << r.frames;
        if (r.picked) {
            CartLimousineExec(car);
            EXPECT_EQ(car->entity->pos.x, kart->entity->pos.x + 100.0f) << "it carries the kart";
        }
        TaskDelete(car);
        EXPECT_NE(CartWorkOf(kart), nullptr) << "the kart's work is not the car's to free";
    }
}

TEST_F(CartTest, TimeOverRestartsOrLeavesByTheLivesLeft) {
    struct Row {
        int timeLeft;
        int lives;
        int framesToEnd;
        int reason;
    };
    // A clock at zero or below waits 181 frames and one with time left 61. The lives only choose
    // the reason: none gives game over, one or more the restart point.
    const Row rows[] = {
        {0, 0, 181, kEndGameOver}, {0, 1, 181, kEndRestartPoint}, {-5, 3, 181, kEndRestartPoint},
        {600, 0, 61, kEndGameOver}, {600, 2, 61, kEndRestartPoint},
    };
    const std::int16_t savedLives = PlayerLives[0];
    for (const Row& r : rows) {
        EndReason = 0;
        CartTimeLeft = r.timeLeft;
        PlayerLives[0] = static_cast<std::int16_t>(r.lives);
        Task* t = CartTimeOverCreate();
        ASSERT_NE(t, nullptr);
        // For 181 this makes 180 calls, which must leave EndReason at 0; the single call after it
        // sets the reason.
        for (int i = 0; i < r.framesToEnd - 1; ++i) CartTimeOverExec(t);
        EXPECT_EQ(EndReason, 0) << r.timeLeft << " " << r.lives;
        CartTimeOverExec(t);
        EXPECT_EQ(EndReason, r.reason) << r.timeLeft << " " << r.lives;
        TaskDelete(t);
    }
    PlayerLives[0] = savedLives;
    EndReason = 0;
}

class CartResultTest : public CartTest {
protected:
    void TearDown() override {
        GamePads[0].pressed = GamePads[1].pressed = 0;
        CartTest::TearDown();
    }
    // The bits last for exactly one exec call, so a later frame doesn't see the same press again.
    static void Press(int pad, std::uint32_t bits, Task* t) {
        GamePads[pad].pressed = bits;
        CartResultExec(t);
        GamePads[pad].pressed = 0;
    }
};

TEST_F(CartResultTest, TheBannerThenTheMenuWhoseFirstChoiceIsToLeave) {
    Task* t = CartResultCreate();
    ASSERT_NE(t, nullptr);
    // The banner holds for 300 frames; the 301st call opens the menu.
    for (int i = 0; i < 300; ++i) CartResultExec(t);
    EXPECT_EQ(t->entity->action, kCartResultBanner);
    CartResultExec(t);
    EXPECT_EQ(t->entity->action, kCartResultMenu);
    EXPECT_EQ(t->entity->index, 1) << "the right item: leave";
    EXPECT_EQ(CartHudOff, 1);
    // Confirming at once leaves: the task ends, the stage is not restarted.
    Press(1, kPadA, t);
    // The task ends by putting TaskDelete in its own exec instead of deleting itself at once, so t
    // can still be read here.
    EXPECT_EQ(t->exec, &TaskDelete);
    EXPECT_EQ(EndReason, 0);
}

TEST_F(CartResultTest, EitherPadMovesTheChoiceAndRacingAgainRestarts) {
    Task* t = CartResultCreate();
    // Entering the menu state directly skips the banner's 300 frames.
    t->entity->action = kCartResultMenu;
    t->entity->index = 1;
    Press(1, kPadLeft, t);
    EXPECT_EQ(t->entity->index, 0);
    // Left on the left item stays at 0; the choice does not wrap round.
    Press(0, kPadLeft, t);
    EXPECT_EQ(t->entity->index, 0);
    Press(0, kPadRight, t);
    EXPECT_EQ(t->entity->index, 1);
    Press(0, kPadLeft, t);
    Press(0, kPadStart, t);
    EXPECT_EQ(EndReason, kEndRestartPoint);
    EXPECT_EQ(t->entity->action, kCartResultDone);
    EndReason = 0;
}

TEST_F(CartResultTest, AMinuteWithoutInputEndsTheMenu) {
    Task* t = CartResultCreate();
    t->entity->action = kCartResultMenu;
    t->entity->index = 1;
    // 3600 frames are a minute at 60 a second, and the menu must outlast them all; the next call
    // ends it.
    for (int i = 0; i < 3600; ++i) CartResultExec(t);
    EXPECT_NE(t->exec, &TaskDelete);
    CartResultExec(t);
    EXPECT_EQ(t->exec, &TaskDelete);
}

TEST(CartResult, TheBannerStandsInTheWinnersHalf) {
    EXPECT_EQ(CartResultBannerY(1, 2), 160.0f);
    EXPECT_EQ(CartResultBannerY(2, 1), 320.0f);
    // A tie gives the same height as a higher first number.
    EXPECT_EQ(CartResultBannerY(3, 3), 320.0f);
}

} // namespace cart_race_end_test
