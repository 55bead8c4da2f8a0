// qzMotion: a motion record, laid out as in the game's 32-bit data, with its
// key formats, and the motion contexts that hand an object-tree walker each
// node's interpolated channels (position, rotation, scale, or a camera's
// direction, roll and field of view). Its key data holds, per node, one
// key-array pointer per present channel followed by as many key counts.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzAngle3;
struct qzCamera;
struct qzObject;
struct qzVector;

struct qzMotion {
    Ptr32<void> keyData;        // per-node channel tables
    std::int32_t frameCount;
    std::uint16_t channelFlags; // channels present (0x1 position, 0x2 angles, ...)
    std::uint16_t elementInfo;  // channels per node and more
};
static_assert(sizeof(qzMotion) == 12);

// Channel flags, also the order of a node's channels in its table.
constexpr std::uint16_t kQzMotionPos = 0x1;
constexpr std::uint16_t kQzMotionAng = 0x2;
constexpr std::uint16_t kQzMotionScl = 0x4;
constexpr std::uint16_t kQzMotionDir = 0x8;
constexpr std::uint16_t kQzMotionVertex = 0x10;  // shape: vertex positions
constexpr std::uint16_t kQzMotionNormal = 0x20;  // shape: vertex normals
constexpr std::uint16_t kQzMotionTarget = 0x40;
constexpr std::uint16_t kQzMotionRoll = 0x80;
constexpr std::uint16_t kQzMotionFov = 0x100;
constexpr std::uint16_t kQzMotionQuat = 0x2000;

// Element info: the channel count per node is read through this mask (the
// chunk reader may leave bits 4 and 5 set); bits 6-7 pick the interpolation.
constexpr std::uint16_t kQzMotionChannelMask = 0xFF3F;
constexpr int kQzMotionKindShift = 6;
// Interpolation kinds of the position channels (rotation is always linear).
constexpr int kQzInterpLinear = 0;
constexpr int kQzInterpSpline = 1;
constexpr int kQzInterpLinearXY = 2;

// Key records; every key starts with its frame, and keys are sorted by frame.
struct qzMotionKeyVec {  // position, scale, direction, target
    std::uint32_t frame;
    float v[3];
};
static_assert(sizeof(qzMotionKeyVec) == 16);

struct qzMotionKeyAng {  // rotation as three qzAngle values
    std::uint32_t frame;
    std::int32_t ang[3];
};
static_assert(sizeof(qzMotionKeyAng) == 16);

struct qzMotionKeyAng1 {  // roll, field of view
    std::uint32_t frame;
    std::int32_t ang;
};
static_assert(sizeof(qzMotionKeyAng1) == 8);

struct qzMotionKeyQuat {
    std::uint32_t frame;
    float q[4];  // w, x, y, z
};
static_assert(sizeof(qzMotionKeyQuat) == 20);

struct qzMotionKeyShape {  // vertex positions or normals of a node's vertex chunks
    std::uint32_t frame;
    Ptr32<float> vertices;  // float[3] per vertex
};
static_assert(sizeof(qzMotionKeyShape) == 8);

// --- Key search and interpolation ---

// Finds the key at or before `frame` (truncated toward zero, compared as an
// unsigned 32-bit number) and the key after it (key 0 after the last), with
// t = (frame − current) / (next − current), or frame − current when the next
// key is not later. `count` 0 finds nothing: both outs null, t 0.
void qzKeySearch(const void* keys, int keySize, std::uint32_t count, float frame, const void** current,
                 const void** next, float* t);

// Interpolators of a key array at a frame; an empty array writes nothing.
using qzVecInterp = void (*)(const void* keys, std::uint32_t count, float frame, qzVector* out);
using qzAngInterp = void (*)(const void* keys, std::uint32_t count, float frame, qzAngle3* out);
using qzAng1Interp = void (*)(const void* keys, std::uint32_t count, float frame, std::int32_t* out);

void qzInterpLinear(const void* keys, std::uint32_t count, float frame, qzVector* out);
// Linear on x and y; z = 0.
void qzInterpLinearXY(const void* keys, std::uint32_t count, float frame, qzVector* out);
// Catmull-Rom through the keys before, at, after and two after the current one
// (indices wrapping round the array).
void qzInterpSpline(const void* keys, std::uint32_t count, float frame, qzVector* out);
// Per component the short way round: the difference taken as a signed 16-bit
// value; results are not wrapped to 16 bits.
void qzInterpAngle(const void* keys, std::uint32_t count, float frame, qzAngle3* out);
void qzInterpAngle1(const void* keys, std::uint32_t count, float frame, std::int32_t* out);
// Normalised blend of (w, x, y, z) keys along the shorter arc.
void qzInterpQuat(const void* keys, std::uint32_t count, float frame, float out[4]);

// --- Motion contexts ---

// Channel fetches of the current context: 1 with the value, 0 without
// (nothing written). "Absent" fetches answer 0 without consuming a channel.
using qzVecFetch = int (*)(qzVector* out);
using qzAngFetch = int (*)(qzAngle3* out);
using qzQuatFetch = int (*)(float out[4]);

struct qzMotionContext {
    const std::uint32_t* node;  // current node: n key-array pointers, then n counts
    std::uint32_t channels;     // n; a node's table is 8n bytes
    float frame;
    std::int32_t frameCount;
    std::uint32_t channelIndex; // next channel of the current node
    std::uint32_t channelFlags;
    qzVecInterp posInterp;
    qzAngInterp rotInterp;
    qzAng1Interp angInterp;
    qzVecFetch posFetch;
    qzAngFetch rotFetch;     // null: rotation comes from the quaternion fetch
    qzVecFetch sclFetch;
    qzQuatFetch quatFetch;   // null unless the motion has quaternions instead of angles
};

// The main context, the one for the other motion of a blend, and the camera
// context; qzMotionCurrent is the one the calls below fill and read (the main
// one unless a caller switches it).
extern qzMotionContext qzMotionMain;
extern qzMotionContext qzMotionSecond;
extern qzMotionContext qzMotionCamera;
extern qzMotionContext* qzMotionCurrent;

// Fills the current context for the motion (null: an empty motion, so every
// node keeps its own transform) at the frame, with the interpolators its
// kind selects.
void qzMotionContextInit(const qzMotion* motion, float frame);
// qzMotionContextInit, then the channel fetches the motion's flags call for.
void qzMotionContextSet(const qzMotion* motion, float frame);

// The current node's next channel interpolated at the context's frame. A null
// key array skips the channel and answers 0.
int qzMotionKeyFetch(qzVector* out);
int qzMotionAngleFetch(qzAngle3* out);
int qzMotionAngle1Fetch(std::int32_t* out);
int qzMotionQuatFetch(float out[4]);

// A node's transform from the current context, or its own where the motion
// has no keys, and the context moved on to the next node. Nodes with flag
// 0x40 keep their own transform and consume no motion node. Returns the
// rotation order (node flag 0x20 as 0 or 1) for angles, or 2 (only the Q
// form) when the rotation is the quaternion (w, x, y, z).
int qzNodeTransformGet(const qzObject* node, qzAngle3* angles, qzVector* position, qzVector* scale);
int qzNodeTransformGetQ(const qzObject* node, float quat[4], qzAngle3* angles, qzVector* position,
                        qzVector* scale);

// --- Camera motions ---

struct qzCameraMotionOut {
    qzVector* position;
    qzVector* direction;
    std::int32_t* roll;
    std::int32_t* fov;
};

// The camera record last handed to qzCameraMotionSet as its defaults.
extern qzCamera qzCurrentCamera;

// Evaluates a camera motion in the camera context; every part the motion does
// not key comes from the defaults record.
void qzCameraMotionEval(const qzCameraMotionOut* out, const qzCamera* defaults, const qzMotion* motion, float frame);
// Sets the view of the camera the motion poses at the frame (its roll negated).
void qzCameraMotionSet(const qzCamera* camera, const qzMotion* motion, float frame);

// --- Shape motions ---

// The vertex-morphing counterpart of a motion context (read by the shape
// walkers): one for a shape motion, a second for the other one of a blend.
struct qzShapeContext {
    const std::uint32_t* node;  // current node: n key-array pointers, then n counts
    std::uint32_t channels;
    float frame;
    std::uint32_t channelFlags;
    std::uint32_t channelIndex;
};
extern qzShapeContext qzShapeMain;
extern qzShapeContext qzShapeSecond;
extern qzShapeContext* qzShapeCurrent;

// Fills the current shape context (null: an empty shape motion).
void qzShapeContextSet(const qzMotion* shape, float frame);
