// Colour kinds to mode bits and textures, the record's colour fields, the
// model's own texture in its chunks, and angle keys on a two-key motion.
#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion.h"
#include "src/petworld/kit/al_color_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PetColorKind, EachKindRangeHasItsModeColourAndTextures) {
    struct Row {
        int kind;
        bool on;
        int bits;
        std::uint32_t colour;
        bool body;
        int binds, first, second;
    };
    const int own = kColorOwnTexture;
    const Row rows[] = {
        {0, false, 0, 0u, false, 0, 0, 0},
        {1, true, 9, 0xFF00FFFFu, false, 0, 0, 0},
        {13, true, 9, 0xFF373737u, false, 0, 0, 0},
        {14, true, 8, 0xFF00FFFFu, false, 1, own, 0},
        {26, true, 8, 0xFF373737u, false, 1, own, 0},
        {27, true, 6, 0u, true, 2, own, 34},
        {28, true, 15, 0xFF00FFFFu, true, 2, own, 34},
        {40, true, 15, 0xFF373737u, true, 2, own, 34},
        {41, true, 14, 0xFF00FFFFu, true, 2, own, 34},
        {53, true, 14, 0xFF373737u, true, 2, own, 34},
        {54, true, 4, 0xFFFFFFFFu, true, 1, 18, 0},
        {68, true, 4, 0xFFFFFFFFu, true, 1, 32, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        AL_ColorMode m{};
        ASSERT_TRUE(AL_ColorKindMode(r.kind, &m));
        EXPECT_EQ(m.on, r.on);
        EXPECT_EQ(m.bits, r.bits);
        if (r.bits & kColorConstant || r.kind >= 54) {
            EXPECT_EQ(m.colour, r.colour);
        }
        EXPECT_EQ(m.bodyList, r.body);
        ASSERT_EQ(m.binds, r.binds);
        if (r.binds > 0) {
            EXPECT_EQ(m.texture[0], r.first);
        }
        if (r.binds > 1) {
            EXPECT_EQ(m.texture[1], r.second);
        }
    }
    AL_ColorMode untouched{true, 99, 1u, true, 1, {5, 6}};
    EXPECT_FALSE(AL_ColorKindMode(69, &untouched));
    EXPECT_EQ(untouched.bits, 99) << "kinds past 68 change nothing";
}

TEST(PetColorKind, TheRecordsFieldsCombineAsTheKindsDo) {
    struct Row {
        int jewel, colour;
        bool shiny, monotone;
        int bits, binds;
    };
    const Row rows[] = {
        {0, 0, false, false, 0, 1},  // the model's own look: nothing on
        {0, 0, true, false, 6, 2},   {0, 3, true, false, 14, 2}, {0, 3, true, true, 15, 2},
        {0, 3, false, false, 8, 1},  {0, 3, false, true, 9, 0},  {0, 0, false, true, 1, 0},
        {5, 3, false, true, 12, 1},  // a jewel ignores colour and monotone
    };
    for (const Row& r : rows) {
        const AL_ColorMode m = AL_ColorModeByRecord(r.jewel, r.colour, r.shiny, r.monotone);
        SCOPED_TRACE(testing::Message() << r.jewel << " " << r.colour << " " << r.shiny << " " << r.monotone);
        EXPECT_EQ(m.bits, r.bits);
        EXPECT_EQ(m.on, r.bits != 0);
        EXPECT_EQ(m.binds, r.binds);
    }
    EXPECT_EQ(AL_ColorModeByRecord(5, 0, false, false).texture[0], 22);
    EXPECT_EQ(AL_ColorModeByRecord(0, 13, false, false).colour, 0xFF373737u);
}

std::vector<std::uint8_t> Chunks(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> v;
    for (int b : bytes)
        v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

TEST(PetColorKind, TheOwnTextureIsTheFirstTextureChunks) {
    struct Row {
        std::vector<std::uint8_t> list;
        int id;
    };
    const Row rows[] = {
        {Chunks({1, 0, 0, 0, 8, 0, 0x34, 0xE2, 255, 0}), 0x0234}, // past a 4-byte chunk; low 13 bits
        {Chunks({17, 0, 2, 0, 9, 9, 9, 9, 15, 0, 7, 0, 255, 0}), 7}, // past a material of 2 words
        {Chunks({40, 0, 9, 0, 5, 0, 255, 0}), 5},                   // past a 2-byte chunk
        {Chunks({64, 0, 1, 0, 0, 0, 8, 0, 3, 0, 255, 0}), 3},       // past a strip of 1 word
        {Chunks({1, 0, 0, 0, 255, 0, 8, 0, 3, 0}), 0},              // the list ends first
        {Chunks({64, 0, 200, 0, 8, 0, 3, 0}), 0},                   // a size past the list's end
        {Chunks({}), 0},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(AL_PolyChunksTexId(rows[i].list.data(), rows[i].list.size()), rows[i].id) << i;
}

TEST(PetColorKind, AngleKeysInterpolateTheShortWayAndLoopAfterTheLast) {
    const AL_AngleKey keys[2] = {{0, 0x7000, 100, -100}, {10, -0x7000, 200, 100}};
    int lo = -1, hi = -1;
    struct Search {
        float frame;
        int lo, hi;
    };
    for (const Search& s : {Search{0.0f, 0, 1}, Search{9.9f, 0, 1}, Search{10.0f, 1, 0}, Search{12.5f, 1, 0}}) {
        AL_FindAngleKeys(keys, 2, s.frame, &lo, &hi);
        EXPECT_EQ(lo, s.lo) << s.frame;
        EXPECT_EQ(hi, s.hi) << s.frame;
    }
    int a[3];
    AL_AngleKeyInterpolate(keys, 2, 5.0f, a);
    // 0x7000 to -0x7000 is 0x2000 forward through 0x8000, not 0xE000 back.
    EXPECT_EQ(a[0], 0x7000 + 0x1000);
    EXPECT_EQ(a[1], 150);
    EXPECT_EQ(a[2], 0);
    // On the last key the pair loops to the first, t = frame - lower frame.
    AL_AngleKeyInterpolate(keys, 2, 10.5f, a);
    EXPECT_EQ(a[1], 150) << "200 + (100 - 200) x 0.5";
    const AL_AngleKey five[5] = {{0, 0, 0, 0}, {4, 40, 0, 0}, {8, 80, 0, 0}, {12, 120, 0, 0}, {16, 160, 0, 0}};
    for (int f = 0; f <= 17; ++f) {
        AL_FindAngleKeys(five, 5, static_cast<float>(f), &lo, &hi);
        EXPECT_EQ(lo, std::min(f / 4, 4)) << f;
    }
}

// The motion library's angle keys: 32-bit frames and angle words read as
// their 16-bit values (0x9000 is -0x7000), through the callback a motion
// context calls; an empty key array writes nothing.
TEST(PetColorKind, TheLibrarysAngleKeysTurnTheShortWayThroughTheCallback) {
    const qzMotionKeyAng keys[2] = {{0, {0x7000, 100, -100}}, {10, {0x9000, 200, 100}}};
    int lo = -1, hi = -1;
    AL_FindAngleKeys(keys, 2, 10.0f, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 0);
    struct Row {
        float frame;
        std::int32_t x, y, z;
    };
    const Row rows[] = {
        {0.0f, 0x7000, 100, -100},
        {2.5f, 0x7000 + 0x800, 125, -50},
        {5.0f, 0x8000, 150, 0},
        // On the last key: toward the first, t = 0.5.
        {10.5f, -0x7000 - 0x1000, 150, 0},
    };
    for (const Row& r : rows) {
        qzAngle3 out{7, 7, 7};
        AL_AngleKeyCallback(keys, 2, r.frame, &out);
        EXPECT_EQ(out.x, r.x) << r.frame;
        EXPECT_EQ(out.y, r.y) << r.frame;
        EXPECT_EQ(out.z, r.z) << r.frame;
    }
    qzAngle3 untouched{7, 8, 9};
    AL_AngleKeyCallback(keys, 0, 5.0f, &untouched);
    EXPECT_EQ(untouched.x, 7);
    EXPECT_EQ(untouched.z, 9);
}

} // namespace
