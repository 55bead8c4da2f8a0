// The creature select menu: its garden pages, the cursor and pick rules of
// the one-, two- and four-player modes, the windows' motion, the parameter
// window's icons and rows, and the entrance's race started through it.
#include "src/core/pad.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_vobi_select.h"
#include "src/petworld/stg_race/al_race.h"
#include "tests/game/petworld/creature_rig.h"

#include "src/stage/pause_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace vobiselecttest {

// In a VobiSelectPad the first field carries the directions and page keys. The one-player menu
// reads confirm and cancel from that field too, while the two- and four-player menus take them
// from the second.
constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kLeft = 0x40, kRight = 0x80;
constexpr std::uint32_t kPgLeft = 0x10000, kPgRight = 0x20000;
constexpr std::uint32_t kOk = 0x4, kBack = 0x2, kBackY = 0x400;

// Records to put in the list by hand, and the list and pads put back after.
class SelectLists : public ::testing::Test {
  protected:
    // Each test starts with empty lists, only the first garden open and the window marked open,
    // because the cursor ignores keys before that. Every race slot points at stray_, so a slot the
    // menu clears can be told from one it leaves alone.
    void SetUp() override {
        savedCopy_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        savedFlags_ = GardenSaveCopies[0].flags;
        GardenSaveCopies[0].flags = 0;
        std::memset(AL_CreatureLists, 0, sizeof AL_CreatureLists);
        std::fill(std::begin(AL_RaceEntrants), std::end(AL_RaceEntrants), &stray_);
        VobiSelectWindowOpen = 1;
        w_ = VobiSelectMenuWork{};
        w_.leftPage = w_.rightPage = 1;
    }
    void TearDown() override {
        std::memset(AL_CreatureLists, 0, sizeof AL_CreatureLists);
        std::fill(std::begin(AL_RaceEntrants), std::end(AL_RaceEntrants), nullptr);
        std::fill(std::begin(AL_LinkPortStatus), std::end(AL_LinkPortStatus), 0);
        GardenSaveCopies[0].flags = savedFlags_;
        GardenCopyFlag = savedCopy_;
        VobiSelectWindowOpen = 0;
    }
    std::int32_t savedCopy_ = 0;
    std::uint32_t savedFlags_ = 0;
    VobiRecord recs_[6]{};
    // A record that is in no list: finding it in a race slot means that the menu did not write
    // there.
    VobiRecord stray_{};
    VobiSelectMenuWork w_{};
};

TEST_F(SelectLists, PageKeysOpenOnlyTheGardensTheFlagsOpen) {
    struct Row {
        std::uint32_t flags;
        int page;
        bool right;
        int to;
    };
    // The pages lie in the order 3, 1, 2 from left to right. Flag 0x10 opens page 2 and 0x40 opens
    // page 3. With both open, right from 3 gives 1, and right from 2 stays, since it is the end.
    const Row rows[] = {
        {0x00, 1, true, 1},  {0x10, 1, true, 2},  {0x50, 2, true, 2}, {0x50, 3, true, 1},
        {0x00, 1, false, 1}, {0x40, 1, false, 3}, {0x00, 2, false, 1}, {0x50, 3, false, 3},
    };
    for (const Row& r : rows) {
        GardenSaveCopies[0].flags = r.flags;
        EXPECT_EQ(AL_VobiSelectPageAfter(r.page, r.right), r.to) << r.flags << " " << r.page << " " << r.right;
    }
}

TEST_F(SelectLists, EntriesComeFromTheCurrentCopysHalfOfTheList) {
    // A slot is row x 4 + column, so row 1, column 1 is 5. Each half of the list holds three
    // gardens, which puts the other copy's first garden at index 3.
    AL_CreatureLists[1][5] = &recs_[0]; // current copy, garden 2, row 1, column 1
    AL_CreatureLists[3][0] = &recs_[1]; // other copy, garden 1
    EXPECT_EQ(AL_VobiSelectEntry(0, 2, 1, 1), &recs_[0]);
    EXPECT_EQ(AL_VobiSelectEntry(1, 1, 0, 0), &recs_[1]);
    // The halves follow which copy is current, not the copy's number, so the same two records now
    // answer to swapped copy numbers.
    GardenCopyFlag = 1; // copy 1 is now the current one: the list's first half
    EXPECT_EQ(AL_VobiSelectEntry(1, 2, 1, 1), &recs_[0]);
    EXPECT_EQ(AL_VobiSelectEntry(0, 1, 0, 0), &recs_[1]);
    // One argument at a time is out of range: copy 2, pages 0 and 4, row 2, column 4, row -1. Row
    // 2 is the button row, so looking up the cursor there finds no creature.
    for (auto [copy, page, row, col] : {std::array{2, 1, 0, 0}, std::array{0, 0, 0, 0}, std::array{0, 4, 0, 0},
                                        std::array{0, 1, 2, 0}, std::array{0, 1, 0, 4}, std::array{0, 1, -1, 0}})
        EXPECT_EQ(AL_VobiSelectEntry(copy, page, row, col), nullptr) << copy << page << row << col;
}

TEST_F(SelectLists, OnePlayerCursorPagesAndPick) {
    AL_CreatureLists[0][1] = &recs_[0]; // page 1, row 0, column 1
    AL_CreatureLists[1][4] = &recs_[1]; // page 2, row 1, column 0
    struct Row {
        const char* what;
        int page, row, column;
        std::uint32_t menu;
        int toPage, toRow, toColumn;
        unsigned act;
        int result;
        VobiRecord* entrant0;
    };
    VobiRecord* stray = &stray_;
    // A direction key reports a cursor action even when the cursor is stopped at an edge, but a
    // page key to a shut garden reports nothing. Result 4 means a creature was chosen and 3 means
    // the menu was left.
    const Row rows[] = {
        {"up stops at row 0", 1, 0, 2, kUp, 1, 0, 2, kVobiSelCursor, 0, stray},
        {"down to row 1 keeps the column", 1, 0, 2, kDown, 1, 1, 2, kVobiSelCursor, 0, stray},
        {"down from row 1 lands on the back button", 1, 1, 0, kDown, 1, 2, 3, kVobiSelCursor, 0, stray},
        {"down on the button row stays", 1, 2, 1, kDown, 1, 2, 3, kVobiSelCursor, 0, stray},
        {"left stops at 0", 1, 0, 0, kLeft, 1, 0, 0, kVobiSelCursor, 0, stray},
        {"left on the button row moves", 1, 2, 3, kLeft, 1, 2, 2, kVobiSelCursor, 0, stray},
        {"right stops at 3", 1, 1, 3, kRight, 1, 1, 3, kVobiSelCursor, 0, stray},
        {"page right with the second garden shut", 1, 0, 0, kPgRight, 1, 0, 0, 0, 0, stray},
        {"page left from 2", 2, 0, 0, kPgLeft, 1, 0, 0, kVobiSelCursor, 0, stray},
        {"confirm on an empty slot", 1, 0, 0, kOk, 1, 0, 0, 0, 0, stray},
        {"confirm on a creature", 1, 0, 1, kOk, 1, 0, 1, kVobiSelPicked | kVobiSelDone, 4, &recs_[0]},
        {"confirm on page 2", 2, 1, 0, kOk, 2, 1, 0, kVobiSelPicked | kVobiSelDone, 4, &recs_[1]},
        {"confirm on the button row", 1, 2, 1, kOk, 1, 2, 1, kVobiSelDropped | kVobiSelDone, 3, stray},
        {"cancel on a creature", 1, 0, 1, kBack, 1, 0, 1, kVobiSelDropped | kVobiSelDone, 3, stray},
    };
    for (const Row& r : rows) {
        // The slot and the menu are set afresh for each row, so that a pick in one row cannot pass
        // for the result of the next.
        AL_RaceEntrants[0] = stray;
        w_ = VobiSelectMenuWork{};
        w_.leftPage = r.page;
        w_.row = r.row;
        w_.column = r.column;
        EXPECT_EQ(AL_VobiSelectOnePlayer(w_, {r.menu, 0}), r.act) << r.what;
        EXPECT_EQ(w_.leftPage, r.toPage) << r.what;
        EXPECT_EQ(w_.leftChanged, r.toPage != r.page ? 1 : 0) << r.what;
        EXPECT_EQ(w_.row, r.toRow) << r.what;
        EXPECT_EQ(w_.column, r.toColumn) << r.what;
        EXPECT_EQ(w_.result, r.result) << r.what;
        // Leaving the one-player menu does not touch the entrant, so the stray record is still
        // there. The two- and four-player menus clear the slots instead.
        EXPECT_EQ(AL_RaceEntrants[0], r.entrant0) << r.what;
    }
    // Nothing moves before the window has opened.
    VobiSelectWindowOpen = 0;
    w_ = VobiSelectMenuWork{};
    w_.leftPage = 1;
    // With the window shut both keys are dropped: no action is reported and the cursor stays on
    // row 0.
    EXPECT_EQ(AL_VobiSelectOnePlayer(w_, {kDown | kOk, 0}), 0u);
    EXPECT_EQ(w_.row, 0);
}

TEST_F(SelectLists, TwoPlayersPickDifferentCreaturesAndTheSecondPickFinishes) {
    AL_CreatureLists[0][0] = &recs_[0];
    AL_CreatureLists[0][1] = &recs_[1];
    AL_CreatureLists[3][0] = &recs_[2]; // the other copy, under column 4
    VobiSelectPad pads[2] = {{0, kOk}, {}};
    // The first pick alone does not finish; the done flag comes once both pads hold a creature.
    EXPECT_EQ(AL_VobiSelectTwoPlayers(w_, pads), kVobiSelPicked);
    EXPECT_EQ(w_.picks[0].record, &recs_[0]);
    EXPECT_EQ(w_.picks[0].changed, 1);
    // The other pad may not take the same creature; nor the same pad again.
    pads[0] = {0, kOk};
    pads[1] = {0, kOk};
    // Both pads share one cursor, which still stands on the first pick, so both confirms are
    // refused at once.
    EXPECT_EQ(AL_VobiSelectTwoPlayers(w_, pads), 0u);
    EXPECT_EQ(w_.picks[1].record, nullptr);
    // Columns 4-7 are the other copy: pad 1 walks there and picks, which finishes.
    w_.column = 3;
    pads[0] = {};
    // The direction is handled before the confirm in the same call: the cursor goes from column 3
    // to 4, and the pick is taken from there, which is the other copy's first slot.
    pads[1] = {kRight, kOk};
    const unsigned act = AL_VobiSelectTwoPlayers(w_, pads);
    EXPECT_EQ(act, kVobiSelCursorOnce | kVobiSelPicked | kVobiSelDone);
    EXPECT_EQ(w_.result, 4);
    EXPECT_EQ(AL_RaceEntrants[0], &recs_[0]);
    EXPECT_EQ(AL_RaceEntrants[1], &recs_[2]);
    // These slots held the stray record, so finding null shows that finishing clears the slots it
    // does not fill.
    for (int s = 2; s < kRaceSlots; ++s) EXPECT_EQ(AL_RaceEntrants[s], nullptr) << s;
}

TEST_F(SelectLists, TwoPlayersCancelDropsThenGoesToBackThenLeaves) {
    AL_CreatureLists[0][0] = &recs_[0];
    // The change mark starts at 0, so the 1 expected below can only come from the drop.
    w_.picks[0] = {&recs_[0], 0};
    const VobiSelectPad cancel0[2] = {{0, kBackY}, {}};
    EXPECT_EQ(AL_VobiSelectTwoPlayers(w_, cancel0), kVobiSelDropped);
    EXPECT_EQ(w_.picks[0].record, nullptr);
    EXPECT_EQ(w_.picks[0].changed, 1);
    // The same key does three things in turn: with a creature held it drops it, with none it sends
    // the cursor to the button row, and from there it leaves the menu.
    EXPECT_EQ(AL_VobiSelectTwoPlayers(w_, cancel0), kVobiSelCursor | kVobiSelCursorOnce);
    EXPECT_EQ(w_.row, 2);
    EXPECT_EQ(w_.column, 1);
    EXPECT_EQ(AL_VobiSelectTwoPlayers(w_, cancel0), kVobiSelDropped | kVobiSelDone);
    EXPECT_EQ(w_.result, 3);
    for (VobiRecord* r : AL_RaceEntrants) EXPECT_EQ(r, nullptr);
}

TEST_F(SelectLists, TwoPlayersCursorRules) {
    struct Row {
        const char* what;
        int row, column;
        std::uint32_t menu0, menu1;
        int toRow, toColumn;
    };
    // From row 1, column 5, down lands on column 1 of the button row and the right key of the same
    // pad is ignored. The second pad is handled after it, so its left goes on from there to column
    // 0.
    const Row rows[] = {
        {"down to the button row ends that pad's moves", 1, 5, kDown | kRight, 0, 2, 1},
        {"the other pad still moves after it", 1, 5, kDown, kLeft, 2, 0},
        {"right stops at 7", 0, 7, kRight, kRight, 0, 7},
        {"right crosses into the other copy", 0, 3, kRight, 0, 0, 4},
        {"up stops at 0", 0, 2, kUp, kUp, 0, 2},
    };
    for (const Row& r : rows) {
        w_ = VobiSelectMenuWork{};
        w_.leftPage = w_.rightPage = 1;
        w_.row = r.row;
        w_.column = r.column;
        const VobiSelectPad pads[2] = {{r.menu0, 0}, {r.menu1, 0}};
        AL_VobiSelectTwoPlayers(w_, pads);
        EXPECT_EQ(w_.row, r.toRow) << r.what;
        EXPECT_EQ(w_.column, r.toColumn) << r.what;
    }
    // Page keys act on the page of the cursor's half, and not on the button row.
    GardenSaveCopies[0].flags = 0x10;
    w_ = VobiSelectMenuWork{};
    w_.leftPage = w_.rightPage = 1;
    // Column 5 lies in the right half, so the key turns the right page and leaves the left one at
    // 1.
    w_.column = 5;
    const VobiSelectPad page[2] = {{kPgRight, 0}, {}};
    AL_VobiSelectTwoPlayers(w_, page);
    EXPECT_EQ(w_.rightPage, 2);
    EXPECT_EQ(w_.leftPage, 1);
    // Page left from 2 would lead to page 1 on any other row, so a page that stays at 2 shows the
    // key was refused.
    w_.row = 2;
    const VobiSelectPad back[2] = {{kPgLeft, 0}, {}};
    AL_VobiSelectTwoPlayers(w_, back);
    EXPECT_EQ(w_.rightPage, 2);
}

TEST_F(SelectLists, FourPlayersTwoFirstPicksThenAnyConfirmFinishes) {
    AL_CreatureLists[0][0] = &recs_[0];
    AL_CreatureLists[0][1] = &recs_[1];
    VobiSelectPad pads[4] = {{0, kOk}, {}, {}, {}};
    EXPECT_EQ(AL_VobiSelectFourPlayers(w_, pads), kVobiSelPicked);
    EXPECT_EQ(w_.pickCount, 1);
    // Port 1 cannot take port 0's creature, then takes the next one.
    pads[0] = {};
    pads[1] = {0, kOk};
    AL_VobiSelectFourPlayers(w_, pads);
    EXPECT_EQ(w_.picks[1].record, nullptr);
    // The cursor is shared here too and still stands at column 0, so port 1 first steps to column
    // 1 and then confirms there.
    pads[1] = {kRight, kOk};
    AL_VobiSelectFourPlayers(w_, pads);
    EXPECT_EQ(w_.picks[1].record, &recs_[1]);
    EXPECT_EQ(w_.pickCount, 2);
    // Unlike the two-player menu, a second pick does not end this one; it waits for a further
    // confirm or the go button.
    EXPECT_EQ(w_.result, 0);
    // Any confirm now finishes: players n in slots n + 2.
    pads[1] = {kLeft, kOk};
    EXPECT_TRUE(AL_VobiSelectFourPlayers(w_, pads) & kVobiSelDone);
    EXPECT_EQ(w_.result, 4);
    // Slots 0 and 1 stay empty: port 0's creature goes to slot 2 and port 1's to slot 3.
    VobiRecord* const want[kRaceSlots] = {nullptr, nullptr, &recs_[0], &recs_[1], nullptr, nullptr, nullptr, nullptr};
    for (int s = 0; s < kRaceSlots; ++s) EXPECT_EQ(AL_RaceEntrants[s], want[s]) << s;
}

TEST_F(SelectLists, FourPlayersButtonRowGoNeedsTwoCreaturesAndCancelRules) {
    AL_CreatureLists[0][0] = &recs_[0];
    struct Row {
        const char* what;
        int row, column;
        std::uint32_t menu;
        int toRow, toColumn;
    };
    // Of the button row only columns 3 and 4 are used, cancel and go. Left and right there choose
    // between the two, while on the creature rows they run from 0 to 7.
    const Row rows[] = {
        {"down from column 3 to the cancel button", 1, 3, kDown, 2, 3},
        {"down from column 4 to the go button", 1, 4, kDown, 2, 4},
        {"left on the button row is cancel", 2, 4, kLeft, 2, 3},
        {"right on the button row is go", 2, 3, kRight, 2, 4},
        {"left stops at 0", 0, 0, kLeft, 0, 0},
        {"right stops at 7", 1, 7, kRight, 1, 7},
    };
    for (const Row& r : rows) {
        w_ = VobiSelectMenuWork{};
        w_.leftPage = w_.rightPage = 1;
        w_.row = r.row;
        w_.column = r.column;
        const VobiSelectPad pads[4] = {{r.menu, 0}, {}, {}, {}};
        AL_VobiSelectFourPlayers(w_, pads);
        EXPECT_EQ(w_.row, r.toRow) << r.what;
        EXPECT_EQ(w_.column, r.toColumn) << r.what;
    }
    // Go with one creature is dropped and may be pressed again later.
    w_ = VobiSelectMenuWork{};
    w_.leftPage = 1;
    // The pick is put in by hand, so the counter has to be set along with it; the menu goes by
    // both.
    w_.picks[0] = {&recs_[0], 0};
    w_.pickCount = 1;
    w_.row = 2;
    w_.column = 4;
    VobiSelectPad pads[4] = {{0, kOk}, {}, {}, {}};
    // The press is reported as a pick, yet the result and the finish mark stay 0, so a later go is
    // not blocked.
    EXPECT_EQ(AL_VobiSelectFourPlayers(w_, pads), kVobiSelPicked);
    EXPECT_EQ(w_.result, 0);
    EXPECT_EQ(w_.finishMark, 0);
    // A port busy on the link takes nothing.
    w_.row = 0;
    w_.column = 0;
    w_.picks[0] = {};
    w_.pickCount = 0;
    // The cursor stands on a creature that nobody holds and port 0 still presses confirm, so the
    // link status is the only reason left for taking nothing.
    AL_LinkPortStatus[0] = 3;
    EXPECT_EQ(AL_VobiSelectFourPlayers(w_, pads), 0u);
    EXPECT_EQ(w_.picks[0].record, nullptr);
    AL_LinkPortStatus[0] = 0;
    // Dropping a pick with the counter back at 0 cancels the whole menu.
    w_.picks[1] = {&recs_[0], 0};
    pads[0] = {};
    pads[1] = {0, kBack};
    EXPECT_EQ(AL_VobiSelectFourPlayers(w_, pads), kVobiSelDropped | kVobiSelDone);
    EXPECT_EQ(w_.result, 3);
    for (VobiRecord* r : AL_RaceEntrants) EXPECT_EQ(r, nullptr);
}

TEST(VobiSelectWindows, WindowOpensInItsStepsAndClosesAfterItsWait) {
    VobiWindowMotion m{};
    m.delay = 10;
    struct Phase {
        int state;
        int frames; // busy frames spent in the state
    };
    // 11 frames for the counter to pass 10, 6 rows, 208 in steps of 20.
    for (const Phase& p : {Phase{0, 11}, Phase{1, 6}, Phase{2, 11}}) {
        int n = 0;
        // The cap of 100 keeps a window stuck in one state from hanging the test; the frame count
        // below then fails instead.
        while (m.state == p.state && n < 100) {
            EXPECT_EQ(AL_VobiWindowStep(m, 6, 208.0f, false), kVobiWinBusy) << p.state;
            ++n;
        }
        EXPECT_EQ(n, p.frames) << p.state;
    }
    EXPECT_EQ(m.rows, 6);
    // Ten steps of 20 reach 200, and the eleventh would reach 220, so the width is held at the
    // full 208.
    EXPECT_EQ(m.width, 208.0f);
    int fade = 0;
    while (m.state == 3 && fade < 100) {
        AL_VobiWindowStep(m, 6, 208.0f, false);
        ++fade;
    }
    EXPECT_GE(fade, 20);
    EXPECT_LE(fade, 21);
    EXPECT_EQ(AL_VobiWindowStep(m, 6, 208.0f, false), kVobiWinOpened);
    // Closing: 71 frames for the counter to pass 80 - 10, then the fade out.
    int wait = 0;
    while (AL_VobiWindowStep(m, 6, 208.0f, true) == kVobiWinBusy && m.state == 6) ++wait;
    EXPECT_EQ(wait, 70); // the 71st left state 6
    int dropped = 0, frames = 0;
    unsigned act = 0;
    // The action is read within the loop's condition, so each frame takes a single step. The order
    // to drop the models must come once, before the step that reports the window gone.
    while (!((act = AL_VobiWindowStep(m, 6, 208.0f, true)) & kVobiWinGone) && frames < 200) {
        dropped += (act & kVobiWinDropModels) ? 1 : 0;
        ++frames;
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(m.rows, 0);
    EXPECT_EQ(m.width, 0.0f);
}

TEST(VobiSelectWindows, EntryPortWaitsItsTurnAndClosesOnlyOnce) {
    struct Row {
        int port;
        int wait; // frames before the fade-in
    };
    // The wait grows with the port so that the windows come in one after another: 10 x (port + 1)
    // frames, which is 40 for port 3.
    for (const Row& r : {Row{0, 10}, Row{1, 20}, Row{3, 40}}) {
        VobiEntryPortMotion m = AL_VobiEntryPortFresh(r.port);
        int n = 0;
        while (m.state == 0 && n < 100) {
            EXPECT_EQ(AL_VobiEntryPortStep(m, false), kVobiPortBusy);
            ++n;
        }
        EXPECT_EQ(n, r.wait) << r.port;
    }
    VobiEntryPortMotion m = AL_VobiEntryPortFresh(0);
    int n = 0;
    while (AL_VobiEntryPortStep(m, false) != kVobiPortRefresh && n < 100) ++n;
    EXPECT_EQ(n, 20); // 10 waiting, 10 fading in
    int drops = 0, frames = 0;
    unsigned act = 0;
    // The port stays busy on every closing frame and asks for its model to be dropped once on the
    // way. Only a lower bound is set on the length, 80 frames.
    while (!((act = AL_VobiEntryPortStep(m, true)) & kVobiPortGone) && frames < 200) {
        EXPECT_TRUE(act & kVobiPortBusy);
        drops += (act & kVobiPortDropModel) ? 1 : 0;
        ++frames;
    }
    EXPECT_EQ(drops, 1);
    EXPECT_GE(frames, 80);
}

TEST(VobiSelectWindows, ParameterIconsByType) {
    struct Row {
        int type;
        int form, second;
    };
    // For the adults 5 to 19 the rows follow (type - 5) split by 3: type 19 gives 14, so form 14 %
    // 3 = 2 and second 14 / 3 = 4. Types 20 and 22 keep the form rule but have the special second
    // icon.
    const Row rows[] = {
        {2, -1, kVobiIconChild}, {4, -1, -1},  {5, 0, 0},  {6, 1, 0},  {7, 2, 0},  {8, 0, 1},
        {19, 2, 4},              {20, 0, kVobiIconSpecial}, {22, 2, kVobiIconSpecial}, {23, -1, -1}, {25, -1, -1},
        {26, -1, -1},
    };
    for (const Row& r : rows) {
        const VobiParamIcons icons = AL_VobiParamIconsOf(r.type);
        EXPECT_EQ(icons.form, r.form) << r.type;
        EXPECT_EQ(icons.second, r.second) << r.type;
    }
}

TEST(VobiSelectWindows, ParameterRowsShowLevelValueAndGauge) {
    VobiRecord rec{};
    // Levels take one byte per ability and points take two, so ability 2 is at kLevels + 2 but at
    // kPoints + 4.
    vobi::Set<std::uint8_t>(&rec, vobi::kLevels + 2, 37);
    vobi::Set<std::uint16_t>(&rec, vobi::kPoints + 4, 4321);
    vobi::Set<std::uint16_t>(&rec, vobi::kPoints + 0, 999);
    vobi::Set<std::uint16_t>(&rec, vobi::kPoints + 8, 1000);
    vobi::Set<std::uint8_t>(&rec, vobi::kLevels + 4, 9);
    struct Row {
        const VobiRecord* rec;
        int ability;
        std::array<int, 2> level;
        std::array<int, 4> value;
        int colour, fill;
    };
    // The gauge splits the points by 1000: 4321 gives colour 4 and fill 321, while 1000 gives
    // colour 1 and an empty gauge. A null record, or ability 5, which is past the last one, gives
    // zeros all through.
    const Row rows[] = {
        {&rec, 2, {3, 7}, {4, 3, 2, 1}, 4, 321},
        {&rec, 0, {0, 0}, {0, 9, 9, 9}, 0, 999},
        {&rec, 4, {0, 9}, {1, 0, 0, 0}, 1, 0},
        {nullptr, 2, {0, 0}, {0, 0, 0, 0}, 0, 0},
        {&rec, 5, {0, 0}, {0, 0, 0, 0}, 0, 0},
    };
    for (const Row& r : rows) {
        const VobiParamRow row = AL_VobiParamRowOf(r.rec, r.ability);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(row.levelDigits[i], r.level[i]) << r.ability;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(row.valueDigits[i], r.value[i]) << r.ability;
        EXPECT_EQ(row.gaugeColour, r.colour) << r.ability;
        EXPECT_EQ(row.gaugeFill, r.fill) << r.ability;
    }
}

} // namespace vobiselecttest

namespace vobiselecttest {

int LiveModels() {
    int n = 0;
    // Each level's tasks form a ring, so the walk ends on coming back to the head, and an empty
    // level has to be skipped first.
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            // A deleted task stays in its ring with TaskDelete as its step until it is taken out.
            // Leaving those out counts a model as gone as soon as its removal is ordered.
            if (t->name && std::strcmp(t->name, "VOBI") == 0 && t->exec != &TaskDelete) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

// The windows' drawing pass; how many windows drew.
int DrawWindows() {
    int n = 0;
    // Only level 3 is walked, and only the tasks with a drawing function of this kind are called
    // and counted.
    if (Task* head = TaskLevelHeads[3]) {
        Task* t = head;
        do {
            if (t->displayAfterSorted) {
                t->displayAfterSorted(t);
                ++n;
            }
            t = t->next;
        } while (t != head);
    }
    return n;
}

// Writes a type 2 record, a child, straight into a slot of the first save copy. The garden number
// decides on which page of the select it appears.
void PutChild(int slot, int garden) {
    VobiRecord& r = GardenSaveCopies[0].records[slot];
    vobi::Set<std::uint8_t>(&r, vobi::kType, 2);
    vobi::Set<std::uint8_t>(&r, vobi::kGarden, static_cast<std::uint8_t>(garden));
    vobi::Set<std::uint8_t>(&r, vobi::kStatus, 0xFF);
    AL_RecordGenes(&r)[vobi_genes::kApplied] = 1; // a creature of the garden, not a new one
}

// These tests run the real tasks frame by frame, unlike the ones above, which call the menu's
// rules directly. The race work block is saved whole and put back, because the tests write to it.
class SelectTasks : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        saved_ = AL_RaceWorkBlock();
        AL_RaceWorkBlock().selection.category = kRaceBeginner;
        VobiSelectWindowOpen = 0;
        VobiSelectMenuState = 0;
        std::fill(std::begin(AL_RaceEntrants), std::end(AL_RaceEntrants), nullptr);
    }
    void TearDown() override {
        // The tasks go first, because ending the menu's manager itself writes shared state; the
        // resets after it then stand. The rig is taken down last.
        TaskDeleteAll();
        MenuPress[0] = 0;
        GamePads[0].pressed = 0;
        VobiSelectWindowOpen = 0;
        std::fill(std::begin(AL_RaceEntrants), std::end(AL_RaceEntrants), nullptr);
        std::memset(AL_CreatureLists, 0, sizeof AL_CreatureLists);
        AL_RaceWorkBlock() = saved_;
        CreatureRig::TearDown();
    }
    // Frames until `done` holds, at most `limit`; how many ran.
    template <typename F> static int RunUntil(F done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            TaskRunAll();
            ++n;
        }
        return n;
    }
    RaceWorkBlock saved_{};
};

TEST_F(SelectTasks, PageChangeRemovesTheOldModelsOneFrameBeforeTheNewAppear) {
    PutChild(0, 1);
    PutChild(1, 1);
    PutChild(2, 1);
    PutChild(3, 2);
    GardenSaveCopies[0].flags = 0x10;
    VobiSelectMenuManagerCreate(2);
    ASSERT_NE(VobiSelectMenu, nullptr);
    EXPECT_EQ(tasktest::CountTasksNamed("VobiSelectWindowExecutor"), 1);
    EXPECT_EQ(tasktest::CountTasksNamed("AL_VobiParamWindowExecutor"), 1);
    // The window opens before its models are there, so one more frame is run before they are
    // counted.
    RunUntil([] { return VobiSelectWindowOpen != 0; });
    TaskRunAll();
    EXPECT_EQ(VobiSelectMenuState, 1);
    EXPECT_EQ(LiveModels(), 3 + 1); // the page and the parameter window's creature at (0, 0)
    EXPECT_EQ(DrawWindows(), 2);
    // Page right: the page's models go, the next frame the new page's come.
    MenuPress[0] = kPgRight;
    TaskRunAll();
    MenuPress[0] = 0;
    EXPECT_EQ(VobiSelectMenu->leftPage, 2);
    EXPECT_EQ(LiveModels(), 1); // the parameter window's follows the page: the creature at (0, 0) of page 2
    TaskRunAll();
    // Page 2 has a single creature, so there is one model on the page and one in the parameter
    // window.
    EXPECT_EQ(LiveModels(), 1 + 1);
    // The cursor on an empty slot: the parameter window shows none.
    MenuPress[0] = kRight;
    // The cursor moves to column 1 of page 2, which is empty. The page's own model stays, and only
    // the parameter window loses its creature.
    TaskRunAll();
    MenuPress[0] = 0;
    EXPECT_EQ(LiveModels(), 1);
    // Cancel: the windows close, then the menu goes with its result.
    MenuPress[0] = kBack;
    TaskRunAll();
    MenuPress[0] = 0;
    TaskRunAll();
    EXPECT_EQ(VobiSelectMenuState, 2);
    RunUntil([] { return VobiSelectMenu == nullptr; });
    // The state ends with the menu's result: 3 after a cancel here, 4 after a pick in the entrance
    // test.
    EXPECT_EQ(VobiSelectMenuState, 3);
    TaskRunAll();
    EXPECT_EQ(LiveModels(), 0);
    EXPECT_EQ(tasktest::CountTasksNamed("VobiSelectWindowExecutor"), 0);
    EXPECT_EQ(tasktest::CountTasksNamed("AL_VobiParamWindowExecutor"), 0);
    EXPECT_EQ(tasktest::CountTasksNamed("VobiSelectMenuManager"), 0);
}

TEST_F(SelectTasks, EntryPortShowsItsPortsPickAndReplacesItEachTime) {
    PutChild(0, 1);
    PutChild(1, 1);
    VobiSelectMenuManagerCreate(1);
    ASSERT_NE(VobiSelectMenu, nullptr);
    EXPECT_EQ(tasktest::CountTasksNamed("EntryPortExec"), 2);
    RunUntil([] { return VobiSelectMenuState == 1; });
    // The menu's state turns 1 before its windows are done opening, so the busy mark is waited for
    // as well.
    RunUntil([] { return VobiSelectMenu->busy == 0; }, 100);
    TaskRunAll();
    const int page = LiveModels(); // the select window's two
    EXPECT_EQ(page, 2);
    // The entry port acts on the change mark and not on the pointer alone. It builds the model,
    // then clears the mark, so the next change has to set it again.
    VobiSelectMenu->picks[0] = {&GardenSaveCopies[0].records[0], 1};
    TaskRunAll();
    EXPECT_EQ(LiveModels(), page + 1);
    EXPECT_EQ(VobiSelectMenu->picks[0].changed, 0);
    EXPECT_EQ(DrawWindows(), 3);
    // A null pick with the mark set takes the model away, which leaves just the select window's
    // two.
    VobiSelectMenu->picks[0] = {nullptr, 1};
    TaskRunAll();
    EXPECT_EQ(LiveModels(), page);
    VobiSelectMenu->picks[0] = {&GardenSaveCopies[0].records[1], 1};
    TaskRunAll();
    EXPECT_EQ(LiveModels(), page + 1);
}

// The two-player select (mode 1) keeps the stage's menu switch cleared from
// its making to its manager's end; the other modes leave it alone.
TEST_F(SelectTasks, TheTwoPlayerSelectClearsTheMenuSwitchUntilItEnds) {
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        // The switch starts at 1, so a mode that leaves it alone can be told from mode 1, which
        // clears it.
        StageMenuSwitch = 1;
        VobiSelectMenuManagerCreate(mode);
        ASSERT_NE(VobiSelectMenu, nullptr);
        EXPECT_EQ(StageMenuSwitch, mode == 1 ? 0 : 1);
        // It is set to 0 by hand before the end, so the 1 seen afterwards in mode 1 comes from the
        // manager's end and the other modes show that they do not write it.
        StageMenuSwitch = 0;
        TaskDelete(VobiSelectMenu->manager);
        EXPECT_EQ(VobiSelectMenu, nullptr);
        EXPECT_EQ(StageMenuSwitch, mode == 1 ? 1 : 0);
        // Deleting the manager is not relied on to remove everything it made; the rest goes here,
        // before the next mode is tried.
        TaskDeleteAll();
    }
}

// The entrance: the race select, the creature select, the course select and
// the start of the race, with the chosen creature as entrant 0.
TEST_F(SelectTasks, EntranceRaceStartsWithTheCreatureChosenInTheSelect) {
    AL_CurrentKind() = AL_NextKind() = 5;
    AL_PreviousKind() = 1;
    EndReason = kEndNone;
    RaceSaveState& save = AL_RaceWorkBlock().save;
    save = RaceSaveState{};
    const std::int8_t states[6] = {1, 0, 0, 0, 0, 1};
    // Six entrance states are given, and the 13 bytes after them are filled with 0xFF.
    std::memcpy(save.entrance, states, 6);
    std::memset(save.entrance + 6, 0xFF, 13);
    std::memset(save.progress, 0xFF, sizeof save.progress);
    PutChild(4, 1);
    PutChild(6, 1);
    // The list closes the gap between record slots: slot 4 is shown at column 0 and slot 6 at
    // column 1, so one step right reaches this record.
    VobiRecord* chosen = &GardenSaveCopies[0].records[6];

    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    Task* manager = AL_EntranceMenu->manager;
    // The race plates arrive before the race select takes a choice.
    RunUntil([&] { return manager->entity->action == 3; });
    // The entrance's own menus read the pad's pressed keys, while the creature select reads
    // MenuPress, so the test has to feed the right one at each stage.
    GamePads[0].pressed = kOk;
    TaskRunAll();
    GamePads[0].pressed = 0;
    // Both conditions are needed: until the window has opened, the select would drop the key sent
    // next.
    RunUntil([] { return VobiSelectMenuState == 1 && VobiSelectWindowOpen != 0; });
    ASSERT_NE(VobiSelectMenu, nullptr);
    EXPECT_EQ(VobiSelectMenu->mode, 2);
    MenuPress[0] = kRight;
    TaskRunAll();
    MenuPress[0] = kOk;
    TaskRunAll();
    MenuPress[0] = 0;
    // The entrant is set in the frame of the confirm, before the windows have closed.
    EXPECT_EQ(AL_RaceEntrants[0], chosen);
    RunUntil([&] { return manager->entity->action == 18; });
    ASSERT_EQ(manager->entity->action, 18);
    // The select is still closing when the manager reaches the course select, so its end is waited
    // for before its final state is read.
    RunUntil([] { return VobiSelectMenu == nullptr; });
    EXPECT_EQ(VobiSelectMenuState, 4);
    GamePads[0].pressed = kOk;
    TaskRunAll();
    GamePads[0].pressed = 0;
    // The course select closes; from here only the manager and its children
    // run (the entrants the elevator brings are not part of this).
    RunUntil([&] { return manager->entity->action == 21; }, 5);
    for (int n = 0; n < 200 && manager->entity->action != 22; ++n) {
        // The children run before the manager, so that it sees their state of the same frame. The
        // other tasks stand still, which is why TaskRunAll is not used here.
        TaskRunChildren(manager);
        manager->exec(manager);
    }
    ASSERT_EQ(manager->entity->action, 22);
    GamePads[0].pressed = kOk;
    // The key stays pressed through the loop, up to 40 frames, so the exact frame in which the
    // manager takes the confirm does not matter.
    for (int n = 0; n < 40 && AL_NextKind() != 4; ++n) manager->exec(manager);
    GamePads[0].pressed = 0;
    EXPECT_EQ(AL_NextKind(), 4);
    EXPECT_EQ(AL_RaceEntrants[0], chosen);
    // The fixture's own TearDown does not reset these two, so the test does it to keep them from
    // reaching the next one.
    EndReason = kEndNone;
    AL_PreviousKind() = -1;
}

} // namespace vobiselecttest
