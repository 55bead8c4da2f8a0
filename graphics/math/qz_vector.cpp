// Points through matrices and the small vector operations of the graphics
// library. Inputs are read before the output is written, so a point may be
// transformed in place.
#include "graphics/math/qz_matrix.h"

#include <cmath>

// Carries points and directions through a matrix and supplies the small vector arithmetic. The
// null-means-top forms pick the matrix and pass on to the plain form, which leaves the output
// untouched if there is no stack top either. Points take the translation column and directions do
// not.
void qzPointTransform(const qzMatrix* matrix, const qzVector* in, qzVector* out, std::uint8_t noTranslate) {
    if (matrix) *out = qzMtxApply(*matrix, *in, noTranslate == 0);
}

void qzPointTransformTop(const qzVector* in, qzVector* out) { qzPointTransformOrTop(nullptr, in, out); }

void qzPointTransformOrTop(const qzMatrix* matrix, const qzVector* in, qzVector* out) {
    qzPointTransform(matrix ? matrix : qzMatrixStack.top, in, out, 0);
}

void qzPointsTransformTop(int count, const qzVector* in, qzVector* out) {
    for (int i = 0; i < count; ++i) qzPointTransformTop(in + i, out + i);
}

void qzVecTransform(const qzMatrix* matrix, const qzVector* in, qzVector* out) {
    if (matrix) *out = qzMtxApply(*matrix, *in, false);
}

void qzVecTransformOrTop(const qzMatrix* matrix, const qzVector* in, qzVector* out) {
    qzVecTransform(matrix ? matrix : qzMatrixStack.top, in, out);
}

void qzVecAdd(qzVector* a, const qzVector* b) {
    a->x += b->x;
    a->y += b->y;
    a->z += b->z;
}

float qzVecLengthSq(const qzVector* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

float qzVecLength(const qzVector* v) {
    const float sq = qzVecLengthSq(v);
    // A NaN sum fails this test as well and gives 0.
    return sq > 0.0f ? std::sqrt(sq) : 0.0f;
}

float qzVecNormalize(qzVector* v) {
    const float sq = qzVecLengthSq(v);
    // Short vectors still reach full length here, for example one of length 1e-10, whereas
    // qzVecNormalizeTo turns the same vector into zero.
    if (sq <= 0.0f) return 0.0f;
    const float length = std::sqrt(sq);
    v->x /= length;
    v->y /= length;
    v->z /= length;
    return length;
}

void qzVecNormalizeTo(qzVector* dst, const qzVector* src) {
    const float length = qzVecLength(src);
    if (length > 1.1920929e-07f)
        *dst = {src->x / length, src->y / length, src->z / length};
    else
        *dst = {0.0f, 0.0f, 0.0f};
}

float qzVecDot(const qzVector* a, const qzVector* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

float qzVecCross(const qzVector* a, const qzVector* b, qzVector* out) {
    const qzVector c = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = c;
    // The length is |a|·|b| times the sine of the angle between them, so parallel inputs give 0
    // apart from rounding.
    return qzVecLength(&c);
}

float qzVecDistance(const qzVector* a, const qzVector* b) {
    const qzVector d = {a->x - b->x, a->y - b->y, a->z - b->z};
    const float sq = qzVecLengthSq(&d);
    // The threshold applies to the square, so it cuts at a distance of about 0.158: points 0.15
    // apart (0.0225) count as touching, points 0.2 apart (0.04) do not.
    return sq < 0.025f ? 0.0f : std::sqrt(sq);
}
