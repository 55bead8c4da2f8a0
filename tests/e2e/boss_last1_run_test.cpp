// The final boss's first phase played as a player plays it: stage 65 entered
// through the game-mode machine, the intro, then every mode of the boss's
// machine (its timers, power and the weak point's hit set from the test
// where play would take minutes), the defeat (player 1 made invulnerable for
// its knock-back) and the stage clear that hands
// on to the second phase; the same script played twice ends in the same
// state; then a picture, once the intro is over, with the boss, the water and the arena in view
// ("boss_last1.png" in the build folder); and pictures of an orb volley and
// of a contact ("boss_last1_orbs.png", "boss_last1_contact.png"), checked
// for the orbs' models, the throws' glows and the shield ripple.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "port/frame_script.h"
#include "port/sound/se_manager.h"
#include "src/BossLast1/bl1_camera.h"
#include "src/BossLast1/bl1_ikura.h"
#include "src/BossLast1/boss_l1.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/stage_kit/last_boss/bl1_defend.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

constexpr int kLast1Stage = 65;

std::unique_ptr<testsupport::StageRunRig> Last1Rig(platform::gpu::Backend backend, int width = 160, int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend,
                                                          width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

// Drives the fight through its modes: the walk's timer cut short, player 1
// set by the mouth for the close turn, a pause asked, the glide path's
// timer cut short, the powers whose patterns hold the energy and orb
// attacks, hits on the weak point, and at last the defeat.
struct Last1FightDriver {
    std::set<int> modes;
    int phase = 0;
    int frameInMode = 0;
    int lastMode = -1;
    bool cleared = false;
    int invulnerable = 0; // player 1's longest invulnerability seen in the defeat
    // The defeat's voices: the longest hold of sound 13 on the boss, and the
    // pitches of sound 17 on its second owner (boss + 1) with their holds.
    int defeatHold13 = 0;
    std::set<int> secondPitches;
    int secondHold17 = 0;
    void Voices(const Task* boss) {
        if (!SeState) return;
        for (const SeVoice& v : SeState->voices) {
            if (v.owner == boss && v.id == 13) defeatHold13 = std::max<int>(defeatHold13, v.timer);
            if (v.owner == reinterpret_cast<const char*>(boss) + 1 && v.id == 17) {
                secondPitches.insert(v.pitch);
                secondHold17 = std::max<int>(secondHold17, v.timer);
            }
        }
    }
    void Hit() {
        if (Task* w = LastBoss1WeakPoint()) w->entity->flags |= 0x4;
    }
    void operator()(int) {
        if (StageClearGuard[0]) cleared = true;
        BL1Machine* m = LastBoss1MachineOf(LastBoss1Task);
        if (!m) return;
        modes.insert(m->mode);
        frameInMode = m->mode == lastMode ? frameInMode + 1 : 0;
        lastMode = m->mode;
        EntityData* p = PlayerEntities[0];
        if (p && m->mode == kBL1Defeat) invulnerable = std::max<int>(invulnerable, p->counter);
        if (m->mode == kBL1Defeat) Voices(LastBoss1Task);
        // Rings keep the player standing through the boss's blows.
        PlayerRings[0] = 50;
        switch (phase) {
        case 0: // the intro ends at once
            if (m->mode == kBL1Intro && m->step == 1 && m->timer > 1) m->timer = 1;
            if (m->mode == kBL1Walk && frameInMode > 30) phase = 1;
            break;
        case 1: // by the mouth: the close turn
            if (p && m->mode == kBL1Walk) p->pos = LastBoss1Nodes[7];
            if (modes.count(kBL1Turn)) {
                if (p) p->pos = {0.0f, 10.0f, 200.0f};
                m->pauseRequest = true;
                phase = 2;
            }
            break;
        case 2: // after the pause, the walk's timer runs out: the glide path
            if (m->mode == kBL1Walk && m->timer > 1) m->timer = 1;
            if (m->mode == kBL1Glide && frameInMode > 60) {
                if (m->timer > 1) m->timer = 1;
                phase = 3;
            }
            break;
        case 3: // power 5: walk, energy, glide
            if (m->mode == kBL1Walk) {
                m->power = 5.0f;
                if (m->timer > 1) m->timer = 1;
            }
            if (m->mode == kBL1Energy) phase = 4;
            break;
        case 4: // a hit during the energy attack
            if (m->mode == kBL1Energy && frameInMode > 40) {
                Hit();
                phase = 5;
            }
            break;
        case 5: // power 3 after the hurt: walk, energy, orbs
            if (m->mode == kBL1Walk) {
                m->power = 3.0f;
                m->patternStep = 1; // the next pick is the orbs
                if (m->timer > 1) m->timer = 1;
            }
            if (m->mode == kBL1Orbs && frameInMode > 400) phase = 6;
            break;
        default: // the last hit
            if (m->mode != kBL1Hurt && m->mode != kBL1Defeat) {
                m->power = 1.0f;
                Hit();
            }
            break;
        }
    }
};

TEST(BossLast1Run, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = Last1Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> modes;
    rig->Watch([&](int) {
        if (BL1Machine* m = LastBoss1MachineOf(LastBoss1Task)) modes.insert(m->mode);
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) run = rig->Run(kLast1Stage, kCharVexon, "30 press A\n60 hold 60 LEFT\n", 300);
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
    EXPECT_TRUE(modes.count(kBL1Intro));
    EXPECT_EQ(LastBoss1Task, nullptr) << "the boss outlived the stage";
}

TEST(BossLast1Run, ReachesEveryModeTheDefeatAndTheClearTwiceAlike) {
    auto rig = Last1Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    testsupport::StageRunReport runs[2];
    Last1FightDriver drivers[2];
    for (int i = 0; i < 2; ++i) {
        Last1FightDriver& driver = drivers[i];
        rig->Watch([&](int frame) { driver(frame); });
        runs[i] = rig->Run(kLast1Stage, kCharVexon, "30 press A\n", 9000);
        rig->Watch({});
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(runs[i].entered);
        EXPECT_EQ(runs[i].errors, 0);
        for (const int mode : {kBL1Intro, kBL1Walk, kBL1Turn, kBL1Energy, kBL1Glide, kBL1Orbs, kBL1Hurt, kBL1Pause,
                               kBL1Defeat})
            EXPECT_TRUE(drivers[i].modes.count(mode)) << "mode " << mode << " never reached (phase " << drivers[i].phase << ")";
        EXPECT_TRUE(drivers[i].cleared) << "the defeat did not clear the stage for the hand-over";
        // The defeat's knock-back cannot hurt: 300 frames of invulnerability
        // (counted down from the frame it is given).
        EXPECT_GE(drivers[i].invulnerable, 295);
        EXPECT_LE(drivers[i].invulnerable, 300);
        // Its sounds are held: 13 on the boss for 300 frames, the second
        // voice's 17 for 240, pitched 0x2000 and then 0x3FFF.
        EXPECT_GT(drivers[i].defeatHold13, 240);
        EXPECT_LE(drivers[i].defeatHold13, 301);
        EXPECT_GT(drivers[i].secondHold17, 200);
        EXPECT_LE(drivers[i].secondHold17, 241);
        EXPECT_TRUE(drivers[i].secondPitches.count(0x2000) && drivers[i].secondPitches.count(0x3FFF));
        EXPECT_LT(runs[i].frames, 9000) << "the play did not end after the clear";
    }
    EXPECT_EQ(runs[0].frames, runs[1].frames);
    EXPECT_TRUE(runs[0].state == runs[1].state) << "the same fight played twice ended apart";
}

TEST(BossLast1Run, PictureOfTheArenaOnTheOpenGlDevice) {
    auto rig = Last1Rig(platform::gpu::Backend::OpenGL, 480, 360);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/boss_last1.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->Run(kLast1Stage, kCharVexon, "30 press A\n560 shot " + picture + "\n", 565);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace

namespace {

// Straight to the orb attack after the intro (power 3, the pattern's next
// pick the orbs, player 1 put in front of the boss so that the orbs of its
// sector are thrown) and, once the spawner throws, a throw every 6 frames so
// a volley is in the air; at `contactFrame` a contact effect where player 1
// would meet the body ahead of it, facing back at it.
struct Last1PictureDriver {
    int contactFrame = 0;
    int thrown = 0;    // orbs in the air on the volley's frame
    int volleyFrame = 0;
    void operator()(int frame) {
        BL1Machine* m = LastBoss1MachineOf(LastBoss1Task);
        EntityData* p = PlayerEntities[0];
        if (!m || !p) return;
        PlayerRings[0] = 50;
        if (m->mode == kBL1Intro && m->step == 1 && m->timer > 1) m->timer = 1;
        if (m->mode == kBL1Walk && frame < contactFrame) {
            m->power = 3.0f;
            m->patternStep = 1;
            if (m->timer > 1) m->timer = 1;
        }
        if (m->mode == kBL1Orbs && m->step == 1) p->pos = {0.0f, 0.0f, 120.0f};
        if (Task* s = LastBoss1AttackTask(); s && m->mode == kBL1Orbs && s->entity->mode == kBL1OrbsLaunch) {
            if (s->entity->counter > 6) s->entity->counter = 6;
            if (frame == volleyFrame) {
                Task* first = s->firstChild;
                for (Task* t = first; t; t = t->next == first ? nullptr : t->next) thrown += t->entity->mode == 3;
            }
        }
        if (frame == contactFrame && CameraViews[0]) {
            const qzVector c = CameraViews[0]->position;
            qzVector ahead = {p->pos.x - c.x, 0.0f, p->pos.z - c.z};
            const float l = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
            if (l > 0.0f) ahead = {ahead.x / l, 0.0f, ahead.z / l};
            const qzVector at = {p->pos.x + 30.0f * ahead.x, p->pos.y + 15.0f, p->pos.z + 30.0f * ahead.z};
            const qzVector back = {-ahead.x, 0.0f, -ahead.z};
            BL1DefendCtlCreate(at, &back);
        }
    }
};

// Pixels of the picture of each kind below the HUD's top rows and above its
// bottom ones: the orbs' pink, the bright glows (puffs and rings) and the
// shield's pale blue.
struct EffectPixels {
    int orb = 0, bright = 0, shield = 0;
};
EffectPixels CountEffectPixels(const testsupport::PngPicture& picture) {
    EffectPixels n;
    for (int y = picture.height / 6; y < picture.height * 5 / 6; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y);
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (r > 200 && g > 60 && g < 150 && b > 90 && b < 190) ++n.orb;
            if (r > 210 && g > 210 && b > 180) ++n.bright;
            if (b > 200 && g > 150 && r > 90 && r < 200) ++n.shield;
        }
    return n;
}

TEST(BossLast1Run, PicturesOfAnOrbVolleyAndAContact) {
    auto rig = Last1Rig(platform::gpu::Backend::OpenGL, 480, 360);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string volley = folder + "/boss_last1_orbs.png";
    const std::string before = folder + "/boss_last1_before_contact.png";
    const std::string contact = folder + "/boss_last1_contact.png";
    for (const std::string& f : {volley, before, contact}) std::filesystem::remove(f);
    Last1PictureDriver driver;
    driver.volleyFrame = 700;
    driver.contactFrame = 1000;
    // The script's frames count from the entry, a frame ahead of the play's.
    const std::string script = "30 press A\n701 shot " + volley + "\n999 shot " + before + "\n1011 shot " + contact + "\n";
    rig->Watch([&](int frame) { driver(frame); });
    const testsupport::StageRunReport run = rig->Run(kLast1Stage, kCharVexon, script, 1015);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_GE(driver.thrown, 4) << "no volley in the air";
    const testsupport::PngPicture orbs = testsupport::PngRead(volley);
    const testsupport::PngPicture quiet = testsupport::PngRead(before);
    const testsupport::PngPicture touched = testsupport::PngRead(contact);
    ASSERT_TRUE(orbs.ok && quiet.ok && touched.ok);
    const EffectPixels v = CountEffectPixels(orbs), q = CountEffectPixels(quiet), t = CountEffectPixels(touched);
    EXPECT_GT(v.orb, 500) << "the orbs' two models";
    EXPECT_GT(v.bright, 100) << "the puffs and rings of the throws";
    // The sparks are a few pixels each (a 32-pixel part at a tenth of its
    // size); the shield ripple is what a picture shows of a contact.
    EXPECT_GT(t.shield, q.shield + 300) << "the shield ripple at the contact";
}

} // namespace

namespace {

// The boss-point camera's task follows player 1 from the fight's start: once
// its blend-in is over it stands the back distance behind player 1 (40 along
// the line from the target point, 15 up: about 42.7 away, more where the
// ground lifts it), and camera 0 looks from where the task stands (within
// the easing of its level's relative adjustment while player 1 walks).
TEST(BossLast1Run, TheBossPointCameraStandsBehindPlayerOne) {
    auto rig = Last1Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    int seen = 0, frames = 0, introEnd = -1;
    float nearest = 1e9f, farthest = 0.0f, cameraGap = 0.0f;
    rig->Watch([&](int frame) {
        // Player 1 walks -x for 60 frames from program frame 650: the stick
        // that runs there as the camera shows it, a frame at a time.
        const long next = FrameScriptFrame() + 1;
        if (next >= 650 && next < 710)
            testsupport::ScriptNextFrame("hold 1 " + testsupport::SteerToward(-1.0f, 0.0f, CameraViews[0]));
        const Task* point = BL1BossPointTask();
        const EntityData* p = PlayerEntities[0];
        if (!point || !p) return;
        ++seen;
        BL1Machine* m = LastBoss1MachineOf(LastBoss1Task);
        if (frame < 200 || !m || m->mode == kBL1Intro) return;
        if (introEnd < 0) introEnd = frame;
        ++frames;
        const qzVector& q = point->entity->pos;
        const float d = std::sqrt((q.x - p->pos.x) * (q.x - p->pos.x) + (q.y - p->pos.y) * (q.y - p->pos.y) +
                                  (q.z - p->pos.z) * (q.z - p->pos.z));
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        // The camera level's relative adjustment eases the view in from where
        // the intro's motion left it.
        if (CameraViews[0] && frame > introEnd + 80) {
            const qzVector& c = CameraViews[0]->position;
            cameraGap = std::max(cameraGap, std::sqrt((c.x - q.x) * (c.x - q.x) + (c.y - q.y) * (c.y - q.y) +
                                                      (c.z - q.z) * (c.z - q.z)));
        }
    });
    const testsupport::StageRunReport run = rig->Run(kLast1Stage, kCharVexon, "30 press A\n", 900);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_GT(seen, 300) << "no boss-point task through the fight";
    ASSERT_GT(frames, 50) << "the intro never ended";
    EXPECT_GT(nearest, 40.0f);
    EXPECT_LT(farthest, 60.0f);
    EXPECT_LT(cameraGap, 15.0f) << "camera 0 is not where the boss-point task stands";
    EXPECT_EQ(BL1BossPointTask(), nullptr) << "the task outlived the stage";
}

} // namespace
