// The kindergarten's message bar drawn for real on OpenGL (SDL's offscreen
// driver): its text shows over the black strip, opaque or fading, and the
// strip covers the bottom band from edge to edge.
#include "tests/game/gl_draw_fixture.h"

#include "graphics/texture/qz_texture.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_messages.h"
#include "src/petworld/stg_kinder/kinder_msgbar.h"
#include "src/text/ef_message.h"
#include "tools/demodata/font_writer.h"
#include "tools/testing/temp_dir.h"

#include <string>
#include <vector>

namespace {

class KinderBarGlTest : public drawtest::GlDrawTest {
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
        qzTextureTableInit(Low<qzTextureRecord>(kTextureTableRecords));
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        qzTexturesInUse = 0;
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ASSERT_TRUE(demodata::WriteFonts(dir_.path() + "/resource/gd_PC/"));
        EfMsgFontsFree();
        EfMsgFontsLoad();
        EfMsgTexIdMask = 0;
        TextTextureCount = 0;
        TextLanguage = 1;
        TaskDeleteAll();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            TaskDeleteAll();
            EfMsgFontsFree();
            qzTextureReleaseAll();
            qzTextureTableInit(nullptr);
            qzTextureListInit(nullptr);
            platform::fs::SetBaseDirectory(savedBase_);
            ScreenWidth = savedWidth_;
            ScreenHeight = savedHeight_;
        }
        GlDrawTest::TearDown();
    }
    // White enough to be a letter's face, not the strip or the clear colour.
    static int BrightPixels(const std::vector<std::uint32_t>& pixels, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * 640 + x];
                if ((p & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p >> 16 & 0xFF) > 0xC0) ++n;
            }
        return n;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
};

TEST_F(KinderBarGlTest, TheTextShowsOverTheStrip) {
    Task* room = TaskCreate(2, nullptr, "room");
    Task* task = AL_KinderMsgBarCreate(room);
    ASSERT_NE(task, nullptr);
    KinderMsgBar* bar = AL_KinderMsgBarOf(task);
    bar->panel = AL_KinderMsgPanel("HHHH HHHH", &bar->panelWidth, &bar->panelHeight);
    ASSERT_NE(bar->panel, nullptr);
    bar->mode = 4;
    bar->textX = 20.0f;
    bar->textDelay = 0;
    // The strip opaque and fading in, the text opaque.
    for (int alpha : {255, 128}) {
        SCOPED_TRACE(alpha);
        bar->alpha = static_cast<std::uint8_t>(alpha);
        bar->textAlpha = 255;
        ClearScreen();
        AL_KinderMsgBarDisp(task);
        const std::vector<std::uint32_t> pixels = EndAndRead();
        EXPECT_GT(BrightPixels(pixels, 373, 400), 50) << "the text over the strip";
        EXPECT_EQ(BrightPixels(pixels, 0, 368), 0);
        // The strip from the left edge to the right one, and no further down.
        for (int x : {1, 320, 638}) {
            EXPECT_NE(pixels[437 * 640 + x], kClear) << x;
            EXPECT_EQ(pixels[440 * 640 + x], kClear) << x;
        }
        if (alpha == 255) {
            EXPECT_EQ(pixels[430 * 640 + 320], 0xFF000000u) << "an opaque strip is black";
        }
    }
    // Text still waiting its delay: the strip alone.
    bar->alpha = 255;
    bar->textDelay = 3;
    ClearScreen();
    AL_KinderMsgBarDisp(task);
    EXPECT_EQ(BrightPixels(EndAndRead(), 368, 438), 0);
}

} // namespace
