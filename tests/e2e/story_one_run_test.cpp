// The first story played whole from a new file, as a player plays it: the
// program on an empty save folder, the title, a new file, the main menu, the
// story select and the first story; then the story's own flow from its
// opening event through its stages in order, each played by its driver on
// the pad alone, the save file read back from disk after each stage (the
// stage's clear and the story's next step kept in it). Where the drivers
// cannot win a stage yet the play ends there, saying so, and names the
// drivers of later stages that are ready (each won from a file made at its
// step: the disabled test at the end). Each stage's frames are printed.
// On the same file the play goes on from BOSS ATTACK back to the story
// select and through the second story the same way, and with both stories'
// kart races cleared the main menu's two players open KART FOR TWO.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/story_rig.h"
#include "tools/testing/story_tables.h"

namespace story_one_run_test {

using testsupport::story_tables::NotWinnableYet;
using testsupport::story_tables::StoryDrivers;
using testsupport::story_tables::StoryStage;
using testsupport::story_tables::StoryStages;

std::vector<StoryStage> StoryStages() { return StoryStages(1); }
const std::map<int, testsupport::story_tables::StageEntry>& Drivers() { return StoryDrivers(1); }

// Plays `story` (begun on the rig) from its opening event through its
// stages in order as far as the drivers win, each stage checked as it
// ends and the file read back after it; the frames by stage go to
// `record`, the count of stages won to `won`.
void PlayStory(testsupport::StoryRig& rig, int story, std::vector<std::string>& record, std::size_t& won) {
    won = 0;
    const std::vector<StoryStage> stages = StoryStages(story);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StoryStage& s = stages[i];
        SCOPED_TRACE("story " + std::to_string(story) + ", stage " + std::to_string(s.stage) + " (step " +
                     std::to_string(s.step) + ")");
        if (const auto stop = NotWinnableYet(story).find(s.stage); stop != NotWinnableYet(story).end()) {
            // The story has carried the play this far: the stage is entered
            // with its character, and there the chain ends.
            const testsupport::StoryStageOutcome reached = rig.PlayStage(s.stage, {}, 1);
            EXPECT_TRUE(reached.entered) << "the story did not go on to stage " << s.stage;
            EXPECT_EQ(reached.character, s.character);
            std::string ready;
            for (std::size_t j = i + 1; j < stages.size(); ++j)
                if (StoryDrivers(story).count(stages[j].stage)) ready += " " + std::to_string(stages[j].stage);
            std::printf("[story %d] ends at stage %d: %s; later drivers ready:%s\n", story, s.stage, stop->second,
                        ready.empty() ? " none" : ready.c_str());
            return;
        }
        const auto entry = StoryDrivers(story).find(s.stage);
        ASSERT_NE(entry, StoryDrivers(story).end()) << "no driver for stage " << s.stage;
        bool event = false;
        const testsupport::StoryStageOutcome outcome =
            rig.PlayStage(s.stage, entry->second.make(), entry->second.limit, &event);
        ASSERT_TRUE(outcome.entered) << "the story did not go on to stage " << s.stage << " (game mode " << GameMode
                                     << ", stage " << StageNumber << ")";
        if (i == 0) {
            EXPECT_TRUE(event) << "no opening event before the first stage";
        }
        EXPECT_EQ(outcome.character, s.character);
        ASSERT_TRUE(outcome.cleared) << "the driver did not clear stage " << s.stage << " in " << outcome.frames
                                     << " frames";
        std::printf("[story %d] stage %d cleared in %d frames\n", story, s.stage, outcome.frames);
        record.push_back(std::to_string(s.stage) + ":" + std::to_string(outcome.frames));
        ++won;

        // The file on disk keeps the clear and the story's next step.
        ASSERT_TRUE(rig.ReadSave()) << "the save file cannot be read after stage " << s.stage;
        const int next = i + 1 < stages.size() ? stages[i + 1].step : StoryScriptLength(story) - 1;
        EXPECT_EQ(testsupport::StoryRig::SavedStoryStep(story), StoryStep)
            << "the file's story step is not the story's";
        EXPECT_GT(StoryStep, s.step) << "the story did not move on";
        EXPECT_LE(StoryStep, next) << "the story went past its next stage";
        const int grade = testsupport::StoryRig::SavedStageGrade(s.stage);
        if (grade >= 0) {
            EXPECT_GT(grade, 0) << "the file keeps no clear of stage " << s.stage;
        }
    }
}

TEST(StoryOneRun, StoryStagesInTheOrderOfAPlayersFirstStory) {
    std::vector<int> order;
    for (const StoryStage& s : StoryStages(1)) order.push_back(s.stage);
    EXPECT_EQ(order, (std::vector<int>{13, 60, 16, 20, 9, 10, 19, 3, 5, 17, 7, 70, 23, 28, 25, 63, 64, 24, 32, 33,
                                       22, 29, 30, 42}));
    const StoryStepRecord* last = StoryScriptStep(1, StoryScriptLength(1) - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, kStoryEnding) << "the story does not close with the ending";
}

// The whole of both stories on one file: the first from a new file to its
// staff roll and BOSS ATTACK, then from BOSS ATTACK back to the story select
// and the second story to its staff roll and BOSS ATTACK again; between the
// two the two-player kart race stays locked (one kart race cleared), after
// them the main menu's two players open KART FOR TWO. (The second story
// entered from a new file is the story-two run's own test.)
TEST(StoryOneRun, FromANewFileThroughBothStoriesToKartForTwo) {
    testsupport::StoryRig rig;
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    std::string failure;
    ASSERT_TRUE(rig.NewFileToFirstStory(failure)) << failure << " (frame " << rig.frame() << ")";

    std::vector<std::string> record;
    const auto print = [&] {
        std::string line;
        for (const std::string& r : record) line += " " + r;
        std::printf("[story] frames by stage:%s (program frames in all %ld)\n", line.c_str(), rig.frame());
    };
    std::size_t won = 0;
    PlayStory(rig, 1, record, won);
    if (HasFatalFailure() || won != StoryStages(1).size()) return print();
    // The closing events and the staff roll, then BOSS ATTACK on the main
    // menu, which the file now opens; the kart race for two is still shut.
    bool roll = false;
    ASSERT_TRUE(rig.StoryToItsEnd(roll)) << "the front end did not come back after the first story";
    EXPECT_TRUE(roll) << "no staff roll after the first story";
    ASSERT_TRUE(rig.ReadSave());
    EXPECT_NE(testsupport::StoryRig::SavedFirstStoryCleared(), 0) << "the file does not keep the first story's clear";
    EXPECT_EQ(testsupport::StoryRig::SavedKartRowsCleared(), 1) << "the file keeps not one kart race's clear";
    ASSERT_TRUE(rig.OpenBossAttack(failure)) << failure;
    EXPECT_NE(NewMenu.groups[kGroupGames].disabled[1], 0) << "KART FOR TWO is open after one story's kart race";

    ASSERT_TRUE(rig.BackToSecondStoryFromBossAttack(failure)) << failure << " (frame " << rig.frame() << ")";
    PlayStory(rig, 2, record, won);
    if (HasFatalFailure() || won != StoryStages(2).size()) return print();
    ASSERT_TRUE(rig.StoryToItsEnd(roll)) << "the front end did not come back after the second story";
    EXPECT_TRUE(roll) << "no staff roll after the second story";
    ASSERT_TRUE(rig.ReadSave());
    EXPECT_NE(testsupport::StoryRig::SavedFirstStoryCleared(), 0) << "the file lost the first story's clear";
    EXPECT_NE(testsupport::StoryRig::SavedSecondStoryCleared(), 0) << "the file does not keep the second story's clear";
    EXPECT_EQ(testsupport::StoryRig::SavedKartRowsCleared(), 2) << "the file keeps not both kart races' clears";
    EXPECT_TRUE(rig.OpenBossAttack(failure)) << failure;
    EXPECT_EQ(NewMenu.groups[kGroupGames].disabled[1], 0) << "KART FOR TWO is locked after both kart races";

    // Two players, the kart race: the kart menu for two, which goes back to
    // the two-player menu when it is left.
    EXPECT_TRUE(rig.OpenKartForTwo(failure)) << failure << " (frame " << rig.frame() << ")";
    EXPECT_EQ(KartRace.twoPlayers, 1) << "the kart menu opened for one player";
    EXPECT_EQ(KartRace.source, 2) << "the kart menu would not go back to the two-player menu";
    print();
}

// The rig leaves the process as it found it: the new file the story made,
// the story block it played (its step, the upgrades it took) and the event
// flags go with it, so that a later program's title asks for a file again
// and a later stage's player has no upgrade of the story's; so do the second
// player joined on the two-player menu and the kart menu's players, so that
// a later program's two-player menu asks player 2 to join.
TEST(StoryOneRun, TheRigPutsBackTheFileAndTheStoryBlockItFound) {
    const std::int32_t slot = SaveSlot;
    std::uint8_t story[kStoryBlockSize];
    std::uint8_t flags[kEventFlagCount];
    std::uint8_t record[kSaveRecordSize];
    std::memcpy(story, StoryBlock, sizeof story);
    std::memcpy(flags, EventFlags, sizeof flags);
    std::memcpy(record, SaveRecordData, sizeof record);
    const std::int8_t joined = BattleFlow.secondKept;
    const std::int8_t kartPlayers = KartRace.twoPlayers;
    const std::int8_t kartSource = KartRace.source;
    {
        testsupport::StoryRig rig;
        if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
        std::string failure;
        ASSERT_TRUE(rig.NewFileToFirstStory(failure)) << failure << " (frame " << rig.frame() << ")";
        ASSERT_GE(SaveSlot, 0) << "the new file is not in use";
        StoryBlock[0] = 1; // an upgrade taken in the story
        EventFlags[1] = 1;
        // As KART FOR TWO leaves them: player 2 joined, the kart menu for two
        // opened from the two-player menu.
        BattleFlow.secondKept = 1;
        KartRace.twoPlayers = 1;
        KartRace.source = 2;
    }
    EXPECT_EQ(BattleFlow.secondKept, joined);
    EXPECT_EQ(KartRace.twoPlayers, kartPlayers);
    EXPECT_EQ(KartRace.source, kartSource);
    EXPECT_EQ(SaveSlot, slot);
    EXPECT_EQ(std::memcmp(story, StoryBlock, sizeof story), 0);
    EXPECT_EQ(std::memcmp(flags, EventFlags, sizeof flags), 0);
    EXPECT_EQ(std::memcmp(record, SaveRecordData, sizeof record), 0);
}

// For the drivers' makers: the story resumed from a file made at the step
// of the stage named in ZENTHRA_STORY_FROM (its number), played from there as
// far as the drivers win. Run with --gtest_also_run_disabled_tests.
TEST(StoryOneRun, DISABLED_FromAPreparedStep) {
    const char* from = std::getenv("ZENTHRA_STORY_FROM");
    ASSERT_NE(from, nullptr) << "name the stage in ZENTHRA_STORY_FROM";
    const std::vector<StoryStage> stages = StoryStages(1);
    std::size_t first = 0;
    while (first < stages.size() && stages[first].stage != std::atoi(from)) ++first;
    ASSERT_LT(first, stages.size()) << "stage " << from << " is not in the first story";
    demodata::Bytes record = demodata::SaveRecordNewGame();
    record[kSaveRecordStoryProgress] = static_cast<unsigned char>(stages[first].step);
    demodata::SaveRecordSeal(record);
    testsupport::StoryRig rig(demodata::SaveFileImage(record));
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    std::string failure;
    ASSERT_TRUE(rig.LoadedFileToFirstStory(failure)) << failure << " (frame " << rig.frame() << ")";
    for (std::size_t i = first; i < stages.size(); ++i) {
        const StoryStage& s = stages[i];
        const auto entry = Drivers().find(s.stage);
        ASSERT_NE(entry, Drivers().end()) << "no driver for stage " << s.stage;
        const testsupport::StoryStageOutcome outcome = rig.PlayStage(s.stage, entry->second.make(), entry->second.limit);
        ASSERT_TRUE(outcome.entered) << "the story did not go on to stage " << s.stage << " (game mode " << GameMode
                                     << ", stage " << StageNumber << ")";
        ASSERT_TRUE(outcome.cleared) << "the driver did not clear stage " << s.stage << " in " << outcome.frames
                                     << " frames";
        std::printf("[story] stage %d cleared in %d frames\n", s.stage, outcome.frames);
    }
}

// For the menus' steps of the run through both stories, from a file made
// with both stories and both kart races cleared (loaded): BOSS ATTACK, back
// to the story select and into the second story; then, in a second program
// on the same kind of file, BOSS ATTACK and KART FOR TWO. Run with
// --gtest_also_run_disabled_tests.
TEST(StoryOneRun, DISABLED_MenuStepsFromAFileWithBothKartRacesCleared) {
    demodata::Bytes record = demodata::SaveRecordNewGame();
    record[kSaveRecordUnlocks + 6] = 1;
    record[kSaveRecordUnlocks + 7] = 1;
    for (const std::size_t row : {std::size_t{60}, std::size_t{61}})
        record[kSaveRecordStageRows + kStageRowSize * row] = 1; // the kart race's two rows
    demodata::SaveRecordSeal(record);
    const auto toMainMenu = [](testsupport::StoryRig& rig) {
        using testsupport::StoryRig;
        if (!rig.Until([] { return StoryRig::InFrontEnd(0) && FrontEndStep > 0; }, "", 900)) return false;
        rig.Idle(120);
        if (!rig.Until([] { return StoryRig::InFrontEnd(9); }, "START", 400)) return false;
        rig.Idle(25);
        rig.Press("A");
        rig.Idle(15);
        rig.Press("LEFT");
        rig.Idle(10);
        rig.Press("A");
        return rig.Until([] { return StoryRig::InFrontEnd(1); }, "", 900);
    };
    std::string failure;
    {
        testsupport::StoryRig rig(demodata::SaveFileImage(record));
        if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
        ASSERT_TRUE(toMainMenu(rig)) << "the file did not load (frame " << rig.frame() << ")";
        ASSERT_TRUE(rig.OpenBossAttack(failure)) << failure;
        ASSERT_TRUE(rig.BackToSecondStoryFromBossAttack(failure)) << failure << " (frame " << rig.frame() << ")";
        EXPECT_EQ(StoryKind, 2);
    }
    {
        testsupport::StoryRig rig(demodata::SaveFileImage(record));
        ASSERT_TRUE(toMainMenu(rig)) << "the file did not load (frame " << rig.frame() << ")";
        ASSERT_TRUE(rig.OpenBossAttack(failure)) << failure;
        EXPECT_EQ(NewMenu.groups[kGroupGames].disabled[1], 0) << "KART FOR TWO is locked";
        ASSERT_TRUE(rig.OpenKartForTwo(failure)) << failure << " (frame " << rig.frame() << ")";
        EXPECT_EQ(KartRace.twoPlayers, 1) << "the kart menu opened for one player";
        EXPECT_EQ(KartRace.source, 2) << "the kart menu would not go back to the two-player menu";
    }
}

} // namespace story_one_run_test
