// The gated elevator "ELV" of the prisons: a car with low rails and an exit
// gate that waits open, closes when boarded after standing empty, travels in
// a straight line to the other end and opens its exit gate there. It carries
// its riders as moving land and lists itself in the elevator slots.
#include "src/stage_kit/prison/prison_movers.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSource = "prison_elevator";

// The centre is in the car's local space and a, b and cc are half sizes: centre height 4.75 with
// half height 4.75 spans 0 to 9.5.
constexpr CollisionShape Box(qzVector c, float a, float b, float cc, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = flags;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    return s;
}

// Order matters: PrisonElevatorExec moves shapes by index. The first three follow gate A and the
// rest follow gate B, which makes three gate B boxes here and one in kShapes11.
constexpr CollisionShape kShapes09[] = {
    Box({10.0f, 4.75f, -39.0f}, 34.0f, 4.75f, 1.0f, 0x2000),  Box({10.0f, 4.75f, 39.0f}, 34.0f, 4.75f, 1.0f, 0x2000),
    Box({39.0f, 4.75f, 0.0f}, 1.0f, 4.75f, 37.0f, 0x2000),    Box({-39.0f, 18.15f, 0.0f}, 1.0f, 18.15f, 39.0f, 0x2000),
    Box({-29.0f, 18.15f, 39.0f}, 10.0f, 18.15f, 1.0f, 0x2000), Box({-29.0f, 18.15f, -39.0f}, 10.0f, 18.15f, 1.0f, 0x2000),
};
constexpr CollisionShape kShapes11[] = {
    Box({0.0f, 4.75f, -39.0f}, 39.0f, 4.75f, 1.0f, 0), Box({0.0f, 4.75f, 39.0f}, 39.0f, 4.75f, 1.0f, 0),
    Box({-39.0f, 4.75f, 0.0f}, 1.0f, 4.75f, 39.0f, 0), Box({39.0f, 4.75f, 0.0f}, 1.0f, 4.75f, 37.0f, 0),
};
constexpr int kGateAShapes = 3;

PrisonElevatorWork* WorkOf(const Task* task) { return static_cast<PrisonElevatorWork*>(task->work2); }

// The entity's scale holds the position of the other end, not a size, so nothing may use it to
// scale the car.
qzVector Destination(const EntityData* e) { return e->scale; }

// The grid form ignores half, which is why Travel can pass 0 for it.
void Dust(const EntityData* e, float half, float scale, float density, float speed, bool grid) {
    const qzAngle3 turn{0, e->rot.y, 0};
    if (grid) EffSpawnDustGrid(&e->pos, 42.0f, 40.0f, &turn, scale, density, speed);
    else EffSpawnDustRectB(&e->pos, half, half, &turn, scale, density, speed);
}

// The car takes the first empty slot. If none is empty it goes unlisted and still runs.
void ListSelf(Task* task) {
    for (Task*& slot : PrisonElevatorSlots) {
        if (!slot) {
            slot = task;
            return;
        }
    }
}

// Gate B's open value reached (or the gates lowered at home): the gate sound.
void GateSound(Task* task, const PrisonElevatorRow& row) {
    if (row.gateSeTimed) SePlayTimed(0x1021, task, 1, 0, 60);
    else SePlay(row.gateSe);
}

// A trip has two phases. First both gates rise to 0 while the car stands still, then the car moves
// in steps of row.speed until it snaps to its target. The function runs each frame while the mode
// is 1.
void Travel(Task* task, PrisonElevatorWork* w) {
    EntityData* e = task->entity;
    const PrisonElevatorRow& row = *w->row;
    // Gate offsets are negative when lowered and 0 when closed. The clamp lands on 0 exactly, so
    // the plain comparison below is reliable.
    w->gateA = std::fmin(w->gateA + 0.2f, 0.0f);
    w->gateB = std::fmin(w->gateB + row.gateBStep, 0.0f);
    if (w->gateA != 0.0f || w->gateB != 0.0f) return;
    // The counter stays 0 while the gates close and grows with each moving step, so this marks the
    // first frame of real travel.
    if (e->counter == 0) VibrationStart(0, 6, 20, 0);
    const qzVector target = e->action == 1 ? Destination(e) : w->home;
    const qzVector d{target.x - e->pos.x, target.y - e->pos.y, target.z - e->pos.z};
    const float remaining = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (remaining > row.speed) {
        const float k = row.speed / remaining;
        e->pos.x += d.x * k, e->pos.y += d.y * k, e->pos.z += d.z * k;
        SePlayTimed(row.moveSe, task, 1, 0, 20);
        // The repeated rumble waits until the counter passes 15, and then reaches just those
        // players who are on the ground with this car as their standing land. The period is a
        // divisor and must not be 0.
        if (e->counter > 15 && e->counter % row.vibrationPeriod == 0) {
            for (int p = 0; p < 2; ++p) {
                const EntityData* pe = PlayerEntities[p];
                const PlayerWork* pw = PlayerWorks[p];
                if (pe && pw && (pe->flags & kEntityOnGround) && pw->standingLand == task) VibrationStart(p, 1, 12, 1);
            }
        }
        ++e->counter;
        return;
    }
    e->pos = target;
    e->action = e->action == 1 ? 2 : 1;
    // An odd rot.x makes the trip one-way: mode 2 still lets Wait open the gates but never start
    // again. The drawing code turns the car by rot.y alone, so rot.x is free to carry this.
    e->mode = (e->rot.x & 1) ? 2 : 0;
    // Clearing the counter also returns the wave to its starting value, and the next trip begins
    // its rumble and bob afresh.
    e->counter = 0;
    w->springVelocity = 0.5f;
    Dust(e, 0.0f, 7.0f, 0.7f, 0.15f, true);
    SePlayTimed(row.arriveSe, task, 1, 0, 60);
    SePlayTimed(0x1021, task, 1, 0, 60);
}

// Waiting: the gates open on their side, then a rider who boards after the
// car stood empty for 120 frames sends it off.
void Wait(Task* task, PrisonElevatorWork* w) {
    EntityData* e = task->entity;
    const PrisonElevatorRow& row = *w->row;
    // At the far end just gate B is lowered, while at home both gates are. Until the opening is
    // finished the function returns early, so neither boarding nor empty time counts.
    if (e->action == 2) {
        if (w->gateB > row.gateBOpen) {
            w->gateB -= 0.2f;
            if (w->gateB <= row.gateBOpen) {
                w->gateB = row.gateBOpen;
                GateSound(task, row);
            }
            return;
        }
    } else if (w->gateA > kElevatorGateAOpen || w->gateB > row.gateBOpen) {
        w->gateA = std::fmax(w->gateA - 0.2f, kElevatorGateAOpen);
        w->gateB = std::fmax(w->gateB - 0.2f, row.gateBOpen);
        // This block is entered only while a gate is still above its open value, so the sound
        // plays once, on the frame the last gate gets there. A gate that starts at 0 and opens to
        // -36.3 takes about 182 frames.
        if (w->gateA == kElevatorGateAOpen && w->gateB == row.gateBOpen) GateSound(task, row);
        return;
    }
    if (e->mode != 0) return;
    // The first player found on the car settles the frame, so two riders cannot start it twice.
    for (int p = 0; p < 2; ++p) {
        if (!PlayerTasks[p]) break;
        if (!PlayerIsStandingOn(p, task)) continue;
        // Any rider clears the empty count. Someone who stays aboard after arrival does not send
        // the car back: it must stand empty for 120 frames and then be boarded again.
        if (e->index >= 120) {
            e->mode = 1;
            w->springVelocity = -0.3f;
            Dust(e, 40.0f, 5.0f, 0.5f, 0.1f, false);
            SePlay(row.startSe);
            VibrationStart(p, 2, 15, 0);
        }
        e->index = 0;
        return;
    }
    if (e->index < 120) ++e->index;
}

} // namespace

const PrisonElevatorRow kPrisonElevatorRows[2] = {
    {0.6f, 0.32f, -36.3f, 0.0f, 18.15f, kShapes09, 3, 18, 6, 10, 11, true, 0, 30.0f, "o_tp_elv_land", "o_tp_elv"},
    {0.3f, 0.2f, -9.5f, -9.5f, 4.75f, kShapes11, 1, 25, 2, 12, 13, false, 3, 15.0f, "o_rn_elv_land", "o_rn_elv"},
};

float PrisonElevatorBob(int t) {
    return qzSinAng(t * 11261) * 0.11f + qzSinAng(t * 3728) * 0.15f + qzSinAng(t * 229) * 0.2f +
           qzSinAng(t * 41) * 0.3f;
}

void ObjectTpElv(Task* task) { PrisonElevatorCreate(task, kPrisonElevatorRows[0]); }
void ObjectRnElv(Task* task) { PrisonElevatorCreate(task, kPrisonElevatorRows[1]); }

void PrisonElevatorCreate(Task* task, const PrisonElevatorRow& row) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PrisonElevatorWork*>(MemCallocTagged(1, sizeof(PrisonElevatorWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->row = &row;
    task->exec = PrisonElevatorExec;
    task->display = PrisonElevatorDisplay;
    task->destructor = PrisonElevatorDestructor;
    EntityData* e = task->entity;
    e->action = 1;
    e->mode = 0;
    // The count starts full, so the first rider after creation sends the car off at once.
    e->index = 120;
    e->counter = 0;
    // Home has to be saved before the user byte can place the car at its destination, or Travel
    // would have no way back.
    w->home = e->pos;
    const int user = PlacementGetUserByte(task);
    if (user & 1) {
        e->action = 2;
        e->pos = Destination(e);
    }
    // Bit 1 restores a car that had finished a one-way trip; Wait then never starts it.
    if (user & 2) e->mode = 2;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(row.land))) {
        std::memcpy(&w->land, templ, sizeof(qzObject));
        // The land object sits 40 units below the entity's position, and PrisonElevatorExec must
        // keep the same offset.
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y - 40.0f, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        LandDynamicAdd(PrisonLandFlags(PrisonModelRadius(w->land) + 15.0f), &w->land, task);
        w->registered = true;
    }
    w->gateA = kElevatorGateAOpen;
    w->gateB = row.gateBStart;
    // The count must match the row's array: 3 + 3 for stage 09 and 3 + 1 for stage 11.
    CollisionInit(task, row.shapes, kGateAShapes + row.gateBShapes, 4);
    ListSelf(task);
}

void PrisonElevatorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    PrisonElevatorWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const PrisonElevatorRow& row = *w->row;
    const qzVector before{e->pos.x, e->pos.y + w->bob, e->pos.z};
    // The mode is chosen once per frame, so a car launched by Wait begins closing its gates on the
    // next frame.
    if (e->mode == 1) Travel(task, w);
    else Wait(task, w);
    w->bob = PrisonElevatorBob(e->counter);
    w->springVelocity = w->springVelocity * 0.94f - w->springDisplacement * 0.5f;
    w->springDisplacement += w->springVelocity;
    w->bob += w->springDisplacement;
    const qzVector after{e->pos.x, e->pos.y + w->bob, e->pos.z};
    // The carry is the whole change of the frame, including bob and spring, so riders stay level
    // with the floor.
    PrisonCarryWrite(task, {after.x - before.x, after.y - before.y, after.z - before.z});
    w->land.pos[0] = after.x, w->land.pos[1] = after.y - 40.0f, w->land.pos[2] = after.z;
    if (w->land.model) {
        const qzVector c = PrisonModelCentre(w->land);
        if (PlayerWithinRadius(&c, PrisonModelRadius(w->land) + row.nearMargin)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    if (!e->colli) return;
    CollisionShape* s = e->colli->shapes;
    // The boxes follow their gates and the bob. For stage 09's open gate B, -36.3 + 18.15 - 0.5
    // puts the centre at -18.65, so with a half height of 18.15 the top lies 0.5 below the car's
    // origin.
    for (int i = 0; i < kGateAShapes; ++i) s[i].centre.y = w->gateA + 4.75f + w->bob - 0.5f;
    for (int i = kGateAShapes; i < kGateAShapes + row.gateBShapes; ++i) {
        s[i].centre.y = w->gateB + row.gateBHeight + w->bob - 0.5f;
        // Gate B blocks until it is fully open and blocks again as soon as it starts to rise.
        if (w->gateB <= row.gateBOpen) s[i].flags |= kShapeDisabled;
        else s[i].flags &= ~kShapeDisabled;
    }
    CollisionListAdd(task);
}

void PrisonElevatorDisplay(Task* task) {
    const PrisonElevatorWork* w = WorkOf(task);
    if (!w) return;
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(w->row->car));
    const auto* car = tree ? static_cast<const qzModel*>(tree->model.get()) : nullptr;
    const EntityData* e = task->entity;
    qzControlFlags |= 0x2400;
    if (car && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        ModelDrawSorted(car);
        // The car's tree holds its two gates under the car: the low rails
        // first, then the exit gate; each is drawn at its node raised by its
        // offset.
        const qzObject* gate = tree->child.get();
        const float raise[2] = {w->gateA, w->gateB};
        // Both gates are drawn inside the car's matrix, so they inherit its position, turn and
        // bob. A gate without a model is skipped, yet the loop still advances to its sibling.
        for (int i = 0; i < 2 && gate; ++i, gate = gate->sibling.get()) {
            const auto* model = static_cast<const qzModel*>(gate->model.get());
            if (!model || !qzMtxPush()) continue;
            qzMtxTranslateOrTop(nullptr, gate->pos[0], gate->pos[1] + raise[i], gate->pos[2]);
            ModelDrawSorted(model);
            qzMtxPop();
        }
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

void PrisonElevatorDestructor(Task* task) {
    // The slot is cleared before the work is checked, so no slot keeps pointing at a deleted task.
    for (Task*& slot : PrisonElevatorSlots)
        if (slot == task) slot = nullptr;
    PrisonElevatorWork* w = WorkOf(task);
    if (!w) return;
    // Bit 0 is the far end and bit 1 a finished one-way car, the same bits PrisonElevatorCreate
    // reads. A car removed while travelling is stored as waiting at the end it left.
    if (task->setEntry)
        task->setEntry->user =
            static_cast<std::uint8_t>((task->entity->action == 2 ? 1 : 0) | (task->entity->mode == 2 ? 2 : 0));
    if (w->registered) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
