// The fortune teller's room seen on the OpenGL device: entered from the
// lobby through the kindergarten's hall, its land drawn through the lit path
// shows its floor in colour, not black ("kinder_fortune.png" in the build
// folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/petworld/pet_world.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/world/land.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kFortunePetWorld = 90;
constexpr int kFortuneRoom = 8;

TEST(KinderFortuneRun, TheRoomsLitLandShowsItsFloor) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kinder_fortune.png";
    std::filesystem::remove(picture);
    bool toKinder = false, toRoom = false;
    int kinderAt = -1, inRoom = -1, lit = -1;
    rig->Watch([&](int frame) {
        // In the lobby once its play runs, as its school gate would.
        if (!toKinder && frame >= 30 && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(6);
            toKinder = true;
        }
        if (toKinder && kinderAt < 0 && AL_GetStageKind() == 6) kinderAt = frame;
        if (!toRoom && kinderAt >= 0 && frame >= kinderAt + 120) {
            AL_KinderRequestRoom(kFortuneRoom, 0);
            toRoom = true;
        }
        if (toRoom && inRoom < 0 && AL_Kinder.room == kFortuneRoom) inRoom = frame;
        if (frame == 880) lit = LandLitMode;
    });
    const testsupport::StageRunReport report =
        rig->Run(kFortunePetWorld, kCharVexon, "880 shot " + picture + "\n", 885);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_TRUE(toKinder) << "the lobby was in play";
    ASSERT_TRUE(toRoom) << "the kindergarten was in play";
    ASSERT_GE(inRoom, 0) << "the fortune teller's room was entered";
    EXPECT_EQ(lit, 1) << "the room's land is drawn lit";
    const testsupport::PngPicture p = testsupport::PngRead(picture);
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

} // namespace
