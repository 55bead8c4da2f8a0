// What the boss layer lends to stage objects: the moving-land release leaves
// the pool as it found it and an empty slot alone; the two-shell explosion
// grows by a shrinking step and ends when its frame reaches the duration.
#include <gtest/gtest.h>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/stage_module/boss_services.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/task_fixture.h"

namespace boss_services_test {

class LandObjectReleaseTest : public objecttest::ObjectLandTest {};

TEST_F(LandObjectReleaseTest, TheRecordLeavesTheLandAndGoesBackToThePool) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "TestLandObject");
    ASSERT_NE(task, nullptr);
    const int before = DynamicLandCount;
    qzObject* land = LandDynamicAlloc();
    ASSERT_NE(land, nullptr);
    LandDynamicAdd(0x1u, land, task);
    ASSERT_EQ(DynamicLandCount, before + 1);
    task->work4 = land;
    task->destructor = LandObjectRelease;
    LandObjectRelease(task);
    EXPECT_EQ(task->work4, nullptr);
    EXPECT_EQ(DynamicLandCount, before);
    // The record is free again: the pool hands it out next.
    qzObject* again = LandDynamicAlloc();
    EXPECT_EQ(again, land);
    LandDynamicFree(again);
    // An empty slot: nothing to do, also when deleted.
    LandObjectRelease(task);
    EXPECT_EQ(DynamicLandCount, before);
    TaskDelete(task);
}

class ExplosionShellTest : public objecttest::ObjectTest {};

TEST_F(ExplosionShellTest, ShellsGrowByAShrinkingStepAndTheTaskEndsAtTheDuration) {
    struct Row {
        float duration;
        int lastFrame; // the exec call after which the task is to go
    } const rows[] = {{10.0f, 10}, {10.5f, 11}, {1.0f, 1}};
    for (const Row& r : rows) {
        Task* task = TaskCreateWithWork(kTaskEntity, 1, ExplosionShellExec, "TestShell");
        ASSERT_NE(task, nullptr);
        ExplosionShellWork work{};
        work.outerSize = 1.0f;
        work.innerSize = 0.5f;
        work.outerGrowth = 2.0f;
        work.innerGrowth = 1.0f;
        work.duration = r.duration;
        task->work4 = &work;
        for (int call = 1; call <= r.lastFrame; ++call) {
            ASSERT_EQ(task->exec, ExplosionShellExec) << r.duration << " before call " << call;
            ExplosionShellExec(task);
            EXPECT_EQ(work.frame, call);
        }
        EXPECT_EQ(task->exec, TaskDelete) << r.duration;
        if (r.lastFrame >= 2) {
            // 1 + 2 + 1.9 and 0.5 + 1 + 0.95 after two frames, then x 0.95 per frame.
            float outer = 1.0f, inner = 0.5f, og = 2.0f, ig = 1.0f;
            for (int i = 0; i < r.lastFrame; ++i) outer += og, inner += ig, og *= 0.95f, ig *= 0.95f;
            EXPECT_FLOAT_EQ(work.outerSize, outer);
            EXPECT_FLOAT_EQ(work.innerSize, inner);
        }
        task->work4 = nullptr;
        TaskDelete(task);
    }
}

// The task fixture sets up the matrix stack the display pushes on.
class ExplosionShellDrawTest : public tasktest::TaskTest {};

TEST_F(ExplosionShellDrawTest, TheDisplayPutsTheDrawStateBack) {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, ExplosionShellExec, "TestShell");
    ASSERT_NE(task, nullptr);
    ExplosionShellWork work{};
    work.outerSize = 3.0f;
    work.innerSize = 2.0f;
    work.duration = 20.0f;
    work.frame = 5;
    task->work4 = &work;
    const std::uint32_t flags = qzControlFlags, w0 = RenderStateWords[0], w1 = RenderStateWords[1],
                        w2 = RenderStateWords[2];
    RenderStateWords[0] = 0x1234u;
    ExplosionShellDisplay(task);
    EXPECT_EQ(qzControlFlags, flags);
    EXPECT_EQ(RenderStateWords[0], 0x2500u);
    EXPECT_EQ(RenderStateWords[1], w1);
    EXPECT_EQ(RenderStateWords[2], w2);
    for (const float c : ConstantColor) EXPECT_EQ(c, 0.0f);
    // A shell without a duration draws nothing and divides by nothing.
    work.duration = 0.0f;
    RenderStateWords[0] = 0x1234u;
    ExplosionShellDisplay(task);
    EXPECT_EQ(RenderStateWords[0], 0x1234u);
    RenderStateWords[0] = w0;
    task->work4 = nullptr;
    TaskDelete(task);
}

// After the shells the material blends normally again, and the chunk drawer
// is told that the blend changed (mark 8), so the next model draw does not
// keep the additive blend of the last shell.
TEST_F(ExplosionShellDrawTest, TheDisplayLeavesNormalBlendingMarkedChanged) {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, ExplosionShellExec, "TestShell");
    ASSERT_NE(task, nullptr);
    ExplosionShellWork work{};
    work.outerSize = 3.0f;
    work.innerSize = 2.0f;
    work.duration = 20.0f;
    work.frame = 5;
    task->work4 = &work;
    qzMaterialState material{};
    material.attr = 0x10000123u; // additive codes, low bits that must stay
    qzMaterialState* const savedMaterial = qzCurrentMaterial;
    const std::uint32_t savedDirty = qzChunkDrawState.dirty, w0 = RenderStateWords[0];
    qzCurrentMaterial = &material;
    qzChunkDrawState.dirty = 0x1u;
    ExplosionShellDisplay(task);
    EXPECT_EQ(material.attr, 0x94000123u);
    EXPECT_EQ(qzChunkDrawState.dirty & 0x8u, 0x8u);
    EXPECT_EQ(qzChunkDrawState.dirty & 0x1u, 0x1u) << "other marks are kept";
    qzCurrentMaterial = savedMaterial;
    qzChunkDrawState.dirty = savedDirty;
    RenderStateWords[0] = w0;
    task->work4 = nullptr;
    TaskDelete(task);
}

} // namespace boss_services_test
