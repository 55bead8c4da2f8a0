// Shade textures and the round ground shade. The shade camera looks straight
// down from far above so that every point of the object lands on the texture
// the same way the projected light maps the ground onto it.
#include "src/effect/ef_shade.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/effect/ef_drawservice.h"

namespace {

constexpr float kShadeCameraHeight = 10000.0f;
constexpr float kShadeNear = 500.0f;
constexpr float kShadeFar = 10001.0f;

// An orthographic projection of the box, depth 0 at the near plane and 1 at
// the far one, in the layout of the device projections (rows, z toward -z).
void Orthographic(float out[16], float top, float bottom, float left, float right, float near, float far) {
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = 2.0f / (right - left);
    out[3] = -(right + left) / (right - left);
    out[5] = 2.0f / (top - bottom);
    out[7] = -(top + bottom) / (top - bottom);
    out[10] = -1.0f / (far - near);
    out[11] = -near / (far - near);
    out[15] = 1.0f;
}

} // namespace

const qzModel* RoundShadeModel = nullptr;
qzTexList* RoundShadeTexList = nullptr;
float ShadeScale = 1.0f;

namespace {
qzTexName g_commonShadeNames[1] = {{"kyotu32_marukage", 0, nullptr}};
} // namespace
qzTexList CommonShadeTexList = {g_commonShadeNames, 1};

int ShadowTexCreate(ShadeTexture* shade, int size, int tag) {
    *shade = {};
    shade->size = static_cast<std::uint32_t>(size);
    shade->texture = QXVTextureCreate(size, size, kTextureKindRenderTarget, tag);
    shade->entry = {shade->texture, 0, 0, 1, 1, 0, -1};
    qzMtxTranslationMake(&shade->projection, 0.0f, 0.0f, 0.0f);
    return 1;
}

void ShadowTexRelease(ShadeTexture* shade) {
    if (shade->texture) QXVTextureRelease(shade->texture);
    shade->texture = nullptr;
    shade->entry.texture = nullptr;
}

void ShadowTexRenderBegin(ShadeTexture* shade, float halfExtent, float scale, float offset, const qzVector* position) {
    const float n = static_cast<float>(shade->size);
    QXVViewportSet(0.0f, 0.0f, n, n, 0.0f, 1.0f);
    QXVScissorSet(0.0f, 0.0f, n, n);
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    qzMtxPush();
    qzMtxIdentityTop();
    const qzVector eye = {position->x, position->y + kShadeCameraHeight, position->z};
    const qzVector up = {0.0f, 0.0f, 1.0f};
    qzMtxLookAtTop(position, &eye, &up);

    const float h = halfExtent;
    float projection[16];
    Orthographic(projection, h, -h, -h, h, kShadeNear, kShadeFar);
    QXVProjMatrixLoad(projection);

    const float st = scale * 0.5f;
    const float move = offset * 0.05f + 0.5f;
    qzMatrix texProjection;
    qzMtxLightFrustum(&texProjection, h, -h, -h, h, kShadeNear, st, st, move, move);
    qzMtxMul(&shade->projection, &texProjection, qzMatrixStack.top);

    QXVRenderTargetBegin(shade->texture);
}

void ShadowTexRenderEnd() {
    QXVRenderTargetEnd();
    qzMtxPop();
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
}

void RoundShadeDraw() {
    if (!RoundShadeModel) return;
    if (!qzMtxPush()) return;
    if (RoundShadeTexList) qzTexListSetCurrent(RoundShadeTexList);
    qzMtxScale(ShadeScale, 1.0f, ShadeScale);
    qzModelDraw(RoundShadeModel);
    qzMtxPop();
}
