// Texture-coordinate animation of chunk models (keyframed coordinates, a
// constant scroll, or a word stepped through a range), and the small angle
// operations: matrices and directions to 16-bit angles, angle interpolation,
// point-to-segment and point-to-line measures.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

struct qzChunkModel;

// Flags of MeshFrameAnim.
constexpr std::uint32_t kMeshFramePingPong = 0x1;
constexpr std::uint32_t kMeshFrameScroll = 0x2;
constexpr std::uint32_t kMeshFrameStep = 0x4;

// The animation record as the game's data lays it out.
//  keys: i16 lists L, i16 keys K, then L lists of {i16 offset s, i16 count n,
//        K keys of n (i16 u, i16 v)}; element j writes words s + 2 + 3j (u)
//        and s + 3 + 3j (v) of the polygon chunk list.
//  words: i16 count, then per entry {i16 word offset, u16 base, i16 period}.
struct MeshFrameAnim {
    std::uint32_t flags;
    std::uint32_t period;  // scroll mode: u step in the high 16 bits, v step in the low
    std::uint32_t divisor; // time units a frame of the animation
    Ptr32<const float> durations;  // one per gap between keys; null = evenly spaced
    Ptr32<const std::int16_t> keys;
    Ptr32<const std::int16_t> keys2;  // tested with `keys`: both null = no keys
    Ptr32<const std::int16_t> words;
};
static_assert(sizeof(MeshFrameAnim) == 28);

// Every call below except a MeshFrameAnimApply without keys leaves the model
// in the CPU-transform set, so its drawing reads the rewritten words.
void MeshFrameAnimApply(qzChunkModel* model, int time, const MeshFrameAnim* anim);
// Interpolated keys at key position g (0 to K − 1), evenly spaced or by the durations.
void MeshFrameKeysApply(qzChunkModel* model, const MeshFrameAnim* anim, float g);
void MeshFrameKeysApplyTimed(qzChunkModel* model, const MeshFrameAnim* anim, float g);
// Key 0 moved by (du, dv), wrapping at 16 bits.
void MeshFrameOffsetsApply(const MeshFrameAnim* anim, qzChunkModel* model, int du, int dv);
// Each word-table entry = base + t stepped through its period.
void MeshFrameWordsApply(const MeshFrameAnim* anim, qzChunkModel* model, int t);

// Angles (16-bit units in 32-bit fields) of a rotation matrix in three orders.
void MatrixToAnglesA(const qzMatrix* m, std::int32_t* x, std::int32_t* y, std::int32_t* z);
void MatrixToAnglesB(const qzMatrix* m, std::int32_t* x, std::int32_t* y, std::int32_t* z);
void MatrixToAnglesC(const qzMatrix* m, std::int32_t* x, std::int32_t* y, std::int32_t* z);
void MatrixTopToAnglesA(std::int32_t* x, std::int32_t* y, std::int32_t* z);
void MatrixTopToAnglesB(std::int32_t* x, std::int32_t* y, std::int32_t* z);
// Yaw (atan2(dx, dz)) and pitch of a direction.
void DirToAngles(std::int32_t* xAngle, float dx, float dy, float dz, std::int32_t* yAngle);
void DirToAnglesB(std::int32_t* angle2, float dx, float dy, float dz, std::int32_t* angle1);
// From b toward a the shorter way by wa / (wa + wb).
std::int32_t AngleLerp(std::int32_t a, std::int32_t b, float wa, float wb);

struct qzSegment {
    qzVector start;
    qzVector dir;
};
float PointSegmentDistSq(const qzSegment* segment, const qzVector* point);
// The signed distance along the line of the point's projection; `out`, when
// given, the point with its along-line part removed.
float PointLineProject(const qzSegment* line, const qzVector* point, qzVector* out);
