// Every pet stage in one play from the game-mode machine's entry and back:
// the lobby, its neutral gate walked through, the three gardens, the
// kindergarten, the stadium and its karate choice taken with the pad, the
// karate hall, the entrance, a race, the outing, and the neutral garden again,
// left through its pause menu's exit as a player leaves. The garden save file
// that exit writes is compared with the one a plain visit writes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_stadium/al_cave_menu.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

constexpr int kTourPetWorld = 90;
constexpr int kTourStay = 90;       // frames spent in each pet stage before moving on
constexpr int kTourStall = 900;     // frames a stage change may take before it counts as lost
constexpr int kTourLimit = 6000;

// How a stop of the tour is left for the next one.
enum class TourWay { Change, LobbyGate, StadiumKarate, PauseExit };

struct TourStop {
    int kind;    // the pet stage the stop plays
    TourWay way; // how it is left
    int next;    // the stage that follows (-1: the pet world ends)
};

// Kinds: 1 to 3 the gardens, 4 the race, 5 the entrance, 6 the kindergarten,
// 7 the lobby, 9 the stadium, 10 karate, 12 the outing. The outing is left
// for the garden it was entered from, as its menu's return leaves it; the
// neutral garden is then reached standing on the outing machine, which must
// not send the player straight back.
constexpr TourStop kTour[] = {
    {7, TourWay::LobbyGate, 1},      {1, TourWay::Change, 2},         {2, TourWay::Change, 3},
    {3, TourWay::Change, 7},         {7, TourWay::Change, 6},         {6, TourWay::Change, 7},
    {7, TourWay::Change, 9},         {9, TourWay::StadiumKarate, 10}, {10, TourWay::Change, 9},
    {9, TourWay::Change, 5},         {5, TourWay::Change, 4},         {4, TourWay::Change, 5},
    {5, TourWay::Change, 1},         {1, TourWay::Change, 12},        {12, TourWay::Change, 1},
    {1, TourWay::PauseExit, -1},
};
constexpr int kTourStops = static_cast<int>(sizeof kTour / sizeof kTour[0]);

std::vector<char> TourFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pause menu's "exit" answered "yes", from the next frame on.
void TourPauseExit() {
    const long at = testsupport::ScriptFrameNow() + 1;
    std::ostringstream script;
    const char* presses[] = {"START", "UP", "A", "LEFT", "A"};
    for (int i = 0; i < 5; ++i)
        script << at + 30 * i << " press " << presses[i] << "\n";
    FrameScriptParse(script.str());
}

struct TourRun {
    testsupport::StageRunReport report;
    int reached = 0;            // stops whose stage came into play
    int stalledAt = -1;         // the stop whose leave never brought the next stage
    int strayedAt = -1;         // the stop whose stage went on to another by itself
    int strayedTo = -1;         // and the stage it went to
    std::set<int> kinds;        // pet stages seen in play
    bool gateWalked = false;    // the neutral gate took the player to its garden
    bool karateChosen = false;  // the stadium menu's karate choice took the player there
    int kindAfter = 0;
    int modeAfter = 0;
};

// Plays `stops` of the tour (all of them, or the plain visit: the lobby's
// gate, then the neutral garden's exit).
TourRun PlayTour(testsupport::StageRunRig& rig, const std::vector<TourStop>& stops) {
    TourRun run;
    static VobiRecord entrants[2];
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};
    std::size_t stop = 0;
    int arrived = -1, leftAt = -1, step = 0, gateWalkUntil = -1;
    rig.Watch([&](int frame) {
        // The save's notice stays up by the engine timer, which the rig does
        // not run: 60 frames a second.
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        const int kind = AL_GetStageKind();
        if (kind >= 0 && AL_ExecTask) run.kinds.insert(kind);
        // The walk to the gate: the stick that runs that way as the camera
        // shows it, a frame at a time, while the lobby is in play.
        if (frame < gateWalkUntil && kind == 7)
            testsupport::ScriptNextFrame("hold 1 " + testsupport::SteerToward(1.0f, 1.0f, CameraViews[0]));
        if (run.stalledAt >= 0) return;
        if (stop >= stops.size()) {
            // Left through the pause menu: the last stage stays until the end.
            if (kind >= 0 && kind != stops.back().kind && run.strayedAt < 0) {
                run.strayedAt = static_cast<int>(stops.size()) - 1;
                run.strayedTo = kind;
            }
            return;
        }
        const TourStop& s = stops[stop];
        if (arrived < 0) {
            if (kind == s.kind && AL_ExecTask) {
                arrived = frame;
                step = 0;
                ++run.reached;
                if (s.kind == 1 && stop > 0 && stops[stop - 1].way == TourWay::LobbyGate) run.gateWalked = true;
                if (s.kind == 10 && stop > 0 && stops[stop - 1].way == TourWay::StadiumKarate)
                    run.karateChosen = true;
            } else if (leftAt >= 0 && frame - leftAt > kTourStall) {
                run.stalledAt = static_cast<int>(stop) - 1;
            }
            return;
        }
        if (kind != s.kind) {
            // Nothing asked for a change: the stage left by itself.
            run.strayedAt = static_cast<int>(stop);
            run.strayedTo = kind;
            run.stalledAt = run.strayedAt;
            return;
        }
        const int in = frame - arrived;
        switch (s.way) {
        case TourWay::Change:
            if (in < kTourStay) return;
            if (s.next == 4) {
                // As the entrance's race select leaves: a Beginner race of two,
                // creatures as the creature select offers them (copies of the
                // neutral garden's two eggs, hatched, their genes expressed;
                // a blank record would be expressed by the race and take the
                // garden's next serial numbers).
                for (int i = 0; i < 2; ++i) {
                    entrants[i] = AL_GetGardenBlock()->records[i];
                    entrants[i].bytes[vobi::kType] = 2;
                }
                AL_RaceWorkBlock().selection = {kRaceBeginner, 0, 0, 0, 0};
                AL_RaceEntrants[0] = &entrants[0];
                AL_RaceEntrants[1] = &entrants[1];
            }
            AL_ChangeStage(s.next);
            break;
        case TourWay::LobbyGate:
            // Set down on the exit ring facing the neutral gate: toward +x
            // and +z out of the ring and through the gate, for 100 frames.
            if (in < kTourStay || step > 0) return;
            gateWalkUntil = frame + 100;
            step = 1;
            break;
        case TourWay::StadiumKarate:
            if (!AL_CaveMenu || in < kTourStay) return;
            if (step == 0) {
                testsupport::ScriptNextFrame("press DOWN");
                step = 1;
            } else if (step == 1 && in >= kTourStay + 20) {
                testsupport::ScriptNextFrame("press A");
                step = 2;
            }
            if (step < 2) return;
            break;
        case TourWay::PauseExit:
            if (in < kTourStay || step > 0) return;
            TourPauseExit();
            step = 1;
            break;
        }
        // Left: on to the next stop.
        ++stop;
        arrived = -1;
        leftAt = frame;
    });
    run.report = rig.Run(kTourPetWorld, kCharVexon, "", kTourLimit);
    rig.Watch({});
    for (VobiRecord*& r : AL_RaceEntrants) r = nullptr;
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    run.kindAfter = AL_GetStageKind();
    run.modeAfter = GameMode;
    return run;
}

TEST(PetWorldTourRun, EveryPetStageIsVisitedAndTheGardenSaveKeepsWhatNothingChanged) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    // The garden file lands in the run's save folder: whatever the
    // plays add is removed afterwards.
    const std::filesystem::path saveFolder = rig->saveFolder();
    const std::filesystem::path garden = saveFolder / "ZENTHRA__ALF";
    std::filesystem::remove(garden);
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;

    // The plain visit: the lobby's neutral gate, then the garden's exit.
    const TourRun plain = PlayTour(*rig, {kTour[0], {1, TourWay::PauseExit, -1}});
    const std::vector<char> plainBytes = TourFileBytes(garden);
    const TourRun tour = PlayTour(*rig, std::vector<TourStop>(std::begin(kTour), std::end(kTour)));
    const std::vector<char> tourBytes = TourFileBytes(garden);

    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());

    ASSERT_TRUE(plain.report.entered);
    ASSERT_TRUE(tour.report.entered);
    EXPECT_TRUE(plain.gateWalked) << "the neutral gate took the player to its garden";
    EXPECT_EQ(tour.strayedAt, -1) << "stop " << tour.strayedAt << "'s stage went on to stage " << tour.strayedTo
                                   << " by itself";
    EXPECT_EQ(tour.stalledAt, -1) << "the stage after stop " << tour.stalledAt << " never came";
    EXPECT_EQ(tour.reached, kTourStops) << "every stop came into play";
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 9, 10, 12})
        EXPECT_TRUE(tour.kinds.count(kind)) << "pet stage " << kind << " was in play";
    EXPECT_TRUE(tour.gateWalked);
    EXPECT_TRUE(tour.karateChosen) << "the stadium menu's karate choice took the player there";
    EXPECT_LT(tour.report.frames, kTourLimit) << "the pet world ended the play itself";
    EXPECT_EQ(tour.kindAfter, -1) << "no pet stage after the leave";
    EXPECT_EQ(tour.modeAfter, plain.modeAfter) << "back where the plain visit went back to";
    EXPECT_TRUE(tour.modeAfter == kModeFrontEndCheck || tour.modeAfter == kModeToFrontEnd ||
                tour.modeAfter == kModeFrontEndEnter || tour.modeAfter == kModeFrontEndRun)
        << "the front end's menus, not mode " << tour.modeAfter;
    EXPECT_EQ(tour.report.errors, 0);
    EXPECT_EQ(GardenWritten, 1);

    // The garden file after the tour against the one after the plain visit.
    // What the tour changes by design:
    // - the records of the hero and dark gardens' eggs, left unexpressed by
    //   the plain visit: a garden's first visit brings its creatures and eggs
    //   to life, which expresses their genes (the grades, life, looks and the
    //   applied mark) and gives each the garden's next serial number;
    // - so the serial word, raised by one for each of them;
    // - the checksum trailer over the block;
    // - and the save count in the stamp of the player's save written with it.
    // Every other byte (the neutral garden's records, the flags, items,
    // race progress, classroom, shop and the rest of the file) is the same.
    ASSERT_EQ(plainBytes.size(), static_cast<std::size_t>(kGardenFileSize));
    ASSERT_EQ(tourBytes.size(), plainBytes.size());
    auto blockAt = [](const std::vector<char>& file) {
        return reinterpret_cast<const GardenSaveBlock*>(file.data() + kGardenFileBlockAt);
    };
    const GardenSaveBlock* was = blockAt(plainBytes);
    const GardenSaveBlock* now = blockAt(tourBytes);
    std::vector<bool> byDesign(plainBytes.size(), false);
    auto allow = [&](std::size_t offset, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) byDesign[kGardenFileBlockAt + offset + i] = true;
    };
    std::uint32_t expressed = 0;
    for (int r = 0; r < kGardenRecords; ++r) {
        const std::uint8_t* a = was->records[r].bytes;
        const std::uint8_t* b = now->records[r].bytes;
        const int home = a[vobi::kGarden];
        if (a[vobi::kType] == 0 || (home != 2 && home != 3) || a[vobi::kGenes + vobi_genes::kApplied]) continue;
        SCOPED_TRACE(r);
        EXPECT_EQ(b[vobi::kGenes + vobi_genes::kApplied], 1) << "the record of garden " << home << " was expressed";
        ++expressed;
        allow(offsetof(GardenSaveBlock, records) + sizeof(VobiRecord) * r, sizeof(VobiRecord));
    }
    EXPECT_GE(expressed, 2u) << "the demo garden keeps an egg in the hero and in the dark garden";
    EXPECT_EQ(now->serial, was->serial + expressed) << "a serial number for each, none for anything else";
    allow(offsetof(GardenSaveBlock, serial), sizeof now->serial);
    allow(kGardenTrailer, sizeof now->trailer);
    // The player's save the garden was written with: its count, one more for
    // every save of the player's file between the two.
    for (int i = 0; i < 4; ++i)
        byDesign[kGardenPairSaveCountAt + i] = true;
    std::ostringstream differ;
    int differing = 0;
    for (std::size_t i = 0; i < plainBytes.size(); ++i)
        if (plainBytes[i] != tourBytes[i] && !byDesign[i]) {
            if (differing < 32) differ << i << " ";
            ++differing;
        }
    EXPECT_EQ(differing, 0) << "the garden file changed where nothing changed it, at " << differ.str();
}

} // namespace
