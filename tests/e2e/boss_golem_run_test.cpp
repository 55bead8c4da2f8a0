// The golem fight played as a player plays it: stage 64 entered through the
// game-mode machine, the intro passed with a button, the fight driven through
// every one of its states (player 1 held where each attack is chosen, and the
// golem's waits and power set from the test where play would take minutes),
// the defeat and the stage clear; the same script played twice ends in the
// same state; then a picture of the arena with the golem in view
// ("boss_golem.png" in the build folder). A player who beats it on the pad
// alone, jumping onto its weak point, and a picture of that fight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/BossGolem/golem_module.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/player/player.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kGolemStage = 64;

std::unique_ptr<testsupport::StageRunRig> GolemRig(platform::gpu::Backend backend, int width = 160, int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

// Holds player 1 still at platform height on the ring of radius `r`, at the
// angle `a` from the golem's facing (16-bit units, positive to its left).
// The player faces along `side` 0 or 1 of its direction from the axis (the
// golem aims its right hand at a player facing to side 0, its left at side 1).
void HoldPlayer(const GolemWork& w, int angle, float r, int side) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    // The golem measures a player's direction as 0x4000 - atan2(z, x).
    const int theta = 0x4000 - (w.yaw + angle);
    const float a = static_cast<float>(theta) / kQzAngPerRad;
    p->pos = {r * std::cos(a), 200.0f, r * std::sin(a)};
    p->rot.y = (theta + (side ? -0x100 : 0x100)) & 0xFFFF;
    if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
}

// Drives the fight through its states: in front for a slam, behind to the
// positive side for sweep B, to the negative side for sweep A, beside it for
// the tracking state, at power 2 in front for the double sweep, then power 0.
struct FightDriver {
    std::set<int> states;
    int phase = 0;
    bool cleared = false;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        GolemWork* w = CurrentGolemWork;
        if (!w) return;
        states.insert(w->state);
        const bool idle = w->state == kGolemIdle && w->nextState == -1;
        // The golem attacks at the end of its next idle motion instead of
        // after minutes of waiting.
        if (idle && w->idleFrames < 1000) w->idleFrames = 1000;
        if (w->highFrames < 1000) w->highFrames = 1000;
        static const int kAngle[] = {0, 0, 0x6000, -0x6000, 0x3000, 0};
        if (phase < 6) HoldPlayer(*w, kAngle[phase], 210.0f, phase == 1 ? 1 : 0);
        switch (phase) {
        case 0: // in front, facing to the golem's right hand: the right slam
            if (idle && states.count(kGolemSlamRight)) phase = 1;
            break;
        case 1: // facing the other way: the left slam
            if (idle && states.count(kGolemSlamLeft)) phase = 2;
            break;
        case 2: // behind, positive side
            if (idle && states.count(kGolemRingSweepB)) phase = 3;
            break;
        case 3: // behind, negative side
            if (idle && states.count(kGolemRingSweepA)) phase = 4;
            break;
        case 4: // beside
            if (states.count(kGolemTrack)) {
                phase = 5;
                w->power = 2.0f;
            }
            break;
        case 5: // the last phase: the double sweep
            if (idle && states.count(kGolemDoubleSweep)) {
                phase = 6;
                w->power = 0.0f;
            }
            break;
        default:
            break;
        }
    }
};

TEST(BossGolemRun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = GolemRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (CurrentGolemWork) states.insert(CurrentGolemWork->state);
    });
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) run = rig->Run(kGolemStage, kCharVexon, "30 press A\n60 hold 60 LEFT\n", 300);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 300);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(states.count(kGolemIntro));
    EXPECT_TRUE(states.count(kGolemIdle)) << "the button did not end the intro";
    EXPECT_EQ(CurrentGolemWork, nullptr) << "the golem outlived the stage";
    EXPECT_EQ(GolemTask, nullptr);
    EXPECT_EQ(GolemBgTask, nullptr) << "the background outlived the stage";
}

TEST(BossGolemRun, ReachesEveryFightStateTheDefeatAndTheClear) {
    auto rig = GolemRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    FightDriver driver;
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemStage, kCharVexon, "30 press A\n", 6000);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    for (int state = kGolemIntro; state < kGolemStateCount; ++state)
        EXPECT_TRUE(driver.states.count(state)) << "fight state " << state << " never reached (phase " << driver.phase << ")";
    EXPECT_TRUE(driver.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 6000) << "the play did not end after the clear";
}

TEST(BossGolemRun, PictureOfTheArenaOnTheOpenGlDevice) {
    auto rig = GolemRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_golem.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->Run(kGolemStage, kCharVexon, "30 press A\n120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// A player on the pad alone: whenever it is not being thrown it is set down
// on the golem's head over the weak point, as a player who climbed the stairs
// stands there, and jumps; its ball comes down on the weak point. Nothing of
// the fight is written from the test: every point lost is a hit the collision
// pass found. Every hit is noted with the player's distance from the weak
// point; each throw with its speed across against the planned one and where
// it leaves the player; a `picture` is shot 40 frames after the second jump.
struct WeakPointJumper {
    std::string picture;
    bool shot = false;
    int wait = 0;
    bool standing = false;
    int jumps = 0;
    float power = 5.0f;
    std::vector<float> hitDrops;    // power lost at each hit
    std::vector<float> hitDistances; // the player from the weak point then
    int flight = 0;                    // frames thrown, 0 when not
    qzVector thrownFrom{};             // the player 10 frames into a throw
    float planned = 0.0f;              // the throw's speed across a frame
    std::vector<float> throwSpeeds;    // speed across / planned, each throw
    std::vector<qzVector> throwEnds;   // the player where each throw ends
    bool defeated = false;
    bool cleared = false;
    int lives = -1;
    bool died = false;
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        GolemWork* w = CurrentGolemWork;
        EntityData* p = PlayerEntities[0];
        if (!w || !p) return;
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        defeated = defeated || w->state == kGolemDefeated;
        if (w->power < power) {
            hitDrops.push_back(power - w->power);
            const float dx = p->pos.x - w->headTop.x, dy = p->pos.y - w->headTop.y, dz = p->pos.z - w->headTop.z;
            hitDistances.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
            power = w->power;
        }
        if (w->launching) {
            // The speed across from frame 10 to 90 of the flight, clear of
            // its start and end.
            if (++flight == 10) {
                thrownFrom = p->pos;
                planned = std::hypot(w->launchVelocity.x, w->launchVelocity.z);
            } else if (flight == 90) {
                const float across = std::hypot(p->pos.x - thrownFrom.x, p->pos.z - thrownFrom.z);
                throwSpeeds.push_back(across / 80.0f / planned);
            }
            return;
        }
        if (flight > 0) {
            flight = 0;
            throwEnds.push_back(p->pos);
        }
        if (w->state == kGolemIntro || w->launching || w->power <= 0.0f) return;
        if (wait > 0) {
            if (--wait == 20 && !picture.empty() && !shot && jumps == 2) {
                testsupport::ScriptNextFrame("shot " + picture);
                shot = true;
            }
            return;
        }
        if (!standing) {
            p->pos = {w->headTop.x, w->headTop.y + 20.0f, w->headTop.z};
            if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
            standing = true;
            return;
        }
        // Down on the head: a jump, and the jump pressed again in the air
        // homes in on the weak point.
        if (!(p->flags & kEntityOnGround)) return;
        const long now = testsupport::ScriptFrameNow();
        FrameScriptParse(std::to_string(now + 1) + " press A\n" + std::to_string(now + 16) + " press A\n");
        standing = false;
        wait = 60;
        ++jumps;
    }
};

TEST(BossGolemRun, BeatenByJumpsOnItsWeakPoint) {
    auto rig = GolemRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    WeakPointJumper player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemStage, kCharVexon, "30 press A\n", 2400);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(player.died) << "the golem took a life";
    // Five hits of one point each, every one made on the weak point; the
    // throw that follows a hit counts no second one where the player lands.
    ASSERT_EQ(player.hitDrops.size(), 5u) << "hits landed by " << player.jumps << " jumps";
    for (std::size_t i = 0; i < player.hitDrops.size(); ++i) {
        EXPECT_FLOAT_EQ(player.hitDrops[i], 1.0f) << "hit " << i;
        EXPECT_LT(player.hitDistances[i], 40.0f) << "hit " << i << " counted away from the weak point";
    }
    EXPECT_EQ(player.jumps, 5) << "a jump onto the weak point did not hit";
    // Each throw but the last (the defeat ends the fight) flies across at
    // its planned speed less the air's forward drag (0.028 of it a frame; a
    // player thrown sideways lost 0.4 to the side drag), and ends coming down
    // just over its platform (ring radius 210, height 200), not over the pit.
    ASSERT_GE(player.throwSpeeds.size(), 4u);
    ASSERT_GE(player.throwEnds.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GT(player.throwSpeeds[i], 0.95f) << "throw " << i;
        EXPECT_LT(player.throwSpeeds[i], 1.0f) << "throw " << i;
        const qzVector& e = player.throwEnds[i];
        EXPECT_NEAR(e.y, 205.0f, 8.0f) << "throw " << i;
        EXPECT_NEAR(std::hypot(e.x, e.z), 225.0f, 15.0f) << "throw " << i;
    }
    EXPECT_TRUE(player.defeated);
    EXPECT_TRUE(player.cleared) << "the defeat did not clear the stage";
    EXPECT_LT(run.frames, 2400) << "the play did not end after the clear";
}

// Mid-fight, the player over the golem's head: both in the picture
// ("boss_golem_fight.png" in the build folder).
TEST(BossGolemRun, PictureOfThePlayerOverTheGolemMidFight) {
    auto rig = GolemRig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    WeakPointJumper player;
    player.picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_golem_fight.png";
    std::filesystem::remove(player.picture);
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(kGolemStage, kCharVexon, "30 press A\n", 450);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_TRUE(player.shot);
    const testsupport::PngPicture picture = testsupport::PngRead(player.picture);
    ASSERT_TRUE(picture.ok) << player.picture;
    EXPECT_GE(testsupport::FigurePixels(picture), testsupport::kFigurePixelsInView) << "the player is not in view";
    // The golem's body, head, arms and hands and the mechanism on its head.
    EXPECT_GE(testsupport::PixelsNear(picture, {0x8C8070, 0x9C9080, 0x7A7064, 0x5A5048, 0x40A0E0}, 4), 400)
        << "the golem is not in view";
}

} // namespace
