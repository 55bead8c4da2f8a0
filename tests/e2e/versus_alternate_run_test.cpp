// The versus select on the running program with an alternate character: from
// the main menu's games panel (the menu's list never opens it, so the test
// sets the panel's step) into the versus select with both pads, player 1
// takes his side's alternate with Left, the runners' random battle starts,
// and player 1 plays the lead hero's alternate (the pink sprinter, kind 8)
// against the rival (kind 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/save/save_record.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/player/player.h"
#include "src/stage/stage_setup.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_demo_rig.h"

namespace {

namespace fs = std::filesystem;

struct VersusRunFolder {
    fs::path root;
    bool ok = false;
    VersusRunFolder() {
        const fs::path build = testsupport::BuildFolderOf(testsupport::DataDllPath());
        root = fs::temp_directory_path() / ("versus_alternate_" + std::to_string(::getpid()));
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
    ~VersusRunFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

long g_versusFrame = 0;

void VersusFrame(const std::string& buttons = "") {
    std::string script;
    if (!buttons.empty()) script += std::to_string(g_versusFrame) + " press " + buttons + "\n";
    FrameScriptParse(script);
    FrameScriptFrameSet(g_versusFrame);
    AppServicesGet().frame();
    ++g_versusFrame;
}

bool VersusUntil(const std::function<bool()>& done, const std::string& buttons, long limit) {
    for (long i = 0; i < limit; ++i) {
        if (done()) return true;
        VersusFrame(i % 8 == 7 ? buttons : "");
    }
    return done();
}

void VersusIdle(long frames) {
    for (long i = 0; i < frames; ++i) VersusFrame();
}

// The save file this run loads (its record and its slot) stays out of the
// tests that follow.
struct VersusSaveKept {
    std::vector<std::uint8_t> bytes;
    int slot;
    VersusSaveKept() : bytes(SaveRecordData, SaveRecordData + kSaveRecordSize), slot(SaveSlot) {}
    ~VersusSaveKept() {
        std::copy(bytes.begin(), bytes.end(), SaveRecordData);
        SaveSlot = slot;
    }
};

TEST(VersusAlternateRun, PlayerOnePlaysHisSidesAlternateInTheRunnersBattle) {
    VersusRunFolder folder;
    ASSERT_TRUE(folder.ok);
    const VersusSaveKept kept;
    testsupport::StageDemoRig rig(folder.root.string(), 160, 120);
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    g_versusFrame = 0;

    ASSERT_TRUE(VersusUntil([] { return GameMode == kModeFrontEndRun && FrontEndMode == 0 && FrontEndStep > 0; }, "", 600));
    VersusIdle(200);
    ASSERT_TRUE(VersusUntil([] { return FrontEndMode == 9; }, "START", 300));
    VersusIdle(25);
    VersusFrame("A");
    VersusIdle(15);
    VersusFrame("LEFT");
    VersusIdle(10);
    VersusFrame("A");
    ASSERT_TRUE(VersusUntil([] { return FrontEndMode == 1 && FrontEndStep == 2; }, "", 600));
    // The games panel on its versus item, confirmed.
    NewMenu.groups[kGroupGames].cursor = 0;
    FrontEndStep = 6;
    ASSERT_TRUE(VersusUntil([] { return FrontEndStep == 7; }, "", 120));
    VersusIdle(20);
    VersusFrame("A");
    ASSERT_TRUE(VersusUntil([] { return FrontEndMode == 4 && FrontEndStep == 2; }, "", 300)) << "the versus select";
    EXPECT_EQ(TwoPVS.alternateBits[0], 2);
    VersusIdle(10);
    VersusFrame("A2");
    ASSERT_TRUE(VersusUntil([] { return FrontEndStep == 4; }, "", 300));
    VersusIdle(10);
    VersusFrame("LEFT");
    EXPECT_EQ(TwoPVS.alternate[0], 1) << "player 1's side takes its alternate";
    EXPECT_EQ(TwoPVS.alternate[1], 0);
    EXPECT_EQ(TwoPVS.tableCursor, 0);
    VersusIdle(10);
    VersusFrame("A");
    ASSERT_TRUE(VersusUntil([] { return GameMode == kModeStagePlay && StageState == kStagePlay; }, "", 1500));
    EXPECT_TRUE(StageNumber == 3 || StageNumber == 14 || StageNumber == 6) << StageNumber;
    EXPECT_EQ(TwoPlayerMode, 1);
    EXPECT_EQ(PlayerAlternate[0], 1);
    EXPECT_EQ(PlayerAlternate[1], 0);
    ASSERT_NE(PlayerWorks[0], nullptr);
    ASSERT_NE(PlayerWorks[1], nullptr);
    EXPECT_EQ(PlayerWorks[0]->physicsKind, 8) << "the lead hero's alternate";
    EXPECT_EQ(PlayerWorks[1]->physicsKind, 1) << "the rival as he is";
    VersusIdle(30);
    // Left as the game leaves a stage: nothing of the battle (its two-player
    // picture list) outlives the program for the runs that follow.
    StagePlayEnd();
}

} // namespace
