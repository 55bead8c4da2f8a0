// The options over a stage's pause menu: SETTINGS of the help submenu opens
// them (stage states 35 to 37), the pads move the cursor between vibration
// and sound output only, and back returns to the pause menu with the stage's
// background colour and the options' flags as they were.
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_game.h"
#include "tests/game/stage_fixture.h"

namespace {

class SettingsWindowTest : public stagetest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        savedStackBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        EnterPlay();
        ASSERT_EQ(StageState, kStagePlay);
        PressOnPad1(kPadStart);
        StageGameMachine();
        PressOnPad1(0);
        ASSERT_EQ(StageState, kStagePause);
        modeBefore_ = FrontEndMode;
    }
    void TearDown() override {
        SettingsClear();
        StagePlayEnd();
        qzMatrixStackBlock = savedStackBlock_;
        qzMatrixStack = savedStack_;
        StageTest::TearDown();
    }
    static void SettingsClear() {
        for (int p = 0; p < 2; ++p) ConsolePads[p].pressed = ConsolePads[p].held = 0;
    }
    // One frame of the stage machine with these buttons newly pressed on pad 1.
    static void Frame(std::uint32_t pressed = 0) {
        SettingsClear();
        ConsolePads[0].pressed = ConsolePads[0].held = pressed;
        StageGameMachine();
        SettingsClear();
    }
    // Frames until the options screen stands still: a press counts only then.
    static void Still() {
        for (int i = 0; i < 60; ++i) {
            Frame();
            if (!Options.header.busy) return;
        }
    }
    std::int32_t modeBefore_ = 0;
    qzMatrix stack_[kQzMatrixStackSlots] = {};
    qzMatrix* savedStackBlock_ = nullptr;
    qzMatrixStackState savedStack_{};
};

TEST_F(SettingsWindowTest, SettingsOpenTheOptionsAndBackReturnsToThePause) {
    qzFog.colour = 0x80123456u;
    PauseMenuLevel = 2;
    PauseItemCount = 4;
    PauseCursor = 2;
    Frame(kPadA);
    ASSERT_EQ(StageState, kStageSettingsOpen);
    const std::uint32_t background = qzFog.colour;
    Frame();
    ASSERT_EQ(StageState, kStageSettingsRun);
    EXPECT_EQ(PauseOptionsOpen, 1);
    EXPECT_EQ(InStageOptions, 1);
    EXPECT_EQ(qzFog.colour & 0x00FFFFFFu, 0u) << "no background colour behind the options";
    // The options open: title, ring, then the items.
    int frames = 0;
    while (FrontEndStep != 3 && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(FrontEndStep, 3);
    EXPECT_GT(frames, 30) << "the ring waits for the title band";
    EXPECT_EQ(Options.cursor, 2);
    const struct {
        std::uint32_t press;
        int cursor;
    } moves[] = {{kPadRight, 3}, {kPadRight, 2}, {kPadLeft, 3}, {kPadLeft, 2}};
    for (const auto& m : moves) {
        Still();
        Frame(m.press);
        EXPECT_EQ(Options.cursor, m.cursor);
        EXPECT_EQ(StageState, kStageSettingsRun);
    }
    Still();
    Frame(kPadB);
    EXPECT_EQ(StageState, kStageSettingsClose);
    Frame();
    EXPECT_EQ(StageState, kStagePause);
    EXPECT_EQ(PauseOptionsOpen, 0);
    EXPECT_EQ(InStageOptions, 0);
    EXPECT_EQ(qzFog.colour, background);
    EXPECT_EQ(FrontEndMode, modeBefore_);
    EXPECT_EQ(Options.header.loaded, 0) << "the options' pictures go with the window";
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
}

TEST_F(SettingsWindowTest, WithoutTheFrontEndTheWindowCloses) {
    const SettingsWindowCalls saved = SettingsWindowHooks;
    SettingsWindowHooks = {};
    StageState = kStageSettingsOpen;
    Frame();
    Frame();
    EXPECT_EQ(StageState, kStageSettingsClose);
    Frame();
    EXPECT_EQ(StageState, kStagePause);
    SettingsWindowHooks = saved;
}

} // namespace
