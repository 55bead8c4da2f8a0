// The yard's two-player music starter on a real music stream: the battle
// music starts at phase 1, frame 29 of the start pose; the pre-play state
// stops the stream while both players are held, and a player not held
// leaves the running music alone in either state.
#include "engine/Sound/AdxStream.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_kit/harbour/yard_bgm_start.h"
#include "src/stage_module/stage_services.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace yard_bgm_start_test {

constexpr int kYardRate = 48000;

class YardBgmStart : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::LoopbackOutput output;
    EntityData players[2]{};

    void SetUp() override {
        ASSERT_TRUE(output.ok());
        platform::fs::SetBaseDirectory(dir.path());
        QXVDataFolderSet("..");
        dir.Write("resource/gd_PC/ADX/btl_wb.adx",
                  demodata::AdxEncode(demodata::SoundTone(440.0, kYardRate, 2, kYardRate), 2, kYardRate));
        QXVSound_GetInstance()->Start(nullptr);
        savedEnabled_ = MusicEnabled;
        MusicEnabled = 1;
        ASSERT_TRUE(AdxWorkCreate());
        for (int n = 0; n < 2; ++n) {
            savedPlayers_[n] = PlayerEntities[n];
            players[n].action = 54;
            PlayerEntities[n] = &players[n];
        }
        StageServicesCurrent = &StageServicesDefault;
        StageState = kStagePlay;
    }
    void TearDown() override {
        AdxTaskDestroy();
        QXVSound_GetInstance()->Stop();
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = savedPlayers_[n];
        MusicEnabled = savedEnabled_;
        StageState = 0;
        StartPoseState = StartPoseCounter = -1;
        platform::fs::SetBaseDirectory("");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            QXVSoundUpdate();
            AdxTaskLoopStep();
            output.Render(800);
        }
    }
    // The battle music started at its moment and playing.
    void StartMusic() {
        StartPoseState = 1;
        StartPoseCounter = kStage51MusicPoseFrame;
        Stage51BgmStartExec(nullptr);
        Frames(7);
        ASSERT_EQ(BgmGetStatus(), 3);
    }
    EntityData* savedPlayers_[2]{};
    std::uint8_t savedEnabled_{};
};

TEST_F(YardBgmStart, PrePlayStopsTheStreamOnlyWhileBothPlayersAreHeld) {
    struct Case {
        std::uint8_t action1, action2;
        bool playing;
    };
    const Case cases[] = {{54, 54, false}, {54, 0, true}, {0, 54, true}};
    for (const Case& c : cases) {
        StageState = kStagePlay;
        players[0].action = players[1].action = 54;
        StartMusic();
        players[0].action = c.action1;
        players[1].action = c.action2;
        StageState = kStagePrePlay;
        Stage51BgmStartExec(nullptr);
        EXPECT_EQ(BgmGetStatus() == 3, c.playing) << int(c.action1) << "/" << int(c.action2);
    }
}

TEST_F(YardBgmStart, PlayerNotHeldDuringPlayLeavesTheMusicRunning) {
    StartMusic();
    // Before the moment with both held the music is stopped ...
    StartPoseCounter = kStage51MusicPoseFrame - 1;
    players[1].action = 0;
    Stage51BgmStartExec(nullptr);
    EXPECT_EQ(BgmGetStatus(), 3) << "a player not held: nothing";
    players[1].action = 54;
    Stage51BgmStartExec(nullptr);
    EXPECT_NE(BgmGetStatus(), 3) << "both held before the moment: stopped";
}

} // namespace yard_bgm_start_test
