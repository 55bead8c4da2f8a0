// The rising lift "MLIFT" of the prisons: a platform on a fixed base that
// rises once a rider has stood on it for more than 30 frames and sinks back
// after standing empty at the top for more than 90. Stage 11's copy also
// collides with a box that reaches from the platform to its bob.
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
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSource = "prison_lift";

// The size here is a starting value: PrisonLiftExec rewrites the centre height and half height
// every frame.
constexpr CollisionShape MakeBox() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = kShapeDamageable;
    s.centre = {0.0f, 0.5f, 0.0f};
    s.a = 19.0f, s.b = 0.5f, s.c = 19.0f;
    return s;
}
constexpr CollisionShape kBox = MakeBox();

PrisonLiftWork* WorkOf(const Task* task) { return static_cast<PrisonLiftWork*>(task->work2); }

// The dust rises 3 units above the entity's position, the height at which the platform is drawn.
void Dust(const EntityData* e, float scale) {
    const qzVector up = PrisonTurnY({0.0f, 3.0f, 0.0f}, e->rot.y);
    const qzVector at{e->pos.x + up.x, e->pos.y + up.y, e->pos.z + up.z};
    const qzAngle3 turn{0, e->rot.y, 0};
    EffSpawnDustRectB(&at, 18.0f, 18.0f, &turn, scale, 0.7f, 0.1f);
}

// The lift moves 0.5 units a frame and snaps on the last step. For a rise of 60 units, 119 steps
// leave exactly 0.5, which is no longer more than a step, so frame 120 sets the target itself.
void Move(Task* task, PrisonLiftWork* w) {
    EntityData* e = task->entity;
    const qzVector target = e->action == 1 ? w->top : w->bottom;
    const qzVector d{target.x - e->pos.x, target.y - e->pos.y, target.z - e->pos.z};
    const float remaining = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (remaining > 0.5f) {
        const float k = 0.5f / remaining;
        e->pos.x += d.x * k, e->pos.y += d.y * k, e->pos.z += d.z * k;
        SePlayTimedAt(0x1020, task, &e->pos.x, 1, 100, 3);
        return;
    }
    e->pos = target;
    Dust(e, 7.0f);
    e->mode = 0;
    // The end flips here and not at launch, so a lift removed on its way is stored at the end it
    // left.
    e->action = e->action == 1 ? 2 : 1;
    SePlayTimedAt(0x1021, task, &e->pos.x, 1, 100, 60);
    w->springVelocity = 0.3f;
}

// Two counts drive the lift: standCounter for frames with a rider and the entity's index for
// frames without one. Each clears the other, so stepping off for a single frame restarts the wait
// for the rise.
void Rest(Task* task, PrisonLiftWork* w) {
    EntityData* e = task->entity;
    bool standing = false;
    for (int p = 0; p < 2 && PlayerTasks[p]; ++p) {
        if (!PlayerIsStandingOn(p, task)) continue;
        // The cap keeps the count from growing without end under a rider who stays at the top,
        // where it has no use.
        if (w->standCounter < 10000) ++w->standCounter;
        // The first frame of boarding at the bottom, after more than 30 empty frames, gives a
        // small dip and light dust. Hopping off and straight back on does not repeat it.
        if (w->standCounter == 1 && e->index > 30 && e->action == 1) {
            Dust(e, 3.0f);
            w->springVelocity = -0.08f;
        }
        e->index = 0;
        standing = true;
        // Stopping at the first rider found keeps two riders from counting twice in one frame.
        break;
    }
    if (!standing) {
        w->standCounter = 0;
        // The byte holds at 255: a lift left empty for long still counts as
        // long empty (a wrap would make a later rider's dip depend on how
        // many times 256 frames had passed).
        if (e->index < 255) ++e->index;
    }
    // The rise starts on the 31st frame of standing, and the descent on the 91st empty frame at
    // the top.
    const bool up = e->action == 1 && w->standCounter > 30;
    const bool down = e->action == 2 && e->index > 90;
    if (!up && !down) return;
    Dust(e, 7.0f);
    if (up) VibrationStart(0, 2, 15, 2);
    e->mode = 1;
    w->springVelocity = -0.15f;
    // Both counts restart at launch, so the time spent before the trip cannot trigger the next one
    // on arrival.
    w->standCounter = 0;
    e->index = 0;
}

void Create(Task* task, const PrisonLiftRow& row) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PrisonLiftWork*>(MemCallocTagged(1, sizeof(PrisonLiftWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->row = &row;
    task->exec = PrisonLiftExec;
    task->display = PrisonLiftDisplay;
    task->destructor = PrisonLiftDestructor;
    EntityData* e = task->entity;
    e->action = 1;
    e->mode = 0;
    // With 90 here, a lift created at the top sinks on its first frame without a rider, as the
    // count reaches 91. At the bottom, 90 is enough for the first boarding to give the dip.
    e->index = 90;
    e->counter = 0;
    w->bottom = e->pos;
    // The entity's scale.x is extra height on top of a fixed 20 units: a value of 40 gives a rise
    // of 60.
    const qzVector rise = PrisonTurnY({0.0f, e->scale.x + 20.0f, 0.0f}, e->rot.y);
    w->top = {e->pos.x + rise.x, e->pos.y + rise.y, e->pos.z + rise.z};
    const int user = PlacementGetUserByte(task);
    if (user & 1) {
        e->action = 2;
        e->pos = w->top;
    }
    // Mode 2 runs neither Move nor Rest, so the lift stays at the end chosen by bit 0. No code
    // here sets this mode later; it comes from the placement and is stored back by the destructor.
    if (user & 2) e->mode = 2;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(row.land))) {
        std::memcpy(&w->land, templ, sizeof(qzObject));
        // The land lies 3 units above the entity's position, matching the drawn platform.
        // PrisonLiftExec repeats this offset.
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y + 3.0f, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        LandDynamicAdd(PrisonLandFlags(PrisonModelRadius(w->land) + 15.0f), &w->land, task);
        w->registered = true;
    }
    if (row.box) CollisionInit(task, &kBox, 1, 4);
}

} // namespace

const PrisonLiftRow kPrisonLiftRows[2] = {{false, "o_tp_lift_land", "o_tp_lift_base", "o_tp_lift"},
                                      {true, "o_rn_lift_land", "o_rn_lift_base", "o_rn_lift"}};

// The amplitudes add up to 0.69, the furthest this wave can move the platform either way.
float PrisonLiftBob(int t) {
    return qzSinAng(t * 12432) * 0.1f + qzSinAng(t * 3728) * 0.14f + qzSinAng(t * 240) * 0.15f +
           qzSinAng(t * 19) * 0.3f;
}

void ObjectTpLift(Task* task) { Create(task, kPrisonLiftRows[0]); }
void ObjectRnLift(Task* task) { Create(task, kPrisonLiftRows[1]); }

void PrisonLiftExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    PrisonLiftWork* w = WorkOf(task);
    EntityData* e = task->entity;
    // The old height includes last frame's bob, so the carry given to riders covers travel, wave
    // and spring in one difference.
    const qzVector before{e->pos.x, e->pos.y + w->bob, e->pos.z};
    if (e->mode == 1) Move(task, w);
    else if (e->mode == 0) Rest(task, w);
    // The counter runs during travel alone, so a resting lift keeps its last wave value and moves
    // by the spring only.
    if (e->mode == 1) ++e->counter;
    w->bob = PrisonLiftBob(e->counter);
    w->springVelocity = w->springVelocity * 0.94f - w->springDisplacement * 0.5f;
    w->springDisplacement += w->springVelocity;
    w->bob += w->springDisplacement;
    const qzVector after{e->pos.x, e->pos.y + w->bob, e->pos.z};
    PrisonCarryWrite(task, {after.x - before.x, after.y - before.y, after.z - before.z});
    w->land.pos[0] = after.x, w->land.pos[1] = after.y + 3.0f, w->land.pos[2] = after.z;
    if (w->land.model) {
        const qzVector c = PrisonModelCentre(w->land);
        if (PlayerWithinRadius(&c, PrisonModelRadius(w->land) + 15.0f)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    // Lifts whose row has no box end here; their land has already been moved.
    if (!w->row->box || !e->colli) return;
    CollisionShape& s = e->colli->shapes[0];
    // An equal centre and half height keep the bottom of the box at 0 while its top follows the
    // platform at bob + 1.5. A bob of 0.5 gives 1.0 for both, a box from 0 to 2.
    s.centre.y = s.b = (w->bob + 1.5f) * 0.5f;
    // The box has just changed size, so its radius is worked out again before it is listed.
    CollisionCalcRadius(task);
    CollisionListAdd(task);
}

void PrisonLiftDisplay(Task* task) {
    const PrisonLiftWork* w = WorkOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    qzControlFlags |= 0x2400;
    if (const qzModel* base = PrisonModel(w->row->base); base && qzMtxPush()) {
        // The base is drawn at the saved bottom without any bob, so it stays put while the
        // platform travels.
        qzMtxTranslateOrTop(nullptr, w->bottom.x, w->bottom.y, w->bottom.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        ModelDrawSorted(base);
        qzMtxPop();
    }
    if (const qzModel* platform = PrisonModel(w->row->platform); platform && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob + 3.0f, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        ModelDrawSorted(platform);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

void PrisonLiftDestructor(Task* task) {
    PrisonLiftWork* w = WorkOf(task);
    if (!w) return;
    // Bit 0 stores the top end and bit 1 the fixed mode, as Create reads them. Mode 1 is not
    // stored, so a moving lift comes back at rest.
    if (task->setEntry)
        task->setEntry->user =
            static_cast<std::uint8_t>((task->entity->action == 2 ? 1 : 0) | (task->entity->mode == 2 ? 2 : 0));
    // The registered land is part of the work, so it has to be removed before the memory is freed.
    if (w->registered) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
