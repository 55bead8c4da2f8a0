// The sound test, tutorial and boss attack menu screens frame by frame: the
// record disc's rise and turning, the list windows, the tutorial guide's
// return home and its wandering speed, the picture plane's texture, what
// the boss attack menu draws of a course record, and the kart menu's
// best-time table with its frame pictures, and its driver panel and course
// list drawn from the demo set.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task_display.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/textures/kart_menu_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ExtrasScreenTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        savedFrame_ = FrameCounter;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
    }
    void TearDown() override {
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
        FrameCounter = savedFrame_;
        DrawTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            TaskRunLevel(2);
    }
    float savedWidth_ = 0, savedHeight_ = 0;
    std::uint32_t savedFrame_ = 0;
};

// --- Sound test ---

TEST_F(ExtrasScreenTest, TheDiscRisesByOneAFrameAndSinksWhenHidden) {
    SoundTestTaskCreate();
    EXPECT_FLOAT_EQ(SoundTestAnim.discY, 30.0f);
    EXPECT_FLOAT_EQ(SoundTestAnim.discX, -25.0f);
    EXPECT_EQ(SoundTest.categoryCount, kSoundTestCategories);
    SoundTest.header.active = 1;
    SoundTest.discShown = 1;
    Frames(1);
    EXPECT_FLOAT_EQ(SoundTestAnim.discY, 29.0f);
    EXPECT_EQ(SoundTest.header.busy, 1);
    Frames(29);
    EXPECT_FLOAT_EQ(SoundTestAnim.discY, 0.0f);
    Frames(1);
    EXPECT_EQ(SoundTest.discMoving, 0) << "risen";
    SoundTest.header.active = 0; // clears every shown word
    Frames(1);
    EXPECT_EQ(SoundTest.discShown, 0);
    EXPECT_FLOAT_EQ(SoundTestAnim.discY, 1.0f);
}

TEST_F(ExtrasScreenTest, TheDiscTurnsSlowlyAndTiltsTowardItsPlayingPose) {
    struct Row {
        float width;
        int playing;
        std::int32_t tilt, turn, spin;    // before
        std::int32_t tilt1, turn1, spin1; // after one frame
    } rows[] = {
        // Idle: the turn and the spin advance and wrap at a full turn.
        {640, 0, 0, 0, 0, 0, 0x16C, 546},
        {640, 0, 0, 0xFF00, 0xFF00, 0, 0x006C, 0x0122},
        // Idle, a tilt left from playing flattens by 0x6EE a frame.
        {640, 0, 0x1000, 0, 0, 0x1000 - 0x6EE, 0x16C, 546},
        {640, 0, 0x0400, 0, 0, 0, 0x16C, 546},
        // Playing: the tilt heads for 0xD000 the short way (down through 0).
        {640, 1, 0, 0x1000, 0, 0x10000 - 0x6EE, 0x1000 - 0x6EE, 0x71C},
        {640, 1, 0xD500, 0x0500, 0xFFFF, 0xD000, 0x0300, 0x071B},
        // A window wider than 1.6 turns the disc a little further.
        {854, 1, 0xD000, 0x0000, 0, 0xD000, 0x0455, 0x71C},
        {768, 1, 0xD000, 0x0000, 0, 0xD000, 0x0300, 0x71C}, // exactly 1.6
    };
    SoundTestTaskCreate();
    for (const Row& r : rows) {
        ScreenWidth = r.width;
        SoundTest.header.active = 1;
        SoundTest.discPlaying = r.playing;
        SoundTestAnim.discTilt = r.tilt;
        SoundTestAnim.discTurn = r.turn;
        SoundTestAnim.discSpin = r.spin;
        Frames(1);
        EXPECT_EQ(SoundTestAnim.discTilt & 0xFFFF, r.tilt1 & 0xFFFF) << std::hex << r.tilt << " " << r.turn;
        EXPECT_EQ(SoundTestAnim.discTurn & 0xFFFF, r.turn1 & 0xFFFF) << std::hex << r.tilt << " " << r.turn;
        EXPECT_EQ(SoundTestAnim.discSpin, r.spin1) << std::hex << r.spin;
    }
}

TEST_F(ExtrasScreenTest, TrackListsScrollInWindowsOfFiveAndCategoriesOfSix) {
    SoundTestTaskCreate();
    SoundTest.header.active = 1;
    SoundTestListMotion& m = SoundTestAnim.lists[2];
    SoundTest.lists[2].count = 10;
    SoundTest.lists[2].cursor = 7;
    struct Step {
        int frames, top, row;
    } steps[] = {{4, 0, 4}, {1, 1, 4}, {1, 2, 4}, {1, 3, 4}, {1, 3, 4}};
    for (const Step& s : steps) {
        Frames(s.frames);
        EXPECT_EQ(m.top, s.top);
        EXPECT_EQ(m.cursorRow, s.row);
    }
    EXPECT_EQ(SoundTest.lists[2].moving, 0) << "arrived";
    SoundTest.lists[2].cursor = 2;
    Frames(4);
    EXPECT_EQ(m.top, 3) << "up moves the row first";
    EXPECT_EQ(m.cursorRow, 0);
    Frames(1);
    EXPECT_EQ(m.top, 2);
    EXPECT_EQ(m.cursorRow, 0);
    SoundTest.lists[2].cursor = 0;
    Frames(1);
    EXPECT_EQ(m.top, 0) << "the first track puts the window home at once";
    EXPECT_EQ(m.cursorRow, 0);

    SoundTest.categoryCursor = 5;
    Frames(5);
    EXPECT_EQ(SoundTestAnim.categoryTop, 0) << "six rows fit the window";
    EXPECT_EQ(SoundTestAnim.categoryRow, 5);
}

TEST_F(ExtrasScreenTest, TheTitleBandDimsToHalfWhenNotBright) {
    SoundTestTaskCreate();
    SoundTest.header.active = 1;
    SoundTest.titleShown = 1;
    Frames(20);
    EXPECT_FLOAT_EQ(SoundTestAnim.titleFade, 0.5f);
    EXPECT_EQ(SoundTest.titleMoving, 0);
    SoundTest.titleBright = 1;
    Frames(1);
    EXPECT_EQ(SoundTest.titleMoving, 1);
    Frames(20);
    EXPECT_FLOAT_EQ(SoundTestAnim.titleFade, 1.0f);
}

// --- Tutorial ---

TEST_F(ExtrasScreenTest, AGuideAwayFromHomeReturnsInStraightStepsBeforeItHovers) {
    TutorialTaskCreate();
    Tutorial.header.active = 1;
    TutorialAnim.x = 14.0f;
    TutorialAnim.y = 4.0f;
    TutorialAnim.z = -2.0f;
    TutorialAnim.vx = 0.3f;
    // Squared distances 52, 34, 20, 10 and 4 step; 1 hovers.
    const float path[][3] = {{13, 3, -2}, {12, 2, -2}, {11, 1, -2}, {10, 0, -2}, {9, 0, -2}};
    for (const auto& p : path) {
        Frames(1);
        EXPECT_FLOAT_EQ(TutorialAnim.x, p[0]);
        EXPECT_FLOAT_EQ(TutorialAnim.y, p[1]);
        EXPECT_FLOAT_EQ(TutorialAnim.z, p[2]);
        EXPECT_FLOAT_EQ(TutorialAnim.vx, 0.0f);
    }
    EXPECT_EQ(TutorialHover[0], 0) << "no hovering while returning";
    Frames(1);
    EXPECT_EQ(TutorialHover[0], 0x16C);
    EXPECT_EQ(TutorialHover[1], 0xB6);
    EXPECT_EQ(TutorialHover[2], 0x5B);
    // Home plus the sines of 2, 1 and 0.5 degrees.
    EXPECT_NEAR(TutorialAnim.x, 8.0349f, 1e-3f);
    EXPECT_NEAR(TutorialAnim.y, 0.01745f, 1e-3f);
    EXPECT_NEAR(TutorialAnim.z, -1.99127f, 1e-3f);
}

TEST_F(ExtrasScreenTest, AWanderingGuideNeverMovesFasterThanHalfAUnitOnAnAxis) {
    TutorialTaskCreate();
    Tutorial.header.active = 1;
    Tutorial.guideMode = 1;
    FrameCounter = 4; // at home, the next waypoint is (20, 5, -30)
    float fastest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        const float x = TutorialAnim.x, y = TutorialAnim.y, z = TutorialAnim.z;
        Frames(1);
        ++FrameCounter;
        for (float v : {TutorialAnim.vx, TutorialAnim.vy, TutorialAnim.vz}) {
            ASSERT_LE(std::fabs(v), 0.5f) << "frame " << i;
            fastest = std::fmax(fastest, std::fabs(v));
        }
        ASSERT_NEAR(TutorialAnim.x - x, TutorialAnim.vx, 1e-5f);
        ASSERT_NEAR(TutorialAnim.y - y, TutorialAnim.vy, 1e-5f);
        ASSERT_NEAR(TutorialAnim.z - z, TutorialAnim.vz, 1e-5f);
    }
    EXPECT_FLOAT_EQ(fastest, 0.5f) << "the limit is reached";
    EXPECT_GE(TutorialAnim.waypoint, 0);
    EXPECT_LT(TutorialAnim.waypoint, kTutorialWaypoints);
}

TEST_F(ExtrasScreenTest, WithoutAMovePictureThePlaneShowsTheTutorialListsTexture13) {
    TutorialTaskCreate();
    Tutorial.header.active = 1;
    struct Row {
        int picture, texture;
    } rows[] = {{-1, kTutorialNoPicture}, {0, 0}, {4, 4}, {13, 13}};
    for (const Row& r : rows) {
        Tutorial.movePicture = r.picture;
        Frames(1);
        EXPECT_EQ(TutorialPictureTexture, r.texture) << "picture " << r.picture;
    }
}

TEST_F(ExtrasScreenTest, TheCameraRunsItsSixteenFramesForwardAndBack) {
    TutorialTaskCreate();
    Tutorial.header.active = 1;
    Tutorial.guideShown = 1;
    Tutorial.cameraTurn = 1;
    Frames(15);
    EXPECT_FLOAT_EQ(TutorialAnim.cameraFrame, 15.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(TutorialAnim.cameraFrame, 15.0f) << "its last frame";
    EXPECT_EQ(Tutorial.header.busy, 0);
    Tutorial.cameraTurn = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(TutorialAnim.cameraFrame, 14.0f);
    EXPECT_EQ(Tutorial.header.busy, 1);
    // Hidden, the fades go out and the camera stays.
    Tutorial.header.active = 0;
    Frames(31);
    EXPECT_EQ(Tutorial.guideShown, 0);
    EXPECT_FLOAT_EQ(TutorialAnim.guideFade, 0.0f);
}

// --- Boss attack menu ---

TEST_F(ExtrasScreenTest, TheBossMenuDrawsTheCoursesTimesAndItsEmblemOnlyWhenWon) {
    qzTexList* savedList = AdvShareTexList;
    qzSpritePart* savedParts = AdvShareParts;
    std::uint8_t saved[kSaveRecordSize];
    std::memcpy(saved, SaveRecordData, sizeof saved);
    std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    AdvShareTexList = Low<qzTexList>();
    AdvShareParts = Low<qzSpritePart>(kAdvSharePartCount);
    BossAttackTaskCreate();
    BossAttackMenu.header.active = 1;
    Frames(29);
    EXPECT_EQ(BossAttackMenu.header.busy, 1);
    Frames(3);
    EXPECT_EQ(BossAttackMenu.header.busy, 0);
    EXPECT_FLOAT_EQ(BossAttackAlpha, 1.0f);
    // Three times of three two-digit numbers and two separators each.
    const int times = 3 * (6 + 2);
    struct Row {
        int course;
        std::uint8_t emblems[3];
        int sprites;
    } rows[] = {{0, {0, 1, 1}, times}, {1, {0, 1, 0}, times + 1}, {2, {1, 1, 0}, times}};
    for (const Row& r : rows) {
        for (int c = 0; c < 3; ++c)
            SaveRecordData[kSaveRecordBossRows + kStageRowSize * c] = r.emblems[c];
        BossAttackMenu.cursor = r.course;
        MenuSpriteQueueClear();
        FrameDisplay();
        EXPECT_EQ(MenuSpriteQueueCount(), r.sprites) << "course " << r.course;
    }
    MenuSpriteQueueClear();
    BossAttackMenu.header.active = 0;
    Frames(31);
    EXPECT_FLOAT_EQ(BossAttackAlpha, 0.0f);
    FrameDisplay();
    EXPECT_EQ(MenuSpriteQueueCount(), 0) << "nothing once faded out";
    AdvShareTexList = savedList;
    AdvShareParts = savedParts;
    std::memcpy(SaveRecordData, saved, sizeof saved);
}

// --- Kart race menu ---

TEST(KartBestTimeIcon, ByCharacterAndKart) {
    struct Row {
        std::uint8_t character;
        int icon;
    };
    const Row rows[] = {{0, 12}, {1, 14}, {2, 13}, {3, 15}, {4, 16}, {5, 17}, {6, 13}, {7, 15},
                        {0x80, 20}, {0x81, 22}, {0x85, 25}, {0x87, 23}, {8, -1}, {0x88, -1}, {0xFF, -1}};
    for (const Row& r : rows) EXPECT_EQ(KartBestTimeIcon(r.character), r.icon) << int(r.character);
}

// The chosen course's three times (three two-digit numbers and two
// separators each, in the shared pictures) and its emblem once won; in
// two-player play the course panel has no table.
TEST_F(ExtrasScreenTest, TheKartMenuShowsTheChosenCoursesTimesAndItsEmblem) {
    qzTexList* savedList = AdvShareTexList;
    qzSpritePart* savedParts = AdvShareParts;
    std::uint8_t saved[kSaveRecordSize];
    std::memcpy(saved, SaveRecordData, sizeof saved);
    const KartRaceWork savedWork = KartRace;
    std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    AdvShareTexList = Low<qzTexList>();
    AdvShareParts = Low<qzSpritePart>(kAdvSharePartCount);
    KartRaceTaskCreate();
    KartRace.header.active = 1;
    KartRace.coursePanel = 1;
    Frames(31);
    const int times = 3 * (6 + 2);
    ASSERT_NE(KartCourseRecord(2), nullptr);
    EXPECT_EQ(KartCourseRecord(3), nullptr);
    EXPECT_EQ(KartCourseRecord(-1), nullptr);
    struct Row {
        int course;
        bool twoPlayers;
        std::uint8_t emblems[3];
        int sprites;
    } rows[] = {{0, false, {0, 1, 1}, times},
                {1, false, {0, 1, 0}, times + 1},
                {2, false, {1, 1, 1}, times + 1},
                {1, true, {1, 1, 1}, 0}};
    for (const Row& r : rows) {
        for (int c = 0; c < 3; ++c) SaveRecordData[kSaveRecordCourseRows + kCourseRowSize * c + 12] = r.emblems[c];
        KartRace.course = r.course;
        KartRace.twoPlayers = r.twoPlayers ? 1 : 0;
        MenuSpriteQueueClear();
        FrameDisplay();
        EXPECT_EQ(MenuSpriteQueueCount(), r.sprites) << "course " << r.course << " two players " << r.twoPlayers;
    }
    MenuSpriteQueueClear();
    KartRace.header.active = 0;
    Frames(31);
    FrameDisplay();
    EXPECT_EQ(MenuSpriteQueueCount(), 0) << "nothing once faded out";
    KartRace = savedWork;
    AdvShareTexList = savedList;
    AdvShareParts = savedParts;
    std::memcpy(SaveRecordData, saved, sizeof saved);
}

// With the frame picture loaded (the demo set's), each of the three best
// times sits in a frame while the course panel shows, in single play only;
// the row's release lets the picture go.
TEST_F(ExtrasScreenTest, TheKartMenuFramesEachBestTimeInSinglePlay) {
    testsupport::TempDir dir;
    ASSERT_TRUE(demodata::WriteMenuData(dir.path() + "/resource/gd_PC/"));
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    const KartRaceWork savedWork = KartRace;
    KartRaceTaskCreate();
    KartRaceLoad();
    KartRace.header.active = 1;
    KartRace.coursePanel = 1;
    Frames(31);
    for (const bool two : {false, true}) {
        KartRace.twoPlayers = two ? 1 : 0;
        MenuPictureQueueFlush();
        FrameDisplay();
        EXPECT_EQ(MenuPictureQueueCount(), two ? 0 : 3) << "two players " << two;
    }
    MenuPictureQueueFlush();
    KartRaceFree();
    KartRace.twoPlayers = 0;
    FrameDisplay();
    EXPECT_EQ(MenuPictureQueueCount(), 0) << "released with the row";
    MenuPictureQueueFlush();
    KartRace = savedWork;
    platform::fs::SetBaseDirectory(savedBase);
}

// On the demo set the driver panel shows, for each player, the six drivers'
// icons, the chosen one's frame, the arrow while choosing, the statistics'
// label and a bar for each of the chosen kart's statistics; the course list
// its band's two halves and a label per course, the chosen one in front.
TEST_F(ExtrasScreenTest, TheKartMenuDrawsTheDriversAndTheCoursesFromTheDemoSet) {
    testsupport::TempDir dir;
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_TRUE(demodata::WriteKartMenuData(dir.path() + "/resource/gd_PC/"));
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    ASSERT_EQ(DataLibraryLoad(), 1);
    const KartRaceWork savedWork = KartRace;
    KartRaceTaskCreate();
    KartRaceLoad();
    KartRace.header.active = 1;
    KartRace.driverPanel = 1;
    KartRace.cursor[0] = 2;
    KartRace.cursor[1] = 4;
    Frames(60);
    for (const bool two : {false, true}) {
        KartRace.twoPlayers = two ? 1 : 0;
        KartRace.ready[0] = 1; // player 1 chose: no arrow over its driver
        MenuSpriteQueueClear();
        FrameDisplay();
        // Icons, frame, label and four bars a player; player 2 still choosing.
        EXPECT_EQ(MenuSpriteQueueCount(), two ? 2 * (6 + 1 + 1 + 4) + 1 : 6 + 1 + 1 + 4) << "two players " << two;
    }
    KartRace.twoPlayers = 1; // no best-time table beside the list
    KartRace.driverPanel = 0;
    KartRace.coursePanel = 1;
    KartRace.course = 1;
    Frames(31);
    MenuSpriteQueueClear();
    FrameDisplay();
    // The band's halves, the course title and a label per course.
    ASSERT_EQ(MenuSpriteQueueCount(), 2 + 1 + kKartCourses);
    int flags = 0;
    EXPECT_TRUE(MenuSpriteQueueEntry(1, &flags) && (flags & kSpriteFlipS)) << "the band's second half mirrored";
    MenuSpriteQueueClear();
    KartRaceFree();
    KartRace = savedWork;
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

// The data library going before the row's release (a program run that ends
// in the kart menu, or a test that unloads it): the model lists went with
// it, so the release has nothing of them to touch, and a new load finds them
// in the next library.
TEST_F(ExtrasScreenTest, TheKartMenusModelListsAreForgottenWhenTheLibraryGoes) {
    testsupport::TempDir dir;
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_TRUE(demodata::WriteKartMenuData(dir.path() + "/resource/gd_PC/"));
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    const KartRaceWork savedWork = KartRace;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(DataLibraryLoad(), 1);
        KartRaceLoad();
        EXPECT_TRUE(KartRace.header.loaded) << "round " << round;
        DataLibraryUnload();
        KartRaceFree(); // reads no list of the library gone
        EXPECT_FALSE(KartRace.header.loaded) << "round " << round;
    }
    KartRace = savedWork;
    platform::fs::SetBaseDirectory(savedBase);
}

// The pieces the menu's flow never opens, opened by hand on the demo set: the
// title band, the yes/no window (window, yes at x 200 and no at x 440, the
// cursor's label lit), the confirmation over it (which fades the window out
// and puts the cursor back on yes), the list's arrows (none for three
// courses), and the turning karts once their alpha has reached 1.0.
TEST_F(ExtrasScreenTest, TheKartMenuDrawsThePiecesItsFlowNeverOpens) {
    ASSERT_TRUE(qzVertexWorkInit());
    testsupport::TempDir dir;
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_TRUE(demodata::WriteKartMenuData(dir.path() + "/resource/gd_PC/"));
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    ASSERT_EQ(DataLibraryLoad(), 1);
    qzTexList* savedShare = AdvShareTexList;
    AdvShareTexList = nullptr; // the window's time digits are the shared list's
    const KartRaceWork savedWork = KartRace;
    KartRaceTaskCreate();
    KartRaceLoad();
    KartRace.header.active = 1;
    const auto drawnXs = [] {
        MenuSpriteQueueClear();
        FrameDisplay();
        std::vector<float> xs;
        int flags = 0;
        for (int i = 0; i < MenuSpriteQueueCount(); ++i)
            if (const qzSprite* sprite = MenuSpriteQueueEntry(i, &flags)) xs.push_back(sprite->x);
        return xs;
    };

    // Active without the title opened: no band.
    Frames(31);
    EXPECT_FLOAT_EQ(KartRaceAnim.titleAlpha, 0.0f);
    KartRace.titleOpen = 1;
    Frames(29);
    EXPECT_LT(KartRaceAnim.titleAlpha, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(KartRaceAnim.titleAlpha, 1.0f);
    EXPECT_EQ(drawnXs(), (std::vector<float>{320.0f}));
    KartRace.titleOpen = 0;
    Frames(31);

    // The yes/no window with the cursor on no.
    KartRace.yesNoOpen = 1;
    KartRace.yesNoCursor = 1;
    Frames(31);
    EXPECT_FLOAT_EQ(KartRaceAnim.yesNoAlpha, 1.0f);
    EXPECT_EQ(KartRace.yesNoCursor, 1);
    EXPECT_EQ(drawnXs(), (std::vector<float>{150.0f, 200.0f, 440.0f}));
    // The confirmation: the window fades, the cursor goes back to yes.
    KartRace.confirmation = 1;
    Frames(1);
    EXPECT_EQ(KartRace.yesNoCursor, 0);
    Frames(30);
    EXPECT_FLOAT_EQ(KartRaceAnim.yesNoAlpha, 0.0f);
    EXPECT_EQ(drawnXs(), (std::vector<float>{320.0f}));
    // Closing the window takes the confirmation with it.
    KartRace.yesNoOpen = 0;
    Frames(1);
    EXPECT_EQ(KartRace.confirmation, 0);
    EXPECT_TRUE(drawnXs().empty());

    // The course list: its band; three courses need no arrows.
    KartRace.listOpen = 1;
    KartRace.course = 2;
    Frames(31);
    EXPECT_EQ(KartRaceAnim.listTop, 0);
    EXPECT_EQ(drawnXs(), (std::vector<float>{260.0f, 385.0f}));
    KartRace.listOpen = 0;

    // The karts: nothing below alpha 1.0, each shown player's kart at 1.0.
    const auto draws = [this] {
        rec()->ClearCalls();
        KartRaceModelsDisplay();
        std::size_t n = 0;
        for (const auto& c : rec()->Calls())
            if (c.call == platform::gpu::Call::DrawPrimitive || c.call == platform::gpu::Call::DrawIndexedPrimitive ||
                c.call == platform::gpu::Call::DrawPrimitiveUP)
                ++n;
        return n;
    };
    KartRace.cursor[0] = 1;
    KartRace.cursor[1] = 3;
    KartRace.modelsShown = 1;
    Frames(29);
    EXPECT_LT(KartRaceAnim.modelAlpha, 1.0f);
    EXPECT_EQ(draws(), 0u) << "below alpha 1.0";
    Frames(2);
    KartRace.twoPlayers = 0;
    const std::size_t one = draws();
    EXPECT_GT(one, 0u);
    KartRace.twoPlayers = 1;
    EXPECT_GT(draws(), one) << "both players' karts";
    KartRace.header.active = 0;
    Frames(1);
    EXPECT_EQ(KartRace.modelsShown, 0) << "an inactive screen shows no karts";

    MenuSpriteQueueClear();
    KartRaceFree();
    KartRace = savedWork;
    AdvShareTexList = savedShare;
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

// The karts' places: the middle in single play, 19 + 3 x (width / 640) to
// either side for two players.
TEST(KartModelX, MiddleOrEitherSideByTheScreensWidth) {
    struct Row {
        int player;
        bool two;
        float width, x;
    };
    const Row rows[] = {{0, false, 640.0f, 0.0f},  {1, false, 640.0f, 0.0f},  {0, true, 640.0f, -22.0f},
                        {1, true, 640.0f, 22.0f},  {0, true, 1280.0f, -25.0f}, {1, true, 960.0f, 23.5f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(KartModelX(r.player, r.two, r.width), r.x) << r.player << r.two << r.width;
}

} // namespace

namespace {

TEST(KartRaceScreen, PlayerSlotsAndTheNarrowWindowsLeftSlot) {
    struct Case {
        int player;
        bool two;
        float aspect;
        float icons, statistics;
    };
    const Case cases[] = {
        {0, false, 4.0f / 3.0f, 220.0f, 200.0f}, {0, false, 16.0f / 9.0f, 220.0f, 200.0f},
        {1, true, 4.0f / 3.0f, 370.0f, 370.0f},  {1, true, 16.0f / 9.0f, 370.0f, 370.0f},
        {0, true, 4.0f / 3.0f, 70.0f, 75.0f},    {0, true, 1.59f, 70.0f, 75.0f},
        {0, true, 1.6f, 50.0f, 50.0f},           {0, true, 16.0f / 9.0f, 50.0f, 50.0f},
    };
    for (const Case& c : cases) {
        const KartSlotOrigin o = KartRaceSlotOrigin(c.player, c.two, c.aspect);
        EXPECT_EQ(o.icons, c.icons) << c.player << " " << c.two << " " << c.aspect;
        EXPECT_EQ(o.statistics, c.statistics) << c.player << " " << c.two << " " << c.aspect;
    }
}

TEST(KartRaceScreen, EveryPartButEntryEighteenIsCentred) {
    std::vector<qzSpritePart> parts(20);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].width = static_cast<std::int16_t>(10 + 2 * i);
        parts[i].height = static_cast<std::int16_t>(31 + i);
        parts[i].anchorX = 3;
        parts[i].anchorY = 4;
    }
    KartRacePartsCentre(parts.data(), static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 18) {
            EXPECT_EQ(parts[i].anchorX, 3);
            EXPECT_EQ(parts[i].anchorY, 4);
        } else {
            EXPECT_EQ(parts[i].anchorX, parts[i].width / 2) << i;
            EXPECT_EQ(parts[i].anchorY, parts[i].height / 2) << i;
        }
    }
    // A table too short to hold entry 18 is centred whole.
    std::vector<qzSpritePart> few(5);
    few[4].width = 9;
    KartRacePartsCentre(few.data(), 5);
    EXPECT_EQ(few[4].anchorX, 4);
}

TEST(KartRaceScreen, TheChosenKartsIconFallsBackOutsideTheTable) {
    EXPECT_EQ(KartIconPart(6, 0, 17), 17);
    EXPECT_EQ(KartIconPart(-1, 0, 12), 12);
    EXPECT_EQ(KartIconPart(0, 2, 12), 12);
}

} // namespace
