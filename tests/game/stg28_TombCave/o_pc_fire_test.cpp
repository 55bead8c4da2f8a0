// Stage 28's burning fittings: their collision shapes by size, the crackle
// points turned by the yaw and heard by player 1 only, the awning's flames
// five pictures apart, the flame counter's wrap, the land's reach and its
// record (none when the pool is exhausted, the fitting still burning).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/model/qz_object.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_fire.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_fire_test {

// Checks the burning fittings from their pure helpers up to running tasks. The first tests ask for
// shapes, sound points, flame pictures and land reach by kind and size, with no task involved. The
// PcFireTest cases then run a fitting's init once, which hands over to PcFireExec, and look at the
// voices, the flame counter in spare1, the land in work4 and flag 0x100. They rely on a private
// sound state and a land template that the fixture sets up for each test.
TEST(PcFireShapes, SizesFollowThePlacementParameters) {
    struct Row {
        int kind;
        float p1, p2;
        int count, index;
        std::uint8_t shapeKind, contact, damage;
        std::uint32_t flags;
        float x, y, a, b;
        std::int32_t turn;
    };
    // Sizes grow by 1 plus the parameter. For the pot's capsule p1 = 1 doubles a from 20 to 40,
    // while p2 = 1 doubles the height from 55 to 110 and b from 25 to 50. The capsule rows share
    // contact 0x70, damage 0x22 and flags 0x400; the cylinder rows share damage 0x0C and flags
    // 0x2000, with a contact that differs by kind.
    const Row rows[] = {
        {kPcSneakHead, 0.0f, 0.0f, 2, 1, kShapeCapsule, 0x70, 0x22, 0x400, 68.5973f, 12.7058f, 4.0f, 13.0f, 0},
        {kPcAwning, 0.0f, 0.0f, 3, 0, kShapeCapsule, 0x70, 0x22, 0x400, 0.0f, 16.2601f, 3.5f, 5.0f, 0},
        {kPcAwning, 0.0f, 0.0f, 3, 2, kShapeCapsule, 0x70, 0x22, 0x400, 20.3932f, 17.2136f, 3.0f, 3.0f, 0},
        {kPcSnakeDish, 0.0f, 0.0f, 10, 9, kShapeCylinder, 0x77, 0x0C, 0x2000, -89.8929f, -286.273f, 15.0f, 250.0f, 0},
        {kPcSnakeDish, 0.0f, 0.0f, 10, 5, kShapeOrientedCylinder, 0x77, 0x0C, 0x2000, -129.7395f, 69.4049f, 12.0f, 43.25f, -0x227D},
        // Twice the size: the fire, the bowl and the coils, no legs.
        {kPcSnakeDish2, 1.0f, 0.0f, 8, 0, kShapeCapsule, 0x70, 0x22, 0x400, 0.0f, 217.3276f, 50.0f, 60.0f, 0},
        {kPcSnakeDish2, 1.0f, 0.0f, 8, 2, kShapeOrientedCylinder, 0x77, 0x0C, 0x2000, 146.5286f, 181.4664f, 24.0f, 63.0f, -0x33E8},
        {kPcSnakeDish2, 0.0f, 0.0f, 8, 7, kShapeOrientedCylinder, 0x77, 0x0C, 0x2000, -124.1292f, -0.3042f, 12.0f, 53.0f, 0x1ACF},
        // Twice as wide, as high as ever.
        {kPcFirePot, 1.0f, 0.0f, 2, 0, kShapeCapsule, 0x70, 0x22, 0x400, 0.0f, 55.0f, 40.0f, 25.0f, 0},
        {kPcFirePot, 1.0f, 0.0f, 2, 1, kShapeCylinder, 0xFF, 0x0C, 0x2000, 0.0f, 10.0f, 60.0f, 10.0f, 0},
        {kPcFirePot, 0.0f, 1.0f, 2, 0, kShapeCapsule, 0x70, 0x22, 0x400, 0.0f, 110.0f, 20.0f, 50.0f, 0},
        // The cup's flame keeps its height whatever the size.
        {kPcTorchCup, 1.0f, 0.0f, 2, 0, kShapeCapsule, 0x70, 0x22, 0x400, 0.0f, 130.0f, 50.0f, 35.0f, 0},
        {kPcTorchCup, 1.0f, 0.0f, 2, 1, kShapeCylinder, 0xFF, 0x0C, 0x2000, 0.0f, 30.0f, 60.0f, 30.0f, 0},
    };
    for (const Row& r : rows) {
        // Ten slots are needed because the snake dish fills ten, the largest count in the table.
        CollisionShape s[10];
        const auto where = ::testing::Message() << "kind " << r.kind << " p " << r.p1 << "/" << r.p2 << " shape " << r.index;
        // The count is asserted before the indexed shape is read, since slots past the count hold
        // nothing defined.
        ASSERT_EQ(PcFireShapes(r.kind, r.p1, r.p2, s), r.count) << where;
        const CollisionShape& k = s[r.index];
        EXPECT_EQ(k.kind, r.shapeKind) << where;
        EXPECT_EQ(k.contact, r.contact) << where;
        EXPECT_EQ(k.damage, r.damage) << where;
        EXPECT_EQ(k.flags, r.flags) << where;
        EXPECT_NEAR(k.centre.x, r.x, 1e-3f) << where;
        EXPECT_NEAR(k.centre.y, r.y, 1e-3f) << where;
        EXPECT_FLOAT_EQ(k.a, r.a) << where;
        EXPECT_FLOAT_EQ(k.b, r.b) << where;
        EXPECT_EQ(k.angZ, r.turn) << where;
    }
}

TEST(PcFireSound, PointsTurnWithTheYawAndGrowWithTheSize) {
    struct Row {
        int kind;
        std::int32_t yaw;
        float p1, p2;
        int point;
        qzVector at; // the fitting stands at (10, 0, 0)
    };
    // The awning's point lies 20 up and 20 along z, so a quarter turn (0x4000) moves it to x = 10
    // + 20 = 30. The head has two points 70 to either side, at 80 and -60, and a half turn swaps
    // them. Height follows the size for some kinds: the cup at p1 = 0.5 gives 75 x 1.5 = 112.5,
    // but the first dish stays at 110.
    const Row rows[] = {
        {kPcAwning, 0x4000, 0.0f, 0.0f, 0, {30.0f, 20.0f, 0.0f}},
        {kPcAwning, 0, 0.0f, 0.0f, 0, {10.0f, 20.0f, 20.0f}},
        {kPcSneakHead, 0, 0.0f, 0.0f, 0, {80.0f, 15.0f, 0.0f}},
        {kPcSneakHead, 0, 0.0f, 0.0f, 1, {-60.0f, 15.0f, 0.0f}},
        {kPcSneakHead, 0x8000, 0.0f, 0.0f, 0, {-60.0f, 15.0f, 0.0f}},
        {kPcSnakeDish, 0, 1.0f, 0.0f, 0, {10.0f, 110.0f, 0.0f}},
        {kPcSnakeDish2, 0, 1.0f, 0.0f, 0, {10.0f, 220.0f, 0.0f}},
        {kPcFirePot, 0, 1.0f, 1.0f, 0, {10.0f, 16.0f, 0.0f}},
        {kPcTorchCup, 0, 0.5f, 0.0f, 0, {10.0f, 112.5f, 0.0f}},
    };
    for (const Row& r : rows) {
        EntityData e{};
        e.pos = {10.0f, 0.0f, 0.0f};
        e.rot.y = r.yaw;
        // The entity's scale carries the raw placement parameters; the 1 is added inside the
        // helpers.
        e.scale = {r.p1, r.p2, 0.0f};
        qzVector p[2];
        const int n = PcFireSoundPoints(r.kind, &e, p);
        ASSERT_LT(r.point, n) << r.kind;
        EXPECT_NEAR(p[r.point].x, r.at.x, 1e-3f) << r.kind << " yaw " << r.yaw;
        EXPECT_NEAR(p[r.point].y, r.at.y, 1e-3f) << r.kind << " yaw " << r.yaw;
        EXPECT_NEAR(p[r.point].z, r.at.z, 1e-3f) << r.kind << " yaw " << r.yaw;
    }
    EXPECT_EQ(PcFireSoundRange(kPcSnakeDish), 120.0f);
    EXPECT_EQ(PcFireSoundRange(kPcFirePot), 100.0f);
}

TEST(PcFireFlames, AwningFlamesRunFivePicturesApart) {
    struct Row {
        int kind, flame, counter, picture;
    };
    // An awning's picture is (counter + 5 x flame) mod 16: flame 2 at counter 12 gives 22 mod 16 =
    // 6, and at counter 6 it wraps to 0. The head's second flame has no offset and shows the
    // counter itself.
    const Row rows[] = {{kPcAwning, 0, 12, 12}, {kPcAwning, 1, 12, 1}, {kPcAwning, 2, 12, 6},
                        {kPcAwning, 1, 10, 15}, {kPcAwning, 2, 5, 15},  {kPcAwning, 2, 6, 0},
                        {kPcSneakHead, 1, 7, 7}, {kPcSnakeDish, 0, 15, 15}};
    for (const Row& r : rows)
        EXPECT_EQ(PcFlamePicture(r.kind, r.flame, r.counter), r.picture) << r.kind << "/" << r.flame << "/" << r.counter;
}

TEST(PcFireLand, ReachByKindAndSize) {
    struct Row {
        int kind;
        float p1, p2, reach;
    };
    // The pot reaches 70.58 times its larger factor plus 10, so p2 = 2 gives 3 x 70.58 + 10 =
    // 221.74. The head stays at 310 even with p1 = 3, and the kinds with a reach of 0 are the dish
    // and the cup.
    const Row rows[] = {{kPcFirePot, 1.0f, 0.0f, 151.16f}, {kPcFirePot, 0.0f, 2.0f, 221.74f}, {kPcFirePot, 0.0f, 0.0f, 80.58f},
                        {kPcSneakHead, 3.0f, 0.0f, 310.0f}, {kPcAwning, 0.0f, 0.0f, 310.0f},  {kPcSnakeDish, 0.0f, 0.0f, 0.0f},
                        {kPcTorchCup, 1.0f, 0.0f, 0.0f}};
    for (const Row& r : rows) {
        EntityData e{};
        e.scale = {r.p1, r.p2, 0.0f};
        EXPECT_NEAR(PcFireLandReach(r.kind, &e), r.reach, 1e-3f) << r.kind << " " << r.p1 << "/" << r.p2;
    }
}

// The table is constant but points at these entries, which SetUp fills again for each test.
SeBankEntry g_pcFireEntries[8];
const SeBankTable g_pcFireTable = {8, {0, 0, 0}, g_pcFireEntries};

class PcFireTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedSe_ = SeState;
        for (int i = 0; i < 8; ++i) g_pcFireEntries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        se_ = new SeStateRecord{};
        // The fresh state is installed before the voices are reset and the table is hooked in, so
        // that the saved state is not touched.
        SeState = se_;
        SeVoicesReset();
        SeState->tables[5] = &g_pcFireTable;
        std::memset(&template_, 0, sizeof template_);
        auto* node = reinterpret_cast<qzObject*>(template_.node);
        node->evalFlags = 0x17;
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    }
    void TearDown() override {
        // Tasks go first, while the private sound state and the land pool still exist for their
        // destructors; after that the saved state returns and the private one is freed.
        TaskDeleteAll();
        for (qzObject* o : taken_) LandDynamicFree(o);
        SeState = savedSe_;
        delete se_;
        ObjectLandTest::TearDown();
    }
    static bool Sounding(const void* owner) {
        // A negative result means no voice was found, so it is ruled out before it can index the
        // voices.
        const int v = SeFindVoice(owner, 5);
        return v >= 0 && SeState->voices[v].timer != 0;
    }
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
    LandObjectRecord template_{};
    std::vector<qzObject*> taken_;
};

TEST_F(PcFireTest, CrackleOnlyForPlayerOneWithinRange) {
    struct Row {
        int player;
        float distance; // from the dish's sound point (0, 110, 0)
        bool heard;
    };
    // The dish is heard up to 120, so 119 and 121 sit on either side of the edge. In the last row
    // the second player stands well within range but the first is 5000 away, and the dish stays
    // silent.
    const Row rows[] = {{0, 119.0f, true}, {0, 121.0f, false}, {1, 10.0f, false}};
    for (const Row& r : rows) {
        SeVoicesReset();
        Task* p = AddPlayer(r.player, 0, {r.distance, 110.0f, 0.0f});
        if (r.player == 1) AddPlayer(0, 0, {5000.0f, 0.0f, 0.0f});
        Task* dish = PlaceKept(PcSnakeDishInit, {0.0f, 0.0f, 0.0f});
        // The first run is the init and the second is the one that can start the crackle.
        dish->exec(dish);
        ASSERT_EQ(dish->exec, PcFireExec);
        dish->exec(dish);
        EXPECT_EQ(Sounding(dish), r.heard) << r.player << " at " << r.distance;
        (void)p;
        // Without this the players and the dish of one row would still be there in the next.
        TaskDeleteAll();
    }
}

TEST_F(PcFireTest, BothHeadsCrackleUnderTheirOwnOwners) {
    AddPlayer(0, 0, {0.0f, 15.0f, 0.0f}); // 70 from each point
    Task* head = PlaceKept(PcSneakHeadInit, {0.0f, 0.0f, 0.0f});
    head->exec(head);
    head->exec(head);
    EXPECT_TRUE(Sounding(head));
    // One task sounds from two points, so the second voice needs an owner of its own: the task's
    // address plus one byte. Here it serves as a key to look the voice up, and a change to either
    // key would make the two heads share or lose a voice.
    EXPECT_TRUE(Sounding(reinterpret_cast<const char*>(head) + 1));
}

TEST_F(PcFireTest, FlameCounterWrapsAfterFifteen) {
    Task* cup = PlaceKept(PcTorchCupInit, {0.0f, 0.0f, 0.0f});
    cup->exec(cup);
    ASSERT_EQ(cup->exec, PcFireExec);
    // The counter's starting value is not fixed, so its range 0 to 15 is checked first; the test
    // then sets 14 to reach the wrap in two runs.
    const std::int32_t start = cup->spare1.i;
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 16);
    cup->spare1.i = 14;
    cup->exec(cup);
    EXPECT_EQ(cup->spare1.i, 15);
    cup->exec(cup);
    EXPECT_EQ(cup->spare1.i, 0);
}

TEST_F(PcFireTest, PotLandIsScaledTurnedAndActiveWithinReach) {
    Task* player = AddPlayer(0, 0, {151.0f, 0.0f, 0.0f}); // reach 2 x 70.58 + 10 = 151.16
    Task* pot = PlaceKept(PcFirePotInit, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0x100, 0x1234, 0x200});
    pot->exec(pot);
    ASSERT_EQ(pot->exec, PcFireExec);
    // The init drops the x and z turns and keeps the yaw, which is why the land below is turned by
    // 0x1234 about y alone.
    EXPECT_EQ(pot->entity->rot.x, 0);
    EXPECT_EQ(pot->entity->rot.z, 0);
    qzObject* land = PcFireLandAdd(pot, kPcFirePot, &template_);
    ASSERT_NE(land, nullptr);
    // A scaled land loses all three low bits of 0x17. The head's land, which is not scaled, keeps
    // 0x4.
    EXPECT_EQ(land->evalFlags, 0x10u);
    // Width and depth both follow p1 and height follows p2, so the parameters {1, 0} give 2, 1, 2.
    EXPECT_EQ(land->scl[0], 2.0f);
    EXPECT_EQ(land->scl[1], 1.0f);
    EXPECT_EQ(land->scl[2], 2.0f);
    EXPECT_EQ(land->ang[0], 0);
    EXPECT_EQ(land->ang[1], 0x1234);
    EXPECT_EQ(land->ang[2], 0);
    pot->exec(pot);
    EXPECT_EQ(pot->entity->flags & 0x100, 0x100);
    // Just beyond 151.16, so the flag set by the run before has to be cleared.
    player->entity->pos.x = 151.3f;
    pot->exec(pot);
    EXPECT_EQ(pot->entity->flags & 0x100, 0);
}

TEST_F(PcFireTest, HeadLandKeepsItsScaleAndClearsTwoBits) {
    // Both parameters are 1, which would double a pot; the head's land must still come out at
    // scale 1.
    Task* head = PlaceKept(PcSneakHeadInit, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0, 0x4000, 0});
    head->exec(head);
    qzObject* land = PcFireLandAdd(head, kPcSneakHead, &template_);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->evalFlags, 0x14u);
    EXPECT_EQ(land->scl[0], 1.0f);
    EXPECT_EQ(land->scl[1], 1.0f);
    EXPECT_EQ(land->ang[1], 0x4000);
}

TEST_F(PcFireTest, ExhaustedLandPoolLeavesThePotBurningWithoutLand) {
    while (qzObject* o = LandDynamicAlloc()) taken_.push_back(o);
    // The player is level with the pot's sound point at height 8 and 50 away, within the sound
    // range of 100. Measured from the pot's origin the distance is about 50.6, within the reach of
    // 80.58, so both checks below should hold without a land.
    AddPlayer(0, 0, {0.0f, 8.0f, 50.0f});
    Task* pot = PlaceKept(PcFirePotInit, {0.0f, 0.0f, 0.0f});
    pot->exec(pot);
    EXPECT_EQ(PcFireLandAdd(pot, kPcFirePot, &template_), nullptr);
    EXPECT_EQ(pot->work4, nullptr);
    pot->exec(pot);
    EXPECT_TRUE(Sounding(pot));
    EXPECT_EQ(pot->entity->flags & 0x100, 0x100); // measured from the pot itself
    ASSERT_NE(pot->entity->colli, nullptr);
    EXPECT_EQ(pot->entity->colli->shapeCount, 2);
    TaskDelete(pot); // the destructor copes with no land
}

} // namespace o_pc_fire_test
