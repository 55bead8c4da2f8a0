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
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/core/event_block.h"
#include "src/core/swap_once.h"
#include "src/event/loader.h"
#include "tools/demodata/event_writer.h"
#include "engine/RenderCore/Texture.h"
#include "tests/game/draw_fixture.h"

#include <cstdio>
#include <cstring>
#include <memory>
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
        stepRequestAtOpen = EventClock.stepRequest;
        width = params->maxWidth;
        return accept;
    }
    bool OpenMemory(const void*, std::size_t, const Magic::Movie::MovieParams*) override { return false; }
    void Close() override {}
    void Play(int) override { status = 3; }
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    void Stop() override { stopped = true; }
    float GetTime() override { return 0; }
    float GetDuration() override { return 0; }
    float GetVolume() override { return 1; }
    void SetVolume(float) override {}
    int GetStatus() override { return status; }
    int GetPlayOptions() override { return 0; }
    Magic::RenderCore::Texture* GetFrameTexture() override { return frame; }
    std::intptr_t Query(int) override { return 0; }
    void SetAudioTrack(int t) override { track = t; }

    bool accept = true;
    bool stopped = false;
    int status = 0;
    int width = 0;
    int track = -1;
    int pauses = 0, resumes = 0;
    int stepRequestAtOpen = -1; // the event clock's step request when a file was opened
    Magic::RenderCore::Texture* frame = nullptr;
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
        MovieTasksStop();
        EventSceneFile = savedScene_;
        VoiceLanguage = savedVoice_;
        TextLanguage = savedText_;
        platform::window::ClearPostedMessages();
        DrawTest::TearDown();
    }
    FakeManager manager_;
    MovieManager* savedManager_ = nullptr;
    MoviePlayer* savedPlayer_ = nullptr;
    EventSceneHeader* savedScene_ = EventSceneFile;
    std::uint8_t savedVoice_ = VoiceLanguage;
    std::uint8_t savedText_ = TextLanguage;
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

namespace {

// A texture list of `n` entries in the low arena, each with its own record
// (64 x 32, format 1, no device texture).
void MovieTestList(qzTexName* names, qzTextureMemRecord* mems, qzTextureRecord* recs, int n) {
    for (int i = 0; i < n; ++i) {
        recs[i].id = 100 + i;
        recs[i].desc = {1, 0, 0, 64, 32, 0, 0, nullptr};
        mems[i].record = &recs[i];
        names[i].texture = &mems[i];
    }
}

Task* MovieTestTask(const char* name) {
    Task* head = TaskLevelHeads[1];
    if (!head) return nullptr;
    Task* t = head;
    do {
        if (t->name && std::string(t->name) == name) return t;
        t = t->next;
    } while (t && t != head);
    return nullptr;
}

char g_movieTestFrame[8]; // a frame texture only stored, never drawn

} // namespace

TEST_F(MovieTest, SoundTrackFollowsTheVoiceLanguageButTheOpeningMoviePlaysTrack0) {
    struct Row {
        int voice;
        const char* name;
        int track;
    } rows[] = {{1, "e0401_m.sfd", 0}, {1, "e0409_m.sfd", 1}, {0, "e0409_m.sfd", 0}, {0, "e0401_m.sfd", 0},
                {1, "op360us.m1v", 1}};
    for (const Row& row : rows) {
        VoiceLanguage = static_cast<std::uint8_t>(row.voice);
        manager_.player.track = -1;
        MovieRecordReset();
        ASSERT_EQ(MovieStart(row.name), 1) << row.name;
        EXPECT_EQ(manager_.player.track, row.track) << row.voice << " " << row.name;
        MovieStop();
    }
}

// The quad depth of a depth parameter; at exactly -1 the formula would divide
// by zero: it draws at depth 0 like the values above it.
TEST(MovieDepth, ParameterToQuadDepth) {
    struct Row {
        float param, depth;
    } rows[] = {{1.0f, 0.0f}, {-0.5f, 0.0f}, {-1.0f, 0.0f}, {-1.25f, 4.0f}, {-3.0f, 0.5f}, {-10000.0f, 1.0f / 9999.0f}};
    for (const Row& row : rows) EXPECT_FLOAT_EQ(MovieQuadDepth(row.param), row.depth) << row.param;
}

// A texture movie lends its frames to one entry of the event's list while it
// plays and gives the entry back when the player ends; an index outside the
// list binds nothing (without the check it wrote past the list).
TEST_F(MovieTest, TextureMovieLendsItsFramesToTheEntryAndGivesThemBack) {
    constexpr int kEntries = 3;
    auto* names = Low<qzTexName>(kEntries);
    auto* mems = Low<qzTextureMemRecord>(kEntries);
    auto* recs = Low<qzTextureRecord>(kEntries);
    auto* list = Low<qzTexList>();
    auto* scene = Low<EventSceneHeader>();
    ASSERT_TRUE(names && mems && recs && list && scene);
    MovieTestList(names, mems, recs, kEntries);
    list->textures = names;
    list->count = kEntries;
    scene->texList = list;
    EventSceneFile = scene;
    auto* frame = reinterpret_cast<Magic::RenderCore::Texture*>(g_movieTestFrame);
    manager_.player.frame = frame;
    struct Row {
        int index;
        bool bound;
    } rows[] = {{0, true}, {2, true}, {3, false}, {-1, false}};
    for (const Row& row : rows) {
        manager_.updates = 0;
        manager_.endAfter = 3;
        MovieTextureStart("tv.sfd", row.index);
        Task* task = MovieTestTask("textureMovieExec");
        ASSERT_NE(task, nullptr) << row.index;
        EXPECT_EQ(MovieTaskRunning(), 1);
        task->display(task);
        for (int i = 0; i < kEntries; ++i) {
            const bool lent = row.bound && i == row.index;
            EXPECT_EQ(recs[i].desc.texture, lent ? frame : nullptr) << row.index << " entry " << i;
            EXPECT_EQ(recs[i].desc.width, lent ? 640u : 64u) << row.index << " entry " << i;
            EXPECT_EQ(recs[i].desc.format, lent ? 6u : 1u) << row.index << " entry " << i;
        }
        for (int f = 0; f < 3 && MovieTaskRunning(); ++f) TaskRunLevel(1);
        EXPECT_EQ(manager_.updates, 3) << row.index;
        EXPECT_EQ(MovieTaskRunning(), 0) << row.index;
        for (int i = 0; i < kEntries; ++i) {
            EXPECT_EQ(recs[i].desc.texture, nullptr) << row.index << " entry " << i;
            EXPECT_EQ(recs[i].desc.height, 32u) << row.index << " entry " << i;
            EXPECT_EQ(mems[i].record, &recs[i]) << row.index << " entry " << i;
        }
        EXPECT_EQ(QXVMovie_GetInstance()->player, nullptr);
    }
}

TEST_F(MovieTest, OnlyOneMovieTaskAtATimeAndARefusedFileMakesNone) {
    manager_.endAfter = 1000;
    MovieEffectStart("fx.sfd", 0, 0, 1.0f, 1);
    EXPECT_EQ(MovieTaskRunning(), 2);
    MovieTextureStart("tv.sfd", 0);
    MovieEffectStart("fx2.sfd", 0, 0, 1.0f, 1);
    EXPECT_EQ(MovieTaskRunning(), 2);
    EXPECT_EQ(manager_.player.opened, "./resource/gd_PC/fx.sfd");
    EXPECT_EQ(manager_.created, 1);
    MovieTasksStop();
    EXPECT_EQ(MovieTaskRunning(), 0);
    EXPECT_EQ(manager_.destroyed, 1);

    // Refused: its end would never come, so no task waits for it.
    manager_.player.accept = false;
    MovieEffectStart("gone.sfd", 0, 0, 1.0f, 1);
    MovieTextureStart("gone.sfd", 0);
    EXPECT_EQ(MovieTaskRunning(), 0);
    EXPECT_EQ(manager_.destroyed, 3);
    EXPECT_EQ(QXVMovie_GetInstance()->player, nullptr);
}

TEST_F(MovieTest, HooksPauseReportAndStopThePlayer) {
    EXPECT_EQ(MovieHookStatus(), 4); // no player
    MovieHookPause(1);               // nothing to pause
    MovieRecordReset();
    ASSERT_EQ(MovieStart("a.sfd"), 1);
    EXPECT_EQ(MovieHookStatus(), 2); // playing
    MovieHookPause(1);
    MovieHookPause(0);
    EXPECT_EQ(manager_.player.pauses, 1);
    EXPECT_EQ(manager_.player.resumes, 1);
    MovieHookStop();
    EXPECT_TRUE(manager_.player.stopped);
    MovieStop();
}

// Movie cues by type: effect movies (their names, places x and y, and
// depths), the English opening's name, a texture movie on the cue's entry,
// pause, resume.
TEST_F(MovieTest, MovieCuesStartPauseAndResumeMovies) {
    auto block = std::make_unique<EventEffectBlock>();
    auto cue = [&](int i, int frame, int type, const char* name, int x, float depth, int param) {
        EventMovieCue& c = block->movies[i];
        c.frame = frame;
        c.type = static_cast<std::int8_t>(type);
        c.x = static_cast<std::int16_t>(x);
        c.y = 0;
        c.depth = depth;
        c.param = static_cast<std::int8_t>(param);
        std::snprintf(c.name, sizeof c.name, "%s", name);
    };
    struct Row {
        int language;
        int type;
        const char* name;
        float depth;
        const char* opened;
        float z; // the drawn quad's depth factor
    } rows[] = {{1, 1, "op360jp.m1v", 0.0f, "./resource/gd_PC/op360us.sfd", -1.0f},
                {0, 3, "op360jp.m1v", 0.0f, "./resource/gd_PC/op360jp.sfd", -1.0f},
                {2, 4, "op360jp.m1v", 3.0f, "./resource/gd_PC/op360jp.sfd", -3.0f},
                {1, 1, "E0210FX.M1V", 3.0f, "./resource/gd_PC/e0210fx.sfd", -3.0f}};
    Magic::RenderCore::Texture frame;
    ASSERT_TRUE(frame.Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1, Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                             Magic::RenderCore::ResourcePool::Managed, 0));
    manager_.player.frame = &frame;
    manager_.endAfter = 1000;
    for (const Row& row : rows) {
        TextLanguage = static_cast<std::uint8_t>(row.language);
        *block = {};
        cue(0, 20, row.type, row.name, 10, row.depth, 0);
        block->movies[0].y = -7;
        EventMovieCuesRun(block.get(), 19.0f, 19.5f); // not yet
        EXPECT_EQ(MovieTaskRunning(), 0) << row.name;
        EventMovieCuesRun(block.get(), 19.5f, 20.0f);
        ASSERT_EQ(MovieTaskRunning(), 2) << row.language << row.name;
        EXPECT_EQ(manager_.player.opened, row.opened) << row.language << row.name;
        Task* task = MovieTestTask("effectMovieExec");
        ASSERT_NE(task, nullptr);
        rec()->ClearCalls();
        task->displayLast(task);
        ASSERT_EQ(Draws().size(), 1u) << row.name;
        const float* v = Vertices<float>(Draws()[0]);
        EXPECT_FLOAT_EQ(v[2], row.z) << row.name;
        EXPECT_FLOAT_EQ(v[0], 10.0f * row.z) << row.name;
        EXPECT_FLOAT_EQ(v[1], -7.0f * row.z) << row.name;
        MovieTasksStop();
    }
    // A name filling all 32 bytes without an end: the words after it are not
    // read as part of it.
    *block = {};
    cue(0, 20, 1, "", 0, 0.0f, 0);
    std::memcpy(block->movies[0].name, "abcdefghijklmnopqrstuvwxyz01.sfd", 32);
    for (std::int32_t& w : block->movies[0].words) w = 0x58585858;
    EventMovieCuesRun(block.get(), 19.0f, 20.0f);
    EXPECT_EQ(manager_.player.opened, "./resource/gd_PC/abcdefghijklmnopqrstuvwxyz01.sfd");
    MovieTasksStop();
    // Pause and resume (types 5, 6) reach the running player; type 2 plays on
    // the cue's entry.
    *block = {};
    cue(0, 20, 1, "fx.sfd", 0, 0.0f, 0);
    cue(1, 30, 5, "", 0, 0.0f, 0);
    cue(2, 40, 6, "", 0, 0.0f, 0);
    EventMovieCuesRun(block.get(), 19.0f, 20.0f);
    EventMovieCuesRun(block.get(), 20.0f, 30.0f);
    EXPECT_EQ(manager_.player.pauses, 1);
    EXPECT_EQ(manager_.player.resumes, 0);
    EventMovieCuesRun(block.get(), 30.0f, 40.0f);
    EXPECT_EQ(manager_.player.resumes, 1);
    MovieTasksStop();
    EXPECT_EQ(MovieTaskRunning(), 0);
    cue(3, 50, 2, "tv.sfd", 0, 0.0f, 1);
    EventMovieCuesRun(block.get(), 40.0f, 50.0f);
    EXPECT_EQ(MovieTaskRunning(), 1);
    EXPECT_EQ(manager_.player.opened, "./resource/gd_PC/tv.sfd");
    MovieTasksStop();
    manager_.player.frame = nullptr;
}

// Movie cues by type, each alone in the first or the last of the 64 rows:
// nothing in the step before its frame nor in the one after; in its step 1, 3
// and 4 start an effect movie, 2 a texture movie, 5 and 6 only reach a
// running player (none here), and other types open nothing.
TEST_F(MovieTest, EachMovieCueFiresOnceFromAnyRowAndUnknownTypesDoNothing) {
    auto block = std::make_unique<EventEffectBlock>();
    manager_.endAfter = 1000;
    struct Row {
        int type, cueRow;
        int running; // MovieTaskRunning() after its step
    } rows[] = {{1, 0, 2}, {3, 63, 2}, {4, 0, 2}, {2, 63, 1}, {5, 0, 0}, {6, 63, 0},
                {0, 0, 0}, {7, 63, 0}, {-1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " in row " << row.cueRow);
        *block = {};
        EventMovieCue& c = block->movies[row.cueRow];
        c.frame = 20;
        c.type = static_cast<std::int8_t>(row.type);
        std::snprintf(c.name, sizeof c.name, "%s", "fx.sfd");
        manager_.created = 0;
        EventMovieCuesRun(block.get(), 19.0f, 19.5f);
        EventMovieCuesRun(block.get(), 20.0f, 20.5f);
        EXPECT_EQ(manager_.created, 0) << "outside its step";
        EventMovieCuesRun(block.get(), 19.5f, 20.0f);
        EXPECT_EQ(MovieTaskRunning(), row.running);
        EXPECT_EQ(manager_.created, row.running ? 1 : 0);
        MovieTasksStop();
    }
}

// Only the effect movies play the English opening in place of the Japanese
// one, and only with text language 1; a texture movie plays the name as
// given, on the entry of the event's list that its parameter names.
TEST_F(MovieTest, MovieCueNamesEntriesAndPlaces) {
    auto block = std::make_unique<EventEffectBlock>();
    manager_.endAfter = 1000;
    struct NameRow {
        int language, type;
        const char* name;
        const char* opened;
    } names[] = {
        {1, 2, "op360jp.m1v", "./resource/gd_PC/op360jp.sfd"},
        {1, 3, "op360jp.m1v", "./resource/gd_PC/op360us.sfd"},
        {1, 4, "op360jp.m1v", "./resource/gd_PC/op360us.sfd"},
        {2, 1, "op360jp.m1v", "./resource/gd_PC/op360jp.sfd"},
        {1, 1, "op361jp.m1v", "./resource/gd_PC/op361jp.sfd"},
    };
    for (const NameRow& row : names) {
        SCOPED_TRACE(testing::Message() << "language " << row.language << " type " << row.type << " " << row.name);
        TextLanguage = static_cast<std::uint8_t>(row.language);
        *block = {};
        block->movies[0].frame = 20;
        block->movies[0].type = static_cast<std::int8_t>(row.type);
        std::snprintf(block->movies[0].name, sizeof block->movies[0].name, "%s", row.name);
        EventMovieCuesRun(block.get(), 19.5f, 20.0f);
        EXPECT_EQ(manager_.player.opened, row.opened);
        MovieTasksStop();
    }

    // The texture movie's entry is the cue's parameter.
    constexpr int kEntries = 3;
    auto* texNames = Low<qzTexName>(kEntries);
    auto* mems = Low<qzTextureMemRecord>(kEntries);
    auto* recs = Low<qzTextureRecord>(kEntries);
    auto* list = Low<qzTexList>();
    auto* scene = Low<EventSceneHeader>();
    ASSERT_TRUE(texNames && mems && recs && list && scene);
    MovieTestList(texNames, mems, recs, kEntries);
    list->textures = texNames;
    list->count = kEntries;
    scene->texList = list;
    EventSceneFile = scene;
    auto* frame = reinterpret_cast<Magic::RenderCore::Texture*>(g_movieTestFrame);
    manager_.player.frame = frame;
    for (const int param : {1, 2}) {
        *block = {};
        block->movies[5].frame = 20;
        block->movies[5].type = 2;
        block->movies[5].param = static_cast<std::int8_t>(param);
        std::snprintf(block->movies[5].name, sizeof block->movies[5].name, "%s", "tv.sfd");
        EventMovieCuesRun(block.get(), 19.5f, 20.0f);
        Task* task = MovieTestTask("textureMovieExec");
        ASSERT_NE(task, nullptr) << param;
        task->display(task);
        for (int i = 0; i < kEntries; ++i)
            EXPECT_EQ(recs[i].desc.texture, i == param ? frame : nullptr) << "parameter " << param << " entry " << i;
        MovieTasksStop();
    }
    manager_.player.frame = nullptr;
}

// In a tick the movie cues run before the step request: a movie cue and a
// confirm press of the same step find no request made yet, and the request
// follows in that step.
TEST_F(MovieTest, TheTicksMovieCuesRunBeforeItsStepRequest) {
    const demodata::Bytes file = demodata::EventSceneFile({40, 40});
    std::memcpy(EventBlockB(), file.data(), file.size());
    QXVSwapMarksClear();
    ASSERT_TRUE(EventSceneConvert(EventBlockB(), file.size()));
    QXVSwapMarksClose();
    EventSceneFile->scenes.get()[1].steps->count = 1;
    std::memset(EventBlockA(), 0, kEffectBufferSize);
    EventMovieCue& cue = EventBlockA()->movies[0];
    cue.frame = 10;
    cue.type = 1;
    std::snprintf(cue.name, sizeof cue.name, "%s", "fx.sfd");
    manager_.endAfter = 1000;
    const EventClockState savedClock = EventClock;
    EventClock = {};
    EventClock.scene = 1;
    EventClock.previous = 9.5f;
    EventClock.frame = 10.0f;
    GamePads[0].pressed = 0x04;
    EventTimelineTick();
    GamePads[0].pressed = 0;
    EXPECT_EQ(manager_.player.opened, "./resource/gd_PC/fx.sfd");
    EXPECT_EQ(manager_.player.stepRequestAtOpen, 0);
    EXPECT_EQ(EventClock.stepRequest, 1);
    MovieTasksStop();
    EventClock = savedClock;
    std::memset(EventBlockA(), 0, kEffectBufferSize);
}

} // namespace movie_test
