// Body shape blending by growth, form axes and, for a child, alignment. The
// blend runs only when a change asks for it, over every vertex of the body;
// the sets come from data, so a node whose sets disagree on their vertex
// counts blends only what all of them hold.
#include "src/petworld/creature/body_blend.h"

#include "port/qxv_file.h"

#include <algorithm>
#include <cmath>

// Blends a body one node at a time: vertices, colours, position and angles of the live model are
// rewritten from four of a group's six shape sets. AL_MorphWeights must run first, since it picks
// the end of each axis and the shares that the node blends use. The adult blend mixes one group;
// the child blend works out the same mix for two groups and then goes from the first toward the
// second by r. Nothing is kept between calls; the live node is the sole output.
const std::uint8_t AL_MorphNodeFlags[kMorphNodes] = {2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 4, 5,
                                                     2, 4, 5, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 0, 2, 2, 2, 3, 2, 3};

namespace {

// Keeps the divisor a + b above zero: with both axes at 0 the shares come out as 0.5 each instead
// of 0 / 0.
float NonZero(float v) { return v == 0.0f ? 0.000001f : v; }

// Vertices every set and the live model hold; logs a mismatch.
int CommonVertices(const AlMorphNode* sets, const AlMorphWeights& w, const AlMorphLive* live) {
    // Starting from the live count bounds the writes as well as the reads. A used set without
    // vertices counts as 0, so the node's vertices then stay untouched.
    int n = live->vertexCount;
    const int used[4] = {kMorphS, kMorphK, w.aSet, w.bSet};
    for (int s : used)
        n = std::min(n, sets[s].vertices ? sets[s].vertexCount : 0);
    if (n != live->vertexCount)
        QXVLog("body blend: shape sets of %d vertices for a body of %d, blended as far as all go\n", n,
               live->vertexCount);
    return std::max(n, 0);
}

// The plain blend of one float of each set, read by `get`.
template <typename Get> float Blend(const AlMorphWeights& w, const AlMorphNode* sets, Get get) {
    // Reads all four sets unchecked, so callers first establish that the data exists, through
    // CommonVertices, HasColours or HasTransform.
    return AL_MorphValue(w, get(sets[kMorphS]), get(sets[kMorphK]), get(sets[w.aSet]), get(sets[w.bSet]));
}
template <typename Get> int BlendColour(const AlMorphWeights& w, const AlMorphNode* sets, Get get) {
    return AL_MorphColour(w, get(sets[kMorphS]), get(sets[kMorphK]), get(sets[w.aSet]), get(sets[w.bSet]));
}

// The two axis ends not picked by the weights may lack colours; one missing among the four used
// leaves the live colour as it is.
bool HasColours(const AlMorphNode* sets, const AlMorphWeights& w) {
    return sets[kMorphS].colour && sets[kMorphK].colour && sets[w.aSet].colour && sets[w.bSet].colour;
}
bool HasTransform(const AlMorphNode* sets, const AlMorphWeights& w) {
    for (int s : {int(kMorphS), int(kMorphK), w.aSet, w.bSet})
        if (!sets[s].pos || !sets[s].ang) return false;
    return true;
}

// The angle blend made with angle interpolation (the child's).
std::int32_t BlendAngle(const AlMorphWeights& w, const AlMorphNode* sets, int i) {
    const std::int32_t k = sets[kMorphK].ang[i];
    const std::int32_t toB = AL_MorphLerpAngle(k, sets[w.bSet].ang[i], w.b);
    const std::int32_t toA = AL_MorphLerpAngle(k, sets[w.aSet].ang[i], w.a);
    // wA and wB sum to 1, so going from toB to toA by wA matches the weighted sum in
    // AL_MorphValue, but the short way round.
    const std::int32_t blend = AL_MorphLerpAngle(toB, toA, w.wA);
    return AL_MorphLerpAngle(sets[kMorphS].ang[i], blend, w.g);
}

// Clamps before narrowing, as a bare cast would wrap 260 to 4.
std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

} // namespace

AlMorphWeights AL_MorphWeights(float axisA, float axisB, float growth) {
    AlMorphWeights w{};
    w.aSet = axisA >= 0.0f ? kMorphAPos : kMorphANeg;
    w.bSet = axisB >= 0.0f ? kMorphBPos : kMorphBNeg;
    w.a = std::fabs(NonZero(axisA));
    w.b = std::fabs(NonZero(axisB));
    w.g = growth;
    w.wA = w.a / (w.a + w.b);
    w.wB = w.b / (w.a + w.b);
    w.ca = std::min(w.a, 1.0f);
    w.cb = std::min(w.b, 1.0f);
    w.cg = std::min(w.g, 1.0f);
    // The divisor is the uncapped sum: axes 0.5 and 1.5 give wA 0.25 and wB 0.75, but cwA 0.25 and
    // cwB 0.5.
    w.cwA = w.ca / (w.a + w.b);
    w.cwB = w.cb / (w.a + w.b);
    return w;
}

int AL_MorphAlignedGroup(float alignment) {
    return alignment >= 0.0f ? 1 : 2;
}

// |alignment|, capped at 1.0 like the other weights: the record keeps the
// alignment within -1..1, and a damaged record's value beyond it still mixes
// no further than the aligned shape.
float AL_MorphChildMix(float alignment) {
    if (alignment == 0.0f) return 0.0000001f;
    return std::min(std::fabs(alignment), 1.0f);
}

float AL_MorphValue(const AlMorphWeights& w, float s, float k, float a, float b) {
    // With s 0, k 10, a 20, b 30, both axes at 0.5 and growth 0.8, the sides are 20 and 15, the
    // blend 17.5 and the result 14. Growth above 1 carries on past the blend.
    const float blend = w.wB * (k + w.b * (b - k)) + w.wA * (k + w.a * (a - k));
    return s + w.g * (blend - s);
}

int AL_MorphColour(const AlMorphWeights& w, int s, int k, int a, int b) {
    const float fk = static_cast<float>(k);
    const int c = static_cast<int>(w.cwB * (fk + w.cb * (static_cast<float>(b) - fk)) +
                                   w.cwA * (fk + w.ca * (static_cast<float>(a) - fk)));
    // Truncates a second time, after c: s 100, a blend of 150.7 and cg 0.25 give c 150, then 112.
    return static_cast<int>(static_cast<float>(s) + w.cg * static_cast<float>(c - s));
}

std::int32_t AL_MorphLerpAngle(std::int32_t a, std::int32_t b, float t) {
    // Keeping the low 16 bits as signed gives the short way: from 61440 to 4096 is +8192, not
    // -57344. Halfway is then 65536, as the result is not wrapped back.
    const auto diff = static_cast<std::int16_t>(static_cast<std::uint16_t>(b - a));
    return static_cast<std::int32_t>(static_cast<float>(a) + t * static_cast<float>(diff));
}

void AL_MorphBlendNodeAdult(int flags, const AlMorphWeights& w, const AlMorphNode own[kMorphSets], AlMorphLive* live) {
    if ((flags & kMorphVertices) && live->vertices) {
        const int n = CommonVertices(own, w, live);
        for (int i = 0; i < n * 6; ++i)
            live->vertices[i] = Blend(w, own, [i](const AlMorphNode& s) { return s.vertices[i]; });
        // Colours hang on the vertex flag and live vertices, but not on how many vertices were
        // blended.
        if (live->colour && HasColours(own, w))
            for (int c = 0; c < 4; ++c)
                live->colour[c] = Byte(BlendColour(w, own, [c](const AlMorphNode& s) { return int(s.colour[c]); }));
    }
    if ((flags & kMorphTransform) && live->pos && live->ang && HasTransform(own, w)) {
        for (int i = 0; i < 3; ++i) {
            live->pos[i] = Blend(w, own, [i](const AlMorphNode& s) { return s.pos[i]; });
            // Adult angles blend as plain numbers, without the short-way wrap of BlendAngle.
            live->ang[i] = static_cast<std::int32_t>(
                Blend(w, own, [i](const AlMorphNode& s) { return static_cast<float>(s.ang[i]); }));
        }
    }
}

void AL_MorphBlendNodeChild(int flags, const AlMorphWeights& w, float r, const AlMorphNode own[kMorphSets],
                            const AlMorphNode aligned[kMorphSets], AlMorphLive* live) {
    if ((flags & kMorphVertices) && live->vertices) {
        // Both groups are read with the same index, so the smaller count limits the loop. Each
        // call can log its own mismatch.
        const int n = std::min(CommonVertices(own, w, live), CommonVertices(aligned, w, live));
        for (int i = 0; i < n * 6; ++i) {
            auto get = [i](const AlMorphNode& s) { return s.vertices[i]; };
            const float plain = Blend(w, own, get);
            live->vertices[i] = plain + r * (Blend(w, aligned, get) - plain);
        }
        if (live->colour && HasColours(own, w) && HasColours(aligned, w))
            for (int c = 0; c < 4; ++c) {
                auto get = [c](const AlMorphNode& s) { return int(s.colour[c]); };
                const int plain = BlendColour(w, own, get);
                const int other = BlendColour(w, aligned, get);
                // The mix is clamped only here; both inputs stay unclamped ints until then.
                live->colour[c] =
                    Byte(static_cast<int>(static_cast<float>(plain) + r * static_cast<float>(other - plain)));
            }
    }
    // Either group lacking a position or angles in a used set leaves the whole transform
    // unchanged.
    if ((flags & kMorphTransform) && live->pos && live->ang && HasTransform(own, w) && HasTransform(aligned, w)) {
        for (int i = 0; i < 3; ++i) {
            auto get = [i](const AlMorphNode& s) { return s.pos[i]; };
            const float plain = Blend(w, own, get);
            live->pos[i] = plain + r * (Blend(w, aligned, get) - plain);
            live->ang[i] = AL_MorphLerpAngle(BlendAngle(w, own, i), BlendAngle(w, aligned, i), r);
        }
    }
}
