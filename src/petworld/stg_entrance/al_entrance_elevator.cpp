// The entrance elevator "ALO_EntranceElevatorExecutor": the platform rises
// with the entrants, the doors open, the platform shakes as it settles, the
// entrants step off, and the gate opens some time later.
#include "src/petworld/stg_entrance/al_entrance.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/adx_task.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage_module/stage_services.h"


// Moves the elevator through numbered states: it rests until AL_EntranceElevatorStart sets state
// 1, then rises, shakes, waits and comes to rest in state 4. The step function changes nothing but
// the elevator's own numbers and returns flags; the executor turns those flags into sounds, the
// entrants' arrival and the gate's action. The display reads the same offset and door values
// without changing them.
Task* ALO_EntranceElevatorTask;

namespace {

bool StageChangePending() {
    return AL_NextKind() != AL_CurrentKind();
}

float Random() {
    return platform::crt::Rand01();
}

const qzObject* Model(const char* name) {
    return static_cast<const qzObject*>(StageSymbol(name));
}

void DrawModel(const char* name, float x, float y, float z) {
    const qzObject* model = Model(name);
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    qzObjectDraw(model);
    qzMtxPop();
}

// No entrant falls through the platform once it has settled.
void HoldEntrantsUp(const EntranceElevator& e) {
    // Slots may be null or lack an entity and are skipped. An entrant at or above -0.1 is left
    // alone, so normal standing and small dips are not overridden.
    for (Task* t : ALO_EntranceElevatorEntrants) {
        if (!t || !t->entity || t->entity->pos.y >= -0.1f) continue;
        t->entity->pos.y = e.pos.y + e.offset;
        t->entity->flags |= 0x1;
        if (VobiWork* w = AL_GetVobiWork(t)) w->flags |= 0x400;
    }
}

} // namespace

EntranceElevator* ALO_EntranceElevatorOf(Task* task) {
    return task ? static_cast<EntranceElevator*>(task->work3) : nullptr;
}

unsigned ALO_EntranceElevatorStep(EntranceElevator& e) {
    unsigned act = 0;
    switch (e.state) {
    case 1:
        e.offset += kElevatorRise;
        if (e.offset >= 0.0f) {
            e.offset = 0.0f;
            e.counter = 0;
            e.state = 2;
            act |= kElevatorArriveSound;
        }
        // The doors move in this state alone, so they stay as far open as the rise brought them.
        // The frame that ends the rise still moves them and returns both sound flags.
        e.door += kElevatorDoorStep;
        if (e.door > kElevatorDoorOpen) e.door = kElevatorDoorOpen;
        act |= kElevatorRiseSound;
        break;
    case 2:
        if (e.counter < kElevatorShakeFrames) {
            ++e.counter;
            // The offset is replaced, not added to, so the shake cannot drift: a random 0 gives
            // -0.05 and 0.5 gives 0.
            e.offset = (Random() - 0.5f) * 0.1f;
        } else {
            e.offset = 0.0f;
            e.counter = 0;
            e.state = 3;
            act |= kElevatorArrive;
        }
        break;
    case 3:
        // The counter starts from the zero set in state 2. State 4 falls to the default case, so
        // the gate flag is returned once per run.
        if (++e.counter > kElevatorGateWait) {
            e.state = 4;
            act |= kElevatorOpenGate;
        }
        break;
    default:
        break;
    }
    return act;
}

void ALO_EntranceElevatorExecutor(Task* task) {
    EntranceElevator* e = ALO_EntranceElevatorOf(task);
    if (!e) return;
    const unsigned act = ALO_EntranceElevatorStep(*e);
    // A pending stage change silences the two elevator sounds, while the arrival and the gate
    // still take place.
    const bool quiet = StageChangePending();
    if ((act & kElevatorArriveSound) && !quiet) SePlay(1, task);
    if ((act & kElevatorRiseSound) && !quiet) SePlayTimedAt(0, task, &e->pos.x, 1, 30, 10);
    if (act & kElevatorArrive) ALO_EntranceEntrantsArrive();
    if ((act & kElevatorOpenGate) && ALO_EntranceGateTask && ALO_EntranceGateTask->entity) {
        ALO_EntranceGateTask->entity->action = 1;
        JinglePlay("vobi_r_gate_open.adx");
    }
    // The land follows the offset before the entrants are checked, so both use this frame's
    // height.
    if (auto* land = static_cast<EntranceElevatorLand*>(task->work2)) land->node.pos[1] = e->pos.y + e->offset;
    if (e->state >= 3) HoldEntrantsUp(*e);
}

void ALO_EntranceElevatorDisp(Task* task) {
    const EntranceElevator* e = ALO_EntranceElevatorOf(task);
    if (!e) return;
    if (qzTexList* list = AL_FindTexList("AL_ENTRANCE_OBJ")) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return;
    // The doors and the platform are drawn inside this translation, so their positions are
    // relative to the elevator.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (const qzObject* body = Model("object_al_ent_elevator")) qzObjectDraw(body);
    DrawModel("object_al_ent_door_l", -e->door, 0.0f, 0.0f);
    DrawModel("object_al_ent_door_r", e->door, 0.0f, 0.0f);
    DrawModel("object_drawn_pet_ent_platform", 0.0f, e->offset, 0.0f);
    qzMtxPop();
}

// Sets the state alone; the offset and the doors continue from their present values.
void AL_EntranceElevatorStart() {
    EntranceElevator* e = ALO_EntranceElevatorOf(ALO_EntranceElevatorTask);
    if (!e) return;
    e->state = 1;
    if (!StageChangePending()) SePlay(2, ALO_EntranceElevatorTask);
}
