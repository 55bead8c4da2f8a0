// The Blazer fight played as a player plays it: stage 61 entered through the
// game-mode machine, the intro with its title card, the fight driven through
// every state of its machine (the cockpit hits made from the test where
// landing them by hand would take minutes), the defeat and the stage clear;
// the same script played twice ends in the same state; then a picture of the
// arena with Blazer in view ("boss_blazer.png" in the build folder). A player
// who beats it on the pad alone, jumping into its cockpit, and a picture of
// that fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/BossBlazer/boss_blazer.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/testing/blazer_pad_driver.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace boss_blazer_run_test {

constexpr int kBlazerStage = 61;

std::unique_ptr<testsupport::StageRunRig> BlazerRig(platform::gpu::Backend backend, int width = 160, int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

BossWork* Boss() { return BlazerTask ? static_cast<BossWork*>(BlazerTask->work4) : nullptr; }

// A cockpit hit, as the collision pass reports one, read by the boss's next exec.
void HitCockpit() {
    GroboBossWork* g = BlazerTask ? GroboBossWorkOf(BlazerTask) : nullptr;
    if (g && g->cockpit && g->cockpit->entity && g->cockpit->entity->colli)
        g->cockpit->entity->colli->flags |= kColliDamaged;
}

// Lets the fight run its own course through take-off, both passes, the
// landing, the volleys and the turn on the ground; then hits the cockpit on
// the ground at the next landing (10), in the air during a pass after the
// lock-on attack (14), and with one point left high in the air (15).
struct FightDriver {
    std::set<int> states;
    bool titleSeen = false;
    bool cleared = false;
    int phase = 0;
    int lastState = -1;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        // Player 1 keeps rings, so the boss's hits knock it about without a miss.
        PlayerRings[0] = 50;
        if (!BlazerTask) return;
        const EntityData& e = *BlazerTask->entity;
        const int state = e.action;
        states.insert(state);
        if (GroboBossWork* g = GroboBossWorkOf(BlazerTask); g && g->title) titleSeen = true;
        const bool invulnerable = (e.flags & kGroboInvulnerable) != 0;
        // Each hit is reported frame after frame until the boss takes it.
        switch (phase) {
        case 0: // on the ground during the volleys of the second landing
            if (state == kBlazerMissileVolleys && states.count(kBlazerGroundTurn) && !invulnerable) HitCockpit();
            if (state == kBlazerGroundHit) phase = 1;
            break;
        case 1: // back in the air on a pass after the lock-on attack
            if (state == kBlazerStrafe && states.count(kBlazerLockOnAttack) && !invulnerable && e.pos.y > 5.0f)
                HitCockpit();
            if (state == kBlazerAirHit) phase = 2;
            break;
        case 2: // the air hit over, one point left: the last hit high up
            if (state == kBlazerStrafe && !invulnerable && e.pos.y >= 5.0f) {
                if (BossWork* b = Boss()) b->power = 1.0f;
                HitCockpit();
            }
            if (state == kBlazerAirDefeat) phase = 3;
            break;
        default:
            break;
        }
        lastState = state;
    }
};

TEST(BossBlazerRun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = BlazerRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (BlazerTask) states.insert(BlazerTask->entity->action);
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(kBlazerStage, kCharVexon, "500 hold 60 LEFT\n580 press A\n", 700);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 700);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_TRUE(states.count(kBlazerIntro));
    EXPECT_TRUE(states.count(kBlazerTakeOff)) << "the intro did not end";
    EXPECT_EQ(BlazerTask, nullptr) << "Blazer outlived the stage";
}

TEST(BossBlazerRun, ReachesEveryStateOfItsMachineTheDefeatAndTheClear) {
    auto rig = BlazerRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    FightDriver driver;
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(kBlazerStage, kCharVexon, "", 12000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(driver.titleSeen) << "no title card";
    for (const int state : {kBlazerIntro, kBlazerTakeOff, kBlazerStrafe, kBlazerTurnBack, kBlazerLand,
                            kBlazerGroundTurn, kBlazerMissileVolleys, kBlazerLockOnAttack, kBlazerGroundHit,
                            kBlazerAirHit, kBlazerAirDefeat})
        EXPECT_TRUE(driver.states.count(state)) << "state " << state << " never reached (phase " << driver.phase << ")";
    EXPECT_TRUE(driver.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 12000) << "the play did not end after the clear";
}

TEST(BossBlazerRun, PictureOfTheArenaOnTheOpenGlDevice) {
    auto rig = BlazerRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_blazer.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->Run(kBlazerStage, kCharVexon, "700 shot " + picture + "\n", 705);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// A player on the pad alone, jumping into the cockpit as the robot flies
// at it and keeping out of the way of its missiles and bombs (the driver the
// second story's run plays the fight with).
using PassJumper = testsupport::BlazerPassJumper;
void Answer(PassJumper& player, int frame) {
    if (const std::string what = player(frame); !what.empty()) testsupport::ScriptNextFrame(what);
}

TEST(BossBlazerRun, BeatenByJumpsIntoItsCockpit) {
    auto rig = BlazerRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    PassJumper player;
    rig->Watch([&](int frame) { Answer(player, frame); });
    const testsupport::StageRunReport run = rig->Run(kBlazerStage, kCharVexon, "", 5000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(player.died) << "the robot took a life";
    ASSERT_EQ(player.hitStates.size(), 4u) << "cockpit hits landed by " << player.jumps << " jumps";
    // Three hits in the air send it round again; the last brings it down there.
    EXPECT_EQ(player.hitStates[0], kBlazerAirHit);
    EXPECT_EQ(player.hitStates.back(), kBlazerAirDefeat);
    EXPECT_LE(player.jumps, 8) << "it took more jumps than hits would need";
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 5000) << "the play did not end after the clear";
}

// The robot coming at the player on a pass, the moment it jumps: both in the
// picture ("boss_blazer_fight.png" in the build folder).
TEST(BossBlazerRun, PictureOfThePlayerAndBlazerMidFight) {
    auto rig = BlazerRig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    PassJumper player;
    player.picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_blazer_fight.png";
    std::filesystem::remove(player.picture);
    rig->Watch([&](int frame) { Answer(player, frame); });
    const testsupport::StageRunReport run = rig->Run(kBlazerStage, kCharVexon, "", 680);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(player.shot) << "the robot never came at the player";
    const testsupport::PngPicture picture = testsupport::PngRead(player.picture);
    ASSERT_TRUE(picture.ok) << player.picture;
    EXPECT_GE(testsupport::FigurePixels(picture), testsupport::kFigurePixelsInView) << "the player is not in view";
    // Blazer's body, arms and guns.
    EXPECT_GE(testsupport::PixelsNear(picture, {0xB43C28, 0x8C8C96, 0x3C3C46}, 4), 100) << "Blazer is not in view";
}

} // namespace boss_blazer_run_test
