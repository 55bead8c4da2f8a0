// The matrix stack and the 3x4 matrix, point and vector operations.
#include "tests/graphics/qz_test_support.h"

#include <bit>
#include <cmath>

using namespace qztest;

namespace {

// Matrices are stored as three rows of four, with the translation in elements 3, 7 and 11. This
// one sends (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0).
constexpr qzMatrix kRotZ90 = {{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}};

// Twelve different values make a swapped, transposed or skipped element visible in a comparison.
qzMatrix Numbered() { return {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}; }

} // namespace

// --- The stack ---

using MatrixStackTest = StackTest;

TEST_F(MatrixStackTest, InitPutsTheIdentityViewInSlotZero) {
    // The view matrix is filled with other values first, so the identity found afterwards must
    // have been written by the initialiser.
    qzViewMatrix = Numbered();
    qzMatrixStackInit();
    EXPECT_EQ(qzMatrixStack.base, block_);
    EXPECT_EQ(qzMatrixStack.top, block_);
    // The limit is the last usable slot, not one past the end: slots 0 to 31 give 32 matrices.
    EXPECT_EQ(qzMatrixStack.limit, block_ + 31);
    EXPECT_TRUE(MatrixNear(qzViewMatrix, kIdentity, 0.0f));
    EXPECT_TRUE(MatrixNear(block_[0], kIdentity, 0.0f));
}

TEST_F(MatrixStackTest, ThirtyOnePushesFitAndTheThirtySecondFails) {
    *qzMatrixStack.top = Numbered();
    // The base slot is already in use, so 31 pushes fill the block and leave the top equal to the
    // limit.
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(qzMtxPush(), 1) << "push " << i;
    EXPECT_EQ(qzMatrixStack.top, block_ + 31);
    EXPECT_TRUE(MatrixNear(block_[31], Numbered(), 0.0f));  // each push copies the top
    // Both kinds of push report 0 on a full stack and leave the top where it was, so a caller that
    // ignores the result and still pops would lose a level it did not add.
    EXPECT_EQ(qzMtxPush(), 0);
    EXPECT_EQ(qzMtxPushCopy(&kRotZ90), 0);
    EXPECT_EQ(qzMatrixStack.top, block_ + 31);
    EXPECT_EQ(qzMtxPop(), 1);
    EXPECT_EQ(qzMatrixStack.top, block_ + 30);
}

TEST_F(MatrixStackTest, PopsStopAtTheBase) {
    // The base slot can't be popped: the call reports 0 and the top stays at slot 0.
    EXPECT_EQ(qzMtxPop(), 0);
    EXPECT_EQ(qzMatrixStack.top, block_);
    qzMtxPush();
    qzMtxPush();
    qzMtxPush();
    EXPECT_EQ(qzMtxPopN(4), 0);  // more than the depth: nothing popped
    EXPECT_EQ(qzMatrixStack.top, block_ + 3);
    EXPECT_EQ(qzMtxPopN(2), 1);
    EXPECT_EQ(qzMatrixStack.top, block_ + 1);
    EXPECT_EQ(qzMtxPopN(1), 1);
    EXPECT_EQ(qzMatrixStack.top, block_);
}

TEST_F(MatrixStackTest, PushCopyTakesTheGivenMatrixOrTheTop) {
    *qzMatrixStack.top = Numbered();
    EXPECT_EQ(qzMtxPushCopy(&kRotZ90), 1);
    EXPECT_TRUE(MatrixNear(*qzMatrixStack.top, kRotZ90, 0.0f));
    // Null duplicates the current top, which is the quarter turn pushed just before and not the
    // numbered matrix in slot 0.
    EXPECT_EQ(qzMtxPushCopy(nullptr), 1);
    EXPECT_TRUE(MatrixNear(*qzMatrixStack.top, kRotZ90, 0.0f));
    EXPECT_TRUE(MatrixNear(block_[0], Numbered(), 0.0f));
}

TEST_F(MatrixStackTest, GetAndCopyUseTheTopForNull) {
    *qzMatrixStack.top = Numbered();
    qzMatrix out = kIdentity;
    qzMtxGet(&out);
    EXPECT_TRUE(MatrixNear(out, Numbered(), 0.0f));
    // The destination comes first. A null on either side stands for the top of the stack, so this
    // call writes the top and the next one reads it.
    qzMtxCopy(nullptr, &kRotZ90);
    EXPECT_TRUE(MatrixNear(*qzMatrixStack.top, kRotZ90, 0.0f));
    qzMtxCopy(&out, nullptr);
    EXPECT_TRUE(MatrixNear(out, kRotZ90, 0.0f));
    qzMtxIdentityTop();
    EXPECT_TRUE(MatrixNear(*qzMatrixStack.top, kIdentity, 0.0f));
}

TEST(MatrixStackUnset, OperationsOnAStackNeverSetUpDoNothing) {
    // An empty stack record has a null top. This is a plain TEST without the stack fixture, so
    // each call below has to notice the null top and return before using it.
    qzMatrixStack = {};
    EXPECT_EQ(qzMtxPush(), 0);
    EXPECT_EQ(qzMtxPop(), 0);
    qzMtxIdentityTop();
    qzMtxScale(2, 2, 2);
    qzMtxRotYOrTop(nullptr, 0x1000);
    qzMtxTranslateOrTop(nullptr, 1, 2, 3);
    // The sevens must survive: without a top matrix the output is left untouched, neither zeroed
    // nor given a copy of the input.
    qzVector p = {1, 2, 3}, out = {7, 7, 7};
    qzPointTransformTop(&p, &out);
    EXPECT_TRUE(VectorNear(out, {7, 7, 7}, 0.0f));
}

// --- Matrix operations ---

TEST(MatrixOps, MulMultipliesWithTheImpliedLastRow) {
    const qzMatrix a = Numbered();
    const qzMatrix b = {{1, 0, 2, 1, 0, 1, 0, 2, 3, 0, 1, 3}};
    qzMatrix out;
    // The first output element is 1·1 + 2·0 + 3·3 = 10. In the fourth column the implied row (0,
    // 0, 0, 1) adds A's own translation: 1·1 + 2·2 + 3·3 + 4 = 18.
    qzMtxMul(&out, &a, &b);
    EXPECT_TRUE(MatrixNear(out, {{10, 2, 5, 18, 26, 6, 17, 46, 42, 10, 29, 74}}, 0.0f));
}

TEST(MatrixOps, MulIntoOneOfItsOperandsSquaresCorrectly) {
    // A turns a quarter about z and moves by (1, 0, 0); A·A turns a half and moves by (1, 1, 0).
    qzMatrix a = kRotZ90;
    a.m[3] = 1.0f;
    // Output and both operands are the same matrix, so the product has to be complete before
    // anything is stored; otherwise later elements would be computed from already changed ones.
    qzMtxMul(&a, &a, &a);
    EXPECT_TRUE(MatrixNear(a, {{-1, 0, 0, 1, 0, -1, 0, 1, 0, 0, 1, 0}}, 0.0f));
}

TEST(MatrixOps, NullPointersLeaveMatricesAlone) {
    qzMatrix m = Numbered();
    qzMtxMul(&m, nullptr, &kRotZ90);
    qzMtxMul(&m, &kRotZ90, nullptr);
    qzMtxMul(nullptr, &kRotZ90, &kRotZ90);
    qzMtxTranslate(nullptr, 1, 2, 3);
    qzMtxRotX(nullptr, 0x1000);
    // A rotation by zero must leave every element exactly as it was, hence the comparison with no
    // tolerance.
    qzMtxRotY(&m, 0);
    qzMtxRotX(&m, 0);
    qzMtxRotZ(&m, 0);
    EXPECT_TRUE(MatrixNear(m, Numbered(), 0.0f));
}

TEST(MatrixOps, TranslateMovesAlongTheMatrixAxes) {
    qzMatrix m = kRotZ90;
    // The offset is turned by the matrix before it is added: (1, 0, 2) becomes (0, 1, 2). The
    // second call adds (1, 0, 0) turned into (0, 1, 0), which gives (0, 2, 2).
    qzMtxTranslate(&m, 1, 0, 2);
    EXPECT_TRUE(VectorNear({m.m[3], m.m[7], m.m[11]}, {0, 1, 2}, 0.0f));
    const qzVector v = {1, 0, 0};
    qzMtxTranslateV(&m, &v);
    EXPECT_TRUE(VectorNear({m.m[3], m.m[7], m.m[11]}, {0, 2, 2}, 0.0f));
}

TEST(MatrixOps, QuarterTurnsAboutEachAxisAreRightHanded) {
    struct Case {
        void (*rotate)(qzMatrix*, std::int32_t);
        std::int32_t angle;
        qzVector in, out;
    };
    // Angles count 0x10000 to a full turn, so 0x4000 is a quarter, and 0x14000 wraps round to the
    // same quarter. The comparison allows no error, so sine and cosine must be exactly 0 and ±1 at
    // these angles.
    const Case cases[] = {
        {qzMtxRotX, 0x4000, {0, 1, 0}, {0, 0, 1}},  {qzMtxRotX, 0x4000, {0, 0, 1}, {0, -1, 0}},
        {qzMtxRotY, 0x4000, {0, 0, 1}, {1, 0, 0}},  {qzMtxRotY, 0x4000, {1, 0, 0}, {0, 0, -1}},
        {qzMtxRotZ, 0x4000, {1, 0, 0}, {0, 1, 0}},  {qzMtxRotZ, -0x4000, {1, 0, 0}, {0, -1, 0}},
        {qzMtxRotZ, 0x8000, {1, 2, 3}, {-1, -2, 3}}, {qzMtxRotX, 0x14000, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << std::hex << c.angle);
        qzMatrix m = kIdentity;
        c.rotate(&m, c.angle);
        EXPECT_TRUE(VectorNear(Transformed(m, c.in), c.out, 0.0f));
    }
}

TEST(MatrixOps, RotationsMultiplyOnTheRight) {
    // The rotation acts first, then the matrix already there (a translation).
    qzMatrix m;
    qzMtxTranslationMake(&m, 10, 0, 0);
    qzMtxRotZ(&m, 0x4000);
    // The other order would move the point to (11, 0, 0) first and then turn it to (0, 11, 0).
    EXPECT_TRUE(VectorNear(Transformed(m, {1, 0, 0}), {10, 1, 0}, 0.0f));
}

TEST_F(MatrixStackTest, RotationOrdersOfTheTripleForms) {
    // x and z both a quarter turn; (0, 1, 0) ends at (0, 0, 1) when X acts first
    // and at (-1, 0, 0) when Z acts first.
    struct Case {
        const char* form;
        void (*apply)();
        qzVector expected;
    };
    // Lambdas without captures let forms with different parameters share one function pointer
    // type. The order flag of the XYZ form picks which end acts first: 0 starts with x, 1 with z.
    // The YXZ form takes its angles in the order of its name, so its leading 0 is the y angle.
    const Case cases[] = {
        {"ZYX", [] { qzMtxRotZYX(nullptr, 0x4000, 0, 0x4000); }, {0, 0, 1}},
        {"XYZ order 0", [] { const qzAngle3 a = {0x4000, 0, 0x4000}; qzMtxRotXYZTop(&a, 0); }, {0, 0, 1}},
        {"XYZ order 1", [] { const qzAngle3 a = {0x4000, 0, 0x4000}; qzMtxRotXYZTop(&a, 1); }, {-1, 0, 0}},
        {"YXZ", [] { qzMtxRotYXZTop(0, 0x4000, 0x4000); }, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        qzMtxIdentityTop();
        c.apply();
        EXPECT_TRUE(VectorNear(Transformed(*qzMatrixStack.top, {0, 1, 0}), c.expected, 1e-6f));
    }
}

TEST_F(MatrixStackTest, ScaleActsBeforeTheTop) {
    *qzMatrixStack.top = kRotZ90;
    // The point is scaled to (2, 3, 4) before the quarter turn gives (-3, 2, 4). The next scale
    // adds to this one: 0.5 · 2 leaves x at its original length.
    qzMtxScale(2, 3, 4);
    EXPECT_TRUE(VectorNear(Transformed(*qzMatrixStack.top, {1, 1, 1}), {-3, 2, 4}, 0.0f));
    const qzVector s = {0.5f, 1, 1};
    qzMtxScaleTopV(&s);
    EXPECT_TRUE(VectorNear(Transformed(*qzMatrixStack.top, {1, 0, 0}), {0, 1, 0}, 0.0f));
}

TEST(MatrixOps, AxisRotationMatchesTheAxisRotations) {
    const qzVector zAxis = {0, 0, 5};  // not unit length: the axis is normalised
    const qzVector xAxis = {2, 0, 0};
    for (std::int32_t angle : {0x1000, 0x4000, 0x6789, -0x2345}) {
        SCOPED_TRACE(angle);
        qzMatrix byAxis = kIdentity, byRot = kIdentity;
        qzMtxRotAxis(&byAxis, &zAxis, angle);
        qzMtxRotZ(&byRot, angle);
        EXPECT_TRUE(MatrixNear(byAxis, byRot, 2e-6f));
        byAxis = byRot = kIdentity;
        qzMtxRotAxis(&byAxis, &xAxis, angle);
        qzMtxRotX(&byRot, angle);
        EXPECT_TRUE(MatrixNear(byAxis, byRot, 2e-6f));
    }
    qzMatrix m = Numbered();
    // The angle is in radians here, unlike the 0x10000 units of qzMtxRotAxis. Starting from the
    // numbered matrix shows that the old translation is overwritten too.
    qzMtxRotAxisRad(&m, &zAxis, 3.14159265f / 2);  // replaces, not multiplies
    EXPECT_TRUE(MatrixNear(m, kRotZ90, 1e-6f));
}

TEST(MatrixOps, InverseUndoesTheMatrix) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 1, 2, 3);
    qzMtxRotY(&m, 0x1234);
    qzMtxRotX(&m, 0x3000);
    // The uneven scale means that a transposed rotation is not enough as an inverse, so the full
    // 3x3 part has to be inverted along with the translation.
    qzMtxScaleV(&m, 2, 0.5f, 4);
    qzMatrix inv, product;
    qzMtxInvert(&inv, &m);
    qzMtxMul(&product, &m, &inv);
    EXPECT_TRUE(MatrixNear(product, kIdentity, 1e-5f));
    qzMtxInvertSelf(&inv);
    EXPECT_TRUE(MatrixNear(inv, m, 1e-5f));
}

TEST(MatrixOps, ASingularMatrixInvertsToTheIdentity) {
    qzMatrix m = Numbered();
    // A scale of zero flattens one axis, which makes the determinant 0. The inverse then falls
    // back to the exact identity, so a caller gets usable numbers but no sign of the failure in
    // the matrix itself.
    qzMtxScaleV(&m, 1, 0, 1);
    qzMatrix inv;
    qzMtxInvert(&inv, &m);
    EXPECT_TRUE(MatrixNear(inv, kIdentity, 0.0f));
}

TEST(MatrixOps, TransposeRotDropsTheTranslation) {
    const qzMatrix m = Numbered();
    qzMatrix t;
    qzMtxTransposeRot(&t, &m);
    EXPECT_TRUE(MatrixNear(t, {{1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0}}, 0.0f));
    qzMatrix self = Numbered();
    // The in-place form has to swap pairs such as elements 1 and 4, since a plain copy would
    // overwrite values it still needs.
    qzMtxTransposeRotSelf(&self);
    EXPECT_TRUE(MatrixNear(self, t, 0.0f));
    qzMatrix cleared = Numbered();
    qzMtxClearTranslation(&cleared);
    EXPECT_TRUE(MatrixNear(cleared, {{1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0}}, 0.0f));
}

TEST(MatrixOps, MadeMatrices) {
    // The numbered contents must vanish completely: these functions build a new matrix and do not
    // multiply into the old one.
    qzMatrix m = Numbered();
    qzMtxTranslationMake(&m, 4, 5, 6);
    EXPECT_TRUE(MatrixNear(m, {{1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6}}, 0.0f));
    qzMtxRotZMake(&m, 0x4000);
    EXPECT_TRUE(MatrixNear(m, kRotZ90, 0.0f));
}

TEST(MatrixOps, LayoutConversionsTranspose) {
    const qzMatrix m = Numbered();
    float m44[16];
    // Columns of the 3x4 matrix become rows of four, which puts the translation 4, 8, 12 in
    // elements 12 to 14 and a 1 in element 15. The way back restores all twelve values.
    qzMtxTo44T(m44, &m);
    const float expected[16] = {1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 4, 8, 12, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m44[i], expected[i]) << i;
    qzMatrix back;
    qzMtxFrom44T(&back, m44);
    EXPECT_TRUE(MatrixNear(back, m, 0.0f));
    float t[16];
    qzMtx44Transpose(t, m44);
    // The second transpose runs in place and must undo the first one.
    qzMtx44Transpose(t, t);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], m44[i]) << i;
}

TEST_F(MatrixStackTest, LookAtBuildsTheViewOnTheTop) {
    const qzVector target = {0, 0, 0}, eye = {10, 0, 0}, up = {0, 1, 0};
    qzMtxPush();
    // The target comes before the eye. The view is written both to the top and to qzViewMatrix.
    // The eye at x = 10 looks along -x, and view space looks down -z, so the target ends at z =
    // -10; a point one unit towards world -z is one unit to the right.
    qzMtxLookAtTop(&target, &eye, &up);
    EXPECT_TRUE(MatrixNear(*qzMatrixStack.top, qzViewMatrix, 0.0f));
    const qzMatrix& v = qzViewMatrix;
    EXPECT_TRUE(VectorNear(Transformed(v, target), {0, 0, -10}, 1e-5f));  // straight ahead
    EXPECT_TRUE(VectorNear(Transformed(v, {10, 0, -1}), {1, 0, 0}, 1e-5f));  // to the right
    EXPECT_TRUE(VectorNear(Transformed(v, {10, 1, 0}), {0, 1, 0}, 1e-5f));   // up stays up
}

TEST_F(MatrixStackTest, QuaternionRotationsOfTheTop) {
    const float h = std::sqrt(0.5f);
    // The integer angle fields carry the bit patterns of the floats x, y and z here, while w is
    // passed separately. Converting the values to integers instead would turn √0.5 into 0.
    const qzAngle3 slots = {std::bit_cast<std::int32_t>(0.0f), std::bit_cast<std::int32_t>(0.0f),
                            std::bit_cast<std::int32_t>(h)};
    qzMtxRotQuatTop(&slots, h);
    EXPECT_TRUE(MatrixNear(*qzMatrixStack.top, kRotZ90, 1e-6f));
    // This form has w first. It turns (0, 0, 1) to (0, -1, 0), and the z turn already on the top
    // takes that to (1, 0, 0).
    const float wxyz[4] = {h, h, 0, 0};  // a quarter about x, acting before the z turn
    qzMtxRotQuatWXYZTop(wxyz);
    EXPECT_TRUE(VectorNear(Transformed(*qzMatrixStack.top, {0, 0, 1}), {1, 0, 0}, 1e-6f));
}

// --- Points and vectors ---

TEST(VectorOps, PointTransformsWithAndWithoutTranslation) {
    qzMatrix m = kRotZ90;
    m.m[3] = 5;
    m.m[11] = -1;
    qzVector p = {1, 2, 3};
    // A flag of 0 includes the translation and 1 leaves it out: the turn gives (-2, 1, 3), and
    // adding (5, 0, -1) gives (3, 1, 2). Input and output are the same vector, so all three
    // components must be read before the first is written.
    qzPointTransform(&m, &p, &p, 0);  // in place
    EXPECT_TRUE(VectorNear(p, {3, 1, 2}, 0.0f));
    qzVector q = {1, 2, 3};
    qzPointTransform(&m, &q, &q, 1);
    EXPECT_TRUE(VectorNear(q, {-2, 1, 3}, 0.0f));
    qzVector r;
    qzVecTransform(&m, &p, &r);
    EXPECT_TRUE(VectorNear(r, {-1, 3, 2}, 0.0f));
}

TEST_F(MatrixStackTest, PointsThroughTheTop) {
    *qzMatrixStack.top = kRotZ90;
    qzMatrixStack.top->m[7] = 10;
    const qzVector in[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    qzVector out[3];
    qzPointsTransformTop(3, in, out);
    EXPECT_TRUE(VectorNear(out[0], {0, 11, 0}, 0.0f));
    EXPECT_TRUE(VectorNear(out[1], {-1, 10, 0}, 0.0f));
    EXPECT_TRUE(VectorNear(out[2], {0, 10, 1}, 0.0f));
    // A null matrix means the top, and the vector form ignores its translation, so y is 1 where
    // the point form gave 11.
    qzVecTransformOrTop(nullptr, &in[0], &out[0]);
    EXPECT_TRUE(VectorNear(out[0], {0, 1, 0}, 0.0f));
}

TEST(VectorOps, NormalisingKeepsZeroVectorsAndReturnsTheLength) {
    qzVector v = {3, 0, 4};
    // The returned length is the one before scaling. A zero vector returns 0 and stays zero, which
    // avoids a division by zero.
    EXPECT_EQ(qzVecNormalize(&v), 5.0f);
    EXPECT_TRUE(VectorNear(v, {0.6f, 0, 0.8f}, 1e-7f));
    qzVector zero = {0, 0, 0};
    EXPECT_EQ(qzVecNormalize(&zero), 0.0f);
    EXPECT_TRUE(VectorNear(zero, {0, 0, 0}, 0.0f));

    qzVector out = {9, 9, 9};
    const qzVector tiny = {1e-8f, 0, 0};
    // A length of 1e-8 counts as zero, and the output is then set to zero; the nines show that it
    // is really written.
    qzVecNormalizeTo(&out, &tiny);
    EXPECT_TRUE(VectorNear(out, {0, 0, 0}, 0.0f));
    const qzVector two = {0, -2, 0};
    qzVecNormalizeTo(&out, &two);
    EXPECT_TRUE(VectorNear(out, {0, -1, 0}, 0.0f));
}

TEST(VectorOps, LengthsDotCrossAndDistance) {
    const qzVector a = {2, 0, 0}, b = {0, 3, 0};
    qzVector c;
    EXPECT_EQ(qzVecCross(&a, &b, &c), 6.0f);
    EXPECT_TRUE(VectorNear(c, {0, 0, 6}, 0.0f));
    // Swapping the operands reverses the vector, but the returned value is its length and stays 6.
    EXPECT_EQ(qzVecCross(&b, &a, &c), 6.0f);
    EXPECT_TRUE(VectorNear(c, {0, 0, -6}, 0.0f));
    const qzVector d = {1, 2, 3};
    EXPECT_EQ(qzVecDot(&d, &d), 14.0f);
    EXPECT_EQ(qzVecLengthSq(&d), 14.0f);
    EXPECT_EQ(qzVecLength(&a), 2.0f);

    const qzVector p = {0, 0, 0}, near = {0.1f, 0, 0}, far = {3, 4, 0};
    EXPECT_EQ(qzVecDistance(&p, &near), 0.0f);  // 0.01 is below 0.025
    EXPECT_EQ(qzVecDistance(&p, &far), 5.0f);

    qzVector sum = {1, 2, 3};
    qzVecAdd(&sum, &d);
    EXPECT_TRUE(VectorNear(sum, {2, 4, 6}, 0.0f));
}
