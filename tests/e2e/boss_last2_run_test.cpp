// The final boss's second phase played as a player plays it: stage 66
// entered through the game-mode machine with both super-form heroes, the
// intro, every mode of the boss's machine (the hit points and the weak
// point's burst set from the test where play would take minutes), the hand
// of the pad from one hero to the other at each lost hit point, the defeat
// and the stage clear; the same play twice ends in the same state; then a
// picture with the heroes, the boss and the star field in view
// ("boss_last2.png" in the build folder); a picture of the two-beam
// cannon's sweep ("boss_last2_cannon.png"), checked for the beams, with the
// body's captured points riding the boss's motion; the boost flame and the
// aura shell with their frame animations; and pictures of an orb volley, a
// contact, the rival's jet flames after a hand-over and the reddened sky,
// each checked for its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "graphics/motion/motion_ctrl.h"
#include "src/BossCommon/boss_title.h"
#include "src/BossLast1/boss_l1.h"
#include "src/BossLast2/boss_l2.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/stage_kit/last_boss/bl1_defend.h"
#include "src/player/player.h"
#include "src/stage/story.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

constexpr int kLast2Stage = 66;

std::unique_ptr<testsupport::StageRunRig> Last2Rig(platform::gpu::Backend backend, int width = 160, int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

// Drives the fight through every mode: before each pick the hit points and
// the pattern index are set so that the pick starts the next attack of the
// list (each row of the pattern in turn), and 100 frames into each attack the
// weak point bursts as a hero's ram would burst it; the boss loses a hit
// point, is knocked back and the pad goes to the other hero. The last attack
// is at one hit point, so its burst is the defeat.
struct Last2FightDriver {
    struct Step {
        float power;
        std::uint8_t index; // the pattern index before the pick
        int mode;
    };
    static constexpr Step kSteps[8] = {{6, 255, 5}, {5, 255, 8}, {5, 0, 6}, {4, 255, 9},
                                       {4, 0, 7},   {3, 255, 10}, {2, 255, 11}, {1, 255, 12}};
    std::set<int> modes;
    std::set<int> weakModes;
    int step = 0;
    int swaps = 0;
    int lastActive = -1;
    int frameInMode = 0;
    int lastMode = -1;
    bool cleared = false;
    bool bothHeroes = false;
    // How far each hero flew while it was the active one.
    float flown[2] = {};
    qzVector from[2] = {};
    void operator()(int) {
        if (StageClearGuard[0] || StageClearGuard[1]) cleared = true;
        Task* boss = LastBoss2Task;
        LastBoss2Extra* x = LastBoss2ExtraOf(boss);
        float* power = LastBoss2PowerOf(boss);
        if (!x || !power) return;
        if (PlayerTasks[0] && PlayerTasks[1]) bothHeroes = true;
        // Rings keep the heroes flying.
        PlayerRings[0] = PlayerRings[1] = 50;
        const int mode = boss->entity->mode;
        modes.insert(mode);
        frameInMode = mode == lastMode ? frameInMode + 1 : 0;
        lastMode = mode;
        const int active = BL2Active();
        if (lastActive >= 0 && active != lastActive) ++swaps;
        if (active != lastActive && PlayerEntities[active]) from[active] = PlayerEntities[active]->pos;
        lastActive = active;
        if (const EntityData* hero = PlayerEntities[active]; hero && !BL2Swapping()) {
            const float dx = hero->pos.x - from[active].x, dy = hero->pos.y - from[active].y,
                        dz = hero->pos.z - from[active].z;
            flown[active] = std::max(flown[active], std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        if (x->weakPoint) weakModes.insert(x->weakPoint->entity->mode);
        if (BL2Swapping() || x->holding) return;
        if (mode == kBL2Pick && boss->entity->command == 1 && boss->entity->counter == 2 && step < 8) {
            *power = kSteps[step].power;
            // The pick takes the byte after the index (255: the row's first).
            x->patternIndex = kSteps[step].index;
        }
        // 100 frames into the attack, once the weak point pulses, the active
        // hero, made invincible (its body's attack at the top level), is put
        // on it: its touch bursts the weak point as a ram does.
        Task* weak = x->weakPoint;
        EntityData* hero = PlayerEntities[active];
        PlayerWork* work = PlayerWorks[active];
        if (step < 8 && mode == kSteps[step].mode && frameInMode >= 100 && weak && hero && work &&
            weak->entity->mode == kWeakPulse && !(weak->entity->flags & 0x4)) {
            hero->pos = weak->entity->pos;
            work->powerUpFlags |= kPowerInvincible;
        }
        if (step < 8 && mode == kSteps[step].mode && weak && (weak->entity->flags & 0x4)) {
            if (work) work->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
            ++step;
        }
    }
};

TEST(BossLast2Run, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = Last2Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> modes;
    int players = 0;
    int introFrames = 0;
    int titleClosing = -1; // whether the card was closing when the intro ended
    bool weakIsChild = false;
    rig->Watch([&](int) {
        players = (PlayerTasks[0] ? 1 : 0) + (PlayerTasks[1] ? 1 : 0);
        Task* boss = LastBoss2Task;
        if (!boss) {
            introFrames = 0;
            return;
        }
        modes.insert(boss->entity->mode);
        if (const LastBoss2Extra* x = LastBoss2ExtraOf(boss); x && x->weakPoint)
            weakIsChild = x->weakPoint->parent == boss;
        // The intro cut short while the title card is still up: the boss's
        // end of the intro closes the card through the card's own fields.
        if (boss->entity->mode == kBL2Intro && boss->entity->command == 1 && ++introFrames == 30)
            if (MotionCtrl* m = LastBoss2MotionOf(boss)) MotionCtrlFrameSet(m, 139.0f);
        if (boss->entity->mode != kBL2Intro && titleClosing < 0)
            titleClosing = CurrentBossTitle ? BossTitleIsClosing() : 0;
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) run = rig->Run(kLast2Stage, kCharVexon, "30 press A\n60 hold 60 UP\n", 900);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 900);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_EQ(players, 2) << "both super-form heroes are in play";
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_TRUE(modes.count(kBL2Intro));
    EXPECT_TRUE(modes.count(kBL2Pick)) << "the intro did not end";
    EXPECT_EQ(titleClosing, 1) << "the end of the intro did not close the title card";
    EXPECT_TRUE(weakIsChild) << "the boss's record does not hold its weak point";
    EXPECT_EQ(LastBoss2Task, nullptr) << "the boss outlived the stage";
    EXPECT_EQ(PlayersManager, nullptr) << "the players manager outlived the stage";
    EXPECT_EQ(StarFieldTask, nullptr) << "the star field outlived the stage";
}

// Holds the stick up for most of every second, so whichever hero is active
// flies.
std::string FlyingScript(int frames) {
    std::string script = "30 press A\n";
    for (int f = 60; f < frames; f += 60) script += std::to_string(f) + " hold 40 UP\n";
    return script;
}

TEST(BossLast2Run, ReachesEveryModeBothHeroesTheDefeatAndTheClearTwiceAlike) {
    auto rig = Last2Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    constexpr int kFrames = 12000;
    testsupport::StageRunReport runs[2];
    Last2FightDriver drivers[2];
    for (int i = 0; i < 2; ++i) {
        Last2FightDriver& driver = drivers[i];
        rig->Watch([&](int frame) { driver(frame); });
        runs[i] = rig->Run(kLast2Stage, kCharVexon, FlyingScript(kFrames), kFrames);
        rig->Watch({});
    }
    for (int i = 0; i < 2; ++i) {
        const Last2FightDriver& d = drivers[i];
        ASSERT_TRUE(runs[i].entered);
        EXPECT_EQ(runs[i].errors, 0);
        EXPECT_TRUE(d.bothHeroes);
        for (const int mode : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            EXPECT_TRUE(d.modes.count(mode)) << "mode " << mode << " never reached (step " << d.step << ")";
        for (const int mode : {kWeakGrow, kWeakPulse, kWeakShrink, kWeakBurst})
            EXPECT_TRUE(d.weakModes.count(mode)) << "the weak point never went through mode " << mode;
        // Seven lost hit points before the last: seven hand-overs.
        EXPECT_EQ(d.swaps, 7);
        EXPECT_GT(d.flown[0], 50.0f) << "the lead hero did not fly under the pad";
        EXPECT_GT(d.flown[1], 50.0f) << "the rival did not fly under the pad";
        EXPECT_TRUE(d.cleared) << "the defeat did not clear the stage";
        EXPECT_LT(runs[i].frames, kFrames) << "the play did not end after the clear";
    }
    EXPECT_EQ(runs[0].frames, runs[1].frames);
    EXPECT_TRUE(runs[0].state == runs[1].state) << "the same fight played twice ended apart";
}

// The final story's last episode from its first phase on: phase 1 (stage 65)
// with the rival, the events between, phase 2 (stage 66) with both super
// forms, and the events that follow, to the script's end. The fights are cut
// short: each boss is at one hit point and its weak point bursts as soon as
// its intro is over.
TEST(BossLast2Run, TheLastEpisodePlaysBothPhasesAndWhatFollows) {
    auto rig = Last2Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t keptKind = StoryKind, keptStep = StoryStep;
    constexpr int kFirstPhaseStep = 3, kLastStep = 7;
    ASSERT_EQ(StoryScriptStep(3, kFirstPhaseStep)->stage, 65);
    ASSERT_EQ(StoryScriptStep(3, kFirstPhaseStep + 2)->stage, 66);
    ASSERT_EQ(StoryScriptLength(3), kLastStep + 1);
    const double keptMs = QXVTimer_GetInstance()->currentMs;
    StoryKind = 3;
    StoryStep = kFirstPhaseStep;
    GameMode = kModeStoryStep;
    ASSERT_TRUE(FrameScriptParse("30 press A\n"));
    bool first = false, second = false, secondCleared = false;
    int stepAfterSecond = -1;
    for (long frame = 0; frame < 30000 && StoryStep < kLastStep; ++frame) {
        FrameScriptFrameSet(frame);
        PlayerRings[0] = PlayerRings[1] = 50;
        if (BL1Machine* m = LastBoss1MachineOf(LastBoss1Task)) {
            first = true;
            if (m->mode == kBL1Intro && m->step == 1 && m->timer > 1) m->timer = 1;
            if (m->mode != kBL1Intro && m->mode != kBL1Hurt && m->mode != kBL1Defeat)
                if (Task* w = LastBoss1WeakPoint()) {
                    m->power = 1.0f;
                    w->entity->flags |= 0x4;
                }
        }
        if (Task* boss = LastBoss2Task) {
            second = true;
            LastBoss2Extra* x = LastBoss2ExtraOf(boss);
            if (boss->entity->mode == kBL2Pick && x && x->weakPoint && LastBoss2IsDown() == 0) {
                *LastBoss2PowerOf(boss) = 1.0f;
                x->weakPoint->entity->flags |= 0x4;
            }
            if (StageClearGuard[0] || StageClearGuard[1]) secondCleared = true;
        }
        if (secondCleared && stepAfterSecond < 0 && !LastBoss2Task) stepAfterSecond = StoryStep;
        // The events' closing wait counts wall-clock time, which the rig's
        // frames do not take: the clock moves a frame's time a frame.
        QXVTimer_GetInstance()->currentMs += 1000.0 / 60.0;
        AppServicesGet().frame();
    }
    FrameScriptClear();
    EXPECT_TRUE(first) << "the first phase was not played";
    EXPECT_TRUE(second) << "the second phase was not played";
    EXPECT_TRUE(secondCleared) << "the second phase was not cleared";
    EXPECT_GE(stepAfterSecond, kFirstPhaseStep + 2);
    EXPECT_EQ(StoryStep, kLastStep) << "the events after the second phase did not play";
    for (long frame = 0; frame < 30; ++frame) AppServicesGet().frame();
    StoryKind = keptKind;
    StoryStep = keptStep;
    QXVTimer_GetInstance()->currentMs = keptMs;
}

TEST(BossLast2Run, PictureOfTheFightOnTheOpenGlDevice) {
    auto rig = Last2Rig(platform::gpu::Backend::OpenGL, 480, 360);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_last2.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(kLast2Stage, kCharVexon, "30 press A\n700 hold 30 UP\n760 shot " + picture + "\n", 765);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace

namespace {

// After the intro the pick is set to the two-beam cannon (hit points 3, the
// row's first byte); the node points the drawing captures are watched.
struct Last2CannonDriver {
    int cannonFrom = -1;
    float lowest = 1e9f, highest = -1e9f; // node 7's height while the boss bobs
    void operator()(int frame) {
        Task* boss = LastBoss2Task;
        LastBoss2Extra* x = LastBoss2ExtraOf(boss);
        float* power = LastBoss2PowerOf(boss);
        if (!x || !power) return;
        PlayerRings[0] = PlayerRings[1] = 50;
        const int mode = boss->entity->mode;
        if (mode == kBL2Pick && boss->entity->command == 1 && boss->entity->counter == 2) {
            *power = 3.0f;
            x->patternIndex = 255;
        }
        if (mode == 10 && cannonFrom < 0) cannonFrom = frame;
        if (mode != kBL2Intro) {
            lowest = std::min(lowest, LastBoss2NodePoints[7].y);
            highest = std::max(highest, LastBoss2NodePoints[7].y);
        }
    }
};

TEST(BossLast2Run, PictureOfACannonSweepAndTheBodyPointsFollowingTheMotion) {
    auto rig = Last2Rig(platform::gpu::Backend::OpenGL, 480, 360);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_last2_cannon.png";
    std::filesystem::remove(picture);
    Last2CannonDriver driver;
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(kLast2Stage, kCharVexon, "30 press A\n900 shot " + picture + "\n", 905);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_GT(driver.cannonFrom, 0) << "the two-beam cannon never started";
    ASSERT_LT(driver.cannonFrom, 800);
    // The idle motion bobs the body 12 up and down: the captured node rides it.
    EXPECT_GT(driver.highest - driver.lowest, 10.0f) << "the node points stayed at rest";
    const testsupport::PngPicture shot = testsupport::PngRead(picture);
    ASSERT_TRUE(shot.ok);
    int beam = 0;
    for (int y = shot.height / 6; y < shot.height * 5 / 6; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t c = shot.At(x, y);
            if ((c >> 16 & 0xFF) < 140 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200) ++beam;
        }
    EXPECT_GT(beam, 1500) << "the two beams sweeping across the picture";
}

} // namespace

namespace {

// The active hero rises on A (its boost flame behind it), then hovers while
// the play frame is set past the aura's start (its shell around it); the
// flame's orange and the shell's grey are counted in the two pictures.
struct Last2AuraDriver {
    int auraFrom = 0;
    int auraNextFrom = 0;
    bool rose = false;
    bool flagged = false;
    void operator()(int frame) {
        PlayerRings[0] = PlayerRings[1] = 50;
        const int active = BL2Active();
        const EntityData* hero = active >= 0 && active < 2 ? PlayerEntities[active] : nullptr;
        if (hero && (hero->action == 61 || hero->action == 63)) rose = true;
        if (hero && (hero->flags & 0x400)) flagged = true;
        // 1600 frames past the start: grey 128 + 1600 x 255 / 18000 = 150.
        if (auraFrom > 0 && frame >= auraFrom) PlayFrameCount = kSuperAuraFrame + 1600;
        // Eight play frames on: the shell's frame animation shows its other
        // picture (its grey level is the same, 150).
        if (auraNextFrom > 0 && frame >= auraNextFrom) PlayFrameCount = kSuperAuraFrame + 1608;
    }
};

int Last2CountPixels(const testsupport::PngPicture& shot, bool (*test)(int r, int g, int b)) {
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t c = shot.At(x, y);
            if (test(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF))) ++n;
        }
    return n;
}

bool Last2FlameOrange(int r, int g, int b) { return r > 200 && g > 90 && g < 170 && b < 90; }
bool Last2ShellGrey(int r, int g, int b) {
    return std::abs(r - g) < 6 && std::abs(g - b) < 6 && r > 135 && r < 165;
}

// The mean of one channel (16 red, 8 green, 0 blue) over the pixels that
// pass the test; -1 without any.
double Last2MeanOf(const testsupport::PngPicture& shot, bool (*test)(int r, int g, int b), int shift) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t c = shot.At(x, y);
            if (!test(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)))
                continue;
            sum += static_cast<double>(c >> shift & 0xFF);
            ++n;
        }
    return n ? sum / n : -1.0;
}

TEST(BossLast2Run, PicturesOfTheBoostFlameAndTheAuraShell) {
    auto rig = Last2Rig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string flamePicture = folder + "/boss_last2_flame.png";
    const std::string calmPicture = folder + "/boss_last2_calm.png";
    const std::string auraPicture = folder + "/boss_last2_aura.png";
    const std::string flameNextPicture = folder + "/boss_last2_flame_next.png";
    const std::string auraNextPicture = folder + "/boss_last2_aura_next.png";
    for (const std::string& p : {flamePicture, calmPicture, auraPicture, flameNextPicture, auraNextPicture})
        std::filesystem::remove(p);
    Last2AuraDriver driver;
    driver.auraFrom = 760;
    driver.auraNextFrom = 785;
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(
        kLast2Stage, kCharVexon,
        "30 press A\n720 shot " + calmPicture + "\n722 hold 30 A\n728 shot " + flamePicture + "\n730 shot " + flameNextPicture +
            "\n780 shot " + auraPicture + "\n787 shot " + auraNextPicture + "\n",
        790);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(driver.rose) << "A never made the hero rise";
    EXPECT_TRUE(driver.flagged);
    const testsupport::PngPicture flame = testsupport::PngRead(flamePicture);
    const testsupport::PngPicture calm = testsupport::PngRead(calmPicture);
    const testsupport::PngPicture aura = testsupport::PngRead(auraPicture);
    ASSERT_TRUE(flame.ok && calm.ok && aura.ok);
    const int flameOrange = Last2CountPixels(flame, Last2FlameOrange);
    const int calmOrange = Last2CountPixels(calm, Last2FlameOrange);
    EXPECT_GT(flameOrange, 20) << "the boost flame while rising";
    EXPECT_GT(flameOrange, calmOrange + 20) << "no flame once the hero hovers again";
    const int calmGrey = Last2CountPixels(calm, Last2ShellGrey);
    const int auraGrey = Last2CountPixels(aura, Last2ShellGrey);
    EXPECT_GT(auraGrey, calmGrey + 200) << "the aura shell in its grey around the hero";
    // The frame animations: the flame's picture steps every second play
    // frame (white, then a warm yellow that takes green from its orange),
    // the shell's every eighth (white, then a light grey: 150 becomes 136).
    const testsupport::PngPicture flameNext = testsupport::PngRead(flameNextPicture);
    const testsupport::PngPicture auraNext = testsupport::PngRead(auraNextPicture);
    ASSERT_TRUE(flameNext.ok && auraNext.ok);
    const double flameGreen = Last2MeanOf(flame, Last2FlameOrange, 8);
    const double flameNextGreen = Last2MeanOf(flameNext, Last2FlameOrange, 8);
    ASSERT_GE(flameGreen, 0.0);
    ASSERT_GE(flameNextGreen, 0.0) << "no flame two frames on";
    EXPECT_GT(std::abs(flameGreen - flameNextGreen), 8.0) << "the boost flame did not step its frame animation";
    const auto shellOrDimmer = [](int r, int g, int b) {
        return std::abs(r - g) < 6 && std::abs(g - b) < 6 && r > 125 && r < 165;
    };
    const double shellGrey = Last2MeanOf(aura, shellOrDimmer, 16);
    const double shellNextGrey = Last2MeanOf(auraNext, shellOrDimmer, 16);
    EXPECT_GT(shellGrey - shellNextGrey, 8.0) << "the aura shell did not step its frame animation";
}

} // namespace

namespace {

// The fight's first attack, the orbs of kind 0, as it comes: a volley in the
// air; then a contact (the active hero put into the body where node 7's
// shape rides it); then the weak point burst by the lead hero, the pad
// handed to the rival and the stick held: the rival flies (the take-off row
// blends on into his flight loop) with his jet flames burning; once he
// hovers again the play is moved on to the frame the sky is fully red.
struct Last2PicturesDriver {
    int volleyFrame = 0;
    int contactFrame = 0;
    int burstFrom = 0;
    int flameFrame = 0;
    int redFrom = 0;
    int thrownAtVolley = 0;  // orbs of the group thrown by the volley's frame
    bool contact = false;    // the contact effect's shield stood
    int rivalRow = -1;       // the rival's motion row on the flame frame
    int rivalAction = -1;
    int swappedAt = -1;
    void operator()(int frame) {
        PlayerRings[0] = PlayerRings[1] = 50;
        Task* boss = LastBoss2Task;
        LastBoss2Extra* x = LastBoss2ExtraOf(boss);
        if (!x) return;
        if (frame == volleyFrame && x->orbGroup)
            thrownAtVolley = OrbGroupTotal(x->orbGroup) - OrbGroupLeft(x->orbGroup);
        const int active = BL2Active();
        EntityData* hero = PlayerEntities[active];
        if (frame == contactFrame && hero) hero->pos = LastBoss2NodePoints[7];
        if (frame > contactFrame && frame < contactFrame + 20 && BL1DefendShield()) contact = true;
        Task* weak = x->weakPoint;
        PlayerWork* work = PlayerWorks[active];
        if (frame >= burstFrom && active == 0 && !BL2Swapping() && weak && hero && work &&
            weak->entity->mode == kWeakPulse && !(weak->entity->flags & 0x4)) {
            hero->pos = weak->entity->pos;
            work->powerUpFlags |= kPowerInvincible;
        }
        if (active == 1 && swappedAt < 0) {
            swappedAt = frame;
            if (PlayerWorks[0]) PlayerWorks[0]->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
        }
        if (frame == flameFrame && PlayerWorks[1] && PlayerEntities[1]) {
            rivalRow = PlayerWorks[1]->motion.currentEntry;
            rivalAction = PlayerEntities[1]->action;
        }
        if (redFrom > 0 && frame == redFrom) StageFrameCounter = 18000;
    }
};

int Last2Count(const testsupport::PngPicture& shot, bool (*test)(int r, int g, int b), int top = 0, int bottom = 0) {
    int n = 0;
    for (int y = top; y < (bottom ? bottom : shot.height); ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t c = shot.At(x, y);
            if (test(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF))) ++n;
        }
    return n;
}
bool Last2OrbPink(int r, int g, int b) { return r > 200 && g > 70 && g < 130 && b > 110 && b < 180; }
bool Last2ShieldBlue(int r, int g, int b) { return b > 200 && g > 150 && r > 90 && r < 200; }
bool Last2SkyRed(int r, int g, int b) { return r > 50 && r < 80 && g < 12 && b < 12; }

TEST(BossLast2Run, PicturesOfAnOrbVolleyAContactTheRivalsJetFlamesAndTheRedSky) {
    auto rig = Last2Rig(platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string volley = folder + "/boss_last2_orbs.png", before = folder + "/boss_last2_before_contact.png",
                      contact = folder + "/boss_last2_contact.png", jets = folder + "/boss_last2_jets.png",
                      hover = folder + "/boss_last2_hover.png", red = folder + "/boss_last2_red_sky.png";
    for (const std::string& f : {volley, before, contact, jets, hover, red}) std::filesystem::remove(f);
    Last2PicturesDriver driver;
    driver.volleyFrame = 880;
    driver.contactFrame = 1000;
    driver.burstFrom = 1100;
    driver.flameFrame = 2100;
    driver.redFrom = 2420;
    // The script's frames count from the entry, a frame ahead of the play's.
    const std::string later = "2101 shot " + jets + "\n2401 shot " + hover + "\n2431 shot " + red + "\n";
    const std::string script = "30 press A\n881 shot " + volley + "\n999 shot " + before + "\n1009 shot " + contact +
                               "\n" + later;
    rig->Watch([&](int frame) {
        driver(frame);
        // From 2001 for 200 frames the rival flies -z: the stick that runs
        // there as the camera shows it, a frame at a time, the later shots
        // kept.
        const long next = FrameScriptFrame() + 1;
        if (next >= 2001 && next < 2201)
            FrameScriptParse(std::to_string(next) + " hold 1 " +
                             testsupport::SteerToward(0.0f, -1.0f, CameraViews[0]) + "\n" + later);
    });
    const testsupport::StageRunReport run = rig->Run(kLast2Stage, kCharVexon, script, 2435);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_GE(driver.thrownAtVolley, 3) << "no volley in the air";
    EXPECT_TRUE(driver.contact) << "the hero in the body made no contact effect";
    // The hand-over is over well before the stick is held at 2000.
    ASSERT_GT(driver.swappedAt, 0) << "the pad never went to the rival";
    ASSERT_LT(driver.swappedAt, 1900);
    EXPECT_EQ(driver.rivalAction, 60) << "the rival did not fly on the stick";
    EXPECT_EQ(driver.rivalRow, 8) << "the rival's take-off did not run on into his flight loop";
    const testsupport::PngPicture orbs = testsupport::PngRead(volley), quiet = testsupport::PngRead(before),
                                  touched = testsupport::PngRead(contact), flying = testsupport::PngRead(jets),
                                  calm = testsupport::PngRead(hover), sky = testsupport::PngRead(red);
    ASSERT_TRUE(orbs.ok && quiet.ok && touched.ok && flying.ok && calm.ok && sky.ok);
    // Below the HUD's top rows and above its bottom ones.
    const int top = orbs.height / 6, bottom = orbs.height * 5 / 6;
    EXPECT_GT(Last2Count(orbs, Last2OrbPink, top, bottom), 150) << "the orbs of the volley";
    EXPECT_GT(Last2Count(touched, Last2ShieldBlue, top, bottom), Last2Count(quiet, Last2ShieldBlue, top, bottom) + 100)
        << "the shield ripple at the contact";
    const int jetOrange = Last2Count(flying, Last2FlameOrange, top, bottom);
    const int calmOrange = Last2Count(calm, Last2FlameOrange, top, bottom);
    EXPECT_GT(jetOrange, calmOrange + 10) << "the rival's jet flames while he flies";
    // The empty sky: black before the fight has lasted two minutes, then the
    // far rectangle's dark red (0x40, 0, 0) added to it.
    EXPECT_EQ(Last2Count(calm, Last2SkyRed), 0);
    EXPECT_GT(Last2Count(sky, Last2SkyRed), sky.width * sky.height / 4) << "the sky did not redden";
}

} // namespace
