// The view-edge water test: the camera just above a surface whose view's
// bottom edge dips under it, and the scaled draws that restore the radius.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "src/core/camera_view.h"
#include "src/object/model_scaled.h"
#include "src/object/view_under_water.h"

namespace view_under_water_test {

TEST(ViewUnderWater, EdgeDipsOnlyJustAboveTheSurface) {
    struct Case {
        float y;
        int pitch;
        float h;
        int under;
    };
    const Case cases[] = {
        {99.9f, 0, 100.0f, 0},    // under the surface: the callers' own case
        {100.0f, 0, 100.0f, 1},   // at the surface: the edge is below it
        {100.5f, 0, 100.0f, 1},   // half a unit above: edge at about 99.975
        {100.52f, 0, 100.0f, 1},  // just inside the edge's drop of 0.5251
        {100.53f, 0, 100.0f, 0},  // just outside it
        {101.0f, 0, 100.0f, 0},   // edge at 100.475, still above the water
        {101.0f, -0x2000, 100.0f, 1}, // pitched down: the edge drops 1.078
        {101.0f, 0x2000, 100.0f, 0},  // pitched up: the edge rises
        {101.07f, -0x2000, 100.0f, 1},
        {101.09f, -0x2000, 100.0f, 0},
        {103.1f, -0x4000, 100.0f, 0}, // more than 3.0 above: never
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewEdgeUnderWater(c.y, c.pitch, c.h), c.under) << c.y << " pitch " << c.pitch;
}

TEST(ViewUnderWater, ReadsTheCurrentScreensCamera) {
    CameraView* saved[kCameraMax];
    std::memcpy(saved, CameraViews, sizeof saved);
    const int savedIndex = CameraViewIndex;
    CameraView views[2]{};
    views[0].position = {0.0f, 200.0f, 0.0f};
    views[1].position = {0.0f, 100.5f, 0.0f};
    CameraViews[0] = &views[0];
    CameraViews[1] = &views[1];
    CameraViewIndex = 1;
    EXPECT_EQ(CheckViewUnderWater(100.0f), 1);
    CameraViewIndex = 0;
    EXPECT_EQ(CheckViewUnderWater(100.0f), 0);
    std::memcpy(CameraViews, saved, sizeof saved);
    CameraViewIndex = savedIndex;
}

TEST(ModelScaled, UniformScaleRestoresTheRecordAndScalesTheTop) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    const qzMatrix savedView = qzViewMatrix;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    qzMtxIdentityTop();
    float record[5] = {1.0f, 2.0f, 3.0f, 7.5f, 9.0f};
    ApplyUniformScale(record, 2.5f);
    EXPECT_EQ(record[3], 7.5f);
    qzMatrix top;
    qzMtxGet(&top);
    EXPECT_FLOAT_EQ(top.m[0], 2.5f);
    EXPECT_FLOAT_EQ(top.m[5], 2.5f);
    EXPECT_FLOAT_EQ(top.m[10], 2.5f);
    EXPECT_FLOAT_EQ(top.m[3], 0.0f);
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
    qzViewMatrix = savedView;
}

} // namespace view_under_water_test
