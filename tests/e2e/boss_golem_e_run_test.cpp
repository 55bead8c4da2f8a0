// The weak-point golem's fight played as a player plays it, with the walker:
// stage 67 entered through the game-mode machine, the intro passed with a
// button, the counted hit points set from the test (shooting them takes
// minutes), the three weak points opened and their targets destroyed, the
// defeat and the stage clear; the same script played twice ends in the same
// state; both golem arenas loaded one after the other leave the allocator and
// the low arena as they were; then a picture with the golem and a weak point
// in view ("boss_golem_e.png" in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/BossGolemE/golem_e.h"
#include "src/BossGolemE/golem_e_weak.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/golem/golem_work.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace boss_golem_e_run {

constexpr int kGolemStage = 64;
constexpr int kGolemEStage = 67;

std::unique_ptr<testsupport::StageRunRig> Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

// Opens the weak points with the hit points a walker's shots would count,
// then destroys each open weak point's targets as its lock-on shots would.
struct WeakPointDriver {
    std::set<int> states;
    int opened = 0;
    int broken = 0;
    bool cleared = false;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        GolemWork* w = CurrentGolemWork;
        if (!w) return;
        states.insert(w->state);
        if (w->camState == 0) return;
        // Body hits cost 0.025 a point, as the counted shots would.
        if (w->hitCount < 60) {
            w->power -= 0.025f * static_cast<float>(60 - w->hitCount);
            w->hitCount = 60;
        }
        int open = 0, done = 0;
        for (int i = 0; i < kGolemWeakCount; ++i) {
            const GolemWeakWork* weak = GolemWeakWorkAt(i);
            if (!weak) continue;
            open += weak->state >= kWeakOpen ? 1 : 0;
            done += weak->state == kWeakBroken ? 1 : 0;
            if (weak->state != kWeakOpen) continue;
            Task* first = GolemWeakTasks[i]->firstChild;
            Task* c = first;
            while (c) {
                if (c->exec == GolemWeakTargetExec) c->entity->flags |= 0x4;
                c = c->next;
                if (c == first) break;
            }
        }
        opened = std::max(opened, open);
        broken = std::max(broken, done);
    }
};

TEST(BossGolemERun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (CurrentGolemWork) states.insert(CurrentGolemWork->state);
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n60 hold 60 LEFT\n", 300);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 300);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_TRUE(states.count(kGolemIntro));
    EXPECT_TRUE(states.count(kGolemIdle)) << "the button did not end the intro";
    EXPECT_EQ(CurrentGolemWork, nullptr) << "the golem outlived the stage";
    EXPECT_EQ(GolemTask, nullptr);
    for (Task* weak : GolemWeakTasks) EXPECT_EQ(weak, nullptr) << "a weak point outlived the stage";
}

TEST(BossGolemERun, BothArenasOneAfterTheOtherLeaveNothingBehind) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play of each makes what the program keeps from then on.
    for (const int stage : {kGolemStage, kGolemEStage}) ASSERT_TRUE(rig->Run(stage, kCharGorvakWalker, "30 press A\n", 200).entered);
    const int stages[] = {kGolemStage, kGolemEStage, kGolemStage, kGolemEStage};
    for (const int stage : stages) {
        const testsupport::StageRunReport run = rig->Run(stage, kCharGorvakWalker, "30 press A\n", 200);
        ASSERT_TRUE(run.entered) << stage;
        EXPECT_EQ(run.errors, 0) << stage;
        EXPECT_EQ(run.gameBlocksLeft, 0) << stage;
        EXPECT_EQ(run.lowBlocksLeft, 0) << stage;
    }
}

TEST(BossGolemERun, OpensAndBreaksTheThreeWeakPointsToTheDefeatAndTheClear) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    WeakPointDriver driver;
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n", 3000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(driver.opened, kGolemWeakCount);
    EXPECT_EQ(driver.broken, kGolemWeakCount);
    EXPECT_TRUE(driver.states.count(kGolemDefeated)) << "the broken weak points did not end the fight";
    EXPECT_TRUE(driver.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 3000) << "the play did not end after the clear";
}

TEST(BossGolemERun, PictureOfTheGolemAndAWeakPointOnTheOpenGlDevice) {
    auto rig = Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_golem_e.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n240 shot " + picture + "\n", 245);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace boss_golem_e_run
