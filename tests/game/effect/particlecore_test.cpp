// Particle core, depth-sorted queue and point lights.
#include "tests/game/task_fixture.h"

#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/core/stage_hold.h"
#include "src/effect/particlecore.h"

#include <algorithm>

using namespace tasktest;

namespace {

// Update: counts frames down and dies at zero (the particle's first work word).
int CountDown(ParticleDesc*, ParticleRecord* p) {
    p->frame += 1.0f;
    return --p->work[0].i > 0;
}

ParticleRecord g_template{};
ParticleDesc MakeDesc() {
    ParticleDesc d{};
    d.firstFrame = 2;
    d.update = CountDown;
    g_template.work[0].i = 3;
    g_template.size = 4.0f;
    d.templ = &g_template;
    return d;
}

void RunSetup() {
    ParticleCoreTask();
    ASSERT_NE(ParticleTask, nullptr);
    ParticleTask->exec(ParticleTask); // ParticleCoreSetup
}

} // namespace

TEST_F(TaskTest, ParticlesSpawnFromTheTemplateUpdateAndExpire) {
    RunSetup();
    ParticleDesc d = MakeDesc();
    ParticleRecord* p = ParticleEmit(&d);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->frame, 2.0f);
    EXPECT_EQ(p->size, 4.0f);
    EXPECT_EQ(ParticleActiveList, &d);
    ParticleExec(ParticleTask);
    EXPECT_EQ(p->frame, 3.0f);
    ParticleExec(ParticleTask);
    ParticleExec(ParticleTask); // third update returns 0
    EXPECT_EQ(d.first, nullptr);
    EXPECT_EQ(ParticleActiveList, nullptr); // unlinked, and re-added by the next emission
    EXPECT_NE(ParticleEmit(&d), nullptr);
    EXPECT_EQ(ParticleActiveList, &d);
    ParticleCoreDestroy(ParticleTask);
}

// A stage free deletes the particle task outright; the next stage's load
// creates a new one in the same step, and that one lives on.
TEST_F(TaskTest, DeletingTheParticleTaskThenCreatingItLeavesANewTask) {
    RunSetup();
    ParticleCoreDelete();
    EXPECT_EQ(ParticleTask, nullptr);
    EXPECT_EQ(ParticlePool, nullptr);
    ParticleCoreTask();
    ASSERT_NE(ParticleTask, nullptr);
    Task* fresh = ParticleTask;
    TaskRunLevel(1); // set-up
    TaskRunLevel(1);
    EXPECT_EQ(ParticleTask, fresh);
    EXPECT_NE(ParticlePool, nullptr);
    ParticleCoreDelete();
    ParticleCoreDelete(); // nothing left to delete
    EXPECT_EQ(ParticleTask, nullptr);
}

// Asked from another task's exec during a walk, the deletion still takes the
// particle system down at once, so the same step can create it afresh; the
// old record goes at its own next run, as the walkers need.
TEST_F(TaskTest, DeletingAndCreatingTheParticleTaskWithinAWalk) {
    RunSetup();
    Task* old = ParticleTask;
    MakeTask(0, 1, [](Task* self) {
        ParticleCoreDelete();
        EXPECT_EQ(ParticleTask, nullptr);
        ParticleCoreTask();
        self->exec = NullTaskFunc;
    });
    TaskRunLevel(0);
    ASSERT_NE(ParticleTask, nullptr);
    EXPECT_NE(ParticleTask, old);
    Task* fresh = ParticleTask;
    TaskRunLevel(1); // the old record goes, the new one sets up
    TaskRunLevel(1);
    EXPECT_EQ(ParticleTask, fresh);
    EXPECT_NE(ParticlePool, nullptr);
    EXPECT_EQ(TaskLevelHeads[1], fresh);
    EXPECT_EQ(fresh->next, fresh);
}

// The hold is the stage's own byte (the title card sets it each frame it
// runs): particles from before it stay still, those emitted during it go on,
// and all of them move again once it is cleared.
TEST_F(TaskTest, HeldParticlesStayStillUnlessEmittedDuringTheHold) {
    RunSetup();
    ParticleDesc d = MakeDesc();
    g_template.work[0].i = 10;
    ParticleRecord* old = ParticleEmit(&d);
    StageHold = 1;
    ParticleRecord* fresh = ParticleEmit(&d);
    EXPECT_EQ(fresh->flags & kParticleKeepsUpdating, kParticleKeepsUpdating);
    EXPECT_EQ(old->flags & kParticleKeepsUpdating, 0u);
    ParticleExec(ParticleTask);
    ParticleExec(ParticleTask);
    EXPECT_EQ(old->frame, 2.0f);
    EXPECT_EQ(fresh->frame, 4.0f);
    StageHold = 0;
    ParticleExec(ParticleTask);
    EXPECT_EQ(old->frame, 3.0f);
    EXPECT_EQ(fresh->frame, 5.0f);
    ParticleCoreDestroy(ParticleTask);
}

TEST_F(TaskTest, ThePoolOverflowsIntoTheAllocatorAndTakesItsRecordsBack) {
    RunSetup();
    ParticleDesc d = MakeDesc();
    for (int i = 0; i < kParticlePoolSize; ++i) ASSERT_NE(ParticleEmit(&d), nullptr);
    EXPECT_EQ(ParticleFreeList, nullptr);
    ParticleRecord* extra = ParticleEmit(&d);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra < ParticlePool || extra >= ParticlePool + kParticlePoolSize);
    for (int i = 0; i < 3; ++i) ParticleExec(ParticleTask);
    EXPECT_EQ(ParticleActiveList, nullptr);
    int free = 0;
    for (ParticleRecord* p = ParticleFreeList; p; p = p->nextFree) ++free;
    EXPECT_EQ(free, kParticlePoolSize); // the allocator record did not join the pool
    ParticleCoreDestroy(ParticleTask);
}

TEST(ParticleColour, LerpAndModulate) {
    EXPECT_EQ(ColorLerp(0xFF000000u, 0xFFFFFFFFu, 0.5f), 0xFF7F7F7Fu);
    EXPECT_EQ(ColorLerp(0x00000000u, 0x000000FFu, 2.0f), 0x000000FFu); // 510 saturates to 255
    EXPECT_EQ(ColorModulate(0xFF808080u, 0xFFFFFFFFu), 0xFF808080u);
}

TEST_F(TaskTest, SortedQueueDrawsTasksBackToFrontKeepingEqualKeysInOrder) {
    SortedQueueCreate(8);
    const float depths[] = {-30, -50, -30, -10};
    for (int id = 0; id < 4; ++id) {
        Task* t = MakeTask(2, id, NullTaskFunc, kTaskEntity);
        t->entity->pos = {0, 0, depths[id]};
        t->displaySorted = Record<'s'>;
        TaskQueueSorted(t, -1.0f);
    }
    EXPECT_EQ(SortedQueue.count, 4);
    SortedQueueFlush();
    EXPECT_EQ(g_log, (std::vector<std::string>{"s1", "s0", "s2", "s3"}));
    EXPECT_EQ(SortedQueue.count, 0);
}

TEST_F(TaskTest, SortedQueueCullsBehindTheCameraUnlessTheRadiusIsNegative) {
    SortedQueueCreate(2);
    Task* t = MakeTask(2, 1, NullTaskFunc, kTaskEntity);
    t->entity->pos = {0, 0, 5.0f}; // behind the camera
    TaskQueueSorted(t, 1.0f);
    EXPECT_EQ(SortedQueue.count, 0);
    TaskQueueSorted(t, -1.0f);
    TaskQueueSorted(t, -1.0f);
    TaskQueueSorted(t, -1.0f); // full: dropped
    EXPECT_EQ(SortedQueue.count, 2);
    SortedQueueCreate(0);
    EXPECT_TRUE(SortedQueueInUse()); // a capacity below 1 leaves the queue alone
}

TEST(PointLights, GatherTheNearestFiveInListOrder) {
    LightsClear();
    const qzVector far = {1000, 0, 0};
    for (int i = 0; i < kLightListMax; ++i) {
        const qzVector at = {static_cast<float>(i), 0, 0};
        ASSERT_NE(LightAdd(1, i < 6 ? &at : &far, 10.0f, nullptr, 0, nullptr), nullptr);
    }
    EXPECT_EQ(LightAdd(1, &far, 1.0f, nullptr, 0, nullptr), nullptr); // the 65th
    const qzVector origin = {0, 0, 0};
    LightsGatherNear(&origin, 0.0f);
    ASSERT_EQ(LightsGatheredCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LightsGathered[i].position[0], static_cast<float>(i));
    EXPECT_TRUE(qzControlFlags & kQzFlagLightsOn);
    LightsEnd();
    EXPECT_EQ(LightsGatheredCount, 0);
    EXPECT_FALSE(qzControlFlags & kQzFlagLightsOn);

    // Exactly at range + radius counts; kind 0 never does.
    LightsClear();
    const qzVector edge = {0, 12, 0};
    LightAdd(0, &origin, 100.0f, nullptr, 0, nullptr);
    LightAdd(2, &edge, 10.0f, nullptr, 0, nullptr);
    LightsGatherNear(&origin, 2.0f);
    EXPECT_EQ(LightsGatheredCount, 1);
    LightsEnd();
    LightsGatherNearBounded(&origin, 2.0f, 5.0f, -5.0f); // y 12 is above the band
    EXPECT_EQ(LightsGatheredCount, 0);
    LightsClear();
}

#include "graphics/model/qz_model.h"
#include "platform/arena/low_arena.h"

namespace {
// Records the colours the model holds while it is drawn.
std::uint32_t g_seenColour;
} // namespace

TEST_F(TaskTest, PatchedDrawsLeaveArraysTheRingCannotHoldUntouched) {
    ASSERT_TRUE(platform::LowArenaInit());
    SortedQueueCreate(4);
    auto* attrs = static_cast<qzVertexAttr*>(platform::LowCalloc(3, sizeof(qzVertexAttr)));
    auto* small = static_cast<std::uint32_t*>(platform::LowCalloc(4, 4));
    auto* huge = static_cast<std::uint32_t*>(platform::LowCalloc(kSortedWorkBytes / 4 + 8, 4));
    auto* model = static_cast<qzModel*>(platform::LowCalloc(1, sizeof(qzModel)));
    small[0] = 0xFFFFFFFFu;
    attrs[0] = {3, 4, 4, 0xA6, small, 16};
    attrs[1] = {3, 4, static_cast<std::uint16_t>(0xFFFF), 0xA6, huge, kSortedWorkBytes + 32}; // past the ring
    attrs[2].kind = 255;
    model->vertexAttrs = attrs;
    ModelDrawColored(model, 0x80808080u);
    // Every pointer is back and nothing outside the ring was written.
    EXPECT_EQ(attrs[0].data.get(), small);
    EXPECT_EQ(attrs[1].data.get(), huge);
    EXPECT_EQ(small[0], 0xFFFFFFFFu);
    EXPECT_EQ(SortedQueue.workOffset, 32); // only the small array took a slot

    // An element count larger than the byte size says is refused too.
    attrs[0].size = 100;
    ModelDrawColored(model, 0x80808080u);
    EXPECT_EQ(SortedQueue.workOffset, 32);
    (void)g_seenColour;
}

// The patched copies stay in the ring after the draw: the scrolled texture
// coordinates wrap at 16 bits, and multiplied colours take each channel of
// the RGBA source word times the matching channel of the ARGB colour, >> 8.
TEST_F(TaskTest, PatchedDrawsScrollWithWrapAndMultiplyChannelByChannel) {
    ASSERT_TRUE(platform::LowArenaInit());
    SortedQueueCreate(4);
    auto* attrs = static_cast<qzVertexAttr*>(platform::LowCalloc(3, sizeof(qzVertexAttr)));
    auto* uv = static_cast<std::int16_t*>(platform::LowCalloc(4, 2));
    auto* colours = static_cast<std::uint32_t*>(platform::LowCalloc(2, 4));
    auto* model = static_cast<qzModel*>(platform::LowCalloc(1, sizeof(qzModel)));
    const std::int16_t before[4] = {0x7FF0, -5, 100, -32760};
    std::copy(before, before + 4, uv);
    attrs[0] = {5, 4, 2, 0x38, uv, 8};
    attrs[1].kind = 255;
    model->vertexAttrs = attrs;
    ModelDrawScrolled(model, 0x20, -16);
    EXPECT_EQ(attrs[0].data.get(), uv);
    const auto* scrolled = reinterpret_cast<const std::int16_t*>(SortedQueue.work);
    const std::int16_t after[4] = {-32752, -21, 132, 32760}; // 0x8010 and -32776 wrap
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scrolled[i], after[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uv[i], before[i]) << i; // the model's own array is untouched
    EXPECT_EQ(SortedQueue.workOffset, 32);

    // Source 0x80FF4020 (r 0x80, g 0xFF, b 0x40, a 0x20) times ARGB 0x80FF8040
    // (a 0x80, r 0xFF, g 0x80, b 0x40): r 127, g 127, b 16, a 16.
    colours[0] = 0x80FF4020u;
    colours[1] = 0xFFFFFFFFu;
    attrs[0] = {3, 4, 2, 0xA6, colours, 8};
    ModelDrawColored(model, 0x80FF8040u);
    const auto* multiplied = reinterpret_cast<const std::uint32_t*>(SortedQueue.work + 32);
    EXPECT_EQ(multiplied[0], 0x7F7F1010u);
    EXPECT_EQ(multiplied[1], 0xFE7F3F7Fu); // 255 x c >> 8 for each channel
    EXPECT_EQ(colours[0], 0x80FF4020u);
    SortedQueueFree();
}
