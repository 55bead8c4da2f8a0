// The robots draw under the enemy light (slot 8) and then select again the
// stage's light slot (CurrentLightSlot), whichever it is: slot 0 is only the
// slot most stages keep. Each slot here lights in a colour of its own, so the
// ambient colour left after a draw tells which slot was selected last.
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/namie/e_namie.h"
#include "src/world/stage_light.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace enemy_stage_light_test {

constexpr int kSlots[4] = {0, 1, 3, 8};

class EnemyStageLightTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedKyoko_ = KyokoModel;
        // The walker robot draws nothing without its model: a bare node.
        auto* node = Low<qzObject>();
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        KyokoModel = node;
        // A camera at the origin looking down -z, the robots ahead of it.
        savedView_ = CameraViews[CameraViewIndex];
        view_.direction = {0.0f, 0.0f, -1.0f};
        CameraViews[CameraViewIndex] = &view_;
        savedSlot_ = CurrentLightSlot;
        std::memcpy(savedBasic_, StageLightBasic, sizeof savedBasic_);
        std::memcpy(savedExtended_, StageLightExtended, sizeof savedExtended_);
        for (int i = 0; i < 4; ++i) {
            const float c = 0.2f * static_cast<float>(i + 1);
            const LightSlot light = {{0.0f, -1.0f, 0.0f}, 1.0f, 1.0f, {c, 1.0f - c, 0.5f}};
            std::memset(StageLightExtended[kSlots[i]], 0, sizeof StageLightExtended[0]);
            ASSERT_EQ(LightSlotSet(kSlots[i], &light), 1);
            ApplyLight(kSlots[i]);
            ambient_[i] = qzAmbientColor;
        }
        for (int i = 1; i < 4; ++i) ASSERT_NE(ambient_[i], ambient_[i - 1]);
    }
    void TearDown() override {
        TaskDeleteAll();
        KyokoModel = savedKyoko_;
        CameraViews[CameraViewIndex] = savedView_;
        std::memcpy(StageLightBasic, savedBasic_, sizeof savedBasic_);
        std::memcpy(StageLightExtended, savedExtended_, sizeof savedExtended_);
        CurrentLightSlot = savedSlot_;
        DrawTest::TearDown();
    }
    // The ambient colour slot n lights in.
    std::uint32_t Ambient(int n) const {
        for (int i = 0; i < 4; ++i)
            if (kSlots[i] == n) return ambient_[i];
        return 0;
    }
    // A robot of the kind made by its own creation step, in front of the camera.
    static Task* Robot(TaskFunc exec) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, "robot");
        if (!t) return nullptr;
        t->entity->pos = {0.0f, 0.0f, -80.0f};
        t->entity->scale = {0.0f, 0.0f, 40.0f};
        exec(t);
        return t;
    }
    const qzObject* savedKyoko_ = nullptr;
    CameraView view_{};
    CameraView* savedView_ = nullptr;
    std::int32_t savedSlot_ = 0;
    std::uint8_t savedBasic_[kStageLightSlots][32];
    std::uint8_t savedExtended_[kStageLightSlots][48];
    std::uint32_t ambient_[4] = {};
};

TEST_F(EnemyStageLightTest, EachRobotDrawSelectsTheStagesSlotAgain) {
    const struct {
        const char* what;
        TaskFunc exec;
    } rows[] = {
        {"pod carrier", EnemyNamieExec},
        {"walker", EnemyKyokoExec},
        {"ground charger", EnemyEmiExec},
        {"trooper (crouching)", EnemyAiExec},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Task* robot = Robot(r.exec);
        ASSERT_NE(robot, nullptr);
        ASSERT_NE(robot->display, nullptr);
        for (const std::int32_t stage : {3, 1}) {
            CurrentLightSlot = stage;
            ApplyLight(0);
            robot->display(robot);
            EXPECT_EQ(qzAmbientColor, Ambient(stage)) << "stage slot " << stage;
        }
        TaskDelete(robot);
    }
}

TEST_F(EnemyStageLightTest, APodRunSelectsTheStagesSlotAgainAfterItsLastPod) {
    Task* robot = Robot(EnemyNamieExec);
    ASSERT_NE(robot, nullptr);
    int pods = 0;
    CurrentLightSlot = 3;
    ApplyLight(0);
    for (Task* t = robot->firstChild; t; t = t->next == robot->firstChild ? nullptr : t->next) {
        if (t->display != PodDisplay) continue;
        t->display(t);
        ++pods;
        if (t->next != robot->firstChild) EXPECT_EQ(qzAmbientColor, Ambient(8)) << "inside the run, pod " << pods;
    }
    EXPECT_EQ(pods, 3);
    EXPECT_EQ(qzAmbientColor, Ambient(3));
}

} // namespace enemy_stage_light_test
