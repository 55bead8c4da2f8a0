// Shared fixture of the karate camera, judge and drummer tests: a main task
// with its work set as the karate globals, its state and decision set by the
// test, and the camera system of one camera.
#pragma once
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/task.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace karatetest {

class KaratePropsTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        CameraSkipInitOnce = 1;
        CameraCreate(1);
        main_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "KarateMainExec");
        ASSERT_NE(main_, nullptr);
        work_ = KarateMainWork{};
        work_.winner = kKarateWinnerNone;
        KarateMainTask = main_;
        KarateMain = &work_;
    }
    void TearDown() override {
        TaskDeleteAll();
        KarateMainTask = nullptr;
        KarateMain = nullptr;
        CameraDestroy();
        TaskTest::TearDown();
    }
    void State(int state) { main_->entity->mode = static_cast<std::uint8_t>(state); }
    void Decide(int decision) { work_.decision = static_cast<std::uint8_t>(decision); }

    Task* main_ = nullptr;
    KarateMainWork work_{};
};

inline void ExpectVec(const qzVector& v, float x, float y, float z, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace karatetest
