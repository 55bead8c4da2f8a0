// The guard robots' projected shadow: a 256 x 256 render texture that the
// boss's first display pass draws it into, seen from high above, and the
// matrix that carries world points onto that texture for the land below.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/view/qz_view.h"

namespace {

constexpr float kEyeHeight = 1700.0f;
constexpr float kLookDown = 2000.0f;
constexpr float kNear = 50.0f;
constexpr float kFar = 10000.0f;

} // namespace

Magic::RenderCore::Texture* GroboShadowTextureCreate() {
    return QXVTextureCreate(kGroboShadowSide, kGroboShadowSide, kTextureKindRenderTarget, 0);
}

void GroboShadowViewBegin(Magic::RenderCore::Texture* target, const qzVector* boss, qzMatrix* shadow) {
    const float n = static_cast<float>(kGroboShadowSide);
    QXVViewportSet(0.0f, 0.0f, n, n, 0.0f, 1.0f);
    QXVScissorSet(0.0f, 0.0f, n, n);
    QXVRenderTargetBegin(target);
    qzMtxPush();
    qzMtxIdentityTop();
    const qzVector eye = {boss->x, boss->y + kEyeHeight, boss->z};
    const qzVector look = {eye.x, eye.y - kLookDown, eye.z};
    const qzVector up = {0.0f, 0.0f, 1.0f};
    qzMtxLookAtTop(&look, &eye, &up);
    float projection[16];
    qzMtxFrustum(projection, 1.0f, -1.0f, -1.0f, 1.0f, kNear, kFar);
    QXVProjMatrixLoad(projection);
    qzMatrix texProjection;
    qzMtxLightFrustum(&texProjection, 1.0f, -1.0f, -1.0f, 1.0f, kNear, 0.5f, 0.5f, 0.5f, 0.5f);
    qzMtxMul(shadow, &texProjection, qzMatrixStack.top);
}

void GroboShadowViewEnd() {
    QXVRenderTargetEnd();
    qzMtxPop();
}
