// The warp hole: end A at the placed position, end B at the placement's three
// parameters. Opening takes 80 frames; once open, a player within 15 units of
// an end is held, drawn into it (4% of the way a frame, shrinking over the
// last 10 units), put at the other end and grown back by 1/120 a frame. Both
// directions share the phase byte and the spin; a 60-frame cooldown that only
// runs while nobody is near either end keeps a player who just arrived from
// being taken back at once.
#include "src/object/o_kd_warphole.h"

#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_wphole.h"
#include "src/object/o_gwkdai.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Carries players between two points through a hole that first has to open. KdWarpHoleExec waits
// for the stand group, grows the hole and, once it is open, runs Effects, Capture and Transport
// each frame. The entity holds the shared state: command is the phase of the journey, counter the
// spin and index the cooldown. The traveller slots name the player on the way, and -1 marks an
// empty slot.
constexpr const char* kSource = "o_kd_warphole";
constexpr float kCaptureRadius = 15.0f;
constexpr int kCooldown = 60;
constexpr int kHeldCommand = 9;
constexpr int kReleaseCommand = 15;

WarpHoleWork* WorkOf(Task* t) { return static_cast<WarpHoleWork*>(t->work2); }
// The entity's scale holds end B's position, so it must not be used as a size.
qzVector EndOf(const Task* t, int end) { return end == 0 ? t->entity->pos : t->entity->scale; }

std::int32_t CameraYaw() {
    const CameraView* v = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    return v ? v->angles.y : 0;
}

void Effects(Task* task, WarpHoleWork* w) {
    for (int end = 0; end < 2; ++end) {
        if (Task* fx = w->effect[end]) {
            if (auto* fw = static_cast<WpHoleWork*>(fx->work2)) {
                fw->radius = w->size * 4.0f;
                fw->pointSize = w->size / 10.0f * 0.4f;
                fw->opening = w->opening;
            }
            continue;
        }
        const qzVector at = EndOf(task, end);
        if (WpHoleCreate(end, &at, w->size * 4.0f, 0.4f, &w->effect[end]) && end == 1 && w->effect[1] &&
            w->effect[1]->entity)
            w->effect[1]->entity->command = 1;
    }
}

void Capture(Task* task, WarpHoleWork* w, int end) {
    EntityData* e = task->entity;
    const qzVector at = EndOf(task, end);
    const int n = PlayerWithinRadius(&at, kCaptureRadius);
    if (!n) return;
    // PlayerWithinRadius gives the player's number plus 1. A capture needs index at 0, and index
    // is set to 60 below and cannot fall while a slot is taken. So there is one traveller at a
    // time, which lets both directions share phase and spin.
    if (e->index == 0 && w->traveller[end] == -1) {
        w->traveller[end] = static_cast<std::int16_t>(n - 1);
        e->counter = 0;
        e->command = 0;
        PlayerSetCommand(n - 1, kHeldCommand, 15);
    }
    e->index = kCooldown;
}

void Release(int p, std::int16_t& slot) {
    PlayerSetCommand(p, kReleaseCommand, 0);
    slot = -1;
}

void Transport(Task* task, WarpHoleWork* w, int from) {
    std::int16_t& slot = w->traveller[from];
    if (slot < 0) return;
    const int p = slot;
    EntityData* pe = PlayerEntities[p];
    if (!pe) {
        slot = -1;
        return;
    }
    EntityData* e = task->entity;
    const PlayerWork* pw = PlayerWorks[p];
    // Ends the journey where the player is. The scale is put back first, since after the release
    // nothing here would regrow the player.
    if (StageOver || pe->action == 15 || (pw && (pw->powerUpFlags & 0x4000))) {
        pe->scale = {1.0f, 1.0f, 1.0f};
        Release(p, slot);
        return;
    }
    const qzVector s = EndOf(task, from), t = EndOf(task, from ^ 1);
    if (e->command == 0) {
        e->counter = static_cast<std::uint16_t>(e->counter + 0x222);
        // Keeps 96% of the offset each frame: from 15 units it takes about 84 frames to fall under
        // 0.5, where the phase changes.
        const qzVector d{(pe->pos.x - s.x) * 0.96f, (pe->pos.y - s.y) * 0.96f, (pe->pos.z - s.z) * 0.96f};
        pe->rot = {e->counter, CameraYaw(), e->counter};
        const float len = qzVecLength(&d);
        if (len < 0.5f) {
            e->command = 1;
            e->counter = 0;
            return;
        }
        // Near the end the scale is down to about 0.05. A full-size player caught within 0.5 units
        // is never shrunk, and is moved and released on the next frame.
        if (len < 10.0f) pe->scale = {len / 10.0f, len / 10.0f, len / 10.0f};
        PlayerSetPosition(p, s.x + d.x, s.y + d.y, s.z + d.z);
        SePlayTimedAt(0x1017, task, &s.x, 1, 0, 30);
        return;
    }
    const float scale = pe->scale.x;
    if (scale < 1.0f) {
        // 182.04445 is 65536 / 360, so the spin is given in degrees and dies out as the player
        // grows: at scale 0.5 it adds 1.5 degrees, or 273 units.
        e->counter = static_cast<std::uint16_t>(e->counter +
                                                static_cast<std::int32_t>((1.0f - scale) * 3.0f * 182.04445f));
        const float grown = std::fmin(scale + 1.0f / 120.0f, 1.0f);
        pe->rot = {e->counter, CameraYaw(), e->counter};
        PlayerSetPosition(p, t.x, t.y, t.z);
        pe->scale = {grown, grown, grown};
        SePlayTimedAt(0x1018, task, &t.x, 1, 0, 30);
    } else {
        PlayerSetPosition(p, t.x, t.y, t.z);
        pe->scale = {scale, scale, scale};
        Release(p, slot);
    }
}

} // namespace

void ObjectKdWarpHole(Task* task) {
    EntityData* e = task->entity;
    // A hole that began to open earlier comes back fully open, without the range test; exec also
    // tests the range only while closed.
    if (task->setEntry && task->setEntry->user)
        e->action = kWarpHoleOpen;
    else if (e->action != kWarpHoleOpen && ClipObjectByPlacementRange(task))
        return;
    auto* w = static_cast<WarpHoleWork*>(MemCallocTagged(1, sizeof(WarpHoleWork), kSource, __LINE__));
    if (!w) {
        task->exec = nullptr;
        return;
    }
    task->work2 = w;
    if (e->action == kWarpHoleOpen) {
        w->size = 10.0f;
        w->opening = 1.0f;
    }
    task->exec = KdWarpHoleExec;
    task->destructor = KdWarpHoleDestructor;
    e->index = 0;
    // The zeroed block would read as player 0 in both slots, so they need -1 before exec runs.
    w->traveller[0] = w->traveller[1] = -1;
}

void KdWarpHoleExec(Task* task) {
    EntityData* e = task->entity;
    WarpHoleWork* w = WorkOf(task);
    if (e->action == kWarpHoleClosed) {
        if (ClipObjectByPlacementRange(task)) return;
        const int g = e->rot.x & 7;
        if (GwkDaiGroupState(g) == 1 && GwkDaiGroupPosition(g)) {
            w->opening = 0.0f;
            w->size = 0.0f;
            e->action = kWarpHoleOpening;
            if (task->setEntry) task->setEntry->user = 1;
        }
        return;
    }
    if (e->action == kWarpHoleOpening) {
        w->opening += 0.0125f;
        w->size += 0.125f;
        // Eighty steps bring opening to about 1. Should rounding ask for one more, size would
        // reach 10.125, hence both are set to their end values.
        if (w->opening > 1.0f) {
            w->opening = 1.0f;
            w->size = 10.0f;
            e->action = kWarpHoleOpen;
        }
        SePlayTimedAt(0x101F, task, &e->pos.x, 1, 0, 30);
        Effects(task, w);
        return;
    }
    Effects(task, w);
    // Capture comes before Transport, so a caught player is drawn in from the same frame.
    Capture(task, w, 0);
    Capture(task, w, 1);
    Transport(task, w, 0);
    Transport(task, w, 1);
    if (w->traveller[0] == -1 && w->traveller[1] == -1 && e->index > 0) --e->index;
}

void KdWarpHoleDestructor(Task* task) {
    WarpHoleWork* w = WorkOf(task);
    if (!w) return;
    for (int end = 0; end < 2; ++end) {
        // A player still on the way gets full size back, as no later frame of this task will do
        // it.
        if (w->traveller[end] >= 0)
            if (EntityData* pe = PlayerEntities[w->traveller[end]]) pe->scale = {1.0f, 1.0f, 1.0f};
        if (Task* fx = w->effect[end]) {
            // WpHoleCreate was handed the address of a slot in this work block, so the cloud's
            // pointer is cleared before the block is freed; otherwise it could be used to write
            // into freed memory.
            if (auto* fw = static_cast<WpHoleWork*>(fx->work2); fw && fw->cloud) fw->cloud->resultSlot = nullptr;
            TaskSetDeleted(fx);
        }
    }
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
