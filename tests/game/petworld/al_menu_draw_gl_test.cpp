// The pet menus' rectangles drawn for real on OpenGL (SDL's offscreen
// driver): a rectangle covers its own pixels of the 640 x 480 screen, at a
// priority in front of -1 and one behind it, and nothing outside them.
#include "tests/game/gl_draw_fixture.h"

#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/text/al_msg_font.h"
#include "tools/demodata/font_writer.h"
#include "tools/testing/temp_dir.h"

#include <string>
#include <vector>

namespace {

class PetMenuGlTest : public drawtest::GlDrawTest {
  protected:
    void SetUp() override {
        GlDrawTest::SetUp();
        if (IsSkipped()) return;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        LookAhead();
        qzMtxIdentityTop();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ScreenWidth = savedWidth_;
            ScreenHeight = savedHeight_;
        }
        GlDrawTest::TearDown();
    }
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
};

TEST_F(PetMenuGlTest, ARectangleCoversItsScreenPixels) {
    // Priorities 0.5 (depth -1.007) and -1.2 (the level bar's back, -2.21).
    for (float priority : {0.5f, -1.2f}) {
        ClearScreen();
        // Alpha, blue, green, red: opaque red.
        AL_MenuDrawRect(0xFF0000FFu, 100.0f, 50.0f, 300.0f, 150.0f, priority);
        const std::vector<std::uint32_t> pixels = EndAndRead();
        const Box b = DrawnBox(pixels);
        EXPECT_EQ(b.left, 100) << priority;
        EXPECT_EQ(b.right, 300) << priority;
        EXPECT_EQ(b.top, 50) << priority;
        EXPECT_EQ(b.bottom, 150) << priority;
        EXPECT_EQ(pixels[100 * 640 + 200], 0xFFFF0000u) << priority;
    }
}

// The message font's text at the nearest depth the corridor's labels use
// (-1) and one a little further back.
TEST_F(PetMenuGlTest, MessageTextShowsInItsBox) {
    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    QXVDataFolderSet("..");
    ASSERT_TRUE(demodata::WriteFonts(dir.path() + "/resource/gd_PC/"));
    AL_MsgColorTable[0] = 0xFFFFFFFFu;
    AL_MsgSystemInit();
    const std::uint16_t codes[] = {'H', 'H', 'H', 0};
    AL_MsgText text{};
    ASSERT_EQ(AL_MsgTextCreate(codes, &text, 1000), 1);
    for (float depth : {-1.0f, -1.5f}) {
        ClearScreen();
        AL_MsgTextDraw(&text, 100.0f, 200.0f, depth);
        const Box b = DrawnBox(EndAndRead());
        EXPECT_GE(b.left, 100) << depth;
        EXPECT_LT(b.left, 110) << depth;
        EXPECT_GE(b.top, 200) << depth;
        EXPECT_LE(b.bottom, 224) << depth;
        EXPECT_GT(b.right, b.left + 20) << depth;
    }
    AL_MsgTextFree(&text);
    AL_MsgSystemRelease();
    platform::fs::SetBaseDirectory(savedBase);
}

} // namespace
