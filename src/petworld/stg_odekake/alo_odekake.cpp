// The outing machine "ALO_OdekakeMachine": the platform, the hatch, player 1
// held in its centre, the trip to the outing stage and the delivery of what
// waits on the link ports (creatures, eggs, fruit, rings) into the garden.
#include "src/petworld/stg_odekake/alo_odekake.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qxv_pc_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/save/save_record.h"
#include "src/stage_module/stage_services.h"
#include "src/world/move.h"

#include <cmath>
#include <cstring>

// Runs the outing machine in the garden as one task whose entity action is the state. Each frame
// moves the platform and hatch, holds or places player 1, then steps the state machine. Stepping
// on the raised platform starts the way out: a carried creature goes in through the hatch, its
// record is left pending with the link manager, and the screen fades to the outing stage. When
// something waits on the way back, the hatch opens and creatures, eggs, fruit and rings come out
// in that order, one at a time. Player control and the camera hold are shared state that the
// sequence takes and must hand back.
std::int32_t ALO_OdekakeArrivalRequest;
// Owned by the machine: loaded before its task is made and freed by the destructor or by whichever
// creation step fails.
QXVPcModel* ALO_OdekakeDecoration;

namespace {

constexpr const char* kSource = "Vobi/alo_odekake";
constexpr int kSeStepOn = 0x800E;
constexpr int kSePutOut = 0x1019;
constexpr int kOutingKind = 12;
// The platform's lowest height; reaching it is what counts as pressed.
constexpr float kPressed = -0.49f;
constexpr float kDropDistance = 13.3f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kFruitNone = 240;
constexpr int kFruitKinds = 7;
constexpr int kFruitFirstKind = 13;
constexpr int kEggColourRaise = 53;
constexpr int kGeneRecordBytes = 164;
// The decoration model: 9.5 times its size, 12 units out along x and z and
// 20.5 up; the dark garden (kind 3) has it on the other side, turned round.
constexpr float kDecorationScale = 9.5f;
constexpr float kDecorationOffset = 12.0f;
constexpr float kDecorationRaise = 20.5f;
constexpr int kDecorationTurn = 8470;
// Exactly half a turn (32768) more than kDecorationTurn.
constexpr int kDecorationTurnDark = 41238;
constexpr int kDarkGarden = 3;

// The height serves both as the centre's y and as the shape's b, so changing it raises and
// stretches a cylinder together.
constexpr CollisionShape Cylinder(std::uint8_t contact, float x, float z, float radius, float height) {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = contact;
    s.centre = {x, height, z};
    s.a = radius;
    s.b = height;
    return s;
}
// Shape 0 the platform that feels player 1, shape 1 the plug over the hatch
// (solid while the hatch is open for a carried creature), the rest the body.
constexpr std::uint8_t kPassThrough = 0x70;
constexpr std::uint8_t kSolid = 0x77;
// PlayerOnPlatform and SetShape1 address shapes 0 and 1 by index, and the count of 9 is repeated
// in the CollisionInit call, so new shapes go at the end and change both numbers.
constexpr CollisionShape kMachineShapes[9] = {
    Cylinder(kPassThrough, 0.0f, 0.0f, 6.0f, 1.5f),  Cylinder(kSolid, -12.0f, 0.0f, 4.0f, 6.0f),
    Cylinder(kSolid, -15.0f, 6.0f, 2.5f, 8.0f),      Cylinder(kSolid, -15.0f, -6.0f, 2.5f, 8.0f),
    Cylinder(kSolid, -18.0f, 0.0f, 3.0f, 10.0f),     Cylinder(kSolid, 8.0f, 8.0f, 1.5f, 2.0f),
    Cylinder(kSolid, 8.0f, -8.0f, 1.5f, 2.0f),       Cylinder(kSolid, -8.0f, 8.0f, 1.5f, 2.0f),
    Cylinder(kSolid, -8.0f, -8.0f, 1.5f, 2.0f),
};

float AngleRad(int angle) {
    return static_cast<float>(angle) * (kTwoPi / 65536.0f);
}

// False once another stage has been requested; the machine's sounds are then held back.
bool NoStageChange() {
    return AL_CurrentKind() == AL_NextKind();
}
void Sound(int id, Task* task) {
    if (NoStageChange()) SePlay(id, task);
}

void SetShape1(Task* task, bool enabled) {
    EntityData* e = task->entity;
    if (!e || !e->colli || !e->colli->shapes) return;
    std::uint32_t& flags = e->colli->shapes[1].flags;
    // Only the disabled bit changes; the shape's other flags are kept.
    flags = enabled ? (flags & ~kShapeDisabled) : (flags | kShapeDisabled);
}

bool PlayerOnPlatform(Task* task) {
    CollisionQueryReset();
    return CollisionHitByPlayerShape(task, 0) != nullptr;
}

// Each state starts with a counter of 0, which Waited depends on. Setting action directly would
// carry over the previous state's count.
void Enter(EntityData* e, std::uint8_t state) {
    e->action = state;
    e->command = 0;
    e->counter = 0;
}
// Counts a frame of the state; true once `frames` have passed.
bool Waited(EntityData* e, int frames) {
    // The count stops at 0xFFFF instead of wrapping, so a wait that has passed stays passed. With
    // 3 frames the third call is the first to return true.
    if (e->counter < 0xFFFF) ++e->counter;
    return e->counter >= frames;
}

// Where things come out: behind the centre along facing + 0x4000, thrown
// outward with a small random turn of up to 5 degrees either way.
struct Drop {
    qzVector at;
    qzVector velocity;
    int facing;
};
Drop DropPoint(const EntityData* e) {
    const int out = e->rot.y + 0x4000;
    Drop d{};
    // At facing 0 the direction is a quarter turn, so things appear 13.3 units along +x.
    d.at = {e->pos.x + kDropDistance * std::sin(AngleRad(out)), e->pos.y,
            e->pos.z + kDropDistance * std::cos(AngleRad(out))};
    // Up to 910 units either way. The turn affects the throw and the facing but not the starting
    // point, so things leave from one spot and scatter.
    const int spread = static_cast<int>((platform::crt::Rand01() * 2.0f - 1.0f) * (5.0f * 65536.0f / 360.0f));
    d.facing = (out + spread) & 0xFFFF;
    d.velocity = {0.5f * std::sin(AngleRad(d.facing)), 1.5f, 0.5f * std::cos(AngleRad(d.facing))};
    return d;
}

// The next creature: the one the link manager holds (brought back from the
// outing), else one arriving on a port, copied into a free garden record
// before it is taken so that a full garden leaves it waiting on its port.
bool PutOutCreature(const EntityData* e) {
    VobiRecord* record = nullptr;
    // This record is handed over as it is, without a copy or a new garden record. The pointer is
    // cleared first, so the same creature cannot come out twice.
    if (AL_LinkWork && AL_LinkWork->pending) {
        record = AL_LinkWork->pending;
        AL_LinkWork->pending = nullptr;
    } else {
        if (!AL_LinkAnyCreature()) return false;
        VobiRecord* room = AL_AllocVobiRecord();
        if (!room) return false;
        VobiRecord* arrived = AL_LinkTakeCreature();
        if (!arrived) return false;
        std::memcpy(room, arrived, kVobiRecordBytes);
        record = room;
    }
    const Drop d = DropPoint(e);
    // A false result, from a missing maker or a failed creation, makes Deliver go on to the eggs.
    return ALO_OdekakeMakers.creature && ALO_OdekakeMakers.creature(record, &d.at, d.facing, &d.velocity);
}

bool PutOutEgg(const EntityData* e) {
    if (!AL_LinkAnyEgg()) return false;
    // The garden record is found before the port's value is taken, so an egg waits on its port
    // when the garden is full.
    VobiRecord* room = AL_AllocVobiRecord();
    if (!room) return false;
    std::uint8_t genes[kGeneRecordBytes] = {};
    AL_InitGenes(genes);
    const auto colour = static_cast<std::int8_t>(AL_LinkTakeValueA());
    // A negative value means no egg. Zero leaves the genes as initialised, and a positive one
    // replaces gene byte 1: colour 3 stores 56.
    if (colour < 0) return false;
    if (colour > 0) genes[1] = static_cast<std::uint8_t>(colour + kEggColourRaise);
    const Drop d = DropPoint(e);
    return ALO_OdekakeMakers.egg && ALO_OdekakeMakers.egg(genes, room, &d.at, &d.velocity);
}

// 0 none left (or no room for it), 1 put out, 2 taken without a fruit.
int PutOutFruit(const EntityData* e) {
    if (!AL_LinkAnyItem()) return 0;
    // As with the eggs, room comes first: without a free save slot the fruit stays on its port.
    ItemSaveEntry* slot = AL_FindFreeItemSaveSlot(3);
    if (!slot) return 0;
    const int kind = AL_LinkTakeItem();
    // This test has to come before the range test. 240 is also above the last kind, and taken as
    // an unusable item it would keep the machine in the fruit state for good.
    if (kind == kFruitNone) return 0;
    if (kind >= kFruitKinds) return 2;
    const Drop d = DropPoint(e);
    // Kinds 0 to 6 become object kinds 13 to 19.
    if (!ALO_OdekakeMakers.fruit ||
        !ALO_OdekakeMakers.fruit(kind + kFruitFirstKind, &d.at, d.facing, &d.velocity, slot))
        return 2;
    return 1;
}

void HoldPlayer(const EntityData* e) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
    // Covers a fifth of the remaining way each frame, so the player glides in: 10 units off
    // becomes 8, then 6.4. Height is left alone, since the platform moves under the player.
    p->pos.x += (e->pos.x - p->pos.x) * 0.2f;
    p->pos.z += (e->pos.z - p->pos.z) * 0.2f;
    // Turns by at most 0x500 a frame towards the direction PlaceArrivingPlayer sets at once.
    p->rot.y = AngleApproach(0x8000 - e->rot.y, 0x500, p->rot.y);
    ALO_OdekakeCameraHold = 1;
}

void PlaceArrivingPlayer(const EntityData* e) {
    EntityData* p = PlayerEntities[0];
    if (p) {
        if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
        p->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
        p->rot.y = (0x8000 - e->rot.y) & 0xFFFF;
    }
    // Cleared even when there is no player entity, so the request cannot stay pending.
    ALO_OdekakeArrivalRequest = 0;
}

void StepPlatformAndHatch(Task* task, OdekakeMachineWork* w) {
    // A player arriving from the outing is set down on the platform this
    // frame, before any collision pass has seen it there: it stands on it.
    // Let up for that one frame, the platform would count the landing as a
    // new step on it and send the player straight back to the outing.
    if (ALO_OdekakeArrivalRequest || PlayerOnPlatform(task)) {
        // Sinks in 13 frames and rises in 7. The state turns to 1 only at the bottom but back to 0
        // on the first frame of release; Waiting uses that to tell a fresh step from a player who
        // has been standing there.
        w->platformHeight -= 0.04f;
        if (w->platformHeight <= kPressed) {
            w->platformHeight = kPressed;
            w->platformState = 1;
        }
    } else {
        w->platformHeight += 0.08f;
        if (w->platformHeight >= 0.0f) w->platformHeight = 0.0f;
        w->platformState = 0;
    }
    // The hatch runs from 0 to 1 in about 42 frames. Other code asks for a movement by setting the
    // opening or closing state and waits for the open or closed state set here.
    if (w->hatchState == kHatchClosing) {
        w->hatch -= 0.024f;
        if (w->hatch <= 0.0f) {
            w->hatch = 0.0f;
            w->hatchState = kHatchClosed;
        }
    } else if (w->hatchState == kHatchOpening) {
        w->hatch += 0.024f;
        if (w->hatch >= 1.0f) {
            w->hatch = 1.0f;
            w->hatchState = kHatchOpen;
        }
    }
}

void InputOn() {
    PlayerControlEnable(0);
}
void InputOff() {
    PlayerControlDisable(0);
}

void Waiting(Task* task, EntityData* e, OdekakeMachineWork* w) {
    // Platform state 0 with the player on it means a step just made, as the platform has not sunk
    // yet. A player already standing on a pressed platform has to step off first.
    if (!PlayerOnPlatform(task) || w->platformState != 0) return;
    Sound(kSeStepOn, task);
    InputOff();
    PauseBlock = 1;
    // Emptied first, so that going out with empty hands does not carry over what was held on an
    // earlier trip.
    AL_Carried.objectKind = -1;
    AL_Carried.entry = nullptr;
    // The default way out. Holding a creature replaces this state below; any other object is noted
    // in AL_Carried and the fade goes ahead.
    Enter(e, kOdeFadeWait);
    Task* held = PlayerWorks[0] ? PlayerWorks[0]->carriedTask : nullptr;
    if (!held) return;
    const WorldEntity* entry = ALW_EntryOf(held);
    if (!entry) return;
    if (entry->kind == kAlwCreature) {
        Enter(e, kOdeCarryIn);
        // The plug is solid just while a creature is being carried in; CarryWait switches it off
        // again.
        SetShape1(task, true);
        w->hatchState = kHatchOpening;
        SePlay(0, task, 0, -20);
        if (AL_LinkWork) {
            // The record is shared, not copied. PutOutCreature takes the same pointer when the
            // player comes back.
            if (VobiWork* vw = AL_GetVobiWork(held)) AL_LinkWork->pending = vw->record;
        }
    } else {
        AL_Carried.objectKind = entry->kind;
        AL_Carried.entry = entry->data;
    }
}

// The delivery, from the creatures to the rings; a phase that has nothing
// (or no room) left hands over to the next in the same frame.
void Deliver(Task* task, EntityData* e, OdekakeMachineWork* w) {
    // The longest run in one frame is creatures, eggs, fruit, rings: four passes, so the limit of
    // 8 is not reached.
    for (int guard = 0; guard < 8; ++guard) {
        switch (e->action) {
        case kOdeCreatures:
            if (PutOutCreature(e)) {
                Sound(kSePutOut, task);
                Enter(e, kOdeCreatureGap);
                return;
            }
            // Nothing came out, so no gap is needed and the eggs get their turn in this same
            // frame.
            Enter(e, kOdeEggs);
            continue;
        case kOdeEggs:
            if (PutOutEgg(e)) {
                Sound(kSePutOut, task);
                Enter(e, kOdeEggGap);
                return;
            }
            Enter(e, kOdeFruit);
            continue;
        case kOdeFruit:
            switch (PutOutFruit(e)) {
            case 1:
                Sound(kSePutOut, task);
                Enter(e, kOdeFruitGap);
                return;
            case 2:
                return; // consumed without a fruit: the next one next frame
            default:
                Enter(e, kOdeRings);
                continue;
            }
        case kOdeRings: {
            // Rings arrive in separate amounts. RingShow comes back here after each one, and a
            // value below 1 ends the delivery.
            const std::int32_t rings = AL_LinkTakeValueB();
            if (rings < 1) {
                Enter(e, kOdeEnd);
                return;
            }
            // Kept for RingAdd, because the port's value is gone once taken.
            w->rings = rings;
            AL_CreateRingCounter(48.0f, 32.0f);
            Enter(e, kOdeRingAdd);
            return;
        }
        default:
            return;
        }
    }
}

void RunState(Task* task, EntityData* e, OdekakeMachineWork* w) {
    switch (e->action) {
    // Puts everything back to rest first, then reverses the hatch and input if something is
    // waiting. kOdeBack returns here, so things that arrived during a delivery are noticed too.
    case kOdeStart:
        SetShape1(task, false);
        InputOn();
        PauseBlock = 0;
        w->hatchState = kHatchClosing;
        if (AL_LinkGetPendingRecord() || AL_LinkAnyEvent()) {
            Enter(e, kOdeDelivery);
            w->hatchState = kHatchOpening;
            InputOff();
            ALO_OdekakeCameraHold = 1;
        } else {
            Enter(e, kOdeWaiting);
            ALO_OdekakeCameraHold = 0;
        }
        break;
    case kOdeWaiting:
        Waiting(task, e, w);
        break;
    case kOdeCarryIn:
        // The player's put-in action starts only with the hatch fully open.
        if (w->hatchState == kHatchOpen) {
            if (EntityData* p = PlayerEntities[0]) {
                p->action = 44;
                if (PlayerWorks[0]) PlayerWorks[0]->motion.requestedEntry = 73;
                p->flags &= static_cast<std::uint16_t>(~(0x100u | 0x400u | 0x2000u));
            }
            Enter(e, kOdeCarryWait);
        }
        break;
    case kOdeCarryWait:
        if (Waited(e, kOdeEndWait)) {
            SetShape1(task, false);
            w->hatchState = kHatchClosing;
            Enter(e, kOdeCarryClose);
            if (NoStageChange()) SePlay(0, task, 0, -20);
        }
        break;
    case kOdeCarryClose:
        if (w->hatchState == kHatchClosed) Enter(e, kOdeFadeWait);
        break;
    case kOdeFadeWait:
        // The order of the test matters: frames are counted only while no fade is showing, so the
        // pause starts after any earlier fade has ended.
        if (FadeAlpha() == 0 && Waited(e, kOdeDropGap)) Enter(e, kOdeFade);
        break;
    case kOdeFade:
        if (ScreenFadeToColor(255, 255, 255, 255)) {
            // Requested once: kOdeGone has no case here, so the machine then stands still until
            // the stage changes.
            AL_ChangeStage(kOutingKind);
            Enter(e, kOdeGone);
        }
        break;
    case kOdeDelivery:
        InputOff();
        // The pause before the first item counts from the moment the hatch is open.
        if (w->hatchState == kHatchOpen && Waited(e, kOdeDropGap)) {
            Enter(e, kOdeCreatures);
            Deliver(task, e, w);
        }
        break;
    case kOdeCreatureGap:
    case kOdeEggGap:
    case kOdeFruitGap:
        if (Waited(e, kOdeDropGap)) {
            // Back to the phase the gap belongs to, so one kind is emptied before the next begins.
            // The phase is picked from the action before Enter overwrites it.
            Enter(e, e->action == kOdeCreatureGap ? kOdeCreatures : e->action == kOdeEggGap ? kOdeEggs : kOdeFruit);
            Deliver(task, e, w);
        }
        break;
    // Reached when a phase carries on in a later frame: fruit after an item that gave none, rings
    // after the counter has been shown.
    case kOdeCreatures:
    case kOdeEggs:
    case kOdeFruit:
    case kOdeRings:
        Deliver(task, e, w);
        break;
    case kOdeRingAdd:
        if (Waited(e, kOdeDropGap)) {
            // Added a moment after the counter appears, so the player sees the old total change.
            AL_SetRingTotal(static_cast<std::int32_t>(TotalRings) + w->rings);
            Enter(e, kOdeRingShow);
        }
        break;
    case kOdeRingShow:
        if (Waited(e, kOdeRingWait)) {
            AL_DeleteRingCounter();
            Enter(e, kOdeRings);
        }
        break;
    case kOdeEnd:
        if (Waited(e, kOdeEndWait)) Enter(e, kOdeBack);
        break;
    case kOdeBack:
        ALO_OdekakeCameraHold = 0;
        w->rings = 0;
        InputOn();
        Enter(e, kOdeStart);
        break;
    default:
        break;
    }
}

// Makes a creature that plays its arrival and then lives normally. The velocity goes in after
// creation, straight into the movement work.
Task* GardenCreature(VobiRecord* record, const qzVector* position, int facing, const qzVector* velocity) {
    Task* t = CreateVobi(record, 0, nullptr, position, facing);
    if (!t) return nullptr;
    AL_SetBehavior(t, AL_BehaviorArrive, -1);
    if (auto* m = static_cast<MoveWork*>(t->work2)) m->velocity = *velocity;
    return t;
}
Task* GardenEgg(const std::uint8_t* genes, VobiRecord* record, const qzVector* position, const qzVector* velocity) {
    Task* t = AL_CreateEgg(genes, record, 0, position, kEggDelivered);
    if (t)
        if (auto* m = static_cast<MoveWork*>(t->work2)) m->velocity = *velocity;
    return t;
}

const qzObject* Model(const char* name) {
    return static_cast<const qzObject*>(StageSymbol(name));
}
void DrawPiece(const char* name, const qzVector& at, int yaw, float raise, const qzVector* offset, int roll) {
    const qzObject* model = Model(name);
    // The model is tested before the push, so a missing model leaves the matrix stack untouched
    // and each push that succeeds meets its pop.
    if (!model || !qzMtxPush()) return;
    // Order matters: the offset comes after the yaw, so it turns with the machine, and the roll
    // comes last, so the piece swings about that offset point.
    qzMtxTranslateOrTop(nullptr, at.x, at.y + raise, at.z);
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (offset) qzMtxTranslateOrTop(nullptr, offset->x, offset->y, offset->z);
    if (roll) qzMtxRotZOrTop(nullptr, roll);
    qzObjectDraw(model);
    qzMtxPop();
}

} // namespace

const OdekakeDeliveryMakers ALO_OdekakeGardenMakers = {GardenCreature, GardenEgg, ALO_CreateFruit};
// The functions the delivery goes through, the garden's by default. Each user tests its entry for
// null, so a set with some makers missing is allowed.
OdekakeDeliveryMakers ALO_OdekakeMakers = ALO_OdekakeGardenMakers;

int AL_BehaviorArrive(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return kBehaviorDone;
    // The motion is set on the first call only; restarting it each frame would freeze it at its
    // beginning. The creature then holds this behaviour for 61 calls and turns idle on the 62nd.
    if (work->behavior.timerA == 0) AL_SetMotion(task, 0);
    if (++work->behavior.timerA <= 61) return kBehaviorKeep;
    AL_SetBehavior(task, AL_BehaviorIdle, -1);
    return kBehaviorDone;
}

OdekakeMachineWork* ALO_OdekakeWork(Task* task) {
    return task ? static_cast<OdekakeMachineWork*>(task->work2) : nullptr;
}

Task* ALO_CreateOdekakeMachine(const qzVector* position, int facing) {
    // One machine at a time: a model left by one that was never destroyed
    // is not kept twice.
    QXVPcModelFree(ALO_OdekakeDecoration);
    ALO_OdekakeDecoration = QXVPcModelLoad();
    // The task starts with the setup function as its exec; on its first run that swaps in the real
    // one.
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ALO_OdekakeMachine, "ALO_OdekakeMachine");
    if (task && !task->entity) {
        TaskDelete(task);
        task = nullptr;
    }
    if (!task) {
        QXVPcModelFree(ALO_OdekakeDecoration);
        ALO_OdekakeDecoration = nullptr;
        return nullptr;
    }
    task->entity->pos = *position;
    task->entity->rot.y = facing;
    return task;
}

void ALO_OdekakeMachine(Task* task) {
    auto* w = static_cast<OdekakeMachineWork*>(MemCallocTagged(1, sizeof(OdekakeMachineWork), kSource, __LINE__));
    // The destructor is not installed yet at this point, so a failure has to free the work and the
    // model by hand.
    if (!w || !CollisionInit(task, kMachineShapes, 9, 4)) {
        if (w) MemFreeTagged(w, kSource, __LINE__);
        QXVPcModelFree(ALO_OdekakeDecoration);
        ALO_OdekakeDecoration = nullptr;
        TaskSetDeleted(task);
        return;
    }
    // Starts pressed, so that a player who is on the platform when the stage begins does not set
    // off a trip. It rises and arms itself once nobody stands on it.
    w->platformState = 1;
    w->platformHeight = kPressed;
    w->hatchState = kHatchClosed;
    task->work2 = w;
    task->exec = ALO_OdekakeMachineExec;
    task->display = ALO_OdekakeMachineDisp;
    task->destructor = ALO_OdekakeMachineDestroy;
    ALO_OdekakeMachineTask = task;
    ALO_OdekakeCameraHold = 0;
}

void ALO_OdekakeMachineExec(Task* task) {
    EntityData* e = task->entity;
    OdekakeMachineWork* w = ALO_OdekakeWork(task);
    if (!e || !w) return;
    StepPlatformAndHatch(task, w);
    // In the waiting state a control lock must come from elsewhere, so the machine does not pull
    // the player in then.
    if (!PlayerControlEnabled[0] && e->action != kOdeWaiting) HoldPlayer(e);
    // After the platform step, which needs to see the request still set.
    if (ALO_OdekakeArrivalRequest) PlaceArrivingPlayer(e);
    RunState(task, e, w);
    CollisionListAdd(task);
}

void ALO_OdekakeMachineDisp(Task* task) {
    const EntityData* e = task->entity;
    const OdekakeMachineWork* w = ALO_OdekakeWork(task);
    if (!e || !w) return;
    if (ALO_OdekakeDecoration) {
        // The file's meshes are de-indexed triangle lists: drawn mesh by mesh
        // as triangles.
        const int combineMode = QXVCombineModeGet();
        const bool dark = AL_CurrentKind() == kDarkGarden;
        const float side = dark ? -kDecorationOffset : kDecorationOffset;
        // The offset runs along the world's axes and the turn is fixed, so the decoration does not
        // follow the machine's facing.
        QXVPcModelDraw(e->pos.x + side, e->pos.y + kDecorationRaise, e->pos.z + side, 0,
                       dark ? kDecorationTurnDark : kDecorationTurn, 0, kDecorationScale, kDecorationScale,
                       kDecorationScale, ALO_OdekakeDecoration, 1);
        // It leaves its own combine mode and sets the depth states on the
        // device itself: the machine's chunk models after it draw with the
        // mode in force before and the model drawing's depth state again.
        QXVSetCombineMode(combineMode);
        qzDepthStateRefresh();
    }
    DrawPiece("object_al_odekake_body", e->pos, e->rot.y, 0.0f, nullptr, 0);
    DrawPiece("object_al_odekake_platform", e->pos, e->rot.y, w->platformHeight, nullptr, 0);
    // The hatch's hinge in the machine's own space; DrawPiece turns it with the machine.
    const qzVector hinge = {-12.0f, 6.22f, 0.0f};
    // Fully open is -70 degrees, about -12743 units; half open is half of that.
    const int roll = static_cast<int>(-70.0f * 65536.0f / 360.0f * w->hatch);
    DrawPiece("object_al_odekake_hatch", e->pos, e->rot.y, 0.0f, &hinge, roll);
}

void ALO_OdekakeMachineDestroy(Task* task) {
    // Cleared only if it still names this task, so a newer machine keeps its entry.
    if (ALO_OdekakeMachineTask == task) ALO_OdekakeMachineTask = nullptr;
    QXVPcModelFree(ALO_OdekakeDecoration);
    ALO_OdekakeDecoration = nullptr;
}
