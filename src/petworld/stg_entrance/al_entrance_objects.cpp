// The entrance hall's objects: the elevator's creation and its platform's
// land, the entrants put on the platform and sent off it, the four lamps and
// the manager that cycles their bulbs, the race gate, and the leaving for
// the race that the gate and the menus share.
#include "src/petworld/stg_entrance/al_entrance.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <initializer_list>

// Sets up the hall's objects and carries the entrants from the platform to the race. The setup
// routine creates the elevator, the gate and the lamps and installs the intro camera. Filling the
// elevator creates a creature for each entrant record and stores its standing place; the arrival
// call later sends those same creatures there, so it must follow the fill. The gate runs on its
// own action number and, once open and after a wait, starts the leaving for the race. Tasks are
// shared through file-wide pointers, which the elevator, gate and lamp manager destructors clear
// only when they still name the task being destroyed.
Task* ALO_EntranceGateTask;
Task* ALO_EntranceLampManagerTask;
Task* ALO_EntranceElevatorEntrants[kEntranceSlots];
std::int32_t ALO_EntranceBulbTexId = -1;
qzObject* ALO_EntranceLampTree;

namespace {

constexpr const char* kSource = "Vobi/stg_entrance/alo_ent_elevator";
constexpr const char* kPlatformLand = "object_land_pet_ent_platform";

struct TargetXZ {
    float x, z;
};
// The places form an arc mirrored about x 0, slot 0 opposite slot 7. Their z values, -105 to -132,
// lie beyond the gate at -101.5 as seen from the platform at -75.5.
constexpr TargetXZ kTargets[kEntranceSlots] = {{-30.0f, -105.0f}, {-26.0f, -117.0f}, {-18.0f, -126.0f},
                                               {-6.0f, -132.0f},  {6.0f, -132.0f},    {18.0f, -126.0f},
                                               {26.0f, -117.0f},  {30.0f, -105.0f}};

float Random() {
    return platform::crt::Rand01();
}
// A full turn is 65536 units, so a random value of 0.5 gives 180 degrees and 32768.
std::int32_t RandomAngle() {
    return static_cast<std::int32_t>(Random() * 360.0f * 182.04445f);
}

const qzObject* Model(const char* name) {
    return static_cast<const qzObject*>(StageSymbol(name));
}

void UseObjectTexList() {
    if (qzTexList* list = AL_FindTexList("AL_ENTRANCE_OBJ")) qzTexListSetCurrent(list);
}

void DrawAt(const char* name, const qzVector& at) {
    const qzObject* model = Model(name);
    if (!model) return;
    UseObjectTexList();
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    qzObjectDraw(model);
    qzMtxPop();
}

void ElevatorDestructor(Task* task) {
    // The land system was given the address of the node inside this work, so the node is taken out
    // before the task goes. The work is null if the platform's land could not be made.
    if (auto* land = static_cast<EntranceElevatorLand*>(task->work2)) LandDynamicRemove(task, &land->node);
    if (ALO_EntranceElevatorTask == task) ALO_EntranceElevatorTask = nullptr;
}

// --- Lamps ---

void EmptyExec(Task*) {}

// The lamps draw the manager's copy of the lamp tree, whose bulb takes the
// manager's texture frame; the library's own tree as long as there is none.
void LampDisp(Task* task) {
    if (!ALO_EntranceLampTree) {
        DrawAt("object_al_ent_lamp", task->entity->pos);
        return;
    }
    UseObjectTexList();
    if (!qzMtxPush()) return;
    const qzVector& p = task->entity->pos;
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    qzObjectDraw(ALO_EntranceLampTree);
    qzMtxPop();
}

void LampManagerExec(Task* task) {
    auto* m = reinterpret_cast<EntranceLampManager*>(&task->spare1);
    if (!ALO_EntranceLampStep(*m)) return;
    ALO_EntranceBulbTexId = m->frame;
    // The cast holds only for models made by the tree copy, so the bulb has to come from the
    // copied lamp tree and not from the library's. With no copy the bulb is null and the step is
    // skipped.
    if (qzObject* bulb = ALO_EntranceLampBulb(ALO_EntranceLampTree))
        AL_SetChunkModelTexId(static_cast<AlChunkCopy*>(bulb->model.get()), m->frame);
}

void LampManagerDestructor(Task* task) {
    // The setup routine clears the manager pointer without deleting a task. A manager that is no
    // longer the registered one must therefore leave the tree alone, since a newer manager may own
    // it by then.
    if (ALO_EntranceLampManagerTask != task) return;
    ALO_EntranceLampManagerTask = nullptr;
    AL_FreeObjectTree(ALO_EntranceLampTree);
    ALO_EntranceLampTree = nullptr;
}

// --- The gate ---

// The gate keeps its opening frame in its first spare word and whether it
// has left for the race in its second.
float& GateFrame(Task* task) {
    return task->spare1.f;
}

void GateDisp(Task* task) {
    const qzObject* root = Model("object_al_ent_gate");
    if (!root) return;
    UseObjectTexList();
    if (!qzMtxPush()) return;
    const qzVector& p = task->entity->pos;
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    qzObjectDraw(root);
    // The panels sink into the floor as the gate opens (frames 0 to 7).
    if (const qzObject* panels = Model("object_al_ent_gate_panels")) {
        // This offset is added to the gate's own translation, so the frame has to be drawn before
        // it or it would sink too. At frame 3.5 the panels stand 14 units down.
        qzMtxTranslateOrTop(nullptr, 0.0f, -GateFrame(task) * 4.0f, 0.0f);
        qzObjectDraw(panels);
    }
    qzMtxPop();
}

void GateDestructor(Task* task) {
    if (ALO_EntranceGateTask == task) ALO_EntranceGateTask = nullptr;
}

} // namespace

qzVector ALO_EntranceTargetPoint(int slot) {
    if (slot < 0 || slot >= kEntranceSlots) return {0.0f, 0.0f, 0.0f};
    return {kTargets[slot].x, 0.0f, kTargets[slot].z};
}

// The flags depend on the radius plus a margin of 5. A radius of 12 gives 17 and so 0x28000001; a
// missing model counts as radius 0, gives 5 and so 0x48000001.
std::uint32_t ALO_EntranceElevatorLandFlags(float radius) {
    const float r = radius + 5.0f;
    if (r > 20.0f) return 0x08000001u;
    if (r > 10.0f) return 0x28000001u;
    if (r > 3.0f) return 0x48000001u;
    return 0x68000001u;
}

void ALO_CreateEntranceElevator() {
    Task* task = TaskCreate(2, ALO_EntranceElevatorExecutor, "ALO_EntranceElevatorExecutor");
    if (!task) return;
    auto* e = static_cast<EntranceElevator*>(MemCallocTagged(1, sizeof(EntranceElevator), kSource, __LINE__));
    if (!e) {
        TaskDelete(task);
        return;
    }
    task->work3 = e;
    task->display = ALO_EntranceElevatorDisp;
    task->destructor = ElevatorDestructor;
    ALO_EntranceElevatorTask = task;
    e->pos = {0.0f, 0.0f, -75.5f};
    e->door = 12.0f;
    e->offset = -20.0f;
    const qzObject* templ = Model(kPlatformLand);
    if (!templ) return;
    auto* land = static_cast<EntranceElevatorLand*>(MemCallocTagged(1, sizeof(EntranceElevatorLand), kSource, __LINE__));
    if (!land) return;
    task->work2 = land;
    // The node is copied so that the placement below is written here and not into the stage's
    // template. Its height starts at 0 - 20, matching the elevator's starting offset.
    land->node = *templ;
    land->node.evalFlags &= ~0x3u;
    land->node.pos[0] = e->pos.x;
    land->node.pos[1] = e->pos.y + e->offset;
    land->node.pos[2] = e->pos.z;
    land->node.ang[0] = land->node.ang[1] = land->node.ang[2] = 0;
    land->node.scl[0] = land->node.scl[1] = land->node.scl[2] = 1.0f;
    const auto* model = static_cast<const qzBasicModel*>(land->node.model.get());
    LandDynamicAdd(ALO_EntranceElevatorLandFlags(model ? model->radius : 0.0f), &land->node, task);
}

void ALO_EntranceElevatorFill() {
    RaceWorkBlock& race = AL_RaceWorkBlock();
    // Outside the multiplayer race, slots 1 to 7 are rebuilt from the rivals, and a rival whose
    // type is below 2 leaves its slot empty. Slot 0 is not touched here, and in multiplayer the
    // whole entrant list is used as it stands.
    if (race.selection.category != kRaceMulti) {
        AL_RaceBuildRivals();
        for (int k = 0; k < 7; ++k) {
            VobiRecord* r = AL_RaceRivalRecord(k);
            AL_RaceEntrants[k + 1] = r && vobi::Get<std::uint8_t>(r, vobi::kType) >= 2 ? r : nullptr;
        }
    }
    for (Task*& t : ALO_EntranceElevatorEntrants) t = nullptr;
    for (int i = 0; i < kEntranceSlots; ++i) {
        VobiRecord* record = AL_RaceEntrants[i];
        if (!record) continue;
        // Scatters the creatures 1 to 9 units from the point x 0, z -75, at a random angle and
        // with a random facing.
        const float r = 1.0f + 8.0f * Random();
        const std::int32_t a = RandomAngle();
        const qzVector at = {r * qzSinAng(a), -16.0f, r * qzCosAng(a) - 75.0f};
        Task* t = CreateVobi(record, 0, nullptr, &at, RandomAngle());
        ALO_EntranceElevatorEntrants[i] = t;
        if (!t) continue;
        AL_SetBehavior(t, AL_BehaviorElevatorWait, -1);
        // The target goes by slot number, so an empty slot leaves a gap in the arc and does not
        // shift the others. Nothing walks yet; the point is used once the arrival behaviors start.
        if (auto* move = static_cast<MoveWork*>(t->work2)) move->targetPoint = ALO_EntranceTargetPoint(i);
        if (VobiWork* w = AL_GetVobiWork(t)) w->flags = (w->flags | 0x2000u) & ~0x20u;
    }
}

// Starts motion 1 on the first call only, then keeps itself running. It has no end of its own, so
// a creature waits until the arrival call sets another behavior.
int AL_BehaviorElevatorWait(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (w && w->behavior.step == 0) {
        MotionCtrlSet(&w->motion, 1);
        w->behavior.step = 1;
    }
    return kBehaviorKeep;
}

// Setting the first behavior takes the place of the waiting one, and the two added after it follow
// in order: turn to the target, walk there, turn around. Slots without a creature are passed over.
void ALO_EntranceEntrantsArrive() {
    for (Task* t : ALO_EntranceElevatorEntrants) {
        if (!t) continue;
        AL_SetBehavior(t, AL_BehaviorTurnToTarget, -1);
        AL_AddBehavior(t, AL_BehaviorWalkToTarget);
        AL_AddBehavior(t, AL_BehaviorTurnAround);
    }
}

// --- Lamps ---

bool ALO_EntranceLampStep(EntranceLampManager& m) {
    if (!m.started) {
        m.frame = 16;
        m.started = 1;
    }
    // Every second call advances the frame. The first call sets frame 16 and returns false, the
    // second gives 17 and returns true, and after 31 it wraps to 16. A caller should change the
    // texture only on true.
    if (m.counter++ == 0) return false;
    m.frame = m.frame >= 31 ? 16 : static_cast<std::uint8_t>(m.frame + 1);
    m.counter = 0;
    return true;
}

void ALO_CreateEntranceLamp(float x, float y, float z) {
    if (Task* lamp = TaskCreateWithWork(kTaskEntity, 2, EmptyExec, "ALO_EntranceLampExecutor")) {
        lamp->displayAfterSorted = LampDisp;
        lamp->destructor = EmptyExec;
        lamp->entity->pos = {x, y, z};
    }
    // The first lamp brings the manager with it and later lamps return here. If the manager could
    // not be created the pointer stays null, and the next lamp tries again.
    if (ALO_EntranceLampManagerTask) return;
    Task* m = TaskCreateWithWork(kTaskEntity, 2, LampManagerExec, "ALO_EntranceLampManager");
    if (m) {
        m->spare1.u = 0;
        m->destructor = LampManagerDestructor;
        // The four lamps share one tree, so their bulbs show one frame; it is
        // a copy of the library's, whose words are never written.
        AL_FreeObjectTree(ALO_EntranceLampTree);
        ALO_EntranceLampTree = AL_CopyObjectTree(Model("object_al_ent_lamp"));
    }
    ALO_EntranceLampManagerTask = m;
}

qzObject* ALO_EntranceLampBulb(qzObject* lamp) {
    if (!lamp) return nullptr;
    qzObject* bulb = lamp->child.get();
    return bulb && bulb->model.get() ? bulb : nullptr;
}

// --- The gate ---

float ALO_EntranceGateFrame(const Task* gate) {
    return gate ? gate->spare1.f : 0.0f;
}

void ALO_EntranceGateExecutor(Task* task) {
    EntityData* e = task->entity;
    switch (e->action) {
    case 1:
        GateFrame(task) += kGateOpenStep;
        if (GateFrame(task) > kGateOpenFrame) {
            GateFrame(task) = kGateOpenFrame;
            e->action = 2;
        }
        // The sound is requested on each opening frame, but only while no stage change is pending,
        // which is when the current and next kinds are equal.
        if (AL_CurrentKind() == AL_NextKind()) SePlayTimedAt(3, task, &e->pos.x, 1, 0, 10);
        break;
    case 2:
        // The stage leaves for the race once: the frames after it only wait
        // for the stage to end.
        if (e->counter++ > kGateLeaveAfter && task->spare2.i == 0) {
            task->spare2.i = 1;
            AL_EntranceLeaveForRace();
        }
        break;
    default:
        break;
    }
}

void ALO_CreateEntranceGate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ALO_EntranceGateExecutor, "ALO_EntranceGateExecutor");
    if (!task) return;
    task->display = GateDisp;
    task->destructor = GateDestructor;
    task->entity->pos = {0.0f, 0.0f, -101.5f};
    task->spare1.f = 0.0f;
    task->spare2.i = 0;
    ALO_EntranceGateTask = task;
}

void AL_EntranceLeaveForRace() {
    SeStopAll();
    MusicStop(0);
    VoiceStopAll();
    AL_Carried.record = nullptr;
    AL_PackGardenSaveData();
    // With the current kind already 4, going on would record 4 as the previous kind and lose the
    // one the race was entered from. Once the next kind is set it differs from the current one,
    // which also silences the gate's opening sound.
    if (AL_CurrentKind() != 4) {
        AL_PreviousKind() = AL_CurrentKind();
        AL_NextKind() = 4;
    }
    EndReason = kEndRestartPoint;
    ParticleFreeAll();
}

int AL_EntranceCameraLevel = -1;

void AL_EntranceObjectsSetUp() {
    for (Task*& t : ALO_EntranceElevatorEntrants) t = nullptr;
    ALO_CreateEntranceElevator();
    ALO_CreateEntranceGate();
    // A pointer left from an earlier hall would make each lamp call return before creating a
    // manager, so the bulbs would not cycle. It has to be cleared before the first lamp.
    ALO_EntranceLampManagerTask = nullptr;
    for (const float x : {-41.0f, -23.0f, 23.0f, 41.0f}) ALO_CreateEntranceLamp(x, 24.0f, -101.5f);
    AL_EntranceCamera.state = 0;
    // The intro camera goes one level above the highest in use, so a top level of 2 gives 3. The
    // level is kept in a global that holds -1 until this setup has run, and the camera state is
    // reset first so that the intro starts from its beginning.
    AL_EntranceCameraLevel = CameraGetTopLevel(0) + 1;
    CameraSetUserFunc(0, AL_EntranceCameraLevel, AL_EntranceIntroCamera);
}
