// The ghost boss's eyes and glow.
#include "src/BossZarArud/bogy_eye.h"

#include <algorithm>
#include <cmath>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

// Two kinds of child task animate parts of the boss's model by writing straight into its data, and
// both destructors put the resting values back. An eye turns a direction and a radius into two
// angles of its node; on each run BogyEyeExec moves them by the current mode and then lets
// BogyEyeChoose pick the next one, with each change passing through kEyeTurning. The glow swings
// one byte of a model along a sine. This pointer holds the running glow and so allows one at a
// time.
Task* BogyGlowTask = nullptr;

namespace {

constexpr const char* kSource = "bogy_eye";

// Stops exactly on the target: from 0x1FC0 toward 0x2000 with step 0x80 the result is 0x2000, not
// 0x2040. BogyEyeExec relies on this when it tests the radius for equality.
std::int32_t Approach(std::int32_t current, std::int32_t target, std::int32_t step) {
    if (current < target) return std::min(current + step, target);
    return std::max(current - step, target);
}

void EyeDestruct(Task* eye) {
    BogyEyeWork* w = BogyEyeWorkOf(eye);
    // The saved angles live in the work, so they are copied back before it is freed. The node has
    // to outlive the eye.
    if (w && w->node) std::copy(w->restAngles, w->restAngles + 3, w->node->ang);
    if (eye->work4) GAME_FREE(eye->work4, kSource);
    eye->work4 = nullptr;
}

struct GlowState {
    std::uint8_t minimum, maximum, rest;
    std::uint16_t period;
    std::int32_t step;
    std::int32_t phase;
    qzObject* object;
    float value;
};

void GlowDestruct(Task* glow) {
    auto* g = static_cast<GlowState*>(glow->work4);
    if (g)
        if (std::uint8_t* b = BogyGlowByte(g->object)) *b = g->rest;
    if (glow->work4) GAME_FREE(glow->work4, kSource);
    glow->work4 = nullptr;
    // Frees the single place, so BogyGlowCreate can succeed again.
    if (BogyGlowTask == glow) BogyGlowTask = nullptr;
}

} // namespace

int BogyEyeChoose(int bossMode, int eyeMode, float playerDistance, std::int32_t facingDiff) {
    switch (bossMode) {
    case 0:
        return kEyeWander;
    case 1:
    case 2:
    case 3:
        // The two limits keep the eye from flickering between modes: it begins to look below 200
        // and within 0x2FFF of the front, about 67 degrees, but goes on looking up to 300 at any
        // angle. At distance 250 a looking eye keeps looking and a wandering one keeps wandering.
        if (eyeMode == kEyeLook) return playerDistance <= 300.0f ? kEyeLook : kEyeWander;
        if (eyeMode == kEyeWander) return playerDistance < 200.0f && facingDiff <= 0x2FFF ? kEyeLook : kEyeWander;
        return kEyeWander;
    case 4:
        return kEyeLook;
    case 5:
    case 11:
        return kEyeRoll;
    default:
        return kEyeStill;
    }
}

BogyEyeWork* BogyEyeWorkOf(Task* eye) { return eye ? static_cast<BogyEyeWork*>(eye->work4) : nullptr; }

Task* BogyEyeCreate(Task* boss, const BogyEyeDesc* desc) {
    if (!boss || !desc || !desc->node) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, BogyEyeExec, boss);
    if (!t) return nullptr;
    auto* w = static_cast<BogyEyeWork*>(MemCallocTagged(1, sizeof(BogyEyeWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = w;
    t->destructor = EyeDestruct;
    w->side = desc->side;
    w->node = desc->node;
    // These three are borrowed pointers read again on each run, so what they point to must live as
    // long as the eye.
    w->bossMode = desc->bossMode;
    w->bossYaw = desc->bossYaw;
    w->worldPoint = desc->worldPoint;
    w->rest = desc->side == 0 ? -0x800 : 0x800;
    // The node's present angles become the rest pose. A second eye on the same node would take
    // already turned angles for it, so a node should have one eye at a time.
    std::copy(desc->node->ang, desc->node->ang + 3, w->restAngles);
    t->entity->rot = {desc->node->ang[0], 0, desc->node->ang[2]};
    t->entity->action = kEyeWander;
    w->radius = 0x1800;
    return t;
}

// Does not switch at once: it sets the goals, and BogyEyeExec takes up the pending mode when the
// radius arrives. A mode outside 0 to 4, or the one already active, is ignored. The eye itself
// must not be null.
void BogyEyeSetMode(Task* eye, int mode) {
    BogyEyeWork* w = BogyEyeWorkOf(eye);
    EntityData* e = eye->entity;
    if (!w || mode < 0 || mode > 4 || mode == e->action) return;
    switch (mode) {
    case kEyeWander:
        w->targetRadius = 0x1800;
        w->targetDirection = w->rest;
        w->phase = 0;
        break;
    case kEyeLook:
        w->targetRadius = 0x2000;
        // Only the radius changes on the way into this mode; the direction is left for the look
        // mode to steer toward the player.
        w->targetDirection = w->direction;
        break;
    case kEyeRoll:
        w->targetRadius = 0x1000;
        w->targetDirection = 0;
        w->phase = 0;
        break;
    default:
        w->targetRadius = 0;
        w->targetDirection = 0;
        break;
    }
    w->pendingMode = static_cast<std::uint8_t>(mode);
    e->action = kEyeTurning;
    e->command = 0;
}

void BogyEyesClose(Task* eye) {
    if (!eye || !eye->entity) return;
    // An eye that is already turning is left to finish its change first.
    if (eye->entity->action != kEyeTurning && eye->entity->action != kEyeStill) BogyEyeSetMode(eye, kEyeStill);
}

void BogyEyeExec(Task* eye) {
    if (ClockStopped || StageFrozen) return;
    BogyEyeWork* w = BogyEyeWorkOf(eye);
    EntityData* e = eye->entity;
    if (!w) return;
    const EntityData* p = PlayerEntities[0];
    const qzVector at = w->worldPoint ? *w->worldPoint : e->pos;
    const std::int32_t yaw = w->bossYaw ? *w->bossYaw : 0;
    // These defaults serve when there is no player: the huge distance never starts a look, the
    // direction stays as it is, and 0x4000 is larger than the radii set here, so it limits
    // nothing.
    float distance = 1e9f;
    std::int32_t look = w->direction, elevation = 0x4000;
    if (p) {
        distance = BogyHorizontalDistance(at, p->pos);
        look = AngleDiff(BogyYawTo(at, p->pos), yaw);
        elevation = static_cast<std::int32_t>(std::atan2(std::fabs(p->pos.y - at.y), distance) * kRadiansToAngle);
    }
    switch (e->action) {
    case kEyeWander:
        // The direction swings 0x1800 to each side of rest. For side 0, where rest is -0x800, that
        // is from -0x2000 to 0x1000, and one swing takes about 85 runs.
        w->direction = w->rest + static_cast<std::int32_t>(qzSinAng(w->phase) * 0x1800);
        w->phase += 0x300;
        break;
    case kEyeLook:
        w->direction = AngleDiff(AngleApproach(look, 0x80, w->direction), 0);
        e->rot.x = static_cast<std::int32_t>(qzSinAng(w->direction) * static_cast<float>(w->radius));
        // The elevation caps this angle, so the eye tips no further than the player's height calls
        // for. A player level with the eye gives 0.
        e->rot.z = static_cast<std::int32_t>(qzCosAng(w->direction) * static_cast<float>(std::min(w->radius, elevation)));
        break;
    case kEyeStill:
        e->rot.x = e->rot.z = 0;
        w->direction = 0;
        break;
    case kEyeRoll:
        w->direction = w->phase;
        // A full roll takes 64 runs, and the two sides turn in opposite directions.
        w->phase += w->side == 0 ? -0x400 : 0x400;
        break;
    case kEyeTurning:
        w->radius = Approach(w->radius, w->targetRadius, 0x80);
        w->direction = AngleDiff(AngleApproach(w->targetDirection, 0x80, w->direction), 0);
        // Only the radius decides the end; the direction may still be short of its goal. From
        // 0x1800 to 0x1000 the change takes 16 runs, and from 0x1800 to 0 it takes 48.
        if (w->radius == w->targetRadius) {
            e->action = w->pendingMode;
            e->command = 0;
        }
        break;
    default:
        break;
    }
    if (e->action == kEyeWander || e->action == kEyeRoll || e->action == kEyeTurning) {
        e->rot.x = static_cast<std::int32_t>(qzSinAng(w->direction) * static_cast<float>(w->radius));
        e->rot.z = static_cast<std::int32_t>(qzCosAng(w->direction) * static_cast<float>(w->radius));
    }
    // No choice is made during a change, so each one runs to its end before another begins.
    // Without a boss mode pointer, only outside calls change the mode.
    if (e->action != kEyeTurning && w->bossMode) {
        const int choice = BogyEyeChoose(*w->bossMode, e->action, distance, AngleDiffAbs(look, 0));
        if (choice != e->action) BogyEyeSetMode(eye, choice);
    }
    if (w->node) {
        // Added to the saved rest angles and not to the current ones, so the offsets do not pile
        // up.
        w->node->ang[0] = w->restAngles[0] + e->rot.x;
        w->node->ang[2] = w->restAngles[2] + e->rot.z;
    }
}

// With minimum 40 and maximum 200, phase -0x4000 gives 40, phase 0 gives 120 and 0x4000 gives 200.
// The clamp keeps rounding from leaving the range before the value becomes a byte.
float BogyGlowValue(std::int32_t phase, int minimum, int maximum) {
    const float half = static_cast<float>(maximum - minimum) * 0.5f;
    const float mid = static_cast<float>(minimum) + half;
    return std::clamp(mid + qzSinAng(phase) * half, static_cast<float>(minimum), static_cast<float>(maximum));
}

// The pointer leads into the model's own list, so a write through it changes the model itself. It
// is null when the object has no model or the model has no such list.
std::uint8_t* BogyGlowByte(qzObject* object) {
    if (!object || !object->model) return nullptr;
    auto* model = static_cast<qzChunkModel*>(object->model.get());
    if (!model->plist) return nullptr;
    return reinterpret_cast<std::uint8_t*>(model->plist.get()) + 6;
}

Task* BogyGlowCreate(Task* parent, const BogyGlowDesc* desc) {
    if (BogyGlowTask || !parent || !desc || !desc->object) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, BogyGlowExec, parent);
    if (!t) return nullptr;
    auto* g = static_cast<GlowState*>(MemCallocTagged(1, sizeof(GlowState), kSource, __LINE__));
    if (!g) {
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = g;
    t->destructor = GlowDestruct;
    g->minimum = desc->minimum;
    g->maximum = desc->maximum;
    g->rest = desc->rest;
    // A period of 0 becomes 1, which avoids a division by zero just below. The step is cut to a
    // whole number: period 60 gives 1092, and 60 steps reach 65520, just short of a full turn.
    g->period = desc->period ? desc->period : 1;
    g->step = 0x10000 / g->period;
    // A quarter turn back is the lowest point of the sine, so the glow starts at its minimum, in
    // line with the value set below.
    g->phase = -0x4000;
    g->object = desc->object;
    g->value = desc->minimum;
    BogyGlowTask = t;
    return t;
}

void BogyGlowExec(Task* glow) {
    if (ClockStopped) return;
    auto* g = static_cast<GlowState*>(glow->work4);
    if (!g) return;
    g->phase += g->step;
    // One subtraction is enough, because a step is at most 0x10000.
    if (g->phase > 0x10000) g->phase -= 0x10000;
    g->value = BogyGlowValue(g->phase, g->minimum, g->maximum);
    if (std::uint8_t* b = BogyGlowByte(g->object)) *b = static_cast<std::uint8_t>(std::lround(g->value));
}
