// Karate's rules outside the state flow: the opponent ladder and its
// alternate rows, the winner of a fight and the health comparison, the
// creature's karate record after a bout with its caps, the two menus' cursor
// rules, the opponents' name file read within its bounds, and the ring's
// vector helpers.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "platform/crt/crt_rand.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/swap_once.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/karate_set.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace karate_record;

// --- The ladder ---

TEST(KarateLadder, TheTwentySevenRows) {
    // Skill set, name and body follow the row (rows 0 and 1 share skill set
    // 1); the special kinds and alternates are the ladder's own.
    const int special[kKarateOpponentRows] = {-1, -1, -1, -1, -1, -1, 4,  -1, -1, 3,  3,  3,  -1, -1,
                                              -1, 2,  1,  -1, 1,  6,  -1, -1, -1, -1, -1, -1, -1};
    // Rows 5, 8, 12, 13 and 14 lead to rows 22 to 26 in that order. The rows led to have no
    // alternate themselves, so a replacement is never replaced again.
    const int alternate[kKarateOpponentRows] = {-1, -1, -1, -1, -1, 22, -1, -1, 23, -1, -1, -1, 24, 25,
                                                26, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int r = 0; r < kKarateOpponentRows; ++r) {
        const KarateOpponentRow& row = KarateOpponents[r];
        // Row 0 and row 1 give 1 and row 2 gives 3, so skill set 2 appears in no row.
        EXPECT_EQ(row.skillSet, r < 2 ? 1 : r + 1) << "row " << r;
        EXPECT_EQ(row.name, r) << "row " << r;
        EXPECT_EQ(row.body, r + 1) << "row " << r;
        EXPECT_EQ(row.special, special[r]) << "row " << r;
        EXPECT_EQ(row.alternate, alternate[r]) << "row " << r;
        // The OR is zero only when all three padding fields are zero.
        EXPECT_EQ(row.pad0 | row.pad1 | row.pad2, 0) << "row " << r;
    }
}

// A seed whose first draw is `value` (0-32767).
unsigned SeedWithFirstDraw(int value) {
    // The search starts at 1 so that 0 is free to mean that no seed was found. It leaves the
    // generator at the last seed tried with one number drawn, so a caller has to seed again before
    // relying on a draw.
    for (unsigned seed = 1; seed < (1u << 22); ++seed) {
        platform::crt::Srand(seed);
        if (platform::crt::Rand() == value) return seed;
    }
    return 0;
}

TEST(KarateLadder, TheRowOfABoutAndItsAlternateByTheDraw) {
    // A draw of 16384 is exactly one half: the row stays; 16385 is above.
    const unsigned high = SeedWithFirstDraw(16385), low = SeedWithFirstDraw(16384);
    const unsigned top = SeedWithFirstDraw(32767), bottom = SeedWithFirstDraw(0);
    // A result of 0 would be used as an ordinary seed below and make the rows fail for the wrong
    // reason, so the test stops here instead.
    ASSERT_NE(high, 0u);
    ASSERT_NE(low, 0u);
    ASSERT_NE(top, 0u);
    ASSERT_NE(bottom, 0u);
    struct Row {
        int course, bout;
        unsigned seed;
        int row;
    };
    // Inside the ladder the base row is 2 + 5 * course + bout, with bouts counted from 0: course
    // 2, bout 1 gives 13, and a high draw turns it into its alternate 25. Course 2, bout 3 gives
    // 15, which has no alternate and stays even on a high draw. Courses outside 0 to 3 and bouts
    // outside 0 to 4 give -1.
    const Row rows[] = {
        {0, 0, high, 2},   {0, 3, low, 5},    {0, 3, high, 22},  {0, 3, bottom, 5}, {0, 3, top, 22},
        {1, 1, low, 8},    {1, 1, high, 23},  {2, 0, low, 12},   {2, 0, high, 24},  {2, 1, high, 25},
        {2, 2, high, 26},  {2, 3, high, 15},  {3, 4, high, 21},  {3, 0, high, 17},  {-1, 0, high, -1},
        {4, 0, high, -1},  {0, 5, high, -1},  {0, -1, high, -1},
    };
    for (const Row& r : rows) {
        // Seeded anew for each row, because an earlier row with an alternate has already used up a
        // draw.
        platform::crt::Srand(r.seed);
        EXPECT_EQ(KarateLadderRow(r.course, r.bout), r.row) << "course " << r.course << " bout " << r.bout;
    }
    // A row without an alternate draws nothing: the next draw is the seed's first.
    platform::crt::Srand(high);
    KarateLadderRow(0, 0);
    EXPECT_EQ(platform::crt::Rand(), 16385) << "no draw for a row without an alternate";
}

// --- The winner ---

class KarateWinnerTest : public tasktest::TaskTest {
  protected:
    // Both fighters start up and at full health. work_.health points into body_, so a test changes
    // what the rules read by writing to body_ and needs no new pointers.
    void SetUp() override {
        TaskTest::SetUp();
        work_ = {};
        KarateMain = &work_;
        for (int side = 0; side < 2; ++side) {
            fighters_[side] = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "KarateFighterFixture");
            work_.fighter[side] = fighters_[side];
            body_[side] = {};
            body_[side].maxHealth = 1000.0f;
            body_[side].health = 1000.0f;
            work_.health[side] = &body_[side].health;
        }
    }
    void TearDown() override {
        KarateMain = nullptr;
        TaskDeleteAll();
        TaskTest::TearDown();
    }
    KarateMainWork work_{};
    Task* fighters_[2] = {};
    KarateFighterWork body_[2] = {};
};

TEST_F(KarateWinnerTest, AKnockOutGoesBySideZerosFlagAndADoubleOneToSideOne) {
    struct Row {
        bool down0, down1;
        int winner;
    };
    // The expected winner is simply down0 as a number: side 1's flag changes nothing, so both
    // standing gives 0 and both down gives 1.
    const Row rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 0}, {true, true, 1}};
    work_.fightPhase = kKaratePhaseKnockOut;
    for (const Row& r : rows) {
        fighters_[0]->entity->flags = r.down0 ? kFighterKnockedOut : 0;
        fighters_[1]->entity->flags = r.down1 ? kFighterKnockedOut : 0;
        EXPECT_EQ(KarateWinner(), r.winner) << r.down0 << r.down1;
    }
}

TEST_F(KarateWinnerTest, TimeUpComparesTruncatedHealthShares) {
    struct Row {
        float health0, max0, health1, max1;
        int compare, winner;
    };
    // Compare gives the side with the larger whole percentage, or 2 when they are equal, and at
    // time up the winner is the same number. 306 of 600 is 51 % and beats 50 %, while 301 of 600
    // does not. In the last row 10 of 1000 is exactly 1 %, the smallest share that beats an empty
    // bar.
    const Row rows[] = {
        {499.0f, 1000.0f, 492.0f, 1000.0f, 2, 2}, // 49.9 % against 49.2 %: a draw
        {500.0f, 1000.0f, 499.0f, 1000.0f, 0, 0}, // 50 against 49.9
        {499.0f, 1000.0f, 500.0f, 1000.0f, 1, 1},
        {300.0f, 600.0f, 500.0f, 1000.0f, 2, 2},  // both 50 % of different maxima
        {301.0f, 600.0f, 500.0f, 1000.0f, 2, 2},  // 50.17 % truncates to 50
        {306.0f, 600.0f, 500.0f, 1000.0f, 0, 0},  // 51 %
        {0.0f, 1000.0f, 9.0f, 1000.0f, 2, 2},     // 0 % and 0.9 %
        {0.0f, 1000.0f, 10.0f, 1000.0f, 1, 1},
    };
    // The phase selects the rule: here health decides, while in the knock-out phase only the flags
    // do.
    work_.fightPhase = kKaratePhaseTimeUp;
    for (const Row& r : rows) {
        body_[0].health = r.health0;
        body_[0].maxHealth = r.max0;
        body_[1].health = r.health1;
        body_[1].maxHealth = r.max1;
        EXPECT_EQ(KarateCompareHealth(), r.compare) << r.health0 << "/" << r.max0 << " " << r.health1 << "/" << r.max1;
        EXPECT_EQ(KarateWinner(), r.winner) << r.health0 << " " << r.health1;
    }
    work_.health[1] = nullptr;
    EXPECT_EQ(KarateCompareHealth(), -1) << "a missing fighter";
    EXPECT_EQ(KarateWinner(), kKarateDraw) << "no comparison is a draw";
    // Side 1 is restored first, so that the next check sees side 0 alone missing.
    work_.health[1] = &body_[1].health;
    work_.health[0] = nullptr;
    EXPECT_EQ(KarateCompareHealth(), -1);
}

// --- The record ---

struct KarateRecordState {
    // These three are stored as single bytes in the record, so a row's values have to stay within
    // 0 to 255. The rows fill the struct by position, so the field order must not change without
    // them.
    int progress, level, wins;
    // These four are stored in 16 bits each and stop counting at 9999.
    int bouts, won, lost, drawn;
};

// Builds a record that is zero except for the seven fields under test, so each row starts from a
// known state.
VobiRecord RecordWith(const KarateRecordState& s) {
    VobiRecord r{};
    r.bytes[kProgress] = static_cast<std::uint8_t>(s.progress);
    r.bytes[kLevel] = static_cast<std::uint8_t>(s.level);
    r.bytes[kWinsAtLevel] = static_cast<std::uint8_t>(s.wins);
    const int counters[4] = {s.bouts, s.won, s.lost, s.drawn};
    const int offsets[4] = {kBouts, kWins, kLosses, kDraws};
    for (int i = 0; i < 4; ++i) {
        const auto v = static_cast<std::uint16_t>(counters[i]);
        // Copied as bytes because the counter lies inside a byte array, where a direct 16-bit
        // write could be misaligned. The bytes go in the machine's own order.
        std::memcpy(r.bytes + offsets[i], &v, 2);
    }
    return r;
}

// The inverse of RecordWith: the values are listed in the struct's field order, and the counters
// are read through the game's own accessor.
KarateRecordState StateOf(const VobiRecord& r) {
    return {r.bytes[kProgress],          r.bytes[kLevel],         r.bytes[kWinsAtLevel],
            KarateRecordU16(&r, kBouts), KarateRecordU16(&r, kWins), KarateRecordU16(&r, kLosses),
            KarateRecordU16(&r, kDraws)};
}

// Uses EXPECT throughout, so one wrong field does not hide the others; the text passed in names
// the row.
void ExpectState(const KarateRecordState& got, const KarateRecordState& want, const std::string& what) {
    EXPECT_EQ(got.progress, want.progress) << what << ": progress";
    EXPECT_EQ(got.level, want.level) << what << ": level";
    EXPECT_EQ(got.wins, want.wins) << what << ": wins at level";
    EXPECT_EQ(got.bouts, want.bouts) << what << ": bouts";
    EXPECT_EQ(got.won, want.won) << what << ": wins";
    EXPECT_EQ(got.lost, want.lost) << what << ": losses";
    EXPECT_EQ(got.drawn, want.drawn) << what << ": draws";
}

TEST(KarateRecord, OnePlayerAfterABout) {
    struct Row {
        const char* what;
        KarateRecordState before;
        int winner, course, bout, levelAtSelection;
        KarateRecordState after;
    };
    // A win lifts progress to 5 * course + bout if that is higher, with bouts counted from 1 here:
    // course 1, bout 2 gives 7, while course 1, bout 3 gives 8 and leaves a stored 12 alone. Wins
    // at level grow only when the course equals the level at selection. The fifth raises the level
    // and resets the count to 0, except on reaching level 4, where it stays 5. Bouts and results
    // are counted whatever the course, each up to 9999.
    const Row rows[] = {
        {"a win on its own level", {0, 0, 0, 3, 2, 1, 1}, 0, 0, 1, 0, {1, 0, 1, 4, 3, 1, 1}},
        {"the fifth win raises the level", {4, 0, 4, 9, 7, 1, 1}, 0, 0, 5, 0, {5, 1, 0, 10, 8, 1, 1}},
        {"level 1 to 2", {9, 1, 4, 9, 7, 1, 1}, 0, 1, 4, 1, {9, 2, 0, 10, 8, 1, 1}},
        {"level 3 to 4 keeps five wins", {19, 3, 4, 9, 7, 1, 1}, 0, 3, 4, 3, {19, 4, 5, 10, 8, 1, 1}},
        {"level 4 stays at the top", {20, 4, 5, 9, 7, 1, 1}, 0, 3, 5, 3, {20, 4, 5, 10, 8, 1, 1}},
        {"a win on another course", {0, 2, 2, 5, 3, 1, 1}, 0, 1, 2, 2, {7, 2, 2, 6, 4, 1, 1}},
        {"the level at selection counts, not the record's", {0, 2, 2, 5, 3, 1, 1}, 0, 2, 1, 1,
         {11, 2, 2, 6, 4, 1, 1}},
        {"progress only grows", {12, 0, 0, 5, 3, 1, 1}, 0, 1, 3, 0, {12, 0, 0, 6, 4, 1, 1}},
        {"progress grows by one", {12, 0, 0, 5, 3, 1, 1}, 0, 2, 3, 0, {13, 0, 0, 6, 4, 1, 1}},
        {"winning course 2 opens course 3", {14, 2, 0, 5, 3, 1, 1}, 0, 2, 5, 1, {15, 2, 0, 6, 4, 1, 1}},
        {"a loss gives no progress", {0, 2, 3, 5, 3, 1, 1}, 1, 2, 3, 2, {0, 2, 3, 6, 3, 2, 1}},
        {"a draw gives no progress", {0, 2, 3, 5, 3, 1, 1}, 2, 2, 3, 2, {0, 2, 3, 6, 3, 1, 2}},
        {"counters below the cap", {0, 0, 0, 9998, 9998, 1, 1}, 0, 1, 1, 0, {6, 0, 0, 9999, 9999, 1, 1}},
        {"counters at the cap", {0, 0, 0, 9999, 9999, 9999, 9999}, 0, 1, 1, 0, {6, 0, 0, 9999, 9999, 9999, 9999}},
        {"losses at the cap", {0, 0, 0, 9999, 0, 9999, 9998}, 1, 1, 1, 0, {0, 0, 0, 9999, 0, 9999, 9998}},
        {"draws below the cap", {0, 0, 0, 9999, 0, 9999, 9998}, 2, 1, 1, 0, {0, 0, 0, 9999, 0, 9999, 9999}},
        {"damaged wins at level climb no further", {0, 1, 7, 5, 3, 1, 1}, 0, 1, 1, 1, {6, 1, 7, 6, 4, 1, 1}},
        {"a damaged level above the top stays", {0, 9, 2, 5, 3, 1, 1}, 0, 1, 1, 1, {6, 9, 2, 6, 4, 1, 1}},
    };
    for (const Row& r : rows) {
        // Each row gets its own record, so no result carries over to the next.
        VobiRecord record = RecordWith(r.before);
        KarateRecordOnePlayer(&record, r.winner, r.course, r.bout, r.levelAtSelection);
        ExpectState(StateOf(record), r.after, r.what);
    }
    KarateRecordOnePlayer(nullptr, 0, 0, 1, 0); // no record, nothing done
}

TEST(KarateRecord, TwoPlayersCountTheBoutOnEachSide) {
    struct Row {
        int side, winner;
        KarateRecordState after;
    };
    const KarateRecordState before = {7, 2, 3, 20, 10, 6, 4};
    // A winner equal to the side is a win for that record, 2 is a draw and the other side is a
    // loss. Side 1 with winner 0 therefore goes from 6 losses to 7. Progress, level and wins at
    // level stay at 7, 2 and 3, because a bout between two players does not touch them.
    const Row rows[] = {
        {0, 0, {7, 2, 3, 21, 11, 6, 4}}, {0, 1, {7, 2, 3, 21, 10, 7, 4}}, {0, 2, {7, 2, 3, 21, 10, 6, 5}},
        {1, 1, {7, 2, 3, 21, 11, 6, 4}}, {1, 0, {7, 2, 3, 21, 10, 7, 4}}, {1, 2, {7, 2, 3, 21, 10, 6, 5}},
    };
    for (const Row& r : rows) {
        VobiRecord record = RecordWith(before);
        KarateRecordTwoPlayers(&record, r.side, r.winner);
        ExpectState(StateOf(record), r.after, "side " + std::to_string(r.side) + " winner " + std::to_string(r.winner));
    }
    // One record takes a win and then a loss. Bouts and wins are already at 9999 and stay there,
    // while losses still step from 9998 to 9999, so each counter is capped on its own.
    VobiRecord capped = RecordWith({0, 0, 0, 9999, 9999, 9998, 0});
    KarateRecordTwoPlayers(&capped, 0, 0);
    KarateRecordTwoPlayers(&capped, 0, 1);
    ExpectState(StateOf(capped), {0, 0, 0, 9999, 9999, 9999, 0}, "two players at the cap");
}

// --- The menus ---

TEST(KarateMenus, TheEntryMenuKnowsTheEnterAndLeaveRows) {
    struct Row {
        int cursor;
        std::uint32_t menu;
        int after;
        KarateMenuAct act;
    };
    // Cursor -1 is the back row. Up leads to 0 and down to -1 from every row, and Moved is
    // reported even when the cursor was already there. Cancel takes two steps: from row 0 it goes
    // to the back row, and from there it leaves. When up and confirm arrive together, up wins.
    const Row rows[] = {
        {-1, kKarateKeyUp, 0, KarateMenuAct::Moved},         {0, kKarateKeyUp, 0, KarateMenuAct::Moved},
        {1, kKarateKeyUp, 0, KarateMenuAct::Moved},          {0, kKarateKeyDown, -1, KarateMenuAct::Moved},
        {1, kKarateKeyDown, -1, KarateMenuAct::Moved},       {-1, kKarateKeyDown, -1, KarateMenuAct::Moved},
        {0, kKarateKeyConfirm, 0, KarateMenuAct::Confirm},   {1, kKarateKeyConfirm, 1, KarateMenuAct::Confirm},
        {-1, kKarateKeyConfirm, -1, KarateMenuAct::Leave},   {0, kKarateKeyCancel, -1, KarateMenuAct::ToBackRow},
        {-1, kKarateKeyCancel, -1, KarateMenuAct::Leave},    {0, 0, 0, KarateMenuAct::None},
        {0, kKarateKeyUp | kKarateKeyConfirm, 0, KarateMenuAct::Moved},
    };
    for (const Row& r : rows) {
        const KarateMenuStep s = KarateEntryMenuInput(r.cursor, r.menu);
        EXPECT_EQ(s.cursor, r.after) << r.cursor << " " << r.menu;
        EXPECT_EQ(s.act, r.act) << r.cursor << " " << r.menu;
    }
}

TEST(KarateMenus, TheCourseMenuOpensCourseThreeOnlyWithItsFlag) {
    struct Row {
        int cursor;
        std::uint32_t menu, pressed;
        bool course3;
        int after;
        KarateMenuAct act;
    };
    // Up from the back row lands on the last open course, 3 with the flag and 2 without. After
    // that the cursor stops at both ends: up from 0 stays at 0, and down from 2 reaches 3 only
    // with the flag. Down on the back row stays there. Cancel reports Back at once and leaves the
    // cursor alone, unlike in the entry menu.
    const Row rows[] = {
        {-1, kKarateKeyUp, 0, false, 2, KarateMenuAct::Moved},
        {-1, kKarateKeyUp, 0, true, 3, KarateMenuAct::Moved},
        {0, kKarateKeyUp, 0, false, 0, KarateMenuAct::Moved},
        {3, kKarateKeyUp, 0, true, 2, KarateMenuAct::Moved},
        {1, kKarateKeyUp, 0, false, 0, KarateMenuAct::Moved},
        {0, kKarateKeyDown, 0, false, 1, KarateMenuAct::Moved},
        {1, kKarateKeyDown, 0, false, 2, KarateMenuAct::Moved},
        {2, kKarateKeyDown, 0, false, 2, KarateMenuAct::Moved},
        {2, kKarateKeyDown, 0, true, 3, KarateMenuAct::Moved},
        {3, kKarateKeyDown, 0, true, 3, KarateMenuAct::Moved},
        {-1, kKarateKeyDown, 0, true, -1, KarateMenuAct::Moved},
        {2, 0, kKarateKeyConfirm, false, 2, KarateMenuAct::Confirm},
        {-1, 0, kKarateKeyConfirm, false, -1, KarateMenuAct::Leave},
        {2, kKarateKeyConfirm, 0, false, 2, KarateMenuAct::None}, // confirm is the pad's pressed mask
        {1, kKarateKeyCancel, 0, false, 1, KarateMenuAct::Back},
        {1, 0, 0, true, 1, KarateMenuAct::None},
    };
    for (const Row& r : rows) {
        const KarateMenuStep s = KarateCourseMenuInput(r.cursor, r.menu, r.pressed, r.course3);
        EXPECT_EQ(s.cursor, r.after) << r.cursor << " " << r.menu << " course3 " << r.course3;
        EXPECT_EQ(s.act, r.act) << r.cursor << " " << r.menu << " course3 " << r.course3;
    }
}

// --- The name file ---

class KarateNameFileTest : public ::testing::Test {
  protected:
    // Points the file layer at a temporary directory, so the tests read only what they wrote
    // themselves. The old base is kept because it is global and has to be restored.
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
    }
    void TearDown() override {
        // The loaded names are global too; without this a test could still see the file of the one
        // before it.
        KarateNameFileFree();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    void Put(const std::string& name, const demodata::Bytes& bytes) const {
        // The loader is given the bare name and finds the file in this folder below the base
        // directory.
        dir_.Write("resource/gd_PC/" + name, bytes);
    }
    static std::string Name(int index, int* length = nullptr) {
        // Starts at a value that is no length, so a look-up that leaves the length unwritten shows
        // up as -7 instead of passing for 0.
        int n = -7;
        const char* s = KarateNameGet(index, &n);
        if (length) *length = n;
        // A string must not be built from a null pointer, so a missing name becomes a marker the
        // tests can compare.
        return s ? std::string(s) : "(none)";
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(KarateNameFileTest, NamesByIndexWithTheirLength) {
    Put("names.bin", demodata::KarateNameFile(demodata::KarateOpponentNames()));
    ASSERT_TRUE(KarateNameFileLoad("names.bin"));
    int length = 0;
    EXPECT_EQ(Name(0, &length), "Pebble");
    EXPECT_EQ(length, 7) << "the length counts the terminating zero";
    // The demo file holds 27 names, so 26 is the last valid index and 27 the first one past it.
    EXPECT_EQ(Name(26), "Dusk");
    EXPECT_EQ(Name(27), "(none)") << "past the offset table";
    EXPECT_EQ(Name(-1), "(none)");
    KarateNameFileFree();
    EXPECT_EQ(Name(0, &length), "(none)");
    EXPECT_EQ(length, 0);
}

TEST_F(KarateNameFileTest, EachReadTurnsItsOwnOffsetsOnce) {
    // Two files of different layouts read in turn into blocks of one size:
    // each read's offsets are its own, however the blocks are placed.
    // A loader's conversion scope stays open around them, as in a stage load.
    Put("a.bin", demodata::KarateNameFile({"Ann", "Bo", "Cy"}));
    // With four bytes per offset both tables take 12 bytes, but "Bo" is a letter shorter than
    // "Eve", so the third name starts at a different place in each file.
    Put("b.bin", demodata::KarateNameFile({"Dee", "Eve", "Fox"}));
    QXVSwapMarksClear();
    // Alternating the files gives a new block the chance to land at an address used before. A mark
    // left over from the earlier file would then keep the new offsets from being converted.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(KarateNameFileLoad("a.bin"));
        EXPECT_EQ(Name(1), "Bo") << round;
        EXPECT_EQ(Name(2), "Cy") << round;
        EXPECT_EQ(Name(1), "Bo") << "a second look-up converts nothing again";
        ASSERT_TRUE(KarateNameFileLoad("b.bin"));
        EXPECT_EQ(Name(0), "Dee") << round;
        EXPECT_EQ(Name(2), "Fox") << round;
    }
    // Ends the conversion scope, so its marks do not reach into later tests.
    QXVSwapMarksClose();
}

TEST_F(KarateNameFileTest, AMissingOrDamagedFileGivesNoNames) {
    EXPECT_FALSE(KarateNameFileLoad("missing.bin"));
    EXPECT_EQ(Name(0), "(none)");

    demodata::Bytes good = demodata::KarateNameFile({"Ann", "Bo", "Cy"});
    // Cut inside the last name: it loses its terminating zero.
    Put("cut_name.bin", demodata::Bytes(good.begin(), good.end() - 1));
    // The load itself succeeds, because an unterminated name is found only when that name is
    // looked up; the names before it stay usable.
    ASSERT_TRUE(KarateNameFileLoad("cut_name.bin"));
    EXPECT_EQ(Name(1), "Bo");
    EXPECT_EQ(Name(2), "(none)") << "a name running past the file's end";

    // Cut inside the offset table: the first offset leads past the end.
    Put("cut_table.bin", demodata::Bytes(good.begin(), good.begin() + 6));
    // Six bytes hold one whole offset and half of the second. The first offset is 12, just behind
    // the full table, and so lies beyond the shortened file. What the load returns is left open;
    // only the missing names matter.
    KarateNameFileLoad("cut_table.bin");
    EXPECT_EQ(Name(0), "(none)");
    EXPECT_EQ(Name(1), "(none)");

    // An offset beyond the file and one pointing into the table.
    demodata::Bytes bad = good;
    // Offsets are stored with the highest byte first. Byte 4 is the top byte of the second offset,
    // which grows to at least 0x7F000000.
    bad[4] = 0x7F; // name 1 far past the end
    // Byte 11 is the lowest byte of the third offset, so it becomes 2, which is less than the 12
    // bytes of the table. Only offsets behind the table count as names.
    bad[11] = 2;   // name 2 inside the offset table
    Put("bad_offsets.bin", bad);
    ASSERT_TRUE(KarateNameFileLoad("bad_offsets.bin"));
    // The two bad offsets cost only their own names; the intact one is still found.
    EXPECT_EQ(Name(0), "Ann");
    EXPECT_EQ(Name(1), "(none)");
    EXPECT_EQ(Name(2), "(none)");

    Put("tiny.bin", demodata::Bytes{0, 0});
    KarateNameFileLoad("tiny.bin");
    EXPECT_EQ(Name(0), "(none)") << "too short for one offset";
}

// --- The sound played twice ---

TEST_F(KarateWinnerTest, TheSoundsSecondPlayWaitsItsFramesButNotWhilePaused) {
    Task* parent = fighters_[0];
    KarateSoundTwice(parent, 0x1234, 3);
    // The second play is a child task of the given parent, so it can be reached and stepped here
    // by hand.
    Task* again = parent->firstChild;
    ASSERT_NE(again, nullptr);
    int frames = 0;
    // The task ends by replacing its own exec with TaskDelete, which is what the loop waits for.
    // The limit of 10 keeps a task that never ends from hanging the test.
    while (again->exec != TaskDelete && frames < 10) {
        // One extra call is made while paused, after the first counted frame. Four calls are made
        // in all and three are counted; if the pause counted as well, the loop would end with 2.
        if (frames == 1) {
            StageState = kStagePause;
            again->exec(again); // a paused frame does not count
            // Cleared at once, because the state is global and the remaining frames have to run
            // unpaused.
            StageState = 0;
        }
        again->exec(again);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

// --- Vectors ---

TEST(KarateVectors, ScaleAndBetween) {
    const qzVector v = {3.0f, 0.0f, 4.0f};
    qzVector out{};
    // The vector (3, 0, 4) has length 5, so length 10 doubles it to (6, 0, 8).
    VecScaleToLength(&v, &out, 10.0f);
    EXPECT_FLOAT_EQ(out.x, 6.0f);
    EXPECT_FLOAT_EQ(out.z, 8.0f);
    // The output still holds 6 from the call above, so reading 3 shows that the vector was really
    // copied.
    VecScaleToLength(&v, &out, 0.0f);
    EXPECT_FLOAT_EQ(out.x, 3.0f) << "length 0 keeps the vector";
    const qzVector zero = {0.0f, 0.0f, 0.0f};
    // A zero vector has no direction to scale, and dividing by its length would give NaN; the
    // result has to stay zero.
    VecScaleToLength(&zero, &out, 5.0f);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FALSE(std::isnan(out.x));
    const qzVector from = {1.0f, 2.0f, 3.0f}, to = {4.0f, 6.0f, 3.0f};
    // The difference is (3, 4, 0), whose length is 5. The output is optional, and the length is
    // returned without it as well.
    EXPECT_FLOAT_EQ(KarateVectorBetween(&from, &to, &out), 5.0f);
    EXPECT_FLOAT_EQ(out.y, 4.0f);
    EXPECT_FLOAT_EQ(KarateVectorBetween(&from, &to, nullptr), 5.0f);
}

TEST_F(KarateWinnerTest, TheFightersDistanceAndMidpoint) {
    fighters_[0]->entity->pos = {-5.0f, 8.0f, 19.0f};
    fighters_[1]->entity->pos = {1.0f, 8.0f, 27.0f};
    // The fighters are 6 apart in x and 8 in z, which makes 10.
    EXPECT_FLOAT_EQ(KarateFighterDistance(), 10.0f);
    qzVector d{}, mid{};
    EXPECT_FLOAT_EQ(KarateFighterOffset(&d), 10.0f);
    // The offset runs from side 0 to side 1: 1 - (-5) = 6. Swapping the sides would turn its sign.
    EXPECT_FLOAT_EQ(d.x, 6.0f);
    KarateFighterMidpoint(&mid);
    // Halfway between -5 and 1 is -2, and between 19 and 27 it is 23.
    EXPECT_FLOAT_EQ(mid.x, -2.0f);
    EXPECT_FLOAT_EQ(mid.z, 23.0f);
    work_.fighter[1] = nullptr;
    // With a fighter missing the distance is 0, so a caller cannot tell this from two fighters on
    // one spot.
    EXPECT_FLOAT_EQ(KarateFighterDistance(), 0.0f);
    // Filled with a value that is no midpoint here, so the check shows that the output was left
    // untouched and not zeroed. A caller has to give it a sensible start value itself.
    mid = {9.0f, 9.0f, 9.0f};
    KarateFighterMidpoint(&mid);
    EXPECT_FLOAT_EQ(mid.x, 9.0f) << "only with both fighters";
}

} // namespace
