// The kindergarten's texts: the entry table's telling rows, the common file
// read with its offsets converted once, chains composed on a fake table (an
// empty text still takes its line, a missing one none, a loop ends), the
// placeholder insert, the panel messages' placing and lighting, and the
// message bar's timing.
#include "src/petworld/stg_kinder/kinder_messages.h"
#include "src/petworld/stg_kinder/kinder_msgbar.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"

#include "port/input_way.h"
#include "src/core/game_state.h"
#include "tests/game/text/message_fixture.h"
#include "tools/demodata/kinder_set.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Follows a kindergarten text from its table row to the screen: an entry names a message and a
// next row, the slot's file supplies the text, chains are composed into one string, and panels and
// the message bar show it. Slot 0 holds the common file and slot 1 a small file made by the test
// with its own table. The slots, the input way and the frozen flag are global, so the fixture sets
// and clears them around each test. The bar tests step the bar by hand, one call a frame. F is the
// link that goes on to the following row.
constexpr std::int16_t F = kKinderNextFollowing;

TEST(KinderEntryTable, TellingRowsAndTheirChains) {
    struct Row {
        // Entry and message numbers agree up to 21 in these rows and then part: entry 22 shows
        // message 50 and entry 30 message 23. Two entries may share a message with different
        // links, as 132 and 133 do with 239: the first stops there, the second goes on to 240.
        int entry, message, next;
    };
    const Row rows[] = {{0, 0, -1},    {9, 9, F},      {10, 10, -1},   {12, 12, F},   {13, 13, F},
                        {21, 21, -1},  {22, 50, -1},   {23, 51, F},    {28, 55, F},   {29, 56, -1},
                        {30, 23, -1},  {54, 47, -1},   {63, 96, -1},   {64, 97, -1},  {95, 204, F},
                        {96, 205, -1}, {99, 210, -1},  {106, 222, -1}, {115, 214, -1}, {116, 227, -1},
                        {120, 231, -1}, {121, 177, F}, {124, 195, -1}, {127, 158, -1}, {128, 235, F},
                        {132, 239, -1}, {133, 239, F}, {134, 240, -1}, {141, 277, F},  {146, 282, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(AL_KinderEntryTable[r.entry].message, r.message);
        EXPECT_EQ(AL_KinderEntryTable[r.entry].next, r.next);
    }
    for (const KinderMsgEntry& e : AL_KinderEntryTable)
        EXPECT_LT(e.message, demodata::kKinderWholeMessages) << "the demo file holds every message the table names";
}

class KinderTextTest : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        savedWay_ = InputWay[0];
        InputWay[0] = 0;
        // A frozen stage stops panel messages from updating, so a value left by another test must
        // not carry over.
        StageFrozen = 0;
    }
    void TearDown() override {
        // Both slots outlive a test. Left filled, they would break those that expect an empty
        // slot, such as the missing common file.
        AL_KinderMsgFree(0);
        AL_KinderMsgFree(1);
        InputWay[0] = savedWay_;
        MessageTest::TearDown();
    }
    // AL_KinderMsgLoad takes no name, so this path has to match the one it opens.
    void WriteCommonFile() {
        Data("MessageK/msgVobiKinWhole_e.prs", demodata::MessageFile(demodata::KinderWholeMessages('e')));
    }
    // A file of our own in slot 1 with a fake table.
    void InstallFake(const demodata::MessageTexts& texts, const KinderMsgEntry* table, int rows) {
        Data("MessageK/KinFake_e.prs", demodata::MessageFile(texts));
        const AL_MsgFile file = AL_MsgFileLoad("KinFake", 1);
        // ASSERT_NE returns from this helper only; the calling test goes on, with nothing
        // installed in slot 1.
        ASSERT_NE(file.data, nullptr);
        AL_KinderMsgInstall(1, file, table, rows);
    }
    int savedWay_ = 0;
};

TEST_F(KinderTextTest, TheCommonFileIsReadWithItsOffsetsTurnedOnce) {
    WriteCommonFile();
    ASSERT_TRUE(AL_KinderMsgLoad());
    // A fetch that turned the offsets a second time would land nowhere.
    EXPECT_STREQ(AL_KinderMsgGet(0, 0), "school 0.");
    // Entry 22 must give text 50, which shows that the lookup goes through the table and does not
    // use the entry as the message number.
    EXPECT_STREQ(AL_KinderMsgGet(22, 0), "school 50.");
    EXPECT_STREQ(AL_KinderMsgGet(146, 0), "school 282.");
    EXPECT_EQ(AL_KinderMsgGet(147, 0), nullptr) << "past the table";
    EXPECT_EQ(AL_KinderMsgGet(0, 1), nullptr) << "the second slot holds nothing";
    // Entry 9 links to the following row and entry 10 ends the chain, so two messages come out
    // joined by a line break.
    EXPECT_EQ(AL_KinderMsgComposeText(9, 0), "Welcome to the school.\nLook around!");
    AL_KinderMsgFree(0);
    EXPECT_EQ(AL_KinderMsgGet(0, 0), nullptr);
    EXPECT_EQ(AL_KinderMsgCompose(0, 0, nullptr, nullptr), nullptr);
}

TEST_F(KinderTextTest, AMissingCommonFileLeavesTheSlotEmpty) {
    EXPECT_FALSE(AL_KinderMsgLoad());
    EXPECT_EQ(AL_KinderMsgGet(0, 0), nullptr);
    // Composing to a string gives an empty string where the plain lookup gives null.
    EXPECT_EQ(AL_KinderMsgComposeText(9, 0), "");
}

TEST_F(KinderTextTest, ChainsOnAFakeTable) {
    // Message numbers index the three texts installed below: 0 is "one", 1 is empty, 2 is "three",
    // and 99 lies outside the file.
    static const KinderMsgEntry table[] = {
        {0, F},  {1, F},  {2, -1},             // 0-2: an empty text in the middle
        {99, F}, {0, -1},                      // 3-4: a text the file does not hold
        {2, 7},  {1, -1}, {0, -2},             // 5-7: a jump, then an end by -2
        {2, kKinderNextEnd}, {1, -1},          // 8-9: 0x2000 ends
        {0, 10},                               // 10: a row that points at itself
        {0, 12}, {2, 11},                      // 11-12: two rows that point at each other
        {1, F},                                // 13: the last row goes on past the table
    };
    InstallFake({"one", "", "three"}, table, 14);
    struct Row {
        int entry;
        const char* text;
    };
    // Breaks stand between the rows visited, whatever their text: entry 3 has no text to show, yet
    // the break before row 4 remains and gives "\none". A row already visited ends the chain, so
    // 10 shows once and 11 gives "one\nthree" before it would return to itself. Entry 13 runs off
    // the table and stops without a break, and starts outside the table give an empty string.
    const Row rows[] = {{0, "one\n\nthree"}, {1, "\nthree"},   {3, "\none"}, {5, "three\none"},
                        {8, "three"},        {10, "one"},      {11, "one\nthree"}, {13, ""},
                        {-1, ""},            {14, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(AL_KinderMsgComposeText(r.entry, 1), r.text);
    }
}

TEST(KinderStrInsert, ReplacesTheFirstPlaceholder) {
    struct Row {
        const char* tmpl;
        const char* insert;
        const char* out;
    };
    // The placeholder is "<" with the one character after it, whatever that is, so "<A" is
    // replaced as "<N" is. A "<" at the very end is replaced alone, and a second placeholder stays
    // as written.
    const Row rows[] = {
        {"Hello <N, welcome.", "Chip", "Hello Chip, welcome."},
        {"<Nfirst", "X", "Xfirst"},
        {"last <N", "X", "last X"},
        {"ends with <", "X", "ends with X"},
        {"no placeholder", "X", "no placeholder"},
        {"two <A and <B", "1", "two 1 and <B"},
        {"empty <N!", "", "empty !"},
        {"", "X", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tmpl);
        EXPECT_EQ(AL_KinderStrInsert(r.tmpl, r.insert), r.out);
    }
    EXPECT_EQ(AL_KinderStrInsert(nullptr, "X"), "");
    // A null insert acts like an empty one: the placeholder is still removed.
    EXPECT_EQ(AL_KinderStrInsert("a <N", nullptr), "a ");
}

TEST(KinderPMessagePlace, ShrinkAndCentre) {
    struct Row {
        const char* what;
        std::uint8_t flags;
        float scale, limit, w, h;
        KinderPMessagePlace want;
    };
    // Shrinking takes limit / width, here 120 / 240 = 0.5, and then multiplies by the given scale,
    // so a scale of 2 brings it back to 1. A limit of 300 does not enlarge the text. The position
    // stays as given in all of these rows.
    const Row rows[] = {
        {"shrunk to the limit", kKinderPMsgShrink, 1.0f, 120.0f, 240.0f, 24.0f, {0.5f, 10.0f, 20.0f}},
        {"shrunk, then doubled", kKinderPMsgShrink, 2.0f, 120.0f, 240.0f, 24.0f, {1.0f, 10.0f, 20.0f}},
        {"narrower than the limit", kKinderPMsgShrink, 1.0f, 300.0f, 240.0f, 24.0f, {1.0f, 10.0f, 20.0f}},
        {"exactly the limit shrinks to 1", kKinderPMsgShrink, 1.0f, 240.0f, 240.0f, 24.0f, {1.0f, 10.0f, 20.0f}},
        {"a scale of 0 is not applied", kKinderPMsgShrink, 0.0f, 120.0f, 240.0f, 24.0f, {0.5f, 10.0f, 20.0f}},
        {"no shrink: the scale as given", 0, 0.75f, 120.0f, 240.0f, 24.0f, {0.75f, 10.0f, 20.0f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KinderPMessageDesc d;
        d.flags = r.flags;
        d.scale = r.scale;
        d.widthLimit = r.limit;
        d.x = 10.0f;
        d.y = 20.0f;
        const KinderPMessagePlace at = AL_KinderPMessagePlace(d, r.w, r.h);
        EXPECT_FLOAT_EQ(at.scale, r.want.scale);
        EXPECT_FLOAT_EQ(at.x, r.want.x);
        EXPECT_FLOAT_EQ(at.y, r.want.y);
    }
    KinderPMessageDesc centred;
    centred.flags = kKinderPMsgCentred;
    centred.x = 300.0f;
    centred.y = 200.0f;
    const KinderPMessagePlace at = AL_KinderPMessagePlace(centred, 100.0f, 24.0f);
    // x moves left by half the width, 300 - 50 = 250. y moves up by 10, not by half of the height
    // of 24, which would give 188.
    EXPECT_FLOAT_EQ(at.x, 250.0f);
    EXPECT_FLOAT_EQ(at.y, 190.0f);
}

TEST_F(KinderTextTest, APanelMessageIsLitWhileTheSelectionHoldsItsValue) {
    LoadFonts();
    std::int8_t selection = 0;
    KinderPMessageDesc d;
    d.flags = kKinderPMsgLit | kKinderPMsgLiteral;
    d.lightValue = 2;
    // The message watches this variable through the pointer, so the test only has to change it;
    // the variable must outlive the task.
    d.selection = &selection;
    d.text = "Yes";
    Task* task = AL_KinderPMessageCreate(nullptr, d);
    ASSERT_NE(task, nullptr);
    KinderPMessage* m = AL_KinderPMessageOf(task);
    ASSERT_NE(m, nullptr);
    AL_KinderPMessageExec(task);
    EXPECT_FALSE(m->lit);
    selection = 2;
    // The selection already matches here, so the freeze alone keeps the message unlit.
    StageFrozen = 1;
    AL_KinderPMessageExec(task);
    EXPECT_FALSE(m->lit) << "nothing changes while the stage is frozen";
    StageFrozen = 0;
    AL_KinderPMessageExec(task);
    EXPECT_TRUE(m->lit);
    // Lighting needs the exact value; a larger one turns it off again.
    selection = 3;
    AL_KinderPMessageExec(task);
    EXPECT_FALSE(m->lit);
    TaskDelete(task);

    KinderPMessageDesc none;
    // Without the literal flag the text comes from the entry, and without a text no task is made.
    none.entry = 0; // no file loaded: nothing to show
    EXPECT_EQ(AL_KinderPMessageCreate(nullptr, none), nullptr);
}

TEST_F(KinderTextTest, TheBarShowsItsTextTenFramesLateAndSwapsItOnRequest) {
    LoadFonts();
    static const KinderMsgEntry table[] = {{0, -1}, {1, -1}};
    InstallFake({"first", "second"}, table, 2);
    KinderMsgBar bar;
    bar.count = 1;
    bar.entries[0] = 0;
    bar.files[0] = 1;
    AL_KinderMsgBarStep(&bar); // mode 2 -> 3
    AL_KinderMsgBarStep(&bar); // the panel is made
    ASSERT_NE(bar.panel, nullptr);
    EXPECT_EQ(bar.mode, 4);
    EXPECT_EQ(bar.current, 0);
    int frames = 0;
    // The panel exists from the start, but its text waits while this counter drops by one a step.
    while (bar.textDelay > 0 && frames < 50) {
        AL_KinderMsgBarStep(&bar);
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    for (int i = 0; i < 20; ++i)
        AL_KinderMsgBarStep(&bar);
    EXPECT_EQ(bar.mode, 4) << "a bar left alone keeps its text";
    EfMsgText* first = bar.panel;

    // The owner writes a new item and asks for it.
    bar.entries[0] = 1;
    bar.current = 0;
    // Changing the entry alone does nothing; the bar acts on this request and clears it itself
    // once the new text is up.
    bar.replace = true;
    AL_KinderMsgBarStep(&bar); // to the fade out
    frames = 0;
    // Twelve steps of 20 bring 255 to 15 and the thirteenth finishes the fade. The limit of 50
    // keeps a stuck bar from hanging the test.
    while (bar.mode == 5 && frames < 50) {
        AL_KinderMsgBarStep(&bar);
        ++frames;
    }
    EXPECT_EQ(frames, 13) << "255 down by 20 a frame";
    AL_KinderMsgBarStep(&bar);
    EXPECT_EQ(bar.mode, 4);
    EXPECT_EQ(bar.current, 0);
    EXPECT_FALSE(bar.replace);
    EXPECT_NE(bar.panel, nullptr);
    (void)first;

    // A custom text is shown once instead of the items.
    bar.custom = "custom";
    bar.customPending = true;
    bar.replace = true;
    bar.textDelay = 0;
    // Sixteen steps leave room for one to start the fade, thirteen to fade and one to build the
    // new panel.
    for (int i = 0; i < 16 && bar.customPending; ++i)
        AL_KinderMsgBarStep(&bar);
    EXPECT_FALSE(bar.customPending);
    // The bar empties the custom text once it has used it, so a later swap goes back to the items.
    EXPECT_TRUE(bar.custom.empty());
    // This bar is a plain local without a task, so the test frees the panel itself.
    AL_KinderPanelFree(bar.panel);
}

TEST_F(KinderTextTest, ABarWithoutTextsWaitsInItsLoop) {
    KinderMsgBar bar;
    bar.count = 1;
    bar.entries[0] = 0; // no file in any slot
    // With nothing to show, the bar moves between modes 2 and 3 and never reaches 4, where a panel
    // would exist.
    for (int i = 0; i < 6; ++i) {
        AL_KinderMsgBarStep(&bar);
        EXPECT_TRUE(bar.mode == 2 || bar.mode == 3);
    }
    EXPECT_EQ(bar.panel, nullptr);
}

TEST_F(KinderTextTest, OneBarAtATimeAndItClosesItself) {
    Task* room = TaskCreate(2, nullptr, "room");
    // A bar needs a parent task; without one creation is refused.
    EXPECT_EQ(AL_KinderMsgBarCreate(nullptr), nullptr);
    Task* bar = AL_KinderMsgBarCreate(room);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(AL_KinderMsgBarCreate(room), nullptr);
    KinderMsgBar* b = AL_KinderMsgBarOf(bar);
    b->alpha = 255;
    b->blink = true;
    // Mode 6 is the closing fade; setting it by hand with full alpha skips the opening and the
    // text.
    b->mode = 6;
    int frames = 0;
    // The bar reports its end by replacing its exec function. The task itself stays until the room
    // is deleted, so b can still be read after the loop.
    while (bar->exec == AL_KinderMsgBarExec && frames < 100) {
        AL_KinderMsgBarExec(bar);
        ++frames;
    }
    EXPECT_FALSE(b->blink);
    // After 31 steps alpha is 255 - 248 = 7, and the 32nd finds it no longer above 7 and ends the
    // bar.
    EXPECT_EQ(frames, 32) << "255 down by 8 while above 7";
    // Deleting the room takes its child bar along and clears the global pointer that blocks a
    // second bar.
    TaskDelete(room);
    EXPECT_EQ(AL_KinderMsgBarTask, nullptr);
}

} // namespace
