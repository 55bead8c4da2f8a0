// The boss layer's services to stage objects: the moving-land release and
// the two-shell explosion with its growth, dust rings and fading draw.
#include "src/stage_module/boss_services.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/land.h"

// Releases a task's moving-land object, and runs and draws an explosion made of two scaled copies
// of one mesh. The land object has to leave the land before it is freed, and the cleared slot
// makes a second call do nothing. ExplosionShellExec advances the sizes, the frame count and the
// dust, while ExplosionShellDisplay only reads that work to fade and draw both shells. The mesh is
// shared through the data library, so its animation is set again before each shell is drawn.
void LandObjectRelease(Task* task) {
    auto* land = static_cast<qzObject*>(task->work4);
    if (!land) return;
    LandDynamicRemove(task, land);
    LandDynamicFree(land);
    task->work4 = nullptr;
}

namespace {

qzChunkModel* Mesh() { return static_cast<qzChunkModel*>(DataLibGetSymbol(kExplosionMeshSymbol)); }

void MeshAnimate(int time) {
    qzChunkModel* mesh = Mesh();
    const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kExplosionMeshAnimSymbol));
    if (mesh && anim) MeshFrameAnimApply(mesh, time, anim);
}

// The current material's blend codes, and the chunk drawer told that the
// blend changed (its mark 8), so the next model draw sets its blend again
// instead of keeping the additive one of the shell just drawn.
void BlendBits(std::uint32_t bits) {
    // Only the blend field is replaced; the material's other attribute bits stay.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
    qzChunkDrawState.dirty |= 8u;
}

void ShellStates() {
    RenderStateWords[0] = 0xD00u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xF00u;
}

} // namespace

void ExplosionShellExec(Task* task) {
    auto* w = static_cast<ExplosionShellWork*>(task->work4);
    if (!w) return;
    // Growth is added before it decays, so a growth of 1 adds 1, then 0.95, then 0.9025, and the
    // total nears 20 times the first step.
    w->outerSize += w->outerGrowth;
    w->innerSize += w->innerGrowth;
    w->outerGrowth *= 0.95f;
    w->innerGrowth *= 0.95f;
    MeshAnimate(w->frame / 2);
    const int n = w->frame;
    // Both divisions are truncated: a duration of 60 gives rings at frames 7 and 30.
    if (n == static_cast<int>(w->duration / 8.0f) || n == static_cast<int>(w->duration / 2.0f)) {
        const qzVector rise = {0.0f, 0.15f, 0.0f};
        // The growth has already decayed here, so the sum is the size the outer shell will have on
        // the next frame.
        if (task->entity)
            EffSpawnDustCircle(&task->entity->pos, &rise, 5.0f * (w->outerSize + w->outerGrowth), 15.0f, 4);
    }
    w->frame = n + 1;
    // The exec is swapped instead of the task being deleted at once: with a duration of 60 the
    // 60th run swaps it and the next one deletes.
    if (static_cast<float>(w->frame) >= w->duration) task->exec = TaskDelete;
}

void ExplosionShellDisplay(Task* task) {
    const auto* w = static_cast<const ExplosionShellWork*>(task->work4);
    // The duration is a divisor below; the negated comparison turns away zero, negative values and
    // NaN alike.
    if (!w || !task->entity || !(w->duration > 0.0f)) return;
    const float n = static_cast<float>(w->frame);
    // Falls from 1 towards 0 over the explosion's life: frame 15 of 60 gives 0.75.
    const float t = (w->duration - n) / w->duration;
    if (!qzMtxPush()) return;
    const qzVector& p = task->entity->pos;
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    const CameraView* view =
        CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    // Without a valid view the shells are still drawn, only not turned.
    if (view) qzMtxRotYOrTop(nullptr, view->angles.y);
    if (ExplosionTexSlot.list) qzTexListSetCurrent(ExplosionTexSlot.list);
    const std::uint32_t flags = qzControlFlags;
    // Taken before ShellStates overwrites both words.
    const std::uint32_t saved[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    ShellStates();
    // The inner shell, reddened.
    ConstantColor[0] = t;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = t * 0.5f;
    // The shells share one mesh, so the animation is set before each draw: at frame 20 the inner
    // shell shows 5 and the outer one 10.
    MeshAnimate(w->frame / 4);
    ExplosionModelDrawScaled(w->innerSize);
    BlendBits(kMaterialBlendAlpha);
    // The outer shell.
    ConstantColor[0] = t * 0.5f;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = t;
    ShellStates();
    MeshAnimate(w->frame / 2);
    ExplosionModelDrawScaled(w->outerSize);
    BlendBits(kMaterialBlendAlpha);
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    RenderStateWords[1] = saved[0];
    RenderStateWords[2] = saved[1];
    qzControlFlags = flags;
    // Word 0 is not among the saved words; it gets a fixed value here, whatever it held before.
    RenderStateWords[0] = 0x2500u;
    qzMtxPop();
}

void ExplosionModelDrawScaled(float s) {
    qzChunkModel* mesh = Mesh();
    if (!mesh || !qzMtxPush()) return;
    const float radius = mesh->radius;
    // The matrix scale does not change the stored radius, so it is scaled by hand and put back
    // after the draw; otherwise a radius of 10 at scale 2 would be 20 now and 40 at the next draw.
    mesh->radius = radius * s;
    qzMtxScale(s, s, s);
    qzChunkModelDrawCached(mesh);
    mesh->radius = radius;
    qzMtxPop();
}
