// The pitfall sensors: placed along x = -48, armed only in course kinds 8
// and 9, fired at most once, drawn from the race land's pitfall models.
#include "src/petworld/stg_race/alo_race_pitfall.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/behavior/al_race_behavior.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/petworld/world/alw_entity.h"
#include "src/stage_module/stage_services.h"

#include <cstdio>

namespace {

// Places a row of sensors and lets an armed one trip a creature by changing its behaviours.
// AL_RaceCreatePitfalls settles at creation whether a sensor gets the live exec or NullTaskFunc;
// the display is the same for both. An armed sensor waits in action 0 and leaves it for good, to 1
// when the creature gets past or to 2 when it trips. The display reads that action and stops
// drawing at 2.
constexpr int kBody = 129;
constexpr float kZ[kRacePitfalls] = {-543.0f, -550.6f, -558.1f, -565.9f, -573.4f, -581.0f, -588.5f, -596.0f};
const CollisionShape kPitShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 2.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0};

void PitfallDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!e || e->action > 1) return;
    char name[40];
    std::snprintf(name, sizeof name, "object_race_pitfall_%d", e->index);
    const auto* model = static_cast<const qzObject*>(StageSymbol(name));
    if (!model) return;
    if (qzTexList* list = AL_FindTexList("texlist_al_stg_race_tex")) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The control flags are global, so they are put back after this one draw.
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400u;
    qzObjectDraw(model);
    qzControlFlags = saved;
    qzMtxPop();
}

} // namespace

void AL_RaceCreatePitfalls() {
    AL_RaceResetLanes();
    const int kind = AL_RaceCourseKind();
    const bool armed = kind == 8 || kind == 9;
    for (int n = 0; n < kRacePitfalls; ++n) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, armed ? AL_RacePitfallExec : NullTaskFunc,
                                        "ALO_RacePitfallExecutor");
        if (!task) continue;
        task->entity->pos = {-48.0f, -40.0f, kZ[n]};
        task->entity->index = static_cast<std::uint8_t>(n);
        task->display = PitfallDisplay;
        // Without a shape there is nothing to hit, so the sensor falls back to drawing alone.
        if (armed && !CollisionInit(task, &kPitShape, 1, 5)) task->exec = NullTaskFunc;
    }
}

void AL_RacePitfallExec(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 0) {
        CollisionQueryReset();
        const CollisionHitRecord* hit = CollisionHitByAttribute(task, kBody);
        const WorldEntity* body = hit && hit->other ? ALW_EntryOf(hit->other) : nullptr;
        // A hit by something other than a creature leaves the sensor armed.
        if (body && body->kind == kAlwCreature) {
            // One roll per sensor: 0.6 trips, 0.8 lets the creature pass. Both outcomes leave
            // action 0, so a creature still on the spot is not rolled again next frame.
            if (platform::crt::Rand01() < 0.75f) {
                if (VobiWork* w = AL_GetVobiWork(hit->other)) {
                    w->flags = (w->flags & ~kVobiFlagCourseClamp) | kVobiFlagCourseCollide;
                    // The startled behaviour is set before the run is added, so that running
                    // follows it.
                    AL_SetBehavior(hit->other, AL_RaceStartled, 180);
                    AL_AddBehavior(hit->other, AL_RaceBehaviorRun);
                }
                e->action = 2;
            } else {
                e->action = 1;
            }
        }
    }
    // Tested again because the action may have changed above; a spent sensor drops out of the
    // collision list.
    if (e->action == 0) CollisionListAdd(task);
}
