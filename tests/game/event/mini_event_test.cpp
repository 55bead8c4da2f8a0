// Mini events: the vibration command's decoding, the music names of the
// script's cues, the fade request running on the task's clock, subtitles
// limited to the script's 32 rows, and files that are missing.
#include "src/event/mini_event.h"

#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/event/loader.h"
#include "tests/game/file_fixture.h"

#include <gtest/gtest.h>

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

} // namespace mini_event_test
