// Effects drawn for real on OpenGL (SDL's offscreen driver): a full-screen
// fill covers every pixel in its colour (and nothing at alpha 0), and a
// ribbon trail and a dust puff land on the screen where their points are.
#include "tests/game/effect/effect_fixture.h"
#include "tests/game/gl_draw_fixture.h"

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_trail.h"
#include "src/hud/score.h"
#include "src/stage/stage_game.h"

#include <algorithm>
#include <vector>

namespace {

class EffectsGlTest : public drawtest::GlDrawTest {
  protected:
    void SetUp() override {
        GlDrawTest::SetUp();
        if (IsSkipped()) return;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        LookAhead();
        StageState = 0;
        TimeStopMask = 0;
        qzMtxIdentityTop();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ScreenWidth = savedWidth_;
            ScreenHeight = savedHeight_;
        }
        GlDrawTest::TearDown();
    }
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
};

TEST_F(EffectsGlTest, AScreenFillCoversEveryPixelAndAlphaZeroDrawsNothing) {
    ClearScreen();
    ScreenFillColour(0xFFC08040u);
    std::vector<std::uint32_t> pixels = EndAndRead();
    const std::size_t filled = static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), 0xFFC08040u));
    EXPECT_EQ(filled, pixels.size());

    ClearScreen();
    ScreenFillColour(0x00C08040u);
    pixels = EndAndRead();
    EXPECT_EQ(static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), kClear)), pixels.size());
}

// Points at x = -2, 0 and 2 on y = 0, 10 in front of the camera, and the head
// at x = 4, with both widths 1: the ribbon is the rectangle x -1 (the first
// midpoint) to 4 (the head), y -1 to 1. So it is 2.5 times as wide as tall,
// its middle row is the screen's and its middle column lies 1.5 units (three
// quarters of its height) right of the screen's. At 10 units 55.43 pixels
// make a unit (see the dust puff below): 110.9 pixels tall.
TEST_F(EffectsGlTest, ARibbonTrailLandsWhereItsPointsAre) {
    Trail* trail = TrailCreate(8);
    ASSERT_NE(trail, nullptr);
    const TrailDesc desc{0, 1.0f, 1.0f, 0xFF00FF00u, 0xFF00FF00u, 0, 0};
    StageFrameCounter = 100;
    trail->lastFrame = 100;
    ClearScreen();
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        ++StageFrameCounter;
        const qzVector at = {x, 0.0f, -10.0f};
        TrailUpdate(&desc, trail, &at);
    }
    EndAndRead();
    ASSERT_EQ(trail->count, 3);

    ClearScreen();
    const qzVector head = {4.0f, 0.0f, -10.0f};
    ++StageFrameCounter;
    TrailUpdate(&desc, trail, &head);
    const std::vector<std::uint32_t> pixels = EndAndRead();
    const Box b = DrawnBox(pixels);
    ASSERT_GT(b.bottom - b.top, 10) << "the ribbon is on the screen";
    const float height = static_cast<float>(b.bottom - b.top);
    EXPECT_NEAR(height, 110.9f, 2.0f);
    EXPECT_NEAR(static_cast<float>(b.right - b.left) / height, 2.5f, 0.05f);
    EXPECT_NEAR((b.top + b.bottom) * 0.5f, 240.0f, 1.0f);
    EXPECT_NEAR((b.left + b.right) * 0.5f - 320.0f, 0.75f * height, 1.5f);
    EXPECT_EQ(pixels[240 * 640 + (b.left + b.right) / 2], 0xFF00FF00u);
    TrailFree(trail);
}

// A dust puff of scale 4 at (2, 1, -20) under the camera whose 60 degrees
// span the screen's width: 20 units away its half width of 320 pixels spans
// 20 tan 30 = 11.547 units, 27.71 pixels a unit. So the puff is a square
// 110.9 pixels wide centred 55.4 pixels right of and 27.7 above the centre.
TEST_F(EffectsGlTest, ADustPuffIsDrawnWhereItIs) {
    Task owner{};
    ASSERT_NE(efftest::StillDustPuff(&owner, {2, 1, -20}, 4.0f), nullptr);
    ClearScreen();
    ParticleDisplay(&owner);
    const Box b = DrawnBox(EndAndRead());
    ParticleCoreDestroy(&owner);
    ParticleTask = nullptr;
    ASSERT_GT(b.right - b.left, 10) << "the puff is on the screen";
    EXPECT_NEAR(b.right - b.left, 110.9f, 2.0f);
    EXPECT_NEAR(b.bottom - b.top, 110.9f, 2.0f);
    EXPECT_NEAR((b.left + b.right) * 0.5f, 375.4f, 1.5f);
    EXPECT_NEAR((b.top + b.bottom) * 0.5f, 212.3f, 1.5f);
}

} // namespace
