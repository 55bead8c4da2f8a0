// Shared helpers of the graphics library tests: a matrix stack on a block of
// the test's own, comparisons of matrices and vectors, and a record of the
// nodes a drawing callback sees.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

struct qzObject;

namespace qztest {

constexpr qzMatrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

// A fresh stack on its own 32-slot block, as game start-up sets it up.
class StackTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    qzMatrix block_[kQzMatrixStackSlots];
};

testing::AssertionResult MatrixNear(const qzMatrix& actual, const qzMatrix& expected, float tolerance);
testing::AssertionResult VectorNear(const qzVector& actual, const qzVector& expected, float tolerance);

inline qzVector Transformed(const qzMatrix& m, qzVector p) {
    qzVector out;
    qzPointTransform(&m, &p, &out, 0);
    return out;
}

// The nodes a drawing callback was called for, each with the matrix on top
// of the stack at the time; RecordDrawnNode is the callback.
std::vector<std::pair<const qzObject*, qzMatrix>>& DrawnNodes();
void RecordDrawnNode(const qzObject* node);

} // namespace qztest
