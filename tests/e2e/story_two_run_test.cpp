// The second story played from a new file, as a player plays it: the program
// on an empty save folder, the title, a new file, the main menu, the story
// select, right to the second story and confirm; then the story's own flow
// from its opening event through its stages in order, each played by its
// driver on the pad alone, the save file read back from disk after each
// stage (the stage's clear and the story's next step kept in it). Where the
// drivers cannot win a stage yet the play ends there, saying so, and names
// the drivers of later stages that are ready. Each stage's frames are
// printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/stage/story.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/blazer_pad_driver.h"
#include "tools/testing/golem_e_pad_driver.h"
#include "tools/testing/hunter_battle_driver.h"
#include "tools/testing/rival_race_driver.h"
#include "tools/testing/skyhound_pad_driver.h"
#include "tools/testing/story_rig.h"
#include "tools/testing/story_two_drivers.h"

namespace story_two_run_test {

using testsupport::StageDriver;

// The drivers by stage: each makes a fresh driver for one play.
StageDriver RunToGoal() { return testsupport::RunToGoalDriver{}; }
StageDriver PieceHunt() { return testsupport::PieceHuntDriver{}; }
StageDriver HeroBattle() { return testsupport::HeroBattleDriver{}; }
// With the rig's duel driver's aim the shots miss, and the rival's charges
// wear Gorvak's walker down first.
StageDriver WalkerSnap() { return testsupport::WalkerSnapDriver{}; }
// The space hunt's third piece floats over a truck's trailer.
StageDriver SpaceHunt() { return testsupport::SpaceHuntDriver{}; }
// Sorla's kart comes into the bend too fast to turn where the road turns.
StageDriver KartRoad() { return testsupport::KartRoadDriver{}; }
StageDriver RivalRace() { return testsupport::RivalRaceDriver{}; }
StageDriver HunterBattle() { return testsupport::HunterBattleDriver{}; }
StageDriver BlazerJumps() { return testsupport::BlazerPassJumper{}; }
StageDriver SkyHoundDives() { return testsupport::SkyHoundPadHunter{}; }
// The golem's intro waits for a button.
StageDriver GolemEShots() {
    return [walker = testsupport::GolemEPadWalker{}](int frame) mutable {
        const std::string what = walker(frame);
        return what.empty() && frame == 30 ? std::string("press A") : what;
    };
}

struct StageEntry {
    StageDriver (*make)();
    long limit; // frames of play the driver is given
};
const std::map<int, StageEntry>& Drivers() {
    static const std::map<int, StageEntry> table = {
        {11, {RunToGoal, 2400}},
        {61, {BlazerJumps, 5000}},
        {18, {PieceHunt, 3000}},
        {21, {RunToGoal, 2400}},
        {14, {RunToGoal, 2400}},
        {26, {PieceHunt, 3000}},
        {27, {RunToGoal, 2400}},
        {12, {RunToGoal, 2400}},
        {20, {WalkerSnap, 6000}},
        {8, {PieceHunt, 3000}},
        {62, {SkyHoundDives, 16000}},
        {4, {RunToGoal, 2400}},
        {19, {HeroBattle, 6000}},
        {70, {KartRoad, 3000}},
        {6, {RunToGoal, 2400}},
        {67, {GolemEShots, 8000}},
        {44, {SpaceHunt, 3000}},
        {33, {HunterBattle, 3000}},
        {43, {RunToGoal, 2400}},
        // Won in 3,500 to 5,300 frames as the runtime's random numbers fall
        // (from a prepared file or the chain).
        {29, {WalkerSnap, 9000}},
        {40, {RunToGoal, 2400}},
        {42, {RivalRace, 6000}},
    };
    return table;
}

// The stages of the second story whose play cannot be won on the demo set
// yet: the chain ends at the first of them.
const std::map<int, const char*>& NotWinnableYet() {
    static const std::map<int, const char*> table = {
    };
    return table;
}

struct StoryStage {
    int step; // its step in the story's script
    int stage;
    int character;
};
// The second story's stages in the order of its script.
std::vector<StoryStage> StoryStages() {
    std::vector<StoryStage> stages;
    for (int step = 0; step < StoryScriptLength(2); ++step) {
        const StoryStepRecord* s = StoryScriptStep(2, step);
        if (s->kind == kStoryStage) stages.push_back({step, s->stage, s->character});
    }
    return stages;
}

TEST(StoryTwoRun, StoryStagesInTheOrderOfAPlayersSecondStory) {
    std::vector<int> order, characters;
    for (const StoryStage& s : StoryStages()) {
        order.push_back(s.stage);
        characters.push_back(s.character);
    }
    EXPECT_EQ(order, (std::vector<int>{11, 61, 18, 21, 14, 26, 27, 12, 20, 8, 62, 4, 19, 70, 6, 67, 44, 33, 43, 29,
                                       40, 42}));
    EXPECT_EQ(characters, (std::vector<int>{7, 1, 5, 7, 1, 5, 7, 7, 7, 5, 5, 1, 1, 5, 1, 7, 5, 5, 7, 7, 1, 1}));
    const StoryStepRecord* first = StoryScriptStep(2, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, kStoryEvents) << "the story does not open with its event";
    const StoryStepRecord* last = StoryScriptStep(2, StoryScriptLength(2) - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, kStoryEnding) << "the story does not close with the ending";
    // Every stage has a driver, or the reason it has none yet.
    for (const StoryStage& s : StoryStages())
        EXPECT_NE(Drivers().count(s.stage) + NotWinnableYet().count(s.stage), 0u) << "stage " << s.stage;
}

TEST(StoryTwoRun, FromANewFileThroughTheStoryAsFarAsTheDriversWin) {
    testsupport::StoryRig rig;
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    std::string failure;
    ASSERT_TRUE(rig.NewFileToSecondStory(failure)) << failure << " (frame " << rig.frame() << ")";

    std::vector<std::string> record;
    std::size_t stagesWon = 0;
    const std::vector<StoryStage> stages = StoryStages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StoryStage& s = stages[i];
        SCOPED_TRACE("stage " + std::to_string(s.stage) + " (step " + std::to_string(s.step) + ")");
        if (const auto stop = NotWinnableYet().find(s.stage); stop != NotWinnableYet().end()) {
            // The story has carried the play this far: the stage is entered
            // with its character, and there the chain ends.
            const testsupport::StoryStageOutcome reached = rig.PlayStage(s.stage, {}, 1);
            EXPECT_TRUE(reached.entered) << "the story did not go on to stage " << s.stage;
            EXPECT_EQ(reached.character, s.character);
            std::string ready;
            for (std::size_t j = i + 1; j < stages.size(); ++j)
                if (Drivers().count(stages[j].stage)) ready += " " + std::to_string(stages[j].stage);
            std::printf("[story] ends at stage %d: %s; later drivers ready:%s\n", s.stage, stop->second,
                        ready.empty() ? " none" : ready.c_str());
            break;
        }
        const auto entry = Drivers().find(s.stage);
        ASSERT_NE(entry, Drivers().end()) << "no driver for stage " << s.stage;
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
        std::printf("[story] stage %d cleared in %d frames\n", s.stage, outcome.frames);
        record.push_back(std::to_string(s.stage) + ":" + std::to_string(outcome.frames));
        ++stagesWon;

        // The file on disk keeps the clear and the story's next step.
        ASSERT_TRUE(rig.ReadSave()) << "the save file cannot be read after stage " << s.stage;
        const int next = i + 1 < stages.size() ? stages[i + 1].step : StoryScriptLength(2) - 1;
        EXPECT_EQ(testsupport::StoryRig::SavedStoryStep(2), StoryStep) << "the file's story step is not the story's";
        EXPECT_GT(StoryStep, s.step) << "the story did not move on";
        EXPECT_LE(StoryStep, next) << "the story went past its next stage";
        const int grade = testsupport::StoryRig::SavedStageGrade(s.stage);
        if (grade >= 0) {
            EXPECT_GT(grade, 0) << "the file keeps no clear of stage " << s.stage;
        }
    }
    if (stagesWon == stages.size()) {
        // The closing events and the staff roll, then BOSS ATTACK on the
        // main menu, which the file now opens.
        bool roll = false;
        ASSERT_TRUE(rig.StoryToItsEnd(roll)) << "the front end did not come back after the story";
        EXPECT_TRUE(roll) << "no staff roll";
        std::string failure;
        EXPECT_TRUE(rig.OpenBossAttack(failure)) << failure;
    }
    std::string line;
    for (const std::string& r : record) line += " " + r;
    std::printf("[story] frames by stage:%s (program frames in all %ld)\n", line.c_str(), rig.frame());
}

// For the drivers' makers: the story resumed from a file made at the step
// of the stage named in ZENTHRA_STORY_FROM (its number), played from there as
// far as the drivers win (to the next stage not winnable yet). Run with
// --gtest_also_run_disabled_tests.
TEST(StoryTwoRun, DISABLED_FromAPreparedStep) {
    const char* from = std::getenv("ZENTHRA_STORY_FROM");
    ASSERT_NE(from, nullptr) << "name the stage in ZENTHRA_STORY_FROM";
    const std::vector<StoryStage> stages = StoryStages();
    std::size_t first = 0;
    while (first < stages.size() && stages[first].stage != std::atoi(from)) ++first;
    ASSERT_LT(first, stages.size()) << "stage " << from << " is not in the second story";
    demodata::Bytes record = demodata::SaveRecordNewGame();
    record[kSaveRecordStoryProgress + 1] = static_cast<unsigned char>(stages[first].step);
    demodata::SaveRecordSeal(record);
    testsupport::StoryRig rig(demodata::SaveFileImage(record));
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    std::string failure;
    ASSERT_TRUE(rig.LoadedFileToSecondStory(failure)) << failure << " (frame " << rig.frame() << ")";
    for (std::size_t i = first; i < stages.size(); ++i) {
        const StoryStage& s = stages[i];
        if (const auto stop = NotWinnableYet().find(s.stage); stop != NotWinnableYet().end()) {
            std::printf("[story] stops at stage %d: %s\n", s.stage, stop->second);
            break;
        }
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

} // namespace story_two_run_test
