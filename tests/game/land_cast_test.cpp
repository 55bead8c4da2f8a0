// The land sphere cast against a land probe: nearest contact, contact kinds by
// gravity, moving land and the rotation's tilt.
#include "src/land_cast.h"

#include "graphics/math/qz_matrix.h"
#include "src/land.h"
#include "src/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// A contact the probe reports for a land piece, keyed by the piece.
struct ProbeContact {
    const LandEntry* entry;
    qzVector contact;
    qzVector normal;
    const LandMover* mover;
};
ProbeContact g_contacts[4];
int g_contactCount;
qzVector g_lastUp;

int ProbeHit(const LandCandidate* candidate, LandQuery* query) {
    g_lastUp = query->up;
    for (int i = 0; i < g_contactCount; ++i) {
        const ProbeContact& c = g_contacts[i];
        if (c.entry != candidate->entry) continue;
        query->contact = c.contact;
        query->normal = c.normal;
        query->motionLeft = {0.0f, 0.0f, 0.0f};
        query->mover = c.mover;
        return 1;
    }
    return 0;
}

class LandRayCastTest : public ::testing::Test {
protected:
    void SetUp() override {
        LandProbe = ProbeHit;
        GravityDirection = {0.0f, -1.0f, 0.0f};
        g_contactCount = 0;
        LandCandidateCount = 0;
    }
    void TearDown() override {
        LandProbe = nullptr;
        LandCandidateCount = 0;
    }
    void AddPiece(std::uint32_t flags, qzVector contact, qzVector normal, const LandMover* mover = nullptr) {
        const int i = LandCandidateCount++;
        LandCandidates[i] = {flags, &entries_[i], 0};
        g_contacts[g_contactCount++] = {&entries_[i], contact, normal, mover};
    }

    LandEntry entries_[4] = {};
    qzVector position_{0.0f, 10.0f, 0.0f};
    qzVector motion_{0.0f, -20.0f, 0.0f};
};

TEST_F(LandRayCastTest, NothingTouchedChangesNothing) {
    AddPiece(kLandCandidateSkip, {0, 1, 0}, {0, 1, 0});  // skipped pieces are not tested
    qzAngle3 rotation{0x100, 0x200, 0x300};
    EXPECT_EQ(LandRayCast(&position_, &motion_, &rotation, 2.0f), 0);
    EXPECT_FLOAT_EQ(position_.y, 10.0f);
    EXPECT_FLOAT_EQ(motion_.y, -20.0f);
    EXPECT_EQ(rotation.x, 0x100);
}

TEST_F(LandRayCastTest, KeepsTheNearestContactAndReportsEveryKind) {
    AddPiece(0, {0, 1, 0}, {0, 1, 0});     // ground, 9 away
    AddPiece(0, {0, 6, 0}, {1, 0, 0});     // wall, 4 away: the nearest
    AddPiece(0, {0, 8.5f, 0}, {0, 1, 0});  // skipped, though nearer still
    LandCandidates[2].flags = kLandCandidateSkip;
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround | kLandHitWall);
    EXPECT_FLOAT_EQ(position_.y, 6.0f);
    EXPECT_FLOAT_EQ(motion_.y, 0.0f);
}

TEST_F(LandRayCastTest, GroundAndWallFollowGravity) {
    GravityDirection = {1.0f, 0.0f, 0.0f};  // gravity along +x: a -x normal is ground
    AddPiece(0, {0, 1, 0}, {-1, 0, 0});
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround);
}

TEST_F(LandRayCastTest, MovingLandCarriesPositionAndRotation) {
    const LandMover mover{{3.0f, 0.0f, -1.0f}, {0, 0x400, 0}};
    AddPiece(0, {0, 1, 0}, {0, 1, 0}, &mover);
    qzAngle3 rotation{0, 0x1000, 0};
    EXPECT_EQ(LandRayCast(&position_, &motion_, &rotation, 2.0f), kLandHitGround);
    EXPECT_FLOAT_EQ(position_.x, 3.0f);
    EXPECT_FLOAT_EQ(position_.z, -1.0f);
    EXPECT_EQ(rotation.y, 0x1400);
}

TEST_F(LandRayCastTest, TheUpVectorTurnsWithTheRotation) {
    AddPiece(0, {0, 1, 0}, {0, 1, 0});
    qzAngle3 rotation{0x4000, 0x1234, 0};  // a quarter turn about x tips up onto +z
    LandRayCast(&position_, &motion_, &rotation, 2.0f);
    EXPECT_NEAR(g_lastUp.x, 0.0f, 1e-5f);
    EXPECT_NEAR(g_lastUp.y, 0.0f, 1e-5f);
    EXPECT_NEAR(g_lastUp.z, 1.0f, 1e-5f);
    LandRayCast(&position_, &motion_, nullptr, 2.0f);
    EXPECT_FLOAT_EQ(g_lastUp.y, 1.0f);
}

TEST_F(LandRayCastTest, UnderACeilingTheRotationTiltsContinuously) {
    // A ceiling tilted toward +z: the x tilt is asin(0.5) = 1/12 turn or its
    // mirror; the one nearer the current x angle is taken.
    const float s = 0.5f, c = std::sqrt(0.75f);
    AddPiece(0, {0, 12, 0}, {0, -c, s});
    struct Case {
        int x, expected;
    } cases[] = {{0, 0x1555}, {0x7000, 0x8000 - 0x1555}};
    for (const Case& k : cases) {
        qzVector position = position_, motion = motion_;
        qzAngle3 rotation{k.x, 0, 0};
        EXPECT_EQ(LandRayCast(&position, &motion, &rotation, 2.0f), kLandHitWall);
        EXPECT_NEAR(rotation.x & 0xFFFF, k.expected, 2) << k.x;
        EXPECT_EQ(rotation.z, 0);
    }
}

} // namespace
