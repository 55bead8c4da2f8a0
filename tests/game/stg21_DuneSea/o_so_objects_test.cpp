// The desert's objects: the dynamite table by group (its capacity, its
// keys, a charge blown by a player), the great pillar's fall and the one
// frame its top hurts, the crate stack's saved state for all eight crates,
// the platforms' laws, the fence box and the grave's scaled shapes, and the
// chimney's burst.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_point_light.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/stg21_crate.h"
#include "src/stage_kit/sand/stg21_fire.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/stage_kit/sand/stg21_pillar.h"
#include "src/stage_kit/sand/stg21_platform.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_so_objects_test {

// Each test built on this class starts with an empty dynamite table, single-player mode and a
// cleared quake record. These are globals shared with the objects under test, so they are reset
// both before and after a test: a charge left registered by one test would otherwise keep a
// group's count above zero in the next. The mode and the frame counter are put back to their saved
// values.
class SoObjects : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        // The base is set up first here and torn down last below, so the resets run while the base
        // fixture is still in place.
        ObjectLandTest::SetUp();
        SandDynamiteTableReset();
        savedKind_ = TwoPlayerKind;
        savedFrame_ = FrameCounter;
        TwoPlayerKind = 0;
        Stage21QuakeRecord = {};
    }
    void TearDown() override {
        SandDynamiteTableReset();
        TwoPlayerKind = savedKind_;
        FrameCounter = savedFrame_;
        Stage21QuakeRecord = {};
        ObjectLandTest::TearDown();
    }
    // Searches for the very same task pointer among the first counts[type] entries of one
    // collision list. An empty list gives false. The type is used as an index without a range
    // check, so callers must pass a valid one.
    static bool InList(int type, const Task* task) {
        for (int i = 0; i < CollisionLists.counts[type]; ++i)
            if (CollisionLists.tasks[type][i] == task) return true;
        return false;
    }

private:
    // Values of TwoPlayerKind and FrameCounter as they were before the test. SetUp fills them and
    // TearDown writes them back.
    std::uint8_t savedKind_ = 0;
    std::uint32_t savedFrame_ = 0;
};

// --- Dynamite ---

TEST_F(SoObjects, TableHoldsEightyChargesAndTheNextCountsNowhere) {
    EXPECT_EQ(DynamiteCountByGroup(3), 0);
    Task* charges[81];
    // The loop variable is a reference, so the tasks land in the array and can be unregistered by
    // index later. Registration runs in array order, which makes charges[80] the one that finds
    // the table full.
    for (Task*& c : charges) {
        c = Place(NullTaskFunc, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(c, nullptr);
        SandDynamiteRegister(c, 3);
    }
    EXPECT_EQ(DynamiteCountByGroup(3), 80);
    // Registering the same placement again adds nothing.
    SandDynamiteRegister(charges[0], 3);
    EXPECT_EQ(DynamiteCountByGroup(3), 80);
    // The 81st was never entered: unregistering it frees nothing.
    SandDynamiteUnregister(charges[80]);
    EXPECT_EQ(DynamiteCountByGroup(3), 80);
    // This charge did get an entry, so the count drops from 80 to 79. That shows the unchanged
    // count just before came from the overflow and not from an unregister call that does nothing.
    SandDynamiteUnregister(charges[5]);
    EXPECT_EQ(DynamiteCountByGroup(3), 79);
    EXPECT_EQ(DynamiteCountByGroup(4), 0);
}

// The two charges sit in different groups and unregistering takes only the task, so the entry has
// to be found from the task itself. Removing the first must leave the second group's count alone.
TEST_F(SoObjects, ChargesAreKeyedByTheirOwnPlacementEntry) {
    Task* a = Place(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    Task* b = Place(NullTaskFunc, {5.0f, 0.0f, 0.0f});
    SandDynamiteRegister(a, 1);
    SandDynamiteRegister(b, 2);
    EXPECT_EQ(DynamiteCountByGroup(1), 1);
    EXPECT_EQ(DynamiteCountByGroup(2), 1);
    SandDynamiteUnregister(a);
    EXPECT_EQ(DynamiteCountByGroup(1), 0);
    EXPECT_EQ(DynamiteCountByGroup(2), 1);
    // A task without a placement entry registers nowhere.
    Task* loose = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Loose");
    // Group 2 already holds one charge, so a loose task entered by mistake would show as a count
    // of 2.
    SandDynamiteRegister(loose, 2);
    EXPECT_EQ(DynamiteCountByGroup(2), 1);
}

TEST_F(SoObjects, ChargeBlownByAPlayerUnregistersAtOnce) {
    AddPlayer(0, 0, {500.0f, 0.0f, 0.0f});
    // The rotation word 0x0205 puts the charge in group 5, as the count below shows, so the 0x0200
    // part takes no share in the group number. The second charge uses plain 6 and lands in group
    // 6.
    Task* charge = PlaceKept(DynamiteInit, {0.0f, 10.0f, 0.0f}, {}, {0x0205, 0, 0});
    // The first frame runs DynamiteInit, which enters the charge in the table and hands over to
    // SandDynamiteExec. Before it there is neither a table entry nor the later exec to test.
    Frame();
    ASSERT_EQ(charge->exec, SandDynamiteExec);
    EXPECT_EQ(DynamiteCountByGroup(5), 1);
    auto* w = static_cast<EnemyWork*>(charge->work2);
    ASSERT_NE(w, nullptr);
    // A blown charge needs both parts: the hurt flag on the entity and a player number in catcher.
    // Here it is player 0, the one added above.
    w->catcher = 0;
    charge->entity->flags |= kEntityHurt;
    // The exec is called directly and not through Frame, so exactly one step lies between setting
    // the flag and reading the table. The entry must be gone within that same step.
    SandDynamiteExec(charge);
    EXPECT_EQ(DynamiteCountByGroup(5), 0);
    // The entity's index tells the two outcomes apart: 1 once the charge is blown, 0 while it is
    // still armed.
    EXPECT_EQ(charge->entity->index, 1);
    // Hurt by nobody in particular: it stays armed.
    Task* other = PlaceKept(DynamiteInit, {50.0f, 10.0f, 0.0f}, {}, {6, 0, 0});
    Frame();
    auto* w2 = static_cast<EnemyWork*>(other->work2);
    ASSERT_NE(w2, nullptr);
    // 0xFF names no player. The hurt flag is set exactly as before, so the catcher value is what
    // makes the difference between this charge and the first.
    w2->catcher = 0xFF;
    other->entity->flags |= kEntityHurt;
    SandDynamiteExec(other);
    EXPECT_EQ(DynamiteCountByGroup(6), 1);
    EXPECT_EQ(other->entity->index, 0);
}

// The fuse spark shows only on the 640 x 480 screen and nearer than 600; the
// charge draws it in the depth-sorted pass.
TEST_F(SoObjects, FuseSparkShowsOnScreenAndNearerThanSixHundred) {
    // The rows sit on and just past each screen edge. The edges themselves, 0 and 640 across and 0
    // and 480 down, still count as on screen, while one unit beyond does not.
    struct Row {
        float x, y, depth;
        bool shown;
    } const rows[] = {
        {320.0f, 240.0f, 100.0f, true},  {320.0f, 240.0f, 599.0f, true},  {320.0f, 240.0f, 601.0f, false},
        {0.0f, 240.0f, 100.0f, true},    {-1.0f, 240.0f, 100.0f, false},  {640.0f, 240.0f, 100.0f, true},
        {641.0f, 240.0f, 100.0f, false}, {320.0f, 0.0f, 100.0f, true},    {320.0f, -1.0f, 100.0f, false},
        {320.0f, 480.0f, 100.0f, true},  {320.0f, 481.0f, 100.0f, false},
    };
    // The function takes the reciprocal of the depth, so nearer means a larger third argument:
    // 1/599 is above the limit of 1/600 and shows, 1/601 is below it and does not. Depth 600
    // itself has no row, because rounding of the reciprocal could decide it.
    for (const Row& r : rows)
        EXPECT_EQ(DynamiteSparkShown(r.x, r.y, 1.0f / r.depth), r.shown) << r.x << ", " << r.y << " at " << r.depth;
    Task* charge = PlaceKept(DynamiteInit, {0.0f, 10.0f, 0.0f}, {}, {0x0205, 0, 0});
    Frame();
    ASSERT_EQ(charge->exec, SandDynamiteExec);
    ASSERT_NE(charge->displaySorted, nullptr);
    charge->displaySorted(charge); // no camera in front of it: nothing to draw, nothing broken
}

// --- The pillar ---

TEST_F(SoObjects, GroupZeroPillarFallsWhenNoChargeOfGroupZeroRemains) {
    AddPlayer(0, 0, {800.0f, 0.0f, 0.0f});
    // A bare placement is enough as a charge here, since the pillar goes by the table's count for
    // its group and not by what the charge task does.
    Task* charge = Place(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    SandDynamiteRegister(charge, 0);
    // This group 1 charge stays registered to the end, so the later fall proves that other groups
    // do not hold the pillar up.
    Task* elsewhere = Place(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    SandDynamiteRegister(elsewhere, 1);
    // A rotation of zero gives the pillar group 0, the group of the charge registered first.
    Task* pillar = PlaceKept(PillarInit, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0}, kTaskEntity | kTaskWork3);
    Frame(3);
    EXPECT_EQ(pillar->entity->action, kPillarStanding);
    EXPECT_EQ(PillarFallFrame(pillar), 0.0f);
    SandDynamiteUnregister(charge);
    Frame(2);
    EXPECT_EQ(pillar->entity->action, kPillarFalling);
    // The saved bit is already set while the pillar is still falling. A placement reloaded in the
    // middle of the fall therefore starts as fallen, as the reload test further down shows.
    EXPECT_TRUE(pillar->setEntry->flags & kPillarFallenBit);
}

TEST_F(SoObjects, FallingTopHurtsOnOneFrameOnly) {
    // The player stands on the pillar's -z side, the direction in which it comes down. No charge
    // is registered in this test, so group 0 is empty and the fall starts without any trigger.
    AddPlayer(0, 0, {0.0f, 0.0f, -360.0f});
    Task* pillar = PlaceKept(PillarInit, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0}, kTaskEntity | kTaskWork3);
    // One frame is needed before the child can be read, because PillarInit creates the top.
    Frame();
    const Task* top = pillar->firstChild;
    ASSERT_NE(top, nullptr);
    int frames = 0;
    // A fall frame is never negative here, so -1 left in place would mean that the top was not
    // found in the list at all.
    float at = -1.0f;
    // 200 frames outlast the whole fall, as the fallen state checked after the loop confirms. The
    // count therefore covers the impact and the frames on both sides of it.
    for (int n = 0; n < 200; ++n) {
        Frame();
        // Being in collision list 4 is what counts as hurting. The fall frame is read in the same
        // pass, so it belongs to the frame in which the top was listed.
        if (InList(4, top)) {
            ++frames;
            at = PillarFallFrame(pillar);
        }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(at, kPillarImpactFrame);
    EXPECT_EQ(pillar->entity->action, kPillarFallen);
    EXPECT_EQ(PillarFallFrame(pillar), kPillarLastFrame);
    // The top lies at the impact point, along the pillar's -z.
    const qzVector lying = PillarTopLocal(kPillarLastFrame);
    // At the last frame the top has swung from straight above the base to a point one pillar
    // height away at ground level, so y is 0 and z is minus the height.
    EXPECT_NEAR(lying.z, -kPillarHeight, 1e-3f);
    EXPECT_NEAR(lying.y, 0.0f, 1e-3f);
}

TEST_F(SoObjects, PillarInTwoPlayerPlayFallsOnlyWhenItsRotationSaysSo) {
    // The mode is set before the first frame, so both pillars start under the two-player rule.
    // They see the same empty dynamite table, yet 0x10 stays standing and 0x01 falls, which means
    // an empty table alone is not enough in this mode.
    TwoPlayerKind = 1;
    Task* still = PlaceKept(PillarInit, {0.0f, 0.0f, 0.0f}, {}, {0x10, 0, 0}, kTaskEntity | kTaskWork3);
    Task* falls = PlaceKept(PillarInit, {900.0f, 0.0f, 0.0f}, {}, {0x01, 0, 0}, kTaskEntity | kTaskWork3);
    Frame(4);
    EXPECT_EQ(still->entity->action, kPillarStanding);
    EXPECT_EQ(falls->entity->action, kPillarFalling);
}

TEST_F(SoObjects, ReloadedFallenPillarStartsFallen) {
    Task* pillar = PlaceKept(PillarInit, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    // The bit has to be set before the first frame, since PillarInit runs in that frame and
    // chooses the starting state from it.
    pillar->setEntry->flags |= kPillarFallenBit;
    Frame(2);
    EXPECT_EQ(pillar->entity->action, kPillarFallen);
    EXPECT_EQ(PillarFallFrame(pillar), kPillarLastFrame);
}

// The great pillar and its top draw with the near lights placed at them: the
// gathered light's matrix is moved to the drawn object before the draw.
TEST_F(SoObjects, PillarAndTopPlaceTheirNearLights) {
    TwoPlayerKind = 1; // a pillar that never falls: its top stays straight above it
    Task* pillar = PlaceKept(PillarInit, {300.0f, 20.0f, -40.0f}, {}, {}, kTaskEntity);
    Frame();
    ASSERT_NE(pillar->display, nullptr);
    Task* top = pillar->firstChild;
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->display, nullptr);
    qzMatrix projection{};
    projection.m[0] = projection.m[5] = projection.m[10] = 1.0f;
    // An all-zero matrix is stored in the slot before each draw, so a matching number found
    // afterwards must have been written by that draw.
    const qzMatrix cleared{};
    // Looks for an exact value anywhere among the sixteen entries, so the check does not depend on
    // where the matrix keeps its translation.
    const auto holds = [](const float* m, float v) {
        for (int k = 0; k < 16; ++k)
            if (m[k] == v) return true;
        return false;
    };
    for (Task* drawn : {pillar, top}) {
        // The light table is shared, so it is emptied for each drawn object and only the one lamp
        // can be gathered.
        LightsClear();
        // The lamp's x is 310 and the pillar's is 300. Finding 300 in the matrix therefore shows
        // the object's own position and not the lamp's.
        const qzVector lamp = {310.0f, 30.0f, -40.0f};
        ASSERT_NE(LightAdd(1, &lamp, 1000.0f, nullptr, 0, &projection), nullptr);
        QXVMatrixSlotStore(&cleared, kLightMatrixIds[0]);
        drawn->display(drawn);
        const float* m = QXVMatrixSlotGet(kLightMatrixIds[0]);
        ASSERT_NE(m, nullptr);
        // Only x and z are compared. The top stands straight above the pillar and shares both,
        // while its height differs.
        EXPECT_TRUE(holds(m, 300.0f) && holds(m, -40.0f)) << (drawn == pillar ? "pillar" : "top");
    }
    // The lamp would otherwise stay in the global table for whichever test runs next.
    LightsClear();
}

TEST(SoPillarDebris, PiecesFallAndDieAtTheirLife) {
    PillarPiece p{};
    p.alive = 1;
    p.life = kPillarPieceLife;
    p.velocity = {1.0f, 0.0f, 0.0f};
    p.spin[0] = 1000;
    // With a life of L, the first L - 1 steps report the piece as alive. The next one returns
    // false and clears the alive mark, so the caller can tell the last step from its return value.
    for (int n = 1; n < kPillarPieceLife; ++n) ASSERT_TRUE(PillarPieceStep(p)) << n;
    EXPECT_FALSE(PillarPieceStep(p));
    EXPECT_EQ(p.alive, 0u);
    EXPECT_LT(p.position.y, 0.0f);
    // Each step multiplies the sideways speed by 0.98, so a start of 1 ends near 0.403 after 45
    // steps. The 45 is written out here, so a different piece life needs a different exponent.
    EXPECT_NEAR(p.velocity.x, std::pow(0.98f, 45.0f), 1e-4f);
}

// --- Crate stacks ---

TEST(SoCrateStack, CountFromTheThirdParameter) {
    // The count is the whole part of the parameter, taken modulo 8, plus one. For example 7.9
    // becomes 7 and gives 8 crates, 8.0 wraps to 0 and gives 1, and 15.0 wraps to 7 and gives 8
    // again.
    struct Row {
        float p3;
        int count;
    } const rows[] = {{0.0f, 1}, {0.9f, 1}, {1.0f, 2}, {7.0f, 8}, {7.9f, 8}, {8.0f, 1}, {15.0f, 8}};
    for (const Row& r : rows) EXPECT_EQ(CrateStackCount(r.p3), r.count) << r.p3;
}

TEST(SoCrateStack, HeightsAboveDestroyedCrates) {
    float h[kCrateStackMax];
    // Each crate has two bits in the saved word, crate i at bits 2i and 2i + 1, so 3 << 10 marks
    // crate 5 as destroyed. An intact crate lifts the next one by 70 and a destroyed one by only
    // 15: crate 5 rests at 100 + 5 x 70 = 450 and crate 6 at 465.
    CrateStackHeights(static_cast<std::uint16_t>(3u << 10), 8, 100.0f, h);
    const float want[kCrateStackMax] = {100, 170, 240, 310, 380, 450, 465, 535};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(h[i], want[i]) << i;
    // One bit of a crate is a hit, not a destruction.
    CrateStackHeights(static_cast<std::uint16_t>(1u << 10), 8, 0.0f, h);
    // From a base of 0, six intact crates give 6 x 70 = 420. If the single bit counted as
    // destruction the height would be 365.
    EXPECT_EQ(h[6], 420.0f);
}

TEST_F(SoObjects, StackReloadedWithCrateFiveDestroyedRebuildsAboveIt) {
    Task* stack = PlaceKept(CrateStackInit, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 7.0f});
    // The saved word must be in place before the first frame, because the stack is built from it
    // there. The third parameter of 7 gives all eight crates.
    stack->setEntry->userWide = static_cast<std::uint16_t>(3u << 10);
    Frame(2);
    Task* six = CrateOf(stack, 6);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->entity->pos.y, 465.0f);
    EXPECT_EQ(CrateOf(stack, 5)->entity->pos.y, 450.0f);
    // A destroyed crate still has its task and its place in the stack. Only its destroyed mark is
    // set, so CrateOf finds it like the others.
    const auto* five = static_cast<const CrateWork*>(CrateOf(stack, 5)->work2);
    EXPECT_EQ(five->destroyed, 1);
    // Breaking the top crate is kept for the next placement.
    static_cast<CrateWork*>(CrateOf(stack, 7)->work2)->destroyed = 1;
    Frame();
    // The word now holds both pairs: crate 5 from the reload and crate 7 at bits 14 and 15. Eight
    // crates of two bits fill the 16-bit word exactly.
    EXPECT_EQ(stack->setEntry->userWide, static_cast<std::uint16_t>(3u << 10 | 3u << 14));
}

TEST(SoCrateTint, CalmUntilHitThenPulses) {
    CrateWork w{};
    w.colour = 0xFFFFFFFFu;
    // With no hits the step leaves the state at 0, so the pulse cannot begin until hits is raised
    // below.
    CrateTintStep(&w);
    EXPECT_EQ(w.tintState, 0);
    w.hits = 1;
    CrateTintStep(&w);
    EXPECT_EQ(w.tintState, 1);
    // Rising over about 20 frames to the pale colour, falling over about 30 to
    // the red, rising again over 20 back to the pale one.
    struct Leg {
        int state, next, frames;
        std::uint32_t colour;
    } const legs[] = {{1, 2, 20, 0xFFF0C0C0u}, {2, 3, 30, 0xFFE08080u}, {3, 2, 20, 0xFFF0C0C0u}};
    // The legs share one record and must run in this order, since each starts from the state and
    // colour the previous one ended with. The first rises from state 1, and after that states 2
    // and 3 alternate.
    for (const Leg& leg : legs) {
        int n = 0;
        std::uint32_t mid = 0;
        // The limit of 100 calls ends the loop if the state never changes, so a stuck tint shows
        // up as a failed check and not as a hang.
        while (w.tintState == leg.state && n < 100) {
            CrateTintStep(&w);
            // The colour is sampled halfway, at call 10 of 20 or 15 of 30. A tint that jumped
            // straight to its target would already show the final colour there.
            if (++n == leg.frames / 2) mid = w.colour;
        }
        EXPECT_EQ(w.tintState, leg.next) << leg.state;
        EXPECT_GE(n, leg.frames) << leg.state;
        EXPECT_LE(n, leg.frames + 1) << leg.state;
        EXPECT_EQ(w.colour, leg.colour) << leg.state;
        EXPECT_NE(mid, leg.colour) << "halfway is between the colours, state " << leg.state;
    }
}

// --- Platforms ---

TEST(SoAshiba, SwingAndBobLaws) {
    // The low byte of rotY gives the phase, scaled by 256: 0x40 becomes 0x4000, a quarter turn,
    // and 0x80 half a turn. A rotY of 0x4000 has phase 0 and turns the heading instead. In the
    // last row 0x100 frames give an angle of 0x1000, which is 22.5 degrees, so a swing of 10
    // becomes 9.2388.
    struct Row {
        std::int32_t rotX, rotY;
        std::uint32_t f;
        float swing, bob;
        qzVector want;
    } const rows[] = {
        // k1 = 0: a constant offset along the heading (heading 0: +z), A cos(p).
        {0x0000, 0x0000, 777, 10.0f, 0.0f, {0.0f, 0.0f, 10.0f}},
        {0x0000, 0x0040, 777, 10.0f, 0.0f, {0.0f, 0.0f, 0.0f}}, // p a quarter turn: cos = 0
        // k2 = 0: rests at (cos(p) - 1) B; p = 0x80 x 256 is half a turn.
        {0x0000, 0x0080, 5, 0.0f, 4.0f, {0.0f, -8.0f, 0.0f}},
        // Heading a quarter turn: the swing runs along +x.
        {0x0000, 0x4000, 3, 6.0f, 0.0f, {6.0f, 0.0f, 0.0f}},
        // k1 = 1 at f = 0x100 frames: w1 f = 0x1000 (cos = 0.9239).
        {0x0001, 0x0000, 0x100, 10.0f, 0.0f, {0.0f, 0.0f, 9.2388f}},
    };
    for (const Row& r : rows) {
        const qzVector o = AshibaOffset(r.f, r.rotX, r.rotY, r.swing, r.bob);
        EXPECT_NEAR(o.x, r.want.x, 1e-3f) << r.rotX << " " << r.rotY;
        EXPECT_NEAR(o.y, r.want.y, 1e-3f) << r.rotX << " " << r.rotY;
        EXPECT_NEAR(o.z, r.want.z, 1e-3f) << r.rotX << " " << r.rotY;
    }
}

// The variant is the low byte modulo 6: 5 stays 5, 6 wraps to 0 and 0xFF, which is 255, gives 3.
// Bit 0x100 is separate and only turns the model, so 0x103 and 0x003 share variant 3. Variants 0
// and 3 share land 0, and variant 5 uses land 2.
TEST(SoAshiba, Variants) {
    struct Row {
        std::int32_t rotZ;
        int variant, land;
        bool turned;
    } const rows[] = {{0x103, 3, 0, true}, {0x003, 3, 0, false}, {0x005, 5, 2, false}, {0x006, 0, 0, false},
                      {0x1FF, 3, 0, true}};
    for (const Row& r : rows) {
        EXPECT_EQ(AshibaVariant(r.rotZ), r.variant) << r.rotZ;
        EXPECT_EQ(AshibaLandIndex(AshibaVariant(r.rotZ)), r.land) << r.rotZ;
        EXPECT_EQ(AshibaModelTurned(r.rotZ), r.turned) << r.rotZ;
    }
}

// A second argument of 1 reverses the speed, while 0 and 2 leave it as it is. The angle is frames
// times speed plus the start angle: 10 x 0x100 + 0x20 = 0xA20. With speed 0 the table keeps its
// start angle.
TEST(SoKaiten, SpeedAndAngle) {
    EXPECT_EQ(KaitenSpeed(0x100, 0), 0x100);
    EXPECT_EQ(KaitenSpeed(0x100, 1), -0x100);
    EXPECT_EQ(KaitenSpeed(0x100, 2), 0x100);
    EXPECT_EQ(KaitenAngle(10, 0x100, 0x20), 0xA20);
    EXPECT_EQ(KaitenAngle(10, 0, 0x20), 0x20);
}

TEST_F(SoObjects, KaitenCarriesRidersAboutItsCentre) {
    // The second table has speed 0, so the same formulas are also checked for a table that carries
    // its riders nowhere.
    const std::int32_t speeds[] = {0x100, 0};
    Task* player = AddPlayer(0, 0, {1100.0f, 50.0f, 200.0f});
    Task* tables[2];
    for (int i = 0; i < 2; ++i)
        tables[i] = PlaceKept(KaitenInit, {1000.0f, 0.0f, 200.0f}, {}, {speeds[i], 0, 0}, kTaskEntity | kTaskWork3);
    Frame();
    for (int i = 0; i < 2; ++i) {
        const std::int32_t w = speeds[i];
        ASSERT_EQ(tables[i]->exec, KaitenExec) << w;
        // The rider is put back 100 units from the centre along +x before each exec, because the
        // expected displacement is worked out from exactly that spot.
        player->entity->pos = {1100.0f, 50.0f, 200.0f};
        KaitenExec(tables[i]);
        const auto* ride = static_cast<const TaskWork3*>(tables[i]->work3);
        // A half turn is 32768 angle units. A speed of 0x100 is about 0.0245 radians per frame,
        // which moves the rider by about -0.030 in x and -2.454 in z.
        const float a = static_cast<float>(w) * 3.14159265f / 32768.0f;
        for (int p = 0; p < 2; ++p) {
            // Each player has seven words, so player 1 starts at word 7. Words 4 to 6 hold the
            // displacement in x, y and z, and word 2 the turn about the vertical axis, which has
            // the opposite sign to the table's speed.
            const TaskWord* rec = ride->w + 7 * p;
            EXPECT_NEAR(rec[4].f, 100.0f * (std::cos(a) - 1.0f), 1e-3f) << w << " player " << p;
            EXPECT_EQ(rec[5].f, 0.0f);
            EXPECT_NEAR(rec[6].f, -100.0f * std::sin(a), 1e-3f) << w << " player " << p;
            EXPECT_EQ(rec[2].i, -w) << "player " << p;
            EXPECT_EQ(rec[1].i, 0);
        }
    }
}

// The fire bowls' and the turntable's additive flames leave the material
// blending normally and the chunk drawer's blend mark (8) set, so the next
// model sets its own blend instead of drawing additively.
TEST_F(SoObjects, FlamesLeaveNormalBlendingMarkedChanged) {
    Task* fire = PlaceKept(Fire3Init, {0.0f, 0.0f, 0.0f});
    Task* table = PlaceKept(KaitenInit, {500.0f, 0.0f, 0.0f}, {}, {0x100, 0, 0}, kTaskEntity | kTaskWork3);
    Frame();
    ASSERT_NE(fire->displaySorted, nullptr);
    ASSERT_NE(table->display, nullptr);
    qzMaterialState material{};
    qzMaterialState* const savedMaterial = qzCurrentMaterial;
    const std::uint32_t savedDirty = qzChunkDrawState.dirty, w0 = RenderStateWords[0];
    // The global now points at a local variable and must be put back before the test returns. The
    // checks that can leave the test early stand above this line and those in the loop do not stop
    // it, so the restore at the end is reached.
    qzCurrentMaterial = &material;
    const struct {
        const char* name;
        Task* task;
        TaskFunc draw;
    } rows[] = {{"FIRE3", fire, FireFlameDraw}, {"KAITEN", table, table->display}};
    for (const auto& r : rows) {
        // Both words are preset again for each row, so the second flame cannot pass on what the
        // first one left. The result keeps the low part 0x55 of the attribute, and the dirty word
        // goes from 1 to 9, which shows that mark 8 is added without losing the one already there.
        material.attr = 0x10000055u;
        qzChunkDrawState.dirty = 0x1u;
        r.draw(r.task);
        EXPECT_EQ(material.attr, 0x94000055u) << r.name;
        EXPECT_EQ(qzChunkDrawState.dirty, 0x9u) << r.name;
        EXPECT_EQ(RenderStateWords[0], 0x2500u) << r.name;
    }
    qzCurrentMaterial = savedMaterial;
    qzChunkDrawState.dirty = savedDirty;
    RenderStateWords[0] = w0;
}

// --- Fences and graves ---

TEST(SoFence, BoxCoversTheDrawnRow) {
    // The sign of n gives the direction of the row and its size the number of segments, 50 apart
    // with the first at 0. Zero counts as one segment. For n = -3 the last segment is at -100, so
    // the box has its centre at -50 and a half length of 75, reaching from -125 to 25.
    struct Row {
        int n;
        float centre, half;
        float lastSegment;
    } const rows[] = {
        {3, 50.0f, 75.0f, 100.0f},  {2, 25.0f, 50.0f, 50.0f},  {1, 0.0f, 25.0f, 0.0f}, {0, 0.0f, 25.0f, 0.0f},
        {-1, 0.0f, 25.0f, 0.0f},    {-2, -25.0f, 50.0f, -50.0f}, {-3, -50.0f, 75.0f, -100.0f},
    };
    for (const Row& r : rows) {
        const FenceBox box = FenceBoxOf(r.n);
        EXPECT_EQ(box.centreX, r.centre) << r.n;
        EXPECT_EQ(box.halfLength, r.half) << r.n;
        const int count = FenceSegmentCount(r.n);
        EXPECT_EQ(FenceSegmentX(r.n, count - 1), r.lastSegment) << r.n;
        // The box reaches half a segment beyond both ends of the row.
        const float lo = std::fmin(0.0f, r.lastSegment) - 25.0f, hi = std::fmax(0.0f, r.lastSegment) + 25.0f;
        EXPECT_EQ(box.centreX - box.halfLength, lo) << r.n;
        EXPECT_EQ(box.centreX + box.halfLength, hi) << r.n;
    }
    EXPECT_EQ(FenceSegmentX(3, 1), 50.0f);
}

TEST_F(SoObjects, GraveShapesScaleWithTheFirstParameter) {
    Task* grave = PlaceKept(GraveInit, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    Frame();
    const CollisionInfo* c = grave->entity->colli;
    ASSERT_NE(c, nullptr);
    // The count stops the test if it is wrong, because shapes up to index 6 are read below.
    ASSERT_EQ(c->shapeCount, 7);
    EXPECT_EQ(c->shapes[0].centre.y, 55.0f);
    EXPECT_EQ(c->shapes[0].c, 100.0f);
    EXPECT_EQ(c->shapes[1].centre.x, 40.0f);
    EXPECT_EQ(c->shapes[1].centre.y, 135.0f);
    EXPECT_EQ(c->shapes[1].centre.z, 90.0f);
    EXPECT_EQ(c->shapes[1].a, 10.0f);
    // Shape 6 mirrors shape 1 in both x and z, so the two checks cover opposite corners of the
    // grave.
    EXPECT_EQ(c->shapes[6].centre.x, -40.0f);
    EXPECT_EQ(c->shapes[6].centre.z, -90.0f);
}

TEST_F(SoObjects, FenceOfThreeHasItsBoxOnTheRow) {
    // The second parameter carries the segment count. With 3, the collision shape must match the n
    // = 3 row of the box table above: centre 50 and half length 75.
    Task* fence = PlaceKept(FenceInit, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
    Frame();
    const CollisionInfo* c = fence->entity->colli;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->shapes[0].centre.x, 50.0f);
    EXPECT_EQ(c->shapes[0].a, 75.0f);
}

// --- Chimneys ---

TEST_F(SoObjects, ChimneyBurnsTwentyFrames) {
    Task* chimney = PlaceKept(SandChimneyInit, {0.0f, 0.0f, 0.0f});
    Frame();
    // The burst is started by hand, by setting the action and clearing its counter, so no hit on
    // the chimney is needed.
    chimney->entity->action = 1;
    chimney->spare1.i = 0;
    int burning = 0;
    // The loop drives the global frame counter itself, since the chimney counts on even frames
    // only. Starting at 0, the tenth even frame is 18, so frames 0 to 18 make 19 calls. The limit
    // of 100 ends the loop if the burst never stops.
    for (FrameCounter = 0; chimney->entity->action == 1 && FrameCounter < 100; ++FrameCounter) {
        ++burning;
        SandChimneyExec(chimney);
    }
    EXPECT_EQ(burning, 19); // the tenth count on the even frame 18 ends it
    // The counter is back at zero when the burst ends, ready for another one.
    EXPECT_EQ(chimney->spare1.i, 0);
}

} // namespace o_so_objects_test
