// The final boss's draw-motion model: every motion of the boss has a partner
// motion, and the two are blended by the boss's distance ratio; the motion
// controller's own blends are carried out between evaluated trees too. The
// evaluated trees are flat copies of the model tree in walk order, held in
// scratch buffers the record keeps, so a frame allocates nothing. Drawing
// the posed tree also gives the world points of the 32 tracked nodes.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct MotionCtrl;
struct qzMotion;

inline constexpr int kBL1MotionPairs = 8;
inline constexpr int kBL1TrackedNodes = 32;

struct BL1MotionPair {
    const qzMotion* motion;
    const qzMotion* partner;
};

// Scratch trees: the posed record, A and B of a controller blend, and the
// two the partner blend evaluates into.
inline constexpr int kBL1ScratchTrees = 5;

struct BL1DrawMotion {
    const qzObject* model = nullptr;
    int nodes = 0;
    qzObject* trees[kBL1ScratchTrees] = {}; // each `nodes` long, links inside the buffer
    BL1MotionPair pairs[kBL1MotionPairs] = {};
    int tracked[kBL1TrackedNodes] = {};     // walk index of each tracked entry, -1 none
    qzVector offsets[kBL1TrackedNodes] = {};
};

// The record for a model tree with its pairs and tracked nodes (null entries
// track nothing); null without a tree or on allocation failure.
BL1DrawMotion* BL1DrawMotionCreate(const qzObject* model, const BL1MotionPair* pairs, int pairCount,
                                   const qzObject* const* trackedNodes);
void BL1DrawMotionRelease(BL1DrawMotion* record);
// The nodes of a tree in walk order (node, children, then siblings).
int BL1DrawMotionCountNodes(const qzObject* tree);
// Copies the model into a flat buffer of `nodes` entries in walk order, the
// links pointing inside it; the position-zero and angles-zero flags cleared.
void BL1DrawMotionCopyInto(const qzObject* model, qzObject* out);
// The motion at the frame over a flat copy, node by node from the model.
void BL1DrawMotionEval(const BL1DrawMotion& record, const qzMotion* motion, float frame, qzObject* out);
// Positions and angles from a to b by t (angles truncated), scale from a.
void BL1DrawMotionBlendTrees(const qzObject* a, const qzObject* b, qzObject* out, int nodes, float t);
const qzMotion* BL1DrawMotionPartner(const BL1DrawMotion& record, const qzMotion* motion);
// Poses the record's tree (trees[0]) for the controller and the ratio.
void BL1DrawMotionPose(BL1DrawMotion& record, const MotionCtrl& ctrl, float ratio);
// The posed tree's tracked points in the world of `base` (the boss's matrix).
void BL1DrawMotionTrack(const BL1DrawMotion& record, const qzMatrix& base, qzVector* out);
