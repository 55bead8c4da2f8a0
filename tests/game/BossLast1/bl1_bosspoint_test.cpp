// The final boss's boss-point camera, one frame at a time: the camera behind
// player 1 on the line from the target point, raised by the height; the
// 60-frame blend-in from where the camera stood; the look point pulled
// toward the target by the look-in count, or held at its last offset when
// the target is close; the eased parameters; the hold and override flags.
#include <gtest/gtest.h>

#include "src/BossLast1/bl1_camera.h"

namespace {

constexpr qzVector kTarget = {0.0f, 0.0f, 0.0f};
constexpr qzVector kGoals = {15.0f, 40.0f, 0.4f};

BL1BossPointLevel Level(int lookIn = 30, int blend = 0) {
    BL1BossPointLevel w{};
    w.record = {&kTarget, 40.0f, 15.0f, 10, 1, 0, 0.4f, 30.0f};
    w.lookIn = lookIn;
    w.blend = blend;
    return w;
}

void ExpectNear(const qzVector& got, const qzVector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST(BossPointCamera, BehindThePlayerOnTheLineFromTheTarget) {
    struct Case {
        qzVector p;
        qzVector q;    // the camera
        qzVector look; // k = 30: P + (A - P) x 0.4
    };
    const Case cases[] = {
        {{100.0f, 0.0f, 0.0f}, {140.0f, 15.0f, 0.0f}, {60.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -50.0f}, {0.0f, 15.0f, -90.0f}, {0.0f, 0.0f, -30.0f}},
        // Three dimensions: P 50 above and 120 out (length 130).
        {{0.0f, 50.0f, 120.0f}, {0.0f, 50.0f + 40.0f * 5.0f / 13.0f + 15.0f, 120.0f + 40.0f * 12.0f / 13.0f},
         {0.0f, 30.0f, 72.0f}},
    };
    for (const Case& c : cases) {
        BL1BossPointLevel w = Level();
        ExpectNear(BL1BossPointStep(w, kGoals, c.p, kTarget, {7.0f, 7.0f, 7.0f}), c.q, "camera");
        ExpectNear(w.look, c.look, "look point");
        ExpectNear(w.offset, {c.q.x - c.p.x, c.q.y - c.p.y, c.q.z - c.p.z}, "stored offset");
        EXPECT_EQ(w.lookIn, 30);
    }
}

TEST(BossPointCamera, BlendsInFromTheOldPositionOverSixtyFrames) {
    const qzVector p = {100.0f, 0.0f, 0.0f};
    const qzVector v = {0.0f, 100.0f, 0.0f}; // where the camera stood
    BL1BossPointLevel w = Level(30, kBL1BossPointBlend);
    // Frame 1: timer 59, Q = (140, 15, 0) + (V - Q) x 59 / 60.
    ExpectNear(BL1BossPointStep(w, kGoals, p, kTarget, v), {140.0f / 60.0f, 15.0f + 85.0f * 59.0f / 60.0f, 0.0f},
               "first frame");
    EXPECT_EQ(w.blend, 59);
    for (int i = 0; i < 29; ++i) BL1BossPointStep(w, kGoals, p, kTarget, v);
    EXPECT_EQ(w.blend, 30);
    // Half way.
    BL1BossPointLevel half = w;
    half.blend = 31;
    ExpectNear(BL1BossPointStep(half, kGoals, p, kTarget, v), {70.0f, 57.5f, 0.0f}, "timer 30");
    for (int i = 0; i < 29; ++i) BL1BossPointStep(w, kGoals, p, kTarget, v);
    EXPECT_EQ(w.blend, 1);
    // The sixtieth frame lands on the point itself; then the timer stays 0.
    ExpectNear(BL1BossPointStep(w, kGoals, p, kTarget, v), {140.0f, 15.0f, 0.0f}, "sixtieth frame");
    ExpectNear(BL1BossPointStep(w, kGoals, p, kTarget, v), {140.0f, 15.0f, 0.0f}, "after the blend");
    EXPECT_EQ(w.blend, 0);
}

TEST(BossPointCamera, LookInCountRaisesTheLookPointAndRises) {
    const qzVector p = {100.0f, 0.0f, 0.0f};
    BL1BossPointLevel w = Level(0);
    BL1BossPointStep(w, kGoals, p, kTarget, p);
    ExpectNear(w.look, {100.0f, 30.0f, 0.0f}, "k = 0: above the player by the look height");
    EXPECT_EQ(w.lookIn, 1);
    BL1BossPointStep(w, kGoals, p, kTarget, p);
    // k = 1: x 100 - 100 x 0.4 / 30, raised by 29.
    ExpectNear(w.look, {100.0f - 40.0f / 30.0f, 29.0f, 0.0f}, "k = 1");
    EXPECT_EQ(w.lookIn, 2);
    // Held, the count falls to 0 and stays there.
    BL1BossPointLevel held = Level(1);
    held.hold = 1;
    BL1BossPointStep(held, kGoals, p, kTarget, p);
    EXPECT_EQ(held.lookIn, 0);
    BL1BossPointStep(held, kGoals, p, kTarget, p);
    EXPECT_EQ(held.lookIn, 0);
    // Overridden, the height is not added.
    BL1BossPointLevel flat = Level();
    flat.overrideHeight = 1;
    ExpectNear(BL1BossPointStep(flat, kGoals, p, kTarget, p), {140.0f, 0.0f, 0.0f}, "no height");
}

TEST(BossPointCamera, CloseToTheTargetTheLookPointKeepsItsLastOffset) {
    BL1BossPointLevel w = Level();
    BL1BossPointStep(w, kGoals, {100.0f, 0.0f, 0.0f}, kTarget, {});
    ExpectNear(w.lookOffset, {-40.0f, 0.0f, 0.0f}, "offset from the far frame");
    // 19.9 from the target: the offset is kept, the look point follows P.
    BL1BossPointStep(w, kGoals, {19.9f, 0.0f, 0.0f}, kTarget, {});
    ExpectNear(w.look, {-20.1f, 0.0f, 0.0f}, "19.9 away");
    // 20.1 away: computed again.
    BL1BossPointStep(w, kGoals, {20.1f, 0.0f, 0.0f}, kTarget, {});
    ExpectNear(w.look, {20.1f * 0.6f, 0.0f, 0.0f}, "20.1 away");
}

TEST(BossPointCamera, ParametersEaseATenthOfTheWayEachFrame) {
    const qzVector p = {100.0f, 0.0f, 0.0f};
    BL1BossPointLevel w = Level();
    const qzVector orbs = {20.0f, 40.0f, 0.5f};
    // Height 15.5 and look factor 0.41 after one frame.
    ExpectNear(BL1BossPointStep(w, orbs, p, kTarget, p), {140.0f, 15.5f, 0.0f}, "eased height");
    ExpectNear(w.look, {59.0f, 0.0f, 0.0f}, "eased look factor");
    BL1BossPointStep(w, orbs, p, kTarget, p);
    EXPECT_NEAR(w.record.height, 15.95f, 1e-4f);
    EXPECT_NEAR(w.record.look, 0.419f, 1e-5f);
    EXPECT_NEAR(w.record.back, 40.0f, 1e-5f);
}

} // namespace
