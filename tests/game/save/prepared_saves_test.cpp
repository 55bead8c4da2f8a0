// The demo builder's story files against play: each file equals the record
// the game's own saves and result boards leave after the same steps of the
// same story, played from a new file with every board at rank A, but for the
// bytes only play decides.
#include "src/save/save_record.h"

#include "platform/memory/game_alloc.h"
#include "port/store.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "src/hud/score.h"
#include "src/stage/results.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "tools/demodata/save_folder_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Bytes that only play decides, [from, to): the builder cannot know them.
struct Range {
    std::size_t from, to;
};

bool PlayDecides(std::size_t at) {
    const Range fixed[] = {
        {0, 8},   // the checksum over them all, the carried frame counter
        {8, 11},  // sound output, text and voice language
        {15, 16}, // vibration
        {19, 20}, // the front end's row
        {28, 32}, // lives
        {40, 56}, // play times, rings in all, the save count
        {kSaveRecordOwner, kSaveRecordSize},                // the store account
    };
    for (const Range& r : fixed)
        if (at >= r.from && at < r.to) return true;
    // The ranking entries of the stage rows: times, scores and rings.
    if (at >= kSaveRecordStageRows && at < kSaveRecordStageRows + kStageRowSize * kStageRowCount)
        return (at - kSaveRecordStageRows) % kStageRowSize >= kStageRowRanking;
    return false;
}

std::string Where(std::size_t at) {
    if (at >= kSaveRecordStageRows && at < kSaveRecordStageRows + kStageRowSize * kStageRowCount) {
        const std::size_t row = (at - kSaveRecordStageRows) / kStageRowSize;
        return "stage row " + std::to_string(row) + " +" +
               std::to_string((at - kSaveRecordStageRows) % kStageRowSize);
    }
    if (at >= kSaveRecordStoryBlock && at < kSaveRecordEventBits)
        return "story block +" + std::to_string(at - kSaveRecordStoryBlock);
    if (at >= kSaveRecordEventBits && at < kSaveRecordUnlocks)
        return "events " + std::to_string(8 * (at - kSaveRecordEventBits)) + "-" +
               std::to_string(8 * (at - kSaveRecordEventBits) + 7);
    if (at >= kSaveRecordUnlocks && at < kSaveRecordStageMarks)
        return "unlock " + std::to_string(at - kSaveRecordUnlocks);
    return "byte " + std::to_string(at);
}

// The ranges where the two records differ, outside what play decides.
std::string Differences(const std::uint8_t* played, const demodata::Bytes& prepared) {
    std::string out;
    for (std::size_t at = 0; at < kSaveRecordSize; ++at) {
        if (PlayDecides(at) || played[at] == prepared[at]) continue;
        std::size_t end = at + 1;
        while (end < kSaveRecordSize && !PlayDecides(end) && played[end] != prepared[end])
            ++end;
        out += "\n  " + std::to_string(at) + "-" + std::to_string(end - 1) + " (" + Where(at) + "): played " +
               std::to_string(played[at]) + ", prepared " + std::to_string(prepared[at]);
        at = end - 1;
    }
    return out;
}

class PreparedSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AllocatorInstall();
        TaskDeleteAll();
        SaveSlot = -1;
        CardStatus = 0;
        RewardPending = 0;
        DemoMode = 0;
        TwoPlayerMode = 0;
        TwoPlayerWins[0] = TwoPlayerWins[1] = 0;
        std::memset(GamePads, 0, sizeof GamePads);
        StageState = kStagePlay;
        FadeColour = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        StoryKind = 0;
        StoryStep = 0;
        RewardPending = 0;
        EndReason = kEndNone;
        StageState = kStageEnter;
        PlayerRings[0] = 0;
        Player1Character = 0;
        EventFlagsClear();
    }

    // Wins the current stage on its first mission: the play counted as the
    // stage machine counts it on entry, then the result the clear starts,
    // run to its end, with every ring taken and a one-second time (rank A
    // on any board).
    static void WinStage(int stage, int character) {
        StageNumber = static_cast<std::int16_t>(stage);
        MissionNumber = 0;
        Player1Character = character;
        const int row = stage < 60 ? stage : stage == 70 ? (character == 5 ? 61 : 60) : -1;
        if (row >= 0) {
            std::uint8_t* count = SaveRecordData + kSaveRecordStageRows + kStageRowSize * row + 6;
            ++count[0];
        }
        StageRingTotal = 1;
        PlayerRings[0] = 1;
        Score = 0;
        StageTime = {0, 1, 0};
        TaskDeleteAll();
        EndReason = kEndNone;
        DispWinnerAndContinue(0);
        for (int i = 0; i < 20000 && EndReason == kEndNone; ++i) {
            TaskRunLevel(0);
            TaskRunLevel(1);
        }
        ASSERT_EQ(EndReason, kEndCleared) << "stage " << stage;
    }

    // A new file, the story chosen and its steps played up to `next`: each
    // event list counted seen and saved at its end, each stage won.
    static void Play(int kind, int next) {
        SaveRecordNew();
        SaveRecordUpdate();
        StoryStepRequest(kind);
        for (int i = 0; i < next; ++i) {
            StoryStep = static_cast<std::uint8_t>(i);
            const StoryStepRecord* step = StoryScriptStep(kind, i);
            ASSERT_NE(step, nullptr);
            if (step->kind == kStoryEvents) {
                for (int e : step->events)
                    if (e >= 0) ++EventFlags[e];
                SaveRecordUpdate();
            } else {
                ASSERT_EQ(step->kind, kStoryStage) << "step " << i;
                WinStage(step->stage, step->character);
            }
            RewardPending = 0; // the emblem screen has shown what the saves found
        }
    }
};

TEST_F(PreparedSaveTest, EachStoryFileEqualsTheRecordPlayLeaves) {
    const struct {
        const char* name;
        demodata::Bytes (*prepared)();
        int kind, next;
    } cases[] = {
        {"boss", demodata::SaveRecordFirstBossAhead, 1, demodata::kSaveBossStoryStep},
        {"finale", demodata::SaveRecordFirstStoryFinale, 1, demodata::kSaveFinaleStep},
        {"blazer", demodata::SaveRecordSecondBossAhead, 2, demodata::kSaveBlazerStoryStep},
        {"lagoon", demodata::SaveRecordSecondHuntAhead, 2, demodata::kSaveLagoonStoryStep},
        {"yard", demodata::SaveRecordSecondYardAhead, 2, demodata::kSaveYardStoryStep},
        {"duel", demodata::SaveRecordSecondDuelAhead, 2, demodata::kSaveDuelStoryStep},
        {"vault", demodata::SaveRecordSecondVaultAhead, 2, demodata::kSaveVaultStoryStep},
        {"fog", demodata::SaveRecordSecondFogJungleAhead, 2, demodata::kSaveFogJungleStoryStep},
        {"kartrace", demodata::SaveRecordSecondKartAhead, 2, demodata::kSaveSecondKartStoryStep},
        {"spacehunt", demodata::SaveRecordSecondSpaceHuntAhead, 2, demodata::kSaveSpaceHuntStoryStep},
        {"huntersbattle", demodata::SaveRecordSecondHuntersBattleAhead, 2,
         demodata::kSaveHuntersBattleStoryStep},
        {"space", demodata::SaveRecordSecondSpaceAhead, 2, demodata::kSaveSpaceStoryStep},
        {"race2", demodata::SaveRecordSecondRaceAhead, 2, demodata::kSaveRivalRaceStoryStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.kind, c.next);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(SaveRecordData[kSaveRecordStoryProgress + c.kind - 1], c.next) << "played to its step";
        ASSERT_GT(SaveRecordData[kSaveRecordEmblemCount], 0) << "a board was won on the way";
        const demodata::Bytes prepared = c.prepared();
        ASSERT_EQ(prepared.size(), kSaveRecordSize);
        EXPECT_EQ(Differences(SaveRecordData, prepared), "");
        EXPECT_EQ(SaveRecordChecksum(prepared.data()), prepared[0] | prepared[1] << 8 | prepared[2] << 16 |
                                                           static_cast<std::uint32_t>(prepared[3]) << 24);
    }
}

// The battles on the way: each file past one counts its play in the
// battle's row and leaves it ungraded, as the short clear does; stage 33
// counts in its own row and leaves row 34, which its results would use,
// alone. The stages before each are graded.
TEST_F(PreparedSaveTest, TheFilesPastABattleCountItsPlayWithoutAGrade) {
    const struct {
        demodata::Bytes (*prepared)();
        int battle, graded, before;
    } cases[] = {
        {demodata::SaveRecordSecondVaultAhead, 20, 20, 12},
        {demodata::SaveRecordSecondKartAhead, 19, 19, 4},
        {demodata::SaveRecordSecondSpaceAhead, 33, 34, 44},
        {demodata::SaveRecordSecondRaceAhead, 29, 29, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.battle);
        const demodata::Bytes r = c.prepared();
        const auto row = [&](int n) { return kSaveRecordStageRows + kStageRowSize * n; };
        EXPECT_EQ(r[row(c.battle) + 6], 1) << "played once";
        EXPECT_EQ(r[row(c.graded)], 0) << "no grade";
        EXPECT_EQ(r[row(c.before)], 5) << "the stage before at rank A";
    }
}

} // namespace
