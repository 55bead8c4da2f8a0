// The event module's hook over a list of events, with a stub loader that
// hands out the list's events at once on a small scene of L frames: what
// ends the list (the closing wait, the attract event, four events), the
// skip rules, the event's length in game frames, the device warning's
// replay, the debug loop and the side bars; a story's closing event writes
// its unlocks to the save file at once.
#include "port/app_shell.h"
#include "platform/arena/low_arena.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera_work.h"
#include "src/core/camera_view.h"
#include "src/core/common_hooks.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/loader.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/dvdwarn.h"
#include "src/stage/story.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/menu_pads.h"
#include "tools/testing/temp_dir.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace event_module_test {

// The events the stub loader handed out, in order.
std::vector<int> g_loaded;

// Takes the next list entry as the loader does in story play.
int StubLoader() {
    const int event = EventListIndex < 4 ? EventPlayList[EventListIndex] : -1;
    ++EventListIndex;
    if (event < 0) return -2;
    g_loaded.push_back(event);
    if (event < 610 && EventFlags[event] < 200) ++EventFlags[event];
    return EventListAdjust(event);
}

class EventModuleTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        scene_ = static_cast<EventSceneHeader*>(platform::LowAllocAligned(sizeof(EventSceneHeader) + 2 * sizeof(EventScene), 16));
        std::memset(scene_, 0, sizeof(EventSceneHeader) + 2 * sizeof(EventScene));
        scenes_ = reinterpret_cast<EventScene*>(scene_ + 1);
        scene_->scenes = scenes_;
        scene_->sceneCount = 1;
        SetLength(20);
        std::memcpy(savedList_, EventPlayList, sizeof savedList_);
        std::memcpy(savedFlags_, EventFlags, sizeof savedFlags_);
        savedStep_ = StoryStep;
        savedAdvance_ = StoryAdvance;
        savedSlot_ = SaveSlot;
        savedMs_ = QXVTimer_GetInstance()->currentMs;
        SaveSlot = -1;
        std::memset(EventFlags, 0, sizeof EventFlags);
        std::memset(EventMessageBuffer(), 0xFF, 16); // no message entries
        // No cues: an earlier test's effect file may still sit in block A.
        std::memset(EventBlockA(), 0, sizeof(EventEffectBlock));
        EventMessagesLoaded();
        g_loaded.clear();
        menutest::PadsReset();
        EventLoaderStep = StubLoader;
        EventDebugPlay = 0;
        EventSkipAll = 0;
        EventDeviceWarning = 0;
    }
    void TearDown() override {
        EventFree();
        EventLoaderStep = EventFilesLoad;
        EventSceneFile = nullptr;
        EventDebugPlay = 0;
        EventSkipAll = 0;
        EventLoopFlag = 1;
        EventDeviceWarning = 0;
        std::memcpy(EventPlayList, savedList_, sizeof savedList_);
        std::memcpy(EventFlags, savedFlags_, sizeof savedFlags_);
        StoryStep = savedStep_;
        StoryAdvance = savedAdvance_;
        SaveSlot = savedSlot_;
        QXVTimer_GetInstance()->currentMs = savedMs_;
        menutest::PadsReset();
        platform::LowFree(scene_);
        DrawTest::TearDown();
    }
    void SetLength(int frames) {
        scenes_[0].length = frames;
        scenes_[1].length = frames;
    }
    void Start(std::initializer_list<int> list) {
        int i = 0;
        for (int& e : EventPlayList) e = -1;
        for (int e : list) EventPlayList[i++] = e;
        EventLoad();
    }
    // One hook frame; the stub's event gets the test's scene.
    int Frame() {
        const int r = EventHook();
        if (EventHookState == 1 || EventHookState == 3) EventSceneFile = scene_;
        return r;
    }
    // Frames until the hook answers non-zero (at most `limit`).
    int RunToEnd(int limit, int* frames = nullptr) {
        for (int n = 1; n <= limit; ++n) {
            const int r = Frame();
            if (r != 0) {
                if (frames) *frames = n;
                return r;
            }
        }
        return 0;
    }

    EventSceneHeader* scene_ = nullptr;
    EventScene* scenes_ = nullptr;
    std::int32_t savedList_[4];
    std::uint8_t savedFlags_[kEventFlagCount];
    std::uint8_t savedStep_ = 0, savedAdvance_ = 0;
    std::int32_t savedSlot_ = -1;
    double savedMs_ = 0;
};

TEST_F(EventModuleTest, OneEventEndsAfterTheClosingWaitOfOneSecond) {
    QXVTimer_GetInstance()->currentMs = 5000.0;
    Start({5, -1});
    const std::uint8_t step = StoryStep;
    ASSERT_EQ(RunToEnd(200), 0); // the wait holds the answer
    EXPECT_EQ(EventHookState, 7);
    EXPECT_EQ(g_loaded, std::vector<int>{5});
    // Wait rows: 1000 ms exactly is not yet "more than 1000".
    struct Row {
        double ms;
        int answer;
    } rows[] = {{5999.0, 0}, {6000.0, 0}, {6000.5, 1}};
    for (const Row& row : rows) {
        QXVTimer_GetInstance()->currentMs = row.ms;
        EXPECT_EQ(Frame(), row.answer) << row.ms;
    }
    EXPECT_EQ(StoryStep, static_cast<std::uint8_t>(step + 1));
    EXPECT_EQ(StoryAdvance, 1);
}

// The event's "Saving..." indicator is the card's: a save asked for in the
// closing wait shows it, and its texts go with the event's tasks (three text
// textures a played event list never gave back, until none were left).
TEST_F(EventModuleTest, TheSavingIndicatorIsTheCardsAndGivesItsTextsBack) {
    EventFree();
    ASSERT_EQ(CardIndicatorTask, nullptr);
    const std::uint64_t texturesBefore = EfMsgTexIdMask;
    Start({5, -1});
    ASSERT_NE(CardIndicatorTask, nullptr);
    EXPECT_STREQ(CardIndicatorTask->name, "CardIndicatorExec");
    TaskRunLevel(0);  // the indicator makes its three texts
    EXPECT_NE(EfMsgTexIdMask, texturesBefore);
    CardRequest(1);
    EXPECT_EQ(CardStatus, 1) << "the request reaches the indicator";
    EventFree();
    EXPECT_EQ(CardIndicatorTask, nullptr);
    EXPECT_EQ(EfMsgTexIdMask, texturesBefore);
    CardStatus = 0;
}

// The first and the second story's closing events end the list at once and
// write the file: the unlock their flag earns (boss attack course 0 or 1)
// and the story's progress are in it before the ending leads to the title,
// whose file select loads the file again. Another story event only writes
// after its closing wait.
TEST_F(EventModuleTest, AStorysClosingEventWritesItsUnlockToTheSaveFileAtOnce) {
    struct Row {
        int event, story, unlock;
        bool writesAtOnce;
    } rows[] = {{28, 1, 6, true}, {131, 2, 7, true}, {27, 1, 6, false}};
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::uint8_t keptKind = StoryKind;
    const auto keptMode = GameMode;
    const char* keptName = SaveFileName;
    GameMode = kModeEventRun;
    SaveSlot = 0;
    SaveFileNameS(1);
    const std::string path = dir / (SaveFileName + 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        std::filesystem::remove(path);
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        std::memset(EventFlags, 0, sizeof EventFlags);
        RewardPending = 0;
        StoryKind = static_cast<std::uint8_t>(row.story);
        StoryStep = 40;
        QXVTimer_GetInstance()->currentMs = 0.0;
        Start({row.event, -1});
        const int answer = RunToEnd(200);
        if (!row.writesAtOnce) {
            EXPECT_EQ(answer, 0) << "waits to close";
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        ASSERT_EQ(answer, 1);
        EXPECT_EQ(StoryStep, 41);
        const std::vector<unsigned char> file = testsupport::ReadFile(path);
        ASSERT_GE(file.size(), static_cast<std::size_t>(kCardRecordOffset) + kSaveRecordSize);
        const unsigned char* record = file.data() + kCardRecordOffset;
        EXPECT_EQ(record[kSaveRecordUnlocks + static_cast<std::size_t>(row.unlock)], 1);
        EXPECT_EQ(record[kSaveRecordStoryProgress + static_cast<std::size_t>(row.story) - 1], 41) << "the closing event's step done";
    }
    std::filesystem::remove(path);
    StoryKind = keptKind;
    GameMode = keptMode;
    SaveFileName = keptName;
    RewardPending = 0;
    EXPECT_EQ(chdir(previous), 0);
}

TEST_F(EventModuleTest, AttractEventAnswersAtOnceAsItsSubstitute) {
    Start({360, -1});
    EXPECT_EQ(RunToEnd(200), 1);
    EXPECT_EQ(g_loaded, std::vector<int>{360});
    EXPECT_EQ(EventCurrent, 361);
    EXPECT_NE(EventHookState, 7);
}

TEST_F(EventModuleTest, FourEventsPlayInOrderAndTheReadIndexStopsAtFour) {
    QXVTimer_GetInstance()->currentMs = 0.0;
    Start({3, 4, 5, 6});
    ASSERT_EQ(RunToEnd(1000), 0);
    EXPECT_EQ(g_loaded, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(EventListIndex, 4);
    EXPECT_EQ(EventHookState, 7);
}

// Speed 0.5 from frame 0: the first step lifts the clock to 1, then 2 x (L - 2)
// steps reach L - 1; the hook sees the teardown state on the frame after.
TEST_F(EventModuleTest, AnEventOfLengthLLastsTwiceLMinusTwoFrames) {
    for (int length : {10, 20}) {
        SetLength(length);
        Start({350, -1});
        int frames = 0;
        ASSERT_EQ(RunToEnd(400, &frames), 1) << length;
        // Load, init, 2(L-2)+1 play frames, teardown.
        EXPECT_EQ(frames, 2 + 2 * (length - 2) + 1 + 1) << length;
        EventFree();
    }
}

TEST_F(EventModuleTest, StartSkipsOnlyEventsSeenBeforeAndNotTheLockedOnes) {
    struct Row {
        int event;
        int seenBefore;
        int skipAll;
        bool skips;
    } rows[] = {{5, 1, 0, true},    {5, 0, 0, false},   {28, 1, 0, false}, {208, 1, 0, false},
                {210, 1, 0, false}, {211, 1, 0, false}, {28, 1, 1, true},  {27, 1, 0, true}};
    for (const Row& row : rows) {
        std::memset(EventFlags, 0, sizeof EventFlags);
        EventFlags[row.event] = static_cast<std::uint8_t>(row.seenBefore);
        EventSkipAll = static_cast<std::uint8_t>(row.skipAll);
        SetLength(200);
        Start({350, row.event, -1});
        // Event 350 first: the list's first entry ends it without the wait.
        EventPlayList[0] = row.event;
        for (int i = 0; i < 4; ++i) Frame(); // load, init, two play frames
        ASSERT_EQ(EventHookState, 3) << row.event;
        menutest::PadPress(0x08);
        Frame();
        menutest::PadPress(0);
        EXPECT_EQ(EventHookState == 4, row.skips) << row.event << " seen " << row.seenBefore;
        EventFree();
    }
}

TEST_F(EventModuleTest, DeviceWarningReplaysTheEventFromItsStart) {
    SetLength(100);
    Start({350, -1});
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(EventHookState, 3);
    *EventMovieCallbacks->resumeFlag = 1; // what the warning leaves
    Frame(); // play sees the warning
    EXPECT_EQ(EventHookState, 4);
    Frame(); // teardown: to the replay
    EXPECT_EQ(EventHookState, 5);
    Frame();
    EXPECT_EQ(EventHookState, 0);
    EXPECT_EQ(EventDeviceWarning, 0);
    EXPECT_EQ(RunToEnd(400), 1);
    EXPECT_EQ(g_loaded, (std::vector<int>{350, 350}));
}

TEST_F(EventModuleTest, DebugPlayLoopsFromTheLastFrameBackToOne) {
    EventDebugPlay = 1;
    SetLength(10);
    EventLoopFlag = 1;
    Start({5, -1});
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(Frame(), 0);
        // From frame 0 the first step (0.5, below 1) wraps to L - 1; from
        // then on the clock runs 1 .. L - 1.5 and wraps again.
        if (EventHookState == 3 && i > 2) {
            EXPECT_GE(EventClock.frame, 1.0f);
            EXPECT_LT(EventClock.frame, 9.0f);
        }
    }
    EXPECT_EQ(EventHookState, 3);
}

TEST(EventSideBars, WidthOnWideWindowsOnly) {
    struct Row {
        float w, h, bar;
    } rows[] = {{1920, 1080, 106.6667f}, {640, 480, 0.0f}, {1280, 960, 0.0f}, {1000, 480, 0.0f}};
    rows[3].bar = 640.0f * ((1000.0f / 640.0f) - 1.0f) * 0.5f;
    for (const Row& row : rows) EXPECT_NEAR(EventSideBarWidth(row.w, row.h), row.bar, 0.001f) << row.w << "x" << row.h;
    struct Member {
        int event;
        int bars;
    } members[] = {{20, 0}, {21, 1}, {409, 1}, {410, 0}, {361, 1}, {362, 0}};
    for (const Member& m : members) EXPECT_EQ(EventHasSideBars(m.event), m.bars) << m.event;
}

// The stage's five lights go out at the load (other bits stay); the event's
// listener is view 0 while the module is loaded, filled from the event
// camera each frame, and the camera is told the same view.
TEST_F(EventModuleTest, LoadSwitchesTheFiveLightsOffAndTheListenerFollowsTheEventCamera) {
    CameraViews[0] = nullptr;
    CameraWorks[0].view = {};
    qzLightEnableBits = 0x3F;
    Start({5, -1});
    EXPECT_EQ(qzLightEnableBits, 0x20u);
    ASSERT_EQ(CameraViews[0], &EventListener);
    for (int i = 0; i < 4 && EventHookState != 3; ++i) Frame();
    ASSERT_EQ(EventHookState, 3);
    Frame();
    const CameraView& l = EventListener;
    EXPECT_FLOAT_EQ(l.distance, 1.0f);
    EXPECT_FLOAT_EQ(l.target.x, l.position.x + l.direction.x);
    EXPECT_FLOAT_EQ(l.target.y, l.position.y + l.direction.y);
    EXPECT_FLOAT_EQ(l.target.z, l.position.z + l.direction.z);
    EXPECT_NE(l.direction.z, 0.0f); // the default event camera looks down -z
    EXPECT_FLOAT_EQ(CameraWorks[0].view.target.z, l.target.z);
    EXPECT_FLOAT_EQ(CameraWorks[0].view.position.z, l.position.z);
    EventFree();
    EXPECT_EQ(CameraViews[0], nullptr);
}

} // namespace event_module_test

namespace event_module_test {

// Scenes 1 to 3 of 10, 20 and 30 frames: each frame of the event clock
// belongs to one played scene, at a local frame from its start.
TEST(EventSceneChoice, ClockFramesFallIntoThePlayedScenes) {
    auto* header = static_cast<EventSceneHeader*>(platform::LowAllocAligned(sizeof(EventSceneHeader) + 4 * sizeof(EventScene), 16));
    std::memset(header, 0, sizeof(EventSceneHeader) + 4 * sizeof(EventScene));
    auto* scenes = reinterpret_cast<EventScene*>(header + 1);
    header->scenes = scenes;
    header->sceneCount = 3;
    const int lengths[4] = {60, 10, 20, 30};
    for (int i = 0; i < 4; ++i) scenes[i].length = lengths[i];
    EventSceneFile = header;
    struct Row {
        float frame;
        int scene;
        float local;
    } rows[] = {{-1.0f, 1, 0.0f}, {0.0f, 1, 0.0f},  {0.5f, 1, 0.5f},  {9.0f, 1, 9.0f},   {9.5f, 2, 0.0f},
                {10.0f, 2, 0.0f}, {29.0f, 2, 19.0f}, {29.5f, 3, 0.0f}, {30.0f, 3, 0.0f}, {100.0f, 3, 70.0f}};
    for (const Row& row : rows) {
        EventClock = {};
        EventClock.speed = 0.5f;
        EventClock.frame = row.frame;
        EventSceneSelect();
        EXPECT_EQ(EventClock.scene, row.scene) << row.frame;
        EXPECT_FLOAT_EQ(EventClock.localFrame, row.local) << row.frame;
    }
    EventSceneFile = nullptr;
    EventClock = {};
    platform::LowFree(header);
}

TEST_F(EventModuleTest, LoadFillsItsCommonHookSlotsAndFreeClearsTheTable) {
    CommonHookTableClear();
    auto stageHook = [] {};
    CommonHookTable.stageHooks[0] = stageHook; // a stage's slot the load leaves
    Start({5, -1});
    EXPECT_NE(CommonHookTable.messageOpen, nullptr);
    EXPECT_NE(CommonHookTable.trailCreate, nullptr);
    EXPECT_NE(CommonHookTable.trailUpdate, nullptr);
    EXPECT_NE(CommonHookTable.trailFree, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(CommonHookTable.stageHooks[i], nullptr) << "slot " << 4 + i;
    EXPECT_NE(CommonHookTable.moviePause, nullptr);
    EXPECT_NE(CommonHookTable.empty, nullptr);
    ASSERT_NE(CommonHookTable.movieStatus, nullptr);
    ASSERT_NE(CommonHookTable.movieStop, nullptr);
    CommonHookTable.movieStop(); // no movie: the player is left alone
    EXPECT_EQ(CommonHookTable.movieStatus(), 4); // no player
    EventFree();
    const CommonHookSlots cleared{};
    EXPECT_EQ(std::memcmp(&CommonHookTable, &cleared, sizeof cleared), 0);
}

} // namespace event_module_test
