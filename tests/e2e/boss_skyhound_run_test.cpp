// The SkyHound fight played as a player plays it: stage 62 entered through
// the game-mode machine, the intro with its title card, the fight driven
// through every state of its machine (the cockpit hits made from the test
// where landing them by hand would take minutes), the defeat and the stage
// clear; the same script played twice ends in the same state; then a picture
// of the arena with SkyHound in view ("boss_skyhound.png" in the build folder).
// A treasure hunter who beats it gliding from the arena's towers and diving
// onto its cockpit, set down on the tower nearest to it, and a picture of
// that fight; one who glides into a tower's wall from the arena clings to it,
// climbs it and pulls herself over its top; and one who beats it on the pad
// alone from the start, climbing the towers herself.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "port/frame_script.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/SkyHound/sky_hound.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/skyhound_pad_driver.h"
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

// A treasure hunter on the pad alone: the arena's four towers stand a little
// outside the points the gunship hovers over, so the hunter waits on top of
// the tower nearest to it (set down there as a player who climbed it, again
// after a fall), and when the gunship hovers within 60 of it, turns to it,
// jumps, glides out over it and, once over the cockpit, dives onto it. Nothing of the fight
// is written from the test: every point lost is a hit the collision pass
// found. A `picture` is shot when the gunship first comes within 80 of the
// hunter on its tower.
struct TowerGlider {
    std::string picture;
    bool shot = false;
    int wait = 0;
    int dives = 0;
    bool gliding = false;
    qzVector last = {};
    float power = kSkyHoundPower;
    std::vector<int> hitStates;
    bool cleared = false;
    int lives = -1;
    bool died = false;
    static qzVector TowerTop(int i) { return {i & 1 ? -200.0f : 200.0f, 101.0f, i & 2 ? -150.0f : 150.0f}; }
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        EntityData* p = PlayerEntities[0];
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        if (!SkyHoundTask || !p || !PlayerWorks[0]) return;
        const EntityData& e = *SkyHoundTask->entity;
        if (BossWork* b = Boss(); b && b->power < power) {
            hitStates.push_back(e.action);
            power = b->power;
        }
        if (wait > 0) {
            --wait;
            // Over the cockpit: the dive.
            const float hx = e.pos.x - p->pos.x, hz = e.pos.z - p->pos.z;
            if (gliding && hx * hx + hz * hz < 8.0f * 8.0f) {
                testsupport::ScriptNextFrame("press B");
                gliding = false;
            }
            return;
        }
        if (!(p->flags & kEntityOnGround) || e.action == kSkyHoundIntro || e.action == kSkyHoundDefeat) return;
        int nearest = 0;
        float best = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const qzVector t = TowerTop(i);
            const float d = (t.x - e.pos.x) * (t.x - e.pos.x) + (t.z - e.pos.z) * (t.z - e.pos.z);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        const qzVector top = TowerTop(nearest);
        const float ox = p->pos.x - top.x, oz = p->pos.z - top.z;
        if (p->pos.y < 90.0f || ox * ox + oz * oz > 15.0f * 15.0f) {
            p->pos = top;
            PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
            wait = 5;
            return;
        }
        const float dx = e.pos.x - p->pos.x, dz = e.pos.z - p->pos.z;
        if (!picture.empty() && !shot && dx * dx + dz * dz < 80.0f * 80.0f) {
            testsupport::ScriptNextFrame("shot " + picture);
            shot = true;
        }
        // Over its hover point it holds still long enough for a glide.
        const bool hovering = e.action == kSkyHoundMissileRun || e.action == kSkyHoundHoverTurn ||
                              e.action == kSkyHoundMissileVolleys || e.action == kSkyHoundLockOnAttack ||
                              e.action == kSkyHoundChooseAttack;
        const float vx = e.pos.x - last.x, vz = e.pos.z - last.z;
        last = e.pos;
        if (!hovering || vx * vx + vz * vz > 0.01f) return;
        if (dx * dx + dz * dz > 60.0f * 60.0f || (e.flags & kGroboInvulnerable)) return;
        p->rot.y = static_cast<int>(std::lround(std::atan2(dz, dx) * kQzAngPerRad)) & 0xFFFF;
        const long now = testsupport::ScriptFrameNow();
        FrameScriptParse(std::to_string(now + 1) + " press A\n" + std::to_string(now + 8) + " hold 50 A\n");
        gliding = true;
        wait = 70;
        ++dives;
    }
};

TEST(BossSkyHoundRun, BeatenByAHuntersDivesFromTheTowers) {
    auto rig = SkyHoundRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    TowerGlider player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kSkyHoundStage, kCharSorla, "", 16000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(player.died) << "the gunship took a life";
    ASSERT_EQ(player.hitStates.size(), 5u) << "cockpit hits landed by " << player.dives << " dives";
    EXPECT_EQ(player.hitStates.back(), kSkyHoundDefeat);
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 16000) << "the play did not end after the clear";
    EXPECT_LE(player.dives, 10) << "it took many more dives than hits would need";
    for (std::size_t i = 0; i + 1 < player.hitStates.size(); ++i) EXPECT_EQ(player.hitStates[i], kSkyHoundHit) << i;
}

// A treasure hunter on the pad alone, from the start: once the intro hands
// over the pad, the stick steers her (eight ways, as the keys give them) to
// 15 short of tower 0's wall that faces the arena's middle (x 185, z 135 to
// 165), then she jumps and glides into it. She clings to its face (the
// climb's action 69) and never gets into the tower: its walls face out. As
// she clings the stick leaves RIGHT (held on, it would carry her along the
// wall to its corner, where nothing lies over the edge to pull herself onto)
// for UP, which climbs her straight up the middle of the wall and over its
// top edge (action 70); there she lets go and lands on the tower's top.
struct TowerApproach {
    int phase = 0;
    int wait = 0;
    bool clung = false;
    float clungX = 0.0f;
    float deepest = -1000.0f; // how far past the wall's face she came, while level with the tower
    float highestClimb = 0.0f; // the highest she came while on the wall
    bool landed = false;
    qzVector landedAt = {};
    // The stick held toward the world direction (dx, dz) as the player's
    // camera shows it: the stick's angle is the world yaw turned by the
    // camera's (up runs away from the camera, right to its right).
    static const char* Way(float dx, float dz) { return testsupport::SkyHoundPadHunter::Way(dx, dz); }
    void operator()(int) {
        const EntityData* p = PlayerEntities[0];
        if (!p || !PlayerControlEnabled[0] || !SkyHoundTask || SkyHoundTask->entity->action == kSkyHoundIntro) return;
        if (p->pos.z > 135.0f && p->pos.z < 165.0f && p->pos.y < 100.0f) deepest = std::max(deepest, p->pos.x - 185.0f);
        if (p->action == 69 && !clung) {
            clung = true;
            clungX = p->pos.x;
        }
        if (p->action == 69) highestClimb = std::max(highestClimb, p->pos.y);
        if (phase == 1 && clung) {
            phase = 2;
            testsupport::ScriptNextFrame("hold 300 UP");
            return;
        }
        if (phase == 2 && p->action == 70) {
            phase = 3;
            FrameScriptParse("");
        }
        if (phase == 3 && (p->flags & kEntityOnGround) && !landed) {
            landed = true;
            landedAt = p->pos;
        }
        if (wait > 0) {
            --wait;
            return;
        }
        if (phase != 0) return;
        const float dx = 170.0f - p->pos.x, dz = 150.0f - p->pos.z;
        if (dx * dx + dz * dz > 4.0f * 4.0f) {
            testsupport::ScriptNextFrame(std::string("press ") + Way(dx, dz));
            return;
        }
        phase = 1;
        const long now = testsupport::ScriptFrameNow();
        FrameScriptParse(std::to_string(now + 1) + " hold 60 RIGHT\n" + std::to_string(now + 1) + " press A\n" +
                         std::to_string(now + 8) + " hold 20 A\n");
        wait = 60;
    }
};

TEST(BossSkyHoundRun, AHunterGlidingIntoATowerClingsToItsWallAndClimbsIt) {
    auto rig = SkyHoundRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    TowerApproach player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kSkyHoundStage, kCharSorla, "", 1100);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_GE(player.phase, 2) << "she never came up to the tower";
    EXPECT_TRUE(player.clung) << "she did not cling to the wall";
    EXPECT_NEAR(player.clungX, 185.0f, 2.0f) << "she clung elsewhere than at the wall's face";
    EXPECT_LT(player.deepest, 2.0f) << "she came into the tower";
    EXPECT_GT(player.highestClimb, 95.0f) << "she did not climb the wall to its top";
    EXPECT_EQ(player.phase, 3) << "she did not climb over the top edge";
    ASSERT_TRUE(player.landed) << "she did not come down after climbing over";
    EXPECT_NEAR(player.landedAt.y, 100.0f, 0.5f) << "she landed elsewhere than on the tower's top";
    EXPECT_GT(player.landedAt.x, 185.0f) << "she landed outside the tower's top";
    EXPECT_LT(player.landedAt.x, 215.0f);
    EXPECT_GT(player.landedAt.z, 135.0f);
    EXPECT_LT(player.landedAt.z, 165.0f);
}

// A treasure hunter on the pad alone from the start of the fight, climbing
// the towers and diving from them onto the cockpit (the driver the second
// story's run plays the fight with).
using PadHunter = testsupport::SkyHoundPadHunter;

TEST(BossSkyHoundRun, BeatenOnThePadAlone) {
    auto rig = SkyHoundRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    PadHunter player;
    rig->Watch([&](int frame) {
        if (const std::string what = player(frame); !what.empty()) testsupport::ScriptNextFrame(what);
    });
    const testsupport::StageRunReport run = rig->Run(kSkyHoundStage, kCharSorla, "", 16000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(player.livesLost, 0) << "the gunship took a life";
    ASSERT_EQ(player.hitStates.size(), 5u)
        << "cockpit hits landed by " << player.dives << " dives after " << player.climbs << " climbs";
    for (std::size_t i = 0; i < player.hitStates.size(); ++i) {
        EXPECT_EQ(player.hitStates[i], i + 1 < player.hitStates.size() ? kSkyHoundHit : kSkyHoundDefeat) << i;
        EXPECT_EQ(player.hitActions[i], 78) << "hit " << i << " was not landed by a dive";
    }
    EXPECT_LE(player.dives, 10) << "it took many more dives than hits would need";
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 16000) << "the play did not end after the clear";
}

// The gunship coming past the hunter on its tower: both in the picture
// ("boss_skyhound_fight.png" in the build folder).
TEST(BossSkyHoundRun, PictureOfTheHunterOnATowerAndSkyHoundMidFight) {
    auto rig = SkyHoundRig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    TowerGlider player;
    player.picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_skyhound_fight.png";
    std::filesystem::remove(player.picture);
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kSkyHoundStage, kCharSorla, "", 900);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(player.shot) << "the gunship never came near the hunter";
    const testsupport::PngPicture picture = testsupport::PngRead(player.picture);
    ASSERT_TRUE(picture.ok) << player.picture;
    EXPECT_GE(testsupport::FigurePixels(picture), testsupport::kFigurePixelsInView) << "the hunter is not in view";
    // SkyHound's hull, guns and muzzle.
    EXPECT_GE(testsupport::PixelsNear(picture, {0x3C5AA0, 0x28323C, 0x1E1E24}, 4), 100) << "SkyHound is not in view";
}

} // namespace boss_skyhound_run_test
