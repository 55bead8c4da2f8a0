// The fortune teller's room seen on the OpenGL device: entered from the
// lobby through the kindergarten's hall, its land drawn through the lit path
// shows its floor in colour, not black ("kinder_fortune.png" in the build
// folder); the classroom's banner shows the room's name ("kinder_banner.png");
// the corridor's notice board opens over its backdrop ("kinder_board.png").
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/petworld/module/pet_world.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/fortune_board.h"
#include "src/petworld/stg_kinder/kinder_corridor.h"
#include "src/petworld/stg_kinder/kinder_fortune.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/world/land.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kFortunePetWorld = 90;
constexpr int kFortuneRoom = 8;
constexpr int kKinderClassroom = 3;

// A kindergarten room played into from the lobby and its picture taken.
struct KinderRoomShot {
    testsupport::StageRunReport report;
    bool toKinder = false, toRoom = false;
    int inRoom = -1;
    int lit = -1; // the land's lit mode on the picture's frame
    testsupport::PngPicture picture;
};

KinderRoomShot ShootKinderRoom(testsupport::StageRunRig& rig, int room, const std::string& file, int frame,
                               const std::function<void(int)>& inRoom = {}) {
    KinderRoomShot shot;
    std::filesystem::remove(file);
    int kinderAt = -1;
    rig.Watch([&](int at) {
        // In the lobby once its play runs, as its school gate would.
        if (!shot.toKinder && at >= 30 && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(6);
            shot.toKinder = true;
        }
        if (shot.toKinder && kinderAt < 0 && AL_GetStageKind() == 6) kinderAt = at;
        if (!shot.toRoom && kinderAt >= 0 && at >= kinderAt + 120) {
            AL_KinderRequestRoom(room, 0);
            shot.toRoom = true;
        }
        if (shot.toRoom && shot.inRoom < 0 && AL_Kinder.room == room) shot.inRoom = at;
        if (shot.inRoom >= 0 && inRoom) inRoom(at);
        if (at == frame) shot.lit = LandLitMode;
    });
    shot.report = rig.Run(kFortunePetWorld, kCharVexon, std::to_string(frame) + " shot " + file + "\n", frame + 5);
    rig.Watch({});
    shot.picture = testsupport::PngRead(file);
    return shot;
}

std::unique_ptr<testsupport::StageRunRig> KinderRig() {
    return std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                      platform::gpu::Backend::OpenGL, 640, 480);
}

TEST(KinderFortuneRun, TheRoomsLitLandShowsItsFloor) {
    auto rig = KinderRig();
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const KinderRoomShot shot = ShootKinderRoom(
        *rig, kFortuneRoom, testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kinder_fortune.png", 880);
    ASSERT_TRUE(shot.report.entered);
    ASSERT_TRUE(shot.toKinder) << "the lobby was in play";
    ASSERT_TRUE(shot.toRoom) << "the kindergarten was in play";
    ASSERT_GE(shot.inRoom, 0) << "the fortune teller's room was entered";
    EXPECT_EQ(shot.lit, 1) << "the room's land is drawn lit";
    const testsupport::PngPicture& p = shot.picture;
    ASSERT_TRUE(p.ok);
    // The floor fills the view from below the horizon to the message window:
    // most of that band is neither black nor dark.
    int coloured = 0, total = 0;
    for (int y = p.height * 60 / 100; y < p.height * 75 / 100; ++y)
        for (int x = p.width / 8; x < p.width * 7 / 8; ++x) {
            const std::uint32_t c = p.At(x, y);
            ++total;
            if ((c >> 16 & 0xFF) > 0x30 && (c >> 8 & 0xFF) > 0x30 && (c & 0xFF) > 0x20) ++coloured;
        }
    EXPECT_GT(coloured, total / 2) << "the floor shows in its colour";
}

// The fortune teller's room work, found among the master's children.
AL_FortuneWork* FortuneWorkNow() {
    if (!AL_Kinder.master || !AL_Kinder.master->firstChild) return nullptr;
    Task* first = AL_Kinder.master->firstChild;
    Task* t = first;
    do {
        if (t->exec == AL_KinderFortuneRoom && t->work4) return static_cast<AL_FortuneWork*>(t->work4);
        t = t->next;
    } while (t && t != first);
    return nullptr;
}

// The width in pixels of the fortune teller's purple body along row y.
int FigureWidth(const testsupport::PngPicture& p, int y) {
    int n = 0;
    for (int x = 0; x < p.width; ++x) {
        const std::uint32_t c = p.At(x, y);
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        if (r > 0x60 && g < 0x50 && b > 0x70) ++n;
    }
    return n;
}

// The fortune teller posed by its divining motion at its widest frame: its
// shape motion swells the body from 2.6 to 3.6 units across, so the figure
// stands wider than in its idle pose ("kinder_fortune_divine.png").
TEST(KinderFortuneRun, TheDiviningShapeSwellsTheFigure) {
    auto rig = KinderRig();
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    bool posed = false;
    const KinderRoomShot idle = ShootKinderRoom(*rig, kFortuneRoom, folder + "/kinder_fortune_idle.png", 880);
    const KinderRoomShot divine =
        ShootKinderRoom(*rig, kFortuneRoom, folder + "/kinder_fortune_divine.png", 880, [&](int at) {
            AL_FortuneWork* w = at >= 820 ? FortuneWorkNow() : nullptr;
            if (!w) return;
            w->blending = false;
            w->motion = 2;
            w->frame = 6.0f;
            posed = true;
        });
    ASSERT_TRUE(idle.picture.ok);
    ASSERT_TRUE(divine.picture.ok);
    ASSERT_TRUE(posed);
    const int y = idle.picture.height * 330 / 480;
    const int idleWidth = FigureWidth(idle.picture, y), divineWidth = FigureWidth(divine.picture, y);
    EXPECT_GT(idleWidth, 30) << "the figure stands in the idle picture";
    // 3.6 / 2.6 of the idle width, less a little for the rise of the pose.
    EXPECT_GT(divineWidth, idleWidth * 13 / 10) << idleWidth;
}

// The fortune teller's room with its name board opened: the board is cut
// from the kindergarten's sheet, a white frame round a ground of dark blue
// tiles, with its title caption over the name box ("kinder_name_board.png").
TEST(KinderNameBoardRun, TheBoardStandsInItsFrameOverItsGroundWithItsTitle) {
    auto rig = KinderRig();
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    bool opened = false;
    const KinderRoomShot shot = ShootKinderRoom(
        *rig, kFortuneRoom, testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kinder_name_board.png", 880,
        [&](int at) {
            AL_FortuneWork* w = !opened && at >= 820 ? FortuneWorkNow() : nullptr;
            if (!w) return;
            const std::uint8_t empty[7] = {};
            AL_FortuneBoardOpen(&w->board, empty);
            opened = true;
        });
    ASSERT_TRUE(shot.report.entered);
    ASSERT_GE(shot.inRoom, 0) << "the fortune teller's room was entered";
    ASSERT_TRUE(opened) << "the room was found and its board opened";
    const testsupport::PngPicture& p = shot.picture;
    ASSERT_TRUE(p.ok);
    const auto count = [&](int x0, int x1, int y0, int y1, auto&& test) {
        int n = 0;
        for (int y = p.height * y0 / 480; y < p.height * y1 / 480; ++y)
            for (int x = p.width * x0 / 640; x < p.width * x1 / 640; ++x)
                if (test(p.At(x, y))) ++n;
        return n;
    };
    const auto white = [](std::uint32_t c) {
        return (c >> 16 & 0xFF) > 0xE0 && (c >> 8 & 0xFF) > 0xE0 && (c & 0xFF) > 0xE0;
    };
    const auto darkBlue = [](std::uint32_t c) {
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return r < 0x50 && g < 0x60 && b > 0x50 && b > r + 0x20;
    };
    // The frame's top side (y 60..68) is white from x 40 to 616.
    const int frame = count(60, 600, 61, 67, white);
    EXPECT_GT(frame, 540 * 6 * 9 / 10) << "the frame's top side";
    // Between the grid's glyphs the ground shows its dark blue.
    EXPECT_GT(count(50, 410, 70, 410, darkBlue), 20000) << "the tiled ground";
    // The title over the name box (444..572, 84..116): white letters, not a
    // white block.
    const int title = count(444, 572, 84, 116, white);
    EXPECT_GT(title, 100) << "the title caption";
    EXPECT_LT(title, 128 * 32 / 2) << "letters, not a block";
}

// The classroom's banner: the room's name from the kindergarten's sheet shows
// in white on the banner's strip, not the strip alone.
TEST(KinderBannerRun, TheRoomsNameShowsOnItsBanner) {
    auto rig = KinderRig();
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const KinderRoomShot shot = ShootKinderRoom(
        *rig, kKinderClassroom, testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kinder_banner.png", 700);
    ASSERT_TRUE(shot.report.entered);
    ASSERT_GE(shot.inRoom, 0) << "the classroom was entered";
    const testsupport::PngPicture& p = shot.picture;
    ASSERT_TRUE(p.ok);
    // The name's rectangle (87..343, 70..102), right of the ring counter's
    // digits: white letters on the red strip.
    int white = 0;
    for (int y = p.height * 72 / 480; y < p.height * 100 / 480; ++y)
        for (int x = p.width * 150 / 640; x < p.width * 330 / 640; ++x) {
            const std::uint32_t c = p.At(x, y);
            if ((c >> 16 & 0xFF) > 0xE0 && (c >> 8 & 0xFF) > 0xE0 && (c & 0xFF) > 0xE0) ++white;
        }
    EXPECT_GT(white, 100) << "the room's name is on the banner";
}

// The corridor's notice board: entered at the black market's entry (in
// front of the board, facing it), a button opens the board, whose backdrop
// panel (cream) and header (the board's orange) stand round its windows.
TEST(KinderBoardRun, TheNoticeBoardOpensOverItsBackdrop) {
    auto rig = KinderRig();
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string file = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kinder_board.png";
    std::filesystem::remove(file);
    constexpr int kCorridorAt = 400, kPress = 560, kShot = 640;
    bool toKinder = false, toCorridor = false;
    int kinderAt = -1, boardStep = -1;
    rig->Watch([&](int at) {
        if (!toKinder && at >= 30 && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(6);
            toKinder = true;
        }
        if (toKinder && kinderAt < 0 && AL_GetStageKind() == 6) kinderAt = at;
        if (!toCorridor && kinderAt >= 0 && at >= kCorridorAt) {
            AL_KinderRequestRoom(1, 2);
            toCorridor = true;
        }
        if (at == kShot) boardStep = AL_KinderCorridorBoardStep();
    });
    const std::string script = std::to_string(kPress) + " press A\n" + std::to_string(kShot) + " shot " + file + "\n";
    const testsupport::StageRunReport report = rig->Run(kFortunePetWorld, kCharVexon, script, kShot + 5);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_TRUE(toCorridor);
    EXPECT_GT(boardStep, 0) << "the board is open";
    const testsupport::PngPicture p = testsupport::PngRead(file);
    ASSERT_TRUE(p.ok);
    // Cream pixels in the panel's left strip (143..160, left of the windows)
    // and orange ones in the header (118..134).
    int cream = 0, orange = 0;
    for (int y = p.height * 140 / 480; y < p.height * 330 / 480; ++y)
        for (int x = p.width * 145 / 640; x < p.width * 158 / 640; ++x) {
            const std::uint32_t c = p.At(x, y);
            if ((c >> 16 & 0xFF) > 0xD0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0x90 && (c & 0xFF) < 0xE8) ++cream;
        }
    for (int y = p.height * 120 / 480; y < p.height * 132 / 480; ++y)
        for (int x = p.width * 150 / 640; x < p.width * 500 / 640; ++x) {
            const std::uint32_t c = p.At(x, y);
            if ((c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0x50 && (c >> 8 & 0xFF) < 0xA0 && (c & 0xFF) < 0x40) ++orange;
        }
    EXPECT_GT(cream, 100) << "the panel";
    EXPECT_GT(orange, 200) << "the header";
}

} // namespace
