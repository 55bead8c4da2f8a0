// The title and main menu screens' tasks frame by frame: the title's logo
// zoom and its skip, its fade toward the dimmed level, and the main menu's
// group slides with the enabled items packed into their slots.
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/screen_effect.h"
#include "tests/game/draw_fixture.h"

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
