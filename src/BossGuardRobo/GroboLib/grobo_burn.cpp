// The guard robots' jet flames: short-lived glowing sprites drifting from a
// jet nozzle.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

#include <algorithm>

namespace {

// Ages one flame sprite per task: creation picks speed, fade and size by kind, exec fades and
// moves the sprite, and display draws what exec left. They share the BurnWork in work2, so exec
// and display rely on creation having filled it. The nozzle's position is copied at birth, so a
// flame does not follow a nozzle that moves on.
constexpr const char* kFile = "b_grobo_burn";

struct BurnWork {
    const qzVector* nozzle;
    qzVector velocity;
    float alpha;
    float fade;
    float size;
};

BurnWork* Work(const Task* t) { return static_cast<BurnWork*>(t->work2); }

void GroboBurnExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    BurnWork* w = Work(task);
    // Tested before this frame's fade: with fade 0.25 alpha runs 0.75, 0.5, 0.25, 0 and the fifth
    // exec deletes the task; with 0.12 it is about 0.04 after eight execs and the ninth deletes
    // it.
    if (w->alpha <= 0.05f) {
        TaskSetDeleted(task);
        return;
    }
    w->alpha = std::max(w->alpha - w->fade, 0.0f);
    // With the counter starting at 0, the sprite stays at the nozzle for two execs and drifts from
    // the third.
    if (e->counter >= 2) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
    }
    e->counter += 1;
}

void GroboBurnDisplay(Task* task) {
    const EntityData* e = task->entity;
    const BurnWork* w = Work(task);
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kGroboJetTexList));
    if (!list) return;
    static const qzSpritePart kPart = {32, 32, 16, 16, 0, 0, 256, 256, 0, 0};
    qzSprite sprite{};
    sprite.x = e->pos.x;
    sprite.y = e->pos.y;
    sprite.z = e->pos.z;
    sprite.scaleX = sprite.scaleY = w->size;
    sprite.texList = list;
    sprite.parts = &kPart;
    GroboGlowBegin();
    // The fade goes into all four components, which are zeroed after the draw so that it does not
    // carry over.
    std::fill(ConstantColor, ConstantColor + 4, w->alpha);
    qzSpriteDrawEx(0, &sprite, kSpriteColored | kSpriteBlend);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    GroboGlowEnd();
}

} // namespace

Task* GroboBurnCreate(Task* parent, const qzVector* nozzle, int kind, const qzVector* direction) {
    if (!nozzle || !direction) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboBurnExec, parent);
    if (!task) return nullptr;
    task->display = GroboBurnDisplay;
    task->destructor = NullTaskFunc;
    auto* w = static_cast<BurnWork*>(MemCallocTagged(1, sizeof(BurnWork), kFile, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    w->nozzle = nozzle;
    task->entity->pos = *nozzle;
    task->entity->index = static_cast<std::uint8_t>(kind);
    w->alpha = 1.0f;
    const float r = platform::crt::Rand01() * 0.08f;
    if (kind == 1) {
        w->fade = 0.25f;
        w->size = 0.3f + r;
    } else if (kind == 2) {
        w->fade = 0.12f;
        w->size = 0.24f + r;
    } else {
        w->fade = 0.12f;
        w->size = 0.33f + r;
    }
    // The direction is not normalised, so its length sets the distance per frame, varied by a
    // factor of 0.9 to 1.1, or 1.9 to 2.1 for kind 1.
    float s = 1.0f + (platform::crt::Rand01() - 0.5f) * 0.2f;
    if (kind == 1) s += 1.0f;
    w->velocity = {direction->x * s, direction->y * s, direction->z * s};
    return task;
}
