// The final boss's draw-motion model: partner blending by distance and the
// controller's blends over flat scratch trees, and the tracked node points.
#include "src/BossLast1/bl1_drawmotion.h"

#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"

#include <cstring>
#include <new>

namespace {

// Builds the boss's pose for a frame and finds the points that follow its bones.
// BL1DrawMotionCreate lays the model out as flat buffers, BL1DrawMotionPose fills trees[0] from
// the controller's motions, and BL1DrawMotionTrack reads that tree, so the pose must be made
// first. Copying, indexing, evaluating and tracking count nodes in the same walk order. That
// shared index ties a model node to its buffer slot and tracked entries, so a change to one walk
// must be made in the others.
constexpr const char* kFile = "bl1_drawmotion";

// Walk order: node, its children, then its siblings. Returns the next index.
int CopyWalk(const qzObject* node, qzObject* out, int index) {
    while (node) {
        const int self = index++;
        out[self] = *node;
        // An evaluated motion may move or turn a node that rests at zero in the model, so the copy
        // must not keep flags that say otherwise.
        out[self].evalFlags &= ~(kQzEvalNoTranslate | kQzEvalNoRotate);
        out[self].child = nullptr;
        out[self].sibling = nullptr;
        if (node->child) {
            out[self].child = &out[index];
            index = CopyWalk(node->child, out, index);
        }
        node = node->sibling;
        // The sibling's slot is known only after the whole child subtree is laid out: with root 0,
        // its child 1 and grandchild 2, the child's sibling lands in slot 3.
        if (node) out[self].sibling = &out[index];
    }
    return index;
}

void IndexWalk(const qzObject* node, const qzObject* const* tracked, int* map, int& counter) {
    while (node) {
        // Several entries may name the same node; an entry whose node is not in the tree keeps its
        // -1.
        for (int i = 0; i < kBL1TrackedNodes; ++i)
            if (tracked[i] == node) map[i] = counter;
        ++counter;
        IndexWalk(node->child, tracked, map, counter);
        node = node->sibling;
    }
}

void EvalWalk(const qzObject* node, qzObject* out, int& index) {
    while (node) {
        // The model is walked, not the copy, and only position, angles and scale are written, so
        // the links set by CopyWalk survive each evaluation.
        qzObject& o = out[index++];
        float quat[4];
        qzAngle3 angles = {node->ang[0], node->ang[1], node->ang[2]};
        qzVector pos = {node->pos[0], node->pos[1], node->pos[2]};
        qzVector scale = {node->scl[0], node->scl[1], node->scl[2]};
        qzNodeTransformGetQ(node, quat, &angles, &pos, &scale);
        o.pos[0] = pos.x, o.pos[1] = pos.y, o.pos[2] = pos.z;
        o.ang[0] = angles.x, o.ang[1] = angles.y, o.ang[2] = angles.z;
        o.scl[0] = scale.x, o.scl[1] = scale.y, o.scl[2] = scale.z;
        EvalWalk(node->child, out, index);
        node = node->sibling;
    }
}

// The motion of a play, blended with its partner by the ratio when it has one.
void PosePlay(BL1DrawMotion& r, const qzMotion* motion, float frame, float ratio, qzObject* out) {
    const qzMotion* partner = BL1DrawMotionPartner(r, motion);
    if (!partner) {
        BL1DrawMotionEval(r, motion, frame, out);
        return;
    }
    // Trees 3 and 4 are overwritten by each partnered play, so `out` must be another tree. Both
    // motions are taken at the same frame.
    BL1DrawMotionEval(r, motion, frame, r.trees[3]);
    BL1DrawMotionEval(r, partner, frame, r.trees[4]);
    BL1DrawMotionBlendTrees(r.trees[3], r.trees[4], out, r.nodes, ratio);
}

void TrackWalk(const qzObject* node, const qzMatrix& parent, const BL1DrawMotion& r, qzVector* out, int& counter) {
    while (node) {
        // Each node starts from its own copy of the parent matrix, so siblings do not inherit each
        // other's transforms.
        qzMatrix m = parent;
        qzMtxTranslate(&m, node->pos[0], node->pos[1], node->pos[2]);
        qzMtxRotZ(&m, node->ang[2]);
        qzMtxRotY(&m, node->ang[1]);
        qzMtxRotX(&m, node->ang[0]);
        qzMtxScaleV(&m, node->scl[0], node->scl[1], node->scl[2]);
        // The counter starts at 0, so an entry of -1 never matches and its `out` point is left as
        // the caller had it.
        for (int i = 0; i < kBL1TrackedNodes; ++i)
            if (r.tracked[i] == counter) out[i] = qzMtxApply(m, r.offsets[i], true);
        ++counter;
        TrackWalk(node->child, m, r, out, counter);
        node = node->sibling;
    }
}

} // namespace

int BL1DrawMotionCountNodes(const qzObject* tree) {
    int n = 0;
    for (; tree; tree = tree->sibling) n += 1 + BL1DrawMotionCountNodes(tree->child);
    return n;
}

void BL1DrawMotionCopyInto(const qzObject* model, qzObject* out) { CopyWalk(model, out, 0); }

BL1DrawMotion* BL1DrawMotionCreate(const qzObject* model, const BL1MotionPair* pairs, int pairCount,
                                   const qzObject* const* trackedNodes) {
    if (!model) return nullptr;
    auto* r = static_cast<BL1DrawMotion*>(GAME_ALLOC(sizeof(BL1DrawMotion), kFile));
    if (!r) return nullptr;
    // The default values make every tree pointer null, which lets the release below free a record
    // whose buffers were only partly allocated.
    new (r) BL1DrawMotion();
    r->model = model;
    r->nodes = BL1DrawMotionCountNodes(model);
    for (qzObject*& tree : r->trees) {
        tree = static_cast<qzObject*>(GAME_ALLOC(sizeof(qzObject) * static_cast<std::size_t>(r->nodes), kFile));
        if (!tree) {
            BL1DrawMotionRelease(r);
            return nullptr;
        }
        BL1DrawMotionCopyInto(model, tree);
    }
    for (int i = 0; pairs && i < pairCount && i < kBL1MotionPairs; ++i) r->pairs[i] = pairs[i];
    // Zero would mean the root node, so untracked entries need -1.
    for (int& t : r->tracked) t = -1;
    if (trackedNodes) {
        int counter = 0;
        IndexWalk(model, trackedNodes, r->tracked, counter);
    }
    // Points along the bones: x offsets of the tracked entries in their node's space.
    static const struct {
        int entry;
        float x;
    } kOffsets[] = {{6, 20}, {9, 20}, {11, 20}, {12, 20}, {7, 55}, {10, 70}, {14, 17},
                    {16, 30}, {28, 30}, {17, 60}, {25, 50}, {26, 80}};
    for (const auto& o : kOffsets) r->offsets[o.entry] = {o.x, 0.0f, 0.0f};
    return r;
}

void BL1DrawMotionRelease(BL1DrawMotion* record) {
    if (!record) return;
    for (qzObject* tree : record->trees)
        if (tree) GAME_FREE(tree, kFile);
    GAME_FREE(record, kFile);
}

void BL1DrawMotionEval(const BL1DrawMotion& record, const qzMotion* motion, float frame, qzObject* out) {
    // EvalWalk is not given the motion, so the context must be set before each walk.
    qzMotionContextSet(motion, frame);
    int index = 0;
    EvalWalk(record.model, out, index);
}

void BL1DrawMotionBlendTrees(const qzObject* a, const qzObject* b, qzObject* out, int nodes, float t) {
    for (int i = 0; i < nodes; ++i) {
        for (int k = 0; k < 3; ++k) {
            out[i].pos[k] = a[i].pos[k] * (1.0f - t) + b[i].pos[k] * t;
            // Truncation drops the fraction toward zero: 10 and 15 at t 0.5 give 12.5, stored as
            // 12.
            out[i].ang[k] = static_cast<std::int32_t>(static_cast<float>(a[i].ang[k]) * (1.0f - t) +
                                                      static_cast<float>(b[i].ang[k]) * t);
            out[i].scl[k] = a[i].scl[k];
        }
    }
}

const qzMotion* BL1DrawMotionPartner(const BL1DrawMotion& record, const qzMotion* motion) {
    if (!motion) return nullptr;
    // A pair works both ways, so the ratio weighs whichever motion is not playing: at 0.25 the
    // pose is 75 % the playing motion and 25 % its partner.
    for (const BL1MotionPair& p : record.pairs) {
        if (p.motion == motion) return p.partner;
        if (p.partner == motion) return p.motion;
    }
    return nullptr;
}

void BL1DrawMotionPose(BL1DrawMotion& record, const MotionCtrl& ctrl, float ratio) {
    if (!(ctrl.flags & kMotionCtrlBlending)) {
        PosePlay(record, ctrl.current.motion, ctrl.current.frame, ratio, record.trees[0]);
        return;
    }
    // The current play must be finished in tree 1 before the next one reuses trees 3 and 4. The
    // controller's blend then weighs tree 2, with the scale kept from the current motion.
    PosePlay(record, ctrl.current.motion, ctrl.current.frame, ratio, record.trees[1]);
    PosePlay(record, ctrl.next.motion, ctrl.next.frame, ratio, record.trees[2]);
    BL1DrawMotionBlendTrees(record.trees[1], record.trees[2], record.trees[0], record.nodes, ctrl.blend);
}

void BL1DrawMotionTrack(const BL1DrawMotion& record, const qzMatrix& base, qzVector* out) {
    int counter = 0;
    TrackWalk(record.trees[0], base, record, out, counter);
}
