// The control map and how-to-play pages: both step machines in the front end
// and over a stage, paging limits by language, the title's size on a 4:3
// window, and pictures that failed to load left out of the frame.
#include "src/frontend/help_screens.h"

#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/player/player.h"
#include "src/stage/pause_menu.h"
#include "graphics/texture/qxv_texture_load.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/help_screens_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern QXVTexBinding* MenuButtonPicture;

namespace help_screens_test {

// Stand-ins for loaded pictures: only compared, never drawn or released.
char g_fakePictures[32];
// Gives the address of byte i in g_fakePictures, so each index from 0 to 31 yields its own
// non-null pointer that sprites can be matched against. There is no picture behind it.
QXVTexBinding* Fake(int i) { return reinterpret_cast<QXVTexBinding*>(&g_fakePictures[i]); }

void NoRowWork() {}

// The screens keep their steps, pages, fades and pictures in globals, so the fixture saves what it
// changes, starts each test from zeroed state and puts the saved values back. Tests then do not
// depend on the order they run in.
class HelpScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        // The copy must come before the loop below, which overwrites each row's load and free
        // pointers. Taken later, it would restore NoRowWork instead of the real functions.
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        // The rows' own loads would read picture files: only their switching
        // is of interest here.
        for (MenuEntry& e : MenuTable) e.load = e.free = NoRowWork;
        savedLanguage_ = TextLanguage;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        savedInputWay_ = InputWay[0];
        savedFog_ = qzFog.colour;
        savedButton_ = MenuButtonPicture;
        savedTwoPlayer_ = TwoPlayerMode;
        savedSecond_ = SecondPlayer;
        std::memset(GamePads, 0, sizeof GamePads);
        ClearScreens();
        FrontEndMode = 0;
        FrontEndStep = 0;
    }
    // The menu table goes back only after the page is closed and the tasks are deleted, so until
    // then a row's load or free is still NoRowWork.
    void TearDown() override {
        // The stand-ins must not reach a release.
        ControlMapPictures = {};
        for (QXVTexBinding*& p : HowToPlayPictures) p = nullptr;
        ClearScreens();
        PcPageClose(21);
        TaskDeleteAll();
        DeferredReleaseTick(1);
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        TextLanguage = savedLanguage_;
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
        InputWay[0] = savedInputWay_;
        qzFog.colour = savedFog_;
        MenuButtonPicture = savedButton_;
        TwoPlayerMode = savedTwoPlayer_;
        SecondPlayer = savedSecond_;
        std::memset(GamePads, 0, sizeof GamePads);
        FrontEndMode = 0;
        FrontEndStep = 0;
    }
    static void ClearScreens() {
        ControlMapWork = {};
        HowToPlayWork = {};
        HelpScreenStep = 0;
        HelpScreenInStage = 0;
        HelpScreenAnswer = 0;
        ControlMapLoaded = 0;
        HowToPlayLoaded = 0;
        HowToPlayPage = 0;
        screenEffectWork = {};
        screenEffectLevel = 0.0f;
    }
    // One front-end frame of page `mode` with `press` newly pressed.
    static void PageFrame(int mode, std::uint32_t press = 0) {
        // The press is set before the input call and cleared after the update, so it lasts exactly
        // one frame. The update must answer 0 on every such frame, including the one where the
        // page hands FrontEndMode back.
        GamePads[0].pressed = press;
        PcPageInput(mode);
        PcPageDraw(mode);
        EXPECT_EQ(PcPageUpdate(mode), 0);
        GamePads[0].pressed = 0;
    }
    // Frames until the machine reaches step 2 (the fade-in over).
    static int PageFramesToStep2(int mode) {
        int frames = 0;
        // The limit of 100 turns a machine that never gets to step 2 into a failed check instead
        // of an endless loop. If step 2 is already reached, no frame runs and the result is 0.
        while (HelpScreenStep != 2 && frames < 100) {
            PageFrame(mode);
            ++frames;
        }
        return frames;
    }
    MenuEntry savedTable_[kMenuRows];
    std::uint8_t savedLanguage_ = 0;
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
    int savedInputWay_ = 0;
    std::uint32_t savedFog_ = 0;
    QXVTexBinding* savedButton_ = nullptr;
    std::uint8_t savedTwoPlayer_ = 0, savedSecond_ = 0;
};

TEST_F(HelpScreensTest, TheFrontEndControlMapFadesInWaitsForCancelFadesOutAndReopensTheHelpPanel) {
    FrontEndMode = 21;
    // A colour other than black, so that both the change to black on opening and the return on
    // closing can be seen.
    qzFog.colour = 0xFF336699u;
    PageFrame(21, kMenuBack); // a cancel in the first frame is not read yet
    for (int row = 0; row < kMenuRows; ++row)
        EXPECT_EQ(MenuTable[row].enabled, row == 11 || row == 17 || row == 22 ? 1 : 0) << "row " << row;
    EXPECT_EQ(qzFog.colour, 0xFF000000u) << "the fog turns black";
    EXPECT_EQ(ControlMapWork.shown, 1);
    EXPECT_EQ(screenEffectWork.active, 1);
    EXPECT_EQ(HelpScreenStep, 1);

    // Cancel while the fade still rises is not read.
    PageFrame(21, kMenuBack);
    EXPECT_EQ(HelpScreenStep, 1);
    const int frames = PageFramesToStep2(21);
    // Two frames have already run before this count starts, so the range covers only those still
    // needed to reach step 2.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    // Compared exactly: the fade has to end on 1.0 itself, not merely close to it.
    EXPECT_EQ(ControlMapWork.fade, 1.0f);

    // Left and right page nothing here; cancel ends and the fade goes out.
    PageFrame(21, kMenuLeft | kMenuRight);
    EXPECT_EQ(HelpScreenStep, 2);
    PageFrame(21, kMenuBack);
    EXPECT_EQ(HelpScreenStep, 3);
    // The shown flag drops in the cancel frame itself, while FrontEndMode stays 21 until the fade
    // has run out.
    EXPECT_EQ(ControlMapWork.shown, 0);
    int out = 0;
    while (FrontEndMode == 21 && out < 100) {
        PageFrame(21);
        ++out;
    }
    EXPECT_GE(out, 29);
    EXPECT_LE(out, 32);
    EXPECT_EQ(ControlMapWork.fade, 0.0f);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(FrontEndStep, 15) << "the help panel";
    EXPECT_EQ(qzFog.colour, 0xFF336699u) << "the fog colour is put back";

    // Opened again, the page starts over.
    FrontEndMode = 21;
    // ClearScreens is not called before this, so the page has to reset the step left over from its
    // first run by itself.
    PageFrame(21);
    EXPECT_EQ(HelpScreenStep, 1);
    EXPECT_EQ(MenuTable[22].enabled, 1);
}

TEST_F(HelpScreensTest, TheLastHowToPlayPageIs22InJapaneseAnd21Otherwise) {
    struct Row {
        // The last page is a zero-based index: 22 means that language 0 has 23 pages, and 21 means
        // 22 pages.
        int language, last;
    } rows[] = {{0, 22}, {1, 21}, {2, 21}, {5, 21}};
    for (const Row& r : rows) {
        TextLanguage = static_cast<std::uint8_t>(r.language);
        ClearScreens();
        FrontEndMode = 23;
        PageFrame(23);
        for (int row = 0; row < kMenuRows; ++row)
            EXPECT_EQ(MenuTable[row].enabled, row == 11 || row == 17 || row == 24 ? 1 : 0) << "row " << row;
        PageFramesToStep2(23);
        ASSERT_EQ(HelpScreenStep, 2) << "language " << r.language;
        EXPECT_EQ(HowToPlayPage, 0);
        PageFrame(23, kMenuLeft);
        EXPECT_EQ(HowToPlayPage, 0) << "not below the first page";
        // Stops one page short of the end. For language 0, 21 presses lead to page 21, the next
        // press gives 22, another stays at 22, and left returns to 21.
        for (int i = 0; i < r.last - 1; ++i) PageFrame(23, kMenuRight);
        EXPECT_EQ(HowToPlayPage, r.last - 1) << "language " << r.language;
        PageFrame(23, kMenuRight);
        EXPECT_EQ(HowToPlayPage, r.last) << "language " << r.language;
        PageFrame(23, kMenuRight);
        EXPECT_EQ(HowToPlayPage, r.last) << "language " << r.language << ": stays on the last page";
        PageFrame(23, kMenuLeft);
        EXPECT_EQ(HowToPlayPage, r.last - 1) << "language " << r.language;
        // In the front end cancel waits for the fade-out, then the main menu.
        PageFrame(23, kMenuBack);
        EXPECT_EQ(HelpScreenStep, 3);
        EXPECT_EQ(FrontEndMode, 23);
        for (int i = 0; i < 100 && FrontEndMode == 23; ++i) PageFrame(23);
        EXPECT_EQ(FrontEndMode, 1) << "language " << r.language;
        EXPECT_EQ(HowToPlayWork.fade, 0.0f);
    }
}

TEST_F(HelpScreensTest, OverAStageTheControlMapAnswersAfterItsFadeOutAndTheHowToPlayPagesAtOnce) {
    // Control map: done only once the fade is out.
    ControlsScreenLoad(TextLanguage);
    EXPECT_EQ(HelpScreenInStage, 1);
    EXPECT_EQ(ControlMapLoaded, 1);
    int frames = 0;
    while (HelpScreenStep != 2 && frames < 100) {
        // Over a stage the PcPage functions are not involved: the caller runs the update once a
        // frame and then asks whether the screen is done.
        ControlsScreenUpdate();
        EXPECT_EQ(ControlsScreenDone(), 0);
        ++frames;
    }
    ASSERT_EQ(HelpScreenStep, 2);
    GamePads[0].pressed = kMenuBack;
    ControlsScreenUpdate();
    GamePads[0].pressed = 0;
    EXPECT_EQ(ControlsScreenDone(), 0) << "the fade-out comes first";
    int out = 0;
    while (!ControlsScreenDone() && out < 100) {
        ControlsScreenUpdate();
        ++out;
        // Checked inside the loop because an early answer would also end the loop, and the frame
        // count alone would not show how much fade was left.
        if (ControlMapWork.fade > 0.0f) {
            EXPECT_EQ(ControlsScreenDone(), 0) << "done before the fade-out";
        }
    }
    EXPECT_GE(out, 29);
    EXPECT_EQ(ControlMapWork.fade, 0.0f);
    ControlsScreenFree();
    // The how-to-play half below starts from the state these two calls leave, with no ClearScreens
    // between, so they must leave the shared step machine ready for another screen.
    HelpScreensRelease();
    EXPECT_EQ(ControlMapLoaded, 0);
    EXPECT_EQ(HelpScreenInStage, 0);

    // How-to-play: done in the very frame of the cancel.
    HowToPlayScreenCreate();
    EXPECT_EQ(HowToPlayLoaded, 1);
    frames = 0;
    while (HelpScreenStep != 2 && frames < 100) {
        HowToPlayScreenUpdate();
        ++frames;
    }
    ASSERT_EQ(HelpScreenStep, 2);
    GamePads[0].pressed = kMenuRight;
    HowToPlayScreenUpdate();
    EXPECT_EQ(HowToPlayPage, 1);
    EXPECT_EQ(HowToPlayScreenDone(), 0);
    GamePads[0].pressed = kMenuBack;
    HowToPlayScreenUpdate();
    GamePads[0].pressed = 0;
    EXPECT_EQ(HowToPlayScreenDone(), 1);
    EXPECT_EQ(HowToPlayWork.fade, 1.0f) << "no fade-out before the answer";
    HowToPlayScreenFree();
    HelpScreensRelease();
    EXPECT_EQ(HowToPlayWork.shown, 0);
    EXPECT_EQ(HowToPlayLoaded, 0);
}

TEST_F(HelpScreensTest, TheSecondPadCountsOnlyWithTwoPlayersOrASecondPlayer) {
    struct Row {
        std::uint8_t twoPlayer, second;
        // With either flag set the two pads' bits are combined, 0x40 | 0x02 = 0x42. With neither,
        // the second pad's 0x02 is dropped.
        std::uint32_t expected;
    } rows[] = {{0, 0, 0x40}, {1, 0, 0x42}, {0, 1, 0x42}};
    GamePads[0].pressed = 0x40;
    GamePads[1].pressed = 0x02;
    for (const Row& r : rows) {
        TwoPlayerMode = r.twoPlayer;
        SecondPlayer = r.second;
        EXPECT_EQ(HelpScreenPress(), r.expected) << int(r.twoPlayer) << int(r.second);
    }
}

TEST_F(HelpScreensTest, TheTitleIsDrawnAtTwoThirdsOnAFourByThreeWindow) {
    // The order is map, title, title line. Language 1 takes the second picture for its title and
    // language 3 the third.
    ControlMapPictures = {Fake(0), Fake(1), Fake(2)};
    MenuButtonPicture = Fake(3);
    // Half a fade gives 0.5 * 255 = 127.5, cut to 127, the 0x7F in the colours below. The title
    // has it in all four bytes, the title line only in the last.
    ControlMapWork.fade = 0.5f;
    struct Row {
        float width, height, k;
    } rows[] = {{640, 480, 0.67f}, {1024, 768, 0.67f}, {1280, 720, 1.0f}, {1280, 1024, 1.0f}, {641, 480, 1.0f}};
    TextLanguage = 1;
    for (const Row& r : rows) {
        ScreenWidth = r.width;
        ScreenHeight = r.height;
        std::vector<HelpSprite> sprites;
        ControlMapSprites(&sprites);
        ASSERT_EQ(sprites.size(), 3u);
        const HelpSprite& title = sprites[0];
        EXPECT_EQ(title.picture, Fake(1));
        EXPECT_EQ(title.x, 57.0f);
        EXPECT_EQ(title.y, 36.0f);
        EXPECT_FLOAT_EQ(title.w, 512.0f * 0.667f * r.k) << r.width << "x" << r.height;
        EXPECT_FLOAT_EQ(title.h, 64.0f * 0.667f * r.k) << r.width << "x" << r.height;
        EXPECT_EQ(title.rgba, 0x7F7F7F7Fu) << "grey by the fade";
    }
    // Languages 2 to 5 draw the title line instead, at any window shape.
    TextLanguage = 3;
    ScreenWidth = 640;
    ScreenHeight = 480;
    std::vector<HelpSprite> sprites;
    ControlMapSprites(&sprites);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].picture, Fake(2));
    EXPECT_EQ(sprites[0].w, 468.1143f);
    EXPECT_EQ(sprites[0].t0, 0.34179688f);
    EXPECT_EQ(sprites[0].t1, 0.41015625f);
    EXPECT_EQ(sprites[0].rgba, 0xFFFFFF7Fu);
    EXPECT_EQ(sprites[1].picture, Fake(0));
    EXPECT_EQ(sprites[2].picture, Fake(3));
    EXPECT_EQ(sprites[2].x, 478.0f) << "the button line's place of language 3";
}

TEST_F(HelpScreensTest, APictureThatFailedToLoadIsLeftOutOfTheFrame) {
    MenuButtonPicture = Fake(3);
    ControlMapWork.fade = 1.0f;
    TextLanguage = 0;
    // The map is missing from its archive: title and button line only.
    ControlMapPictures = {nullptr, Fake(1), nullptr};
    std::vector<HelpSprite> sprites;
    ControlMapSprites(&sprites);
    ASSERT_EQ(sprites.size(), 2u);
    for (const HelpSprite& s : sprites) EXPECT_NE(s.picture, nullptr);
    // A language whose title line is missing.
    TextLanguage = 4;
    sprites.clear();
    ControlMapSprites(&sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].picture, Fake(3));

    // A missing how-to-play page draws nothing; its neighbour draws.
    HowToPlayWork.fade = 1.0f;
    HowToPlayPictures[4] = Fake(4);
    struct Row {
        int page;
        std::size_t drawn;
    } rows[] = {{3, 0}, {4, 1}, {5, 0}};
    for (const Row& r : rows) {
        HowToPlayPage = r.page;
        sprites.clear();
        HowToPlaySprites(&sprites);
        EXPECT_EQ(sprites.size(), r.drawn) << "page " << r.page;
    }
    // A page index out of range draws the last page.
    HowToPlayPictures[22] = Fake(5);
    // TextLanguage is still 4 here, so the limit applied when drawing is the last picture entry,
    // 22, and not the lower page at which paging stops in that language.
    HowToPlayPage = 40;
    sprites.clear();
    HowToPlaySprites(&sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].picture, Fake(5));
    EXPECT_EQ(sprites[0].s1, 0.9365234f);
    EXPECT_EQ(sprites[0].depth, 0.0001f);

    // Nothing at all while the fade is 0.
    HowToPlayWork.fade = 0.0f;
    ControlMapWork.fade = 0.0f;
    sprites.clear();
    HowToPlaySprites(&sprites);
    ControlMapSprites(&sprites);
    EXPECT_TRUE(sprites.empty());

    // Loading without any archive leaves every picture out, and the frame
    // of such a screen draws without them.
    ClearScreens();
    ControlMapPictures = {};
    for (QXVTexBinding*& p : HowToPlayPictures) p = nullptr;
    HowToPlayScreenCreate();
    // Forty updates are more than the roughly thirty frames the fade-in takes, so missing pictures
    // must not hold the fade back.
    for (int i = 0; i < 40; ++i) HowToPlayScreenUpdate();
    EXPECT_GT(HowToPlayWork.fade, 0.0f);
    HowToPlayScreenFree();
    HelpScreensRelease();
}

// The demo data set holds every picture the screens load, in each language
// and for both input ways.
class HelpScreensDemoDataTest : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        savedLanguage_ = TextLanguage;
        savedInputWay_ = InputWay[0];
        HelpScreenInStage = 0;
        ControlMapLoaded = 0;
        HowToPlayLoaded = 0;
    }
    void TearDown() override {
        // Also runs when a failed ASSERT has ended the test early. After a full run the test has
        // already freed both sets, so these calls must cope with nothing being loaded.
        ControlMapFree();
        HowToPlayFree();
        TextLanguage = savedLanguage_;
        InputWay[0] = savedInputWay_;
        TextureTest::TearDown();
    }
    std::uint8_t savedLanguage_ = 0;
    int savedInputWay_ = 0;
};

TEST_F(HelpScreensDemoDataTest, EveryMapTitleAndPageLoads) {
    ASSERT_TRUE(demodata::WriteHelpScreenPictures(DataPath("")));
    struct Row {
        int inputWay, language;
    } rows[] = {{1, 0}, {0, 1}, {1, 3}, {0, 5}};
    for (const Row& r : rows) {
        InputWay[0] = r.inputWay;
        TextLanguage = static_cast<std::uint8_t>(r.language);
        ControlMapLoad();
        EXPECT_NE(ControlMapPictures.map, nullptr) << r.inputWay << " " << r.language;
        EXPECT_NE(ControlMapPictures.title, nullptr) << r.inputWay << " " << r.language;
        // Freed within each row so that the next row's checks see its own load and not pictures
        // left from this one.
        ControlMapFree();
        HowToPlayLoad();
        // Every page is expected in every language tried, including page 22, which paging reaches
        // only in language 0.
        for (int page = 0; page < kHowToPlayPages; ++page)
            EXPECT_NE(HowToPlayPictures[page], nullptr) << "language " << r.language << " page " << page;
        HowToPlayFree();
    }
    // Loaded directly by path, outside the two screens' own load functions, so the test itself has
    // to release it.
    QXVTexBinding* notice = QXVTextureLoadFile("PRS\\alphaTitle\\ZQ7B_copylight_jp.dds");
    EXPECT_NE(notice, nullptr);
    // EXPECT_NE lets the test go on after a failure, so a null picture has to be kept from the
    // release here.
    if (notice) QXVPictureRelease(notice);
}

} // namespace help_screens_test
