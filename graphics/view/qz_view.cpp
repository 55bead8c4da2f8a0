// The library's view: start-up defaults and the draw-state reset, camera,
// screen description and clip distances with the sphere clip test of models,
// the projections, and the console viewport and display ids.
#include "graphics/view/qz_view.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "port/app_shell.h"

#include <cmath>

// Holds the camera, screen, clip and projection state and the values derived from them.
// qzCameraSet leaves the view matrix at the stack's base; SphereOutside takes model spheres
// through the stack's top and compares them with the edges EdgesUpdate derives from
// qzCurrentScreen. A field of view passes from qzProjectionSetFov through qzFovSet and
// qzProjectionSet into the device matrix, then into the screen distance and clip range. Viewports
// are stored in qzDisplay first and reach the device in qzViewportApply.
std::uint32_t qzControlFlags;
std::uint32_t qzMaterialAndMask = 0xFFFFFFFFu;
std::uint32_t qzMaterialOrMask;

namespace {

constexpr qzScreen kDefaultScreen = {500.0f, -500.0f, 320.0f, 240.0f, 0.002f, -0.002f, 500.0f,
                                     1.0f,   1.0f,    1.0f,   640.0f, 480.0f};
constexpr qzMaterialState kDefaultMaterial = {0x808C0000u, nullptr, 0x949004C0u, 0x80012u, -1, -1,
                                              0x20000000u, nullptr, 0};
constexpr qzViewportDesc kWindowViewport = {640, 480, 480};

// How much wider than 4:3 the window is; the horizontal clip edges and the
// projection's aspect follow it.
float WindowAspect() { return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f); }

void EdgesUpdate() {
    const qzScreen& s = qzCurrentScreen;
    qzClip.left = s.cx - s.width * 0.5f;
    qzClip.top = s.cy - s.height * 0.5f;
    qzClip.right = s.cx + s.width * 0.5f - 1.0f;
    qzClip.bottom = s.cy + s.height * 0.5f - 1.0f;
    const float wa = WindowAspect();
    // Only the horizontal edges follow the window's shape: at 1280 x 720 wa is 4/3, so 319 becomes
    // about 425.3 and -320 about -426.7.
    qzClip.edgeRight = (qzClip.right - s.cx) * wa;
    qzClip.edgeLeft = (qzClip.left - s.cx) * wa;
    qzClip.edgeBottom = qzClip.bottom - s.cy;
    qzClip.edgeTop = qzClip.top - s.cy;
}

int SphereOutside(const float centre[3], float r) {
    if (!qzMatrixStack.top) return 0;
    const qzVector c = {centre[0], centre[1], centre[2]};
    qzVector v;
    qzPointTransformTop(&c, &v);
    // The view looks along -z, so d is the depth of the sphere's farthest point. The frustum is
    // widest there, so the edge tests reject a sphere only when all of it is outside. With sx 500,
    // r 10, v.z -100 and edgeRight 319, d is 110 and rejection starts at v.x above 80.18.
    const float d = r - v.z;
    if (qzClip.near >= d) return 1;         // between the eye and the near plane
    if (qzClip.far < -v.z - r) return 1;    // beyond the far plane
    const float sx = qzCurrentScreen.sx, sy = qzCurrentScreen.sy;
    if ((v.x - r) * sx > qzClip.edgeRight * d) return 1;
    if (qzClip.edgeLeft * d > (v.x + r) * sx) return 1;
    // sy is negative because screen y grows downward, which is why the sphere's top, v.y + r, is
    // tested against the bottom edge.
    if (qzClip.edgeBottom * d < (v.y + r) * sy) return 1;
    if ((v.y - r) * sy < qzClip.edgeTop * d) return 1;
    return 0;
}

} // namespace

qzMaterialState qzDefaultMaterials[6] = {kDefaultMaterial, kDefaultMaterial, kDefaultMaterial,
                                         kDefaultMaterial, kDefaultMaterial, kDefaultMaterial};
qzScreen qzCurrentScreen = kDefaultScreen;
qzClipState qzClip = {1.0f, 60000.0f, 0.0f, 0.0f, 639.0f, 479.0f, 319.0f, -320.0f, 239.0f, -240.0f};
std::int32_t qzProjectionFov;
qzProjectionState qzProjection;
qzDisplayState qzDisplay = {kWindowViewport, 1, 0, 0, 0, 0};

// --- Start-up ---

void qzLibraryInit() {
    qzControlFlags = 0;
    qzCurrentScreen = kDefaultScreen;
    qzClip.near = 1.0f;
    qzClip.far = 60000.0f;
    EdgesUpdate();
    for (qzMaterialState& m : qzDefaultMaterials) m = kDefaultMaterial;
    qzCurrentMaterial = &qzDefaultMaterials[0];
    qzFog.colour = 0;
    qzAmbientColor = 0;
}

void qzDrawStateReset() {
    ConstantColor[0] = 255.0f;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    qzControlFlags = 0;
    qzMaterialAndMask = 0xFFFFFFFFu;
    qzMaterialOrMask = 0;
    qzLightEnableBits = 0;
    qzLight0DirScale = 1e8f;
    float* k = qzLights[0].record.distance;
    k[0] = 1.0f;
    k[1] = k[2] = 0.0f;
}

// --- Camera, screen and clipping ---

void qzCameraInit(qzCamera* camera) {
    *camera = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0, 10922, -1.0f, -60000.0f};
}

void qzCameraSet(const qzCamera* camera) {
    qzMatrix* top = qzMatrixStack.top;
    if (!top) return;
    const qzVector& eye = camera->position;
    const qzVector& dir = camera->direction;
    const qzVector target = {eye.x + dir.x, eye.y + dir.y, eye.z + dir.z};
    // Straight up or down the usual up vector is parallel to the view; a hair
    // of x keeps the cross product defined.
    const qzVector up = (dir.x == 0.0f && dir.z == 0.0f) ? qzVector{1.1920929e-07f, 1.0f, 0.0f}
                                                         : qzVector{0.0f, 1.0f, 0.0f};
    qzMtxLookAtTop(&target, &eye, &up);
    qzMatrix roll;
    qzMtxRotZMake(&roll, -camera->roll);
    qzMtxMul(top, &roll, top);
    qzViewMatrix = *top;
    // Drawing starts from the base, so that is where the view belongs even
    // when the camera is set while the stack is pushed.
    *qzMatrixStack.base = qzViewMatrix;
    // This discards whatever was pushed, so pushes made before the call must not be popped after
    // it.
    qzMatrixStack.top = qzMatrixStack.base;
    // Before any projection is set these fields are 0 and the rebuild would divide by zero, so
    // camera->fov then has no effect. When the rebuild runs it also overwrites the clip range, so
    // qzClipRangeSet belongs after this function.
    if (qzProjection.aspect != 0.0f && qzProjection.near != 0.0f && qzProjection.far != 0.0f)
        qzProjectionSetFov(camera->fov, qzProjection.aspect, qzProjection.near, qzProjection.far);
}

void qzClipRangeSet(float near, float far) {
    // Takes view-space z values, negative in front of the eye, and stores positive depths: -1
    // gives 1, -70000 is held to 65535, and 0 or a positive value gives 1.
    auto clamp = [](float v) { return v > -1.0f ? -1.0f : (v < -65535.0f ? -65535.0f : v); };
    qzClip.near = -clamp(near);
    qzClip.far = -clamp(far);
}

void qzScreenSetup(const qzScreen* screen) {
    qzScreen& s = qzCurrentScreen;
    s.cx = screen->cx;
    s.cy = screen->cy;
    s.distance = screen->distance;
    s.width = screen->width;
    s.height = screen->height;
    s.sx = s.aspectX * s.distance;
    s.sy = -s.distance * s.aspectY;
    s.invSx = 1.0f / s.sx;
    s.invSy = 1.0f / s.sy;
    EdgesUpdate();
}

int qzModelClipTest(const qzChunkModel* model) { return SphereOutside(model->center, model->radius); }
int qzDLModelClipTest(const qzModel* model) { return SphereOutside(model->center, model->radius); }

// --- Projection ---

void qzFovSet(std::int32_t fov) {
    qzProjectionFov = fov;
    const float half = static_cast<float>(fov / 2) * kQzRadPerAng;
    const float ratio = qzCurrentScreen.height / qzCurrentScreen.width;
    // The input angle is horizontal: 60 degrees at 640 x 480 gives atan(0.577 * 0.75), about 23.4
    // degrees, so 46.8 vertically. Truncating the half before doubling keeps fovY even.
    qzProjection.fovY = 2 * static_cast<std::int32_t>(std::atan(std::tan(half) * ratio) * kQzAngPerRad);
}

void qzProjectionSet(float aspect, float near, float far) {
    const float fovY = static_cast<float>(qzProjection.fovY) * kQzRadPerAng;
    qzProjectionMatrixBuild(qzProjection.device, fovY, aspect * WindowAspect(), near, far);
    QXVProjMatrixLoad(qzProjection.device);
    // The aspect is stored without the window's widening, because qzCameraSet passes it back in
    // here and would otherwise widen it a second time.
    qzProjection.aspect = aspect;
    qzProjection.near = near;
    qzProjection.far = far;
    // The viewport's height in pixels: the console viewport's virtual lines
    // cover the whole window, so that is the window's height.
    qzProjection.pixelScale = ScreenHeight * qzProjection.device[5] * 0.5f;
    qzProjection.pixelScaleInv = 1.0f / qzProjection.pixelScale;
}

void qzProjectionSetFov(std::int32_t fov, float aspect, float near, float far) {
    qzFovSet(fov);
    qzProjectionSet(aspect, near, far);
    qzScreen& s = qzCurrentScreen;
    s.aspectX = aspect / (s.width / s.height);
    s.aspectY = 1.0f;
    s.invAspectX = 1.0f / s.aspectX;
    // The distance at which the screen's width spans the angle: 640 at 60 degrees with aspectX 1
    // gives about 554. It reads the current width and height, so qzScreenSetup belongs before this
    // call; run later, it would replace the distance.
    s.distance = (s.width / s.aspectX) / (2.0f * std::tan(static_cast<float>(fov) * kQzRadPerAng * 0.5f));
    s.sx = s.distance * s.aspectX;
    s.sy = -s.distance;
    s.invSx = 1.0f / s.sx;
    s.invSy = 1.0f / s.sy;
    qzClip.near = near;
    qzClip.far = far;
}

void qzProjectionMatrixBuild(float out[16], float fov, float aspect, float near, float far) {
    const float t = std::tan(fov * 0.5f);
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = 1.0f / (t * aspect);
    out[5] = 1.0f / t;
    out[10] = -far / (far - near);
    out[11] = -near * far / (far - near);
    out[14] = -1.0f;
    // World-to-screen works in the 640 x 480 space, without the window's widening.
    const float virtualAspect = aspect * ((ScreenHeight / 480.0f) / (ScreenWidth / 640.0f));
    // This writes the shared qzProjection.screen whatever `out` is, so building a scratch matrix
    // changes it too.
    qzMtx44PerspectiveFov(qzProjection.screen, fov, virtualAspect, near, far);
}

void qzMtx44PerspectiveFov(float out[16], float fov, float aspect, float near, float far) {
    const float f = 1.0f / std::tan(fov * 0.5f);
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = f / aspect;
    out[5] = f;
    // Depth runs from 0 at near to 1 at far, as in qzProjectionMatrixBuild, but the layout is
    // transposed: the -1 sits at 11 and the depth offset at 14, so the two matrices are not
    // interchangeable.
    out[10] = far / (near - far);
    out[11] = -1.0f;
    out[14] = near * far / (near - far);
}

void qzMtxFrustum(float out[16], float top, float bottom, float left, float right, float near, float far) {
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = 2.0f * near / (right - left);
    out[2] = (right + left) / (right - left);
    out[5] = 2.0f * near / (top - bottom);
    out[6] = (top + bottom) / (top - bottom);
    out[10] = -far / (far - near);
    out[11] = -far * near / (far - near);
    out[14] = -1.0f;
}

void qzMtxLightFrustum(qzMatrix* out, float top, float bottom, float left, float right, float near, float scaleS,
                       float scaleT, float transS, float transT) {
    *out = {};
    out->m[0] = scaleS * 2.0f * near / (right - left);
    // The shift is subtracted because this column is multiplied by view z while the third row
    // divides by -z: -0.5 here ends as +0.5. With scale 0.5, the range -1 to 1 then maps to 0 to
    // 1.
    out->m[2] = scaleS * (right + left) / (right - left) - transS;
    out->m[5] = scaleT * 2.0f * near / (top - bottom);
    out->m[6] = scaleT * (top + bottom) / (top - bottom) - transT;
    out->m[10] = -1.0f;
}

// --- Console viewport and display ids ---

void qzViewportSelect(const qzViewportDesc* viewport, int flag) {
    if (!viewport) {
        viewport = &kWindowViewport;
        flag = 1;
    }
    qzDisplay.viewport = *viewport;
    qzDisplay.flag = flag;
}

void qzViewportApply() {
    const qzViewportDesc& v = qzDisplay.viewport;
    QXVViewportSet(0.0f, 0.0f, v.width, v.height2, 0.0f, 1.0f);
    QXVScissorSet(0.0f, 0.0f, v.width, v.height1);
    // Each apply turns the background black, so another colour has to be set afterwards.
    qzBackColorSet(0, 0, 0);
}

void qzDisplayModeSet(const qzDisplayModeDesc* mode) {
    qzViewportSelect(mode->viewport, mode->flag);
    qzViewportApply();
    qzDisplay.id = mode->id;
    qzDisplay.altId = mode->altId;
    qzDisplay.current = mode->id;
    qzDepthStateOpaque();
}

void qzDisplayIdSwap() {
    qzDisplay.pending = 0;
    // qzDisplayModeSet starts with the current id at `id`, so the first swap goes to altId and the
    // next one back. A current id that matches neither also goes to altId.
    qzDisplay.current = qzDisplay.current == qzDisplay.altId ? qzDisplay.id : qzDisplay.altId;
}
