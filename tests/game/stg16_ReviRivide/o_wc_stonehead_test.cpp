// The stone head's track: its ends by size and length, the start by the
// rotation byte, the hold at the ends, and the byte that keeps the head's
// place (a track without length saves 1 instead of dividing by zero), and
// the push that turns the holding player along the groove.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/stage_kit/sand/o_wc_stonehead.h"

namespace o_wc_stonehead_test {

// Along +z (angle 0): ends at z + 12 s +- H with H = 20 s (p2 + 1) - 10 s.
TEST(StoneHeadTrackTest, EndsBySizeAndLength) {
    struct Row {
        float s, p2, end0z, end1z;
    } const rows[] = {
        {1.0f, 0.0f, 72.0f, 52.0f},   // A 12, H 10
        {2.0f, 0.0f, 94.0f, 54.0f},   // A 24, H 20
        {1.0f, 1.0f, 92.0f, 32.0f},   // A 12, H 30
        {1.0f, -0.5f, 62.0f, 62.0f},  // H 0: both ends at A
    };
    for (const Row& r : rows) {
        const StoneHeadTrack t = StoneHeadTrackOf({100.0f, 7.0f, 50.0f}, 0, r.s, r.p2);
        EXPECT_FLOAT_EQ(t.end0.z, r.end0z) << r.s << " " << r.p2;
        EXPECT_FLOAT_EQ(t.end1.z, r.end1z) << r.s << " " << r.p2;
        EXPECT_FLOAT_EQ(t.end0.x, 100.0f);
        EXPECT_FLOAT_EQ(t.end0.y, 7.0f);
        EXPECT_FLOAT_EQ(t.span.z, r.end1z - r.end0z);
        EXPECT_EQ(t.span.y, 0.0f);
    }
}

TEST(StoneHeadTrackTest, RotationByteZeroAndFullStartAtTheEnds) {
    const StoneHeadTrack t = StoneHeadTrackOf({100.0f, 7.0f, 50.0f}, 0x4000, 1.0f, 0.0f); // along +x
    const qzVector a = StoneHeadPlaceOnTrack(t, 0), b = StoneHeadPlaceOnTrack(t, 255);
    EXPECT_FLOAT_EQ(a.x, t.end0.x);
    EXPECT_FLOAT_EQ(a.z, t.end0.z);
    EXPECT_FLOAT_EQ(b.x, t.end1.x);
    EXPECT_FLOAT_EQ(b.z, t.end1.z);
    EXPECT_FLOAT_EQ(a.y, 7.0f);
}

TEST(StoneHeadTrackTest, PushPastAnEndHoldsAtThatEnd) {
    const StoneHeadTrack t = StoneHeadTrackOf({0.0f, 0.0f, 0.0f}, 0, 1.0f, 0.0f); // z 22 to 2
    struct Row {
        qzVector in, out;
    } const rows[] = {
        {{3.0f, 9.0f, 30.0f}, {0.0f, 0.0f, 22.0f}}, // beyond end 0: all of end 0
        {{3.0f, 9.0f, 22.0f}, {0.0f, 0.0f, 22.0f}}, // on end 0
        {{-3.0f, 9.0f, 1.0f}, {0.0f, 0.0f, 2.0f}},  // beyond end 1
        {{-3.0f, 9.0f, 2.0f}, {0.0f, 0.0f, 2.0f}},
        {{3.0f, 9.0f, 12.0f}, {0.0f, 9.0f, 12.0f}}, // between: onto the groove, height kept
    };
    for (const Row& r : rows) {
        qzVector p = r.in;
        StoneHeadClampToTrack(t, &p);
        EXPECT_NEAR(p.x, r.out.x, 1e-5f) << r.in.z;
        EXPECT_FLOAT_EQ(p.y, r.out.y) << r.in.z;
        EXPECT_NEAR(p.z, r.out.z, 1e-5f) << r.in.z;
    }
}

TEST(StoneHeadTrackTest, SavedByteByShareOfTheTrack) {
    const StoneHeadTrack alongZ = StoneHeadTrackOf({0.0f, 0.0f, 0.0f}, 0, 1.0f, 0.0f);      // z 22 to 2
    const StoneHeadTrack alongX = StoneHeadTrackOf({0.0f, 0.0f, 0.0f}, 0x4000, 1.0f, 0.0f); // x 22 to 2
    struct Row {
        const StoneHeadTrack* track;
        float x, z;
        int expected;
    } const rows[] = {
        {&alongZ, 0.0f, 22.0f, 1},   // end 0 saves 1, never 0 (none saved)
        {&alongZ, 0.0f, 12.0f, 127}, // half way: trunc(127.5)
        {&alongZ, 0.0f, 2.0f, 255},
        {&alongZ, 0.0f, -5.0f, 255}, // past end 1: lowered to 255
        {&alongZ, 0.0f, 40.0f, 1},   // past end 0: raised to 1
        {&alongX, 12.0f, 0.0f, 127},
        {&alongX, 2.0f, 0.0f, 255},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StoneHeadSaveByte(*r.track, {r.x, 0.0f, r.z}), r.expected) << r.x << "," << r.z;
}

TEST(StoneHeadTrackTest, TrackWithoutLengthSavesOne) {
    const StoneHeadTrack t = StoneHeadTrackOf({10.0f, 0.0f, 10.0f}, 0x2000, 1.0f, -0.5f);
    ASSERT_EQ(t.end0.x, t.end1.x);
    ASSERT_EQ(t.end0.z, t.end1.z);
    EXPECT_EQ(StoneHeadSaveByte(t, t.end0), 1);
    EXPECT_EQ(StoneHeadSaveByte(t, {50.0f, 0.0f, -50.0f}), 1);
}

TEST(StoneHeadTrackTest, ReplacementRestoresThePlaceToOne255th) {
    const StoneHeadTrack t = StoneHeadTrackOf({-30.0f, 0.0f, 80.0f}, 0x1234, 1.5f, 2.0f);
    for (int b = 1; b <= 255; ++b) {
        const qzVector p = StoneHeadPlaceOnTrack(t, b);
        EXPECT_LE(std::abs(StoneHeadSaveByte(t, p) - b), 1) << b;
    }
}

TEST(StoneHeadTrackTest, CentreIsTwelveSizesBehindAlongTheGroove) {
    const qzVector c = StoneHeadCentre({5.0f, 3.0f, 5.0f}, 0, 2.0f);
    EXPECT_FLOAT_EQ(c.x, 5.0f);
    EXPECT_FLOAT_EQ(c.y, 3.0f);
    EXPECT_FLOAT_EQ(c.z, -19.0f);
}

} // namespace o_wc_stonehead_test

// --- The push ---

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/player/player.h"
#include "tests/game/object/object_fixture.h"

namespace o_wc_stonehead_test {

class StoneHeadPushTest : public objecttest::ObjectTest {
protected:
    // A head turned 45 degrees at (100, 20, 50) with its two shapes.
    Task* Head() {
        Task* t = PlaceKept(NullTaskFunc, {100.0f, 20.0f, 50.0f}, {}, {0, 0x2000, 0});
        if (!t) return nullptr;
        CollisionShape body{};
        body.kind = kShapeCylinder;
        body.a = 6.0f;
        body.b = 10.0f;
        CollisionInit(t, &body, 1, 4);
        return t;
    }
};

// The holder faces along the groove: 0x4000 - (0x2000 ^ 0x8000) = -0x6000, in
// his entity and in the yaw his turning aims at, and stands at the head plus
// (sin 45, 0, cos 45).
TEST_F(StoneHeadPushTest, TheHolderFacesAlongTheGrooveAndStandsAgainstTheHead) {
    Task* player = AddPlayer(0, 4, {90.0f, 20.0f, 40.0f});
    ASSERT_NE(player, nullptr);
    Task* head = Head();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(PlayerMoveWorks[0], nullptr);
    PlayerWorks[0]->carriedTask = head;
    PlayerEntities[0]->rot = {0, 0x1234, 0};
    PlayerMoveWorks[0]->wantedRotation.y = 0x1234;
    Touch(head, player);
    StoneHeadPushPlayer(head);
    EXPECT_EQ(PlayerEntities[0]->rot.y, -0x6000);
    EXPECT_EQ(PlayerMoveWorks[0]->wantedRotation.y, -0x6000) << "the turning keeps the new facing";
    EXPECT_NEAR(PlayerEntities[0]->pos.x, 100.70711f, 1e-3f);
    EXPECT_FLOAT_EQ(PlayerEntities[0]->pos.y, 20.0f);
    EXPECT_NEAR(PlayerEntities[0]->pos.z, 50.70711f, 1e-3f);
}

// A player whose work does not name the head is neither turned nor moved.
TEST_F(StoneHeadPushTest, AToucherNotHoldingTheHeadStaysAsHeWas) {
    Task* player = AddPlayer(0, 4, {90.0f, 20.0f, 40.0f});
    ASSERT_NE(player, nullptr);
    Task* head = Head();
    ASSERT_NE(head, nullptr);
    PlayerWorks[0]->carriedTask = nullptr;
    PlayerEntities[0]->rot = {0, 0x1234, 0};
    PlayerMoveWorks[0]->wantedRotation.y = 0x1234;
    Touch(head, player);
    StoneHeadPushPlayer(head);
    EXPECT_EQ(PlayerEntities[0]->rot.y, 0x1234);
    EXPECT_EQ(PlayerMoveWorks[0]->wantedRotation.y, 0x1234);
    EXPECT_FLOAT_EQ(PlayerEntities[0]->pos.x, 90.0f);
}

} // namespace o_wc_stonehead_test
