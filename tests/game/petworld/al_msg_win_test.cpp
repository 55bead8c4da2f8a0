// The pet message window's queue: texts revealed a glyph a frame, the scroll
// of a text that runs past the bottom, the waits, the clear, and the bounds
// of the queue and of the shown texts.
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "graphics/draw/qz_immediate.h"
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
        pad_ = {};
        savedPad_ = PadSource[0];
        PadSource[0] = &pad_;
    }
    void TearDown() override {
        AL_MsgWinRelease(&win_);
        PadSource[0] = savedPad_;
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
    // Player 1's pad record as the pad layer hands it on.
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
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
    // The game input switched off (a board being read) hides the player's
    // pad copy, but the window reads the pad record itself.
    const std::uint8_t live = PadInputLive;
    const GamePad copy = GamePads[0];
    PadInputLive = 0;
    GamePads[0] = {};
    pad_.pressed = 0x2;
    Run(1);
    pad_.pressed = 0;
    PadInputLive = live;
    GamePads[0] = copy;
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

namespace {

// The mark under a wait: shown for the first 20 frames of each 40, an arrow
// for the wait that goes on, a square for the end wait, none for other items.
TEST_F(PetMsgWinTest, TheWaitMarkShowsInTheFirstHalfOfItsBlink) {
    win_.depth = -1.0f;
    win_.markColour = 0xFF102030u;
    qzScreenVertex v[4];
    EXPECT_EQ(AL_MsgWinMark(&win_, v), 0) << "no item";
    AL_MsgWinWaitNext(&win_);
    struct Row {
        int counter, vertices;
    };
    for (const Row& r : {Row{0, 3}, Row{19, 3}, Row{20, 0}, Row{39, 0}}) {
        win_.counter = static_cast<std::int16_t>(r.counter);
        EXPECT_EQ(AL_MsgWinMark(&win_, v), r.vertices) << r.counter;
    }
    win_.counter = 1;
    ASSERT_EQ(AL_MsgWinMark(&win_, v), 3);
    // Centre x 300, bottom 156; the drawer takes -1 / depth.
    EXPECT_FLOAT_EQ(v[0].x, 292.0f);
    EXPECT_FLOAT_EQ(v[1].x, 308.0f);
    EXPECT_FLOAT_EQ(v[2].x, 300.0f);
    EXPECT_FLOAT_EQ(v[0].y, 158.0f);
    EXPECT_FLOAT_EQ(v[2].y, 166.0f);
    EXPECT_FLOAT_EQ(v[0].z, 1.0f);
    EXPECT_EQ(v[2].colour, 0xFF102030u);
    win_.items[0].type = kMsgWinWaitSquare;
    ASSERT_EQ(AL_MsgWinMark(&win_, v), 4);
    EXPECT_FLOAT_EQ(v[0].x, 296.0f);
    EXPECT_FLOAT_EQ(v[3].x, 304.0f);
    EXPECT_FLOAT_EQ(v[3].y, 166.0f);
    win_.items[0].type = kMsgWinTextItem + 1;
    EXPECT_EQ(AL_MsgWinMark(&win_, v), 0);
    win_.items[0].type = kMsgWinWaitArrow;
}

// Texts drawn inside the window's band: a glyph wholly above or below it is
// skipped, one across an edge is cut with its texture.
TEST_F(PetMsgWinTest, GlyphsAreCutToTheWindowBandWithTheirTexture) {
    const std::uint16_t codes[] = {'A', 0x0A, 'B', 0x0A, 'C', 0};
    AL_MsgText t{};
    ASSERT_EQ(AL_MsgTextCreate(codes, &t, 1000), 1);
    ASSERT_EQ(t.count, 3); // lines at 0, 28 and 56
    AL_MsgQuad full, q;
    ASSERT_TRUE(AL_MsgGlyphQuad(&t, 1, 100.0f, 200.0f, 1.0f, &full));
    struct Row {
        int glyph;
        float scroll;
        bool drawn;
        float y0, y1;
        float vCutTop, vCutBottom; // texels cut from the cell, 192 to the image
    };
    const Row rows[] = {
        {0, 0.0f, true, 200.0f, 224.0f, 0.0f, 0.0f},   // the first line whole
        {1, 0.0f, true, 228.0f, 252.0f, 0.0f, 0.0f},   // the second ends right at the band's foot
        {2, 0.0f, false, 0, 0, 0, 0},                 // the third starts below the band
        {2, 1.0f, true, 255.0f, 256.0f, 0.0f, 23.0f},  // one row of it inside
        {0, 24.0f, false, 0, 0, 0, 0},                // the first wholly above
        {0, 23.0f, true, 200.0f, 201.0f, 23.0f, 0.0f}, // one row of it left
        {1, 10.0f, true, 218.0f, 242.0f, 0.0f, 0.0f},
        {2, 10.0f, true, 246.0f, 256.0f, 0.0f, 14.0f}, // cut at the foot
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.glyph << " scroll " << r.scroll);
        const bool drawn = AL_MsgGlyphQuadPart(&t, r.glyph, 100.0f, 200.0f, 56.0f, r.scroll, 1.0f, 1.0f, &q);
        ASSERT_EQ(drawn, r.drawn);
        if (!drawn) continue;
        EXPECT_FLOAT_EQ(q.y0, r.y0);
        EXPECT_FLOAT_EQ(q.y1, r.y1);
        AL_MsgQuad whole;
        ASSERT_TRUE(AL_MsgGlyphQuad(&t, r.glyph, 100.0f, 200.0f, 1.0f, &whole));
        EXPECT_FLOAT_EQ(q.vT, whole.vT + 0.75f * r.vCutTop / 192.0f);
        EXPECT_FLOAT_EQ(q.vB, whole.vB - 0.75f * r.vCutBottom / 192.0f);
        EXPECT_FLOAT_EQ(q.x0, whole.x0);
        EXPECT_FLOAT_EQ(q.x1, whole.x1);
    }
    // Scaled: the width and the line's place follow the scales.
    ASSERT_TRUE(AL_MsgGlyphQuadPart(&t, 1, 100.0f, 200.0f, 200.0f, 0.0f, 2.0f, 0.5f, &q));
    EXPECT_FLOAT_EQ(q.x1 - q.x0, 2.0f * (full.x1 - full.x0));
    EXPECT_FLOAT_EQ(q.y0, 214.0f);
    EXPECT_FLOAT_EQ(q.y1, 226.0f);
    // The part drawn: none for count 0, the count, all for a negative count.
    EXPECT_EQ(AL_MsgTextDrawPart(0, &t, 100.0f, 200.0f, -1.0f, 56.0f, 0.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(AL_MsgTextDrawPart(1, &t, 100.0f, 200.0f, -1.0f, 56.0f, 0.0f, 1.0f, 1.0f), 1);
    EXPECT_EQ(AL_MsgTextDrawPart(-1, &t, 100.0f, 200.0f, -1.0f, 56.0f, 0.0f, 1.0f, 1.0f), 2);
    EXPECT_EQ(AL_MsgTextDrawPart(9, &t, 100.0f, 200.0f, -1.0f, 56.0f, 10.0f, 1.0f, 1.0f), 3);
    AL_MsgTextFree(&t);
}

} // namespace
