// The open kart race with two players (stage 71), entered through the
// game-mode machine on the recording device: the count-down holds the karts,
// the race runs, player 1's kart is put on its last lap's end, the race
// manager finishes it and shows the result screen, whose menu (confirmed at
// once, on "leave") ends the stage through the end sequence; nothing is left
// behind, and the same play twice ends the same; the stage's counters are
// never drawn over the race's own. On the OpenGL device both
// players' halves of the screen show the course. The story race (stage 70)
// is driven to its goal, and runs out of time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "src/Cart/ModeMain/cartCar.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_race_end.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/save/save_record.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/demodata/dll/cart_course_dll.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

struct KartRun {
    testsupport::StageRunReport report;
    int heldFrames = 0;      // frames the karts stood for the count-down
    int resultFrame = -1;    // when the result screen came up
    int menuFrame = -1;      // when its menu came up
    int leftFrame = -1;      // when the end sequence asked to leave the stage
    int stageHudFrames = 0;  // race frames on which the stage's own counters would draw
};

Task* FindTask(const char* name) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::string(t->name) == name) return t;
            t = t->next;
        } while (t && t != head);
    }
    return nullptr;
}

KartRun PlayToTheResult(testsupport::StageRunRig& rig) {
    KartRun run;
    rig.Watch([&run](int frame) {
        if (CartHoldStart) ++run.heldFrames;
        // From the count-down to the leave (the first watched frames may come
        // before the module's load, the last after its free).
        if (run.heldFrames > 0 && run.leftFrame < 0 && HudVisible && HudCountersShown) ++run.stageHudFrames;
        // After the count-down, player 1's kart has done its three laps.
        if (frame == 560)
            if (CartCarWork* w = CartWorkOf(CartRacers[0])) w->laps = 3;
        if (run.resultFrame < 0 && CartResultShown) run.resultFrame = frame;
        if (Task* result = FindTask("cartResultExec"); result && result->entity && run.menuFrame < 0 &&
                                                       result->entity->action == kCartResultMenu)
            run.menuFrame = frame;
        if (run.leftFrame < 0 && run.resultFrame > 0 && CartEndCounter >= 300) run.leftFrame = frame;
    });
    // Confirm on the menu: its first choice is to leave.
    run.report = rig.RunTwoPlayer(71, kCharKitso, kCharSorla, "900 press A\n", 1300);
    rig.Watch(nullptr);
    return run;
}

TEST(KartRaceRun, TwoPlayersRaceToTheResultAndLeave) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t course = KartCourse;
    KartCourse = 0;
    KartRun runs[2];
    for (KartRun& r : runs) r = PlayToTheResult(*rig);
    KartCourse = course;
    const KartRun& run = runs[1];
    ASSERT_TRUE(run.report.entered);
    EXPECT_EQ(run.report.errors, 0);
    EXPECT_EQ(run.stageHudFrames, 0) << "the race's own HUD, not the stage's clock, rings and lives";
    EXPECT_GE(run.heldFrames, 470) << "the count-down holds the karts";
    EXPECT_LE(run.heldFrames, 500);
    EXPECT_GT(run.resultFrame, 560);
    EXPECT_LT(run.resultFrame, 570);
    EXPECT_NEAR(run.menuFrame - run.resultFrame, 300, 1) << "the winner's banner for 300 frames";
    EXPECT_GT(run.leftFrame, 900) << "left after the menu's confirmation";
    EXPECT_LT(run.report.frames, 1300) << "the stage ended by itself";
    EXPECT_EQ(run.report.gameBlocksLeft, 0);
    EXPECT_EQ(run.report.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].report.state == run.report.state) << "the same play twice ended apart";
    EXPECT_EQ(runs[0].leftFrame, run.leftFrame);
}

TEST(KartRaceRun, PictureOnTheOpenGlDevice) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kart_71.png";
    std::filesystem::remove(picture);
    // The race fills the library's "course" list, whose HUD entry the HUD
    // draws from, with the demo set's 256 x 256 sheet.
    std::uint32_t hudSheetWidth = 0;
    rig->Watch([&hudSheetWidth](int frame) {
        if (frame != 200) return;
        const auto* list = static_cast<const qzTexList*>(DataLibGetSymbol("texlist_course"));
        const qzTextureMemRecord* p =
            list && list->count > CART_HUD_PICTURE_INDEX ? list->textures.get()[CART_HUD_PICTURE_INDEX].texture.get() : nullptr;
        hudSheetWidth = p && p->record ? p->record->desc.width : 0;
    });
    const testsupport::StageRunReport run =
        rig->RunTwoPlayer(71, kCharKitso, kCharSorla, "250 shot " + picture + "\n", 255);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(hudSheetWidth, 256u) << "the HUD's picture";
    EXPECT_EQ(run.errors, 0);
    const testsupport::PngPicture shot = testsupport::PngRead(picture);
    ASSERT_TRUE(shot.ok) << picture;
    // Each player's half shows the road under his camera, not only the HUD
    // over black: the second view is drawn after the first view's HUD.
    const int half = shot.height / 2;
    EXPECT_GT(testsupport::PngLitShare(shot, 0, half), 0.4) << "player 1's half";
    EXPECT_GT(testsupport::PngLitShare(shot, half, shot.height), 0.4) << "player 2's half";

    // The same race with player 2's kart invincible from frame 200: its aura
    // and sparks show round the kart in player 2's half, in the aura's own
    // pictures (the glow's square is dark blue-violet, the sparks of their
    // own colours), and player 1's half is as it was.
    const std::string aura = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kart_71_aura.png";
    std::filesystem::remove(aura);
    rig->Watch([](int frame) {
        if (frame == 200 && CartPlayerKarts[1]) CartInvincibleStart(CartPlayerKarts[1]);
    });
    const testsupport::StageRunReport auraRun =
        rig->RunTwoPlayer(71, kCharKitso, kCharSorla, "250 shot " + aura + "\n", 255);
    rig->Watch(nullptr);
    ASSERT_TRUE(auraRun.entered);
    EXPECT_EQ(auraRun.errors, 0);
    const testsupport::PngPicture withAura = testsupport::PngRead(aura);
    ASSERT_TRUE(withAura.ok) << aura;
    ASSERT_EQ(withAura.rgba.size(), shot.rgba.size());
    int changed[2] = {0, 0};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::size_t i = 4 * (static_cast<std::size_t>(y) * shot.width + x);
            if (std::abs(shot.rgba[i] - withAura.rgba[i]) + std::abs(shot.rgba[i + 1] - withAura.rgba[i + 1]) +
                    std::abs(shot.rgba[i + 2] - withAura.rgba[i + 2]) > 24)
                ++changed[y < half ? 0 : 1];
        }
    EXPECT_GT(changed[1], 300) << "the aura round player 2's kart";
    EXPECT_LT(changed[0], changed[1] / 10) << "player 1's half as it was";
}

// A folder of the test's own for a play that saves: the build folder's demo
// data and a save folder holding file 01, loaded as the game's record.
class SavingFolder {
  public:
    SavingFolder() {
        namespace fs = std::filesystem;
        const fs::path build = testsupport::BuildFolderOf(testsupport::DataDllPath());
        root_ = fs::temp_directory_path() / ("kart_story_run_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::create_directories(root_ / "resource" / "gd_PC", ec);
        for (const fs::directory_entry& e : fs::directory_iterator(build / "resource" / "gd_PC", ec)) {
            if (e.path().filename() == "SAVEDATA") continue;
            fs::create_symlink(e.path(), root_ / "resource" / "gd_PC" / e.path().filename(), ec);
            if (ec) return;
        }
        ok_ = demodata::WriteSaveFolder((root_ / "resource" / "gd_PC" / "SAVEDATA").string(),
                                        demodata::SaveFolder::kStage03Ranked);
    }
    ~SavingFolder() {
        SaveSlot = savedSlot_;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    bool ok() const { return ok_; }
    std::string path() const { return root_.string(); }
    // Once the rig has made the folder the program's own: file 01 becomes the
    // game's record.
    bool Load() {
        SaveSlot = 0;
        SaveFileNameS(1);
        return SaveRecordLoad(0) == 1;
    }

  private:
    std::filesystem::path root_;
    bool ok_ = false;
    std::int32_t savedSlot_ = SaveSlot;
};

// The best time of the story race's row (the bat's course: row 61) for the
// first mission, in the record last read from the card: {minutes, seconds,
// hundredths}.
std::array<int, 3> StoryBestTimeRead() {
    constexpr std::size_t kBatKartRow = 61;
    const std::uint8_t* entry =
        SaveRecordRead + kSaveRecordStageRows + kStageRowSize * kBatKartRow + kStageRowRanking + 8;
    return {entry[0], entry[1], entry[2]};
}

// The story race (stage 70) driven to its goal by a script, with the bat and
// her kart: no count-down; the kart rolls in down the first straight, the
// accelerator held, through the course's two time-extension gates (each adds
// its 10 seconds and a lap, the next split), turns right through the wide
// bend onto the straight toward +x, where the ending car appears ahead when
// the kart nears the end of the road (the kart pulled back 3200 units each
// time), and the kart closes on it and is picked up: the race's goal. The
// clear's time result follows and the stage ends cleared; the race's time is
// the course's best time in the save file, read back.
TEST(KartRaceRun, StoryRaceToItsGoalTheResultAndTheBestTime) {
    SavingFolder folder;
    ASSERT_TRUE(folder.ok());
    auto rig = std::make_unique<testsupport::StageRunRig>(folder.path(), platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    ASSERT_TRUE(folder.Load());
    struct Gate {
        int frame = -1, laps = -1, gained = 0;
    };
    std::vector<Gate> gates;
    int heldFrames = 0, lastLeft = -1, lastLaps = 0, pulledBack = 0, carAt = -1, pickUpAt = -1, resultAt = -1;
    int timeOver = 0, lastFrame = 0, minLeft = 1 << 30;
    float lastX = 0.0f, maxX = -1e9f, liftedY = 0.0f;
    StageClock timeAtGoal{};
    // The story race fills the library's list of its cars and road objects,
    // which the obstacle cars draw with, from the demo set's 8 x 8 pictures.
    std::uint32_t objectPictureWidth = 0;
    auto objectModels = [] { return static_cast<const qzTexList*>(DataLibGetSymbol("texlist_cartObjModels")); };
    rig->Watch([&](int frame) {
        lastFrame = frame;
        if (frame == 300) {
            const qzTexList* list = objectModels();
            const qzTextureMemRecord* p = list && list->count > 1 ? list->textures.get()[1].texture.get() : nullptr;
            objectPictureWidth = p && p->record ? p->record->desc.width : 0;
        }
        if (FindTask("CartTimeOverExec")) timeOver = 1;
        if (resultAt < 0 && FindTask("CalcTotalTime")) resultAt = frame;
        const Task* kart = CartRacers[0];
        const CartCarWork* w = CartWorkOf(CartRacers[0]);
        if (!w || !kart->entity) return;
        const qzVector& at = kart->entity->pos;
        if (CartHoldStart) ++heldFrames;
        if (carAt < 0 && FindTask("CartLimousineExec")) carAt = frame;
        if (lastX - at.x > 3000.0f) ++pulledBack;
        lastX = at.x;
        maxX = std::max(maxX, at.x);
        if (pickUpAt < 0 && CartPickUpFlag) {
            pickUpAt = frame;
            timeAtGoal = StageTime;
        }
        if (w->state == kCartLifted) liftedY = at.y;
        if (pickUpAt < 0) minLeft = std::min(minLeft, static_cast<int>(CartTimeLeft));
        if (lastLeft >= 0 && w->laps != lastLaps) gates.push_back({frame, w->laps, CartTimeLeft - lastLeft});
        lastLeft = CartTimeLeft;
        lastLaps = w->laps;
    });
    // The roll-in hands the kart over a little after frame 230 with the first
    // straight's end ahead; the full right turn held for 114 frames from frame
    // 403 turns it by a quarter turn (and 28 units) through the bend.
    const testsupport::StageRunReport run = rig->Run(70, kCharSorla, "10 hold 1230 A\n403 hold 114 RIGHT\n", 2600);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(objectPictureWidth, 8u) << "the cars' and road objects' pictures";
    const qzTexList* objects = objectModels();
    ASSERT_NE(objects, nullptr);
    for (std::uint32_t i = 0; i < objects->count; ++i)
        EXPECT_EQ(objects->textures.get()[i].texture.get(), nullptr) << "entry " << i << " kept after the race";
    EXPECT_EQ(heldFrames, 0) << "the story race has no count-down";
    ASSERT_EQ(gates.size(), 2u) << "both time-extension gates, and no third lap";
    for (std::size_t i = 0; i < gates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gates[i].laps, static_cast<int>(i) + 1);
        // 10 seconds added, less the frame that passed.
        EXPECT_EQ(gates[i].gained, 10 * 60 - 1);
    }
    EXPECT_GT(gates[1].frame, gates[0].frame);
    EXPECT_GT(carAt, gates[1].frame) << "the ending car comes after the gates, near the end of the road";
    EXPECT_GE(pulledBack, 1) << "the kart nears the end of the road and is pulled back";
    EXPECT_GT(maxX, 3000.0f) << "down the straight toward +x";
    ASSERT_GT(pickUpAt, carAt) << "the kart closes on the ending car";
    EXPECT_EQ(timeOver, 0);
    EXPECT_GT(minLeft, 0);
    EXPECT_GT(liftedY, 1000.0f) << "the kart rises into the car";
    EXPECT_NEAR(resultAt - pickUpAt, 300, 2) << "the clear's result 300 frames after the pick-up";
    EXPECT_LT(run.frames, 2600) << "the stage ended by itself";
    EXPECT_EQ(GameMode, kModeEmblemLoad) << "a first clear goes on to its emblem";
    // (The emblem screen has begun to load into the low arena: only the game
    // allocator's count is the stage's alone.)
    EXPECT_EQ(run.gameBlocksLeft, 0);

    // The race's time, read back from the save file.
    ASSERT_EQ(SaveRecordLoad(kSaveLoadProbe), 1);
    const std::array<int, 3> best = StoryBestTimeRead();
    EXPECT_EQ(best[0], timeAtGoal.minutes);
    EXPECT_EQ(best[1], timeAtGoal.seconds);
    EXPECT_EQ(best[2], timeAtGoal.frames * 100 * 166 / 10000) << "hundredths";
}

// The story race's time limit: when the roll-in hands the kart to the player
// (who holds the brake) the test leaves it five frames; when they run out the
// kart is finished, and 180 frames later the stage ends for the restart point
// (a life is left), where the race rolls in again. (The end reason itself is
// taken by the stage machine within the frame that sets it.)
TEST(KartRaceRun, StoryRaceRunsOutOfTime) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    int setAt = -1, outAt = -1, finishedAt = -1, restartAt = -1;
    rig->Watch([&](int frame) {
        const CartCarWork* w = CartWorkOf(CartRacers[0]);
        if (!w) return;
        if (setAt < 0 && w->state == kCartDrive) {
            setAt = frame;
            CartTimeLeft = 5;
        }
        if (outAt < 0 && CartTimeLeft <= 0) outAt = frame;
        if (finishedAt < 0 && w->state == kCartFinished) finishedAt = frame;
        if (finishedAt >= 0 && restartAt < 0 && w->state == kCartRollIn) restartAt = frame;
    });
    const testsupport::StageRunReport run = rig->Run(70, kCharSorla, "10 hold 600 B\n", 600);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_NEAR(outAt - setAt, 5, 1);
    EXPECT_GE(finishedAt, outAt);
    EXPECT_LE(finishedAt, outAt + 1);
    // Three seconds of time over, then the stage is loaded again.
    EXPECT_GT(restartAt - finishedAt, 181) << "the race starts again from its restart point";
    EXPECT_LT(restartAt - finishedAt, 400);
}

} // namespace
