// The pet message window's queue: texts revealed a glyph a frame, the scroll
// of a text that runs past the bottom, the waits, the clear, and the bounds
// of the queue and of the shown texts.
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/pad.h"
#include "src/petworld/text/al_msg_win.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/font_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class PetMsgWinTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ASSERT_TRUE(demodata::WriteFonts(dir_.path() + "/resource/gd_PC/"));
        AL_MsgSystemInit();
        std::memset(&win_, 0xA5, sizeof win_); // what an owner's fresh record may hold
        AL_MsgWinInit(&win_);
        win_.x = 100.0f;
        win_.y = 100.0f;
        win_.width = 400.0f;
        win_.height = 56.0f; // two lines
        GamePads[0].pressed = GamePads[0].held = 0;
    }
    void TearDown() override {
        AL_MsgWinRelease(&win_);
        GamePads[0].pressed = GamePads[0].held = 0;
        AL_MsgSystemRelease();
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    int Run(int frames) {
        int r = 0;
        for (int i = 0; i < frames; ++i)
            r = AL_MsgWinExec(&win_);
        return r;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    AL_MsgWin win_{};
};

TEST_F(PetMsgWinTest, InitLeavesTheWindowHiddenWithItsCounterAtZero) {
    EXPECT_EQ(win_.visible, 0);
    EXPECT_EQ(win_.counter, 0);
    EXPECT_EQ(win_.markColour, 0xFFFFFFFFu);
    EXPECT_EQ(AL_MsgWinExec(&win_), 0);
}

TEST_F(PetMsgWinTest, AFittingTextIsRevealedAGlyphAFrameThenAddsItsHeight) {
    ASSERT_TRUE(AL_MsgWinShow(&win_));
    ASSERT_TRUE(AL_MsgWinPutStr("HELLO", &win_, false));
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(win_.visible, 1);
    EXPECT_EQ(Run(4), 1);
    EXPECT_EQ(win_.counter, 4);
    EXPECT_EQ(win_.shownCount, 0);
    EXPECT_EQ(Run(1), 0) << "the fifth glyph ends the text";
    ASSERT_EQ(win_.shownCount, 1);
    EXPECT_FLOAT_EQ(win_.texts[0].height, 24.0f);
    EXPECT_FLOAT_EQ(win_.contentsHeight, 28.0f);
    EXPECT_FLOAT_EQ(win_.scroll, 0.0f);
}

TEST_F(PetMsgWinTest, AThirdLineScrollsTwoPixelsAFrameBeforeItIsRevealed) {
    ASSERT_TRUE(AL_MsgWinPutStr("A\nB\nC", &win_, false));
    Run(2); // A and B
    EXPECT_EQ(win_.counter, 2);
    // C's line bottom is 28 + 28 + 24 = 80 against a height of 56.
    Run(12);
    EXPECT_FLOAT_EQ(win_.scroll, 24.0f);
    EXPECT_EQ(win_.counter, 2) << "no glyph revealed while scrolling";
    Run(1);
    EXPECT_EQ(win_.counter, 0) << "revealed: the text is done";
    EXPECT_EQ(win_.shownCount, 1);
}

TEST_F(PetMsgWinTest, AWaitBlinksUntilAPressAndAClearEmptiesTheWindow) {
    AL_MsgWinShow(&win_);
    AL_MsgWinPutStr("AB", &win_, false);
    AL_MsgWinWaitNext(&win_);
    AL_MsgWinQueue(&win_, {kMsgWinClearItem, 0, 0, nullptr, 0, 0, 0, 0, 0});
    AL_MsgWinPutStr("CD", &win_, false);
    Run(3);
    ASSERT_EQ(win_.shownCount, 1);
    Run(1);
    EXPECT_EQ(win_.counter, 1) << "the wait's first frame";
    Run(39);
    EXPECT_EQ(win_.counter, 0) << "back to 0 at 40";
    GamePads[0].pressed = 0x2;
    Run(1);
    GamePads[0].pressed = 0;
    EXPECT_EQ(win_.items[0].type, kMsgWinClearItem) << "the press finished the wait on its frame";
    Run(1);
    EXPECT_EQ(win_.shownCount, 0);
    EXPECT_FLOAT_EQ(win_.contentsHeight, 0.0f);
    Run(2);
    ASSERT_EQ(win_.shownCount, 1);
    EXPECT_FLOAT_EQ(win_.texts[0].y, 0.0f) << "the second text starts at the top";
}

TEST_F(PetMsgWinTest, TheQueueAndTheShownListKeepTheirBoundsAndEmptyTextsAreRefused) {
    EXPECT_FALSE(AL_MsgWinPutStr("  \n ", &win_, false));
    EXPECT_EQ(win_.queuedCount, 0);
    for (int i = 0; i < kMsgWinItems; ++i)
        ASSERT_TRUE(AL_MsgWinShow(&win_)) << i;
    EXPECT_FALSE(AL_MsgWinShow(&win_));
    EXPECT_FALSE(AL_MsgWinPutStr("X", &win_, false));
    EXPECT_EQ(win_.queuedCount, kMsgWinItems);
    Run(kMsgWinItems);
    win_.height = 10000.0f;
    for (int i = 0; i < kMsgWinTexts + 2; ++i)
        ASSERT_TRUE(AL_MsgWinPutStr(std::string(1, static_cast<char>('A' + i)).c_str(), &win_, false));
    Run(kMsgWinTexts + 2);
    EXPECT_EQ(win_.shownCount, kMsgWinTexts);
    EXPECT_EQ(win_.texts[0].text->glyphs[0].code, 'C') << "the oldest texts went";
    EXPECT_EQ(win_.texts[kMsgWinTexts - 1].text->glyphs[0].code, 'J');
}

TEST_F(PetMsgWinTest, OneLineTextsShrinkToTheWidthAndCentre) {
    win_.width = 40.0f;
    ASSERT_TRUE(AL_MsgWinPutStrEx(kMsgWinOneLine | kMsgWinSquare | kMsgWinCentre, &win_, "MMMMMM", false, 0.0f,
                                  0.0f, 1.0f, 1.0f));
    const AL_MsgWinItem& item = win_.items[0];
    const float w = item.text->width;
    EXPECT_FLOAT_EQ(item.xScale, 40.0f / w);
    EXPECT_FLOAT_EQ(item.yScale, item.xScale);
    EXPECT_NEAR(item.xOffset, 0.0f, 1e-4f);
    EXPECT_EQ(item.text->glyphs[5].y, 0) << "one line";
}

} // namespace
