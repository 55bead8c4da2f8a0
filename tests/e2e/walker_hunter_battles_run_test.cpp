// The walker battles (stages 20 and 29), the treasure hunters' battle (stage
// 33) and the versus stage on stage 29's arena (56): each rival battle
// entered through the game-mode machine with its story character, the rival
// control playing player 2 through its opening, every placed type started,
// nothing left over, the same script twice giving the same state; then both
// ends of each battle (player 1 missed and the stage failed, the rival
// beaten and the stage cleared). Stage 56 is played by two players with its
// own placement on stage 29's arena. A picture of each on the OpenGL device
// ("stage_20.png" and so on); in stage 20's both walkers stand in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage/pause_menu.h"
#include "src/stage_kit/walker_rival/walker_rival.h"
#include "src/stg33_brawlkinvssorla/control_sorla.h"
#include "src/stg33_brawlkinvssorla/stg33.h"
#include "src/stg33_brawlkinvssorla/stg33_updraft.h"
#include "src/core/data_library.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

Task* Find(int level, TaskFunc exec) {
    for (Task* t = TaskLevelHeads[level]; t; t = t->next) {
        if (t->exec == exec) return t;
        if (t->next == TaskLevelHeads[level]) break;
    }
    return nullptr;
}

struct Battle {
    int stage;
    int character;
    TaskFunc control;
    int introState;
};
const Battle kBattles[] = {
    {20, kCharKitsoWalker, ControlKWalker, kKWalkerIntro},
    {29, kCharGorvakWalker, ControlKWalker2, kKWalker2Intro},
    {33, kCharBrawlkin, ControlSorla, kSorlaIntro},
};

int ControlState(const Battle& b) {
    const Task* t = Find(0, b.control);
    if (!t || !t->work4) return -1;
    return b.control == ControlSorla ? static_cast<const ControlSorlaWork*>(t->work4)->state
                                     : static_cast<const KWalkerWork*>(t->work4)->state;
}

TEST(WalkerHunterBattlesRun, TheRivalPlaysPlayerTwoEveryTypeStartsAndNothingIsLeft) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const Battle& b : kBattles) {
        SCOPED_TRACE(b.stage);
        std::set<int> states;
        int rivalKind = -1;
        bool rivalPadOff = true;
        rig->Watch([&](int) {
            states.insert(ControlState(b));
            if (PlayerWorks[1]) rivalKind = PlayerWorks[1]->characterId;
            if (StageState == kStagePlay && PlayerControlEnabled[1]) rivalPadOff = false;
        });
        testsupport::StageRunReport runs[2];
        for (testsupport::StageRunReport& run : runs)
            run = rig->Run(b.stage, b.character, testsupport::kStageRunScript, testsupport::kStageRunFrames);
        rig->Watch({});
        const testsupport::StageRunReport& run = runs[1];
        ASSERT_TRUE(run.entered);
        EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
        EXPECT_EQ(run.players, 2) << "the rival is player 2";
        EXPECT_EQ(run.errors, 0);
        EXPECT_EQ(run.gameBlocksLeft, 0);
        EXPECT_EQ(run.lowBlocksLeft, 0);
        for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
        EXPECT_TRUE(states.count(b.introState)) << "the opening ran";
        EXPECT_TRUE(rivalPadOff) << "no pad drives the rival";
        const int expectedRival = b.character == kCharKitsoWalker    ? kCharGorvakWalker
                                  : b.character == kCharGorvakWalker ? kCharKitsoWalker
                                                                     : kCharSorla;
        EXPECT_EQ(rivalKind, expectedRival);
        EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    }
}

// What the end of a battle left.
struct Ending {
    bool cleared = false;
    bool player1Missed = false;
    bool rivalMissed = false;
};

Ending Play(testsupport::StageRunRig& rig, const Battle& b, int player1LosesAt, int rivalLosesAt,
            testsupport::StageRunReport* report) {
    Ending end;
    rig.Watch([&](int frame) {
        // Hits would take minutes of scripted input: the loser's power is
        // taken to nothing and the player layer told, as its damage handling
        // does on the last hit.
        for (const int n : {0, 1}) {
            if (frame != (n == 0 ? player1LosesAt : rivalLosesAt) || !PlayerWorks[n]) continue;
            PlayerWorks[n]->walkerHealth = 0.0f;
            PlayerMissed(n);
        }
        // (The flag of a battle won before is cleared as this one starts.)
        if (frame > 30 && StageClearGuard[0]) end.cleared = true;
        if (PlayerWorks[0] && (PlayerWorks[0]->powerUpFlags & kPowerMissed)) end.player1Missed = true;
        if (PlayerWorks[1] && (PlayerWorks[1]->powerUpFlags & kPowerMissed)) end.rivalMissed = true;
    });
    *report = rig.Run(b.stage, b.character, "", 800);
    rig.Watch({});
    return end;
}

TEST(WalkerHunterBattlesRun, PlayerOneLosesOneBattleAndWinsAnother) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const Battle& b : kBattles) {
        SCOPED_TRACE(b.stage);
        testsupport::StageRunReport report;
        const Ending lost = Play(*rig, b, 560, -1, &report);
        ASSERT_TRUE(report.entered);
        EXPECT_EQ(report.errors, 0);
        EXPECT_TRUE(lost.player1Missed);
        EXPECT_FALSE(lost.cleared);
        EXPECT_FALSE(lost.rivalMissed);
        const Ending won = Play(*rig, b, -1, 560, &report);
        ASSERT_TRUE(report.entered);
        EXPECT_EQ(report.errors, 0);
        EXPECT_TRUE(won.rivalMissed);
        EXPECT_TRUE(won.cleared) << "a beaten rival clears the stage";
        EXPECT_FALSE(won.player1Missed);
    }
}

TEST(WalkerHunterBattlesRun, Stage33sUpdraftLiftsBothFighters) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    bool phase = false, sprites = false;
    float lowest[2] = {1e9f, 1e9f}, risen[2] = {-1e9f, -1e9f};
    std::set<unsigned> signFrames;
    int signMismatches = 0;
    rig->Watch([&](int frame) {
        // The danger sign's material shows the background's frame.
        if (const Task* bg = Find(1, Stg33BgAnimate); bg && bg->entity) {
            const auto* sign = static_cast<const qzObject*>(DataLibGetSymbol("stg33_bg_danger"));
            const auto* model = sign ? static_cast<const qzChunkModel*>(sign->model.get()) : nullptr;
            if (model && model->plist) {
                const unsigned word = model->plist.get()[1] & 0x3FFFu;
                signFrames.insert(word);
                if (word != bg->entity->counter) ++signMismatches;
            }
        }
        Task* control = Find(0, ControlSorla);
        if (!control || !control->work4) return;
        auto* w = static_cast<ControlSorlaWork*>(control->work4);
        // The first phase would come 1200 frames after the reset: brought
        // forward once the fighters stand on the floor.
        if (frame == 200) w->cycle = kStg33UpdraftStart;
        if (w->updraft) phase = true;
        if (BvsSSpriteParent && BvsSSpriteParent->firstChild) sprites = true;
        for (const int n : {0, 1})
            if (PlayerEntities[n]) {
                if (frame < 200) lowest[n] = std::min(lowest[n], PlayerEntities[n]->pos.y);
                if (frame > 200) risen[n] = std::max(risen[n], PlayerEntities[n]->pos.y);
            }
    });
    // The phase's first shouts fill the voice cache, which lives on: the
    // blocks are counted in a second run.
    rig->Run(33, kCharSorla, "", 400);
    phase = sprites = false;
    std::fill(std::begin(lowest), std::end(lowest), 1e9f);
    std::fill(std::begin(risen), std::end(risen), -1e9f);
    const testsupport::StageRunReport report = rig->Run(33, kCharSorla, "", 400);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    EXPECT_TRUE(phase);
    EXPECT_TRUE(sprites) << "the sprites rise";
    for (const int n : {0, 1}) EXPECT_GT(risen[n], lowest[n] + 20.0f) << "player " << n + 1 << " lifted";
    EXPECT_EQ(report.gameBlocksLeft, 0);
    EXPECT_EQ(signFrames.size(), 13u) << "the sign's thirteen frames in turn";
    EXPECT_EQ(signMismatches, 0);
    EXPECT_LE(*signFrames.rbegin(), 12u);
    // The hatch was drawn through its node callback: each arm and panel top
    // is hidden from the tree walk, which would draw it again.
    const auto* hatch = static_cast<const qzObject*>(DataLibGetSymbol("stg33_hatch"));
    ASSERT_NE(hatch, nullptr);
    int arms = 0;
    for (const qzObject* arm = hatch->child.get(); arm; arm = arm->sibling.get(), ++arms) {
        EXPECT_TRUE(arm->evalFlags & kQzEvalHide) << "arm " << arms;
        ASSERT_NE(arm->child.get(), nullptr);
        EXPECT_TRUE(arm->child.get()->evalFlags & kQzEvalHide) << "panel top " << arms;
    }
    EXPECT_EQ(arms, 4);
}

TEST(WalkerHunterBattlesRun, Stage56IsPlayedByTwoPlayersOnStage29sArenaWithItsOwnPlacement) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    bool controlSeen = false, bothPads = true;
    rig->Watch([&](int) {
        if (Find(0, ControlKWalker) || Find(0, ControlKWalker2)) controlSeen = true;
        if (StageState == kStagePlay && (!PlayerControlEnabled[0] || !PlayerControlEnabled[1])) bothPads = false;
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->RunTwoPlayer(56, kCharKitsoWalker, kCharGorvakWalker, testsupport::kStageRunScript,
                                testsupport::kStageRunFrames);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.players, 2);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(controlSeen) << "no rival control";
    EXPECT_TRUE(bothPads) << "both players on their pads";
    // Its own file: the ring circle, a box and stage 29's capsule bomb (row 38).
    EXPECT_TRUE(run.placed.count(38));
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(runs[0].state == run.state);
}

// A versus match left alone (no input on either pad) is still being played at
// frame 300: nobody has won, and the picture that opens the run is the square
// start picture, not a winner's (which once made the start read as a win).
TEST(WalkerHunterBattlesRun, AVersusMatchLeftAloneIsStillPlayedAtFrame300) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : {45, 56}) {
        bool ended = false, pictureChecked = false, pictureSquare = false;
        std::int16_t stateAt300 = -1;
        MatchWins[0] = MatchWins[1] = 0;
        rig->Watch([&](int frame) {
            if (StageOver && frame > 60) ended = true; // the start pose holds the flag for its first frames
            if (MatchWins[0] || MatchWins[1]) ended = true;
            if (frame == 300) stateAt300 = StageState;
            if (pictureChecked || TwoPlayerPictureTimer <= 0 || !TwoPlayerTexList) return;
            pictureChecked = true;
            if (TwoPlayerTexList->count <= static_cast<std::uint32_t>(kTwoPlayerStartPicture)) return;
            const qzTextureMemRecord* member = TwoPlayerTexList->textures.get()[kTwoPlayerStartPicture].texture.get();
            if (member && member->record)
                pictureSquare = member->record->desc.width == member->record->desc.height;
        });
        const testsupport::StageRunReport run = rig->RunTwoPlayer(stage, kCharKitsoWalker, kCharGorvakWalker, "", 320);
        rig->Watch({});
        ASSERT_TRUE(run.entered) << stage;
        EXPECT_EQ(run.frames, 320) << stage;
        EXPECT_EQ(stateAt300, kStagePlay) << stage;
        EXPECT_FALSE(ended) << stage;
        EXPECT_TRUE(pictureChecked) << stage;
        EXPECT_TRUE(pictureSquare) << stage << ": the start picture";
    }
}

TEST(WalkerHunterBattlesRun, PicturesOnTheOpenGlDevice) {
    auto rig = Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    for (const Battle& b : kBattles) {
        const std::string picture = folder + "/stage_" + std::to_string(b.stage) + ".png";
        std::filesystem::remove(picture);
        const testsupport::StageRunReport run =
            rig->Run(b.stage, b.character, "400 shot " + picture + "\n", 405);
        ASSERT_TRUE(run.entered) << b.stage;
        EXPECT_EQ(run.errors, 0) << b.stage;
        EXPECT_TRUE(std::filesystem::exists(picture)) << b.stage;
        // The walkers' fight: the player's walker and its rival, each at its
        // own start, both in view (two patches of the figures' colour).
        if (b.stage == 20) {
            EXPECT_GE(testsupport::FigureBlobs(testsupport::PngRead(picture), 2), 2) << "both walkers in view";
        }
    }
    const std::string picture = folder + "/stage_56.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->RunTwoPlayer(56, kCharKitsoWalker, kCharGorvakWalker, "100 shot " + picture + "\n", 105);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace
