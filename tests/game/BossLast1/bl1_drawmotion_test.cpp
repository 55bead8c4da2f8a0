// The final boss's draw-motion model on a three-node tree with two synthetic
// motions: the partner blend by the distance ratio, the controller's blend,
// the walk-order copy, the tracked points, and that posing a frame takes no
// memory (the scratch trees are the record's).
#include <gtest/gtest.h>

#include <vector>

#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/BossLast1/bl1_drawmotion.h"

namespace {

// Builds a three-node tree and position-only motions, makes a draw-motion record from them, poses
// it and reads the result from the record's first tree. Tests that need a record call Create,
// which relies on the tree and motions that SetUp has already made. Motion places node i at step ×
// i, so node 2 sits at twice the step and each blend can be checked as a plain weighted sum.
constexpr int kNodes = 3;

class DrawMotionTest : public ::testing::Test {
protected:
    // The allocator is installed once the arena is up, and both must come before the first Block.
    // The motion table stores 32-bit pointers to its keys, so the keys have to come from this
    // allocator and not from the stack or a vector.
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        tree_ = Block<qzObject>(kNodes);
        // root -> child 1, whose sibling is node 2: walk order 0, 1, 2.
        for (int i = 0; i < kNodes; ++i) {
            // The rest position x = i must not survive posing: with other_ alone node 2 has to end
            // at x 0, not 2. Both flags are set here so that the copy test can see them cleared.
            tree_[i].pos[0] = static_cast<float>(i);
            tree_[i].scl[0] = tree_[i].scl[1] = tree_[i].scl[2] = 1.0f;
            tree_[i].evalFlags = kQzEvalNoTranslate | kQzEvalNoRotate;
        }
        tree_[0].child = &tree_[1];
        tree_[1].sibling = &tree_[2];
        // Each motion steps along its own axis, so a component of node 2 divided by 20 is the
        // share of one motion in the blend.
        near_ = Motion({0, 0, 0}, {10, 0, 0});
        far_ = Motion({0, 0, 0}, {0, 10, 0});
        other_ = Motion({0, 0, 0}, {0, 0, 10});
    }
    void TearDown() override {
        // The record is released while the tree and motions it was built from still exist. The
        // deferred-release tick follows the frees, so that releases they queued do not carry over
        // into the next test.
        BL1DrawMotionRelease(record_);
        for (void* b : blocks_) MemFreeTagged(b, "test", __LINE__);
        DeferredReleaseTick(1);
    }
    // Hands out zeroed memory and remembers it for TearDown. No constructor runs, so T must be
    // usable as all-zero bytes; fields a test leaves alone read as 0.
    template <class T> T* Block(int n) {
        auto* p = static_cast<T*>(MemCallocTagged(static_cast<std::size_t>(n), sizeof(T), "test", __LINE__));
        blocks_.push_back(p);
        return p;
    }
    // A position-only motion: node i at base + step × i.
    qzMotion* Motion(qzVector base, qzVector step) {
        auto* keys = Block<qzMotionKeyVec>(kNodes);
        auto* table = Block<std::uint32_t>(2 * kNodes);
        for (int i = 0; i < kNodes; ++i) {
            // With one key per node the position does not change over the motion, so results
            // depend on the blend shares alone.
            keys[i] = {0, {base.x + step.x * i, base.y + step.y * i, base.z + step.z * i}};
            // Two words per node: the key pointer at 2i, the key count at 2i + 1.
            table[2 * i] = platform::ToPtr32(&keys[i]);
            table[2 * i + 1] = 1;
        }
        auto* m = Block<qzMotion>(1);
        m->keyData = table;
        m->frameCount = 10;
        m->channelFlags = kQzMotionPos;
        m->elementInfo = 1;
        return m;
    }
    // Only near_ and far_ are paired; other_ stays without a partner so that the unpaired path can
    // be tested.
    void Create(const qzObject* const* tracked = nullptr) {
        const BL1MotionPair pairs[1] = {{near_, far_}};
        record_ = BL1DrawMotionCreate(tree_, pairs, 1, tracked);
        ASSERT_NE(record_, nullptr);
    }
    // Without a next motion the blending flag stays clear and the blend argument is dropped.
    static MotionCtrl Ctrl(const qzMotion* current, const qzMotion* next = nullptr, float blend = 0.0f) {
        MotionCtrl c{};
        c.current.motion = current;
        if (next) {
            c.flags = kMotionCtrlBlending;
            c.next.motion = next;
            c.blend = blend;
        }
        return c;
    }

    qzObject* tree_ = nullptr;
    qzMotion* near_ = nullptr;
    qzMotion* far_ = nullptr;
    qzMotion* other_ = nullptr;
    BL1DrawMotion* record_ = nullptr;
    std::vector<void*> blocks_;
};

TEST_F(DrawMotionTest, CopyKeepsWalkOrderLinksInsideAndClearsTheZeroFlags) {
    Create();
    EXPECT_EQ(record_->nodes, kNodes);
    const qzObject* t = record_->trees[0];
    // The links must lead into the copied array; a link still pointing at tree_ would fail here.
    EXPECT_EQ(t[0].child.get(), &t[1]);
    EXPECT_EQ(t[1].sibling.get(), &t[2]);
    EXPECT_EQ(t[2].child.get(), nullptr);
    for (int i = 0; i < kNodes; ++i) EXPECT_EQ(t[i].evalFlags & (kQzEvalNoTranslate | kQzEvalNoRotate), 0u) << i;
    // The pair is looked up from either side, and a motion outside the pairs gives null.
    EXPECT_EQ(BL1DrawMotionPartner(*record_, near_), far_);
    EXPECT_EQ(BL1DrawMotionPartner(*record_, far_), near_);
    EXPECT_EQ(BL1DrawMotionPartner(*record_, other_), nullptr);
}

TEST_F(DrawMotionTest, PartnerShareEqualsTheRatioAndControllerBlendsTrees) {
    Create();
    // The ratio is the share of the partner of whichever motion plays: at 0.25 near_ gives 20 ×
    // 0.75 = 15 and 20 × 0.25 = 5, and far_ gives the mirror image. The partner blend comes before
    // the controller's: in the last row near_ first becomes (0, 20, 0), then half of that and half
    // of (0, 0, 20) make (0, 10, 10).
    struct Case {
        const char* what;
        const qzMotion* current;
        const qzMotion* next;
        float blend;
        float ratio;
        qzVector node2; // node 2's position in the posed tree
    } const cases[] = {
        {"near alone at ratio 0", near_, nullptr, 0.0f, 0.0f, {20, 0, 0}},
        {"partner alone at ratio 1", near_, nullptr, 0.0f, 1.0f, {0, 20, 0}},
        {"a quarter of the partner", near_, nullptr, 0.0f, 0.25f, {15, 5, 0}},
        {"the partner played blends back the same way", far_, nullptr, 0.0f, 0.25f, {5, 15, 0}},
        {"no partner: the ratio has no effect", other_, nullptr, 0.0f, 0.7f, {0, 0, 20}},
        {"controller blend half way to an unpaired motion", near_, other_, 0.5f, 0.0f, {10, 0, 10}},
        {"controller blend with the partner share on the first", near_, other_, 0.5f, 1.0f, {0, 10, 10}},
    };
    // One record serves all the cases, so a pose must leave nothing behind that changes the next
    // one.
    for (const Case& c : cases) {
        BL1DrawMotionPose(*record_, Ctrl(c.current, c.next, c.blend), c.ratio);
        const qzObject& n = record_->trees[0][2];
        EXPECT_NEAR(n.pos[0], c.node2.x, 1e-4f) << c.what;
        EXPECT_NEAR(n.pos[1], c.node2.y, 1e-4f) << c.what;
        EXPECT_NEAR(n.pos[2], c.node2.z, 1e-4f) << c.what;
    }
}

TEST_F(DrawMotionTest, BlendTruncatesAnglesAndKeepsTheFirstScale) {
    qzObject a[1] = {}, b[1] = {}, out[1] = {};
    a[0].ang[1] = 0;
    b[0].ang[1] = 101;
    a[0].scl[0] = 2.0f;
    b[0].scl[0] = 5.0f;
    // Half of 101 is 50.5, which is cut to 50. The scale stays at 2 from the first tree, where a
    // blend would give 3.5.
    BL1DrawMotionBlendTrees(a, b, out, 1, 0.5f);
    EXPECT_EQ(out[0].ang[1], 50);
    EXPECT_FLOAT_EQ(out[0].scl[0], 2.0f);
    BL1DrawMotionBlendTrees(a, b, out, 1, 1.0f);
    EXPECT_EQ(out[0].ang[1], 101);
}

TEST_F(DrawMotionTest, PosingFramesTakesNoMemory) {
    Create();
    // One pose runs before the counts are taken, so the loop measures repeated frames only.
    BL1DrawMotionPose(*record_, Ctrl(near_, other_, 0.3f), 0.5f);
    const std::size_t blocks = platform::LowArenaGetStats().blocks;
    // The pending count is watched too, since a block taken and released each frame could show up
    // there.
    const std::size_t pending = DeferredReleasePending();
    for (int frame = 0; frame < 30; ++frame) {
        BL1DrawMotionPose(*record_, Ctrl(near_, other_, frame / 30.0f), 0.5f);
        BL1DrawMotionPose(*record_, Ctrl(far_), frame / 30.0f);
    }
    EXPECT_EQ(platform::LowArenaGetStats().blocks, blocks);
    EXPECT_EQ(DeferredReleasePending(), pending);
}

TEST_F(DrawMotionTest, TrackedEntriesGiveWorldPointsWithTheirOffsets) {
    // Entries 0 and 6 on node 2 (entry 6 carries the x offset 20), entry 1 on the root.
    const qzObject* tracked[kBL1TrackedNodes] = {};
    tracked[0] = &tree_[2];
    tracked[6] = &tree_[2];
    tracked[1] = &tree_[0];
    Create(tracked);
    // An entry holds the node's place in walk order, or -1 where no node was given; two entries
    // may share a node.
    EXPECT_EQ(record_->tracked[0], 2);
    EXPECT_EQ(record_->tracked[6], 2);
    EXPECT_EQ(record_->tracked[1], 0);
    EXPECT_EQ(record_->tracked[2], -1);
    // Node 2 is the sibling of node 1, so only the root is its parent: its z is 20, where chaining
    // it under node 1 would give 30.
    BL1DrawMotionPose(*record_, Ctrl(other_), 0.0f);
    qzMatrix base;
    qzMtxTranslationMake(&base, 100.0f, 0.0f, 0.0f);
    qzVector points[kBL1TrackedNodes] = {};
    BL1DrawMotionTrack(*record_, base, points);
    // Node 2 sits at (0, 0, 20) under the root at the origin; nodes chain their parents.
    EXPECT_NEAR(points[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(points[0].z, 20.0f, 1e-3f);
    EXPECT_NEAR(points[6].x, 120.0f, 1e-3f) << "the offset runs along the node's x";
    EXPECT_NEAR(points[1].x, 100.0f, 1e-3f);
}

} // namespace
