// The cloud layer "CloudExec" that the harbour's rocket starts as it climbs:
// 16 horizontal sheets through a 5000-unit column and 80 puffs about it,
// streaming down past the camera, fading at the column's ends and wrapping
// round; puffs near the column's axis are pushed aside.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzTexList;
struct MeshFrameAnim;

struct CloudSheet {
    float x, y, z;
    std::int32_t angle;
    std::int32_t angleSpeed;
    std::uint32_t colour;
    std::int16_t u, v;
};
struct CloudPuff {
    float x, y, z;
    std::uint32_t colour;
    float halfWidth, halfHeight;
    float fade;
};
struct CloudWork {
    CloudPuff* puffs;
    int puffCount;
    CloudSheet* sheets;
    int sheetCount;
    Task** slot; // the caller's slot holding this task, or null
};

inline constexpr int kCloudPuffs = 80;
inline constexpr int kCloudSheets = 16;
inline constexpr float kCloudColumn = 2500.0f;  // half height of the column
inline constexpr float kCloudFadeBand = 2300.0f;
// The layer's lowest height: the camera's below it is clamped up.
inline constexpr float kCloudFloor = 2180.0f;

// The layer's models (null: not drawn).
struct CloudModels {
    qzChunkModel* sheet;
    const MeshFrameAnim* sheetOffsets; // the sheet's texture-coordinate lists (null: none)
    qzTexList* sheetTextures;
    qzTexList* puffTextures; // three entries
};
extern CloudModels Stage10Clouds;
// The harbour stage that loaded the object list `textures` ("objtex_stg10")
// gives the layer its sheet and offsets from the data library and that list
// for the sheets and the puffs; null forgets them all when the stage goes.
void CloudModelsUse(qzTexList* textures);

// Starts the layer at (position x, z) when player 1 exists; stores it into
// `slot` (may be null). Null, with nothing made and the slot unchanged,
// without player 1 or memory.
Task* CloudStart(const qzVector* position, Task** slot);
void CloudExec(Task* task);
void CloudDisplay(Task* task);
void CloudDestructor(Task* task);
// The layer's height for a camera at y.
float CloudLayerHeight(float cameraY);
