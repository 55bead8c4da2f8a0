// Private copies of shared object trees and their chunk models, material
// scrolling on chunk strips, the water managers and the creature's body
// colour. A creature, a toy or a water surface that rewrites its models'
// words draws a copy of its own; the data library's trees are never written.
#pragma once
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"

#include <cstddef>
#include <cstdint>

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

// A water row: the texture frames it steps through and its scroll speeds.
struct AlWaterRow {
    const char* object;    // object tree name in the data library
    float first;           // first texture id
    float count;           // textures in the cycle
    float start;           // start offset within the cycle
    float speed;           // textures a frame (negative: backwards)
    std::uint32_t scroll;  // nonzero: the coordinates scroll too
    float du, dv;
};

// The texture frame of a water row after its step: current += speed, kept
// within [first, first + count).
float AL_WaterTextureStep(const AlWaterRow& row, float current);
// The current texture of a water row at creation.
float AL_WaterTextureStart(const AlWaterRow& row);

// Water managers over the named objects of the stage, drawn with the named
// texture list: one task an object found, each animating a private copy.
void AL_CreateWaterManager(const char* const* objects, int count, const char* texlist);

struct Task;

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
