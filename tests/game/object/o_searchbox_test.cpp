// Search boxes and the pause hints: the action offered only to a player the
// box stands in front of, the next hint for the piece sought shown and kept,
// every other box resting while one is used, the used box rising away for
// good, and the kept hints paged through while the game is paused.
#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_searchbox.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/text/message_window_probe.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class SearchBoxTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        Reset();
    }
    void TearDown() override {
        ObjectTest::TearDown();
        Reset();
        texts_.Clear();
    }
    void Reset() {
        MessageWindowTask = nullptr;
        SearchBoxManager = nullptr;
        PauseHintTask = nullptr;
        SearchHintMode = 0;
        SearchHintTexts[0] = SearchHintTexts[1] = SearchHintTexts[2] = nullptr;
        EmeraldHunt = nullptr;
        EmeraldHintTable = nullptr;
        EmeraldHintMessages = nullptr;
        EmeraldHintMessageCount = 0;
        MissionNumber = 0;
        HuntersViewMask = 0;
        StageState = 0;
        PausedBy = 0;
        std::memset(GamePads, 0, sizeof GamePads);
    }
    // A hunt seeking piece (0, 5) whose three hints are "hint 1" to "hint 3".
    void Hunt() {
        hunt_ = static_cast<EmeraldHuntWork*>(texts_.Block(sizeof(EmeraldHuntWork)));
        hunt_->pieces[0] = {0, 5, {}};
        hunt_->pieces[1].kind = hunt_->pieces[2].kind = kEmeraldSlotFree;
        EmeraldHunt = hunt_;
        static const EmeraldHintEntry rows[] = {{0, 5, {0, 1, 2}}, {-1, 0, {0, 0, 0}}};
        EmeraldHintTable = rows;
        EmeraldHintMessages = texts_.Table("hint ", 3, 1);
        EmeraldHintMessageCount = 3;
    }
    Task* Box(qzVector at = {0, 0, 0}, TaskFunc entry = ObjectSearchBox) {
        Task* t = Place(entry, at);
        entry(t);
        return t;
    }
    static SearchBoxWork* W(Task* t) { return static_cast<SearchBoxWork*>(t->work2); }
    // Runs the box's exec until it is ready (resting boxes first align).
    static void MakeReady(Task* t) {
        for (int i = 0; i < 3 && t->entity->mode != kSearchBoxReady; ++i) ObjectSearchBoxExec(t);
        ASSERT_EQ(t->entity->mode, kSearchBoxReady);
    }
    // Takes the action at the box and runs it until its hint shows.
    static void Use(Task* t, Task* player) {
        PlayerWork* pw = WorkOf(player);
        pw->currentAction = kHintBoxAction;
        ObjectSearchBoxExec(t);
        ASSERT_EQ(t->entity->mode, kSearchBoxOpening);
        for (int i = 0; i < 25 && t->entity->mode == kSearchBoxOpening; ++i) ObjectSearchBoxExec(t);
        ASSERT_EQ(t->entity->mode, kSearchBoxShowing);
    }
    EmeraldHuntWork* hunt_ = nullptr;
    msgprobe::TextBlocks texts_;
};

// The box offers the action only to a player it stands in front of (negative
// x in the player's frame) and within 50.
TEST_F(SearchBoxTest, TheActionIsOfferedOnlyInFrontAndWithin50) {
    const struct {
        qzVector player;
        bool offered;
    } cases[] = {
        {{10, 0, 0}, true},     // box at -10 in the player's frame
        {{-10, 0, 0}, false},   // box behind
        {{49.9f, 0, 0}, true},
        {{50.0f, 0, 0}, false}, // not within 50
    };
    for (const auto& c : cases) {
        Task* p = AddPlayer(0, 4, c.player);
        Task* t = Box();
        MakeReady(t);
        WorkOf(p)->objectSignal = 0;
        ObjectSearchBoxExec(t);
        EXPECT_EQ(WorkOf(p)->objectSignal == kHintBoxAction, c.offered) << c.player.x;
        EXPECT_EQ(t->entity->mode, kSearchBoxReady);
        TaskDeleteAll();
        Reset();
    }
}

// Hints 1, 2 and 3 for the piece, kept in order; the level rises with each.
TEST_F(SearchBoxTest, EachUseShowsTheNextHintAndKeepsIt) {
    Hunt();
    Task* p = AddPlayer(0, 4, {10, 0, 0});
    const struct {
        const char* text;
        std::uint8_t mode;
    } uses[] = {{"hint 1", 0}, {"hint 2", 0}, {"hint 3", 1}};
    for (int n = 0; n < 3; ++n) {
        Task* t = Box();
        MakeReady(t);
        SearchHintMode = 0;
        SearchBoxManager = nullptr;
        Use(t, p);
        EXPECT_EQ(msgprobe::ShownText(), uses[n].text) << n;
        EXPECT_EQ(hunt_->hintLevel, n + 1);
        EXPECT_EQ(SearchHintMode, uses[n].mode) << n;
        EXPECT_STREQ(SearchHintTexts[n], uses[n].text);
        EXPECT_EQ(WorkOf(p)->currentAction, 0);
        msgprobe::CloseMessageWindow();
        ObjectSearchBoxExec(t);
        EXPECT_EQ(t->entity->mode, kSearchBoxResting);
        EXPECT_EQ(t->entity->counter, 2); // set to 1 and counted in the same frame
        EXPECT_NE(SearchBoxManager, nullptr);
        TaskDelete(t);
        if (SearchBoxManager) TaskDelete(SearchBoxManager);
    }
    EXPECT_STREQ(SearchHintTexts[0], "hint 1");
    EXPECT_STREQ(SearchHintTexts[1], "hint 2");
}

TEST_F(SearchBoxTest, WithoutHintTextTheBoxShowsNoText) {
    AddPlayer(0, 4, {10, 0, 0});
    Task* p = PlayerTasks[0];
    SearchHintTexts[1] = SearchHintTexts[2] = "old";
    Task* t = Box();
    MakeReady(t);
    Use(t, p);
    EXPECT_EQ(msgprobe::ShownText(), "NoText");
    // No hunt counts as level 2: stored last, nothing after it.
    EXPECT_STREQ(SearchHintTexts[2], "NoText");
    EXPECT_STREQ(SearchHintTexts[1], "old");
    EXPECT_EQ(SearchHintMode, 1);
}

// One use rests every other box (faded to 0.4, no trigger) until the
// manager's counter reaches 302.
TEST_F(SearchBoxTest, AUseRestsEveryOtherBoxFor301Frames) {
    Task* p = AddPlayer(0, 4, {10, 0, 0});
    Task* used = Box();
    Task* other = Box({0, 0, 200});
    MakeReady(used);
    MakeReady(other);
    Use(used, p);
    msgprobe::CloseMessageWindow();
    ObjectSearchBoxExec(used);
    ASSERT_NE(SearchBoxManager, nullptr);
    EXPECT_EQ(SearchBoxBusy(), 1);
    for (int i = 0; i < 8; ++i) ObjectSearchBoxExec(other);
    EXPECT_FLOAT_EQ(W(other)->alpha, 0.4f);

    Task* manager = SearchBoxManager;
    manager->entity->counter = 300;
    SearchBoxManExec(manager);
    EXPECT_EQ(SearchBoxManager, manager); // 301: still resting
    SearchBoxManExec(manager);
    EXPECT_EQ(SearchBoxManager, nullptr); // 302: gone
    SearchHintMode = 0;
    EXPECT_EQ(SearchBoxBusy(), 0);
}

// After the third hint the boxes stay blocked for the piece.
TEST_F(SearchBoxTest, AfterTheSecondLevelTheBoxesStayBlocked) {
    Hunt();
    const struct {
        std::uint8_t mode;
        std::int8_t level;
        int busy;
    } cases[] = {{0, 3, 0}, {1, 1, 0}, {1, 2, 1}, {1, 3, 1}};
    for (const auto& c : cases) {
        SearchHintMode = c.mode;
        hunt_->hintLevel = c.level;
        EXPECT_EQ(SearchBoxBusy(), c.busy) << int(c.mode) << " " << int(c.level);
    }
    SearchHintMode = 1;
    EmeraldHunt = nullptr;
    EXPECT_EQ(SearchBoxBusy(), 0);
}

TEST_F(SearchBoxTest, TheUsedBoxRisesAndIsRemovedForGoodAt60) {
    AddPlayer(0, 4, {10, 0, 0});
    Task* t = Box();
    PlacementEntry* entry = t->setEntry;
    t->entity->counter = 58;
    ObjectSearchBoxExec(t);
    EXPECT_EQ(t->entity->counter, 59);
    EXPECT_FLOAT_EQ(t->entity->pos.y, 1.0f);
    EXPECT_TRUE(Alive(t));
    ObjectSearchBoxExec(t);
    EXPECT_FALSE(Alive(t));
    EXPECT_EQ(entry->flags & (kPlacementPresent | kPlacementLoaded), 0);
}

TEST_F(SearchBoxTest, MissionsOneAndTwoRemoveTheBox) {
    for (int mission : {1, 2}) {
        MissionNumber = static_cast<std::uint8_t>(mission);
        Task* t = Box();
        EXPECT_EQ(t->exec, TaskDelete);
        EXPECT_EQ(t->work2, nullptr);
        EXPECT_EQ(t->setEntry->flags & kPlacementPresent, 0);
    }
    MissionNumber = 3;
    AddPlayer(0, 4, {10, 0, 0});
    EXPECT_NE(W(Box()), nullptr);
    EXPECT_NE(PauseHintTask, nullptr);
}

// The sunglasses box serves only players whose view bit is set, and keeps
// them 12 away.
TEST_F(SearchBoxTest, TheSunglassesBoxKeepsItsPlayersAway) {
    Task* p = AddPlayer(0, 4, {6, 0, 0});
    Task* t = Box({0, 0, 0}, ObjectSearchBoxSG);
    EXPECT_EQ(t->entity->command, kSearchBoxSunglasses);
    MakeReady(t);
    ObjectSearchBoxExec(t);
    EXPECT_EQ(WorkOf(p)->objectSignal, 0);
    EXPECT_FLOAT_EQ(p->entity->pos.x, 6.0f);
    HuntersViewMask = 1;
    ObjectSearchBoxExec(t);
    EXPECT_EQ(WorkOf(p)->objectSignal, kHintBoxAction);
    EXPECT_NEAR(p->entity->pos.x, 12.0f, 1e-4f);
}

class PauseHintTest : public SearchBoxTest {
protected:
    void SetUp() override {
        SearchBoxTest::SetUp();
        Hunt();
        hunt_->hintLevel = 2;
        SearchHintTexts[0] = "first";
        SearchHintTexts[1] = "second";
        PauseHintCreate();
        ASSERT_NE(PauseHintTask, nullptr);
        StageState = kStagePause;
        PausedBy = 1;
    }
    static std::uint16_t Counter() { return PauseHintTask->entity->counter; }
};

// Two hints alternate every 180 frames; the forward shoulder turns at once.
TEST_F(PauseHintTest, TwoHintsAlternateAndTheShoulderTurnsThePage) {
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(msgprobe::ShownText(), "first");
    for (int i = 1; i < 180; ++i) PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(msgprobe::ShownText(), "first");
    PauseHintDisplay(PauseHintTask); // counter 180
    EXPECT_EQ(msgprobe::ShownText(), "second");
    EXPECT_EQ(Counter(), 181);

    GamePads[0].pressed = kPadL; // back
    GamePads[0].held = kPadL;
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(Counter(), 0);
    GamePads[0].pressed = 0;
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(msgprobe::ShownText(), "first");
    EXPECT_EQ(Counter(), 0); // held: the counter stands
    GamePads[0].held = 0x10000;
    GamePads[0].pressed = 0x10000;
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(Counter(), 180);
    GamePads[0] = {};
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(msgprobe::ShownText(), "second");
}

TEST_F(PauseHintTest, HintsShowOnlyInThePauseMenuWithAHintGiven) {
    const struct {
        std::int16_t state;
        std::int8_t level;
        std::uint32_t held;
        bool shown;
    } cases[] = {
        {kStagePause, 1, 0, true},
        {kStagePause, 0, 0, false},       // no hint given yet
        {0, 2, 0, false},                  // not paused
        {kStagePause, 2, 0x600, false},   // both buttons of the mask held
        {kStagePause, 2, 0x200, true},
    };
    for (const auto& c : cases) {
        StageState = c.state;
        hunt_->hintLevel = c.level;
        GamePads[0].held = c.held;
        PauseHintDisplay(PauseHintTask);
        EXPECT_EQ(MessageWindowTask != nullptr, c.shown) << c.state << " " << int(c.level) << " " << c.held;
        if (MessageWindowTask) msgprobe::CloseMessageWindow();
    }
}

// One hint does not take over another object's window; resuming play
// removes the pause window.
TEST_F(PauseHintTest, OneHintWaitsForOtherWindowsAndResumingRemovesIt) {
    SearchHintTexts[1] = nullptr;
    Task* owner = nullptr;
    EfMsgWndOpen(1, "someone else", 100, 1, &owner, 0);
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(msgprobe::ShownText(), "someone else");
    msgprobe::CloseMessageWindow();
    PauseHintTask->entity->counter = 0;
    PauseHintDisplay(PauseHintTask);
    EXPECT_EQ(msgprobe::ShownText(), "first");
    PauseHintExec(PauseHintTask);
    EXPECT_EQ(MessageWindowTask->exec, TaskDelete);
}

} // namespace
