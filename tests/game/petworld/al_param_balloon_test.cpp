// The parameter balloon on the behaviour rig: the side it opens on, the
// gardens-only open of a held creature, one balloon at a time, the gauge
// stepping toward the record with level-ups and their jingle, the points
// counting up, leaving the screen and the close after a refresh.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_param_balloon.h"
#include "src/petworld/creature/vobi.h"

namespace al_param_balloon_test {

using creaturetest::BehaviorRig;

float g_screenX = 100.0f;
float ScreenXForTest(const float*) { return g_screenX; }

class BalloonTest : public BehaviorRig {
  protected:
    void SetUp() override {
        BehaviorRig::SetUp();
        savedProject_ = AL_BalloonScreenX;
        AL_BalloonScreenX = ScreenXForTest;
        g_screenX = 100.0f;
    }
    void TearDown() override {
        BehaviorRig::TearDown();
        AL_BalloonScreenX = savedProject_;
        AL_BalloonTask = nullptr;
    }
    AL_BalloonWork* Balloon() { return AL_GetBalloonWork(AL_BalloonTask); }
    // Opened and run until its contents are shown.
    AL_BalloonWork* OpenShown() {
        AL_BalloonOpen(task_);
        AL_BalloonWork* w = Balloon();
        for (int i = 0; i < 40 && w && w->state != 4; ++i)
            AL_BalloonExec(AL_BalloonTask);
        return w;
    }
    void SetRow(int i, int level, int progress, int points) {
        Record(task_)->bytes[vobi::kLevels + i] = static_cast<std::uint8_t>(level);
        Record(task_)->bytes[vobi::kProgress + i] = static_cast<std::uint8_t>(progress);
        SetAbility(i, points);
    }
    static int Level3Tasks() {
        int n = 0;
        if (Task* head = TaskLevelHeads[3]) {
            Task* t = head;
            do {
                ++n;
                t = t->next;
            } while (t != head);
        }
        return n;
    }
    float (*savedProject_)(const float*) = nullptr;
};

TEST_F(BalloonTest, ProgressShowsInTenthsRoundedHalfUp) {
    const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {5, 1}, {94, 9}, {95, 10}, {99, 10}};
    for (const auto& [progress, tenths] : cases)
        EXPECT_EQ(AL_BalloonTenths(progress), tenths) << progress;
}

TEST_F(BalloonTest, ItOpensOnTheSideAwayFromTheCreature) {
    struct Case {
        float screenX;
        int side;
        float x;
    };
    const Case cases[] = {{321.0f, 0, 120.0f}, {320.0f, 1, 520.0f}, {10.0f, 1, 520.0f}, {600.0f, 0, 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenX);
        g_screenX = c.screenX;
        SetRow(2, 3, 47, 1234);
        AL_BalloonOpen(task_);
        AL_BalloonWork* w = Balloon();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->side, c.side);
        EXPECT_EQ(w->x, c.x);
        EXPECT_EQ(w->targetX, c.x);
        EXPECT_EQ(w->y, 216.0f);
        EXPECT_EQ(w->owner, task_);
        EXPECT_EQ(w->rows[2].level, 3);
        EXPECT_EQ(w->rows[2].tenths, 5);
        EXPECT_EQ(w->rows[2].points, 1234);
    }
}

// A second balloon closes the first; closing another creature's does nothing.
TEST_F(BalloonTest, OneBalloonAtATime) {
    AL_BalloonOpen(task_);
    Task* first = AL_BalloonTask;
    Task* other = Spawn({5.0f, 0.0f, 0.0f});
    AL_BalloonOpen(other);
    ASSERT_NE(AL_BalloonTask, first);
    EXPECT_EQ(AL_GetBalloonWork(first)->state, 7) << "the old one closes";
    AL_BalloonClose(task_);
    EXPECT_NE(AL_BalloonTask, nullptr) << "not this creature's";
    AL_BalloonClose(other);
    EXPECT_EQ(AL_BalloonTask, nullptr);
    AL_BalloonOpen(other);
    AL_BalloonClose(nullptr);
    EXPECT_EQ(AL_BalloonTask, nullptr) << "a null task closes any";
}

TEST_F(BalloonTest, AHeldCreatureGetsABalloonOnTheLeftOnlyInAGarden) {
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {3, true}, {4, false}};
    for (const auto& [kind, opens] : cases) {
        SCOPED_TRACE(kind);
        AL_BalloonTask = nullptr;
        AL_CurrentKind() = AL_NextKind() = kind;
        g_screenX = 10.0f;
        AL_BalloonOpenHeld(task_);
        ASSERT_EQ(AL_BalloonTask != nullptr, opens);
        if (opens) {
            EXPECT_EQ(Balloon()->side, 0);
            EXPECT_EQ(Balloon()->x, 120.0f);
        }
    }
    AL_CurrentKind() = AL_NextKind() = 1;
}

// The frame grows a row a frame, the contents fade in, and after a close the
// contents fade out, the frame shrinks and the task ends.
TEST_F(BalloonTest, ItGrowsFadesInAndOutAndEnds) {
    AL_BalloonOpen(task_);
    Task* balloon = AL_BalloonTask;
    AL_BalloonWork* w = Balloon();
    AL_BalloonExec(balloon);
    EXPECT_EQ(w->state, 1);
    for (int i = 1; i <= 5; ++i) {
        AL_BalloonExec(balloon);
        EXPECT_EQ(w->rowsShown, i);
    }
    EXPECT_EQ(w->state, 3);
    int frames = 0;
    while (w->state == 3 && frames < 20) {
        AL_BalloonExec(balloon);
        ++frames;
    }
    // Ten steps of 0.1 pass 1.0 in single precision.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(w->open, 1.0f);
    AL_BalloonClose(task_);
    frames = 0;
    while (w->state == 7 && frames < 20) {
        AL_BalloonExec(balloon);
        ++frames;
    }
    EXPECT_EQ(w->open, 0.0f);
    for (int i = 4; i >= 0; --i) {
        AL_BalloonExec(balloon);
        EXPECT_EQ(w->rowsShown, i);
    }
    EXPECT_EQ(w->state, 10);
    const int before = Level3Tasks();
    AL_BalloonExec(balloon);
    EXPECT_EQ(Level3Tasks(), before - 1) << "the task ended";
}

// The gauge steps a tenth every 20 frames after a 60-frame wait; a full
// gauge rolls over into the next level only while the record's level is
// higher, with the jingle at most once in 240 frames.
TEST_F(BalloonTest, TheGaugeStepsTowardTheRecordAndLevelsUp) {
    SetRow(0, 2, 90, 100);
    AL_BalloonWork* w = OpenShown();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rows[0].tenths, 9);
    SetRow(0, 2, 95, 100);
    AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->refreshPending, 1);
    EXPECT_EQ(w->refreshTimer, 60);
    for (int i = 0; i < 59; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->rows[0].tenths, 9);
    AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->rows[0].tenths, 10);
    EXPECT_EQ(w->rows[0].level, 2) << "full, but the record's level is not higher";
    for (int i = 0; i < 20; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->refreshPending, 0);
    EXPECT_EQ(w->rows[0].level, 2);

    // Two levels up: two roll-overs, one jingle.
    SetRow(0, 4, 10, 500);
    SetRow(1, 1, 0, 0);
    int rolled = 0;
    for (int i = 0; i < 1000 && w->rows[0].level < 4; ++i) {
        const int before = w->rows[0].level;
        AL_BalloonExec(AL_BalloonTask);
        if (w->rows[0].level != before) {
            ++rolled;
            EXPECT_EQ(w->rows[0].tenths, 0);
            EXPECT_EQ(w->rows[0].countUp, 1);
            if (rolled == 1) {
                EXPECT_EQ(w->jingleTimer, 240);
            } else {
                EXPECT_LT(w->jingleTimer, 240) << "no second jingle within 240 frames";
            }
        }
    }
    EXPECT_EQ(rolled, 2);
    EXPECT_EQ(w->rows[0].gained, 500 - w->rows[0].points);
}

TEST_F(BalloonTest, PointsCountUpEvery8thFrameAndDropAtOnce) {
    SetRow(3, 1, 0, 40);
    AL_BalloonWork* w = OpenShown();
    SetAbility(3, 43);
    w->rows[3].countUp = 1;
    for (int i = 0; i < 6; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->rows[3].points, 40);
    AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->rows[3].points, 41) << "at the count of 8";
    SetAbility(3, 38);
    AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->rows[3].points, 40);
}

// After 100 frames the side is checked each frame: the panel moves away from
// the creature; a creature off the screen closes it.
TEST_F(BalloonTest, ItChangesSidesAndClosesWhenItsCreatureLeavesTheScreen) {
    g_screenX = 300.0f;
    AL_BalloonWork* w = OpenShown();
    ASSERT_EQ(w->side, 1);
    w->sideTimer = 0;
    g_screenX = 450.0f;
    for (int i = 0; i < 100; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->side, 1) << "not before 100 frames";
    AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->side, 0);
    EXPECT_EQ(w->targetX, 120.0f);
    EXPECT_EQ(w->sideTimer, 0);
    const float x = w->x;
    g_screenX = 190.0f;
    for (int i = 0; i < 101; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->side, 1);
    EXPECT_LT(w->x, 520.0f);
    EXPECT_NE(w->x, x) << "it moves 4% of the way a frame";
    g_screenX = -0.5f;
    for (int i = 0; i < 101; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->state, 7);
}

TEST_F(BalloonTest, ARefreshedBalloonClosesAfter181Frames) {
    AL_BalloonWork* w = OpenShown();
    Task* other = Spawn({5.0f, 0.0f, 0.0f});
    AL_BalloonRefresh(other);
    EXPECT_EQ(w->state, 4) << "another creature's refresh does nothing";
    AL_BalloonRefresh(task_);
    EXPECT_EQ(w->state, 6);
    for (int i = 0; i < 181; ++i)
        AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->state, 6);
    AL_BalloonExec(AL_BalloonTask);
    EXPECT_EQ(w->state, 7);
    EXPECT_EQ(AL_BalloonTask, nullptr);
}

// A creature whose task ends lets go of its balloons, the one shown and one
// still fading out: neither reads the creature or its record again.
TEST_F(BalloonTest, ACreatureThatEndsLeavesNoBalloonHoldingIt) {
    VobiRecord source{};
    source.bytes[vobi::kType] = 5;
    Task* owned = Spawn({5.0f, 0.0f, 0.0f}, 0, &source, 1);
    ASSERT_NE(owned, nullptr);
    AL_BalloonOpen(owned);
    Task* fading = AL_BalloonTask;
    AL_BalloonClose(owned);
    AL_BalloonOpen(task_);
    Task* others = AL_BalloonTask;
    AL_BalloonClose(task_);
    AL_BalloonOpen(owned);
    Task* shown = AL_BalloonTask;
    TaskDelete(owned);
    for (Task* b : {fading, shown}) {
        const AL_BalloonWork* w = AL_GetBalloonWork(b);
        EXPECT_EQ(w->owner, nullptr);
        EXPECT_EQ(w->record, nullptr);
        EXPECT_GE(w->state, 7);
    }
    EXPECT_EQ(AL_BalloonTask, nullptr);
    EXPECT_EQ(AL_GetBalloonWork(others)->owner, task_) << "another creature's balloon keeps it";
    // They fade out and shrink without their creature (up to their last state).
    for (Task* b : {fading, shown}) {
        for (int i = 0; i < 40 && AL_GetBalloonWork(b)->state != 10; ++i)
            AL_BalloonExec(b);
        EXPECT_EQ(AL_GetBalloonWork(b)->state, 10);
    }
}

} // namespace al_param_balloon_test
