// qzObject: one node of an object tree, laid out as in the game's 32-bit data,
// with the tree walkers and the drawing entry points of chunk models.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzObject {
    std::uint32_t evalFlags;  // walker flags (skip translation, rotation, ...)
    Ptr32<void> model;        // qzChunkModel or qzModel; null = none
    float pos[3];             // local translation
    std::int32_t ang[3];      // local rotation, 16-bit angles in 32-bit fields
    float scl[3];             // local scale
    Ptr32<qzObject> child;    // first child; null = none
    Ptr32<qzObject> sibling;  // next sibling; null = none
};
static_assert(sizeof(qzObject) == 52);

// A node whose rotation is a quaternion (flag 0x400): x, y, z sit in the angle
// slots as floats and w follows the sibling link.
struct qzObjectQuat {
    qzObject node;
    float w;
};
static_assert(sizeof(qzObjectQuat) == 56);

// Node evaluation flags the walkers read.
constexpr std::uint32_t kQzEvalNoTranslate = 0x1;
constexpr std::uint32_t kQzEvalNoRotate = 0x2;
constexpr std::uint32_t kQzEvalNoScale = 0x4;
constexpr std::uint32_t kQzEvalHide = 0x8;
constexpr std::uint32_t kQzEvalBreak = 0x10;       // children not visited
constexpr std::uint32_t kQzEvalZXY = 0x20;         // rotation order Y, X, Z
constexpr std::uint32_t kQzEvalUseCull = 0x100;    // callback result culls the children
constexpr std::uint32_t kQzEvalQuaternion = 0x400;
constexpr std::uint32_t kQzEvalSaveMatrix = 0x800;
constexpr std::uint32_t kQzEvalSavedRotation = 0x1000;

// A tree walker's model callback: receives the node's model (a qzChunkModel or
// a qzModel, as the callback expects) with the node's matrix on the stack top;
// a non-zero result culls the node's children where the walker honours it.
using qzModelCallback = int (*)(void* model);

// Depth-first walk from `root` along children and siblings, each node's
// matrix on the stack top while its callback runs. The NoCull form ignores
// flag 0x100 and keeps its own saved-matrix slot.
void qzObjectTraverse(const qzObject* root, qzModelCallback callback);
void qzObjectTraverseNoCull(const qzObject* root, qzModelCallback callback);

// Model drawing set-up, then the tree's chunk models drawn clipped.
void qzObjectDraw(const qzObject* root);
// The same for the one tree compiled into the program.
void qzObjectDrawBuiltin();

// The chunk-model callback of qzObjectDraw: -1 when the sphere clip test
// (control bit 0x100, radius > 0) puts the model outside, else drawn and 0.
int qzChunkModelCallback(void* model);
// Draws a chunk model with the stack top as its matrix. Returns 0.
int qzChunkModelDraw(void* model);
// Draws a chunk model with the stack top as its matrix, unless its bounding
// sphere lies entirely outside the view. The result means nothing.
int qzChunkModelDrawClipped(void* model);
// As qzChunkModelDrawClipped; non-zero when the model was not drawn.
int qzChunkModelDrawClippedEx(void* model);
// As qzChunkModelDrawClipped with the device transforming the vertices
// (unless the model is in the CPU-transform set).
int qzChunkModelDrawCached(void* model);

// Non-zero only inside qzChunkModelDrawCached.
extern int qzDeviceTransformRequest;
