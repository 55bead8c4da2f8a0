// The title and main menu screens' tasks frame by frame: the title's logo
// zoom and its skip, its fade toward the dimmed level, and the main menu's
// group slides with the enabled items packed into their slots; and the demo
// data's pictures against where these screens put them.
#include "platform/gpu/dds_file.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/screen_effect.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

class MenuScreenTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        AlphaTitleTaskCreate();
        NewMenuTaskCreate();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) TaskRunLevel(2);
    }
};

TEST_F(MenuScreenTest, TheLogoZoomLasts150FramesAndStartSkipsToItsEnd) {
    AlphaTitleZoomStart();
    Frames(149);
    EXPECT_EQ(AlphaTitleZooming(), 1);
    EXPECT_EQ(AlphaTitle.ready, 1);
    EXPECT_FLOAT_EQ(AlphaTitleAnim.logoScale, 1.0f * 2.0f / 150.0f + 1.0f);
    Frames(1);
    EXPECT_EQ(AlphaTitleZooming(), 0);
    EXPECT_EQ(AlphaTitle.ready, 0);
    EXPECT_FLOAT_EQ(AlphaTitleAnim.displayAlpha, 1.0f);
    EXPECT_FLOAT_EQ(AlphaTitleAnim.logoScale, 1.0f);
    EXPECT_EQ(fadeManagerLevel, 255) << "a white flash at the end";
    EXPECT_EQ(fadeManagerWork.colour, 0xFFFFFFFFu);

    AlphaTitleZoomStart();
    Frames(10);
    AlphaTitleZoomSkip();
    Frames(1);
    EXPECT_EQ(AlphaTitleZooming(), 0) << "the skip lands on the last frame";
}

TEST_F(MenuScreenTest, TheTitleFadesToItsDimLevelBehindTheMenus) {
    AlphaTitle.shown = 1;
    AlphaTitle.pressStartVisible = 1;
    Frames(29);
    EXPECT_EQ(AlphaTitle.ready, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(AlphaTitleAnim.displayAlpha, 1.0f);
    Frames(1);
    EXPECT_EQ(AlphaTitle.ready, 0) << "arrived";
    AlphaTitle.pressStartVisible = 0; // behind the main menu
    Frames(21);
    EXPECT_FLOAT_EQ(AlphaTitleAnim.displayAlpha, 0.3f) << "1.0 to 0.3 in 21 steps of 1/30";
    EXPECT_FLOAT_EQ(AlphaTitleAnim.logoAlpha, 0.3f);
}

// The demo data has the press-start picture of every language the title
// draws one for (French, Spanish, German, Italian): 512 x 32, with the words
// inside the width the title draws of it and nothing beyond.
TEST(TitlePressStartPictures, EveryLanguageHasItsWordsWithinTheDrawnWidth) {
    testsupport::TempDir dir;
    ASSERT_TRUE(demodata::WriteMenuData(dir.path() + "/"));
    const struct {
        const char* file;
        std::uint32_t drawnWidth;
    } pictures[] = {{"pressstart_fr.dds", 340}, {"pressstart_es.dds", 255}, {"pressstart_ge.dds", 280},
                    {"pressstart_it.dds", 250}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        std::ifstream in(dir / (std::string("QXV/pressstartFIGS/") + p.file), std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        platform::gpu::DdsInfo info;
        std::string error;
        ASSERT_TRUE(platform::gpu::ParseDds(bytes.data(), bytes.size(), &info, &error)) << error;
        ASSERT_EQ(info.width, 512u);
        ASSERT_EQ(info.height, 32u);
        ASSERT_EQ(bytes.size(), info.dataOffset + 512u * 32u * 4u);
        std::uint32_t inside = 0, beyond = 0;
        for (std::uint32_t y = 0; y < 32; ++y) {
            for (std::uint32_t x = 0; x < 512; ++x) {
                const std::uint8_t alpha = bytes[info.dataOffset + (y * 512 + x) * 4 + 3];
                if (alpha == 0) continue;
                (x < p.drawnWidth ? inside : beyond) += 1;
            }
        }
        EXPECT_GT(inside, 100u) << "the words are there";
        EXPECT_EQ(beyond, 0u) << "nothing past the drawn width";
    }
}

TEST_F(MenuScreenTest, GroupsSlideInThirtyFramesWithTheEnabledItemsPacked) {
    NewMenu.header.active = 1;
    NewMenuGroup& single = NewMenu.groups[kGroupSingle];
    single.shown = 1;
    single.disabled[1] = 1;
    single.disabled[3] = 1;
    Frames(29);
    EXPECT_EQ(NewMenuMotion[kGroupSingle].step, 174);
    EXPECT_EQ(NewMenu.header.busy, 1);
    Frames(1);
    EXPECT_EQ(NewMenuMotion[kGroupSingle].step, 180);
    EXPECT_EQ(NewMenuMotion[kGroupSingle].visible, 2) << "two enabled items";
    EXPECT_EQ(NewMenu.header.busy, 1);
    // At the end of the path each packed item stands on its slot's target.
    EXPECT_NEAR(NewMenuMotion[kGroupSingle].position[0][0], 160.0f, 0.01f);
    EXPECT_NEAR(NewMenuMotion[kGroupSingle].position[0][1], 200.0f, 0.01f);
    EXPECT_NEAR(NewMenuMotion[kGroupSingle].position[1][0], 240.0f, 0.01f);
    EXPECT_NEAR(NewMenuMotion[kGroupSingle].position[1][1], 300.0f, 0.01f);
    Frames(1);
    EXPECT_EQ(NewMenu.header.busy, 0);
    EXPECT_EQ(single.moving, 0);
    // Retiring the screen flies its groups out.
    NewMenu.header.active = 0;
    Frames(30);
    EXPECT_EQ(NewMenuMotion[kGroupSingle].step, 0);
    EXPECT_EQ(single.shown, 0);
}


// The ink of picture `picture`'s strip in the main menu's strip pictures:
// columns [first, last] about the strip's centre texel 128.
std::pair<int, int> StripInk(int picture) {
    const std::vector<std::uint32_t> texels = demodata::NewMenuStripTexels(picture / 32);
    int first = 256, last = -1;
    const int strip = picture % 32;
    for (int y = strip * 16; y < strip * 16 + 16; ++y)
        for (int x = 0; x < 256; ++x)
            if (texels[static_cast<std::size_t>(y) * 256 + x] >> 24) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The sub-menus of the main menu (single player, two players, extras) with
// every item enabled and slid in: no item's label, normal or lit, reaches
// into a neighbour's ("KART RACE" stands 160 pixels right of "STAGE SELECT"
// on the same row).
TEST_F(MenuScreenTest, TheSubMenusLabelsKeepClearOfEachOther) {
    NewMenu.header.active = 1;
    constexpr int kGroups[3] = {kGroupSingle, kGroupGames, kGroupExtras};
    constexpr int kFirst[3] = {8, 12, 15};
    for (int g = 0; g < 3; ++g) {
        NewMenuGroup& group = NewMenu.groups[kGroups[g]];
        group.shown = 1;
        for (std::int8_t& d : group.disabled) d = 0;
    }
    Frames(31);
    for (int g = 0; g < 3; ++g) {
        const NewMenuGroupMotion& m = NewMenuMotion[kGroups[g]];
        SCOPED_TRACE(testing::Message() << "group " << kGroups[g]);
        ASSERT_GE(m.visible, 3);
        for (int a = 0; a < m.visible; ++a)
            for (int b = a + 1; b < m.visible; ++b)
                for (const int lit : {0, 25}) {
                    const auto inkA = StripInk(kFirst[g] + a + lit), inkB = StripInk(kFirst[g] + b + lit);
                    ASSERT_GE(inkA.second, 0);
                    ASSERT_GE(inkB.second, 0);
                    // Strips are drawn 256 x 16 about their position at full size.
                    const float aLeft = m.position[a][0] - 128 + inkA.first, aRight = m.position[a][0] - 128 + inkA.second + 1;
                    const float bLeft = m.position[b][0] - 128 + inkB.first, bRight = m.position[b][0] - 128 + inkB.second + 1;
                    const bool rowsMeet = std::fabs(m.position[a][1] - m.position[b][1]) < 16.0f;
                    EXPECT_FALSE(rowsMeet && aLeft < bRight && bLeft < aRight)
                        << "items " << kFirst[g] + a << " and " << kFirst[g] + b << (lit ? " lit" : "");
                }
    }
}

// The main list's sixth slot, which the cursor passes over, is drawn (its
// normal and lit pictures 83 and 93, a divider between HELP AND OPTIONS and
// QUIT), narrower than the items' bars around it.
TEST_F(MenuScreenTest, TheMainListsSkippedSlotIsADivider) {
    for (const int picture : {83, 93}) {
        const auto ink = StripInk(picture);
        ASSERT_GE(ink.second, 0) << picture << ": the slot stands empty";
        const auto item = StripInk(4);
        EXPECT_GT(ink.first, item.first) << picture;
        EXPECT_LT(ink.second, item.second) << picture;
    }
}

// The title's logo (cell 7: the 256-row picture about its middle at y 316)
// ends above the press-start cell at y 354.
TEST(TitleDemoPictures, TheLogoEndsAboveThePressStart) {
    const std::vector<std::uint32_t> logo = demodata::TitleLogoTexels();
    ASSERT_EQ(logo.size(), 256u * 256u);
    int lowest = -1;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (logo[static_cast<std::size_t>(y) * 256 + x] >> 24) lowest = y;
    ASSERT_GE(lowest, 0);
    EXPECT_LT(316 - 128 + lowest, 354);
}
} // namespace
