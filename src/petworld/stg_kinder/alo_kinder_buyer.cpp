// The buyer figure: a motion state machine on the shared generator (nine
// idle motions in ten), drawn from the kindergarten's object data. The
// model and motion names are ours; without them the figure draws nothing.
#include "src/petworld/stg_kinder/alo_kinder_buyer.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"

namespace {

const char kFile[] = "Vobi/stg_kinder/alo_kinder_buyer";

struct MotionRow {
    float step, end;
};
// By state 1 to 3: motion state - 1.
constexpr MotionRow kRows[3] = {{0.2f, 8.0f}, {0.1f, 18.0f}, {0.35f, 16.0f}};
constexpr const char* kMotions[3] = {"motion_al_kinder_buyer_idle", "motion_al_kinder_buyer_a",
                                     "motion_al_kinder_buyer_b"};
constexpr const char* kObject = "object_al_kinder_buyer";

// The new state may equal the old one, so an idle often follows an idle. The frame goes back to 0
// and the part past the old motion's end is dropped.
void Choose(AL_BuyerWork* w) {
    w->state = AL_BuyerStateFor(static_cast<float>(platform::crt::Rand()) / 32768.0f);
    w->motion = w->state - 1;
    w->spare = 0;
    w->frame = 0.0f;
}

} // namespace

// A draw of 1000 gives about 0.03 and state 2, 3000 gives about 0.09 and state 3, and 16384 gives
// 0.5 and state 1.
int AL_BuyerStateFor(float r) {
    return r < 0.05f ? 2 : r < 0.1f ? 3 : 1;
}

int AL_BuyerStep(AL_BuyerWork* w) {
    if (w->state == 0) {
        w->motion = 0;
        w->frame += 0.2f;
        Choose(w);
        return 1;
    }
    // This keeps the kRows index in 0 to 2.
    if (w->state < 1 || w->state > 3) return 0;
    const MotionRow& row = kRows[w->state - 1];
    w->frame += row.step;
    // State 3 adds 0.35 a call: after 45 calls the frame is about 15.75, and the 46th passes 16
    // and chooses again at once, so the display never gets a frame past the end.
    if (w->frame > row.end) {
        Choose(w);
        return 1;
    }
    return 0;
}

void AL_BuyerExec(Task* task) {
    if (!task->entity) return;
    if (task->entity->action == 0) {
        // The action changes before the allocation, so a failed allocation is not tried again on
        // later frames.
        task->entity->action = 1;
        task->destructor = AL_BuyerRelease;
        task->display = AL_BuyerDisp;
        auto* w = static_cast<AL_BuyerWork*>(MemAllocTagged(sizeof(AL_BuyerWork), kFile, __LINE__));
        if (!w) return;
        *w = {};
        task->work4 = w;
    }
    if (auto* w = static_cast<AL_BuyerWork*>(task->work4)) AL_BuyerStep(w);
}

void AL_BuyerDisp(Task* task) {
    const auto* w = static_cast<const AL_BuyerWork*>(task->work4);
    if (!w || w->motion < 0 || w->motion > 2) return;
    const auto* object = static_cast<const qzObject*>(StageSymbol(kObject));
    const auto* motion = static_cast<const qzMotion*>(StageSymbol(kMotions[w->motion]));
    // The push is tested last, so no earlier return leaves a pushed matrix behind.
    if (!object || !motion || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -11.9f);
    qzObjectDrawMotion(object, motion, w->frame);
    qzMtxPop();
}

void AL_BuyerRelease(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kFile, __LINE__);
    task->work4 = nullptr;
}
