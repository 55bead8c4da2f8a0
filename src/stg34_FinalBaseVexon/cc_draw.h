// The final base's shared drawing helpers: one model instanced at the child
// nodes of a tree, each child's own model drawn with a texture number, and
// the slight pad shake the base's objects start.
#pragma once

struct Task;
struct qzChunkModel;
struct qzObject;

// The texture field of a chunk model (the word at byte 14 of its polygon
// chunks): the low 14 bits the texture number, the top two flags.
inline constexpr unsigned kChunkTextureMask = 0x3FFF;

// Draws `model` at each child of `root` (its first child and that child's
// siblings), at the child's position turned about z, y, x by its angles.
void DrawModelAtChildNodes(const qzObject* root, qzChunkModel* model);
// Gives each child's own model the texture number (its flag bits kept),
// then draws it at the child as above.
void DrawChildNodesWithTexture(const qzObject* root, unsigned texture);
// Draws the child models of `object` with a 4 x 4 texture-cell animation
// (the cell every `frameDivisor` frames) when `mask` shares a bit with
// camera 0's land view bits.
void DrawObjectUvCells(unsigned mask, const qzObject* object, int frameDivisor);
// Sets a chunk model's texture number, keeping the field's top two bits.
void ChunkModelSetTexture(qzChunkModel* model, unsigned texture);
// Multiplies the matrix-stack top by diag(s, s, s).
void MtxScaleUniform(float s);
// The level-2 task "VibSlightExec" with the base's shake: player 1, power 2,
// three 20-frame pulses 30 frames apart.
Task* VibSlightCreate();
