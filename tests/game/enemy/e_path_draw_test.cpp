// What the path robots' and the cameo's displays draw: nothing while a robot
// waits unseen, its variant's own model otherwise, and the cameo's model.
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/path/e_path.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace e_path_draw_test {

// Calls the display functions directly on hand-made tasks and counts the draw calls that the
// fixture's recorder took, without running a state machine. Made fills in just the work data the
// displays are tested with, and each test decides which global model slot holds the one cube. The
// count is therefore zero when a display looks at an empty slot or draws nothing in its state.
class EPathDrawTest : public drawtest::DrawTest {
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
        // The global slots may still point at the node, which uses the cube's model, so they are
        // cleared before the cube is freed.
        for (const qzObject*& m : EPathModels) m = nullptr;
        PlokModel = nullptr;
        cube_.reset();
        DrawTest::TearDown();
    }
    Task* Made(TaskFunc exec, int variant, int state) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, "drawn");
        if (!t) return nullptr;
        auto* w = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "test", __LINE__));
        t->work2 = w;
        // The variant sits in the high nibble, so variant 3 is stored as 0x30 and the path number
        // in the low nibble stays 0.
        w->auxB0 = static_cast<std::uint8_t>(variant << 4);
        w->motion.object = node_;
        t->entity->action = static_cast<std::uint8_t>(state);
        t->entity->pos = {0.0f, 0.0f, -50.0f};
        return t;
    }

    demodata::ChunkModelWords words_;
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* node_ = nullptr;
};

TEST_F(EPathDrawTest, WhatEachStateDraws) {
    // Drawing the node directly gives the reference count, so the rows do not depend on how many
    // calls one cube takes.
    rec()->ClearCalls();
    qzObjectDraw(node_);
    const std::size_t one = Draws().size();
    ASSERT_GT(one, 0u);
    struct Row {
        int variant, state, model;
        std::size_t draws;
    } rows[] = {
        {0, kEPathWait, 0, 0},     {0, kEPathFly, 0, one},   {1, kEPathHover, 1, one},
        {3, kEPathFlyOn, 3, one},  {3, kEPathFlyOn, 2, 0},   {2, kEPathDying, 2, one},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << row.variant << " state " << row.state);
        // Only one slot is filled per row: variant 3 with the model in slot 2 must draw nothing,
        // which shows that no other variant's model is used instead.
        EPathModels[row.model] = node_;
        Task* t = Made(EnemyPath, row.variant, row.state);
        ASSERT_NE(t, nullptr);
        rec()->ClearCalls();
        EnemyPathDisplay(t);
        EXPECT_EQ(Draws().size(), row.draws) << "only the variant's own model";
        TaskDelete(t);
        EPathModels[row.model] = nullptr;
    }
}

TEST_F(EPathDrawTest, TheCameoDrawsItsModel) {
    Task* t = Made(EnemyPlok, 0, kPlokPose);
    ASSERT_NE(t, nullptr);
    rec()->ClearCalls();
    EnemyPlokDisplay(t);
    EXPECT_EQ(Draws().size(), 0u) << "no model in the library";
    // The same task is drawn again once the model is set, so the model is looked up at drawing
    // time and not when the task is made.
    PlokModel = node_;
    EnemyPlokDisplay(t);
    EXPECT_GT(Draws().size(), 0u);
    TaskDelete(t);
}

} // namespace e_path_draw_test
