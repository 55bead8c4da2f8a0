// The weak-point golem's fight played as a player plays it, with the walker:
// stage 67 entered through the game-mode machine, the intro passed with a
// button, the counted hit points set from the test (shooting them takes
// minutes), the three weak points opened and their targets destroyed, the
// defeat and the stage clear; the same script played twice ends in the same
// state; both golem arenas loaded one after the other leave the allocator and
// the low arena as they were; then a picture with the golem and a weak point
// in view ("boss_golem_e.png" in the build folder). A walker that beats it
// with its shots and lock-ons, placed by the test, and a picture of that
// fight; and a walker that beats it on the pad alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <cmath>

#include "src/BossGolemE/golem_e.h"
#include "src/BossGolemE/golem_e_weak.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/golem_e_pad_driver.h"
#include "tools/testing/stage_run_rig.h"

namespace boss_golem_e_run {

constexpr int kGolemStage = 64;
constexpr int kGolemEStage = 67;

std::unique_ptr<testsupport::StageRunRig> Rig(platform::gpu::Backend backend, int width = 160, int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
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
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n", 300);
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

// A walker standing on a platform of the ring: the test turns its gun on the
// golem (on the armour of a weak point still armoured while the golem faces
// it, three points a shot, else on its body) and the walker fires with the
// pad, and once a weak point has opened the test sets it where that weak
// point faces and turns it until its sight line runs through the weak point;
// the pad holds the button to lock its targets on and lets go for the volley.
// The test moves it to another whole platform when the golem aims at its own
// or when it has been knocked off. So its position and facing are written
// from the test; the fight is not: the hit points are counted from the shots
// that touched, the targets are destroyed by the volleys. A `picture` is shot
// at the first lock-on.
struct WalkerPlayer {
    std::string picture;
    bool shot = false;
    int sector = 0;
    int wait = 0;
    int locks = 0;    // lock-on holds
    int shots = 0;
    int steps = 0;    // times it stepped to another platform
    int opened = 0;
    int broken = 0;
    bool defeated = false;
    bool cleared = false;
    int lives = -1;
    bool died = false;

    static int Heading(float x, float z) { return static_cast<int>(std::lround(std::atan2(z, x) * kQzAngPerRad)); }
    // Turns the walker so the captured direction `along` points at `to`.
    static void TurnTo(EntityData* p, const qzVector& along, const qzVector& to) {
        const int want = Heading(to.x - p->pos.x, to.z - p->pos.z);
        p->rot.y = (p->rot.y + static_cast<std::int16_t>(want - Heading(along.x, along.z))) & 0xFFFF;
    }
    void StandAt(EntityData* p, int s) {
        const int a = s * 0x10000 / kGolemPlatformCount;
        p->pos = {215.0f * qzSinAng(a), 225.0f, 215.0f * qzCosAng(a)};
        if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
        sector = s;
        ++steps;
    }
    // The whole platform nearest to angle `a` about the axis that the golem
    // does not aim at.
    int PlatformNear(int a, const GolemWork& w) const {
        int best = -1, bestGap = 0x10000;
        for (int s = 0; s < kGolemPlatformCount; ++s) {
            if (GolemPlatformLevel(s) != 0 || s == w.sector) continue;
            const int gap = std::abs(static_cast<std::int16_t>(s * 0x10000 / kGolemPlatformCount - a));
            if (gap < bestGap) {
                best = s;
                bestGap = gap;
            }
        }
        return best;
    }
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        GolemWork* w = CurrentGolemWork;
        EntityData* p = PlayerEntities[0];
        if (!w || !p || !PlayerWorks[0]) return;
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        defeated = defeated || w->state == kGolemDefeated;
        int open = -1, isOpen = 0, isBroken = 0;
        for (int i = 0; i < kGolemWeakCount; ++i)
            if (const GolemWeakWork* k = GolemWeakWorkAt(i)) {
                if (k->state == kWeakOpen && open < 0) open = i;
                isOpen += k->state >= kWeakOpen ? 1 : 0;
                isBroken += k->state == kWeakBroken ? 1 : 0;
            }
        opened = std::max(opened, isOpen);
        broken = std::max(broken, isBroken);
        if (w->state == kGolemIntro || w->state == kGolemDefeated) return;
        const auto* walker = reinterpret_cast<const WalkerWork*>(PlayerWorks[0]);
        const bool aimedAt = w->state >= kGolemAimRight && w->state <= kGolemSlamLeft &&
                             std::abs(w->sector - sector) % (kGolemPlatformCount - 1) <= 1;
        if (p->pos.y < 150.0f || aimedAt) {
            const int s = PlatformNear((sector + 6) * 0x10000 / kGolemPlatformCount, *w);
            if (s >= 0) StandAt(p, s);
            wait = 0;
            return;
        }
        if (wait > 0) {
            --wait;
            return;
        }
        if (open >= 0) {
            // Where the open weak point faces: its angle from the golem's facing.
            const Task* weak = GolemWeakTasks[open];
            const int facing = GolemWeakWorkAt(open)->angles.y;
            if (std::abs(static_cast<std::int16_t>(GolemAngleToPlayer() - facing)) >= 8192) {
                const int a = (w->yaw + facing) & 0xFFFF;
                const int s = PlatformNear(a, *w);
                if (s >= 0 && s != sector) {
                    StandAt(p, s);
                    wait = 20;
                    return;
                }
            }
            TurnTo(p, walker->nodeDirections[kWalkerDirSight], weak->entity->pos);
            if (!picture.empty() && !shot) {
                testsupport::ScriptNextFrame("shot " + picture);
                shot = true;
                wait = 1;
                return;
            }
            testsupport::ScriptNextFrame("hold 30 B");
            ++locks;
            wait = 60;
            return;
        }
        // A shot on an armoured weak point counts three points, on the body
        // one: while the golem faces the walker it aims at the first armour.
        const Task* aim = GolemPartTasks[0];
        for (int i = 0; i < kGolemWeakCount && std::abs(GolemAngleToPlayer()) < 0x2000; ++i)
            if (const GolemWeakWork* k = GolemWeakWorkAt(i); k && k->state == kWeakArmoured) {
                aim = GolemWeakTasks[i];
                break;
            }
        if (aim) TurnTo(p, walker->nodeDirections[kWalkerDirShot], aim->entity->pos);
        testsupport::ScriptNextFrame("press B");
        ++shots;
        wait = 6;
    }
};

TEST(BossGolemERun, BeatenByTheWalkersShotsAndLockOns) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    WalkerPlayer player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n", 6000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(player.died) << "the golem took a life";
    EXPECT_EQ(player.opened, kGolemWeakCount) << player.shots << " shots";
    EXPECT_EQ(player.broken, kGolemWeakCount) << player.locks << " lock-ons";
    EXPECT_TRUE(player.defeated);
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 6000) << "the play did not end after the clear";
}

// The walker on the pad alone, shooting the weak points' armour, locking on
// to each open weak point and walking off the platforms a slam combo strikes
// (the driver the second story's run plays the fight with).
using PadWalker = testsupport::GolemEPadWalker;
void Answer(PadWalker& player, int frame) {
    if (const std::string what = player(frame); !what.empty()) testsupport::ScriptNextFrame(what);
}

// Twenty counted points (a shot on the body one, on an armoured weak point
// three) open weak point 0, each point costing the golem 0.025 of its 6.0
// power (5.5 left at 20); its three targets destroyed break it for 1.501
// more. Up to 3000 frames of play, about 1,500 played (some 3 s under the
// sanitizers).
TEST(BossGolemERun, TheFirstWeakPointOpensAndBreaksOnThePadAlone) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    PadWalker player;
    player.stopAfter = 0;
    rig->Watch([&](int frame) { Answer(player, frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n", 3000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(player.livesLost, 0);
    EXPECT_GE(player.steps, 1) << "it never had to walk off its platform";
    ASSERT_GE(player.hitsAtOpening[0], 20) << player.shots << " shots";
    EXPECT_NEAR(player.powerAtOpening[0], 6.0f - 0.025f * static_cast<float>(player.hitsAtOpening[0]), 1.0e-4f);
    ASSERT_GE(player.hitsAtBreak[0], 0) << player.locks << " lock-ons, " << player.shots << " shots, " << player.steps
                                        << " steps, opened at " << player.hitsAtOpening[0];
    EXPECT_GE(player.locks, 1);
    EXPECT_NEAR(player.powerAtBreak[0], 6.0f - 0.025f * static_cast<float>(player.hitsAtBreak[0]) - 1.501f, 1.0e-4f);
}

// The weak-point golem beaten on the pad alone. The weak points open at 20,
// 40 and 60 counted points; each is locked and broken before more points are
// shot, so they break in order, 0, 1, 2. The golem's power at any moment is
// 6.0 - 0.025 a counted point - 1.501 a broken weak point: at the third break
// the 60 points and three breaks cost 6.003, the power is used up (held at 0)
// and the defeat clears the stage. The play loses no life (a lost life and the
// slower golem of the retry would still be a win on the pad, so one is let
// pass). About 2,900 frames of play, some 3.5 s under the sanitizers.
TEST(BossGolemERun, BeatenOnThePadAlone) {
    auto rig = Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    PadWalker player;
    rig->Watch([&](int frame) { Answer(player, frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n", 8000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_LE(player.livesLost, 1);
    EXPECT_GE(player.steps, 1) << "it never had to walk off its platform";
    ASSERT_EQ(player.breakOrder, (std::vector<int>{0, 1, 2}))
        << player.shots << " shots, " << player.locks << " lock-ons, " << player.livesLost << " lives lost";
    for (int i = 0; i < kGolemWeakCount; ++i) {
        SCOPED_TRACE(i);
        const float broken = 1.501f * static_cast<float>(i);
        EXPECT_GE(player.hitsAtOpening[i], 20 * (i + 1));
        EXPECT_NEAR(player.powerAtOpening[i], 6.0f - 0.025f * static_cast<float>(player.hitsAtOpening[i]) - broken, 1.0e-3f);
        if (i + 1 < kGolemWeakCount) {
            EXPECT_NEAR(player.powerAtBreak[i],
                        6.0f - 0.025f * static_cast<float>(player.hitsAtBreak[i]) - broken - 1.501f, 1.0e-3f);
        }
    }
    EXPECT_EQ(player.hitsAtBreak[2], 60);
    EXPECT_LE(player.powerAtBreak[2], 0.0f) << "three broken weak points and 60 points cost 6.003";
    EXPECT_TRUE(player.defeated);
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 8000) << "the play did not end after the clear";
}

// Mid-fight, the walker turned to a weak point that has opened: the golem and
// the walker in the picture ("boss_golem_e_fight.png" in the build folder).
TEST(BossGolemERun, PictureOfTheWalkerLockingOnMidFight) {
    auto rig = Rig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    WalkerPlayer player;
    player.picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_golem_e_fight.png";
    std::filesystem::remove(player.picture);
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemEStage, kCharGorvakWalker, "30 press A\n", 330);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(player.shot) << "no weak point opened";
    const testsupport::PngPicture picture = testsupport::PngRead(player.picture);
    ASSERT_TRUE(picture.ok) << player.picture;
    EXPECT_GE(testsupport::FigurePixels(picture), testsupport::kFigurePixelsInView) << "the walker is not in view";
    // The golem's body, head, arms and hands, and its weak points' armour and mechanism.
    EXPECT_GE(testsupport::PixelsNear(picture, {0x8C8070, 0x9C9080, 0x7A7064, 0x5A5048, 0x9090A0, 0x505868}, 4), 400)
        << "the golem is not in view";
}

} // namespace boss_golem_e_run
