// Mini events: the vibration command's decoding, the music names of the
// script's cues, the fade request running on the task's clock, subtitles
// limited to the script's 32 rows, and files that are missing.
#include "src/event/mini_event.h"

#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/event/loader.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/event_writer.h"
#include "tools/demodata/textures/demo_events_writer.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace mini_event_test {

TEST(MiniEventVibration, CommandsDecodeIntoPulsesAndPlainVibrations) {
    struct Row {
        std::int32_t n;
        bool pulse;
        int a[4];
    } rows[] = {{2030204, true, {4, 2, 2, 3}},   {9999999, true, {99, 99, 9, 99}},
                {10000000, false, {0, 0, 0, 0}}, {12030405, false, {2, 3, 4, 5}},
                {1, true, {1, 0, 0, 0}}};
    for (const Row& row : rows) {
        bool pulse = !row.pulse;
        int a[4] = {-1, -1, -1, -1};
        MiniEventVibrationDecode(row.n, &pulse, a);
        EXPECT_EQ(pulse, row.pulse) << row.n;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], row.a[i]) << row.n << " argument " << i;
    }
}

TEST(MiniEventMusic, DashRestartsTheStagesOwnMusic) {
    char saved[kStageMusicBufferSize];
    std::memcpy(saved, StageMusicBuffer, sizeof saved);
    std::snprintf(StageMusicBuffer, sizeof StageMusicBuffer, "%s", "jungle.adx");
    struct Row {
        const char cue[16];
        const char* music;
    } rows[] = {{"-", "jungle.adx"}, {"", nullptr}, {" ", nullptr}, {"boss.adx", "boss.adx"},
                {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}, "abcdefghijklmnop"}};
    for (const Row& row : rows) {
        char out[17];
        const char* music = MiniEventMusicName(row.cue, out);
        if (!row.music) {
            EXPECT_EQ(music, nullptr) << row.cue;
        } else {
            ASSERT_NE(music, nullptr);
            EXPECT_STREQ(music, row.music);
        }
    }
    std::memcpy(StageMusicBuffer, saved, sizeof saved);
}

class MiniEventTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFade_ = FadeColour;
        std::memset(&script_, 0, sizeof script_);
        for (MiniSoundCue& c : script_.sounds) c.se[0] = c.se[1] = -1, c.voice = -1;
        MiniEvent = {};
        MiniEvent.number = 8;
        MiniEvent.length = 100;
        MiniEventScriptData = &script_;
    }
    void TearDown() override {
        FadeColour = savedFade_;
        MiniEvent = {};
        MiniEventScriptData = nullptr;
    }
    MiniEventScript script_;
    std::uint32_t savedFade_ = 0;
};

// Fade request 1 at frame 3: black at once in that frame, then the fade in
// at the flow's speed until the screen is clear, and the fade state ends.
TEST_F(MiniEventTaskTest, FadeRequestOneBlacksOutAtOnceThenFadesIn) {
    script_.sounds[5].frame = 3;
    script_.sounds[5].fade = 1;
    FadeColour = 0;
    miniEventExec(nullptr);
    miniEventExec(nullptr);
    EXPECT_EQ(FadeColour, 0u); // frame 2: nothing yet
    miniEventExec(nullptr);
    EXPECT_EQ(FadeColour, kFadeOpaqueBlack);
    EXPECT_EQ(MiniEvent.fadeState, 3);
    int frames = 0;
    while (MiniEvent.fadeState != 0 && frames < 200) {
        miniEventExec(nullptr);
        ++frames;
    }
    EXPECT_EQ(FadeAlpha(), 0);
    const int step = ScreenFadeStep();
    EXPECT_EQ(frames, (255 + step - 1) / step + 1); // the steps down, then the call that finds it clear
}

TEST_F(MiniEventTaskTest, ClockHoldsAtTheLastFrame) {
    MiniEvent.length = 3;
    for (int i = 0; i < 5; ++i) miniEventExec(nullptr);
    EXPECT_FLOAT_EQ(MiniEvent.frame, 2.0f);
    EXPECT_FLOAT_EQ(MiniEvent.previous, 2.0f);
}

class MiniEventFilesTest : public FileFixture {
protected:
    void TearDown() override {
        MiniEvent = {};
        MiniEventScriptData = nullptr;
        FileFixture::TearDown();
    }
};

// A missing or oversized file means no mini event, never the previous one.
TEST_F(MiniEventFilesTest, MissingOrOversizedFilesLoadNoMiniEvent) {
    // Header: mask, camera motion at console 0x816DFE60 + 44, nine parts.
    const demodata::Bytes data = demodata::BigEndianWords({1, 0x816DFE60u + 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 0});
    Put("EVENT/me0008.prs", demodata::PrsCompress(data));
    Put("EVENT/me0008_1.scr", demodata::Bytes(kMiniScriptSize, 0));
    const std::uint8_t savedText = TextLanguage;
    TextLanguage = 1;
    ASSERT_TRUE(MiniEventFilesLoad(8));
    EXPECT_EQ(MiniEvent.number, 8);
    EXPECT_FLOAT_EQ(MiniEvent.length, 120.0f);
    EXPECT_NE(MiniEventScriptData, nullptr);

    struct Row {
        int number;
        bool script, oversized;
    } rows[] = {{9, false, false}, {10, true, true}};
    for (const Row& row : rows) {
        char name[32];
        std::snprintf(name, sizeof name, "EVENT/me%04d.prs", row.number);
        Put(name, demodata::PrsCompress(data));
        std::snprintf(name, sizeof name, "EVENT/me%04d_1.scr", row.number);
        if (row.script) Put(name, demodata::Bytes(row.oversized ? kMiniScriptSize + 4 : kMiniScriptSize, 0));
        EXPECT_FALSE(MiniEventFilesLoad(row.number)) << row.number;
        EXPECT_EQ(MiniEvent.number, 0) << row.number;
        EXPECT_EQ(MiniEventScriptData, nullptr) << row.number;
    }
    TextLanguage = savedText;
}

// The second story's mini events in the demo set (the desert 21, the
// quarters 26, the colony 27, the vault hall 8, SkyHound's arena 62 and the
// heroes' battle 19) each load with their 120-frame camera sweep; event 116,
// a scene between stages, has no mini event's files and loads none.
TEST_F(MiniEventFilesTest, TheSecondStorysMiniEventsLoadFromTheDemoSet) {
    ASSERT_TRUE(demodata::WriteDemoEvents(dir_.path() + "/resource/gd_PC/"));
    const std::uint8_t savedText = TextLanguage;
    TextLanguage = 1;
    for (const int number : {104, 108, 110, 114, 115, 117}) {
        ASSERT_TRUE(MiniEventFilesLoad(number)) << number;
        EXPECT_EQ(MiniEvent.number, number);
        EXPECT_FLOAT_EQ(MiniEvent.length, 120.0f) << number;
        EXPECT_NE(MiniEventScriptData, nullptr) << number;
    }
    EXPECT_FALSE(MiniEventFilesLoad(116));
    EXPECT_EQ(MiniEvent.number, 0);
    TextLanguage = savedText;
}

// A mini event of character 0 (the fixture's player 1) with a part record,
// a camera motion of 30 frames and a start record, on a camera of its own.
class MiniEventPlayersTest : public playertest::CharacterTest {
protected:
    static constexpr std::uint32_t kAt = 0x816DFE60u;
    void SetUp() override {
        CharacterTest::SetUp();
        savedText_ = TextLanguage;
        TextLanguage = 1;
        CameraCreate(1);
    }
    void TearDown() override {
        CameraDestroy();
        MiniEvent = {};
        MiniEventScriptData = nullptr;
        MiniEventStarted = 0;
        TextLanguage = savedText_;
        PlayerTest::TearDown();
    }
    // The demo set's data file of 30 frames; with `partAt` a bare one of a
    // header, a camera motion at +44 and an empty part record at +56 whose
    // address is `partAt`.
    void PutFiles(std::uint32_t partAt = 0) {
        demodata::Bytes data = demodata::MiniEventDataFile(30);
        if (partAt) {
            data = demodata::BigEndianWords({1, kAt + 44, partAt, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0});
            data.resize(data.size() + 52, 0);
        }
        Put("EVENT/me0008.prs", demodata::PrsCompress(data));
        demodata::Bytes script(kMiniScriptSize, 0);
        const std::uint32_t start[7] = {std::bit_cast<std::uint32_t>(10.0f), std::bit_cast<std::uint32_t>(20.0f),
                                        std::bit_cast<std::uint32_t>(30.0f), 0, 0x4000, 0, 0x1234};
        for (int i = 0; i < 7; ++i)
            for (int b = 0; b < 4; ++b)
                script[0x1400 + 4 * i + b] = static_cast<unsigned char>(start[i] >> (24 - 8 * b));
        Put("EVENT/me0008_1.scr", script);
    }
    std::uint8_t savedText_ = 0;
};

TEST_F(MiniEventPlayersTest, BeginPosesThePlayersAndPlaysTheCameraMotionUntilItsEndPutsThemBack) {
    PutFiles();
    entity_->pos = {1, 2, 3};
    entity_->rot = {0, 0x100, 0};
    ASSERT_TRUE(MiniEventFilesLoad(8));
    EXPECT_FLOAT_EQ(MiniEvent.length, 30.0f);
    // The camera's start swing sits on level 14: it goes for the motion.
    ASSERT_EQ(CameraGetTopLevel(0), 14);
    StageDisplayReady = 1;
    ASSERT_EQ(MiniEventBegin(), 0);
    EXPECT_EQ(StageDisplayReady, 0) << "not ready while the mini event runs";

    EXPECT_EQ(entity_->action, 54);
    ASSERT_NE(work_->attachments, nullptr);
    // The part's first group, converted: a one-node tree and its motion.
    const EventAttachmentSlot& worn = work_->attachments->slots[0];
    ASSERT_NE(worn.object, nullptr);
    EXPECT_NE(worn.object->model, nullptr);
    ASSERT_NE(worn.motion, nullptr);
    EXPECT_EQ(worn.motion->frameCount, 30);
    EXPECT_EQ(worn.motion->channelFlags, 0x3);
    EXPECT_EQ(work_->attachments->slots[1].object, nullptr);
    EXPECT_EQ(entity_->pos.x, 10.0f);
    EXPECT_EQ(entity_->pos.z, 30.0f);
    EXPECT_EQ(entity_->rot.y, 0x4000);
    ASSERT_NE(PlayerPositionHistory, nullptr);
    EXPECT_EQ(PlayerPositionHistory[0][PlayerHistoryIndex[0]].y, 20.0f);
    EXPECT_EQ(CameraGetTopLevel(0), 13);
    EXPECT_EQ(CameraGetLevelMode(0, 13), kCamMotion);

    // The motion's end: the players stand where they stood, and the task's
    // end lets the stage's player go.
    Task* task = MiniEvent.task;
    ASSERT_NE(task, nullptr);
    MiniEventCameraDone(0);
    EXPECT_EQ(task->exec, TaskDelete);
    EXPECT_EQ(entity_->pos.x, 1.0f);
    EXPECT_EQ(entity_->rot.y, 0x100);
    EXPECT_EQ(PlayerPositionHistory[0][PlayerHistoryIndex[0]].z, 3.0f);
    TaskDelete(task);
    EXPECT_EQ(MiniEventStarted, 0);
    EXPECT_EQ(StageDisplayReady, 1) << "ready again at its end";
    EXPECT_EQ(work_->attachments, nullptr);
    EXPECT_EQ(entity_->command, 15);
    EXPECT_EQ(entity_->pos.y, 2.0f);
}

TEST_F(MiniEventPlayersTest, WithoutACameraTheMotionsLastFrameEndsIt) {
    PutFiles();
    CameraDestroy();
    ASSERT_TRUE(MiniEventFilesLoad(8));
    ASSERT_EQ(MiniEventBegin(), 0);
    Task* task = MiniEvent.task;
    for (int i = 0; i < 28; ++i) miniEventExec(task);
    EXPECT_NE(task->exec, TaskDelete);
    miniEventExec(task);
    EXPECT_EQ(task->exec, TaskDelete);
}

TEST_F(MiniEventPlayersTest, APartRecordOutsideTheFileLoadsNoMiniEvent) {
    struct Row {
        std::uint32_t at;
        bool loads;
    } rows[] = {{kAt + 56, true}, {kAt + 60, false}, {kAt + 0x10000, false}, {kAt - 4, false}};
    for (const Row& row : rows) {
        PutFiles(row.at);
        EXPECT_EQ(MiniEventFilesLoad(8), row.loads) << std::hex << row.at;
    }
}

} // namespace mini_event_test
