// The race's results: win or loss by category, the prize given once, the
// signs, progress, best times and course records, and the podium.
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_flow.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/save/save_record.h"

#include <cstring>

namespace creaturetest {
namespace {

// Two creatures stand on garden records 0 and 1 and fill entrant slots 0 and 1, slot 0 being the
// player. A test picks the course, calls Finish, runs AL_RaceResults directly and then reads the
// save block, the records and the task list.
class RaceResultsTest : public CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        // Progress must be set after the wipe above: 0xFF reads as -1, no course won yet, while 0
        // would already mean course 0.
        std::memset(AL_RaceWorkBlock().save.progress, 0xFF, kRaceGroups);
        std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 0, 5);
        AL_Race = {};
        AL_RaceGlobals = {};
        for (int i = 0; i < 2; ++i) {
            VobiRecord* r = &GardenSaveCopies[0].records[i];
            r->bytes[vobi::kType] = 2;
            AL_RecordGenes(r)[vobi_genes::kApplied] = 1;
            r->bytes[18] = static_cast<std::uint8_t>(10 + i); // a name to tell the holders apart
            racers_[i] = Spawn({0.0f, 0.0f, 0.0f}, 0, r);
            // A fatal failure here makes the test body be skipped, so no test runs with a null
            // racer.
            ASSERT_NE(racers_[i], nullptr);
        }
        AL_Race.entry[0].racer = racers_[0];
        AL_Race.entry[1].racer = racers_[1];
    }
    // The globals lose their racer pointers before the rig's own teardown, and the emblem bytes
    // are wiped so that a prize won here does not reach the next test.
    void TearDown() override {
        AL_RaceGlobals = {};
        AL_Race = {};
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 0, 5);
        CreatureRig::TearDown();
    }
    // Works for winners 0 and 1 only, as the loser is found as 1 - winner. The player's time is
    // slot 0's, so a test where the player wins passes the same time twice.
    void Finish(int winner, RaceTime winnerTime, RaceTime playerTime) {
        AL_RaceGlobals.places[0] = racers_[winner];
        AL_RaceGlobals.places[1] = racers_[1 - winner];
        AL_Race.winnerTime = AL_RaceTimeWord(winnerTime);
        AL_Race.playerTime = AL_RaceTimeWord(playerTime);
    }
    static int Count(const char* name) { return tasktest::CountTasksNamed(name); }
    VobiRecord* PlayerRecord() { return &GardenSaveCopies[0].records[0]; }
    // One bit for each prize number, so prize 1 reads as 2.
    std::uint32_t ToyBits() { return vobi::Get<std::uint32_t>(PlayerRecord(), kVobiRaceToyBits); }
    Task* racers_[2] = {};
};

// Selection holds category, group and course in its first three fields. Progress, best times and
// course records are indexed by the group, here 3, and progress takes the course number, 2.
TEST_F(RaceResultsTest, ABeginnerWinGivesThePrizeOnceRaisesProgressAndSetsTheRecord) {
    AL_RaceWorkBlock().selection = {kRaceBeginner, 3, 2, 0, 0}; // prize 1
    Finish(0, {0, 45, 30}, {0, 45, 30});
    AL_RaceResults();
    EXPECT_EQ(Count("ToyPresenterExecutor"), 1);
    EXPECT_EQ(ToyBits(), 1u << 1);
    EXPECT_EQ(Count("ALR_ADV_CongraManagerExecutor"), 1);
    EXPECT_EQ(Count("ALR_ADV_TryAgainManagerExecutor"), 0);
    EXPECT_EQ(AL_RaceWorkBlock().save.progress[3], 2);
    // Best times are packed as three bytes a group, minutes, seconds and frames, so group 3 starts
    // 9 bytes in.
    const std::uint8_t* best = PlayerRecord()->bytes + kVobiRaceBestTimes + 3 * 3;
    EXPECT_EQ(best[1], 45);
    EXPECT_EQ(best[2], 30);
    const RaceCourseRecord& r = AL_RaceWorkBlock().save.records[3];
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.time.seconds, 45);
    // A second win: the toy is owned, nothing is presented; the
    // congratulation comes all the same.
    AL_RaceResults();
    // The task counts add up over both calls: the presenter stays at 1 while the congratulation
    // goes to 2.
    EXPECT_EQ(Count("ToyPresenterExecutor"), 1);
    EXPECT_EQ(Count("ALR_ADV_CongraManagerExecutor"), 2);
}

// The two times are judged apart. The player's 55 seconds beat its own best of 60, and the
// opponent's winning 50 beat the course record of 58, so the loss changes both.
TEST_F(RaceResultsTest, AJewelLossStillImprovesTheBestTimeAndCanSetTheWinnersRecord) {
    AL_RaceWorkBlock().selection = {kRaceJewel, 5, 1, 0, 0};
    std::uint8_t* best = PlayerRecord()->bytes + kVobiRaceBestTimes + 3 * 5;
    best[0] = 1; // 1:00:00
    AL_RaceWorkBlock().save.records[5] = {1, {0, 58, 0}, {}};
    Finish(1, {0, 50, 0}, {0, 55, 0});
    AL_RaceResults();
    EXPECT_EQ(Count("ALR_ADV_TryAgainManagerExecutor"), 1);
    EXPECT_EQ(Count("ALR_ADV_CongraManagerExecutor"), 0);
    EXPECT_EQ(AL_RaceWorkBlock().save.progress[5], -1) << "no progress for a loss";
    EXPECT_EQ(AL_RaceTimeFrames({best[0], best[1], best[2]}), 55 * 60);
    const RaceCourseRecord& r = AL_RaceWorkBlock().save.records[5];
    EXPECT_EQ(AL_RaceTimeFrames(r.time), 50 * 60);
    // The expected holder is built from the opponent's record. The name byte that SetUp varies
    // keeps this description apart from the player's, so a record credited to the wrong racer
    // would fail the compare.
    std::uint8_t summary[kVobiDescSize];
    AL_RecordToDesc(AL_GetVobiWork(racers_[1])->record, summary);
    EXPECT_EQ(std::memcmp(r.holder, summary, kVobiDescSize), 0) << "the opponent holds it";
}

// The prize goes to the garden's bits instead of the creature's. Bit 2 is added to the bit already
// there, 0x1 to 0x5, so an earlier toy must survive.
TEST_F(RaceResultsTest, AChallengeWinGivesTheGardenItsToyAndNoRecord) {
    AL_RaceWorkBlock().selection = {kRaceChallenge, 10, 7, 0, 0}; // prize 2
    AL_GetGardenBlock()->gardenToys = 0x1;
    Finish(0, {0, 40, 0}, {0, 40, 0});
    AL_RaceResults();
    EXPECT_EQ(AL_GetGardenBlock()->gardenToys, 0x1u | 1u << 2);
    EXPECT_EQ(ToyBits(), 0u);
    EXPECT_EQ(AL_RaceWorkBlock().save.progress[10], 7);
    for (const RaceCourseRecord& r : AL_RaceWorkBlock().save.records)
        EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(Count("ToyPresenterExecutor"), 1);
}

// Racer 1 wins, so places[0] and places[1] are the reverse of the slots: the x positions prove
// that the podium follows the places, not the entrant order.
TEST_F(RaceResultsTest, TheMultiplayerRaceHasNoSignsNorPrizesButItsPodium) {
    AL_RaceWorkBlock().selection = {kRaceMulti, 0, 0, 2, 0};
    Finish(1, {0, 40, 0}, {0, 41, 0});
    AL_RaceResults();
    EXPECT_EQ(Count("ALR_ADV_CongraManagerExecutor") + Count("ALR_ADV_TryAgainManagerExecutor"), 0);
    EXPECT_EQ(Count("ToyPresenterExecutor"), 0);
    EXPECT_EQ(AL_RaceWorkBlock().save.records[0].valid, 0);
    Task* first = racers_[1];
    EXPECT_EQ(AL_CurrentBehavior(first), AL_RacePodiumFront);
    EXPECT_EQ(first->entity->rot.y, 0x4000);
    EXPECT_FLOAT_EQ(first->entity->pos.x, -181.2f);
    EXPECT_FLOAT_EQ(racers_[0]->entity->pos.x, -172.3f);
}

// Index 3 is fourth place. The other places but the first stay null, so the podium must cope with
// gaps.
TEST_F(RaceResultsTest, PlacesFourToEightStandAtTheBackFacingTheOtherWay) {
    AL_RaceWorkBlock().selection = {kRaceMulti, 0, 0, 2, 0};
    AL_RaceGlobals.places[3] = racers_[0];
    AL_RaceGlobals.places[0] = racers_[1];
    // Speed and race flags are set beforehand so that the checks below see them cleared by the
    // results and not merely unset.
    Move(racers_[0])->velocity = {1.0f, 2.0f, 3.0f};
    Work(racers_[0])->flags |= kRaceFlagClamp | kRaceFlagCollide | kRaceFlagCourseA;
    AL_RaceResults();
    EXPECT_EQ(AL_CurrentBehavior(racers_[0]), AL_RacePodiumBack);
    EXPECT_EQ(racers_[0]->entity->rot.y, -0x4000);
    EXPECT_FLOAT_EQ(racers_[0]->entity->pos.z, -550.0f);
    EXPECT_FLOAT_EQ(Move(racers_[0])->velocity.y, 0.0f);
    EXPECT_EQ(Work(racers_[0])->flags & (kRaceFlagClamp | kRaceFlagCollide | kRaceFlagCourseA), 0u);
}

} // namespace
} // namespace creaturetest
