// The pet world played as a player plays it: entered through the game-mode
// machine into the lobby, then into each garden (the test asks for the change
// a gate makes; the tour test walks through one), walked about for
// 600 frames and left as the pause menu's quit leaves it, through the pet
// world's own save-and-leave; then a picture of each garden on the OpenGL
// device ("pet_garden_N.png" in the build folder), and a garden creature in
// its body colour, in two poses of its motion and of its walk, and with its
// head icon; last a creature drawing a doodle stroke by stroke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/core/player_slots.h"
#include "src/petworld/al_toy/alo_rakugaki.h"
#include "src/petworld/behavior/al_doodle.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/text/al_msg_warn.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/land.h"
#include "src/world/move.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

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

// The walk about the garden from its start: -z, -x, +z and +x as the world's ways,
// each from a program frame for a number of frames, and a jump.
struct WalkLeg {
    long from, frames;
    float dx, dz;
};
constexpr WalkLeg kWalk[] = {{120, 120, 0.0f, -1.0f}, {260, 100, -1.0f, 0.0f}, {380, 120, 0.0f, 1.0f},
                             {520, 80, 1.0f, 0.0f}};
constexpr long kWalkJumpAt = 180;

// From a watcher: the next frame's buttons of the walk, its way held as the
// stick that runs there as the camera shows it.
void WalkNextFrame() {
    const long next = FrameScriptFrame() + 1;
    std::string buttons = next == kWalkJumpAt ? " A" : "";
    for (const WalkLeg& leg : kWalk)
        if (next >= leg.from && next < leg.from + leg.frames)
            buttons += " " + testsupport::SteerToward(leg.dx, leg.dz, CameraViews[0]);
    if (buttons.find_first_not_of(' ') != std::string::npos) testsupport::ScriptNextFrame("hold 1" + buttons);
}

struct GardenRun {
    testsupport::StageRunReport report;
    int kindInPlay = -1;
    const LandTable* land = nullptr;
    int kindAfter = 0;
};

// One garden's play: the `script`, or with `walk` the walk about it.
GardenRun PlayGarden(testsupport::StageRunRig& rig, int garden, const std::string& script, int frames,
                     bool leave, bool walk = false) {
    GardenRun run;
    bool changed = false;
    rig.Watch([&](int frame) {
        if (walk) WalkNextFrame();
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
            run = PlayGarden(*rig, garden, "", kFrames, true, true);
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

// The pause menu's "exit" answered "yes" in the garden: the pet world saves,
// queues its notice, and ends the play once the notice has typed in.
// The level tasks stand still while it saves, so the notice must be stepped
// from the pet world's always-run list or the save waits on it for ever.
TEST(PetWorldRun, ThePauseMenusExitSavesBehindItsNoticeAndLeaves) {
    auto rig = PetRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The save slot's files land in the run's save folder (the
    // garden file made by the entry's load and written again by the exit, the
    // main save written after it): whatever the runs add is removed afterwards.
    const std::filesystem::path saveFolder = rig->saveFolder();
    std::filesystem::remove(saveFolder / "ZENTHRA__ALF");
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    constexpr const char* kPauseExit = "300 press START\n"
                                       "330 press UP\n"
                                       "360 press A\n"
                                       "390 press LEFT\n"
                                       "420 press A\n";
    constexpr int kLimit = 900;
    struct Seen {
        testsupport::StageRunReport report;
        bool saving = false, noticeOpen = false;
        int mostQueued = 0;
    };
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    Seen runs[2];
    // The rig steps frames without the program loop's engine timer, which
    // the save's notice stays up by for a second: it runs at 60 frames a second.
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};
    for (Seen& seen : runs) {
        bool changed = false;
        rig->Watch([&](int frame) {
            timer->previousMs = timer->currentMs;
            timer->currentMs += 1000.0 / 60.0;
            // In the lobby, once its play runs, as its gate would.
            if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
                AL_ChangeStage(1);
                changed = true;
            }
            const AL_MsgWarnSlot& s = AL_MsgWarnSlots[0];
            if (GardenSaving) seen.saving = true;
            if (GardenSaving && s.open && s.win) seen.noticeOpen = true;
            if (GardenSaving) seen.mostQueued = std::max(seen.mostQueued, AL_MsgWarnWinQueued());
        });
        seen.report = rig->Run(kPetWorld, kCharVexon, kPauseExit, kLimit);
        rig->Watch({});
    }
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());
    const Seen& seen = runs[1];
    ASSERT_TRUE(seen.report.entered);
    EXPECT_TRUE(seen.saving) << "the exit started the garden save";
    EXPECT_TRUE(seen.noticeOpen) << "the save opened its notice";
    EXPECT_GE(seen.mostQueued, 1) << "the notice held its text";
    EXPECT_LT(seen.report.frames, kLimit) << "the save finished and the pet world ended the play itself";
    EXPECT_EQ(GardenSaving, 0);
    EXPECT_EQ(GardenWritten, 1);
    EXPECT_EQ(AL_GetStageKind(), -1) << "no pet stage after the leave";
    EXPECT_EQ(AL_MsgWarnUsers(), 0) << "every start of the notice service was ended";
    EXPECT_EQ(seen.report.errors, 0);
    EXPECT_EQ(seen.report.gameBlocksLeft, 0);
    EXPECT_EQ(seen.report.lowBlocksLeft, 0);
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

// A notice in the garden: its window opens over the scene, shows, and types
// its line a glyph a frame; the picture with it ("pet_notice.png" in the build
// folder) shows the line in white and the window's frame around it, where
// the one after its close shows neither.
TEST(PetWorldRun, ANoticeWindowTypesItsLineOverTheGarden) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string with = folder + "/pet_notice.png", without = folder + "/pet_notice_closed.png";
    std::filesystem::remove(with);
    std::filesystem::remove(without);
    constexpr int kOpenFrom = 240, kCloseAt = 450;
    bool changed = false, started = false;
    int typedAtOpen = -1, glyphs = -1, framesToType = -1, opened = -1;
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        const AL_MsgWarnSlot& s = AL_MsgWarnSlots[0];
        if (!started && frame >= kOpenFrom && AL_GetStageKind() == 1) {
            AL_MsgSystemInit();
            AL_MsgWarnInit();
            started = true;
            AL_MsgWarnWinOpen(60.0f, 120.0f, 520.0f, 204.0f);
            AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0);
            AL_MsgWarnOpen(12);
            opened = frame;
            if (s.win && s.win->queuedCount == 2) glyphs = s.win->items[1].text->count;
        }
        if (opened >= 0 && framesToType < 0 && s.win && s.win->queuedCount == 0 && s.win->shownCount == 1) {
            framesToType = frame - opened;
            typedAtOpen = s.win->texts[0].text->count;
        }
        if (frame == kCloseAt && started) AL_MsgWarnWinClose();
    });
    const testsupport::StageRunReport report =
        rig->Run(kPetWorld, kCharVexon, "420 shot " + with + "\n520 shot " + without + "\n", 540);
    rig->Watch({});
    if (started) {
        AL_MsgWarnRelease();
        AL_MsgSystemRelease();
    }
    ASSERT_TRUE(report.entered);
    ASSERT_TRUE(started) << "the garden was in play at the opening";
    ASSERT_GT(glyphs, 5) << "the notice's line was laid out";
    EXPECT_EQ(typedAtOpen, glyphs);
    EXPECT_EQ(framesToType, glyphs + 1) << "the show, then a glyph a frame";
    const testsupport::PngPicture a = testsupport::PngRead(with), b = testsupport::PngRead(without);
    ASSERT_TRUE(a.ok && b.ok);
    ASSERT_EQ(a.width, b.width);
    // The text area (76, 136) and down, at the picture's scale.
    const float sx = a.width / 640.0f, sy = a.height / 480.0f;
    auto white = [&](const testsupport::PngPicture& p) {
        int n = 0;
        for (int y = static_cast<int>(136 * sy); y < static_cast<int>(164 * sy); ++y)
            for (int x = static_cast<int>(76 * sx); x < static_cast<int>(564 * sx); ++x)
                if (p.At(x, y) == 0xFFFFFF) ++n;
        return n;
    };
    EXPECT_GT(white(a), 100) << "the line shows in white";
    EXPECT_LT(white(b), white(a) / 10) << "and is gone with the window";
    // The frame: its light rim along the top edge (y 120 to 128) and the
    // left edge (x 60 to 68), and nowhere a little outside them.
    auto rim = [&](const testsupport::PngPicture& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = static_cast<int>(y0 * sy); y < static_cast<int>(y1 * sy); ++y)
            for (int x = static_cast<int>(x0 * sx); x < static_cast<int>(x1 * sx); ++x) {
                const std::uint32_t c = p.At(x, y);
                if ((c >> 16 & 0xFF) >= 0xC0 && (c >> 8 & 0xFF) >= 0xC8 && (c & 0xFF) >= 0xE0) ++n;
            }
        return n;
    };
    EXPECT_GT(rim(a, 100, 119, 540, 124), 400) << "the frame's top rim";
    EXPECT_GT(rim(a, 59, 160, 64, 280), 100) << "the frame's left rim";
    EXPECT_LT(rim(b, 100, 119, 540, 124), 40) << "no frame after the close";
    EXPECT_LT(rim(a, 100, 100, 540, 116), 40) << "nothing above the frame";
}

// The item icon row over a garden: four bought items waiting (queued after
// the garden's arrival manager took its count, so none is thrown out) show
// as four icons centred at x 64, 104, 144 and 184, 56 lines above the
// bottom ("pet_item_icons.png" in the build folder): an egg, a fruit, a seed
// and a hat, in the demo set's item colours, and a fifth place left empty.
TEST(PetWorldRun, TheItemIconRowShowsTheWaitingItemsOverTheGarden) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/pet_item_icons.png";
    std::filesystem::remove(picture);
    const AL_BlackMarketQueue saved = AL_BlackMarketQueueNow;
    bool changed = false, queued = false;
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        if (!queued && frame >= 240 && AL_GetStageKind() == 1) {
            AL_BlackMarketQueueNow.count = 4;
            AL_BlackMarketQueueNow.items[0] = {kItemEgg, 0};
            AL_BlackMarketQueueNow.items[1] = {kItemFruit, 0};
            AL_BlackMarketQueueNow.items[2] = {kItemSeed, 0};
            AL_BlackMarketQueueNow.items[3] = {kItemHat, 0};
            queued = true;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, "600 shot " + picture + "\n", 605);
    rig->Watch({});
    const int left = AL_BlackMarketQueueNow.count;
    AL_BlackMarketQueueNow = saved;
    ASSERT_TRUE(report.entered);
    ASSERT_TRUE(queued) << "the garden was in play";
    EXPECT_EQ(left, 4) << "nothing was thrown out";
    EXPECT_EQ(report.errors, 0);
    const testsupport::PngPicture p = testsupport::PngRead(picture);
    ASSERT_TRUE(p.ok);
    const float sx = p.width / 640.0f, sy = p.height / 480.0f;
    // Pixels of a colour (within 24 a channel) inside icon i's 32 x 32 box.
    auto count = [&](int i, std::uint32_t rgb) {
        int n = 0;
        const int cx = 64 + 40 * i, cy = 424;
        for (int y = static_cast<int>((cy - 16) * sy); y < static_cast<int>((cy + 16) * sy); ++y)
            for (int x = static_cast<int>((cx - 16) * sx); x < static_cast<int>((cx + 16) * sx); ++x) {
                const std::uint32_t c = p.At(x, y);
                bool near = true;
                for (int shift : {0, 8, 16})
                    near = near && std::abs(static_cast<int>(c >> shift & 0xFF) -
                                            static_cast<int>(rgb >> shift & 0xFF)) <= 24;
                if (near) ++n;
            }
        return n;
    };
    // The icons' rims: egg, fruit, seed and any other item.
    const std::uint32_t rims[4] = {0xD8A020u, 0xD04040u, 0x3C9A3Cu, 0x6060C8u};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(count(i, rims[i]), 60) << "icon " << i;
        EXPECT_GT(count(i, 0xF8F0E0u), 200) << "icon " << i << "'s face";
    }
    EXPECT_LT(count(4, 0xF8F0E0u), 20) << "no fifth icon";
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
            WalkNextFrame();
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
        reports[run] = rig->Run(kPetWorld, kCharVexon, "", kRunFrames);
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

// The demo garden's egg, shaken by the test as a carrier shakes it (the
// carried mark set and its velocity changed back and forth), until ready, then
// let go: it settles, its wobble countdown runs out, it wobbles and opens, a
// creature steps out and the lower shell stays.
TEST(PetWorldRun, AShakenEggHatchesInTheGarden) {
    auto rig = PetRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    constexpr int kRunFrames = 1300;
    Task* egg = nullptr;
    int shakeFrom = -1, creaturesBefore = -1, creaturesAfter = -1, shakesLeft = -1;
    std::set<int> modes;
    bool changed = false;
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        if (AL_GetStageKind() != 1) return;
        if (!egg) {
            for (const WorldEntity& e : WorldEntities.entries[kAlwEgg])
                if (e.owner) egg = e.owner;
            if (egg) creaturesBefore = WorldEntities.count[kAlwCreature];
            return;
        }
        AL_EggWork* w = AL_GetEggWork(egg);
        auto* move = static_cast<MoveWork*>(egg->work2);
        modes.insert(w->head.action);
        if (shakeFrom < 0 && w->head.action == kEggResting) shakeFrom = frame;
        if (shakeFrom >= 0 && shakesLeft < 0) {
            // Carried: a change of velocity while calm shakes it, none while
            // shaken calms it (the game may step the egg less often than
            // this is called, so the egg's own phase leads).
            w->head.flags |= 0x8000;
            if (w->head.action == kEggCarried && w->state.shakePhase == 0)
                move->velocity.x = w->carryVelocity.x == 0.0f ? 0.5f : 0.0f;
            else if (w->head.action == kEggCarried)
                move->velocity = w->carryVelocity;
            if (w->state.shakesLeft == 0 || frame > shakeFrom + 200) {
                shakesLeft = w->state.shakesLeft;
                w->head.flags &= static_cast<std::uint16_t>(~0x8000);
                move->velocity = {0.0f, 0.0f, 0.0f};
            }
        }
        if (w->head.action == kEggEmpty && creaturesAfter < 0) creaturesAfter = WorldEntities.count[kAlwCreature];
    });
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, "", kRunFrames);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_NE(egg, nullptr) << "the demo garden holds an egg";
    EXPECT_EQ(report.errors, 0);
    EXPECT_EQ(shakesLeft, 0) << "eight changes while carried make the egg ready";
    for (int mode : {kEggResting, kEggCarried, kEggMoving, kEggWobbling, kEggEmpty})
        EXPECT_EQ(modes.count(mode), 1u) << "mode " << mode;
    EXPECT_TRUE(modes.count(kEggOpeningA) || modes.count(kEggOpeningB));
    EXPECT_EQ(creaturesAfter, creaturesBefore + 1) << "a creature stepped out";
}

// A garden creature held in front of player 1 on the OpenGL device, in its
// standing motion (the root bobbing 0.4 up at its frame 15): first in its own
// colours, then in the body colour 6 (0xFFFF463C, a red) at the motion's
// frame 0 and at its frame 15 ("pet_creature_a.png", "_b", "_c" in the build
// folder), then wearing the pumpkin hat (kind 1, orange 0xFFF08C28) with a
// jewel part ("_d"). The red body shows only once the colour is set, and it
// stands higher in the second pose; the hat shows on its head.
TEST(PetWorldRun, AGardenCreatureIsDrawnInItsColourAndPosedByItsMotion) {
    auto rig = PetRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[4] = {folder + "/pet_creature_a.png", folder + "/pet_creature_b.png",
                                  folder + "/pet_creature_c.png", folder + "/pet_creature_d.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    constexpr int kShots[4] = {290, 300, 310, 320};
    bool changed = false;
    Task* held = nullptr;
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            PutThreeChildren();
            AL_ChangeStage(1);
            changed = true;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0]) return;
        const std::vector<Task*> creatures = Creatures();
        if (creatures.empty()) return;
        if (!held) {
            held = creatures.front();
            AL_SetMotionNow(held, 0);
        }
        if (frame == kShots[0] + 5) AL_SetBodyColour(held, 6);
        VobiWork* w = AL_GetVobiWork(held);
        if (frame == kShots[2] + 5 && w->record) {
            w->record->bytes[vobi::kHat] = 1;
            w->record->bytes[vobi::kJewel] = 3;
        }
        const EntityData& p = *PlayerEntities[0];
        const float yaw = static_cast<float>(p.rot.y & 0xFFFF) * 6.2831853f / 65536.0f;
        w->head.pos = {p.pos.x + 5.0f * std::sin(yaw), p.pos.y, p.pos.z + 5.0f * std::cos(yaw)};
        w->flags &= ~0x4u; // the motion held at the frame below
        w->motion.current.frame = frame < kShots[1] + 5 ? 0.0f : 15.0f;
    });
    std::string script;
    for (int i = 0; i < 4; ++i)
        script += std::to_string(kShots[i]) + " shot " + shots[i] + "\n";
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, script, kShots[3] + 5);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_NE(held, nullptr) << "a creature in the garden";
    struct Red {
        int count = 0;
        int top = 1 << 30;
    };
    auto red = [](const testsupport::PngPicture& p) {
        Red c;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t v = p.At(x, y);
                const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
                if (r > 200 && g > 30 && g < 120 && b > 20 && b < 110) {
                    ++c.count;
                    c.top = std::min(c.top, y);
                }
            }
        return c;
    };
    const testsupport::PngPicture own = testsupport::PngRead(shots[0]), a = testsupport::PngRead(shots[1]),
                                  b = testsupport::PngRead(shots[2]), hatted = testsupport::PngRead(shots[3]);
    ASSERT_TRUE(own.ok && a.ok && b.ok && hatted.ok);
    const Red r0 = red(own), ra = red(a), rb = red(b);
    EXPECT_LT(r0.count, 10) << "its own colours";
    // The 160 x 120 picture: the body covers some 130 pixels.
    EXPECT_GT(ra.count, 60) << "the body in the colour";
    EXPECT_GT(rb.count, 60);
    EXPECT_LT(rb.top, ra.top) << "the body stands higher at the motion's frame 15";
    // The pumpkin: orange pixels above the red body's top, none before.
    auto orange = [](const testsupport::PngPicture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t v = p.At(x, y);
                const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, bl = v & 0xFF;
                if (r > 150 && g > r / 3 && g < r * 3 / 4 && bl < g / 2) ++n;
            }
        return n;
    };
    EXPECT_LT(orange(b), 10) << "no hat yet";
    EXPECT_GT(orange(hatted), 40) << "the pumpkin on its head";
}

// The same creature in body colour 6 held in its walk (row 101) at frame 0
// and at frame 15, where its hands and feet swing the other way and its body
// rolls to the other side ("pet_walk_a.png", "_b" in the build folder), then
// with its head icon in the colour 0xFFFFFF00 (a yellow) showing the sign of
// state 1 over the ball ("pet_icon.png"). The two walk pictures differ where
// the body is, the icon's yellow shows only with the icon and above the body.
TEST(PetWorldRun, AWalkingCreatureSwingsItsLimbsAndShowsItsHeadIcon) {
    auto rig = PetRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[3] = {folder + "/pet_walk_a.png", folder + "/pet_walk_b.png",
                                  folder + "/pet_icon.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    constexpr int kShots[3] = {290, 300, 310};
    bool changed = false;
    Task* held = nullptr;
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            PutThreeChildren();
            AL_ChangeStage(1);
            changed = true;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0]) return;
        const std::vector<Task*> creatures = Creatures();
        if (creatures.empty()) return;
        if (!held) {
            held = creatures.front();
            AL_SetMotionNow(held, 101);
            AL_SetBodyColour(held, 6);
        }
        VobiWork* w = AL_GetVobiWork(held);
        const EntityData& p = *PlayerEntities[0];
        const float yaw = static_cast<float>(p.rot.y & 0xFFFF) * 6.2831853f / 65536.0f;
        w->head.pos = {p.pos.x + 5.0f * std::sin(yaw), p.pos.y, p.pos.z + 5.0f * std::cos(yaw)};
        w->head.rot.y = static_cast<std::int32_t>(p.rot.y) + 0x8000; // facing the camera
        w->flags &= ~0x4u; // the motion held at the frame below
        w->motion.current.frame = frame < kShots[0] + 5 ? 0.0f : 15.0f;
        w->icon.colour = 0xFFFFFF00u;
        if (frame < kShots[1] + 5) {
            w->flags &= ~kVobiFlagIcon;
        } else {
            w->flags |= kVobiFlagIcon;
            w->icon.state = 1;
            w->icon.pending = -1;
            w->icon.stateTime = 100;
            w->icon.scale[0] = w->icon.scale[1] = 3.2f;
            w->icon.up = 2.0f;
        }
    });
    std::string script;
    for (int i = 0; i < 3; ++i)
        script += std::to_string(kShots[i]) + " shot " + shots[i] + "\n";
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, script, kShots[2] + 5);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_NE(held, nullptr) << "a creature in the garden";
    const testsupport::PngPicture a = testsupport::PngRead(shots[0]), b = testsupport::PngRead(shots[1]),
                                  icon = testsupport::PngRead(shots[2]);
    ASSERT_TRUE(a.ok && b.ok && icon.ok);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    auto isRed = [](std::uint32_t v) {
        const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, bl = v & 0xFF;
        return r > 200 && g > 30 && g < 120 && bl > 20 && bl < 110;
    };
    auto isYellow = [](std::uint32_t v) {
        const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, bl = v & 0xFF;
        return r > 180 && g > 180 && bl < 90;
    };
    int redA = 0, redB = 0, differ = 0, top = 1 << 30, yellowBefore = 0, yellow = 0, yellowAbove = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool ra = isRed(a.At(x, y)), rb = isRed(b.At(x, y));
            redA += ra;
            redB += rb;
            differ += ra != rb;
            if (rb) top = std::min(top, y);
            yellowBefore += isYellow(b.At(x, y));
        }
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            if (isYellow(icon.At(x, y))) {
                ++yellow;
                yellowAbove += y < top;
            }
    EXPECT_GT(redA, 60) << "the body in the colour";
    EXPECT_GT(redB, 60);
    EXPECT_GT(differ, 10) << "the two frames of the walk pose the body differently";
    EXPECT_LT(yellowBefore, 3) << "no icon without its flag";
    EXPECT_GT(yellow, 10) << "the icon in its colour";
    EXPECT_GT(yellowAbove * 2, yellow) << "the icon over the body";
}

// A garden creature that knows the first drawing flag draws its picture (kind
// 9, the blue ring of the demo set) in front of player 1 on the OpenGL
// device: it takes its two crayons, the doodle appears three ahead of it and
// fills in a stroke at each 580-frame check while the crayon field touches
// it ("pet_doodle_a.png" before it draws, "_b" while the doodle has no
// stroke yet, "_c" after one stroke, "_d" after two, in the build folder).
// Without a stroke the doodle cannot be seen (alpha 0); it shows faintly
// after one stroke (a quarter's alpha) and stronger after two (two thirds').
TEST(PetWorldRun, ACreatureDrawsADoodleThatFillsInStrokeByStroke) {
    auto rig = PetRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[4] = {folder + "/pet_doodle_a.png", folder + "/pet_doodle_b.png",
                                  folder + "/pet_doodle_c.png", folder + "/pet_doodle_d.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    // The garden is in play from about frame 210.
    constexpr int kStart = 260;
    constexpr int kShots[4] = {kStart - 10, kStart + 400, kStart + 740, kStart + 1300};
    bool changed = false;
    Task* artist = nullptr;
    int startedAt = -1, crayons = 0, strokesAt[3] = {-1, -1, -1}, doodlesBefore = -1, doodleKind = -1;
    Task* doodle = nullptr;
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            PutThreeChildren();
            AL_ChangeStage(1);
            changed = true;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0]) return;
        const std::vector<Task*> creatures = Creatures();
        if (creatures.empty()) return;
        if (!artist) artist = creatures.front();
        VobiWork* w = AL_GetVobiWork(artist);
        // Player 1 faces the camera. The creature is held 7 beyond it and 6
        // to its side, facing the camera, so that its doodle lies 4 beyond
        // the player and beside it, in the camera's view.
        const EntityData& p = *PlayerEntities[0];
        const float fx = qzSinAng(p.rot.y), fz = qzCosAng(p.rot.y);
        w->head.pos = {p.pos.x - 7.0f * fx + 6.0f * fz, p.pos.y, p.pos.z - 7.0f * fz - 6.0f * fx};
        w->head.rot.y = p.rot.y & 0xFFFF;
        if (startedAt < 0 && frame >= kStart) {
            doodlesBefore = AL_DoodleCount();
            w->record->bytes[kDoodleFlagsByte] = 0x01;
            // The choice starts half the time: try until it does.
            for (int i = 0; i < 64 && AL_CurrentBehavior(artist) != AL_BehaviorDoodle; ++i) AL_DoodleTry(artist);
            if (AL_CurrentBehavior(artist) == AL_BehaviorDoodle) startedAt = frame;
        }
        if (startedAt >= 0 && AL_CurrentBehavior(artist) == AL_BehaviorDoodle)
            crayons |= AL_DoodleCrayonsHeld(artist);
        if (startedAt >= 0 && !doodle && AL_DoodleCount() > doodlesBefore) {
            if (Task* head = TaskLevelHeads[2]) {
                Task* t = head;
                do {
                    if (t->exec == AL_DoodleExec) doodle = t;
                    t = t->next;
                } while (t && t != head);
            }
        }
        if (doodle) doodleKind = doodle->entity->index;
        if (doodle)
            for (int s = 0; s < 3; ++s)
                if (strokesAt[s] < 0 && doodle->entity->action > s) strokesAt[s] = frame;
    });
    std::string script;
    for (int i = 0; i < 4; ++i)
        script += std::to_string(kShots[i]) + " shot " + shots[i] + "\n";
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, script, kShots[3] + 5);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    ASSERT_NE(artist, nullptr) << "a creature in the garden";
    ASSERT_GE(startedAt, kStart) << "it started drawing";
    EXPECT_LT(startedAt, kStart + 10) << "in the garden, before the first shot's frame";
    EXPECT_EQ(crayons, 3) << "both crayons were in its hands";
    ASSERT_NE(doodle, nullptr) << "a doodle appeared";
    EXPECT_EQ(doodleKind, 9);
    // The checks fall 580 frames apart from the doodle's first frame.
    ASSERT_GT(strokesAt[0], 0);
    ASSERT_GT(strokesAt[1], 0);
    EXPECT_GT(strokesAt[0], kShots[1]) << "no stroke by the second shot";
    EXPECT_LT(strokesAt[0], kShots[2]) << "one by the third";
    EXPECT_GT(strokesAt[1], kShots[2]);
    EXPECT_LT(strokesAt[1], kShots[3]) << "two by the fourth";
    EXPECT_EQ(strokesAt[1] - strokesAt[0], 580);
    const testsupport::PngPicture before = testsupport::PngRead(shots[0]), none = testsupport::PngRead(shots[1]),
                                  one = testsupport::PngRead(shots[2]), two = testsupport::PngRead(shots[3]);
    ASSERT_TRUE(before.ok && none.ok && one.ok && two.ok);
    // The doodle's pixels: in the lower half (the sky's drifting bits stay
    // above it), those much bluer (blue less red) with two strokes than
    // without. Their mean tint rises with each stroke.
    auto tint = [](std::uint32_t v) { return static_cast<int>(v & 0xFF) - static_cast<int>(v >> 16 & 0xFF); };
    long pixels = 0, sum[3] = {0, 0, 0}, unseen = 0;
    for (int y = none.height / 2 - 10; y < none.height; ++y)
        for (int x = 0; x < none.width; ++x) {
            if (tint(two.At(x, y)) - tint(none.At(x, y)) <= 40) continue;
            ++pixels;
            unseen += tint(before.At(x, y));
            sum[0] += tint(none.At(x, y));
            sum[1] += tint(one.At(x, y));
            sum[2] += tint(two.At(x, y));
        }
    ASSERT_GT(pixels, 8) << "the doodle shows after two strokes";
    EXPECT_LT(pixels, 400) << "a doodle, not the whole view";
    EXPECT_LT(std::labs(sum[0] - unseen), 5 * pixels) << "not seen without a stroke";
    EXPECT_GT(sum[1] - sum[0], 15 * pixels) << "faintly after one stroke";
    EXPECT_GT(sum[2] - sum[1], 15 * pixels) << "stronger after two";
}

} // namespace

namespace {

// A new player's garden: no garden file, so the pet world makes a new garden,
// whose four records are eggs, two of the green garden's and one each of the
// two gardens still shut. Entered from the lobby, the green garden holds its
// two eggs; they fall, settle where a player walks (on the ground, inside
// the height the garden keeps a player in) and count their hatch time down
// frame by frame while they lie, from 6,000 to 11,340 frames. Cut short (as
// four shakes would), each wobbles and opens, and a creature steps out, which
// the race's and karate's creature lists then offer.
TEST(PetWorldRun, ANewGardensTwoEggsSettleCountDownAndHatchIntoCreaturesTheListsOffer) {
    auto rig = PetRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::filesystem::remove(std::filesystem::path(rig->saveFolder()) / "ZENTHRA__ALF");
    constexpr int kCutAt = 600; // frames in the garden before the countdown is cut short
    bool changed = false;
    int inGardenAt = -1;
    int eggsAtEntry = -1, creaturesAtEntry = -1;
    std::vector<int> timersAtRest, timersAtCut;
    std::vector<qzVector> restingAt;
    int creaturesAfter = -1;
    int listed = -1;
    int recordEggs[4] = {};
    rig->Watch([&](int frame) {
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        if (AL_GetStageKind() != 1) return;
        if (inGardenAt < 0) {
            inGardenAt = frame;
            eggsAtEntry = WorldEntities.count[kAlwEgg];
            creaturesAtEntry = WorldEntities.count[kAlwCreature];
            for (const VobiRecord& r : AL_GetGardenBlock()->records)
                if (r.bytes[vobi::kType] == 1 && r.bytes[vobi::kGarden] <= 3) ++recordEggs[r.bytes[vobi::kGarden]];
        }
        const int in = frame - inGardenAt;
        for (const WorldEntity& e : WorldEntities.entries[kAlwEgg]) {
            if (!e.owner) continue;
            AL_EggWork* w = AL_GetEggWork(e.owner);
            if (in == kCutAt - 1 && w->head.action == kEggResting) {
                timersAtRest.push_back(w->state.hatchTimer);
                restingAt.push_back(w->head.pos);
            }
            if (in == kCutAt) {
                timersAtCut.push_back(w->state.hatchTimer);
                w->state.hatchTimer = 1;
            }
        }
        if (in == kCutAt + 900) {
            creaturesAfter = WorldEntities.count[kAlwCreature];
            AL_ListCreaturesByGarden(0);
            listed = 0;
            for (VobiRecord* r : AL_CreatureLists[0]) listed += r ? 1 : 0;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, "", kChangeAt + 200 + kCutAt + 900);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    EXPECT_EQ(recordEggs[1], 2) << "two eggs of the green garden";
    EXPECT_EQ(recordEggs[2], 1);
    EXPECT_EQ(recordEggs[3], 1);
    EXPECT_EQ(eggsAtEntry, 2) << "the green garden's eggs lie in it";
    EXPECT_EQ(creaturesAtEntry, 0);
    ASSERT_EQ(timersAtRest.size(), 2u) << "both eggs came to rest";
    ASSERT_EQ(timersAtCut.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(restingAt[i].y, -10.0f) << "on the garden's ground, where a player walks";
        EXPECT_LE(restingAt[i].y, 110.0f);
        EXPECT_EQ(timersAtCut[i], timersAtRest[i] - 1) << "the countdown runs a frame a frame while the egg lies";
        EXPECT_GT(timersAtCut[i] + kCutAt, 6000 - 1);
        EXPECT_LE(timersAtCut[i], 11340);
    }
    EXPECT_EQ(creaturesAfter, 2) << "a creature stepped out of each egg";
    EXPECT_EQ(listed, 2) << "the race's and karate's lists offer both";
}

} // namespace
