// Body shape blending: a creature's live body is a weighted blend of its
// shape sets (start, grown, the two ends of each form axis) by its growth and
// form axes, and a child's also leans toward the hero or dark group by its
// alignment. Vertices, colours and node transforms blend node by node.
#pragma once
#include <cstdint>

inline constexpr int kMorphNodes = 40;
// Shape sets of a group, in this order.
enum AlMorphSet : int { kMorphS = 0, kMorphK, kMorphANeg, kMorphAPos, kMorphBNeg, kMorphBPos, kMorphSets };

// Node blend flags: bit 0 vertices and colours, bit 1 the transform.
inline constexpr int kMorphVertices = 0x1;
inline constexpr int kMorphTransform = 0x2;
extern const std::uint8_t AL_MorphNodeFlags[kMorphNodes];

struct AlMorphWeights {
    float a, b, g;      // |axis A|, |axis B| (0 taken as 0.000001), growth
    float wA, wB;
    float ca, cb, cg;   // the same capped at 1, for colours
    float cwA, cwB;
    int aSet, bSet;     // kMorphAPos or kMorphANeg, kMorphBPos or kMorphBNeg
};
AlMorphWeights AL_MorphWeights(float axisA, float axisB, float growth);
// The child's lean toward its aligned group: |alignment| capped at 1,
// 0.0000001 when exactly 0.
float AL_MorphChildMix(float alignment);
// The group a child leans toward: 1 hero (alignment 0 or more), 2 dark.
int AL_MorphAlignedGroup(float alignment);

// One node in one set: vertices (position and normal, six floats each),
// four colour bytes, position and three angles. Null members are absent.
struct AlMorphNode {
    const float* vertices;
    int vertexCount;
    const std::uint8_t* colour;
    const float* pos;
    const std::int32_t* ang;
};
// The live node the blend writes.
struct AlMorphLive {
    float* vertices;
    int vertexCount;
    std::uint8_t* colour;
    float* pos;
    std::int32_t* ang;
};

// The blend of one value of one group, and the colour blend.
float AL_MorphValue(const AlMorphWeights& w, float s, float k, float a, float b);
int AL_MorphColour(const AlMorphWeights& w, int s, int k, int a, int b);
// 16-bit angle from a toward b the short way by t, truncated.
std::int32_t AL_MorphLerpAngle(std::int32_t a, std::int32_t b, float t);

// Blends one node of an adult from its group's six sets by the node's flags.
// Sets whose vertex counts differ from the live model's blend only the
// vertices all of them have (the rest stay as they are; the mismatch is
// logged once a call).
void AL_MorphBlendNodeAdult(int flags, const AlMorphWeights& w, const AlMorphNode own[kMorphSets], AlMorphLive* live);
// The same for a child: its own group and the aligned group mixed by r.
void AL_MorphBlendNodeChild(int flags, const AlMorphWeights& w, float r, const AlMorphNode own[kMorphSets],
                            const AlMorphNode aligned[kMorphSets], AlMorphLive* live);
