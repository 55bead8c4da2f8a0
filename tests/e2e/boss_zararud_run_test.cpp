// The ghost fight played as a player plays it: stage 63 entered through the
// game-mode machine, the intro watched to its end, then the fight driven
// through every state of its attack cycle, the reveal, the shadow, the
// exposure, the recovery, the defeat and the stage clear (player 1 put where
// each choice is made, and the scout's ghost, the sandglass, the grab and the
// strikes done from the test where play would take minutes); the same
// script played twice ends in the same state; then a picture of the room with
// the ghost and the hero in view ("boss_zararud.png" in the build folder). A
// treasure hunter who beats it on the pad alone, and a picture of that fight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/BossCommon/boss.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kGhostStage = 63;

std::unique_ptr<testsupport::StageRunRig> GhostRig(platform::gpu::Backend backend, int width = 160, int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(BossZarArudRun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = GhostRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (BogyBossTask) states.insert(BogyState());
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) run = rig->Run(kGhostStage, kCharBrawlkin, "400 hold 60 LEFT\n", 520);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 520);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(states.count(kBogyIntro));
    EXPECT_TRUE(states.count(kBogyRise)) << "the intro did not end";
    EXPECT_EQ(BogyBossTask, nullptr) << "the ghost outlived the stage";
}

void GhostPutPlayer(const qzVector& at) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    p->pos = at;
    if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
}

// A point on the floor at angle a about the room's centre, radius r.
qzVector GhostFloorAt(std::int32_t a, float r) {
    qzVector p;
    BogyArenaPointAt(a, r, &p);
    p.y = kBogyFloor + 1.0f;
    return p;
}

// Drives the fight through its states: player 1 kept away while the cycle
// runs at power 4 (rise, volley, breath), then at power 2 (the drift), next to
// the scout's ghost (the swoop, then the lunge), in the spin's action, then
// the ghost disabled (the reveal) and the dropped sandglass turned, the grab
// taken up in the shadow, a strike, the sand run low (the recovery), and the
// whole again to the last strike, the defeat and the clear.
struct GhostFightDriver {
    std::set<int> states;
    int phase = 0;
    int rounds = 0;
    qzVector spot = {};
    float struckFrom = 0.0f;
    bool cleared = false;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        Task* boss = BogyBossTask;
        if (!boss) return;
        EntityData* e = boss->entity;
        BogyWork* w = BogyWorkOf(boss);
        BossWork* b = BogyBoss(boss);
        const int state = e->action;
        // Kept from harm but in the spin's phase, where a hurt is what is wanted.
        if (PlayerWorks[0] && phase != 3) PlayerWorks[0]->powerUpFlags |= kPowerInvincible;
        if (PlayerWorks[0] && phase == 3) PlayerWorks[0]->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
        PlayerRings[0] = 50;
        states.insert(state);
        // Long timers cut short: the drift, the breath, the spin.
        if ((state == kBogyDrift || (state == kBogyBreath && e->command == 4)) && e->counter > 20) e->counter = 20;
        Task* ghost = w->scout ? w->scout->firstChild : nullptr;
        const std::int32_t bossAngle = BogyRadialAngle(e->pos);
        switch (phase) {
        case 0: // away from both: the cycle at power 4
            GhostPutPlayer(GhostFloorAt(bossAngle + 0x4000, 230.0f));
            if (states.count(kBogyVolley) && states.count(kBogyBreath) && state == kBogyRise) {
                b->power = 2.0f;
                phase = 1;
            }
            break;
        case 1: // the drift at power 2
            GhostPutPlayer(GhostFloorAt(bossAngle + 0x4000, 230.0f));
            if (states.count(kBogyDrift)) phase = 2;
            break;
        case 2: // beside the ghost: spotted and swooped on
            // Once spotted the player stays put for the swoop to reach him.
            if (state != kBogySwoop && ghost) spot = GhostFloorAt(BogyRadialAngle(ghost->entity->pos), 235.0f);
            GhostPutPlayer(spot);
            if (states.count(kBogySwoop)) phase = 10;
            break;
        case 10: // close in front of the ghost: the lunge
            GhostPutPlayer({e->pos.x + 80.0f * std::sin(e->rot.y * 3.14159265f / 32768.0f), kBogyFloor + 1.0f,
                            e->pos.z + 80.0f * std::cos(e->rot.y * 3.14159265f / 32768.0f)});
            if (states.count(kBogyLunge)) phase = 3;
            break;
        case 3: // the spin: a hurt player makes the ghost spin away
            GhostPutPlayer(GhostFloorAt(bossAngle + 0x4000, 230.0f));
            // Hurt as a fire's touch hurts (the character's own hurt action follows).
            if (PlayerEntities[0] && state != kBogySpin) PlayerEntities[0]->flags |= kEntityHurt;
            if (states.count(kBogySpin)) phase = 4;
            break;
        case 4: // the ghost defeated: the sandglass drops
            if (state == kBogySpin) break;
            // As a defeated ghost does: out of reach at once, gone after its fade.
            if (ghost && ghost->exec != TaskDelete) {
                CollisionShapeDisable(ghost, 0);
                TaskSetDeleted(ghost);
            }
            if (state == kBogyReveal) phase = 5;
            break;
        case 5: { // the dropped sandglass turned once it lies still
            Task* glass = w->sandglass;
            if (glass && glass->entity->action == kSandglassIdle) SandglassWorkOf(glass)->pending = kSandglassRunning;
            if (state == kBogyShadow) phase = 6;
            break;
        }
        case 6: // touched in the shadow, and the hunter digs in after it
            if (state == kBogyShadow && e->command >= 2 && e->command <= 4) {
                // As a touch does: held, its counter from 0.
                e->command = 5;
                e->counter = 0;
                if (PlayerEntities[0] && PlayerEntities[0]->action != 61) PlayerEntities[0]->action = 61;
            }
            if (state == kBogyExposed) {
                phase = 7;
                struckFrom = b->power;
            }
            break;
        case 7: // struck once the exposed body can be struck
            if (state == kBogyExposed && (e->command == 3 || e->command == 4) && e->colli)
                e->colli->flags |= kColliDamaged;
            if (b->power < struckFrom || state == kBogyDefeat) phase = rounds == 0 ? 8 : 9;
            break;
        case 8: // the sand run low: the recovery, then the cycle again
            if (Task* glass = w->sandglass; glass && glass->entity->action == kSandglassRunning) {
                SandglassWork* sw = SandglassWorkOf(glass);
                if (sw->elapsed < static_cast<int>(glass->entity->scale.x) - 130) sw->elapsed = static_cast<int>(glass->entity->scale.x) - 130;
            }
            if (states.count(kBogyRecover) && state == kBogyRise) {
                rounds = 1;
                phase = 4;
            }
            break;
        default:
            break;
        }
    }
};

TEST(BossZarArudRun, ReachesEveryStateTheDefeatAndTheClear) {
    auto rig = GhostRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    GhostFightDriver driver;
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(kGhostStage, kCharBrawlkin, "", 9000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    for (int state = kBogyIntro; state < kBogyStateCount; ++state)
        EXPECT_TRUE(driver.states.count(state)) << "state " << state << " never reached (phase " << driver.phase << ")";
    EXPECT_TRUE(driver.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 9000) << "the play did not end after the clear";
}

TEST(BossZarArudRun, PictureOfTheRoomOnTheOpenGlDevice) {
    auto rig = GhostRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string picture = folder + "/boss_zararud.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(kGhostStage, kCharBrawlkin, "120 shot " + folder + "/boss_zararud_intro.png\n440 shot " + picture + "\n", 445);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// A treasure hunter on the pad alone, with the digging upgrade a player has
// found by this point of the story: it jumps at the scout's ghost and dives
// onto it (the sandglass falls and the ghost reveals itself), dives onto the
// ghost's shadow (the dive lands in a dig into it, which throws the body out)
// and strikes the exposed body with jump-and-dive attacks, again after every
// recovery, until the ghost is beaten. It is set down next to what it goes
// for, as a player who ran there, and only while it stands or runs. Nothing of
// the fight is written from the test: every point lost is a strike the
// collision pass found. A `picture` is shot at the first strike.
struct GhostHunter {
    std::string picture;
    bool shot = false;
    int wait = 0;
    int tries = 0;
    float power = -1.0f;
    std::vector<int> hitStates;
    std::set<int> states;
    bool cleared = false;
    int lives = -1;
    bool died = false;
    static void Face(EntityData* p, const qzVector& at) {
        p->rot.y = static_cast<int>(std::lround(std::atan2(at.z - p->pos.z, at.x - p->pos.x) * kQzAngPerRad)) & 0xFFFF;
    }
    static void JumpAndDive() {
        const long now = testsupport::ScriptFrameNow();
        FrameScriptParse(std::to_string(now + 1) + " press A\n" + std::to_string(now + 10) + " press B\n");
    }
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        EntityData* p = PlayerEntities[0];
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        Task* boss = BogyBossTask;
        if (!boss || !p || !PlayerWorks[0]) return;
        EntityData* e = boss->entity;
        const BossWork* b = BogyBoss(boss);
        states.insert(e->action);
        if (power < 0.0f) power = b->power;
        if (b->power < power) {
            hitStates.push_back(e->action);
            power = b->power;
        }
        PlayerWorks[0]->upgradeBits |= kHunterDigUpgrade;
        if (wait > 0) {
            --wait;
            return;
        }
        if (!(p->flags & kEntityOnGround) || p->action > 1) return;
        const BogyWork* w = BogyWorkOf(boss);
        Task* ghost = w->scout ? w->scout->firstChild : nullptr;
        if (e->action == kBogyShadow && e->command >= 2 && e->command <= 4) {
            // Onto the shadow: the dive lands in a dig into it.
            p->pos = {e->pos.x, kBogyFloor + 1.0f, e->pos.z};
        } else if (e->action == kBogyExposed) {
            p->pos = {e->pos.x + 20.0f, kBogyFloor + 1.0f, e->pos.z};
            Face(p, e->pos);
            if (!picture.empty() && !shot) {
                testsupport::ScriptNextFrame("shot " + picture);
                shot = true;
                wait = 1;
                return;
            }
        } else if (ghost && e->action != kBogyIntro && e->action != kBogyDefeat) {
            // Under the scout's ghost, a little in from the wall.
            const qzVector g = ghost->entity->pos;
            p->pos = {g.x * 0.9f, kBogyFloor + 1.0f, g.z * 0.9f};
            Face(p, g);
        } else {
            return;
        }
        PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
        JumpAndDive();
        ++tries;
        wait = e->action == kBogyShadow ? 90 : e->action == kBogyExposed ? 40 : 60;
    }
    // Bit 10 of the hunter's upgrades: the digging claws.
    static constexpr std::uint32_t kHunterDigUpgrade = 1u << 10;
};

TEST(BossZarArudRun, BeatenByAHuntersDivesAndDig) {
    auto rig = GhostRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    GhostHunter player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kGhostStage, kCharBrawlkin, "", 6000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(player.died) << "the ghost took a life";
    for (const int state : {kBogyReveal, kBogyShadow, kBogyExposed, kBogyRecover, kBogyDefeat})
        EXPECT_TRUE(player.states.count(state)) << "state " << state << " never reached";
    // Four strikes, each on the exposed body; the last ends the fight.
    ASSERT_EQ(player.hitStates.size(), 4u) << "strikes landed in " << player.tries << " tries";
    for (std::size_t i = 0; i + 1 < player.hitStates.size(); ++i) EXPECT_EQ(player.hitStates[i], kBogyExposed) << i;
    EXPECT_EQ(player.hitStates.back(), kBogyDefeat);
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 6000) << "the play did not end after the clear";
}

// The hunter by the exposed body at its first strike: both in the picture
// ("boss_zararud_fight.png" in the build folder).
TEST(BossZarArudRun, PictureOfTheHunterAndTheGhostMidFight) {
    auto rig = GhostRig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    GhostHunter player;
    player.picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_zararud_fight.png";
    std::filesystem::remove(player.picture);
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kGhostStage, kCharBrawlkin, "", 1900);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(player.shot) << "the body was never exposed";
    const testsupport::PngPicture picture = testsupport::PngRead(player.picture);
    ASSERT_TRUE(picture.ok) << player.picture;
    EXPECT_GE(testsupport::FigurePixels(picture), testsupport::kFigurePixelsInView) << "the hunter is not in view";
    // The ghost's body, chest, head and eyes.
    EXPECT_GE(testsupport::PixelsNear(picture, {0x9AA8C8, 0xB0BCD8, 0xC8D0E8, 0xE04040}, 4), 100) << "the ghost is not in view";
}

} // namespace
