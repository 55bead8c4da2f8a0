// The menu background and the menu veil: the veil's close and open frame by
// frame, the background level's fade, what the background draws in each
// case, and which theme a load takes.
#include "src/frontend/screen_effect.h"

#include "graphics/draw/qz_render_state.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/textures/menu_background_writer.h"
#include "tools/testing/temp_dir.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screentest::Vertex2D;

// Both effects keep their state in globals, so the fixture resets them around each test. Zeroing
// the work structs leaves both effects inactive, and a test then sets the words it needs.
class ScreenEffectTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        screenEffectWork = {};
        fadeManagerWork = {};
        // Dropping the picture puts screenEffectPicture at -1, so a test that draws or loads
        // starts without one left by an earlier test.
        screenEffectFree();
        screenEffectLevel = 0.0f;
        // The background draws nothing in mode 0, so tests start in a mode where it can be seen.
        FrontEndMode = 1;
        MenuTheme = 0;
    }
    void TearDown() override {
        screenEffectFree();
        screenEffectLevel = 0.0f;
        FrontEndMode = 0;
        MenuTheme = 0;
        fadeManagerLevel = 0;
        DrawTest::TearDown();
    }
};

// Creating the task starts with the veil fully closed and the hold filled. The two tables then
// follow one continuous run: the opening ends at level 0, which is where the closing begins.
TEST_F(ScreenEffectTest, TheVeilClosesIn32FramesAndOpens30FramesAfterItsRelease) {
    ASSERT_NE(fadeManagerTaskCreate(), nullptr);
    EXPECT_EQ(fadeManagerLevel, 255);
    EXPECT_EQ(fadeManagerHold, 30);
    EXPECT_EQ(fadeManagerWork.active, 1);
    struct Row {
        int frame, level, busy;
    };
    // Released at frame 0: 30 frames of hold, then 8 a frame down to 0.
    const auto run = [](const std::vector<Row>& rows) {
        // The count restarts with each table while the veil's state carries over. Rows must be in
        // ascending frame order, since the loop can only step forward.
        int frame = 0;
        for (const Row& r : rows) {
            while (frame < r.frame) {
                fadeManagerExec(nullptr);
                ++frame;
            }
            EXPECT_EQ(fadeManagerLevel, r.level) << "frame " << r.frame;
            EXPECT_EQ(fadeManagerWork.busy, r.busy) << "frame " << r.frame;
        }
    };
    fadeManagerWork.active = 0;
    // After 30 held frames, frame 61 has taken 31 steps: 255 - 31 x 8 = 7. Frame 62 would go below
    // zero and stops at 0. Busy is still 1 there because the level moved, and drops one frame
    // later.
    run({{1, 255, 0}, {30, 255, 0}, {31, 247, 1}, {32, 239, 1}, {61, 7, 1}, {62, 0, 1}, {63, 0, 0}});
    // Closing again from 0: 8 a frame, the 32nd step clamped at 255.
    fadeManagerWork.active = 1;
    run({{1, 8, 1}, {31, 248, 1}, {32, 255, 1}, {33, 255, 0}});
    // Closing fills the hold again, so the next release waits its 30 frames as well.
    EXPECT_EQ(fadeManagerHold, 30);
}

TEST_F(ScreenEffectTest, TheVeilIsDrawnInItsColourWithTheLevelAsAlpha) {
    // The colour's own top byte, AA, must not reach the vertices: the level 0x40 takes its place.
    fadeManagerWork.colour = 0xAA102030u;
    fadeManagerLevel = 0;
    fadeManagerDraw(nullptr);
    EXPECT_TRUE(Draws().empty());
    fadeManagerLevel = 0x40;
    // A different blend is set first, so the check below proves that the draw selects alpha
    // blending itself.
    material_.attr = 0x84000000u;
    fadeManagerDraw(nullptr);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Vertices<Vertex2D>(Draws()[0])[0].argb, 0x40102030u);
    EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);
}

TEST_F(ScreenEffectTest, TheBackgroundLevelMovesAThirtiethAFrameWithoutOvershoot) {
    struct Row {
        int active, frames;
        float level;
        int busy;
    };
    // The rows build on each other, with no reset of the level between them: 1 + 28 + 1 frames
    // reach 1.0, and 29 + 1 bring it back to 0. Busy stays 1 on the frame that arrives at either
    // end and clears on the next.
    const Row rows[] = {
        {1, 1, 1.0f / 30.0f, 1}, {1, 28, 29.0f / 30.0f, 1}, {1, 1, 1.0f, 1}, // the 30th clamps
        {1, 1, 1.0f, 0},         {0, 29, 1.0f / 30.0f, 1},  {0, 1, 0.0f, 1}, {0, 1, 0.0f, 0},
    };
    for (const Row& r : rows) {
        screenEffectWork.active = r.active;
        for (int i = 0; i < r.frames; ++i) screenEffectFade(nullptr);
        EXPECT_NEAR(screenEffectLevel, r.level, 1e-5f);
        EXPECT_EQ(screenEffectWork.busy, r.busy);
    }
    // Exact, unlike the tolerant checks above: repeated thirtieths pick up rounding error, and the
    // clamp has to remove it, since the background is skipped at level zero.
    EXPECT_EQ(screenEffectLevel, 0.0f);
}

TEST_F(ScreenEffectTest, TheBackgroundDrawsItsEightTilesOnlyOutsideTheTitleAndAboveLevelZero) {
    struct Case {
        int mode;
        float level;
        std::size_t draws;
    };
    // Mode 0 draws nothing even at full level, and mode 1 nothing at level 0. A half level already
    // gives all eight tiles.
    const Case cases[] = {{0, 1.0f, 0}, {1, 0.0f, 0}, {1, 0.5f, 8}, {3, 1.0f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        rec()->ClearCalls();
        FrontEndMode = c.mode;
        screenEffectLevel = c.level;
        screenEffectDraw(nullptr);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), c.draws);
        for (const auto& d : draws) EXPECT_FLOAT_EQ(Vertices<Vertex2D>(d)[0].z, -12000.0f);
        for (float v : ConstantColor) EXPECT_EQ(v, 0.0f);
    }
    // The draw in mode 1 loaded the theme's pictures lazily.
    EXPECT_EQ(screenEffectPicture, 0);
}

TEST_F(ScreenEffectTest, ALoadTakesTheThemeAndASavedThemeOutsideTheTableDrawsTheFirst) {
    struct Case {
        std::uint8_t theme;
        int picture;
    };
    // Theme 10 is the last one accepted; 11 and 255 fall back to picture 0. The repeated 10 loads
    // the theme already in place, and the closing 4 shows that a fallback does not stick.
    const Case cases[] = {{0, 0}, {10, 10}, {10, 10}, {11, 0}, {255, 0}, {4, 4}};
    for (const Case& c : cases) {
        MenuTheme = c.theme;
        screenEffectLoad(1);
        EXPECT_EQ(screenEffectPicture, c.picture) << int(c.theme);
    }
    screenEffectFree();
    EXPECT_EQ(screenEffectPicture, -1);
}

TEST_F(ScreenEffectTest, TheRowLoadAndFreeFollowTheLoadedWordAndTheResetKeepsIt) {
    screenEffectRowLoad();
    EXPECT_EQ(screenEffectWork.loaded, 1);
    EXPECT_EQ(screenEffectPicture, 0);
    screenEffectWork.active = 1;
    screenEffectLevel = 0.7f;
    // The reset drops the picture, level and active word but leaves loaded at 1, so that word
    // alone does not prove a picture is present. The row's free is what clears it.
    screenEffectReset();
    EXPECT_EQ(screenEffectWork.loaded, 1);
    EXPECT_EQ(screenEffectWork.active, 0);
    EXPECT_EQ(screenEffectLevel, 0.0f);
    EXPECT_EQ(screenEffectPicture, -1);
    screenEffectRowFree();
    EXPECT_EQ(screenEffectWork.loaded, 0);
}

TEST_F(ScreenEffectTest, AWideWindowDrawsTheWidePictureAcrossTheWindowFromTheDemoData) {
    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    QXVDataFolderSet("..");
    ASSERT_TRUE(demodata::WriteMenuBackgrounds(dir / "resource/gd_PC/"));
    // The device is reopened at 16:9 before the first draw, because that draw loads the picture.
    Close();
    ASSERT_TRUE(Open(1280, 720));
    rec()->ClearCalls();
    screenEffectLevel = 0.0f;
    screenEffectDraw(nullptr); // loads the picture, draws nothing at level 0
    EXPECT_EQ(screenEffectPicture, 0);
    EXPECT_TRUE(Draws().empty());
    screenEffectLevel = 0.2f;
    screenEffectDraw(nullptr);
    const auto draws = Draws();
    // One draw spans the whole window here, in place of the eight tiles.
    ASSERT_EQ(draws.size(), 1u);
    // Aspect 16:9 over 4:3 = 4/3: x = -320 / 3, width 640 x 4/3, s up to
    // 640 x 4/3 / 1024 = 0.8333.
    const auto* v = Vertices<Vertex2D>(draws[0]);
    // The vertices carry x multiplied by z, so dividing gives back the virtual screen position.
    // The extremes are gathered over all four corners, which makes the check independent of their
    // order.
    float minX = 1e9f, maxX = -1e9f, maxS = 0.0f;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, v[i].x / v[i].z);
        maxX = std::max(maxX, v[i].x / v[i].z);
        maxS = std::max(maxS, v[i].s);
    }
    EXPECT_NEAR(minX, -320.0f / 3.0f, 1e-2f);
    EXPECT_NEAR(maxX - minX, 640.0f * 4.0f / 3.0f, 1e-2f);
    EXPECT_NEAR(maxS, 640.0f * 4.0f / 3.0f / 1024.0f, 1e-4f);
    EXPECT_EQ(v[0].argb, 0xFFFFFFFFu); // opaque whatever the level
    screenEffectFree();
    platform::fs::SetBaseDirectory(savedBase);
}

} // namespace

namespace {

// The menu theme is the save record's row-select byte: a theme chosen on the
// options screen goes into the record, and a record taken into the game
// brings its theme back.
TEST(MenuThemeRecord, TheThemeIsKeptInTheSaveRecord) {
    // This test runs without the fixture, so it saves the record, its staging copy and the globals
    // itself and puts them back at the end.
    const std::vector<std::uint8_t> data(SaveRecordData, SaveRecordData + kSaveRecordSize);
    const std::vector<std::uint8_t> staging(SaveRecordStaging, SaveRecordStaging + kSaveRecordSize);
    const std::uint8_t theme = MenuTheme;
    const std::uint16_t emblems = EmblemCount;

    MenuTheme = 4;
    SaveRecordCollect();
    EXPECT_EQ(SaveRecordData[kSaveRecordRowSelect], 4);
    EXPECT_EQ(SaveRecordStaging[kSaveRecordRowSelect], 4);

    // Only the staging copy changes, while the record still holds 4. Getting 9 back shows that
    // applying reads from staging.
    SaveRecordStaging[kSaveRecordRowSelect] = 9;
    SaveRecordApply();
    EXPECT_EQ(MenuTheme, 9);

    std::copy(data.begin(), data.end(), SaveRecordData);
    std::copy(staging.begin(), staging.end(), SaveRecordStaging);
    MenuTheme = theme;
    EmblemCount = emblems;
}

} // namespace
