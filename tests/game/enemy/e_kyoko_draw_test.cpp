// The walker robot's drawing: the body with only the weapon node of its
// variant (none for the plain walker), the shared model given back as it
// was, the raised node included.
#include "src/enemy/kyoko/e_kyoko.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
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

// Each draw sets the lamp's vertex animation to the robot's frame (timer2)
// and moves the column strip's texture by its scroll (timer3, its v word,
// wrapping at 16 bits): here a lamp whose animation steps word 2 from 0x4040
// up 0x80 words and back, and a strip of one element (u, v) = (255, 16) at
// words 5 and 6.
TEST_F(KyokoDrawTest, TheDrawAnimatesTheLampAndScrollsTheColumn) {
    chunktest::LowChunkModel lamp(words_), column(words_);
    auto* steps = Low<std::int16_t>(4);
    const std::int16_t stepWords[4] = {1, 2, 0x4040, 0x80};
    for (int i = 0; i < 4; ++i) steps[i] = stepWords[i];
    auto* lampAnim = Low<MeshFrameAnim>();
    lampAnim->flags = kMeshFramePingPong;
    lampAnim->divisor = 1;
    lampAnim->words = steps;
    auto* keys = Low<std::int16_t>(6);
    const std::int16_t keyWords[6] = {1, 1, 3, 1, 255, 16};
    for (int i = 0; i < 6; ++i) keys[i] = keyWords[i];
    auto* columnAnim = Low<MeshFrameAnim>();
    columnAnim->divisor = 1;
    columnAnim->keys = keys;
    KyokoLampMesh = lamp.get();
    KyokoLampAnim = lampAnim;
    KyokoColumnMesh = column.get();
    KyokoColumnAnim = columnAnim;

    Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyKyokoExec, "kyoko");
    ASSERT_NE(t, nullptr);
    auto* w = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "test", __LINE__));
    t->work2 = w;
    t->entity->action = kKyokoStand;
    t->entity->pos = {0.0f, 0.0f, -80.0f};
    const struct {
        std::int16_t timer2, timer3;
        std::uint16_t lampWord, u, v;
    } rows[] = {
        {1, 4096, 0x4041, 255, 16 + 4096},   {127, -4096, 0x40BF, 255, 0xF010},
        {129, 0x7000, 0x40BE, 255, 0x7010}, {256, -32768, 0x4040, 255, 0x8010},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "timer2 " << r.timer2 << " timer3 " << r.timer3);
        w->timer2 = r.timer2;
        w->timer3 = r.timer3;
        EnemyKyokoDisplay(t);
        EXPECT_EQ(lamp.get()->plist.get()[2], r.lampWord);
        EXPECT_EQ(column.get()->plist.get()[5], r.u);
        EXPECT_EQ(column.get()->plist.get()[6], r.v);
    }
    KyokoLampMesh = KyokoColumnMesh = nullptr;
    KyokoLampAnim = KyokoColumnAnim = nullptr;
    TaskDelete(t);
}

} // namespace e_kyoko_draw_test
