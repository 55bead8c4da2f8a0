// The lobby's gates and exit: each gate a walk-through that changes the pet
// stage, the exit a ring that asks before it leaves the pet world. Their
// models are the lobby's placeholder boxes of the data library.
#include "src/petworld/lobby/lobby_gates.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/petworld/world/pet_state.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/stage_module/stage_services.h"

namespace {

constexpr const char* kSource = "Vobi/lobby/al_lobby_gate";

struct GateRow {
    const char* task;
    int kind;
    std::int32_t facing;
    const char* model;
};
// Kinder, Neut, Hero, Dark.
constexpr GateRow kGates[4] = {
    {"ALO_LobbyGateKinderExecutor", 6, 0x2000, "object_al_lobby_gate_kinder"},
    {"ALO_LobbyGateNeutExecutor", 1, -0x6000, "object_al_lobby_gate_neut"},
    {"ALO_LobbyGateHeroExecutor", 2, 0x4000, "object_al_lobby_gate_hero"},
    {"ALO_LobbyGateDarkExecutor", 3, -0x4000, "object_al_lobby_gate_dark"},
};
constexpr int kDarkGateFirstFrame = 12;
constexpr int kExitSettleFrames = 6;

constexpr CollisionShape Cylinder(std::uint8_t contact, float x, float y, float radius, float height) {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = contact;
    s.centre = {x, y, 0.0f};
    s.a = radius;
    s.b = height;
    return s;
}
// Shape 0 the doorway, which the player walks through; the posts stop it.
constexpr std::uint8_t kPassThrough = 0x70;
constexpr std::uint8_t kSolid = 0x77;
constexpr CollisionShape kGateShapes[3] = {
    Cylinder(kPassThrough, 0.0f, 12.0f, 9.0f, 12.0f),
    Cylinder(kSolid, -14.0f, 13.0f, 2.5f, 13.0f),
    Cylinder(kSolid, 14.0f, 13.0f, 2.5f, 13.0f),
};
// Shape 0 the centre that asks, shape 1 the ring a player must leave before
// it asks again.
constexpr CollisionShape kExitShapes[2] = {
    Cylinder(kPassThrough, 0.0f, 8.0f, 6.0f, 8.0f),
    Cylinder(kPassThrough, 0.0f, 8.0f, 16.0f, 8.0f),
};

int GateIndex(LobbyGate gate) {
    return static_cast<int>(gate);
}
LobbyGate GateOf(const Task* task) {
    return static_cast<LobbyGate>(task->entity->index & 3);
}

bool PlayerTouches(Task* task, int shape) {
    CollisionQueryReset();
    return CollisionHitByPlayerShape(task, shape) != nullptr;
}

const qzObject* Model(const char* name) {
    return static_cast<const qzObject*>(StageSymbol(name));
}

// Draws a model at the task's place and facing, raised and turned further.
void DrawAt(const Task* task, const char* name, float raise = 0.0f, std::int32_t roll = 0, std::int32_t yaw = 0) {
    const qzObject* model = Model(name);
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + raise, e->pos.z);
    if (e->rot.y + yaw) qzMtxRotYOrTop(nullptr, e->rot.y + yaw);
    if (roll) qzMtxRotZOrTop(nullptr, roll);
    qzObjectDraw(model);
    qzMtxPop();
}

void EmptyDestructor(Task*) {}

void GateDisplay(Task* task) {
    const LobbyGate gate = GateOf(task);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400u;
    DrawAt(task, kGates[GateIndex(gate)].model);
    switch (gate) {
    case LobbyGate::Neut:
        DrawAt(task, "object_al_lobby_door");
        break;
    case LobbyGate::Hero:
        DrawAt(task, "object_al_lobby_wheel", 28.0f, task->spare1.i);
        DrawAt(task, "object_al_lobby_wheel", 28.0f, task->spare1.i + 0x2000);
        break;
    case LobbyGate::Dark:
        DrawAt(task, "object_al_lobby_portal");
        break;
    case LobbyGate::Kinder:
        DrawAt(task, "object_al_lobby_roof");
        break;
    }
    qzControlFlags = saved;
}

void GateExec(Task* task) {
    EntityData* e = task->entity;
    const LobbyGate gate = GateOf(task);
    if (e->counter < 0xFFFF) ++e->counter;
    // The change is asked once: the player stays in the doorway for the frames
    // until the switch, and every further request would repack the garden and
    // replay the change sound.
    if (PlayerTouches(task, 0) && e->action == 0) {
        e->action = 1;
        AL_ChangeStage(AL_LobbyGateKind(gate));
    }
    if (gate == LobbyGate::Hero) task->spare1.i = (task->spare1.i - 256) & 0xFFFF;
    if (gate == LobbyGate::Dark) {
        task->spare2.f += 0.4f;
        if (task->spare2.f > 1.0f) {
            task->spare2.f -= 1.0f;
            task->spare1.i = (task->spare1.i + 1) & 15;
        }
    }
    if (AL_LobbyGateCollides(gate, e->counter)) CollisionListAdd(task);
    else CollisionFrameReset(task);
}

Task* CreateGate(LobbyGate gate, const qzVector* position) {
    const GateRow& row = kGates[GateIndex(gate)];
    Task* task = TaskCreateWithWork(kTaskEntity, 2, GateExec, row.task);
    if (!task) return nullptr;
    EntityData* e = task->entity;
    if (!e || !CollisionInit(task, kGateShapes, 3, 4)) {
        TaskDelete(task);
        return nullptr;
    }
    e->index = static_cast<std::uint8_t>(GateIndex(gate));
    e->pos = *position;
    e->rot.y = row.facing;
    task->display = GateDisplay;
    task->destructor = EmptyDestructor;
    return task;
}

LobbyExitRecord* ExitOf(Task* task) {
    return static_cast<LobbyExitRecord*>(task->work2);
}

void ExitDisplay(Task* task) {
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400u;
    DrawAt(task, "object_al_lobby_exit");
    if (const LobbyExitRecord* r = ExitOf(task)) DrawAt(task, "object_al_lobby_exit_spin", 0.0f, 0, r->spin);
    qzControlFlags = saved;
}

// Player 1 is drawn to the exit's centre while it is held there.
void HoldPlayer(const Task* task) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
    p->pos.x += (task->entity->pos.x - p->pos.x) * 0.2f;
    p->pos.z += (task->entity->pos.z - p->pos.z) * 0.2f;
}

void ExitExec(Task* task) {
    LobbyExitRecord* r = ExitOf(task);
    LobbyExitSense sense{};
    sense.touchInner = PlayerTouches(task, 0);
    sense.touchOuter = PlayerTouches(task, 1);
    sense.warningsQueued = AL_MsgWarnWinQueued() > 0;
    sense.yesNoOpen = AL_OdekakeYesNoIsOpen() != 0;
    sense.yesNoCursor = AL_OdekakeYesNoCursor();
    sense.returning = AL_PreviousKind() > 0;
    const unsigned act = AL_LobbyExitStep(*r, sense);
    if (act & kLobbyExitAsk) {
        PlayerControlDisable(0);
        PauseBlock = 1;
        AL_MsgWarnWinOpen(120.0f, 120.0f, 400.0f, 98.0f);
        AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0);
        AL_MsgWarnOpen(kLobbyExitQuestion);
    }
    if (act & kLobbyExitYesNo) AL_OdekakeYesNoOpen(120.0f, 240.0f, 120.0f);
    if (act & kLobbyExitClose) {
        AL_OdekakeYesNoClose();
        AL_MsgWarnWinClose();
    }
    if (act & kLobbyExitResume) {
        PauseBlock = 0;
        PlayerControlEnable(0);
    }
    if (act & kLobbyExitLeave) AL_LeavePetWorld();
    if ((r->flags & kLobbyExitHeld) && (sense.touchInner || sense.touchOuter)) HoldPlayer(task);
    if (act & kLobbyExitCollide) CollisionListAdd(task);
    else CollisionFrameReset(task);
}

} // namespace

int AL_LobbyGateKind(LobbyGate gate) {
    return kGates[GateIndex(gate)].kind;
}
std::int32_t AL_LobbyGateFacing(LobbyGate gate) {
    return kGates[GateIndex(gate)].facing;
}
bool AL_LobbyGateCollides(LobbyGate gate, int frame) {
    return gate != LobbyGate::Dark || frame >= kDarkGateFirstFrame;
}

unsigned AL_LobbyExitStep(LobbyExitRecord& r, const LobbyExitSense& s) {
    unsigned act = 0;
    switch (r.state) {
    case 0:
        if (++r.frames >= kExitSettleFrames) r.state = 1;
        break;
    case 1:
        if (r.flags & kLobbyExitInside) {
            if (!s.touchOuter) r.flags &= static_cast<std::uint16_t>(~kLobbyExitInside);
        } else if (s.touchInner) {
            r.flags |= kLobbyExitInside | kLobbyExitHeld;
            act |= kLobbyExitAsk;
            r.state = 4;
        }
        break;
    case 4:
        if (!s.warningsQueued) {
            act |= kLobbyExitYesNo;
            r.state = 5;
        }
        break;
    case 5:
        // The window is read from the frame after it opened.
        if (!s.yesNoOpen) {
            act |= kLobbyExitClose;
            if (s.yesNoCursor == 0) {
                act |= kLobbyExitLeave;
                r.state = 6;
            } else {
                act |= kLobbyExitResume;
                r.flags &= static_cast<std::uint16_t>(~kLobbyExitHeld);
                r.state = 1;
            }
        }
        break;
    default:
        break;
    }
    r.phase += 0.8f;
    if (r.phase > 1.0f) {
        r.phase -= 1.0f;
        r.sparkle = (r.sparkle + 1) & 7;
    }
    r.spin -= 192;
    if (r.state != 0 || s.returning) act |= kLobbyExitCollide;
    return act;
}

Task* ALO_CreateLobbyGateKinder(const qzVector* position) {
    return CreateGate(LobbyGate::Kinder, position);
}
Task* ALO_CreateLobbyGateNeut(const qzVector* position) {
    return CreateGate(LobbyGate::Neut, position);
}
Task* ALO_CreateLobbyGateHero(const qzVector* position) {
    return CreateGate(LobbyGate::Hero, position);
}
Task* ALO_CreateLobbyGateDark(const qzVector* position) {
    return CreateGate(LobbyGate::Dark, position);
}

Task* ALO_CreateLobbyExit(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ExitExec, "ALO_LobbyExitExecutor");
    if (!task) return nullptr;
    auto* record = static_cast<LobbyExitRecord*>(MemCallocTagged(1, sizeof(LobbyExitRecord), kSource, __LINE__));
    if (!task->entity || !record || !CollisionInit(task, kExitShapes, 2, 4)) {
        if (record) MemFreeTagged(record, kSource, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    record->flags = kLobbyExitInside;
    task->work2 = record;
    task->entity->pos = *position;
    task->display = ExitDisplay;
    task->destructor = EmptyDestructor;
    return task;
}
