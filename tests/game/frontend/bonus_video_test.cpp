// The bonus video screen with a scripted fake movie player: its files, the
// fade and step machine until the video ends or is cancelled (a cancel while
// the fade still rises is not read), the way back to the help panel, the
// subtitle tables and when a row shows, the frame's place on wide and 4:3
// windows, and a video that cannot be opened.
#include "src/frontend/bonus_video.h"

#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/movie.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace bonus_video_test {

class FakePlayer final : public Magic::Movie::MoviePlayer {
public:
    void Reset() override {}
    void Release() override {}
    void Update() override {}
    bool OpenFile(const char* path, const Magic::Movie::MovieParams* params) override {
        opened = path;
        width = params->maxWidth;
        height = params->maxHeight;
        return accept;
    }
    bool OpenMemory(const void*, std::size_t, const Magic::Movie::MovieParams*) override { return false; }
    void Close() override {}
    void Play(int) override { status = 3; }
    void Pause() override {}
    void Resume() override {}
    void Stop() override {
        stopped = true;
        status = 2;
    }
    float GetTime() override { return 0; }
    float GetDuration() override { return 0; }
    float GetVolume() override { return 1; }
    void SetVolume(float) override {}
    int GetStatus() override { return status; }
    int GetPlayOptions() override { return 0; }
    Magic::RenderCore::Texture* GetFrameTexture() override { return frame; }
    std::intptr_t Query(int) override { return 0; }

    bool accept = true;
    bool stopped = false;
    int status = 0;
    int width = 0, height = 0;
    Magic::RenderCore::Texture* frame = nullptr;
    std::string opened;
};

// Ends the video on update `endAfter`.
class FakeManager final : public Magic::Movie::MovieManager {
public:
    Magic::Movie::MoviePlayer* CreatePlayer() override {
        ++created;
        return &player;
    }
    bool DestroyPlayer(Magic::Movie::MoviePlayer*) override {
        ++destroyed;
        return true;
    }
    void Update() override {
        if (++updates == endAfter) player.status = 4;
    }
    FakePlayer player;
    int created = 0, destroyed = 0, updates = 0, endAfter = 0;
};

void NoRowWork() {}

class BonusVideoTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        QXVMovie* movie = QXVMovie_GetInstance();
        savedManager_ = movie->manager;
        savedPlayer_ = movie->player;
        movie->manager = &manager_;
        movie->player = nullptr;
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        for (MenuEntry& e : MenuTable) e.load = e.free = NoRowWork;
        savedLanguage_ = TextLanguage;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        savedMs_ = QXVTimer_GetInstance()->currentMs;
        std::memset(GamePads, 0, sizeof GamePads);
        Clear();
    }
    void TearDown() override {
        PcPageClose(22);
        Clear();
        QXVMovie* movie = QXVMovie_GetInstance();
        movie->manager = savedManager_;
        movie->player = savedPlayer_;
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        TextLanguage = savedLanguage_;
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
        QXVTimer_GetInstance()->currentMs = savedMs_;
        std::memset(GamePads, 0, sizeof GamePads);
        DrawTest::TearDown();
    }
    static void Clear() {
        BonusVideoWork = {};
        BonusVideoStartMs = BonusVideoNowMs = 0.0f;
        BonusVideoRow = 0;
        FrontEndMode = 0;
        FrontEndStep = 0;
    }
    // One front-end frame of mode 22 with `press` newly pressed.
    static void Frame(std::uint32_t press = 0) {
        GamePads[0].pressed = press;
        PcPageInput(22);
        PcPageDraw(22);
        EXPECT_EQ(PcPageUpdate(22), 0);
        GamePads[0].pressed = 0;
    }
    // Frames until the step machine leaves `step` (at most 100).
    static int FramesIn(int step) {
        int frames = 0;
        while (FrontEndMode == 22 && FrontEndStep == step && frames < 100) {
            Frame();
            ++frames;
        }
        return frames;
    }
    FakeManager manager_;
    MovieManager* savedManager_ = nullptr;
    MoviePlayer* savedPlayer_ = nullptr;
    MenuEntry savedTable_[kMenuRows];
    std::uint8_t savedLanguage_ = 0;
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
    double savedMs_ = 0.0;
};

TEST_F(BonusVideoTest, PlaysTheLanguagesFileUntilItEndsThenFadesOutToTheHelpPanel) {
    struct Row {
        int language;
        const char* opened;
    } rows[] = {{0, "./resource/gd_PC/interview_jp.sfd"}, {1, "./resource/gd_PC/interview.sfd"},
                {5, "./resource/gd_PC/interview.sfd"}};
    for (const Row& row : rows) {
        TextLanguage = static_cast<std::uint8_t>(row.language);
        Clear();
        manager_.updates = 0;
        manager_.endAfter = 5;
        manager_.player.stopped = false;
        FrontEndMode = 22;
        Frame(kMenuBack); // the first frame starts the video; its cancel is not read
        EXPECT_EQ(manager_.player.opened, row.opened) << row.language;
        EXPECT_EQ(manager_.player.width, 1280);
        EXPECT_EQ(manager_.player.height, 720);
        EXPECT_EQ(FrontEndStep, 1);
        Frame(kMenuBack); // nor while the fade rises
        const int in = FramesIn(1);
        EXPECT_GE(in, 28) << row.language;
        EXPECT_LE(in, 31) << row.language;
        EXPECT_EQ(BonusVideoWork.fade, 1.0f);
        EXPECT_FALSE(manager_.player.stopped);
        // Step 2 ticks the manager: the fifth update ends the video.
        EXPECT_EQ(FramesIn(2), 5);
        EXPECT_TRUE(manager_.player.stopped);
        EXPECT_EQ(BonusVideoWork.shown, 0);
        const int out = FramesIn(3);
        EXPECT_GE(out, 29) << row.language;
        EXPECT_LE(out, 32) << row.language;
        EXPECT_EQ(BonusVideoWork.fade, 0.0f);
        EXPECT_EQ(FrontEndMode, 1);
        EXPECT_EQ(FrontEndStep, 15) << "the help panel";
        EXPECT_EQ(QXVMovie_GetInstance()->player, nullptr);
    }
}

TEST_F(BonusVideoTest, CancelStopsTheVideoButTheMenuWaitsForTheFadeOut) {
    manager_.endAfter = 1000;
    FrontEndMode = 22;
    Frame();
    FramesIn(1);
    Frame();
    EXPECT_EQ(FrontEndStep, 2);
    EXPECT_FALSE(manager_.player.stopped);
    Frame(kMenuBack);
    EXPECT_EQ(FrontEndStep, 3);
    EXPECT_TRUE(manager_.player.stopped);
    EXPECT_EQ(FrontEndMode, 22) << "still fading";
    EXPECT_GT(BonusVideoWork.fade, 0.9f);
    FramesIn(3);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(BonusVideoWork.fade, 0.0f);
}

// Without the mend the screen waited for an end that never came, over
// nothing: a refused file or no player goes back to the help panel at once.
TEST_F(BonusVideoTest, AVideoThatCannotBeOpenedGoesBackToTheHelpPanelAtOnce) {
    for (int noPlayer = 0; noPlayer < 2; ++noPlayer) {
        Clear();
        manager_.player.accept = false;
        QXVMovie_GetInstance()->manager = noPlayer ? nullptr : &manager_;
        FrontEndMode = 22;
        Frame();
        EXPECT_EQ(FrontEndMode, 1) << noPlayer;
        EXPECT_EQ(FrontEndStep, 15) << noPlayer;
        EXPECT_EQ(BonusVideoWork.fade, 0.0f) << noPlayer;
        EXPECT_EQ(QXVMovie_GetInstance()->player, nullptr) << noPlayer;
    }
    QXVMovie_GetInstance()->manager = &manager_;
}

TEST(BonusVideoSubtitleTables, RowCountsAndRangeOfEachLanguage) {
    const int expected[6] = {0, 79, 84, 93, 95, 97};
    for (int language = 0; language < 6; ++language) {
        const BonusVideoSubtitle* table = BonusVideoSubtitles[language];
        int n = 0;
        while (table[n].first != -1) {
            EXPECT_LT(table[n].first, table[n].last) << language << " row " << n;
            if (n > 0) {
                EXPECT_LT(table[n - 1].last, table[n].first) << language << " row " << n;
            }
            EXPECT_NE(table[n].text, nullptr);
            ++n;
        }
        EXPECT_EQ(n, expected[language]) << language;
        if (n == 0) continue;
        EXPECT_EQ(table[0].first, 3200) << language;
        EXPECT_EQ(table[n - 1].last, 20700) << language;
    }
}

// A row shows only while first < elapsed <= last, only in languages 2 to 5;
// the fade step moves past a row once its last frame is behind. Elapsed
// frames are milliseconds x 0.06.
TEST_F(BonusVideoTest, ASubtitleShowsOnlyInsideItsRangeAndOnlyInLanguages2To5) {
    const BonusVideoSubtitle* french = BonusVideoSubtitles[2];
    ASSERT_EQ(french[0].first, 3200);
    ASSERT_EQ(french[0].last, 3384);
    ASSERT_EQ(french[1].first, 3408);
    struct Row {
        int language;
        double ms;  // frame timer now (the start at 0)
        int row;    // the row after the fade step
        int shown;  // the row whose text shows, -1 none
    } rows[] = {
        {2, 53333.0, 0, -1}, // 3199.98
        {2, 53334.0, 0, 0},  // 3200.04
        {2, 56399.0, 0, 0},  // 3383.94
        {2, 56401.0, 1, -1}, // 3384.06: behind row 0, before row 1 (the gap)
        {2, 56799.0, 1, -1}, // 3407.94
        {2, 56801.0, 1, 1},  // 3408.06
        {3, 53334.0, 0, 0}, {4, 53334.0, 0, 0}, {5, 53334.0, 0, 0},
        {1, 53334.0, 0, -1}, // English: a table, no subtitles
        {0, 53334.0, 0, -1}, {6, 53334.0, 0, -1},
    };
    for (const Row& row : rows) {
        TextLanguage = static_cast<std::uint8_t>(row.language);
        BonusVideoRow = 0;
        BonusVideoStartMs = BonusVideoNowMs = 0.0f;
        // Two steps: the first takes the time, the second moves the row.
        QXVTimer_GetInstance()->currentMs = row.ms;
        BonusVideoFadeStep();
        BonusVideoFadeStep();
        EXPECT_EQ(BonusVideoRow, row.row) << row.language << " " << row.ms;
        const BonusVideoSubtitle* table = BonusVideoSubtitles[row.language < 6 ? row.language : 0];
        const char* expect = row.shown >= 0 ? table[row.shown].text : nullptr;
        EXPECT_EQ(BonusVideoSubtitleShown(), expect) << row.language << " " << row.ms;
    }
}

// Full height on a window wider than 4:3, else letterboxed at (0, 60) 640 x
// 360; nothing while the fade is 0.
TEST_F(BonusVideoTest, TheFrameFillsTheHeightOnAWideWindowAndIsLetterboxedOn4To3) {
    Magic::RenderCore::Texture frame;
    ASSERT_TRUE(frame.Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1, Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                             Magic::RenderCore::ResourcePool::Managed, 0));
    manager_.player.frame = &frame;
    QXVMovie_GetInstance()->player = &manager_.player;
    TextLanguage = 1;
    struct Row {
        float width, height;
        float x0, y0, x1, y1;
    } rows[] = {{640, 480, 0, 60, 640, 420},
                {800, 600, 0, 60, 640, 420},
                {642, 480, -1.0f, 0, 641.0f, 480},
                {1280, 720, -320.0f / 3.0f, 0, 640.0f + 320.0f / 3.0f, 480}};
    for (const Row& row : rows) {
        ScreenWidth = row.width;
        ScreenHeight = row.height;
        BonusVideoWork.fade = 1.0f;
        rec()->ClearCalls();
        BonusVideoDisplay();
        ASSERT_EQ(Draws().size(), 1u) << row.width;
        const float* v = Vertices<float>(Draws()[0]);
        const float w = v[2]; // positions are multiplied by the depth factor
        EXPECT_NEAR(v[0] / w, row.x0, 1e-3) << row.width;
        EXPECT_NEAR(v[1] / w, row.y0, 1e-3) << row.width;
        EXPECT_NEAR(v[12] / w, row.x1, 1e-3) << row.width;
        EXPECT_NEAR(v[13] / w, row.y1, 1e-3) << row.width;
        EXPECT_FLOAT_EQ(w, -10000.0f) << row.width;
        rec()->ClearCalls();
        BonusVideoWork.fade = 0.0f;
        BonusVideoDisplay();
        EXPECT_TRUE(Draws().empty()) << row.width;
    }
    QXVMovie_GetInstance()->player = nullptr;
    manager_.player.frame = nullptr;
}

} // namespace bonus_video_test
