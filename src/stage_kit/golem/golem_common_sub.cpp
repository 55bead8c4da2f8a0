// The golem's shock wave: the wave spreads and fades over 40 frames; from
// frame 10 the ring spreads, spins down and fades by frame 53, its hit shape
// growing with it; the task ends after 54 frames.
#include "src/stage_kit/golem/golem_common_sub.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_work.h"

#include <algorithm>

namespace {

constexpr const char* kSource = "golem_common_sub";
// Indexed by platform level, each level 15 lower than the one before.
constexpr float kLevelHeights[3] = {200.0f, 185.0f, 170.0f};

// These are the starting sizes. GolemShockWaveExec enlarges the task's own shape, while this
// constant is left unchanged for the next wave.
CollisionShape MakeHitShape() {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = 0x70;
    s.damage = 2;
    s.flags = kShapeDamageable;
    s.a = 15.0f;
    s.b = 10.0f;
    return s;
}
const CollisionShape kHitShape = MakeHitShape();

GolemShockWaveWork* WorkOf(const Task* t) { return static_cast<GolemShockWaveWork*>(t->work4); }

void UseList(const char* name) {
    // If the list is not found, the current one stays in use.
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// Element 0 is the alpha and the other three are the white colour. ClearColour sets all four back
// to zero after each draw.
void SetColour(float alpha) {
    ConstantColor[0] = alpha;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
}

void ClearColour() { ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f; }

} // namespace

const GolemShockWaveAssets GolemShockWaveAssetsStage = {
    "model_wave01_wave01_golem", "texlist_wave01_boss_golem", "object_magic_ring03_magic_ring03_boss_golem",
    "shape_magic_ring03_boss_golem", "motion_magic_ring03_boss_golem", "texlist_magic_ring03_boss_golem",
    kSource,
};

Task* GolemShockWave(Task* golem, int level) { return GolemShockWaveWith(golem, level, &GolemShockWaveAssetsStage); }

Task* GolemShockWaveWith(Task* golem, int level, const GolemShockWaveAssets* assets) {
    Task* t = TaskCreateChild(kTaskEntity, GolemShockWaveExec, golem);
    if (!t) return nullptr;
    // If the memory cannot be had, the task is deleted and the caller gets null. The destructor is
    // set only after this has succeeded.
    auto* w = static_cast<GolemShockWaveWork*>(MemCallocTagged(1, sizeof(GolemShockWaveWork), assets->source, 397));
    if (!w) {
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = w;
    t->displayAfterSorted = GolemShockWaveDisplay;
    t->destructor = GolemShockWaveDestroy;
    *w = {2.1f, 2.0f, 1.0f, 1.0f, {0.6f, 0.6f, 0.6f}, {1.0f, 1.0f, 1.0f}, 0, 512, 0, assets};
    // Without golem work the wave starts in sector 0.
    const int sector = CurrentGolemWork ? CurrentGolemWork->sector : 0;
    const std::int32_t yaw = sector * kGolemSectorAngle;
    // A level outside 0 to 2 takes the nearest height, so level 3 gives 170.
    const float h = kLevelHeights[std::clamp(level, 0, 2)];
    t->entity->pos = {210.0f * qzSinAng(yaw), h, 210.0f * qzCosAng(yaw)};
    CollisionInit(t, &kHitShape, 1, 4);
    return t;
}

void GolemShockWaveExec(Task* task) {
    GolemShockWaveWork* w = WorkOf(task);
    if (!w) return;
    // Growth is added first and then cut to 95 percent, so the sum of all steps nears 20 times the
    // first growth. The width can gain at most 0.4 of that first value and the height 0.1.
    w->waveSize.x += w->waveGrowth / 50.0f;
    w->waveSize.z += w->waveGrowth / 50.0f;
    w->waveSize.y += w->waveGrowth / 200.0f;
    w->waveGrowth *= 0.95f;
    // 409.6 per frame makes a quarter turn in 40 frames: alpha is 1 at frame 0, about 0.71 at 20
    // and 0 at 40, where the display stops drawing the wave.
    w->waveAlpha = qzCosAng(static_cast<std::int32_t>(static_cast<float>(w->frame) * 409.6f));
    if (w->frame >= kShockWaveRingStart) {
        w->ringSize.x += w->ringGrowth / 42.0f;
        w->ringSize.z += w->ringGrowth / 42.0f;
        w->ringSize.y += w->ringGrowth / 200.0f;
        w->ringAngle += w->ringSpin;
        // Cutting to a whole number lets the spin really reach zero, where a float would only come
        // near it.
        w->ringSpin = static_cast<std::int32_t>(static_cast<float>(w->ringSpin) * 0.95f);
        // Counted from frame 10, the quarter turn takes 43 frames, so the ring's alpha reaches 0
        // at frame 53.
        w->ringAlpha = qzCosAng(static_cast<std::int32_t>(static_cast<float>(w->frame - 10) * 381.0232558f));
        if (CollisionInfo* c = task->entity->colli; c && c->shapeCount > 0) {
            // The hit shape grows by the full growth value while the drawn ring's scale grows by
            // 1/42 of it. The collision radius must be worked out again after the shape has
            // changed.
            c->shapes[0].a += w->ringGrowth;
            CollisionCalcRadius(task);
        }
        w->ringGrowth *= 0.95f;
    }
    ++w->frame;
    // The shape is entered in the collision list anew each frame. At the end the exec is swapped
    // for TaskDelete, so the task is deleted at its next exec and not in the middle of this one.
    if (w->frame <= kShockWaveLife - 1) CollisionListAdd(task);
    else task->exec = TaskDelete;
}

void GolemShockWaveDisplay(Task* task) {
    const GolemShockWaveWork* w = WorkOf(task);
    // Without work the test ends before the push, so this return leaves no matrix on the stack.
    if (!w || !qzMtxPush()) return;
    const qzVector& p = task->entity->pos;
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    const std::uint32_t flags = qzControlFlags;
    // Words 1 and 2 are saved here because both draws below overwrite them and must put them back.
    const std::uint32_t saved[2] = {RenderStateWords[1], RenderStateWords[2]};
    if (w->frame < 40) {
        auto* wave = static_cast<qzChunkModel*>(DataLibGetSymbol(w->assets->waveModel));
        // The push comes last in the condition, so it happens only when there is a model to draw,
        // and the pop inside the block matches it.
        if (wave && qzMtxPush()) {
            UseList(w->assets->waveTexlist);
            qzControlFlags = (flags & ~0x20u) | 0x810u;
            SetColour(w->waveAlpha);
            RenderStateWords[1] = 0xFFu;
            RenderStateWords[2] = 0x8B00u;
            DrawModelScaledMax(&w->waveSize, wave);
            ClearColour();
            qzControlFlags = flags;
            RenderStateWords[1] = saved[0];
            RenderStateWords[2] = saved[1];
            qzMtxPop();
        }
    }
    // The exec counts the frame up after its first ring step, so the first ring drawn has already
    // been stepped once.
    if (w->frame > kShockWaveRingStart) {
        auto* ring = static_cast<qzObject*>(DataLibGetSymbol(w->assets->ringObject));
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(w->assets->ringMotion));
        const auto* shape = static_cast<const qzMotion*>(DataLibGetSymbol(w->assets->ringShape));
        if (ring && motion && qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, 0.0f, 20.0f, 0.0f);
            if (w->ringAngle) qzMtxRotYOrTop(nullptr, w->ringAngle);
            // Built from the saved flags and not from the current ones, so nothing of the wave's
            // settings carries over. The ring adds 0x8000 to the wave's bits.
            qzControlFlags = (flags & ~0x20u) | 0x8810u;
            SetColour(w->ringAlpha);
            RenderStateWords[0] = 0x2100u;
            RenderStateWords[1] = 0xFFu;
            RenderStateWords[2] = 0x8B00u;
            UseList(w->assets->ringTexlist);
            // Runs from 0 to about 6.88 over 60 frames. It uses the global counter, so all rings
            // alive at once show the same motion frame.
            const float frame = static_cast<float>(FrameCounter % 60u) * 0.11666667f;
            GolemObjectDrawScaled(ring, &w->ringSize, shape, motion, frame);
            ClearColour();
            qzControlFlags = flags;
            RenderStateWords[1] = saved[0];
            RenderStateWords[2] = saved[1];
            qzMtxPop();
        }
    }
    qzMtxPop();
}

void GolemShockWaveDestroy(Task* task) {
    if (!task->work4) return;
    // The source name is read from the work before the call frees it, and it is the same name the
    // allocation was made under.
    MemFreeTagged(task->work4, WorkOf(task)->assets->source, 456);
    task->work4 = nullptr;
}

// Scales the current matrix without a push of its own, so the caller must push before and pop
// after.
void GolemObjectDrawScaled(qzObject* object, const qzVector* scale, const qzMotion* shape, const qzMotion* motion,
                           float frame) {
    auto* model = static_cast<qzChunkModel*>(object->model.get());
    const float m = std::max({scale->x, scale->y, scale->z});
    const float radius = model ? model->radius : 0.0f;
    // The clipped draw must judge the enlarged model, so its radius is raised by the largest axis
    // scale: radius 10 at scale (2, 0.5, 2) becomes 20. The model belongs to shared data, so the
    // old radius is put back after the draw, or it would grow with every call.
    if (model) model->radius = radius * m;
    qzMtxScale(scale->x, scale->y, scale->z);
    qzObjectDrawShapeMotion(motion, shape, object, frame, qzChunkModelDrawClipped, 0);
    if (model) model->radius = radius;
}

void GolemDust(const qzVector* point, const qzVector* velocity, float distance, float scale) {
    EffSpawnDustRandomTilt(point, velocity, distance, scale);
}
