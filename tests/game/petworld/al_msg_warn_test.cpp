// The pet warning service: its counted start and end, the missing message
// file, the first window's open, close and queue, and the frame's pieces.
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/text/al_msg_warn.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/pet_world_set.h"
#include "tools/testing/temp_dir.h"

#include "src/stage/pause_menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PetMsgWarnTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        savedLanguage_ = TextLanguage;
        savedInputWay_ = InputWay[0];
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ASSERT_TRUE(demodata::WriteFonts(dir_.path() + "/resource/gd_PC/"));
        TextLanguage = 1;
        InputWay[0] = 0;
        AL_MsgSystemInit();
        pad_ = {};
        savedPad_ = PadSource[0];
        PadSource[0] = &pad_;
    }
    void TearDown() override {
        while (AL_MsgWarnUsers() > 0)
            AL_MsgWarnRelease();
        AL_MsgSystemRelease();
        PadSource[0] = savedPad_;
        TextLanguage = savedLanguage_;
        InputWay[0] = savedInputWay_;
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    void WriteWarnFile() {
        dir_.Write("resource/gd_PC/MessageK/MsgAlWarn_e.prs",
                   demodata::MessageFile(demodata::PetWarnMessages('e')));
    }
    int Run(int frames) {
        for (int i = 0; i < frames; ++i)
            AL_MsgWarnExec(AL_MsgWarnTask);
        return AL_MsgWarnWinQueued();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    // Player 1's pad record as the pad layer hands it on.
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
    std::uint8_t savedLanguage_ = 0;
    int savedInputWay_ = 0;
};

TEST_F(PetMsgWarnTest, TwoStartsAndOneEndKeepTheTaskAndTextsTheSecondEndFreesThem) {
    WriteWarnFile();
    AL_MsgWarnInit();
    Task* task = AL_MsgWarnTask;
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "FExec");
    AL_MsgWarnInit();
    EXPECT_EQ(AL_MsgWarnTask, task) << "the second start makes no second task";
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    AL_MsgWarnRelease();
    EXPECT_EQ(AL_MsgWarnTask, task);
    EXPECT_STREQ(AL_MsgWarnText(49), "notice 49.");
    EXPECT_EQ(AL_MsgWarnSlots[0].open, 1) << "a release short of zero changes nothing else";
    AL_MsgWarnRelease();
    EXPECT_EQ(AL_MsgWarnTask, nullptr);
    EXPECT_EQ(task->exec, TaskSetDeleted);
    EXPECT_STREQ(AL_MsgWarnText(49), "");
    EXPECT_EQ(AL_MsgWarnSlots[0].open, 0);
    EXPECT_EQ(AL_MsgWarnSlots[0].win, nullptr);
    AL_MsgWarnRelease(); // one end too many
    EXPECT_EQ(AL_MsgWarnUsers(), 0);
}

bool InAlwaysList(const Task* task) {
    for (int i = 0; i < AL_AlwaysTaskCount; ++i)
        if (AL_AlwaysTasks[i] == task) return true;
    return false;
}

// While the pet world saves and leaves only the always-run list steps; the
// save waits for the notice's queue to empty, so the notice must step there.
TEST_F(PetMsgWarnTest, TheTaskStepsFromTheAlwaysRunListUntilTheLastEnd) {
    WriteWarnFile();
    AL_AlwaysTaskCount = 0;
    AL_MsgWarnInit();
    AL_MsgWarnInit();
    Task* task = AL_MsgWarnTask;
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(InAlwaysList(task));
    EXPECT_EQ(AL_AlwaysTaskCount, 1) << "the second start adds it once only";
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    ASSERT_EQ(AL_MsgWarnWinAdd(0, AL_MsgWarnText(3), 0), 1);
    const int glyphs = AL_MsgWarnSlots[0].win->items[0].text->count;
    for (int i = 0; i < glyphs; ++i)
        AL_RunAlwaysTasks();
    EXPECT_EQ(AL_MsgWarnWinQueued(), 0) << "the always-run list typed the text in";
    AL_MsgWarnRelease();
    EXPECT_TRUE(InAlwaysList(task));
    AL_MsgWarnRelease();
    EXPECT_FALSE(InAlwaysList(task));
    EXPECT_EQ(AL_AlwaysTaskCount, 0);
}

// The save switches to the system-message mode before it starts the
// service: a service another stage started, whose task has left the
// always-run list, is put back on it (once); the mode ends with the last
// release, and a new start is not in it.
TEST_F(PetMsgWarnTest, TheSystemModeKeepsTheTaskOnTheAlwaysRunListUntilTheLastEnd) {
    WriteWarnFile();
    AL_AlwaysTaskCount = 0;
    EXPECT_FALSE(AL_MsgSystemMode());
    AL_MsgWarnInit();
    Task* task = AL_MsgWarnTask;
    AL_RemoveAlwaysTask(task);
    AL_MsgSetSystemMode();
    AL_MsgSetSystemMode();
    EXPECT_TRUE(AL_MsgSystemMode());
    EXPECT_TRUE(InAlwaysList(task));
    EXPECT_EQ(AL_AlwaysTaskCount, 1);
    AL_MsgWarnInit();
    AL_MsgWarnRelease();
    EXPECT_TRUE(AL_MsgSystemMode()) << "a user is left";
    AL_MsgWarnRelease();
    EXPECT_FALSE(AL_MsgSystemMode());
    AL_MsgSetSystemMode(); // before any start: no task yet
    EXPECT_TRUE(AL_MsgSystemMode());
    EXPECT_EQ(AL_AlwaysTaskCount, 0);
    AL_MsgWarnInit();
    EXPECT_TRUE(InAlwaysList(AL_MsgWarnTask));
    AL_MsgWarnRelease();
    EXPECT_FALSE(AL_MsgSystemMode());
}

// A stage's end deletes every task; the service, still counted by the stage
// whose release runs later, must not reach the dead task.
TEST_F(PetMsgWarnTest, ATaskDeletedWithItsLevelIsForgottenBeforeTheLastEnd) {
    AL_AlwaysTaskCount = 0;
    AL_MsgWarnInit();
    Task* task = AL_MsgWarnTask;
    ASSERT_NE(task, nullptr);
    TaskDelete(task);
    EXPECT_EQ(AL_MsgWarnTask, nullptr);
    EXPECT_FALSE(InAlwaysList(task));
    AL_MsgWarnRelease(); // touches no freed task (the sanitizer watches)
    EXPECT_EQ(AL_MsgWarnUsers(), 0);
    AL_MsgWarnInit();
    EXPECT_NE(AL_MsgWarnTask, nullptr) << "a later start makes a new task";
    AL_MsgWarnRelease();
}

TEST_F(PetMsgWarnTest, WithoutTheMessageFileThereAreNoTextsAndNothingIsQueued) {
    AL_MsgWarnInit();
    EXPECT_EQ(AL_MsgWarnFile.data, nullptr);
    EXPECT_STREQ(AL_MsgWarnText(0), "");
    EXPECT_STREQ(AL_MsgWarnText(49), "");
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    EXPECT_EQ(AL_MsgWarnWinAdd(0, AL_MsgWarnText(49), 0), 0);
    EXPECT_EQ(AL_MsgWarnWinQueued(), 0);
    EXPECT_EQ(Run(3), 0);
    AL_MsgWarnWinClose();
}

TEST_F(PetMsgWarnTest, TheFirstWindowOpensOnceWithItsTextAreaInsideTheFrame) {
    WriteWarnFile();
    EXPECT_EQ(AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0), 0) << "nothing open before a start";
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    EXPECT_EQ(AL_MsgWarnSlots[0].open, 0) << "no window before a start";
    AL_MsgWarnInit();
    EXPECT_EQ(AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0), 0) << "nothing open yet";
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    AL_MsgWarnWinOpen(10.0f, 10.0f, 100.0f, 100.0f); // ignored while open
    const AL_MsgWarnSlot& s = AL_MsgWarnSlots[0];
    ASSERT_EQ(s.open, 1);
    ASSERT_NE(s.win, nullptr);
    EXPECT_FLOAT_EQ(s.x, 60.0f);
    EXPECT_FLOAT_EQ(s.width, 520.0f);
    EXPECT_FLOAT_EQ(s.win->x, 76.0f);
    EXPECT_FLOAT_EQ(s.win->y, 136.0f);
    EXPECT_FLOAT_EQ(s.win->width, 488.0f);
    EXPECT_FLOAT_EQ(s.win->height, 164.0f);
    EXPECT_FLOAT_EQ(s.win->depth, -1.0f);
    EXPECT_EQ(s.win->visible, 0);
    for (int i = 1; i < kMsgWarnSlots; ++i)
        EXPECT_EQ(AL_MsgWarnSlots[i].open, 0) << i;
    AL_MsgWarnWinClose();
    AL_MsgWarnWinClose(); // closing a closed slot does nothing
    EXPECT_EQ(s.open, 0);
    EXPECT_EQ(AL_MsgWarnWinQueued(), 0);
}

TEST_F(PetMsgWarnTest, AMessageTypesInAfterTheShowAndTheEndWaitTakesTheConfirmButtons) {
    WriteWarnFile();
    AL_MsgWarnInit();
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    EXPECT_EQ(AL_MsgWarnSlots[0].shown, 0);
    ASSERT_EQ(AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0), 1);
    EXPECT_EQ(AL_MsgWarnSlots[0].shown, 1);
    ASSERT_EQ(AL_MsgWarnWinAdd(0, AL_MsgWarnText(7), 0), 1); // "notice 7."
    ASSERT_EQ(AL_MsgWarnWinAdd(kMsgWinWaitSquare, nullptr, 1030), 1);
    EXPECT_EQ(AL_MsgWarnWinQueued(), 3);
    // The task's first frame installs its display and runs the show.
    Run(1);
    EXPECT_EQ(AL_MsgWarnTask->displayAfterSorted, AL_MsgWarnDisp);
    EXPECT_EQ(AL_MsgWarnSlots[0].win->visible, 1);
    EXPECT_EQ(AL_MsgWarnWinQueued(), 2);
    const int glyphs = AL_MsgWarnSlots[0].win->items[0].text->count;
    ASSERT_GT(glyphs, 1);
    EXPECT_EQ(Run(glyphs - 1), 2);
    EXPECT_EQ(Run(1), 1) << "the last glyph ends the text";
    EXPECT_EQ(Run(60), 1) << "the wait holds without a press";
    pad_.pressed = 0x1; // not among 0x406
    EXPECT_EQ(Run(1), 1);
    pad_.pressed = 0x400;
    EXPECT_EQ(Run(1), 0);
    pad_.pressed = 0;
    AL_MsgWarnWinClose();
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    EXPECT_EQ(AL_MsgWarnSlots[0].shown, 1) << "once shown, a later window draws its frame at once";
    EXPECT_EQ(AL_MsgWarnSlots[0].win->visible, 0) << "while its text waits for its own show";
}

// The window keeps the stage's menu switch cleared while it is open; its
// close and the last end set it again, a close of a closed window leaves it.
TEST_F(PetMsgWarnTest, AnOpenWindowClearsTheMenuSwitch) {
    WriteWarnFile();
    AL_MsgWarnInit();
    AL_MsgWarnInit();
    StageMenuSwitch = 1;
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    EXPECT_EQ(StageMenuSwitch, 0);
    AL_MsgWarnWinClose();
    EXPECT_EQ(StageMenuSwitch, 1);
    StageMenuSwitch = 0;
    AL_MsgWarnWinClose();
    EXPECT_EQ(StageMenuSwitch, 0) << "closing a closed window";
    AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
    StageMenuSwitch = 0;
    AL_MsgWarnRelease();
    EXPECT_EQ(StageMenuSwitch, 0) << "not the last end";
    AL_MsgWarnRelease();
    EXPECT_EQ(StageMenuSwitch, 1) << "the last end closes the open window";
}

TEST(PetMsgWarnFrame, NinePiecesStretchTheCellsWithEightPixelCorners) {
    AL_MsgWarnPiece p[9];
    AL_MsgWarnFrame(60.0f, 120.0f, 520.0f, 204.0f, p);
    struct Row {
        float x0, y0, x1, y1;
        int u0, v0, u1, v1;
    };
    const Row rows[9] = {
        {60, 120, 68, 128, 209, 1, 223, 15},   {572, 120, 580, 128, 241, 1, 255, 15},
        {572, 316, 580, 324, 241, 33, 255, 47}, {60, 316, 68, 324, 209, 33, 223, 47},
        {68, 120, 572, 128, 225, 1, 239, 15},  {68, 316, 572, 324, 225, 33, 239, 47},
        {68, 128, 572, 316, 225, 17, 239, 31}, {60, 128, 68, 316, 209, 17, 223, 31},
        {572, 128, 580, 316, 241, 17, 255, 31},
    };
    for (int i = 0; i < 9; ++i) {
        const Row& r = rows[i];
        EXPECT_FLOAT_EQ(p[i].x0, r.x0) << i;
        EXPECT_FLOAT_EQ(p[i].y0, r.y0) << i;
        EXPECT_FLOAT_EQ(p[i].x1, r.x1) << i;
        EXPECT_FLOAT_EQ(p[i].y1, r.y1) << i;
        EXPECT_FLOAT_EQ(p[i].u0 * 256.0f, static_cast<float>(r.u0)) << i;
        EXPECT_FLOAT_EQ(p[i].v0 * 256.0f, static_cast<float>(r.v0)) << i;
        EXPECT_FLOAT_EQ(p[i].u1 * 256.0f, static_cast<float>(r.u1)) << i;
        EXPECT_FLOAT_EQ(p[i].v1 * 256.0f, static_cast<float>(r.v1)) << i;
    }
}

} // namespace
