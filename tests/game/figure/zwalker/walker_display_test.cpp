// The walkers' drawing on the recording device with a figure archive for the
// villain's walker: the body and its shadow reach the device, a blinking
// frame draws nothing, the node callback records the gun base and the body,
// the shot and the sight leave the way the walker faces,
// the barrel's reach follows the laser upgrade and the recoil, and the aura
// records the special-2 launch points.
#include "src/figure/zwalker/zwalker.h"

#include "tests/game/figure_draw_fixture.h"

#include <cmath>

namespace {

float Distance(const qzVector& a, const qzVector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

class WalkerDrawTest : public drawtest::FigureDrawTest {
protected:
    void SetUp() override {
        FigureDrawTest::SetUp();
        using namespace demodata;
        // Skeleton 248: the upper body on the torso, the punch and sight on
        // the legs, the gun and the aura the whole figure again.
        task_ = LoadFigure("ZWALKMDL.PRS", "ZWALKMTN.PRS",
                           {{248, kFigureHips},
                            {249, kFigureTorso},
                            {250, kFigureHead},
                            {251, kFigureLeftLeg},
                            {252, kFigureRightLeg},
                            {257, kFigureHips},
                            {291, kFigureHips}},
                           GorvakWalkerLoad);
        ASSERT_NE(task_, nullptr);
        w_ = static_cast<WalkerWork*>(task_->work4);
        ASSERT_NE(PlayerModelTable[248].object, nullptr);
    }
    Task* task_ = nullptr;
    WalkerWork* w_ = nullptr;
};

TEST_F(WalkerDrawTest, TheBodyAndTurretDrawAndTheGunFollowsItsYaw) {
    constexpr qzVector kUnset = {1e6f, 1e6f, 1e6f};
    w_->nodePoints[kWalkerPointGunBase] = kUnset;
    w_->nodePoints[kWalkerPointBody] = kUnset;
    w_->nodePoints[kWalkerPointSightStart] = kUnset;
    WalkerDisplay(task_);
    EXPECT_GT(AllDraws(), 0u);
    EXPECT_NE(w_->nodePoints[kWalkerPointGunBase].x, kUnset.x);
    EXPECT_NE(w_->nodePoints[kWalkerPointBody].x, kUnset.x);
    EXPECT_NE(w_->nodePoints[kWalkerPointSightStart].x, kUnset.x);
    // The gun sits on the body, near the walker; the sight reaches 800.
    EXPECT_LT(Distance(w_->nodePoints[kWalkerPointGunBase], task_->entity->pos), 20.0f);
    EXPECT_NEAR(Length(w_->nodeDirections[kWalkerDirSight]), 800.0f, 1e-2f);
    const qzVector forward = w_->nodeDirections[kWalkerDirGunForward];
    const qzVector nudge = w_->oppositeNudge;
    EXPECT_NEAR(Length(forward), 1.0f, 1e-4f);
    EXPECT_NEAR(forward.x * nudge.x + forward.y * nudge.y + forward.z * nudge.z, 0.0f, 1e-4f);

    // A quarter turn of the gun turns its forward a quarter about the body's up.
    w_->gunYaw = 0x4000;
    WalkerDisplay(task_);
    const qzVector turned = w_->nodeDirections[kWalkerDirGunForward];
    EXPECT_NEAR(forward.x * turned.x + forward.y * turned.y + forward.z * turned.z, 0.0f, 1e-4f);
    // The shot leaves along the gun.
    EXPECT_NEAR(Distance(w_->nodeDirections[kWalkerDirShot], turned), 0.0f, 1e-6f);
}

// The walker shoots the way it faces, along its sight line: with the gun
// yaw 0 the gun forward and shot directions are the facing, the sight
// reaches 800 that way and the muzzle is 3.0 ahead of the gun base. The
// facing of yaw 0 is world +x, 0x4000 +z, 0xC000 -z (the way a forward
// speed moves the walker).
TEST_F(WalkerDrawTest, TheShotAndTheSightLeaveTheWayTheWalkerFaces) {
    struct Row {
        std::int32_t yaw;
        qzVector facing;
    };
    const Row rows[] = {{0, {1.0f, 0.0f, 0.0f}}, {0x4000, {0.0f, 0.0f, 1.0f}}, {0xC000, {0.0f, 0.0f, -1.0f}}};
    for (const Row& r : rows) {
        task_->entity->rot = {0, r.yaw, 0};
        WalkerDisplay(task_);
        const qzVector& f = r.facing;
        const qzVector sight = w_->nodeDirections[kWalkerDirSight];
        const qzVector& base = w_->nodePoints[kWalkerPointGunBase];
        const qzVector& muzzle = w_->nodePoints[kWalkerPointMuzzle];
        EXPECT_NEAR(Distance(w_->nodeDirections[kWalkerDirGunForward], f), 0.0f, 1e-4f) << std::hex << r.yaw;
        EXPECT_NEAR(Distance(w_->nodeDirections[kWalkerDirShot], f), 0.0f, 1e-4f) << std::hex << r.yaw;
        EXPECT_NEAR(Distance(sight, {800.0f * f.x, 800.0f * f.y, 800.0f * f.z}), 0.0f, 1e-2f) << std::hex << r.yaw;
        EXPECT_NEAR(Distance({muzzle.x - base.x, muzzle.y - base.y, muzzle.z - base.z}, {3.0f * f.x, 3.0f * f.y, 3.0f * f.z}),
                    0.0f, 1e-4f)
            << std::hex << r.yaw;
    }
}

// The muzzle's distance from the gun base: 3.0, 2.7 with the villain's laser,
// less 0.5 x (1 - cos recoil).
TEST_F(WalkerDrawTest, TheBarrelReachByUpgradeAndRecoil) {
    struct Row {
        std::uint32_t bits;
        std::int32_t recoil;
        float reach;
    };
    const Row rows[] = {{0, 0, 3.0f},          {0x400000, 0, 2.7f},      {0x200000, 0, 3.0f},
                        {0, 0x8000, 2.0f},     {0, 0x4000, 2.5f},        {0x400000, 0x8000, 1.7f}};
    for (const Row& r : rows) {
        w_->head.upgradeBits = r.bits;
        w_->recoilAngle = r.recoil;
        WalkerDisplay(task_);
        EXPECT_NEAR(Distance(w_->nodePoints[kWalkerPointMuzzle], w_->nodePoints[kWalkerPointGunBase]), r.reach, 1e-4f)
            << std::hex << r.bits << " " << r.recoil;
    }
}

TEST_F(WalkerDrawTest, TheBlinkAndAnotherPlayersPoseDrawNothing) {
    task_->entity->counter = 2;
    WalkerDisplay(task_);
    WalkerDisplayEffects(task_);
    EXPECT_EQ(AllDraws(), 0u);
    task_->entity->counter = 0;
    EventHoldMask = 2;
    WalkerDisplay(task_);
    WalkerDrawShadowTexture(task_);
    EXPECT_EQ(AllDraws(), 0u);
    EventHoldMask = 1;  // its own pose: drawn, without the blink
    task_->entity->counter = 2;
    WalkerDisplay(task_);
    EXPECT_GT(AllDraws(), 0u);
    EventHoldMask = 0;
}

TEST_F(WalkerDrawTest, TheShadowPassAndTheEffectsDraw) {
    WalkerDrawShadowTexture(task_);
    EXPECT_GT(AllDraws(), 0u);
    rec()->ClearCalls();
    // The bazooka barrel rides the gun in the effects pass.
    PlayerModelTable[248 + 15].object = PlayerModelTable[248].object;
    w_->head.upgradeBits = 0x200000;
    WalkerDisplay(task_);
    rec()->ClearCalls();
    WalkerDisplayEffects(task_);
    EXPECT_GT(AllDraws(), 0u);
    rec()->ClearCalls();
    w_->head.upgradeBits = 0;
    WalkerDisplayEffects(task_);
    EXPECT_EQ(AllDraws(), 0u);
    PlayerModelTable[248 + 15].object = nullptr;
}

// The six launch points lie 1.4 apart across the aura (z -0.7 and 0.7) and
// the launch direction is a unit vector; none are recorded without the aura.
TEST_F(WalkerDrawTest, TheAuraRecordsTheLaunchPoints) {
    for (int i = 0; i <= kWalkerLaunchDirection; ++i) w_->effectVectors[i] = {1e6f, 1e6f, 1e6f};
    w_->special2Blend = 0.0f;
    WalkerDisplay(task_);
    EXPECT_EQ(w_->effectVectors[0].x, 1e6f);
    w_->special2Blend = 0.5f;
    WalkerDisplay(task_);
    EXPECT_NEAR(Distance(w_->effectVectors[0], w_->effectVectors[1]), 1.4f, 1e-4f);
    // Points 0 and 2: (14.37, 6.92) to (13.4, 5.77).
    EXPECT_NEAR(Distance(w_->effectVectors[0], w_->effectVectors[2]), std::hypot(0.97f, 1.15f), 1e-4f);
    EXPECT_NEAR(Length(w_->effectVectors[kWalkerLaunchDirection]), 1.0f, 1e-4f);
    EXPECT_LT(Distance(w_->effectVectors[0], task_->entity->pos), 40.0f);
}

} // namespace
