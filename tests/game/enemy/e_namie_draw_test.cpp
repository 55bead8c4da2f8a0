// The pods drawn as one run over the robot's children: the run's first drawn
// pod pushes the matrix (and on stage 27, when released, switches the fog
// off), its last drawn pod undoes both, also when a blasting pod (drawn
// empty) stands at either end of the children.
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/enemy/namie/e_namie.h"
#include "src/world/stage_light.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace e_namie_draw_test {

class PodRunDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedStage_ = StageNumber;
    }
    void TearDown() override {
        StageNumber = savedStage_;
        FogOnFlag = 1;
        DrawTest::TearDown();
    }
    std::int16_t savedStage_ = 0;
};

TEST_F(PodRunDrawTest, TheRunRestoresTheMatrixAndTheFog) {
    const struct {
        const char* what;
        std::int16_t stage;
        std::uint8_t podState;
        int blasting; // index of a pod drawn empty, -1 none
        int fogInside;
    } rows[] = {
        {"stage 27, released: fog off inside", 27, kPodDrifting, -1, 0},
        {"stage 27, attached: fog stays", 27, kPodAttached, -1, 1},
        {"stage 26, released: fog stays", 26, kPodDrifting, -1, 1},
        {"stage 27, the first pod blasting", 27, kPodHoming, 0, 0},
        {"stage 27, the last pod blasting", 27, kPodHoming, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        StageNumber = r.stage;
        FogOnFlag = 1;
        Task* robot = TaskCreateWithWork(kTaskEntity, 2, EnemyNamieExec, "E NAMIE");
        ASSERT_NE(robot, nullptr);
        robot->entity->scale = {0.0f, 0.0f, 40.0f};
        EnemyNamieExec(robot);
        std::vector<Task*> pods;
        for (Task* t = robot->firstChild; t; t = t->next == robot->firstChild ? nullptr : t->next)
            if (t->exec == PodExec) pods.push_back(t);
        ASSERT_EQ(pods.size(), 3u);
        for (Task* p : pods) p->entity->action = r.podState;
        if (r.blasting >= 0) {
            pods[r.blasting]->entity->action = kPodBlast;
            pods[r.blasting]->display = PodEmptyDisplay;
        }
        qzMatrix* const top = qzMatrixStack.top;
        int drawn = 0;
        for (Task* p : pods) {
            if (p->display != PodDisplay) continue;
            p->display(p);
            if (++drawn == 1) {
                EXPECT_EQ(FogOnFlag, r.fogInside);
                EXPECT_EQ(qzMatrixStack.top, top + 1) << "pushed for the run";
            }
        }
        EXPECT_EQ(qzMatrixStack.top, top);
        EXPECT_EQ(FogOnFlag, 1);
        TaskDelete(robot);
    }
}

// E AKAHIGE draws its robot under light slot 8 and then selects again the
// slot the stage had (here slot 4, red), not slot 0 (blue).
TEST_F(PodRunDrawTest, TheAkahigeRobotGivesBackTheStagesLightSlot) {
    std::uint8_t saved[2][32];
    std::memcpy(saved[0], StageLightBasic[0], 32);
    std::memcpy(saved[1], StageLightBasic[4], 32);
    const std::int32_t savedSlot = CurrentLightSlot;
    const LightSlot blue = {{0, -1, 0}, 1.0f, 1.0f, {0, 0, 1}};
    const LightSlot red = {{0, -1, 0}, 1.0f, 1.0f, {1, 0, 0}};
    ASSERT_EQ(LightSlotSet(0, &blue), 1);
    ASSERT_EQ(LightSlotSet(4, &red), 1);
    Task* robot = TaskCreateWithWork(kTaskEntity, 2, EnemyAkahigeExec, "E AKAHIGE");
    ASSERT_NE(robot, nullptr);
    robot->entity->scale = {0.0f, 0.0f, 40.0f};
    EnemyAkahigeExec(robot);
    ASSERT_EQ(robot->display, AkahigeDisplay);
    CurrentLightSlot = 4;
    ApplyLight(4);
    const std::uint32_t stageLit = qzAmbientColor;
    qzMatrix* const top = qzMatrixStack.top;
    robot->display(robot);
    EXPECT_EQ(qzAmbientColor, stageLit);
    EXPECT_EQ(qzMatrixStack.top, top);
    TaskDelete(robot);
    std::memcpy(StageLightBasic[0], saved[0], 32);
    std::memcpy(StageLightBasic[4], saved[1], 32);
    CurrentLightSlot = savedSlot;
}

} // namespace e_namie_draw_test
