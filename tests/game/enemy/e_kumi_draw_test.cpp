// The warp's colour fade: a warping robot's colours are offset in the draw
// state for its own draw only; the model, which every robot shares through
// the data library, is never written, so a robot drawn after it keeps the
// model's colours.
#include "src/enemy/kumi/e_kumi.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace e_kumi_draw_test {

class KumiDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        words_ = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
        cube_ = std::make_unique<chunktest::LowChunkModel>(words_);
        node_ = Low<qzObject>();
        node_->model = cube_->get();
        node_->scl[0] = node_->scl[1] = node_->scl[2] = 1.0f;
    }
    void TearDown() override {
        cube_.reset();
        DrawTest::TearDown();
    }
    // A robot's draw; the colour (red, green, blue, alpha) its first strip carried.
    std::vector<float> Colour(const EntityData& e, const EnemyWork& w, bool faded) {
        rec()->ClearCalls();
        KumiDrawModel(&e, &w, 1.0f, faded);
        const auto draws = Draws();
        if (draws.empty()) return {};
        const float* v = static_cast<const float*>(draws[0].object);
        return {v[6], v[7], v[8], v[9]};
    }
    bool ModelUnchanged() const {
        const qzChunkModel* m = cube_->get();
        return std::memcmp(m->vlist.get(), words_.vertices.data(),
                           words_.vertices.size() * sizeof(std::uint32_t)) == 0 &&
               std::memcmp(m->plist.get(), words_.polygons.data(),
                           words_.polygons.size() * sizeof(std::uint16_t)) == 0;
    }

    demodata::ChunkModelWords words_;
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* node_ = nullptr;
};

TEST_F(KumiDrawTest, AWarpingRobotOffsetsItsOwnColoursAndLeavesTheSharedModelAlone) {
    EntityData e{};
    e.pos = {0.0f, 0.0f, -50.0f};
    EnemyWork warping{};
    warping.motion.object = node_;
    warping.auxF1 = -0.5f; // alpha
    warping.auxF2 = 0.5f;  // red
    warping.auxF3 = 0.25f; // green
    warping.auxF4 = 0.0f;  // blue
    EnemyWork plain = warping;

    const std::vector<float> own = Colour(e, plain, false);
    ASSERT_EQ(own.size(), 4u);
    EXPECT_NEAR(own[0], 0x20 / 255.0f, 0.01f);
    EXPECT_NEAR(own[3], 1.0f, 0.01f);

    const float saved = ConstantColor[0];
    ConstantColor[0] = 0.75f;
    const std::uint32_t flags = qzControlFlags;
    const std::vector<float> faded = Colour(e, warping, true);
    ASSERT_EQ(faded.size(), 4u);
    EXPECT_NEAR(faded[0], 0x20 / 255.0f + 0.5f, 0.01f) << "red raised";
    EXPECT_NEAR(faded[1], 0xA0 / 255.0f + 0.25f, 0.01f) << "green raised";
    EXPECT_NEAR(faded[2], 0x40 / 255.0f, 0.01f) << "blue as it was";
    EXPECT_NEAR(faded[3], 0.5f, 0.01f) << "half see-through";
    EXPECT_TRUE(ModelUnchanged()) << "the shared model is not written";
    EXPECT_FLOAT_EQ(ConstantColor[0], 0.75f) << "the draw state is put back";
    EXPECT_EQ(qzControlFlags, flags);

    // The next robot from the same model draws in the model's own colours.
    const std::vector<float> after = Colour(e, plain, false);
    ASSERT_EQ(after.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(after[i], own[i], 1e-4f) << i;
    ConstantColor[0] = saved;
}

// What the two displays draw by variant, state and frame: nothing while
// hidden, the bomber not in the stage's first frames, the discharge ball only
// while discharging, nothing out of view.
TEST_F(KumiDrawTest, WhatEachStateDraws) {
    rec()->ClearCalls();
    qzObjectDraw(node_);
    const std::size_t one = Draws().size();
    ASSERT_GT(one, 0u);
    KumiModels.discharge = node_;
    struct Row {
        int variant, state;
        std::uint32_t frame;
        float z;
        std::size_t robot, ball;
    } rows[] = {
        {0, kKumiPatrol, 10, -50.0f, one, 0}, {5, kKumiWarpWait, 10, -50.0f, 0, 0},
        {5, kKumiWarpIn, 10, -50.0f, one, 0}, {7, kKumiBomber, 2, -50.0f, 0, 0},
        {7, kKumiBomber, 3, -50.0f, one, 0},  {2, kKumiDischarge, 10, -50.0f, one, one},
        {2, kKumiPatrol, 10, -50.0f, one, 0}, {2, kKumiDischarge, 10, 50.0f, 0, 0},
    };
    const std::uint32_t savedFrame = StageFrameCounter;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << row.variant << " state " << row.state << " frame "
                                        << row.frame << " z " << row.z);
        Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyKumi, "kumi");
        ASSERT_NE(t, nullptr);
        auto* w = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "test", __LINE__));
        t->work2 = w;
        w->motion.object = node_;
        w->auxV1.y = 1.0f;
        t->entity->command = static_cast<std::uint8_t>(row.variant);
        t->entity->action = static_cast<std::uint8_t>(row.state);
        t->entity->pos = {0.0f, 0.0f, row.z};
        StageFrameCounter = row.frame;
        rec()->ClearCalls();
        KumiDisplay(t);
        EXPECT_EQ(Draws().size(), row.robot);
        rec()->ClearCalls();
        KumiDischargeDisplay(t);
        EXPECT_EQ(Draws().size(), row.ball);
        TaskDelete(t);
    }
    StageFrameCounter = savedFrame;
    KumiModels = {};
}

} // namespace e_kumi_draw_test
