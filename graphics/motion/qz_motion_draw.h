// Drawing object trees posed by motions: one motion, or a blend of two
// weighted by a factor (the weight of the second), shape motions that morph a
// node's vertex chunks before its model is drawn, and the collected
// display-list variants.
#pragma once
#include "graphics/model/qz_object.h"

#include <cstdint>

struct qzMotion;
struct qzChunkModel;
struct qzMatrix;

struct qzMotionBlend {
    const qzMotion* motionA;
    const qzMotion* motionB;
    float frameA;
    float frameB;
};

struct qzShapeBlend {
    const qzMotion* shapeA;
    const qzMotion* shapeB;
    float frameA;
    float frameB;
};

// Called with every node right after its transform (null = none).
using qzNodeCallback = void (*)(const qzObject* node);
void qzNodeCallbackSet(qzNodeCallback callback);
// The node callback of the collected walkers (null = none).
extern qzNodeCallback qzCollectNodeCallback;

// --- Entry points ---

// The tree posed by the motion at the frame, each model drawn clipped.
void qzObjectDrawMotion(const qzObject* tree, const qzMotion* motion, float frame);
// Model drawing set-up, then the same without the clip test.
void qzObjectDrawMotionNoClip(const qzObject* tree, const qzMotion* motion, float frame);
// The tree posed by A and B blended with `factor` (0 = A only, 1 = B only).
void qzObjectDrawMotionBlend(const qzMotionBlend* blend, const qzObject* tree, float factor,
                             qzModelCallback callback);
void qzObjectDrawMotionBlendClipped(const qzObject* tree, const qzMotionBlend* blend, float factor);
// Posed by the motion and morphed by the shape motion (null: not morphed);
// `swap` non-zero: the shape keys are stored high byte first.
void qzObjectDrawShapeMotion(const qzMotion* motion, const qzMotion* shape, const qzObject* tree, float frame,
                             qzModelCallback callback, int swap);
void qzObjectDrawShapeMotionClipped(const qzMotion* motion, const qzMotion* shape, const qzObject* tree,
                                    float frame);
// While on, the shape walkers call the node callback at every node too, as
// the plain walkers do (off by default; the clipped shape draw turns it on for
// its own walk).
void qzShapeNodeCallbacksSet(int on);
// Blended pose, and with a shape blend record the blended morph (same factor).
void qzObjectDrawMotionBlendShape(const qzObject* tree, const qzMotionBlend* blend, const qzShapeBlend* shapes,
                                  float factor, qzModelCallback callback, int swap);
// The same through the collected display-list path; the flush result (0 when
// nothing was collected).
int qzObjectDrawMotionVtx(const qzMotion* motion, const qzObject* tree, float frame);
int qzObjectDrawMotionBlendVtx(const qzMotionBlend* blend, const qzObject* tree, float factor);

// --- Node matrices ---

// The matrix of the index-th node (depth first from 0, as the walkers visit
// them) of the tree posed by the motion at the frame (null motion: the tree as
// it stands), or by a blend: the stack top times the node's transforms. Nothing
// is drawn and the stack is left as it was. 0 (out untouched) when the tree
// has no such node.
int qzObjectNodeMatrixMotion(const qzObject* tree, const qzMotion* motion, float frame, int index, qzMatrix* out);
int qzObjectNodeMatrixBlend(const qzObject* tree, const qzMotionBlend* blend, float factor, int index,
                            qzMatrix* out);

// --- Node transforms and walkers ---

// The node's transform from the main context applied to the stack top.
void qzNodeMotionApply(const qzObject* node);
// The blend of the second context (B) and the main one (A) by the blend factor.
void qzNodeMotionApplyBlend(const qzObject* node);

void qzObjectTreeDraw(const qzObject* node);
void qzObjectTreeDrawBlend(const qzObject* node);
void qzObjectTreeCollect(const qzObject* node);
void qzObjectTreeCollectBlend(const qzObject* node);
void qzObjectTreeDrawShape(const qzObject* node);
void qzObjectTreeDrawBlendShape(const qzObject* node);

// --- Vertex morphing ---

// The shape output buffer: morphed vertex chunk lists are written here and
// never past its end (32-bit words, in the low arena so models may point at it).
constexpr std::uint32_t kQzShapeBufferWords = 0x10000;
std::uint32_t* qzShapeBuffer();

// Morphs the model's vertex chunks by the current shape context's node into
// the shape buffer (the context is not advanced). Returns the list to draw:
// the model's own when the node has no keys, the buffer when morphed, or null
// when the morphed list would not fit the buffer or a chunk is malformed.
const std::uint32_t* qzShapeMorph(const qzChunkModel* model, int swap);
// The same blending shape contexts A (main) and B (second) by the shape factor.
const std::uint32_t* qzShapeMorphBlend(const qzChunkModel* model, int swap);

// --- Converted motions ---

// Motions converted from files keep their node count in bits 4-15 of the
// element info word and the channel count in bits 0-3; a channel count read
// through the context's mask that is larger than any motion can have is read
// as that form. Applied to the current motion context after it was filled.
void qzMotionContextNormalize(const qzMotion* motion);
void qzShapeContextNormalize(const qzMotion* shape);
