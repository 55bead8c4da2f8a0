// Movies with a scripted fake player behind the movie manager: the name rules,
// the status the hooks see, and the blocking loop's ends (the movie's end,
// start, an open refused, no player, a quit message posted again, the device
// warning).
#include "src/event/event_movie.h"

#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "platform/window/window.h"
#include "port/movie.h"
#include "src/core/pad.h"
#include "src/event/event_module.h"
#include "tests/game/draw_fixture.h"

#include <string>
#include <vector>

namespace movie_test {

// Plays `frames` updates, then reports the end (status 4).
class FakePlayer final : public Magic::Movie::MoviePlayer {
public:
    void Reset() override {}
    void Release() override {}
    void Update() override {}
    bool OpenFile(const char* path, const Magic::Movie::MovieParams* params) override {
        opened = path;
        width = params->maxWidth;
        return accept;
    }
    bool OpenMemory(const void*, std::size_t, const Magic::Movie::MovieParams*) override { return false; }
    void Close() override {}
    void Play(int) override { status = 3; }
    void Pause() override {}
    void Resume() override {}
    void Stop() override { stopped = true; }
    float GetTime() override { return 0; }
    float GetDuration() override { return 0; }
    float GetVolume() override { return 1; }
    void SetVolume(float) override {}
    int GetStatus() override { return status; }
    int GetPlayOptions() override { return 0; }
    Magic::RenderCore::Texture* GetFrameTexture() override { return nullptr; }
    std::intptr_t Query(int) override { return 0; }

    bool accept = true;
    bool stopped = false;
    int status = 0;
    int width = 0;
    std::string opened;
};

// Each update runs the script: after `endAfter` updates the player ends; on
// update `pressAt` start is newly pressed; on `quitAt` a quit is posted; on
// `warnAt` the device warning is raised.
class FakeManager final : public Magic::Movie::MovieManager {
public:
    Magic::Movie::MoviePlayer* CreatePlayer() override {
        ++created;
        player.status = 0;
        return &player;
    }
    bool DestroyPlayer(Magic::Movie::MoviePlayer*) override {
        ++destroyed;
        return true;
    }
    void Update() override {
        ++updates;
        if (updates == endAfter) player.status = 4;
        if (updates == pressAt) GamePads[0].pressed |= 0x08;
        if (updates == quitAt) platform::window::PostQuitMessage(7);
        if (updates == warnAt) EventDeviceWarning = 1;
    }
    FakePlayer player;
    int created = 0, destroyed = 0, updates = 0;
    int endAfter = 0, pressAt = 0, quitAt = 0, warnAt = 0;
};

class MovieTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        QXVMovie* movie = QXVMovie_GetInstance();
        savedManager_ = movie->manager;
        savedPlayer_ = movie->player;
        movie->manager = &manager_;
        movie->player = nullptr;
        platform::window::ClearPostedMessages();
    }
    void TearDown() override {
        QXVMovie* movie = QXVMovie_GetInstance();
        movie->manager = savedManager_;
        movie->player = savedPlayer_;
        EventDeviceWarning = 0;
        EventAbort = 0;
        EventMovieRunning = 0;
        platform::window::ClearPostedMessages();
        DrawTest::TearDown();
    }
    FakeManager manager_;
    MovieManager* savedManager_ = nullptr;
    MoviePlayer* savedPlayer_ = nullptr;
};

TEST(MovieNames, OpenedLowerCaseFromTheDataFolderWithM1vAsSfd) {
    struct Row {
        const char* name;
        const char* path;
    } rows[] = {{"op360jp.m1v", "./resource/gd_PC/op360jp.sfd"},
                {"E0409_M.SFD", "./resource/gd_PC/e0409_m.sfd"},
                {"e0401_m.sfd", "./resource/gd_PC/e0401_m.sfd"},
                {"OP360US.M1V", "./resource/gd_PC/op360us.sfd"}};
    char path[600];
    for (const Row& row : rows) {
        MoviePath(row.name, path, sizeof path);
        EXPECT_STREQ(path, row.path) << row.name;
    }
}

TEST(MovieStatus, MappedForTheHooks) {
    const int expected[] = {4, 0, 1, 0, 2, 3, 2, 4};
    for (int status = -1; status <= 6; ++status) EXPECT_EQ(MovieStatusMap(status), expected[status + 1]) << status;
}

TEST_F(MovieTest, PlaysUntilThePlayerReportsItsEnd) {
    manager_.endAfter = 5;
    MoviePlayBlocking("E0409_M.SFD");
    EXPECT_EQ(manager_.player.opened, "./resource/gd_PC/e0409_m.sfd");
    EXPECT_EQ(manager_.player.width, 640);
    EXPECT_EQ(manager_.updates, 5);
    EXPECT_EQ(MovieBlockingFrames, 4); // the fifth update ends it before drawing
    EXPECT_TRUE(manager_.player.stopped);
    EXPECT_EQ(manager_.destroyed, 1);
    EXPECT_EQ(EventMovieRunning, 0);
    EXPECT_EQ(QXVMovie_GetInstance()->player, nullptr);
}

// Without the mend, a refused file never reaches status 4: a black screen
// until start. Both a refused open and a missing player end at once.
TEST_F(MovieTest, RefusedOpenOrNoPlayerEndsAtOnce) {
    manager_.player.accept = false;
    manager_.endAfter = 1000;
    MoviePlayBlocking("e0499_m.sfd");
    EXPECT_EQ(manager_.updates, 0);
    EXPECT_EQ(EventMovieRunning, 0);

    QXVMovie_GetInstance()->manager = nullptr;
    MoviePlayBlocking("e0499_m.sfd");
    EXPECT_EQ(EventMovieRunning, 0);
    EXPECT_EQ(MovieOpen("e0499_m.sfd", 640, 480), -1);
}

TEST_F(MovieTest, StartWarningAndQuitEachEndTheLoop) {
    struct Row {
        int press, warn, quit;
        int updates;
    } rows[] = {{3, 0, 0, 3}, {0, 2, 0, 2}, {0, 0, 4, 4}};
    for (const Row& row : rows) {
        manager_.updates = 0;
        manager_.endAfter = 100;
        manager_.pressAt = row.press;
        manager_.warnAt = row.warn;
        manager_.quitAt = row.quit;
        EventDeviceWarning = 0;
        MoviePlayBlocking("e0420_m.sfd");
        // A quit posted during update n is taken at the start of frame n + 1.
        EXPECT_EQ(manager_.updates, row.updates) << row.press << row.warn << row.quit;
        platform::window::Message m;
        const bool quitAgain = platform::window::TakeMessage(&m) && m.id == platform::window::MessageId::Quit;
        EXPECT_EQ(quitAgain, row.quit != 0) << row.quit;
        if (quitAgain) {
            EXPECT_EQ(m.wParam, 7);
        }
        platform::window::ClearPostedMessages();
    }
}

} // namespace movie_test
