// The surprise box: shut, opening (the jack rising on its spring), open,
// closing; drawn by its opening motion at the lid's frame.
#include "src/petworld/stg_race/alo_race_box.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/petworld/world/pet_field.h"
#include "src/stage_module/stage_services.h"

namespace {

// Waits for a shake field, then runs one opening and closing cycle and returns to the shut state,
// ready for another. The exec owns the state: it steps the lid frame through the switch and then
// works the jack's spring from the state just reached. The display only reads the lid, height and
// wobble left in the shared work, so timing changes belong in the exec.
constexpr const char* kSource = "Vobi/stg_race/alo_race_box";
constexpr int kShakeField = 175;
constexpr int kSurpriseField = 162;

const CollisionShape kBoxShapes[2] = {
    {0, kShapeSphere, 0x77, 0, 0, {0.0f, 1.5f, 0.0f}, 1.2f, 0.0f, 0.0f, 0, 0, 0, 0},
    {163, kShapeSphere, 0x77, 0, 0, {0.0f, 1.5f, 1.0f}, 1.5f, 0.0f, 0.0f, 0, 0, 0, 0},
};

} // namespace

RaceBoxWork* AL_RaceBoxWork(Task* box) {
    // The exec pointer is the type check: work4 is cast only for a task that is running the box's
    // own exec, and null comes back for any other.
    return box && box->exec == AL_RaceBoxExec ? static_cast<RaceBoxWork*>(box->work4) : nullptr;
}

void AL_RaceBoxCreate(Task* task) {
    AL_RaceObjectArm(task, sizeof(RaceBoxWork), kSource, kBoxShapes, 2, 4, AL_RaceBoxExec, AL_RaceBoxDisplay);
}

void AL_RaceBoxExec(Task* task) {
    RaceBoxWork* w = AL_RaceBoxWork(task);
    EntityData* e = task->entity;
    if (!w || !e) return;
    switch (w->state) {
    case 0:
        CollisionQueryReset();
        if (!CollisionHitByAttribute(task, kShakeField)) break;
        // The chance is drawn anew at each opening. A miss leaves pops at 0, as the last closing
        // reset it, and the lid opens without a jack.
        if (platform::crt::Rand01() < 0.35f) {
            w->pops = 1;
            w->popHeight = 0.01f;
            w->popSpeed = 0.0f;
            w->lid = 0.0f;
        }
        CollisionShapeDisable(task, 1);
        w->fired = 0;
        w->state = 2;
        break;
    case 2:
        w->lid += 0.3f;
        // At 0.3 a frame the lid goes 0.3, 0.6, 0.9, 1.2, so the field is made on the fourth
        // opening frame; fired keeps it to one field per opening.
        if (w->lid > 1.0f && w->pops && !w->fired) {
            // Two units in front of the box and one above it.
            const qzVector at = {e->pos.x + qzSinAng(e->rot.y) * 2.0f, e->pos.y + 1.0f,
                                 e->pos.z + qzCosAng(e->rot.y) * 2.0f};
            AL_CreateField(kSurpriseField, &at, 2.0f, 2);
            w->fired = 1;
        }
        // The frame is held at 24, the end of the opening, which takes about 80 frames; the
        // counter must restart here or the next open wait would be cut short.
        if (w->lid > 24.0f) {
            w->lid = 24.0f;
            w->state = 3;
            w->counter = 0;
        }
        break;
    case 3:
        if (++w->counter > 60) w->state = 4;
        break;
    case 4:
        // Closing runs at a third of the opening speed, about 240 frames.
        w->lid -= 0.1f;
        if (w->lid < 0.0f) {
            w->lid = 0.0f;
            w->popHeight = 0.0f;
            w->popSpeed = 0.0f;
            w->wobbleA = 0;
            w->wobbleB = 0;
            w->pops = 0;
            w->state = 0;
        }
        break;
    default:
        break;
    }
    if ((w->state == 2 || w->state == 3) && w->pops) {
        w->wobbleA += 4096;
        w->wobbleB += 4864;
        // A damped spring pulling toward height 5. From 0.01 the first speed is (4.99 * 0.15) *
        // 0.96, about 0.72, so the jack jumps up, overshoots and settles.
        w->popSpeed = ((5.0f - w->popHeight) * 0.15f + w->popSpeed) * 0.96f;
        w->popHeight += w->popSpeed;
    } else if (w->state == 4 && w->lid < 10.0f) {
        // The jack keeps its height until the lid is back under 10, then loses a fifth of it each
        // frame.
        w->popSpeed = 0.0f;
        w->popHeight *= 0.8f;
    }
    CollisionListAdd(task);
}

void AL_RaceBoxDisplay(Task* task) {
    const RaceBoxWork* w = AL_RaceBoxWork(task);
    const EntityData* e = task->entity;
    if (!w || !e) return;
    const auto* box = static_cast<const qzObject*>(StageSymbol("object_race_obj_box_box"));
    const auto* motion = static_cast<const qzMotion*>(StageSymbol("motion_race_obj_box_open"));
    const auto* jack = static_cast<const qzObject*>(StageSymbol("object_race_obj_box_jack"));
    AL_RaceUseCommonTextures();
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, 3.0f);
    qzMtxRotYOrTop(nullptr, 0x8000);
    if (box) {
        if (w->lid < 0.01f || !motion) qzObjectDraw(box);
        else qzObjectDrawMotion(box, motion, w->lid);
    }
    if (jack && w->popHeight > 0.01f && qzMtxPush()) {
        constexpr float kDeg30 = 30.0f * 65536.0f / 360.0f;
        qzMtxTranslateOrTop(nullptr, 0.0f, w->popHeight, 0.0f);
        qzMtxRotXOrTop(nullptr, static_cast<int>(kDeg30 * qzSinAng(w->wobbleA)));
        qzMtxRotZOrTop(nullptr, static_cast<int>(kDeg30 * qzSinAng(w->wobbleB)));
        qzMtxRotYOrTop(nullptr, 0x8000);
        // The jack grows as it rises: height 1 gives scale 1.0, and both branches meet at 1.5 for
        // height 2, so there is no jump in size.
        const float s = w->popHeight < 2.0f ? 0.5f * w->popHeight + 0.5f : 1.5f;
        qzMtxScale(s, s, s);
        qzObjectDraw(jack);
        qzMtxPop();
    }
    qzMtxPop();
}
