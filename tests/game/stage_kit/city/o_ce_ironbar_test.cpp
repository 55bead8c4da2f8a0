// The city chase's iron bar: the throw's arc worked by hand, the release
// window at its edges, the grab cooldown, and the flight camera's level,
// refused when the camera's stack is full while the throw still runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "port/app_shell.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/player.h"
#include "src/stage_kit/city/ce_path.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ce_ironbar.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_ironbar_test {

TEST(CeIronBarRules, TheThrowsArc) {
    // Bar at the origin, target (30, 10, 40): 50 across, apex 10 + 15 + 20 =
    // 45; up sqrt(2 x 45 / 0.5) = 13.416, down sqrt(2 x 35 / 0.5) = 11.832.
    CeBarThrow t = CeIronBarThrow({0.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 40.0f}, 0.5f);
    EXPECT_FLOAT_EQ(t.apex, 45.0f);
    EXPECT_EQ(t.rising, 13);
    EXPECT_EQ(t.falling, 11);
    EXPECT_EQ(t.total, 25);
    EXPECT_NEAR(t.velocity.x, 30.0f / 25.2486f, 1e-4f);
    EXPECT_NEAR(t.velocity.y, 13.4164f * 0.5f, 1e-4f);
    EXPECT_NEAR(t.velocity.z, 40.0f / 25.2486f, 1e-4f);
    // A target above the bar: the apex is 20 above the higher end.
    t = CeIronBarThrow({5.0f, 0.0f, 5.0f}, {5.0f, 100.0f, 5.0f}, 0.5f);
    EXPECT_FLOAT_EQ(t.apex, 120.0f);
    EXPECT_EQ(t.falling, 8); // sqrt(2 x 20 / 0.5) = 8.94
    // No gravity: no arc, no division by it.
    t = CeIronBarThrow({0.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 40.0f}, 0.0f);
    EXPECT_EQ(t.total, 0);
    EXPECT_EQ(t.velocity.x, 0.0f);
    EXPECT_FALSE(std::isnan(t.velocity.y));
}

TEST(CeIronBarRules, ReleaseWindowIsAThirdOfATurnAhead) {
    struct Row {
        std::int32_t d; // release - swing
        float speed;
        bool in;
    };
    const Row rows[] = {
        {0x5556, 1.0f, false}, {0x5557, 1.0f, true}, {0xAAAA, 1.0f, true}, {0xAAAB, 1.0f, false},
        {0x5557, 0.0f, true},  {0x0000, -1.0f, false}, {0x0001, -1.0f, true}, {0x5554, -1.0f, true},
        {0x5555, -1.0f, false},
    };
    for (const Row& r : rows) {
        const std::int32_t release = 0x12345;
        EXPECT_EQ(CeIronBarInWindow(release, release - r.d, r.speed), r.in) << std::hex << r.d << " " << r.speed;
    }
}

class CeIronBarPlay : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::memcpy(static_cast<void*>(saved_), static_cast<const void*>(CameraWorks), sizeof saved_);
        CameraWorks[0].top = CameraWorks[1].top = 0;
        StageOver = 0;
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        PlayerWorks[0]->physics.weight = 0.5f;
        // Bar 5 long, grab radius 5; target (30, 10, 40).
        bar_ = PlaceKept(CeIronBarEntry, {0.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 40.0f}, {4, 0, 2});
        Frame();
    }
    void TearDown() override {
        ObjectTest::TearDown();
        std::memcpy(static_cast<void*>(CameraWorks), static_cast<const void*>(saved_), sizeof saved_);
        std::memset(CeIronBarFlight, 0, sizeof CeIronBarFlight);
        StageOver = 0;
    }
    CeIronBarWork* Work() { return static_cast<CeIronBarWork*>(bar_->work2); }
    CameraWork saved_[2];
    Task* player_ = nullptr;
    Task* bar_ = nullptr;
};

TEST_F(CeIronBarPlay, EntrySetsUpTheThrow) {
    CeIronBarWork* w = Work();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->total, 25);
    EXPECT_EQ(w->cameraLevel, -1);
    EXPECT_EQ(w->heading, CeAngleOf(std::atan2(30.0f, 40.0f)));
    ASSERT_NE(bar_->entity->colli, nullptr);
    EXPECT_FLOAT_EQ(bar_->entity->colli->shapes[0].a, 5.0f);
    EXPECT_FLOAT_EQ(bar_->entity->colli->shapes[0].b, 5.0f);
}

TEST_F(CeIronBarPlay, TouchDuringTheCooldownOnlyRestartsIt) {
    bar_->entity->index = 7;
    Touch(bar_, player_);
    Frame();
    EXPECT_EQ(bar_->entity->action, kCeBarIdle);
    EXPECT_EQ(bar_->entity->index, 20);
    Frame();
    EXPECT_EQ(bar_->entity->index, 19) << "no touch: it counts down";
}

TEST_F(CeIronBarPlay, FlightCameraTakesTheLevelAboveTheTopOrIsRefused) {
    struct Case {
        const char* what;
        int top;
        int level; // held after the first flying frame
    };
    const Case cases[] = {{"free stack", 0, 15}, {"level 14 held", 14, 15}, {"level 15 held", 15, -1}};
    for (const Case& c : cases) {
        CameraWorks[0].top = c.top;
        CeIronBarWork* w = Work();
        w->cameraLevel = -1;
        w->player = 0;
        bar_->entity->action = kCeBarThrown;
        bar_->entity->counter = 0;
        bar_->entity->command = 0;
        w->swing = 0;
        player_->entity->pos = {0.0f, 0.0f, 0.0f};
        CeIronBarExec(bar_);
        EXPECT_EQ(w->cameraLevel, c.level) << c.what;
        EXPECT_EQ(bar_->entity->counter, 1) << c.what << ": the throw runs";
        // At swing 0 the body is turned half over: the hang of 5 points up.
        EXPECT_NEAR(player_->entity->pos.y, 5.0f, 0.01f) << c.what << ": placed from the throw point";
        // Landing: the player is let go and the camera level given back.
        bar_->entity->counter = static_cast<std::uint16_t>(w->total + 1);
        CeIronBarExec(bar_);
        EXPECT_EQ(bar_->entity->action, kCeBarIdle) << c.what;
        EXPECT_EQ(w->cameraLevel, -1) << c.what;
    }
}

// The highway's bar: the cooldown runs down while swinging, the thrown spin
// turns by its goal speed, a freeze stops a bar grabbed before it, the stage's
// end deletes it, and player 2 swings on a copy of his own.
class HwIronBarPlay : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::memcpy(static_cast<void*>(saved_), static_cast<const void*>(CameraWorks), sizeof saved_);
        CameraWorks[0].top = CameraWorks[1].top = 0;
        savedStage_ = StageNumber;
        StageNumber = 14;
        StageOver = 0;
        StageFrozen = 0;
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        PlayerWorks[0]->physics.weight = 0.5f;
    }
    void TearDown() override {
        ObjectTest::TearDown();
        std::memcpy(static_cast<void*>(CameraWorks), static_cast<const void*>(saved_), sizeof saved_);
        std::memset(CeIronBarFlight, 0, sizeof CeIronBarFlight);
        StageNumber = savedStage_;
        StageOver = 0;
        StageFrozen = 0;
    }
    Task* PlaceBar() {
        Task* bar = PlaceKept(CeIronBarEntry, {0.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 40.0f}, {4, 0, 2});
        Frame();
        return bar;
    }
    static CeIronBarWork* Work(Task* bar) { return static_cast<CeIronBarWork*>(bar->work2); }
    // A bar in flight, phase `phase`, at its first frame.
    static void Throwing(Task* bar, int phase, float speed) {
        CeIronBarWork* w = Work(bar);
        bar->entity->action = kCeBarThrown;
        bar->entity->command = static_cast<std::uint8_t>(phase);
        bar->entity->counter = 0;
        w->speed = speed;
        w->swing = 0;
        w->reversed = false;
        w->player = 0;
    }
    CameraWork saved_[2];
    int savedStage_ = 0;
    Task* player_ = nullptr;
};

TEST_F(HwIronBarPlay, CooldownRunsDownWhileSwinging) {
    Task* bar = PlaceBar();
    Touch(bar, player_);
    Frame();
    ASSERT_EQ(bar->entity->action, kCeBarSwinging);
    ASSERT_EQ(bar->entity->index, 20);
    // The window's sound waits for a cooldown of 0: it must run down.
    for (int k = 1; k <= 21; ++k) {
        CeIronBarExec(bar);
        if (bar->entity->action != kCeBarSwinging) break;
        EXPECT_EQ(bar->entity->index, k < 20 ? 20 - k : 0) << "swinging frame " << k;
    }
}

TEST_F(HwIronBarPlay, ThrownSpinTurnsByTheGoalSpeed) {
    struct Row {
        int stage, phase;
        float speed;
        std::int32_t swing; // after one flying frame
        float eased;
    };
    // Goal = min(|speed| + 0.8, 3.6 in phase 0, 36 in phase 1); the eased
    // speed = speed + (goal - speed) x 0.3. The highway turns by the goal
    // (1.8 x 182.04445 = 327.7); the city chase's bar by the eased speed.
    const Row rows[] = {
        {14, 0, 1.0f, 327, 1.24f},   {14, 0, 3.5f, 655, 3.53f}, // goal capped at 3.6: 655.4
        {14, 1, 10.0f, 1966, 10.24f}, {13, 0, 1.0f, 225, 1.24f},
        {28, 0, 1.0f, 327, 1.24f},    {28, 1, 10.0f, 1966, 10.24f}, // the tomb's bar also by the goal
    };
    Task* bar = PlaceBar();
    for (const Row& r : rows) {
        StageNumber = r.stage;
        Throwing(bar, r.phase, r.speed);
        CeIronBarExec(bar);
        EXPECT_EQ(Work(bar)->swing, r.swing) << "stage " << r.stage << " phase " << r.phase << " speed " << r.speed;
        EXPECT_NEAR(Work(bar)->speed, r.eased, 1e-5f) << "stage " << r.stage;
        CameraWorks[0].top = 0;
        Work(bar)->cameraLevel = -1;
    }
}

// The city chase's and the highway's bars shake the pad of the player who
// grabs them; the tomb's bar does not.
TEST_F(HwIronBarPlay, GrabShakesThePadExceptInTheTomb) {
    const auto saved = std::make_tuple(VibrationEnabled, CardStatus, DemoMode, PadPlayerPort[0], PadPortTable[0]);
    VibrationEnabled = 1;
    CardStatus = 0;
    DemoMode = 0;
    PadPlayerPort[0] = 0;
    PadPortTable[0] = 0;
    const struct {
        int stage;
        bool shakes;
    } rows[] = {{13, true}, {14, true}, {28, false}};
    for (const auto& r : rows) {
        StageNumber = r.stage;
        Task* bar = PlaceBar();
        if (VibTasks[0]) TaskDelete(VibTasks[0]);
        Touch(bar, player_);
        CeIronBarExec(bar);
        ASSERT_EQ(bar->entity->action, kCeBarSwinging) << r.stage;
        EXPECT_EQ(VibTasks[0] != nullptr, r.shakes) << "stage " << r.stage;
        TaskDelete(bar);
    }
    std::tie(VibrationEnabled, CardStatus, DemoMode, PadPlayerPort[0], PadPortTable[0]) = saved;
}

// A swinging player whose action turns to the let-go action is let go; in
// the tomb the swinging frame still runs on and places him at the hand point
// once more, elsewhere he is left where he is.
TEST_F(HwIronBarPlay, LetGoByActionRunsTheFrameOnOnlyInTheTomb) {
    const struct {
        int stage;
        bool placed;
    } rows[] = {{13, false}, {14, false}, {28, true}};
    for (const auto& r : rows) {
        StageNumber = r.stage;
        Task* bar = PlaceBar();
        Touch(bar, player_);
        CeIronBarExec(bar);
        ASSERT_EQ(bar->entity->action, kCeBarSwinging) << r.stage;
        player_->entity->pos = {100.0f, 100.0f, 100.0f};
        player_->entity->action = 15;
        CeIronBarExec(bar);
        EXPECT_EQ(bar->entity->action, kCeBarIdle) << r.stage;
        EXPECT_EQ(bar->entity->index, 19) << r.stage << ": 20, then counted down";
        const qzVector& p = player_->entity->pos;
        const float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (r.placed) EXPECT_LT(d, 20.0f) << "stage " << r.stage << ": at the hand point";
        else EXPECT_FLOAT_EQ(p.x, 100.0f) << "stage " << r.stage << ": left where he is";
        player_->entity->action = 0;
        TaskDelete(bar);
    }
}

// The landing frame lets the player go; the city chase's bar gives the
// flight camera's level back in that frame, the tomb's on the next one.
TEST_F(HwIronBarPlay, TheTombsBarKeepsTheCameraThroughTheLandingFrame) {
    const struct {
        int stage;
        std::int32_t levelAfterLanding;
    } rows[] = {{13, -1}, {28, 15}};
    Task* bar = PlaceBar();
    for (const auto& r : rows) {
        StageNumber = r.stage;
        CameraWorks[0].top = 0;
        Work(bar)->cameraLevel = -1;
        Throwing(bar, 0, 1.0f);
        CeIronBarExec(bar);
        ASSERT_EQ(Work(bar)->cameraLevel, 15) << r.stage;
        bar->entity->counter = static_cast<std::uint16_t>(Work(bar)->total + 1);
        CeIronBarExec(bar);
        ASSERT_EQ(bar->entity->action, kCeBarIdle) << r.stage;
        EXPECT_EQ(Work(bar)->cameraLevel, r.levelAfterLanding) << "stage " << r.stage << ": the landing frame";
        CeIronBarExec(bar);
        EXPECT_EQ(Work(bar)->cameraLevel, -1) << "stage " << r.stage << ": the frame after";
    }
}

TEST_F(HwIronBarPlay, FreezeStopsABarGrabbedBeforeIt) {
    Task* bar = PlaceBar();
    Touch(bar, player_);
    Frame();
    ASSERT_EQ(bar->entity->action, kCeBarSwinging);
    EXPECT_EQ(Work(bar)->freezeMark, 0) << "grabbed while not frozen";
    const std::int32_t at = Work(bar)->swing;
    StageFrozen = 1;
    CeIronBarExec(bar);
    EXPECT_EQ(Work(bar)->swing, at) << "grabbed before the freeze: it stands";
    EXPECT_EQ(bar->entity->action, kCeBarSwinging);
    // Grabbed during the freeze: it keeps swinging.
    Work(bar)->freezeMark = 1;
    CeIronBarExec(bar);
    EXPECT_NE(Work(bar)->swing, at);
    // The first frame out of the freeze clears the mark.
    StageFrozen = 0;
    CeIronBarExec(bar);
    EXPECT_EQ(Work(bar)->freezeMark, 0);
    // The city chase's bar knows no freeze.
    StageNumber = 13;
    StageFrozen = 1;
    const std::int32_t before = Work(bar)->swing;
    CeIronBarExec(bar);
    EXPECT_NE(Work(bar)->swing, before);
}

TEST_F(HwIronBarPlay, GrabDuringAFreezeIsMarked) {
    Task* bar = PlaceBar();
    StageFrozen = 1;
    Touch(bar, player_);
    CeIronBarExec(bar);
    ASSERT_EQ(bar->entity->action, kCeBarSwinging);
    EXPECT_EQ(Work(bar)->freezeMark, 1);
}

TEST_F(HwIronBarPlay, StageOverDeletesTheBar) {
    Task* bar = PlaceBar();
    Touch(bar, player_);
    Frame();
    ASSERT_EQ(bar->entity->action, kCeBarSwinging);
    StageOver = 1;
    Frame();
    EXPECT_FALSE(Alive(bar));
    EXPECT_EQ(TakeCommand(0), 15) << "the swinging player is let go";
    // Placed once the stage is over, a bar is never set up.
    Task* late = PlaceKept(CeIronBarEntry, {0.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 40.0f}, {4, 0, 2});
    Frame();
    EXPECT_EQ(late->work2, nullptr);
}

TEST_F(HwIronBarPlay, EachPlayerSwingsOnHisOwnBar) {
    Task* second = AddPlayer(1, 0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(second, nullptr);
    Task* bar = PlaceBar();
    Task* twin = bar->firstChild;
    ASSERT_NE(twin, nullptr) << "two-player play: a copy for player 2";
    Frame(); // the copy's own entry
    ASSERT_EQ(twin->exec, CeIronBarExec);
    EXPECT_EQ(Work(bar)->owner, 0);
    EXPECT_EQ(Work(twin)->owner, 1);
    EXPECT_EQ(twin->firstChild, nullptr) << "the copy makes no copy";
    EXPECT_EQ(twin->entity->counter, 0);
    // Player 2 on the placed bar and player 1 on the copy: no grab.
    Touch(bar, second);
    Touch(twin, player_);
    Frame();
    EXPECT_EQ(bar->entity->action, kCeBarIdle);
    EXPECT_EQ(twin->entity->action, kCeBarIdle);
    // Each on his own: both swing.
    bar->entity->index = twin->entity->index = 0;
    Touch(bar, player_);
    Touch(twin, second);
    Frame();
    EXPECT_EQ(bar->entity->action, kCeBarSwinging);
    EXPECT_EQ(twin->entity->action, kCeBarSwinging);
    EXPECT_EQ(Work(twin)->player, 1);
}

TEST_F(HwIronBarPlay, OnePlayerBarHasNoCopy) {
    Task* bar = PlaceBar();
    EXPECT_EQ(bar->firstChild, nullptr);
}

} // namespace o_ce_ironbar_test
