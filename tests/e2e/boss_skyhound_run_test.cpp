// The SkyHound fight played as a player plays it: stage 62 entered through
// the game-mode machine, the intro with its title card, the fight driven
// through every state of its machine (the cockpit hits made from the test
// where landing them by hand would take minutes), the defeat and the stage
// clear; the same script played twice ends in the same state; then a picture
// of the arena with SkyHound in view ("boss_skyhound.png" in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/SkyHound/sky_hound.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace boss_skyhound_run_test {

constexpr int kSkyHoundStage = 62;

std::unique_ptr<testsupport::StageRunRig> SkyHoundRig(platform::gpu::Backend backend, int width = 160,
                                                             int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

BossWork* Boss() { return SkyHoundTask ? static_cast<BossWork*>(SkyHoundTask->work4) : nullptr; }

// A cockpit hit, as the collision pass reports one, read by the boss's next exec.
void HitCockpit() {
    GroboBossWork* g = SkyHoundTask ? GroboBossWorkOf(SkyHoundTask) : nullptr;
    if (g && g->cockpit && g->cockpit->entity && g->cockpit->entity->colli)
        g->cockpit->entity->colli->flags |= kColliDamaged;
}

// Lets the fight run its own course through a series of passes, the missile
// run, the volleys and the hover turn; then hits the cockpit during the next
// series (10: the first hit, back to 2 with a shorter series), again on a
// pass of that series, and once the hurt boss has opened a series with its
// lock-on attack (9) with one point left (11).
struct FightDriver {
    std::set<int> states;
    bool titleSeen = false;
    bool cleared = false;
    int phase = 0;
    float lowest = 1000.0f;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        PlayerRings[0] = 50;
        if (!SkyHoundTask) return;
        const EntityData& e = *SkyHoundTask->entity;
        const int state = e.action;
        states.insert(state);
        if (state != kSkyHoundDefeat) lowest = std::min(lowest, e.pos.y);
        if (GroboBossWork* g = GroboBossWorkOf(SkyHoundTask); g && g->title) titleSeen = true;
        const bool invulnerable = (e.flags & kGroboInvulnerable) != 0;
        switch (phase) {
        case 0: // a pass of the second series
            if (state == kSkyHoundStrafe && states.count(kSkyHoundHoverTurn) && !invulnerable) HitCockpit();
            if (state == kSkyHoundHit) phase = 1;
            break;
        case 1: // back on a pass after the first hit's flight out and back
            if (state == kSkyHoundStrafe && states.count(kSkyHoundChooseAttack) && !invulnerable) HitCockpit();
            if (state == kSkyHoundHit && Boss() && Boss()->power < 4.0f) phase = 2;
            break;
        case 2: // hurt twice, the series opened with the lock-on attack; one point left: the last hit
            if (state == kSkyHoundStrafe && states.count(kSkyHoundLockOnAttack) && !invulnerable) {
                if (BossWork* b = Boss()) b->power = 1.0f;
                HitCockpit();
            }
            if (state == kSkyHoundDefeat) phase = 3;
            break;
        default:
            break;
        }
    }
};

TEST(BossSkyHoundRun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = SkyHoundRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (SkyHoundTask) states.insert(SkyHoundTask->entity->action);
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(kSkyHoundStage, kCharVexon, "500 hold 60 LEFT\n580 press A\n", 700);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 700);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_TRUE(states.count(kSkyHoundIntro));
    EXPECT_TRUE(states.count(kSkyHoundStrafe)) << "the intro did not end in a pass";
    EXPECT_EQ(SkyHoundTask, nullptr) << "SkyHound outlived the stage";
}

TEST(BossSkyHoundRun, ReachesEveryStateOfItsMachineTheDefeatAndTheClear) {
    auto rig = SkyHoundRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    FightDriver drivers[2];
    testsupport::StageRunReport runs[2];
    for (int i = 0; i < 2; ++i) {
        rig->Watch([&](int frame) { drivers[i](frame); });
        runs[i] = rig->Run(kSkyHoundStage, kCharVexon, "", 15000);
        rig->Watch({});
    }
    const FightDriver& driver = drivers[1];
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(runs[0].frames, run.frames);
    EXPECT_TRUE(runs[0].state == run.state) << "the same fight played twice ended apart";
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(driver.titleSeen) << "no title card";
    for (const int state : {kSkyHoundIntro, kSkyHoundChooseAttack, kSkyHoundStrafe, kSkyHoundTurnBack,
                            kSkyHoundMissileRun, kSkyHoundHoverTurn, kSkyHoundMissileVolleys, kSkyHoundLockOnAttack,
                            kSkyHoundHit, kSkyHoundDefeat})
        EXPECT_TRUE(driver.states.count(state)) << "state " << state << " never reached (phase " << driver.phase << ")";
    EXPECT_GE(driver.lowest, kSkyHoundFloor) << "the boss came below its floor before the defeat";
    EXPECT_TRUE(driver.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 15000) << "the play did not end after the clear";
}

TEST(BossSkyHoundRun, PictureOfTheArenaOnTheOpenGlDevice) {
    auto rig = SkyHoundRig(platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_skyhound.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->Run(kSkyHoundStage, kCharVexon, "1000 shot " + picture + "\n", 1005);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace boss_skyhound_run_test
