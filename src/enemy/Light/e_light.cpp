// The enemy light flashes with their frame queue and its drawing task, the
// direct drawing of a light the queue refuses, and the jet puffs.
#include "src/enemy/Light/e_light.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/set.h"

namespace {

// Fades small lights and draws them in one batch per frame. EnemyLightExec lowers a light's alpha,
// EnemyLightDisplay packs that alpha and the kind into the shared EnemyLightGlows queue, and
// EnemyLightPtclDisplay draws what has gathered there and empties it. The lights' display must
// therefore run before that of the drawing task, or their glows appear a frame late. Jet puffs
// share the creation helper and the fading scheme but stay out of the queue.
constexpr const char* kSource = "e_light";
constexpr std::uint32_t kBlendGlow = 0x84000000u;

using platform::crt::Rand01;

// Kinds arrive as a raw byte, so a value such as 200 must fall back to row 0 instead of indexing
// past the table.
const EnemyLightKindRow& KindRow(int kind) { return EnemyLightKinds[kind >= 1 && kind <= 4 ? kind : 0]; }

// Changes just the blend bits of the shared material. The previous mode is not saved; both drawing
// paths finish by setting kMaterialBlendAlpha.
void Blend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

Task* EffectTaskCreate(Task* parent, TaskFunc exec, const char* name) {
    if (parent) return TaskCreateChild(kTaskEntity, exec, parent);
    return TaskCreateWithWork(kTaskEntity, 3, exec, name);
}

void GlowSelect() {
    if (!EnemyGlowTexSlot.list) return;
    qzTexListSetCurrent(EnemyGlowTexSlot.list);
    qzTextureSetCurrent(0);
}

// Drawn at once when the queue refuses the light. The sprite has the size of
// the batched quad (its size is the quad scale over 8; the quad spans 1).
void LightDrawDirect(const EntityData* e, float alpha) {
    const int fog = FogOnFlag;
    qzFogSwitch(0);
    Blend(kBlendGlow);
    float colour[4];
    // ConstantColor is global, so it is put back after the sprite or later drawing would inherit
    // this alpha.
    for (int i = 0; i < 4; ++i) colour[i] = ConstantColor[i];
    ConstantColor[0] = alpha;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
    GlowSelect();
    // Row 0 has size 0.3, so half is 1.2 and the sprite spans 2.4, the same as that row's quad
    // scale.
    const float half = e->scale.z * 4.0f;
    const std::uint32_t a = static_cast<std::uint32_t>(alpha * 255.0f) & 0xFFu;
    BillboardDrawTex(0, &e->pos, 0, half, half, a << 24 | 0x00FFFFFFu, 0, 0.0f);
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour[i];
    qzFogSwitch(fog);
    Blend(kMaterialBlendAlpha);
}

// Clearing the pointer lets EnemyLightQueue create a new drawing task; the comparison leaves it
// alone if it already names another task.
void DrawTaskEnd(Task* task) {
    if (EnemyLightDrawTask == task) EnemyLightDrawTask = nullptr;
}

} // namespace

const EnemyLightKindRow EnemyLightKinds[5] = {
    {0.1f, 0.3f, 2.4f}, {0.05f, 0.26f, 2.08f}, {0.3f, 0.26f, 2.08f}, {0.05f, 0.12f, 0.96f}, {0.05f, 0.4f, 3.2f},
};
EnemyLightQueueState EnemyLightGlows;
Task* EnemyLightDrawTask;
EnemyTexSlot EnemyGlowTexSlot;
EnemyTexSlot EnemyJetTexSlot;

Task* EnemyLightCreate(Task* parent, const qzVector* position, int kind) {
    Task* task = EffectTaskCreate(parent, EnemyLightExec, "EnemyLightExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(kind);
    e->pos = *position;
    const EnemyLightKindRow& row = KindRow(e->command);
    e->scale = {1.0f, row.fade, row.size};
    task->display = EnemyLightDisplay;
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");
    return task;
}

void EnemyLightExec(Task* task) {
    if (!task->parent && ClipObjectByPlacementRange(task)) return;
    if (TimeStopMask) return;
    EntityData* e = task->entity;
    // Tested before the fade, so a light spends one frame at alpha 0 before it goes. Kind 2 loses
    // 0.3 a run: 1, 0.7, 0.4, 0.1, 0, and the fifth run deletes it.
    if (e->scale.x <= 0.0f) {
        TaskDelete(task);
        return;
    }
    e->scale.x -= e->scale.y;
    // The display converts alpha to an unsigned byte, which a negative value must not reach.
    if (e->scale.x < 0.0f) e->scale.x = 0.0f;
    ++e->counter;
}

void EnemyLightDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::uint32_t top = static_cast<std::uint32_t>(e->scale.x * 255.0f) << 24;
    if (!EnemyLightQueue(e->command, &e->pos, top)) LightDrawDirect(e, e->scale.x);
}

int EnemyLightQueue(int kind, const qzVector* position, std::uint32_t alphaTop) {
    if (!EnemyLightDrawTask) {
        Task* task = TaskCreate(5, EnemyLightPtclDrawExec, "EnemyLightPtclDrawExec");
        if (!task) return 0;
        task->display = EnemyLightPtclDisplay;
        task->destructor = DrawTaskEnd;
        EnemyLightDrawTask = task;
    }
    if (EnemyLightGlows.count >= kEnemyLightQueueSize) return 0;
    EnemyLightGlow& g = EnemyLightGlows.glows[EnemyLightGlows.count++];
    // Kind 3 at alpha 0.5 packs to 0x7F000003: 127 in the top byte and the kind in the low one.
    g.word = (alphaTop & 0xFF000000u) | (static_cast<std::uint32_t>(kind) & 0xFFu);
    g.position = *position;
    return 1;
}

// The task exists for its display; the queue is emptied there, not here.
void EnemyLightPtclDrawExec(Task*) {}

void EnemyLightPtclDisplay(Task*) {
    const int count = EnemyLightGlows.count;
    if (count <= 0) return;
    const int fog = FogOnFlag;
    qzFogSwitch(0);
    Blend(kBlendGlow);
    GlowSelect();
    const CameraView* view = CameraViews[CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0];
    for (int i = 0; i < count && i < kEnemyLightQueueSize; ++i) {
        const EnemyLightGlow& g = EnemyLightGlows.glows[i];
        const float s = KindRow(static_cast<int>(g.word & 0xFFu)).quadScale;
        // Glows left over after a failed push are dropped, since the count is still reset below.
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, g.position.x, g.position.y, g.position.z);
        qzMtxScale(s, s, s);
        // Turning the quad by the camera's own angles makes it face the camera; without a view it
        // stays in the xy plane.
        if (view) {
            qzMtxRotZOrTop(nullptr, view->angles.z);
            qzMtxRotYOrTop(nullptr, view->angles.y);
            qzMtxRotXOrTop(nullptr, view->angles.x);
        }
        const std::uint32_t c = (g.word & 0xFF000000u) | 0x00FFFFFFu;
        const qzScreenVertexTex quad[4] = {{-0.5f, 0.5f, 0.0f, 0.0f, 0.0f, c},
                                           {0.5f, 0.5f, 0.0f, 1.0f, 0.0f, c},
                                           {-0.5f, -0.5f, 0.0f, 0.0f, 1.0f, c},
                                           {0.5f, -0.5f, 0.0f, 1.0f, 1.0f, c}};
        qzPolyStateUnlit(0);
        qzPolyStateTextured();
        qzPolyStripDraw(quad, 4);
        qzMtxPop();
    }
    // Without this reset the same glows would be drawn again next frame and the queue would fill
    // up.
    EnemyLightGlows.count = 0;
    Blend(kMaterialBlendAlpha);
    qzFogSwitch(fog);
}

Task* EnemyJetCreate(Task* parent, const qzVector* position, int kind, const qzVector* velocity) {
    Task* task = EffectTaskCreate(parent, EnemyJetExec, "EnemyJetExecutor");
    if (!task) return nullptr;
    auto* v = static_cast<qzVector*>(MemCallocTagged(1, sizeof(qzVector), kSource, __LINE__));
    if (!v) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = v;
    *v = *velocity;
    EntityData* e = task->entity;
    e->pos = *position;
    e->command = static_cast<std::uint8_t>(kind);
    // The fade sets the lifetime, as EnemyJetExec deletes a puff at 0.05 or less: kind 1 goes from
    // 1 to 0.04 in 12 steps, kind 2 in 6.
    float fade = 0.1f, size = 0.0f;
    switch (kind) {
    case 1:
        fade = 0.08f;
        size = 0.18f + Rand01() * 0.04f;
        break;
    case 2:
        fade = 0.16f;
        size = 0.14f + Rand01() * 0.02f;
        break;
    default:
        size = 0.27f + Rand01() * 0.05f;
        break;
    }
    e->scale = {1.0f, fade, size};
    EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
    return task;
}

// The puffs keep moving and fading, but nothing draws them.
void EnemyJetExec(Task* task) {
    if (!task->parent && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Checked ahead of the time stop, so a spent puff is deleted even while time stands still,
    // unlike a light.
    if (e->scale.x <= 0.05f) {
        TaskDelete(task);
        return;
    }
    if (TimeStopMask) return;
    e->scale.x -= e->scale.y;
    if (e->scale.x < 0.0f) e->scale.x = 0.0f;
    const auto* v = static_cast<const qzVector*>(task->work4);
    e->pos.x += v->x;
    e->pos.y += v->y;
    e->pos.z += v->z;
    ++e->counter;
}
