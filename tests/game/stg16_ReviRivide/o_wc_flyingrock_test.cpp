// The canyon's flying rocks: the class of a new rock, the lift of each class,
// the speed cap, the fade above the wind, the wind's limits on rocks and
// pieces, the shatter (five pieces in one-player play, three in two-player
// play, carrying the rock's motion), the screen window of the events, and the
// draw's state put back after a fade.
#include <gtest/gtest.h>

#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/stage_draw_services.h"
#include "src/stage_kit/sand/o_wc_flyingrock.h"
#include "src/stage_kit/sand/o_wc_wind.h"
#include "tests/game/task_fixture.h"

namespace o_wc_flyingrock_test {

TEST(FlyingRockClassTest, ClassAndSizeByTheDraw) {
    struct Row {
        float u;
        int rockClass;
        // Each bound belongs to the class that begins there: 0.3999 is still class 5 and 0.4 is
        // class 4. Class 1 covers two sizes, 0.965 from 0.9 and 1.2 from 0.95.
        float size;
    } const rows[] = {
        {0.0f, 5, 0.25f},     {0.3999f, 5, 0.25f},  {0.4f, 4, 0.675f},  {0.6999f, 4, 0.675f},
        {0.7f, 3, 0.875f},    {0.8499f, 3, 0.875f}, {0.85f, 2, 0.925f}, {0.8999f, 2, 0.925f},
        {0.9f, 1, 0.965f},    {0.9499f, 1, 0.965f}, {0.95f, 1, 1.2f},   {0.9999f, 1, 1.2f},
    };
    for (const Row& r : rows) {
        // No class has a size of -1, so a call that left the size unwritten would show.
        float size = -1.0f;
        EXPECT_EQ(FlyingRockClassFor(r.u, &size), r.rockClass) << r.u;
        EXPECT_FLOAT_EQ(size, r.size) << r.u;
    }
}

TEST(FlyingRockClassTest, TheSmallestRisesFastest) {
    // Class 0 has no lift, which the fade test uses to hold a rock still. From class 1 to 5 the
    // lift grows from 0.02 to about 0.253.
    const float lifts[] = {0.0f, 0.02f, 0.05333f, 0.12f, 0.18667f, 0.25333f};
    for (int c = 0; c < kFlyingRockClasses; ++c) EXPECT_NEAR(FlyingRockLift(c), lifts[c], 1e-4f) << "class " << c;
}

class FlyingRockTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedTwo_ = TwoPlayerMode;
        savedFov_ = qzProjectionFov;
        TwoPlayerMode = 0;
        qzProjectionFov = 0x4000; // 90 degrees: 320 screen units a unit of x / depth
        // A fixed seed gives the same draws on each run, so the tests that depend on chance repeat
        // exactly.
        platform::crt::Srand(7);
        // The wind's own function does nothing, so rocks appear and move only when a test calls
        // for it.
        wind_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "TestWind");
        ASSERT_NE(wind_, nullptr);
        wind_->entity->pos = {0.0f, 0.0f, 0.0f};
        // The tests below rely on two of these sizes: rocks fade above the height of 700, and the
        // new rocks' circle is the 40 less 5.
        wind_->entity->scale = {80.0f, 700.0f, 40.0f};
        // The rocks hang on the wind's list, so they have to be freed when the wind's task is
        // deleted.
        wind_->destructor = FlyingRocksFreeAll;
    }
    void TearDown() override {
        TwoPlayerMode = savedTwo_;
        qzProjectionFov = savedFov_;
        platform::crt::Srand(1);
        TaskTest::TearDown();
    }
    FlyingRock* Spawn(float x, float y, float z) {
        const qzVector p = {x, y, z};
        return FlyingRockSpawn(&p, wind_);
    }
    // Rocks in the wind's list, and the pieces among them.
    int Listed(bool piecesOnly = false) const {
        int n = 0;
        // Walks the list itself, so that the tests can hold the result against the counts the wind
        // keeps.
        for (const FlyingRock* r = FlyingRockHead(wind_); r; r = r->next) n += !piecesOnly || r->piece;
        return n;
    }
    Task* wind_ = nullptr;

private:
    std::uint8_t savedTwo_ = 0;
    std::int32_t savedFov_ = 0;
};

TEST_F(FlyingRockTest, ASpawnedRockStartsAtThePointWithItsClassAndValidMatrices) {
    FlyingRock* rock = Spawn(10.0f, -40.0f, 5.0f);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(FlyingRockCount(wind_), 1);
    EXPECT_EQ(rock->wind, wind_);
    EXPECT_EQ(rock->alpha, 1.0f);
    EXPECT_EQ(rock->piece, 0);
    EXPECT_EQ(rock->matricesValid, 1);
    EXPECT_FLOAT_EQ(rock->velocity.y, 0.02f);
    EXPECT_GE(rock->rockClass, 1);
    EXPECT_LE(rock->rockClass, 5);
    // The matrix carries the position.
    EXPECT_FLOAT_EQ(rock->current->m[3], 10.0f);
    // The position stands in the fourth column of a matrix stored by rows: elements 3, 7 and 11.
    EXPECT_FLOAT_EQ(rock->current->m[7], -40.0f);
    EXPECT_FLOAT_EQ(rock->current->m[11], 5.0f);
    for (const float s : {rock->scale.x, rock->scale.y, rock->scale.z}) EXPECT_GT(s, 0.0f);
}

TEST_F(FlyingRockTest, SpeedIsCappedAboveOnlyAndTheLiftFollowsTheClass) {
    FlyingRock* rock = Spawn(0.0f, 0.0f, 0.0f);
    ASSERT_NE(rock, nullptr);
    for (int c = 1; c <= 5; ++c) {
        rock->rockClass = c;
        rock->piece = 1; // no events
        rock->velocity = {100.0f, 100.0f, -100.0f};
        rock->acceleration = {0.0f, 0.0f, 0.0f};
        rock->position = {0.0f, 0.0f, 0.0f};
        FlyingRockExec(rock);
        const float top = FlyingRockClassTable[c].maxSpeed;
        EXPECT_FLOAT_EQ(rock->velocity.x, top) << c;
        EXPECT_FLOAT_EQ(rock->velocity.y, top) << c;
        EXPECT_FLOAT_EQ(rock->velocity.z, -99.5f) << c << ": no lower bound";
        // The rock moved by the capped speed and not by 100, so the cap has to come before the
        // step of the position.
        EXPECT_FLOAT_EQ(rock->position.y, top) << c;
        // The acceleration was set to 0 before the call, so the lift found here was written by the
        // call.
        EXPECT_FLOAT_EQ(rock->acceleration.y, FlyingRockLift(c)) << c;
    }
    // The rock was counted as a whole one when it was spawned, so the flag is put back before the
    // wind's end frees it.
    rock->piece = 0;
}

TEST_F(FlyingRockTest, ARockFadesAboveTheWindAndGoesOnTheSixteenthFrame) {
    // At the wind's height exactly it does not fade.
    FlyingRock* rock = Spawn(0.0f, 700.0f, 0.0f);
    ASSERT_NE(rock, nullptr);
    rock->velocity = {0.0f, 0.0f, 0.0f};
    rock->rockClass = 0; // no lift, no events
    FlyingRockExec(rock);
    EXPECT_EQ(rock->alpha, 1.0f);
    rock->position.y = 700.5f;
    // Alpha loses about 1/15 a frame. After 15 frames only a rounding remainder is left, not below
    // 0, so the rock lives until the next call.
    for (int frame = 1; frame <= 15; ++frame) {
        FlyingRockExec(rock);
        ASSERT_EQ(FlyingRockCount(wind_), 1) << frame;
    }
    EXPECT_GE(rock->alpha, 0.0f);
    EXPECT_LT(rock->alpha, 0.001f);
    // This call frees the rock, so the pointer must not be used after it; the checks ask the wind
    // instead.
    FlyingRockExec(rock);
    EXPECT_EQ(FlyingRockCount(wind_), 0);
    EXPECT_EQ(FlyingRockHead(wind_), nullptr);
}

TEST_F(FlyingRockTest, TheWindStopsAddingAtOneHundredWholeRocks) {
    for (int i = 0; i < kFlyingRocksWholeMax; ++i) ASSERT_NE(Spawn(0.0f, 0.0f, 0.0f), nullptr) << i;
    EXPECT_EQ(Spawn(0.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(FlyingRockCount(wind_), kFlyingRocksWholeMax);
    EXPECT_EQ(Listed(), kFlyingRocksWholeMax);
    // Freeing one makes room again; the list holds what the count says.
    FlyingRockFree(FlyingRockHead(wind_)->next);
    EXPECT_EQ(Listed(), kFlyingRocksWholeMax - 1);
    EXPECT_NE(Spawn(0.0f, 0.0f, 0.0f), nullptr);
}

TEST_F(FlyingRockTest, AShatterMakesFivePiecesOfTheRowsAtTheRocksScaledFrame) {
    for (const bool two : {false, true}) {
        TwoPlayerMode = two ? 1 : 0;
        FlyingRock* rock = Spawn(100.0f, 50.0f, -20.0f);
        ASSERT_NE(rock, nullptr);
        rock->rockClass = 1;
        // Without rotation the matrix only scales and moves, so a piece stands at the rock's
        // position plus its row's offset times the scale, axis by axis.
        rock->rotation[0] = rock->rotation[1] = rock->rotation[2] = 0;
        rock->scale = {2.0f, 3.0f, 4.0f};
        // The class, rotation and scale were changed by hand, so the matrices have to be built
        // again before the shatter reads the rock's frame from them.
        FlyingRockMatrices(rock);
        // The frame before stood 1.0 lower in x: the pieces move on with it.
        *rock->previous = *rock->current;
        // One unit of travel in x between the two matrices is a speed of 1 a frame. The pieces
        // take between 0.8 and 1 of it, and none in y, where the matrices agree.
        rock->previous->m[3] -= 1.0f;
        FlyingRockShatter(rock);
        const int n = two ? 3 : 5;
        EXPECT_EQ(FlyingRockPieceCount(wind_), n) << two;
        EXPECT_EQ(Listed(true), n) << two;
        int seen = 0;
        for (const FlyingRock* p = FlyingRockHead(wind_); p; p = p->next) {
            if (!p->piece) continue;
            // Piece classes start at 1 and the table's rows at 0.
            const FlyingRockShatterRow& row = FlyingRockShatterTable[p->rockClass - 1];
            EXPECT_NEAR(p->position.x, 100.0f + 2.0f * row.offset.x, 1e-4f) << p->rockClass;
            EXPECT_NEAR(p->position.y, 50.0f + 3.0f * row.offset.y, 1e-4f) << p->rockClass;
            EXPECT_NEAR(p->position.z, -20.0f + 4.0f * row.offset.z, 1e-4f) << p->rockClass;
            EXPECT_GT(p->velocity.x, 0.8f) << p->rockClass;
            EXPECT_LE(p->velocity.x, 1.0f) << p->rockClass;
            EXPECT_FLOAT_EQ(p->velocity.y, 0.0f);
            EXPECT_FLOAT_EQ(p->acceleration.y, 0.1f);
            EXPECT_EQ(p->scale.y, 3.0f);
            seen |= 1 << p->rockClass;
        }
        // One bit for each class: 0x3E is classes 1 to 5, 0x0E is 1 to 3. With the piece count
        // above, this shows that no class came twice.
        EXPECT_EQ(seen, two ? 0x0E : 0x3E) << "the rows' classes";
        // The shatter leaves the rock itself in the list, so this frees it along with its pieces
        // before the next mode is tried.
        FlyingRocksFreeAll(wind_);
        EXPECT_EQ(FlyingRockCount(wind_), 0);
        EXPECT_EQ(FlyingRockPieceCount(wind_), 0);
    }
}

TEST_F(FlyingRockTest, RocksAndPiecesStayWithinTheirLimits) {
    // Whole rocks shattered again and again: pieces stop at 150, rocks at 250.
    for (int round = 0; round < 60; ++round) {
        FlyingRock* rock = Spawn(0.0f, 0.0f, 0.0f);
        if (!rock) break;
        FlyingRockShatter(rock);
        // The rock is freed in each round, so the whole rocks do not add up. At five pieces a
        // round the limit of 150 is met after 30 rounds, and the other 30 push against it.
        FlyingRockFree(rock);
        ASSERT_LE(FlyingRockPieceCount(wind_), kFlyingRockPiecesMax) << round;
        ASSERT_LE(FlyingRockCount(wind_), kFlyingRocksMax) << round;
    }
    EXPECT_EQ(FlyingRockPieceCount(wind_), kFlyingRockPiecesMax);
    EXPECT_EQ(Listed(true), kFlyingRockPiecesMax);
    // With the pieces full, a chip makes none.
    FlyingRock* rock = Spawn(0.0f, 0.0f, 0.0f);
    ASSERT_NE(rock, nullptr);
    FlyingRockChip(rock);
    EXPECT_EQ(FlyingRockPieceCount(wind_), kFlyingRockPiecesMax);
    // Whole rocks stop at 100 beside the pieces, 250 in all.
    while (Spawn(0.0f, 0.0f, 0.0f)) {}
    EXPECT_EQ(FlyingRockCount(wind_), kFlyingRocksMax);
    // Deleting the wind frees them all.
    TaskDelete(wind_);
    // The task is gone, so the fixture must not keep a pointer to it.
    wind_ = nullptr;
}

TEST_F(FlyingRockTest, AChipMakesOneSmallestPieceAndTheRockFliesOn) {
    FlyingRock* rock = Spawn(0.0f, 100.0f, 0.0f);
    ASSERT_NE(rock, nullptr);
    FlyingRockChip(rock);
    EXPECT_EQ(FlyingRockPieceCount(wind_), 1);
    EXPECT_EQ(FlyingRockCount(wind_), 2);
    // A new rock goes to the front of the list, so the head is the piece just made and not the
    // rock it came from.
    EXPECT_EQ(FlyingRockHead(wind_)->rockClass, 5);
    EXPECT_EQ(FlyingRockHead(wind_)->piece, 1);
}

TEST_F(FlyingRockTest, RocksBelowTheEventHeightOrOffScreenNeverShatter) {
    // The view is the identity: a rock at z -100 is on screen when above 35.
    struct Row {
        qzVector at;
        bool events;
    } const rows[] = {
        {{0.0f, 35.0f, -100.0f}, false}, // not above 35.0
        {{0.0f, 36.0f, -10.0f}, false},  // nearer than 15.0
        {{0.0f, 36.0f, 100.0f}, false},  // behind
        {{0.0f, 36.0f, -100.0f}, true},
    };
    for (const Row& r : rows) {
        int pieces = 0;
        // The events come by chance, so each place gets 400 tries with a fresh rock. One piece in
        // any of them is enough for the row that expects events; the others must give none.
        for (int i = 0; i < 400; ++i) {
            FlyingRock* rock = Spawn(0.0f, 0.0f, 0.0f);
            ASSERT_NE(rock, nullptr);
            // Class 0 has no events, so a class that can shatter is set.
            rock->rockClass = 1;
            // Standing still at the point for the frame.
            rock->velocity = {0.0f, 0.0f, 0.0f};
            rock->acceleration = {0.0f, 0.0f, 0.0f};
            rock->position = r.at;
            FlyingRockExec(rock);
            // The wind is asked, not the rock, as an exec can free the rock it runs.
            pieces += FlyingRockPieceCount(wind_);
            FlyingRocksFreeAll(wind_);
        }
        EXPECT_EQ(pieces > 0, r.events) << r.at.y << " " << r.at.z;
    }
}

TEST_F(FlyingRockTest, AFadedDrawPutsTheStateBack) {
    FlyingRock* rock = Spawn(0.0f, 0.0f, 0.0f);
    ASSERT_NE(rock, nullptr);
    // Below full alpha the draw has to change the render state, so this is the case where
    // something must be put back.
    rock->alpha = 0.5f;
    const std::uint32_t flags = qzControlFlags, w1 = RenderStateWords[1], w2 = RenderStateWords[2];
    FlyingRockDraw(rock);
    EXPECT_EQ(qzControlFlags, flags);
    EXPECT_EQ(RenderStateWords[1], w1);
    EXPECT_EQ(RenderStateWords[2], w2);
    for (const float c : ConstantColor) EXPECT_EQ(c, 0.0f);
}

TEST_F(FlyingRockTest, AKindZeroWindBlowsRocksBelowItsBaseAndAPlainWindNone) {
    struct Row {
        int kind;
        bool rocks;
    } const rows[] = {{0, true}, {1, false}};
    for (const Row& r : rows) {
        // The wind's kind is held in its x rotation.
        wind_->entity->rot.x = r.kind;
        wind_->entity->pos = {200.0f, 10.0f, 0.0f};
        // Called 50 times, as one call need not make a rock.
        for (int i = 0; i < 50; ++i) CanyonWindSpawnRock(wind_);
        EXPECT_EQ(FlyingRockCount(wind_) > 0, r.rocks) << r.kind;
        for (const FlyingRock* rock = FlyingRockHead(wind_); rock; rock = rock->next) {
            // New rocks start 40 below the wind's base: 10 - 40 is -30.
            EXPECT_FLOAT_EQ(rock->position.y, -30.0f);
            const float dx = rock->position.x - 200.0f, dz = rock->position.z;
            // Compared as squares to spare the root; the 0.01 allows for rounding at the rim.
            EXPECT_LE(dx * dx + dz * dz, 35.0f * 35.0f + 0.01f) << "within the top radius less 5";
        }
        FlyingRocksFreeAll(wind_);
    }
}

} // namespace o_wc_flyingrock_test
