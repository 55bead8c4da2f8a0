// The emerald hunt: candidate lists and their bounds, the three choosers
// against picks worked by hand from the runtime's random sequence, empty
// lists, taking pieces and winning, the resets, the proximity bands, the
// technique bonus and the hint texts of the demo hint file.
#include "src/figure/brawlkin/emerald_hunt.h"

#include "engine/Base/Log.h"
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/prs_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace playertest {
namespace {

// The layout every hunting stage's table has: keys per kind 0 to 10, row i
// naming messages 3i, 3i + 1 and 3i + 2.
std::vector<EmeraldHintEntry> StandardHintTable() {
    // The counts add up to 148 rows, and a kind's first row is the sum of the counts before it:
    // kind 1 starts at row 8, kind 4 at 48, kind 10 at 107. The hint tests name places by these
    // row numbers, so changing a count shifts every later expectation.
    const int keys[11] = {8, 24, 8, 8, 16, 16, 8, 8, 8, 3, 41};
    std::vector<EmeraldHintEntry> rows;
    for (int kind = 0; kind < 11; ++kind)
        for (int key = 0; key < keys[kind]; ++key) {
            // The size is read before the push, so i is the index of the row being added. Kind 1
            // key 5 becomes row 13 and names messages 39, 40 and 41.
            const auto i = static_cast<std::int16_t>(rows.size());
            rows.push_back({static_cast<std::int8_t>(kind), static_cast<std::uint8_t>(key),
                            {static_cast<std::int16_t>(3 * i), static_cast<std::int16_t>(3 * i + 1),
                             static_cast<std::int16_t>(3 * i + 2)}});
        }
    // Kind -1 closes the table. A search for a pair without a row, such as kind 10 key 41, has to
    // stop here.
    rows.push_back({-1, 0, {0, 0, 0}});
    return rows;
}

// The tests run the hunt's manager by hand, one call a frame, and set its state directly where the
// stage would have moved it on. A usual test goes StartHunt, Add for each hiding place, Choose,
// then EmeraldHuntPieceTaken and Frame.
class EmeraldHuntTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The values are matched to the fields of Saved by position, so both lists must keep the
        // same order. This has to come before the assignments below, or TearDown would put back
        // the test's own values.
        saved_ = {StageState, FrameCounter, InputWay[0], TextLanguage, MiniEventStarted, Score,
                  {PlayerControlEnabled[0], PlayerControlEnabled[1]}};
        MissionNumber = 0;
        TwoPlayerOption = 0;
        FrameCounter = 0;
        StageState = kStagePlay;
        StageEnded = 0;
        MiniEventStarted = 0;
        std::memset(StageClearGuard, 0, sizeof StageClearGuard);
        Score = 0;
        // Without a table no candidate has a hint row, and the two-player hunt lists places that
        // have none. The two-player tests that load no hints depend on this.
        EmeraldHintTable = nullptr;
        EmeraldHintMessages = nullptr;
        EmeraldHintMessageCount = 0;
        PieceSpawnHook = nullptr;
        PieceSignHook = nullptr;
        // Together with TextLanguage 1 this makes HintMessageLoad("eh0000") read
        // "Message/eh0000e.prs". With InputWay 0 the folder is "MessageK/" instead.
        InputWay[0] = 1;
        TextLanguage = 1;
    }
    void TearDown() override {
        // The loaded messages are held by a global, so a test that loads hints leaves them to be
        // freed here.
        if (EmeraldHintMessages) MessageTableFree(EmeraldHintMessages);
        EmeraldHintMessages = nullptr;
        // The table may point into table_, which dies with the fixture.
        EmeraldHintTable = nullptr;
        // The hooks write to statics inside single tests. Left set, they would be called by pieces
        // taken in later tests.
        PieceSpawnHook = nullptr;
        PieceSignHook = nullptr;
        MissionNumber = 0;
        TwoPlayerOption = 0;
        StageEnded = 0;
        std::memset(StageClearGuard, 0, sizeof StageClearGuard);
        StageState = saved_.stageState;
        FrameCounter = saved_.frameCounter;
        InputWay[0] = saved_.inputWay;
        TextLanguage = saved_.language;
        MiniEventStarted = saved_.miniEvent;
        Score = saved_.score;
        PlayerControlEnabled[0] = saved_.control[0];
        PlayerControlEnabled[1] = saved_.control[1];
        PlayerTest::TearDown();
        // Most tests end with their manager still alive, so this can hold only after the base
        // class has torn the tasks down.
        EXPECT_EQ(EmeraldHunt, nullptr) << "the manager's destructor clears the hunt";
    }

    // The task list is a ring: the walk ends when the next task is the head again, and an empty
    // level skips the loop. The result is null when no manager is running.
    static Task* Manager() {
        Task* head = TaskLevelHeads[1];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec == SearchEmeraldsGameManager) return t;
        return nullptr;
    }
    // A hunt ready to list candidates (state 1).
    EmeraldHuntWork* StartHunt() {
        // Creation alone leaves the hunt before state 1, and the first manager frame takes it
        // there. The check is an EXPECT because googletest's ASSERT macros cannot be used in a
        // function that returns a value.
        EmeraldHuntCreate();
        EXPECT_NE(EmeraldHunt, nullptr);
        Frame();
        EXPECT_EQ(EmeraldHunt->state, 1);
        return EmeraldHunt;
    }
    // Only the manager runs, so nothing else moves between two frames. A manager must exist, as
    // Manager's result is passed on unchecked.
    static void Frame() { SearchEmeraldsGameManager(Manager()); }
    // The placement's first pass is over: the pieces are chosen this frame.
    static void Choose(std::uint32_t seed, std::uint32_t frame) {
        // Seed and frame counter must both be set before Frame. The choosers first discard as many
        // random numbers as the counter's low ten bits say, so the two values together fix every
        // pick.
        platform::crt::Srand(seed);
        FrameCounter = frame;
        // State 2 is set by hand in place of the stage's placement pass. One frame must then
        // choose the pieces and arrive at state 4, the hunt in play.
        EmeraldHunt->state = 2;
        Frame();
        EXPECT_EQ(EmeraldHunt->state, 4);
    }
    static void Add(int kind, int key, qzVector at) { EmeraldHuntAddCandidate(kind, key, &at); }
    // The position is compared as well as kind and key, because two hiding places may share both,
    // as the two kind 2 key 0 entries of the two-player test do.
    static void ExpectSlot(int slot, int kind, int key, qzVector at) {
        const EmeraldCandidate& c = EmeraldHunt->pieces[slot];
        EXPECT_EQ(c.kind, kind) << "slot " << slot;
        EXPECT_EQ(c.key, key) << "slot " << slot;
        EXPECT_FLOAT_EQ(c.position.x, at.x) << "slot " << slot;
        EXPECT_FLOAT_EQ(c.position.y, at.y) << "slot " << slot;
        EXPECT_FLOAT_EQ(c.position.z, at.z) << "slot " << slot;
    }
    void LoadDemoHints() {
        Put("Message/eh0000e.prs", demodata::MessageFile(demodata::DemoEmeraldHints('e')));
        table_ = StandardHintTable();
        EmeraldHintTable = table_.data();
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(HintMessageLoad("eh0000"), nullptr);
    }
    // Storage behind EmeraldHintTable. It must not grow or shrink while the hunt uses the table,
    // since that could move the rows.
    std::vector<EmeraldHintEntry> table_;
    // Game state the tests change, put back after each.
    struct Saved {
        std::int16_t stageState;
        std::uint32_t frameCounter;
        int inputWay;
        std::uint8_t language;
        std::uint8_t miniEvent;
        std::uint32_t score;
        std::uint8_t control[2]; // a won hunt takes the players' control
    } saved_{};
};

TEST_F(EmeraldHuntTest, NoHuntInStagesAndMissionsWithout) {
    struct Case {
        std::int16_t stage;
        std::uint8_t mission;
        bool hunt;
    };
    // Stage 60 and stage 61 differ, and in stage 10 missions 1 and 2 have no hunt while 3 and 4
    // do.
    const Case cases[] = {{60, 0, true}, {61, 0, false}, {33, 0, false}, {37, 0, false}, {38, 0, false},
                          {32, 0, true}, {10, 1, false}, {10, 2, false}, {10, 3, true}, {10, 4, true}};
    for (const Case& c : cases) {
        StageNumber = c.stage;
        MissionNumber = c.mission;
        EmeraldHuntCreate();
        EXPECT_EQ(EmeraldHunt != nullptr, c.hunt) << c.stage << "/" << int(c.mission);
        EmeraldHuntCreate();
        int managers = 0;
        for (Task* t = TaskLevelHeads[1]; t; t = t->next == TaskLevelHeads[1] ? nullptr : t->next)
            managers += t->exec == SearchEmeraldsGameManager;
        EXPECT_EQ(managers, c.hunt ? 1 : 0) << "one manager a stage";
        // Deleting the manager also clears EmeraldHunt. Without it the next case would find the
        // old hunt, and the checks after the loop need there to be none.
        if (Task* m = Manager()) TaskDelete(m);
    }
    // Without a hunt a piece object treats itself as a piece; hints are null.
    EXPECT_EQ(EmeraldHuntFindPiece(1, 0, nullptr), 4);
    EXPECT_EQ(EmeraldHuntNextHint(), nullptr);
    EXPECT_EQ(EmeraldHuntPieces(), nullptr);
}

TEST_F(EmeraldHuntTest, OnePlayerPicksFollowTheRandomSequence) {
    StartHunt();
    Add(1, 0, {500, 0, 0});
    Add(1, 1, {600, 0, 0});
    Add(3, 0, {700, 0, 0});
    Add(10, 0, {20, 0, 0});
    Add(10, 1, {0, 0, 0});
    Add(0, 0, {10, 0, 0});
    Add(2, 0, {50, 0, 0});
    Add(5, 0, {30, 0, 0});
    Add(0, 1, {40, 0, 0});
    Add(4, 0, {10, 5, 0});
    Add(4, 1, {20, 0, 30});
    Add(4, 2, {60, 0, 0});
    Add(4, 3, {5, 10, 0});
    // Kinds 1 and 3 go to list 0, kinds 0, 2 and 5 to list 1, kind 4 to list 2 and kind 10 to list
    // 3, which is shared. A one-player game draws piece 1 from lists 0 and 3, piece 2 from lists 1
    // and 3, and piece 3 from list 2 alone.
    EXPECT_EQ(EmeraldHunt->counts[0], 3);
    EXPECT_EQ(EmeraldHunt->counts[1], 4);
    EXPECT_EQ(EmeraldHunt->counts[2], 4);
    EXPECT_EQ(EmeraldHunt->counts[3], 2);
    // Seed 1: 41, 18467, 6334 discarded (frame 1027: low ten bits 3), then
    // 26500: trunc(0.8087 x 5) = 4, past the first list: shared[1], removed.
    // 19169: rank trunc(5 - 0.58499 x 5 x 0.5) = 3 of the distances 10, 50,
    // 30, 40, 20: the place 40 away. 15724: rank trunc(4 - 0.95972) = 3 of the
    // areas 200, 1200, 0, 400: the place 30 off the line.
    Choose(1, 1027);
    // The rank for pieces 2 and 3 counts upwards from the smallest value. Sorted, the distances
    // from piece 1 are 10, 20, 30, 40, 50, so rank 3 is 40. The areas are length times height over
    // the line from piece 1 to piece 2: 40 x 30 = 1200 is the largest of the four.
    ExpectSlot(0, 10, 1, {0, 0, 0});
    ExpectSlot(1, 0, 1, {40, 0, 0});
    ExpectSlot(2, 4, 1, {20, 0, 30});
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 3);
    EXPECT_EQ(EmeraldHunt->counts[0], 3) << "the first list keeps its pick";
    // Key 1 was taken out of the shared list when it became piece 1, so piece 2 could not be given
    // the same place.
    EXPECT_EQ(EmeraldHunt->counts[3], 1);
    EXPECT_EQ(EmeraldHunt->lists[3][0].key, 0);
    // The result is the slot number plus one, so 0 is left to mean that the place holds no piece.
    // Kind 4 key 0 below was listed but not chosen and gives 0.
    EXPECT_EQ(EmeraldHuntFindPiece(4, 1, nullptr), 3);
    const qzVector moved = {1, 2, 3};
    EXPECT_EQ(EmeraldHuntFindPiece(0, 1, &moved), 2);
    EXPECT_FLOAT_EQ(EmeraldHunt->pieces[1].position.z, 3.0f) << "a moving piece keeps the radar up to date";
    EXPECT_EQ(EmeraldHuntFindPiece(4, 0, nullptr), 0);
}

// In a two-player game piece 3 may come from any of the four lists, so a place already used has to
// leave its list or it could be chosen again.
TEST_F(EmeraldHuntTest, TwoPlayerPicksRemoveWhatWasTaken) {
    TwoPlayerMode = 1;
    StartHunt();
    Add(1, 0, {0, 0, 0});
    Add(3, 0, {100, 0, 0});
    Add(10, 0, {0, 0, 100});
    Add(0, 0, {10, 0, 0});
    Add(2, 0, {80, 0, 0});
    Add(2, 0, {0, 0, 50});
    Add(4, 0, {40, 0, 30});
    Add(6, 0, {40, 0, 5});
    // Seed 1, nothing discarded: 41 picks first[0] (removed in two-player
    // games); 18467: rank 2 of 10, 80, 50, 100: the place 80 away, and both
    // kind-2 key-0 entries go; 6334: rank 4 of the areas over third, second,
    // first and shared (2400, 400, 0, 0, 8000): the shared place.
    Choose(1, 0);
    // The rank is trunc(n - r x n / 2), with r the random number over 32768. For piece 2, 4 -
    // 0.56357 x 2 = 2.87 gives rank 2 of 10, 50, 80, 100. For piece 3, 5 - 0.1933 x 2.5 = 4.52
    // gives rank 4, the largest area.
    ExpectSlot(0, 1, 0, {0, 0, 0});
    ExpectSlot(1, 2, 0, {80, 0, 0});
    ExpectSlot(2, 10, 0, {0, 0, 100});
    EXPECT_EQ(EmeraldHunt->counts[0], 1);
    // Removal goes by kind and key, so the entry at z 50 leaves with the chosen one and only kind
    // 0 stays.
    EXPECT_EQ(EmeraldHunt->counts[1], 1);
    EXPECT_EQ(EmeraldHunt->lists[1][0].kind, 0);
    EXPECT_EQ(EmeraldHunt->counts[3], 1) << "piece 3 is not removed";
}

// The lists are joined in the order first, second, third, shared. Index 2 passes the single entry
// of the first list and lands on the second entry of the second.
TEST_F(EmeraldHuntTest, TheOnePieceRaceTakesOneFromAllLists) {
    TwoPlayerMode = 1;
    TwoPlayerOption = 1;
    StartHunt();
    Add(1, 0, {0, 0, 0});
    Add(0, 0, {10, 0, 0});
    Add(2, 3, {80, 0, 0});
    Add(6, 0, {40, 0, 5});
    Add(10, 0, {0, 0, 100});
    // Frame 1 discards 41; 18467: trunc(0.56357 x 5) = 2: second[1], removed.
    Choose(1, 1);
    ExpectSlot(0, 2, 3, {80, 0, 0});
    EXPECT_EQ(EmeraldHunt->pieces[1].kind, kEmeraldSlotFree);
    EXPECT_EQ(EmeraldHunt->pieces[2].kind, kEmeraldSlotFree);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 1);
    EXPECT_EQ(EmeraldHunt->counts[1], 1);
    // Player 2 takes it: decided at once, player 2 wins.
    EmeraldHuntPieceTaken(2, 3, 1, nullptr);
    // Taking a piece only records it. The next frame sees that the race is decided and goes to
    // state 5, and the one after that ends the stage.
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 5);
    Frame();
    EXPECT_EQ(StageOver, 1);
    EXPECT_EQ(EmeraldHunt->state, 6);
}

// The rank trunc(n - r x n / 2) falls in the upper half of the sorted places, so far places are
// favoured. For n = 1 the value lies between 0.5 and 1, for n = 2 between 1 and 2, which leaves
// one possible rank whatever the seed.
TEST_F(EmeraldHuntTest, RanksOfOneAndTwoCandidates) {
    // n = 1 always gives rank 0; n = 2 always rank 1 (the farther).
    for (std::uint32_t seed : {1u, 7u, 1234u}) {
        StartHunt();
        Add(1, 0, {0, 0, 0});
        Add(0, 0, {10, 0, 0});
        Add(0, 1, {90, 0, 0});
        Add(4, 0, {5, 0, 5});
        Choose(seed, 0);
        ExpectSlot(1, 0, 1, {90, 0, 0});
        ExpectSlot(2, 4, 0, {5, 0, 5});
        // The next seed needs a new hunt with empty lists.
        TaskDelete(Manager());
    }
}

TEST_F(EmeraldHuntTest, EmptyListsLeaveSlotsFreeAndTheHuntStillEnds) {
    // No hiding place at all: the hunt is over before play, which only stage
    // data that hides no piece can cause; it is logged.
    int errors = Magic::Base::LogCount(Magic::Base::kLogError);
    StartHunt();
    Choose(1, 0);
    for (const EmeraldCandidate& slot : EmeraldHunt->pieces) EXPECT_EQ(slot.kind, kEmeraldSlotFree);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 0) << "a free slot is no piece";
    // The log count runs on through the whole program, so only the difference from the count taken
    // before the hunt says anything.
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError) - errors, 1);
    TaskDelete(Manager());

    // One hiding place only: piece 1, and the hunt is won when it is taken.
    errors = Magic::Base::LogCount(Magic::Base::kLogError);
    StartHunt();
    // Kind 3 goes to the first list only. The lists for pieces 2 and 3 stay empty, and their slots
    // stay free.
    Add(3, 2, {1, 2, 3});
    Choose(1, 0);
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError) - errors, 0) << "one hiding place is enough";
    ExpectSlot(0, 3, 2, {1, 2, 3});
    EXPECT_EQ(EmeraldHunt->pieces[1].kind, kEmeraldSlotFree);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 1);
    // With one piece still to find, a frame must leave the hunt in state 4.
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 4);
    EmeraldHuntPieceTaken(3, 2, 0, nullptr);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 0);
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 5);
    Frame();
    EXPECT_EQ(StageOver, 1);
    EXPECT_EQ(EmeraldHunt->state, 6);
}

// The shared list stops at 128 entries and the first at 48, and further candidates are dropped.
// Neither 128 nor the sum of 176 fits a signed byte, so narrow counts would go negative here.
TEST_F(EmeraldHuntTest, ListsAreBoundedAndCountedWide) {
    StartHunt();
    for (int i = 0; i < 130; ++i) Add(10, i % 41, {static_cast<float>(i), 0, 0});
    for (int i = 0; i < 50; ++i) Add(1, i % 24, {0, static_cast<float>(i), 0});
    EXPECT_EQ(EmeraldHunt->counts[3], 128);
    EXPECT_EQ(EmeraldHunt->counts[0], 48);
    // 176 candidates for piece 1 and 128 for piece 2; none for piece 3.
    Choose(1, 0);
    EXPECT_GE(EmeraldHunt->pieces[0].kind, 0);
    // The second list is empty, so piece 2 can only come from the shared one. A one-player game
    // does not look there for piece 3, which stays free.
    EXPECT_EQ(EmeraldHunt->pieces[1].kind, 10);
    EXPECT_EQ(EmeraldHunt->pieces[2].kind, kEmeraldSlotFree);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 2);
}

TEST_F(EmeraldHuntTest, CandidateKindsGoToTheirListsByGame) {
    struct Case {
        std::uint8_t twoPlayer;
        std::int16_t stage;
        std::uint32_t upgrades;
        int kind;
        int list; // -1: not listed
    };
    // Kinds 6, 7 and 8 depend on the game. Kind 6 is listed for two players only. Kind 8 is listed
    // for one player in stage 10 but not in stage 5. Kind 7 needs an upgrade bit in stages 5 and
    // 26 when one player hunts, a different bit in each, and none with two players.
    const Case cases[] = {
        {0, 10, 0, 0, 1},  {0, 10, 0, 2, 1},       {0, 10, 0, 5, 1},         {0, 10, 0, 1, 0},  {0, 10, 0, 3, 0},
        {0, 10, 0, 4, 2},  {0, 10, 0, 6, -1},      {1, 10, 0, 6, 2},         {0, 10, 0, 7, 2},  {0, 5, 0, 7, -1},
        {0, 26, 0, 7, -1}, {0, 5, 0x400u, 7, 2},   {0, 26, 0x2000000u, 7, 2}, {1, 5, 0, 7, 2},   {0, 10, 0, 8, 2},
        {1, 10, 0, 8, -1}, {0, 5, 0, 8, -1},       {0, 10, 0, 10, 3},        {0, 10, 0, 11, -1}, {0, 10, 0, 9, -1},
    };
    // The character is needed for PlayerWorks[0], whose upgrade bits each case sets.
    Task* hunter = MakeCharacter(0, 4, 4);
    ASSERT_NE(hunter, nullptr);
    TwoPlayerOption = 1; // no hint filter in the one-piece race
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        StageNumber = c.stage;
        PlayerWorks[0]->upgradeBits = c.upgrades;
        StartHunt();
        Add(c.kind, 0, {0, 0, 0});
        // All lists are checked, so a candidate filed twice or in the wrong list fails too.
        for (int l = 0; l < kEmeraldLists; ++l)
            EXPECT_EQ(EmeraldHunt->counts[l], l == c.list ? 1 : 0)
                << "kind " << c.kind << " stage " << c.stage << " 2p " << int(c.twoPlayer) << " list " << l;
        TaskDelete(Manager());
    }
}

TEST_F(EmeraldHuntTest, MissionFourTakesThePlacedPieces) {
    MissionNumber = 4;
    StartHunt();
    // In mission 4 the key of a kind 9 piece is its slot, filled as soon as it is added. The first
    // piece for a slot stays, so the second key 1 at x 2 is ignored, and key 3 has no slot.
    Add(9, 1, {1, 0, 0});
    Add(9, 1, {2, 0, 0});
    Add(9, 0, {3, 0, 0});
    Add(9, 2, {4, 0, 0});
    Add(9, 3, {5, 0, 0});
    ExpectSlot(0, 9, 0, {3, 0, 0});
    ExpectSlot(1, 9, 1, {1, 0, 0});
    ExpectSlot(2, 9, 2, {4, 0, 0});
    Choose(1, 0);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 3);
    // A keep-taken request has no effect in mission 4.
    EmeraldHunt->keepTakenReset = 1;
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 4);
    // Outside states 1 to 3 nothing is listed.
    Add(1, 0, {0, 0, 0});
    EXPECT_EQ(EmeraldHunt->counts[0], 0);
}

TEST_F(EmeraldHuntTest, TakingAPieceScoresSaysAndMovesTheRestartPoint) {
    Task* hunter = MakeCharacter(0, 4, 4);
    ASSERT_NE(hunter, nullptr);
    StartHunt();
    Add(1, 0, {0, 0, 0});
    Add(0, 0, {100, 0, 0});
    Add(4, 0, {50, 0, 50});
    Choose(1, 0);
    ASSERT_EQ(EmeraldHunt->piecesRemaining, 3);
    // Hint level, time and near voice are given values here so that the checks below can see them
    // cleared.
    EmeraldHunt->hintLevel = 1;
    EmeraldHunt->frames = 3600;
    EmeraldHunt->nearVoice = 1;
    static int signs[2];
    PieceSignHook = [](int player, int variant) {
        signs[0] = player;
        signs[1] = variant;
    };
    EmeraldHuntPieceTaken(1, 0, 0, nullptr);
    EXPECT_EQ(EmeraldHunt->pieces[0].kind, kEmeraldSlotTaken);
    EXPECT_EQ(EmeraldHunt->pieces[0].key, 0);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 2);
    // SetUp put the score at 0, so 500 is all that taking the piece added.
    EXPECT_EQ(Score, 500u);
    EXPECT_EQ(EmeraldHunt->hintLevel, 0) << "the piece sought was taken";
    EXPECT_EQ(EmeraldHunt->frames, 0u);
    EXPECT_EQ(EmeraldHunt->nearVoice, 0);
    EXPECT_EQ(signs[0], 0);
    EXPECT_EQ(signs[1], 0);
    // The piece sought is the first slot still holding one. Slot 0 is taken, so the search moves
    // to slot 1.
    EXPECT_EQ(EmeraldHuntSoughtSlot(EmeraldHunt), 1);
    const EmeraldHuntPiece* view = EmeraldHuntPieces();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0].found, 1);
    EXPECT_EQ(view[1].found, 0);

    // Piece 3 before piece 2 keeps the hint level of the piece sought; in
    // stage 8 slot 3 shows sign variant 1.
    StageNumber = 8;
    EmeraldHunt->hintLevel = 2;
    EmeraldHuntPieceTaken(4, 0, 0, nullptr);
    // The player is still looking for slot 1, so hints already given for it must go on counting.
    EXPECT_EQ(EmeraldHunt->hintLevel, 2);
    EXPECT_EQ(signs[1], 1);
    // Taken twice: the slot is no longer found.
    EmeraldHuntPieceTaken(4, 0, 0, nullptr);
    // A taken slot no longer has kind 4, so the second call finds nothing and the count does not
    // drop twice.
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 1);
    PieceSignHook = nullptr;
}

TEST_F(EmeraldHuntTest, ACarrierDropsThePieceInsteadOfTakingIt) {
    StartHunt();
    Add(10, 4, {7, 8, 9});
    Choose(1, 0);
    static qzVector dropped;
    static int spawned;
    // The static keeps its value if the test is repeated in one process, so it is cleared by hand.
    spawned = 0;
    PieceSpawnHook = [](const qzVector* at, int kind, int key) {
        dropped = *at;
        spawned = kind * 100 + key;
    };
    // Takers 0 and 1 are the players. With 2 or 5 the hook is called to spawn the piece, here as
    // 10 x 100 + 4 = 1004, and the slot keeps it as not yet found.
    EmeraldHuntPieceTaken(10, 4, 2, nullptr);
    EXPECT_EQ(spawned, 1004);
    EXPECT_FLOAT_EQ(dropped.y, 8.0f) << "the slot's place when none is given";
    const qzVector at = {1, 1, 1};
    EmeraldHuntPieceTaken(10, 4, 5, &at);
    EXPECT_FLOAT_EQ(dropped.y, 1.0f);
    EXPECT_EQ(EmeraldHunt->pieces[0].kind, 10);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 1);
    PieceSpawnHook = nullptr;
    EmeraldHuntPieceTaken(10, 4, 2, nullptr); // no hook: nothing
}

TEST_F(EmeraldHuntTest, AKeepTakenResetChoosesOnlyTheLastPieceAgain) {
    StartHunt();
    Add(1, 0, {0, 0, 0});
    Add(0, 0, {100, 0, 0});
    Add(4, 0, {50, 0, 50});
    Add(4, 1, {50, 0, 1});
    Choose(1, 0);
    EmeraldHuntPieceTaken(1, 0, 0, nullptr);
    EmeraldHuntPieceTaken(0, 0, 0, nullptr);
    // The request is a flag that the manager acts on in its next frame.
    EmeraldHunt->keepTakenReset = 1;
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 1);
    EXPECT_EQ(EmeraldHunt->pieces[0].kind, kEmeraldSlotTaken);
    EXPECT_EQ(EmeraldHunt->pieces[1].kind, kEmeraldSlotTaken);
    EXPECT_EQ(EmeraldHunt->pieces[2].kind, kEmeraldSlotFree);
    // The reset empties the candidate lists, so the places must be added again before the next
    // choice.
    EXPECT_EQ(EmeraldHunt->counts[2], 0);
    Add(1, 0, {0, 0, 0});
    Add(4, 0, {50, 0, 50});
    Add(4, 1, {50, 0, 1});
    // Seed 1: 41 gives rank trunc(2 - 0.00125) = 1 of the areas: the place
    // farther off the line through the two kept pieces.
    Choose(1, 0);
    // The taken slots keep their positions and still give the line from x 0 to x 100. The areas
    // are 100 x 50 = 5000 and 100 x 1 = 100, so rank 1 is key 0. No random number is spent on the
    // two kept pieces.
    ExpectSlot(2, 4, 0, {50, 0, 50});
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 1);

    // A full reset frees everything, but waits for the pre-play or play state.
    StageState = kStagePause;
    EmeraldHunt->fullReset = 1;
    Frame();
    // State 6 is where a full reset waits. A second frame during the pause must not move it on.
    EXPECT_EQ(EmeraldHunt->state, 6);
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 6);
    StageState = kStagePrePlay;
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 1);
    for (const EmeraldCandidate& slot : EmeraldHunt->pieces) EXPECT_EQ(slot.kind, kEmeraldSlotFree);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 0);
    // Requests in states 0 and 1 are dropped.
    EmeraldHunt->fullReset = 1;
    Frame();
    EXPECT_NE(EmeraldHunt->state, 6);
    // The flag has to be cleared even when it is ignored, or it would fire later, once the hunt is
    // in play.
    EXPECT_EQ(EmeraldHunt->fullReset, 0);
}

TEST_F(EmeraldHuntTest, TwoPlayerHuntEndsAtTwoPiecesOfOnePlayer) {
    TwoPlayerMode = 1;
    StartHunt();
    Add(1, 0, {0, 0, 0});
    Add(0, 0, {100, 0, 0});
    Add(4, 0, {50, 0, 50});
    Choose(1, 0);
    EmeraldHuntPieceTaken(1, 0, 1, nullptr);
    EmeraldHuntPieceTaken(0, 0, 0, nullptr);
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 4) << "one each";
    EmeraldHuntPieceTaken(4, 0, 1, nullptr);
    Frame();
    EXPECT_EQ(EmeraldHunt->state, 5);
    // The wins are read between the two frames, because the win is credited in the frame that
    // leaves state 5.
    const int wins[2] = {MatchWins[0], MatchWins[1]};
    Frame();
    EXPECT_EQ(StageOver, 1);
    EXPECT_EQ(MatchWins[1], wins[1] + 1) << "player 2 won";
    EXPECT_EQ(MatchWins[0], wins[0]);
}

TEST_F(EmeraldHuntTest, TwoPlayerProximityBands) {
    TwoPlayerMode = 1;
    Task* a = MakeCharacter(0, 4, 4);
    Task* b = MakeCharacter(1, 5, 5);
    ASSERT_TRUE(a && b);
    StartHunt();
    Add(1, 0, {0, 0, 0});
    Choose(1, 0);
    struct Case {
        float d;
        std::uint8_t level;
        bool near;
    };
    // Each band includes its upper edge: up to 100 gives level 3, up to 300 level 2, up to 500
    // level 1. The near voice is stricter and needs less than 100, so at exactly 100 the level is
    // 3 but no voice is due.
    const Case cases[] = {{99.5f, 3, true},  {100.0f, 3, false}, {100.5f, 2, false}, {300.0f, 2, false},
                          {300.5f, 1, false}, {500.0f, 1, false}, {500.5f, 0, false}};
    for (const Case& c : cases) {
        // Cleared for each case, so that a value left by the 99.5 case is not taken for a new one.
        EmeraldHunt->nearVoice = 0;
        // The players stand on different axes at the same distance from the piece at the origin,
        // so both must get the same level.
        a->entity->pos = {c.d, 0, 0};
        b->entity->pos = {0, 0, c.d};
        Frame();
        EXPECT_EQ(EmeraldHunt->proximity[0], c.level) << c.d;
        EXPECT_EQ(EmeraldHunt->proximity[1], c.level) << c.d;
        EXPECT_EQ(EmeraldHunt->nearVoice, c.near ? 3 : 0) << c.d;
    }
    // Nothing while the stage game machine is paused.
    StageState = kStagePause;
    // No band gives 9, so finding it unchanged shows that the frame did not work out the distance.
    EmeraldHunt->proximity[0] = 9;
    Frame();
    EXPECT_EQ(EmeraldHunt->proximity[0], 9);
}

TEST_F(EmeraldHuntTest, TechniqueBonusByHintsAndTime) {
    struct Case {
        int level;
        std::uint32_t frames;
        int bonus;
    };
    // The time limits are 3600, 10800 and 18000 frames, and each limit still belongs to the faster
    // band. With no hints used, the two middle bands pay the same 1000.
    const Case cases[] = {
        {0, 3600, 2000}, {0, 3601, 1000}, {0, 10800, 1000}, {0, 10801, 1000}, {0, 18000, 1000}, {0, 18001, 200},
        {1, 0, 1500},    {1, 3601, 800},  {1, 18001, 100},  {2, 3600, 600},   {2, 18000, 500},  {2, 18001, 0},
        {3, 3600, 400},  {3, 10801, 300}, {3, 18001, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EmeraldHuntTechniqueBonus(c.level, c.frames), c.bonus) << c.level << "/" << c.frames;
}

TEST_F(EmeraldHuntTest, HintsComeFromTheDemoHintFile) {
    StartHunt();
    LoadDemoHints();
    EXPECT_EQ(EmeraldHintMessageCount, 3 * demodata::kDemoHuntPlaces);
    // Kind 1 key 0 is row 8 (after eight of kind 0); kind 4 key 3 row 8 + 24 + 8 + 8 + 3 = 51.
    EXPECT_STREQ(EmeraldHuntHintText(1, 0), "\x0C" "D:Place 8, hint 1.");
    EXPECT_STREQ(EmeraldHuntHintText(4, 3), "Place 51, hint 1.");
    // Kinds 0 to 9 take 107 rows, so key 40 of kind 10 is row 107 + 40 = 147, the last one.
    EXPECT_STREQ(EmeraldHuntHintText(10, 40), "Place 147, hint 1.");
    EXPECT_EQ(EmeraldHuntHintText(10, 41), nullptr) << "no row";

    Add(1, 5, {0, 0, 0});
    Choose(1, 0);
    // Each call gives the text for the current level and then raises it. The level counts as high
    // from 2 on, which is after the second hint, and it stops at 3.
    EXPECT_FALSE(EmeraldHuntHintLevelHigh());
    EXPECT_STREQ(EmeraldHuntNextHint(), "Place 13, hint 1.");
    EXPECT_FALSE(EmeraldHuntHintLevelHigh());
    EXPECT_STREQ(EmeraldHuntNextHint(), "Place 13, hint 2.");
    EXPECT_TRUE(EmeraldHuntHintLevelHigh());
    EXPECT_STREQ(EmeraldHuntNextHint(), "Place 13, hint 3.");
    EXPECT_STREQ(EmeraldHuntNextHint(), "Place 13, hint 3.") << "the level stays at 3";
    EXPECT_EQ(EmeraldHunt->hintLevel, 3);
    EmeraldHuntPieceTaken(1, 5, 0, nullptr);
    EXPECT_EQ(EmeraldHuntNextHint(), nullptr) << "nothing left to seek";
}

TEST_F(EmeraldHuntTest, TheTwoPlayerHuntListsOnlyPlacesMarkedForIt) {
    TwoPlayerMode = 1;
    StartHunt();
    // The hints must be loaded before the places are added, because the two-player filter is
    // applied as each candidate comes in.
    LoadDemoHints();
    Add(1, 0, {0, 0, 0}); // row 8: hint 1 leads with "D"
    Add(1, 1, {0, 0, 0}); // row 9: it does not
    Add(1, 30, {0, 0, 0}); // no row: listed
    // Key 1 is left out because its row lacks the mark. Key 30 is past the 24 keys of kind 1, so
    // it has no row to judge by and is kept.
    EXPECT_EQ(EmeraldHunt->counts[0], 2);
    EXPECT_EQ(EmeraldHunt->lists[0][0].key, 0);
    EXPECT_EQ(EmeraldHunt->lists[0][1].key, 30);
}

TEST_F(EmeraldHuntTest, DamagedHintFilesAndNumbersOutsideTheFileGiveNoText) {
    StartHunt();
    // An offset past the file's end: refused whole.
    demodata::Bytes raw = demodata::MessageFileRaw({std::string("one"), std::string("two")});
    raw[7] = 0x40;
    // The bytes were changed before packing, so the file unpacks normally and the refusal has to
    // come from the check of its offsets.
    Put("Message/eh0005e.prs", demodata::PrsCompress(raw));
    EXPECT_EQ(HintMessageLoad("eh0005"), nullptr);
    EXPECT_EQ(EmeraldHintMessages, nullptr);
    // No end mark inside the file.
    Put("Message/eh0006e.prs", demodata::PrsCompress(demodata::Bytes{0, 0, 0, 8, 0, 0}));
    EXPECT_EQ(HintMessageLoad("eh0006"), nullptr);
    // Keyboard prompts come from "MessageK/".
    InputWay[0] = 0;
    Put("MessageK/eh0007e.prs", demodata::MessageFile({std::string("first"), std::string("second")}));
    ASSERT_NE(HintMessageLoad("eh0007"), nullptr);
    EXPECT_EQ(EmeraldHintMessageCount, 2);
    // Rows naming messages beyond the file's two, or negative ones.
    const EmeraldHintEntry rows[] = {{1, 0, {1, 2, 40}}, {1, 1, {-1, 0, 0}}, {1, 2, {0, 0, 0}}, {-1, 0, {0, 0, 0}}};
    EmeraldHintTable = rows;
    // Messages are numbered from 0, so with two in the file 1 is the last valid number and 2 is
    // the first one outside.
    EXPECT_STREQ(EmeraldHuntHintText(1, 0), "second");
    EXPECT_EQ(EmeraldHuntHintText(1, 1), nullptr);
    Add(1, 0, {0, 0, 0});
    Choose(1, 0);
    EXPECT_STREQ(EmeraldHuntNextHint(), "second");
    EXPECT_EQ(EmeraldHuntNextHint(), nullptr) << "message 2 is not in the file";
    EXPECT_EQ(EmeraldHuntNextHint(), nullptr) << "message 40 is not in the file";
    // The rows are a local array, and TearDown clears the pointer only after the array is gone.
    EmeraldHintTable = nullptr;
}

} // namespace
} // namespace playertest
