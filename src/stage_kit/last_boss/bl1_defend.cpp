// The final boss's contact effect: controller, shield ripple and sparks.
#include "src/stage_kit/last_boss/bl1_defend.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>

namespace {

// Plays a contact effect through three kinds of entity task: a controller counting down from 40,
// the shield mesh it puts up on its first run, and the sparks it spawns around the contact
// direction. They reuse entity fields as timers, texture numbers and alpha. g_shield is the shared
// state: CtlExec sets it, BL1DefendCtlCreate refuses a new effect while it is set, and only the
// controller's destructor clears it.
Task* g_shield = nullptr;

qzTexList* EffectList() { return static_cast<qzTexList*>(StageSymbol("texlist_efftex2_bosslast1")); }
qzObject* ShieldTree() { return static_cast<qzObject*>(StageSymbol("object_bosslast1_shield")); }

// The shield tree's first model: its first material's texture is the frame.
qzChunkModel* ShieldModel() {
    const qzObject* tree = ShieldTree();
    return tree ? static_cast<qzChunkModel*>(tree->model.get()) : nullptr;
}

// Shield: index = texture frame, counter = frame timer, scale = (size, mesh frame, alpha).
void ShieldExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    if (e->index >= 7) {
        // The last texture, 7, is held while scale.z runs down from 0.8 by 0.1 a frame; below 0.1
        // the task ends.
        e->scale.z -= 0.1f;
        if (e->scale.z < 0.1f) {
            task->exec = TaskDelete;
            return;
        }
    } else if (e->counter) {
        --e->counter;
    } else {
        // The frame goes up on the frame after the timer reached 0: every third frame.
        ++e->index;
        e->counter = 2;
        LastBossChunkTextureSet(ShieldModel(), e->index);
    }
    e->scale.x += 0.02f;
    e->scale.y += 0.66f;
    // Eight steps of 0.66 reach 5.28, which becomes 0.28; keeping the remainder instead of going
    // to 0 holds the speed even across the loop.
    if (e->scale.y > 5.0f) e->scale.y -= 5.0f;
}

void ShieldDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* tree = ShieldTree();
    if (!tree) return;
    ApplyLight(9);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        const float s = e->scale.x;
        qzMtxScale(0.8f * s, 0.8f * s, 1.2f * s);
        if (qzTexList* list = EffectList()) qzTexListSetCurrent(list);
        // The mesh's motion and its shape motion (vertex animation) at the mesh frame.
        qzObjectDrawShapeMotion(static_cast<const qzMotion*>(StageSymbol("motion_bosslast1_shield")),
                                static_cast<const qzMotion*>(StageSymbol("shape_bosslast1_shield")), tree, e->scale.y,
                                qzChunkModelDrawClipped, 0);
        qzMtxPop();
    }
    // Light 9 is for the shield alone, so the current slot is put back even when the matrix push
    // failed.
    ApplyLight(CurrentLightSlot);
}

void SparkExec(Task* task) {
    // Sparks halt for either flag, while the shield heeds only ClockStopped and the controller
    // tests neither.
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    if (++e->counter % 3 == 0 && e->index < 13) ++e->index;
    // From 1.0 the alpha is about 0.04 after 16 steps, which ends the spark; its texture, starting
    // at 8, reached the limit of 13 one step earlier.
    e->scale.z -= 0.06f;
    if (e->scale.z < 0.05f) task->exec = TaskDelete;
}

// Spark: a 32 x 32 part of the effect list, its texture the frame, additive
// and lit by its alpha, fog off while it draws.
void SparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    const float a = e->scale.z;
    const float s = e->scale.x * kBL1SparkScale;
    LastBossGlowScope glow;
    std::fill(ConstantColor, ConstantColor + 4, a);
    LastBossSpriteDraw(EffectList(), 32, e->index, e->pos, s, s);
    // The glow scope puts back blending and fog but not the constant colour, so it is cleared
    // here.
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

// Controller: counter = timer, scale = direction, index = sparks made.
void CtlExec(Task* task) {
    EntityData* e = task->entity;
    if (e->counter == 0) {
        task->exec = TaskDelete;
        return;
    }
    // The counter is 40 on the first run only, so a failed creation is not tried again. The
    // g_shield test covers two controllers created before either has run: the second adds sparks
    // but no second shield.
    if (e->counter == 40 && !g_shield) {
        if (Task* s = TaskCreateWithWork(kTaskEntity, 3, ShieldExec, "BL1DefendExec")) {
            s->display = ShieldDisplay;
            s->entity->pos = e->pos;
            s->entity->rot = e->rot;
            s->entity->counter = 2;
            s->entity->scale = {0.3f, 0.0f, 0.8f};
            // The texture number is written into the model itself, not kept by the task, so the 7
            // left by an earlier ripple has to be reset.
            LastBossChunkTextureSet(ShieldModel(), 0);
            s->destructor = [](Task*) {};
            g_shield = s;
        }
    }
    // Sparks come while the counter goes from 40 to 11, on every third stage frame; the last ten
    // counts only keep the effect occupied.
    if (e->counter > 10 && StageFrameCounter % 3 == 0) {
        using platform::crt::Rand01;
        const qzVector base = BL1DefendSparkBase(e->pos, e->scale);
        qzMatrix m;
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        qzMtxRotZ(&m, e->rot.z);
        qzMtxRotX(&m, e->rot.x);
        // 65536 is a full turn, so the sparks fall on a ring 4 to 5 from the base, which the Z and
        // X turns tilt to the contact direction.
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
    // Must equal the value CtlExec tests for its first run, or no shield appears.
    e->counter = 40;
    return task;
}

Task* BL1DefendShield() { return g_shield; }

int BL1DefendSparks(const Task* controller) { return controller && controller->entity ? controller->entity->index : 0; }

qzVector BL1DefendSparkBase(const qzVector& point, const qzVector& direction) {
    const float l = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negation so that a NaN length also returns the point.
    if (!(l > 0.0f)) return point;
    // Direction (0, 3, 4) has length 5, so k is 0.4 and the offset (0, 1.2, 1.6) is 2 long.
    const float k = 2.0f / l;
    return {point.x + direction.x * k, point.y + direction.y * k, point.z + direction.z * k};
}
