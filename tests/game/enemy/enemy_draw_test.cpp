// What the pieces, sparks and the carried ball draw: a piece its node alone
// (not the nodes hung on it), fading with alpha timer / 255; the ball the
// common shell model and then the enemy's model.
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_debris.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/player/pathctrl.h"
#include "tests/game/draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace enemy_draw_test {

// Hangs one copy of a node on node_ as both child and sibling, so a display that walked the tree
// would give more draws than the one node the tests count.
class EnemyDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        cube_ = std::make_unique<chunktest::LowChunkModel>(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
        node_ = Low<qzObject>();
        node_->model = cube_->get();
        node_->pos[0] = 4.0f;
        node_->scl[0] = node_->scl[1] = node_->scl[2] = 1.0f;
        // The copy is taken before node_ gets its links, so the child does not point back at
        // itself. Drawing it gives the draws of a single node, the measure the tests compare with.
        auto* child = Low<qzObject>();
        *child = *node_;
        node_->child = child;
        node_->sibling = child;
        savedShell_ = CommonModels[4];
    }
    void TearDown() override {
        // Tasks go before cube_, since their work and the shell node point at its model.
        TaskDeleteAll();
        CommonModels[4] = savedShell_;
        cube_.reset();
        DrawTest::TearDown();
    }
    // What the display of a task drew.
    std::vector<platform::gpu::RecordedCall> Drawn(Task* t) {
        // Clearing first leaves just this display's calls. The display is called directly with no
        // exec run before it, so state and timer are still those the test set.
        rec()->ClearCalls();
        t->display(t);
        return Draws();
    }
    // The alpha the strips of a draw carry in their vertices (position and
    // normal, then the colour as four floats).
    static float CarriedAlpha(const platform::gpu::RecordedCall& draw) {
        // The stride proves the layout before the vertex is read: 24 bytes are six floats of
        // position and normal, so the colour takes floats 6 to 9 and alpha is index 9.
        EXPECT_EQ(draw.args[2], 24u + drawtrace::kCarriedBytes);
        return static_cast<const float*>(draw.object)[9];
    }
    Task* Piece(TaskFunc exec, std::uint8_t state, std::int16_t timer, const qzObject* model) {
        Task* t = TaskCreate(3, exec, "exec");
        auto* p = static_cast<EnemyDebrisPiece*>(MemCallocTagged(1, sizeof(EnemyDebrisPiece), "test", __LINE__));
        t->work4 = p;
        t->display = EnemyDebrisDisplay;
        p->state = state;
        p->timer = timer;
        p->model = model;
        return t;
    }

    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* node_ = nullptr;
    qzObject* savedShell_ = nullptr;
};

TEST_F(EnemyDrawTest, APieceDrawsItsNodeAloneAndFadesByItsTimer) {
    rec()->ClearCalls();
    qzObjectDraw(node_->child.get());
    const std::size_t one = Draws().size();
    ASSERT_GT(one, 0u);

    const auto flying = Drawn(Piece(EnemyDebrisPieceExec, kDebrisFlying, 30, node_));
    // The timer of 30 would give an alpha of about 0.12 if it counted here. Expecting 1.0 shows
    // that a flying piece ignores it.
    ASSERT_EQ(flying.size(), one) << "not the child nor the sibling";
    EXPECT_FLOAT_EQ(CarriedAlpha(flying[0]), 1.0f);

    struct Row {
        const char* what;
        std::uint8_t state;
        std::int16_t timer;
        float alpha;
    } rows[] = {{"fading", kDebrisFading, 204, 0.8f}, {"fading in a stop", kDebrisFadingInStop, 51, 0.2f}};
    // Both fading states follow the same rule: 204 / 255 = 0.8 and 51 / 255 = 0.2.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto fading = Drawn(Piece(EnemyDebrisPieceExec, row.state, row.timer, node_));
        ASSERT_EQ(fading.size(), one);
        EXPECT_NEAR(CarriedAlpha(fading[0]), row.alpha, 0.01f);
    }
}

TEST_F(EnemyDrawTest, ASparkWithoutItsModelDrawsNothing) {
    EXPECT_TRUE(Drawn(Piece(EnemySparkExec, kDebrisFlying, 0, nullptr)).empty());
    EXPECT_FALSE(Drawn(Piece(EnemySparkExec, kDebrisFlying, 0, node_)).empty());
}

TEST_F(EnemyDrawTest, TheBallDrawsTheShellAndThenTheEnemy) {
    // The shell is an unlinked copy with the same model as the enemy's node, so either one alone
    // gives `one` draws and both together give twice that.
    qzObject* shell = Low<qzObject>();
    *shell = *node_->child.get();
    CommonModels[4] = shell;
    rec()->ClearCalls();
    qzObjectDraw(shell);
    const std::size_t one = Draws().size();
    ASSERT_GT(one, 0u);

    Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyBallExec, "EnemyBallExec");
    auto* w = static_cast<EnemyBallWork*>(MemCallocTagged(1, sizeof(EnemyBallWork), "test", __LINE__));
    t->work2 = w;
    t->display = EnemyBallDisplay;
    t->entity->scale = {0.1f, 0.1f, 0.1f};
    // The work is zeroed when allocated, so its model is still null at this point.
    EXPECT_EQ(Drawn(t).size(), one) << "no enemy model: the shell alone";
    w->model = node_->child.get();
    EXPECT_EQ(Drawn(t).size(), 2 * one);
    CommonModels[4] = nullptr;
    EXPECT_EQ(Drawn(t).size(), one) << "no shell: the enemy alone";
}

} // namespace enemy_draw_test
