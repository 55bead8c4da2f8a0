// The floating rock: who may break the stage's rocks and crates, and the bob
// of a rock in the updraft (a period of no frames gives no bob).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_wc_rock.h"
#include "src/core/task.h"

namespace o_wc_rock_test {

// The fixture points slot 1 of the global player tables at zeroed local records, so a test sets
// only the character and action it cares about. The hitting task leads to them through its entity:
// mode 5 with command 1 selects slot 1. The records are members, so their addresses stay valid
// until TearDown has put the tables back.
class CanBreakObjectsTest : public ::testing::Test {
protected:
    // The tables are copied before slot 1 is overwritten. The size of the saved arrays sets how
    // much is copied in both directions, so the two copies must keep using the same arrays.
    void SetUp() override {
        std::memcpy(savedWorks_, PlayerWorks, sizeof savedWorks_);
        std::memcpy(savedEntities_, PlayerEntities, sizeof savedEntities_);
        std::memset(&work_, 0, sizeof work_);
        std::memset(&player_, 0, sizeof player_);
        std::memset(&hitter_, 0, sizeof hitter_);
        std::memset(&hitterEntity_, 0, sizeof hitterEntity_);
        work_.playerIndex = 1;
        PlayerWorks[1] = &work_;
        PlayerEntities[1] = &player_;
        // A task without a parent of kind 5 names its player in byte 1.
        hitterEntity_.mode = 5;
        hitterEntity_.command = 1;
        hitter_.entity = &hitterEntity_;
    }
    void TearDown() override {
        std::memcpy(PlayerWorks, savedWorks_, sizeof savedWorks_);
        std::memcpy(PlayerEntities, savedEntities_, sizeof savedEntities_);
    }
    PlayerWork work_;
    EntityData player_;
    Task hitter_;
    EntityData hitterEntity_;

private:
    PlayerWork* savedWorks_[8];
    EntityData* savedEntities_[8];
};

// The rows bracket each limit. With action 59, characters 4, 5, 15 and 16 break things while their
// neighbours 3, 6, 14 and 17 do not. For character 4, action 59 stands alone between 58 and 60,
// and the second range runs from 71 to 78, with 70 and 79 just outside.
TEST_F(CanBreakObjectsTest, TreasureHuntersInStrikingActionsOnly) {
    struct Row {
        int character, action, expected;
    } const rows[] = {
        {4, 59, 1},  {5, 59, 1},  {15, 59, 1}, {16, 59, 1}, {3, 59, 0},  {6, 59, 0},
        {14, 59, 0}, {17, 59, 0}, {0, 59, 0},  {4, 58, 0},  {4, 60, 0},  {4, 70, 0},
        {4, 71, 1},  {4, 74, 1},  {4, 78, 1},  {4, 79, 0},  {16, 78, 1}, {16, 79, 0},
    };
    for (const Row& r : rows) {
        work_.characterId = static_cast<std::int8_t>(r.character);
        player_.action = static_cast<std::uint8_t>(r.action);
        EXPECT_EQ(CanBreakObjects(&hitter_), r.expected) << "character " << r.character << " action " << r.action;
    }
}

// Character 4 in action 59 would break a rock, so each refusal here comes from the one thing
// changed: the mode, the missing work or the null task.
TEST_F(CanBreakObjectsTest, NoPlayersTaskBreaksNothing) {
    work_.characterId = 4;
    player_.action = 59;
    hitterEntity_.mode = 9; // not a player kind
    EXPECT_EQ(CanBreakObjects(&hitter_), 0);
    // The mode goes back to 5 first, otherwise the next check would pass because of the mode and
    // say nothing about the empty slot.
    hitterEntity_.mode = 5;
    PlayerWorks[1] = nullptr;
    EXPECT_EQ(CanBreakObjects(&hitter_), 0);
    EXPECT_EQ(CanBreakObjects(nullptr), 0);
}

// The rows fit four parabolic quarters of q = 2 frames each: frame 1 gives 0.2 * (1/2)^2 = 0.05,
// and frame 3 gives 0.4 - 0.05 = 0.35. Frame 13 checks the wrap, since 13 mod 8 = 5 and it must
// equal frame 5.
TEST(CanyonRockBobTest, RiseAndFallOverFourQuarters) {
    // p2 = 1, p3 = 1: q = 2, L = 0.2, period 8.
    struct Row {
        long long n;
        float expected;
    } const rows[] = {
        {0, 0.0f}, {1, 0.05f}, {2, 0.2f}, {3, 0.35f}, {4, 0.4f}, {5, 0.35f}, {6, 0.2f}, {7, 0.05f}, {8, 0.0f}, {13, 0.35f},
    };
    for (const Row& r : rows) EXPECT_NEAR(CanyonRockBobOffset(r.n, 1.0f, 1.0f), r.expected, 1e-6f) << r.n;
}

// A p3 of -0.8 gives q = 0.2 and trunc(0.8) = 0 frames, so the rock stays still, while -0.5 gives
// q = 0.5 and a period of 2. The negative side mirrors this with -1.2 and -1.5.
TEST(CanyonRockBobTest, PeriodOfNoFramesGivesNoBob) {
    // q = p3 + 1; trunc(4 q) = 0 for q in (-0.25, 0.25): p3 in (-1.25, -0.75).
    struct Row {
        float p3;
        bool still;
    } const rows[] = {
        {-1.0f, true}, // q = 0 becomes 0.1: still trunc(0.4) = 0
        {-0.8f, true},  {-1.2f, true}, {-0.5f, false}, {-1.5f, false},
    };
    for (const Row& r : rows) {
        // One non-zero height in the twelve frames is enough to count as moving, because a bobbing
        // rock also passes through zero.
        bool moved = false;
        for (long long n = 0; n < 12; ++n) {
            const float h = CanyonRockBobOffset(n, 1.0f, r.p3);
            // Only NaN differs from itself, so this catches a division by a zero period. Without
            // it a NaN would merely count as movement, since NaN != 0 is true.
            EXPECT_TRUE(h == h) << "NaN at p3 " << r.p3;
            moved = moved || h != 0.0f;
        }
        EXPECT_EQ(moved, !r.still) << r.p3;
    }
}

} // namespace o_wc_rock_test

// --- The broken rock's pieces ---

#include "src/world/set.h"

namespace o_wc_rock_test {

// Models 1 to 8 get a lift that grows in steps from 4 to 5 and from 6 to 7. Indices 0 and 9 lie
// just outside and must give no lift.
TEST(CanyonRockPiecesTest, SmallPiecesRiseFastest) {
    struct Row {
        int model;
        float lift;
    } const rows[] = {{0, 0.0f},      {1, 0.028108f}, {4, 0.028108f}, {5, 0.053333f},
                      {6, 0.053333f}, {7, 0.12f},     {8, 0.12f},     {9, 0.0f}};
    for (const Row& r : rows) EXPECT_NEAR(CanyonRockPieceLift(r.model), r.lift, 1e-5f) << r.model;
}

// Calls the pieces' routine directly on local records. The first call checks one step of motion,
// and ninety more lead to retirement, so the rock is still live after 90 calls and retired by the
// 91st.
TEST(CanyonRockPiecesTest, PiecesDecayAndTheRockRetiresAfterNinetyOneFrames) {
    CanyonRockWork w{};
    for (int i = 0; i < kCanyonRockPieces; ++i) {
        w.pieceVel[i] = {1.0f, 0.0f, 0.0f};
        w.pieceSpin[i][0] = 1000;
    }
    EntityData e{};
    e.action = 1;
    PlacementEntry entry{};
    entry.flags = kPlacementPresent | kPlacementLoaded;
    Task task{};
    task.entity = &e;
    task.work4 = &w;
    task.setEntry = &entry;
    // Retirement shows as exec changing to TaskDelete, so exec needs a different known value at
    // the start.
    task.exec = CanyonRockExec;
    CanyonRockPiecesExec(&task);
    EXPECT_FLOAT_EQ(w.pieceVel[0].x, 0.995f);
    // The lift is added before the decay: (0 + 0.12) * 0.995. Decaying first would leave 0.12.
    EXPECT_NEAR(w.pieceVel[7].y, 0.12f * 0.995f, 1e-6f) << "the smallest model";
    EXPECT_EQ(w.pieceSpin[0][0], 995);
    // The rotation starts at zero and takes the spin after its decay, hence 995 and not 1000.
    EXPECT_EQ(w.pieceRot[0][0], 995);
    for (int frame = 1; frame <= 90; ++frame) {
        // Checked before each call, so retiring even one frame early stops the test here with the
        // frame number.
        ASSERT_EQ(task.exec, CanyonRockExec) << frame;
        CanyonRockPiecesExec(&task);
    }
    EXPECT_EQ(task.exec, TaskDelete) << "retired on the frame counted 90";
    EXPECT_EQ(entry.flags & (kPlacementPresent | kPlacementLoaded), 0);
}

} // namespace o_wc_rock_test

namespace o_wc_rock_test {

// The alpha follows trunc(255 * (90 - frame) / 45), clamped to 0..255, over a white that does not
// change. Frame 46 gives 249.3, so 0xF9; frame 67 gives 130.3, so 0x82; frame 89 gives 5.67, which
// is cut to 5 and not rounded to 6.
TEST(CanyonRockFadeTest, AlphaFallsFromFullAtFrame45ToNoneAtFrame90) {
    struct Row {
        int frame;
        std::uint32_t colour;
    } const rows[] = {
        {44, 0xFFFFFFFFu}, // before the fade the tint would be over full: clamped
        {45, 0xFFFFFFFFu}, {46, 0xF9FFFFFFu}, {67, 0x82FFFFFFu}, {89, 0x05FFFFFFu},
        {90, 0x00FFFFFFu}, {91, 0x00FFFFFFu}, // past the end: clamped at none
    };
    for (const Row& r : rows) EXPECT_EQ(CanyonRockFadeColour(r.frame), r.colour) << r.frame;
}

} // namespace o_wc_rock_test

// --- The rock's target tag ---

#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/enemy_work.h"
#include "tests/game/object/object_fixture.h"

namespace o_wc_rock_test {

class CanyonRockTagTest : public objecttest::ObjectTest {
protected:
    // Returns a rock that has already run one frame, or null if placing failed, so callers must
    // test the pointer. The low byte of rotY becomes the tag.
    Task* Rock(std::int32_t rotY) {
        Task* t = PlaceKept(CanyonRock, {10.0f, 20.0f, 30.0f}, {}, {0, rotY, 0});
        if (t) Frame();
        return t;
    }
};

// Tags 3 and 0xFE get an enemy work and are counted, while 0xFF means no tag: the entity's counter
// still holds 255 but work2 stays null. The high byte 0x12 must not leak into the tag.
TEST_F(CanyonRockTagTest, ATaggedRockIsCountedWhileItLivesAndItsHomeFollowsIt) {
    struct Row {
        std::int32_t rotY;
        bool tagged;
    } const rows[] = {{0x1203, true}, {0x12FE, true}, {0x12FF, false}};
    for (const Row& r : rows) {
        const int tag = r.rotY & 0xFF;
        // The counters are global, so each row compares with the value found before its rock was
        // placed and not with zero.
        const std::uint8_t before = EnemyTagCounters[tag];
        Task* rock = Rock(r.rotY);
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->entity->counter, tag);
        auto* enemy = static_cast<EnemyWork*>(rock->work2);
        ASSERT_EQ(enemy != nullptr, r.tagged) << tag;
        if (!r.tagged) {
            TaskDelete(rock);
            continue;
        }
        EXPECT_EQ(EnemyTagCounters[tag], before + 1) << tag;
        Frame();
        EXPECT_EQ(enemy->home.x, rock->entity->pos.x);
        EXPECT_EQ(enemy->home.y, rock->entity->pos.y) << "the bob moves the home with it";
        TaskDelete(rock);
        EXPECT_EQ(EnemyTagCounters[tag], before) << tag;
    }
}

// In both rows placing adds one and the counter ends where it began; what differs is when the one
// is taken off. With user 0 the break takes it and deletion must not take another. With user 1 the
// break leaves it and deletion takes it.
TEST_F(CanyonRockTagTest, OnlyTheFirstBreakCountsTheTarget) {
    Task* hunter = AddPlayer(0, 4, {10.0f, 20.0f, 60.0f});
    ASSERT_NE(hunter, nullptr);
    struct Row {
        std::uint8_t user; // 1: broken before a placement reset
        int countAfterBreak;
    } const rows[] = {{0, 0}, {1, 1}};
    for (const Row& r : rows) {
        const std::uint8_t before = EnemyTagCounters[7];
        Task* rock = Rock(0x1207);
        ASSERT_NE(rock, nullptr);
        ASSERT_NE(rock->setEntry, nullptr);
        // Written after Rock() has run the first frame, so only the frames that handle the break
        // see this value.
        rock->setEntry->user = r.user;
        // Character 4 in action 59 is a pair that CanBreakObjects accepts.
        hunter->entity->action = 59;
        Touch(rock, hunter);
        Frame(2); // the break, then the broken state it asked for
        ASSERT_EQ(rock->entity->action, 1) << "broken";
        EXPECT_EQ(EnemyTagCounters[7], before + r.countAfterBreak) << int(r.user);
        TaskDelete(rock);
        EXPECT_EQ(EnemyTagCounters[7], before) << int(r.user) << ": never counted down twice";
    }
}

} // namespace o_wc_rock_test

// --- The break's dust ---

#include "tests/game/task_fixture.h"

namespace o_wc_rock_test {

class CanyonRockDustTest : public tasktest::TaskTest {};

// The puffs leave in a direction taken from the matrix-stack top (the view
// while objects run), turned: a quarter turn about y on a view already turned
// a quarter puts the puff behind the origin, as a half turn on a plain view.
TEST_F(CanyonRockDustTest, TheDirectionStartsFromTheViewAndIsTurnedFromIt) {
    const qzVector origin = {1.0f, 2.0f, 3.0f};
    struct Row {
        std::int32_t viewY, turnY;
        qzVector expected; // 10.0 along the turned z
    } const rows[] = {
        {0, 0, {1.0f, 2.0f, 13.0f}},
        {0, 0x8000, {1.0f, 2.0f, -7.0f}},
        {0x4000, 0x4000, {1.0f, 2.0f, -7.0f}},
        {0x8000, 0x8000, {1.0f, 2.0f, 13.0f}},
        {0x8000, 0, {1.0f, 2.0f, -7.0f}},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(qzMtxPush());
        qzMtxIdentityTop();
        qzMtxRotYOrTop(nullptr, r.viewY);
        const qzVector q = CanyonRockDustPoint(origin, 10.0f, r.turnY, 0);
        qzMtxPop();
        EXPECT_NEAR(q.x, r.expected.x, 1e-3f) << r.viewY << " " << r.turnY;
        EXPECT_NEAR(q.y, r.expected.y, 1e-3f) << r.viewY << " " << r.turnY;
        EXPECT_NEAR(q.z, r.expected.z, 1e-3f) << r.viewY << " " << r.turnY;
    }
    // A tilt about x: the view's and the turn's add up the same way.
    ASSERT_TRUE(qzMtxPush());
    qzMtxIdentityTop();
    const qzVector plain = CanyonRockDustPoint(origin, 10.0f, 0, 0x3000);
    // Tilts the same stack top without a fresh identity, so it depends on the call above leaving
    // the top as it found it. The tilts are 0x1000 + 0x2000 = 0x3000, the angle used for the plain
    // point.
    qzMtxRotXOrTop(nullptr, 0x1000);
    const qzVector tilted = CanyonRockDustPoint(origin, 10.0f, 0, 0x2000);
    qzMtxPop();
    EXPECT_NEAR(tilted.x, plain.x, 1e-3f);
    EXPECT_NEAR(tilted.y, plain.y, 1e-3f);
    EXPECT_NEAR(tilted.z, plain.z, 1e-3f);
    // The factor is sin 67.5 degrees. The absolute value leaves the direction of the tilt open,
    // and the comparison also proves that the two points did not agree merely by ignoring the
    // tilt.
    EXPECT_NEAR(std::fabs(plain.y - 2.0f), 10.0f * 0.9238795f, 1e-3f) << "67.5 degrees off the z axis";
}

} // namespace o_wc_rock_test
