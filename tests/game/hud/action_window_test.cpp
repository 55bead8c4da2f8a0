// The action window: the text tables, the Y switch through the context
// actions, when the window is hidden, its restart on a new text, and its top.
#include "src/hud/action_window.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/save/card.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ActionTextTest, CommonActionsUpTo58AndTheKindsTablesFrom59) {
    struct Case {
        int action, kind, text;
    };
    const Case cases[] = {
        {19, 0, 5}, {19, 9, 5}, {43, 7, 11}, {58, 0, -1}, {59, 0, 19}, {59, 4, -1}, {60, 2, 41},
        {60, 3, 41}, {85, 8, 53}, {85, 12, 47}, {86, 5, 38}, {66, 6, 32}, {62, 13, 52}, {60, 9, -1},
        {60, 17, -1}, {71, 16, 25},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionTextKind(c.action, c.kind), c.text) << c.action << "/" << c.kind;
}

class ActionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocatorInstall();
        work_ = {};
        work_.characterId = 0;
        work_.physicsKind = 0;
        work_.contextActionCount = 3;
        work_.contextActions[0] = 60;
        work_.contextActions[1] = 84;
        work_.contextActions[2] = 71;
        work_.currentAction = 60;
        PlayerWorks[0] = &work_;
        PlayerEntities[0] = &entity_;
        HudVisible = 1;
        CardStatus = 0;
        StageNumber = 13;
        MissionNumber = 0;
        TwoPlayerMode = 0;
        CameraCount = 1;
        CameraViewIndex = 0;
        window_ = {};
        window_.kindShown = -1;
    }
    void TearDown() override {
        PlayerWorks[0] = nullptr;
        PlayerEntities[0] = nullptr;
        GamePads[0] = {};
        HudVisible = 0;
    }
    void Press(std::uint32_t pressed, std::uint32_t held = 0) {
        GamePads[0].pressed = pressed;
        GamePads[0].held = held | pressed;
        ActionSwitchStep(0, &window_);
        GamePads[0] = {};
    }
    PlayerWork work_{};
    EntityData entity_{};
    ActionWindowWork window_{};
};

TEST_F(ActionWindowTest, YCyclesThroughTheListAndOnlyWithoutXOrB) {
    Press(kPadY);
    EXPECT_EQ(work_.currentAction, 84);
    EXPECT_EQ(window_.reshow, 1);
    Press(kPadY);
    EXPECT_EQ(work_.currentAction, 71);
    Press(kPadY);
    EXPECT_EQ(work_.currentAction, 60);
    Press(kPadY, kPadX);  // X held: no switch
    EXPECT_EQ(work_.currentAction, 60);
    Press(kPadY, kPadB);
    EXPECT_EQ(work_.currentAction, 60);
    Press(0);
    EXPECT_EQ(work_.currentAction, 60);
    work_.currentAction = 3;  // an action of 3 is switched in any case
    window_.reshow = 0;
    Press(0);
    EXPECT_EQ(work_.currentAction, 60);
    EXPECT_EQ(window_.reshow, 0);
    work_.contextActionCount = 0;
    Press(kPadY);
    EXPECT_EQ(work_.currentAction, 0);
}

TEST_F(ActionWindowTest, TheWindowHidesWhileSavingHoldingOrForFirstActionsOfSomeCharacters) {
    EXPECT_EQ(ActionWindowShownKind(0), 18);
    CardStatus = 1;
    EXPECT_EQ(ActionWindowShownKind(0), kActionWindowHidden);
    CardStatus = 0;
    HudVisible = 0;
    EXPECT_EQ(ActionWindowShownKind(0), kActionWindowHidden);
    HudVisible = 1;
    // Holding X: shown only for ids 0 and 1 on action 60.
    GamePads[0].held = kPadX;
    EXPECT_EQ(ActionWindowShownKind(0), 18);
    work_.currentAction = 84;
    EXPECT_EQ(ActionWindowShownKind(0), kActionWindowHidden);
    GamePads[0].held = 0;
    EXPECT_EQ(ActionWindowShownKind(0), 20);
    // A current action not in the list shows the first, but not for a
    // treasure hunter whose first is 71.
    work_.currentAction = 99;
    EXPECT_EQ(ActionWindowShownKind(0), 18);
    work_.characterId = 4;
    work_.physicsKind = 4;
    work_.contextActions[0] = 71;
    EXPECT_EQ(ActionWindowShownKind(0), kActionWindowHidden);
    work_.currentAction = 71;
    EXPECT_EQ(ActionWindowShownKind(0), 25);
    // An action without a text (none of kind 4's rows) is not a hidden frame:
    // the window starts over on it.
    work_.contextActions[1] = 59;
    work_.currentAction = 59;
    EXPECT_EQ(ActionWindowShownKind(0), -1);
    // In a split screen the window shows only in its own player's view.
    work_.currentAction = 71;
    CameraCount = 2;
    CameraViewIndex = 1;
    EXPECT_EQ(ActionWindowShownKind(0), kActionWindowHidden);
    CameraViewIndex = 0;
    EXPECT_EQ(ActionWindowShownKind(0), 25);
    CameraCount = 1;
}

TEST_F(ActionWindowTest, ANewTextMakesTheWindowStartOver) {
    TaskDeleteAll();
    Task* player = TaskCreate(1, NullTaskFunc, "Player");
    PlayerTasks[0] = player;
    ActionWindowWork* w = PlayerWindowCreate(0);
    ASSERT_NE(w, nullptr);
    Task* task = player->firstChild;
    ASSERT_NE(task, nullptr);
    task->display(task);  // the first kind: the window restarts, nothing drawn
    EXPECT_EQ(w->kindShown, 18);
    EXPECT_EQ(w->counter, 0);
    for (int i = 0; i < 5; ++i) task->display(task);
    EXPECT_EQ(w->counter, 5);
    // Hidden frames (X held, the card writing, the other player's view) keep
    // the count and the text: the window comes back where it was.
    GamePads[0].held = kPadX;
    work_.currentAction = 84;
    task->display(task);
    GamePads[0].held = 0;
    CardStatus = 1;
    task->display(task);
    CardStatus = 0;
    CameraCount = 2;
    CameraViewIndex = 1;
    task->display(task);
    CameraCount = 1;
    CameraViewIndex = 0;
    work_.currentAction = 60;
    EXPECT_EQ(w->counter, 5);
    EXPECT_EQ(w->kindShown, 18);
    EXPECT_NE(w->text, nullptr);
    work_.currentAction = 84;
    task->display(task);
    EXPECT_EQ(w->kindShown, 20);
    EXPECT_EQ(w->counter, 0);
    // The Y switch brings the text back at once.
    w->reshow = 1;
    task->display(task);
    EXPECT_EQ(w->counter, 41);
    EXPECT_EQ(w->reshow, 0);
    TaskDeleteAll();
    PlayerTasks[0] = nullptr;
}

TEST_F(ActionWindowTest, TheTopMovesDownWhereACountDownOrGaugeSits) {
    struct Case {
        int stage, mission;
        std::uint8_t twoPlayer;
        float top;
    };
    const Case cases[] = {{13, 0, 0, 55}, {13, 0, 1, 47}, {19, 0, 0, 87}, {60, 0, 0, 87}, {68, 0, 0, 87},
                          {69, 0, 0, 55}, {13, 3, 0, 87}, {4, 0, 0, 87},  {3, 0, 0, 87},  {3, 0, 1, 47},
                          {3, 1, 0, 55}};
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        TwoPlayerMode = c.twoPlayer;
        EXPECT_FLOAT_EQ(ActionWindowTop(), c.top) << c.stage << " m" << c.mission;
    }
}

TEST_F(ActionWindowTest, TheKartWindowRevealsItsTextWhileShownAndHoldsThenStartsOver) {
    TaskDeleteAll();
    KartWindowRecord kart{};
    Task* task = cartAWindowExec(&kart, 1);
    ASSERT_NE(task, nullptr);
    EXPECT_FLOAT_EQ(kart.y, 200.0f);
    auto* work = static_cast<KartWindowWork*>(task->work2);
    task->exec(task); // the first run: x 580, the text made
    EXPECT_FLOAT_EQ(work->x, 580.0f);
    ActionWindowWork& w = work->window;
    w.textWidth = 100; // revealed up to 70 at scale 0.7
    EXPECT_EQ(w.counter, 0) << "not shown: nothing counts";
    kart.shown = 1;
    struct Step {
        int frames;  // run so far while shown
        int counter, revealed;
    } steps[] = {{40, 40, 0}, {41, 41, 8}, {48, 48, 64}, {49, 100, 70}, {60, 100, 70}};
    int run = 0;
    for (const Step& s : steps) {
        for (; run < s.frames; ++run) task->exec(task);
        EXPECT_EQ(w.counter, s.counter) << s.frames;
        EXPECT_EQ(w.revealed, s.revealed) << s.frames;
    }
    kart.shown = 0;
    task->exec(task);
    EXPECT_EQ(w.counter, 0);
    EXPECT_EQ(w.revealed, 0);
    EXPECT_FLOAT_EQ(cartAWindowExec(&kart, 2) ? kart.y : 0.0f, 400.0f);
    EXPECT_EQ(cartAWindowExec(nullptr, 0), nullptr);
    TaskDeleteAll();
}

// The windows drawn: the text's face ends at the window's right edge (the
// kart window's own x), and nothing is drawn in the stage's pause display.
class ActionWindowDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        work_ = {};
        work_.contextActionCount = 1;
        work_.contextActions[0] = 60;
        work_.currentAction = 60;
        PlayerWorks[0] = &work_;
        PlayerEntities[0] = &entity_;
        HudVisible = 1;
        CardStatus = 0;
        StageNumber = 13;
        MissionNumber = 0;
        TwoPlayerMode = 0;
        DemoMode = 0;
        CameraCount = 1;
        CameraViewIndex = 0;
        savedState_ = StageState;
        // A 64 x 32 text texture at the window's scale.
        EfMsgTextInit(&panel_, 0, 0, 40, 28, 102, nullptr, 0, -1, -1, 0);
        auto* list = Low<qzTexList>();
        list->textures = Low<qzTexName>();
        list->count = 1;
        panel_.texture = list;
        panel_.scaleX = panel_.scaleY = 0.7f;
    }
    void TearDown() override {
        StageState = savedState_;
        PlayerWorks[0] = nullptr;
        PlayerEntities[0] = nullptr;
        PlayerTasks[0] = nullptr;
        HudVisible = 0;
        DrawTest::TearDown();
    }
    // The right edge of draw `i`'s quad.
    float RightEdge(std::size_t i) const {
        const auto draws = Draws();
        if (i >= draws.size()) return -1;
        const auto* bytes = static_cast<const unsigned char*>(draws[i].object);
        float p[3];
        std::memcpy(p, bytes + 2 * 24, sizeof p);
        return p[0] / p[2];
    }
    PlayerWork work_{};
    EntityData entity_{};
    EfMsgText panel_{};
    std::int16_t savedState_ = 0;
};

TEST_F(ActionWindowDrawTest, TheTextEndsAtTheWindowsEdgeAndHidesInThePauseDisplay) {
    Task* player = TaskCreate(1, NullTaskFunc, "Player");
    PlayerTasks[0] = player;
    ActionWindowWork* w = PlayerWindowCreate(0);
    ASSERT_NE(w, nullptr);
    Task* task = player->firstChild;
    task->display(task);  // the first kind: the window starts over
    EfMsgPanelFree(w->text);
    w->text = &panel_;
    w->textWidth = 64;    // revealed up to 44
    w->textHeight = 32;
    struct Row {
        std::int16_t state;
        std::size_t draws;
    } rows[] = {{kStagePause, 0}, {kStagePlay, 2}};
    for (const Row& r : rows) {
        StageState = r.state;
        for (int f = 0; f < 45; ++f) task->display(task);
        rec()->ClearCalls();
        task->display(task);
        EXPECT_EQ(Draws().size(), r.draws) << "stage state " << r.state;
    }
    EXPECT_NEAR(RightEdge(1), 634.0f, 1e-3);
    w->text = nullptr;

    KartWindowRecord kart{};
    Task* window = cartAWindowExec(&kart, 0);
    ASSERT_NE(window, nullptr);
    window->exec(window);
    auto* kw = static_cast<KartWindowWork*>(window->work2);
    EfMsgPanelFree(kw->window.text);
    kw->window.text = &panel_;
    kw->window.textWidth = 64;
    kw->window.textHeight = 32;
    kart.shown = 1;
    for (int f = 0; f < 60; ++f) window->exec(window);
    rec()->ClearCalls();
    window->display(window);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_NEAR(RightEdge(1), 580.0f, 1e-3) << "the kart window's text ends at its x";
    kw->window.text = nullptr;
    TaskDeleteAll();
}

} // namespace
