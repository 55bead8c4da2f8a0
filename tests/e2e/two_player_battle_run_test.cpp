// A two-player battle from the title, both pads pressed by the test as the
// screens ask: the file select, the main menu's two-player choice, player 2's
// join and both confirms, the shooting battle, both characters, stage 15 from
// the stage grid; in the stage player 1 is made the winner of a battle twice
// (a fight by input would take minutes), the winner screen shows, the match
// ends, and the battle menus come back at the stage grid. The pictures
// ("two_player_battle_*.png" in the build folder) show each screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/save_state_kept.h"
#include "tools/testing/stage_demo_rig.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own: the build folder's demo data and a save folder
// holding one loadable file.
struct TwoPlayerRunFolder {
    fs::path root;
    bool ok = false;
    TwoPlayerRunFolder() {
        const fs::path build = testsupport::BuildFolderOf(testsupport::DataDllPath());
        root = fs::temp_directory_path() / ("two_player_run_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(root / "resource" / "gd_PC", ec);
        for (const fs::directory_entry& e : fs::directory_iterator(build / "resource" / "gd_PC", ec)) {
            if (e.path().filename() == "SAVEDATA") continue;
            fs::create_symlink(e.path(), root / "resource" / "gd_PC" / e.path().filename(), ec);
            if (ec) return;
        }
        ok = demodata::WriteSaveFolder((root / "resource" / "gd_PC" / "SAVEDATA").string(),
                                       demodata::SaveFolder::kStage03Ranked);
    }
    ~TwoPlayerRunFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

class TwoPlayerRun {
  public:
    explicit TwoPlayerRun(std::string pictures) : pictures_(std::move(pictures)) {}

    // One program frame with the buttons given (names as the frame script
    // takes them, "A2" on the second pad) and, when named, its picture.
    void Frame(const std::string& buttons = "", const std::string& shot = "") {
        std::string script;
        if (!buttons.empty()) script += std::to_string(frame_) + " press " + buttons + "\n";
        if (!shot.empty()) script += std::to_string(frame_) + " shot " + pictures_ + "/" + shot + "\n";
        FrameScriptParse(script);
        FrameScriptFrameSet(frame_);
        AppServicesGet().frame();
        ++frame_;
    }
    // Frames until `done` holds (at most `limit`), pressing `buttons` every
    // eighth frame so that each press is a new one.
    template <typename Done>
    bool Until(Done done, const std::string& buttons, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(i % 8 == 7 ? buttons : "");
        }
        return done();
    }
    void Idle(long frames) {
        for (long i = 0; i < frames; ++i)
            Frame();
    }
    long frame() const { return frame_; }

  private:
    std::string pictures_;
    long frame_ = 0;
};

bool InFrontEnd(int mode, int step) {
    return GameMode == kModeFrontEndRun && FrontEndMode == mode && FrontEndStep == step;
}

TEST(TwoPlayerBattleRun, FromTheTitleThroughTheBattleMenusToTheWinnerAndBack) {
    TwoPlayerRunFolder folder;
    ASSERT_TRUE(folder.ok);
    // The file this run loads and the match it plays stay out of the tests
    // that follow.
    const testsupport::SaveStateKept kept;
    testsupport::StageDemoRig rig(folder.root.string(), 640, 480);
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    const std::string build = testsupport::BuildFolderOf(testsupport::DataDllPath());
    for (const char* p : {"title", "join", "kinds", "characters", "stages", "stage", "winner", "continue", "back"})
        fs::remove(build + "/two_player_battle_" + p + ".png");
    TwoPlayerRun run(build);
    const std::int16_t winsBefore = TwoPlayerWins[0];

    // The title and the file select: load file 01.
    ASSERT_TRUE(run.Until([] { return GameMode == kModeFrontEndRun && FrontEndMode == 0 && FrontEndStep > 0; }, "", 600));
    run.Idle(200);
    run.Frame("", "two_player_battle_title.png");
    ASSERT_TRUE(run.Until([] { return FrontEndMode == 9; }, "START", 300));
    run.Idle(25);
    run.Frame("A");
    run.Idle(15);
    run.Frame("LEFT");
    run.Idle(10);
    run.Frame("A");
    // The main menu: down to two players, confirm.
    ASSERT_TRUE(run.Until([] { return InFrontEnd(1, 2); }, "", 600));
    run.Frame("DOWN");
    run.Idle(10);
    ASSERT_EQ(NewMenu.groups[kGroupMainList].cursor, 1);
    run.Frame("A");
    // The join: player 2's Start, then both confirm.
    ASSERT_TRUE(run.Until([] { return InFrontEnd(16, 13); }, "", 300));
    run.Idle(20);
    run.Frame("", "two_player_battle_join.png");
    ASSERT_TRUE(run.Until([] { return FrontEndStep == 14; }, "START2", 60));
    run.Frame("A");
    run.Idle(5);
    EXPECT_EQ(FrontEndStep, 14) << "one confirm is not enough";
    run.Frame("A2");
    ASSERT_TRUE(run.Until([] { return InFrontEnd(16, 2); }, "", 100));
    // The shooting battle.
    ASSERT_TRUE(run.Until([] { return BattleA.kindCursor == 3; }, "RIGHT", 100));
    run.Idle(10);
    run.Frame("", "two_player_battle_kinds.png");
    run.Frame("A");
    ASSERT_TRUE(run.Until([] { return InFrontEnd(16, 3); }, "", 30));
    run.Idle(40);
    run.Frame("", "two_player_battle_characters.png");
    run.Frame("A A2");
    ASSERT_TRUE(run.Until([] { return InFrontEnd(16, 8); }, "", 400));
    // Level 1, its first stage: 15.
    run.Idle(40);
    run.Frame("DOWN");
    run.Idle(8);
    run.Frame("RIGHT");
    run.Idle(40);
    run.Frame("", "two_player_battle_stages.png");
    ASSERT_EQ(battleOptionsStage(), 15);
    run.Frame("A");
    ASSERT_TRUE(run.Until([] { return GameMode == kModeStagePlay && StageState == kStagePlay; }, "", 1200));
    EXPECT_EQ(StageNumber, 15);
    EXPECT_EQ(TwoPlayerMode, 1);
    EXPECT_EQ(Player1Character, kCharKitsoWalker);
    EXPECT_EQ(Player2Character, kCharGorvakWalker);
    EXPECT_EQ(FrontEndReturnRoute, 10);
    run.Idle(60);
    run.Frame("", "two_player_battle_stage.png");

    // Two battles won by player 1: the first shows the winner, the second
    // ends the match.
    StageClear(0);
    EXPECT_EQ(MatchWins[0], 1);
    run.Idle(300);
    run.Frame("", "two_player_battle_winner.png");
    // The next battle: the stage is left and entered again.
    ASSERT_TRUE(run.Until([] { return StageState != kStagePlay; }, "", 1200));
    ASSERT_TRUE(run.Until([] { return GameMode == kModeStagePlay && StageState == kStagePlay && !StageClearGuard[0]; },
                          "", 2400));
    EXPECT_EQ(MatchWins[0], 1);
    run.Idle(60);
    StageClear(0);
    EXPECT_EQ(MatchWins[0], 2);
    // The match is won: the question whether to play again, answered no.
    run.Idle(460);
    EXPECT_EQ(StageState, kStagePlay) << "the question is asked in play";
    run.Frame("", "two_player_battle_continue.png");
    ASSERT_TRUE(run.Until([] { return InFrontEnd(16, 8); }, "A A2", 2400)) << "the battle menus did not come back";
    EXPECT_EQ(TwoPlayerWins[0], winsBefore + 1);
    EXPECT_EQ(BattleFlow.ready[0], 1);
    EXPECT_EQ(BattleFlow.ready[1], 1);
    run.Idle(60);
    run.Frame("", "two_player_battle_back.png");

    // Every screen is a whole picture, none black.
    for (const char* p : {"title", "join", "kinds", "characters", "stages", "stage", "winner", "continue", "back"}) {
        const testsupport::PngPicture picture = testsupport::PngRead(build + "/two_player_battle_" + p + ".png");
        ASSERT_TRUE(picture.ok) << p;
        EXPECT_GT(testsupport::PngLitShare(picture, 0, picture.height), 0.05) << p;
    }
}

} // namespace
