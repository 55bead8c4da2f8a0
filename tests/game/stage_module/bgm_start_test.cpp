// The two-player music starter: the stage's track starts at its moment of
// the start pose, is held back before it, and the pre-play state silences it.
#include "engine/Sound/AdxStream.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage/stage_game.h"
#include "src/stage_module/stage_module_frame.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kRate = 48000;

class BgmStartTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::LoopbackOutput output;
    EntityData players[2]{};

    void SetUp() override {
        ASSERT_TRUE(output.ok());
        platform::fs::SetBaseDirectory(dir.path());
        QXVDataFolderSet("..");
        for (const char* name : {"g_fores.adx", "s_rail.adx"})
            dir.Write(std::string("resource/gd_PC/ADX/") + name,
                      demodata::AdxEncode(demodata::SoundTone(440.0, kRate, 2, kRate), 2, kRate));
        QXVSound_GetInstance()->Start(nullptr);
        MusicEnabled = 1;
        ASSERT_TRUE(AdxWorkCreate());
        for (int n = 0; n < 2; ++n) {
            players[n].action = 54;
            PlayerEntities[n] = &players[n];
        }
        StageState = 16;
        StageNumber = 3;
    }
    void TearDown() override {
        AdxTaskDestroy();
        QXVSound_GetInstance()->Stop();
        for (EntityData*& e : PlayerEntities) e = nullptr;
        StageState = 0;
        StageNumber = 0;
        StartPoseState = StartPoseCounter = -1;
        StartPoseCountdown = 0;
        platform::fs::SetBaseDirectory("");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            QXVSoundUpdate();
            AdxTaskLoopStep();
            output.Render(800);
        }
    }
    // The track asked for by one step of the starter, from a fresh music task.
    std::string Asked() {
        AdxTaskDestroy();
        EXPECT_TRUE(AdxWorkCreate());
        BgmStartExec(nullptr);
        return AdxWork->storedName ? AdxWork->storedName : "";
    }
};

TEST_F(BgmStartTest, TheTrackIsAskedForOnlyAtItsMomentOfThePose) {
    struct Case {
        int stage, state, counter, countdown;
        const char* track;
    };
    const Case cases[] = {
        {3, 1, 117, 0, ""},   {3, 1, 118, 0, "g_fores.adx"}, {3, 1, 119, 0, ""},
        {3, 0, 118, 0, ""},   {3, 2, 118, 0, ""},            {4, 1, 10, 0, "btl_wj.adx"},
        {4, 1, 118, 0, ""},   {6, 1, 118, 197, ""},          {6, 0, 0, 198, "s_rail.adx"},
        {6, 1, 118, 199, ""}, {5, 1, 118, 198, ""},
    };
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        StartPoseState = c.state;
        StartPoseCounter = c.counter;
        StartPoseCountdown = c.countdown;
        EXPECT_EQ(Asked(), c.track) << c.stage << " " << c.state << " " << c.counter << " " << c.countdown;
    }
    // Only while both players pose, and only in the play state.
    StageNumber = 3;
    StartPoseState = 1;
    StartPoseCounter = 118;
    players[1].action = 0;
    EXPECT_EQ(Asked(), "");
    players[1].action = 54;
    PlayerEntities[1] = nullptr;
    EXPECT_EQ(Asked(), "");
    PlayerEntities[1] = &players[1];
    StageState = 15;
    EXPECT_EQ(Asked(), "");
}

TEST_F(BgmStartTest, EarlierInThePoseTheMusicIsStoppedAndPrePlaySilencesIt) {
    StartPoseState = 1;
    StartPoseCounter = 118;
    BgmStartExec(nullptr);
    Frames(7);
    ASSERT_EQ(BgmGetStatus(), 3);
    // Past its moment the starter leaves the track alone.
    StartPoseCounter = 119;
    BgmStartExec(nullptr);
    EXPECT_EQ(BgmGetStatus(), 3);
    // Back before it (a pose started over), the track stops.
    StartPoseState = 0;
    BgmStartExec(nullptr);
    EXPECT_NE(BgmGetStatus(), 3);

    StartPoseState = 1;
    StartPoseCounter = 118;
    BgmStartExec(nullptr);
    Frames(7);
    ASSERT_EQ(BgmGetStatus(), 3);
    // The pre-play state stops the stream whoever poses.
    players[0].action = 0;
    StageState = 7;
    BgmStartExec(nullptr);
    EXPECT_NE(BgmGetStatus(), 3);
}

} // namespace
