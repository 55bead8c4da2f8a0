// The race flow: the music and beat by category, the intro's timing, the end
// of the race, the confirm during the results, the medal rules and
// completion flags, best times and course records, and the signs' steps.
#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_flow.h"
#include "src/save/save_record.h"
#include "src/stage_module/stage_services.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The race code under test keeps its state in globals, so each test starts and ends with the race
// work, the standings, the race globals and the five completion flag bytes zeroed. The pet record
// belongs to the fixture and is handed over by pointer, and controller 0's source is put back
// because a test may aim it at a local record.
class RaceFlowTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 0, 5);
        AL_Race = {};
        AL_RaceGlobals = {};
        std::memset(&record_, 0, sizeof record_);
        savedPad_ = PadSource[0];
    }
    void TearDown() override {
        PadSource[0] = savedPad_;
        // Tasks are deleted before the globals are wiped. The standings and race globals hold task
        // pointers, and clearing them last leaves none behind for the next test.
        TaskDeleteAll();
        AL_RaceGlobals = {};
        AL_Race = {};
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 0, 5);
        TaskTest::TearDown();
    }
    // A master in a race state, its work as the set-up leaves it.
    Task* Master(int state) {
        Task* t = TaskCreateWithWork(kTaskEntity, 3, AL_RaceMasterExec, "AL_RaceMaster");
        // The task frees its fourth work slot with itself.
        t->work4 = MemCallocTagged(1, sizeof(RaceMasterBlock), __FILE__, __LINE__);
        // The global must point at the new task before the next line, because Block() finds the
        // state through it. Each call therefore makes its own master the current one.
        AL_RaceGlobals.master = t;
        Block().state = state;
        return t;
    }
    static int Count(const char* name) { return tasktest::CountTasksNamed(name); }
    std::int8_t* Progress() { return AL_RaceWorkBlock().save.progress; }
    std::uint16_t MedalBits() { return vobi::Get<std::uint16_t>(&record_, kVobiRaceMedalBits); }

    // This follows the current global master, so it is valid only after Master() and until that
    // task is deleted.
    static RaceMasterBlock& Block() { return *static_cast<RaceMasterBlock*>(AL_RaceGlobals.master->work4); }
    VobiRecord record_{};
    const ConsolePadRecord* savedPad_ = nullptr;
};

// The start frame is a value of its own and cannot be worked out from the beat. Sixteen beats of
// 62 make 992, 15 more than category 0's 977, while sixteen of 59 make 944, 73 more than category
// 2's 871. Categories 1 and 5 share a music file but differ in both numbers.
TEST_F(RaceFlowTest, EachCategoryHasItsMusicBeatAndStartFrame) {
    struct Row {
        int category;
        const char* file;
        int beat, start;
    };
    const Row rows[] = {
        {0, "vobi_r_b.adx", 62, 977}, {1, "vobi_r_j.adx", 61, 961}, {2, "vobi_r_c.adx", 59, 871},
        {3, "vobi_r_d.adx", 60, 885}, {4, "vobi_r_h.adx", 57, 841}, {5, "vobi_r_j.adx", 65, 959},
    };
    for (const Row& r : rows) {
        const RaceMusic m = AL_RaceMusicOf(r.category);
        ASSERT_NE(m.file, nullptr) << r.category;
        EXPECT_STREQ(m.file, r.file);
        EXPECT_EQ(m.beat, r.beat);
        EXPECT_EQ(m.startFrame, r.start) << r.category;
    }
    // A category outside 0 to 5 is reported by a null file name, so the name is what a caller has
    // to test before using the rest.
    EXPECT_EQ(AL_RaceMusicOf(6).file, nullptr);
    EXPECT_EQ(AL_RaceMusicOf(-1).file, nullptr);
}

TEST_F(RaceFlowTest, TheIntroShowsEachEntrantOnItsBeatAndTheStartSignAfterSixteenBars) {
    AL_RaceWorkBlock().selection = {kRaceBeginner, 0, 0, 0, 0};
    // The racer has no exec of its own. It serves as a parent, and the entrant's effect shows up
    // as its first child.
    Task* racer = TaskCreateWithWork(kTaskEntity, 2, nullptr, "racer");
    AL_Race.entry[7].racer = racer;
    // The first exec counts as frame 0, so the loop up to 799 makes 800 calls and the next single
    // call is frame 800. In the same way the second loop stops after frame 976 and leaves 977 to
    // the call after it.
    Task* m = Master(0);
    // Entrant 7 at (6 + 7) * 62 - 6 = 800.
    for (int frame = 0; frame <= 799; ++frame)
        m->exec(m);
    EXPECT_EQ(racer->firstChild, nullptr) << "the effect comes on frame 800";
    m->exec(m);
    EXPECT_NE(racer->firstChild, nullptr);
    for (int frame = 801; frame < 977; ++frame)
        m->exec(m);
    EXPECT_EQ(Count("ALR_ADV_StartManagerExecutor"), 0);
    m->exec(m);
    EXPECT_EQ(Count("ALR_ADV_StartManagerExecutor"), 1) << "the start sign on frame 977";
    // Action 2 marks the intro as over, which is why other tests set it by hand to skip the intro.
    // The command field holds the beat of the Beginner music, 62.
    EXPECT_EQ(m->entity->action, 2);
    EXPECT_EQ(m->entity->command, 62);
}

TEST_F(RaceFlowTest, TheRaceEndsWhenThePlayerFinishesOrInTheMultiplayerRaceWhenAllHave) {
    struct Row {
        int category, playerDone, finishers, entrants;
        bool ends;
    };
    // In a single-player category only the player's own flag counts: 3 of 4 finished goes on
    // without it, and 1 of 4 ends with it. In the multiplayer race the flag is ignored and the
    // finish count must reach the entrant count, so 3 of 4 goes on although slot 0 is done.
    const Row rows[] = {
        {kRaceBeginner, 0, 3, 4, false}, {kRaceBeginner, 1, 1, 4, true}, {kRaceHero, 1, 4, 4, true},
        {kRaceMulti, 1, 3, 4, false},    {kRaceMulti, 0, 4, 4, true},
    };
    Task* racers[2] = {TaskCreateWithWork(kTaskEntity, 2, nullptr, "a"), TaskCreateWithWork(kTaskEntity, 2, nullptr, "b")};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.category << " " << r.playerDone << " " << r.finishers);
        AL_RaceWorkBlock().selection.category = static_cast<std::int8_t>(r.category);
        AL_Race = {};
        // Slots without a racer are marked done, as the set-up leaves them. The two real entrants
        // are then written over slots 0 and 3, with slot 0 the player in second place and slot 3
        // the finisher in first.
        for (RaceStanding& e : AL_Race.entry)
            e = {8, 1, 8, 0, nullptr};
        AL_Race.entry[0] = {2, r.playerDone, 2, 0, racers[0]};
        AL_Race.entry[3] = {1, 1, 1, 0, racers[1]};
        AL_Race.finishCount = r.finishers;
        AL_Race.running = 1;
        AL_RaceGlobals.entrantCount = r.entrants;
        // The places are emptied so that the order checked below can come only from this row's end
        // of race.
        for (Task*& t : AL_RaceGlobals.places)
            t = nullptr;
        Task* m = Master(3);
        m->entity->action = 2; // the intro is over
        AL_RaceWorkBlock().clock = {0, 0, 0};
        m->exec(m);
        EXPECT_EQ(Block().state, r.ends ? 4 : 3);
        // On the ending frame the clock does not tick, so the final time excludes that frame. A
        // race that goes on gains exactly one frame.
        EXPECT_EQ(AL_RaceWorkBlock().clock.frames, r.ends ? 0 : 1) << "the clock stops with the race";
        if (r.ends) {
            EXPECT_EQ(m->entity->counter, 200);
            EXPECT_EQ(AL_RaceGlobals.places[0], racers[1]);
            EXPECT_EQ(AL_RaceGlobals.places[1], racers[0]) << "a runner is placed behind the finishers";
        }
        TaskDeleteAll();
    }
}

TEST_F(RaceFlowTest, TheClockRunsOnlyWhileItsFlagIsSet) {
    AL_RaceWorkBlock().selection.category = kRaceJewel;
    // The player's entry is not finished, which keeps a Jewel race in state 3 over both calls.
    // Otherwise the clock would stand still because the race had ended and not because of the
    // flag.
    AL_Race.entry[0] = {8, 0, 8, 0, TaskCreateWithWork(kTaskEntity, 2, nullptr, "p")};
    Task* m = Master(3);
    AL_Race.running = 1;
    m->exec(m);
    AL_Race.running = 0;
    m->exec(m);
    EXPECT_EQ(AL_RaceWorkBlock().clock.frames, 1);
    Master(2)->exec(AL_RaceGlobals.master);
    EXPECT_EQ(AL_RaceWorkBlock().clock.frames, 1) << "and only in state 3";
}

TEST_F(RaceFlowTest, ConfirmEndsTheResultsOnlyOnceTheCounterIsBelow300) {
    ConsolePadRecord pad{};
    pad.pressed = 0x4;
    // The pad source keeps the record's address, so changing pad.pressed in the loop is enough to
    // press or release confirm for the next row.
    PadSource[0] = &pad;
    struct Row {
        int counter;
        bool pressed;
        int state;
    };
    // The limit applies after the frame's own countdown: 300 drops to 299 and confirm ends the
    // results, while 301 drops to 300 and confirm is ignored. Without a press the results end when
    // the counter runs out, so 1 and 0 both lead to state 11 and 299 stays in 9.
    const Row rows[] = {{400, true, 9}, {301, true, 9}, {300, true, 11}, {299, true, 11},
                        {299, false, 9}, {1, false, 11}, {0, false, 11}};
    for (const Row& r : rows) {
        pad.pressed = r.pressed ? 0x4 : 0;
        Task* m = Master(9);
        m->entity->action = 2; // the intro is over
        m->entity->counter = static_cast<std::uint16_t>(r.counter);
        m->exec(m);
        EXPECT_EQ(Block().state, r.state) << "counter " << r.counter << " pressed " << r.pressed;
        TaskDeleteAll();
    }
}

TEST_F(RaceFlowTest, MedalsAndCompletionFlagsFollowTheirRules) {
    struct Row {
        int category, group, course;
        int progressGroup, progress; // the group's progress after the raise
        int medal, bits, due;
        int flag; // the completion flag byte newly set, -1 none
    };
    // A medal needs the last course of the group. For Jewel it is the group number less 3, and the
    // bit is the group's own, so group 6 gives medal 3 and bit 6. The other categories have one
    // medal and one of the four lowest bits each. The result is 1 only when a completion flag is
    // newly set; Jewel 6/4 returns 0 because the other Jewel groups are still unwon.
    const Row rows[] = {
        // Beginner: medal 7 only on the third course with every Beginner group won.
        {kRaceBeginner, 3, 2, 3, 2, 7, 0x2, 1, 0},
        {kRaceBeginner, 3, 1, 3, 1, 0x55, 0, 0, -1},
        {kRaceJewel, 6, 4, 6, 4, 3, 1 << 6, 0, -1},
        {kRaceJewel, 6, 3, 6, 3, 0x55, 0, 0, -1},
        {kRaceChallenge, 10, 11, 10, 11, 8, 0x1, 1, 2},
        {kRaceChallenge, 10, 10, 10, 10, 0x55, 0, 0, -1},
        {kRaceDark, 11, 3, 11, 3, 9, 0x4, 1, 3},
        {kRaceDark, 11, 2, 11, 2, 0x55, 0, 0, -1},
        {kRaceHero, 12, 3, 12, 3, 10, 0x8, 1, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.category << "/" << r.group << "/" << r.course);
        // As signed bytes 0xFF reads as -1, no course won. Beginner groups 0 to 2 are then put at
        // their last course, so the row's value for group 3 alone decides whether Beginner is
        // complete.
        std::memset(Progress(), 0xFF, kRaceGroups);
        for (int g = 0; g < 3; ++g)
            Progress()[g] = 2;
        Progress()[r.progressGroup] = static_cast<std::int8_t>(r.progress);
        std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 0, 5);
        // 0x55 is no medal number, so finding it afterwards proves that the byte was not written
        // at all, which a zero could not show.
        record_.bytes[kVobiRaceMedal] = 0x55;
        vobi::Set<std::uint16_t>(&record_, kVobiRaceMedalBits, 0);
        EXPECT_EQ(AL_RaceAwardMedal(&record_, r.category, r.group, r.course), r.due);
        EXPECT_EQ(record_.bytes[kVobiRaceMedal], r.medal);
        EXPECT_EQ(MedalBits(), r.bits);
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(SaveRecordData[kSaveRecordRaceEmblems1 + f], f == r.flag ? 1 : 0) << "flag " << f;
    }
}

TEST_F(RaceFlowTest, ACompletionFlagIsSetOnceSoTheSecondWinIsDueNoEmblem) {
    std::memset(Progress(), 3, kRaceGroups);
    EXPECT_EQ(AL_RaceAwardMedal(&record_, kRaceDark, 11, 3), 1);
    // Clearing the medal between the two wins shows that the second call writes it again, although
    // its flag is already set and the result is 0.
    record_.bytes[kVobiRaceMedal] = 0;
    EXPECT_EQ(AL_RaceAwardMedal(&record_, kRaceDark, 11, 3), 0);
    EXPECT_EQ(record_.bytes[kVobiRaceMedal], 9) << "the medal all the same";
    // All six Jewel groups at their last course: the all-Jewel flag.
    std::memset(Progress() + 4, 4, 6);
    // Beginner is put below its last course, index 2, so a Jewel win that wrongly touched the
    // Beginner flag would be noticed.
    std::memset(Progress(), 1, 4);
    EXPECT_EQ(AL_RaceAwardMedal(&record_, kRaceJewel, 9, 4), 1);
    EXPECT_EQ(SaveRecordData[kSaveRecordRaceEmblems1 + 1], 1);
    EXPECT_EQ(SaveRecordData[kSaveRecordRaceEmblems1 + 0], 0) << "Beginner groups at 1 only";
    EXPECT_EQ(record_.bytes[kVobiRaceMedal], 6);
    // The Dark win left 0x4 and Jewel group 9 adds bit 9, giving 0x204. The medal byte, by
    // contrast, holds just the latest medal, 9 - 3 = 6.
    EXPECT_EQ(MedalBits(), (1 << 9) | 0x4) << "medal bits gather";
}

TEST_F(RaceFlowTest, BestTimesAndCourseRecordsKeepTheFasterTime) {
    struct Row {
        RaceTime stored, mine;
        RaceTime best;
    };
    const Row rows[] = {
        {{0, 0, 0}, {1, 10, 5}, {1, 10, 5}},     // none stored
        {{1, 0, 0}, {0, 59, 59}, {0, 59, 59}},   // one frame faster
        {{0, 30, 0}, {0, 30, 1}, {0, 30, 0}},    // one frame slower
        {{0, 30, 0}, {0, 30, 0}, {0, 30, 0}},    // as fast
    };
    for (const Row& r : rows) {
        // Each group's best time takes three bytes, minutes, seconds and frames, so group 4 starts
        // at byte 12 of the table. An all-zero time means none is stored and loses to any real
        // time.
        std::uint8_t* best = record_.bytes + kVobiRaceBestTimes + 3 * 4;
        best[0] = r.stored.minutes;
        best[1] = r.stored.seconds;
        best[2] = r.stored.frames;
        AL_RaceRecordTimes(&record_, nullptr, 4, AL_RaceTimeWord(r.mine), AL_RaceTimeWord(r.mine));
        EXPECT_EQ(AL_RaceTimeFrames({best[0], best[1], best[2]}), AL_RaceTimeFrames(r.best))
            << AL_RaceTimeFrames(r.stored) << " vs " << AL_RaceTimeFrames(r.mine);
    }
    // Groups 3 and 5 lie directly before and after group 4, at bytes 9 and 15, so a wrong stride
    // or an overlong write would show here.
    EXPECT_EQ(record_.bytes[kVobiRaceBestTimes + 3 * 3], 0) << "only group 4's time";
    EXPECT_EQ(record_.bytes[kVobiRaceBestTimes + 3 * 5], 0);

    struct RecordRow {
        std::uint8_t valid;
        RaceTime stored, winner;
        bool written;
    };
    // A record is replaced when it is not valid, when its time is zero, or when the winner is
    // strictly faster: 0:49:59 is 2999 frames against 3000. An equal time keeps the old holder.
    const RecordRow records[] = {
        {0, {0, 50, 0}, {0, 55, 0}, true},  // no valid record
        {1, {0, 0, 0}, {0, 55, 0}, true},   // a valid record of no time
        {1, {0, 50, 0}, {0, 49, 59}, true}, // faster
        {1, {0, 50, 0}, {0, 50, 0}, false}, // as fast
        {1, {0, 50, 0}, {0, 50, 1}, false},
    };
    for (const RecordRow& r : records) {
        RaceCourseRecord& cr = AL_RaceWorkBlock().save.records[2];
        cr = {r.valid, r.stored, {}};
        // The filler shows whether the holder was rewritten. Byte 51 is its last one, so a zero
        // there means that the write reached the end of the field. With null passed for the pet
        // records, a new record gets an empty holder.
        std::memset(cr.holder, 0xEE, sizeof cr.holder);
        AL_RaceRecordTimes(nullptr, nullptr, 2, 0, AL_RaceTimeWord(r.winner));
        EXPECT_EQ(cr.valid, r.written ? 1 : r.valid);
        EXPECT_EQ(AL_RaceTimeFrames(cr.time), AL_RaceTimeFrames(r.written ? r.winner : r.stored));
        EXPECT_EQ(cr.holder[51], r.written ? 0 : 0xEE);
    }
}

TEST_F(RaceFlowTest, PodiumPlacesAreTheResultsTable) {
    // Places count from 1, so 1 and 8 are the two ends of the podium.
    const qzVector first = AL_RacePodiumPosition(1), fourth = AL_RacePodiumPosition(4),
                   last = AL_RacePodiumPosition(8);
    EXPECT_FLOAT_EQ(first.x, -181.2f);
    EXPECT_FLOAT_EQ(first.z, -570.0f);
    EXPECT_FLOAT_EQ(fourth.x, -140.3f);
    EXPECT_FLOAT_EQ(last.z, -590.0f);
}

TEST_F(RaceFlowTest, SignsGrowFastBelowFullSizeThenSlowlyAndFadeOutBelowZero) {
    struct Row {
        float opacity, scale;
        float grownOpacity, grownScale;
    };
    // Below full scale a step adds 0.1 to both values, and opacity stops at 1: from 0.95 it is
    // held at 1.0 while scale overshoots to 1.05. From full scale on, scale grows by only 0.005 a
    // step.
    const Row rows[] = {{0.0f, 0.2f, 0.1f, 0.3f}, {0.95f, 0.95f, 1.0f, 1.05f}, {1.0f, 1.0f, 1.0f, 1.005f}};
    for (const Row& r : rows) {
        RaceSign s{0, 0, 0, r.opacity, r.scale};
        AL_RaceSignGrow(&s);
        EXPECT_NEAR(s.opacity, r.grownOpacity, 1e-6f);
        EXPECT_NEAR(s.scale, r.grownScale, 1e-6f);
    }
    // Fading takes 0.1 from the opacity while the sign keeps growing slowly. It reports the end
    // only below zero: 0.15 goes to 0.05, then to -0.05, which returns 1.
    RaceSign s{0, 0, 0, 0.15f, 1.0f};
    EXPECT_EQ(AL_RaceSignFade(&s), 0) << "0.05 left";
    EXPECT_NEAR(s.scale, 1.005f, 1e-6f);
    EXPECT_EQ(AL_RaceSignFade(&s), 1);
    RaceSign zero{0, 0, 0, 0.1f, 1.0f};
    EXPECT_EQ(AL_RaceSignFade(&zero), 0) << "at 0 it is still drawn";
}

} // namespace

namespace race_setup_test {

// The names asked for are kept at namespace scope because the lookup below is a lambda without
// captures and cannot reach the fixture's members.
std::vector<std::string> g_symbols;

class RaceSetUpTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        AL_Race = {};
        AL_RaceGlobals = {};
        g_symbols.clear();
        // The test works on a copy of the current services, so only the replaced entries differ.
        // The lookup logs each name and finds nothing, which lets a test see what the set-up asks
        // for without loading any data.
        services_ = *StageServicesCurrent;
        services_.symbol = [](const char* name) -> void* {
            g_symbols.push_back(name);
            return nullptr;
        };
        services_.placementSet = nullptr;
        saved_ = StageServicesCurrent;
        StageServicesCurrent = &services_;
    }
    void TearDown() override {
        TaskDeleteAll();
        // The services go back after the tasks are deleted, so anything released on the way still
        // sees the fixture's copy. They must go back before the fixture dies, since the pointer
        // leads into it.
        StageServicesCurrent = saved_;
        // The prolog's hooks into the race standings go with the test.
        AL_RaceClockHook = nullptr;
        AL_RaceProgressHook = nullptr;
        AL_RaceManagerStateHook = nullptr;
        AL_RaceTypeHook = nullptr;
        AL_RaceGlobals = {};
        AL_Race = {};
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        TaskTest::TearDown();
    }
    StageServices services_{};
    const StageServices* saved_ = nullptr;
};

TEST_F(RaceSetUpTest, TheSetUpLoadsTheCoursesLandAndHandsTheMasterToTheFlow) {
    struct Row {
        RaceSelection selection;
        const char* land;
        int kind;
    };
    // The land comes from the course and not from the category: Challenge course 7 has land value
    // 2 and so asks for the Dark table, as the Dark race does.
    const Row rows[] = {{{kRaceDark, 11, 1, 0, 0}, "objLandTableRaceDark", 9},
                        {{kRaceHero, 12, 2, 0, 0}, "objLandTableRaceHero", 5},
                        {{kRaceChallenge, 10, 7, 0, 0}, "objLandTableRaceDark", 9},
                        {{kRaceBeginner, 2, 1, 0, 0}, "objLandTableRace", 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.land);
        // Two rows expect the same Dark table, so a name left from an earlier row could satisfy
        // the search for a later one.
        g_symbols.clear();
        AL_RaceWorkBlock().selection = r.selection;
        // The clock and finish count are given leftovers of an earlier race, so the zeros checked
        // below can come only from the set-up.
        AL_RaceWorkBlock().clock = {1, 2, 3};
        AL_Race.finishCount = 5;
        AL_RaceMasterProlog();
        Task* m = AL_RaceGlobals.master;
        ASSERT_NE(m, nullptr);
        // One exec does the whole set-up and then swaps the task's exec for the flow's, which
        // begins in state 0 on the next call.
        m->exec(m);
        EXPECT_NE(std::find(g_symbols.begin(), g_symbols.end(), r.land), g_symbols.end());
        EXPECT_EQ(AL_RaceGlobals.courseKind, r.kind);
        EXPECT_EQ(m->exec, AL_RaceMasterExec);
        EXPECT_EQ(AL_RaceGetState(), 0);
        EXPECT_TRUE(AL_RaceTimeZero(AL_RaceWorkBlock().clock));
        EXPECT_EQ(AL_Race.running, 1) << "the clock may run";
        EXPECT_EQ(AL_Race.finishCount, 0);
        EXPECT_EQ(AL_RaceGlobals.entrantCount, 0);
        for (const RaceStanding& f : AL_Race.entry)
            EXPECT_EQ(f.finished, 1) << "no entrant: every slot empty and done";
        EXPECT_EQ(tasktest::CountTasksNamed("FExec"), 1);
        TaskDelete(m);
        EXPECT_EQ(AL_RaceGlobals.master, nullptr) << "the release clears the master";
        EXPECT_EQ(AL_Race.running, 0);
        TaskDeleteAll();
    }
}

TEST_F(RaceSetUpTest, ASelectionWithoutACourseEndsTheMaster) {
    AL_RaceWorkBlock().selection = {6, 0, 0, 0, 0};
    AL_RaceMasterProlog();
    Task* m = AL_RaceGlobals.master;
    ASSERT_NE(m, nullptr);
    m->exec(m);
    // The master does not delete itself within the call. TaskDelete becomes its exec and would run
    // on the next one, so the task can still be read here.
    EXPECT_EQ(m->exec, TaskDelete) << "no flow without a course: the master ends";
    // The course is checked before any data is looked up, so a failed selection asks for no
    // symbol.
    EXPECT_TRUE(g_symbols.empty());
}

} // namespace race_setup_test
