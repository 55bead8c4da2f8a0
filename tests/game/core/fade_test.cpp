// Screen fades: the single steps at their edges, whole fades in both timing
// modes (and inside a task walker), colour fades, and the drawn quad.
#include "src/core/fade.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "src/stage/stage_frame.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace {

using tasktest::TaskTest;

class FadeTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        FadeColour = 0;
        TimingMode = 0;
    }
    void TearDown() override {
        FadeColour = 0;
        TimingMode = 0;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        TaskTest::TearDown();
    }
    static void SetAlpha(std::uint32_t alpha) { FadeColour = (FadeColour & 0x00FFFFFFu) | (alpha << 24); }
};

TEST_F(FadeTest, SingleStepsClipAtTheirTargets) {
    SetAlpha(3);
    EXPECT_EQ(ScreenFadeIn(), 0);
    EXPECT_EQ(FadeAlpha(), 0);
    EXPECT_EQ(ScreenFadeIn(), 1);

    SetAlpha(252);
    EXPECT_EQ(ScreenFadeOut(), 0);
    EXPECT_EQ(FadeAlpha(), 255);
    EXPECT_EQ(ScreenFadeOut(), 1);

    // The call that lands on the target still answers 0.
    SetAlpha(130);
    EXPECT_EQ(ScreenFadeTo(128), 0);
    EXPECT_EQ(FadeAlpha(), 128);
    EXPECT_EQ(ScreenFadeTo(128), 1);
    EXPECT_EQ(FadeAlpha(), 128);

    // Targets beyond a byte stop at its ends instead of wrapping around.
    SetAlpha(252);
    EXPECT_EQ(ScreenFadeTo(300), 0);
    EXPECT_EQ(FadeAlpha(), 255);
    EXPECT_EQ(ScreenFadeTo(300), 1);
    EXPECT_EQ(ScreenFadeToColor(-4, 0, 0, 0), 0);
    EXPECT_EQ(FadeAlpha(), 250);
}

TEST_F(FadeTest, StepsKeepTheColourBytes) {
    FadeColour = 0x80123456u;
    ScreenFadeIn();
    EXPECT_EQ(FadeColour, 0x7B123456u);
    ScreenFadeTo(200);
    EXPECT_EQ(FadeColour, 0x80123456u);
}

// Counts the calls until the stepping call reports arrival (that call excluded).
template <class Step> int CallsToArrive(Step step) {
    int calls = 0;
    while (step() == 0 && calls < 1000) ++calls;
    return calls;
}

TEST_F(FadeTest, WholeFadesLastTheSameTimeInBothTimingModes) {
    struct Case {
        std::uint8_t timingMode;
        int calls;  // 255 / step, the last step clipped
    } cases[] = {{0, 51}, {1, 51}, {2, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timingMode);
        TimingMode = c.timingMode;
        FadeColour = 0x00FFFFFFu;
        EXPECT_EQ(CallsToArrive(ScreenFadeOut), c.calls);
        EXPECT_EQ(FadeColour, 0xFFFFFFFFu);
        EXPECT_EQ(CallsToArrive(ScreenFadeIn), c.calls);
        EXPECT_EQ(FadeColour, 0x00FFFFFFu);
        EXPECT_EQ(CallsToArrive([] { return ScreenFadeTo(255); }), c.calls);
    }
}

int g_stepInTask;
void RecordStep(Task*) { g_stepInTask = ScreenFadeStep(); }

TEST_F(FadeTest, TasksStepByFiveInEveryTimingMode) {
    // Tasks run once per logic step, and timing mode 2 runs six of those every
    // five frames, so a task's fade already keeps time.
    TimingMode = 2;
    EXPECT_EQ(ScreenFadeStep(), 6);
    TaskCreate(0, RecordStep, "FadeStep");
    TaskRunLevel(0);
    EXPECT_EQ(g_stepInTask, 5);
}

TEST_F(FadeTest, ColourFadeArrivesInTheCallThatLandsOnEveryByte) {
    FadeColour = 0x00000000u;
    int calls = 1;
    while (ScreenFadeToColor(255, 255, 255, 255) == 0) {
        ASSERT_LT(++calls, 100);
        const std::uint32_t byte = FadeColour & 0xFF;
        EXPECT_EQ(FadeColour, byte * 0x01010101u);  // all four move together
    }
    EXPECT_EQ(calls, 51);
    EXPECT_EQ(FadeColour, 0xFFFFFFFFu);

    // Bytes that start at their targets do not hold the fade back; the others
    // clip onto theirs.
    FadeColour = 0x10FF0403u;
    EXPECT_EQ(ScreenFadeToColor(16, 240, 0, 0), 0);
    EXPECT_EQ(FadeColour, 0x10FA0000u);
    EXPECT_EQ(ScreenFadeToColor(16, 240, 0, 0), 0);
    EXPECT_EQ(ScreenFadeToColor(16, 240, 0, 0), 1);
    EXPECT_EQ(FadeColour, 0x10F00000u);
}

TEST_F(FadeTest, QuadCoversWideWindows) {
    struct Case {
        float w, h, x0;
    } cases[] = {{640, 480, 0.0f}, {1280, 960, 0.0f}, {1280, 720, -320.0f * (16.0f / 12.0f - 1.0f)}};
    FadeColour = 0x80102030u;
    for (const Case& c : cases) {
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        qzScreenVertex quad[4];
        ScreenFadeQuad(quad);
        const float expected[4][2] = {{c.x0, 0}, {c.x0, c.h}, {c.w, 0}, {c.w, c.h}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(quad[i].x, expected[i][0], 1e-3f);
            EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]);
            EXPECT_FLOAT_EQ(quad[i].z, 0.999f);
            EXPECT_EQ(quad[i].colour, 0x80102030u);
        }
    }
}

TEST_F(FadeTest, DrawIsBlendedUnlessFullyCovered) {
    qzCurrentMaterial->attr = 0x08000000u | 0x1234u;
    FadeColour = 0;
    qzDepthStateOpaque();
    ScreenFadeDraw();
    EXPECT_EQ(qzCurrentMaterial->attr, 0x08001234u);  // alpha 0: nothing happens

    FadeColour = 0x80000000u;
    ScreenFadeDraw();
    EXPECT_EQ(qzDepthStateGet(), kDepthTranslucent);
    EXPECT_EQ(qzCurrentMaterial->attr, kMaterialBlendAlpha | 0x1234u);
    EXPECT_EQ(FogOnFlag, 1);

    FadeColour = kFadeOpaqueBlack;
    ScreenFadeDraw();
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
}

} // namespace
