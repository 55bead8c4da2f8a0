// The placeholder models of the garden objects whose models are kept with
// their code (the egg and its shells, fruit, seeds, trees, the creature's
// seven jewel parts): simple turned
// shapes and boxes made by the program as chunk models, built once and kept
// for the program's life.
#pragma once
#include <cstdint>

struct qzChunkModel;
struct qzObject;

// A turned shape about the y axis from height y0 to y1: at each of `rings` + 1
// heights t (0 to 1 along the height) the radius is r(t) = radius x
// sin(pi x (t0 + (t1 - t0) x t)) ^ 0.8 x (1 - lean x t), so a cut shape keeps the
// whole shape's profile. Colour ARGB, drawn double-sided and lit.
struct AL_TurnedShape {
    float y0, y1;
    float t0, t1;
    float radius;
    float lean;
    int rings;
    int segments;
    std::uint32_t colour;
};
// Null when memory runs out.
qzChunkModel* AL_MakeTurnedModel(const AL_TurnedShape& shape);
// The same shape with the colour in each vertex and no normals: models of one
// layout whose vertices are blended into each other.
qzChunkModel* AL_MakeTurnedColourModel(const AL_TurnedShape& shape);
// A box of half sizes (hx, hy, hz) standing on y = 0.
qzChunkModel* AL_MakeBoxModel(float hx, float hy, float hz, std::uint32_t colour);
// A tree node holding the model (or none), at a place; null when memory runs out.
qzObject* AL_MakeNode(qzChunkModel* model, float x, float y, float z);

// The egg's models: the whole egg, the opening egg (a root without a model;
// its child the lower shell, whose sibling the upper shell), the lower shell,
// the upper shell alone (what the opened egg leaves as a hat).
struct AL_EggModels {
    qzObject* whole;
    qzObject* opening;
    qzObject* openingUpper; // the upper shell's node in the opening egg
    qzObject* lower;
    qzObject* upper;
};
// Built on first use; members are null when memory ran out.
const AL_EggModels& AL_GetEggModels();

// The creature's jewel parts 1..7: each a small six-sided gem of its own
// colour standing on the node (null for any other number, or when memory ran
// out). Built on first use.
inline constexpr int kJewelParts = 7;
const qzObject* AL_JewelModel(int jewel);
