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

#include "tests/game/land_fixture.h"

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

// --- The land ray cast against land of the test's own ---

class LandRayCastTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        GravityDirection = {0.0f, -1.0f, 0.0f};
    }
    void TearDown() override {
        GravityDirection = {0.0f, -1.0f, 0.0f};
        LandFixture::TearDown();
    }
    qzVector position_{0.0f, 10.0f, 0.0f};
    qzVector motion_{0.0f, -20.0f, 0.0f};
};

constexpr std::uint32_t kSkip = 0x2;  // land flag bit 1: left out of the sweep

TEST_F(LandRayCastTest, NothingTouchedChangesNothing) {
    Table({{Object({landtest::Floor(1, -50, 50, -50, 50)}), kSkip}});
    Refresh();
    qzAngle3 rotation{0x100, 0x200, 0x300};
    EXPECT_EQ(LandRayCast(&position_, &motion_, &rotation, 2.0f), 0);
    EXPECT_FLOAT_EQ(position_.y, 10.0f);
    EXPECT_FLOAT_EQ(motion_.y, -20.0f);
    EXPECT_EQ(rotation.x, 0x100);
}

TEST_F(LandRayCastTest, KeepsTheNearestContactAndReportsEveryKind) {
    Table({{Object({landtest::Floor(1, -50, 50, -50, 50)}), 0x1},         // ground: rests at y 3, 7 away
           {Object({landtest::WallX(1.5f, 0, 20, -10, 10)}), 0x1},       // wall: rests at x -0.5, 0.5 away
           {Object({landtest::Floor(9.8f, -50, 50, -50, 50)}), kSkip}}); // skipped, though nearer
    Refresh();
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround | kLandHitWall);
    EXPECT_NEAR(position_.x, -0.5f, 1e-4f);
    EXPECT_NEAR(position_.y, 10.0f, 1e-4f);
    EXPECT_NEAR(motion_.y, -20.0f, 1e-4f);  // the motion along the wall
    EXPECT_NEAR(motion_.x, 0.0f, 1e-4f);
}

TEST_F(LandRayCastTest, GroundAndWallFollowGravity) {
    GravityDirection = {1.0f, 0.0f, 0.0f};  // gravity along +x: a wall facing -x is ground
    Table({{Object({landtest::WallX(1.5f, 0, 20, -10, 10)}), 0x1}});
    Refresh();
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround);
}

TEST_F(LandRayCastTest, MovingLandIsSweptLikeTableLand) {
    Task* owner = TaskCreateWithWork(kTaskEntity, 1, nullptr, "lift");
    ASSERT_NE(owner, nullptr);
    LandDynamicAdd(0x1, Object({landtest::Floor(0, -20, 20, -20, 20)}, {0, 1, 0}), owner);
    Refresh();
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround);
    EXPECT_NEAR(position_.y, 3.0f, 1e-4f);
}

TEST_F(LandRayCastTest, UnderACeilingTheRotationTiltsContinuously) {
    // A ceiling through (0, 11, 0) tilted toward +z: normal (0, -c, s). The x
    // tilt is asin(0.5) = 1/12 turn or its mirror; the one nearer the current
    // x angle is taken.
    const float s = 0.5f, c = std::sqrt(0.75f), k = s / c;
    landtest::Quad ceiling = {{{-50, 11 - 50 * k, -50}, {50, 11 - 50 * k, -50}, {-50, 11 + 50 * k, 50}, {50, 11 + 50 * k, 50}}};
    Table({{Object({ceiling}), 0x1}});
    Refresh();
    struct Case {
        int x, expected;
    } cases[] = {{0, 0x1555}, {0x7000, 0x8000 - 0x1555}};
    for (const Case& q : cases) {
        qzVector position = position_, motion = motion_;
        qzAngle3 rotation{q.x, 0, 0};
        EXPECT_EQ(LandRayCast(&position, &motion, &rotation, 2.0f), kLandHitWall);
        EXPECT_NEAR(rotation.x & 0xFFFF, q.expected, 2) << q.x;
        EXPECT_EQ(rotation.z, 0);
    }
}

} // namespace
