// The ground charger robot's drawing is skipped only for a robot outside the
// drawn camera's view cone (about 50 degrees off its direction, not near
// it): one ahead of the camera is drawn, one behind it is not.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/enemy/emi/e_emi.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace e_emi_draw_test {

// Calls the robot's display function directly and looks at whether any draw call was recorded.
// Setup puts one cube node into all four model slots and makes the fixture's own view the current
// camera view, so the test steers the camera by changing that view's direction alone. Teardown
// deletes the tasks before it restores the slots and frees the cube.
class EmiDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        cube_ = std::make_unique<chunktest::LowChunkModel>(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
        node_ = Low<qzObject>();
        node_->model = cube_->get();
        node_->scl[0] = node_->scl[1] = node_->scl[2] = 1.0f;
        for (int i = 0; i < 4; ++i) {
            saved_[i] = EmiModels[i];
            EmiModels[i] = node_;
        }
        savedView_ = CameraViews[CameraViewIndex];
        CameraViews[CameraViewIndex] = &view_;
    }
    void TearDown() override {
        TaskDeleteAll();
        for (int i = 0; i < 4; ++i) EmiModels[i] = saved_[i];
        CameraViews[CameraViewIndex] = savedView_;
        cube_.reset();
        DrawTest::TearDown();
    }
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* node_ = nullptr;
    const qzObject* saved_[4] = {};
    CameraView view_{};
    CameraView* savedView_ = nullptr;
};

TEST_F(EmiDrawTest, DrawnInTheViewConeAndSkippedOutsideIt) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyEmiExec, "E EMI");
    ASSERT_NE(t, nullptr);
    t->entity->scale = {0.0f, 0.0f, 40.0f};
    // The first exec, called by hand, is what installs the display function. The position is set
    // after it, so nothing that exec does can move the robot from its spot.
    EnemyEmiExec(t);
    ASSERT_EQ(t->display, EnemyEmiDisplay);
    t->entity->pos = {0.0f, 0.0f, -80.0f};
    // The sideways part over the forward part is the tangent of the angle: tan 45 is 1 and tan 55
    // is about 1.428, so these two rows lie on either side of the limit.
    const struct {
        const char* what;
        qzVector direction;
        bool drawn;
    } rows[] = {
        {"straight ahead", {0.0f, 0.0f, -1.0f}, true},
        {"45 degrees off", {1.0f, 0.0f, -1.0f}, true},
        {"55 degrees off", {1.428f, 0.0f, -1.0f}, false},
        {"behind", {0.0f, 0.0f, 1.0f}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        view_.direction = r.direction;
        // Clearing the recorded calls keeps a draw from one row from counting for the next.
        rec()->ClearCalls();
        EnemyEmiDisplay(t);
        EXPECT_EQ(!Draws().empty(), r.drawn);
    }
}

} // namespace e_emi_draw_test
