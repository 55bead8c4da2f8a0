// The rocket missile's draw: the pod, its button and, while the missile is
// out, the missile and its flame, the flame in its strength with the flicker
// on odd frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/o_rocketmissile.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace o_rocketmissile_draw_test {

// The task is put together by hand from zeroed members, so MissileDraw can be called directly and
// each test sets just the mode, flame strength and frame it needs.
class MissileDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        // MissileModels is global and the test points it at models local to its body, so TearDown
        // must put the old set back.
        savedModels_ = MissileModels;
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -60.0f);
        std::memset(&entity_, 0, sizeof entity_);
        std::memset(&work_, 0, sizeof work_);
        std::memset(&task_, 0, sizeof task_);
        task_.entity = &entity_;
        task_.work2 = &work_;
    }
    void TearDown() override {
        MissileModels = savedModels_;
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    EntityData entity_{};
    MissileWork work_{};
    Task task_{};

private:
    MissileModelSet savedModels_{};
};

// All four parts use this same cube, so the number of draws divided by one cube's share tells how
// many models were drawn.
demodata::ChunkModelWords Cube() { return demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u); }

TEST_F(MissileDrawTest, TheFlameFollowsTheMissileInItsStrengthAndFlickers) {
    chunktest::LowChunkModel pod(Cube()), button(Cube()), missile(Cube()), flame(Cube());
    MissileModels = {};
    MissileModels.pod = pod.get();
    MissileModels.button = button.get();
    MissileModels.missile = missile.get();
    MissileModels.flame = flame.get();
    struct Row {
        std::uint8_t mode;
        float strength;
        std::uint32_t frame;
        std::size_t models;  // drawn
        // A negative grey marks a row without a flame, whose colour is not checked.
        float grey;  // the last draw's material colour
    } rows[] = {
        {kMissileLoading, 1.0f, 2, 2, -1.0f},  // pod and button only
        {kMissileAiming, 1.0f, 2, 4, 1.0f},
        {kMissileAiming, 1.0f, 3, 4, 153.0f / 255.0f},  // x 0.6 on the odd frame
        {kMissileFlying, 0.5f, 4, 4, 127.0f / 255.0f},
    };
    // What one cube sends: the pod alone.
    entity_.action = kMissileSpent;
    // With no button and a spent missile only the pod is left to draw, which gives the draws per
    // model.
    MissileModels.button = nullptr;
    rec()->ClearCalls();
    MissileDraw(&task_);
    const std::size_t perModel = Draws().size();
    ASSERT_GT(perModel, 0u);
    MissileModels.button = button.get();
    for (const Row& r : rows) {
        entity_.action = r.mode;
        work_.flame = r.strength;
        StageFrameCounter = r.frame;
        // Without this the draws of earlier rows would be counted again.
        rec()->ClearCalls();
        MissileDraw(&task_);
        EXPECT_EQ(Draws().size(), r.models * perModel) << int(r.mode) << " " << r.frame;
        if (r.grey < 0.0f) continue;
        // The register keeps what the last draw set, so this relies on the flame being drawn last.
        const std::vector<float> m = VertexReg(66);
        // The tolerance is below one grey level (1/255, about 0.0039), so 128 in place of 127
        // would fail.
        EXPECT_NEAR(m[0], r.grey, 0.003f) << r.frame;
        EXPECT_NEAR(m[1], r.grey, 0.003f) << r.frame;
        EXPECT_NEAR(m[2], r.grey, 0.003f) << r.frame;
        EXPECT_NEAR(m[3], 1.0f, 0.003f) << r.frame;
    }
    // The frame counter is global too, and TearDown does not reset it.
    StageFrameCounter = 0;
}

} // namespace o_rocketmissile_draw_test
