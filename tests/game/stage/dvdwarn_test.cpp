// The stream error warning: warning kinds and states, and a failed music
// stream that raises the warning, is stopped, and gives the sound back.
#include "engine/Sound/AdxStream.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/file_ctl.h"
#include "src/stage/dvdwarn.h"
#include "src/text/ef_message.h"
#include "src/text/Text.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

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


// The warning panel is drawn at its own depth, twice: box, shadow and text
// each pass, the text nearer than its shadow (1 / 1.1 against 1 / 1.2), the
// box at the depth the plain box draw uses.
class DvdWarnDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedBuffer_ = WarningTextBuffer;
        savedSize_ = WarningTextSize;
        // Entries 0 to 21 all name the one text "AB".
        for (int i = 0; i < 22; ++i) {
            const unsigned offset = 22 * 4;
            file_[i * 4 + 2] = static_cast<char>(offset >> 8);
            file_[i * 4 + 3] = static_cast<char>(offset & 0xFF);
        }
        std::memcpy(file_ + 22 * 4, "AB", 3);
        WarningTextBuffer = file_;
        WarningTextSize = 22 * 4 + 3;
    }
    void TearDown() override {
        WarningTextBuffer = savedBuffer_;
        WarningTextSize = savedSize_;
        WarningState = 0;
        view_.Restore();
        DrawTest::TearDown();
    }
    // The depth word of the first corner of draw i: the device is given
    // -1 / the corner's depth value.
    float DepthOf(std::size_t i, std::size_t stride) const {
        float p[3];
        std::memcpy(p, static_cast<const unsigned char*>(Draws()[i].object) + 0 * stride, sizeof p);
        return p[2];
    }
    char file_[128] = {};
    char* savedBuffer_ = nullptr;
    std::size_t savedSize_ = 0;
    drawtest::SavedView view_;
};

TEST_F(DvdWarnDrawTest, TheWarningPanelIsDrawnTwiceWithItsTextInFrontOfItsShadow) {
    WarningState = 22;
    WarningScreenShow();
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 6u) << "box, shadow and text, in two passes";
    for (std::size_t pass = 0; pass < 2; ++pass) {
        const float shadow = DepthOf(pass * 3 + 1, 24);
        const float text = DepthOf(pass * 3 + 2, 24);
        EXPECT_NEAR(shadow, -1.2f, 1e-4) << "pass " << pass;
        EXPECT_NEAR(text, -1.1f, 1e-4) << "pass " << pass;
    }
}

// The warning lays its text into a buffer of its own: the file-read work area
// (which may hold a file being read when the stream fails) is left as it
// was, and the panel's texture, texture id and buffer are all given back.
TEST_F(DvdWarnDrawTest, TheWarningLeavesTheWorkAreaAndGivesItsPanelBack) {
    unsigned char* area = TextWorkArea();
    ASSERT_NE(area, nullptr);
    std::memset(area, 0x5A, 64 * 1024);
    const std::int32_t textures = TextTextureCount;
    const std::uint64_t ids = EfMsgTexIdMask;
    WarningState = 21;
    WarningScreenShow();
    ASSERT_EQ(Draws().size(), 6u) << "drawn, from a buffer of its own";
    std::size_t changed = 0;
    for (std::size_t i = 0; i < 64 * 1024; ++i) changed += area[i] != 0x5A;
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(TextTextureCount, textures);
    EXPECT_EQ(EfMsgTexIdMask, ids);
    // With every panel id taken the warning draws nothing and frees no id.
    EfMsgTexIdMask = ~std::uint64_t{0};
    rec()->ClearCalls();
    WarningScreenShow();
    EXPECT_EQ(Draws().size(), 0u);
    EXPECT_EQ(EfMsgTexIdMask, ~std::uint64_t{0});
    EfMsgTexIdMask = ids;
}

} // namespace

// The music task (core) reaches the warning only through its hook: without
// the registration a failed stream would never raise the warning in play.
TEST(DvdWarnHookTest, TheMusicTaskRunsTheWarningCheck) {
    EXPECT_EQ(AdxTaskWarningCheck, &StreamErrorWarningCheck);
}
