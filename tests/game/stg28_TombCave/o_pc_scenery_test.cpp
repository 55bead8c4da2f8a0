// Stage 28's moving scenery: the windmill's turn, hub, land and riding
// range; the hoop's shapes, pieces and turn; the ship's sound volume and
// animation frames; the weed's touch range and its one sway per touch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/o_pc_scenery.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_scenery_test {

// Places each piece of scenery through the object fixtures, moves it by whole frames or by direct
// calls, and reads the result from the entity, its collision and the task's spare fields. The
// first run of an object builds it and fills in its start values, so a test that wants its own
// angle or speed writes them after that run. Helpers such as ShipVolume, HangRingTurn and
// WeedTouchTest need no task and are checked from tables with values around each limit. The
// windmill's fixture also supplies a land template and keeps the pool objects a test has taken.
class PcWindmill : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        std::memset(&template_, 0, sizeof template_);
        auto* node = reinterpret_cast<qzObject*>(template_.node);
        // The flags and the scale of 3 are marks: the land made from this template must come out
        // with 0x14 and a scale of 1, so a plain copy would be noticed.
        node->evalFlags = 0x17;
        node->scl[0] = node->scl[1] = node->scl[2] = 3.0f;
    }
    void TearDown() override {
        // The objects taken from the land pool go back before the base is taken down; otherwise
        // the pool would stay empty for later tests. The random seed is reset too, since the tests
        // change it.
        for (qzObject* o : taken_) LandDynamicFree(o);
        platform::crt::Srand(1);
        ObjectLandTest::TearDown();
    }
    LandObjectRecord template_{};
    std::vector<qzObject*> taken_;
};

TEST_F(PcWindmill, SpeedFromRotationZsLowHalfAndRandomStart) {
    struct Row {
        unsigned seed;
        std::int32_t rotZ;
        std::uint16_t speed;
        std::int32_t start;
    };
    // rand() 41 and 61 as the first draws of seeds 1 and 7: trunc(41 / 32768
    // x 65535) = 81, trunc(61 / 32768 x 65535) = 121.
    const Row rows[] = {{1, 0xFFFF, 0xFFFF, 81}, {7, 0x12345, 0x2345, 121}, {1, 0, 0, 81}};
    for (const Row& r : rows) {
        // The seed is set before the mill is placed, so that the mill's start angle is the first
        // number drawn from it.
        platform::crt::Srand(r.seed);
        Task* mill = PlaceKept(PcWindmillInit, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, {0, 0, r.rotZ});
        Frame();
        EXPECT_EQ(mill->entity->counter, r.speed) << std::hex << r.rotZ;
        // Rotation z only carries the speed. It is cleared once read, so that it does not also
        // tilt the wheel.
        EXPECT_EQ(mill->entity->rot.z, 0) << std::hex << r.rotZ;
        EXPECT_EQ(mill->spare1.i, r.start) << r.seed;
        Frame();
        // The first frame sets the mill up without turning it; the second is the first to add the
        // speed. With start 81 and speed 0xFFFF the sum wraps to 80.
        EXPECT_EQ(mill->spare1.i, (r.start + r.speed) & 0xFFFF) << std::hex << r.rotZ << " one frame turned";
    }
}

TEST_F(PcWindmill, TurnsBySpeedWithinOneTurn) {
    struct Row {
        std::int32_t angle;
        std::uint16_t speed;
        std::int32_t next;
    };
    // The angle is kept to sixteen bits, which makes a large speed a backward one: 100 + 65535 =
    // 65635, less 65536 is 99. In the same way 0xFFFE + 5 passes the full turn and gives 3.
    const Row rows[] = {
        {100, 0xFFFF, 99}, // backwards one unit a frame
        {0, 0xFFFF, 0xFFFF},
        {100, 5, 105},
        {0xFFFE, 5, 3},
        {0xFFFF, 1, 0},
    };
    for (const Row& r : rows) {
        Task* mill = PlaceKept(PcWindmillInit, {0.0f, 0.0f, 0.0f});
        Frame();
        // The set-up frame has already stored a random angle and a speed, so the row's own values
        // have to be written after it.
        mill->entity->counter = r.speed;
        mill->spare1.i = r.angle;
        PcWindmillExec(mill);
        EXPECT_EQ(mill->spare1.i, r.next) << r.angle << " + " << r.speed;
    }
}

TEST_F(PcWindmill, LandAtTheHubTurnsWithTheWheelAndCarriesNearPlayers) {
    // The empty task function keeps the mill's own set-up from running, so the land checked below
    // can only come from the explicit WindmillLandStart call.
    Task* mill = PlaceKept(NullTaskFunc, {10.0f, 20.0f, 30.0f}, {50.0f, 0.0f, 0.0f}, {0, 0x4000, 0});
    mill->spare1.i = 0x1234;
    WindmillLandStart(mill, &template_);
    auto* land = static_cast<qzObject*>(mill->work4);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->evalFlags, 0x14u) << "the low two bits cleared";
    EXPECT_FLOAT_EQ(land->scl[0], 1.0f);
    EXPECT_FLOAT_EQ(land->scl[2], 1.0f);
    EXPECT_EQ(land->ang[0], 0x1234);
    EXPECT_EQ(land->ang[1], 0x4000);
    // A quarter turn: the hub 50 along -z.
    EXPECT_NEAR(land->pos[0], 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(land->pos[1], 20.0f);
    EXPECT_NEAR(land->pos[2], -20.0f, 1e-3f);
    const qzVector hub = WindmillHub(mill->entity);
    EXPECT_NEAR(hub.z, -20.0f, 1e-3f);

    struct Row {
        float dx;
        bool active;
    };
    // The players are measured from the hub and not from the mill's own position, which lies 50
    // away. The limit falls between 88.7 and 88.8 and holds on both sides of the hub.
    const Row rows[] = {{88.7f, true}, {88.8f, false}, {-88.7f, true}};
    Task* player = AddPlayer(0, 0, {});
    for (const Row& r : rows) {
        player->entity->pos = {hub.x + r.dx, hub.y, hub.z};
        // The previous row turned the wheel on by 16, so the angle is set again. After the call
        // the wheel stands at 0x2010 while the land still shows 0x2000.
        mill->spare1.i = 0x2000;
        mill->entity->counter = 16;
        PcWindmillExec(mill);
        EXPECT_EQ((mill->entity->flags & 0x100) != 0, r.active) << r.dx;
        EXPECT_EQ(land->ang[0], 0x2000) << "the land takes the angle before the turn";
    }
    LandObjectRelease(mill);
    EXPECT_EQ(mill->work4, nullptr);
}

TEST_F(PcWindmill, WithoutALandRecordTheWheelStillTurns) {
    while (qzObject* o = LandDynamicAlloc()) taken_.push_back(o);
    // The loop above has emptied the land pool, so the first start below fails for want of an
    // object and the second for want of a template. Both must leave work4 null, and the wheel's
    // step has to accept that: 1 + 7 = 8.
    Task* mill = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f});
    WindmillLandStart(mill, &template_);
    EXPECT_EQ(mill->work4, nullptr);
    WindmillLandStart(mill, nullptr);
    EXPECT_EQ(mill->work4, nullptr);
    mill->entity->counter = 7;
    mill->spare1.i = 1;
    PcWindmillExec(mill);
    EXPECT_EQ(mill->spare1.i, 8);
}

TEST_F(PcWindmill, ArmAndEndSpheres) {
    Task* mill = PlaceKept(PcWindmillInit, {0.0f, 0.0f, 0.0f});
    Frame();
    const CollisionInfo* c = mill->entity->colli;
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->shapeCount, 3);
    EXPECT_EQ(c->shapes[0].kind, kShapeBox);
    EXPECT_FLOAT_EQ(c->shapes[0].a, 100.0f);
    EXPECT_FLOAT_EQ(c->shapes[0].b, 0.175f);
    EXPECT_FLOAT_EQ(c->shapes[0].c, 0.175f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(c->shapes[i].kind, kShapeSphere) << i;
        EXPECT_FLOAT_EQ(c->shapes[i].a, 10.0f) << i;
        EXPECT_EQ(c->shapes[i].flags, 0x2000u) << i;
    }
    // The spheres sit at the two ends of the arm, at the same 100 that the box has as its first
    // measure.
    EXPECT_FLOAT_EQ(c->shapes[1].centre.x, 100.0f);
    EXPECT_FLOAT_EQ(c->shapes[2].centre.x, -100.0f);
}

using PcHangRing = objecttest::ObjectTest;

// Supports move out with p1, the axle grows by half of it; the pieces keep
// their size.
TEST_F(PcHangRing, ShapesFollowTheSpanAndFivePiecesTurnWithTheHoop) {
    struct Row {
        float p1;
        float axleX, axleB, supportX;
    };
    // The axle's centre is 41 + p1 / 2, its b value 19 + p1 / 2 and the support's centre 70 + p1.
    // For p1 = 20 that makes 51, 29 and 90. The difference between the first two stays 22 in each
    // row.
    const Row rows[] = {{0.0f, 41.0f, 19.0f, 70.0f}, {20.0f, 51.0f, 29.0f, 90.0f}, {-10.0f, 36.0f, 14.0f, 60.0f}};
    for (const Row& r : rows) {
        Task* ring = PlaceKept(PcHangRingInit, {5.0f, 6.0f, 7.0f}, {r.p1, 0.0f, 1.0f}, {0x100, 0x2000, 0x1000});
        Frame();
        const CollisionInfo* c = ring->entity->colli;
        ASSERT_NE(c, nullptr) << r.p1;
        ASSERT_EQ(c->shapeCount, 4) << r.p1;
        EXPECT_EQ(c->shapes[0].kind, kShapeOrientedCylinder);
        EXPECT_FLOAT_EQ(c->shapes[0].centre.x, r.axleX) << r.p1;
        EXPECT_FLOAT_EQ(c->shapes[1].centre.x, -r.axleX) << r.p1;
        EXPECT_FLOAT_EQ(c->shapes[0].b, r.axleB) << r.p1;
        EXPECT_FLOAT_EQ(c->shapes[0].a, 2.0f);
        {
            // The axle's cylinders lie along the line between their centres.
            qzVector c0, c1, axis;
            CollisionShapeWorldCenter(ring->entity, &c->shapes[0], &c0);
            CollisionShapeWorldCenter(ring->entity, &c->shapes[1], &c1);
            CollisionShapeAxis(ring->entity, &c->shapes[0], &axis);
            const qzVector d = {c0.x - c1.x, c0.y - c1.y, c0.z - c1.z};
            const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // The axis may point either way along the line, so the absolute value is taken.
            // Divided by the length, 1 means parallel.
            EXPECT_NEAR(std::fabs(d.x * axis.x + d.y * axis.y + d.z * axis.z) / len, 1.0f, 1e-3f) << r.p1;
        }
        EXPECT_EQ(c->shapes[0].flags, 0x200u);
        EXPECT_FLOAT_EQ(c->shapes[2].centre.x, r.supportX) << r.p1;
        EXPECT_FLOAT_EQ(c->shapes[3].centre.x, -r.supportX) << r.p1;
        EXPECT_FLOAT_EQ(c->shapes[3].a, 10.0f);
        EXPECT_EQ(ring->entity->rot.x, 0x100);
        Frame();
        EXPECT_EQ(ring->entity->rot.x, 0x100 + 256) << "turned by p3 x 256 a frame";
        int i = 0;
        // The children form a closed ring, so the walk has to end when the next one is the first
        // again; a test for null alone would never stop.
        for (Task* child = ring->firstChild; child; child = child->next == ring->firstChild ? nullptr : child->next) {
            // 6553 is a tenth of a turn without its fraction. Each piece has two shapes on
            // opposite sides, at 20.1849 and -20.1849, so five pieces a tenth apart fill the whole
            // hoop with ten shapes.
            EXPECT_EQ(child->spare1.i, 6553 * i) << i;
            ASSERT_NE(child->entity->colli, nullptr);
            ASSERT_EQ(child->entity->colli->shapeCount, 2);
            EXPECT_FLOAT_EQ(child->entity->colli->shapes[0].centre.x, 20.1849f);
            EXPECT_FLOAT_EQ(child->entity->colli->shapes[1].centre.x, -20.1849f);
            EXPECT_FLOAT_EQ(child->entity->colli->shapes[0].a, 2.1115f) << r.p1;
            EXPECT_FLOAT_EQ(child->entity->colli->shapes[0].b, 7.1774f) << r.p1;
            // The piece is run once more by hand, so that its angles come from the hoop's rotation
            // as it stands now, which is what the expected angles are worked out from.
            HangringPieceExec(child);
            EXPECT_FLOAT_EQ(child->entity->pos.x, 5.0f);
            EXPECT_FLOAT_EQ(child->entity->pos.z, 7.0f);
            const qzAngle3 want = HangRingPieceAngles(ring->entity->rot, 6553 * i);
            EXPECT_EQ(child->entity->rot.x, want.x) << i;
            EXPECT_EQ(child->entity->rot.y, want.y) << i;
            EXPECT_EQ(child->entity->rot.z, want.z) << i;
            ++i;
        }
        EXPECT_EQ(i, kHangRingPieces) << r.p1;
    }
}

// The piece angles, turned back into a matrix in the order y, z, x, give
// the hoop's frame turned by the piece's offset.
TEST(PcHangRingPiece, AnglesRebuildTheHoopFrame) {
    struct Row {
        qzAngle3 hoop;
        std::int32_t offset;
    };
    // 6553 is the offset of the second piece and 26212, four times that, the offset of the fifth
    // and last.
    const Row rows[] = {
        {{0, 0, 0}, 0},
        {{0x1000, 0x2000, 0x0800}, 0},
        {{0x1000, 0x2000, 0x0800}, 6553},
        {{-0x3000, 0x7000, 0x0400}, 26212},
        {{0x4000, 0, 0}, 0x4000},
    };
    for (const Row& r : rows) {
        const qzAngle3 a = HangRingPieceAngles(r.hoop, r.offset);
        qzMatrix want, got;
        // The hoop's own turn goes in the order y, z, x, followed by the piece's offset about z.
        // HangRingPieceAngles has to fold these four turns into three. Matrices are compared
        // because different sets of angles can describe the same position.
        qzMtxRotZMake(&want, 0);
        qzMtxRotY(&want, r.hoop.y);
        qzMtxRotZ(&want, r.hoop.z);
        qzMtxRotX(&want, r.hoop.x);
        qzMtxRotZ(&want, r.offset);
        qzMtxRotZMake(&got, 0);
        qzMtxRotY(&got, a.y);
        qzMtxRotZ(&got, a.z);
        qzMtxRotX(&got, a.x);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(got.m[i], want.m[i], 2e-3f) << r.hoop.x << " " << r.hoop.y << " " << r.hoop.z << " + "
                                                    << r.offset << " at " << i;
    }
    // Hand-worked: no tilt, the offset is a plain turn about z.
    const qzAngle3 plain = HangRingPieceAngles({0, 0, 0}, 0x2000);
    EXPECT_EQ(plain.x, 0);
    EXPECT_EQ(plain.y, 0);
    EXPECT_EQ(plain.z, 0x2000);
}

TEST(PcHangRingTurn, TruncatedAndKeptWithinOneTurn) {
    struct Row {
        std::int32_t angle;
        float p3;
        std::int32_t next;
    };
    // The turn adds p3 x 256, drops the fraction towards zero and takes off whole turns with the
    // sign kept. 65500 + 256 = 65756 becomes 220, and the mirrored case becomes -220. A small
    // positive step from -100 gives -99.744 and so -99.
    const Row rows[] = {
        {0, 1.0f, 256},        {0, 0.5f, 128},         {100, -0.001f, 99}, // trunc(99.744)
        {0, -0.001f, 0},       {-100, 0.001f, -99},    {65500, 1.0f, 220},
        {-65500, -1.0f, -220}, {65279, 1.0f, 65535},
    };
    for (const Row& r : rows) EXPECT_EQ(HangRingTurn(r.angle, r.p3), r.next) << r.angle << " " << r.p3;
}

TEST(PcShip, VolumeByDistanceToPlayerOne) {
    struct Row {
        float d;
        bool heard;
        int volume;
    };
    // The rows fit 110 - 0.055 x (d - 1500), less 25 and cut towards zero, with everything nearer
    // than 1500 held at 85. At 2500 that is 55 - 25 = 30. The result can go below zero while the
    // ship still counts as heard, so it is the distance that ends the sound at 3500.
    const Row rows[] = {
        {0.0f, true, 85},     {1500.0f, true, 85},   {1501.0f, true, 84}, // 109.945 - 25
        {2500.0f, true, 30},  {3070.0f, true, -1},   // 23.65 - 25
        {3499.0f, true, -24}, {3500.0f, false, 0},   {5000.0f, false, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ShipHeard(r.d), r.heard) << r.d;
        if (r.heard) {
            EXPECT_EQ(ShipVolume(r.d), r.volume) << r.d;
        }
    }
}

TEST(PcShip, AnimationWrapsBothWays) {
    struct Row {
        float frame, p2;
        int frames;
        float next;
    };
    // The step is 0.667 x (1 + p2), so -2 plays backwards at the normal rate and -1 stands still.
    // From 8.4 the sum 9.067 is past the last frame and starts again at 0; 8.3 gives 8.967 and
    // stays.
    const Row rows[] = {
        {0.0f, 0.0f, 10, 0.667f},  {8.3f, 0.0f, 10, 8.967f}, {8.4f, 0.0f, 10, 0.0f}, // above the last frame 9
        {0.0f, 1.0f, 10, 1.334f},  {9.0f, -2.0f, 10, 8.333f}, // backwards at 0.667
        {0.7f, -2.0f, 10, 0.033f}, {0.6f, -2.0f, 10, 9.0f},   // below 0: the last frame
        {3.0f, -1.0f, 10, 3.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ShipFrameStep(r.frame, r.p2, r.frames), r.next, 1e-4f) << r.frame << " " << r.p2;
}

// A weed of size 2.5 at (100, 50, -20): kind 0 reaches 10 round and 5 up,
// kind 1 20 round and 10 up; both 25 down.
TEST(PcWeedTouch, RangeOnBothSidesOfEachEdge) {
    struct Row {
        float p3;
        qzVector at;
        bool touched;
    };
    // The limits up and down still count as touching, while the limit round the weed does not:
    // 109.9 touches and 110.0 misses. The rows with 6 along x show a circle and not a square,
    // since 6 and 7.9 give 9.92 and 6 and 8.1 give 10.08. Kind 2 falls back to the reach of kind
    // 0, and -1 acts like 1.
    const Row rows[] = {
        {0.0f, {100.0f, 25.0f, -20.0f}, true},  {0.0f, {100.0f, 24.9f, -20.0f}, false},
        {0.0f, {100.0f, 55.0f, -20.0f}, true},  {0.0f, {100.0f, 55.1f, -20.0f}, false},
        {0.0f, {109.9f, 50.0f, -20.0f}, true},  {0.0f, {110.0f, 50.0f, -20.0f}, false},
        {0.0f, {106.0f, 50.0f, -12.1f}, true},  {0.0f, {106.0f, 50.0f, -11.9f}, false},
        {1.0f, {100.0f, 60.0f, -20.0f}, true},  {1.0f, {100.0f, 60.1f, -20.0f}, false},
        {-1.0f, {119.9f, 50.0f, -20.0f}, true}, {1.0f, {120.0f, 50.0f, -20.0f}, false},
        {1.0f, {100.0f, 24.9f, -20.0f}, false}, {2.0f, {110.0f, 50.0f, -20.0f}, false},
    };
    for (const Row& r : rows) {
        EntityData weed{};
        weed.pos = {100.0f, 50.0f, -20.0f};
        // The size is 1 plus the first scale value, so 1.5 gives the 2.5 on which the ranges are
        // based.
        weed.scale = {1.5f, 0.0f, r.p3};
        EXPECT_EQ(WeedTouchTest(&weed, r.at), r.touched) << r.p3 << ": " << r.at.x << ", " << r.at.y << ", " << r.at.z;
    }
}

TEST(PcWeedSway, RunsOnceToTheEndOfItsMotion) {
    struct Row {
        std::int32_t frame;
        float p2;
        int frames;
        std::int32_t next;
    };
    // Reaching the number of frames ends the sway and returns 0: 29 + 1 = 30 stops, while 27 + 2.5
    // = 29.5 is cut to 29 and goes on. With p2 = -0.5 the step is half a frame, which the cut
    // removes again, so the motion stays on 5.
    const Row rows[] = {
        {1, 0.0f, 30, 2},  {28, 0.0f, 30, 29}, {29, 0.0f, 30, 0}, {2, 1.5f, 30, 4}, // trunc(2 + 1 + 1.5)
        {27, 1.5f, 30, 29}, {28, 1.5f, 30, 0}, {5, -0.5f, 30, 5},
    };
    for (const Row& r : rows) EXPECT_EQ(WeedStep(r.frame, r.p2, r.frames), r.next) << r.frame << " " << r.p2;
}

using PcWeed = objecttest::ObjectTest;

TEST_F(PcWeed, StartsOnlyForPlayerOneMovingThroughIt) {
    struct Row {
        int player;
        std::uint16_t flags;
        float speed;
        float p2;
        std::int32_t frame;
    };
    // A sway starts only with flag 0x1 or 0x2 set and a speed above 0.2; exactly 0.2 is not
    // enough. The start already takes one step from 0, so p2 = 1.5 gives trunc(2.5) = 2.
    const Row rows[] = {
        {0, 0x1, 0.21f, 0.0f, 1}, {0, 0x1, 0.2f, 0.0f, 0}, {0, 0x2, 0.5f, 1.5f, 2},
        {0, 0x0, 0.5f, 0.0f, 0},  {0, 0x4, 0.5f, 0.0f, 0}, {1, 0x1, 0.5f, 0.0f, 0}, // player 2 does not count
    };
    Task* players[2] = {AddPlayer(0, 0, {}), AddPlayer(1, 0, {})};
    ASSERT_NE(PlayerWorks[0], nullptr);
    ASSERT_NE(PlayerWorks[1], nullptr);
    for (const Row& r : rows) {
        Task* p = players[r.player];
        // The other player is moved far off, so that only the row's own player can be in the weed.
        // In the last row player 1 is the one outside, and player 2 alone must not start it.
        players[1 - r.player]->entity->pos = {1000.0f, 0.0f, 0.0f};
        p->entity->pos = {2.0f, 1.0f, 0.0f};
        Task* weed = PlaceKept(PcWeedInit, {0.0f, 0.0f, 0.0f}, {0.0f, r.p2, 0.0f});
        // This run only sets the weed up. The player's flags and speed for the row are written
        // after it, so the single PcWeedExec call below is the one being judged.
        weed->exec(weed);
        p->entity->flags = r.flags;
        PlayerWorks[r.player]->speed.x = r.speed;
        PcWeedExec(weed);
        EXPECT_EQ(weed->spare1.i, r.frame) << r.player << " " << r.flags << " " << r.speed;
    }
}

} // namespace o_pc_scenery_test
