// The pet menus' rectangles drawn for real on OpenGL (SDL's offscreen
// driver): a rectangle covers its own pixels of the 640 x 480 screen, at a
// priority in front of -1 and one behind it, and nothing outside them; and
// the warning window of a damaged garden file, its words whole inside its
// frame in a frame of one view and of two.
#include "tests/game/gl_draw_fixture.h"

#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/core/camera_view.h"
#include "src/core/pad.h"
#include "src/core/viewport.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_warn.h"
#include "src/petworld/text/al_msg_win.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/pet_world_set.h"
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

// The notice of a damaged garden file set aside: warning messages 59 and 61
// and the kept file's name, typed in, then drawn as the display pass draws
// it in a frame of one view and in each pass of a frame of two views (each
// with its half of the screen). The frame is where the window was opened,
// every word lies inside it, and no line has scrolled away.
TEST_F(PetMenuGlTest, TheDamagedGardenNoticeShowsWholeInsideItsFrame) {
    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    const std::uint8_t savedLanguage = TextLanguage;
    const ConsolePadRecord* savedPad = PadSource[0];
    ConsolePadRecord pad{};
    PadSource[0] = &pad;
    platform::fs::SetBaseDirectory(dir.path());
    QXVDataFolderSet("..");
    ASSERT_TRUE(demodata::WriteFonts(dir.path() + "/resource/gd_PC/"));
    dir.Write("resource/gd_PC/Message/MsgAlWarn_e.prs", demodata::MessageFile(demodata::PetWarnMessages('e')));
    TextLanguage = 1;
    AL_MsgSystemInit();
    AL_MsgWarnInit();
    GardenTaskWork work{};
    AL_GardenSetAsideNotice(&work, "ZENTHRA__ALF.damaged");
    for (int frame = 0; frame < 400; ++frame)
        AL_MsgWarnExec(AL_MsgWarnTask);
    const AL_MsgWarnSlot& slot = AL_MsgWarnSlots[0];
    ASSERT_TRUE(slot.open && slot.shown && slot.win);
    EXPECT_EQ(slot.win->shownCount, 3) << "all three texts typed in";
    EXPECT_EQ(slot.win->scroll, 0.0f) << "no line scrolled out of the window";
    EXPECT_EQ(slot.win->queuedCount, 1) << "the button wait left";
    const int left = static_cast<int>(slot.x), top = static_cast<int>(slot.y);
    const int right = static_cast<int>(slot.x + slot.width), bottom = static_cast<int>(slot.y + slot.height);

    // The frame alone, on the whole screen.
    ClearScreen();
    AL_MsgWarnFrameDraw(slot.x, slot.y, slot.width, slot.height, 1.0f);
    const std::vector<std::uint32_t> frameOnly = EndAndRead();
    const ViewportRect halves[2] = {{0.0f, 0.0f, 640.0f, 240.0f, 320.0f, 120.0f, 320.0f, 360.0f},
                                    {0.0f, 240.0f, 640.0f, 480.0f, 320.0f, 360.0f, 320.0f, 120.0f}};
    for (int views : {1, 2}) {
        SCOPED_TRACE(views);
        ClearScreen();
        for (int v = 0; v < views; ++v) {
            CameraViewIndex = v;
            if (views == 1) {
                ViewportReset();
            } else {
                ViewportSet(&halves[v]);
                ViewportApply(1);
            }
            AL_MsgWarnDisp(nullptr);
        }
        CameraViewIndex = 0;
        ViewportReset();
        const std::vector<std::uint32_t> pixels = EndAndRead();
        const Box b = DrawnBox(pixels);
        EXPECT_EQ(b.left, left);
        EXPECT_EQ(b.right, right);
        EXPECT_EQ(b.top, top);
        EXPECT_EQ(b.bottom, bottom);
        // The words: what differs from the frame alone, inside the text area.
        int words = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
                if (pixels[i] == frameOnly[i]) continue;
                ++words;
                if (x < left + 16 || x >= right - 16 || y < top + 16 || y >= bottom - 16) ++outside;
            }
        EXPECT_GT(words, 1500) << "the words of three texts";
        EXPECT_EQ(outside, 0);
    }
    while (AL_MsgWarnUsers() > 0)
        AL_MsgWarnRelease();
    AL_MsgSystemRelease();
    PadSource[0] = savedPad;
    TextLanguage = savedLanguage;
    platform::fs::SetBaseDirectory(savedBase);
}

} // namespace
