// The matrix stack and the 3x4 matrix operations. Rotations touch only the two
// columns they change and take their sines from the angle table: these run
// thousands of times a frame.
#include "graphics/math/qz_matrix.h"

#include "graphics/math/qxv_mtx44.h"

#include <bit>

// Keeps the current transform in the slot at the stack top and edits it in place. Functions that
// accept null for the top resolve it through OrTop and hand over to a plain form that returns on a
// null matrix, so until qzMatrixStackInit has run with a block they do nothing. Axis rotations,
// scales and translations work straight on the 3x4 columns. Axis-angle, quaternion and inverse
// work is done in the row-vector 4x4 layout and converted back by qzMtxFrom44T.
qzMatrixStackState qzMatrixStack;
qzMatrix* qzMatrixStackBlock;
qzMatrix qzViewMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

namespace {

constexpr qzMatrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

qzMatrix* OrTop(qzMatrix* m) { return m ? m : qzMatrixStack.top; }
const qzMatrix* OrTop(const qzMatrix* m) { return m ? m : qzMatrixStack.top; }

// Replaces columns i and j of every row by (ci·a + cj·b, ci·c + cj·d): the two
// columns a rotation about one axis changes.
void MixColumns(qzMatrix* m, int i, int j, float a, float b, float c, float d) {
    for (int r = 0; r < 3; ++r) {
        float* row = m->m + 4 * r;
        // Both old values are read first because each new column needs both. For RotZ with c = 0
        // and s = 1, the identity's first row (1, 0) becomes (0, -1).
        const float ci = row[i], cj = row[j];
        row[i] = ci * a + cj * b;
        row[j] = ci * c + cj * d;
    }
}

// M = M·R for a rotation given as a row-vector 4x4.
void MulBy44(qzMatrix* m, const float r44[16]) {
    qzMatrix r;
    qzMtxFrom44T(&r, r44);
    qzMtxMul(m, m, &r);
}

} // namespace

// --- The matrix stack ---

void qzMatrixStackInit() {
    qzMatrix* block = qzMatrixStackBlock;
    qzMatrixStack.base = block;
    qzMatrixStack.top = block;
    // The limit is the last usable slot, not one past the end. A null block leaves all three
    // pointers null, which the push, pop and top functions test for.
    qzMatrixStack.limit = block ? block + (kQzMatrixStackSlots - 1) : nullptr;
    qzViewMatrix = kIdentity;
    if (block) *block = qzViewMatrix;
}

int qzMtxPushCopy(const qzMatrix* matrix) {
    qzMatrix* top = qzMatrixStack.top;
    // After set-up 31 pushes succeed and the 32nd returns 0. A caller that pops regardless of a
    // failed push steps back one slot too many.
    if (!top || top + 1 > qzMatrixStack.limit) return 0;
    const qzMatrix copy = matrix ? *matrix : *top;
    top[1] = copy;
    qzMatrixStack.top = top + 1;
    return 1;
}

int qzMtxPush() { return qzMtxPushCopy(nullptr); }

int qzMtxPopN(int n) {
    qzMatrix* top = qzMatrixStack.top;
    // The pointer difference is the number of pushes still open. Popping 3 with 2 open moves
    // nothing at all, and popping 0 succeeds.
    if (!top || n < 0 || n > top - qzMatrixStack.base) return 0;
    qzMatrixStack.top = top - n;
    return 1;
}

int qzMtxPop() { return qzMtxPopN(1); }

void qzMtxGet(qzMatrix* dst) { qzMtxCopy(dst, nullptr); }

void qzMtxCopy(qzMatrix* dst, const qzMatrix* src) {
    dst = OrTop(dst);
    src = OrTop(src);
    if (dst && src) *dst = *src;
}

void qzMtxIdentityTop() {
    if (qzMatrixStack.top) *qzMatrixStack.top = kIdentity;
}

// --- Matrix operations ---

void qzMtxMul(qzMatrix* out, const qzMatrix* a, const qzMatrix* b) {
    if (!out || !a || !b) return;
    // The copies let out be a or b, which MulBy44 relies on when it multiplies in place.
    const qzMatrix l = *a, r = *b;
    for (int row = 0; row < 3; ++row) {
        const float* lr = l.m + 4 * row;
        float* o = out->m + 4 * row;
        for (int c = 0; c < 4; ++c) o[c] = lr[0] * r.m[c] + lr[1] * r.m[4 + c] + lr[2] * r.m[8 + c];
        // The implied fourth row of b is (0 0 0 1), so a's translation enters column 3 alone.
        o[3] += lr[3];
    }
}

void qzMtxTranslate(qzMatrix* m, float x, float y, float z) {
    if (!m) return;
    for (int r = 0; r < 3; ++r) {
        float* row = m->m + 4 * r;
        // The offset passes through the matrix's own rotation and scale before it is added: with x
        // already scaled by 2, translating by x = 5 moves the origin by 10.
        row[3] += row[0] * x + row[1] * y + row[2] * z;
    }
}

void qzMtxTranslateV(qzMatrix* m, const qzVector* v) { qzMtxTranslate(OrTop(m), v->x, v->y, v->z); }
void qzMtxTranslateTopV(const qzVector* v) { qzMtxTranslate(qzMatrixStack.top, v->x, v->y, v->z); }
void qzMtxTranslateOrTop(qzMatrix* m, float x, float y, float z) { qzMtxTranslate(OrTop(m), x, y, z); }

void qzMtxRotX(qzMatrix* m, std::int32_t angle) {
    if (!m || angle == 0) return;
    const float s = qzSinAng(angle), c = qzCosAng(angle);
    MixColumns(m, 1, 2, c, s, -s, c);
}

void qzMtxRotY(qzMatrix* m, std::int32_t angle) {
    if (!m || angle == 0) return;
    const float s = qzSinAng(angle), c = qzCosAng(angle);
    // The signs are opposite to those of RotX and RotZ because the columns are given as (0, 2),
    // while the cyclic order for y is (2, 0).
    MixColumns(m, 0, 2, c, -s, s, c);
}

void qzMtxRotZ(qzMatrix* m, std::int32_t angle) {
    if (!m || angle == 0) return;
    const float s = qzSinAng(angle), c = qzCosAng(angle);
    MixColumns(m, 0, 1, c, s, -s, c);
}

void qzMtxRotXOrTop(qzMatrix* m, std::int32_t angle) { qzMtxRotX(OrTop(m), angle); }
void qzMtxRotYOrTop(qzMatrix* m, std::int32_t angle) { qzMtxRotY(OrTop(m), angle); }
void qzMtxRotZOrTop(qzMatrix* m, std::int32_t angle) { qzMtxRotZ(OrTop(m), angle); }

// The result is M·Rz·Ry·Rx, so a point is turned about x first and about z last.
void qzMtxRotZYX(qzMatrix* m, std::int32_t z, std::int32_t y, std::int32_t x) {
    m = OrTop(m);
    qzMtxRotZ(m, z);
    qzMtxRotY(m, y);
    qzMtxRotX(m, x);
}

void qzMtxRotYXZTop(std::int32_t y, std::int32_t x, std::int32_t z) {
    qzMatrix* top = qzMatrixStack.top;
    qzMtxRotY(top, y);
    qzMtxRotX(top, x);
    qzMtxRotZ(top, z);
}

void qzMtxRotXYZTop(const qzAngle3* angles, int order) {
    if (order == 0)
        qzMtxRotZYX(qzMatrixStack.top, angles->z, angles->y, angles->x);
    else
        qzMtxRotYXZTop(angles->y, angles->x, angles->z);
}

void qzMtxScaleV(qzMatrix* m, float x, float y, float z) {
    m = OrTop(m);
    if (!m) return;
    for (int r = 0; r < 3; ++r) {
        float* row = m->m + 4 * r;
        // Scaling on the right multiplies whole columns. The translation column stays as it is, so
        // the object grows about its own origin.
        row[0] *= x;
        row[1] *= y;
        row[2] *= z;
    }
}

void qzMtxScale(float x, float y, float z) { qzMtxScaleV(nullptr, x, y, z); }
void qzMtxScaleTopV(const qzVector* v) { qzMtxScaleV(nullptr, v->x, v->y, v->z); }

void qzMtxRotAxis(qzMatrix* m, const qzVector* axis, std::int32_t angle) {
    m = OrTop(m);
    if (!m || angle == 0) return;
    float r[16];
    // The whole 32-bit angle is converted, not just its low 16 bits; 0x4000 gives about 1.5708
    // radians, a quarter turn.
    qzMtx44RotAxis(r, axis, static_cast<float>(angle) * kQzRadPerAng);
    MulBy44(m, r);
}

void qzMtxRotAxisRad(qzMatrix* dst, const qzVector* axis, float radians) {
    if (!dst) return;
    float r[16];
    qzMtx44RotAxis(r, axis, radians);
    qzMtxFrom44T(dst, r);
}

void qzMtxRotQuatTop(const qzAngle3* xyz, float w) {
    if (!qzMatrixStack.top) return;
    float q[16];
    // The integer slots hold float bit patterns here, so they are reinterpreted and not converted:
    // 0x3F800000 reads as 1.0.
    qzQuatToMtx44(q, std::bit_cast<float>(xyz->x), std::bit_cast<float>(xyz->y), std::bit_cast<float>(xyz->z), w);
    MulBy44(qzMatrixStack.top, q);
}

void qzMtxRotQuatWXYZTop(const float wxyz[4]) {
    if (!qzMatrixStack.top) return;
    float q[16];
    qzQuatToMtx44(q, wxyz[1], wxyz[2], wxyz[3], wxyz[0]);
    MulBy44(qzMatrixStack.top, q);
}

void qzMtxInvert(qzMatrix* dst, const qzMatrix* src) {
    if (!dst || !src) return;
    float m44[16], inv[16];
    qzMtxTo44T(m44, src);
    // Inverting the transposed form is enough, since the inverse of a transpose is the transpose
    // of the inverse and the conversion back transposes again.
    QXVMtx44Inverse(inv, m44);
    qzMtxFrom44T(dst, inv);
}

void qzMtxInvertSelf(qzMatrix* m) {
    m = OrTop(m);
    qzMtxInvert(m, m);
}

void qzMtxTransposeRot(qzMatrix* dst, const qzMatrix* src) {
    if (!dst || !src) return;
    // Without the copy an in-place call would overwrite element 1 before element 4 had taken its
    // value.
    const qzMatrix s = *src;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) dst->m[4 * r + c] = s.m[4 * c + r];
        dst->m[4 * r + 3] = 0.0f;
    }
}

void qzMtxTransposeRotSelf(qzMatrix* m) {
    m = OrTop(m);
    qzMtxTransposeRot(m, m);
}

void qzMtxClearTranslation(qzMatrix* m) {
    m = OrTop(m);
    if (!m) return;
    m->m[3] = m->m[7] = m->m[11] = 0.0f;
}

void qzMtxTranslationMake(qzMatrix* dst, float x, float y, float z) {
    if (!dst) return;
    *dst = kIdentity;
    dst->m[3] = x;
    dst->m[7] = y;
    dst->m[11] = z;
}

void qzMtxRotZMake(qzMatrix* dst, std::int32_t angle) {
    if (!dst) return;
    const float s = qzSinAng(angle), c = qzCosAng(angle);
    *dst = {{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0}};
}

void qzMtx44LookAt(float out[16], const qzVector* target, const qzVector* eye, const qzVector* up) {
    // Only a zero vector is left unnormalised here: the 2^-23 of x that a
    // straight-down camera adds to its up vector must still give a full axis.
    qzVector z = {eye->x - target->x, eye->y - target->y, eye->z - target->z};
    qzVecNormalize(&z);
    qzVector x, y;
    // x must be normalised before y is formed: z and x are then perpendicular unit vectors and y
    // needs no scaling of its own. An up vector parallel to z leaves x and y zero.
    qzVecCross(up, &z, &x);
    qzVecNormalize(&x);
    qzVecCross(&z, &x, &y);
    // The axes stand in the columns and the last row moves the eye to the origin. With the eye at
    // (0, 0, 10), the target at the origin and up along y, the target lands at (0, 0, -10), so the
    // view looks down negative z.
    const float m[16] = {
        x.x, y.x, z.x, 0.0f,
        x.y, y.y, z.y, 0.0f,
        x.z, y.z, z.z, 0.0f,
        -qzVecDot(&x, eye), -qzVecDot(&y, eye), -qzVecDot(&z, eye), 1.0f,
    };
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

void qzMtxLookAtTop(const qzVector* target, const qzVector* eye, const qzVector* up) {
    float view[16];
    qzMtx44LookAt(view, target, eye, up);
    // "Top = view matrix": the look-at is the view matrix and the top takes
    // it. The shadow passes look from elsewhere before the camera is set each
    // frame, and the models they draw read the view matrix as theirs.
    qzMtxFrom44T(&qzViewMatrix, view);
    // The view matrix has been replaced by now even if there is no stack to receive it.
    if (qzMatrixStack.top) *qzMatrixStack.top = qzViewMatrix;
}

void qzMtxTo44T(float out[16], const qzMatrix* m) {
    const qzMatrix s = *m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out[4 * c + r] = s.m[4 * r + c];
    out[3] = out[7] = out[11] = 0.0f;
    out[15] = 1.0f;
}

void qzMtxFrom44T(qzMatrix* out, const float in[16]) {
    float s[16];
    for (int i = 0; i < 16; ++i) s[i] = in[i];
    // Elements 3, 7, 11 and 15 of the input are dropped, so a projective part does not survive
    // this conversion.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out->m[4 * r + c] = s[4 * c + r];
}

void qzMtx44Transpose(float out[16], const float in[16]) {
    float s[16];
    for (int i = 0; i < 16; ++i) s[i] = in[i];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * r + c] = s[4 * c + r];
}
