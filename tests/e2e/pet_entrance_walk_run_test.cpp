// The way from the neutral garden to the race entrance and back, on foot and
// by the pad: the garden walked along its way to the stadium, the
// stadium menu's race chosen with A, the entrance's intro flight, its race
// select left with B for the garden, and the garden left through its pause
// menu's exit. Pictures of the entrance and of the garden after the return
// ("pet_walk_entrance.png", "pet_walk_back.png" in the build folder).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_stadium/al_cave_menu.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

constexpr int kWalkPetWorld = 90;
constexpr int kWalkChangeAt = 30;

std::vector<char> WalkFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PetEntranceWalkRun, FromTheGardenOnFootToTheRaceEntranceAndBack) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[2] = {folder + "/pet_walk_entrance.png", folder + "/pet_walk_back.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    const std::filesystem::path saveFolder = rig->saveFolder();
    const std::filesystem::path gardenFile = saveFolder / "ZENTHRA__ALF";
    std::filesystem::remove(gardenFile);
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};

    // The pet stages in the order they came into play.
    std::vector<int> kinds;
    bool changed = false;
    int step = 0, stepAt = -1, leaveAt = -1, backAt = -1, walkUntil = -1;
    bool startKnown = false;
    qzVector arrived{}, start{};
    RaceSaveState raceState{};
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= kWalkChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        const int kind = AL_GetStageKind();
        if (kind >= 0 && AL_ExecTask && (kinds.empty() || kinds.back() != kind)) {
            kinds.push_back(kind);
            stepAt = frame;
        }
        if (leaveAt >= 0) {
            static constexpr const char* kPresses[5] = {"press START", "press UP", "press A", "press LEFT", "press A"};
            const int in = frame - leaveAt;
            if (in % 30 == 0 && in / 30 < 5) testsupport::ScriptNextFrame(kPresses[in / 30]);
            return;
        }
        if (!changed || stepAt < 0) return;
        const int in = frame - stepAt;
        // The stick that runs +x as the camera shows it, frame by frame.
        if (kind == 1 && frame < walkUntil)
            testsupport::ScriptNextFrame("hold 2 " + testsupport::SteerToward(1.0f, 0.0f, CameraViews[0]));
        switch (step) {
        case 0: // the garden: along its way to the stadium (+x)
            if (kind == 1 && in == 120) {
                walkUntil = frame + 60;
                step = 1;
            }
            break;
        case 1: // the stadium: its menu's first choice, the race
            if (kind == 9 && AL_CaveMenu && in == 150) {
                testsupport::ScriptNextFrame("press A");
                step = 2;
            }
            break;
        case 2: // the entrance, after its intro flight: back with B
            if (kind == 5 && in == 650) testsupport::ScriptNextFrame("shot " + shots[0]);
            // B takes the cursor to the race select's leave row, B again leaves.
            if (kind == 5 && in == 660) testsupport::ScriptNextFrame("press B");
            if (kind == 5 && in == 690) {
                testsupport::ScriptNextFrame("press B");
                step = 3;
            }
            break;
        case 3: // the garden again
            if (kind == 1 && in == 10) {
                backAt = frame;
                arrived = PlayerEntities[0]->pos;
                int angle = 0;
                startKnown = AL_StartPosition(1, 5, &start, &angle);
                raceState = AL_RaceWorkBlock().save;
            }
            if (kind == 1 && in == 150) testsupport::ScriptNextFrame("shot " + shots[1]);
            if (kind == 1 && in == 160) leaveAt = frame + 1;
            break;
        default:
            break;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kWalkPetWorld, kCharVexon, "", 2600);
    rig->Watch({});
    const std::vector<char> file = WalkFileBytes(gardenFile);
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());

    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    // The lobby, the garden, the stadium (walked into), the entrance (chosen
    // in the stadium menu), and the garden again (left to from the entrance).
    EXPECT_EQ(kinds, (std::vector<int>{7, 1, 9, 5, 1}));
    EXPECT_EQ(step, 3) << "every step of the way was taken";
    ASSERT_TRUE(backAt >= 0 && startKnown) << "the return into the garden";
    // Back in the garden where a return from the entrance puts the player.
    EXPECT_NEAR(arrived.x, start.x, 1.0f);
    EXPECT_NEAR(arrived.z, start.z, 1.0f);
    EXPECT_LT(report.frames, 2600) << "the pet world saved and ended the play itself";

    // The garden file the exit wrote: a block that checks, with the race
    // state the entrance showed.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize)) << "the leave wrote the garden file";
    GardenSaveBlock block;
    std::memcpy(&block, file.data() + kGardenFileBlockAt, sizeof block);
    EXPECT_EQ(AL_CheckGardenCrc(&block), 1);
    EXPECT_EQ(std::memcmp(block.raceProgress, &raceState, sizeof raceState), 0);

    // The pictures: the entrance's race select with its white title plate
    // at the top, the neutral garden's green ground after the return.
    const testsupport::PngPicture entrance = testsupport::PngRead(shots[0]), back = testsupport::PngRead(shots[1]);
    ASSERT_TRUE(entrance.ok && back.ok);
    auto count = [](const testsupport::PngPicture& p, bool (*of)(std::uint32_t), int rows) {
        int n = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < p.width; ++x) n += of(p.At(x, y));
        return n;
    };
    auto white = [](std::uint32_t v) { return (v >> 16 & 0xFF) > 230 && (v >> 8 & 0xFF) > 230 && (v & 0xFF) > 230; };
    auto ground = [](std::uint32_t v) { return v == 0x3C8C3Cu; };
    EXPECT_GT(count(entrance, white, entrance.height / 4), 200) << "the race select's title plate";
    EXPECT_EQ(count(back, white, back.height / 4), 0);
    EXPECT_GT(count(back, ground, back.height), back.width * back.height / 2) << "the garden's ground";
    EXPECT_LT(count(entrance, ground, entrance.height), 50);
}

} // namespace
