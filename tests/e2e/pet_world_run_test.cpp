// The pet world played as a player plays it: entered through the game-mode
// machine into the lobby, then into each garden (the lobby's gates are not
// built yet, so the test asks for the change a gate makes), walked about for
// 600 frames and left as the pause menu's quit leaves it, through the pet
// world's own save-and-leave; then a picture of each garden on the OpenGL
// device ("pet_garden_N.png" in the build folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/pet_world.h"
#include "src/world/land.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kPetWorld = 90;
constexpr int kChangeAt = 30;
constexpr int kLeaveAt = 660;
constexpr int kFrames = 700;

std::unique_ptr<testsupport::StageRunRig> PetRig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(
        testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

// The script: walk about, jump, turn, from the garden's start.
constexpr const char* kWalk = "120 hold 120 UP\n"
                              "180 press A\n"
                              "260 hold 100 LEFT\n"
                              "380 hold 120 DOWN\n"
                              "520 hold 80 RIGHT\n";

struct GardenRun {
    testsupport::StageRunReport report;
    int kindInPlay = -1;
    const LandTable* land = nullptr;
    int kindAfter = 0;
};

GardenRun PlayGarden(testsupport::StageRunRig& rig, int garden, const std::string& script, int frames,
                     bool leave) {
    GardenRun run;
    bool changed = false;
    rig.Watch([&](int frame) {
        // In the lobby, once its play runs, as its gate would.
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(garden);
            changed = true;
        }
        if (frame == frames - 1 || frame == kLeaveAt) {
            run.kindInPlay = AL_GetStageKind();
            run.land = LandCurrentTable;
        }
        // The pause menu's quit in the pet world: the stage flow holds the
        // stage and the pet world saves and ends it.
        if (leave && frame == kLeaveAt) StageState = kStagePetGarden;
    });
    run.report = rig.Run(kPetWorld, kCharVexon, script, frames);
    rig.Watch({});
    run.kindAfter = AL_GetStageKind();
    return run;
}

TEST(PetWorldRun, EachGardenIsEnteredWalkedAndLeftCleanly) {
    auto rig = PetRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int garden : {1, 2, 3}) {
        SCOPED_TRACE(garden);
        // The first play makes what the program keeps from then on; the
        // second must leave nothing behind, and agree with the first.
        GardenRun runs[2];
        for (GardenRun& run : runs)
            run = PlayGarden(*rig, garden, kWalk, kFrames, true);
        const GardenRun& run = runs[1];
        ASSERT_TRUE(run.report.entered);
        EXPECT_EQ(run.kindInPlay, garden);
        ASSERT_NE(run.land, nullptr) << "the garden's land is in place";
        EXPECT_LT(run.report.frames, kFrames) << "the pet world ended the play itself";
        EXPECT_EQ(run.kindAfter, -1) << "no pet stage after the leave";
        EXPECT_EQ(run.report.errors, 0);
        EXPECT_EQ(run.report.gameBlocksLeft, 0);
        EXPECT_EQ(run.report.lowBlocksLeft, 0);
        EXPECT_GE(testsupport::PlayerTravel(run.report), testsupport::kStageRunMinTravel);
        EXPECT_TRUE(runs[0].report.state == run.report.state) << "the same script played twice ended apart";
    }
}

TEST(PetWorldRun, PictureOfEachGardenOnTheOpenGlDevice) {
    auto rig = PetRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int garden : {1, 2, 3}) {
        char name[32];
        std::snprintf(name, sizeof name, "/pet_garden_%d.png", garden);
        const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + name;
        std::filesystem::remove(picture);
        const GardenRun run = PlayGarden(*rig, garden, "300 shot " + picture + "\n", 305, false);
        ASSERT_TRUE(run.report.entered) << garden;
        EXPECT_EQ(run.kindInPlay, garden);
        EXPECT_EQ(run.report.errors, 0) << garden;
        EXPECT_TRUE(std::filesystem::exists(picture)) << garden;
        EXPECT_TRUE(testsupport::FigureInView(picture)) << garden;
    }
}

// --- Creatures in a garden ---

// The creature tasks alive now, in the order of the level lists.
std::vector<Task*> Creatures() {
    std::vector<Task*> found;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, "VOBI") == 0) found.push_back(t);
            t = t->next;
        } while (t != head);
    }
    return found;
}

// What a creature's state is at the end of a play: where it stands, its
// frame count, its behaviour state and its record, compared bit for bit.
struct CreatureState {
    qzVector position;
    std::int32_t facing;
    std::uint32_t frame;
    std::uint16_t step;
    std::uint32_t queued;
    std::uint8_t record[1244];
    bool operator==(const CreatureState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Three children of garden 1 put into free slots of the garden block, as the
// lobby would find them saved: fixed genes, expressed when they are brought
// to life.
void PutThreeChildren() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    int put = 0;
    for (VobiRecord& r : block->records) {
        if (put == 3) break;
        if (r.bytes[vobi::kType] != 0) continue;
        std::memset(r.bytes, 0, sizeof r.bytes);
        r.bytes[vobi::kType] = 2;
        r.bytes[vobi::kGarden] = 1;
        r.bytes[vobi::kStatus] = 0xFF;
        std::uint8_t* g = r.bytes + vobi::kGenes;
        for (int i = vobi_genes::kGrades; i < vobi_genes::kColour; ++i)
            g[i] = static_cast<std::uint8_t>((i + put) % 3);
        ++put;
    }
}

TEST(PetWorldRun, AGardenWithThreeCreaturesPlays600FramesAlikeTwice) {
    auto rig = PetRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    constexpr int kFramesInGarden = 600;
    // The lobby's play, the change to the garden, then its 600 frames.
    constexpr int kRunFrames = kChangeAt + 200 + kFramesInGarden;
    std::vector<CreatureState> ends[2];
    testsupport::StageRunReport reports[2];
    std::size_t inGarden[2] = {};
    for (int run = 0; run < 2; ++run) {
        bool changed = false;
        int gardenFrom = -1;
        rig->Watch([&](int frame) {
            if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
                PutThreeChildren();
                AL_ChangeStage(1);
                changed = true;
            }
            if (changed && gardenFrom < 0 && AL_GetStageKind() == 1) {
                gardenFrom = frame;
                inGarden[run] = Creatures().size();
            }
            if (frame == kRunFrames - 1) {
                for (Task* t : Creatures()) {
                    const VobiWork* w = AL_GetVobiWork(t);
                    CreatureState s{};
                    s.position = w->head.pos;
                    s.facing = w->head.rot.y;
                    s.frame = w->frame;
                    s.step = w->behavior.step;
                    s.queued = w->behavior.count;
                    std::memcpy(s.record, w->record->bytes, sizeof s.record);
                    ends[run].push_back(s);
                }
            }
        });
        reports[run] = rig->Run(kPetWorld, kCharVexon, kWalk, kRunFrames);
        rig->Watch({});
        ASSERT_TRUE(reports[run].entered);
        EXPECT_EQ(reports[run].errors, 0);
    }
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    EXPECT_EQ(reports[1].gameBlocksLeft, 0) << "the creatures let go of everything they held";
    EXPECT_EQ(reports[1].lowBlocksLeft, 0);
    // The demo garden keeps a child of its own in garden 1 besides the three.
    EXPECT_GE(inGarden[0], 3u);
    ASSERT_EQ(ends[0].size(), inGarden[0]);
    for (const CreatureState& s : ends[0]) {
        EXPECT_GE(s.frame, static_cast<std::uint32_t>(kFramesInGarden)) << "each creature ran every frame";
        EXPECT_EQ(s.record[vobi::kGenes + vobi_genes::kApplied], 1);
        EXPECT_GT(s.position.y, -50.0f) << "stood on the garden's ground";
    }
    ASSERT_EQ(ends[1].size(), ends[0].size());
    for (std::size_t i = 0; i < ends[0].size(); ++i)
        EXPECT_TRUE(ends[0][i] == ends[1][i]) << "creature " << i << " ended apart in the second play";
    EXPECT_TRUE(reports[0].state == reports[1].state);
}

} // namespace
