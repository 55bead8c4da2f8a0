// The ghost train on a three-point track (kind 0): the walk along the track
// and its wraps, standing still at target speed 0, the reversal and the
// hidden train; and the terminal's turn and its choice of exit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/o_switch.h"
#include "src/stg05_pumpkin/o_pp_gstrain.h"
#include "src/stg05_pumpkin/o_pp_terminal.h"
#include "src/world/path.h"
#include "tests/game/object/object_fixture.h"

namespace train_test {

using objecttest::ObjectLandTest;

// Three points: 100 along x, 100 along z, and the closing side of 141.42.
const PathPoint0 kTrackPoints[3] = {{{0.0f, 0.0f, 0.0f}}, {{100.0f, 0.0f, 0.0f}}, {{100.0f, 0.0f, 100.0f}}};
const PathRecord kTrack = {0, 3, 341.42f, kTrackPoints, nullptr};

TEST(TrainPath, AdvancesAlongTheSegmentsAndWrapsPastEitherEnd) {
    struct Case {
        TrainBogie from;
        float distance;
        int index;
        float fraction;
        qzVector point;
        bool wrapped;
    };
    const Case cases[] = {
        {{0, 0.0f}, 50.0f, 0, 0.5f, {50.0f, 0.0f, 0.0f}, false},
        {{0, 0.0f}, 100.0f, 0, 1.0f, {100.0f, 0.0f, 0.0f}, false},  // the end of a segment is still in it
        {{0, 0.0f}, 100.5f, 1, 0.005f, {100.0f, 0.0f, 0.5f}, false},
        {{0, 0.5f}, 150.0f, 1, 1.0f, {100.0f, 0.0f, 100.0f}, false}, // exactly to a point: still segment 1
        {{2, 0.0f}, 141.5f, 0, 0.0008f, {0.08f, 0.0f, 0.0f}, true},  // past the last point
        {{0, 0.0f}, -10.0f, 2, 1.0f - 10.0f / 141.4214f, {7.071f, 0.0f, 7.071f}, true},
        {{1, 0.5f}, -40.0f, 1, 0.1f, {100.0f, 0.0f, 10.0f}, false},
        {{1, 0.5f}, 0.0f, 1, 0.5f, {100.0f, 0.0f, 50.0f}, false},
    };
    for (const Case& c : cases) {
        TrainTrackPoint out{};
        ASSERT_TRUE(TrainPathAdvance(&kTrack, c.from, c.distance, &out));
        const std::string where = std::to_string(c.from.index) + "+" + std::to_string(c.from.fraction) + " by " +
                                  std::to_string(c.distance);
        EXPECT_EQ(out.bogie.index, c.index) << where;
        EXPECT_NEAR(out.bogie.fraction, c.fraction, 1e-3f) << where;
        EXPECT_NEAR(out.point.x, c.point.x, 0.02f) << where;
        EXPECT_NEAR(out.point.z, c.point.z, 0.02f) << where;
        EXPECT_EQ(out.wrapped, c.wrapped) << where;
    }
}

TEST(TrainPath, OtherKindsAndShortOrFlatTracksAreNotFollowed) {
    TrainTrackPoint out{};
    const PathRecord angles = {1, 3, 341.42f, kTrackPoints, nullptr};
    EXPECT_FALSE(TrainPathAdvance(&angles, {0, 0.0f}, 10.0f, &out));
    const PathRecord one = {0, 1, 0.0f, kTrackPoints, nullptr};
    EXPECT_FALSE(TrainPathAdvance(&one, {0, 0.0f}, 10.0f, &out));
    EXPECT_FALSE(TrainPathAdvance(nullptr, {0, 0.0f}, 10.0f, &out));
    // All points in one place: the walk ends instead of looping for ever.
    const PathPoint0 same[3] = {};
    const PathRecord flat = {0, 3, 0.0f, same, nullptr};
    ASSERT_TRUE(TrainPathAdvance(&flat, {0, 0.0f}, 10.0f, &out));
    EXPECT_FALSE(std::isnan(out.bogie.fraction));
}

TEST(TrainStraight, WrapsByWholeSegments) {
    struct Case {
        TrainBogie from;
        float d;
        int index;
        float s;
        float z;
        bool wrapped;
    };
    const Case cases[] = {
        {{0, 0.0f}, 50.0f, 0, 50.0f, 0.0f, false},
        {{0, 90.0f}, 9.9f, 0, 99.9f, 49.9f, false},
        {{0, 90.0f}, 10.0f, 1, 0.0f, 50.0f, true},
        {{0, 5.0f}, -10.0f, -1, 95.0f, -55.0f, true},
    };
    for (const Case& c : cases) {
        const TrainTrackPoint out = TrainStraightAdvance(c.from, c.d, 100.0f);
        EXPECT_EQ(out.bogie.index, c.index) << c.from.fraction << " by " << c.d;
        EXPECT_NEAR(out.bogie.fraction, c.s, 1e-3f) << c.from.fraction << " by " << c.d;
        EXPECT_NEAR(out.point.z, c.z, 1e-3f) << c.from.fraction << " by " << c.d;
        EXPECT_EQ(out.wrapped, c.wrapped) << c.from.fraction << " by " << c.d;
    }
}

class TrainTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        TrainTracks[1] = &kTrack;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        TrainTracksForget();
        for (Task*& t : TrainTable) t = nullptr;
        SwitchStatesReset();
    }
    // A train on track 1 in world points.
    Task* Train(float scaleX, std::int32_t id = 0) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f}, {scaleX, 0.0f, 50.0f}, {0x11, 0, id},
                            kTaskEntity | kTaskWork3);
        if (t) ObjectGsTrain(t);
        return t;
    }
    static TrainWork* Work(Task* t) { return static_cast<TrainWork*>(t->work2); }
};

TEST_F(TrainTest, AtTargetSpeedZeroItStandsStill) {
    Task* t = Train(-2.0f);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->entity->mode, kTrainRunning);
    const qzVector start = Work(t)->mid;
    for (int i = 0; i < 100; ++i) GsTrainExec(t);
    EXPECT_EQ(Work(t)->speed, 0.0f);
    EXPECT_FLOAT_EQ(Work(t)->mid.x, start.x);
    EXPECT_FLOAT_EQ(Work(t)->mid.z, start.z);
}

TEST_F(TrainTest, AReversalStopsItThenItGathersSpeedByATenthAFrame) {
    Task* t = Train(1.0f); // target 3
    ASSERT_NE(t, nullptr);
    TrainWork* w = Work(t);
    int frames = 0;
    while (t->entity->scale.x == 1.0f && frames < 1000) {
        GsTrainExec(t);
        ++frames;
    }
    ASSERT_LT(frames, 1000) << "never reversed";
    EXPECT_FLOAT_EQ(t->entity->scale.x, -5.0f); // target -3
    // The speed was set to 0 at the reversal and moved by 0.1 in the same frame.
    EXPECT_NEAR(w->speed, -0.1f, 1e-6f);
    EXPECT_EQ(t->entity->counter, 2);
    GsTrainExec(t);
    EXPECT_NEAR(w->speed, -0.2f, 1e-6f);
    for (int i = 0; i < 27; ++i) GsTrainExec(t);
    EXPECT_NEAR(w->speed, -2.9f, 1e-4f);
    GsTrainExec(t);
    EXPECT_NEAR(w->speed, -3.0f, 1e-4f);
    GsTrainExec(t);
    EXPECT_EQ(w->speed, -3.0f); // within 0.1: takes the target exactly
}

TEST_F(TrainTest, AHiddenTrainAddsNoChildrenToTheListAndClearsItsLandFlag) {
    Task* t = Train(0.0f, 2); // a placed train with an id starts hidden
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entity->mode, kTrainHidden);
    EXPECT_EQ(t->entity->rot.z, 2);
    EXPECT_EQ(TrainFind(2), t);
    t->entity->flags |= 0x100;
    CollisionListsReset();
    GsTrainExec(t);
    EXPECT_EQ(t->entity->flags & 0x100, 0);
    EXPECT_EQ(CollisionLists.counts[4], 0);
    for (Task* c : Work(t)->children) {
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->entity->colli, nullptr);
    }
    // Once running its two children are listed.
    t->entity->mode = kTrainRunning;
    CollisionListsReset();
    GsTrainExec(t);
    EXPECT_EQ(CollisionLists.counts[4], 2);
    TaskDelete(t);
    EXPECT_EQ(TrainFind(2), nullptr);
}

TEST_F(TrainTest, ACollectedPieceIsForgottenNotTouched) {
    Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 50.0f}, {0x11, 0, 0}, kTaskEntity | kTaskWork3);
    ASSERT_NE(t, nullptr);
    ObjectGsTrain(t);
    TrainWork* w = Work(t);
    ASSERT_NE(w->piece, nullptr); // scale y 3: piece 2
    EXPECT_EQ(w->piece->entity->index, 2);
    GsTrainExec(t);
    EXPECT_EQ(w->piece->entity->mode, 4);
    EXPECT_FLOAT_EQ(w->piece->entity->scale.y, 10.0f);
    TaskDelete(w->piece); // collected
    GsTrainExec(t);        // under the sanitizers: no use of the gone task
    EXPECT_EQ(w->piece, nullptr);
    TaskDelete(t);
}

TEST(TerminalTurn, StepsOfAtMost273WithTheRemainderLast) {
    struct Case {
        std::int32_t from, to;
        std::int32_t next;
    };
    const Case cases[] = {
        {0, 272, 272}, {0, 273, 273}, {0, 274, 273}, {0, 1000, 273}, {1000, 0, 727},
        {0x4000, 0x4000, 0x4000}, {0xff00, 0x0010, 0xff00 + 0x110}, // across the wrap, the short way
        {0xff00, 0x0011, 0xff00 + 0x111}, {0xff00, 0x0012, 0xff00 + 273}, {0x0010, 0xfef0, 0x0010 - 273},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalTurn(c.from, c.to), c.next) << c.from << " to " << c.to;
    // 1000 units take four frames: 273, 273, 273, 181.
    std::int32_t a = 0;
    int frames = 0;
    while (a != 1000 && frames < 10) {
        a = TerminalTurn(a, 1000);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
}

TEST(TerminalSwitches, TheHighestExitOtherThanTheCurrentWins) {
    struct Case {
        int current;
        std::uint8_t s1, s2, s3;
        int chosen;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 2}, {2, 1, 0, 1, 0}, {0, 1, 1, 1, 2}, {1, 0, 1, 0, -1},
        {1, 0, 0, 0, -1}, {0, 2, 2, 2, -1}, // bit 1 alone is not "on"
    };
    for (const Case& c : cases) {
        SwitchStates[1] = c.s1, SwitchStates[2] = c.s2, SwitchStates[3] = c.s3;
        EXPECT_EQ(TerminalChosenExit(c.current), c.chosen) << c.current << ": " << int(c.s1) << int(c.s2) << int(c.s3);
    }
    SwitchStatesReset();
}

TEST(TrainFade, TheCarIsDrawnAtSevenTenthsOfItsOpacityAboveThreeTenths) {
    const struct {
        float opacity, drawn;
    } rows[] = {{1.0f, 1.0f},   {1.2f, 1.0f},      {0.999f, 0.9993f}, {0.5f, 0.65f},
                {0.001f, 0.3007f}, {0.0f, 0.0f}, {-0.1f, 0.0f}};
    for (const auto& r : rows) EXPECT_NEAR(GsTrainDrawOpacity(r.opacity), r.drawn, 1e-5f) << r.opacity;
}

// A player on the car is carried by the front point's travel and by the pitch
// sway, which swings that point about the body's pivot (4.5 up, 41 back).
TEST(TrainCarry, ThePitchSwayMovesTheFrontPointAboutTheBodyPivot) {
    // Without a change of pitch the carry is the front point's travel.
    const qzVector travel = TrainCarryShift({1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 3.0f}, {4.0f, 6.0f, -22.0f}, 0x1234,
                                            300, 300);
    EXPECT_NEAR(travel.x, 3.0f, 1e-4f);
    EXPECT_NEAR(travel.y, 4.0f, 1e-4f);
    EXPECT_NEAR(travel.z, 0.0f, 1e-4f);
    // Standing still, the front point 25 ahead of the middle sits at (0, -4.5,
    // 66) from the pivot; a quarter turn of pitch moves it by sqrt(2) x 66.153
    // within the car's upright plane (along z and y when the car faces z, along
    // x and y when it is turned a quarter).
    const float swing = std::sqrt(2.0f) * std::sqrt(4.5f * 4.5f + 66.0f * 66.0f);
    const qzVector ahead = TrainCarryShift({0.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 0.0f}, 0, 0,
                                           0x4000);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::sqrt(ahead.y * ahead.y + ahead.z * ahead.z), swing, 0.05f);
    const qzVector side = TrainCarryShift({25.0f, 0.0f, 0.0f}, {25.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0x4000,
                                          0x4000, 0);
    EXPECT_NEAR(side.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::sqrt(side.x * side.x + side.y * side.y), swing, 0.05f);
}

TEST(TrainSpin, TheSpinningPartTurns512AFrameAndWrapsAtAFullTurn) {
    const struct {
        std::uint32_t frame;
        std::int32_t angle;
    } rows[] = {{0, 0}, {1, 512}, {3, 1536}, {127, 65024}, {128, 0}, {129, 512}};
    for (const auto& r : rows) EXPECT_EQ(GsTrainSpinAngle(r.frame), r.angle) << r.frame;
}

} // namespace train_test
