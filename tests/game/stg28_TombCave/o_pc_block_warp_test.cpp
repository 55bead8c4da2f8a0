// Stage 28's stone blocks and warp: the block's land angles, size and
// reach on both sides of its edge, its missing land; the warp moving
// player 1 whoever touched it, on its frames and without the camera snap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/model/qz_object.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/warp_zone.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/o_pc_block.h"
#include "src/stage_kit/sand/o_pc_warp.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_block_warp_test {

// Drives the block and warp tasks by hand and checks what they leave in the entity, the land
// record, the players and the global HUD, pause, fade, light and camera state. A block test places
// a task, runs its function and reads flag 0x100 or the land kept in work4. The long warp test
// steps PcWarpExec one frame per call and follows its counter in spare1. The fixtures clean up
// after themselves because the land pool and those globals outlive a single test.
class PcBlock : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        std::memset(&template_, 0, sizeof template_);
        // The record's node bytes are viewed as a qzObject, and 0x17 sets the low three bits plus
        // 0x10, so a test can see which bits the land loses.
        auto* node = reinterpret_cast<qzObject*>(template_.node);
        node->evalFlags = 0x17;
    }
    void TearDown() override {
        // Records drained from the pool go back before the base teardown, or later tests would
        // find the pool short.
        for (qzObject* o : taken_) LandDynamicFree(o);
        ObjectLandTest::TearDown();
    }
    LandObjectRecord template_{};
    std::vector<qzObject*> taken_;
};

// The reach is 200 times the largest size factor plus 10, a factor being 1 plus its parameter: {0,
// 0.5, 2.5} gives 3.5 x 200 + 10 = 710. With -0.5 on all three axes the factor is 0.5 and the
// reach 110.
TEST_F(PcBlock, ReachByTheLargestSize) {
    struct Row {
        qzVector p;
        float reach;
    };
    const Row rows[] = {
        {{0.0f, 0.0f, 0.0f}, 210.0f},   {{1.5f, 0.0f, 0.0f}, 510.0f},    {{0.0f, 2.0f, 0.5f}, 610.0f},
        {{0.0f, 0.5f, 2.5f}, 710.0f},   {{-0.5f, -0.5f, -0.5f}, 110.0f},
    };
    Task* player = AddPlayer(0, 0, {});
    for (const Row& r : rows) {
        Task* block = PlaceKept(PcBlockInit, {0.0f, 0.0f, 0.0f}, r.p);
        Frame();
        EXPECT_FLOAT_EQ(BlockReach(block->entity), r.reach) << r.p.x << " " << r.p.y << " " << r.p.z;
        // Half a unit to either side of the edge pins the limit, and the second run shows that the
        // flag is cleared again once the player is out.
        player->entity->pos = {0.0f, r.reach - 0.5f, 0.0f};
        PcBlockExec(block);
        EXPECT_EQ(block->entity->flags & 0x100, 0x100) << r.reach << " inside";
        player->entity->pos = {0.0f, r.reach + 0.5f, 0.0f};
        PcBlockExec(block);
        EXPECT_EQ(block->entity->flags & 0x100, 0) << r.reach << " outside";
    }
}

// The land's angles, turned back into a matrix in the order z, y, x, give
// the block's turn z, then x, then y.
TEST(PcBlockAngles, RebuildThePlacementsTurn) {
    const qzAngle3 rows[] = {
        {0, 0, 0}, {0x1000, 0, 0}, {0, 0x1000, 0}, {0, 0, 0x1000}, {0x1000, 0x2000, 0x0800}, {-0x3000, 0x7000, 0x0400},
        {0x2000, -0x1800, 0x6000},
    };
    for (const qzAngle3& r : rows) {
        const qzAngle3 a = BlockLandAngles(r);
        qzMatrix want, got;
        qzMtxRotZMake(&want, r.z);
        qzMtxRotX(&want, r.x);
        qzMtxRotY(&want, r.y);
        qzMtxRotZMake(&got, a.z);
        qzMtxRotY(&got, a.y);
        qzMtxRotX(&got, a.x);
        // Matrices are compared rather than angles because different angle triples can describe
        // the same turn.
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(got.m[i], want.m[i], 2e-3f) << r.x << " " << r.y << " " << r.z << " at " << i;
    }
    // Hand-worked: a single turn comes back as it was (to the unit the
    // truncating angle conversion loses).
    const qzAngle3 single = BlockLandAngles({0, 0x1000, 0});
    EXPECT_EQ(single.x, 0);
    EXPECT_NEAR(single.y, 0x1000, 1);
    EXPECT_EQ(single.z, 0);
}

TEST_F(PcBlock, LandScaledAndPlacedOrNoneWhenThePoolIsEmpty) {
    // NullTaskFunc stands in for the block's own init, so work4 is filled by the direct call to
    // BlockLandStart. The parameters 1, 0.5 and 2 become the scales 2, 1.5 and 3.
    Task* block = PlaceKept(NullTaskFunc, {10.0f, 20.0f, 30.0f}, {1.0f, 0.5f, 2.0f}, {0, 0x1000, 0});
    BlockLandStart(block, &template_);
    auto* land = static_cast<qzObject*>(block->work4);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->evalFlags, 0x10u) << "the low three bits cleared";
    EXPECT_FLOAT_EQ(land->scl[0], 2.0f);
    EXPECT_FLOAT_EQ(land->scl[1], 1.5f);
    EXPECT_FLOAT_EQ(land->scl[2], 3.0f);
    EXPECT_NEAR(land->ang[1], 0x1000, 1);
    EXPECT_FLOAT_EQ(land->pos[2], 30.0f);
    LandObjectRelease(block);
    EXPECT_EQ(block->work4, nullptr);

    while (qzObject* o = LandDynamicAlloc()) taken_.push_back(o);
    // The loop above has taken every free record, so this start gets none and work4 has to stay
    // null.
    Task* bare = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    BlockLandStart(bare, &template_);
    EXPECT_EQ(bare->work4, nullptr);
    AddPlayer(0, 0, {});
    PcBlockExec(bare);
    EXPECT_EQ(bare->entity->flags & 0x100, 0x100) << "still answers a near player";
}

class PcWarp : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedPause_ = PauseBlock;
        savedFade_ = FadeColour;
        savedLight_ = LightMode;
        savedSides_[0] = LightSideSlot[0];
        savedSides_[1] = LightSideSlot[1];
        savedCamera_ = CameraWorking.position;
    }
    void TearDown() override {
        PauseBlock = savedPause_;
        FadeColour = savedFade_;
        LightMode = savedLight_;
        LightSideSlot[0] = savedSides_[0];
        LightSideSlot[1] = savedSides_[1];
        CameraWorking.position = savedCamera_;
        // These two get fixed values instead of saved ones, so a test that stops in mid-warp does
        // not leave the HUD hidden.
        HudVisible = 1;
        HudTimer = 0;
        ObjectTest::TearDown();
    }
    std::uint8_t savedPause_ = 0, savedLight_ = 0, savedSides_[2] = {};
    std::uint32_t savedFade_ = 0;
    qzVector savedCamera_{};
};

TEST_F(PcWarp, BoxAndArrivalHeadingKept) {
    // The low 16 bits of the z angle are kept in counter, 0x12345 becoming 0x2345, and rot.z is
    // cleared so that the heading does not remain as a turn of the warp itself.
    Task* warp = PlaceKept(PcWarpInit, {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {0, 0, 0x12345});
    Frame();
    ASSERT_EQ(warp->exec, PcWarpExec);
    EXPECT_EQ(warp->entity->counter, 0x2345);
    EXPECT_EQ(warp->entity->rot.z, 0);
    const CollisionInfo* c = warp->entity->colli;
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->shapeCount, 1);
    EXPECT_EQ(c->shapes[0].kind, kShapeBox);
    EXPECT_EQ(c->shapes[0].contact, 0x70);
    EXPECT_FLOAT_EQ(c->shapes[0].centre.y, -10.0f);
    EXPECT_FLOAT_EQ(c->shapes[0].a, 25.0f);
    EXPECT_FLOAT_EQ(c->shapes[0].b, 10.0f);
    EXPECT_FLOAT_EQ(c->shapes[0].c, 25.0f);
}

TEST_F(PcWarp, PlayerTwoTouchesPlayerOneIsMovedOnFrame75) {
    Task* p1 = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* p2 = AddPlayer(1, 0, {100.0f, 0.0f, 0.0f});
    // The second vector is the destination rather than a size, and the z angle 0x1000 is the
    // heading on arrival.
    Task* warp = Place(PcWarpInit, {100.0f, 0.0f, 0.0f}, {300.0f, 20.0f, -40.0f}, {0, 0, 0x1000});
    warp->exec(warp);
    LightMode = 3;
    LightSideSlot[0] = LightSideSlot[1] = 1;
    const qzVector camera = {-7.0f, -8.0f, -9.0f};
    CameraWorking.position = camera;
    PcWarpExec(warp);
    EXPECT_EQ(warp->spare1.i, 0) << "untouched: idle";
    HudTimer = 9;
    Touch(warp, p2);
    PcWarpExec(warp);
    EXPECT_EQ(warp->spare1.i, 1);
    EXPECT_EQ(HudVisible, 0);
    EXPECT_EQ(PauseBlock, 1);
    EXPECT_EQ(HudTimer, 0) << "cleared by the start";
    // Player 1 walks away: a running warp is not clipped.
    p1->entity->pos = {5000.0f, 0.0f, 0.0f};
    p2->entity->pos = {5000.0f, 0.0f, 0.0f};
    // Calls 2 to 74 bring the counter to 74, one short of the frame that moves the player.
    for (int t = 2; t < 75; ++t) PcWarpExec(warp);
    EXPECT_EQ(warp->spare1.i, 74);
    EXPECT_FLOAT_EQ(p1->entity->pos.x, 5000.0f) << "not yet on frame 74";
    HudTimer = 9;
    PcWarpExec(warp);
    EXPECT_EQ(HudTimer, 0) << "cleared with the black cut";
    EXPECT_FLOAT_EQ(p1->entity->pos.x, 300.0f);
    EXPECT_FLOAT_EQ(p1->entity->pos.y, 20.0f);
    EXPECT_FLOAT_EQ(p1->entity->pos.z, -40.0f);
    // The stored heading 0x1000 arrives as a yaw of 0x3000, which is 0x4000 - 0x1000, so it is
    // converted and not copied.
    EXPECT_EQ(p1->entity->rot.y, 0x3000);
    EXPECT_FLOAT_EQ(p2->entity->pos.x, 5000.0f);
    // Both slots started at 1 and now hold the LightMode value 3 set above.
    EXPECT_EQ(LightSideSlot[0], 3);
    EXPECT_EQ(LightSideSlot[1], 3);
    EXPECT_EQ(FadeColour, 0xFF000000u);
    EXPECT_FLOAT_EQ(CameraWorking.position.x, camera.x) << "no camera snap";
    // Forty calls, 76 to 115, leave the warp on its last locked frame; the call after them resets
    // the counter and gives back the HUD and the pause.
    for (int t = 76; t < 116; ++t) PcWarpExec(warp);
    EXPECT_EQ(warp->spare1.i, 115);
    EXPECT_EQ(HudVisible, 0) << "locked to the last frame";
    PcWarpExec(warp);
    EXPECT_EQ(warp->spare1.i, 0);
    EXPECT_EQ(HudVisible, 1);
    EXPECT_EQ(PauseBlock, 0);
    EXPECT_TRUE(Alive(warp));
    p1->entity->pos = {5000.0f, 0.0f, 0.0f};
    PcWarpExec(warp);
    // Alive is asked first so that exec is not read from a deleted task. A deleted task passes,
    // and so does one whose function has been replaced.
    EXPECT_FALSE(Alive(warp) && warp->exec == PcWarpExec) << "idle again, the clip applies";
}

} // namespace o_pc_block_warp_test
