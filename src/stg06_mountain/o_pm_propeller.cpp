// The propeller "PNP".
#include "src/stg06_mountain/o_pm_propeller.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stg06_mountain/stg06.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Moves a propeller that rides on a spring: a landing player is thrown up while the hub is struck
// down, climbs again and sinks back, turning as it goes. PropellerExec reads the collision result,
// hands a landing to Land or adds a little spin, then lets PropellerMove advance the motion before
// the shapes are registered again. The entity's index is the shared countdown: Land sets it,
// PropellerMove runs it down and PropellerDisplay offsets the spring by it. The work area's rest
// height fixes both the travel limits and the two marks of PropellerDisplaySorted.
constexpr const char* kSource = "o_pm_propeller";
constexpr float kRaise = 19.0f;
constexpr int kLandSound = 0, kSpringSound = 1, kBottomSound = 2;

constexpr CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b, float c, std::uint8_t contact) {
    return {11, kind, contact, 0, 0, centre, a, b, c, 0, 0, 0, 0};
}
// The order matters: PropellerExec treats a touch on shape 0, the hub sphere, as a landing, and
// PropellerMove places shapes 2 to 4, the blades, overwriting their zero centres.
const CollisionShape kShapes[5] = {
    Shape(kShapeSphere, {0.0f, -8.0f, 0.0f}, 8.0f, 0.0f, 0.0f, 0x70),
    Shape(kShapeCapsule, {0.0f, -16.44f, 0.0f}, 6.0f, 10.0f, 0.0f, 0x77),
    Shape(kShapeBox, {0.0f, 0.0f, 0.0f}, 7.0f, 6.5f, 1.0f, 0x77),
    Shape(kShapeBox, {0.0f, 0.0f, 0.0f}, 7.0f, 6.5f, 1.0f, 0x77),
    Shape(kShapeBox, {0.0f, 0.0f, 0.0f}, 7.0f, 6.5f, 1.0f, 0x77),
};

PropellerWork* WorkOf(Task* task) { return static_cast<PropellerWork*>(task->work2); }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void Destructor(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

void Land(Task* task, int p) {
    PropellerWork* w = WorkOf(task);
    EntityData* e = task->entity;
    SePlay(kLandSound);
    w->latch = TimeStopMask;
    const PlayerMoveWork* move = PlayerMoveWorks[p];
    EntityData* pe = PlayerEntities[p];
    const qzVector v = move ? move->velocity : qzVector{0.0f, 0.0f, 0.0f};
    const float speed = Length(v);
    qzVector h = {v.x, 0.0f, v.z};
    const float hl = Length(h);
    if (speed > 2.0f) {
        // Only a fast arrival has its sideways speed cut. With velocity (3, -4, 0) the speed is 5
        // and the sideways part drops from 3 to 0.4, so the bounce becomes (-0.4, 3.6, 0).
        const float to = hl > 0.4f ? 0.4f : (hl > 0.01f ? 0.2f : 0.0f);
        if (to > 0.0f) h = {h.x / hl * to, 0.0f, h.z / hl * to};
    }
    float s = 0.7f * speed;
    // Taken before s is raised to 1 below, so a slow landing still bounces the player but spins
    // the blades gently.
    w->spinSpeed = s;
    if (pe && v.y < 0.0f) {
        if (s < 1.0f) s = 1.0f;
        PlayerSetPosition(p, pe->pos.x, pe->pos.y + 0.1f, pe->pos.z);
        const qzVector bounce = {-h.x, s + 0.1f, -h.z};
        PlayerSetVelocity(p, &bounce);
        if (speed > 2.0f) {
            const float dx = pe->pos.x - e->pos.x, dz = pe->pos.z - e->pos.z;
            // 10430.378 turns radians into 65536 units per turn. A player straight along +z from
            // the hub has atan2 0 and is turned to 0xc000.
            pe->rot.y = (0xc000 - static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.378f)) & 0xffff;
        }
        if (PlayerWork* pw = PlayerWorks[p]) pw->noControlTimer = 13;
    }
    w->vSpeed = -0.33f * std::fabs(s);
    e->index = 23;
    // Spread over the 23 frames of index, the steps add 1.75 * s in all against the initial push
    // of -0.33 * s. The two 23s have to change together.
    w->vStep = std::fabs(1.75f * s) / 23.0f;
    const qzVector dust = {e->pos.x, e->pos.y - 9.0f, e->pos.z};
    EffSpawnDustRingRandom(&dust, 5.0f, 2.8f, 7);
    VibrationStart(p, 4, 15, 1);
}

} // namespace

void ObjectPmPropeller(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PropellerWork*>(MemCallocTagged(1, sizeof(PropellerWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    CollisionInit(task, kShapes, 5, 4);
    EntityData* e = task->entity;
    if (e->colli) e->colli->flags |= 0x40;
    task->exec = PropellerExec;
    task->display = PropellerDisplay;
    task->displaySorted = PropellerDisplaySorted;
    task->destructor = Destructor;
    // Rest must be taken before the raise, since the limits, the marks and the drawn base are all
    // measured from the placement height.
    w->rest = e->pos.y;
    e->pos.y += kRaise;
    e->mode = 9;
}

void PropellerMove(Task* task) {
    PropellerWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (e->index != 0) {
        --e->index;
        w->vSpeed += w->vStep;
        if (e->colli) {
            // Flag 0x40 is off for the first five moves after a landing, index 22 to 18, and back
            // on from 17.
            if (e->index < 18)
                e->colli->flags |= 0x40;
            else
                e->colli->flags &= static_cast<std::uint16_t>(~0x40u);
        }
        if (e->index == 10) SePlay(kSpringSound);
    }
    w->spinSpeed *= 0.98f;
    if (e->index == 0) w->vSpeed *= 0.99f;
    w->vSpeed -= 0.1f;
    const float before = e->pos.y;
    e->pos.y += w->vSpeed;
    if (e->pos.y < w->rest + kRaise) {
        // Gives back this frame's gravity at the lower limit. Otherwise a resting propeller would
        // gather speed beyond 1 and keep raising dust and sound.
        w->vSpeed += 0.1f;
        if (std::fabs(w->vSpeed) > 1.0f) {
            const qzVector dust = {e->pos.x, e->pos.y - 22.0f, e->pos.z};
            EffSpawnDustRingRandom(&dust, 8.0f, 2.5f, 8);
            EffSpawnDustRing6(&dust, 5.0f, 1.5f);
            SePlay(kBottomSound);
        }
        w->vSpeed = std::fmax(-1.0f, std::fmin(1.0f, w->vSpeed)) * 0.97f;
        e->pos.y = w->rest + kRaise;
    }
    const float top = w->rest + 50.0f + e->scale.x;
    // The placement's scale.x lengthens the travel: at 0 the entity moves between rest + 19 and
    // rest + 50. Only the position is held here; vSpeed carries on.
    if (e->pos.y > top) e->pos.y = top;
    // Uses the height really moved, after both limits, so climbing drives the spin one way and
    // sinking the other.
    w->spinSpeed = 0.98f * w->spinSpeed + 0.02f * (e->pos.y - before);
    // A spinSpeed of 31.4 is one full turn per frame; 1.0 gives about 2087 units, or 11.5 degrees.
    w->spin += static_cast<std::int32_t>(w->spinSpeed / 31.4f * 360.0f * 182.044f);
    if (e->colli && e->colli->shapeCount >= 5) {
        for (int k = 0; k < 3; ++k) {
            CollisionShape& blade = e->colli->shapes[2 + k];
            // 21845 is a third of a turn and 5461 a twelfth, so at spin 0 the blades lie at -30,
            // 90 and 210 degrees, each 9 units from the hub.
            const std::int32_t a = -w->spin - 5461 + k * 21845;
            blade.angY = a;
            blade.centre = {9.0f * qzCosAng(a), 0.0f, -9.0f * qzSinAng(a)};
        }
    }
}

void PropellerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    PropellerWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (TimeStopMask == 0) w->latch = 0;
    const CollisionInfo* info = e->colli;
    if (info && (info->flags & kColliTouched) && info->lastOther && info->lastOther->owner) {
        int p = TaskGetPlayerNumber(info->lastOther->owner);
        if (p >= 0 && p < 2) {
            const qzVector below = {e->pos.x, e->pos.y - 8.0f, e->pos.z};
            const int near = PlayerWithinRadius(&below, 8.0f);
            // Even a blade contact counts as a landing when a player is within 8 units of the
            // hub's centre. That player, numbered from 1 by the call, then replaces the one from
            // the contact.
            if (info->lastOwnShape != 0 && near == 0) {
                w->latch = TimeStopMask;
                if (info->flags & kColliStoodOn) w->spinSpeed += 0.05f;
            } else {
                if (near) p = near - 1;
                Land(task, p);
            }
        }
    }
    // During a time stop the propeller stands still unless it was touched in that stop, which left
    // the mask in latch.
    if (!(TimeStopMask != 0 && w->latch == 0)) PropellerMove(task);
    if (e->colli) {
        CollisionCalcRadius(task);
        CollisionListAdd(task);
    }
}

void PropellerDisplay(Task* task) {
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol("o_pm_propeller"));
    if (!root || !qzMtxPush()) return;
    const PropellerWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage06ObjTex);
    // Takes the raise off again, so the base model sits at the placement height while the
    // propeller is at its lower limit.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - kRaise, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const auto* model = static_cast<const qzModel*>(root->model.get())) ModelDrawSorted(model);
    if (const qzObject* blades = root->child.get()) {
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, blades->pos[0], blades->pos[1], blades->pos[2]);
            qzMtxRotYOrTop(nullptr, -w->spin);
            if (const auto* model = static_cast<const qzModel*>(blades->model.get())) ModelDrawSorted(model);
            qzMtxPop();
        }
        if (const qzObject* spring = blades->sibling.get()) {
            // 0.217391 is 5 / 23, so the spring starts nearly 5 units down and returns to its
            // place as index reaches 0.
            qzMtxTranslateOrTop(nullptr, spring->pos[0], spring->pos[1] - 0.217391f * e->index, spring->pos[2]);
            if (const auto* model = static_cast<const qzModel*>(spring->model.get())) ModelDrawSorted(model);
        }
    }
    qzMtxPop();
}

void PropellerDisplaySorted(Task* task) {
    const PropellerWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    const float heights[2] = {w->rest + 0.01f, w->rest + 50.0f + e->scale.x};
    const char* const names[2] = {"o_pm_propeller_base", "o_pm_propeller_top"};
    // The travel marks are drawn without fog.
    FogOnFlag = 0;
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    for (int i = 0; i < 2; ++i) {
        const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(names[i]));
        // Skips just this mark; leaving the function here would miss the fog being put back below.
        if (!model || !qzMtxPush()) continue;
        qzTexListSetCurrent(&Stage06ObjTex);
        qzMtxTranslateOrTop(nullptr, e->pos.x, heights[i], e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        ModelDrawSorted(model);
        qzMtxPop();
    }
    FogOnFlag = 1;
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
}
