// The title and main menu screens' tasks frame by frame: the title's logo
// zoom and its skip, its fade toward the dimmed level, and the main menu's
// group slides with the enabled items packed into their slots.
#include "platform/gpu/dds_file.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/screen_effect.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/temp_dir.h"

#include <fstream>
#include <iterator>
#include <string>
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

} // namespace
