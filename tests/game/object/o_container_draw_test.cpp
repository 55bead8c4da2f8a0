// Breakable containers on the recording device: wood and iron boxes lit by
// the nearest stage lights (the cage not), the cage out of the fog in the
// glowing stages, and the see-through wood box near the camera in the first
// three boss stages.
#include "src/object/o_container.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/shader/qxv_shader.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/object/comobj.h"
#include "src/object/object_hooks.h"
#include "src/object/object_models.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

namespace container_draw_test {

class ContainerDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit()); // the chunk models' work buffer
        ASSERT_TRUE(ObjectModelsLoad());
        savedStage_ = StageNumber;
        savedView_ = CameraViews[0];
        view_ = {};
        CameraViews[0] = &view_;
        CameraViewIndex = 0;
    }
    void TearDown() override {
        StageNumber = savedStage_;
        CameraViews[0] = savedView_;
        StageGlowFlag = 0;
        TaskDeleteAll();
        ObjectModelsRelease();
        DrawTest::TearDown();
    }
    // A box task as its entry leaves it: its exec, in the column table.
    Task* Box(TaskFunc exec, qzVector at, std::int32_t yaw = 0) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, "box");
        t->entity->pos = at;
        t->entity->rot.y = yaw;
        t->destructor = ComObjColumnRelease;
        ComObjColumnRegister(t);
        return t;
    }
    std::size_t DrawsOf(TaskFunc display, Task* t) {
        rec()->ClearCalls();
        display(t);
        return Draws().size();
    }

    CameraView view_{};

private:
    std::int16_t savedStage_ = 0;
    CameraView* savedView_ = nullptr;
};

// The matrix a gathered light left at its id: the box's placement.
TEST_F(ContainerDrawTest, WoodAndIronBoxesTakeTheNearestLightsTheCageDoesNot) {
    StageNumber = 10;
    const qzMatrix identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    const qzMatrix zero{};
    struct Row {
        const char* name;
        TaskFunc exec;
        TaskFunc display;
        bool lit;
    } rows[] = {{"wood", ContWoodExec, ContWoodDisplay, true},
                {"iron", ContIronExec, ContIronDisplay, true},
                {"cage", OriExec, OriDisplay, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const qzVector at{30.0f, 7.0f, -40.0f};
        LightsClear();
        // Within the boxes' light radius of 14.142136, but not within 10.
        const qzVector light{30.0f, 7.0f, -40.0f + 13.5f};
        LightAdd(1, &light, 1.0f, nullptr, 0, &identity);
        QXVMatrixSlotStore(&zero, kLightMatrixIds[0]);
        Task* box = Box(r.exec, at);
        EXPECT_GT(DrawsOf(r.display, box), 0u);
        const float* m = QXVMatrixSlotGet(kLightMatrixIds[0]);
        ASSERT_NE(m, nullptr);
        const float x = r.lit ? 30.0f : 0.0f, y = r.lit ? 7.0f : 0.0f, z = r.lit ? -40.0f : 0.0f;
        EXPECT_FLOAT_EQ(m[12], x);
        EXPECT_FLOAT_EQ(m[13], y);
        EXPECT_FLOAT_EQ(m[14], z);
        EXPECT_EQ(LightsGatheredCount, 0); // ended after the draw
        TaskDelete(box);
    }
}

TEST_F(ContainerDrawTest, TheCageDrawsOutOfTheFogInTheGlowingStages) {
    Task* cage = Box(OriExec, {0, 0, -50});
    const int savedMode = qzFog.mode;
    qzFog.mode = 1;
    for (int glow : {0, 1}) {
        SCOPED_TRACE(glow);
        StageGlowFlag = static_cast<std::uint8_t>(glow);
        FogOnFlag = 1;
        qzFogSwitch(1);
        rec()->ClearCalls();
        OriDisplay(cage);
        std::vector<bool> fogAtDraws;
        // The fog mode the pixel programs held at each draw (register 50).
        bool fog = true;
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetPixelShaderConstantF && c.args[0] == 50 && !c.data.empty())
                fog = c.data[0] != 0;
            if (c.call == platform::gpu::Call::DrawPrimitiveUP) fogAtDraws.push_back(fog);
        }
        ASSERT_FALSE(fogAtDraws.empty());
        for (bool f : fogAtDraws) EXPECT_EQ(f, glow == 0);
        EXPECT_EQ(FogOnFlag, 1); // back on after the draw
    }
    qzFog.mode = savedMode;
}

TEST_F(ContainerDrawTest, BossStagesDrawOnlyTheNearBoxNearestTheTargetSeeThrough) {
    view_.position = {0, 0, 0};
    view_.target = {0, 0, -100};
    struct Row {
        int stage;
        bool boss;
    } rows[] = {{59, false}, {60, true}, {62, true}, {63, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        StageNumber = static_cast<std::int16_t>(r.stage);
        // Both within 30 of the camera (squared 625 and 400); the second is
        // nearer the target. The third lies just beyond (squared 900).
        Task* nearA = Box(ContWoodExec, {25, 0, 0});
        Task* nearB = Box(ContWoodExec, {0, 0, -20});
        Task* edge = Box(ContWoodExec, {0, 0, 30});
        // The plain pass leaves the near boxes to the sorted pass only there.
        EXPECT_EQ(DrawsOf(ContWoodDisplay, nearA) > 0, !r.boss);
        EXPECT_EQ(DrawsOf(ContWoodDisplay, nearB) > 0, !r.boss);
        EXPECT_GT(DrawsOf(ContWoodDisplay, edge), 0u);
        if (r.boss) {
            const std::uint32_t flags = qzControlFlags = 0x1;
            const float colour[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
            EXPECT_EQ(DrawsOf(ContWoodBossDisplay, nearA), 0u);
            EXPECT_GT(DrawsOf(ContWoodBossDisplay, nearB), 0u);
            EXPECT_GT(DrawsOf(ContWoodBossDisplay, edge), 0u);
            EXPECT_EQ(qzControlFlags, flags);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(ConstantColor[i], colour[i]);
        }
        TaskDelete(nearA);
        TaskDelete(nearB);
        TaskDelete(edge);
    }
}

// The see-through box must also lie strictly nearer than 100 to the
// camera's target; with none that near, no box near the camera is drawn.
TEST_F(ContainerDrawTest, TheSeeThroughBoxLiesWithin100OfTheTarget) {
    StageNumber = 60;
    view_.position = {0, 0, 0};
    Task* box = Box(ContWoodExec, {0, 0, -20});
    const struct {
        float targetZ; // the box lies 20 from the camera towards the target
        bool drawn;
    } rows[] = {{-119.0f, true}, {-120.0f, false}, {-300.0f, false}};
    for (const auto& r : rows) {
        view_.target = {0, 0, r.targetZ};
        EXPECT_EQ(DrawsOf(ContWoodBossDisplay, box) > 0, r.drawn) << "target at z " << r.targetZ;
    }
    TaskDelete(box);
}

} // namespace container_draw_test
