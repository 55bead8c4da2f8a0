// Private copies of shared object trees and their chunk models, material
// scrolling on chunk strips, the water managers and the creature's body
// colour. A creature, a toy or a water surface that rewrites its models'
// words draws a copy of its own; the data library's trees are never written.
#pragma once
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct qzTexList;

// A copied chunk model: the model record first, so a copied node's model
// pointer is this record, then the texture ids the face first replaced (-1
// while an entry is unused), so a caller can put a model's own ids back.
struct AlChunkCopy {
    qzChunkModel model;
    std::int32_t savedIds[4];
};

// Words of a vertex chunk list up to and with its end chunk; 0 when a chunk
// would run past `limit` words or no end is found.
std::size_t AL_VertexListWords(const std::uint32_t* list, std::size_t limit);

// Deep copy of a tree: nodes, chunk models and both chunk lists (the polygon
// list up to its end chunk). Null for a null tree or when memory runs out
// (nothing is left allocated then). A model whose list has no end chunk is
// copied without that list, so it draws nothing rather than reading past it.
qzObject* AL_CopyObjectTree(const qzObject* node);
// Frees a copy made by AL_CopyObjectTree: children, then siblings, then each
// node's lists and model. Null does nothing.
void AL_FreeObjectTree(qzObject* copy);

// Texture-coordinate scrolling of a copied chunk tree: every textured strip's
// coordinates are its base coordinates moved by the offsets.
struct AlMaterialScroll {
    qzObject* tree;             // the copy it scrolls (owned)
    std::uint16_t* baseWords;   // the copy's polygon words as copied, node by node
    std::size_t baseCount;
    float u, v;                 // offsets, kept within (-256, 256)
    float du, dv;
};
// A scroll record over a private copy of `tree`; null when `tree` is null or
// memory runs out.
AlMaterialScroll* AL_CreateMaterialScroll(const qzObject* tree, float du, float dv);
// Advances the offsets by the speeds, brings each back within (-256, 256) and
// writes them into the copy's strips.
void AL_MaterialScrollStep(AlMaterialScroll* scroll);
// Frees the record and its copy; null does nothing.
void AL_FreeMaterialScroll(AlMaterialScroll* scroll);

// Brings an offset back within (-256, 256) by whole steps of 256.
float AL_WrapScrollOffset(float value);

// --- Display-list trees ---

struct qzMesh;
struct qzModel;

// Display-list texture attributes: a texture parameter's wrap fields, bits
// 16-17 across and 18-19 down (0 clamp, 1 repeat, 2 mirror).
constexpr std::uint32_t kTexAttrMirrored = 0xA0000u;
constexpr std::uint32_t kTexAttrRepeated = 0x50000u;
// Every texture parameter (kind 8) of `count` meshes' parameter lists loses
// the mirror bits and takes the repeat bits, so coordinates scrolled past a
// texture's edge tile it again. Null meshes or a count below 1 do nothing.
void AL_SetTexAttrTextured(qzMesh* meshes, int count);
// The same for the opaque and translucent meshes of every display-list model
// of a tree.
void AL_SetTreeTexAttrTextured(const qzObject* tree);

// Texture-coordinate scrolling of a display-list tree: a copy of its nodes
// and models whose first texture-coordinate arrays are their own, each
// rewritten every step as its base coordinates moved by the offsets. The
// positions, colours and meshes stay the shared tree's. A display list reads
// its coordinates when it is replayed, so the copy is drawn with the replay
// cache off.
struct AlDlScrollArray {
    std::int16_t* coords;       // the copy's array (owned), pairs u, v
    std::int16_t* base;         // the coordinates as copied (owned)
    std::size_t count;          // u, v pairs
    float unit;                 // raw units a 1/256 texture offset step moves
};
struct AlDlMaterialScroll {
    qzObject* tree;             // the copy drawn (nodes, models, attribute lists owned)
    AlDlScrollArray* arrays;    // one a model that has coordinates
    int arrayCount;
    float u, v;                 // offsets, kept within (-256, 256)
    float du, dv;
};
// A scroll record over `tree`'s display-list models; null when `tree` is null
// or memory runs out (nothing is left allocated then).
AlDlMaterialScroll* AL_CreateDlMaterialScroll(const qzObject* tree, float du, float dv);
// Advances the offsets by the speeds, brings each back within (-256, 256) and
// writes the moved coordinates into the copy's arrays.
void AL_DlMaterialScrollStep(AlDlMaterialScroll* scroll);
// Frees the record and its copy; null does nothing.
void AL_FreeDlMaterialScroll(AlDlMaterialScroll* scroll);

// --- Water managers ---

// A water row: the tree it animates, the texture list it is drawn with, the
// texture frames it steps through and its scroll speeds. A table of rows ends
// with a row whose object is null. The rows name their tree and list, since
// the data library that holds them is loaded with the stage: the tree is
// looked up there, the list in the pet texture registry (loaded into the
// stage's group when no group holds it yet).
struct AlWaterRow {
    const char* object;    // object tree name in the data library; null ends a table
    const char* texlist;   // texture list name
    float first;           // first texture id
    float count;           // textures in the cycle
    float start;           // start offset within the cycle
    float current;         // the current texture (set at creation)
    float speed;           // textures a frame (negative: backwards)
    std::uint32_t scroll;  // nonzero: the coordinates scroll too
    float du, dv;
};

// The texture frame of a water row after its step: current += speed, kept
// within [first, first + count).
float AL_WaterTextureStep(const AlWaterRow& row, float current);
// The current texture of a water row at creation.
float AL_WaterTextureStart(const AlWaterRow& row);

// The gardens' water: one "WaterManagerExecutor" (level 1) a row whose tree
// the data has, over display-list trees. Their textures are set to repeat;
// a scrolling row draws its scroll copy (once its list's first texture is
// loaded), any other the tree itself, in the depth-sorted pass.
void AL_CreateWaterManagers(const AlWaterRow* rows);
// Chunk-model water: one "CnkWaterManagerExecutor" (level 2) a row, each
// drawing a private copy of its tree whose texture steps through the row's
// frames and, with the scroll flag, whose coordinates scroll.
void AL_CreateCnkWaterManagerRows(const AlWaterRow* rows);

// What a water manager task holds; its entity's index byte is its row's
// index in the table it was made from.
struct AlWaterWork {
    AlWaterRow row;
    const qzObject* tree;        // the row's tree in the data library
    qzTexList* texlist;          // null when the list could not be had
    AlMaterialScroll* cnk;       // chunk manager: the copy it draws
    AlDlMaterialScroll* dl;      // display-list manager: the scroll copy, if scrolling
};
// The work of a water manager task; null for any other task.
AlWaterWork* AL_WaterWork(Task* task);

// The body nodes a body colour is written into, by walk index, ended by -1:
// every node of the 40 but the eyes (18, 21), the mouth's two nodes (27, 28),
// whose textures the face sets, and the two nodes drawn in their palette's
// colours alone (37, 39). The eyelids (19, 22) take the body's colour.
extern const int AL_BodyColourNodes[];
// The body colour's material value (ARGB) of a colour byte: the colour
// table's row colour - 1 for colours 1 to 13; 0 (no material) otherwise.
std::uint32_t AL_BodyColourMaterial(int colour);
// The record's colour byte := colour; the colour's material value is written
// into the first material colour of the model of every body node that has
// one (kept in the node's colour bytes too, so a flush writes it again). A
// colour without a material (0, or past the table) changes only the byte.
void AL_SetBodyColour(Task* task, int colour);
// When the record's colour byte is nonzero, AL_SetBodyColour with it.
void AL_ApplyBodyColour(Task* task);
