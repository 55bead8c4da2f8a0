// Fonts and text layout: advances against the tables, glyph indexes of 2-byte
// codes, bad codes drawn as spaces, missing fonts, escapes, measures and the
// three layout modes, checked against hand-worked positions.
#include "tests/game/text/message_fixture.h"

#include "tools/demodata/textures/menu_writer.h"

#include <cstring>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

namespace {

// Index of a code's glyph cell within the kanji file (-1: not in it).
long KanjiCell(int code) {
    const std::uint32_t* cell = EfMsgGlyphLookup(code, 0);
    if (!cell || cell == EfMsgFonts[0].glyphs1) return -1;
    return static_cast<long>((cell - EfMsgFonts[0].glyphs2) / (kGlyphBytes / 4));
}

} // namespace

TEST_F(MessageTest, AdvancesFollowTheSlotsTables) {
    EXPECT_EQ(EfMsgGlyphAdvance('A', 1), 24) << "before the fonts are loaded";
    LoadFonts();
    struct Case {
        int code, slot, advance;
    } cases[] = {
        {'A', 0, 20},    {'B', 0, 17},    {'a', 0, 14},    {'z', 0, 13},    {'!', 0, 6},  {' ', 0, 5},
        {'0', 0, 14},    {'1', 0, 8},     {'9', 0, 14},    {' ', 1, 10},    {0xFF, 1, 14}, {'A', 1, 18},
        {'B', 3, 15},    {'x', 5, 13},    {0x08, 1, 10},   {0x8260, 0, 21}, {0x8261, 0, 18}, {0x8140, 0, 23},
        {0x8281, 0, 15}, {0x8040, 0, 5},  {0x8130, 0, 5},  {0xFC40, 0, 5}, {0x823F, 0, 23}, {0x820A, 0, 23},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EfMsgGlyphAdvance(c.code, c.slot), c.advance) << std::hex << c.code << " slot " << c.slot;
}

// Each glyph cell is copied whole, clear pixels too, at its cursor: ink at or
// past the advance would be wiped by the next glyph (the menu texts read
// "TJM ES" and "PIAYER" when the demo font's letters were wider than their
// advances).
TEST_F(MessageTest, EveryGlyphsInkStaysLeftOfItsAdvance) {
    LoadFonts();
    std::vector<std::pair<int, int>> glyphs; // code, slot
    for (int code = 0x21; code <= 0x7F; ++code) glyphs.emplace_back(code, 0);
    for (int code = 0x21; code <= 0xFF; ++code) glyphs.emplace_back(code, 1);
    for (int code = 0x824F; code <= 0x8258; ++code) glyphs.emplace_back(code, 0); // full-width digits
    for (int code = 0x8260; code <= 0x8279; ++code) glyphs.emplace_back(code, 0); // and letters
    for (int code = 0x8281; code <= 0x829A; ++code) glyphs.emplace_back(code, 0);
    int inked = 0;
    for (const auto& [code, slot] : glyphs) {
        const std::uint32_t* cell = EfMsgGlyphLookup(code, slot);
        ASSERT_NE(cell, nullptr);
        const int advance = EfMsgGlyphAdvance(code, slot);
        int rightmost = -1;
        for (int y = 0; y < kGlyphSide; ++y)
            for (int x = 0; x < kGlyphSide; ++x)
                if (cell[y * kGlyphSide + x] != 0 && x > rightmost) rightmost = x;
        if (rightmost >= 0) ++inked;
        EXPECT_LT(rightmost, advance) << std::hex << "code " << code << " slot " << slot;
    }
    EXPECT_GT(inked, 150) << "the letters and digits have ink";
}

// The pause menu's "HELP & OPTIONS": the Western slots give the ampersand a
// glyph of its own, not the box of a code the font has no shape for ('_',
// which has the same advance, draws the box).
TEST_F(MessageTest, TheAmpersandHasAGlyphOfItsOwn) {
    LoadFonts();
    for (int slot = 1; slot < kFontSlots; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(EfMsgGlyphAdvance('&', slot), EfMsgGlyphAdvance('_', slot));
        const std::uint32_t* amp = EfMsgGlyphLookup('&', slot);
        const std::uint32_t* box = EfMsgGlyphLookup('_', slot);
        ASSERT_TRUE(amp && box);
        int ink = 0;
        for (std::size_t i = 0; i < kGlyphSide * kGlyphSide; ++i) ink += amp[i] == demodata::kFontInk ? 1 : 0;
        EXPECT_GT(ink, 0);
        EXPECT_NE(std::memcmp(amp, box, kGlyphBytes), 0);
    }
}

// The demo font draws a small box for a code it has no shape for: no menu
// text may need one.
TEST_F(MessageTest, TheMenuTextsNeedNoMissingShape) {
    const char* const box = demodata::PixelFontRows(0x80);
    for (const bool pad : {true, false}) {
        const demodata::MessageTexts texts = demodata::MenuMessages('e', pad);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i]) continue;
            for (const char c : *texts[i]) {
                const auto code = static_cast<unsigned char>(c);
                if (code <= 0x20) continue; // layout codes and the space
                EXPECT_NE(demodata::PixelFontRows(code), box) << "text " << i << " '" << c << "'";
            }
        }
    }
}

TEST_F(MessageTest, TwoByteCodesFindTheirGlyphIndex) {
    LoadFonts();
    struct Case {
        int code;
        long index;
    } cases[] = {{0x8140, 0},   {0x817E, 62},  {0x8180, 63},  {0x829E, 281}, {0x829F, 278},
                 {0x889F, 458}, {0x8260, 220}, {0x8281, 252},
                 // A second byte below 0x40 counts back from the row's start.
                 {0x823F, 187}, {0x820A, 134}, {0x8301, 309}, {0x80FF, 2}};
    for (const Case& c : cases) EXPECT_EQ(KanjiCell(c.code), c.index) << std::hex << c.code;
}

TEST_F(MessageTest, CodesTheFontDoesNotHoldDrawTheSpace) {
    WriteFonts(0x7F, 300); // a Western file of 96 cells, a kanji file of 300
    EfMsgFontsLoad();
    const std::uint32_t* space0 = EfMsgFonts[0].glyphs1;
    const std::uint32_t* space1 = EfMsgFonts[1].glyphs1;
    for (int code : {0x8040, 0x8130, 0xFC40, 0xFFFF, 0x889F /* index 458, past 300 cells */, 0x8100})
        EXPECT_EQ(EfMsgGlyphLookup(code, 0), space0) << std::hex << code;
    EXPECT_EQ(KanjiCell(0x8260), 220) << "inside the file";
    EXPECT_EQ(EfMsgGlyphLookup(0x7F, 1), space1 + 95 * (kGlyphBytes / 4)) << "the file's last cell";
    EXPECT_EQ(EfMsgGlyphLookup(0x80, 1), space1) << "one past the file's last cell";
    EXPECT_EQ(EfMsgGlyphLookup(0xFF, 1), space1);
    EXPECT_EQ(EfMsgGlyphLookup(0x05, 1), space1) << "control codes clamp to the space";
}

TEST_F(MessageTest, ALeadByteBeforeTheEndStopsAtTheEnd) {
    LoadFonts();
    EfMsgText r{};
    r.letterSpacing = 1;
    std::uint16_t w = 0, h = 0;
    EfMsgMeasureText("A\x81", &r, 0, &w, &h);
    EXPECT_EQ(w, 20 + 1 + 5 + 1 - 1);
    EXPECT_EQ(r.glyphCount, 2);
    const auto* p = reinterpret_cast<const unsigned char*>("\x81");
    EfMsgCodeRead(&p, 0);
    EXPECT_EQ(*p, 0);
}

TEST_F(MessageTest, MissingFontsKeepTheirAdvancesAndDrawNothing) {
    Data("efmsgfont_ascii24S.bin", demodata::AsciiFontFile(0xFF));
    Data("efmsgfont_ascii24E.bin", demodata::AsciiFontFile(0x7F));
    EfMsgFontsLoad(); // no kanji file
    EXPECT_EQ(EfMsgGlyphAdvance('A', 0), 0);
    EXPECT_EQ(EfMsgGlyphAdvance(0x8260, 0), 1);
    EXPECT_EQ(EfMsgGlyphAdvance('!', 0), 6);
    EXPECT_EQ(EfMsgGlyphLookup(0x8260, 0), EfMsgFonts[0].glyphs1) << "the space of the slot";

    EfMsgFontsFree();
    std::filesystem::remove(DataPath("efmsgfont_ascii24S.bin"));
    EfMsgFontsLoad();
    EXPECT_EQ(EfMsgGlyphLookup('A', 1), nullptr);
    EfMsgText* r = Record(64, 32);
    EfMsgTextLayout("AB\nCD", 1, r);
    for (int i = 0; i < 64 * 32; ++i) ASSERT_EQ(r->pixels[i], 0u);
}

TEST_F(MessageTest, EscapesHaveTheirLengths) {
    struct Case {
        const char* text;
        int length;
    } cases[] = {{"A", 0},         {"\x08I", 2},     {"\x08u", 2},  {"\x08R", 2},    {"\x08p3", 3},
                 {"\x08PZ", 2},    {"\x08P", 2},     {"\x08xA", 1}, {"\x08", 1},     {"\x08" "ff8080A", 7},
                 {"\x08" "1234567", 7}, {"\x08" "aB", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(EfMsgEscapeSkip(reinterpret_cast<const unsigned char*>(c.text), 0), c.length) << c.text + 1;
}

TEST_F(MessageTest, MeasuresAddLetterAndLineSpacing) {
    LoadFonts();
    struct Case {
        const char* text;
        int slot, letterSpacing, lineSpacing, width, height;
    } cases[] = {
        {"AB", 1, 0, 4, 33, 28},
        {"AB", 0, 1, 4, 38, 28},
        {"AB", 1, 2, 0, 35, 24},
        {"\x82\x60\x82\x61", 0, 1, 4, 40, 28},
        {"A\n", 1, 0, 4, 18, 56},
        {"AB\nA", 1, 0, 4, 33, 56},
        {"A\nAB\n", 1, 0, 6, 33, 90},
        {"\x08" "ff8080AB", 1, 0, 4, 33, 28},
        {"\x08p3A", 1, 0, 4, 18, 28},
        {"\x08xA", 1, 0, 4, 31, 28},
        {"\tAB", 1, 0, 4, 33, 28},
        {"\x07" "AB", 1, 0, 4, 33, 28},
        {"\nA", 0, 1, 4, 20, 56},
        {"", 1, 0, 4, 0, 28},
        {"12", 0, 1, 4, 14 + 1 + 8, 28},
        // Spacing between letters, none after a line's last: 18 + 3 + 15.
        {"AB\nA", 1, 3, 0, 36, 48},
        {"\tA\nAB", 1, 3, 4, 36, 56},
    };
    for (const Case& c : cases) {
        EfMsgText r{};
        r.letterSpacing = static_cast<std::int16_t>(c.letterSpacing);
        r.lineSpacing = static_cast<std::int16_t>(c.lineSpacing);
        std::uint16_t w = 0, h = 0;
        EfMsgMeasureText(c.text, &r, c.slot, &w, &h);
        EXPECT_EQ(w, c.width) << "text " << c.text;
        EXPECT_EQ(h, c.height) << "text " << c.text;
    }
}

// 'A' of the demo font (slot 1: advance 18, so 15 pixels of ink in three
// columns of 5) has ink at cell columns 6-10 of rows 2-5 and none in column
// 5; 'B' at columns 1-10 of row 2.
TEST_F(MessageTest, GlyphsLandAtTheirAdvances) {
    LoadFonts();
    EfMsgText* r = Record(64, 32);
    EfMsgTextLayout("AB", 1, r);
    EXPECT_EQ(Pixel(r, 6, 2), demodata::kFontInk);
    EXPECT_EQ(Pixel(r, 5, 2), 0u);
    EXPECT_EQ(Pixel(r, 18 + 1, 2), demodata::kFontInk);
    EXPECT_EQ(Pixel(r, 18, 2), 0u) << "the next cell overwrote the rest of the first";
    EXPECT_EQ(r->cursorX, 33);

    // A line feed moves down by 24 + the line spacing.
    EfMsgText* two = Record(64, 64);
    EfMsgTextLayout("B\nA", 1, two);
    EXPECT_EQ(Pixel(two, 6, 28 + 2), demodata::kFontInk);
    EXPECT_EQ(Pixel(two, 6, 28 + 1), 0u);
}

TEST_F(MessageTest, EscapesLayOutAsTheLettersAlone) {
    LoadFonts();
    struct Case {
        const char* withEscape;
        const char* plain;
    } cases[] = {{"\x08" "ff8080AB", "AB"}, {"\x08p3A", "A"}, {"\x08xA", "xA"}, {"A\x08IB\x08u", "AB"}};
    for (const Case& c : cases) {
        EfMsgText* a = Record(64, 32);
        EfMsgText* b = Record(64, 32);
        EfMsgTextLayout(c.withEscape, 1, a);
        EfMsgTextLayout(c.plain, 1, b);
        EXPECT_EQ(std::memcmp(a->pixels, b->pixels, 64 * 32 * 4), 0) << c.plain;
        EXPECT_EQ(a->cursorX, b->cursorX) << c.plain;
    }
}

TEST_F(MessageTest, AGlyphWrapsWhenItReachesTheTextureWidth) {
    LoadFonts();
    struct Case {
        int cursorX, cursorY, endX, endY;
    } cases[] = {{14, 0, 18, 28}, {13, 0, 31, 0}, {15, 0, 18, 28}};
    for (const Case& c : cases) {
        EfMsgText* r = Record(32, 64); // texture 32 wide; 'A' advances 18
        r->cursorX = static_cast<std::int16_t>(c.cursorX);
        EfMsgGlyphPut(1, 'A', r);
        EXPECT_EQ(r->cursorX, c.endX) << c.cursorX;
        EXPECT_EQ(r->cursorY, c.endY) << c.cursorX;
    }
}

TEST_F(MessageTest, CentredLinesAndCentredBlocks) {
    LoadFonts();
    // Lines 33 ("AB") and 18 ("A") wide in a record 300 wide.
    EfMsgText* lines = Record(300, 64);
    EfMsgTextLayout("\tAB\nA", 1, lines);
    EXPECT_EQ(Pixel(lines, 133 + 6, 2), demodata::kFontInk);
    EXPECT_EQ(Pixel(lines, 133 + 5, 2), 0u);
    EXPECT_EQ(Pixel(lines, 141 + 6, 30), demodata::kFontInk);
    EXPECT_EQ(Pixel(lines, 141 + 5, 30), 0u);

    EfMsgText* block = Record(300, 64);
    EfMsgTextLayout("\x07" "AB\nA", 1, block);
    EXPECT_EQ(Pixel(block, 133 + 6, 30), demodata::kFontInk);
    EXPECT_EQ(Pixel(block, 133 + 5, 30), 0u);
}

TEST_F(MessageTest, CentringCountsTheSpacingBetweenLettersButNotAfterTheLast) {
    LoadFonts();
    // 'A' at cursor c: ink from column c + 6, none at c + 5.
    const auto expectA = [](const EfMsgText* r, int c, int row) {
        EXPECT_EQ(Pixel(r, c + 6, row + 2), demodata::kFontInk) << "A at " << c;
        EXPECT_EQ(Pixel(r, c + 5, row + 2), 0u) << "A at " << c;
    };
    // Spacing 4: "AB" is 18 + 4 + 15 = 37 wide and "A" 18, so in a record 300
    // wide the lines start at (300 - 37) / 2 = 131 and (300 - 18) / 2 = 141.
    EfMsgText* lines = Record(300, 64, 4);
    EfMsgTextLayout("\tAB\nA", 1, lines);
    expectA(lines, 131, 0);
    // Drawing adds no spacing: 'B' follows at 131 + 18, its ink from column 1.
    EXPECT_EQ(Pixel(lines, 149 + 1, 2), demodata::kFontInk);
    EXPECT_EQ(Pixel(lines, 149, 2), 0u);
    expectA(lines, 141, 28);

    // A block: every line at (300 - 37) / 2.
    EfMsgText* block = Record(300, 64, 4);
    EfMsgTextLayout("\x07" "AB\nA", 1, block);
    expectA(block, 131, 0);
    expectA(block, 131, 28);
}

TEST_F(MessageTest, CentredLinesMeasureTheirEscapesOnEveryLine) {
    LoadFonts();
    // Line 2 is 0x08 "ff0000" "Hi" measured byte by byte with spacing 1:
    // 0x08 as a space 10, 'f' 11 twice, '0' 14 four times, 'H' 15, 'i' 6 and
    // 8 spacings = 117, so it starts at (300 - 117) / 2 = 91 (139 if the
    // escape were left out of the measure).
    EfMsgText* r = Record(300, 64, 1);
    EfMsgTextLayout("\tHello\n\x08" "ff0000Hi\n", 1, r);
    EfMsgText* ref = Record(300, 64, 1);
    ref->cursorX = 91;
    ref->cursorY = 28;
    EfMsgGlyphPut(1, 'H', ref);
    EfMsgGlyphPut(1, 'i', ref);
    for (int y = 28; y < 52; ++y)
        ASSERT_EQ(std::memcmp(&r->pixels[y * r->texWidth], &ref->pixels[y * ref->texWidth], 300 * 4), 0)
            << "row " << y;

    // The same on a third line after a plain second one.
    EfMsgText* third = Record(300, 96, 1);
    EfMsgTextLayout("\tA\nB\n\x08" "ff0000Hi", 1, third);
    EfMsgText* ref3 = Record(300, 96, 1);
    ref3->cursorX = 91;
    ref3->cursorY = 56;
    EfMsgGlyphPut(1, 'H', ref3);
    EfMsgGlyphPut(1, 'i', ref3);
    for (int y = 56; y < 80; ++y)
        ASSERT_EQ(std::memcmp(&third->pixels[y * third->texWidth], &ref3->pixels[y * ref3->texWidth], 300 * 4), 0)
            << "row " << y;
}

TEST_F(MessageTest, TextBeyondTheTextureIsCut) {
    LoadFonts();
    EfMsgText* r = Record(8, 8);
    EfMsgTextLayout("ABC\nDEF\nGHI", 1, r);
    EfMsgText* left = Record(64, 32);
    left->cursorX = -20;
    left->cursorY = -10;
    EfMsgGlyphPut(1, 'A', left);
    EXPECT_EQ(Pixel(left, 0, 0), 0u);
    EXPECT_EQ(left->cursorX, -2);
}

TEST_F(MessageTest, HexDigitsAndFifteenBitColours) {
    std::uint32_t v = 1;
    const char* text = "ff8080X";
    EXPECT_EQ(EfMsgHexParse(6, text, &v), text + 6);
    EXPECT_EQ(v, 0xFF8080u);
    EXPECT_EQ(EfMsgHexParse(2, text, &v), text + 2);
    EXPECT_EQ(v, 0xFFu);
    const char* none = "zz";
    EXPECT_EQ(EfMsgHexParse(3, none, &v), none);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(EfMsgRgbTo15(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(EfMsgRgbTo15(0xFF0000), 0x7C00);
    EXPECT_EQ(EfMsgRgbTo15(0x000008), 1) << "8 x 32 / 255 = 1.004";
    EXPECT_EQ(EfMsgRgbTo15(0x000007), 0) << "7 x 32 / 255 = 0.88";
}

TEST_F(MessageTest, TheFullKanjiFontLoadsWhole) {
    WriteFonts(0xFF, kKanjiGlyphs); // 3423 cells, larger than the loaders' scratch area
    EfMsgFontsLoad();
    ASSERT_NE(EfMsgFonts[0].glyphs2, nullptr);
    EXPECT_EQ(KanjiCell(0x889F), 458);
    // The last cell: index 3422 = 4374 before the 952 are taken off, row 23, column 50.
    EXPECT_EQ(KanjiCell(0x9840 + 50), 3422);
    EXPECT_EQ(KanjiCell(0x9840 + 51), -1) << "one past the table";
    EXPECT_EQ(EfMsgGlyphAdvance(0x9840 + 50, 0), 23);
}
