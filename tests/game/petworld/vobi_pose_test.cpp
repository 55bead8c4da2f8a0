// The creature's pose: a shape node's transform from its motion (keyed
// position added to its place, keyed angles about Z, Y and X, its scale),
// mixed with a second motion by the blend, against matrices worked by hand;
// and the angle keys taken the short way in degrees and truncated.
#include "src/petworld/creature/vobi_pose.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"

#include <gtest/gtest.h>

#include <memory>

namespace vobi_pose_test {

// A motion of one node in the low arena: position keys (x at frames 0 and
// 10) and angle keys (the same angles at frames 0 and 10).
struct OneNodeMotion {
    OneNodeMotion(float x10, float y10, std::int32_t angY, std::int32_t angX10 = 0) {
        pos = static_cast<qzMotionKeyVec*>(platform::LowCalloc(2, sizeof(qzMotionKeyVec)));
        ang = static_cast<qzMotionKeyAng*>(platform::LowCalloc(2, sizeof(qzMotionKeyAng)));
        table = static_cast<std::uint32_t*>(platform::LowCalloc(4, sizeof(std::uint32_t)));
        motion = static_cast<qzMotion*>(platform::LowCalloc(1, sizeof(qzMotion)));
        pos[1] = {10, {x10, y10, 0.0f}};
        ang[0] = {0, {0, angY, 0}};
        ang[1] = {10, {angX10, angY, 0}};
        table[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pos));
        table[1] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ang));
        table[2] = table[3] = 2;
        motion->keyData = table;
        motion->frameCount = 11;
        motion->channelFlags = kQzMotionPos | kQzMotionAng;
        motion->elementInfo = 2;
    }
    ~OneNodeMotion() {
        platform::LowFree(motion);
        platform::LowFree(table);
        platform::LowFree(ang);
        platform::LowFree(pos);
    }
    OneNodeMotion(const OneNodeMotion&) = delete;
    OneNodeMotion& operator=(const OneNodeMotion&) = delete;
    qzMotionKeyVec* pos;
    qzMotionKeyAng* ang;
    std::uint32_t* table;
    qzMotion* motion;
};

struct PoseRow {
    const char* what;
    std::uint32_t flags; // the node's
    float blend;         // < 0: motion A alone
    float m[12];
    bool tilted = false; // motion C in place of A
};

TEST(VobiPose, ANodesTransformComesFromItsMotionsAgainstFramesWorkedByHand) {
    // A: 1 along x by frame 10, turned a quarter about y; B: 1 up by frame
    // 10, turned three eighths.
    OneNodeMotion a(1.0f, 0.0f, 0x4000);
    OneNodeMotion b(0.0f, 1.0f, 0x6000);
    // C: in place, tilted 101 units about x by frame 10.
    OneNodeMotion tilt(0.0f, 0.0f, 0, 101);
    auto work = std::make_unique<VobiWork>();
    Task task{};
    task.entity = &work->head;
    qzObject node{};
    node.pos[0] = 1.0f, node.pos[1] = 2.0f, node.pos[2] = 3.0f;
    node.ang[1] = 0x1234; // the rest angle, which the keys replace
    node.scl[0] = node.scl[1] = node.scl[2] = 2.0f;
    // At frame 5: A's key (0.5, 0, 0), B's (0, 0.5, 0). A quarter about y
    // takes x to -z and z to x. Mixed by 0.25: the place (1.375, 2.125, 3),
    // the angle 90 + 0.25 x 45 = 101.25 degrees (c -0.19509, s 0.98079).
    const float c = -0.19509032f, s = 0.98078528f;
    // C at frame 5: 50.5 units about x, truncated to 50 (0.0047937 radians).
    const float tc = 0.99998851f, ts = 0.00479367f;
    const PoseRow rows[] = {
        {"C, half-way between its angle keys", 0x4, -1.0f, {1, 0, 0, 1, 0, tc, -ts, 2, 0, ts, tc, 3}, true},
        {"A, scaled", 0, -1.0f, {0, 0, 2, 1.5f, 0, 2, 0, 2, -2, 0, 0, 3}},
        {"A, flag 4 keeps unit scale", 0x4, -1.0f, {0, 0, 1, 1.5f, 0, 1, 0, 2, -1, 0, 0, 3}},
        {"a quarter of the way to B", 0x4, 0.25f, {c, 0, s, 1.375f, 0, 1, 0, 2.125f, -s, 0, c, 3}},
    };
    for (const PoseRow& r : rows) {
        node.evalFlags = r.flags;
        MotionCtrl& m = work->motion;
        m = {};
        m.current.motion = r.tilted ? tilt.motion : a.motion;
        m.current.frame = 5.0f;
        if (r.blend >= 0.0f) {
            m.flags = kMotionCtrlBlending;
            m.next.motion = b.motion;
            m.next.frame = 5.0f;
            m.blend = r.blend;
        }
        ASSERT_EQ(AL_SetShapeMotion(&task), &work->motion);
        qzMatrix local;
        AL_ShapeNodeMatrix(&node, &local);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(local.m[i], r.m[i], 1e-5f) << r.what << " [" << i << "]";
    }
}

// The angle keys between two keys: each angle in degrees, the short way,
// truncated toward zero (50.5 units is 50, not 51); after the last key the
// first one is the upper key and t runs on from the last key's frame.
TEST(VobiPose, AngleKeysAreTakenTheShortWayInDegreesAndTruncated) {
    auto* keys = static_cast<qzMotionKeyAng*>(platform::LowCalloc(2, sizeof(qzMotionKeyAng)));
    keys[0] = {0, {0, 0, 0x7000}};
    keys[1] = {2, {101, -101, -0x7000}};
    struct Row {
        float frame;
        std::int32_t x, y, z;
    };
    const Row rows[] = {
        {0.0f, 0, 0, 0x7000},
        {1.0f, 50, -50, 0x8000}, // 157.5 to -157.5 degrees goes through 180
        {2.0f, 101, -101, -0x7000},
        {2.5f, 50, -50, -0x8000}, // half-way back to the first key
    };
    for (const Row& r : rows) {
        qzAngle3 out{};
        AL_ShapeAngleKeys(keys, 2, r.frame, &out);
        EXPECT_EQ(out.x, r.x) << r.frame;
        EXPECT_EQ(out.y, r.y) << r.frame;
        EXPECT_EQ(out.z, r.z) << r.frame;
    }
    platform::LowFree(keys);
}

} // namespace vobi_pose_test
