// The first story played whole from a new file, as a player plays it: the
// program on an empty save folder, the title, a new file, the main menu, the
// story select and the first story; then the story's own flow from its
// opening event through its stages in order, each played by its driver on
// the pad alone, the save file read back from disk after each stage (the
// stage's clear and the story's next step kept in it). Where the drivers
// cannot win a stage yet the play ends there, saying so, and names the
// drivers of later stages that are ready (each won from a file made at its
// step: the disabled test at the end). Each stage's frames are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/save/save_record.h"
#include "tools/demodata/save_folder_writer.h"
#include "src/stage/story.h"
#include "tools/testing/boss_pad_drivers.h"
#include "tools/testing/ghost_hunt_driver.h"
#include "tools/testing/golem_driver.h"
#include "tools/testing/hunter_battle_driver.h"
#include "tools/testing/rival_race_driver.h"
#include "tools/testing/story_rig.h"

namespace story_one_run_test {

using testsupport::StageDriver;

// The drivers by stage: each makes a fresh driver for one play.
StageDriver RunToGoal() { return testsupport::RunToGoalDriver{}; }
StageDriver PieceHunt() { return testsupport::PieceHuntDriver{}; }
StageDriver HeroBattle() { return testsupport::HeroBattleDriver{}; }
StageDriver WalkerDuel() { return testsupport::WalkerDuelDriver{}; }
StageDriver KartRace() { return testsupport::KartRaceDriver{}; }
StageDriver GhostHunt() { return testsupport::GhostHuntDriver{}; }
StageDriver Golem() { return testsupport::GolemDriver{}; }
StageDriver HunterBattle() { return testsupport::HunterBattleDriver{}; }
StageDriver RivalRace() { return testsupport::RivalRaceDriver{}; }
StageDriver ZovOzezJumps() {
    return [jumper = testsupport::ZovOzezJumpDriver{}](int) mutable { return jumper(); };
}

struct StageEntry {
    StageDriver (*make)();
    long limit; // frames of play the driver is given
};
const std::map<int, StageEntry>& Drivers() {
    static const std::map<int, StageEntry> table = {
        {13, {RunToGoal, 2400}},
        {60, {ZovOzezJumps, 4000}},
        {16, {PieceHunt, 2400}},
        {20, {WalkerDuel, 6000}},
        {9, {RunToGoal, 2400}},
        {10, {RunToGoal, 2400}},
        {19, {HeroBattle, 6000}},
        {3, {RunToGoal, 3000}},
        {5, {PieceHunt, 3000}},
        {17, {RunToGoal, 3000}},
        {7, {PieceHunt, 3000}},
        {70, {KartRace, 3000}},
        {23, {RunToGoal, 2400}},
        {28, {RunToGoal, 2400}},
        {25, {PieceHunt, 3000}},
        {63, {GhostHunt, 16000}},
        {64, {Golem, 4800}},
        {24, {RunToGoal, 2400}},
        {32, {PieceHunt, 3000}},
        {33, {HunterBattle, 3000}},
        {22, {RunToGoal, 2400}},
        {29, {WalkerDuel, 6000}},
        {30, {RunToGoal, 2400}},
        {42, {RivalRace, 6000}},
    };
    return table;
}

// The stages of the first story whose play cannot be won on the demo set
// yet: the chain ends at the first of them.
const std::map<int, const char*>& NotWinnableYet() {
    static const std::map<int, const char*> table = {
    };
    return table;
}

struct StoryStage {
    int step;      // its step in the story's script
    int stage;
    int character;
};
// The first story's stages in the order of its script.
std::vector<StoryStage> StoryStages(int story) {
    std::vector<StoryStage> stages;
    for (int step = 0; step < StoryScriptLength(story); ++step) {
        const StoryStepRecord* s = StoryScriptStep(story, step);
        if (s->kind == kStoryStage) stages.push_back({step, s->stage, s->character});
    }
    return stages;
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

TEST(StoryOneRun, FromANewFileThroughTheStoryAsFarAsTheDriversWin) {
    testsupport::StoryRig rig;
    if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
    std::string failure;
    ASSERT_TRUE(rig.NewFileToFirstStory(failure)) << failure << " (frame " << rig.frame() << ")";

    std::vector<std::string> record;
    std::size_t stagesWon = 0;
    const std::vector<StoryStage> stages = StoryStages(1);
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
        const int next = i + 1 < stages.size() ? stages[i + 1].step : StoryScriptLength(1) - 1;
        EXPECT_EQ(testsupport::StoryRig::SavedStoryStep(1), StoryStep)
            << "the file's story step is not the story's";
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
        ASSERT_TRUE(rig.ReadSave());
        EXPECT_NE(testsupport::StoryRig::SavedFirstStoryCleared(), 0) << "the file does not keep the story's clear";
        std::string failure;
        EXPECT_TRUE(rig.OpenBossAttack(failure)) << failure;
    }
    std::string line;
    for (const std::string& r : record) line += " " + r;
    std::printf("[story] frames by stage:%s (program frames in all %ld)\n", line.c_str(), rig.frame());
}

// The rig leaves the process as it found it: the new file the story made,
// the story block it played (its step, the upgrades it took) and the event
// flags go with it, so that a later program's title asks for a file again
// and a later stage's player has no upgrade of the story's.
TEST(StoryOneRun, TheRigPutsBackTheFileAndTheStoryBlockItFound) {
    const std::int32_t slot = SaveSlot;
    std::uint8_t story[kStoryBlockSize];
    std::uint8_t flags[kEventFlagCount];
    std::uint8_t record[kSaveRecordSize];
    std::memcpy(story, StoryBlock, sizeof story);
    std::memcpy(flags, EventFlags, sizeof flags);
    std::memcpy(record, SaveRecordData, sizeof record);
    {
        testsupport::StoryRig rig;
        if (!rig.started()) GTEST_SKIP() << "the program cannot start here";
        std::string failure;
        ASSERT_TRUE(rig.NewFileToFirstStory(failure)) << failure << " (frame " << rig.frame() << ")";
        ASSERT_GE(SaveSlot, 0) << "the new file is not in use";
        StoryBlock[0] = 1; // an upgrade taken in the story
        EventFlags[1] = 1;
    }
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

} // namespace story_one_run_test
