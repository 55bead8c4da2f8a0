// Stage point lights gathered per model draw, and the shadow-texture camera.
#include "graphics/view/qz_point_light.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"

#include <cmath>

// Keeps the stage's point lights in LightList and, for each model draw, copies those that reach it
// into LightsGathered, whose index picks the texture stage, matrix id and slot. A draw gathers,
// stores the matrices through LightsApply or LightsApplyMatrix, lets the two callbacks load them
// and set the stages, then calls LightsEnd. LightsGatheredCount ties these steps together.
// ShadowTexBegin stands apart and aims a camera from above for drawing into a texture.
const int kLightTexStages[kLightsGatherMax] = {5, 6, 7, 3, 4};
const int kLightMatrixIds[kLightsGatherMax] = {45, 48, 51, 54, 57};

LightRecord LightList[kLightListMax];
std::int16_t LightCount = 0;
LightRecord LightsGathered[kLightsGatherMax];
std::int16_t LightsGatheredCount = 0;

LightsSlotCallback LightsTexMatrixCallback = nullptr;
LightsSlotCallback LightsStageCallback = nullptr;
std::uint8_t LightsTexMatrixCount = 0;
std::uint8_t LightsStageCount = 0;
std::uint8_t LightsTexIndexBytes[2] = {0, 0};

namespace {

bool InReach(const LightRecord& light, const qzVector* point, float radius) {
    const float dx = point->x - light.position[0];
    const float dy = point->y - light.position[1];
    const float dz = point->z - light.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= light.range + radius;
}

// Shared by both gathers; `bounded` limits the lights to a height band.
void Gather(const qzVector* point, float radius, bool bounded, float topY, float bottomY) {
    if (LightCount == 0) return;
    // LightsEnd must have closed the previous gather by now: it returns at once when the count is
    // 0, so if this pass finds no light, the flag and callbacks of an unclosed gather would stay
    // set.
    LightsGatheredCount = 0;
    for (int i = 0; i < LightCount && LightsGatheredCount < kLightsGatherMax; ++i) {
        const LightRecord& light = LightList[i];
        if ((light.kind & 0xFF) == 0) continue;
        if (bounded && (light.position[1] < bottomY - 1.0f || light.position[1] > topY + 1.0f)) continue;
        if (InReach(light, point, radius)) LightsGathered[LightsGatheredCount++] = light;
    }
    if (LightsGatheredCount == 0) return;

    qzControlFlags |= kQzFlagLightsOn;
    for (int i = 0; i < LightsGatheredCount; ++i) QXVTextureBind(&LightsGathered[i].texture, kLightTexStages[i]);
    LightsTexMatrixCallback = LightsLoadTexMatrices;
    LightsStageCallback = LightsSetupStages;
    LightsTexMatrixCount = static_cast<std::uint8_t>(LightsGatheredCount);
    LightsStageCount = static_cast<std::uint8_t>(LightsGatheredCount);
    if (QXVShaderFeatureSet(kShaderFeatureNearLights, 1)) QXVSetCombineMode(kCombineLit);
}

} // namespace

void LightsClear() {
    LightCount = 0;
    LightsGatheredCount = 0;
}

LightRecord* LightAdd(std::uint32_t kind, const qzVector* position, float range, const QXVTexBinding* texture,
                      std::uint32_t ownerWord, const qzMatrix* projection) {
    if (LightCount >= kLightListMax) return nullptr;
    LightRecord& light = LightList[LightCount++];
    light.kind = kind;
    light.position[0] = position->x;
    light.position[1] = position->y;
    light.position[2] = position->z;
    light.range = range;
    light.texture = texture ? *texture : QXVTexBinding{};
    light.ownerWord = ownerWord;
    // Only the pointer is kept, here and in the gathered copy, so the matrix must outlive the
    // light. With null, both apply functions skip the light.
    light.projection = projection;
    return &light;
}

void LightsGatherNear(const qzVector* point, float radius) { Gather(point, radius, false, 0.0f, 0.0f); }

void LightsGatherNearBounded(const qzVector* point, float radius, float topY, float bottomY) {
    Gather(point, radius, true, topY, bottomY);
}

void LightsApply(const qzVector* position, const qzAngle3* angles) {
    for (int i = 0; i < LightsGatheredCount; ++i) {
        const LightRecord& light = LightsGathered[i];
        if (!light.projection) continue;
        // Works on a copy, since other draws use the same projection. Rotations do not commute, so
        // the order Z, Y, X matters.
        qzMatrix m = *light.projection;
        if (position) qzMtxTranslate(&m, position->x, position->y, position->z);
        if (angles) {
            qzMtxRotZ(&m, angles->z);
            qzMtxRotY(&m, angles->y);
            qzMtxRotX(&m, angles->x);
        }
        QXVMatrixSlotStore(&m, kLightMatrixIds[i]);
    }
}

void LightsApplyMatrix(const qzMatrix* matrix) {
    for (int i = 0; i < LightsGatheredCount; ++i) {
        const LightRecord& light = LightsGathered[i];
        if (!light.projection) continue;
        qzMatrix m;
        qzMtxMul(&m, light.projection, matrix);
        QXVMatrixSlotStore(&m, kLightMatrixIds[i]);
    }
}

void LightsEnd() {
    if (LightsGatheredCount == 0) return;
    qzControlFlags &= ~kQzFlagLightsOn;
    LightsTexMatrixCallback = nullptr;
    LightsStageCallback = nullptr;
    LightsTexMatrixCount = 0;
    LightsStageCount = 0;
    LightsGatheredCount = 0;
    if (QXVShaderFeatureSet(kShaderFeatureNearLights, 0)) QXVSetCombineMode(kCombineLit);
}

void LightsLoadTexMatrices(int firstSlot) {
    for (int i = 0; i < LightsGatheredCount; ++i) QXVMatrixSlotLoad(0, kLightMatrixIds[i], firstSlot + i);
}

void LightsSetupStages(int firstSlot) {
    const int k = LightsTexIndexBytes[0] + LightsTexIndexBytes[1];
    for (int i = 0; i < LightsGatheredCount; ++i) {
        QXVPixelConstSet(firstSlot + i, 1);
        // Only the index that equals 255 is passed over: with bytes 250 and 3, k is 253, so lights
        // 0 and 1 get 253 and 254 and light 2 gets none.
        if (k + i != 255) QXVTexStageIndexSet(firstSlot + i, k + i);
    }
}

void ShadowTexBegin(int size, Magic::RenderCore::Texture* target, const qzVector* centre, const std::int32_t* xAngle,
                    const std::int32_t* yAngle, qzMatrix* outMatrix) {
    const float n = static_cast<float>(size);
    QXVViewportSet(0.0f, 0.0f, n, n, 0.0f, 1.0f);
    QXVScissorSet(0.0f, 0.0f, n, n);
    // This push is not popped here, and the viewport, scissor and projection stay changed too, so
    // the caller has to restore them after drawing.
    qzMtxPush();
    qzMtxIdentityTop();

    // A smaller texture covers a smaller area, so its camera stands lower.
    const float height = size == 128 ? 8000.0f : 13000.0f;
    qzMatrix turn;
    qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
    if (xAngle && *xAngle) qzMtxRotX(&turn, *xAngle);
    if (yAngle && *yAngle) qzMtxRotY(&turn, *yAngle);
    const qzVector up0 = {0.0f, height, 0.0f};
    qzVector offset;
    qzPointTransform(&turn, &up0, &offset, 1);
    const qzVector eye = {centre->x + offset.x, centre->y + offset.y, centre->z + offset.z};
    // With no tilt the view runs along -y, so a y up vector would be parallel to it. z works as
    // long as the tilt does not bring the eye onto the z axis through the centre.
    const qzVector up = {0.0f, 0.0f, 1.0f};
    qzMtxLookAtTop(centre, &eye, &up);

    constexpr float kNear = 500.0f;
    constexpr float kFar = 15000.0f;
    float projection[16];
    // The window is 2 units wide at depth 500, so at the centre it covers 32 units from height
    // 8000 (2 * 8000 / 500) and 52 from 13000. kFar leaves 2000 units below the centre in the
    // taller case.
    qzMtxFrustum(projection, 1.0f, -1.0f, -1.0f, 1.0f, kNear, kFar);
    QXVProjMatrixLoad(projection);

    qzMatrix texProjection;
    qzMtxLightFrustum(&texProjection, 1.0f, -1.0f, -1.0f, 1.0f, kNear, 0.5f, 0.5f, 0.5f, 0.5f);
    // The stack's top holds the look-at view here, so the product takes a world point through the
    // view and then to texture coordinates.
    qzMtxMul(outMatrix, &texProjection, qzMatrixStack.top);

    QXVRenderTargetBegin(target);
}
