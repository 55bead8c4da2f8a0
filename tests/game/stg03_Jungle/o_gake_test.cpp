// The falling cliff: its range at creation, the trigger above it, the
// variant tables, the pieces' start delays, shaking, sinking and rest as
// moving land that carries its riders, the freeze, and a clean release.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/stg03_Jungle/o_gake.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/stage_kit/jungle/jungle_piece_fixture.h"

namespace o_gake_test {

class GakeTest : public junglepiecetest::JunglePieceTest {
protected:
    void SetUp() override {
        JunglePieceTest::SetUp();
        savedMission_ = MissionNumber;
        MissionNumber = 0;
        for (int k = 0; k < kGakePieces; ++k)
            Serve("stg03_gake" + std::to_string(k), LandNode(40.0f, {}, k == 0 ? 600.0f : 0.0f, {0, 0, 10.0f * k}));
    }
    void TearDown() override {
        MissionNumber = savedMission_;
        JunglePieceTest::TearDown();
    }
    // A cliff at (0, 100, 0), parameter 1 = trigger distance, created with
    // player 1 at the origin.
    Task* Cliff(float trigger, std::int32_t rotationX = 0) {
        PlayerAt(0, {});
        Task* t = Place(ObjectGake, {0.0f, 100.0f, 0.0f}, {trigger, 0, 0}, {rotationX, 0, 0}, kTaskEntity | kTaskWork3);
        Frame(); // the entry
        Frame(); // the pieces' set-up
        return t;
    }
    static Task* Piece(Task* cliff, int k) {
        Task* c = cliff->firstChild;
        for (int i = 0; i < k; ++i) c = c->next;
        return c;
    }
    std::uint8_t savedMission_ = 0;
};

TEST_F(GakeTest, ACliffBeyondFiveThousandDeletesItselfAtOnce) {
    PlayerAt(0, {0.0f, 0.0f, 5001.0f});
    Task* far = Place(ObjectGake, {}, {100, 0, 0}, {}, kTaskEntity | kTaskWork3);
    Frame(2); // marked for deletion, then deleted
    EXPECT_EQ(far->firstChild, nullptr);
    EXPECT_FALSE(Alive(far));
    EXPECT_EQ(DynamicLandCount, 0);
    PlayerAt(0, {0.0f, 0.0f, 4999.0f});
    Task* near = Place(ObjectGake, {}, {100, 0, 0}, {}, kTaskEntity | kTaskWork3);
    Frame();
    Frame();
    ASSERT_TRUE(Alive(near));
    EXPECT_EQ(near->setEntry->user, 1);
    EXPECT_EQ(DynamicLandCount, kGakePieces);
    for (int k = 0; k < kGakePieces; ++k) EXPECT_EQ(DynamicLandTable[k].flags, 0x08000001u) << k; // radius 40
}

TEST_F(GakeTest, VariantTablesFollowTheXRotationThenTheMission) {
    const struct {
        std::int32_t rotX;
        int mission;
        int table;
    } rows[] = {{0, 0, 0}, {0, 3, 0}, {0, 4, 1}, {0, 5, 0}, {1, 0, 2}, {1, 4, 2}, {2, 4, 1}, {3, 0, 2}};
    for (const auto& r : rows) {
        MissionNumber = static_cast<std::uint8_t>(r.mission);
        for (int k = 0; k < kGakePieces; ++k)
            EXPECT_EQ(&GakeRowFor(r.rotX, k), &GakePieceRows[r.table][k]) << r.rotX << " " << r.mission;
    }
    EXPECT_EQ(GakePieceRows[2][5].startDelay, 400);
    EXPECT_EQ(GakePieceRows[0][0].restingDrop, -1980.0f);
}

TEST_F(GakeTest, TheTriggerIsTheDistanceFromAPointAboveTheCliff) {
    Task* t = Cliff(-300.0f); // its absolute value counts
    PlayerAt(0, {0.0f, 100.0f + 520.0f + 301.0f, 0.0f});
    Frame(3);
    EXPECT_EQ(t->entity->action, 0);
    EXPECT_EQ(t->entity->counter, 0);
    PlayerAt(0, {0.0f, 100.0f + 520.0f + 299.0f, 0.0f});
    Frame();
    EXPECT_EQ(t->entity->action, 1);
    Frame(4);
    EXPECT_EQ(t->entity->counter, 4);
}

// The short variant: its last piece waits 400 frames, shakes for 90 in place,
// then sinks, faster each frame up to its speed, and rests at -180.
TEST_F(GakeTest, PiecesStartInTurnShakeSinkAndRestAsLand) {
    Task* cliff = Cliff(10000.0f, 1);
    ASSERT_EQ(cliff->entity->action, 1);
    Task* last = Piece(cliff, 5);
    GakeWork* w = GakeWorkOf(cliff);
    const GakePiece& p = w->piece[5];
    while (p.timer == 0 && cliff->entity->counter < 1000) Frame();
    EXPECT_EQ(cliff->entity->counter, 401);
    EXPECT_EQ(p.timer, 1);
    float largest = 0.0f;
    for (int i = 0; i < 89; ++i) {
        Frame();
        EXPECT_EQ(p.drop, 0.0f);
        largest = std::fmax(largest, std::fabs(p.wobble));
    }
    EXPECT_EQ(p.timer, 90);
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, 4.0f);
    // Sinking: the speed grows by 0.003 of the maximum a frame, up to it.
    Frame();
    EXPECT_FLOAT_EQ(p.drop, 0.0f);
    EXPECT_FLOAT_EQ(p.speed, 0.003f * -0.24f);
    EXPECT_LE(std::fabs(p.wobble), 0.18f);
    Frame();
    EXPECT_FLOAT_EQ(p.drop, 0.003f * -0.24f);
    const auto* w3 = static_cast<TaskWork3*>(last->work3);
    float y = w->land[5].pos[1];
    int frames = 0;
    while (!(cliff->entity->command & 0x20) && frames < 3000) {
        Frame();
        ++frames;
        EXPECT_GE(p.speed, -0.24f);
        EXPECT_FLOAT_EQ(w->land[5].pos[1], 100.0f + p.drop + p.wobble);
        EXPECT_FLOAT_EQ(w3->w[5].f, w->land[5].pos[1] - y);
        EXPECT_EQ(w3->w[12].f, w3->w[5].f);
        y = w->land[5].pos[1];
    }
    ASSERT_LT(frames, 3000);
    EXPECT_FLOAT_EQ(p.speed, -0.24f);
    EXPECT_EQ(p.drop, -180.0f);
    // At rest it stays land at its resting drop while the others go on.
    while (cliff->entity->command != kGakeAllResting && frames < 6000) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(cliff->entity->command, kGakeAllResting);
    Frame(20);
    EXPECT_EQ(p.drop, -180.0f);
    EXPECT_EQ(DynamicLandCount, kGakePieces);
    for (int k = 0; k < kGakePieces; ++k) EXPECT_EQ(w->piece[k].drop, GakePieceRows[2][k].restingDrop) << k;
}

TEST_F(GakeTest, FrozenTimeHoldsTheCliffAndItsPieces) {
    Task* cliff = Cliff(10000.0f);
    Frame(200);
    const GakeWork* w = GakeWorkOf(cliff);
    const GakePiece before = w->piece[0];
    const std::uint16_t counter = cliff->entity->counter;
    TimeStopMask = 2;
    Frame(10);
    EXPECT_EQ(cliff->entity->counter, counter);
    EXPECT_EQ(w->piece[0].timer, before.timer);
    EXPECT_EQ(w->piece[0].drop, before.drop);
    EXPECT_EQ(static_cast<TaskWork3*>(Piece(cliff, 0)->work3)->w[5].f, 0.0f);
}

TEST_F(GakeTest, APieceMarksPlayersWithinItsRadiusPlusThirtyTwo) {
    Task* cliff = Cliff(1.0f); // never triggered from below
    Task* piece = Piece(cliff, 2); // its node sits 20 along z
    const float y = GakeWorkOf(cliff)->land[2].pos[1];
    PlayerAt(0, {0.0f, y, 20.0f + 40.0f + 32.0f - 0.5f});
    Frame();
    EXPECT_TRUE(piece->entity->flags & 0x100);
    PlayerAt(0, {0.0f, y, 20.0f + 40.0f + 32.0f + 0.5f});
    Frame();
    EXPECT_FALSE(piece->entity->flags & 0x100);
}

TEST_F(GakeTest, DeletingTheCliffTakesItsPiecesOffTheLand) {
    Task* cliff = Cliff(10000.0f);
    Frame(300);
    ASSERT_EQ(DynamicLandCount, kGakePieces);
    TaskDelete(cliff);
    EXPECT_EQ(DynamicLandCount, 0);
}

} // namespace o_gake_test
