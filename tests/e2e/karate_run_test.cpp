// A karate bout played from the lobby: the karate hall entered as the stadium
// enters it (pet stage kind 10), the entry menu, the creature select (the
// demo garden's child), the course menu and the ready step passed with pad
// presses, the fight's clock run down to its last second, and the bout then
// read back from the creature's karate record in the garden save.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/pet_world.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/stg_entrance/al_vobi_select.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kKaratePetWorld = 90;
constexpr int kKarateAskAt = 30;
constexpr int kKarateFrames = 3000;
constexpr int kKaratePressGap = 12;

// Presses `button` on the first pad in the next frame.
void KaratePressNext(const char* button) {
    testsupport::ScriptNextFrame(std::string("press ") + button);
}

TEST(KarateRun, ABoutFromTheEntryMenuToTheResultCountsInTheCreaturesRecord) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    bool asked = false, clockCut = false, named = false;
    float standY = -100.0f;
    int lastPress = -100, karateAt = -1, resultAt = -1;
    std::set<int> states;
    VobiRecord* fighter = nullptr;
    int boutsBefore = -1, boutsAfter = -1, draws = -1, wins = -1, losses = -1, winner = -1;
    rig->Watch([&](int frame) {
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
        KarateMainWork& w = *KarateMain;
        const int state = KarateMainState();
        const int step = KarateStepOf(KarateMainTask);
        states.insert(state);
        if (state == kKarateCourseMenu && !fighter && w.record[0]) {
            fighter = w.record[0];
            boutsBefore = KarateRecordU16(fighter, karate_record::kBouts);
        }
        if (!named && KarateNameGet(2, nullptr)) named = true;
        if (state == kKarateFight && w.fightPhase == kKaratePhaseFighting && !clockCut && w.secondsLeft > 1) {
            if (w.fighter[0] && w.fighter[0]->entity) standY = w.fighter[0]->entity->pos.y;
            // The clock's last second: it runs out by itself.
            w.secondsLeft = 1;
            clockCut = true;
        }
        if (state == kKarateNext && resultAt < 0 && fighter) {
            resultAt = frame;
            winner = w.winner;
            boutsAfter = KarateRecordU16(fighter, karate_record::kBouts);
            wins = KarateRecordU16(fighter, karate_record::kWins);
            losses = KarateRecordU16(fighter, karate_record::kLosses);
            draws = KarateRecordU16(fighter, karate_record::kDraws);
        }
        if (resultAt >= 0 || frame - lastPress < kKaratePressGap) return;
        const bool select = state == kKarateSelectOne && step == 3 && VobiSelectMenuState == 1 && VobiSelectWindowOpen;
        const bool menu = (state == kKarateEntryMenu || state == kKarateCourseMenu || state == kKarateReady) && step == 1;
        if (select || menu) {
            KaratePressNext("A");
            lastPress = frame;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kKaratePetWorld, 0, "", kKarateFrames);
    rig->Watch({});
    ASSERT_TRUE(report.entered);
    ASSERT_TRUE(asked) << "the lobby was in play";
    ASSERT_GE(karateAt, 0) << "the karate hall's main task started";
    for (int s : {kKarateEntryMenu, kKarateSelectOne, kKarateCourseMenu, kKarateReady, kKarateStartOfPlay,
                  kKarateFightSetUp, kKarateBoutBanner, kKarateFight, kKarateResult})
        EXPECT_TRUE(states.count(s)) << "state " << s << " was passed";
    ASSERT_NE(fighter, nullptr) << "a creature was chosen";
    EXPECT_TRUE(clockCut) << "the fight ran";
    EXPECT_TRUE(named) << "the opponents' names were read from the demo name file";
    EXPECT_NEAR(standY, 8.0f, 0.5f) << "side 0 stands on the ring's floor";
    ASSERT_GE(resultAt, 0) << "the bout reached its result";
    EXPECT_EQ(boutsAfter, boutsBefore + 1) << "the bout counted in the creature's record";
    EXPECT_EQ(wins + losses + draws, boutsAfter) << "and as a win, a loss or a draw";
    EXPECT_TRUE(winner == 0 || winner == 1 || winner == 2);
    EXPECT_EQ(report.errors, 0);
}

} // namespace
