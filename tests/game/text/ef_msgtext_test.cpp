// Text panels: texture sizes, buffer alignment, panels too large for their
// buffer refused, the texture id pool, the uploaded texture's pixels, panels
// that own their buffer, and a thousand panels made and freed with no growth.
#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texture.h"
#include "platform/arena/low_arena.h"
#include "tests/game/text/message_fixture.h"

#include <string>
#include <vector>

namespace {

// The texel at (x, y) of the panel's uploaded texture.
std::uint32_t Texel(const EfMsgText* panel, int x, int y) {
    const qzTextureDesc* desc = qzTextureDescGet(panel->textureId);
    // Every failure gives 0xDEADBEEF, which cannot pass for the 0 that the tests expect of a blank
    // texel.
    if (!desc || !desc->texture) return 0xDEADBEEFu;
    Magic::RenderCore::TextureLock lock;
    if (!desc->texture->Lock(0, Magic::RenderCore::LockMode::ReadOnly, &lock)) return 0xDEADBEEFu;
    std::uint32_t v;
    // Rows lie lock.pitch bytes apart, which need not be the width times 4, so the row step must
    // not be worked out from texWidth.
    std::memcpy(&v, static_cast<const unsigned char*>(lock.bits) + y * lock.pitch + x * 4, 4);
    desc->texture->Unlock();
    return v;
}

} // namespace

TEST_F(MessageTest, TextureSidesAreThePowerOfTwoAtLeastEight) {
    // The sides sit on and just past the powers of two: 8 stays 8 and 9 goes to 16, while 0 and 5
    // are raised to the floor of 8.
    struct Case {
        int side, tex;
    } cases[] = {{0, 8}, {5, 8}, {8, 8}, {9, 16}, {52, 64}, {64, 64}, {65, 128}, {500, 512}, {512, 512}, {513, 1024}};
    for (const Case& c : cases) {
        EfMsgText r{};
        // No buffer is given, so this also shows that the texture sides are worked out for a panel
        // without pixels.
        EfMsgTextInit(&r, 0, 0, c.side, c.side, 102, nullptr, 0, -1, -1, 0);
        EXPECT_EQ(r.texWidth, c.tex) << c.side;
        EXPECT_EQ(r.texHeight, c.tex) << c.side;
    }
    EfMsgText r{};
    TextLanguage = 0;
    // A spacing of -1 asks for the language's default and colour 0 becomes 0xFFFF. In the second
    // call below, the explicit line spacing 2 and colour 0x8123 are kept as given.
    EfMsgTextInit(&r, 70, 352, 10, 20, 102, nullptr, 0, -1, -1, 0);
    EXPECT_EQ(r.letterSpacing, 1) << "Japanese";
    EXPECT_EQ(r.lineSpacing, 4);
    EXPECT_EQ(r.colour15, 0xFFFF);
    EXPECT_EQ(r.frameY, 352);
    EXPECT_EQ(r.frameHeight, 20);
    TextLanguage = 1;
    EfMsgTextInit(&r, 0, 0, 10, 20, 102, nullptr, 0, -1, 2, 0x8123);
    EXPECT_EQ(r.letterSpacing, 0);
    EXPECT_EQ(r.lineSpacing, 2);
    EXPECT_EQ(r.colour15, 0x8123);
}

TEST_F(MessageTest, AGivenBufferIsAlignedThenCleared) {
    auto* block = static_cast<unsigned char*>(Low(4096));
    // Rounds up to a multiple of 32: a remainder of 8 adds 24, and the outer % 32 turns the 32 of
    // an already aligned block into 0.
    unsigned char* base = block + (32 - reinterpret_cast<std::uintptr_t>(block) % 32) % 32;
    std::memset(block, 0xAB, 4096);
    EfMsgText r{};
    // The start is 16 bytes off alignment on purpose, and the size is what remains of the block
    // from there.
    EfMsgTextInit(&r, 0, 0, 8, 8, 102, base + 0x10, 4096 - 0x10 - (base - block), -1, -1, 0);
    // The start moves up from 0x10 to 0x20. The 8 x 8 panel then clears 256 bytes, so base[0x11F]
    // is the last zero and base[0x120] keeps its 0xAB.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(r.pixels), base + 0x20);
    EXPECT_EQ(base[0x1F], 0xAB) << "below the moved start";
    EXPECT_EQ(base[0x20 + 8 * 8 * 4 - 1], 0);
    EXPECT_EQ(base[0x20 + 8 * 8 * 4], 0xAB) << "past texWidth x texHeight pixels";
    EfMsgTextInit(&r, 0, 0, 8, 8, 102, base, 4096 - (base - block), -1, -1, 0);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(r.pixels), base);
}

TEST_F(MessageTest, APanelLargerThanItsBufferIsRefused) {
    unsigned char* area = TextWorkArea();
    ASSERT_NE(area, nullptr);
    // 512 x 512 and 8192 x 32 both need 1 MiB at 4 bytes a pixel, and one more pixel of width
    // doubles that. 60000 rounds up to 65536, and 65536 x 65536 x 4 is 2^34, which is 0 in 32
    // bits, so a size check done in 32-bit arithmetic would accept it.
    struct Case {
        int width, height;
        bool fits;
    } cases[] = {{512, 512, true}, {513, 512, false}, {512, 513, false}, {8192, 32, true}, {8193, 32, false},
                 {60000, 60000, false}};
    for (const Case& c : cases) {
        // Painted afresh for each case, so a clear that runs past the work area shows up in the
        // case that caused it.
        std::memset(area + kTextWorkAreaSize, 0x5A, 64);
        EfMsgText r{};
        EfMsgTextInit(&r, 0, 0, c.width, c.height, 102, area, kTextWorkAreaSize, -1, -1, 0);
        EXPECT_EQ(r.pixels != nullptr, c.fits) << c.width << " x " << c.height;
        EXPECT_EQ(area[kTextWorkAreaSize], 0x5A) << c.width << " x " << c.height;
    }
    EfMsgText own{};
    EXPECT_EQ(EfMsgTextInitOwnBuffer(&own, 1024, 512, 102, 0), nullptr);

    // A long line: 400 'W's measure 8800 wide, a 16384-wide texture.
    LoadFonts();
    std::memset(area + kTextWorkAreaSize, 0x5A, 64);
    // The caller still gets a record, with its width measured but without pixels or texture, so it
    // has to check for those and still free the panel.
    EfMsgText* panel = EfMsgPanelCreate(std::string(400, 'W').c_str(), 1, -1, -1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width, 8801);
    EXPECT_EQ(panel->pixels, nullptr);
    EXPECT_EQ(panel->texture, nullptr);
    EXPECT_EQ(area[kTextWorkAreaSize], 0x5A);
    EfMsgPanelFree(panel);
    EXPECT_EQ(EfMsgTexIdMask, 0u);
}

TEST_F(MessageTest, PanelsTakeTheSixtyFourIdsInTurn) {
    LoadFonts();
    std::vector<EfMsgText*> panels;
    for (int i = 0; i < 64; ++i) {
        panels.push_back(EfMsgPanelCreate("A", 1, -1, -1));
        ASSERT_NE(panels.back(), nullptr);
        EXPECT_EQ(panels.back()->textureId, 102 + i);
    }
    EXPECT_EQ(TextTextureCount, 64);
    EXPECT_EQ(EfMsgPanelCreate("A", 1, -1, -1), nullptr);
    // Frees an id from the middle of the full range, so the next panel can only get 140.
    EfMsgPanelFree(panels[140 - 102]);
    EfMsgText* again = EfMsgPanelCreate("B", 1, -1, -1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->textureId, 140);
    // The old pointer in this slot is already freed; replacing it lets the loop below free each of
    // the 64 panels once.
    panels[140 - 102] = again;
    for (EfMsgText* p : panels) EfMsgPanelFree(p);
    EXPECT_EQ(TextTextureCount, 0);
    EXPECT_EQ(EfMsgTexIdMask, 0u);

    EfMsgTexIdFree(101); // not a panel id: the mask stays as it is
    // The last panel id is 102 + 63 = 165, so 166 is the first one past the range.
    EfMsgTexIdFree(166);
    EXPECT_EQ(EfMsgTexIdMask, 0u);
}

TEST_F(MessageTest, APanelsTextureHoldsItsLaidOutText) {
    LoadFonts();
    EfMsgText* panel = EfMsgPanelCreate("AB", 1, -1, -1);
    ASSERT_NE(panel, nullptr);
    // 'A' advances 18 and 'B' 15, which makes 33. The sides 34 and 28 then round up to a 64 x 32
    // texture.
    EXPECT_EQ(panel->width, 33 + 1) << "the measured width + 1";
    EXPECT_EQ(panel->height, 28);
    EXPECT_EQ(panel->texWidth, 64);
    EXPECT_EQ(panel->texHeight, 32);
    ASSERT_NE(panel->texture, nullptr);
    EXPECT_EQ(Texel(panel, 6, 2), demodata::kFontInk);
    EXPECT_EQ(Texel(panel, 5, 2), 0u);
    // 'B' starts at 18 and its ink one column in, at 19; the ink of 'A' starts six columns in.
    // Checking the blank column before each pins the position exactly.
    EXPECT_EQ(Texel(panel, 19, 2), demodata::kFontInk);
    EXPECT_EQ(Texel(panel, 18, 2), 0u);
    EXPECT_EQ(Texel(panel, 6, 28 + 2), 0u) << "one line only";
    EfMsgPanelFree(panel);
}

TEST_F(MessageTest, ACentredPanelWithLetterSpacingCentresEachLineOnItsLetters) {
    LoadFonts();
    // Spacing 3: "AB" measures 18 + 3 + 15 = 36 and "A" 18; the panel is the
    // widest + 1 = 37 wide, and its lines start at (37 - 36) / 2 = 0 and
    // (37 - 18) / 2 = 9.
    EfMsgText* panel = EfMsgPanelCreate("\tAB\nA", 1, 3, -1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width, 37);
    EXPECT_EQ(panel->height, 56);
    ASSERT_NE(panel->texture, nullptr);
    EXPECT_EQ(Texel(panel, 0 + 6, 2), demodata::kFontInk);
    EXPECT_EQ(Texel(panel, 0 + 5, 2), 0u);
    // Measuring counts the spacing of 3 but drawing does not: otherwise this ink would start at 18
    // + 3 + 1 = 22.
    EXPECT_EQ(Texel(panel, 18 + 1, 2), demodata::kFontInk) << "'B' right after 'A': no spacing drawn";
    EXPECT_EQ(Texel(panel, 18, 2), 0u);
    // The second line begins 28 rows down and 9 columns in, so the ink of its 'A' starts at column
    // 15, row 30.
    EXPECT_EQ(Texel(panel, 9 + 6, 28 + 2), demodata::kFontInk);
    EXPECT_EQ(Texel(panel, 9 + 5, 28 + 2), 0u);
    EfMsgPanelFree(panel);
}

TEST_F(MessageTest, APanelWithItsOwnBufferFreesItOnce) {
    LoadFonts();
    EfMsgText r{};
    EfMsgTextCreate(&r, "AB", 1);
    ASSERT_NE(r.ownBuffer, nullptr);
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.textureId, 102);
    EXPECT_EQ(Texel(&r, 6, 2), demodata::kFontInk);
    // Kept because the release nulls the field, and the block's mark is read through this pointer
    // afterwards.
    std::uint32_t* buffer = r.ownBuffer;
    EfMsgTextRelease(&r);
    EXPECT_EQ(r.ownBuffer, nullptr);
    EXPECT_EQ(r.pixels, nullptr);
    EXPECT_EQ(r.texture, nullptr);
    EXPECT_EQ(MemBlockMark(buffer), kBlockMarkFreed);
    EfMsgTextRelease(&r); // a second release finds nothing to clear or free
    EXPECT_EQ(TextTextureCount, 0);
    // The texture id is handed back by a call of its own, after the release here and before it in
    // the cycle below.
    EfMsgTexIdFree(r.textureId);
}

TEST_F(MessageTest, AThousandPanelsLeaveNothingBehind) {
    LoadFonts();
    auto cycle = [] {
        EfMsgText* p = EfMsgPanelCreate("Hello\nWorld", 1, -1, -1);
        ASSERT_NE(p, nullptr);
        EfMsgPanelFree(p);
        EfMsgText own{};
        EfMsgTextCreate(&own, "Hi", 1);
        EfMsgTexIdFree(own.textureId);
        EfMsgTextRelease(&own);
        // Run in every cycle so that releases still waiting are not counted as growth.
        DeferredReleaseTick(1);
    };
    // One cycle before the baseline keeps anything allocated only on first use out of the
    // comparison.
    cycle();
    const platform::LowArenaStats before = platform::LowArenaGetStats();
    const std::size_t textures = LiveTextures();
    for (int i = 0; i < 1000; ++i) cycle();
    const platform::LowArenaStats after = platform::LowArenaGetStats();
    EXPECT_EQ(after.inUse, before.inUse);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(LiveTextures(), textures);
    EXPECT_EQ(TextTextureCount, 0);
    EXPECT_EQ(qzTexturesInUse, 0);
}
