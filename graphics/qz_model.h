// qzModel: a display-list model with its vertex attribute arrays and meshes,
// laid out as in the game's 32-bit data.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

// One vertex attribute array; a kind of 255 ends the list.
struct qzVertexAttr {
    std::uint8_t kind;
    std::uint8_t format;
    std::uint16_t size;
    std::uint32_t flags;
    Ptr32<void> data;
    std::uint32_t reserved;
};
static_assert(sizeof(qzVertexAttr) == 16);

struct qzMesh {
    Ptr32<void> params;          // 8-byte parameter entries
    std::uint32_t paramCount;
    Ptr32<void> displayList;
    std::uint32_t displayListSize;
};
static_assert(sizeof(qzMesh) == 16);

struct qzModel {
    Ptr32<qzVertexAttr> vertexAttrs;
    Ptr32<void> material;
    Ptr32<qzMesh> opaqueMeshes;
    Ptr32<qzMesh> translucentMeshes;
    std::uint16_t opaqueCount;
    std::uint16_t translucentCount;
    float center[3];
    float radius;
};
static_assert(sizeof(qzModel) == 36);

// The environment-map texture matrix of the current view (4x4, as texture
// matrices are loaded), kept by the model drawing set-up.
void qzEnvMatrixGet(float out[16]);
