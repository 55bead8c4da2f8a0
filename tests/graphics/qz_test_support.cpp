// Shared helpers of the graphics library tests.
#include "tests/graphics/qz_test_support.h"

#include <cmath>

namespace qztest {

// qzMatrixStackInit takes no block as an argument, so the global pointer must name this test's
// block before the call.
void StackTest::SetUp() {
    qzMatrixStackBlock = block_;
    qzMatrixStackInit();
}

// block_ goes away with the fixture, so the globals that point into it are emptied here. The view
// matrix is global too and goes back to identity, or the next test would start with this one's
// view.
void StackTest::TearDown() {
    qzMatrixStackBlock = nullptr;
    qzMatrixStack = {};
    qzViewMatrix = kIdentity;
}

// Stops at the first element that is off by more than the tolerance; a difference equal to it
// still passes.
testing::AssertionResult MatrixNear(const qzMatrix& actual, const qzMatrix& expected, float tolerance) {
    for (int i = 0; i < 12; ++i) {
        if (std::fabs(actual.m[i] - expected.m[i]) > tolerance) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << "element " << i << " is " << actual.m[i] << ", expected " << expected.m[i] << "\nactual:";
            for (float v : actual.m) failure << ' ' << v;
            return failure;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult VectorNear(const qzVector& actual, const qzVector& expected, float tolerance) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The list outlives a single test, so entries stay until a caller clears them through the
// reference.
std::vector<std::pair<const qzObject*, qzMatrix>>& DrawnNodes() {
    static std::vector<std::pair<const qzObject*, qzMatrix>> nodes;
    return nodes;
}

// Stores a copy of the top matrix, since that stack slot is reused as drawing goes on.
void RecordDrawnNode(const qzObject* node) { DrawnNodes().emplace_back(node, *qzMatrixStack.top); }

} // namespace qztest
