// The kart course's layout from the demo pieces' rows: the chain of positions
// and yaws, the gates turned into the world, the lowest height, the
// decorations that the last twenty pieces never get, the piece buffer that a
// long list never overruns, and which pieces stay solid around a racer.
#include "tests/game/Cart/cart_fixture.h"

#include "platform/crt/crt_rand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cart_course_test {

using carttest::CartTest;
using carttest::Layout;

TEST_F(CartTest, OnePieceLiesAtTheOriginAndLowersNothing) {
    Layout({CART_PIECE_STRAIGHT});
    ASSERT_EQ(CartCourseData.pieceCount, 1);
    const CartCoursePiece& p = CartCourseData.pieces[0];
    EXPECT_EQ(p.pos.x, 0.0f);
    EXPECT_EQ(p.pos.y, 0.0f);
    EXPECT_EQ(p.pos.z, 0.0f);
    EXPECT_EQ(p.yaw, 0);
    // The search for the lowest height leaves out piece 0, so a course of one piece returns the
    // starting value of 100000.
    EXPECT_EQ(CartCourseLowestHeight(), 100000.0f);
    EXPECT_EQ(CartGateCount(), 2);
}

TEST_F(CartTest, PiecesChainByTheEndOffsetTurnedByThePreviousYaw) {
    // A straight, a right bend, a straight: the second straight starts at the
    // bend's end offset and runs 45 degrees to the right.
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_RIGHT, CART_PIECE_STRAIGHT, CART_PIECE_LEFT, CART_PIECE_STRAIGHT});
    struct Row {
        int piece;
        float x, z;
        int yaw;
    };
    // At 45 degrees sine and cosine are equal, so one factor serves both axes.
    const float s = std::sin(static_cast<float>(M_PI) / 4.0f);
    const float x2 = CART_BEND_END_X, z2 = CART_STRAIGHT_END_Z + CART_BEND_END_Z;
    // Yaw -0x2000 turns (0, 0, -400) to (400 s, 0, -400 s): to the right.
    const float x3 = x2 + 400.0f * s, z3 = z2 - 400.0f * s;
    // In numbers, the bend starts at z -400, piece 2 at (100, -650), piece 3 at about (382.8,
    // -932.8) and piece 4 at about (488.9, -1180.3). The left bend cancels the right one, so the
    // last yaw is 0 again.
    const Row rows[] = {
        {0, 0.0f, 0.0f, 0},
        {1, 0.0f, CART_STRAIGHT_END_Z, 0},
        {2, x2, z2, -CART_BEND_TURN},
        {3, x3, z3, -CART_BEND_TURN},
        // The left bend's end (-100, 0, -250) turned right by 45 degrees.
        {4, x3 + 150.0f * s, z3 - 350.0f * s, 0},
    };
    for (const Row& r : rows) {
        const CartCoursePiece& p = CartCourseData.pieces[r.piece];
        // Positions pass through sine and cosine and get a small tolerance; yaws are whole numbers
        // and must match exactly.
        EXPECT_NEAR(p.pos.x, r.x, 0.05f) << r.piece;
        EXPECT_NEAR(p.pos.z, r.z, 0.05f) << r.piece;
        EXPECT_EQ(p.yaw, r.yaw) << r.piece;
    }
}

TEST_F(CartTest, GatesAreTurnedByThePieceYawAndKnowTheirPiece) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_RIGHT, CART_PIECE_STRAIGHT});
    // Two gates a straight, two a bend.
    ASSERT_EQ(CartGateCount(), 6);
    const int pieceOf[6] = {0, 0, 1, 1, 2, 2};
    for (int g = 0; g < 6; ++g) EXPECT_EQ(CartGatePieceIndex(g), pieceOf[g]) << g;
    float x = 0.0f, z = 0.0f;
    // Gate 1 is the second gate of the unturned first straight, so its point is exact.
    ASSERT_TRUE(CartGatePoint(1, 0, &x, &z));
    EXPECT_EQ(x, -60.0f);
    EXPECT_EQ(z, -200.0f);
    // The third piece's first gate lane 3 (60, 0) turned 45 degrees right.
    const CartCoursePiece& p = CartCourseData.pieces[2];
    const float s = std::sin(static_cast<float>(M_PI) / 4.0f);
    // Gate 4 is the first gate of piece 2. Turned by -0x2000, (60, 0) becomes about (42.4, 42.4),
    // then the piece's position is added.
    ASSERT_TRUE(CartGatePoint(4, 3, &x, &z));
    EXPECT_NEAR(x, p.pos.x + 60.0f * s, 0.05f);
    EXPECT_NEAR(z, p.pos.z + 60.0f * s, 0.05f);
    // Gate 6 and lane 4 are each one past the end, and both are refused.
    EXPECT_FALSE(CartGatePoint(6, 0, &x, &z));
    EXPECT_FALSE(CartGatePoint(0, 4, &x, &z));
    EXPECT_EQ(CartGatePieceId(2), CART_PIECE_RIGHT);
    EXPECT_EQ(CartGatePieceId(-1), -1);
}

TEST_F(CartTest, GateTransformTable) {
    const CartGate gate = {{{-60, 0}, {-20, 0}, {20, 0}, {60, -200}}};
    // The gate is turned first and moved afterwards. At 0x4000 lane 3 becomes (-200, -60), then
    // (-190, -90); moving first would give (-230, -70).
    const qzVector at = {10.0f, 5.0f, -30.0f};
    struct Row {
        int yaw;
        float lane3x, lane3z;
    };
    // Positive yaw turns to the left: (60, -200) by a quarter turn is (-200, -60).
    const Row rows[] = {{0, 70.0f, -230.0f}, {0x4000, -190.0f, -90.0f}, {-0x4000, 210.0f, 30.0f}, {0x8000, -50.0f, 170.0f}};
    for (const Row& r : rows) {
        CartGate out{};
        CartGateTransform(r.yaw, &gate, &at, &out);
        EXPECT_NEAR(out.lane[3].x, r.lane3x, 0.01f) << r.yaw;
        EXPECT_NEAR(out.lane[3].z, r.lane3z, 0.01f) << r.yaw;
    }
}

TEST_F(CartTest, LowestHeightAndThePieceTheMiniCourseTurns) {
    // Pieces past the table's rows have no model, no gates and no offset.
    Layout({CART_PIECE_STRAIGHT, 200, CART_PIECE_STRAIGHT});
    EXPECT_EQ(CartCourseData.pieces[1].model, nullptr);
    // A piece without an offset leaves the chain where it was, so the next piece lies on the same
    // spot.
    EXPECT_EQ(CartCourseData.pieces[2].pos.z, CartCourseData.pieces[1].pos.z);
    EXPECT_EQ(CartGateCount(), 4);
    EXPECT_EQ(CartCourseLowestHeight(), 0.0f) << "pieces 1 and up lie at 0";

    std::vector<std::uint8_t> ids(130, CART_PIECE_STRAIGHT);
    // With the bend at 121, piece 122 is the first one that should carry its turn.
    ids[121] = CART_PIECE_RIGHT;
    Layout(ids, kCartCourseMini3);
    // On this course piece 122 gets yaw 1 in place of the bend's turn, and piece 123 carries it
    // on. The same list on kCartCourseMini2 below keeps the normal turn, so the exception belongs
    // to the course kind.
    EXPECT_EQ(CartCourseData.pieces[122].yaw, 1);
    EXPECT_EQ(CartCourseData.pieces[123].yaw, 1);
    Layout(ids, kCartCourseMini2);
    EXPECT_EQ(CartCourseData.pieces[122].yaw, -CART_BEND_TURN);
}

TEST_F(CartTest, TheLastTwentyPiecesGetNoDecorations) {
    // The decorations are drawn at random; a fixed seed makes the run repeatable, and the seed of
    // 1 at the end is the one a C runtime starts with.
    platform::crt::Srand(3);
    const std::vector<std::uint8_t> ids(60, CART_PIECE_STRAIGHT);
    Layout(ids);
    int decorated = 0;
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < kCartDecorationSlots; ++j) {
            const int v = CartCourseData.pieces[i].decoration[j];
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 4);
            if (j >= 2) {
                EXPECT_EQ(v, 0) << "the row has two slots";
            }
            // Sixty pieces less the last twenty leave indices 0 to 39 for decorations.
            if (i >= 40) {
                EXPECT_EQ(v, 0) << i;
            }
            if (v) ++decorated;
        }
    }
    // Forty pieces with two slots give 80 chances, so about 40 are expected; the limit of 10 is
    // loose enough not to hang on the exact sequence.
    EXPECT_GT(decorated, 10) << "about half the slots of the first forty pieces";
    platform::crt::Srand(1);
}

TEST_F(CartTest, APieceListLongerThanTheBufferIsCutBeforeItIsCopied) {
    struct Guarded {
        CartPieceBuffer buffer;
        // Lies behind the buffer and is larger than the excess of the 600 ids, at most 88 bytes,
        // so an overrun would land in it.
        std::uint8_t guard[256];
    } g;
    std::memset(g.guard, 0xAB, sizeof g.guard);
    const std::vector<std::uint8_t> longList(600, CART_PIECE_STRAIGHT);
    EXPECT_EQ(CartCoursePiecesCopy(&g.buffer, longList.data(), longList.size()), kCartPieceMax);
    for (std::uint8_t b : g.guard) ASSERT_EQ(b, 0xAB) << "copied past the buffer";

    struct Row {
        std::vector<std::uint8_t> list;
        int count;
    };
    // A list ends at the first 0xFF or at its given length, whichever comes first: {1, 1, 33,
    // 0xFF, 1} counts 3, and {1, 32} without an end mark counts 2.
    const Row rows[] = {
        {{1, 1, 33, 0xFF, 1}, 3}, {{}, 0}, {{0xFF}, 0}, {std::vector<std::uint8_t>(512, 1), 512}, {{1, 32}, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CartCoursePiecesCopy(&g.buffer, r.list.data(), r.list.size()), r.count);
        // A list shorter than the buffer is closed with 0xFF right after its last id. A full
        // buffer has no room for the mark, so its last entry is still a piece id.
        EXPECT_EQ(g.buffer.ids[std::min(r.count, kCartPieceMax - 1)], r.count < kCartPieceMax ? 0xFF : 1);
    }
    EXPECT_EQ(CartCoursePiecesCopy(&g.buffer, nullptr, 40), 0);
}

TEST_F(CartTest, BuiltInListsUsePiecesWithGatesAndCloseTheOpenCourses) {
    for (int kind = 0; kind < 5; ++kind) {
        const int n = CartCoursePiecesLoad(kind);
        ASSERT_GT(n, 5) << kind;
        ASSERT_LE(n, kCartPieceMax);
        Layout(std::vector<std::uint8_t>(CartPieceList.ids, CartPieceList.ids + n), kind);
        EXPECT_GE(CartGateCount(), n) << kind;
        // Kinds 0 and 1 are checked for their gates only; closing the loop is asked of kinds 2 to
        // 4.
        if (kind < 2) continue;
        // The last piece ends where the first begins.
        const CartCoursePiece& last = CartCourseData.pieces[n - 1];
        const qzVector end = last.id == CART_PIECE_STRAIGHT ? qzVector{0.0f, 0.0f, CART_STRAIGHT_END_Z}
                                                           : qzVector{CART_BEND_END_X, 0.0f, CART_BEND_END_Z};
        const float c = qzCosAng(last.yaw), s = qzSinAng(last.yaw);
        // Adds the last piece's end offset, turned by its yaw, to its position. The tolerance is
        // wide because rounding adds up along the whole chain.
        EXPECT_NEAR(last.pos.x + c * end.x + s * end.z, 0.0f, 1.0f) << kind;
        EXPECT_NEAR(last.pos.z - s * end.x + c * end.z, 0.0f, 1.0f) << kind;
        // The last yaw must be one bend to the left of the starting heading, so that a final right
        // bend brings it back to 0. The mask drops full turns collected on the way round.
        EXPECT_EQ((last.yaw - CART_BEND_TURN) & 0xFFFF, 0) << kind;
    }
}

TEST_F(CartTest, PiecesStaySolidAroundARacerAndAtBothEnds) {
    struct Row {
        int k, n, a;
        bool story, wanted;
    };
    // The rows sit on both sides of each edge. With n 100 and a 50, k is wanted at 4 but not 5, at
    // 40 but not 39, at 54 but not 55, and at 96 but not 95. In the story 70 is wanted and 69 is
    // not.
    const Row rows[] = {
        {4, 100, 50, false, true},   {5, 100, 50, false, false}, {39, 100, 50, false, false},
        {40, 100, 50, false, true},  {54, 100, 50, false, true}, {55, 100, 50, false, false},
        {95, 100, 50, false, false}, {96, 100, 50, false, true}, {70, 100, 50, true, true},
        {69, 100, 50, true, false},  {69, 100, 50, false, false},
    };
    for (const Row& r : rows) EXPECT_EQ(CartPieceWanted(r.k, r.n, r.a, r.story), r.wanted) << r.k << " " << r.story;
}

} // namespace cart_course_test
