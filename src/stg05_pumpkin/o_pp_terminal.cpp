// The train terminal "TERMINAL".
#include "src/stg05_pumpkin/o_pp_terminal.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_kit/mine/wheel.h"
#include "src/stg05_pumpkin/o_pp_gstrain.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs a turntable as a three-state machine: sending trains away, turning to the chosen exit, and
// idling there. It starts in the sending state for exit 1, and each later choice of another exit
// goes round the same loop. Trains are steered only through their entities' mode bytes, while the
// shuttle is the terminal's own child task, whose presence decides when turning ends. The same
// routine also rewrites the switch states, turns the land and passes the turn on to players.
constexpr const char* kSource = "o_pp_terminal";
constexpr int kTurnSound = 3, kTrainSound = 4;

TerminalWork* WorkOf(Task* task) { return static_cast<TerminalWork*>(task->work2); }
std::int16_t Diff16(std::int32_t a) { return static_cast<std::int16_t>(a & 0xffff); }

float ExitLength(const EntityData* e, int exit) {
    return exit == 0 ? e->scale.x : exit == 1 ? e->scale.y : e->scale.z;
}

bool Hidden(const Task* train) { return train->entity->mode == kTrainHidden; }

// Makes the child train for the current exit on a straight track that starts 80 units behind the
// turntable's centre and ends 80 past the exit's length. With a length value of 100 the track runs
// from -80 to 1080 along the exit's direction, its middle lies at 500, and scale z becomes 1160 /
// 100 - 1 = 10.6.
void StartShuttle(Task* task) {
    EntityData* e = task->entity;
    const int exit = e->index;
    const std::int32_t angle = TerminalExitAngle(e, exit);
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, angle);
    const qzVector a = qzMtxApply(m, {0.0f, 5.0f, -80.0f}, true);
    const qzVector b = qzMtxApply(m, {0.0f, 5.0f, ExitLength(e, exit) * 10.0f + 80.0f}, true);
    Task* shuttle = TaskCreateChild(kTaskEntity | kTaskWork3, ObjectGsTrain, task);
    if (!shuttle) return;
    EntityData* s = shuttle->entity;
    s->pos = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    // A rotation z of 255 has 31 in its low five bits, so TrainFind does not take the shuttle for
    // one of the exit trains 1 to 3.
    s->rot = {0, angle, 255};
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    s->scale = {0.0f, 0.0f, std::sqrt(dx * dx + dy * dy + dz * dz) / 100.0f - 1.0f};
    // The idle state accepts a hidden shuttle only while its command is 2, so this value affects
    // when the exit's own train is brought in.
    s->command = exit == 1 ? 1 : 2;
    SePlayAt(kTrainSound, &e->pos.x, nullptr, 0, 0);
}

} // namespace

std::int32_t TerminalExitAngle(const EntityData* e, int exit) {
    const std::int32_t a = exit == 0 ? e->rot.x : exit == 1 ? e->rot.y : e->rot.z;
    return a & 0xffff;
}

std::int32_t TerminalTurn(std::int32_t angle, std::int32_t target) {
    // The 16-bit signed difference gives the shorter way round. From 65520 to 16 it is 32, so the
    // angle becomes 65552, whose low 16 bits are 16. The result is not wrapped, which is why the
    // turning state masks the angle before comparing it.
    const std::int32_t d = std::clamp<std::int32_t>(Diff16(target - angle), -kTerminalTurnStep, kTerminalTurnStep);
    return angle + d;
}

int TerminalChosenExit(int current) {
    int chosen = -1;
    for (int i = 0; i < 3; ++i)
        if (i != current && (SwitchStates[i + 1] & 1)) chosen = i;
    return chosen;
}

void ObjectTerminal(Task* task) {
    auto* w = static_cast<TerminalWork*>(MemCallocTagged(1, sizeof(TerminalWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    task->exec = TerminalExec;
    task->display = TerminalDisplay;
    task->destructor = TerminalDestructor;
    EntityData* e = task->entity;
    // Starting in the sending state at exit 1, whose angle the table already has, clears trains 1
    // to 3 first and then starts a shuttle without any turn.
    e->command = kTerminalSending;
    e->index = 1;
    w->angle = e->rot.y;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_pp_terminal_land"))) {
        w->land = *templ;
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y + 2.0f, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = w->angle, w->land.ang[2] = 0;
        if (w->land.model) {
            LandDynamicAdd(0x8000001u | MineLandSizeClass(MineModelRadius(w->land) + 5.0f), &w->land, task);
            w->landAdded = 1;
        }
    }
}

void TerminalExec(Task* task) {
    TerminalWork* w = WorkOf(task);
    EntityData* e = task->entity;
    Task* child = task->firstChild;
    switch (e->command) {
    case kTerminalIdle: {
        // The exit's own train, id index + 1, waits until there is no shuttle or the shuttle has
        // hidden itself. Only a hidden or fading-out train is switched to fading in, so repeating
        // this each time leaves a running one alone.
        if (!child || (child->entity && Hidden(child) && child->entity->command == 2)) {
            if (Task* train = TrainFind(e->index + 1); train && train->entity &&
                                                        (train->entity->mode == kTrainFadingOut || Hidden(train)))
                train->entity->mode = kTrainFadingIn;
        }
        const int chosen = TerminalChosenExit(e->index);
        if (chosen >= 0) {
            e->command = kTerminalSending;
            e->index = static_cast<std::uint8_t>(chosen);
        }
        break;
    }
    case kTerminalSending: {
        bool visible = false;
        for (int id = 1; id <= 3; ++id) {
            Task* train = TrainFind(id);
            if (!train || !train->entity || Hidden(train)) continue;
            train->entity->mode = kTrainFadingOut;
            visible = true;
        }
        // The state holds until trains 1 to 3 are all hidden, and only then is the shuttle faded
        // out and deleted.
        if (visible) break;
        if (child && child->entity) {
            if (!Hidden(child)) {
                child->entity->mode = kTrainFadingOut;
                break;
            }
            TaskDelete(child);
            child = nullptr;
            SePlayAt(kTrainSound, &e->pos.x, nullptr, 0, 50);
        } else {
            SePlayAt(kTrainSound, &e->pos.x, nullptr, 0, 80);
        }
        e->command = kTerminalTurning;
        break;
    }
    default:
        // A child here is the shuttle started by an earlier call, so the state ends. The angle is
        // tested before this call's turn, so a target reached below is noticed on the next call.
        if (child) {
            e->command = kTerminalIdle;
        } else if ((w->angle & 0xffff) == TerminalExitAngle(e, e->index)) {
            StartShuttle(task);
        }
        break;
    }
    // Only the current exit's switch keeps bit 0. Clearing the others each time means that a
    // switch turned on while the table is sending or turning is dropped, not queued.
    for (int id = 1; id <= 3; ++id) {
        std::uint8_t& s = SwitchStates[id];
        s = static_cast<std::uint8_t>(id - 1 == e->index ? s | 1 : s & ~1);
        s |= 2;
    }
    const std::int32_t before = w->angle;
    // The table stands still while trains are being sent away, so it never turns under one that is
    // still fading.
    if (e->command != kTerminalSending) {
        w->angle = TerminalTurn(w->angle, TerminalExitAngle(e, e->index));
        if (w->angle != before) SePlayTimedAt(kTurnSound, task, &e->pos.x, 1, 50, 10);
    }
    if (w->landAdded) {
        // The old angle must be read before the land gets the new one, since the players' shift
        // comes from the difference.
        const qzAngle3 from = {0, w->land.ang[1], 0};
        const qzAngle3 to = {0, w->angle, 0};
        w->land.ang[1] = w->angle;
        const qzVector pivot = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
        if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
            for (int p = 0; p < 2; ++p) {
                const EntityData* player = PlayerEntities[p];
                if (!player) continue;
                const qzVector d = CarryByRotation(player->pos, pivot, from, to);
                // Each player has a block of seven words: player 0 uses words 2 and 4 to 6, player
                // 1 words 9 and 11 to 13.
                carry->w[p * 7 + 2].i = -Diff16(to.y - from.y);
                carry->w[p * 7 + 4].f = d.x, carry->w[p * 7 + 5].f = d.y, carry->w[p * 7 + 6].f = d.z;
            }
        }
        if (PlayerWithinRadius(&pivot, MineModelRadius(w->land) + 5.0f))
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void TerminalDisplay(Task* task) {
    const TerminalWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!PlayerWithinRadius(&e->pos, 2000.0f)) return;
    const auto* model = static_cast<const qzObject*>(DataLibGetSymbol("o_pp_terminal"));
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage05ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 2.0f, e->pos.z);
    qzMtxRotYOrTop(nullptr, w->angle);
    // Lit by the stage lights nearest the turntable.
    const qzVector at = {e->pos.x, e->pos.y + 2.0f, e->pos.z};
    const qzAngle3 turn = {0, w->angle, 0};
    const auto* chunk = static_cast<const qzChunkModel*>(model->model.get());
    // The radius falls back to 0 when the object has no model.
    LightsGatherNear(&at, chunk ? chunk->radius : 0.0f);
    LightsApply(&at, &turn);
    qzObjectDraw(model);
    LightsEnd();
    qzMtxPop();
}

void TerminalDestructor(Task* task) {
    TerminalWork* w = WorkOf(task);
    if (!w) return;
    // The land object is part of the work, so it is unregistered before the work is freed.
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
