// Stage 45: its object list (stage 21's objects, its own turntable in row
// 35) and the turntable's step, angle and carry record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "src/stage_kit/sand/stg21_objects.h"
#include "src/stg45/o_so2_kaiten.h"
#include "src/stg45/stg45.h"
#include "src/world/set.h"

namespace stg45_test {

// Checks stage 45's object list and then the turntable's arithmetic, which is called as plain
// functions without tasks or a stage. The list test looks at chosen rows in full, at some others
// by name alone, and at the task level of every row. The turntable tests follow one path: a signed
// step per frame, the deck's angle from frame and step, and the record that carries a player round
// with the deck.
TEST(Stage45ObjectList, CountAndRowsByOwner) {
    ASSERT_EQ(Stage45ObjectList.count, 45u);
    struct Row {
        int index;
        const char* name;
        void (*exec)(Task*);
        std::uint8_t work;
        std::int16_t flags;
        float rangeSq;
    };
    const Row rows[] = {
        {35, "KAITEN", TurntableStart, 6, 1, 1000000.0f}, {36, "FENCE", FenceInit, 2, 1, 360000.0f},
        {37, "ASHIBA", AshibaInit, 14, 1, 360000.0f},     {38, "CHIMNEY", SandChimneyInit, 2, 1, 25000000.0f},
        {44, "TAIMATSU", TorchInit, 2, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage45ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.exec, r.exec) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.index;
    }
    const struct {
        int index;
        const char* name;
    } named[] = {{1, "RING_LINEAR"}, {8, "SWITCH"}, {12, "ITEMBOXBAL GEN"}, {30, "STOPLOCKON"}, {34, "RING"}};
    for (const auto& n : named) EXPECT_STREQ(Stage45ObjectList.rows[n.index].name, n.name);
    // The ring appears at both ends of the list, and the two rows have to share one exec.
    EXPECT_EQ(Stage45ObjectList.rows[34].exec, Stage45ObjectList.rows[0].exec);
    for (std::uint32_t i = 0; i < Stage45ObjectList.count; ++i) EXPECT_EQ(Stage45ObjectList.rows[i].level, 2) << i;
}

// The second argument picks the direction: 0 and 2 keep the step's sign and 1 turns it round. The
// angle is frame * step + rotY, so frame 3 with step 0x100 gives 0x300. A full turn is 0x10000, so
// losing the high bits of a large product does not change the direction: 0xFFFFFFFF * 0x4000 keeps
// -0x4000, a quarter turn back.
TEST(Stage45Turntable, StepAndAngleWrapWithoutOverflow) {
    EXPECT_EQ(TurntableStep(0x80, 0), 0x80);
    EXPECT_EQ(TurntableStep(0x80, 1), -0x80);
    EXPECT_EQ(TurntableStep(0x80, 2), 0x80);
    EXPECT_EQ(TurntableStep(0, 1), 0);
    const struct {
        std::uint32_t frame;
        std::int32_t step, rotY;
        std::int32_t angle;
    } cases[] = {
        {0, 0x100, 0x1234, 0x1234},
        {3, 0x100, 0, 0x300},
        {3, -0x100, 0, -0x300},
        // Products past the 32-bit range keep their low bits, as a 16-bit angle needs.
        {0x00100000u, 0x7FFF, 0, static_cast<std::int32_t>(0x7FFF00000u & 0xFFFFFFFFu)},
        {0xFFFFFFFFu, 0x4000, 0, -0x4000},
        {0xFFFFFFFFu, -0x4000, 0x10, 0x4010},
    };
    for (const auto& c : cases) EXPECT_EQ(TurntableAngle(c.frame, c.step, c.rotY), c.angle) << c.frame << " " << c.step;
}

// The move is the player's offset from the centre after the turn minus the offset before it. For a
// quarter turn (10, 0) goes to (0, -10), so the move is (-10, -10). It grows with the distance
// from the centre, which is why each player needs a fill of their own.
TEST(Stage45Turntable, CarryTurnsEachPlayersOwnOffset) {
    const struct {
        std::int32_t step;
        float dx, dz;
        float mx, mz;
    } cases[] = {
        {0, 10.0f, 5.0f, 0.0f, 0.0f},            // a still deck carries nobody
        {0x4000, 10.0f, 0.0f, -10.0f, -10.0f},   // a quarter turn: (10, 0) to (0, -10)
        {-0x4000, 10.0f, 0.0f, -10.0f, 10.0f},   // the other way: (10, 0) to (0, 10)
        {0x8000, 0.0f, 20.0f, 0.0f, -40.0f},     // half a turn: (0, 20) to (0, -20)
        {0x4000, 0.0f, 0.0f, 0.0f, 0.0f},        // at the centre nothing moves
    };
    for (const auto& c : cases) {
        TurntableCarry carry{};
        // A marker value that the fill has to leave as it is.
        carry.kept = 0x5A5A;
        TurntableCarryFill(&carry, c.step, c.dx, c.dz);
        EXPECT_EQ(carry.kept, 0x5A5A) << "the first word is not the turntable's";
        EXPECT_EQ(carry.rotation[0], 0);
        // The record's yaw has the opposite sign to the deck's step.
        EXPECT_EQ(carry.rotation[1], -c.step) << c.step;
        EXPECT_EQ(carry.rotation[2], 0);
        // The sine and cosine of a quarter or half turn are not exact in floats, so the move is
        // compared within a small tolerance.
        EXPECT_NEAR(carry.move[0], c.mx, 1e-3f) << c.step << " " << c.dx << " " << c.dz;
        EXPECT_EQ(carry.move[1], 0.0f);
        EXPECT_NEAR(carry.move[2], c.mz, 1e-3f) << c.step << " " << c.dx << " " << c.dz;
    }
}

} // namespace stg45_test
