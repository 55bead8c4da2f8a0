// Stage point lights: the list a stage registers, the nearest ones gathered
// around each model before it is drawn (their textures on fixed stages, their
// projections as texture-coordinate matrices), and the set-up of the top-down
// shadow texture that characters render their shadows into.
#pragma once
#include "graphics/texture/qxv_tex_binding.h"
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzMatrix;
struct qzVector;
struct qzAngle3;
namespace Magic::RenderCore {
class Texture;
}

struct LightRecord {
    std::uint32_t kind; // takes part only when the low byte is non-zero
    float position[3];
    float range;
    QXVTexBinding texture;
    std::uint32_t ownerWord;
    const qzMatrix* projection;
};

constexpr int kLightListMax = 64;
constexpr int kLightsGatherMax = 5;
// Texture stage and console matrix id of gathered light 0 to 4.
extern const int kLightTexStages[kLightsGatherMax];
extern const int kLightMatrixIds[kLightsGatherMax];

extern LightRecord LightList[kLightListMax];
extern std::int16_t LightCount;
extern LightRecord LightsGathered[kLightsGatherMax];
extern std::int16_t LightsGatheredCount;

// What the display-list mesh drawing's lighting-channel handler calls while
// lights are on (null otherwise), each with its first texture slot, and the
// number of slots each fills.
using LightsSlotCallback = void (*)(int firstSlot);
extern LightsSlotCallback LightsTexMatrixCallback;
extern LightsSlotCallback LightsStageCallback;
extern std::uint8_t LightsTexMatrixCount;
extern std::uint8_t LightsStageCount;
// The two texture-matrix index bytes the display-list mesh drawing keeps;
// their sum is the first stored matrix LightsSetupStages hands out.
extern std::uint8_t LightsTexIndexBytes[2];

// Empties the list (stage start).
void LightsClear();
// Appends a light; null when 64 exist already.
LightRecord* LightAdd(std::uint32_t kind, const qzVector* position, float range, const QXVTexBinding* texture,
                      std::uint32_t ownerWord, const qzMatrix* projection);
// Gathers up to five lights, in list order, whose range reaches the sphere.
void LightsGatherNear(const qzVector* point, float radius);
// The same for lights whose y lies in [bottomY - 1, topY + 1].
void LightsGatherNearBounded(const qzVector* point, float radius, float topY, float bottomY);
// Each gathered light's projection moved by the position and turned by the
// angles (either may be null), stored at the light's matrix id.
void LightsApply(const qzVector* position, const qzAngle3* angles);
// Each gathered light's projection times the matrix.
void LightsApplyMatrix(const qzMatrix* matrix);
// Ends a gather (nothing when no light was gathered).
void LightsEnd();
void LightsLoadTexMatrices(int firstSlot);
void LightsSetupStages(int firstSlot);

// Points the view straight down on `centre` into an n x n render target and
// writes the matrix that maps world points to the texture's coordinates.
// The angles (either may be null) tilt the shadow camera.
void ShadowTexBegin(int size, Magic::RenderCore::Texture* target, const qzVector* centre, const std::int32_t* xAngle,
                    const std::int32_t* yAngle, qzMatrix* outMatrix);
