// The second story as a player begins it on a new file: the program on an
// empty save folder, the title, a new file, the main menu, the story select,
// right to the second story and confirm; then the story's own flow from its
// opening event to its first stage. The story played whole, stage by stage
// with the file read back after each, is the first story's run's: on the
// same file after the first story, through to KART FOR TWO. Here too the
// story's order and its drivers are pinned, and a disabled test plays it
// from a file made at a chosen step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/story_rig.h"
#include "tools/testing/story_tables.h"

namespace story_two_run_test {

using testsupport::story_tables::StoryStage;

std::vector<StoryStage> StoryStages() { return testsupport::story_tables::StoryStages(2); }
const std::map<int, testsupport::story_tables::StageEntry>& Drivers() {
    return testsupport::story_tables::StoryDrivers(2);
}
const std::map<int, const char*>& NotWinnableYet() { return testsupport::story_tables::NotWinnableYet(2); }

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

TEST(StoryTwoRun, FromANewFileTheOpeningEventAndTheFirstStage) {
    testsupport::StoryRig rig;
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    std::string failure;
    ASSERT_TRUE(rig.NewFileToSecondStory(failure)) << failure << " (frame " << rig.frame() << ")";
    const StoryStage first = StoryStages().front();
    bool event = false;
    for (long i = 0; i < 9000 && !(GameMode == kModeStagePlay && StageState == kStagePlay); ++i) {
        event = event || GameMode == kModeEventRun;
        rig.Press("");
    }
    EXPECT_TRUE(event) << "no opening event before the first stage";
    ASSERT_EQ(GameMode, kModeStagePlay) << "the story did not go on to its first stage";
    EXPECT_EQ(StageNumber, first.stage);
    EXPECT_EQ(Player1Character, first.character);
    EXPECT_EQ(StoryKind, 2);
    EXPECT_EQ(StoryStep, first.step);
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
