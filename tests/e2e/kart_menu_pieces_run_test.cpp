// The kart race menu's pieces that its flow never opens, opened on the running
// program: from the title into the kart menu (a save file with the kart race
// open), then the title band and the turning kart, and the yes/no window, each
// opened by hand and looked for in the picture against one taken with it
// closed ("kart_menu_pieces_*.png" in the build folder).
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
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/front_end.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_demo_rig.h"

namespace {

namespace fs = std::filesystem;

struct KartRunFolder {
    fs::path root;
    bool ok = false;
    KartRunFolder() {
        const fs::path build = testsupport::BuildFolderOf(testsupport::DataDllPath());
        root = fs::temp_directory_path() / ("kart_menu_pieces_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(root / "resource" / "gd_PC", ec);
        for (const fs::directory_entry& e : fs::directory_iterator(build / "resource" / "gd_PC", ec)) {
            if (e.path().filename() == "SAVEDATA") continue;
            fs::create_symlink(e.path(), root / "resource" / "gd_PC" / e.path().filename(), ec);
            if (ec) return;
        }
        ok = demodata::WriteSaveFolder((root / "resource" / "gd_PC" / "SAVEDATA").string(), demodata::SaveFolder::kKart);
    }
    ~KartRunFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

long g_kartFrame = 0;

void KartFrame(const std::string& buttons = "", const std::string& shot = "") {
    std::string script;
    if (!buttons.empty()) script += std::to_string(g_kartFrame) + " press " + buttons + "\n";
    if (!shot.empty()) script += std::to_string(g_kartFrame) + " shot " + shot + "\n";
    FrameScriptParse(script);
    FrameScriptFrameSet(g_kartFrame);
    AppServicesGet().frame();
    ++g_kartFrame;
}

bool KartUntil(const std::function<bool()>& done, const std::string& buttons, long limit) {
    for (long i = 0; i < limit; ++i) {
        if (done()) return true;
        KartFrame(i % 8 == 7 ? buttons : "");
    }
    return done();
}

void KartIdle(long frames) {
    for (long i = 0; i < frames; ++i) KartFrame();
}

// Pixels of a box (pixels of a 640 x 480 picture) that `is` accepts.
int PieceCount(const testsupport::PngPicture& p, int x0, int y0, int x1, int y1,
          const std::function<bool(int, int, int)>& is) {
    int n = 0;
    for (int y = y0; y < y1 && y < p.height; ++y)
        for (int x = x0; x < x1 && x < p.width; ++x) {
            const std::uint32_t c = p.At(x, y);
            if (is(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF))) ++n;
        }
    return n;
}

bool PieceWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
// The demo's first driver's kart is red.
bool KartRed(int r, int g, int b) { return r > 90 && r > 2 * g && r > 2 * b; }

// The save file this run loads (its record and its slot) stays out of the
// tests that follow.
struct KartSaveKept {
    std::vector<std::uint8_t> bytes;
    int slot;
    KartSaveKept() : bytes(SaveRecordData, SaveRecordData + kSaveRecordSize), slot(SaveSlot) {}
    ~KartSaveKept() {
        std::copy(bytes.begin(), bytes.end(), SaveRecordData);
        SaveSlot = slot;
    }
};

TEST(KartMenuPiecesRun, TheTitleBandTheKartAndTheYesNoWindowShowWhenOpened) {
    KartRunFolder folder;
    ASSERT_TRUE(folder.ok);
    const KartSaveKept kept;
    testsupport::StageDemoRig rig(folder.root.string(), 640, 480);
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    const std::string build = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const auto picture = [&build](const char* name) { return build + "/kart_menu_pieces_" + name + ".png"; };
    for (const char* p : {"closed", "title_kart", "yes_no"}) fs::remove(picture(p));
    g_kartFrame = 0;

    // The title, the file select (load file 01), the main menu's kart race.
    ASSERT_TRUE(KartUntil([] { return GameMode == kModeFrontEndRun && FrontEndMode == 0 && FrontEndStep > 0; }, "", 600));
    KartIdle(200);
    ASSERT_TRUE(KartUntil([] { return FrontEndMode == 9; }, "START", 300));
    KartIdle(25);
    KartFrame("A");
    KartIdle(15);
    KartFrame("LEFT");
    KartIdle(10);
    KartFrame("A");
    ASSERT_TRUE(KartUntil([] { return FrontEndMode == 1 && FrontEndStep == 2; }, "", 600));
    KartIdle(20);
    KartFrame("A");
    KartIdle(40);
    KartFrame("RIGHT");
    KartIdle(10);
    KartFrame("RIGHT");
    KartIdle(15);
    KartFrame("A");
    ASSERT_TRUE(KartUntil([] { return FrontEndMode == 10 && FrontEndStep == 3; }, "", 600)) << "the kart menu";
    KartIdle(60);
    ASSERT_EQ(KartRace.cursor[0], 0);

    KartFrame("", picture("closed"));
    KartRace.titleOpen = 1;
    KartRace.modelsShown = 1;
    KartIdle(40);
    KartFrame("", picture("title_kart"));
    KartRace.titleOpen = 0;
    KartRace.modelsShown = 0;
    KartRace.driverPanel = 0;
    KartRace.yesNoOpen = 1;
    KartRace.yesNoMessage = kKartCourseMessage;
    KartIdle(40);
    KartFrame("", picture("yes_no"));
    KartRace.yesNoOpen = 0;
    KartRace.driverPanel = 1;
    KartIdle(2);

    const testsupport::PngPicture closed = testsupport::PngRead(picture("closed"));
    const testsupport::PngPicture open = testsupport::PngRead(picture("title_kart"));
    const testsupport::PngPicture yesNo = testsupport::PngRead(picture("yes_no"));
    ASSERT_TRUE(closed.ok && open.ok && yesNo.ok);
    // The band's white title at the top centre.
    EXPECT_GE(PieceCount(open, 200, 24, 440, 58, PieceWhite) - PieceCount(closed, 200, 24, 440, 58, PieceWhite), 40) << "the title band";
    // The turning red kart in the middle.
    EXPECT_GE(PieceCount(open, 220, 170, 420, 330, KartRed) - PieceCount(closed, 220, 170, 420, 330, KartRed), 60) << "the kart";
    // The window's question and its two answers.
    EXPECT_GE(PieceCount(yesNo, 60, 130, 560, 300, PieceWhite) - PieceCount(closed, 60, 130, 560, 300, PieceWhite), 60) << "the yes/no window";
}

} // namespace
