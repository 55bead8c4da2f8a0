// Motions: the key search, the interpolators, the motion contexts that feed
// the tree walkers node by node, camera motions and the shape context.
// Contexts are globals, as in the console library: the walker and the fetches
// share them without passing them around.
#include "graphics/motion/qz_motion.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"

#include <cstring>

qzMotionContext qzMotionMain;
qzMotionContext qzMotionSecond;
qzMotionContext qzMotionCamera;
qzMotionContext* qzMotionCurrent = &qzMotionMain;

qzShapeContext qzShapeMain;
qzShapeContext qzShapeSecond;
qzShapeContext* qzShapeCurrent = &qzShapeMain;

qzCamera qzCurrentCamera;

namespace {

// Stands in for a null motion: no channels, so every node keeps its own values.
const qzMotion kEmptyMotion = {nullptr, 0, 0, 0};

// Float to int32 truncating toward zero; out of range and NaN give INT32_MIN,
// the processor's "indefinite integer", instead of undefined behaviour.
std::int32_t Trunc(float f) {
    if (!(f > -2147483904.0f && f < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(f);
}

std::uint32_t KeyFrame(const void* keys, int keySize, std::uint32_t i) {
    std::uint32_t frame;
    std::memcpy(&frame, static_cast<const unsigned char*>(keys) + std::size_t{i} * keySize, sizeof frame);
    return frame;
}

// The index of the last key whose frame is at or before `frame` (0 when all
// are later); count is at least 1.
std::uint32_t SearchIndex(const void* keys, int keySize, std::uint32_t count, float frame) {
    const auto f = static_cast<std::uint32_t>(Trunc(frame));
    std::uint32_t lo = 0, hi = count;
    while (hi - lo > 1) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (f >= KeyFrame(keys, keySize, mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// The interpolation parameter between two key frames: a proper fraction when
// the next key is later, else the plain distance from the current key.
float Param(float frame, std::uint32_t current, std::uint32_t next) {
    const std::int32_t d = static_cast<std::int32_t>(next - current);
    const float t = frame - static_cast<float>(current);
    return d > 0 ? t / static_cast<float>(d) : t;
}

template <class Key> struct KeyPair {
    const Key* c;
    const Key* x;
    float t;
};

template <class Key> KeyPair<Key> Search(const void* keys, std::uint32_t count, float frame) {
    const void* c;
    const void* x;
    float t;
    qzKeySearch(keys, sizeof(Key), count, frame, &c, &x, &t);
    return {static_cast<const Key*>(c), static_cast<const Key*>(x), t};
}

std::int32_t AngleLerp(std::int32_t c, std::int32_t x, float t) {
    const auto delta = static_cast<std::int16_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(c));
    return Trunc(static_cast<float>(c) + static_cast<float>(delta) * t);
}

// --- Channel access on a context ---

// The key array and count of the context's next channel, consuming it; false
// for a channel the node has no keys for.
bool NextChannel(qzMotionContext& ctx, const void** keys, std::uint32_t* count) {
    const std::uint32_t i = ctx.channelIndex++;
    if (!ctx.node) return false;  // a motion record without key data
    // More channel flags than the node's table has channels: the rest are
    // absent (reading on would take the counts, then the next node, as keys).
    if (i >= ctx.channels) return false;
    const std::uint32_t pointer = ctx.node[i];
    *count = ctx.node[ctx.channels + i];
    *keys = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pointer));
    // A non-null array without keys has nothing to interpolate between;
    // reading its "first key" would read past it.
    return pointer != 0 && *count != 0;
}

// The context's next channel interpolated into `out`; 0 without keys.
template <class Interp, class Out> int FetchWith(qzMotionContext& ctx, Interp interp, Out out) {
    const void* keys;
    std::uint32_t count;
    if (!NextChannel(ctx, &keys, &count)) return 0;
    interp(keys, count, ctx.frame, out);
    return 1;
}

int VecFetch(qzMotionContext& ctx, qzVector* out) { return FetchWith(ctx, ctx.posInterp, out); }
int Ang1Fetch(qzMotionContext& ctx, std::int32_t* out) { return FetchWith(ctx, ctx.angInterp, out); }

int AbsentVecFetch(qzVector*) { return 0; }
int AbsentAngFetch(qzAngle3*) { return 0; }

void ContextInit(qzMotionContext& ctx, const qzMotion* motion, float frame) {
    if (!motion) motion = &kEmptyMotion;
    ctx.node = static_cast<const std::uint32_t*>(motion->keyData.get());
    ctx.channels = motion->elementInfo & kQzMotionChannelMask;
    ctx.frame = frame;
    ctx.frameCount = motion->frameCount;
    ctx.channelIndex = 0;
    ctx.channelFlags = motion->channelFlags;
    switch ((motion->elementInfo >> kQzMotionKindShift) & 3) {
    case kQzInterpSpline:
        ctx.posInterp = qzInterpSpline;
        break;
    case kQzInterpLinearXY:
        ctx.posInterp = qzInterpLinearXY;
        break;
    default:
        ctx.posInterp = qzInterpLinear;
        break;
    }
    ctx.rotInterp = qzInterpAngle;
    ctx.angInterp = qzInterpAngle1;
}

void NextNode(qzMotionContext& ctx) {
    // A motion without key data stays without it for every node (advancing
    // the null table would make an address of its channel count).
    if (ctx.node) ctx.node += 2 * ctx.channels;
    ctx.channelIndex = 0;
}

std::int32_t OrderFlag(const qzObject* node) { return (node->evalFlags >> 5) & 1; }

// A quaternion node keeps x, y, z in its angle slots and w in the word after
// the sibling link.
void NodeQuat(const qzObject* node, float wxyz[4]) {
    std::memcpy(&wxyz[0], reinterpret_cast<const unsigned char*>(node) + sizeof(qzObject), sizeof(float));
    std::memcpy(&wxyz[1], node->ang, 3 * sizeof(float));
}

qzVector NodePos(const qzObject* node) { return {node->pos[0], node->pos[1], node->pos[2]}; }
qzVector NodeScl(const qzObject* node) { return {node->scl[0], node->scl[1], node->scl[2]}; }
qzAngle3 NodeAng(const qzObject* node) { return {node->ang[0], node->ang[1], node->ang[2]}; }

// Both node transform forms; `quat` null for the Euler form.
int NodeTransform(const qzObject* node, float quat[4], qzAngle3* angles, qzVector* position, qzVector* scale) {
    constexpr std::uint32_t kOwnTransform = 0x40, kQuatNode = 0x400;
    qzMotionContext& ctx = *qzMotionCurrent;
    if (node->evalFlags & kOwnTransform) {
        *position = NodePos(node);
        *scale = NodeScl(node);
        if (quat && (node->evalFlags & kQuatNode)) {
            NodeQuat(node, quat);
            return 2;
        }
        *angles = NodeAng(node);
        return OrderFlag(node);
    }

    if (!ctx.posFetch(position)) *position = NodePos(node);

    int result;
    if (ctx.rotFetch || !quat) {
        if (!ctx.rotFetch || !ctx.rotFetch(angles)) *angles = NodeAng(node);
        result = OrderFlag(node);
    } else if (ctx.quatFetch && ctx.quatFetch(quat)) {
        result = 2;
    } else if (node->evalFlags & kQuatNode) {
        NodeQuat(node, quat);
        result = 2;
    } else {
        *angles = NodeAng(node);
        result = OrderFlag(node);
    }

    if (!ctx.sclFetch(scale)) *scale = NodeScl(node);
    NextNode(ctx);
    return result;
}

} // namespace

// --- Key search and interpolation ---

void qzKeySearch(const void* keys, int keySize, std::uint32_t count, float frame, const void** current,
                 const void** next, float* t) {
    if (count == 0) {
        *current = *next = nullptr;
        *t = 0.0f;
        return;
    }
    const std::uint32_t lo = SearchIndex(keys, keySize, count, frame);
    const std::uint32_t hi = lo < count - 1 ? lo + 1 : 0;
    const auto* base = static_cast<const unsigned char*>(keys);
    *current = base + std::size_t{lo} * keySize;
    *next = base + std::size_t{hi} * keySize;
    *t = Param(frame, KeyFrame(keys, keySize, lo), KeyFrame(keys, keySize, hi));
}

void qzInterpLinear(const void* keys, std::uint32_t count, float frame, qzVector* out) {
    if (count == 0) return;
    const auto k = Search<qzMotionKeyVec>(keys, count, frame);
    *out = {k.c->v[0] + k.t * (k.x->v[0] - k.c->v[0]), k.c->v[1] + k.t * (k.x->v[1] - k.c->v[1]),
            k.c->v[2] + k.t * (k.x->v[2] - k.c->v[2])};
}

void qzInterpLinearXY(const void* keys, std::uint32_t count, float frame, qzVector* out) {
    if (count == 0) return;
    const auto k = Search<qzMotionKeyVec>(keys, count, frame);
    *out = {k.c->v[0] + k.t * (k.x->v[0] - k.c->v[0]), k.c->v[1] + k.t * (k.x->v[1] - k.c->v[1]), 0.0f};
}

void qzInterpSpline(const void* keys, std::uint32_t count, float frame, qzVector* out) {
    if (count == 0) return;
    const auto* key = static_cast<const qzMotionKeyVec*>(keys);
    const std::uint32_t lo = SearchIndex(keys, sizeof *key, count, frame);
    const qzMotionKeyVec& p0 = key[(lo + count - 1) % count];
    const qzMotionKeyVec& p1 = key[lo];
    const qzMotionKeyVec& p2 = key[(lo + 1) % count];
    const qzMotionKeyVec& p3 = key[(lo + 2) % count];
    const float t = Param(frame, p1.frame, p2.frame);
    const float t2 = t * t, t3 = t2 * t;
    const float w0 = (2.0f * t2 - t3 - t) * 0.5f;
    const float w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float w2 = 2.0f * t2 - 1.5f * t3 + 0.5f * t;
    const float w3 = (t3 - t2) * 0.5f;
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = p0.v[i] * w0 + p1.v[i] * w1 + p2.v[i] * w2 + p3.v[i] * w3;
    *out = {r[0], r[1], r[2]};
}

void qzInterpAngle(const void* keys, std::uint32_t count, float frame, qzAngle3* out) {
    if (count == 0) return;
    const auto k = Search<qzMotionKeyAng>(keys, count, frame);
    *out = {AngleLerp(k.c->ang[0], k.x->ang[0], k.t), AngleLerp(k.c->ang[1], k.x->ang[1], k.t),
            AngleLerp(k.c->ang[2], k.x->ang[2], k.t)};
}

void qzInterpAngle1(const void* keys, std::uint32_t count, float frame, std::int32_t* out) {
    if (count == 0) return;
    const auto k = Search<qzMotionKeyAng1>(keys, count, frame);
    *out = AngleLerp(k.c->ang, k.x->ang, k.t);
}

void qzInterpQuat(const void* keys, std::uint32_t count, float frame, float out[4]) {
    if (count == 0) return;
    const auto k = Search<qzMotionKeyQuat>(keys, count, frame);
    qzQuatLerp(out, k.c->q, k.x->q, k.t);
}

// --- Motion contexts ---

void qzMotionContextInit(const qzMotion* motion, float frame) { ContextInit(*qzMotionCurrent, motion, frame); }

void qzMotionContextSet(const qzMotion* motion, float frame) {
    qzMotionContext& ctx = *qzMotionCurrent;
    ContextInit(ctx, motion, frame);
    const std::uint32_t flags = ctx.channelFlags;
    const bool quaternions = (flags & kQzMotionQuat) && !(flags & kQzMotionAng);
    ctx.posFetch = (flags & kQzMotionPos) ? qzMotionKeyFetch : AbsentVecFetch;
    if (flags & kQzMotionAng) {
        ctx.rotFetch = qzMotionAngleFetch;
    } else {
        ctx.rotFetch = quaternions ? nullptr : AbsentAngFetch;
    }
    ctx.quatFetch = quaternions ? qzMotionQuatFetch : nullptr;
    ctx.sclFetch = (flags & kQzMotionScl) ? qzMotionKeyFetch : AbsentVecFetch;
}

int qzMotionKeyFetch(qzVector* out) { return VecFetch(*qzMotionCurrent, out); }
int qzMotionAngleFetch(qzAngle3* out) { return FetchWith(*qzMotionCurrent, qzMotionCurrent->rotInterp, out); }
int qzMotionAngle1Fetch(std::int32_t* out) { return Ang1Fetch(*qzMotionCurrent, out); }
int qzMotionQuatFetch(float out[4]) { return FetchWith(*qzMotionCurrent, qzInterpQuat, out); }

int qzNodeTransformGet(const qzObject* node, qzAngle3* angles, qzVector* position, qzVector* scale) {
    return NodeTransform(node, nullptr, angles, position, scale);
}

int qzNodeTransformGetQ(const qzObject* node, float quat[4], qzAngle3* angles, qzVector* position,
                        qzVector* scale) {
    return NodeTransform(node, quat, angles, position, scale);
}

// --- Camera motions ---

void qzCameraMotionEval(const qzCameraMotionOut* out, const qzCamera* defaults, const qzMotion* motion, float frame) {
    qzMotionContext& ctx = qzMotionCamera;
    ContextInit(ctx, motion, frame);
    const std::uint32_t flags = ctx.channelFlags;

    if (!(flags & kQzMotionPos) || !VecFetch(ctx, out->position)) *out->position = defaults->position;
    if (flags & kQzMotionAng) ++ctx.channelIndex;
    if (flags & kQzMotionScl) ++ctx.channelIndex;

    bool direction = false;
    if (flags & kQzMotionTarget) {
        qzVector target;
        if (VecFetch(ctx, &target)) {
            const qzVector& p = *out->position;
            *out->direction = {target.x - p.x, target.y - p.y, target.z - p.z};
            direction = true;
        }
    } else if (flags & kQzMotionDir) {
        direction = VecFetch(ctx, out->direction) != 0;
    }
    if (!direction) *out->direction = defaults->direction;

    if (flags & kQzMotionVertex) ++ctx.channelIndex;
    if (flags & kQzMotionNormal) ++ctx.channelIndex;
    if (!(flags & kQzMotionRoll) || !Ang1Fetch(ctx, out->roll)) *out->roll = defaults->roll;
    if (!(flags & kQzMotionFov) || !Ang1Fetch(ctx, out->fov)) *out->fov = defaults->fov;
}

void qzCameraMotionSet(const qzCamera* camera, const qzMotion* motion, float frame) {
    qzCamera posed = *camera;
    const qzCameraMotionOut out = {&posed.position, &posed.direction, &posed.roll, &posed.fov};
    qzCameraMotionEval(&out, camera, motion, frame);
    posed.roll = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(posed.roll));
    qzCurrentCamera = *camera;
    qzCameraSet(&posed);
}

// --- Shape motions ---

void qzShapeContextSet(const qzMotion* shape, float frame) {
    if (!shape) shape = &kEmptyMotion;
    qzShapeContext& ctx = *qzShapeCurrent;
    ctx.node = static_cast<const std::uint32_t*>(shape->keyData.get());
    ctx.channels = shape->elementInfo & kQzMotionChannelMask;
    ctx.frame = frame;
    ctx.channelFlags = shape->channelFlags;
    ctx.channelIndex = 0;
}
