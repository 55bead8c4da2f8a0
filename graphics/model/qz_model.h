// qzModel: a display-list model with its vertex attribute arrays and meshes,
// laid out as in the game's 32-bit data; the replay of its meshes' state
// parameters, the model draw with its opaque and translucent passes, the
// drawing set-up shared with chunk models and the collected drawing that
// batches up to ten models.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzObject;

// One vertex attribute array; a kind of 255 ends the list.
struct qzVertexAttr {
    std::uint8_t kind;
    std::uint8_t format;
    std::uint16_t size;
    std::uint32_t flags;  // 0x100 colours scanned, 0x200 a colour has alpha
    Ptr32<void> data;
    std::uint32_t reserved;
};
static_assert(sizeof(qzVertexAttr) == 16);

constexpr std::uint8_t kQzVertexAttrEnd = 255;
constexpr std::uint8_t kQzVertexAttrColours = 3;
constexpr std::uint32_t kQzVertexAttrScanned = 0x100;
constexpr std::uint32_t kQzVertexAttrHasAlpha = 0x200;

// One state parameter of a mesh.
struct qzMeshParam {
    std::uint8_t type;  // 0-10
    std::uint8_t pad[3];
    std::uint32_t value;
};
static_assert(sizeof(qzMeshParam) == 8);

struct qzMesh {
    Ptr32<void> params;  // paramCount qzMeshParam entries
    std::uint32_t paramCount;
    Ptr32<void> displayList;
    std::uint32_t displayListSize;
};
static_assert(sizeof(qzMesh) == 16);

struct qzModel {
    Ptr32<qzVertexAttr> vertexAttrs;
    Ptr32<void> material;  // not read
    Ptr32<qzMesh> opaqueMeshes;
    Ptr32<qzMesh> translucentMeshes;
    std::uint16_t opaqueCount;
    std::uint16_t translucentCount;
    float center[3];
    float radius;
};
static_assert(sizeof(qzModel) == 36);

// --- Parameter replay ---

constexpr int kQzMeshParamTypes = 11;
// Per type the last value replayed and the bits still to be treated as changed.
struct qzMeshParamState {
    std::uint32_t last[kQzMeshParamTypes];
    std::uint32_t changed[kQzMeshParamTypes];
};
extern qzMeshParamState qzMeshParams;
// The blend value last replayed (type 4), read by the translucent pass.
extern std::uint32_t qzMeshBlendValue;
// The two further colours of types 6 and 7 (ARGB bytes).
extern std::uint32_t qzMeshColors[2];
// Set by qzVertexArraysSet when a colour array of the model has alpha.
extern int qzModelHasAlpha;

// Lighting-channel word (type 2): bit 0 lighting on, bit 1 material colour
// from the vertices, bit 2 ambient from the vertices, bits 4-7 lights 0-3,
// bits 8-10 channel code (QXVLightChannelSet), bits 16-17 diffuse function,
// bits 18-19 attenuation function. Bits 0x000F00F3 are its sub-fields.
constexpr std::uint32_t kQzLightChannelFields = 0xF00F3u;

// While point lights are on (control bit 0x80000) the lighting-channel
// handler hands the lights' texture-coordinate set-up to the point-light
// callbacks (graphics/qz_point_light.h), whose stored-matrix base is the sum
// of the slot and matrix bytes of the last texture-coordinate generation.

// Marks all 11 types changed, remembers the control flags, combine mode 1.
void qzMeshListReset();
// Replays one mesh's parameters: only what changed since the last replay.
void qzMeshParamsApply(const qzMesh* mesh);
// The lighting-channel words last applied are forgotten (the next is sent).
void qzMeshParamsForgetLightWords();
// Handler of the lighting-channel parameter for the changed sub-fields.
void qzParamLightChannel(std::uint32_t value, std::uint32_t changed);
// Loads the model's attribute arrays into the emulation's array table and
// scans colour arrays for alpha once.
void qzVertexArraysSet(qzModel* model);

// --- Drawing ---

// Default vertex attributes, chunk strip state reset, the view as the shader
// world matrix, the view's environment matrix (once per view), combine mode 1.
void qzModelDrawSetup();
// Draws one model with the stack top as its matrix: 1 when clipped, else 0.
int qzModelDraw(const qzModel* model);
// The meshes of a model (a qzModel) in the passes MeshPassSelector selects.
// Returns 0.
int qzMeshesDraw(void* model);

// The environment-map texture matrix last built (4x4, as texture matrices are
// loaded): the view's after set-up, a model's while it is drawn.
void qzEnvMatrixGet(float out[16]);
// The view matrix kept by the set-up (4x4 as the shaders take it).
void qzViewMatrix44Get(float out[16]);

// --- Collected drawing ---

constexpr int kQzCollectMax = 10;
// Collects one model (a qzModel) with the stack top, flushing every tenth.
// Returns 0.
int qzModelCollect(void* model);
// Draws the first n collected models through the per-model callback; returns n.
int qzCollectFlush(int n);
// Models collected and not yet flushed.
int qzCollectCount();
// Starts a collection with this per-model callback (count 0).
void qzCollectBegin(int (*callback)(void* model));
// Every model of the tree drawn through the collection (no clip test).
void qzObjectDrawCollected(const qzObject* tree);
