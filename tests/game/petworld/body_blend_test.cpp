// Body shape blending on synthetic two-vertex sets: the weights of growth and
// the form axes, the capped colour weights, the child's lean by alignment,
// the node flags, and sets that disagree on their vertex counts.
#include "src/petworld/creature/body_blend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// A set whose twelve vertex floats are base + their index / 100, colour
// bytes colour + channel, position base + axis and angles `angle`.
struct SetData {
    std::array<float, 12> v;
    std::uint8_t colour[4];
    float pos[3];
    std::int32_t ang[3];
};
SetData Make(float base, int colour, std::int32_t angle) {
    SetData d{};
    for (int i = 0; i < 12; ++i)
        d.v[i] = base + static_cast<float>(i) / 100.0f;
    for (int c = 0; c < 4; ++c)
        d.colour[c] = static_cast<std::uint8_t>(colour + c);
    for (int i = 0; i < 3; ++i) {
        d.pos[i] = base + static_cast<float>(i);
        d.ang[i] = angle;
    }
    return d;
}

struct Group {
    // S 0, K 10, A- -20, A+ 20, B- -30, B+ 30; colours S 0, K 100, A 200, B 50.
    Group(float shift = 0.0f, std::int32_t kAngle = 0x1000)
        : data{Make(0 + shift, 0, 0), Make(10 + shift, 100, kAngle), Make(-20 + shift, 200, 0x2000),
               Make(20 + shift, 200, 0x3000), Make(-30 + shift, 50, 0), Make(30 + shift, 50, 0x800)} {
        for (int s = 0; s < kMorphSets; ++s)
            nodes[s] = {data[s].v.data(), 2, data[s].colour, data[s].pos, data[s].ang};
    }
    SetData data[kMorphSets];
    AlMorphNode nodes[kMorphSets];
};

struct Live {
    Live() {
        v.fill(-99.0f);
        std::memset(colour, 0xEE, sizeof colour);
        for (int i = 0; i < 3; ++i) {
            pos[i] = -99.0f;
            ang[i] = 0x7777;
        }
        node = {v.data(), 2, colour, pos, ang};
    }
    std::array<float, 12> v;
    std::uint8_t colour[4];
    float pos[3];
    std::int32_t ang[3];
    AlMorphLive node;
};

TEST(BodyBlendTest, GrowthAndAxesWeighTheSets) {
    struct Case {
        float a, b, g, expected; // vertex 0's first float
    };
    const Case cases[] = {
        {0.7f, -0.4f, 0.0f, 0.0f},   // no growth: the start shape whatever the axes
        {0.5f, 0.0f, 1.0f, 15.0f},   // almost all on A: K + 0.5 (A+ - K)
        {-1.0f, 0.0f, 1.0f, -20.0f}, // A-
        {0.0f, 1.0f, 1.0f, 30.0f},   // B+
        {0.0f, -0.5f, 1.0f, -10.0f}, // K + 0.5 (B- - K)
        {0.5f, 0.5f, 1.0f, 17.5f},   // half and half: 0.5 x 15 + 0.5 x 20
        {1.0f, 0.0f, 0.5f, 10.0f},   // half grown toward A+
        {1.0f, 0.0f, 1.2f, 24.0f},   // growth past 1 goes on past the blend
        {0.0f, 0.0f, 1.0f, 10.0f},   // no axes: K
    };
    Group g;
    for (const Case& c : cases) {
        Live live;
        AL_MorphBlendNodeAdult(kMorphVertices, AL_MorphWeights(c.a, c.b, c.g), g.nodes, &live.node);
        EXPECT_NEAR(live.v[0], c.expected, 1e-3f) << c.a << " " << c.b << " " << c.g;
        // Every float blends the same way: the last one is 0.11 on.
        EXPECT_NEAR(live.v[11], c.expected + 0.11f, 2e-3f);
    }
}

TEST(BodyBlendTest, ColoursUseTheCappedWeights) {
    Group g;
    Live live;
    // Axis A of 2: the vertices go twice the way to A+ (K + 2 (A - K) = 30),
    // the colours only to A+ and at half weight: 0.5 x (100 + 100) + the B
    // side's 0 = 100.
    const AlMorphWeights w = AL_MorphWeights(2.0f, 0.0f, 1.0f);
    AL_MorphBlendNodeAdult(kMorphVertices, w, g.nodes, &live.node);
    EXPECT_NEAR(live.v[0], 30.0f, 1e-3f);
    EXPECT_NEAR(live.colour[0], 100, 1);
    // Growth 0.5 of colours from S (c) to the grown colour (200 + c for A+ alone).
    const AlMorphWeights half = AL_MorphWeights(1.0f, 0.0f, 0.5f);
    AL_MorphBlendNodeAdult(kMorphVertices, half, g.nodes, &live.node);
    EXPECT_NEAR(live.colour[0], 99, 1);
    EXPECT_NEAR(live.colour[3], 103, 1);
    EXPECT_EQ(AL_MorphColour(AL_MorphWeights(0.3f, 0.3f, 0.0f), 7, 100, 200, 50), 7);
}

TEST(BodyBlendTest, TransformsBlendWhereTheFlagsSayAndNowhereElse) {
    Group g;
    const AlMorphWeights w = AL_MorphWeights(1.0f, 0.0f, 1.0f);
    Live vertsOnly, transformOnly, none;
    AL_MorphBlendNodeAdult(kMorphVertices, w, g.nodes, &vertsOnly.node);
    EXPECT_FLOAT_EQ(vertsOnly.pos[0], -99.0f);
    EXPECT_EQ(vertsOnly.ang[0], 0x7777);
    AL_MorphBlendNodeAdult(kMorphTransform, w, g.nodes, &transformOnly.node);
    EXPECT_FLOAT_EQ(transformOnly.v[0], -99.0f);
    EXPECT_NEAR(transformOnly.pos[1], 21.0f, 1e-3f);
    EXPECT_NEAR(transformOnly.ang[0], 0x3000, 1);
    // Node 33 (flags 0) and nodes 18 and 21 (only the ignored bit 2) never change.
    for (int node : {33, 18, 21}) {
        AL_MorphBlendNodeAdult(AL_MorphNodeFlags[node], w, g.nodes, &none.node);
        AL_MorphBlendNodeChild(AL_MorphNodeFlags[node], w, 1.0f, g.nodes, g.nodes, &none.node);
    }
    EXPECT_FLOAT_EQ(none.v[0], -99.0f);
    EXPECT_FLOAT_EQ(none.pos[0], -99.0f);
    EXPECT_EQ(none.colour[0], 0xEE);
    EXPECT_EQ(AL_MorphNodeFlags[0], 2);
    EXPECT_EQ(AL_MorphNodeFlags[39], 3);
}

TEST(BodyBlendTest, AChildLeansTowardItsAlignedGroupByItsAlignment) {
    Group own, hero(100.0f);
    const AlMorphWeights w = AL_MorphWeights(1.0f, 0.0f, 1.0f);
    struct Case {
        float alignment, expected;
        int group;
    };
    // Alignment 0 shows no hero look (r = 0.0000001); 0.5 half; -1 and
    // beyond all the way, toward the dark group.
    const Case cases[] = {{0.0f, 20.0f, 1}, {0.5f, 70.0f, 1}, {-1.0f, 120.0f, 2}, {-3.0f, 120.0f, 2}};
    for (const Case& c : cases) {
        Live live;
        const float r = AL_MorphChildMix(c.alignment);
        EXPECT_EQ(AL_MorphAlignedGroup(c.alignment), c.group);
        AL_MorphBlendNodeChild(kMorphVertices | kMorphTransform, w, r, own.nodes, hero.nodes, &live.node);
        EXPECT_NEAR(live.v[0], c.expected, 1e-3f) << c.alignment;
    }
    EXPECT_FLOAT_EQ(AL_MorphChildMix(0.0f), 0.0000001f);
}

TEST(BodyBlendTest, AChildsAnglesTakeTheShortWay) {
    // Own K at -0x1000, aligned K at +0x1000, no axes, grown: half way is 0,
    // not half a turn.
    Group own(0.0f, 0xF000), other(0.0f, 0x1000);
    const AlMorphWeights w = AL_MorphWeights(0.0f, 0.0f, 1.0f);
    // With no axes the blend is K's; set every set's angle to its group's K.
    for (auto* g : {&own, &other})
        for (auto& d : g->data)
            d.ang[0] = g == &own ? 0xF000 : 0x1000;
    Live live;
    AL_MorphBlendNodeChild(kMorphTransform, w, 0.5f, own.nodes, other.nodes, &live.node);
    EXPECT_EQ(live.ang[0] & 0xFFFF, 0);
}

TEST(BodyBlendTest, SetsWithFewerVerticesBlendOnlyWhatAllHold) {
    Group g;
    g.nodes[kMorphAPos].vertexCount = 1;
    Live live;
    AL_MorphBlendNodeAdult(kMorphVertices, AL_MorphWeights(1.0f, 0.0f, 1.0f), g.nodes, &live.node);
    EXPECT_NEAR(live.v[0], 20.0f, 1e-3f);
    EXPECT_NEAR(live.v[5], 20.05f, 1e-3f);
    EXPECT_FLOAT_EQ(live.v[6], -99.0f);
    // A set with no vertices at all blends nothing.
    g.nodes[kMorphS].vertices = nullptr;
    Live none;
    AL_MorphBlendNodeChild(kMorphVertices, AL_MorphWeights(1.0f, 0.0f, 1.0f), 0.5f, g.nodes, g.nodes, &none.node);
    EXPECT_FLOAT_EQ(none.v[0], -99.0f);
}

} // namespace
