// The graphics library's transform model: 3x4 row-major matrices that map a
// point p to M·p, the 32-slot matrix stack whose top every drawer reads, 16-bit
// angles with their table sines, and the vector and quaternion operations.
//
// Every operation multiplies into the given matrix on the right (M = M·X, so X
// acts first on points). Arguments called "matrix or top" take the stack top
// when null; the plain forms do nothing for a null matrix. Results are written
// only after all inputs are read, so input and output may be one record.
// 4x4 matrices are float[16] in the device's row-vector layout: the transpose
// of the 3x4 extended by the row (0 0 0 1).
#pragma once
#include <cstdint>

struct qzVector {
    float x, y, z;
};

// Three 32-bit fields holding 16-bit angles (0x10000 a turn; only the low 16
// bits count).
struct qzAngle3 {
    std::int32_t x, y, z;
};

// Rows of four: elements 0-2, 4-6, 8-10 rotate and scale, 3, 7, 11 translate.
// The fourth row (0 0 0 1) is implied.
struct qzMatrix {
    float m[12];
};
static_assert(sizeof(qzMatrix) == 48);

// Angle units a radian (65536 / 2π) and radians an angle unit.
constexpr float kQzAngPerRad = 10430.378f;
constexpr float kQzRadPerAng = 9.587378e-05f;

// --- The matrix stack ---

constexpr int kQzMatrixStackSlots = 32;

// base <= top <= limit; the current matrix is always the slot at top.
struct qzMatrixStackState {
    qzMatrix* base;
    qzMatrix* top;
    qzMatrix* limit;  // the last slot, base + 31
};
extern qzMatrixStackState qzMatrixStack;
// The 32-slot block (1536 bytes) that game start-up allocates and hands over.
extern qzMatrix* qzMatrixStackBlock;

// The camera's view matrix; camera code overwrites it, model drawing reads it.
extern qzMatrix qzViewMatrix;

// Stack on the handed-over block, view matrix identity, copied into slot 0.
void qzMatrixStackInit();
// Copy the top into the next slot; 0 (nothing changes) when the stack is full.
int qzMtxPush();
// As qzMtxPush, the new slot receiving a copy of `matrix` (null: the old top).
int qzMtxPushCopy(const qzMatrix* matrix);
// Step back one slot; 0 (nothing changes) at the base.
int qzMtxPop();
// Step back n slots; 0 (nothing changes) when that would pass the base.
int qzMtxPopN(int n);
// Copy the top into dst (null: onto itself).
void qzMtxGet(qzMatrix* dst);
// Copy src (null: top) into dst (null: top).
void qzMtxCopy(qzMatrix* dst, const qzMatrix* src);
// Top = identity (nothing when the stack was never set up).
void qzMtxIdentityTop();

// --- Matrix operations ---

// out = a·b; nothing when any pointer is null.
void qzMtxMul(qzMatrix* out, const qzMatrix* a, const qzMatrix* b);
void qzMtxTranslate(qzMatrix* m, float x, float y, float z);
void qzMtxTranslateV(qzMatrix* m, const qzVector* v);  // matrix or top
void qzMtxTranslateTopV(const qzVector* v);
void qzMtxTranslateOrTop(qzMatrix* m, float x, float y, float z);
// Rotations by a 16-bit angle; an angle of 0 (whole 32-bit value) changes nothing.
void qzMtxRotX(qzMatrix* m, std::int32_t angle);
void qzMtxRotY(qzMatrix* m, std::int32_t angle);
void qzMtxRotZ(qzMatrix* m, std::int32_t angle);
void qzMtxRotXOrTop(qzMatrix* m, std::int32_t angle);
void qzMtxRotYOrTop(qzMatrix* m, std::int32_t angle);
void qzMtxRotZOrTop(qzMatrix* m, std::int32_t angle);
// RotZ, then RotY, then RotX (matrix or top).
void qzMtxRotZYX(qzMatrix* m, std::int32_t z, std::int32_t y, std::int32_t x);
// On the top: RotY, then RotX, then RotZ.
void qzMtxRotYXZTop(std::int32_t y, std::int32_t x, std::int32_t z);
// On the top. Order 0: RotZ, RotY, RotX; otherwise RotY, RotX, RotZ (the
// object-tree node flag 0x20).
void qzMtxRotXYZTop(const qzAngle3* angles, int order);
// Top·diag(x, y, z).
void qzMtxScale(float x, float y, float z);
void qzMtxScaleTopV(const qzVector* v);
void qzMtxScaleV(qzMatrix* m, float x, float y, float z);  // matrix or top
// M·R(axis, angle in units) (matrix or top).
void qzMtxRotAxis(qzMatrix* m, const qzVector* axis, std::int32_t angle);
// dst = R(axis, radians), replacing it.
void qzMtxRotAxisRad(qzMatrix* dst, const qzVector* axis, float radians);
// Top·Q with x, y, z the three angle slots of a node read as floats.
void qzMtxRotQuatTop(const qzAngle3* xyz, float w);
// Top·Q for a quaternion stored (w, x, y, z).
void qzMtxRotQuatWXYZTop(const float wxyz[4]);
// dst = inverse of src, through the 4x4 form (a singular matrix gives the identity).
void qzMtxInvert(qzMatrix* dst, const qzMatrix* src);
void qzMtxInvertSelf(qzMatrix* m);  // matrix or top
// dst rotation part = transpose of src's, translation 0 (in place when one record).
void qzMtxTransposeRot(qzMatrix* dst, const qzMatrix* src);
void qzMtxTransposeRotSelf(qzMatrix* m);  // matrix or top
void qzMtxClearTranslation(qzMatrix* m);  // matrix or top
void qzMtxTranslationMake(qzMatrix* dst, float x, float y, float z);
// [c -s 0 0; s c 0 0; 0 0 1 0], the camera roll.
void qzMtxRotZMake(qzMatrix* dst, std::int32_t angle);
// The view looking from eye at target: rows x, y, z with z = normalise(eye -
// target), x = normalise(up × z), y = z × x; stored as the view matrix and the top.
void qzMtxLookAtTop(const qzVector* target, const qzVector* eye, const qzVector* up);
void qzMtx44LookAt(float out[16], const qzVector* target, const qzVector* eye, const qzVector* up);
// Layout conversions: 3x4 [r][c] = 4x4 [c][r].
void qzMtxTo44T(float out[16], const qzMatrix* m);
void qzMtxFrom44T(qzMatrix* out, const float in[16]);
void qzMtx44Transpose(float out[16], const float in[16]);

// --- Points and vectors ---

// The arithmetic of both (inline for loops over many vertices, which then
// keep the results in registers): rotation part · in, plus the translation
// column when `translate` (0 is added otherwise, as the console does).
inline qzVector qzMtxApply(const qzMatrix& matrix, const qzVector& in, bool translate) {
    const float* m = matrix.m;
    const float x = in.x, y = in.y, z = in.z;
    return {m[0] * x + m[1] * y + m[2] * z + (translate ? m[3] : 0.0f),
            m[4] * x + m[5] * y + m[6] * z + (translate ? m[7] : 0.0f),
            m[8] * x + m[9] * y + m[10] * z + (translate ? m[11] : 0.0f)};
}
// out = rotation part · in, plus the translation column unless noTranslate is non-zero.
void qzPointTransform(const qzMatrix* matrix, const qzVector* in, qzVector* out, std::uint8_t noTranslate);
void qzPointTransformTop(const qzVector* in, qzVector* out);
void qzPointTransformOrTop(const qzMatrix* matrix, const qzVector* in, qzVector* out);
void qzPointsTransformTop(int count, const qzVector* in, qzVector* out);
// out = rotation part · in.
void qzVecTransform(const qzMatrix* matrix, const qzVector* in, qzVector* out);
void qzVecTransformOrTop(const qzMatrix* matrix, const qzVector* in, qzVector* out);
// a += b.
void qzVecAdd(qzVector* a, const qzVector* b);
// In place; returns the former length. A zero vector is left as it is (0).
float qzVecNormalize(qzVector* v);
// dst = src / length, or (0, 0, 0) when the length is at most 2^-23.
void qzVecNormalizeTo(qzVector* dst, const qzVector* src);
float qzVecLength(const qzVector* v);
float qzVecLengthSq(const qzVector* v);
float qzVecDot(const qzVector* a, const qzVector* b);
// out = a × b; returns its length.
float qzVecCross(const qzVector* a, const qzVector* b, qzVector* out);
// 0 when the squared distance is below 0.025.
float qzVecDistance(const qzVector* a, const qzVector* b);

// --- Angles and quaternions ---

// Sine and cosine of a 16-bit angle from the quarter-wave table (1025 entries,
// entry i = sin(i·π/2048) rounded to six decimals, 16 units a step), with
// linear interpolation inside a step.
float qzSinAng(std::int32_t angle);
float qzCosAng(std::int32_t angle);
// The rotation of a unit quaternion (x, y, z, w) as a row-vector 4x4.
void qzQuatToMtx44(float out[16], float x, float y, float z, float w);
// The right-handed rotation by `radians` about `axis` as a row-vector 4x4.
void qzMtx44RotAxis(float out[16], const qzVector* axis, float radians);
// Angle triple to a quaternion stored (w, x, y, z); ZXY is the order of node flag 0x20.
void qzEulerToQuatXYZ(float wxyz[4], const qzAngle3* angles);
void qzEulerToQuatZXY(float wxyz[4], const qzAngle3* angles);
// out = normalise(q0·(1 − t) ± q1·t), the sign taking the shorter arc; works on
// either component order as long as all three records use the same.
void qzQuatLerp(float out[4], const float q0[4], const float q1[4], float t);
