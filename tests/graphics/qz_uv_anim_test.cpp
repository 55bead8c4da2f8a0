// Texture-coordinate animation of a chunk model's polygon words, and the
// matrix and direction to angle conversions.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/arena/low_arena.h"

namespace {

// A model whose polygon words, keys, word table and durations live in the low
// arena, as the game's data does. Three keys of one list of two elements at
// words 2-3 and 5-6; one word-table entry at word 8.
class UvAnimTest : public testing::Test {
  protected:
    // The arena is set up before the first LowCalloc. One zeroed 256-byte block holds the polygon
    // words at 0, the keys at 64, the word table at 128 and the durations at 160, so a longer key
    // list must still end before byte 128. Because the words start at zero, an untouched element
    // reads as (0, 0).
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        block_ = static_cast<std::uint8_t*>(platform::LowCalloc(1, 256));
        ASSERT_NE(block_, nullptr);
        words_ = reinterpret_cast<std::uint16_t*>(block_);
        auto* keys = reinterpret_cast<std::int16_t*>(block_ + 64);
        // After the four leading values come the u, v pairs, two per key: key 0 is (0, 0) (10,
        // 20), key 1 is (100, 200) (110, 220), key 2 is (200, 400) (210, 420). The expected
        // coordinates in the tests are these values, blends of them, or key 0 plus an offset.
        const std::int16_t keyData[] = {1, 3, 0, 2, 0, 0, 10, 20, 100, 200, 110, 220, 200, 400, 210, 420};
        std::memcpy(keys, keyData, sizeof keyData);
        auto* table = reinterpret_cast<std::int16_t*>(block_ + 128);
        // One entry: word 8 counts up from 100 over 3 steps, giving 100, 101, 102.
        const std::int16_t tableData[] = {1, 8, 100, 3};
        std::memcpy(table, tableData, sizeof tableData);
        durations_ = reinterpret_cast<float*>(block_ + 160);
        durations_[0] = 1.0f;
        durations_[1] = 3.0f;
        model_ = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
        model_->plist = words_;
        anim_ = {};
        anim_.divisor = 1;
        anim_.keys = keys;
        QXVGeometryCacheClear();
    }
    // The cache is cleared while the model still exists. Models are looked up by address, and a
    // later test may be handed the same address again.
    void TearDown() override {
        QXVGeometryCacheClear();
        platform::LowFree(model_);
        platform::LowFree(block_);
    }

    // The word table is attached here and not in SetUp, so the key tests run with a null words
    // pointer.
    void Words(int t) {
        anim_.words = reinterpret_cast<const std::int16_t*>(block_ + 128);
        MeshFrameWordsApply(&anim_, model_, t);
    }
    // u and v of element j.
    std::pair<int, int> Element(int j) const { return {words_[2 + 3 * j], words_[3 + 3 * j]}; }

    std::uint8_t* block_ = nullptr;
    std::uint16_t* words_ = nullptr;
    float* durations_ = nullptr;
    qzChunkModel* model_ = nullptr;
    MeshFrameAnim anim_;
};

TEST_F(UvAnimTest, KeysFollowThePhase) {
    struct Case {
        const char* name;
        std::uint32_t flags, period, divisor;
        int time;
        std::pair<int, int> first, second;
    };
    // With three keys the key position is phase / period * 2. Looping at time 1 of 4 gives 0.5,
    // halfway from key 0 to key 1: (50, 100). Ping-pong runs back after the period, so time 15 of
    // 10 counts as 5, position 1, which is key 1. A divisor of 2 turns time 20 into 10, the last
    // key.
    const Case cases[] = {
        {"ping-pong start", kMeshFramePingPong, 10, 1, 0, {0, 0}, {10, 20}},
        {"ping-pong reaches the last key", kMeshFramePingPong, 10, 1, 10, {200, 400}, {210, 420}},
        {"ping-pong on the way back", kMeshFramePingPong, 10, 1, 15, {100, 200}, {110, 220}},
        {"ping-pong back at the first", kMeshFramePingPong, 10, 1, 20, {0, 0}, {10, 20}},
        {"time divided", kMeshFramePingPong, 10, 2, 20, {200, 400}, {210, 420}},
        {"looping, between keys", 0, 4, 1, 1, {50, 100}, {60, 120}},
        {"looping wraps", 0, 4, 1, 4, {0, 0}, {10, 20}},
        {"step mode holds a key", kMeshFrameStep, 10, 1, 5, {100, 200}, {110, 220}},
        {"step mode at the end of a ping-pong", kMeshFrameStep | kMeshFramePingPong, 10, 1, 10, {200, 400}, {210, 420}},
    };
    for (const Case& c : cases) {
        anim_.flags = c.flags;
        anim_.period = c.period;
        anim_.divisor = c.divisor;
        MeshFrameAnimApply(model_, c.time, &anim_);
        EXPECT_EQ(Element(0), c.first) << c.name;
        EXPECT_EQ(Element(1), c.second) << c.name;
    }
    // Applying keys also enters the model in the CPU transform set; the test without keys checks
    // the opposite.
    EXPECT_TRUE(QXVCpuTransformSetHas(model_));
}

TEST_F(UvAnimTest, DurationsSpaceTheKeys) {
    // The animation keeps the pointer, so the later edits of durations_ take effect without
    // setting it again.
    anim_.durations = durations_;
    MeshFrameKeysApplyTimed(model_, &anim_, 2.0f);  // 2 - (4 - 2) / 3 = 1.333: a third past key 1
    // Key 1 plus a third of the way to key 2 is u 133.3 and v 266.7. The stored words drop the
    // fraction, so v is 266 and not 267.
    EXPECT_EQ(Element(0), std::make_pair(133, 266));
    MeshFrameKeysApplyTimed(model_, &anim_, 0.5f);  // inside the first gap
    EXPECT_EQ(Element(0), std::make_pair(50, 100));
    MeshFrameKeysApplyTimed(model_, &anim_, 9.0f);  // clamped to key position 2
    // The limit of 2 applies to the time before the durations are used, so 9 gives the same 1.333
    // as the first call and not the last key.
    EXPECT_EQ(Element(0), std::make_pair(133, 266));
    // Past every gap the position is the sum of the durations: key 1 exactly.
    durations_[0] = 0.5f;
    durations_[1] = 0.5f;
    MeshFrameKeysApplyTimed(model_, &anim_, 1.5f);
    EXPECT_EQ(Element(1), std::make_pair(110, 220));
}

TEST_F(UvAnimTest, ScrollMovesKeyZeroWithWrapAround) {
    anim_.flags = kMeshFrameScroll;
    // The high half is the u step per frame and the low half the v step: at frame 2 the offset is
    // (6, 10), added to both elements of key 0.
    anim_.period = 3u << 16 | 5u;
    MeshFrameAnimApply(model_, 2, &anim_);
    EXPECT_EQ(Element(0), std::make_pair(6, 10));
    EXPECT_EQ(Element(1), std::make_pair(16, 30));
    MeshFrameAnimApply(model_, 513, &anim_);  // the scroll repeats every 512 frames
    EXPECT_EQ(Element(0), std::make_pair(3, 5));
    // Offsets are added to key 0, not to the current words: u becomes 0 - 1 and not 3 - 1. The
    // words are unsigned 16-bit, so -1 reads back as 0xFFFF and -30 as 0xFFE2.
    MeshFrameOffsetsApply(&anim_, model_, -1, -30);
    EXPECT_EQ(Element(0), std::make_pair(0xFFFF, 0xFFE2));
}

TEST_F(UvAnimTest, WordTableStepsThroughItsPeriod) {
    struct Case {
        std::uint32_t flags;
        int t, word;
    };
    // Looping takes t modulo 3, so t 4 gives 101. Ping-pong repeats after 6 steps and shows each
    // end twice: 100, 101, 102, 102, 101, 100, then 100 again at t 6.
    const Case cases[] = {{0, 4, 101}, {0, 2, 102}, {kMeshFramePingPong, 3, 102},
                          {kMeshFramePingPong, 4, 101}, {kMeshFramePingPong, 5, 100}, {kMeshFramePingPong, 6, 100}};
    for (const Case& c : cases) {
        anim_.flags = c.flags;
        Words(c.t);
        EXPECT_EQ(words_[8], c.word) << c.flags << " t " << c.t;
    }
}

TEST_F(UvAnimTest, NothingToAnimateLeavesTheModelAlone) {
    anim_.keys = nullptr;
    MeshFrameAnimApply(model_, 7, &anim_);
    EXPECT_FALSE(QXVCpuTransformSetHas(model_));
    EXPECT_EQ(Element(0), std::make_pair(0, 0));
}

TEST(AngleOperations, LerpTakesTheShorterWay) {
    struct Case {
        std::int32_t a, b;
        float wa, wb;
        std::int32_t result;
    };
    // When the angles lie more than half a turn (0x8000) apart, a is moved by a whole turn and b
    // stays. 0x1000 becomes 0x11000, and its mean with 0xF000 is 0x10000; 0x9000 becomes -0x7000,
    // and its mean with 0 is -0x3800. The result is not reduced to 16 bits. Weights are relative:
    // 1 and 3 put the result three quarters of the way to b.
    const Case cases[] = {{0x1000, 0xF000, 1, 1, 0x10000}, {0x4000, 0, 1, 1, 0x2000}, {0, 0x4000, 1, 3, 0x3000},
                          {0x9000, 0, 1, 1, -0x3800}};
    for (const Case& c : cases) EXPECT_EQ(AngleLerp(c.a, c.b, c.wa, c.wb), c.result) << c.a << " " << c.b;
}

TEST(AngleOperations, DirectionsToAngles) {
    struct Case {
        float dx, dy, dz;
        std::int32_t x, y;
    };
    // +Z is angle zero, +X is a quarter turn of y, and an upward direction gives a negative x. The
    // input need not be of unit length: (-2, -2, 0) falls 2 over a horizontal 2, hence 45 degrees
    // or 0x2000.
    const Case cases[] = {{0, 0, 1, 0, 0}, {1, 0, 0, 0, 0x4000}, {0, 1, 1, -0x2000, 0},
                          {0, 0, -1, 0, 0x8000}, {-2, -2, 0, 0x2000, -0x4000}};
    for (const Case& c : cases) {
        // 99 lies outside the tolerance for the listed angles, so an output left unwritten fails
        // the comparison.
        std::int32_t x = 99, y = 99;
        DirToAngles(&x, c.dx, c.dy, c.dz, &y);
        // Compared as 16-bit angles: a whole turn more or less is the same angle.
        EXPECT_NEAR(static_cast<std::int16_t>(x - c.x), 0, 1) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_NEAR(static_cast<std::int16_t>(y - c.y), 0, 1) << c.dx << " " << c.dy << " " << c.dz;
    }
}

TEST(AngleOperations, MatricesGiveBackTheirAngles) {
    // Three different angles, all under a quarter turn: swapped outputs show up, and each rotation
    // has a single reading.
    const std::int32_t x = 0x0C00, y = 0x1800, z = 0x0900;
    qzMatrix m;
    std::int32_t ox, oy, oz;
    struct Order {
        void (*convert)(const qzMatrix*, std::int32_t*, std::int32_t*, std::int32_t*);
        char first, second, third;
    };
    // The letters give the order in which the rotations are applied to the matrix. Each conversion
    // recovers the angles for its own order only, while its outputs stay in the order x, y, z.
    const Order orders[] = {{MatrixToAnglesA, 'z', 'y', 'x'}, {MatrixToAnglesB, 'z', 'x', 'y'},
                            {MatrixToAnglesC, 'y', 'z', 'x'}};
    for (const Order& o : orders) {
        // The rotations accumulate in m, so each order has to start again from the identity.
        m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        for (char axis : {o.first, o.second, o.third}) {
            if (axis == 'x') qzMtxRotX(&m, x);
            if (axis == 'y') qzMtxRotY(&m, y);
            if (axis == 'z') qzMtxRotZ(&m, z);
        }
        o.convert(&m, &ox, &oy, &oz);
        EXPECT_NEAR(ox, x, 3) << o.first << o.second << o.third;
        EXPECT_NEAR(oy, y, 3) << o.first << o.second << o.third;
        EXPECT_NEAR(oz, z, 3) << o.first << o.second << o.third;
    }
}

TEST(AngleOperations, SegmentAndLineMeasures) {
    // The second vector is a direction, not an end point: the segment runs from x = 1 to x = 5.
    // That is why (8, 0, 4) measures 3 * 3 + 4 * 4 = 25 and (5, 0, 0) measures 0.
    const qzSegment s = {{1, 0, 0}, {4, 0, 0}};
    struct Case {
        qzVector p;
        float distSq;
    };
    const Case cases[] = {{{-2, 4, 0}, 25.0f}, {{3, 2, 0}, 4.0f}, {{8, 0, 4}, 25.0f}, {{5, 0, 0}, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PointSegmentDistSq(&s, &c.p), c.distSq) << c.p.x;

    qzVector out;
    const qzVector p = {3, 2, 5};
    // The result is the distance along the line from its start, 3 - 1 = 2. The output is p moved
    // back by that distance, so x becomes 1 and y stays 2; it is not the nearest point on the
    // line.
    EXPECT_FLOAT_EQ(PointLineProject(&s, &p, &out), 2.0f);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    // The output point is optional; the distance is returned without it.
    EXPECT_FLOAT_EQ(PointLineProject(&s, &p, nullptr), 2.0f);
}

} // namespace
