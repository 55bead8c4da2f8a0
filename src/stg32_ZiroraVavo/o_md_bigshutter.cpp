// The circular shutter "BIGSHUTTER": four outer and four inner panels about
// its centre. With its switch on it opens like a telescope, the inner panels
// sliding out beneath the outer ones, then all eight further out; fully open
// it is retired for good, and a switch that goes off shuts it at once. While
// a player is near, each panel is moving land.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/player/pl_land_collision.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// One shutter task owns two slide distances, a for the inner panels and b for all eight, which
// IrisShutterExec advances or clears from the switch state. The display and the child panel tasks
// both derive positions from these distances, so what is drawn and what is stood on stay together.
// Panel tasks exist only while PanelsWanted holds; each keeps a land object of its own and reads
// the slides through its parent. The children must therefore go before the parent's slides are
// freed.
constexpr const char* kFile = "o_md_bigshutter";
constexpr float kNear = 200.0f;
constexpr float kHeightBand = 50.0f;
constexpr std::uint16_t kPlayerNear = 0x100;
constexpr std::uint32_t kEvalLowBits = 0x3;

ShutterSlides* SlidesOf(Task* task) { return static_cast<ShutterSlides*>(task->work2); }
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

float Distance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// v with y set to 0, normalised (zero stays zero).
qzVector Flat(const float v[3]) {
    const float l = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    return l > 0.0f ? qzVector{v[0] / l, 0.0f, v[2] / l} : qzVector{0.0f, 0.0f, 0.0f};
}

// An empty player slot fails the height test, so with no players there are no panels. A lone
// player 60 units above the shutter gets none either, however close in plan.
bool PanelsWanted(const EntityData* e) {
    const EntityData* p1 = PlayerEntities[0];
    const EntityData* p2 = PlayerEntities[1];
    const bool level = (p1 && std::fabs(p1->pos.y - e->pos.y) <= kHeightBand) ||
                       (p2 && std::fabs(p2->pos.y - e->pos.y) <= kHeightBand);
    return level && PlayerWithinRadius(&e->pos, kNear);
}

// Each outer node yields two tasks, command 1 for the outer panel and 0 for the inner. Both store
// the outer node, because the inner position is built on top of the outer one.
void PanelsCreate(Task* task) {
    const qzObject* tree = Data("stg32_bigshutter_colli");
    for (const qzObject* outer = tree ? tree->child.get() : nullptr; outer; outer = outer->sibling.get()) {
        for (int kind = 1; kind >= 0; --kind) {
            Task* panel = TaskCreateChild(0x6, IrisShutterPanel, task);
            if (!panel) continue;
            if (!panel->entity) {
                // The kind is stored in the entity, so a panel without one is useless and is
                // dropped while the others go on.
                TaskDelete(panel);
                continue;
            }
            panel->entity->command = static_cast<std::uint8_t>(kind);
            panel->spare1.p = const_cast<qzObject*>(outer);
        }
    }
}

qzObject* PanelLand(Task* panel) { return static_cast<qzObject*>(panel->work2); }

} // namespace

// The inner offset is relative to the outer panel and slides against its own direction. With outer
// x 100, inner x -10, a 20 and b 5, the outer panel lands at 105 and the inner at 105 - 10 + 20 =
// 115.
qzVector IrisShutterPanelOffset(const float outer[3], const float inner[3], bool isInner, float a, float b) {
    const qzVector n = Flat(outer);
    qzVector o = {outer[0] + n.x * b, outer[1], outer[2] + n.z * b};
    if (isInner) {
        const qzVector c = Flat(inner);
        o = {o.x + inner[0] - c.x * a, o.y + inner[1], o.z + inner[2] - c.z * a};
    }
    return o;
}

// Advances one frame and returns true once fully open. a gains 0.5 a call and reaches 65 on call
// 130, where b starts in the same call; b passes 65.5 on call 195, which returns true.
bool IrisShutterStep(ShutterSlides* s, bool on) {
    if (!on) {
        s->a = s->b = 0.0f;
        return false;
    }
    s->a += 0.5f;
    if (s->a >= 65.0f) {
        s->a = 65.0f;
        s->b += 1.0f;
    }
    if (s->b >= 65.5f) {
        s->b = 65.5f;
        return true;
    }
    return false;
}

// The action runs from 0 (shut) to 1 (opening) to 2 (fully open). If the slides can't be
// allocated, exec and display return without acting on them.
void ObjectBigShutter(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->work2 = MemCallocTagged(1, sizeof(ShutterSlides), kFile, 126);
    task->exec = IrisShutterExec;
    task->display = IrisShutterDisplay;
    task->destructor = IrisShutterDestroy;
    task->entity->action = 0;
}

void IrisShutterDestroy(Task* task) {
    // The children go first because IrisShutterPanelPlace reads the slides through the parent's
    // work2.
    TaskDeleteChildren(task);
    if (task->work2) MemFreeTagged(task->work2, kFile, 150);
    task->work2 = nullptr;
}

void IrisShutterExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    ShutterSlides* s = SlidesOf(task);
    if (!s) return;
    // rot.x carries the switch number here, not an angle, which is why only rot.y turns the
    // shutter. The mask wraps the number into the table as long as kSwitchCount is a power of two.
    const bool on = (SwitchStates[e->rot.x & 0xFF & (kSwitchCount - 1)] & 1) != 0;
    if (on) {
        if (IrisShutterStep(s, true)) {
            e->action = 2;
            TaskDeleteChildren(task);
            ObjectRetire(task);
            return;
        }
        // Runs on the first frame of an opening only, so sound and rumble don't repeat. Switching
        // off puts the action back to 0 and arms them again.
        if (e->action == 0) {
            SePlayAt(0x0009, &e->pos.x, nullptr, 0, 100);
            e->action = 1;
            for (int n = 0; n < 2; ++n)
                if (PlayerEntities[n] && Distance(PlayerEntities[n]->pos, e->pos) < kNear) VibrationStartPulse(n, 5, 20, 7);
        }
    } else {
        IrisShutterStep(s, false);
        e->action = 0;
    }
    // The first child serves as the sign that the panels exist, which keeps them from being
    // created anew each frame.
    if (e->action != 2 && PanelsWanted(e)) {
        if (!task->firstChild) PanelsCreate(task);
    } else if (task->firstChild) {
        TaskDeleteChildren(task);
    }
}

// Computes the panel's world position from the parent's slides and writes it to the entity and,
// where there is one, to the land object. Without a parent, slides or outer node the old position
// stays.
void IrisShutterPanelPlace(Task* panel) {
    const Task* shutter = panel->parent;
    const auto* outer = static_cast<const qzObject*>(panel->spare1.p);
    const ShutterSlides* s = shutter ? static_cast<const ShutterSlides*>(shutter->work2) : nullptr;
    if (!outer || !s) return;
    const EntityData* se = shutter->entity;
    const bool inner = panel->entity->command == 0;
    const qzObject* child = outer->child.get();
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // An inner panel whose outer node has no child falls back to the outer panel's position.
    const qzVector local = IrisShutterPanelOffset(outer->pos, child ? child->pos : zero, inner && child, s->a, s->b);
    qzMatrix m;
    qzMtxTranslationMake(&m, se->pos.x, se->pos.y, se->pos.z);
    qzMtxRotY(&m, se->rot.y);
    qzVector world;
    qzPointTransform(&m, &local, &world, 0);
    panel->entity->pos = world;
    if (qzObject* land = PanelLand(panel)) {
        land->pos[0] = world.x;
        land->pos[1] = world.y;
        land->pos[2] = world.z;
    }
}

// First run of a panel task. The callbacks are set before the early returns, so a panel without a
// model or land object still has valid ones.
void IrisShutterPanel(Task* panel) {
    const auto* outer = static_cast<const qzObject*>(panel->spare1.p);
    const qzObject* node = panel->entity->command == 0 && outer ? outer->child.get() : outer;
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    panel->exec = IrisShutterPanelExec;
    panel->destructor = IrisShutterPanelDestroy;
    if (!model) return;
    qzObject* land = LandDynamicAlloc();
    if (!land) return;
    // The panel needs a node whose position it can change without moving the shared data. The
    // links are cleared next so that the copy stands alone, without the siblings and child of the
    // original.
    std::memcpy(land, node, sizeof(qzObject));
    land->child = nullptr;
    land->sibling = nullptr;
    land->ang[0] = land->ang[2] = 0;
    land->evalFlags = (land->evalFlags & ~kEvalLowBits) | 0x10u;
    land->ang[1] = panel->parent ? panel->parent->entity->rot.y : 0;
    // Must come before the placing call, which finds the land object through work2; that way the
    // position is right before the object is registered.
    panel->work2 = land;
    IrisShutterPanelPlace(panel);
    LandDynamicAdd(0x1u | LandDynamicSizeClass(model->radius + 15.0f), land, panel);
}

void IrisShutterPanelExec(Task* panel) {
    EntityData* e = panel->entity;
    // Taken before the panel is placed again, since the difference is this frame's movement.
    const qzVector before = e->pos;
    IrisShutterPanelPlace(panel);
    // The same movement goes into two records, kRideRecordWords apart; a panel without work3 skips
    // this.
    if (auto* carry = static_cast<TaskWork3*>(panel->work3)) {
        const qzVector d = {e->pos.x - before.x, e->pos.y - before.y, e->pos.z - before.z};
        carry->w[4].f = carry->w[4 + kRideRecordWords].f = d.x;
        carry->w[5].f = carry->w[5 + kRideRecordWords].f = d.y;
        carry->w[6].f = carry->w[6 + kRideRecordWords].f = d.z;
    }
    const qzObject* land = PanelLand(panel);
    const auto* model = land ? static_cast<const qzBasicModel*>(land->model.get()) : nullptr;
    // Set and cleared afresh each frame; a model of radius 40 gives a reach of 170, and a panel
    // without land has the flag cleared.
    if (model && PlayerWithinRadius(&e->pos, model->radius + 130.0f)) e->flags |= kPlayerNear;
    else e->flags &= static_cast<std::uint16_t>(~kPlayerNear);
}

void IrisShutterPanelDestroy(Task* panel) {
    if (qzObject* land = PanelLand(panel)) {
        // Taken out of the land list before its memory is released, so the list doesn't keep a
        // pointer to freed land.
        if (land->model) LandDynamicRemove(panel, land);
        LandDynamicFree(land);
    }
    panel->work2 = nullptr;
}

void IrisShutterDisplay(Task* task) {
    const qzObject* tree = Data("stg32_bigshutter");
    const ShutterSlides* s = SlidesOf(task);
    if (!tree || !s || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzControlFlags |= 0x2400u;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg32_bigshutter")));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // This second push saves the shutter's own frame; each outer panel pops back to it and saves
    // it again, and the two pops at the end close both levels.
    qzMtxPush();
    for (const qzObject* outer = tree->child.get(); outer; outer = outer->sibling.get()) {
        const qzVector n = Flat(outer->pos);
        qzMtxTranslateOrTop(nullptr, outer->pos[0] + n.x * s->b, outer->pos[1], outer->pos[2] + n.z * s->b);
        if (outer->model) ModelDrawSorted(static_cast<const qzModel*>(outer->model.get()));
        // Drawn inside the outer panel's frame, so b already applies and only a is added, giving
        // the same sum as IrisShutterPanelOffset.
        if (const qzObject* child = outer->child.get()) {
            const qzVector c = Flat(child->pos);
            qzMtxTranslateOrTop(nullptr, child->pos[0] - c.x * s->a, child->pos[1], child->pos[2] - c.z * s->a);
            if (child->model) ModelDrawSorted(static_cast<const qzModel*>(child->model.get()));
        }
        qzMtxPop();
        qzMtxPush();
    }
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
    qzMtxPop();
}
