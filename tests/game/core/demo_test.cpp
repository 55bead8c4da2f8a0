// Demo input: loading the demo files (plain, PRS, missing, too large) into the
// demo area in the machine's order, the bounds of playback and recording, and
// recordings written high byte first that read back (and play back) as recorded.
#include "src/core/demo.h"

#include "platform/fs/host_path.h"
#include "port/console_pad.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/hud/score.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_game.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/demo_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using demodata::DemoFrame;
using demodata::DemoInputFile;

// Takes demo frames through files, the demo area and playback, and checks that they come out
// unchanged. Sample builds a frame that varies with its index, the demodata writers turn frames
// into file bytes, DemoFramesLoad fills the area behind frames_, and ExpectFrame compares the
// result. Recording goes the other way: frames are placed in the area, StageFrameCounter tells how
// far the recording got, and DemoRecordWrite saves them. The last test runs both directions
// through GameFrame, with DemoMode choosing between recording and playback.
DemoFrame Sample(int i) {
    DemoFrame f;
    f.held[0] = 0x00010204u + static_cast<std::uint32_t>(i);
    f.held[1] = 0x80000000u | static_cast<std::uint32_t>(i);
    f.pressed[0] = 0x8u;
    f.pressed[1] = 0x20000u;
    f.stickX[0] = static_cast<std::int16_t>(-100 + i);
    // Two different bytes, so a missed or doubled swap shows up as 0x3412.
    f.stickX[1] = 0x1234;
    f.stickY[0] = -2;
    f.stickY[1] = static_cast<std::int16_t>(300 + i);
    f.stickPushed[0] = 1;
    f.stickPushed[1] = 0;
    // Padding is filled too, because the file comparison covers every byte of a frame.
    f.padding[0] = 0xAB;
    f.padding[1] = 0xCD;
    f.angle1 = 0x4000 + i;
    f.magnitude1 = 0.25f;
    f.angle2 = -5;
    f.magnitude2 = 1.0f;
    return f;
}

// Floats are compared exactly, since loading only moves and reorders their bytes and does no
// arithmetic on them.
void ExpectFrame(const DemoPadFrame& got, const DemoFrame& want) {
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(got.held[p], want.held[p]);
        EXPECT_EQ(got.pressed[p], want.pressed[p]);
        EXPECT_EQ(got.stickX[p], want.stickX[p]);
        EXPECT_EQ(got.stickY[p], want.stickY[p]);
        EXPECT_EQ(got.stickPushed[p], want.stickPushed[p]);
        EXPECT_EQ(got.pad[p], want.padding[p]);
    }
    EXPECT_EQ(got.angle1, want.angle1);
    EXPECT_EQ(got.magnitude1, want.magnitude1);
    EXPECT_EQ(got.angle2, want.angle2);
    EXPECT_EQ(got.magnitude2, want.magnitude2);
}

class DemoTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // Writing this file also creates resource/gd_PC, which the recording tests save into
        // without putting a file there first.
        dir_.Write("resource/gd_PC/DEMODATA.TXT", "data folder\n");
        frames_ = DemoFrames();
        ASSERT_NE(frames_, nullptr);
        // The fill is non-zero, so a frame that a load forgets to clear cannot pass FrameIsEmpty.
        Fill(0xAA);  // stale frames of an earlier demo
        StageFrameCounter = 0;
        DemoMode = 0;
        PadInputLive = 1;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask; // a pad on every port
    }
    void TearDown() override {
        DemoMode = 0;
        StageFrameCounter = 0;
        StageState = 0;
        EndReason = 0;
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        Fill(0);
        platform::fs::SetBaseDirectory(savedBase_);
        // The base fixture goes last, the reverse of SetUp.
        TaskTest::TearDown();
    }
    void Fill(int byte) { std::memset(static_cast<void*>(frames_), byte, kDemoAreaSize); }
    void Put(const std::string& name, const demodata::Bytes& bytes) const {
        dir_.Write("resource/gd_PC/" + name, bytes);
    }
    // Looks at raw bytes, padding included. The index must be below kDemoFrameCount, as it is not
    // checked here.
    bool FrameIsEmpty(std::uint32_t i) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(frames_ + i);
        for (std::size_t k = 0; k < sizeof(DemoPadFrame); ++k)
            if (bytes[k]) return false;
        return true;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    // Points at the area that DemoFrames returns; the fixture does not own it.
    DemoPadFrame* frames_ = nullptr;
};

TEST_F(DemoTest, LoadsFramesInTheMachinesOrderAndClearsTheRest) {
    Put("demo05.bin", DemoInputFile({Sample(0), Sample(1)}));
    // Demo number 5 selects demo05, in two digits; a second argument of 1 selects the name with
    // _2p.
    ASSERT_EQ(DemoFramesLoad(5, 0), 0);
    ExpectFrame(frames_[0], Sample(0));
    ExpectFrame(frames_[1], Sample(1));
    // The first frame after the file's data and the very last one stand for the cleared rest.
    EXPECT_TRUE(FrameIsEmpty(2));
    EXPECT_TRUE(FrameIsEmpty(kDemoFrameCount - 1));
}

TEST_F(DemoTest, FallsBackToThePrsFileOfTwoPlayerDemos) {
    // No demo07_2p.bin exists, so the loader has to go on to the compressed file. It holds three
    // frames, which makes frame 3 the first empty one.
    Put("demo07_2p.prs", demodata::PrsCompress(DemoInputFile({Sample(3), Sample(4), Sample(5)})));
    Put("demo07.bin", DemoInputFile({Sample(9)}));  // the one-player demo is another file
    ASSERT_EQ(DemoFramesLoad(7, 1), 0);
    ExpectFrame(frames_[0], Sample(3));
    ExpectFrame(frames_[2], Sample(5));
    EXPECT_TRUE(FrameIsEmpty(3));
}

TEST_F(DemoTest, UnreadableDemosLeaveAnEmptyArea) {
    struct Case {
        const char* name;
        std::string file;
        demodata::Bytes bytes;
    } cases[] = {
        {"missing", "", {}},
        {"larger than the area", "demo11.bin", demodata::Bytes(kDemoAreaSize + 4, 0x11)},
        {"damaged PRS", "demo11.prs", demodata::Bytes{0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty()) Put(c.file, c.bytes);
        // Refilled for each case, so the zeros found below come from this load and not from the
        // one before.
        Fill(0xAA);
        EXPECT_EQ(DemoFramesLoad(11, 0), -1);
        EXPECT_TRUE(FrameIsEmpty(0));
        EXPECT_TRUE(FrameIsEmpty(kDemoFrameCount - 1));
    }
}

TEST_F(DemoTest, ConversionHappensOnceInAScope) {
    Put("demo12.bin", DemoInputFile({Sample(1)}));
    // Opens the scope in which converted words are remembered. Without those marks the second
    // conversion would swap again and turn held[0] from 0x00010205 into 0x05020100.
    QXVSwapMarksClear();
    ASSERT_EQ(DemoFramesLoad(12, 0), 0);
    DemoFramesConvert();  // already converted in this scope: unchanged
    ExpectFrame(frames_[0], Sample(1));
    QXVSwapMarksClose();
}

TEST_F(DemoTest, PlaybackAndRecordingStopAtTheAreasEnd) {
    EXPECT_EQ(DemoPlaybackFrame(0), frames_);
    EXPECT_EQ(DemoPlaybackFrame(kDemoFrameCount - 1), frames_ + kDemoFrameCount - 1);
    EXPECT_EQ(DemoPlaybackFrame(kDemoFrameCount), nullptr);
    EXPECT_EQ(DemoRecordFrame(kDemoFrameCount - 1), frames_ + kDemoFrameCount - 1);
    EXPECT_EQ(DemoRecordFrame(kDemoFrameCount), nullptr);
    // The largest index catches a bound check that adds one first, as the sum would wrap round to
    // 0 and look valid.
    EXPECT_EQ(DemoRecordFrame(0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(DemoPlaybackOver(kDemoFrameCount - 1));
    EXPECT_TRUE(DemoPlaybackOver(kDemoFrameCount));
}

TEST_F(DemoTest, ARecordingIsWrittenHighByteFirstAndReadsBackEqual) {
    Fill(0);
    const DemoFrame first = Sample(0), second = Sample(1);
    // The copies below move whole frames between the two types, so their sizes must match.
    static_assert(sizeof(DemoFrame) == sizeof(DemoPadFrame));
    std::memcpy(static_cast<void*>(DemoRecordFrame(0)), &first, sizeof(DemoPadFrame));
    std::memcpy(static_cast<void*>(DemoRecordFrame(1)), &second, sizeof(DemoPadFrame));
    StageFrameCounter = 1;  // the recording reached frame 1: two frames
    ASSERT_EQ(DemoRecordWrite("gd_PC/demo09_2p.bin"), 0);
    // Comparing the whole file checks the byte order and also that nothing follows the second
    // frame.
    EXPECT_EQ(testsupport::ReadFile(dir_ / "resource/gd_PC/demo09_2p.bin"), DemoInputFile({first, second}));

    // Wipes the recording from the area, so the frames compared below can only come from the file.
    Fill(0xAA);
    ASSERT_EQ(DemoFramesLoad(9, 1), 0);
    ExpectFrame(frames_[0], first);
    ExpectFrame(frames_[1], second);
}

TEST_F(DemoTest, WrittenFrameCountsAreBounded) {
    // The count written is the counter plus one, held to the size of the area: counter 0 gives one
    // frame, and kDemoFrameCount + 500 still gives kDemoFrameCount.
    struct Case {
        std::uint32_t counter;
        std::size_t frames;
    } cases[] = {{0, 1}, {kDemoFrameCount - 1, kDemoFrameCount}, {kDemoFrameCount + 500, kDemoFrameCount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        StageFrameCounter = c.counter;
        ASSERT_EQ(DemoRecordWrite("gd_PC/demo01.bin"), 0);
        // A frame takes 44 bytes in the file, so counter 0 gives 44 bytes.
        EXPECT_EQ(testsupport::ReadFile(dir_ / "resource/gd_PC/demo01.bin").size(), c.frames * 44);
    }
}

TEST_F(DemoTest, AnUnwritablePathWritesNothing) {
    EXPECT_EQ(DemoRecordWrite("no_such_folder/demo01.bin"), -1);
    EXPECT_EQ(DemoRecordWrite(nullptr), -1);
}

// Records the held words the players' pads show in each step.
std::vector<std::uint32_t> g_held;
// Runs as a task inside GameFrame and adds two words each time, player one first.
void RecordHeld(Task*) {
    g_held.push_back(GamePads[0].held);
    g_held.push_back(GamePads[1].held);
}

TEST_F(DemoTest, ARecordedStagePlaysBackAsRecorded) {
    // The same task observes both the recording and the playback, so the two lists are gathered
    // alike.
    tasktest::MakeTask(0, 0, RecordHeld);
    StageState = kStagePlay;
    // Mode 2 records the pads into the area; mode 1, set further down, plays them back.
    DemoMode = 2;
    const std::uint32_t inputs[3][2] = {{kPadA, 0}, {kPadA | kPadLeft, kPadB}, {0, kPadB}};
    for (const auto& in : inputs) {
        ConsolePads[0].held = ConsolePads[0].pressed = in[0];
        ConsolePads[1].held = in[1];
        GameFrame();
    }
    const std::vector<std::uint32_t> live = g_held;
    ASSERT_EQ(DemoRecordWrite("gd_PC/demo04.bin"), 0);

    Fill(0x55);
    ASSERT_EQ(DemoFramesLoad(4, 0), 0);
    g_held.clear();
    // With the console pads blank, any held word seen from here on must come from the demo.
    std::memset(ConsolePads, 0, sizeof ConsolePads);
    DemoMode = 1;
    // Playback has to begin again at frame 0, since recording moved the counter on.
    StageFrameCounter = 0;
    for (int i = 0; i < 3; ++i) GameFrame();
    EXPECT_EQ(g_held, live);
    g_held.clear();
}

} // namespace
