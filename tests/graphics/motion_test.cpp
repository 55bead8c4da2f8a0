// Motions: key search, the interpolators, the per-node transform fetch from
// a motion context, camera motions and the shape context.
#include "graphics/view/qz_view.h"
#include "tests/graphics/motion_test_support.h"
#include "tests/graphics/qz_test_support.h"

#include <cmath>

using motiontest::LowRecords;
using qztest::VectorNear;

namespace {

using Vec = qzMotionKeyVec;
using Ang = qzMotionKeyAng;
using Ang1 = qzMotionKeyAng1;

constexpr qzVector kOne = {1, 1, 1};

// Every test starts on the main context.
class MotionTest : public testing::Test {
protected:
    void SetUp() override { qzMotionCurrent = &qzMotionMain; }
    LowRecords low_;
};

struct Pose {
    int result;
    qzVector pos, scl;
    qzAngle3 ang;
    float quat[4];
};

Pose Fetch(const qzObject* node) {
    Pose p{};
    p.result = qzNodeTransformGetQ(node, p.quat, &p.ang, &p.pos, &p.scl);
    return p;
}

void ExpectAngles(const qzAngle3& actual, const qzAngle3& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

} // namespace

// --- Key search ---

TEST(KeySearch, FindsTheKeysAroundTheFrameAndTheirParameter) {
    const Vec keys[] = {{0, {}}, {10, {}}, {20, {}}};
    struct Case {
        float frame;
        int current, next;
        float t;
    };
    const Case cases[] = {
        {0.0f, 0, 1, 0.0f},   {5.0f, 0, 1, 0.5f},
        {10.0f, 1, 2, 0.0f},  {19.5f, 1, 2, 0.95f},
        {20.0f, 2, 0, 0.0f},
        {25.0f, 2, 0, 5.0f},     // after the last key: key 0 follows and t is not divided
        {-0.5f, 0, 1, -0.05f},   // truncated toward zero to frame 0
        {-1.5f, 2, 0, -21.5f},   // frame −1 compares as 0xFFFFFFFF, above every key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        const void* current;
        const void* next;
        float t;
        qzKeySearch(keys, sizeof(Vec), 3, c.frame, &current, &next, &t);
        EXPECT_EQ(current, &keys[c.current]);
        EXPECT_EQ(next, &keys[c.next]);
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

TEST(KeySearch, StepsByTheKeySizeAndHandlesOneOrNoKeys) {
    const qzMotionKeyShape shapes[] = {{0, nullptr}, {4, nullptr}, {8, nullptr}, {12, nullptr}};
    const void* current;
    const void* next;
    float t;
    qzKeySearch(shapes, sizeof shapes[0], 4, 9.0f, &current, &next, &t);
    EXPECT_EQ(current, &shapes[2]);
    EXPECT_EQ(next, &shapes[3]);
    EXPECT_FLOAT_EQ(t, 0.25f);

    // One key: the next key is the same one and t the plain distance.
    const Vec one[] = {{7, {}}};
    qzKeySearch(one, sizeof(Vec), 1, 3.0f, &current, &next, &t);
    EXPECT_EQ(current, &one[0]);
    EXPECT_EQ(next, &one[0]);
    EXPECT_FLOAT_EQ(t, -4.0f);

    qzKeySearch(one, sizeof(Vec), 0, 3.0f, &current, &next, &t);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(next, nullptr);
}

// --- Interpolators ---

TEST(Interpolation, LinearAndLinearXY) {
    const Vec keys[] = {{0, {0, 0, 0}}, {10, {10, 20, -30}}, {20, {20, 0, 0}}};
    struct Case {
        float frame;
        qzVector linear;
    };
    const Case cases[] = {
        {5.0f, {5, 10, -15}},
        {10.0f, {10, 20, -30}},
        {12.5f, {12.5f, 15, -22.5f}},
        {25.0f, {-80, 0, 0}},  // past the last key: five times the way back to key 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        qzVector out;
        qzInterpLinear(keys, 3, c.frame, &out);
        EXPECT_TRUE(VectorNear(out, c.linear, 1e-5f));
        qzInterpLinearXY(keys, 3, c.frame, &out);
        EXPECT_TRUE(VectorNear(out, {c.linear.x, c.linear.y, 0}, 1e-5f));
    }
}

TEST(Interpolation, SplineIsCatmullRomRoundTheKeyRing) {
    // x values 0, 10, 40, 90; at t = 0.5 the weights are −1/16, 9/16, 9/16, −1/16.
    const Vec four[] = {{0, {0, 0, 1}}, {10, {10, 0, 1}}, {20, {40, 0, 1}}, {30, {90, 0, 1}}};
    // Two keys at t = 0.25: the ring gives points (1, 0, 1, 0), so x = 10·(w0 + w2).
    const Vec two[] = {{0, {0, 0, 0}}, {10, {10, 0, 0}}};
    const Vec one[] = {{4, {3, 4, 5}}};
    struct Case {
        const Vec* keys;
        std::uint32_t count;
        float frame;
        qzVector expected;
    };
    const Case cases[] = {
        {four, 4, 15.0f, {22.5f, 0, 1}},
        {four, 4, 10.0f, {10, 0, 1}},
        {four, 4, 5.0f, {-2.5f, 0, 1}},  // the key before key 0 is the last one
        {two, 2, 2.5f, {1.5625f, 0, 0}},
        {one, 1, 9.0f, {3, 4, 5}},  // one key stays constant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " keys, frame " << c.frame);
        qzVector out;
        qzInterpSpline(c.keys, c.count, c.frame, &out);
        EXPECT_TRUE(VectorNear(out, c.expected, 1e-5f));
    }
}

TEST(Interpolation, AnglesTurnTheShortWayAndAreNotWrapped) {
    struct Case {
        std::int32_t from, to;
        float frame;  // keys at 0 and 10
        std::int32_t expected;
    };
    const Case cases[] = {
        {0xFF00, 0x0100, 5.0f, 0x10000},  // across zero: +0x200, not −0xFE00
        {0x0100, 0xFF00, 5.0f, 0x0000},
        {0, 0x8000, 5.0f, -0x4000},       // a half turn counts as −0x8000
        {0, 3, 5.0f, 1},                  // 1.5 truncated
        {0, -3, 5.0f, -1},                // −1.5 truncated toward zero
        {0x12340, 0x12350, 5.0f, 0x12348},  // beyond 16 bits stays so
        {0x4000, 0x4100, 15.0f, 0x3C00},    // past the last key: t = 5 towards key 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to << std::dec << " at " << c.frame);
        const Ang keys[] = {{0, {c.from, 0, c.from}}, {10, {c.to, 0, c.to}}};
        qzAngle3 out;
        qzInterpAngle(keys, 2, c.frame, &out);
        ExpectAngles(out, {c.expected, 0, c.expected});
        const Ang1 single[] = {{0, c.from}, {10, c.to}};
        std::int32_t one;
        qzInterpAngle1(single, 2, c.frame, &one);
        EXPECT_EQ(one, c.expected);
    }
}

TEST(Interpolation, QuaternionsBlendNormalisedAlongTheShorterArc) {
    // Half way from no turn to a quarter turn about z is an eighth turn.
    const float h = std::sqrt(0.5f), c = std::cos(0.3926991f), sn = std::sin(0.3926991f);
    const qzMotionKeyQuat keys[] = {{0, {1, 0, 0, 0}}, {10, {h, 0, 0, h}}};
    // The same quarter turn with all signs flipped: the blend still goes the short way.
    const qzMotionKeyQuat flipped[] = {{0, {1, 0, 0, 0}}, {10, {-h, 0, 0, -h}}};
    for (const qzMotionKeyQuat* k : {keys, flipped}) {
        float out[4];
        qzInterpQuat(k, 2, 5.0f, out);
        EXPECT_NEAR(out[0], c, 1e-6f);
        EXPECT_NEAR(out[1], 0.0f, 1e-6f);
        EXPECT_NEAR(out[2], 0.0f, 1e-6f);
        EXPECT_NEAR(out[3], sn, 1e-6f);
    }
}

// --- Node transforms from a motion ---

TEST_F(MotionTest, NodesTakeTheirKeysAndKeepTheirOwnValuesWhereThereAreNone) {
    qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionAng | kQzMotionScl, 3);
    low_.Keys<Vec>(motion, 0, 0, {{0, {0, 0, 0}}, {10, {10, 20, 30}}});
    low_.Keys<Ang>(motion, 0, 1, {{0, {0, 0, 0}}, {10, {0x1000, 0x2000, 0x3000}}});
    low_.Keys<Vec>(motion, 0, 2, {{0, {1, 1, 1}}, {10, {3, 3, 3}}});
    low_.Keys<Vec>(motion, 1, 0, {{0, {5, 5, 5}}});  // node 1: position only
    const qzObject* n0 = low_.Node(0, {9, 9, 9}, {1, 2, 3}, {7, 7, 7});
    const qzObject* n1 = low_.Node(0x20, {9, 9, 9}, {1, 2, 3}, {7, 7, 7});
    const qzObject* n2 = low_.Node(0, {9, 9, 9}, {1, 2, 3}, {7, 7, 7});

    qzMotionContextSet(motion, 5.0f);
    Pose p = Fetch(n0);
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(VectorNear(p.pos, {5, 10, 15}, 1e-6f));
    ExpectAngles(p.ang, {0x800, 0x1000, 0x1800});
    EXPECT_TRUE(VectorNear(p.scl, {2, 2, 2}, 1e-6f));

    p = Fetch(n1);
    EXPECT_EQ(p.result, 1);  // the node's rotation order
    EXPECT_TRUE(VectorNear(p.pos, {5, 5, 5}, 0.0f));
    ExpectAngles(p.ang, {1, 2, 3});
    EXPECT_TRUE(VectorNear(p.scl, {7, 7, 7}, 0.0f));

    p = Fetch(n2);
    EXPECT_TRUE(VectorNear(p.pos, {9, 9, 9}, 0.0f));
    ExpectAngles(p.ang, {1, 2, 3});

    // The Euler form reads the same motion the same way.
    qzMotionContextSet(motion, 5.0f);
    qzAngle3 ang;
    qzVector pos, scl;
    EXPECT_EQ(qzNodeTransformGet(n0, &ang, &pos, &scl), 0);
    ExpectAngles(ang, {0x800, 0x1000, 0x1800});
    EXPECT_TRUE(VectorNear(scl, {2, 2, 2}, 1e-6f));
}

TEST_F(MotionTest, NodesWithTheirOwnTransformConsumeNoMotionNode) {
    qzMotion* motion = low_.Motion(kQzMotionPos, 2);
    low_.Keys<Vec>(motion, 0, 0, {{0, {1, 0, 0}}});
    low_.Keys<Vec>(motion, 1, 0, {{0, {2, 0, 0}}});
    const qzObject* first = low_.Node(0, {}, {}, kOne);
    const qzObject* own = low_.Node(0x40 | 0x20, {8, 8, 8}, {4, 5, 6}, {3, 3, 3});
    const qzObject* last = low_.Node(0, {}, {}, kOne);

    qzMotionContextSet(motion, 0.0f);
    EXPECT_TRUE(VectorNear(Fetch(first).pos, {1, 0, 0}, 0.0f));
    const Pose p = Fetch(own);
    EXPECT_EQ(p.result, 1);
    EXPECT_TRUE(VectorNear(p.pos, {8, 8, 8}, 0.0f));
    ExpectAngles(p.ang, {4, 5, 6});
    EXPECT_TRUE(VectorNear(p.scl, {3, 3, 3}, 0.0f));
    EXPECT_TRUE(VectorNear(Fetch(last).pos, {2, 0, 0}, 0.0f));

    const float q[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const Pose quat = Fetch(low_.QuatNode(0x40, {}, q, kOne));
    EXPECT_EQ(quat.result, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quat.quat[i], q[i]);
}

TEST_F(MotionTest, PositionOnlyMotionsAndNullMotionsLeaveTheRestToTheNode) {
    qzMotion* motion = low_.Motion(kQzMotionPos, 1);
    low_.Keys<Vec>(motion, 0, 0, {{0, {1, 2, 3}}});
    const qzObject* node = low_.Node(0, {9, 9, 9}, {1, 2, 3}, {4, 4, 4});
    qzMotionContextSet(motion, 0.0f);
    Pose p = Fetch(node);
    EXPECT_TRUE(VectorNear(p.pos, {1, 2, 3}, 0.0f));
    ExpectAngles(p.ang, {1, 2, 3});
    EXPECT_TRUE(VectorNear(p.scl, {4, 4, 4}, 0.0f));

    // A record that names channels but has no key data reads as no keys.
    motion->keyData = nullptr;
    qzMotionContextSet(motion, 0.0f);
    EXPECT_TRUE(VectorNear(Fetch(node).pos, {9, 9, 9}, 0.0f));

    qzMotionContextSet(nullptr, 3.0f);
    for (int i = 0; i < 3; ++i) {
        p = Fetch(node);
        EXPECT_TRUE(VectorNear(p.pos, {9, 9, 9}, 0.0f));
        ExpectAngles(p.ang, {1, 2, 3});
    }
}

// Damaged motions as a loaded file can hold them: no key data for a tree of
// several nodes, or more channels flagged than the node tables hold. Every
// node keeps its own values where the motion has nothing for it, and no
// table word is taken for a key array.
TEST_F(MotionTest, NodesPastWhatADamagedMotionHoldsKeepTheirOwnValues) {
    const qzObject* node = low_.Node(0, {9, 9, 9}, {1, 2, 3}, {4, 4, 4});
    // No key data, three channels: every node of the tree, not just the first.
    qzMotion* bare = low_.Motion(kQzMotionPos | kQzMotionAng | kQzMotionScl, 3);
    bare->keyData = nullptr;
    qzMotionContextSet(bare, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const Pose p = Fetch(node);
        EXPECT_TRUE(VectorNear(p.pos, {9, 9, 9}, 0.0f)) << i;
        ExpectAngles(p.ang, {1, 2, 3});
        EXPECT_TRUE(VectorNear(p.scl, {4, 4, 4}, 0.0f)) << i;
    }
    // One channel in the tables (position) but three flagged: the angles and
    // scale are the node's own; the second node takes its own position key.
    qzMotion* narrow = low_.Motion(kQzMotionPos, 2);
    low_.Keys<Vec>(narrow, 0, 0, {{0, {1, 0, 0}}});
    low_.Keys<Vec>(narrow, 1, 0, {{0, {2, 0, 0}}});
    narrow->channelFlags = kQzMotionPos | kQzMotionAng | kQzMotionScl;
    qzMotionContextSet(narrow, 0.0f);
    Pose p = Fetch(node);
    EXPECT_TRUE(VectorNear(p.pos, {1, 0, 0}, 0.0f));
    ExpectAngles(p.ang, {1, 2, 3});
    EXPECT_TRUE(VectorNear(p.scl, {4, 4, 4}, 0.0f));
    p = Fetch(node);
    EXPECT_TRUE(VectorNear(p.pos, {2, 0, 0}, 0.0f));
    EXPECT_TRUE(VectorNear(p.scl, {4, 4, 4}, 0.0f));
}

TEST_F(MotionTest, QuaternionMotions) {
    const float h = std::sqrt(0.5f);
    qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionQuat, 3);
    low_.Keys<qzMotionKeyQuat>(motion, 0, 1, {{0, {h, 0, 0, h}}, {10, {0, 0, 0, 1}}});
    const float own[4] = {0, 1, 0, 0};
    const qzObject* keyed = low_.Node(0, {}, {}, kOne);
    const qzObject* quatNode = low_.QuatNode(0, {}, own, kOne);
    const qzObject* angleNode = low_.Node(0x20, {}, {7, 8, 9}, kOne);

    qzMotionContextSet(motion, 5.0f);
    Pose p = Fetch(keyed);
    EXPECT_EQ(p.result, 2);
    // Half way from a quarter to a half turn about z: three eighths of a turn.
    EXPECT_NEAR(p.quat[0], std::cos(1.1780972f), 1e-6f);
    EXPECT_NEAR(p.quat[3], std::sin(1.1780972f), 1e-6f);
    p = Fetch(quatNode);  // no keys: the node's own quaternion
    EXPECT_EQ(p.result, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.quat[i], own[i]);
    p = Fetch(angleNode);  // no keys, no quaternion: the node's angles
    EXPECT_EQ(p.result, 1);
    ExpectAngles(p.ang, {7, 8, 9});
}

TEST_F(MotionTest, TheKindBitsPickThePositionInterpolatorButNotTheChannelCount) {
    const Vec* keys = low_.Array<Vec>({{0, {0, 0, 0}}, {10, {10, 20, 30}}, {20, {40, 0, 0}}, {30, {90, 0, 0}}});
    const qzObject* node = low_.Node(0, {}, {}, kOne);
    struct Case {
        int kind;
        qzVector expected;  // at frame 15
    };
    const Case cases[] = {{kQzInterpLinear, {25, 10, 15}}, {kQzInterpSpline, {22.5f, 11.25f, 16.875f}},
                          {kQzInterpLinearXY, {25, 10, 0}}, {3, {25, 10, 15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionScl, 1, c.kind);
        low_.SetChannel(motion, 0, 0, keys, 4);
        low_.SetChannel(motion, 0, 1, keys, 4);
        qzMotionContextSet(motion, 15.0f);
        const Pose p = Fetch(node);
        EXPECT_TRUE(VectorNear(p.pos, c.expected, 1e-4f));
        EXPECT_TRUE(VectorNear(p.scl, c.expected, 1e-4f));  // scale uses the position interpolator
    }
}

TEST_F(MotionTest, FetchesConsumeChannelsInOrder) {
    qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionDir | kQzMotionRoll, 2);
    low_.Keys<Vec>(motion, 0, 1, {{0, {4, 5, 6}}});
    low_.Keys<Ang1>(motion, 0, 2, {{0, 0x100}, {10, 0x300}});
    // An array without keys is treated as no keys, not read past its end.
    low_.SetChannel(motion, 0, 0, low_.Alloc(0), 0);
    qzMotionContextSet(motion, 5.0f);
    qzVector v = {-1, -1, -1};
    EXPECT_EQ(qzMotionKeyFetch(&v), 0);
    EXPECT_TRUE(VectorNear(v, {-1, -1, -1}, 0.0f));
    EXPECT_EQ(qzMotionMain.channelIndex, 1u);
    EXPECT_EQ(qzMotionKeyFetch(&v), 1);
    EXPECT_TRUE(VectorNear(v, {4, 5, 6}, 0.0f));
    std::int32_t roll = 0;
    EXPECT_EQ(qzMotionAngle1Fetch(&roll), 1);
    EXPECT_EQ(roll, 0x200);
}

TEST_F(MotionTest, ContextsAreFilledFromTheMotionAndSwitchable) {
    qzMotion* a = low_.Motion(kQzMotionPos | kQzMotionAng, 2, kQzInterpSpline, 90);
    qzMotion* b = low_.Motion(kQzMotionQuat, 2, 0, 30);
    qzMotionCurrent = &qzMotionSecond;
    qzMotionContextSet(b, 2.5f);
    qzMotionCurrent = &qzMotionMain;
    qzMotionContextSet(a, 7.0f);

    EXPECT_EQ(qzMotionMain.node, a->keyData.get());
    EXPECT_EQ(qzMotionMain.channels, 2u);
    EXPECT_EQ(qzMotionMain.frame, 7.0f);
    EXPECT_EQ(qzMotionMain.frameCount, 90);
    EXPECT_EQ(qzMotionMain.posInterp, &qzInterpSpline);
    EXPECT_EQ(qzMotionMain.rotFetch, &qzMotionAngleFetch);
    EXPECT_EQ(qzMotionMain.quatFetch, nullptr);

    EXPECT_EQ(qzMotionSecond.node, b->keyData.get());
    EXPECT_EQ(qzMotionSecond.frame, 2.5f);
    EXPECT_EQ(qzMotionSecond.rotFetch, nullptr);
    EXPECT_EQ(qzMotionSecond.quatFetch, &qzMotionQuatFetch);
}

// --- Camera motions ---

class CameraMotionTest : public qztest::StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        qzCameraInit(&defaults_);
        defaults_.position = {1, 2, 3};
        defaults_.direction = {0, 0, -1};
        defaults_.roll = 0x111;
        defaults_.fov = 0x2000;
    }
    qzCamera defaults_;
    LowRecords low_;
};

TEST_F(CameraMotionTest, TargetRollAndFieldOfView) {
    qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionTarget | kQzMotionRoll | kQzMotionFov, 1);
    low_.Keys<Vec>(motion, 0, 0, {{0, {0, 0, 0}}, {10, {10, 0, 0}}});
    low_.Keys<Vec>(motion, 0, 1, {{0, {0, 0, -10}}});
    low_.Keys<Ang1>(motion, 0, 2, {{0, 0}, {10, 0x400}});
    low_.Keys<Ang1>(motion, 0, 3, {{0, 0x3000}});
    qzVector pos, dir;
    std::int32_t roll, fov;
    const qzCameraMotionOut out = {&pos, &dir, &roll, &fov};
    qzCameraMotionEval(&out, &defaults_, motion, 5.0f);
    EXPECT_TRUE(VectorNear(pos, {5, 0, 0}, 1e-6f));
    EXPECT_TRUE(VectorNear(dir, {-5, 0, -10}, 1e-6f));  // target − position
    EXPECT_EQ(roll, 0x200);
    EXPECT_EQ(fov, 0x3000);
}

TEST_F(CameraMotionTest, SkipsModelChannelsAndFallsBackToTheDefaults) {
    // Channels: position (no keys), angles and scale (skipped), direction, roll (no keys).
    qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionAng | kQzMotionScl | kQzMotionDir | kQzMotionRoll, 1);
    low_.Keys<Vec>(motion, 0, 1, {{0, {9, 9, 9}}});  // an angle channel must not be read as a direction
    low_.Keys<Vec>(motion, 0, 3, {{0, {0, 1, 0}}});
    qzVector pos, dir;
    std::int32_t roll, fov;
    const qzCameraMotionOut out = {&pos, &dir, &roll, &fov};
    qzCameraMotionEval(&out, &defaults_, motion, 0.0f);
    EXPECT_TRUE(VectorNear(pos, defaults_.position, 0.0f));
    EXPECT_TRUE(VectorNear(dir, {0, 1, 0}, 0.0f));
    EXPECT_EQ(roll, defaults_.roll);
    EXPECT_EQ(fov, defaults_.fov);

    qzCameraMotionEval(&out, &defaults_, nullptr, 0.0f);
    EXPECT_TRUE(VectorNear(dir, defaults_.direction, 0.0f));
}

TEST_F(CameraMotionTest, SetPosesTheViewWithTheRollNegated) {
    qzMotion* motion = low_.Motion(kQzMotionPos | kQzMotionRoll, 1);
    low_.Keys<Vec>(motion, 0, 0, {{0, {4, 5, 6}}});
    low_.Keys<Ang1>(motion, 0, 1, {{0, 0x1000}});
    qzCameraMotionSet(&defaults_, motion, 0.0f);
    const qzMatrix posed = qzViewMatrix;
    EXPECT_EQ(qzCurrentCamera.roll, defaults_.roll);
    EXPECT_TRUE(VectorNear(qzCurrentCamera.position, defaults_.position, 0.0f));

    qzCamera expected = defaults_;
    expected.position = {4, 5, 6};
    expected.roll = -0x1000;
    qzCameraSet(&expected);
    EXPECT_TRUE(qztest::MatrixNear(posed, qzViewMatrix, 0.0f));
}

// --- Shape context ---

TEST_F(MotionTest, ShapeContextTakesTheShapeMotion) {
    qzMotion* shape = low_.Motion(kQzMotionVertex | kQzMotionNormal, 3);
    qzShapeContextSet(shape, 12.5f);
    EXPECT_EQ(qzShapeMain.node, shape->keyData.get());
    EXPECT_EQ(qzShapeMain.channels, 2u);
    EXPECT_EQ(qzShapeMain.frame, 12.5f);
    EXPECT_EQ(qzShapeMain.channelFlags, 0x30u);
    EXPECT_EQ(qzShapeMain.channelIndex, 0u);
    qzShapeContextSet(nullptr, 0.0f);
    EXPECT_EQ(qzShapeMain.channels, 0u);
}
