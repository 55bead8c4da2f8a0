// The tangle vine "KARAMI" of stage 03: a vine hanging from a hub at a
// distance from an upright axis. A caught player is carried around the axis
// until the wrap reaches its limit, then swung out through a quarter turn and
// thrown.
#include "src/stage_kit/jungle/o_karami.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

// Winds a vine about its hub while a player hangs on it. ObjectKarami creates the task's work once
// and then calls Run, where Turn moves the angles and Bend shapes the nodes and finds the tip.
// Hanging and catching both read that tip, so they come afterwards. The shared state is head.grab:
// negative while a player is held, from 0 up to kVineArmed while cooling, and kVineArmed when
// ready to catch. A launch sets kVineLaunched, and the task is deleted once the counter is full
// again.
constexpr std::uint8_t kCreate = 0;
constexpr std::uint8_t kRun = 1;
// Angle units per degree: 65536 make a full turn, so 0x4000 is a quarter turn.
constexpr float kUnits = 182.04444f;
constexpr const char* kModel = "object_s03_rolltuta";
constexpr const char* kTexlist = "texlist_s03_tuta";

KaramiWork* WorkOf(Task* task) {
    return reinterpret_cast<KaramiWork*>(task->work2);
}

bool Mirrored(const EntityData* e) {
    return (e->rot.z & 0x8000) != 0;
}
// The wrap as the vine's turn about the axis: negated with the mirror bit.
std::int32_t Wrap(const EntityData* e, const KaramiWork* w) {
    return Mirrored(e) ? -w->wrap : w->wrap;
}
std::int32_t WrapLimit(const EntityData* e) {
    return e->rot.x & 0xFFFF;
}
// Serves both as the hub's height above the placement and as the radius that turns speed into
// wrap. With scale.y 0 it is 495.
float HubRadius(const EntityData* e) {
    return (e->scale.y + 1.0f) * 285.0f + 210.0f;
}
// The radius shrinks from 210 at swing 0 to about 186.4 at 0x4000, so the same speed gives a
// larger angle near the end.
float SwingRadius(std::int32_t p) {
    return 210.0f - static_cast<float>(std::abs(p)) / 65535.0f * 94.2478f;
}

// Applies the same transform as Bend does for the tip. Changing one without the other would part
// the drawn vine from the point that catches. Create installs this before the work exists, hence
// the null test.
void Display(Task* task) {
    const KaramiWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !PlayerWithinRadius(&e->pos, kVineActiveRadius)) return;
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, w->hub.x, w->hub.y, w->hub.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotYOrTop(nullptr, Wrap(e, w));
    qzMtxTranslateOrTop(nullptr, e->scale.x, 0.0f, 0.0f);
    qzMtxRotZOrTop(nullptr, -0x4000);
    VineDrawChain(w->head, kTexlist);
    qzMtxPop();
}

void Destructor(Task* task) {
    KaramiWork* w = WorkOf(task);
    VineWorkFree(w ? &w->head : nullptr);
    task->work2 = nullptr;
}

bool Create(Task* task) {
    EntityData* e = task->entity;
    task->display = Display;
    task->destructor = Destructor;
    auto* w = reinterpret_cast<KaramiWork*>(VineWorkCreate(sizeof(KaramiWork), kModel));
    if (!w) {
        TaskDelete(task);
        return false;
    }
    task->work2 = w;
    e->action = kRun;
    w->head.grab = kVineArmed;
    w->hub = {e->pos.x, e->pos.y + HubRadius(e), e->pos.z};
    e->counter = 0;
    return true;
}

// Aims along the vine's turned x axis and slightly up. Turn sets the speed to -3 just before
// calling this, so a scale.z of 20 launches at 17. Setting grab to 0 starts the count that ends in
// deletion.
void Throw(Task* task, KaramiWork* w) {
    EntityData* e = task->entity;
    const int n = e->index;
    qzVector d = {1.0f, 0.3f, 0.0f};
    qzVecNormalize(&d);
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, Mirrored(e) ? e->rot.y - w->wrap : e->rot.y + w->wrap);
    d = qzMtxApply(m, d, false);
    PlayerSetCommand(n, kCommandStop, 0);
    VibrationStart(n, 4, 15, 0);
    VineSetFlag(task, kVineLaunched, true);
    PlayerLaunchToward(n, &d, e->scale.z + w->speed);
    w->head.grab = 0;
}

void Turn(Task* task, KaramiWork* w) {
    EntityData* e = task->entity;
    const bool held = w->head.grab < 0;
    const std::int32_t oldK = w->wrap, oldP = w->swing, limit = WrapLimit(e);
    // Speed is an arc length, and dividing by the circumference makes it an angle: speed 10 on a
    // radius of 495 is about 210 units, or 1.16 degrees.
    const std::int32_t wrapStep =
        static_cast<std::int32_t>(w->speed / (2.0f * 3.14f * HubRadius(e)) * 360.0f * kUnits);
    if (w->wrap >= limit) {
        w->swing +=
            static_cast<std::int32_t>(w->speed / (2.0f * 3.14f * SwingRadius(w->swing)) * 360.0f * kUnits);
        if (held && qzCosAng(oldP) < 0.0f && qzCosAng(w->swing) >= 0.0f) SePlay(0, nullptr, 0, 0);
        if (w->swing >= 0x4000) {
            w->swing = 0x4000;
            // The negative speed sends the vine back: swing falls to 0, then wrap leaves the limit
            // and runs down to 0, where the speed is cleared.
            w->speed = -3.0f;
            if (held) Throw(task, w);
        } else if (w->swing < 0) {
            w->swing = 0;
            w->wrap += wrapStep;
        }
    } else {
        w->wrap = std::min(w->wrap + wrapStep, limit);
        w->swing = 0;
        if (w->wrap < 0) {
            w->wrap = 0;
            w->swing = 0;
            w->speed = 0.0f;
        }
    }
    w->turnRate = static_cast<float>((w->wrap - oldK) + (w->swing - oldP)) / 16384.0f * 90.0f;
    // Without a wrap limit the vine counts as fully wrapped.
    const float wrapped = limit != 0 ? static_cast<float>(w->wrap) / static_cast<float>(limit) : 1.0f;
    // The low 15 bits of rot.z set the peak, bit 15 being the mirror bit. The sine grows with the
    // wrap: half wrapped with a peak of 8192 gives about 5792.
    w->wobble = static_cast<std::int32_t>(qzSinAng(static_cast<std::int32_t>(wrapped * 0x4000)) *
                                          static_cast<float>(e->rot.z & 0x7FFF));
}

void Bend(const Task* task, KaramiWork* w) {
    const EntityData* e = task->entity;
    const float factor = e->scale.y + 1.0f;
    const int sign = Mirrored(e) ? -1 : 1;
    // Wind steps: the flatter the wobble, the more segments share the quarter
    // turn (never fewer than one, never more than nine). A wobble of 0 or
    // less leaves a cosine of 0 or below, where the count would be infinite,
    // zero or negative (a division by zero or a chain wound backwards): such
    // a vine takes nine steps, the count the formula tends to as the wobble
    // falls to 0.
    const float cosine = qzCosAng(0x4000 - w->wobble);
    const float parts = cosine > 0.0f ? 3.14159265f / (15.0f * cosine) + 1.0f : 9.0f;
    // A cosine of 0.1 gives parts of about 3.09, so g is 3 and step is 5461.
    const std::int32_t g = parts < 9.0f ? std::max(1, static_cast<std::int32_t>(parts)) : 9;
    const std::int32_t step = 0x4000 / g;
    const std::int32_t c =
        sign * static_cast<std::int32_t>(w->speed / (2.0f * 3.14f * SwingRadius(w->swing)) * 360.0f * -2.0f *
                                         kUnits);
    const std::int32_t d =
        static_cast<std::int32_t>(w->turnRate / (2.0f * 3.14f * HubRadius(e)) * 360.0f * -25.0f * kUnits);
    VineHead& h = w->head;
    for (int i = 0; i < h.count && i < 17; ++i) {
        VineNodeLength(&h, i, factor);
        qzObject& n = h.nodes[i];
        n.evalFlags &= ~kQzEvalNoRotate;
        if (i < 4) {
            n.ang[1] = 0;
            n.ang[2] = w->wobble / 3;
        } else if (i < 13) {
            // Nodes wind up one after another, each taking at most one step. With step 5461 and
            // swing 8000, node 4 turns 5461, node 5 turns 2539 and nodes 6 to 12 stay at 0.
            const std::int32_t covered = w->swing - (i - 4) * step;
            n.ang[1] = sign * (covered >= step ? step : std::max(covered, 0));
            n.ang[2] = 0;
        } else {
            n.ang[1] = i == 16 ? c / 2 : c;
            n.ang[2] = i == 16 ? d / 2 : d;
        }
    }
    qzMatrix m;
    qzMtxTranslationMake(&m, w->hub.x, w->hub.y, w->hub.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotY(&m, Wrap(e, w));
    qzMtxTranslate(&m, e->scale.x, 0.0f, 0.0f);
    qzMtxRotZ(&m, -0x4000);
    VineTipCompute(&h, m, true);
}

void Run(Task* task) {
    EntityData* e = task->entity;
    KaramiWork* w = WorkOf(task);
    if (!PlayerWithinRadius(&e->pos, kVineActiveRadius)) return;
    const bool frozen = VineFrozen(task);
    if (!frozen) {
        Turn(task, w);
        Bend(task, w);
    }
    if (w->head.grab < 0) {
        const int n = e->index;
        const std::int32_t k = Wrap(e, w);
        VineHangPlayer(n, w->head, e->rot.y + k, {-2.0f, -7.0f, 0.0f},
                       {w->head.tipA + 0x8000, -k - e->rot.y, -w->head.tipB});
        if (VinePlayerLost(n)) {
            PlayerSetCommand(n, kCommandStop, 0);
            w->head.grab = 0;
        }
    }
    // A second test instead of an else, because the block above may just have let the player go.
    if (w->head.grab >= 0) {
        const int n = VineGrabTest(w->head.tip, kVineGrabRangeSq);
        // A touch during cooling restarts the count, so a dropped player must leave the tip before
        // it can catch him again.
        if (n >= 0 && w->head.grab < kVineArmed) {
            w->head.grab = 0;
        } else if (n >= 0) {
            const float v = PlayerMoveWorks[n] ? qzVecLength(&PlayerMoveWorks[n]->velocity) : 0.0f;
            w->speed = std::clamp(2.5f * v, 4.0f, 30.0f);
            e->index = static_cast<std::uint8_t>(n);
            SePlay(0, nullptr, 0, 0);
            VinePlayerPose(n, 185);
            w->head.grab = -1;
            VineSetFlag(task, kVineFrozenAtGrab, TimeStopMask != 0);
            VibrationStart(n, 2, 15, 2);
        }
    }
    if (w->head.grab >= 0 && w->head.grab < kVineArmed && !TimeStopMask) ++w->head.grab;
    if (!TimeStopMask) VineSetFlag(task, kVineFrozenAtGrab, false);
    // Catching is tested before the counter can fill, so a launched vine is deleted without
    // another catch. Replacing exec instead of deleting here leaves the task usable by
    // ObjectKarami for the rest of this update.
    if (w->head.grab == kVineArmed && VineFlag(task, kVineLaunched)) task->exec = TaskDelete;
}

} // namespace

void ObjectKarami(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kCreate && e->action != kRun) e->action = kCreate;
    if (e->action == kCreate) {
        if (!Create(task)) return; // the task is gone
    } else {
        Run(task);
    }
    if (task->setEntry) task->setEntry->user = 1;
}
