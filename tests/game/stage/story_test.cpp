// Story scripts: the steps of a few scripts as the game-mode machine sees
// them, the bound on a step index from a save, the pending character, and the
// mini events due by stage and character.
#include "src/stage/story.h"

#include "src/core/game_state.h"
#include "src/event/loader.h"
#include "src/frontend/front_end.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "tools/demodata/save_folder_writer.h"

#include <gtest/gtest.h>

namespace {

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        StoryKind = 0;
        StoryStep = 0;
        StoryStepLast = 0;
        StoryAdvance = 0;
        GameMode = kModeStoryStep;
        NextGameMode = 0;
        StageNumber = 0;
        SelectedCharacter = {0, -2};
        PlayerWorks[0] = nullptr;
    }
    static void Run(int kind, int step) {
        StoryKind = static_cast<std::uint8_t>(kind);
        StoryStep = static_cast<std::uint8_t>(step);
        StoryStepRun();
    }
};

TEST_F(StoryTest, ScriptsHaveTheirLengthsAndEnds) {
    const int lengths[16] = {0, 44, 42, 8, 2, 3, 3, 2, 3, 3, 2, 3, 9, 9, 19, 2};
    for (int kind = 0; kind <= 15; ++kind) EXPECT_EQ(StoryScriptLength(kind), lengths[kind]) << kind;
    EXPECT_EQ(StoryScriptStep(1, 43)->kind, kStoryEnding);
    EXPECT_EQ(StoryScriptStep(2, 41)->kind, kStoryEnding);
    for (int kind = 3; kind <= 15; ++kind) {
        EXPECT_EQ(StoryScriptStep(kind, StoryScriptLength(kind) - 1)->kind, kStoryFrontEnd) << kind;
    }
    EXPECT_EQ(StoryScriptStep(16, 0), nullptr);
    EXPECT_EQ(StoryScriptStep(4, 2), nullptr);
}

// The demo set's file placed before the first story's last stage: resumed
// from its progress byte, the story plays the race against the rival (stage
// 42, with the lead hero), the closing event and the ending, in that order.
TEST_F(StoryTest, TheFinaleFileResumesTheFirstStoryAtItsLastStage) {
    const demodata::Bytes record = demodata::SaveRecordFirstStoryFinale();
    ASSERT_GT(record.size(), kSaveRecordStoryProgress + 2);
    const int progress = record[kSaveRecordStoryProgress];
    EXPECT_EQ(progress, 41);
    EXPECT_EQ(record[kSaveRecordStoryProgress + 1], 0) << "the second story not begun";
    struct Step {
        int kind, stage;
    } const rest[] = {{kStoryStage, 42}, {kStoryEvents, -1}, {kStoryEnding, -1}};
    for (int i = 0; i < 3; ++i) {
        const StoryStepRecord* step = StoryScriptStep(1, progress + i);
        ASSERT_NE(step, nullptr) << i;
        EXPECT_EQ(step->kind, rest[i].kind) << i;
        if (rest[i].stage >= 0) {
            EXPECT_EQ(step->stage, rest[i].stage);
            EXPECT_EQ(step->character, 0);
        }
    }
    EXPECT_EQ(StoryScriptStep(1, progress)->stage, 42);
    for (int i = 0; i < progress; ++i)
        EXPECT_FALSE(StoryScriptStep(1, i)->kind == kStoryStage && StoryScriptStep(1, i)->stage == 42)
            << "stage 42 comes once, at step " << progress;
}

// The prepared files of the second story each resume it at a stage step
// (hand-counted in its script): Blazer's fight 61 with Umbrix, the lagoon 18
// with Sorla, the weapons yard 12 and the walkers' duel 20 with Gorvak's
// walker, the vault hall 8 with Sorla, the fog jungle 4 with Umbrix, the kart
// race 70 and the space hunt 44 with Sorla, the space stage 43 with Gorvak's
// walker, the race against the rival 42 with Umbrix, and the hunters' battle
// 33 with Sorla; the first story is left unbegun, and the file's last stage
// is the last one before that ended on a result board (the fights have none).
TEST_F(StoryTest, TheSecondStorysFilesResumeItAtTheirStages) {
    struct Case {
        demodata::Bytes record;
        int step, stage, character, lastStage;
    } const cases[] = {
        {demodata::SaveRecordSecondBossAhead(), 3, 61, 1, 11},
        {demodata::SaveRecordSecondHuntAhead(), 5, 18, 5, 11},
        {demodata::SaveRecordSecondYardAhead(), 15, 12, 7, 27},
        {demodata::SaveRecordSecondDuelAhead(), 17, 20, 7, 12},
        {demodata::SaveRecordSecondKartAhead(), 25, 70, 5, 4},
        {demodata::SaveRecordSecondSpaceHuntAhead(), 30, 44, 5, 6},
        {demodata::SaveRecordSecondVaultAhead(), 18, 8, 5, 12},
        {demodata::SaveRecordSecondFogJungleAhead(), 21, 4, 1, 8},
        {demodata::SaveRecordSecondSpaceAhead(), 33, 43, 7, 44},
        {demodata::SaveRecordSecondRaceAhead(), 39, 42, 1, 40},
        {demodata::SaveRecordSecondHuntersBattleAhead(), 31, 33, 5, 44},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.record.size(), kSaveRecordStoryProgress + 2);
        const int progress = c.record[kSaveRecordStoryProgress + 1];
        EXPECT_EQ(progress, c.step);
        EXPECT_EQ(c.record[kSaveRecordStoryProgress], 0) << "the first story not begun, step " << c.step;
        const StoryStepRecord* step = StoryScriptStep(2, progress);
        ASSERT_NE(step, nullptr) << c.step;
        EXPECT_EQ(step->kind, kStoryStage) << c.step;
        EXPECT_EQ(step->stage, c.stage) << c.step;
        EXPECT_EQ(step->character, c.character) << c.step;
        EXPECT_EQ(c.record[kSaveRecordLastStage], c.lastStage) << c.step;
    }
}

TEST_F(StoryTest, EachStepKindSetsTheModeThatFollows) {
    struct Case {
        int kind, step;
        int mode, next;
        int stage, character;  // stage steps
        std::int32_t events[4];
    };
    const Case cases[] = {
        {1, 0, kModeEventLoad, kModeStoryStep, -1, -1, {0, -1, -1, -1}},
        {1, 1, kModeStageEntry, 0, 13, 0, {}},
        {1, 15, kModeEventLoad, kModeStoryStep, -1, -1, {51, 411, 11, -1}},
        {3, 4, kModeEventLoad, kModeStoryStep, -1, -1, {206, 207, -1, 0}},
        {3, 1, kModeStageEntry, 0, 36, 6, {}},  // stage 36 enters through mode 4
        {2, 43 - 2, kModeEndingLoad, kModeStoryStep, -1, -1, {}},
        {4, 1, kModeToFrontEnd, 0, -1, -1, {}},
        {14, 17, kModeStageEntry, 0, 66, 0, {}},
    };
    for (const Case& c : cases) {
        NextGameMode = 0;
        Run(c.kind, c.step);
        EXPECT_EQ(GameMode, c.mode) << c.kind << "/" << c.step;
        EXPECT_EQ(NextGameMode, c.next) << c.kind << "/" << c.step;
        EXPECT_EQ(StoryStepLast, c.step);
        EXPECT_EQ(StoryStep, c.step);  // the run does not advance
        if (c.stage >= 0) {
            EXPECT_EQ(StageNumber, c.stage) << c.kind << "/" << c.step;
            EXPECT_EQ(Player1Character, c.character) << c.kind << "/" << c.step;
        }
        if (c.mode == kModeEventLoad) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(EventPlayList[i], c.events[i]) << c.kind << "/" << c.step;
        }
    }
}

TEST_F(StoryTest, TheFinalChainStagesEnterThroughTheChainEntry) {
    const StoryStepRecord chain = {kStoryStage, 0, 37, 0, {-1, -1, -1, -1}};
    StoryStepExecute(&chain);
    EXPECT_EQ(GameMode, kModeStageEntryChain);
    const StoryStepRecord unknown = {9, 0, 0, 0, {-1, -1, -1, -1}};
    GameMode = kModeStoryStep;
    StoryStepExecute(&unknown);
    EXPECT_EQ(GameMode, kModeStoryStep);
}

TEST_F(StoryTest, APendingCharacterOverridesOneStageStep) {
    SelectedCharacter = {1, 5};
    Run(1, 1);
    EXPECT_EQ(Player1Character, 5);
    EXPECT_EQ(SelectedCharacter.value, -2);
    Run(1, 2);
    EXPECT_EQ(Player1Character, 0);
}

TEST_F(StoryTest, NoStoryOrAStepPastTheScriptIsHarmless) {
    GameMode = kModeStoryStep;
    StoryStepLast = 9;
    Run(0, 3);
    EXPECT_EQ(GameMode, kModeStoryStep);
    EXPECT_EQ(StoryStepLast, 3);
    // A save whose step lies past its script: back to the front end.
    struct Case {
        int kind, step;
        int mode;
    };
    const Case cases[] = {{4, 1, kModeToFrontEnd}, {4, 2, kModeToFrontEnd}, {4, 255, kModeToFrontEnd},
                          {1, 43, kModeEndingLoad}, {1, 44, kModeToFrontEnd}, {16, 0, kModeStoryStep}};
    for (const Case& c : cases) {
        GameMode = kModeStoryStep;
        Run(c.kind, c.step);
        EXPECT_EQ(GameMode, c.mode) << c.kind << "/" << c.step;
    }
}

TEST_F(StoryTest, MiniEventsAreDueByStageAndCharacterWhileTheStoryAdvances) {
    PlayerWork work{};
    struct Case {
        int stage, character;
        std::uint8_t advance, kind;
        int due;
    };
    const Case cases[] = {
        {60, 0, 1, 1, 1}, {60, 1, 1, 1, 0}, {33, 4, 1, 2, 1}, {33, 5, 1, 2, 1}, {33, 6, 1, 2, 0},
        {60, 0, 0, 1, 0},  // the story has not advanced
        {60, 0, 1, 0, 0},  // no story
        {19, 1, 1, 2, 1}, {61, 1, 1, 2, 0},
    };
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        work.characterId = static_cast<std::uint8_t>(c.character);
        PlayerWorks[0] = &work;
        StoryAdvance = c.advance;
        StoryKind = c.kind;
        EXPECT_EQ(MiniEventCheck(), c.due) << c.stage << "/" << c.character;
        MiniEventStart();
        EXPECT_EQ(StoryAdvance, c.due ? 0 : c.advance) << c.stage << "/" << c.character;
    }
    PlayerWorks[0] = nullptr;
    StageNumber = 60;
    StoryAdvance = 1;
    StoryKind = 1;
    EXPECT_EQ(MiniEventCheck(), 0);  // no player 1
}

} // namespace
