// Menu message tables and the message cache: the tables by language and input
// kind, a cached panel living 120 frames, centring, and the release of every
// panel the cache cannot keep.
#include "port/input_way.h"
#include "src/app/main_gc.h"
#include "src/frontend/advertise/menu_message.h"
#include "tests/game/text/message_fixture.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/textures/menu_writer.h"

#include <string>

namespace {

// The fixture writes generated message files for six languages, one set per input kind, and starts
// each test with no table loaded and no panel cached. Tests then look texts up or draw them, and
// judge the result by the cache slots and by TextTextureCount, which rises and falls with the live
// panels. Time passes through Frame, which runs the tasks that age the panels; the in-stage
// options case moves FrameCounter alone.
class MenuMessageTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        // The letters stand in TextLanguage order, counted from 0: e is 1 and s is 3.
        for (const char* p = "jefsgi"; *p; ++p) {
            const std::string name = std::string("advmsg") + *p + ".prs";
            Data("Message/" + name, demodata::MessageFile(demodata::MenuMessages(*p, true)));
            Data("MessageK/" + name, demodata::MessageFile(demodata::MenuMessages(*p, false)));
        }
        savedWay_ = InputWay[0];
        // 1 selects the pad texts under Message/, the folder whose files later tests overwrite.
        InputWay[0] = 1;
        MenuMessageTablesFree();
        MenuMessageCacheClear();
        InStageOptions = 0;
    }
    void TearDown() override {
        // In-stage panels have no task to release them, so deleting the tasks would leave them
        // behind.
        MenuMessageInStageRelease(true);
        TaskDeleteAll();
        MenuMessageTablesFree();
        MenuMessageCacheClear();
        InStageOptions = 0;
        InputWay[0] = savedWay_;
        MessageTest::TearDown();
    }
    // One frame of the front end's task pass for the keepMessage tasks.
    static void Frame() {
        TaskRunLevel(2);
        ++FrameCounter;
    }
    static int Cached() {
        int n = 0;
        // A free slot holds index -1; 0 is a valid text, hence the test for >= 0.
        for (const MenuMessageSlot& s : MenuMessageCache) n += s.index >= 0 ? 1 : 0;
        return n;
    }
    int savedWay_ = 0;
    const float at_[2] = {10.0f, 400.0f};
};

TEST_F(MenuMessageTest, TablesFollowTheLanguageAndTheInputKind) {
    ASSERT_NE(MenuMessageText(0), nullptr);
    // Entry 713 names its own language, which shows which file the lookup read.
    EXPECT_EQ(std::string(MenuMessageText(713)), "language e");
    const std::string padPrompt = MenuMessageText(80);
    const std::string padItem = MenuMessageText(2);
    // The tables are not freed here: a lookup follows InputWay and TextLanguage as they stand at
    // the call.
    InputWay[0] = 0;
    EXPECT_NE(std::string(MenuMessageText(80)), padPrompt) << "the keyboard set names keys";
    EXPECT_EQ(std::string(MenuMessageText(2)), padItem) << "texts without a button are the same";
    TextLanguage = 3;
    EXPECT_EQ(std::string(MenuMessageText(713)), "language s");
    TextLanguage = 6;
    EXPECT_EQ(MenuMessageText(0), nullptr) << "no table above language 5";
    TextLanguage = 1;
    EXPECT_EQ(MenuMessageText(-1), nullptr);
    EXPECT_NE(MenuMessageText(demodata::kMenuMessageEntries - 1), nullptr) << "the table's last entry";
    EXPECT_EQ(MenuMessageText(demodata::kMenuMessageEntries), nullptr) << "past the table";
    EXPECT_EQ(MenuMessageText(5), nullptr) << "a missing text";
    EXPECT_EQ(MenuMessageLines(5), 0);
}

TEST_F(MenuMessageTest, ADamagedTableIsRememberedUntilTheTablesAreFreed) {
    const demodata::Bytes good = demodata::MessageFile(demodata::MenuMessages('e', true));
    Data("Message/advmsge.prs", demodata::Bytes{1, 2, 3});
    // No table has been loaded yet, so the next lookup is the first to read these three bytes.
    EXPECT_EQ(MenuMessageText(713), nullptr);
    // Mended on disk: the lookups keep the failure rather than reading the
    // file again at each one.
    Data("Message/advmsge.prs", good);
    EXPECT_EQ(MenuMessageText(713), nullptr);
    // The failure belongs to the whole table, so an entry not asked for before is refused too.
    EXPECT_EQ(MenuMessageText(2), nullptr);
    MenuMessageTablesFree();
    ASSERT_NE(MenuMessageText(713), nullptr);
    EXPECT_EQ(std::string(MenuMessageText(713)), "language e");
}

TEST_F(MenuMessageTest, ACachedTextIsRenderedOnceEvery120Frames) {
    MenuMessageDrawCached(2, at_, 1.0f);
    ASSERT_EQ(MenuMessageCache[0].index, 2);
    EfMsgText* first = MenuMessageCache[0].panel;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextTextureCount, 1);
    // Drawing the text again reuses the panel but does not extend its life: it still goes on the
    // 120th frame, although it was drawn on every one before.
    for (int frame = 1; frame < kMenuMessageKeepFrames; ++frame) {
        Frame();
        MenuMessageDrawCached(2, at_, 1.0f);
        ASSERT_EQ(MenuMessageCache[0].panel, first) << "frame " << frame;
        ASSERT_EQ(TextTextureCount, 1);
    }
    Frame(); // the 120th frame: the task's count reaches 0
    EXPECT_EQ(MenuMessageCache[0].index, -1) << "the slot is free again";
    EXPECT_EQ(TextTextureCount, 0) << "its panel released";
    MenuMessageDrawCached(2, at_, 1.0f);
    EXPECT_EQ(MenuMessageCache[0].index, 2) << "rendered again";
    EXPECT_EQ(TextTextureCount, 1);
}

TEST_F(MenuMessageTest, ACentredTextIsPlacedAboutTheScreenCentre) {
    EfMsgText panel{};
    struct Row {
        const char* text;
        int width;
        float scale;
        float x;
    } rows[] = {
        {"\tcentred", 200, 1.0f, 220.0f},
        {"\acentred", 200, 0.5f, 270.0f},
        {"\tcentred", 201, 1.0f, 219.5f},
        {"plain", 200, 1.0f, 10.0f},
    };
    for (const Row& r : rows) {
        panel.width = static_cast<std::uint16_t>(r.width);
        // A leading tab or \a centres the text about x 320: 320 - 200 * 0.5 / 2 = 270. Width 201
        // gives 219.5, so halves are not rounded away. Plain text keeps the x of at_, 10.
        EXPECT_FLOAT_EQ(MenuMessageX(&panel, r.text, at_, r.scale), r.x) << r.text << " " << r.width;
    }
}

TEST_F(MenuMessageTest, PanelsTheCacheCannotKeepAreReleasedToo) {
    demodata::MessageTexts texts;
    for (int i = 0; i < 40; ++i) texts.push_back("text " + std::to_string(i));
    // Must come before the first draw, since a loaded table would not be read again. Forty texts
    // are enough to go past the 32 slots.
    Data("Message/advmsge.prs", demodata::MessageFile(texts));
    // Fill the 32 slots with distinct texts.
    for (int i = 0; i < kMenuMessageCacheSlots; ++i) MenuMessageDrawCached(i, at_, 1.0f);
    ASSERT_EQ(Cached(), kMenuMessageCacheSlots);
    ASSERT_EQ(TextTextureCount, kMenuMessageCacheSlots);
    // A 33rd text is drawn without a slot; its panel goes two frames later.
    MenuMessageDrawCached(33, at_, 1.0f);
    EXPECT_EQ(Cached(), kMenuMessageCacheSlots);
    EXPECT_EQ(TextTextureCount, kMenuMessageCacheSlots + 1);
    Frame();
    EXPECT_EQ(TextTextureCount, kMenuMessageCacheSlots + 1);
    Frame();
    EXPECT_EQ(TextTextureCount, kMenuMessageCacheSlots) << "the uncached panel is gone after two frames";
    // Asked for every frame, it never piles up.
    for (int frame = 0; frame < 50; ++frame) {
        // Each pass adds one panel that lives two frames, so at most two exist beyond the full
        // cache, however long this runs.
        MenuMessageDrawCached(33, at_, 1.0f);
        Frame();
    }
    EXPECT_LE(TextTextureCount, kMenuMessageCacheSlots + 2);
}

TEST_F(MenuMessageTest, OneShotPanelsLiveTwoFramesAlsoInTheInStageOptions) {
    EfMsgText* once = MenuMessageDrawOnce(2, at_, 1.0f);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(MenuMessageLastPanel, once);
    EXPECT_EQ(Cached(), 0) << "one-shot texts take no slot";
    Frame();
    EXPECT_EQ(TextTextureCount, 1);
    Frame();
    EXPECT_EQ(TextTextureCount, 0);

    // Over a stage's pause menu no task runs: the panels go by the frame count.
    InStageOptions = 1;
    MenuMessageDrawOnce(2, at_, 1.0f);
    // Only the counter moves, as Frame would also run the tasks. With draws at counts n, n + 1 and
    // n + 2, the third draw releases the first panel and two remain.
    ++FrameCounter;
    MenuMessageDrawOnce(3, at_, 1.0f);
    EXPECT_EQ(TextTextureCount, 2) << "one frame: both kept";
    ++FrameCounter;
    MenuMessageDrawOnce(4, at_, 1.0f);
    EXPECT_EQ(TextTextureCount, 2) << "the first, two frames old, released";
    // The counter stands still through these 40 draws, so age can release none of them; only a
    // fixed limit keeps the number down.
    for (int i = 0; i < 40; ++i) MenuTextDrawOnce("\tmany", at_, 1.0f);
    EXPECT_LE(TextTextureCount, 16 + 2) << "bounded within one frame";
    // Passing true releases panels whatever their age, and MenuMessageLastPanel is cleared so it
    // does not point at a released one.
    MenuMessageInStageRelease(true);
    EXPECT_EQ(TextTextureCount, 0) << "closing the options releases the rest";
    EXPECT_EQ(MenuMessageLastPanel, nullptr);
}

TEST_F(MenuMessageTest, DeletingAllTasksEmptiesTheCache) {
    MenuMessageDrawCached(1, at_, 1.0f);
    MenuMessageDrawCached(2, at_, 1.0f);
    ASSERT_EQ(Cached(), 2);
    // A slot lives as long as its task, so deleting the task has to free both the slot and its
    // texture. TearDown relies on this.
    TaskDeleteAll();
    EXPECT_EQ(Cached(), 0);
    EXPECT_EQ(TextTextureCount, 0);
}

} // namespace
