// The model vertex deformer: creation of the private node, model and vertex
// list copies, the twenty per-frame modes that rewrite the copy's positions
// from the untouched source, and the point-distance helper. (The game keeps
// this in its "misc" module; the allocation tags still carry that name.)
#include "src/effect/model_deformer.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kFile = "misc";
// The node is followed in memory by the quaternion w of its rotation, which
// travels with the copy.
constexpr std::size_t kNodeCopySize = sizeof(qzObject) + sizeof(float);
// One record is three position floats and three normal floats. The deform loops write the first
// three alone, so the copy's normals stay as they were copied.
constexpr int kRecordFloats = 6;
constexpr std::uint32_t kChunkEnd = 255;

// float -> int32 toward zero; out-of-range values give INT32_MIN as the
// processor's conversion does, instead of undefined behaviour.
std::int32_t Trunc(float v) {
    // The range test is negated so that NaN, which fails both comparisons, takes the INT32_MIN
    // exit as well.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// A full turn is 65536 units. The mask lets a phase grow without being wrapped and also folds
// negative angles: -0x1000 becomes 0xF000, the same direction.
float Sin(std::int32_t a) {
    return qzSinAng(a & 0xFFFF);
}
float Cos(std::int32_t a) {
    return qzCosAng(a & 0xFFFF);
}

// The result stays below 1 as long as Rand() returns at most 32767.
float RandUnit() {
    return static_cast<float>(platform::crt::Rand()) / 32768.0f;
}

// The cast is unchecked, so a node passed to this module must carry a chunk model or no model at
// all.
qzChunkModel* ChunkModelOf(const qzObject* node) {
    return node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
}

// Total vertex count of a vertex chunk list and its length in words up to and
// including the end word.
struct ChunkListSize {
    std::int32_t vertices;
    std::size_t words;
};
ChunkListSize MeasureChunks(const std::uint32_t* list) {
    // A header word holds the chunk type in its low byte and, in its upper half, the number of
    // words that follow; the next word holds the vertex count in its upper half. A chunk of size
    // 13 with 2 vertices followed by the end word gives 2 vertices and 15 words. The list must
    // have its end word, since nothing else stops the walk.
    ChunkListSize size{0, 0};
    while ((list[size.words] & 0xFFu) != kChunkEnd) {
        size.vertices += static_cast<std::int32_t>(list[size.words + 1] >> 16);
        size.words += (list[size.words] >> 16) + 1;
    }
    size.words += 1;
    return size;
}

// The flat run of position/normal records after the first chunk's header.
float* Records(const qzObject* node) {
    qzChunkModel* model = ChunkModelOf(node);
    if (!model || !model->vlist) return nullptr;
    // Skips the header word and the count word. Users of this pointer step through it in whole
    // records without looking at a chunk header again, unlike DeformWobble, which walks the
    // chunks.
    return reinterpret_cast<float*>(model->vlist.get() + 2);
}

// Another node's records, or null when it cannot supply `count` of them: a
// target with a shorter list would be read past its end.
const float* OtherRecords(const qzObject* node, int count) {
    qzChunkModel* model = ChunkModelOf(node);
    if (!model || !model->vlist) return nullptr;
    if (MeasureChunks(model->vlist.get()).vertices < count) return nullptr;
    return Records(node);
}

// w is the share of the old value that stays: Mix(0.9, 10, 20) gives 11, and a weight of 0 takes
// the new value outright. Called every frame, it closes in on a fixed goal by the same fraction
// each time.
float Mix(float w, float current, float next) {
    return w * current + (1.0f - w) * next;
}

// --- Pulse (modes 0 to 4) ---

void DeformPulse(ModelDeformer* d, const float* src, float* dst) {
    // The phase is read before it is advanced, so this frame is drawn at the old phase. Mode 0
    // advances by exactly phaseStep; the others take a random 75 to 100 percent of it, 768 to 1024
    // with the initial step, which makes their rhythm uneven.
    const float a = d->amplitude;
    const float f = static_cast<float>(d->frequency);
    const std::int32_t p = d->phase;
    const float pf = static_cast<float>(p);
    if (d->mode == 0)
        d->phase = p + d->phaseStep;
    else
        d->phase = Trunc(pf + (3.0f + RandUnit()) * static_cast<float>(d->phaseStep) * 0.25f);
    const float R = ChunkModelOf(d->copy)->radius;
    const float below = d->mode == 4 ? -25.0f : -3.0f;

    for (int i = 0; i < d->vertexCount; ++i, src += kRecordFloats, dst += kRecordFloats) {
        const float x = src[0], y = src[1], z = src[2];
        // The frequency is the angle gained per unit of height: at 4096 one full wave spans 16
        // units of y. Mode 0 measures height from R, the same level it scales about below, so that
        // level keeps its height.
        const std::int32_t angle = d->mode == 0 ? Trunc(f * (y - R) + pf) : Trunc(f * y + pf);
        const float sn = Sin(angle);
        // The sine swings the scale between 2a - 1 and 1: with an amplitude of 0.9 the model
        // shrinks to 0.8 and returns to its full size, but does not grow past it.
        const float s = a + (1.0f - a) * sn;
        dst[0] = s * x;
        if (d->mode == 0) {
            dst[1] = R + s * (y - R);
            dst[2] = s * z;
        } else if ((d->mode == 2 || d->mode == 4) && y < below) {
            const float sway = d->mode == 4 ? 5.0f * Sin(Trunc(0.5f * pf + f * y)) : sn;
            dst[1] = y;
            dst[2] = x > 0.0f ? z + sway : z - sway;
        } else {
            dst[1] = s * y;
            dst[2] = s * z;
        }
    }
}

// --- Roll (modes 5, 10, 11) ---

void DeformRollAny(ModelDeformer* d, const float* src, float* dst, bool smoothed) {
    // The model's height is laid along an S of two half circles with diameters g and m, which add
    // up to E. As c runs through half a turn, g grows from 0 to E and the crossing point climbs;
    // the second half turn mirrors the S through sign. With a radius of 2 and c = 0x4000, g and m
    // are both 2.
    const std::int32_t c = (d->phase + d->frequency) & 0xFFFF;
    d->phase += smoothed ? 1 : d->phaseStep;
    const bool first = c < 0x8000;
    const float cHalf = static_cast<float>(first ? c : c - 0x8000);
    const float E = 2.0f * ChunkModelOf(d->copy)->radius;
    const float g = cHalf * E / 32768.0f;
    const float m = E - g;
    constexpr float kHalfPi = 3.141592f / 2.0f;
    // A half circle of diameter g is g * pi / 2 long, so h and o are the heights in the source
    // that the lower and the upper arc use up. Heights map to arc length, which keeps the bent
    // model from stretching before the final factors.
    const float h = g * kHalfPi;
    const float o = m * kHalfPi;
    const float sign = first ? 1.0f : -1.0f;

    for (int i = 0; i < d->vertexCount; ++i, src += kRecordFloats, dst += kRecordFloats) {
        const float x = src[0], y = src[1], z = src[2];
        float a = 0.0f, b = y;
        // Vertices below 0 are not bent. When c is exactly 0 or 0x8000, h is 0 and the rest stay
        // straight as well; the 1.15 factor further down still applies to them.
        if (y < 0.0f || (y >= 0.0f && h == 0.0f)) {
            // a = 0, b = y
        } else if (y < h) {
            const std::int32_t beta = Trunc(y / h * 32768.0f);
            // Half of beta plus a quarter turn. Since 2 cos² gamma is 1 - sin beta, x + a comes to
            // (sign * g / 2 + x) * sin beta: the vertex's own x offset is carried along the radius
            // of the circle, so the body keeps its thickness round the bend.
            const std::int32_t gamma = (beta + 0x4000) >> 1;
            const float cg = Cos(gamma), sg = Sin(gamma);
            a = sign * (g / 2.0f) * Sin(beta) - 2.0f * x * cg * cg;
            b = (g / 2.0f) * (1.0f - Cos(beta)) - sign * 2.0f * x * sg * cg;
        } else if (o == 0.0f) {
            b = y - h + g;
        } else {
            // The upper arc starts where the lower one ended, at height g, and curves to the other
            // side, hence the opposite signs. Heights beyond h + o give a beta above 0x8000 and
            // carry on round the same circle.
            const std::int32_t beta = Trunc((y - h) / o * 32768.0f);
            const std::int32_t gamma = (beta - 0xC000) >> 1;
            const float cg = Cos(gamma), sg = Sin(gamma);
            a = -sign * (m / 2.0f) * Sin(beta) - 2.0f * x * cg * cg;
            b = g + (m / 2.0f) * (1.0f - Cos(beta)) + sign * 2.0f * x * sg * cg;
        }
        const float nx = x + 0.8f * a, ny = 1.15f * b;
        // The smoothed form moves a tenth of the way from the copy's last shape to the new one, so
        // it depends on what dst held before; the plain form overwrites it.
        if (smoothed) {
            dst[0] = 0.9f * dst[0] + 0.1f * nx;
            dst[1] = 0.9f * dst[1] + 0.1f * ny;
            dst[2] = 0.9f * dst[2] + 0.1f * z;
        } else {
            dst[0] = nx;
            dst[1] = ny;
            dst[2] = z;
        }
    }
}

// Mode 5 takes its next step from here by the bits of the phase above the low 16, so the speed
// changes once per full turn. The phase therefore must not be wrapped to 16 bits.
constexpr std::int32_t kRollSteps[8] = {0x300, 0x220, 0x2C0, 0x280, 0x140, 0x1C0, 0x240, 0x2A0};

// --- Blend (modes 8, 9, 10) ---

void DeformBlendToward(ModelDeformer* d, float weight, const float* other, float* dst) {
    // The copy's present position is the starting point, so repeated frames converge on `other`.
    // With a weight of 0.9, 90 percent of the gap is left after one frame and 81 percent after
    // two.
    for (int i = 0; i < d->vertexCount; ++i, other += kRecordFloats, dst += kRecordFloats) {
        for (int c = 0; c < 3; ++c)
            dst[c] = Mix(weight, dst[c], other[c]);
    }
    d->phase += 1;
}

// --- Spring chain (modes 6, 7, 12) ---

constexpr int kChainBlend = 1;
constexpr int kChainCapX = 2;
// Entry 0 is not read, because joint 0 is the fixed anchor and the solving loop starts at joint 1.
constexpr float kLinkWeights[kDeformerChainJoints] = {0, 1, 4, 3, 3, 2, 2, 2, 2, 2, 1};

// Works from the anchor outward. Joint k is placed from P[k - 1] and V[k - 1] as already updated
// in this frame, so a movement at the root reaches the tip within one call; reversing the loop
// would delay it by a frame per joint. The vertices are then hung on the finished joints.
void DeformSpringChain(ModelDeformer* d, int flags, const float* src, float* dst) {
    auto& P = d->chainPoints;
    auto& V = d->chainVelocities;
    qzVector drive{d->drive[0], d->drive[1], d->drive[2]};
    const float driveLength = qzVecLength(&drive);
    // There are three states: driven above 0.03, calm at or below 0.001 with slow joints, and a
    // free swing for whatever lies between.
    const bool driven = driveLength > 0.03f;

    float fastest = 0.0f;
    for (int k = 2; k < kDeformerChainJoints; ++k)
        fastest = std::max(fastest, std::fabs(V[k][0]));
    const bool calm = driveLength <= 0.001f && fastest < 4.0f;

    for (int k = 1; k < kDeformerChainJoints; ++k) {
        const float e = std::pow(0.94f, static_cast<float>(k));
        if (driven) {
            // The drive's first two components change places and the third changes sign on the way
            // into the joint velocities. While driven, every joint after the anchor gets the same
            // velocity.
            V[k][0] = d->drive[1];
            V[k][1] = d->drive[0];
            V[k][2] = -d->drive[2];
        } else if (k == 1) {
            for (float& v : V[1])
                v = FloatApproach(v, 0.0f, 0.035f);
        } else {
            // The step given to FloatApproach halves per joint, 0.0175 at joint 2 and 0.00875 at
            // joint 3, so the tip answers more slowly than the root.
            const float step = 0.07f * std::pow(0.5f, static_cast<float>(k));
            const float push = std::fabs(P[k][0]) > 12.0f ? k * 0.8f : k * 0.0001f;
            V[k][0] = FloatApproach(V[k][0], P[k - 1][0] - P[k][0], step) + push + 0.17f * V[k - 1][0];
            V[k][1] = FloatApproach(V[k][1], 0.0f, step);
            V[k][2] = FloatApproach(V[k][2], 0.0f, step);
        }

        // The candidate position may grow, as the factor 1.1 on y makes it do, because the link is
        // brought back to unit length below. What remains of these factors is a change in the
        // link's direction.
        float q[3] = {P[k][0], P[k][1], P[k][2]};
        if (driven) {
            for (int c = 0; c < 3; ++c)
                q[c] += V[k][c];
        } else if (k == 1) {
            q[0] = 0.9f * q[0] + 0.3f;
            q[1] = 1.1f * q[1];
            q[2] = 0.9f * q[2];
        } else {
            // When calm, x is drawn toward 0.3 * k^0.17, about 0.34 at joint 2 and 0.44 at joint
            // 10, which leaves the resting chain slightly curved.
            q[0] = calm ? 0.96f * q[0] + 0.04f * (0.3f * std::pow(static_cast<float>(k), 0.17f))
                        : q[0] + V[k][0];
            q[1] = 1.1f * q[1] + V[k][1];
            q[2] = 0.9f * q[2] + V[k][2];
        }

        // Every link ends one unit long; its weight only sets how strongly
        // the upward minimum bites.
        qzVector link{q[0] - P[k - 1][0], q[1] - P[k - 1][1], q[2] - P[k - 1][2]};
        qzVecNormalize(&link);
        link.x *= kLinkWeights[k];
        link.y *= kLinkWeights[k];
        link.z *= kLinkWeights[k];
        // The minimum e * e is above zero, so a link cannot point downward. A level link at joint
        // 1 becomes (1, 0.88) and rises about 41 degrees; at joint 2, with weight 4, it becomes
        // (4, 0.78) and rises about 11 degrees.
        link.y = std::max(link.y, e * e);
        qzVecNormalize(&link);
        q[0] = P[k - 1][0] + link.x;
        q[1] = P[k - 1][1] + link.y;
        q[2] = P[k - 1][2] + link.z;
        // The cap follows the last normalise so that nothing can push x past the amplitude again;
        // a link that is cut here may no longer be one unit long.
        if (flags & kChainCapX) q[0] = std::min(q[0], d->amplitude);
        for (int c = 0; c < 3; ++c)
            P[k][c] = q[c];
    }

    constexpr float kTop = static_cast<float>(kDeformerChainJoints - 1);
    for (int i = 0; i < d->vertexCount; ++i, src += kRecordFloats, dst += kRecordFloats) {
        // Vertices above the last joint hang on it rather than on joints that
        // do not exist.
        float t = src[1] > 0.0f ? src[1] : 0.0f;
        if (t > kTop) t = kTop;
        // Height picks two neighbouring joints: y = 2.25 takes 0.75 of joint 2 and 0.25 of joint
        // 3. A whole number gives k0 = k1 with u = 0. The straight chain set at creation puts
        // joint k at height k, so it reproduces rest heights from 0 to 10.
        const int k0 = static_cast<int>(std::floor(t));
        const int k1 = static_cast<int>(std::ceil(t));
        const float u = t - static_cast<float>(k0);
        const float next[3] = {src[0] + (1.0f - u) * P[k0][0] + u * P[k1][0],
                               (1.0f - u) * P[k0][1] + u * P[k1][1], src[2]};
        for (int c = 0; c < 3; ++c)
            dst[c] = (flags & kChainBlend) ? 0.92f * dst[c] + 0.08f * next[c] : next[c];
    }
}

// --- Wobble (modes 13, 14) ---

bool Inside(float v, float lo, float hi) {
    return lo < v && v < hi;
}

void WobbleRecord(int mode, float k, const float* s, float* d) {
    const float x = s[0], y = s[1], z = s[2];
    float scale = 0.0f; // 0 rest, 1 box 2, 2 box 3's formulas
    if (mode == 13) {
        // The boxes lie inside one another, so the smallest must be tested first; in another order
        // the still core of box 1 would be bent with the box around it.
        if (Inside(x, 0.8f, 1.0f) && Inside(y, 0.4f, 0.6f) && Inside(z, -0.2f, 0.2f))
            scale = 0.0f;
        else if (Inside(x, 0.7f, 1.0f) && Inside(y, 0.3f, 0.7f) && Inside(z, -0.6f, 0.6f))
            scale = 1.0f;
        else if (Inside(x, -0.6f, 1.0f) && Inside(y, 0.0f, 5.0f) && Inside(z, -1.0f, 1.0f))
            scale = 2.0f;
    } else if (Inside(x, -0.5f, 0.6f) && Inside(y, 0.24f, 5.0f) && Inside(z, -1.5f, 1.5f)) {
        scale = 2.0f;
    }
    if (scale == 0.0f) {
        d[0] = x;
        d[1] = y;
        d[2] = z;
        return;
    }
    // Box 3 bends twice as far as box 2.
    d[0] = x + std::fabs(0.25f * scale * k * y);
    d[1] = y - 0.05f * scale * std::fabs(k * y);
    d[2] = z + std::fabs(0.1f * scale * k) * z;
}

void DeformWobble(ModelDeformer* d) {
    // This frame uses the amplitude and phase from before the update. The amplitude fades by 8
    // percent a frame, then by 10 percent once it is small, and is set to 0 below 0.0001; from 0.9
    // that takes about a hundred frames. The clamp matters when a caller sets a larger amplitude.
    const float a0 = d->amplitude;
    const std::int32_t p = d->phase;
    d->phase += 0x480;
    d->amplitude *= std::fabs(a0) > 0.01f ? 0.92f : 0.9f;
    if (std::fabs(d->amplitude) < 0.0001f) d->amplitude = 0.0f;
    const float k = Sin(d->frequency + p) * std::clamp(a0, -0.9f, 0.9f);

    const std::uint32_t* s = ChunkModelOf(d->source)->vlist.get();
    std::uint32_t* c = ChunkModelOf(d->copy)->vlist.get();
    // Both lists advance by the sizes read from the source, so the copy must keep the chunk layout
    // it was created with. Chunks of other types are stepped over.
    while ((*s & 0xFFu) != kChunkEnd) {
        const std::uint32_t type = *s & 0xFFu;
        const std::uint32_t size = *s >> 16;
        if ((type == 41 || type == 42 || type == 44) && size >= 1) {
            const std::uint32_t recordWords = type == 41 ? 6 : 7;
            // A count larger than its chunk would run into the next chunk.
            const std::uint32_t count = std::min(s[1] >> 16, (size - 1) / recordWords);
            for (std::uint32_t i = 0; i < count; ++i) {
                WobbleRecord(d->mode, k, reinterpret_cast<const float*>(s + 2 + i * recordWords),
                             reinterpret_cast<float*>(c + 2 + i * recordWords));
            }
        }
        s += size + 1;
        c += size + 1;
    }
}

// --- Chain bends (modes 15 to 19) ---

struct BendAngles {
    float s[4];
    float c[4];
};

// Bends coordinate v along axis u by a chain of four segments at joints j.
void Bend(const BendAngles& ang, float u, float v, float j1, float j2, float j3, float* uOut, float* vOut) {
    // The axis is cut at three joints, and a negative j1 makes the chain run toward negative u.
    // With joints 1.6, 2.3 and 3.0, u = 2.5 lies on the third segment with t = 0.2, after two
    // whole segments of 1.6 and 0.7.
    const float joints[3] = {j1, j2, j3};
    const float lengths[3] = {j1, j2 - j1, j3 - j2};
    const bool positive = j1 > 0.0f;
    auto beyond = [positive](float value, float joint) { return positive ? value > joint : value < joint; };
    int segment = 0; // 0-based
    float t = u;
    for (int n = 3; n >= 1; --n) {
        if (beyond(u, joints[n - 1])) {
            segment = n;
            t = u - joints[n - 1];
            break;
        }
    }
    // Sums the finished segments, then adds the part t of the current one. The angles are measured
    // from the axis, not from the previous segment. The lengths add up to the joint reached, so
    // with every angle at 0 the point comes out where it went in.
    float across = 0.0f, along = 0.0f;
    for (int i = 0; i < segment; ++i) {
        across += ang.s[i] * lengths[i];
        along += ang.c[i] * lengths[i];
    }
    *vOut = v - (across + ang.s[segment] * t);
    *uOut = along + ang.c[segment] * t;
}

struct BendMode {
    std::int32_t step;
    float decay, limit, divisor;
};
// Indexed by mode - 15. Mode 16 has its own branch and does not read its row, whose zero divisor
// could not be used.
constexpr BendMode kBendModes[5] = {
    {0x400, 0.99f, 1.4f, 1.5f}, {0, 0, 0, 0}, {0x800, 0.98f, 1.8f, 1.5f}, {0x400, 0.99f, 1.0f, 2.5f},
    {0x600, 0.97f, 1.0f, 2.0f},
};

void DeformBend(ModelDeformer* d, const float* src, float* dst) {
    const int mode = d->mode;
    std::int32_t theta[4];
    if (mode == 16) {
        // Leaves a countdown of 120 frames in the shared frequency field; a deformer switched to
        // mode 18 or 19 afterwards eases slowly for that long.
        d->frequency = 120;
        d->phase = Trunc(static_cast<float>(d->phase) + 2048.0f * (1.0f + RandUnit()));
        for (int i = 0; i < 4; ++i) {
            // Each segment lags the one before by 0x1000, a sixteenth of a turn, so the bend
            // travels along the chain. The factor is about 65536 / (2 pi) and turns radians into
            // angle units; the largest value, atan(0.5), becomes about 4836.
            theta[i] = Trunc(std::atan(0.5f * Sin(d->phase - 0x1000 * i)) * 10430.3804f);
        }
    } else {
        const BendMode& bm = kBendModes[mode - 15];
        const float a0 = d->amplitude;
        const std::int32_t p = d->phase;
        d->phase += bm.step;
        d->amplitude *= bm.decay;
        if (std::fabs(d->amplitude) < 0.001f) d->amplitude = 0.0f;
        const std::int32_t t =
            Trunc(std::atan(Sin(p) * std::clamp(a0, -bm.limit, bm.limit) / bm.divisor) * 10430.3804f);
        // The bend builds up along the chain: a quarter of the angle, half of it, then the full
        // angle twice. In mode 15 an amplitude of 0.9 at the sine's peak gives atan(0.6), about 31
        // degrees.
        theta[0] = t >> 2;
        theta[1] = t >> 1;
        theta[2] = theta[3] = t;
    }
    BendAngles ang{};
    for (int i = 0; i < 4; ++i) {
        ang.s[i] = Sin(theta[i]);
        ang.c[i] = std::fabs(Cos(theta[i]));
    }

    float w = 0.9f;
    if (mode == 15 || mode == 18 || mode == 19) {
        // Modes 15, 18 and 19 use the frequency as a countdown. While it runs, a tenth of the gap
        // to the new shape closes per frame; after it, modes 18 and 19 close nine tenths, while
        // mode 15 stays at the slow rate.
        const bool running = d->frequency > 0;
        d->frequency = running ? d->frequency - 1 : 0;
        if (mode != 15) w = running ? 0.9f : 0.1f;
    }
    if (mode == 17) w = 0.0f;

    for (int i = 0; i < d->vertexCount; ++i, src += kRecordFloats, dst += kRecordFloats) {
        const float x = src[0], y = src[1], z = src[2];
        float nx = x, ny = y, nz = z;
        bool smoothX = true, smoothY = true, smoothZ = false;
        switch (mode) {
        case 15:
            // This break leaves the switch, not the loop: the vertex is still written below and
            // eases back to its rest position.
            if (y >= 5.0f || y <= -1.0f) break;
            if (Inside(x, 0.0f, 2.2f) && (z < -1.0f || z > 1.0f))
                Bend(ang, y, x, 1.6f, 1.5f, 0.8f, &ny, &nx);
            else if (Inside(x, -5.0f, 1.5f))
                Bend(ang, y, x, 1.8f, 2.5f, 3.0f, &ny, &nx);
            break;
        case 16: {
            bool chain = true;
            float u = 0.0f;
            if (y >= 5.0f)
                chain = false;
            else if (y > -1.0f && Inside(x, -0.1f, 2.2f) && (z < -1.4f || z > 1.4f))
                Bend(ang, y + 2.0f, x, 2.0f, 4.5f, 5.0f, &u, &nx);
            else if (y <= -2.0f || x >= 0.0f || x <= -5.0f)
                chain = false;
            else
                Bend(ang, y + 2.0f, x, 3.6f, 3.5f, 2.0f, &u, &nx);
            if (!chain) {
                // The rest shape is taken at once, not eased into.
                smoothX = smoothY = false;
                nx = x;
                ny = y;
            } else {
                // The chain is rooted at y = -2, so the height was shifted up by 2 before the bend
                // and is shifted back here.
                ny = u - 2.0f;
            }
            break;
        }
        case 17:
            if ((Inside(y, -5.0f, 0.8f) && Inside(x, -2.0f, 2.0f) && (z < -1.58f || z > 1.58f)) ||
                Inside(y, -5.0f, -1.9f)) {
                Bend(ang, y, x, -1.4f, -1.9f, -2.9f, &ny, &nx);
            }
            break;
        case 18:
            if (x >= -1.0f || (-1.0f <= z && z <= 1.0f)) {
                if (x < -0.1f) Bend(ang, x, y, -1.5f, -2.5f, -3.5f, &nx, &ny);
            } else {
                Bend(ang, x, y, -1.6f, -2.2f, -2.8f, &nx, &ny);
            }
            break;
        case 19:
            if (z < -1.5f || z > 1.5f) {
                float u = 0.0f;
                // Bending |z| lets both sides share one set of positive joints; copysign then
                // returns the vertex to its own side.
                Bend(ang, std::fabs(z), x, 1.6f, 2.3f, 3.0f, &u, &nx);
                nz = std::copysign(u, z);
                smoothY = false;
                smoothZ = true;
            } else if (x < -1.0f) {
                Bend(ang, x, y, -1.8f, -2.5f, -6.0f, &nx, &ny);
            }
            break;
        default:
            break;
        }
        dst[0] = smoothX ? Mix(w, dst[0], nx) : nx;
        dst[1] = smoothY ? Mix(w, dst[1], ny) : ny;
        dst[2] = smoothZ ? Mix(w, dst[2], nz) : nz;
    }
}

} // namespace

ModelDeformer* ModelDeformerCreate(qzObject* node) {
    qzChunkModel* model = ChunkModelOf(node);
    if (!model || !model->vlist) return nullptr;
    const ChunkListSize size = MeasureChunks(model->vlist.get());
    const std::size_t listBytes = size.words * sizeof(std::uint32_t);

    // Each allocation is tried only if the one before succeeded, so a null d covers a failure at
    // any of the four steps.
    auto* list = static_cast<std::uint32_t*>(MemAllocTagged(listBytes, kFile, __LINE__));
    auto* modelCopy =
        list ? static_cast<qzChunkModel*>(MemAllocTagged(sizeof(qzChunkModel), kFile, __LINE__)) : nullptr;
    auto* nodeCopy =
        modelCopy ? static_cast<qzObject*>(MemAllocTagged(kNodeCopySize, kFile, __LINE__)) : nullptr;
    auto* d = nodeCopy ? static_cast<ModelDeformer*>(MemAllocTagged(sizeof(ModelDeformer), kFile, __LINE__))
                       : nullptr;
    if (!d) {
        MemFreeTagged(nodeCopy, kFile, __LINE__);
        MemFreeTagged(modelCopy, kFile, __LINE__);
        MemFreeTagged(list, kFile, __LINE__);
        return nullptr;
    }
    std::memcpy(list, model->vlist.get(), listBytes);
    std::memcpy(modelCopy, model, sizeof(qzChunkModel));
    // The two structs are copied byte by byte and still point at the source's data until this line
    // and the model assignment below. Without them the deform modes would write into the source's
    // own vertices.
    modelCopy->vlist = list;
    std::memcpy(nodeCopy, node, kNodeCopySize);
    nodeCopy->model = modelCopy;

    // Clearing leaves mode 0 and null targets, so modes 8, 9 and 16 do nothing until the caller
    // supplies a target.
    std::memset(d, 0, sizeof(ModelDeformer));
    // The count is kept in 16 signed bits, so the source may hold at most 32767 vertices.
    d->vertexCount = static_cast<std::int16_t>(size.vertices);
    d->amplitude = 0.9f;
    d->frequency = 4096;
    d->phase = 0;
    d->phaseStep = 1024;
    // The source is kept by pointer and read again in every ModelDeformerExec, so it has to
    // outlive the deformer.
    d->source = node;
    d->copy = nodeCopy;
    for (int k = 0; k < kDeformerChainJoints; ++k)
        d->chainPoints[k][1] = static_cast<float>(k);
    return d;
}

void ModelDeformerFree(ModelDeformer* d) {
    if (!d) return;
    if (d->copy) {
        auto* modelCopy = static_cast<qzChunkModel*>(d->copy->model.get());
        // Freed from the inside out, because each block holds the only pointer to the next. The
        // other data the copied model points to belongs to the source and is left alone.
        if (modelCopy) {
            if (modelCopy->vlist) {
                MemFreeTagged(modelCopy->vlist.get(), kFile, __LINE__);
                modelCopy->vlist = nullptr;
            }
            MemFreeTagged(modelCopy, kFile, __LINE__);
            d->copy->model = nullptr;
        }
        MemFreeTagged(d->copy, kFile, __LINE__);
        d->copy = nullptr;
    }
    MemFreeTagged(d, kFile, __LINE__);
}

void ModelDeformerExec(ModelDeformer* d) {
    if (!d || !d->copy) return;
    const float* src = Records(d->source);
    float* dst = Records(d->copy);
    if (!src || !dst) return;
    // The mode may change between calls. The copy keeps its last shape, and the easing modes start
    // from that.
    switch (d->mode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        DeformPulse(d, src, dst);
        break;
    case 5:
        DeformRollAny(d, src, dst, false);
        // Chosen after the roll has advanced the phase, so the new speed takes effect with the
        // next frame.
        d->phaseStep = kRollSteps[(d->phase >> 16) & 7];
        break;
    case 6:
        DeformSpringChain(d, 0, src, dst);
        break;
    case 7:
        DeformSpringChain(d, kChainCapX, src, dst);
        break;
    case 8:
    case 9: {
        const float* other = OtherRecords(d->mode == 8 ? d->target : d->target2, d->vertexCount);
        // With a missing or shorter target the copy keeps its shape and the phase stands still.
        if (other) DeformBlendToward(d, d->mode == 8 ? 0.9f : 0.5f, other, dst);
        break;
    }
    case 10:
        // The order counts: the copy first moves a tenth toward rest, then a tenth toward the
        // roll, giving 0.81 old + 0.09 rest + 0.1 roll. Both calls add 1 to the phase, so it
        // advances by 2 a frame.
        DeformBlendToward(d, 0.9f, src, dst);
        DeformRollAny(d, src, dst, true);
        break;
    case 11:
        DeformRollAny(d, src, dst, true);
        break;
    case 12:
        DeformSpringChain(d, kChainBlend, src, dst);
        break;
    case 13:
    case 14:
        DeformWobble(d);
        break;
    case 16: {
        // Mode 16's rest shape is the target's.
        const float* rest = OtherRecords(d->target, d->vertexCount);
        if (rest) DeformBend(d, rest, dst);
        break;
    }
    case 15:
    case 17:
    case 18:
    case 19:
        DeformBend(d, src, dst);
        break;
    default:
        break;
    }
}

// Passing the same point as a and b gives its squared distance from base: (3, 4, 0) seen from the
// origin gives 25.
float PointDotFrom(const float* base, const float* a, const float* b) {
    return (b[0] - base[0]) * (a[0] - base[0]) + (b[1] - base[1]) * (a[1] - base[1]) +
           (b[2] - base[2]) * (a[2] - base[2]);
}
