// Viewports on the recording device: the partner rectangle's size from the
// current one, full screen inside a split screen, save and restore; and the
// direction angles.
#include "src/core/viewport.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"
#include "src/world/stage_light.h"
#include "tests/game/draw_fixture.h"

#include <cstring>

namespace {

class ViewportTest : public drawtest::DrawTest {
protected:
    void TearDown() override {
        ViewportSet(&ViewportDefault);
        ViewportApply(0);
        DrawTest::TearDown();
    }
    static void ExpectDevice(float x, float y, float w, float h) {
        float v[6];
        QXVViewportGet(v);
        EXPECT_FLOAT_EQ(v[0], x);
        EXPECT_FLOAT_EQ(v[1], y);
        EXPECT_FLOAT_EQ(v[2], w);
        EXPECT_FLOAT_EQ(v[3], h);
    }
};

TEST_F(ViewportTest, ThePartnerTakesTheRestOfTheScreenBesideAHalfAtAnEdge) {
    struct Case {
        const char* what;
        ViewportRect rect;
        float width, height;  // of the partner
    };
    const Case cases[] = {
        // (320 - 1) / 32 = 9.97 cells: 640 - 319 = 321.
        {"left half", {0, 0, 320, 480, 160, 240, 480, 240}, 321.0f, 480.0f},
        // The right cell is (640 - 1) / 32 = 19.97, not 20: the whole width.
        {"right half", {320, 0, 640, 480, 480, 240, 160, 240}, 640.0f, 480.0f},
        {"top half", {0, 0, 640, 240, 320, 120, 320, 360}, 640.0f, 241.0f},
        {"bottom half", {0, 240, 640, 480, 320, 360, 320, 120}, 640.0f, 480.0f},
        {"a box off the edges", {64, 64, 320, 320, 192, 192, 400, 300}, 640.0f, 480.0f},
        // Ending on cell 20 exactly: the left cell's width.
        {"a band ending past cell 20", {96, 0, 641, 480, 368, 240, 48, 240}, 96.0f, 480.0f},
    };
    for (const Case& c : cases) {
        ViewportSet(&c.rect);
        ViewportApply(2);
        EXPECT_FLOAT_EQ(qzCurrentScreen.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(qzCurrentScreen.height, c.height) << c.what;
        EXPECT_FLOAT_EQ(qzCurrentScreen.cx, c.rect.partnerX) << c.what;
        EXPECT_FLOAT_EQ(qzProjection.aspect, c.width / c.height) << c.what;
    }
}

TEST_F(ViewportTest, FullScreenInsideASplitScreenUntilTheHalfIsAppliedAgain) {
    const ViewportRect left = {0, 0, 320, 480, 160, 240, 480, 240};
    ViewportSet(&left);
    ViewportApply(1);
    ExpectDevice(0, 0, 320, 480);
    ViewportApply(0);
    ExpectDevice(0, 0, 640, 480);
    ViewportApply(1);
    ExpectDevice(0, 0, 320, 480);
    // A kind without a size changes nothing.
    ViewportApply(3);
    ExpectDevice(0, 0, 320, 480);
}

TEST_F(ViewportTest, RestoreBringsBackTheSavedScreenAndRectangle) {
    const ViewportRect left = {0, 0, 320, 480, 160, 240, 480, 240};
    ViewportSet(&left);
    ViewportApply(1);
    qzFovSet(0x3000);
    ViewportSave();
    const ViewportRect panel = {100, 100, 200, 150, 150, 125, 0, 0};
    ViewportSet(&panel);
    ViewportApply(1);
    ExpectDevice(100, 100, 100, 50);
    qzFovSet(0x2000);
    ViewportRestore();
    ExpectDevice(0, 0, 320, 480);
    EXPECT_FLOAT_EQ(ViewportState.width, 320.0f);
    EXPECT_EQ(qzProjectionFov, 0x3000);
}

TEST(VectorToAnglesTest, StraightUpAndDownAndTheGeneralCase) {
    struct Case {
        float a, b, c;
        int first, second;
    };
    const Case cases[] = {
        {0, 0, 1, 0x4000, 0},
        {0.001f, 0.001f, 0.5f, 0x4000, 0},
        {0.001f, 0.001f, -0.5f, 0xC000, 0},
        {0, 0, -1, 0xC000, 0},
        {0.1f, 0.0f, 0.99997f, 0x4000, 0},   // past 0.99996
        {1, 0, 0, 0, -16384},
        {0, 1, 0, 0, 0},
        {-1, 0, 0, 0, 16384},
        {0, 0.002f, 0.5f, 5461, 0},          // 0.002 is not "near the axis"
    };
    for (const Case& c : cases) {
        int first = -1, second = -1;
        VectorToAngles(c.a, c.b, c.c, &first, &second);
        EXPECT_EQ(first, c.first) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(second, c.second) << c.a << " " << c.b << " " << c.c;
    }
}

// The stage light slots re-apply the current light through the viewports'
// hook: without its registration a split screen would draw in whatever light
// was set last.
TEST_F(ViewportTest, ApplyingAViewportPutsTheCurrentStageLightBack) {
    std::uint8_t saved[32];
    std::memcpy(saved, StageLightBasic[4], sizeof saved);
    const std::int32_t savedSlot = CurrentLightSlot;
    const LightSlot red = {{0, -1, 0}, 1.0f, 1.0f, {1, 0, 0}};
    ASSERT_EQ(LightSlotSet(4, &red), 1);
    ApplyLight(4);
    const std::uint32_t lit = qzAmbientColor;
    CurrentLightSlot = 4;
    qzAmbientSet(0, 0, 1);
    ASSERT_NE(qzAmbientColor, lit);
    ViewportApply(0);
    EXPECT_EQ(qzAmbientColor, lit);
    std::memcpy(StageLightBasic[4], saved, sizeof saved);
    CurrentLightSlot = savedSlot;
}

} // namespace
