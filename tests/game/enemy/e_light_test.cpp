// The enemy light flashes and jet puffs: fade and life by kind, time stop,
// the frame queue with its drawing task and the direct drawing of the light
// the full queue refuses, child lights going with their parent, and the jet
// puffs' movement and fade.
#include "src/enemy/Light/e_light.h"

#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/task_fixture.h"

#include <vector>

namespace e_light_test {

// A player at the origin keeps free lights from the distance clip.
class EnemyLights : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        TimeStopMask = 0;
        EnemyLightGlows.count = 0;
        saved_ = PlayerEntities[0];
        PlayerEntities[0] = &player_;
        platform::crt::Srand(1);
    }
    void TearDown() override {
        TimeStopMask = 0;
        TaskDeleteAll();
        EnemyLightGlows.count = 0;
        PlayerEntities[0] = saved_;
        TaskTest::TearDown();
    }
    static int TasksNamed(int level, TaskFunc exec) {
        int n = 0;
        Task* head = TaskLevelHeads[level];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next) n += t->exec == exec;
        return n;
    }
    // Runs until the task is gone; the runs it took (at most 100).
    static int RunsToEnd(Task* t, TaskFunc exec) {
        for (int i = 1; i <= 100; ++i) {
            t->exec(t);
            if (TasksNamed(3, exec) == 0) return i;
        }
        return -1;
    }
    EntityData player_{};
    EntityData* saved_ = nullptr;
};

TEST_F(EnemyLights, FadeSizeAndLifeByKind) {
    struct Row {
        int kind;
        float fade, size;
        int runs; // the run that deletes it
    };
    const Row rows[] = {{1, 0.05f, 0.26f, 21}, {2, 0.3f, 0.26f, 5},  {3, 0.05f, 0.12f, 21},
                        {4, 0.05f, 0.4f, 21},  {0, 0.1f, 0.3f, 11},  {5, 0.1f, 0.3f, 11}};
    for (const Row& r : rows) {
        const qzVector at = {1.0f, 2.0f, 3.0f};
        Task* t = EnemyLightCreate(nullptr, &at, r.kind);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->name, "EnemyLightExecutor");
        EXPECT_EQ(t->entity->command, r.kind);
        EXPECT_EQ(t->entity->scale.x, 1.0f);
        EXPECT_EQ(t->entity->scale.y, r.fade) << "kind " << r.kind;
        EXPECT_EQ(t->entity->scale.z, r.size) << "kind " << r.kind;
        EXPECT_EQ(t->entity->pos.z, 3.0f);
        t->exec(t);
        EXPECT_FLOAT_EQ(t->entity->scale.x, 1.0f - r.fade) << "kind " << r.kind;
        EXPECT_EQ(t->entity->counter, 1);
        EXPECT_EQ(RunsToEnd(t, EnemyLightExec) + 1, r.runs) << "kind " << r.kind;
    }
}

TEST_F(EnemyLights, AlphaNeverGoesBelowZero) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* t = EnemyLightCreate(nullptr, &at, 2);
    for (int i = 0; i < 4; ++i) t->exec(t);
    EXPECT_EQ(t->entity->scale.x, 0.0f);
}

TEST_F(EnemyLights, TimeStopKeepsFullAlphaAndTheLightQueuedEachFrame) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* t = EnemyLightCreate(nullptr, &at, 1);
    TimeStopMask = 1;
    for (int i = 0; i < 30; ++i) {
        t->exec(t);
        t->display(t);
        ASSERT_EQ(EnemyLightGlows.count, 1) << i;
        EXPECT_EQ(EnemyLightGlows.glows[0].word, 0xFF000001u) << i;
        EnemyLightGlows.count = 0;
    }
    EXPECT_EQ(t->entity->scale.x, 1.0f);
    EXPECT_EQ(t->entity->counter, 0);
}

// Free lights go with the distance clip; child lights skip it and go with
// their parent.
TEST_F(EnemyLights, ChildLightsGoWithTheirParentAndSkipTheClip) {
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Parent");
    const qzVector far = {5000.0f, 0.0f, 0.0f};
    Task* child = EnemyLightCreate(parent, &far, 3);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, parent);
    child->exec(child);
    EXPECT_EQ(child->exec, EnemyLightExec) << "not clipped";
    Task* free = EnemyLightCreate(nullptr, &far, 3);
    free->exec(free);
    EXPECT_EQ(free->exec, TaskDelete) << "clipped";
    TaskDelete(parent);
    EXPECT_EQ(TaskLevelHeads[2], nullptr);
}

TEST_F(EnemyLights, TheQueuePacksKindAndAlphaAndHoldsFiveHundredTwelve) {
    const qzVector at = {7.0f, 8.0f, 9.0f};
    Task* t = EnemyLightCreate(nullptr, &at, 4);
    t->entity->scale.x = 0.5f;
    t->display(t);
    ASSERT_EQ(EnemyLightGlows.count, 1);
    EXPECT_EQ(EnemyLightGlows.glows[0].word, 127u << 24 | 4u);
    EXPECT_EQ(EnemyLightGlows.glows[0].position.y, 8.0f);
    ASSERT_NE(EnemyLightDrawTask, nullptr);
    EXPECT_EQ(TaskLevelHeads[5], EnemyLightDrawTask);
    EXPECT_STREQ(EnemyLightDrawTask->name, "EnemyLightPtclDrawExec");
    for (int i = 1; i < kEnemyLightQueueSize; ++i) ASSERT_EQ(EnemyLightQueue(1, &at, 0xFF000000u), 1) << i;
    EXPECT_EQ(EnemyLightQueue(1, &at, 0xFF000000u), 0);
    EXPECT_EQ(EnemyLightGlows.count, kEnemyLightQueueSize);
    EXPECT_EQ(TasksNamed(5, EnemyLightPtclDrawExec), 1);
    TaskDelete(EnemyLightDrawTask);
    EXPECT_EQ(EnemyLightDrawTask, nullptr);
}

// --- Jet puffs ---

TEST_F(EnemyLights, JetPuffsMoveAndFadeByKindAndAreNeverDrawn) {
    struct Row {
        int kind;
        float fade, sizeMin, sizeMax;
        int runs; // the run that deletes it
    };
    // Alpha 1 - n x fade reaches 0.05 or less: kind 1 after 12 steps (0.04),
    // kind 2 after 6 (0.04), the others after 10 (about 0); one step less
    // leaves 0.12, 0.2 and 0.1.
    const Row rows[] = {{1, 0.08f, 0.18f, 0.22f, 13}, {2, 0.16f, 0.14f, 0.16f, 7}, {0, 0.1f, 0.27f, 0.32f, 11}};
    for (const Row& r : rows) {
        const qzVector at = {0.0f, 0.0f, 0.0f}, v = {0.5f, 0.0f, -1.0f};
        Task* t = EnemyJetCreate(nullptr, &at, r.kind, &v);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->name, "EnemyJetExecutor");
        EXPECT_EQ(t->display, nullptr);
        EXPECT_EQ(t->displayAfterSorted, nullptr);
        EXPECT_EQ(t->entity->scale.y, r.fade) << "kind " << r.kind;
        EXPECT_GE(t->entity->scale.z, r.sizeMin) << "kind " << r.kind;
        EXPECT_LT(t->entity->scale.z, r.sizeMax) << "kind " << r.kind;
        t->exec(t);
        EXPECT_EQ(t->entity->pos.x, 0.5f);
        EXPECT_EQ(t->entity->pos.z, -1.0f);
        TimeStopMask = 1;
        t->exec(t);
        EXPECT_EQ(t->entity->pos.x, 0.5f);
        EXPECT_FLOAT_EQ(t->entity->scale.x, 1.0f - r.fade);
        TimeStopMask = 0;
        EXPECT_EQ(RunsToEnd(t, EnemyJetExec) + 1, r.runs) << "kind " << r.kind;
    }
}

// --- Drawing ---

class EnemyLightDraw : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        EnemyLightGlows.count = 0;
        view_ = {};
        saved_ = CameraViews[0];
        CameraViews[0] = &view_;
    }
    void TearDown() override {
        TaskDeleteAll();
        EnemyLightGlows.count = 0;
        CameraViews[0] = saved_;
        DrawTest::TearDown();
    }
    CameraView view_{};
    CameraView* saved_ = nullptr;
};

// A light whose glow the queue takes draws nothing itself; the drawing task
// draws every queued glow once and empties the queue. The 513th light of a
// frame is drawn at once, and the material's blend word comes back.
TEST_F(EnemyLightDraw, QueuedGlowsDrawTogetherAndTheRefusedOneAtOnce) {
    const qzVector at = {0.0f, 0.0f, -50.0f};
    Task* light = EnemyLightCreate(nullptr, &at, 1);
    ASSERT_NE(light, nullptr);
    rec()->ClearCalls();
    light->display(light);
    EXPECT_TRUE(Draws().empty());
    for (int i = 1; i < 3; ++i) EnemyLightQueue(2, &at, 0x80000000u);
    ASSERT_NE(EnemyLightDrawTask, nullptr);
    EnemyLightDrawTask->display(EnemyLightDrawTask);
    EXPECT_EQ(Draws().size(), 3u);
    EXPECT_EQ(EnemyLightGlows.count, 0);
    EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);

    for (int i = 0; i < kEnemyLightQueueSize; ++i) EnemyLightQueue(1, &at, 0xFF000000u);
    rec()->ClearCalls();
    light->display(light);
    EXPECT_EQ(EnemyLightGlows.count, kEnemyLightQueueSize);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);
}

} // namespace e_light_test
