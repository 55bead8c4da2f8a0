// The outing menu's screens step by step (a table of one-frame cases and the
// farewell's whole question), the yes/no window's input, and the widgets'
// motion: bars following the cursor, leaving from where they are, windows
// and title bar coming and going, and the background tiles wrapping.
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_odekake/al_ode_master.h"
#include "src/petworld/stg_odekake/al_ode_widgets.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "tests/game/petworld/creature_rig.h"
#include "tests/game/task_fixture.h"

#include "src/stage/pause_menu.h"

#include <gtest/gtest.h>

#include <cstring>

namespace odekake_menu_test {

// One bit per button, so the same masks serve both inputs: the step cases send up and down through
// the menu field and confirm and cancel through pressed, while the yes/no test puts all four into
// MenuPress[0].
constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kConfirm = 0x4, kCancel = 0x2;

// One row is one call of a step function: screen to frames are loaded into a zeroed menu work,
// sense is the input of that frame, and the want fields are compared with the work and the
// returned action bits afterwards. The leave flag has no input column because it starts at 0 in
// each row.
struct StepCase {
    const char* name;
    int screen, step, cursor, busy, frames;
    OdekakeScreenSense sense;
    int wantStep, wantCursor, wantLeave;
    unsigned wantAct;
};

// Base for the other builders. The answer cursor is preset to 1, which is "no", so a sense that
// does not mention the question cannot pass for a yes; the remaining fields are false or zero.
OdekakeScreenSense S(std::uint32_t menu = 0, std::uint32_t pressed = 0) {
    OdekakeScreenSense s{};
    s.menu = menu;
    s.pressed = pressed;
    s.yesNoCursor = 1;
    return s;
}
// With the cursor on 0, a held creature decides where confirm leads: step 4 and leaving with it,
// step 5 and the refusal without it.
OdekakeScreenSense Held(std::uint32_t pressed) {
    OdekakeScreenSense s = S(0, pressed);
    s.creatureHeld = true;
    return s;
}
OdekakeScreenSense Fade(bool done) {
    OdekakeScreenSense s = S();
    s.fadeDone = done;
    return s;
}
// The steps that show a message wait while warningsQueued is true. The held flag matters in
// farewell step 10, where it decides whether kOdeRelease is returned along with kOdeReturn.
OdekakeScreenSense Queued(bool queued, bool held = false) {
    OdekakeScreenSense s = S();
    s.warningsQueued = queued;
    s.creatureHeld = held;
    return s;
}
// The cursor counts as an answer once the window is closed: open with cursor 0 stays in step 5,
// closed with cursor 0 is a yes and goes on to step 6.
OdekakeScreenSense Answer(bool open, int cursor) {
    OdekakeScreenSense s = S();
    s.yesNoOpen = open;
    s.yesNoCursor = cursor;
    return s;
}

// Columns are screen, step, cursor, busy and frames, then the sense, then the wanted step, cursor,
// leave and actions. Cursor movement differs by screen: the main menu wraps between 0 and 1, the
// farewell question stops at both ends and then gives no cursor sound. Timed steps compare
// strictly: a count of 60 stays in main step 4 and 61 goes to step 6; likewise 30 stays in
// farewell step 14 and 31 goes to step 15.
const StepCase kSteps[] = {
    // The main menu.
    {"fade still running", 0, 0, 0, 0, 0, Fade(false), 0, 0, 0, 0},
    {"fade cleared", 0, 0, 0, 0, 0, Fade(true), 1, 0, 0, 0},
    {"bars made", 0, 1, 0, 0, 0, S(), 2, 0, 0, kOdeMakeMainMenu},
    {"waits for the bars", 0, 2, 0, 1, 0, S(), 2, 0, 0, 0},
    {"bars in", 0, 2, 0, 0, 0, S(), 3, 0, 0, 0},
    {"up from 0 wraps to 1", 0, 3, 0, 0, 0, S(kUp), 3, 1, 0, kOdeSeCursor},
    {"up from 1", 0, 3, 1, 0, 0, S(kUp), 3, 0, 0, kOdeSeCursor},
    {"down from 1 wraps to 0", 0, 3, 1, 0, 0, S(kDown), 3, 0, 0, kOdeSeCursor},
    {"down from 0", 0, 3, 0, 0, 0, S(kDown), 3, 1, 0, kOdeSeCursor},
    {"confirm back", 0, 3, 1, 0, 0, S(0, kConfirm), 3, 1, 0, kOdeReturn | kOdeSeLeave},
    {"confirm farewell, creature held", 0, 3, 0, 0, 0, Held(kConfirm), 4, 0, 1, kOdeSeConfirm},
    {"confirm farewell, none held", 0, 3, 0, 0, 0, S(0, kConfirm), 5, 0, 0, kOdeWarnRefused},
    {"cancel on farewell moves to back", 0, 3, 0, 0, 0, S(0, kCancel), 3, 1, 0, kOdeSeCursor},
    {"cancel on back leaves", 0, 3, 1, 0, 0, S(0, kCancel), 3, 1, 0, kOdeReturn | kOdeSeLeave},
    {"chosen: frame 61 still waits", 0, 4, 0, 0, 60, S(), 4, 0, 0, 0},
    {"chosen: counter above 60 goes on", 0, 4, 0, 0, 61, S(), 6, 0, 0, 0},
    {"refusal still read", 0, 5, 0, 0, 0, Queued(true), 5, 0, 0, 0},
    {"refusal read", 0, 5, 0, 0, 0, Queued(false), 3, 0, 0, kOdeWarnClose},
    {"waits for leaving bars", 0, 6, 0, 1, 0, S(), 6, 0, 0, 0},
    {"bars gone", 0, 6, 0, 0, 0, S(), 7, 0, 0, 0},
    {"next screen", 0, 7, 0, 0, 0, S(), 7, 0, 0, kOdeNextScreen},
    // The farewell screen.
    {"windows made, input at once", 1, 0, 0, 0, 0, S(), 2, 0, 0, kOdeMakeFarewell},
    {"windows made, busy", 1, 0, 0, 1, 0, S(), 1, 0, 0, kOdeMakeFarewell},
    {"up at 0 stays", 1, 2, 0, 0, 0, S(kUp), 2, 0, 0, 0},
    {"down at 1 stays", 1, 2, 1, 0, 0, S(kDown), 2, 1, 0, 0},
    {"down at 0", 1, 2, 0, 0, 0, S(kDown), 2, 1, 0, kOdeSeCursor},
    {"confirm yes", 1, 2, 0, 0, 0, S(0, kConfirm), 3, 0, 0, kOdeSeConfirm},
    {"confirm no", 1, 2, 1, 0, 0, S(0, kConfirm), 14, 1, 1, kOdeMusicBack | kOdeSeLeave},
    {"cancel", 1, 2, 0, 0, 0, S(0, kCancel), 14, 0, 1, kOdeMusicBack | kOdeSeLeave | kOdeMusicFadeIn},
    {"first question", 1, 3, 0, 0, 0, S(), 4, 0, 0, kOdeWarnAsk1},
    {"question still read", 1, 4, 0, 0, 0, Queued(true), 4, 0, 0, 0},
    {"yes/no opens", 1, 4, 0, 0, 0, Queued(false), 5, 0, 0, kOdeYesNo},
    {"yes/no still open", 1, 5, 0, 0, 0, Answer(true, 0), 5, 0, 0, 0},
    {"first answer no", 1, 5, 0, 0, 0, Answer(false, 1), 2, 0, 0, kOdeWarnClose},
    {"first answer yes", 1, 5, 0, 0, 0, Answer(false, 0), 6, 0, 0, kOdeWarnClear},
    {"second question", 1, 6, 0, 0, 0, S(), 7, 0, 0, kOdeWarnAsk2},
    {"second yes/no opens", 1, 7, 0, 0, 0, Queued(false), 8, 0, 0, kOdeYesNo},
    {"second answer no", 1, 8, 0, 0, 0, Answer(false, 1), 2, 0, 0, kOdeWarnClose},
    {"second answer yes", 1, 8, 0, 0, 0, Answer(false, 0), 9, 0, 0, 0},
    {"farewell words", 1, 9, 0, 0, 0, S(), 10, 0, 0, kOdeWarnFarewell},
    {"farewell still read", 1, 10, 0, 0, 0, Queued(true, true), 10, 0, 0, 0},
    {"released", 1, 10, 0, 0, 0, Queued(false, true), 18, 0, 0, kOdeWarnClose | kOdeReturn | kOdeRelease},
    {"nothing to release", 1, 10, 0, 0, 0, Queued(false), 18, 0, 0, kOdeWarnClose | kOdeReturn},
    {"changing stage", 1, 18, 0, 0, 0, S(0, kConfirm), 18, 0, 0, 0},
    {"leaving: frame 31 waits", 1, 14, 0, 0, 30, S(), 14, 0, 0, 0},
    {"leaving: counter above 30", 1, 14, 0, 0, 31, S(), 15, 0, 0, 0},
    {"windows still leaving", 1, 15, 0, 1, 0, S(), 15, 0, 0, 0},
    {"windows gone", 1, 15, 0, 0, 0, S(), 16, 0, 0, 0},
    {"back to the menu", 1, 16, 0, 0, 0, S(), 16, 0, 0, kOdeNextScreen},
};

TEST(OdekakeMenuSteps, EachStepOfBothScreens) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        AL_OdekakeMenuWork w{};
        w.screen = c.screen;
        w.step = c.step;
        w.cursor = c.cursor;
        w.busy = c.busy;
        w.frames = c.frames;
        // A marker that neither screen is expected to store, so finding 1 or 0 below proves that
        // this call wrote the next screen.
        w.nextScreen = 7;
        const unsigned act = c.screen == 0 ? AL_OdekakeMainStep(w, c.sense) : AL_OdekakeFarewellStep(w, c.sense);
        EXPECT_EQ(act, c.wantAct);
        EXPECT_EQ(w.step, c.wantStep);
        EXPECT_EQ(w.cursor, c.wantCursor);
        EXPECT_EQ(w.leave, c.wantLeave);
        // The main screen names its successor as soon as it sets leave, several steps before it
        // returns kOdeNextScreen. The farewell screen is checked for its successor at the
        // kOdeNextScreen step instead.
        if (c.wantLeave && c.screen == 0) {
            EXPECT_EQ(w.nextScreen, 1);
        }
        if (act & kOdeNextScreen && c.screen == 1) {
            EXPECT_EQ(w.nextScreen, 0);
        }
        // Example: the row that enters step 4 with 61 frames comes out in step 6 with 0. A count
        // carried over would cut short the next timed wait.
        if (w.step != c.step) {
            EXPECT_EQ(w.frames, 0); // a new step starts its count
        }
    }
}

// Without a creature, the first bar only ever shows the refusal: the menu
// never changes screen however often it is chosen.
TEST(OdekakeMenuSteps, RefusedFarewellNeverLeavesTheMenu) {
    // The same work is used for all three rounds, so anything a refusal left behind would show in
    // the next one. A round goes from step 3 to 5, stays there while the message is read, and
    // returns to 3.
    AL_OdekakeMenuWork w{};
    w.step = 3;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(AL_OdekakeMainStep(w, S(0, kConfirm)), kOdeWarnRefused);
        EXPECT_EQ(AL_OdekakeMainStep(w, Queued(true)), 0u);
        EXPECT_EQ(AL_OdekakeMainStep(w, Queued(false)), unsigned{kOdeWarnClose});
        EXPECT_EQ(w.step, 3);
        // A refusal must not raise leave, since that flag is what sends the bars away.
        EXPECT_EQ(w.leave, 0);
    }
}

TEST(OdekakeMenuSteps, TwoYesAnswersReleaseAndLeave) {
    AL_OdekakeMenuWork w{};
    w.screen = 1;
    w.step = 2;
    unsigned all = 0;
    // Traced from step 2: confirm gives 3, the first question 4, the message read 5, the open
    // window holds 5, yes gives 6, the second question 7, read 8, yes 9, the farewell words 10,
    // still being read holds 10, and read with a creature held ends in 18.
    const OdekakeScreenSense frames[] = {S(0, kConfirm), S(),           Queued(false), Answer(true, 1),
                                         Answer(false, 0), S(),         Queued(false), Answer(false, 0),
                                         S(),              Queued(true, true), Queued(false, true)};
    // Actions last for one call, so they are gathered here; the release and return bits both come
    // from the last frame.
    for (const OdekakeScreenSense& s : frames) all |= AL_OdekakeFarewellStep(w, s);
    EXPECT_EQ(w.step, 18);
    EXPECT_TRUE(all & kOdeRelease);
    EXPECT_TRUE(all & kOdeReturn);
    // The release path ends through kOdeReturn and does not pass the leaving steps 14 to 16, so
    // leave stays 0.
    EXPECT_EQ(w.leave, 0);
}

// The widgets find their menu through the global AL_OdekakeMenu, so the fixture points it at its
// own work and keeps that work alive until the tasks are gone.
class OdekakeMenuTaskTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        menu_ = AL_OdekakeMenuWork{};
        AL_OdekakeMenu = &menu_;
        MenuPress[0] = 0;
    }
    void TearDown() override {
        // Tasks go first, while the global still points at a live menu; the pointer is cleared
        // afterwards because menu_ ends with the fixture.
        TaskDeleteAll();
        AL_OdekakeMenu = nullptr;
        MenuPress[0] = 0;
        AL_OdekakeYesNoClose();
        TaskTest::TearDown();
    }
    AL_OdekakeMenuWork menu_{};
};

TEST_F(OdekakeMenuTaskTest, YesNoMovesWithoutWrapAndClosesOnConfirm) {
    AL_OdekakeYesNoOpen(80.0f, 240.0f, 120.0f);
    ASSERT_NE(AL_OdekakeYesNoTask, nullptr);
    EXPECT_EQ(AL_OdekakeYesNoCursor(), 0);
    // Starting on 1 makes the first press, down, a test of the lower end: a wrapping cursor would
    // go to 0.
    AL_OdekakeYesNoSetCursor(1);
    // The last two rows belong together: confirm closes the window with the cursor on 1, and an up
    // press after that no longer moves it. The answer therefore stays readable after closing,
    // which the farewell steps rely on.
    const struct {
        std::uint32_t press;
        int cursor, open;
    } frames[] = {{kDown, 1, 1}, {kUp, 0, 1}, {kUp, 0, 1}, {kDown, 1, 1}, {kConfirm, 1, 0}, {kUp, 1, 0}};
    for (const auto& f : frames) {
        MenuPress[0] = f.press;
        TaskRunAll();
        EXPECT_EQ(AL_OdekakeYesNoCursor(), f.cursor);
        EXPECT_EQ(AL_OdekakeYesNoIsOpen(), f.open);
    }
}

TEST_F(OdekakeMenuTaskTest, WidgetsAskForDeletionWithoutTheMenu) {
    AL_OdekakeTitleBarCreate(0, 650.0f, 66.0f);
    // Cleared after the bar is made, so the bar loses its menu while it is alive. It must be gone
    // after the two passes below.
    AL_OdekakeMenu = nullptr;
    TaskRunAll();
    TaskRunAll();
    EXPECT_EQ(tasktest::CountTasksNamed("LargeTitleBarExecutor"), 0);
}

// The tiles of a row are linked in a ring; ending them all at once (the
// stage's end) must not reach a tile already gone, and each one that goes
// first is unlinked from the ones left.
TEST_F(OdekakeMenuTaskTest, BackgroundTilesUnlinkAsTheyGo) {
    AL_OdekakeBGCreate();
    EXPECT_EQ(tasktest::CountTasksNamed("BGExecutor"), 25);
    Task* head = TaskLevelHeads[3];
    ASSERT_NE(head, nullptr);
    OdekakeWidget* first = AL_OdekakeWidgetOf(head);
    // Both neighbours are read before the deletion, because the widget belongs to the task being
    // deleted. Afterwards they must point at each other, which closes the ring over the gap.
    Task* right = first->right;
    Task* left = first->left;
    ASSERT_NE(right, nullptr);
    TaskDelete(head);
    EXPECT_EQ(AL_OdekakeWidgetOf(right)->left, left);
    EXPECT_EQ(AL_OdekakeWidgetOf(left)->right, right);
    // The remaining 24 tiles go in one sweep, starting from a ring that has already lost a member.
    TaskDeleteAll();
    EXPECT_EQ(tasktest::CountTasksNamed("BGExecutor"), 0);
}

// The outing keeps the stage's menu switch cleared: the background's making
// clears it and its tiles' end sets it; the farewell screen clears it at the
// end of each frame, the main screen when it closes its refusal.
TEST_F(OdekakeMenuTaskTest, TheOutingKeepsTheMenuSwitchCleared) {
    // Set first so that the clearing is visible; the same is done before each master call below.
    StageMenuSwitch = 1;
    AL_OdekakeBGCreate();
    EXPECT_EQ(StageMenuSwitch, 0);
    TaskDeleteAll();
    EXPECT_EQ(StageMenuSwitch, 1);
    Task* master = TaskCreateWithWork(kTaskEntity, 2, nullptr, "master");
    const struct {
        const char* what;
        int screen, step;
        std::int32_t after;
    } rows[] = {
        {"main screen waiting for input", 0, 3, 1},
        {"main screen closing its refusal", 0, 5, 0},
        {"farewell screen waiting", 1, 1, 0},
        {"farewell screen at input", 1, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        menu_ = AL_OdekakeMenuWork{};
        menu_.screen = r.screen;
        menu_.step = r.step;
        menu_.busy = 1;
        StageMenuSwitch = 1;
        // Called directly, so each row sees exactly one frame of the master. A 0 afterwards comes
        // from this call, and the first row's 1 shows that the main screen waiting for input
        // leaves the switch alone.
        AL_OdekakeMenuMaster(master);
        EXPECT_EQ(StageMenuSwitch, r.after);
    }
}

TEST(OdekakeWidgets, BarFollowsTheCursorAndIsChosenAtStepFour) {
    AL_OdekakeMenuWork menu{};
    OdekakeWidget bars[2]{};
    for (int i = 0; i < 2; ++i) {
        // A bar's kind is the cursor value that selects it: cursor 1 selects bars[1].
        bars[i].kind = static_cast<std::uint8_t>(i);
        bars[i].state = kOdeWidgetIdle;
    }
    menu.cursor = 1;
    for (int f = 0; f < 3; ++f)
        for (OdekakeWidget& b : bars) AL_OdekakeMenuBarStep(b, menu);
    EXPECT_EQ(bars[0].state, kOdeWidgetIdle);
    EXPECT_EQ(bars[1].state, kOdeWidgetSelected);
    EXPECT_FLOAT_EQ(bars[0].glow, 0.0f);
    EXPECT_GT(bars[1].glow, 0.0f); // growing from the frame after its selection
    const float glow = bars[1].glow;
    AL_OdekakeMenuBarStep(bars[1], menu);
    EXPECT_GT(bars[1].glow, glow);
    menu.cursor = 0;
    AL_OdekakeMenuBarStep(bars[1], menu);
    EXPECT_EQ(bars[1].state, kOdeWidgetIdle);
    // Bar 0 is still idle although the cursor has moved to it, so it gets two calls to reach the
    // chosen state.
    menu.step = 4;
    AL_OdekakeMenuBarStep(bars[0], menu);
    AL_OdekakeMenuBarStep(bars[0], menu);
    EXPECT_EQ(bars[0].state, kOdeWidgetChosen);
    // Cleared so that the 1 below must come from this call. Main step 6 waits while busy is set,
    // so the screen cannot change before the bar is done.
    menu.busy = 0;
    AL_OdekakeMenuBarStep(bars[0], menu);
    EXPECT_EQ(menu.busy, 1); // a chosen bar holds the screen
}

TEST(OdekakeWidgets, BarLeavesFromItsCurrentWidth) {
    AL_OdekakeMenuWork menu{};
    OdekakeWidget bar{};
    bar.delay = 38;
    bar.state = kOdeWidgetAppear;
    // Width grows by 20 a call, so three calls give 60 and the bar is caught in the middle of
    // appearing.
    for (int f = 0; f < 3; ++f) AL_OdekakeMenuBarStep(bar, menu);
    EXPECT_FLOAT_EQ(bar.width, 60.0f);
    menu.leave = 1;
    int frames = 0;
    // The step returns false on the call that ends the bar, and that call is not counted: 43
    // waiting frames and 3 shrinking ones make 46. The limit of 500 keeps a bar that does not end
    // from hanging the test.
    while (AL_OdekakeMenuBarStep(bar, menu) && frames < 500) {
        ++frames;
        EXPECT_LE(bar.width, 60.0f);
    }
    // The wait of 80 - 38 frames past the first, no alpha to lose, three
    // steps of 20 down to 0, and the frame that ends it.
    EXPECT_EQ(frames, (80 - 38 + 1) + 3);
    EXPECT_FLOAT_EQ(bar.width, 0.0f);
}

TEST(OdekakeWidgets, WindowAppearsRowsThenWidthThenAlpha) {
    AL_OdekakeMenuWork menu{};
    OdekakeWidget win{};
    win.delay = kWindowDelay;
    int frames = 0;
    while (win.state != kOdeWidgetIdle && frames < 500) {
        // Cleared before each call, so the window has to claim the screen anew on every frame of
        // its appearance.
        menu.busy = 0;
        AL_OdekakeWindowStep(win, menu);
        EXPECT_EQ(menu.busy, 1);
        ++frames;
    }
    // 22 frames of delay (the count must exceed 20), 9 rows, 11 widths of 20
    // to 204, 20 alpha steps of 0.05.
    EXPECT_EQ(frames, 22 + 9 + 11 + 20);
    EXPECT_EQ(win.rows, kWindowRows);
    EXPECT_FLOAT_EQ(win.width, kWindowWidth);
    menu.busy = 0;
    AL_OdekakeWindowStep(win, menu);
    EXPECT_EQ(menu.busy, 0); // idle leaves it alone
}

TEST(OdekakeWidgets, TitleBarSlidesInAndOut) {
    AL_OdekakeMenuWork menu{};
    OdekakeWidget bar{};
    bar.x = 650.0f;
    int frames = 0;
    while (bar.state != kOdeWidgetIdle && frames < 500) {
        AL_OdekakeTitleBarStep(bar, menu);
        ++frames;
    }
    // The bar stops on the first frame that has crossed the stop position, so it is compared as
    // less than and not as equal.
    EXPECT_LT(bar.x, kTitleStop);
    EXPECT_FLOAT_EQ(bar.alpha, 1.0f);
    EXPECT_FLOAT_EQ(bar.width, 1.0f);
    menu.leave = 1;
    frames = 0;
    while (AL_OdekakeTitleBarStep(bar, menu) && frames < 1000) ++frames;
    EXPECT_GT(bar.x, kTitleOff);
    // Tells a bar that ended by itself from a loop that ran into its limit.
    EXPECT_LT(frames, 1000);
}

struct TileCase {
    const char* name;
    float x, y;
    int screen;
    float alpha;
    float wantX, wantY, wantAlpha;
};
// One step moves x by -0.4 and y by +0.5, and changes alpha by 0.05, up on screen 0 and down on
// screen 1, held within 0 and 1. Landing exactly on an edge does not wrap; going past it shifts by
// 1150: x 0.3 becomes -0.1 and then 1149.9, y 479.6 becomes 480.1 and then -669.9.
const TileCase kTiles[] = {
    {"drifts", 100.0f, 100.0f, 0, 0.5f, 99.6f, 100.5f, 0.55f},
    {"at the left edge stays", 0.4f, 10.0f, 0, 1.0f, 0.0f, 10.5f, 1.0f},
    {"past the left edge wraps", 0.3f, 10.0f, 0, 1.0f, 0.3f - 0.4f + 1150.0f, 10.5f, 1.0f},
    {"at the bottom stays", 10.0f, 479.5f, 1, 0.5f, 9.6f, 480.0f, 0.45f},
    {"past the bottom wraps", 10.0f, 479.6f, 1, 0.02f, 9.6f, 480.1f - 1150.0f, 0.0f},
};

TEST(OdekakeWidgets, BackgroundTilesDriftAndWrap) {
    for (const TileCase& c : kTiles) {
        SCOPED_TRACE(c.name);
        OdekakeWidget t{};
        t.x = c.x;
        t.y = c.y;
        t.alpha = c.alpha;
        // The last two arguments are the edges the rows are built around, left at 0 and bottom at
        // 480.
        AL_OdekakeTileStep(t, c.screen, 0.0f, 480.0f);
        // Positions get a wider tolerance than alpha because neighbouring floats near 1150 are
        // already about 0.0001 apart.
        EXPECT_NEAR(t.x, c.wantX, 1e-3f);
        EXPECT_NEAR(t.y, c.wantY, 1e-3f);
        EXPECT_NEAR(t.alpha, c.wantAlpha, 1e-5f);
    }
}


// The parameter window's creature: made once the window stands, from the
// record the link holds; it is only shown, so its own switches for movement,
// collision and behaviours are off while drawing and the rest stay as a new
// creature's. The window's name is the record's name, not its first bytes.
class OdekakeParamWindowTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        menu_ = AL_OdekakeMenuWork{};
        AL_OdekakeMenu = &menu_;
        // The link pointer is a global shared with other tests, so the old value is kept and put
        // back in TearDown. The fixture's own link starts zeroed, with no creature pending.
        savedLink_ = AL_LinkWork;
        link_ = LinkManagerWork{};
        AL_LinkWork = &link_;
        std::memset(&record_, 0, sizeof record_);
        record_.bytes[0] = 0x21; // a first byte that would draw as a letter
        record_.bytes[1] = 0x22;
        const std::uint8_t name[] = {0x13, 0x0A, 0x11}; // three name-font letters
        // The name starts at byte 18 of the record, well apart from the two letter-like bytes at
        // the front; code that read the name from the start would find 0x21 instead of 0x13.
        std::memcpy(record_.bytes + 18, name, sizeof name);
        vobi::Set<std::uint8_t>(&record_, vobi::kType, 2);
    }
    void TearDown() override {
        // The window and its creature are deleted before the link and menu they use are taken
        // away.
        TaskDeleteAll();
        AL_LinkWork = savedLink_;
        AL_OdekakeMenu = nullptr;
        CreatureRig::TearDown();
    }
    // Steps the window's own exec until it has placed its creature.
    Task* OpenUntilPlaced(Task* window) {
        // Only the window is stepped, not the whole task list, and the loop stops on the frame the
        // creature appears. If none appears within 200 frames the result is null.
        for (int frame = 0; frame < 200 && !AL_OdekakeWidgetOf(window)->creature; ++frame) window->exec(window);
        return AL_OdekakeWidgetOf(window)->creature;
    }
    AL_OdekakeMenuWork menu_{};
    LinkManagerWork link_{};
    LinkManagerWork* savedLink_ = nullptr;
    VobiRecord record_{};
};

TEST_F(OdekakeParamWindowTest, TheShownCreatureOnlyStandsAndIsDrawn) {
    Task* window = AL_OdekakeParamWinCreate(320.0f, 240.0f);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(OpenUntilPlaced(window), nullptr) << "nothing held by the link, nothing shown";
    // The first call has used up its 200 frames, so the window already exists and has been stepped
    // when the record arrives; the second call carries on from there.
    link_.pending = &record_;
    Task* shown = OpenUntilPlaced(window);
    ASSERT_NE(shown, nullptr);
    // A normal creature from the same record serves as the reference, so the comparison does not
    // depend on a fixed flag value.
    Task* plain = Spawn({0.0f, 0.0f, 0.0f}, 0, &record_, 1);
    const VobiWork* s = AL_GetVobiWork(shown);
    const VobiWork* p = AL_GetVobiWork(plain);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(p, nullptr);
    for (std::uint32_t bit : {kVobiFlagMove, kVobiFlagCollide, kVobiFlagBehave}) {
        SCOPED_TRACE(bit);
        // Checked on the reference first: if a new creature did not have the bit, finding it clear
        // on the shown one would prove nothing.
        EXPECT_NE(p->flags & bit, 0u);
        EXPECT_EQ(s->flags & bit, 0u);
    }
    const std::uint32_t off = kVobiFlagMove | kVobiFlagCollide | kVobiFlagBehave;
    EXPECT_EQ(s->flags, p->flags & ~off) << "the creature's other switches stay";
    EXPECT_EQ(shown->entity->flags, plain->entity->flags) << "the entity's own flags are not the creature's switches";
}

TEST_F(OdekakeParamWindowTest, TheNameIsTheRecordsName) {
    const std::uint8_t* name = AL_OdekakeParamName(&record_);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(AL_MenuNameLength(name, false), 3);
    EXPECT_EQ(name[0], 0x13);
    EXPECT_EQ(name[2], 0x11);
    // Without a record there is no name, and the result is null rather than a pointer computed
    // from null.
    EXPECT_EQ(AL_OdekakeParamName(nullptr), nullptr);
}

} // namespace odekake_menu_test
