// The stream error warning: warning kinds and states, and a failed music
// stream that raises the warning, is stopped, and gives the sound back.
#include "engine/Sound/AdxStream.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/stage/dvdwarn.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(DvdWarnTest, KindsMapToWarningStatesAndTheGamesStateIsKept) {
    struct Case {
        int kind;
        int state;
        int pending;
    };
    const Case cases[] = {
        {4, 23, 0xEC}, {7, 21, 0xE3}, {8, 20, 0xE9}, {9, 21, 0xE3}, {11, 22, 0xEC},
        {6, 5, 0},     {3, 5, 0},     {10, 5, 0},    {12, 5, 0},
    };
    for (const Case& c : cases) {
        DvdWarnInit();
        WarningState = 5;
        WarningStateSet(c.kind);
        EXPECT_EQ(WarningState, c.state) << c.kind;
        EXPECT_EQ(WarningPending, c.pending) << c.kind;
        EXPECT_EQ(WarningSavedState, 5) << c.kind;
    }
    // A second warning over a first keeps the game's own state saved.
    DvdWarnInit();
    WarningState = 7;
    WarningStateSet(8);
    WarningStateSet(4);
    EXPECT_EQ(WarningSavedState, 7);
    EXPECT_EQ(WarningState, 23);
}

class DvdWarnStreamTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::LoopbackOutput output;

    void SetUp() override {
        ASSERT_TRUE(output.ok());
        platform::fs::SetBaseDirectory(dir.path());
        QXVDataFolderSet("..");
        DvdWarnInit();
        QXVSound_GetInstance()->Start(nullptr);
        ASSERT_TRUE(AdxWorkCreate());
    }
    void TearDown() override {
        AdxTaskDestroy();
        QXVSound_GetInstance()->Stop();
        SoundPaused = 0;
        platform::fs::SetBaseDirectory("");
    }
};

TEST_F(DvdWarnStreamTest, AFailedMusicStreamIsStoppedAndSoundResumes) {
    WarningState = 5;
    // Without an error nothing happens.
    StreamErrorWarningCheck();
    EXPECT_EQ(WarningState, 5);
    EXPECT_EQ(WarningPending, 0);
    // A track that is not there: the stream fails once it starts.
    BgmSetName("none.adx");
    BgmPlay();
    for (int i = 0; i < 7; ++i) {
        QXVSoundUpdate();
        AdxTaskLoopStep();
    }
    ASSERT_EQ(AdxWork->state, kBgmPlaying);
    ASSERT_EQ(MusicStream(0)->GetStatus(), Magic::Sound::kStreamError);
    EXPECT_TRUE(StreamErrorCheck());
    StreamErrorWarningCheck();
    EXPECT_EQ(MusicStream(0)->GetStatus(), Magic::Sound::kStreamStopped);
    EXPECT_EQ(WarningState, 5) << "the game's own state comes back";
    EXPECT_EQ(WarningPending, 0);
    EXPECT_EQ(SoundPaused, 0);
    EXPECT_EQ(AdxWork->state, kBgmPlaying);
    // Stopped, the stream raises no second warning.
    EXPECT_FALSE(StreamErrorCheck());
}

// A clip that is in the archive but cannot be decoded fails, once; a clip
// number the archive does not hold (or no archive at all) plays nothing and
// raises no warning, as the voice layer leaves a missing archive silent.
TEST_F(DvdWarnStreamTest, AFailedVoiceClipIsReportedOnceAndCleared) {
    AdxTaskDestroy();
    const demodata::Bytes damaged(64, 0x5A);
    for (const char* name : {"resource/gd_PC/event_adx.afs", "resource/gd_PC/event_adx_e.afs"})
        dir.Write(name, demodata::AfsArchive({damaged}));
    VoiceArchiveLanguage = 255;
    ASSERT_TRUE(AdxWorkCreate());
    ASSERT_GE(VoicePlay(2, 0), 0);
    AdxTaskLoopStep();
    EXPECT_TRUE(StreamErrorCheck());
    EXPECT_FALSE(StreamErrorCheck()) << "the error code was cleared";
    for (const int clip : {1, 2091}) {
        ASSERT_GE(VoicePlay(0, clip), 0);
        AdxTaskLoopStep();
        EXPECT_FALSE(StreamErrorCheck()) << "clip " << clip << " is not in the archive";
    }
    AdxTaskDestroy();
    VoiceArchiveLanguage = 255;
    dir.Write("resource/gd_PC/event_adx.afs", std::string_view("not an archive"));
    dir.Write("resource/gd_PC/event_adx_e.afs", std::string_view("not an archive"));
    ASSERT_TRUE(AdxWorkCreate());
    ASSERT_GE(VoicePlay(0, 0), 0);
    AdxTaskLoopStep();
    EXPECT_FALSE(StreamErrorCheck()) << "no archive: nothing to play";
}

} // namespace

// The music task (core) reaches the warning only through its hook: without
// the registration a failed stream would never raise the warning in play.
TEST(DvdWarnHookTest, TheMusicTaskRunsTheWarningCheck) {
    EXPECT_EQ(AdxTaskWarningCheck, &StreamErrorWarningCheck);
}
