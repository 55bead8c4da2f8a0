// The objects' camera test: behind the camera by more than the radius (and
// on its back side) an object is not drawn; exactly the radius behind, or
// with the camera inside the radius, it is; the distance goes to the
// object's world entry; with no camera everything is drawn.
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace visibility_test {

class Visibility : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        saved_ = CameraViews[0];
        savedIndex_ = CameraViewIndex;
        view_ = CameraView{};
        view_.direction = {0.0f, 0.0f, -4.0f}; // looking down -z; its back is +z
        CameraViews[0] = &view_;
        CameraViewIndex = 0;
        object_ = TaskCreateWithWork(kTaskEntity, 1, nullptr, "object");
        ALW_RegisterEntity(kAlwToy, object_, 0, nullptr);
    }
    void TearDown() override {
        TaskDelete(object_);
        CameraViews[0] = saved_;
        CameraViewIndex = savedIndex_;
        TaskTest::TearDown();
    }
    CameraView view_{};
    CameraView* saved_ = nullptr;
    int savedIndex_ = 0;
    Task* object_ = nullptr;
};

TEST_F(Visibility, BehindTheCameraByMoreThanItsRadiusItIsNotDrawn) {
    struct Row {
        qzVector at;
        float r, yoff;
        bool visible;
    };
    const Row rows[] = {
        {{0.0f, 0.0f, 10.0f}, 2.0f, 0.0f, false},
        {{0.0f, 0.0f, 2.5f}, 2.0f, 0.0f, false},
        {{0.0f, 0.0f, 2.0f}, 2.0f, 0.0f, true},  // exactly r behind: still tested, and inside r
        {{0.0f, 0.0f, 1.0f}, 2.0f, 0.0f, true},  // the camera inside the radius
        {{0.0f, -10.0f, 1.5f}, 2.0f, 10.0f, true}, // raised by the offset to the camera
        {{0.0f, -10.0f, 3.0f}, 2.0f, 0.0f, false}, // below, and behind by more than r
    };
    for (const Row& r : rows) {
        object_->entity->pos = r.at;
        EXPECT_EQ(AL_IsVisible(object_, r.r, 1.0f, r.yoff), r.visible) << r.at.y << " " << r.at.z;
    }
    object_->entity->pos = {0.0f, 0.0f, 10.0f};
    AL_IsVisible(object_, 1.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(ALW_EntryOf(object_)->cameraDistance, 10.0f);
    CameraViews[0] = nullptr;
    EXPECT_TRUE(AL_IsVisible(object_, 1.0f, 1.0f, 0.0f)) << "no camera: drawn";
}

} // namespace visibility_test
