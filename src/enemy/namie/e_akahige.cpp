// E AKAHIGE: the second pod carrier robot, built like E NAMIE's pod variants
// (three or six pods, no laser) with its own models and archive; its pods'
// sounds play at the pod, and a deleted pod never marks the placement.
#include "src/enemy/namie/e_namie.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/world/enemy_work.h"
#include "src/world/stage_light.h"

EnemyTexSlot AkahigeTex;

namespace {

const char* const kAkahigeModels[2] = {"object_e_akahige_3", "object_e_akahige_6"};
const std::uint8_t kAkahigePods[2] = {3, 6};
const int kAkahigeScores[2] = {100, 200};

} // namespace

const PodCarrierKind AkahigeKind = {&AkahigeTex,
                                    "E_AKAHIGETEX",
                                    2,
                                    kAkahigeModels,
                                    "object_e_akahige_pod",
                                    "model_e_akahige_pod",
                                    "anim_e_akahige_pod",
                                    kAkahigePods,
                                    kAkahigeScores,
                                    -1,
                                    true,
                                    EnemyDestructor};

void EnemyAkahigeExec(Task* task) { PodCarrierExec(task, AkahigeKind); }

void AkahigeDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    if (!w) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        if (AkahigeTex.list) qzTexListSetCurrent(AkahigeTex.list);
        if (w->motion.object) qzObjectDraw(w->motion.object);
        qzMtxPop();
    }
    ApplyLight(stageLight);
}
