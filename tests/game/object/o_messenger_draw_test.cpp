// The messenger drawn: the creature's draws (one more with its halo node),
// none while it is more than 100 behind the camera, the halo's states and
// blink, the bob, and its wing-tip trails only when its scale y is below 1,
// in the current viewport's pair.
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/effect/ef_trail.h"
#include "src/object/o_messenger.h"
#include "tests/game/draw_fixture.h"

namespace {

// Draws a code-made messenger by calling its display functions directly, without running its task,
// and counts what the recorder or the trails received. Its state is therefore whatever the test
// writes into entity->mode, and the viewport is whatever CameraViewIndex holds. The look tests
// need no task: they check the halo and bob functions by value.
class MessengerDrawTest : public drawtest::DrawTest {
protected:
    Task* Make(qzVector at, float scaleY = 0.5f) {
        Task* t = MsgerCreate(2, nullptr, &at, 0, 0);
        if (t) t->entity->scale.y = scaleY;
        return t;
    }
    static MsgerWork* W(Task* t) { return static_cast<MsgerWork*>(t->work4); }
    std::size_t DrawsOf(Task* t) {
        // Cleared first, so the count covers this one display call.
        rec()->ClearCalls();
        MsgerDisplay(t);
        return Draws().size();
    }
};

// Greeting and rising share a blink of ten frames on, ten off: 9 is shown, 10 and 19 are not, 20
// and 29 are. Flight at 15 shows the halo in an off phase, and idle at 5 hides it in an on phase,
// so those states ignore the frame.
TEST(MessengerLookTest, TheHaloShowsInFlightStunnedAndBlinkingWhileGreetingOrRising) {
    const struct {
        std::uint8_t state;
        std::uint32_t frame;
        bool shown;
    } cases[] = {
        {kMsgerFly, 15, true},       {kMsgerStunned, 15, true},  {kMsgerGreeting, 9, true},
        {kMsgerGreeting, 10, false}, {kMsgerRising, 19, false},  {kMsgerRising, 20, true},
        {kMsgerRising, 29, true},    {kMsgerIdle, 5, false},     {kMsgerTalking, 5, false},
        {kMsgerHitFlying, 5, false}, {kMsgerHitResting, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgerHaloShown(c.state, c.frame), c.shown) << int(c.state) << " at " << c.frame;
}

// The height swings 2.3 either side of 0.1: a quarter turn gives 2.4, three quarters -2.2.
TEST(MessengerLookTest, TheBodyBobsWithTheThirdPartAngle) {
    EXPECT_NEAR(MsgerBobHeight(0), 0.1f, 1e-4);
    EXPECT_NEAR(MsgerBobHeight(0x4000), 2.4f, 1e-3);
    EXPECT_NEAR(MsgerBobHeight(0xC000), -2.2f, 1e-3);
}

TEST_F(MessengerDrawTest, TheCreatureIsDrawnUnlessFarBehindTheCamera) {
    const struct {
        float z;    // the camera looks down -z from the origin
        bool drawn;
    } cases[] = {{-50.0f, true}, {50.0f, true}, {99.0f, true}, {101.0f, false}, {150.0f, false}};
    for (const auto& c : cases) {
        Task* m = Make({0.0f, 0.0f, c.z});
        ASSERT_NE(m, nullptr);
        // A new messenger starts out rising, where the halo may add a draw; idle has none.
        m->entity->mode = kMsgerIdle;
        EXPECT_EQ(DrawsOf(m) > 0, c.drawn) << c.z;
        TaskDelete(m);
    }
}

TEST_F(MessengerDrawTest, TheHaloNodeAddsADraw) {
    Task* m = Make({0.0f, 0.0f, -50.0f});
    ASSERT_NE(m, nullptr);
    m->entity->mode = kMsgerIdle;
    const std::size_t plain = DrawsOf(m);
    ASSERT_GT(plain, 0u);
    m->entity->mode = kMsgerStunned;
    EXPECT_EQ(DrawsOf(m), plain + 1);
}

TEST_F(MessengerDrawTest, WingTipTrailsGrowOnlyBelowScaleOneInTheCurrentViewport) {
    const struct {
        float scaleY;
        int view;
        bool grows;
    } cases[] = {{0.5f, 0, true}, {0.99f, 1, true}, {1.0f, 0, false}, {1.5f, 1, false}};
    for (const auto& c : cases) {
        Task* m = Make({0.0f, 0.0f, -50.0f}, c.scaleY);
        ASSERT_NE(m, nullptr);
        CameraViewIndex = c.view;
        for (int frame = 0; frame < 5; ++frame) {
            // No frame runs here, so the counter is advanced by hand between draws.
            ++StageFrameCounter;
            MsgerDisplaySorted(m);
        }
        EXPECT_TRUE(m->entity->command & kMsgerDrawn) << "seen, whatever its trails";
        for (int i = 0; i < 4; ++i) {
            // Trails 0 and 1 belong to viewport 0, trails 2 and 3 to viewport 1. With scale 0.99
            // in view 1 only the last two grow, though all four exist.
            const bool mine = i / 2 == c.view;
            ASSERT_NE(W(m)->trails[i], nullptr);
            EXPECT_EQ(W(m)->trails[i]->count > 0, c.grows && mine) << c.scaleY << " trail " << i;
        }
        CameraViewIndex = 0;
        TaskDelete(m);
    }
}

} // namespace
