// The karate HUD drawn for real on OpenGL (SDL's offscreen driver) from the
// demo set's karate picture list: the health bars' fills where they belong
// on both sides, the clock face with its digits, the fighter banner across
// the top and the bout banner met in the middle.
#include "tests/game/gl_draw_fixture.h"

#include "graphics/texture/qz_texture.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_ui.h"
#include "src/text/ef_message.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/karate_lists_writer.h"
#include "tools/testing/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class KarateHudGlTest : public drawtest::GlDrawTest {
  protected:
    void SetUp() override {
        GlDrawTest::SetUp();
        if (IsSkipped()) return;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        savedLanguage_ = TextLanguage;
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
        ASSERT_TRUE(demodata::WriteKarateLists(dir_.path() + "/resource/gd_PC/"));
        TextLanguage = 1;
        TaskDeleteAll();
        AL_ClearTexListRegistry();
        ASSERT_NE(AL_LoadTexList(1, "al_karate_adv_tex_e"), nullptr);
        work_ = {};
        main_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "KarateMainExec");
        KarateMain = &work_;
        KarateMainTask = main_;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            TaskDeleteAll();
            KarateMain = nullptr;
            KarateMainTask = nullptr;
            AL_ReleaseTexLists(1);
            AL_ClearTexListRegistry();
            qzTextureReleaseAll();
            qzTextureTableInit(nullptr);
            qzTextureListInit(nullptr);
            platform::fs::SetBaseDirectory(savedBase_);
            ScreenWidth = savedWidth_;
            ScreenHeight = savedHeight_;
            TextLanguage = savedLanguage_;
        }
        GlDrawTest::TearDown();
    }
    static void DrawAll(Task* main) {
        if (Task* first = main->firstChild)
            for (Task* c = first;; c = c->next) {
                if (c->displayAfterSorted) c->displayAfterSorted(c);
                if (c->next == first) break;
            }
    }
    // Saves the picture beside the test's folder when KARATE_HUD_PNG names a file.
    static void Keep(const std::vector<std::uint32_t>& pixels) {
        const char* path = std::getenv("KARATE_HUD_PNG");
        if (!path) return;
        std::vector<std::uint32_t> argb(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t p = pixels[i]; // A B G R in memory order
            argb[i] = (p & 0xFF000000u) | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
        }
        const demodata::Bytes png = demodata::PngFile(argb, 640, 480);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * 640 + x];
    }
    // Colour channels of a read-back pixel (red in the low byte).
    static int R(std::uint32_t p) { return p & 0xFF; }
    static int G(std::uint32_t p) { return p >> 8 & 0xFF; }
    static int B(std::uint32_t p) { return p >> 16 & 0xFF; }

    testsupport::TempDir dir_;
    std::string savedBase_;
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
    std::uint8_t savedLanguage_ = 0;
    Task* main_ = nullptr;
    KarateMainWork work_{};
};

TEST_F(KarateHudGlTest, BarsClockAndBannersAppearWhereTheyArePlaced) {
    float health0 = 1000.0f, health1 = 1000.0f, spirit0 = 1000.0f, spirit1 = 1000.0f;
    KarateFighterBannerCreate(main_);
    KarateHealthBarCreate(main_, 0, &health0);
    KarateHealthBarCreate(main_, 1, &health1);
    KarateSpiritBarCreate(main_, 0, &spirit0);
    KarateSpiritBarCreate(main_, 1, &spirit1);
    KarateFightClockCreate(main_);
    KarateClockDisplayCreate(main_);
    Task* banner = KarateBoutBannerCreate(main_, 0);
    for (int i = 0; i < 30; ++i)
        TaskRunChildren(banner->parent);
    health1 = 250.0f; // side 1 at a quarter
    work_.secondsLeft = 37;
    ClearScreen();
    DrawAll(main_);
    const std::vector<std::uint32_t> pixels = EndAndRead();
    Keep(pixels);
    // The health fill (yellow) from 261 toward 36 on side 0; side 1 from 379 to 435.
    for (int x : {60, 150, 250}) {
        const std::uint32_t p = At(pixels, x, 49);
        EXPECT_GT(R(p), 0xB0) << x;
        EXPECT_GT(G(p), 0x90) << x;
        EXPECT_LT(B(p), 0x60) << x;
    }
    const std::uint32_t filled = At(pixels, 400, 49), empty = At(pixels, 500, 49);
    EXPECT_GT(G(filled), 0x90);
    EXPECT_LT(G(empty), 0x80) << "past a quarter of side 1's bar its back shows";
    // The spirit fill (blue) under the scale.
    EXPECT_GT(B(At(pixels, 150, 424)), 0xC0);
    EXPECT_GT(B(At(pixels, 500, 424)), 0xC0);
    // The clock face, light, from (276, 29), and the seconds' digits dark on it.
    EXPECT_GT(R(At(pixels, 282, 34)), 0xC0);
    int dark = 0;
    for (int y = 65; y < 105; ++y)
        for (int x = 296; x < 345; ++x)
            dark += R(At(pixels, x, y)) < 0x60;
    EXPECT_GT(dark, 40) << "the digits 3 and 7";
    // The bout banner across the middle of the screen around y 240.
    int bannerPixels = 0;
    for (int x = 170; x < 470; ++x)
        bannerPixels += At(pixels, x, 230) != kClear && At(pixels, x, 250) != kClear;
    EXPECT_GT(bannerPixels, 250);
    EXPECT_EQ(At(pixels, 320, 150), kClear);
}

} // namespace

namespace {

TEST_F(KarateHudGlTest, TheEntryMenuShowsItsTitleWindowAndButtons) {
    KarateTitleBannerCreate(main_);
    KarateMenuWindowCreate(main_, 0, 81);
    Task* list = KarateButtonListCreate(main_, 0);
    ASSERT_NE(list, nullptr);
    work_.cursor = 0;
    for (int i = 0; i < 200; ++i)
        TaskRunChildren(main_);
    ClearScreen();
    DrawAll(main_);
    for (Task* c = list->firstChild;; c = c->next) {
        c->displayAfterSorted(c);
        if (c->next == list->firstChild) break;
    }
    const std::vector<std::uint32_t> pixels = EndAndRead();
    Keep(pixels);
    // The title strip at height 40 from x 68, the window from y 81, the entry
    // button's frame around (320, 178) lit, the leave button's around (320, 358).
    EXPECT_NE(At(pixels, 100, 50), kClear);
    EXPECT_NE(At(pixels, 320, 120), kClear);
    EXPECT_NE(At(pixels, 180, 160), kClear);
    EXPECT_NE(At(pixels, 265, 358), kClear);
    EXPECT_EQ(At(pixels, 320, 300), kClear);
}

// The ticker with the demo set's fonts loaded.
class KarateTickerGlTest : public KarateHudGlTest {
  protected:
    void SetUp() override {
        KarateHudGlTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(demodata::WriteFonts(dir_.path() + "/resource/gd_PC/"));
        EfMsgFontsFree();
        EfMsgFontsLoad();
        EfMsgTexIdMask = 0;
        TextTextureCount = 0;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            TaskDeleteAll();
            EfMsgFontsFree();
        }
        KarateHudGlTest::TearDown();
    }
    // White enough to be a letter's face, not the band or the clear colour.
    static int BrightRows(const std::vector<std::uint32_t>& pixels, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::uint32_t p = At(pixels, x, y);
                if (R(p) > 0xC0 && G(p) > 0xC0 && B(p) > 0xC0) ++n;
            }
        return n;
    }
};

// The ticker's texts keep to their band (y 415 to 447), above the button
// help (y 440 on): a panel taller than the band, here two lines, is cut at
// the band's edges. Rows on each side of both edges are checked.
TEST_F(KarateTickerGlTest, TheTextsKeepToTheirBand) {
    Task* ticker = KarateTickerCreate(main_);
    ASSERT_NE(ticker, nullptr);
    KarateTicker* t = KarateRecordOf<KarateTicker>(ticker);
    t->slot[0].panel = EfMsgPanelCreate("HHHHHHHHHHHH\nHHHHHHHHHHHH", 1, -1, -1);
    ASSERT_NE(t->slot[0].panel, nullptr);
    ASSERT_GT(t->slot[0].panel->texHeight, 447 - 419) << "the panel reaches below the band";
    t->slot[0].offset = 40;
    t->scrollX = 0.0f;
    t->state = 4;
    t->bandAlpha = 255;
    t->textAlpha = 255;
    ClearScreen();
    DrawAll(main_);
    const std::vector<std::uint32_t> pixels = EndAndRead();
    Keep(pixels);
    EXPECT_GT(BrightRows(pixels, 419, 447), 200) << "the text in the band";
    EXPECT_EQ(BrightRows(pixels, 447, 480), 0) << "nothing of the text below the band";
    EXPECT_EQ(BrightRows(pixels, 0, 415), 0) << "nor above it";
    // The band itself, black, from edge to edge.
    for (int x : {1, 320, 638}) {
        EXPECT_EQ(At(pixels, x, 416), 0xFF000000u) << x;
        EXPECT_EQ(At(pixels, x, 413), kClear) << x;
    }
}

} // namespace

// The creature select's pictures (list textures 6 to 8) are stretched over
// whole windows: the select window's rows of creatures and its cursor, the
// entry ports, the parameter window's ability rows. A word on them stands
// over those rows; only the select window's title strip, above its rows,
// says "SELECT". Rows on each side of the strip's edge are checked.
TEST(KarateListPictures, TheSelectWordKeepsToTheStripAboveTheRows) {
    for (const char language : {'j', 'e'}) {
        for (int texture = 6; texture <= 8; ++texture) {
            SCOPED_TRACE(std::string(1, language) + " " + std::to_string(texture));
            const std::vector<std::uint32_t> p = demodata::KarateListPixels(texture, language);
            ASSERT_EQ(p.size(), 256u * 256u);
            int inStrip = 0, below = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    const bool word = p[static_cast<std::size_t>(y) * 256 + x] != p[0];
                    (y < demodata::kKarateSelectTitleRows ? inStrip : below) += word ? 1 : 0;
                }
            EXPECT_EQ(below, 0) << "nothing written over the window's rows";
            if (texture == 7) EXPECT_GT(inStrip, 100) << "the title strip says SELECT";
            else EXPECT_EQ(inStrip, 0);
        }
    }
}
