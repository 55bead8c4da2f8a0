// Mission messages: the file and row of each stage, the text of a mission
// from the demo data's mission file, the time limit put into its text by
// hand, missing entries and files, and the displayer's timing; and the
// bounded number substitution itself.
#include "src/hud/mission_message.h"

#include "src/text/ef_message.h"

#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "src/core/format_text.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage/stage_setup.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/text_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MissionFilesTest, NamesAndRows) {
    struct Name {
        int stage, language, inputWay;
        const char* name;
    };
    const Name names[] = {
        {13, 1, 1, "Message/MISSIONE.PRS"},  {13, 0, 0, "MessageK/MISSIONJ.PRS"},
        {51, 5, 1, "Message/EX_MISSIONI.PRS"}, {46, 2, 1, "Message/MISSIONF.PRS"},
        {47, 9, 1, "Message/EX_MISSIONE.PRS"},
    };
    const int savedWay = InputWay[0];
    for (const Name& n : names) {
        InputWay[0] = n.inputWay;
        char out[64];
        MissionFileName(out, sizeof out, n.stage, n.language);
        EXPECT_EQ(std::string(out), n.name) << n.stage;
    }
    InputWay[0] = savedWay;
    struct Row {
        int stage, character, row;
    };
    const Row rows[] = {{13, 0, 13}, {51, 0, 4}, {52, 0, 0}, {47, 0, 5}, {54, 0, 1}, {70, 2, 19},
                        {70, 6, 19}, {70, 5, 20}, {70, 1, -1}, {0, 0, 0}};
    for (const Row& r : rows) EXPECT_EQ(MissionRow(r.stage, r.character), r.row) << r.stage << "/" << r.character;
}

TEST(TextFormatNumbersTest, NumbersGoInByHandAndNothingElseIsInterpreted) {
    struct Case {
        const char* format;
        int count;
        const char* out;
    };
    const int numbers[2] = {3, 5};
    const Case cases[] = {
        {"Clear within %d:%02d!", 2, "Clear within 3:05!"},
        {"%d%%", 1, "3%"},
        {"%s %n %x %d", 2, "%s %n %x 3"},
        {"%d %d %d", 2, "3 5 %d"},   // a third conversion has no number
        {"[%3d]", 1, "[  3]"},
        {"[%-3d]", 1, "[3  ]"},
        {"100%", 2, "100%"},
    };
    for (const Case& c : cases) {
        char out[64];
        TextFormatNumbers(out, sizeof out, c.format, numbers, c.count);
        EXPECT_EQ(std::string(out), c.out) << c.format;
    }
    char small[6];
    TextFormatNumbers(small, sizeof small, "%d:%02d!!", numbers, 2);
    EXPECT_EQ(std::string(small), "3:05!");
    const int negative = -42;
    char out[16];
    TextFormatNumbers(out, sizeof out, "%05d", &negative, 1);
    EXPECT_EQ(std::string(out), "-0042");
}

class MissionTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocatorInstall();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        TextLanguage = 1;
        InputWay[0] = 1;
        TwoPlayerMode = 0;
        TwoPlayerKind = 0; // not the mission race's kind: an earlier test may leave it set
        Player1Character = 0;
        dir_.Write("resource/gd_PC/Message/MISSIONE.PRS",
                   demodata::MissionFile({{13 * 5 + 0, "Collect 100 rings!"},
                                          {13 * 5 + 3, "Clear within %d:%02d!"},
                                          {12 * 5 + 3, "Beat %d:%02d %s %n"},
                                          {2 * 5 + 3, "Hurry: %d:%02d"},
                                          {20 * 5 + 1, "Race!"}}));
    }
    void TearDown() override {
        MissionMessageFree();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        platform::fs::SetBaseDirectory(savedBase_);
    }
    static std::string Load(int stage, int mission) {
        StageNumber = static_cast<std::int16_t>(stage);
        MissionNumber = static_cast<std::uint8_t>(mission);
        MissionTextLoad();
        return MissionTextBuffer;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(MissionTextTest, TheMissionsTextWithItsTimeLimit) {
    EXPECT_EQ(Load(13, 0), "Collect 100 rings!");
    EXPECT_EQ(Load(13, 3), "Clear within 3:00!");
    EXPECT_EQ(Load(12, 3), "Beat 2:45 %s %n");   // the data's other '%' stay as they are
    EXPECT_EQ(Load(2, 3), "Hurry: 1:00");         // no row in the limit table: 1:00
    EXPECT_EQ(Load(13, 1), "");                   // offset 0: no message
    EXPECT_EQ(Load(14, 0), "");                   // past the table
    Player1Character = 5;
    EXPECT_EQ(Load(70, 1), "Race!");
    Player1Character = 1;
    EXPECT_EQ(Load(70, 1), "");
    EXPECT_EQ(Load(61, 0), "");
    TwoPlayerMode = 1;
    EXPECT_EQ(Load(13, 0), "");
    TwoPlayerMode = 0;
    TextLanguage = 2;  // no French file here
    EXPECT_EQ(Load(13, 0), "");
}

TEST_F(MissionTextTest, AnOffsetPastTheFilesEndNamesNoMessage) {
    // Stage 13's first mission points 4,000 bytes past the end of a file of
    // 66 offsets and one string; the bytes there were never part of the file.
    demodata::Bytes raw(66 * 4, 0);
    raw[13 * 5 * 4 + 2] = 0x10;  // offset 0x1000
    raw[13 * 5 * 4 + 3] = 0x00;
    raw[12 * 5 * 4 + 2] = 0x01;  // offset 0x108, just past the table
    raw[12 * 5 * 4 + 3] = 0x08;
    for (char c : std::string("Shown")) raw.push_back(static_cast<unsigned char>(c));
    raw.push_back(0);
    dir_.Write("resource/gd_PC/Message/MISSIONE.PRS", demodata::PrsCompress(raw));
    EXPECT_EQ(Load(13, 0), "");
    EXPECT_EQ(MissionMessageText, nullptr);
    EXPECT_EQ(Load(12, 0), "Shown");  // the same file's sound offset still reads
    EXPECT_NE(MissionMessageText, nullptr);
}

TEST_F(MissionTextTest, TheDisplayerShowsFromFrame21ToFrame136) {
    MissionMessageDisplayerExecutor();  // no text: no window, no displayer
    EXPECT_EQ(TaskLevelHeads[0], nullptr);
    MissionMessageText = EfMsgPanelCreate("Go!", 1, -1, -1);
    ASSERT_NE(MissionMessageText, nullptr);
    MissionMessageDisplayerExecutor();
    Task* displayer = nullptr;
    for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next) {
        if (std::string(t->name) == "MissionMessageDisplayerExecutor") displayer = t;
    }
    ASSERT_NE(displayer, nullptr);
    const auto state = [&] { return *static_cast<const std::uint8_t*>(displayer->work2); };
    for (int frame = 0; frame < 21; ++frame) TaskRunLevel(0);
    EXPECT_EQ(state(), 0);
    TaskRunLevel(0);  // frame 21
    EXPECT_EQ(state(), 2);
    for (int frame = 22; frame < 136; ++frame) TaskRunLevel(0);
    EXPECT_EQ(state(), 2);
    TaskRunLevel(0);  // frame 136
    EXPECT_EQ(state(), 4);
    TaskRunLevel(0);  // both marked deleted
    TaskRunLevel(0);
    EXPECT_EQ(TaskLevelHeads[0], nullptr);
    EXPECT_EQ(MissionMessageText, nullptr);
}

} // namespace
