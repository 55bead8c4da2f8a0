// The dragonfly's turn step and track, its freeze, and the still
// decorations' set-up.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/stg03_Jungle/o_gf_dragonf.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "tests/game/object/object_fixture.h"

namespace dragonf_test {

TEST(DragonflyTrack, TheTurnStepFollowsSpeedAndRadius) {
    struct Case {
        float v, r;
        int step;
    };
    const Case cases[] = {
        {2.0f, 50.0f, 417},      // 2 / 314 x 360 x 182.04444 = 417.42
        {1.0f, 100.0f, 104},     // 1 / 628 x 65535.999 = 104.36
        {0.0f, 50.0f, 0},        // no speed: it stays at the start of its turn
        {-2.0f, 50.0f, -417},
        {1000.0f, 1.0f, 0x4000}, // within a quarter turn a frame
        {1.0f, 0.0f, 0x4000},    // no radius: the turn is made at once
        {0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragonflyTurnStep(c.v, c.r), c.step) << c.v << " " << c.r;
}

TEST(DragonflyTrack, AQuarterTurnAStraightRunAndATurnBackThenItStartsOver) {
    DragonflyWork w{};
    for (int i = 0; i < 39; ++i) DragonflyTrackStep(&w, 2.0f, 50.0f, 5.0f);
    EXPECT_EQ(w.heading, 39 * 417);
    EXPECT_EQ(w.straight, 0.0f);
    DragonflyTrackStep(&w, 2.0f, 50.0f, 5.0f); // passes 0x4000
    EXPECT_EQ(w.heading, 0x4000);
    EXPECT_EQ(w.straight, 2.0f);
    DragonflyTrackStep(&w, 2.0f, 50.0f, 5.0f);
    EXPECT_EQ(w.straight, 4.0f);
    DragonflyTrackStep(&w, 2.0f, 50.0f, 5.0f);
    EXPECT_EQ(w.straight, 5.0f); // held at the length
    EXPECT_EQ(w.heading, 0x4000);
    DragonflyTrackStep(&w, 2.0f, 50.0f, 5.0f);
    EXPECT_EQ(w.heading, 0x4000 + 417);
    // The turn back runs while the heading stays within 0x8000 - step.
    int frames = 1;
    while (w.straight != 0.0f && frames < 100) {
        EXPECT_LE(w.heading, 0x8000 - 417) << frames;
        DragonflyTrackStep(&w, 2.0f, 50.0f, 5.0f);
        ++frames;
    }
    EXPECT_EQ(w.heading, 0);
    // 0x4000 + 417 k + 417 > 0x8000 - 417 first for k = 38.
    EXPECT_EQ(frames, 39);
}

class DragonflyTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    }
    void TearDown() override {
        TimeStopMask = 0;
        ObjectTest::TearDown();
    }
    static float Distance(const Task* t, qzVector o) {
        const qzVector& p = t->entity->pos;
        return std::sqrt((p.x - o.x) * (p.x - o.x) + (p.y - o.y) * (p.y - o.y) + (p.z - o.z) * (p.z - o.z));
    }
};

TEST_F(DragonflyTest, ItCirclesItsOriginAtTheRadiusAndStopsInAFreeze) {
    const qzVector origin = {20.0f, 5.0f, -10.0f};
    // Radius 30, straight 40, speed 2, the track turned by 0x2000.
    Task* t = Place(ObjectDfly, origin, {30.0f, 40.0f, 2.0f}, {0, 0x2000, 0});
    Frame(); // the entry
    ASSERT_EQ(t->exec, DragonflyExec);
    EXPECT_NE(t->displaySorted, nullptr);
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_NEAR(Distance(t, origin), 30.0f, 1e-3f) << i;
    }
    TimeStopMask = 1;
    const qzVector held = t->entity->pos;
    Frame(3);
    EXPECT_EQ(t->entity->pos.x, held.x);
    EXPECT_EQ(t->entity->pos.z, held.z);
    TimeStopMask = 0;
    Frame();
    EXPECT_NE(t->entity->pos.x, held.x);
    TaskDelete(t);
}

TEST_F(DragonflyTest, WithoutSpeedItStaysAtTheStartOfItsTurn) {
    Task* t = Place(ObjectDfly, {0.0f, 0.0f, 0.0f}, {30.0f, 40.0f, 0.0f});
    Frame(2);
    const qzVector start = t->entity->pos;
    EXPECT_NEAR(Distance(t, {0.0f, 0.0f, 0.0f}), 30.0f, 1e-3f);
    Frame(20);
    EXPECT_EQ(t->entity->pos.x, start.x);
    EXPECT_EQ(t->entity->pos.z, start.z);
    TaskDelete(t);
}

TEST_F(DragonflyTest, DecorationsWaitInRangeAndGoOutOfIt) {
    for (TaskFunc entry : {::ObjectDfly, ::ObjectYaji, ::ObjectYaji2, ::ObjectTest}) {
        Task* near = Place(entry, {50.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f});
        Task* far = Place(entry, {5000.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f});
        Frame(2);
        EXPECT_TRUE(Alive(near));
        EXPECT_NE(near->display, nullptr);
        EXPECT_FALSE(Alive(far));
        TaskDelete(near);
    }
}

} // namespace dragonf_test
