// The PC frame against recording services: its fixed order, exactly one
// deferred-release tick per frame and after the present, the quit latch, a
// blocking store message that holds the game but not the frame; and the
// graphics defaults and constant-colour pair of game start.
#include "src/app/main_gc.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The services are plain function pointers, so the recorders share their log, and the results they
// hand back, through globals.
std::vector<std::string> g_mainCalls;
bool g_blocking;
int g_modeResult;
std::uint32_t g_clearColour;
float g_colourScale;

void Note(const char* what) { g_mainCalls.emplace_back(what); }

// Filled by position: the entries have to stand in the order of the members of PcFrameServices.
// Several have the same signature, so two swapped ones would still compile.
const PcFrameServices kRecording = {
    [] { Note("storePoll"); },
    [] { Note("pads"); },
    [] { Note("sound"); },
    [] { Note("viewport"); },
    [](std::uint32_t argb) {
        Note("clear");
        g_clearColour = argb;
    },
    [] {
        Note("storeBlocking");
        return g_blocking;
    },
    [] {
        Note("modeMachine");
        return g_modeResult;
    },
    [] { Note("storePump"); },
    [] { Note("endScene"); },
    [] { Note("present"); },
    [] { Note("deferredRelease"); },
    [](float v) {
        Note("colourScale");
        g_colourScale = v;
    },
    [](int reg, float) { g_mainCalls.push_back("pixelConstant" + std::to_string(reg)); },
};

class PcFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcFrameServicesSet(&kRecording);
        g_mainCalls.clear();
        g_blocking = false;
        g_modeResult = 0;
        QuitLatch = 0;
        GameMode = 0;
        LogicStepsThisFrame = 1;
    }
    // Takes the recorders out again, so that a later test does not run its frames into this log.
    void TearDown() override { PcFrameServicesSet(nullptr); }

    // The calls of one frame without the once-a-run constant.
    static std::vector<std::string> Frame() {
        g_mainCalls.clear();
        QXVFrame();
        std::vector<std::string> calls;
        // The constant is set in whichever frame comes first in the run, so it would appear in one
        // test or another depending on their order; it is left out of the comparison.
        for (const std::string& c : g_mainCalls)
            if (c.rfind("pixelConstant", 0) != 0) calls.push_back(c);
        return calls;
    }
};

TEST_F(PcFrameTest, RunsThePlatformServicesInOrder) {
    const std::vector<std::string> expected = {
        "storePoll",  "pads",     "sound",   "viewport",        "clear",       "storeBlocking",
        "modeMachine", "storePump", "endScene", "present", "deferredRelease", "colourScale",
    };
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(g_colourScale, 1.0f);
}

TEST_F(PcFrameTest, EachFrameTicksTheReleaseListOnceAfterThePresent) {
    for (int frame = 0; frame < 12; ++frame) {
        const std::vector<std::string> calls = Frame();
        // An ASSERT, so that the searches below are sure to find the tick; its place is then
        // compared with that of the present.
        ASSERT_EQ(std::count(calls.begin(), calls.end(), "deferredRelease"), 1);
        const auto present = std::find(calls.begin(), calls.end(), "present");
        const auto tick = std::find(calls.begin(), calls.end(), "deferredRelease");
        EXPECT_LT(present, tick);
    }
}

TEST_F(PcFrameTest, FirstQuitResultQuitsOnceLatched) {
    // The latch is set before each step, so the steps do not depend on one another. Only a 1 that
    // meets an open latch is reported; the same 1 with the latch set gives 0.
    const struct Step {
        int mode;
        int latchBefore;
        int result, latchAfter;
    } steps[] = {
        {0, 0, 0, 0},
        {1, 0, 1, 1},   // the first 1 quits
        {1, 1, 0, 1},   // once latched, 1 no longer quits
        {-1, 1, 0, 1},
        {1, 1, 0, 1},
    };
    for (const Step& s : steps) {
        QuitLatch = s.latchBefore;
        g_modeResult = s.mode;
        EXPECT_EQ(QXVFrame(), s.result) << s.mode << " " << s.latchBefore;
        EXPECT_EQ(QuitLatch, s.latchAfter);
    }
}

TEST_F(PcFrameTest, ABlockingStoreMessageHoldsOnlyTheGame) {
    g_blocking = true;
    g_modeResult = 1;  // would quit if the machine ran
    const std::vector<std::string> expected = {
        "storePoll", "pads",     "sound",   "viewport",        "clear",      "storeBlocking",
        "storePump", "endScene", "present", "deferredRelease", "colourScale",
    };
    EXPECT_EQ(Frame(), expected);
    // The 1 waiting in g_modeResult is not picked up while the message blocks, so the frame
    // returns 0 and the latch stays open.
    EXPECT_EQ(QXVFrame(), 0);
    EXPECT_EQ(QuitLatch, 0);
}

TEST_F(PcFrameTest, CountsFramesAndLogicSteps) {
    // The counters run on from test to test, so only differences are compared; being unsigned,
    // these hold even across a wrap.
    const std::uint32_t frames = FrameCounter, steps = LogicFrameCounter;
    const std::uint32_t hudSteps = HudCounters.logicFrames;
    LogicStepsThisFrame = 2;
    QXVFrame();
    QXVFrame();
    EXPECT_EQ(FrameCounter - frames, 2u);
    // Two frames of two logic steps each make 4, while FrameCounter goes up by one a frame
    // whatever the step count.
    EXPECT_EQ(LogicFrameCounter - steps, 4u);
    // The HUD counters' copy of the logic frame count goes up with it.
    EXPECT_EQ(HudCounters.logicFrames - hudSteps, 4u);
}

TEST_F(PcFrameTest, ClearsWithTheBackgroundColour) {
    qzBackColorSet(0x12, 0x34, 0x56);
    QXVFrame();
    // Red, green and blue are packed from the top down, with the highest byte left at 0.
    EXPECT_EQ(g_clearColour, 0x123456u);
    qzBackColorSet(0, 0, 0);
}

TEST_F(PcFrameTest, PixelConstant74IsSetOnceARun) {
    int sets = 0;
    for (int i = 0; i < 5; ++i) {
        g_mainCalls.clear();
        QXVFrame();
        sets += static_cast<int>(std::count(g_mainCalls.begin(), g_mainCalls.end(), "pixelConstant74"));
    }
    // At most one and not exactly one: an earlier test in the same run may already have used up
    // the single call.
    EXPECT_LE(sets, 1);
}

TEST_F(PcFrameTest, TestStagePlayAdvancesTheStageColourCounter) {
    // The recording mode machine does not change GameMode, so the test moves it by hand. The entry
    // mode puts the 7 back to 0, two play frames of one logic step each bring it to 2, and
    // ordinary stage play leaves it there.
    GameMode = kModeTestStageEntry;
    StageColourCounter = 7;
    QXVFrame();
    EXPECT_EQ(StageColourCounter, 0);
    GameMode = kModeTestStagePlay;
    QXVFrame();
    QXVFrame();
    EXPECT_EQ(StageColourCounter, 2);
    GameMode = kModeStagePlay;
    QXVFrame();
    EXPECT_EQ(StageColourCounter, 2);
}

TEST(GraphicsDefaults, RestoreWhatModulesChange) {
    // Before the device's projection is made, the screen's field of view stays.
    const qzProjectionState projection = qzProjection;
    qzProjection = {};
    // From here on each value is moved away from its default, so that a default which is not
    // restored shows up below.
    qzControlFlags = 0x1;
    qzMaterialAndMask = 0;
    qzMaterialOrMask = 5;
    ConstantColor[2] = 0.5f;
    qzBackColorSet(1, 2, 3);
    qzClipRangeSet(-10.0f, -20.0f);
    platform::crt::Srand(1);
    GraphicsDefaultsSet();
    EXPECT_EQ(qzControlFlags, 0x36Cu);
    EXPECT_EQ(qzMaterialAndMask, 0xFFFFFFFFu);
    EXPECT_EQ(qzMaterialOrMask, 0u);
    EXPECT_EQ(ConstantColor[2], 0.0f);
    EXPECT_EQ(qzBackColor, 0u);
    EXPECT_EQ(qzClip.near, 3.0f);
    EXPECT_EQ(qzClip.far, 3000.0f);
    EXPECT_EQ(qzCurrentScreen.width, 640.0f);
    EXPECT_EQ(qzCurrentScreen.cx, 320.0f);
    EXPECT_EQ(qzProjectionFov, 0x31C7);
    // The random generator starts again from the game's seed.
    const int first = platform::crt::Rand();
    GraphicsDefaultsSet();
    EXPECT_EQ(platform::crt::Rand(), first);
    qzProjection = projection;
}

TEST(ConstantColour, UniformValueAndRestoreComeInPairs) {
    // Two masks that are not the defaults, so that the restore has to bring back the saved values
    // and cannot pass by setting defaults.
    qzMaterialAndMask = 0x0F0F0F0Fu;
    qzMaterialOrMask = 0x30u;
    ConstantColorSetUniform(0.25f);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.25f);
    // The fading picture may change the masks; the pair puts them back.
    qzMaterialAndMask = 0;
    qzMaterialOrMask = 0;
    ConstantColorRestore();
    EXPECT_EQ(qzMaterialAndMask, 0x0F0F0F0Fu);
    EXPECT_EQ(qzMaterialOrMask, 0x30u);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);
}

}  // namespace
