// A karate bout played from the lobby: the karate hall entered as the stadium
// enters it (pet stage kind 10), the entry menu, the creature select (the
// demo garden's child), the course menu and the ready step passed with pad
// presses, the fight run, and the bout then read back from the creature's
// karate record in the garden save; on the OpenGL device, pictures of it all.
#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "port/frame_script.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_entrance/al_vobi_select.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_drummers.h"
#include "src/petworld/stg_karate/al_karate_flow.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kKaratePetWorld = 90;
constexpr int kKarateAskAt = 30;
constexpr int kKarateFrames = 3000;
constexpr int kKaratePressGap = 12;

// What a bout's drive saw, and how it drives: the menus passed with pad
// presses (after `menuWait` frames in each, pictures taken on the way when
// `shots` names a folder), the clock cut to its last second when `cutClock`
// (at once) or `cutOnceMet` (once the fight's picture is taken, the fighters
// have come within 6 of each other and a strike has landed).
// How many pixels of the rectangle [x0, x1) x [y0, y1) `match` takes.
template <class Match>
int KarateCount(const testsupport::PngPicture& p, int x0, int y0, int x1, int y1, Match match) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += match(p.At(x, y)) ? 1 : 0;
    return n;
}
int Red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
bool Lit(std::uint32_t c) { return Red(c) > 24 || Green(c) > 24 || Blue(c) > 24; }
// The health bars' fill and the fighters' blue bodies.
bool Cyan(std::uint32_t c) { return Red(c) < 140 && Green(c) > 150 && Blue(c) > 150; }
bool Orange(std::uint32_t c) { return Red(c) > 180 && Green(c) > 90 && Green(c) < 210 && Blue(c) < 120; }
bool Bluish(std::uint32_t c) { return Blue(c) > 120 && Red(c) < 140 && Blue(c) > Red(c) + 40; }
bool Whitish(std::uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) > 200; }
// The drummers' red drums.
bool DrummerRed(std::uint32_t c) { return Red(c) > 150 && Green(c) < 100 && Blue(c) < 100; }

struct KarateBoutDrive {
    bool cutClock = true;
    bool cutOnceMet = false;
    int menuWait = 0;
    std::string shots; // folder for karate_entry/select/course/fight/result.png
    bool asked = false, clockCut = false, named = false;
    float standY = -100.0f;
    int lastPress = -100, karateAt = -1, resultAt = -1, menuSince = -1, menuKey = -1;
    int fightAt = -1, fightEndAt = -1, resultSeenAt = -1, endEvent = 0;
    int stageHudFrames = 0; // karate frames on which the stage's counters would draw
    int drumFrames = 0;     // karate frames with a voice on the stage bank's drum cue
    int menuListFrames = 0; // karate frames with karate's picture list as the menu list
    float nearest = 1e9f, startGap = -1.0f, lowest[2] = {1e9f, 1e9f};
    float healthAtStart[2] = {}, healthAtEnd[2] = {};
    std::set<int> states;
    VobiRecord* fighter = nullptr;
    int boutsBefore = -1, boutsAfter = -1, draws = -1, wins = -1, losses = -1, winner = -1;

    std::string Shot(const char* name) const { return shots + "/" + name; }

    void Step(int frame) {
        std::vector<std::string> verbs;
        if (!asked && frame >= kKarateAskAt && AL_GetStageKind() == 7) {
            // The demo garden's first egg has hatched: a child at home.
            VobiRecord& child = AL_GetGardenBlock()->records[0];
            child.bytes[128] = 2;
            child.bytes[132] = 0xFF;
            AL_ChangeStage(10);
            asked = true;
        }
        if (!KarateMain || !KarateMainTask) return;
        if (karateAt < 0) karateAt = frame;
        if (HudVisible && HudCountersShown) ++stageHudFrames;
        if (AL_MenuTexlist.texList &&
            (AL_MenuTexlist.texList == AL_FindTexList("al_karate_adv_tex_j") ||
             AL_MenuTexlist.texList == AL_FindTexList("al_karate_adv_tex_e")) &&
            AL_MenuTexlist.selectPicture == 7 && AL_MenuTexlist.parameterPicture == 8 &&
            AL_MenuTexlist.entryPortPicture == 6)
            ++menuListFrames;
        if (SeState)
            for (const SeVoice& v : SeState->voices)
                if (v.id == kKarateDrumSound && v.owner && v.bank == 5 && v.cue == kKarateDrumSound) {
                    ++drumFrames;
                    break;
                }
        KarateMainWork& w = *KarateMain;
        const int state = KarateMainState();
        const int step = KarateStepOf(KarateMainTask);
        states.insert(state);
        if (state == kKarateCourseMenu && !fighter && w.record[0]) {
            fighter = w.record[0];
            boutsBefore = KarateRecordU16(fighter, karate_record::kBouts);
        }
        if (!named && KarateNameGet(2, nullptr)) named = true;
        if (state == kKarateFight && w.fightPhase == kKaratePhaseFighting && w.fighter[0] && w.fighter[1]) {
            const qzVector& a = w.fighter[0]->entity->pos;
            const qzVector& b = w.fighter[1]->entity->pos;
            const float gap = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
            if (fightAt < 0) {
                fightAt = frame;
                startGap = gap;
                for (int i = 0; i < 2; ++i) healthAtStart[i] = *w.health[i];
            }
            nearest = std::min(nearest, gap);
            lowest[0] = std::min(lowest[0], a.y);
            lowest[1] = std::min(lowest[1], b.y);
            for (int i = 0; i < 2; ++i) healthAtEnd[i] = *w.health[i];
            if (!shots.empty() && frame == fightAt + 150) verbs.push_back("shot " + Shot("karate_fight.png"));
        }
        const bool met = nearest < 6.0f && (healthAtEnd[0] < healthAtStart[0] || healthAtEnd[1] < healthAtStart[1]);
        if (state == kKarateFight && w.fightPhase == kKaratePhaseFighting && !clockCut &&
            (cutClock || (cutOnceMet && met && frame > fightAt + 150) || frame - fightAt > 90 * 60 + 120) &&
            w.secondsLeft > 1) {
            if (w.fighter[0] && w.fighter[0]->entity) standY = w.fighter[0]->entity->pos.y;
            // The clock's last second: it runs out by itself.
            w.secondsLeft = 1;
            clockCut = true;
        }
        if (state == kKarateFight && fightAt >= 0 && fightEndAt < 0 && w.fightPhase != kKaratePhaseFighting) {
            fightEndAt = frame;
            endEvent = w.fightPhase;
        }
        if (state == kKarateResult && resultSeenAt < 0) resultSeenAt = frame;
        if (!shots.empty() && state == kKarateResult && frame == resultSeenAt + 8)
            verbs.push_back("shot " + Shot("karate_result.png"));
        if (state == kKarateNext && resultAt < 0 && fighter) {
            resultAt = frame;
            winner = w.winner;
            boutsAfter = KarateRecordU16(fighter, karate_record::kBouts);
            wins = KarateRecordU16(fighter, karate_record::kWins);
            losses = KarateRecordU16(fighter, karate_record::kLosses);
            draws = KarateRecordU16(fighter, karate_record::kDraws);
        }
        const bool select = state == kKarateSelectOne && step == 3 && VobiSelectMenuState == 1 && VobiSelectWindowOpen;
        const bool menu = (state == kKarateEntryMenu || state == kKarateCourseMenu || state == kKarateReady) && step == 1;
        const int key = select || menu ? state : -1;
        if (key != menuKey) {
            menuKey = key;
            menuSince = frame;
        }
        const int wait = menuWait;
        if (key >= 0 && resultAt < 0 && !shots.empty() && frame == menuSince + wait - 10) {
            const char* name = state == kKarateEntryMenu    ? "karate_entry.png"
                               : state == kKarateSelectOne  ? "karate_select.png"
                               : state == kKarateCourseMenu ? "karate_course.png"
                                                            : nullptr;
            if (name) verbs.push_back("shot " + Shot(name));
        }
        if (key >= 0 && resultAt < 0 && frame - lastPress >= kKaratePressGap && frame - menuSince >= wait) {
            verbs.push_back("press A");
            lastPress = frame;
        }
        if (!verbs.empty()) {
            // The script keeps only what the last parse gave it: the next
            // frame's press and picture go in one parse.
            const long next = testsupport::ScriptFrameNow() + 1;
            std::string text;
            for (const std::string& v : verbs) text += std::to_string(next) + " " + v + "\n";
            FrameScriptParse(text);
        }
    }
};

TEST(KarateRun, ABoutFromTheEntryMenuToTheResultCountsInTheCreaturesRecord) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    KarateBoutDrive d;
    rig->Watch([&](int frame) { d.Step(frame); });
    const testsupport::StageRunReport report = rig->Run(kKaratePetWorld, 0, "", kKarateFrames);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_TRUE(d.asked) << "the lobby was in play";
    ASSERT_GE(d.karateAt, 0) << "the karate hall's main task started";
    for (int s : {kKarateEntryMenu, kKarateSelectOne, kKarateCourseMenu, kKarateReady, kKarateStartOfPlay,
                  kKarateFightSetUp, kKarateBoutBanner, kKarateFight, kKarateResult})
        EXPECT_TRUE(d.states.count(s)) << "state " << s << " was passed";
    ASSERT_NE(d.fighter, nullptr) << "a creature was chosen";
    EXPECT_TRUE(d.clockCut) << "the fight ran";
    EXPECT_TRUE(d.named) << "the opponents' names were read from the demo name file";
    EXPECT_NEAR(d.standY, 8.0f, 0.5f) << "side 0 stands on the ring's floor";
    ASSERT_GE(d.resultAt, 0) << "the bout reached its result";
    EXPECT_EQ(d.boutsAfter, d.boutsBefore + 1) << "the bout counted in the creature's record";
    EXPECT_EQ(d.wins + d.losses + d.draws, d.boutsAfter) << "and as a win, a loss or a draw";
    EXPECT_TRUE(d.winner == 0 || d.winner == 1 || d.winner == 2);
    EXPECT_EQ(d.stageHudFrames, 0) << "no stage clock, rings or lives over the karate menus or the bout";
    EXPECT_GT(d.drumFrames, 0) << "the back drummers' beat sounds from the karate bank";
    EXPECT_GT(d.menuListFrames, 0) << "the creature select draws from karate's picture list";
    EXPECT_EQ(report.errors, 0);
}

// The bout the OpenGL test below plays (the same waits in the menus), run
// whole on the recording device: the fight runs by itself, the fighters walk
// up to each other, strike, stay on the ring the whole fight, and the bout
// ends by knock-out or time.
TEST(KarateRun, TheFightersMeetStrikeAndTheBoutEndsByItself) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    KarateBoutDrive d;
    d.cutClock = false;
    d.menuWait = 150;
    rig->Watch([&](int frame) { d.Step(frame); });
    const testsupport::StageRunReport report = rig->Run(kKaratePetWorld, 0, "", 8000);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_GE(d.fightAt, 0) << "the fight began";
    EXPECT_NEAR(d.startGap, 10.0f, 0.5f) << "the fighters begin on their marks, 10 apart";
    EXPECT_LT(d.nearest, 6.0f) << "and walk up to each other";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(d.lowest[i], 7.0f) << "standing on the ring, not falling through it";
    }
    EXPECT_TRUE(d.healthAtEnd[0] < d.healthAtStart[0] || d.healthAtEnd[1] < d.healthAtStart[1]) << "a strike landed";
    ASSERT_GE(d.fightEndAt, 0) << "the bout ended";
    EXPECT_TRUE(d.endEvent == kKaratePhaseKnockOut || d.endEvent == kKaratePhaseTimeUp);
    ASSERT_GE(d.resultAt, 0) << "the bout reached its result";
    EXPECT_EQ(report.errors, 0);
}

// The same bout on the OpenGL device, with a look at what the player sees:
// the entry menu, the creature select, the course menu, the fight and the
// result ("karate_*.png" in the build folder). The fighters meet and strike
// as on the recording device; once they have, the clock is cut to its last
// second (the software renderer would take minutes over the rest of the
// fight, which the test above plays whole).
TEST(KarateRun, TheMenusTheFightAndTheResultAreSeenAndTheFightersMeet) {
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    auto rig = std::make_unique<testsupport::StageRunRig>(folder, platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    for (const char* n : {"karate_entry.png", "karate_select.png", "karate_course.png", "karate_fight.png",
                          "karate_result.png"})
        std::filesystem::remove(folder + "/" + n);
    KarateBoutDrive d;
    d.cutClock = false;
    d.cutOnceMet = true;
    d.menuWait = 150;
    d.shots = folder;
    // The run ends at the result (its picture taken): the rest of the run the
    // test above plays on the recording device.
    rig->Watch([&](int frame) {
        d.Step(frame);
        if (d.resultAt >= 0) rig->Stop();
    });
    const testsupport::StageRunReport report = rig->Run(kKaratePetWorld, 0, "", 8000);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_GE(d.fightAt, 0) << "the fight began";
    EXPECT_NEAR(d.startGap, 10.0f, 0.5f) << "the fighters begin on their marks, 10 apart";
    EXPECT_LT(d.nearest, 6.0f) << "and walk up to each other";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(d.lowest[i], 7.0f) << "standing on the ring, not falling through it";
    }
    EXPECT_TRUE(d.healthAtEnd[0] < d.healthAtStart[0] || d.healthAtEnd[1] < d.healthAtStart[1]) << "a strike landed";
    ASSERT_GE(d.fightEndAt, 0) << "the bout ended";
    EXPECT_TRUE(d.endEvent == kKaratePhaseKnockOut || d.endEvent == kKaratePhaseTimeUp);
    ASSERT_GE(d.resultAt, 0) << "the bout reached its result";
    EXPECT_EQ(report.errors, 0);
    const testsupport::PngPicture entry = testsupport::PngRead(folder + "/karate_entry.png");
    const testsupport::PngPicture select = testsupport::PngRead(folder + "/karate_select.png");
    const testsupport::PngPicture course = testsupport::PngRead(folder + "/karate_course.png");
    const testsupport::PngPicture fight = testsupport::PngRead(folder + "/karate_fight.png");
    const testsupport::PngPicture result = testsupport::PngRead(folder + "/karate_result.png");
    ASSERT_TRUE(entry.ok && select.ok && course.ok && fight.ok && result.ok);
    // The entry menu, its buttons slid in: the title banner across the top,
    // the enter button in the middle and the leave button below it; the
    // ring's floor behind them.
    EXPECT_GT(KarateCount(entry, 80, 44, 240, 68, Bluish), 1500) << "the title banner";
    EXPECT_GT(KarateCount(entry, 180, 158, 460, 200, Lit), 10000) << "the enter button";
    EXPECT_GT(KarateCount(entry, 265, 345, 375, 372, Lit), 2500) << "the leave button";
    EXPECT_GT(KarateCount(entry, 60, 255, 580, 285, Lit), 10000) << "the ring's floor";
    // The creature select: its window over the hall.
    EXPECT_GT(KarateCount(select, 380, 190, 560, 350, Lit), 10000) << "the select window";
    // The course menu: the course buttons.
    EXPECT_GT(KarateCount(course, 240, 140, 370, 178, Lit), 4000) << "the first course's button";
    EXPECT_GT(KarateCount(course, 240, 192, 370, 228, Lit), 4000) << "the second course's button";
    // The third course's button reaches down between the front drummers'
    // heads: it lies over them, none of their red shows through it.
    EXPECT_GT(KarateCount(course, 240, 244, 370, 278, Lit), 4000) << "the third course's button";
    EXPECT_LT(KarateCount(course, 236, 244, 400, 278, DrummerRed), 40) << "the drummers behind the third button";
    // The fight: both health bars full, both spirit bars, the clock face
    // between them, both fighters on the ring and the judge between them.
    EXPECT_GT(KarateCount(fight, 60, 42, 250, 56, Cyan), 1500) << "side 0's health bar";
    EXPECT_GT(KarateCount(fight, 390, 42, 590, 56, Cyan), 1500) << "side 1's health bar";
    EXPECT_GT(KarateCount(fight, 60, 415, 250, 429, Orange), 1500) << "side 0's spirit bar";
    EXPECT_GT(KarateCount(fight, 390, 415, 590, 429, Orange), 1500) << "side 1's spirit bar";
    EXPECT_GT(KarateCount(fight, 280, 32, 360, 110, Lit), 3000) << "the clock face";
    EXPECT_GT(KarateCount(fight, 120, 150, 300, 300, Bluish), 2000) << "side 0's fighter on the left";
    EXPECT_GT(KarateCount(fight, 340, 150, 520, 300, Bluish), 2000) << "side 1's fighter on the right";
    EXPECT_GT(KarateCount(fight, 300, 150, 380, 240, Whitish), 300) << "the judge between them";
    EXPECT_GT(KarateCount(fight, 20, 320, 620, 400, Lit), 40000) << "the ring's floor under them";
    // The result: a label over each fighter, the fighters in their poses,
    // and the bars as the fight left them (the loser's health bar empty).
    EXPECT_GT(KarateCount(result, 90, 115, 230, 185, Lit), 7000) << "side 0's label";
    EXPECT_GT(KarateCount(result, 415, 118, 545, 182, Lit), 7000) << "side 1's label";
    EXPECT_GT(KarateCount(result, 90, 200, 200, 320, Bluish), 2000) << "side 0 at its result mark";
    EXPECT_GT(KarateCount(result, 440, 200, 550, 320, Bluish), 2000) << "side 1 at its result mark";
    const int loser = d.winner == 0 ? 1 : 0;
    if (d.endEvent == kKaratePhaseKnockOut && d.winner != kKarateDraw) {
        EXPECT_LT(KarateCount(result, loser == 0 ? 60 : 390, 42, loser == 0 ? 250 : 590, 56, Cyan), 100)
            << "the knocked-out side's health bar is empty";
    }
}

} // namespace
