// Math and flow helpers: angle stepping and differences across the wrap, value
// stepping, angles of vectors, object-tree listing, the text formatter, the
// draw-state slots, player control, and the land ray cast against a land probe.
#include "src/math_util.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_render_state.h"
#include "platform/arena/low_arena.h"
#include "src/game_state.h"
#include "src/land.h"
#include "src/pad.h"
#include "src/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(AngleTest, ApproachStepsTheShortWayAndLandsWithinAStep) {
    struct Case {
        int target, step, current;
        std::uint16_t expected;
    } cases[] = {
        {0x0010, 0x20, 0xFFF0, 0x0010},  // across the wrap, within the step
        {0x8000, 0x100, 0, 0xFF00},      // a half turn counts as negative: steps down
        {0x1000, 0x100, 0x0800, 0x0900},
        {0x0800, 0x100, 0x1000, 0x0F00},
        {0xFF00, 0x200, 0x0100, 0xFF00},  // -0x200 is within the step
        {0xFE00, 0x100, 0x0100, 0x0000},  // steps down through 0
        {0x1234, 0, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(AngleApproach(c.target, c.step, c.current), c.expected);
    }
}

TEST(AngleTest, DifferencesWrapToSixteenBits) {
    EXPECT_EQ(AngleDiff(0x0010, 0xFFF0), 0x20);
    EXPECT_EQ(AngleDiff(0xFFF0, 0x0010), -0x20);
    EXPECT_EQ(AngleDiff(0x18000, 0), -0x8000);  // only the low 16 bits count
    EXPECT_EQ(AngleDiff(0x7FFF, 0), 0x7FFF);
    EXPECT_EQ(AngleDiffAbs(0, 0x8000), 0x8000);
    EXPECT_EQ(AngleDiffAbs(0xFFF0, 0x0010), 0x20);
    EXPECT_EQ(AngleDiffAbs(0x0010, 0xFFF0), 0x20);
}

TEST(AngleTest, BetweenVectors) {
    const qzVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, minusX{-1, 0, 0};
    EXPECT_EQ(AngleBetween(nullptr, &x, &x), 0);
    EXPECT_EQ(AngleBetween(nullptr, &x, &minusX), 0x8000);
    EXPECT_NEAR(AngleBetween(nullptr, &x, &y), 0x4000, 1);
    // The axis picks the turning sense: q × p = y × x = -z.
    EXPECT_NEAR(AngleBetween(&z, &x, &y), 0xC000, 1);
    const qzVector minusZ{0, 0, -1};
    EXPECT_NEAR(AngleBetween(&minusZ, &x, &y), 0x4000, 1);
}

TEST(ValueTest, FloatModAndApproach) {
    EXPECT_FLOAT_EQ(FloatMod(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(FloatMod(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(FloatMod(7.0f, -3.0f), -2.0f);
    EXPECT_FLOAT_EQ(FloatMod(5.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatApproach(1.0f, 1.05f, 0.1f), 1.05f);
    EXPECT_FLOAT_EQ(FloatApproach(1.0f, 2.0f, 0.1f), 1.1f);
    EXPECT_FLOAT_EQ(FloatApproach(1.0f, -2.0f, 0.5f), 0.5f);
}

TEST(ValueTest, AnglesFromDirection) {
    qzAngle3 out{0x1234, 7, 7};
    const qzVector ahead{0, 0, -1};
    AnglesFromDirection(&ahead, nullptr, &out);
    EXPECT_EQ(out.x, 0x1234);  // untouched
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);

    const qzVector right{1, 0, 0}, down{0, -1, 0};
    AnglesFromDirection(&right, nullptr, &out);
    EXPECT_NEAR(out.y, 0x4000, 1);
    AnglesFromDirection(&down, nullptr, &out);
    EXPECT_NEAR(out.z, 0x4000, 1);

    // Relative to a reference: right seen from ahead-right is 1/8 turn on.
    const qzVector aheadRight{1, 0, -1};
    AnglesFromDirection(&right, &aheadRight, &out);
    EXPECT_NEAR(out.y, 0x2000, 1);
    EXPECT_EQ(out.z, 0);
}

TEST(ObjectTreeTest, ListsNodesDepthFirstPreOrder) {
    // root -> a (children a1, a2), b -> b1; c.
    auto* nodes = static_cast<qzObject*>(platform::LowAlloc(7 * sizeof(qzObject)));
    ASSERT_NE(nodes, nullptr);
    for (int i = 0; i < 7; ++i) nodes[i] = qzObject{};
    qzObject &root = nodes[0], &a = nodes[1], &a1 = nodes[2], &a2 = nodes[3], &b = nodes[4], &b1 = nodes[5],
             &c = nodes[6];
    root.child = &a;
    a.child = &a1;
    a1.sibling = &a2;
    a.sibling = &b;
    b.child = &b1;
    b.sibling = &c;

    qzObject* list[8] = {&root};
    int index = 0;
    EXPECT_EQ(ObjectTreeListNodes(list, &index), 7);
    EXPECT_EQ(index, 7);
    const qzObject* expected[] = {&root, &a, &a1, &a2, &b, &b1, &c};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(list[i], expected[i]) << i;
    platform::LowFree(nodes);
}

TEST(FormatTextTest, Conversions) {
    char buf[64];
    auto check = [&buf](const char* expected, int written) {
        EXPECT_STREQ(buf, expected);
        EXPECT_EQ(written, static_cast<int>(std::string(expected).size())) << expected;
    };
    check("-0042", FormatText(buf, "%05d", -42));  // zero-fill after the sign
    check("ab  |", FormatText(buf, "%-4s|", "ab"));
    check("  ab|", FormatText(buf, "%4s|", "ab"));
    check("+7 -7", FormatText(buf, "%+d %+d", 7, -7));
    check("-2147483648", FormatText(buf, "%d", static_cast<int>(0x80000000u)));
    check("4294967295", FormatText(buf, "%u", 0xFFFFFFFFu));
    check("beef/BEEF/0000001A", FormatText(buf, "%x/%X/%08X", 0xBEEFu, 0xBEEFu, 0x1Au));
    check("[  z]", FormatText(buf, "[%3c]", 'z'));
    check("[ x]", FormatText(buf, "[%02s]", "x"));  // zero-fill is for numbers
    // Any other conversion is an empty field (padded to its width), "%%" too.
    check("ab", FormatText(buf, "a%qb"));
    check("a   b", FormatText(buf, "a%3qb"));
    check("5", FormatText(buf, "5%%"));
    check("tail", FormatText(buf, "tail%"));
    check("", FormatText(buf, "%s", static_cast<const char*>(nullptr)));
}

TEST(DrawStateTest, SavedSlotsRestoreTheWords) {
    qzControlFlags = 0x36C;
    qzMaterialAndMask = 0xFFFFFFFFu;
    qzMaterialOrMask = 0;
    DrawFlagsSave();
    MaterialMasksSave();
    DrawFlagsSet(0x10);
    DrawFlagsClear(0x4);
    MaterialMasksOr(0, 0x40);
    EXPECT_EQ(qzControlFlags, 0x378u);
    EXPECT_EQ(qzMaterialOrMask, 0x40u);
    DrawFlagsRestore();
    MaterialMasksRestore();
    EXPECT_EQ(qzControlFlags, 0x36Cu);
    EXPECT_EQ(qzMaterialOrMask, 0u);
    EXPECT_EQ(qzMaterialAndMask, 0xFFFFFFFFu);
}

TEST(FlowTest, PlayerControlAndSinglePlayer) {
    struct Case {
        int n;
        std::uint8_t p1, p2;
    } disable[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 0}, {-1, 0, 0}};
    for (const Case& c : disable) {
        PlayerControlEnable(2);
        PlayerControlDisable(c.n);
        EXPECT_EQ(PlayerControlEnabled[0], c.p1) << c.n;
        EXPECT_EQ(PlayerControlEnabled[1], c.p2) << c.n;
    }
    PlayerControlEnable(7);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(PlayerControlEnabled[1], 1);

    TwoPlayerMode = 0;
    SecondPlayer = 0;
    EXPECT_EQ(IsSinglePlayer(), 1);
    SecondPlayer = 1;
    EXPECT_EQ(IsSinglePlayer(), 0);
    SecondPlayer = 0;
    TwoPlayerMode = 1;
    EXPECT_EQ(IsSinglePlayer(), 0);
    TwoPlayerMode = 0;
}

// --- The land ray cast against a land probe ---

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
