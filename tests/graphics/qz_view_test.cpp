// The view: start-up defaults, camera, screen, clip range, projections, the
// sphere clip test of models and the console viewport.
#include "tests/graphics/qz_test_support.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"

#include <cmath>

using namespace qztest;

namespace {

// The view state lives in globals, so the fixture puts window, projection and library defaults
// back both before and after each test. block_ and the matrix stack come from StackTest.
class ViewTest : public StackTest {
protected:
    // The window size is set before qzLibraryInit because the screen setup reads it to widen the
    // clip edges. A field of view of 0 marks the projection as not yet set, which qzCameraSet
    // depends on.
    void SetUp() override {
        StackTest::SetUp();
        WindowSet(640, 480);
        qzProjection = {};
        qzProjectionFov = 0;
        qzLibraryInit();
        qzDrawStateReset();
    }
    // The 640 x 480 window comes back before qzLibraryInit, so the edges derived there are not
    // left widened by a 16:9 test.
    void TearDown() override {
        WindowSet(640, 480);
        qzProjection = {};
        qzProjectionFov = 0;
        qzLibraryInit();
        StackTest::TearDown();
    }
    // Changes the two globals and nothing else. The clip edges follow at the next ScreenSet and
    // the projection at the next qzProjectionSet, so call this first.
    static void WindowSet(float w, float h) {
        ScreenWidth = w;
        ScreenHeight = h;
    }
    // A screen record of the given centre and size at the given distance.
    static void ScreenSet(float cx, float cy, float w, float h, float distance) {
        // Starts from the current record so that the fields not given here, such as the aspect
        // factors, keep their values.
        qzScreen s = qzCurrentScreen;
        s.cx = cx;
        s.cy = cy;
        s.width = w;
        s.height = h;
        s.distance = distance;
        qzScreenSetup(&s);
    }
    // Returns 1 when the sphere lies wholly outside the view volume and 0 when any part may be
    // seen. The centre is in model space and goes through the matrix on top of the stack.
    static int ClipTest(qzVector centre, float radius) {
        qzChunkModel model = {};
        model.center[0] = centre.x;
        model.center[1] = centre.y;
        model.center[2] = centre.z;
        model.radius = radius;
        return qzModelClipTest(&model);
    }
};

} // namespace

TEST_F(ViewTest, LibraryInitSetsTheScreenClipAndMaterialDefaults) {
    // Spoil the state first, so the values checked below must come from the call and not from
    // SetUp.
    qzCurrentScreen = {};
    qzControlFlags = 0x100;
    qzDefaultMaterials[0].colour = 1;
    qzLibraryInit();
    const qzScreen& s = qzCurrentScreen;
    EXPECT_EQ(s.sx, 500.0f);
    EXPECT_EQ(s.sy, -500.0f);
    EXPECT_EQ(s.invSx, 0.002f);
    EXPECT_EQ(s.invSy, -0.002f);
    EXPECT_EQ(s.distance, 500.0f);
    EXPECT_EQ(s.width, 640.0f);
    EXPECT_EQ(s.height, 480.0f);
    EXPECT_EQ(qzControlFlags, 0u);
    EXPECT_EQ(qzClip.near, 1.0f);
    EXPECT_EQ(qzClip.far, 60000.0f);
    const float edges[8] = {qzClip.left, qzClip.top, qzClip.right, qzClip.bottom,
                            qzClip.edgeRight, qzClip.edgeLeft, qzClip.edgeBottom, qzClip.edgeTop};
    // Right and bottom are the last pixels, 639 and 479. The edge values are measured from the
    // centre (320, 240): 639 - 320 = 319 and 0 - 320 = -320, so the two sides differ by one.
    const float expected[8] = {0, 0, 639, 479, 319, -320, 239, -240};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(edges[i], expected[i]) << i;
    ASSERT_EQ(qzCurrentMaterial, &qzDefaultMaterials[0]);
    for (const qzMaterialState& m : qzDefaultMaterials) {
        EXPECT_EQ(m.colour, 0x808C0000u);
        EXPECT_EQ(m.attr, 0x949004C0u);
        EXPECT_EQ(m.texId, -1);
        EXPECT_EQ(m.palette, -1);
    }
}

TEST_F(ViewTest, DrawStateResetClearsFlagsMasksAndLightZero) {
    // Each of these differs from its reset value, so a field the reset skips is noticed.
    qzControlFlags = 0x180910;
    qzMaterialAndMask = 0xFF;
    qzMaterialOrMask = 0x800;
    qzLightEnableBits = 0xF;
    qzLight0DirScale = 5.0f;
    qzDrawStateReset();
    EXPECT_EQ(ConstantColor[0], 255.0f);
    EXPECT_EQ(ConstantColor[1] + ConstantColor[2] + ConstantColor[3], 0.0f);
    EXPECT_EQ(qzControlFlags, 0u);
    EXPECT_EQ(qzMaterialAndMask, 0xFFFFFFFFu);
    EXPECT_EQ(qzMaterialOrMask, 0u);
    EXPECT_EQ(qzLightEnableBits, 0u);
    EXPECT_EQ(qzLight0DirScale, 1e8f);
    const float* k = qzLights[0].record.distance;
    EXPECT_EQ(k[0], 1.0f);
    EXPECT_EQ(k[1], 0.0f);
    EXPECT_EQ(k[2], 0.0f);
    ConstantColor[0] = 0.0f;
}

TEST_F(ViewTest, ClipRangeIsClampedAndStoredPositive) {
    struct Case {
        float near, far;
        float storedNear, storedFar;
    };
    // Distances are passed as negative z, negated, then limited to 1 to 65535. A positive 10
    // therefore becomes -10 and ends at 1; it is not taken as an absolute value. Near and far are
    // limited separately and may come out equal.
    const Case cases[] = {
        {-3.0f, -3000.0f, 3.0f, 3000.0f},   {-0.5f, -100000.0f, 1.0f, 65535.0f},
        {10.0f, -1.0f, 1.0f, 1.0f},         {-65535.0f, -65536.0f, 65535.0f, 65535.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.near << " " << c.far);
        qzClipRangeSet(c.near, c.far);
        EXPECT_EQ(qzClip.near, c.storedNear);
        EXPECT_EQ(qzClip.far, c.storedFar);
    }
}

TEST_F(ViewTest, ScreenSetupDerivesScalesEdgesAndEdgeFactors) {
    // The scales are the distance with y negated, since screen y runs downwards: 250 and -250,
    // with 1 / 250 = 0.004 as the inverse.
    ScreenSet(160, 120, 320, 240, 250);
    EXPECT_EQ(qzCurrentScreen.sx, 250.0f);
    EXPECT_EQ(qzCurrentScreen.sy, -250.0f);
    EXPECT_EQ(qzCurrentScreen.invSx, 0.004f);
    EXPECT_EQ(qzClip.left, 0.0f);
    EXPECT_EQ(qzClip.top, 0.0f);
    EXPECT_EQ(qzClip.right, 319.0f);
    EXPECT_EQ(qzClip.bottom, 239.0f);
    EXPECT_EQ(qzClip.edgeRight, 159.0f);
    EXPECT_EQ(qzClip.edgeLeft, -160.0f);
    EXPECT_EQ(qzClip.edgeBottom, 119.0f);
    EXPECT_EQ(qzClip.edgeTop, -120.0f);

    // A 16:9 window widens only the horizontal factors.
    WindowSet(1280, 720);
    ScreenSet(160, 120, 320, 240, 250);
    // The factor is (1280 / 720) / (640 / 480) = 4 / 3, so 159 becomes 212 and -160 becomes about
    // -213.3.
    EXPECT_FLOAT_EQ(qzClip.edgeRight, 159.0f * 4 / 3);
    EXPECT_FLOAT_EQ(qzClip.edgeLeft, -160.0f * 4 / 3);
    EXPECT_EQ(qzClip.edgeBottom, 119.0f);
}

TEST_F(ViewTest, VerticalFieldOfViewFollowsTheScreenShape) {
    struct Case {
        std::int32_t fov, fovY;
    };
    // y = 2 · int(atan(tan(h / 2) · 3 / 4) in units): 90 degrees gives atan(0.75).
    const Case cases[] = {{0x4000, 13422}, {0x31C7, 10086}, {0x2AAA, 8522}};
    // The half angle is cut to an integer before it is doubled, so fovY is even. For 90 degrees
    // atan(0.75) is about 6711.96 units, giving 6711 and then 13422; doubling first would give
    // 13423.
    for (const Case& c : cases) {
        qzFovSet(c.fov);
        EXPECT_EQ(qzProjectionFov, c.fov);
        EXPECT_EQ(qzProjection.fovY, c.fovY) << std::hex << c.fov;
    }
}

TEST_F(ViewTest, ProjectionMatricesHoldTheirElements) {
    const float halfPi = 3.14159265f / 2;
    float p[16];
    qzProjectionMatrixBuild(p, halfPi, 2.0f, 1.0f, 101.0f);
    // With near 1 and far 101 the depth terms are -101 / 100 = -1.01. Depth runs from 0 to 1: z =
    // -1 gives 1.01 - 1.01 = 0, and z = -101 gives 101 over w = 101. The x scale is the y scale
    // divided by the aspect of 2.
    const float device[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.01f, -1.01f, 0, 0, -1, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], device[i], 1e-6f) << i;
    // The same call also fills qzProjection.screen, which holds the transpose: the -1 and the
    // second -1.01 change places.
    const float screen[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.01f, -1, 0, 0, -1.01f, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(qzProjection.screen[i], screen[i], 1e-6f) << i;

    // The arguments run top, bottom, left, right, near, far: x scale 2 * 500 / 4 = 250, y scale 2
    // * 500 / 2 = 500, depth terms -1500 / 1000 = -1.5 and -1500 * 500 / 1000 = -750.
    qzMtxFrustum(p, 1, -1, -2, 2, 500, 1500);
    const float frustum[16] = {250, 0, 0, 0, 0, 500, 0, 0, 0, 0, -1.5f, -750, 0, 0, -1, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], frustum[i], 1e-4f) << i;

    qzMatrix light;
    // The scale and offset of 0.5 map the window to 0 to 1. At z = -500, x = 1 gives (250 + 250) /
    // 500 = 1 and x = -1 gives 0.
    qzMtxLightFrustum(&light, 1, -1, -1, 1, 500, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(MatrixNear(light, {{250, 0, -0.5f, 0, 0, 250, -0.5f, 0, 0, 0, -1, 0}}, 0.0f));
}

TEST_F(ViewTest, ProjectionSetLoadsTheDeviceAndWidensForTheWindow) {
    // qzProjectionSet takes no angle and uses the one stored here, so the order of the two calls
    // matters.
    qzFovSet(0x4000);
    qzProjectionSet(4.0f / 3, 1.0f, 60000.0f);
    EXPECT_EQ(qzProjection.aspect, 4.0f / 3);
    EXPECT_EQ(qzProjection.near, 1.0f);
    EXPECT_EQ(qzProjection.far, 60000.0f);
    float loaded[16];
    QXVProjMatrixGet(loaded);
    // The device receives the transpose of qzProjection.device, hence the swapped indices.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(loaded[4 * r + c], qzProjection.device[4 * c + r]);
    const float f = 1.0f / std::tan(13422 * kQzRadPerAng / 2);
    EXPECT_NEAR(qzProjection.device[5], f, 1e-5f);
    EXPECT_NEAR(qzProjection.device[0], f * 0.75f, 1e-5f);
    // Half the screen height of 480 times f: pixels per unit of height at distance 1.
    EXPECT_NEAR(qzProjection.pixelScale, 240.0f * f, 1e-3f);
    EXPECT_NEAR(qzProjection.pixelScale * qzProjection.pixelScaleInv, 1.0f, 1e-6f);

    WindowSet(1280, 720);
    qzProjectionSet(4.0f / 3, 1.0f, 60000.0f);
    EXPECT_NEAR(qzProjection.device[0], f * 0.75f * 0.75f, 1e-5f);  // widened by 4/3
    EXPECT_NEAR(qzProjection.screen[0], f * 0.75f, 1e-5f);          // the 640 x 480 space is not
}

TEST_F(ViewTest, ProjectionSetFovMatchesTheScreenToTheFieldOfView) {
    // Near and far are given as positive distances here, unlike the negative ones of
    // qzClipRangeSet. The call also replaces the screen distance of 500 and the clip range.
    qzProjectionSetFov(0x4000, 4.0f / 3, 2.0f, 5000.0f);
    const qzScreen& s = qzCurrentScreen;
    EXPECT_FLOAT_EQ(s.aspectX, 1.0f);
    EXPECT_EQ(s.aspectY, 1.0f);
    EXPECT_NEAR(s.distance, 320.0f, 1e-3f);  // half the width at 45 degrees
    EXPECT_NEAR(s.sx, 320.0f, 1e-3f);
    EXPECT_NEAR(s.sy, -320.0f, 1e-3f);
    EXPECT_NEAR(s.invSy, -1.0f / 320, 1e-8f);
    EXPECT_EQ(qzClip.near, 2.0f);
    EXPECT_EQ(qzClip.far, 5000.0f);
    EXPECT_EQ(qzProjection.fovY, 13422);
}

TEST_F(ViewTest, CameraSetPutsTheViewOnTheStackBase) {
    qzCamera cam;
    qzCameraInit(&cam);
    // 10922 units of 65536 to a turn are 60 degrees. Near and far are negative, the form
    // qzClipRangeSet expects.
    EXPECT_EQ(cam.fov, 10922);
    EXPECT_EQ(cam.near, -1.0f);
    EXPECT_EQ(cam.far, -60000.0f);
    cam.position = {0, 0, 10};
    // Two extra levels, so that the stack top has to be brought back to the base by qzCameraSet.
    qzMtxPush();
    qzMtxPush();
    qzCameraSet(&cam);
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
    // The camera looks along -Z, so the world origin lies 10 in front of it at z = -10, and a
    // point at the camera's own z gets depth 0.
    EXPECT_TRUE(VectorNear(Transformed(block_[0], {0, 0, 0}), {0, 0, -10}, 1e-5f));
    EXPECT_TRUE(VectorNear(Transformed(block_[0], {1, 2, 10}), {1, 2, 0}, 1e-5f));
    EXPECT_TRUE(MatrixNear(qzViewMatrix, block_[0], 0.0f));
}

TEST_F(ViewTest, CameraRollTurnsTheView) {
    qzCamera cam;
    qzCameraInit(&cam);
    cam.roll = 0x4000;
    qzCameraSet(&cam);
    // Rolling the camera a quarter turn moves what was to its right to below.
    EXPECT_TRUE(VectorNear(Transformed(*qzMatrixStack.top, {1, 0, -5}), {0, -1, -5}, 1e-5f));
}

TEST_F(ViewTest, CameraLookingStraightDownStillHasAFullView) {
    qzCamera cam;
    qzCameraInit(&cam);
    cam.position = {0, 10, 0};
    // This direction is parallel to the Y axis, where a sideways axis built by a cross product
    // with Y would have length zero. The row lengths below would show such a collapsed axis.
    cam.direction = {0, -1, 0};
    qzCameraSet(&cam);
    const qzMatrix& v = *qzMatrixStack.top;
    EXPECT_TRUE(VectorNear(Transformed(v, {0, 0, 0}), {0, 0, -10}, 1e-5f));
    for (int r = 0; r < 3; ++r) {
        const qzVector row = {v.m[4 * r], v.m[4 * r + 1], v.m[4 * r + 2]};
        EXPECT_NEAR(qzVecLength(&row), 1.0f, 1e-6f) << "row " << r;
    }
}

TEST_F(ViewTest, CameraSetTouchesTheProjectionOnlyOnceOneIsSet) {
    qzCamera cam;
    qzCameraInit(&cam);
    // A recognisable matrix on the device: element 0 still being 7 after the camera call proves
    // that nothing was loaded over it.
    const float marker[16] = {7};
    QXVProjMatrixLoad(marker);
    qzCameraSet(&cam);
    float loaded[16];
    QXVProjMatrixGet(loaded);
    EXPECT_EQ(loaded[0], 7.0f);
    EXPECT_EQ(qzProjectionFov, 0);

    // Once a field of view is stored, qzCameraSet replaces it with the camera's own, here 0x2000
    // by 0x4000, and rebuilds the projection.
    qzFovSet(0x2000);
    qzProjectionSet(4.0f / 3, 1.0f, 60000.0f);
    cam.fov = 0x4000;
    qzCameraSet(&cam);
    EXPECT_EQ(qzProjectionFov, 0x4000);
    EXPECT_EQ(qzProjection.fovY, 13422);
}

TEST_F(ViewTest, SphereClipTestAgainstTheViewVolume) {
    struct Case {
        const char* where;
        qzVector centre;
        float radius;
        int outside;
    };
    // At depth 100 the right edge lies at 319 / 500 * 100 = 63.8. A centre at x = 70 is about 5.2
    // from the slanted side plane, so radius 10 reaches in and radius 1 does not. For the far
    // plane, -60003 + 5 = -59998 is inside 60000, while -60010 + 5 is not.
    const Case cases[] = {
        {"ahead", {0, 0, -100}, 1, 0},
        {"behind the eye", {0, 0, 100}, 1, 1},
        {"before the near plane", {0, 0, -0.5f}, 0.4f, 1},
        {"straddling the near plane", {0, 0, -1.5f}, 1, 0},
        {"beyond the far plane", {0, 0, -60010}, 5, 1},
        {"reaching into the far plane", {0, 0, -60003}, 5, 0},
        {"right of the screen", {100, 0, -100}, 1, 1},
        {"left of the screen", {-100, 0, -100}, 1, 1},
        {"above the screen", {0, 100, -100}, 1, 1},
        {"below the screen", {0, -100, -100}, 1, 1},
        {"centre off the right edge, radius reaching in", {70, 0, -100}, 10, 0},
        {"just off the right edge", {70, 0, -100}, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ClipTest(c.centre, c.radius), c.outside) << c.where;
}

TEST_F(ViewTest, SphereClipTestUsesTheStackTopAndTheClipRange) {
    // The centre now lands at z = -100. That is inside the default range, but outside once the far
    // distance is 50.
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -100);
    EXPECT_EQ(ClipTest({0, 0, 0}, 1), 0);
    qzClipRangeSet(-3, -50);
    EXPECT_EQ(ClipTest({0, 0, 0}, 1), 1);
    qzModel dl = {};
    dl.center[2] = 60;
    dl.radius = 1;
    EXPECT_EQ(qzDLModelClipTest(&dl), 0);  // at -40
    dl.center[2] = -40;
    EXPECT_EQ(qzDLModelClipTest(&dl), 1);  // at -140
}

TEST_F(ViewTest, SphereClipTestWidensWithTheWindow) {
    WindowSet(1280, 720);
    // Needed after the window change to rebuild the edges. At depth 100 the right edge moves from
    // 63.8 to about 85, so 70 is now visible and 90 is still outside.
    ScreenSet(320, 240, 640, 480, 500);
    EXPECT_EQ(ClipTest({70, 0, -100}, 1), 0);
    EXPECT_EQ(ClipTest({90, 0, -100}, 1), 1);
}

TEST_F(ViewTest, ViewportSelectAndApply) {
    // 320 and 240 become the viewport's width and height; the 200 does not show in it.
    const qzViewportDesc half = {320, 200, 240};
    qzBackColorSet(1, 2, 3);
    qzViewportSelect(&half, 0);
    qzViewportApply();
    float vp[6];
    QXVViewportGet(vp);
    const float expected[6] = {0, 0, 320, 240, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(vp[i], expected[i]) << i;
    EXPECT_EQ(qzBackColor, 0u);
    EXPECT_EQ(qzDisplay.flag, 0);

    // A null description selects the full 640 x 480 screen and sets the flag to 1; a given one
    // clears it.
    qzViewportSelect(nullptr, 0);
    EXPECT_EQ(qzDisplay.flag, 1);
    qzViewportApply();
    QXVViewportGet(vp);
    EXPECT_EQ(vp[2], 640.0f);
    EXPECT_EQ(vp[3], 480.0f);
}

TEST_F(ViewTest, DisplayIdsAlternate) {
    // The last two values are the display ids that the swaps alternate between, starting with 5.
    const qzDisplayModeDesc mode = {nullptr, 0, 5, 6};
    // A state other than opaque, to show that setting the mode resets the depth state too.
    qzDepthStateTranslucent();
    qzDisplayModeSet(&mode);
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
    EXPECT_EQ(qzDisplay.current, 5);
    // The swap clears the pending mark as well as changing the id.
    qzDisplay.pending = 1;
    qzDisplayIdSwap();
    EXPECT_EQ(qzDisplay.current, 6);
    EXPECT_EQ(qzDisplay.pending, 0);
    qzDisplayIdSwap();
    EXPECT_EQ(qzDisplay.current, 5);
}
