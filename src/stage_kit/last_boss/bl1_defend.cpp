// The final boss's contact effect: controller, shield ripple and sparks.
#include "src/stage_kit/last_boss/bl1_defend.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"

#include <cmath>

namespace {

Task* g_shield = nullptr;

void DrawBox(const qzVector& at, std::int32_t rx, std::int32_t rz, float sx, float sy, float sz) {
    auto* model = static_cast<const qzObject*>(StageSymbol("object_bosslast1_shield"));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    qzMtxRotZOrTop(nullptr, rz);
    qzMtxRotXOrTop(nullptr, rx);
    qzMtxScale(sx, sy, sz);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex2_bosslast1"))) qzTexListSetCurrent(list);
    qzObjectDraw(model);
    qzMtxPop();
}

// Shield: index = texture frame, counter = frame timer, scale = (size, mesh frame, alpha).
void ShieldExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    if (e->index >= 7) {
        e->scale.z -= 0.1f;
        if (e->scale.z < 0.1f) {
            task->exec = TaskDelete;
            return;
        }
    } else if (e->counter && --e->counter == 0) {
        ++e->index;
        e->counter = 2;
    }
    e->scale.x += 0.02f;
    e->scale.y += 0.66f;
    if (e->scale.y > 5.0f) e->scale.y -= 5.0f;
}

void ShieldDisplay(Task* task) {
    const EntityData* e = task->entity;
    DrawBox(e->pos, e->rot.x, e->rot.z, 0.8f * e->scale.x, 0.8f * e->scale.x, 1.2f * e->scale.x);
}

void SparkExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    if (++e->counter % 3 == 0 && e->index < 13) ++e->index;
    e->scale.z -= 0.06f;
    if (e->scale.z < 0.05f) task->exec = TaskDelete;
}

void SparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    const float s = e->scale.x * 0.109f * e->scale.z;
    DrawBox(e->pos, 0, 0, s, s, s);
}

// Controller: counter = timer, scale = direction, index = sparks made.
void CtlExec(Task* task) {
    EntityData* e = task->entity;
    if (e->counter == 0) {
        task->exec = TaskDelete;
        return;
    }
    if (e->counter == 40 && !g_shield) {
        if (Task* s = TaskCreateWithWork(kTaskEntity, 3, ShieldExec, "BL1DefendExec")) {
            s->display = ShieldDisplay;
            s->entity->pos = e->pos;
            s->entity->rot = e->rot;
            s->entity->counter = 2;
            s->entity->scale = {0.3f, 0.0f, 0.8f};
            s->destructor = [](Task*) {};
            g_shield = s;
        }
    }
    if (e->counter > 10 && StageFrameCounter % 3 == 0) {
        using platform::crt::Rand01;
        const qzVector& d = e->scale;
        const qzVector base = {e->pos.x + d.x * 2.0f, e->pos.y + d.y * 2.0f, e->pos.z + d.z * 2.0f};
        qzMatrix m;
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        qzMtxRotZ(&m, e->rot.z);
        qzMtxRotX(&m, e->rot.x);
        qzMtxRotY(&m, static_cast<std::int32_t>(Rand01() * 65536.0f));
        const qzVector off = qzMtxApply(m, {4.0f + Rand01(), 0.0f, 0.0f}, false);
        if (Task* sp = TaskCreateWithWork(kTaskEntity, 3, SparkExec, "BL1DefendPikaExec")) {
            sp->display = SparkDisplay;
            sp->entity->pos = {base.x + off.x, base.y + off.y, base.z + off.z};
            sp->entity->index = 8;
            sp->entity->scale = {Rand01() * 0.5f + 0.25f, 0.0f, 1.0f};
            ++e->index;
        }
    }
    --e->counter;
}

void CtlDestroy(Task*) { g_shield = nullptr; }

} // namespace

Task* BL1DefendCtlCreate(const qzVector& point, const qzVector* direction) {
    if (g_shield) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, CtlExec, "BL1DefendCtlExec");
    if (!task) return nullptr;
    task->destructor = CtlDestroy;
    EntityData* e = task->entity;
    e->pos = point;
    e->scale = direction ? *direction : qzVector{0.0f, 1.0f, 0.0f};
    if (direction) DirToAnglesB(&e->rot.z, direction->x, direction->y, direction->z, &e->rot.x);
    e->counter = 40;
    return task;
}

Task* BL1DefendShield() { return g_shield; }

int BL1DefendSparks(const Task* controller) { return controller && controller->entity ? controller->entity->index : 0; }
