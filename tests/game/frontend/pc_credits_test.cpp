// The PC credits: the list's make-up, the scroll's end and the 180 frames
// after it, when cancel is read, which lines are drawn, and how texts are
// measured and laid out in the font.
#include "src/frontend/pc_credits.h"

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/screen_effect.h"
#include "src/player/player.h"
#include "tools/demodata/leaderboard_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pc_credits_test {

char g_fakePictures[4];
QXVTexBinding* Fake(int i) { return reinterpret_cast<QXVTexBinding*>(&g_fakePictures[i]); }

class PcCreditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTwoPlayer_ = TwoPlayerMode;
        savedSecond_ = SecondPlayer;
        TwoPlayerMode = 0;
        SecondPlayer = 0;
        std::memset(GamePads, 0, sizeof GamePads);
        PcCreditsRowCount = kPcCreditRows;
        PcCreditsScroll = 0;
        PcCreditsEndCounter = 0;
        PcCreditsFromStage = 0;
        PcCreditsPictures = {Fake(0), Fake(1), Fake(2)};
        screenEffectWork = {};
        screenEffectWork.active = 1;
        screenEffectLevel = 1.0f;
    }
    void TearDown() override {
        PcCreditsPictures = {};
        PcCreditsRowCount = 0;
        PcCreditsScroll = 0;
        PcCreditsEndCounter = 0;
        screenEffectWork = {};
        screenEffectLevel = 0.0f;
        std::memset(GamePads, 0, sizeof GamePads);
        TwoPlayerMode = savedTwoPlayer_;
        SecondPlayer = savedSecond_;
    }
    static int Step(std::uint32_t press = 0) {
        GamePads[0].pressed = press;
        const int r = PcCreditsStep();
        GamePads[0].pressed = 0;
        return r;
    }
    static std::vector<PcCreditsSprite> Frame() {
        std::vector<PcCreditsSprite> sprites;
        PcCreditsSprites(&sprites);
        return sprites;
    }
    std::uint8_t savedTwoPlayer_ = 0, savedSecond_ = 0;
};

TEST_F(PcCreditsTest, TheListHoldsItsLinesHeadingsAndPicturesAtTheirRows) {
    const PcCreditRow* rows = PcCreditsTable();
    int empty = 0, white = 0, gold = 0;
    for (int i = 0; i < kPcCreditRows; ++i) {
        const PcCreditRow& r = rows[i];
        if (i == 503) EXPECT_EQ(r.kind, kPcCreditNotice);
        else if (i == 513) EXPECT_EQ(r.kind, kPcCreditLogo);
        else EXPECT_EQ(r.kind, kPcCreditText) << "row " << i;
        if (r.kind != kPcCreditText) continue;
        ASSERT_NE(r.text, nullptr) << "row " << i;
        if (r.colour == 0) ++empty;
        else if (r.colour == 0xFFFFFFFFu) ++white;
        else if (r.colour == 0xFFEA00FFu) ++gold;
        else ADD_FAILURE() << "row " << i << " colour " << std::hex << r.colour;
    }
    EXPECT_EQ(empty, 173);
    EXPECT_EQ(white, 196);
    EXPECT_EQ(gold, 143);
}

// The last row has passed once 2 x (15 x 522 - scroll) <= 20, that is at
// scroll 7820: the scroll holds at 7819 and the end counter runs.
TEST_F(PcCreditsTest, TheScreenClosesOneHundredAndEightyFramesAfterTheListAndCancelOnlyBefore) {
    for (int frame = 0; frame < 7819; ++frame) ASSERT_EQ(Step(), 0) << "frame " << frame;
    EXPECT_EQ(PcCreditsScroll, 7819);
    EXPECT_EQ(PcCreditsEndCounter, 0);
    {
        // Cancel in the last scrolling frame still closes.
        const std::int32_t scroll = PcCreditsScroll;
        PcCreditsScroll = scroll - 1;
        EXPECT_EQ(Step(kMenuBack), 1);
        PcCreditsScroll = scroll;
    }
    EXPECT_EQ(Step(kMenuBack), 0) << "the end counter runs: cancel is not read";
    EXPECT_EQ(PcCreditsScroll, 7819);
    EXPECT_EQ(PcCreditsEndCounter, 1);
    for (int frame = 2; frame < 180; ++frame) ASSERT_EQ(Step(kMenuBack), 0) << "end frame " << frame;
    EXPECT_EQ(PcCreditsEndCounter, 179);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(PcCreditsEndCounter, 180);
}

TEST_F(PcCreditsTest, CancelIsReadWhileTheBackgroundFadesInAndFromTheSecondPadOnlyWithTwoPlayers) {
    screenEffectLevel = 0.0f;
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(PcCreditsScroll, 0) << "no scroll before the background is in";
    EXPECT_EQ(Step(kMenuBack), 1);
    EXPECT_EQ(Step(kMenuConfirm | kMenuLeft), 0);

    struct Row {
        std::uint8_t twoPlayer, second;
        int closes;
    } rows[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const Row& r : rows) {
        TwoPlayerMode = r.twoPlayer;
        SecondPlayer = r.second;
        GamePads[1].pressed = kMenuBack;
        EXPECT_EQ(Step(), r.closes) << int(r.twoPlayer) << int(r.second);
        GamePads[1].pressed = 0;
    }
}

TEST_F(PcCreditsTest, ALineIsDrawnOnlyStrictlyBetweenMinus100And1000) {
    // Row 0 ("ZENTHRA", seven glyphs) stands at y = 2 x (120 - scroll).
    struct Row {
        int scroll, y;
        bool drawn;
    } rows[] = {{170, -100, false}, {169, -98, true}, {-379, 998, true}, {-380, 1000, false}};
    for (const Row& r : rows) {
        PcCreditsScroll = r.scroll;
        int glyphs = 0;
        for (const PcCreditsSprite& s : Frame())
            if (s.picture == Fake(0) && s.y == static_cast<float>(r.y)) ++glyphs;
        EXPECT_EQ(glyphs, r.drawn ? 7 : 0) << "y " << r.y;
    }
    // The pictures are drawn wherever they stand, in grey by the fade.
    PcCreditsScroll = 0;
    int logos = 0, notices = 0;
    for (const PcCreditsSprite& s : Frame()) {
        if (s.picture == Fake(1)) {
            ++logos;
            EXPECT_EQ(s.x, 64.0f);
            EXPECT_EQ(s.y, 2.0f * (120 + 15 * 513));
            EXPECT_EQ(s.depth, 0.9f);
            EXPECT_EQ(s.rgba, 0xFFFFFFFFu);
        } else if (s.picture == Fake(2)) {
            ++notices;
            EXPECT_EQ(s.x, 266.0f);
            EXPECT_EQ(s.y, 2.0f * (120 + 15 * 503));
            EXPECT_EQ(s.w, 256.0f);
            EXPECT_EQ(s.h, 64.0f);
        }
    }
    EXPECT_EQ(logos, 1);
    EXPECT_EQ(notices, 1);
    // A missing picture is left out; below full background nothing is drawn.
    PcCreditsPictures.logo = nullptr;
    for (const PcCreditsSprite& s : Frame()) EXPECT_NE(s.picture, nullptr);
    screenEffectLevel = 0.999f;
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PcCreditsTest, LinesAreCentredByTheirWidthRoundedUp) {
    // "ZENTHRA": 7 x 20 x 0.6 = 84, x = 278; "Game Design" (row 5):
    // (10 x 20 + 24) x 0.6 = 134.4, x = ceil(252.8) = 253.
    struct Row {
        int row;
        float x;
    } rows[] = {{0, 278.0f}, {5, 253.0f}};
    for (const Row& r : rows) {
        const float y = 2.0f * (120 + 15 * r.row);
        float first = -1.0f;
        for (const PcCreditsSprite& s : Frame())
            if (s.y == y && first < 0.0f) first = s.x;
        EXPECT_EQ(first, r.x) << "row " << r.row << " " << PcCreditsTable()[r.row].text;
    }
}

// Every character the credits draw takes its window from the cell where the
// font sheet has that character: the digits and letters from the glyph
// table, the twelve others from their fixed windows, all 24 x 24 texels of
// the 512 x 128 picture. (With cells of another layout the fixed windows
// showed pieces of letters.)
TEST_F(PcCreditsTest, EveryGlyphWindowIsItsCharactersCellOfTheFontSheet) {
    std::string characters = " :()*&/'#@{}";
    for (char c = '0'; c <= '9'; ++c) characters += c;
    for (char c = 'A'; c <= 'Z'; ++c) characters += c;
    for (char c = 'a'; c <= 'z'; ++c) characters += c;
    for (const char c : characters) {
        std::vector<PcCreditsSprite> sprites;
        PcCreditsText(&sprites, std::string(1, c).c_str(), 0.0f, 0.0f, 0xFFFFFFFFu);
        ASSERT_EQ(sprites.size(), 1u) << c;
        int x = -1, y = -1;
        ASSERT_TRUE(demodata::LeaderboardFontCell(c, &x, &y)) << c;
        const PcCreditsSprite& s = sprites[0];
        EXPECT_EQ(s.s0 * 512.0f, static_cast<float>(x)) << c;
        EXPECT_EQ(s.t0 * 128.0f, static_cast<float>(y)) << c;
        EXPECT_EQ(s.s1 * 512.0f, static_cast<float>(x + 24)) << c;
        EXPECT_EQ(s.t1 * 128.0f, static_cast<float>(y + 24)) << c;
    }
}

TEST_F(PcCreditsTest, CharactersOutsideTheFontTakeNoRoom) {
    struct Row {
        const char* text;
        float width;
    } widths[] = {{"AB", 24.0f}, {"A~B", 24.0f}, {"A:B", 24.0f}, {"A B", 38.4f}, {"7z", 24.0f}, {"", 0.0f}};
    for (const Row& r : widths) EXPECT_FLOAT_EQ(PcCreditsTextWidth(r.text), r.width) << r.text;

    // Drawn: the unknown character leaves no gap, the colon advances 6.6,
    // and depth follows the character's place in the text.
    std::vector<PcCreditsSprite> sprites;
    PcCreditsText(&sprites, "A~B:C", 100.0f, 50.0f, 0x11223344u);
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_FLOAT_EQ(sprites[0].x, 100.0f);
    EXPECT_FLOAT_EQ(sprites[1].x, 112.0f);
    EXPECT_FLOAT_EQ(sprites[2].x, 124.0f);
    EXPECT_FLOAT_EQ(sprites[3].x, 130.6f);
    EXPECT_FLOAT_EQ(sprites[1].depth, 0.92f);
    EXPECT_FLOAT_EQ(sprites[3].depth, 0.94f);
    // 'A' from its 24 x 24 cell of the font picture (cell 33: place 14 of
    // the second row, at (364, 26)), the colon from its fixed window.
    EXPECT_EQ(sprites[0].s0, 0.7109375f);
    EXPECT_EQ(sprites[0].t0, 0.203125f);
    EXPECT_EQ(sprites[0].s1, 0.7578125f);
    EXPECT_EQ(sprites[0].t1, 0.390625f);
    EXPECT_EQ(sprites[2].s0, 0.35546875f);
    EXPECT_EQ(sprites[2].t0, 0.203125f);
    for (const PcCreditsSprite& s : sprites) {
        EXPECT_EQ(s.w, 14.4f);
        EXPECT_EQ(s.h, 14.4f);
        EXPECT_EQ(s.y, 50.0f);
        EXPECT_EQ(s.rgba, 0x11223344u);
    }
}

} // namespace pc_credits_test
