// The walker robot's drawing: the body with only the weapon node of its
// variant (none for the plain walker), the shared model given back as it
// was, the raised node included.
#include "src/enemy/kyoko/e_kyoko.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace e_kyoko_draw_test {

class KyokoDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        words_ = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
        cube_ = std::make_unique<chunktest::LowChunkModel>(words_);
        for (int i = 0; i < 4; ++i) {
            nodes_[i] = Low<qzObject>();
            nodes_[i]->model = cube_->get();
            nodes_[i]->scl[0] = nodes_[i]->scl[1] = nodes_[i]->scl[2] = 1.0f;
            nodes_[i]->pos[1] = 16.0f;
        }
        nodes_[0]->child = nodes_[1];
        nodes_[1]->sibling = nodes_[2];
        nodes_[2]->sibling = nodes_[3];
        saved_ = KyokoModel;
        KyokoModel = nodes_[0];
    }
    void TearDown() override {
        KyokoModel = saved_;
        cube_.reset();
        DrawTest::TearDown();
    }
    demodata::ChunkModelWords words_;
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* nodes_[4] = {};
    const qzObject* saved_ = nullptr;
};

TEST_F(KyokoDrawTest, TheBodyAndTheVariantsWeaponNodeOnly) {
    rec()->ClearCalls();
    qzObjectDraw(nodes_[3]); // a node without children or siblings
    const std::size_t one = Draws().size();
    ASSERT_GT(one, 0u);
    struct Row {
        int variant;
        std::size_t draws;
    } rows[] = {
        {kKyokoNormal, one},         {kKyokoGunFixed, 2 * one}, {kKyokoGunMoving, 2 * one},
        {kKyokoLaserFixed, 2 * one}, {kKyokoCapt, 2 * one},     {kKyokoNormalEx, one},
        {kKyokoCaptEx, 2 * one},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.variant);
        Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyKyokoExec, "kyoko");
        ASSERT_NE(t, nullptr);
        auto* w = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "test", __LINE__));
        t->work2 = w;
        w->auxBytes[kKyokoVariantByte] = static_cast<std::uint8_t>(r.variant);
        w->auxV1.y = 4.5f;
        t->entity->action = kKyokoStand;
        t->entity->pos = {0.0f, 0.0f, -80.0f};
        rec()->ClearCalls();
        EnemyKyokoDisplay(t);
        EXPECT_EQ(Draws().size(), r.draws);
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(nodes_[i]->evalFlags, 0u) << "node " << i << " flags put back";
            EXPECT_FLOAT_EQ(nodes_[i]->pos[1], 16.0f) << "node " << i << " height put back";
        }
        TaskDelete(t);
    }
}

} // namespace e_kyoko_draw_test
