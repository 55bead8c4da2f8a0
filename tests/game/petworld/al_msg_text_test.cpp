// The pet text system and its strings: code conversions (the examples of the
// format), glyph index mapping with its edges, the glyph cache, line breaking
// and positions with the demo fonts, and the message file loader.
#include "platform/fs/host_path.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_str.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The 0xAAAA fill makes the check on out[n] meaningful: a 0 there can only have been written by
// the conversion. The count n leaves the terminator out, so the returned vector holds the codes
// alone. The capacity is counted in codes and includes the terminator.
std::vector<std::uint16_t> Codes(const char* bytes, bool doubleByte, std::size_t capacity = 64) {
    std::vector<std::uint16_t> out(capacity, 0xAAAA);
    const int n = AL_MsgStrToCodes(bytes, out.data(), capacity, doubleByte);
    EXPECT_EQ(out[static_cast<std::size_t>(n)], 0);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

TEST(PetMsgStrings, BytesToCodesFollowTheShiftBytes) {
    using V = std::vector<std::uint16_t>;
    // The literal is split before B because a hex escape takes every hex digit that follows, so
    // \x0FB would be read as one character. Byte 0x0E switches to two-byte codes and 0x0F back to
    // single bytes, and neither yields a code itself.
    EXPECT_EQ(Codes("A\x0E\x88\x9F\x0F"
                    "B",
                    false),
              (V{0x41, 0x889F, 0x42}));
    EXPECT_EQ(Codes("\x88\x9F"
                    "A",
                    true),
              (V{0x889F, 0x41}));
    EXPECT_EQ(Codes("\xE9", false), (V{0xE9}));
    EXPECT_EQ(Codes("", true), V{});
    EXPECT_EQ(Codes("A\x88", true), (V{0x41})) << "a lead byte at the end is dropped";
    // Four places hold three codes and the terminator, so D, E and F are dropped.
    EXPECT_EQ(Codes("ABCDEF", false, 4), (V{0x41, 0x42, 0x43})) << "held to the buffer";
}

TEST(PetMsgStrings, CodesToBytesRestoreTheStartModeAndRoundTrip) {
    const std::uint16_t codes[] = {0x41, 0x889F, 0xE9, 0};
    char out[32];
    // Starting in double-byte mode, 0x41 needs no shift, but 0xE9 does: it is preceded by 0x0F,
    // and 0x0E afterwards restores the start mode. That makes 1 + 2 + 1 + 1 + 1 = 6 bytes,
    // terminator not counted.
    ASSERT_EQ(AL_MsgCodesToStr(true, codes, out, sizeof out), 6);
    EXPECT_EQ(std::string(out), std::string("A\x88\x9F\x0F\xE9\x0E"));
    // Decoding must use the same start mode as encoding, so the flag goes to both calls.
    for (bool flag : {false, true}) {
        ASSERT_GT(AL_MsgCodesToStr(flag, codes, out, sizeof out), 0);
        EXPECT_EQ(Codes(out, flag), (std::vector<std::uint16_t>{0x41, 0x889F, 0xE9})) << flag;
    }
    // A and the two bytes of 0x889F fill three of the four places, and the terminator takes the
    // last. The result is -1, yet the buffer can still be read as a string.
    EXPECT_EQ(AL_MsgCodesToStr(true, codes, out, 4), -1);
    EXPECT_EQ(out[3], 0) << "a terminated prefix";
}

TEST(PetMsgStrings, NameBytesMapByTheAlphabet) {
    struct Row {
        std::uint8_t byte;
        std::uint16_t code;
    };
    // The rows sit where the mapping changes its offset. From 0xA0 the codes run on from 0x8340,
    // except that 0xC2 and 0xC3 are swapped. 0xDE gives 0x837E but 0xDF gives 0x8380, because 0x7F
    // is not a valid second byte in Shift-JIS.
    const Row rows[] = {{0x01, 0x21}, {0x28, 0x48}, {0x5E, 0x7E}, {0x5F, 0x20}, {0x60, 0xC0}, {0x77, 0xBF},
                        {0x97, 0xA1}, {0x9F, 0xFF}, {0xA0, 0x8340}, {0xC2, 0x8363}, {0xC3, 0x8362},
                        {0xDE, 0x837E}, {0xDF, 0x8380}, {0xEE, 0x838F}, {0xEF, 0x814A}, {0xFE, 0x8394},
                        {0xFF, 0x0000}};
    for (const Row& r : rows)
        EXPECT_EQ(AL_MsgNameByteCode(r.byte), r.code) << std::hex << int{r.byte};
    const std::uint8_t name[] = {0x28, 0x5F, 0xC2, 0xFF, 0x28, 0};
    std::uint16_t codes[8];
    EXPECT_EQ(AL_MsgNameToCodes(name, codes, 8), 3) << "0xFF ends the name";
    EXPECT_EQ(codes[2], 0x8363);
    EXPECT_EQ(codes[3], 0);
}

TEST(PetMsgFont, GlyphIndicesAndTheirEdges) {
    struct Row {
        std::uint16_t code;
        bool known;
        int row, index;
    };
    // Row 1 holds single bytes at code - 0x20, so 0x41 is 0x21. Row 0 holds the double-byte codes
    // without their gaps: 0x8140 to 0x817E are 63 glyphs, so 0x8180 is 63, and 0x889F follows
    // 0x8396 directly as 458. The last, 0x9872, is 458 + 94 for the rest of lead 0x88 + 15 x 188
    // for leads 0x89 to 0x97 + 50 = 3422.
    const Row rows[] = {
        {0x20, true, 1, 0},      {0x41, true, 1, 0x21},    {0xFF, true, 1, 0xDF},   {0x1F, false, 0, 0},
        {0x0A, false, 0, 0},     {0x8140, true, 0, 0},     {0x8180, true, 0, 63},   {0x829F, true, 0, 278},
        {0x8396, true, 0, 457},  {0x889F, true, 0, 458},   {0x9872, true, 0, 3422}, {0x9873, false, 0, 0},
        {0x8040, false, 0, 0},   {0x7F41, false, 0, 0},    {0xFC40, false, 0, 0},
    };
    for (const Row& r : rows) {
        int row = -1, index = -1;
        EXPECT_EQ(AL_MsgGlyphIndex(r.code, &row, &index), r.known) << std::hex << r.code;
        if (!r.known) continue;
        EXPECT_EQ(row, r.row) << std::hex << r.code;
        EXPECT_EQ(index, r.index) << std::hex << r.code;
    }
}

// The demo fonts in a folder of the test's own, loaded by the system.
class PetMsgTextTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        savedInputWay_ = InputWay[0];
        ASSERT_TRUE(demodata::WriteFonts(dir_.path() + "/resource/gd_PC/"));
        AL_MsgColorTable[0] = 0xFFFFFFFFu;
    }
    // Releases whatever users a test leaves behind, so a test may return early from a failed
    // ASSERT without passing loaded fonts on to the next one.
    void TearDown() override {
        while (AL_MsgSystemUsers() > 0)
            AL_MsgSystemRelease();
        InputWay[0] = savedInputWay_;
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    // Appends the terminator that AL_MsgTextCreate reads up to. The text returned holds users on
    // its cache slots, so the caller must hand it to AL_MsgTextFree.
    AL_MsgText Lay(const std::vector<std::uint16_t>& codes, int wrap = 1000) {
        std::vector<std::uint16_t> z = codes;
        z.push_back(0);
        AL_MsgText t{};
        EXPECT_EQ(AL_MsgTextCreate(z.data(), &t, wrap), 1);
        return t;
    }
    // Asks for the width alone, with null for the pixels. Call it after AL_MsgSystemInit, so that
    // it measures the same fonts the layout uses.
    static int Width(std::uint16_t c) {
        int w = 0;
        AL_MsgFontGetGlyph(c, nullptr, &w);
        return w;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    int savedInputWay_ = 0;
};

TEST_F(PetMsgTextTest, TheFirstStartLoadsAndTheLastEndFrees) {
    AL_MsgSystemInit();
    AL_MsgSystemInit();
    EXPECT_NE(AL_MsgFonts[1].data, nullptr);
    AL_MsgSystemRelease();
    EXPECT_NE(AL_MsgFonts[1].data, nullptr) << "one user left";
    AL_MsgSystemRelease();
    EXPECT_EQ(AL_MsgFonts[1].data, nullptr);
    AL_MsgSystemRelease();
    EXPECT_EQ(AL_MsgSystemUsers(), 0) << "an extra end does not go below 0";
}

TEST_F(PetMsgTextTest, SpacesAndLineFeedsCollapseAndLinesAre28Apart) {
    AL_MsgSystemInit();
    // Nothing visible is left, yet the height is still that of one line, 24.
    AL_MsgText blank = Lay({0x20, 0x0A, 0x20, 0x0A});
    EXPECT_EQ(blank.count, 0);
    EXPECT_EQ(blank.width, 0);
    EXPECT_EQ(blank.height, 24);
    AL_MsgTextFree(&blank);

    // The two line feeds make one break, so B is at 28 and the height is 28 + 24 = 52. Each glyph
    // advances by its width + 2, and a space adds 8.
    AL_MsgText t = Lay({'A', 0x0A, 0x0A, 'B', 0x20, 0x20, 'C'});
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.glyphs[1].y, 28);
    EXPECT_EQ(t.glyphs[1].x, 0);
    EXPECT_EQ(t.glyphs[2].x, Width('B') + 2 + 8) << "two spaces make one";
    EXPECT_EQ(t.height, 52);
    AL_MsgTextFree(&t);
}

TEST_F(PetMsgTextTest, LinesBreakAtSpacesAtTheWrapWidthAndNeverBeforeTheFirstGlyph) {
    AL_MsgSystemInit();
    // "AB CD": C's right edge lands exactly on the wrap width, which breaks.
    const int wA = Width('A'), wB = Width('B'), wC = Width('C');
    // The right edge of C on an unbroken line: A and B each with their gap of 2, the space of 8,
    // then C itself.
    const int cRight = wA + 2 + wB + 2 + 8 + wC;
    for (int wrap : {cRight, cRight + 1}) {
        // In the second round D must fit as well, or the whole word would move down. Its right
        // edge is cRight + 2 + Width('D'), one less than the wrap width passed.
        AL_MsgText t = Lay({'A', 'B', 0x20, 'C', 'D'}, wrap + (wrap == cRight ? 0 : Width('D') + 2));
        ASSERT_EQ(t.count, 4);
        const bool broke = wrap == cRight;
        EXPECT_EQ(t.glyphs[2].y, broke ? 28 : 0) << wrap;
        EXPECT_EQ(t.glyphs[2].x, broke ? 0 : wA + 2 + wB + 2 + 8) << wrap;
        AL_MsgTextFree(&t);
    }
    // A word longer than the line breaks at the glyph that overflows.
    AL_MsgText word = Lay({'M', 'M', 'M', 'M'}, Width('M') * 2 + 2 + 1);
    // The second M ends at 2 x width + 2, one short of the wrap width, so it stays. The third
    // passes it and, with no space to go back to, starts the next line itself.
    ASSERT_EQ(word.count, 4);
    EXPECT_EQ(word.glyphs[0].y, 0);
    EXPECT_EQ(word.glyphs[1].y, 0);
    EXPECT_EQ(word.glyphs[2].y, 28);
    EXPECT_EQ(word.glyphs[2].x, 0);
    AL_MsgTextFree(&word);
    // A code that never starts a line takes the glyph before it along.
    const std::uint16_t kana = 0x8341, stop = 0x8142;
    const int wk = Width(kana);
    // The stop would end one past the wrap width while both kana fit. It may not start a line, so
    // the second kana moves down with it.
    AL_MsgText jp = Lay({kana, kana, stop}, 2 * (wk + 2) + Width(stop) - 1);
    ASSERT_EQ(jp.count, 3);
    EXPECT_EQ(jp.glyphs[1].y, 28);
    EXPECT_EQ(jp.glyphs[1].x, 0);
    EXPECT_EQ(jp.glyphs[2].y, 28);
    AL_MsgTextFree(&jp);
}

TEST_F(PetMsgTextTest, TheCacheReusesSlotsAndSweepsOnlyUnusedOnes) {
    AL_MsgSystemInit();
    AL_MsgText a = Lay({'H', 'I'});
    AL_MsgText b = Lay({'H', 'I'});
    EXPECT_EQ(a.glyphs[0].slot, b.glyphs[0].slot);
    EXPECT_EQ(AL_MsgSlots[a.glyphs[0].slot].users, 2);
    AL_MsgTextFree(&b);
    EXPECT_EQ(AL_MsgSlots[a.glyphs[0].slot].users, 1);
    // Fill every other slot with held glyphs, then one more code.
    std::vector<std::uint16_t> many;
    // Text a still holds the slots of H and I, so 254 other codes fill the 256. They must all
    // differ, since equal codes share a slot; 0x817F is left out as it is no valid code.
    for (std::uint16_t c = 0x8140; many.size() < kMsgSlots - 2; ++c)
        if (c != 0x817F) many.push_back(c);
    AL_MsgText full = Lay(many);
    for (int i = 0; i < full.count; ++i)
        ASSERT_GE(full.glyphs[i].slot, 0) << i;
    AL_MsgText extra = Lay({'Z'});
    EXPECT_EQ(extra.glyphs[0].slot, -1) << "all 256 held by live texts";
    AL_MsgTextFree(&extra);
    AL_MsgTextFree(&full);
    // Freeing the long text left its slots without users, so Z can now take one. Text a was live
    // throughout, which is why the slot of H must be unchanged.
    AL_MsgText again = Lay({'Z'});
    EXPECT_GE(again.glyphs[0].slot, 0) << "the sweep frees what no text holds";
    EXPECT_EQ(AL_MsgSlots[a.glyphs[0].slot].code, 'H') << "a held slot survives the sweep";
    AL_MsgTextFree(&again);
    AL_MsgTextFree(&a);
}

TEST_F(PetMsgTextTest, CodesOutsideTheFontsAndMissingFontsDrawBlank) {
    AL_MsgSystemInit();
    const std::uint8_t* pixels = nullptr;
    int width = -1;
    AL_MsgFontGetGlyph(0x9873, &pixels, &width);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 0);
    // 0x9872 is the last code with a glyph index, so it keeps a width of 22 even without pixels,
    // while the unknown 0x9873 has width 0.
    AL_MsgFontGetGlyph(0x9872, &pixels, &width);
    EXPECT_EQ(pixels, nullptr) << "the demo kanji font is short: the glyph past it is blank";
    EXPECT_EQ(width, 22);
    AL_MsgFontGetGlyph('A', &pixels, &width);
    EXPECT_NE(pixels, nullptr);
    AL_MsgText t = Lay({0x9873, 0x7F41, 0x9872});
    EXPECT_EQ(t.count, 3);
    AL_MsgTextFree(&t);
    // Dropping the last user frees the fonts. Without this the next AL_MsgSystemInit would only
    // add a user and keep the fonts already loaded.
    AL_MsgSystemRelease();
    // Without the font files nothing is loaded and texts still lay out.
    platform::fs::SetBaseDirectory(dir_.path() + "/none");
    AL_MsgSystemInit();
    EXPECT_EQ(AL_MsgFonts[0].data, nullptr);
    AL_MsgText none = Lay({'A', 0x889F});
    EXPECT_EQ(none.count, 2);
    AL_MsgTextFree(&none);
}

TEST_F(PetMsgTextTest, AByteStringLongerThanTheCodeBufferIsCut) {
    AL_MsgSystemInit();
    const std::string longText(3000, 'A');
    AL_MsgText t{};
    AL_MsgTextCreateStr(longText.c_str(), false, &t, 10000);
    // The buffer's last place goes to the terminator, so one code fewer than its size is laid out.
    EXPECT_EQ(t.count, kMsgCodeBuffer - 1);
    AL_MsgTextFree(&t);
}

TEST_F(PetMsgTextTest, MessageFilesLoadByLanguageAndFolderAndConvertEachRead) {
    const demodata::MessageTexts texts = {std::string("one"), std::string("two")};
    dir_.Write("resource/gd_PC/MessageK/msgTest_f.prs", demodata::MessageFile(texts));
    dir_.Write("resource/gd_PC/MessageK/msgEmpty_e.prs", demodata::MessageFile({}));
    char path[68];
    // Language 2 gives the suffix _f, and false selects the MessageK folder. The two calls after
    // it fail on a name too long for the 68 bytes and on a language number out of range.
    ASSERT_TRUE(AL_MsgFilePath("msgTest", 2, false, path, sizeof path));
    EXPECT_STREQ(path, "MessageK/msgTest_f.prs");
    EXPECT_FALSE(AL_MsgFilePath(std::string(80, 'n').c_str(), 1, true, path, sizeof path));
    EXPECT_FALSE(AL_MsgFilePath("msgTest", 6, true, path, sizeof path));
    InputWay[0] = 0;
    // Read, freed and read again (the block may well come back at the same
    // address): each read is converted.
    for (int round = 0; round < 2; ++round) {
        AL_MsgFile f = AL_MsgFileLoad("msgTest", 2);
        ASSERT_NE(f.data, nullptr) << round;
        EXPECT_EQ(AL_MsgFileCount(&f), 2);
        EXPECT_STREQ(AL_MsgFileText(&f, 1), "two") << round;
        EXPECT_EQ(AL_MsgFileText(&f, 2), nullptr);
        AL_MsgFileFree(&f);
        EXPECT_EQ(f.data, nullptr);
    }
    // A file without messages still loads, with data set and a count of 0. Only a missing file, as
    // in the last check, gives null data.
    AL_MsgFile empty = AL_MsgFileLoad("msgEmpty", 1);
    ASSERT_NE(empty.data, nullptr);
    EXPECT_EQ(AL_MsgFileCount(&empty), 0);
    AL_MsgFileFree(&empty);
    EXPECT_EQ(AL_MsgFileLoad("msgTest", 1).data, nullptr) << "no English file";
}

} // namespace
