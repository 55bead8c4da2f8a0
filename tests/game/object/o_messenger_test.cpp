// The messenger: the message-only tasks and their owner slot, the system
// lines (random pick, out-of-range line, goal lines by stage), the creature's
// greeting, its flight to the player with the message shown and its return,
// hits, the stray counter's thresholds and the comments while carried.
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/app/main_gc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/object/o_messenger.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/text/message_window_probe.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using msgprobe::CloseMessageWindow;
using msgprobe::ShownText;

std::string Sys(int n) { return *demodata::DemoSystemMessages('e')[n]; }
std::string Stage(int n) { return *demodata::DemoStageMessages('e')[n]; }

class MessengerTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        MessageWindowTask = nullptr;
        StageMessageTable = texts_.Table(demodata::DemoStageMessages('e'), 4);
        StageMessageCount = 4;
        SysMessageTable = texts_.Table(demodata::DemoSystemMessages('e'), 112);
        SysMessageCount = 112;
        PlayerEventCue[0] = PlayerEventCue[1] = 0;
        platform::crt::Srand(1); // its flight draws from the runtime's sequence
        FrameCounter = 1;
    }
    void TearDown() override {
        ObjectTest::TearDown();
        MessageWindowTask = nullptr;
        StageMessageTable = SysMessageTable = nullptr;
        StageMessageCount = SysMessageCount = -1;
        texts_.Clear();
    }
    Task* Placed(qzVector at, float message = 2.0f) {
        Task* t = Place(ObjectMessenger, at, {message, 0.5f, 0});
        ObjectMessenger(t);
        return t;
    }
    static MsgerWork* W(Task* t) { return static_cast<MsgerWork*>(t->work4); }
    static int ShownType() {
        return MessageWindowTask ? static_cast<const EfMsgWindow*>(MessageWindowTask->work2)->type : -1;
    }
    static float Dist(const qzVector& a, const qzVector& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    msgprobe::TextBlocks texts_;
};

// Kinds 0 and 1 keep a window open; the owner slot holds the whole window
// pointer, and the task goes with its window.
TEST_F(MessengerTest, TheMessageOnlyKindsKeepAWindowOpen) {
    const struct {
        int kind, message, type;
        std::string text;
    } cases[] = {
        {0, 0, 5, Stage(0)},
        {1, 1, 1, Stage(1)},
        {1, 2, 1, MsgerMissingText}, // an empty entry
        {1, 4, 1, MsgerMissingText}, // not below the count
        {0, -1, 5, MsgerMissingText},
    };
    for (const auto& c : cases) {
        Task* t = MsgerCreate(c.kind, nullptr, nullptr, 0, c.message);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ShownText(), c.text) << c.kind << " " << c.message;
        EXPECT_EQ(ShownType(), c.type);
        const auto* w = static_cast<const MsgerDmyWork*>(t->work2);
        EXPECT_EQ(w->window, MessageWindowTask);
        MsgerDmyTaskExec(t);
        EXPECT_TRUE(Alive(t));
        CloseMessageWindow();
        EXPECT_EQ(w->window, nullptr);
        MsgerDmyTaskExec(t);
        EXPECT_FALSE(Alive(t));
    }
    EXPECT_EQ(MsgerCreate(3, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(MsgerCreate(-1, nullptr, nullptr, 0, 0), nullptr);
}

// A list row that gives the messenger a stock work area (work flags 3): the
// motion record replaces it, and the task leaves nothing behind.
TEST_F(MessengerTest, AStockWorkAreaFromItsRowIsGivenBack) {
    ASSERT_NE(AddPlayer(0, 0, {0, 0, 30}), nullptr);
    for (const std::uint8_t flags : {std::uint8_t{kTaskEntity}, std::uint8_t{kTaskEntity | kTaskWork2}}) {
        DeferredReleaseTick(1);
        const std::size_t before = platform::LowArenaGetStats().blocks;
        Task* t = Place(ObjectMessenger, {0.0f, 0.0f, 0.0f}, {2.0f, 0.5f, 0}, {}, flags);
        ASSERT_NE(t, nullptr);
        ObjectMessenger(t);
        ASSERT_NE(W(t), nullptr);
        TaskDelete(t);
        DeferredReleaseTick(1);
        EXPECT_EQ(platform::LowArenaGetStats().blocks, before) << "work flags " << int(flags);
    }
}

TEST_F(MessengerTest, DeletingTheMessageOnlyTaskClosesItsWindow) {
    Task* t = MsgerCreate(1, nullptr, nullptr, 0, 1);
    Task* window = MessageWindowTask;
    ASSERT_NE(window, nullptr);
    TaskDelete(t);
    EXPECT_EQ(window->exec, TaskDelete);
    EXPECT_EQ(static_cast<const EfMsgWindow*>(window->work2)->ownerSlot, nullptr);
}

TEST_F(MessengerTest, TheGoalLineDependsOnTheStage) {
    const struct {
        int stage, line;
    } cases[] = {{2, -1}, {3, 93}, {5, -1},  {13, 90}, {33, -1}, {34, 109}, {38, 109},
                 {39, -1}, {44, 107}, {94, 5}, {95, 7},  {96, -1}};
    for (const auto& c : cases) EXPECT_EQ(MsgerGoalLine(c.stage), c.line) << c.stage;
}

// With the runtime's sequence from seed 1 (41, 18467, 6334, 26500, 19169,
// 15724, 11478, 29358) the picks k are 0, 0, 3, 0, 2, 3, 3, 1; with 112 lines
// line 110 + k exists for k 0 and 1 only.
TEST_F(MessengerTest, ARandomLinePastTheTableShowsTheOutOfRangeLine) {
    platform::crt::Srand(1);
    Task* owner = nullptr;
    const std::string out = MsgerOutOfRangeText;
    const std::string expected[] = {Sys(110), Sys(110), out, Sys(110), out, out, out, Sys(111)};
    for (const std::string& text : expected) {
        MsgerSysMessageRandom(&owner, 110);
        EXPECT_EQ(ShownText(), text);
        EXPECT_EQ(ShownType(), text == out ? 1 : 5);
        EXPECT_EQ(owner, MessageWindowTask);
    }
    // Another object's window stays.
    Task* other = nullptr;
    EfMsgWndOpen(1, "someone else", 100, 1, &other, 0);
    Task* mine = nullptr;
    MsgerSysMessageRandom(&mine, 0);
    EXPECT_EQ(ShownText(), "someone else");
    EXPECT_EQ(mine, nullptr);

    MsgerSysMessage(111, &mine);
    EXPECT_EQ(ShownText(), Sys(111));
    MsgerSysMessage(112, &mine);
    EXPECT_EQ(ShownText(), MsgerOutOfRangeText);
}

// Touched with no window open it greets the toucher; with another window
// open it only turns toward the player.
TEST_F(MessengerTest, ATouchGreetsOnlyWhenNoWindowIsOpen) {
    Task* p = AddPlayer(0, 0, {0, 0, 30});
    Task* other = nullptr;
    EfMsgWndOpen(1, "someone else", 100, 1, &other, 0);
    Task* m = Placed({0, 0, 0});
    Touch(m, p);
    ObjectMessengerExec(m);
    EXPECT_EQ(m->entity->mode, kMsgerIdle);
    EXPECT_NE(m->entity->rot.y, 0); // turning toward the player
    CloseMessageWindow();
    Touch(m, p);
    ObjectMessengerExec(m);
    EXPECT_EQ(m->entity->mode, kMsgerGreeting);
    EXPECT_EQ(W(m)->player, 0);
}

// A code-made messenger rises and talks at once, follows its player while
// the message shows, and flies off and away when done.
TEST_F(MessengerTest, ItFliesToThePlayerShowsTheMessageAndReturns) {
    AddPlayer(0, 0, {200, 0, 0});
    for (int i = 0; i < 20; ++i) PlayerPushHistory(0); // it has stood there a while
    const qzVector start = {0, 0, 0};
    Task* m = MsgerCreate(2, nullptr, &start, 0, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entity->mode, kMsgerRising);
    EXPECT_EQ(m->spare1.i, kMsgerMadeByCode);
    for (int i = 0; i < 200 && m->entity->mode == kMsgerRising; ++i) Frame();
    ASSERT_EQ(m->entity->mode, kMsgerTalking);
    EXPECT_EQ(ShownText(), Stage(1));
    EXPECT_EQ(W(m)->window, MessageWindowTask);
    EXPECT_TRUE(m->entity->command & kMsgerFollow);

    const qzVector player = PlayerEntities[0]->pos;
    const float before = Dist(m->entity->pos, player);
    Frame(300);
    ASSERT_EQ(m->entity->mode, kMsgerTalking);
    EXPECT_GT(before, 80.0f);
    EXPECT_LT(Dist(m->entity->pos, player), 40.0f);
    EXPECT_EQ(W(m)->talkTimer, 0);

    CloseMessageWindow();
    Frame();
    EXPECT_EQ(m->entity->mode, kMsgerFly);
    EXPECT_FALSE(m->entity->command & kMsgerFollow);
    EXPECT_FLOAT_EQ(W(m)->target.y, 300.0f); // high above its spot
    Frame(200);
    EXPECT_GT(m->entity->pos.y, 100.0f); // on its way up
    EXPECT_GT(Dist(m->entity->pos, player), 100.0f);
    // Arriving above its spot it is done.
    m->entity->pos = {1, 299, 1};
    ASSERT_EQ(m->entity->mode, kMsgerFly);
    ObjectMessengerExec(m);
    EXPECT_FALSE(Alive(m));
}

// A placed messenger lands back at its spot and waits 108 frames.
TEST_F(MessengerTest, APlacedMessengerComesHomeAndRests) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* m = Placed({0, 0, 0});
    MsgerWork* w = W(m);
    m->entity->pos = {60, 20, 0};
    Frame();
    EXPECT_EQ(m->entity->mode, kMsgerFly);
    EXPECT_FLOAT_EQ(w->target.y, 15.0f);
    for (int i = 0; i < 3000 && m->entity->mode == kMsgerFly; ++i) Frame();
    ASSERT_EQ(m->entity->mode, kMsgerIdle);
    EXPECT_LT(w->target.x * w->target.x + w->target.z * w->target.z, 1e-6f);
    EXPECT_LT((m->entity->pos.x) * (m->entity->pos.x) + m->entity->pos.z * m->entity->pos.z, 16.0f);
    EXPECT_EQ(w->timer, 107); // set to 108, counted in the same frame
}

// Hit at rest: 200 stunned frames; hit while flying: 300.
TEST_F(MessengerTest, HitsStunItLongerInFlight) {
    Task* p = AddPlayer(0, 0, {300, 0, 0});
    const struct {
        std::uint8_t state;
        std::uint8_t stunnedState;
        int timer;
    } cases[] = {{kMsgerHitResting, kMsgerStunned, 199}, {kMsgerHitFlying, kMsgerStunned, 299}};
    for (const auto& c : cases) {
        Task* m = Placed({0, 0, 0});
        m->entity->mode = c.state;
        ObjectMessengerExec(m);
        EXPECT_EQ(m->entity->mode, c.stunnedState);
        EXPECT_EQ(W(m)->timer, c.timer);
        EXPECT_FLOAT_EQ(W(m)->flashTarget, 0.99f);
        EXPECT_NE(MessageWindowTask, nullptr); // it complains
        TaskDelete(m);
        if (MessageWindowTask) CloseMessageWindow();
    }
    // An attack on its child while it flies.
    Task* m = Placed({0, 0, 0});
    m->entity->mode = kMsgerFly;
    W(m)->target = {0, 100, 0};
    Touch(W(m)->child, AttackOf(p));
    ObjectMessengerExec(m);
    EXPECT_EQ(m->entity->mode, kMsgerHitFlying);
}

// Spinning from 3001, gone from 6001: off screen 3 a frame beyond 400, on
// screen 2 a frame beyond 100.
TEST_F(MessengerTest, TheStrayCounterSpinsItThenTakesItAway) {
    AddPlayer(0, 0, {0, 0, 0});
    const struct {
        float distance;
        bool drawn;
        int counter;
        int after;
        bool spinning, alive;
    } cases[] = {
        {500, false, 2997, 3000, false, true}, {500, false, 2998, 3001, true, true},
        {500, false, 5997, 6000, true, true},  {500, false, 5998, 0, true, false},
        {150, true, 2998, 3000, false, true},  {150, true, 2999, 3001, true, true},
        {150, true, 5999, 0, true, false},     {300, false, 2998, 0, false, true},
    };
    const qzVector home = {0, 0, 0};
    for (const auto& c : cases) {
        Task* m = MsgerCreate(2, nullptr, &home, 0, 0); // made by code: never clipped
        ASSERT_NE(m, nullptr);
        m->entity->pos = {c.distance, 0, 0};
        W(m)->home = {0, 0, 0};
        m->entity->mode = kMsgerStunned;
        W(m)->timer = 50;
        W(m)->strayCounter = c.counter;
        if (c.drawn) m->entity->command |= kMsgerDrawn;
        const float y = m->entity->pos.y;
        ObjectMessengerExec(m);
        EXPECT_EQ(Alive(m), c.alive) << c.distance << " " << c.counter;
        if (!c.alive) continue;
        EXPECT_EQ(W(m)->strayCounter, c.after) << c.distance << " " << c.counter;
        EXPECT_EQ(m->entity->pos.y - y >= 5.0f, c.spinning) << c.distance << " " << c.counter;
        EXPECT_FALSE(m->entity->command & kMsgerDrawn);
        TaskDelete(m);
    }
}

// Carried across a spring it says one of lines 78 to 81, once; the goal of
// stage 34 gives line 109 and stage 5 nothing.
TEST_F(MessengerTest, CarriedItCommentsOnTheCarriersEvents) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    const struct {
        int cue;
        int stage;
        std::string first, last;
    } cases[] = {
        {1, 1, Sys(78), Sys(81)},
        {3, 1, Sys(82), Sys(85)},
        {2, 34, Sys(109), Sys(109)},
        {2, 5, "", ""},
    };
    for (const auto& c : cases) {
        Task* m = Placed({0, 0, 0});
        WorkOf(p)->carriedTask = m;
        m->entity->flags |= kMsgerCarried;
        W(m)->carriedFrames = 5;
        StageNumber = static_cast<std::int16_t>(c.stage);
        PlayerEventCue[0] = c.cue;
        ObjectMessengerExec(m);
        const std::string shown = ShownText();
        if (c.first.empty()) {
            EXPECT_EQ(shown, "") << c.cue;
        } else {
            EXPECT_GE(shown, c.first) << c.cue;
            EXPECT_LE(shown, c.last) << c.cue;
        }
        EXPECT_EQ(PlayerEventCue[0], 0);
        if (MessageWindowTask) CloseMessageWindow();
        ObjectMessengerExec(m);
        EXPECT_EQ(ShownText(), "") << "said once";
        EXPECT_EQ(m->entity->mode, kMsgerIdle);
        EXPECT_EQ(W(m)->timer, 119);
        WorkOf(p)->carriedTask = nullptr;
        TaskDelete(m);
    }
    StageNumber = 0;
}

// The placeholder for a missing stage message is one page of two lines: its
// colour escapes draw nothing and start no second page.
TEST_F(MessengerTest, TheMissingTextPlaceholderIsOnePageOfTwoLines) {
    ASSERT_NE(MsgerCreate(1, nullptr, nullptr, 0, 4), nullptr);
    ASSERT_EQ(ShownText(), MsgerMissingText);
    const auto* w = static_cast<const EfMsgWindow*>(MessageWindowTask->work2);
    EXPECT_EQ(w->nextPage, nullptr);
    EXPECT_EQ(w->text.height, 2 * (24 + 4));
    const std::string text = MsgerMissingText;
    EXPECT_EQ(text.find('\x0C'), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x08'), 2);
}

// A system line the file leaves empty shows the out-of-range line, as one
// past the table's end does; its neighbours show as they are.
TEST_F(MessengerTest, AnEmptySystemLineShowsTheOutOfRangeLine) {
    SysMessageTable[40] = nullptr;
    Task* owner = nullptr;
    const struct {
        int line;
        std::string shown;
        int type;
    } cases[] = {{39, Sys(39), 5}, {40, MsgerOutOfRangeText, 1}, {41, Sys(41), 5}};
    for (const auto& c : cases) {
        MsgerSysMessage(c.line, &owner);
        EXPECT_EQ(ShownText(), c.shown) << c.line;
        EXPECT_EQ(ShownType(), c.type) << c.line;
    }
    // The random pick from 40: k = 0 with seed 1, so the empty entry.
    platform::crt::Srand(1);
    MsgerSysMessageRandom(&owner, 40);
    EXPECT_EQ(ShownText(), MsgerOutOfRangeText);
}

// A cue the carrier set before picking it up is dropped with its first
// comment, not said a frame later.
TEST_F(MessengerTest, ACueFromBeforeThePickUpIsDropped) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* m = Placed({0, 0, 0});
    WorkOf(p)->carriedTask = m;
    m->entity->flags |= kMsgerCarried;
    PlayerEventCue[0] = 1; // a spring used long before
    ObjectMessengerExec(m);
    const std::string first = ShownText();
    EXPECT_TRUE(first == Sys(8) || first == Sys(9) || first == Sys(10) || first == Sys(11)) << first;
    EXPECT_EQ(PlayerEventCue[0], 0);
    CloseMessageWindow();
    ObjectMessengerExec(m);
    EXPECT_EQ(ShownText(), "") << "no spring line on the second frame";
    WorkOf(p)->carriedTask = nullptr;
}

// While an event plays it stands still: no counters, no flight.
TEST_F(MessengerTest, AnEventStopsIt) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* m = Placed({0, 0, 0});
    m->entity->pos = {60, 20, 0};
    W(m)->activeFrames = 7;
    EventPlaying = 1;
    ObjectMessengerExec(m);
    EventPlaying = 0;
    EXPECT_EQ(W(m)->activeFrames, 7);
    EXPECT_EQ(m->entity->mode, kMsgerIdle);
    ObjectMessengerExec(m);
    EXPECT_EQ(W(m)->activeFrames, 8);
    EXPECT_EQ(m->entity->mode, kMsgerFly);
}

} // namespace
