// The ZovOzez fight played as a player plays it: stage 60 entered through
// the game-mode machine, the intro with its title card, the fight driven
// through every state of its machine (the cockpit hits made from the test
// where landing them by hand would take minutes), the defeat and the stage
// clear; the same script played twice ends in the same state; a player who
// beats it on the pad alone, jumping into its cockpit; then a picture of the
// arena with ZovOzez in view ("boss_zovozez.png" in the build folder), and
// one of the fight with the player and the robot both in view.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/ZovOzez/zovozez.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/testing/boss_pad_drivers.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/stage_run_rig.h"

namespace boss_zovozez_run_test {

constexpr int kZovOzezStage = 60;

std::unique_ptr<testsupport::StageRunRig> ZovOzezRig(platform::gpu::Backend backend, int width = 160,
                                                             int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

BossWork* Boss() { return ZovOzezTask ? static_cast<BossWork*>(ZovOzezTask->work4) : nullptr; }

// A cockpit hit, as the collision pass reports one, read by the boss's next exec.
void HitCockpit() {
    GroboBossWork* g = ZovOzezTask ? GroboBossWorkOf(ZovOzezTask) : nullptr;
    if (g && g->cockpit && g->cockpit->entity && g->cockpit->entity->colli)
        g->cockpit->entity->colli->flags |= kColliDamaged;
}

// Lets the fight run its own course through take-off, the three passes,
// the landing, the volleys and the turn on the ground; then hits the cockpit
// on the ground at the next landing (9), in the air during a pass once the
// boss is back up (12), and with one point left: high in the air (13) or,
// with `groundEnd`, on the ground at the next landing (10).
struct FightDriver {
    bool groundEnd = false;
    std::set<int> states;
    bool titleSeen = false;
    bool cleared = false;
    bool hitWhileRising = false;
    int phase = 0;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        PlayerRings[0] = 50;
        if (!ZovOzezTask) return;
        const EntityData& e = *ZovOzezTask->entity;
        const int state = e.action;
        states.insert(state);
        if (GroboBossWork* g = GroboBossWorkOf(ZovOzezTask); g && g->title) titleSeen = true;
        const bool invulnerable = (e.flags & kGroboInvulnerable) != 0;
        switch (phase) {
        case 0: // on the ground during the volleys of the second landing
            if (state == kZovOzezMissileVolleys && states.count(kZovOzezGroundTurn) && !invulnerable) HitCockpit();
            if (state == kZovOzezGroundHit) phase = 1;
            break;
        case 1: // right after the take-off the cockpit cannot be hurt; then on a pass
            if (state == kZovOzezTakeOff && (e.flags & kZovOzezRising)) {
                HitCockpit();
                hitWhileRising = hitWhileRising || (Boss() && Boss()->power < 3.0f);
            }
            if (state == kZovOzezStrafe && !invulnerable && e.pos.y > 5.0f) HitCockpit();
            if (state == kZovOzezAirHit) phase = 2;
            break;
        case 2: // one point left: the last hit
            if (groundEnd ? state == kZovOzezMissileVolleys && !invulnerable
                          : state == kZovOzezStrafe && !invulnerable && e.pos.y >= 5.0f) {
                if (BossWork* b = Boss()) b->power = 1.0f;
                HitCockpit();
            }
            if (state == kZovOzezAirDefeat || state == kZovOzezGroundDefeat) phase = 3;
            break;
        default:
            break;
        }
    }
};

TEST(BossZovOzezRun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = ZovOzezRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (ZovOzezTask) states.insert(ZovOzezTask->entity->action);
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(kZovOzezStage, kCharVexon, "500 hold 60 LEFT\n580 press A\n", 700);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 700);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_TRUE(states.count(kZovOzezIntro));
    EXPECT_TRUE(states.count(kZovOzezTakeOff)) << "the intro did not end";
    EXPECT_EQ(ZovOzezTask, nullptr) << "ZovOzez outlived the stage";
}

testsupport::StageRunReport PlayFight(testsupport::StageRunRig& rig, FightDriver& driver, int frames) {
    rig.Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig.Run(kZovOzezStage, kCharVexon, "", frames);
    rig.Watch({});
    EXPECT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(driver.titleSeen) << "no title card";
    EXPECT_FALSE(driver.hitWhileRising) << "a hit counted before the boss climbed above 5";
    EXPECT_TRUE(driver.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, frames) << "the play did not end after the clear";
    return run;
}

TEST(BossZovOzezRun, ReachesEveryStateOfItsMachineTheDefeatsAndTheClear) {
    auto rig = ZovOzezRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    FightDriver air, again;
    const testsupport::StageRunReport first = PlayFight(*rig, air, 15000);
    const testsupport::StageRunReport second = PlayFight(*rig, again, 15000);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_TRUE(first.state == second.state) << "the same fight played twice ended apart";
    for (const int state : {kZovOzezIntro, kZovOzezTakeOff, kZovOzezStrafe, kZovOzezTurnBack, kZovOzezLand,
                            kZovOzezGroundTurn, kZovOzezMissileVolleys, kZovOzezGroundHit, kZovOzezAirHit,
                            kZovOzezAirDefeat})
        EXPECT_TRUE(air.states.count(state)) << "state " << state << " never reached (phase " << air.phase << ")";
    FightDriver ground;
    ground.groundEnd = true;
    PlayFight(*rig, ground, 20000);
    EXPECT_TRUE(ground.states.count(kZovOzezGroundDefeat)) << "no defeat on the ground (phase " << ground.phase << ")";
}

TEST(BossZovOzezRun, PictureOfTheArenaOnTheOpenGlDevice) {
    auto rig = ZovOzezRig(platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_zovozez.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->Run(kZovOzezStage, kCharVexon, "1800 shot " + picture + "\n", 1805);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// A player on the pad alone: it stands where the intro put it and, whenever
// the flying robot comes at it within 80, holds jump for 60 frames, so its
// ball meets the cockpit on the robot's top. Nothing of the fight is written
// from the test: every point lost is a hit the collision pass found.
TEST(BossZovOzezRun, BeatenByJumpsIntoItsCockpit) {
    auto rig = ZovOzezRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    testsupport::ZovOzezJumpDriver jumper;
    float power = kZovOzezPower;
    std::vector<int> hitStates;
    bool cleared = false;
    int lives = -1;
    bool died = false;
    rig->Watch([&](int) {
        if (StageClearGuard[0]) cleared = true;
        const EntityData* p = PlayerEntities[0];
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        if (!ZovOzezTask || !p) return;
        const EntityData& e = *ZovOzezTask->entity;
        if (BossWork* b = Boss(); b && b->power < power) {
            hitStates.push_back(e.action);
            power = b->power;
        }
        if (const std::string jump = jumper(); !jump.empty()) testsupport::ScriptNextFrame(jump);
    });
    const testsupport::StageRunReport run = rig->Run(kZovOzezStage, kCharVexon, "", 2200);
    rig->Watch({});
    const int jumps = jumper.jumps;
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(died) << "the robot took a life";
    ASSERT_EQ(hitStates.size(), 4u) << "cockpit hits landed by " << jumps << " jumps";
    // Three hits in the air send it round again; the last brings it down there.
    EXPECT_EQ(hitStates[0], kZovOzezAirHit);
    EXPECT_EQ(hitStates.back(), kZovOzezAirDefeat);
    EXPECT_LE(jumps, 8) << "it took more jumps than hits would need";
    EXPECT_TRUE(cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 2200) << "the play did not end after the clear";
}

// Mid-fight, the flying robot coming at the player who stands in its way,
// the moment it jumps: both in the picture ("boss_zovozez_fight.png" in the
// build folder).
TEST(BossZovOzezRun, PictureOfThePlayerAndZovOzezMidFight) {
    auto rig = ZovOzezRig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_zovozez_fight.png";
    std::filesystem::remove(picture);
    bool shot = false;
    rig->Watch([&](int) {
        const EntityData* p = PlayerEntities[0];
        if (shot || !ZovOzezTask || !p) return;
        const EntityData& e = *ZovOzezTask->entity;
        const float dx = e.pos.x - p->pos.x, dz = e.pos.z - p->pos.z;
        if (e.action == kZovOzezStrafe && e.pos.y > 5.0f && (p->flags & 1) && dx * dx + dz * dz < 80.0f * 80.0f) {
            testsupport::ScriptNextFrame("shot " + picture);
            shot = true;
        }
    });
    const testsupport::StageRunReport run = rig->Run(kZovOzezStage, kCharVexon, "", 900);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(shot) << "the robot never came at the player";
    const testsupport::PngPicture pic = testsupport::PngRead(picture);
    ASSERT_TRUE(pic.ok) << picture;
    EXPECT_GE(testsupport::FigurePixels(pic), testsupport::kFigurePixelsInView) << "the player is not in view";
    // ZovOzez's body, legs and gun.
    EXPECT_GE(testsupport::PixelsNear(pic, {0x5C7A3C, 0x6E6E64, 0x323228}, 4), 100) << "ZovOzez is not in view";
}

} // namespace boss_zovozez_run_test
