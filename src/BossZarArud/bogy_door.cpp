// The ghost boss room's sandglass doors.
#include "src/BossZarArud/bogy_door.h"

#include <algorithm>
#include <cmath>

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/draw_state_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"

namespace {

// On each run BogyDoorExec finds the door's sandglass, hands its state and the door's own to
// BogyDoorSchedule, and turns the answer into a position, a sound and a collision entry. The
// schedule stores nothing itself; what lasts between runs sits in the entity, where action is the
// mode, command the requested mode or 0xFF for none, scale.x the opening offset and scale.y the
// wobble amplitude. A requested mode therefore takes effect one run later.
constexpr const char* kSource = "bogy_door";
constexpr int kOpenFrames = 12;
constexpr std::int32_t kOpenStep = 0x555;

BogyDoorWork* WorkOf(Task* t) { return static_cast<BogyDoorWork*>(t->work4); }
// Only the low 16 bits count, so a tilt of 0x10000, a full turn, also makes a rising door.
bool Rising(const EntityData* e) { return (e->rot.x & 0xFFFF) == 0; }

void Sound(Task* t, int id) {
    const CameraView* v = CameraViews[0];
    // Without a camera view the height counts as 0, which gives the near volume.
    const float h = v ? std::fabs(v->position.y - t->entity->pos.y) : 0.0f;
    switch (id) {
    case 6:
        SePlayTimed(6, t, 1, BogyDoorVolume(h, 125, 100), 120);
        break;
    case 7:
        SePlayTimed(7, t, 1, BogyDoorVolume(h, 120, 75), 10);
        break;
    case 8:
        SePlay(8, t, 0, BogyDoorVolume(h, 120, 75));
        break;
    default:
        break;
    }
}

} // namespace

// The result is cut to a whole number: height 50 with near 120 and far 75 gives f = 0.25 and
// 108.75, returned as 108.
int BogyDoorVolume(float height, int near, int far) {
    const float f = std::clamp(height / 200.0f, 0.0f, 1.0f);
    return static_cast<int>(static_cast<float>(near) + (static_cast<float>(far) - static_cast<float>(near)) * f);
}

BogyDoorStep BogyDoorSchedule(int mode, bool running, std::int32_t c, float S, float offset, float amplitude) {
    // These defaults keep the door as it is, so a case that sets nothing holds its offset and
    // amplitude.
    BogyDoorStep r = {-1, offset, amplitude, -1};
    // With S = 300 this is 20.01 + 12 = 32.01, so 33 is the first count that asks for the close.
    const float settleEnd = S * 0.0667f + static_cast<float>(kOpenFrames);
    switch (mode) {
    case kBogyDoorWait:
        if (running) r.request = kBogyDoorOpen;
        break;
    case kBogyDoorOpen:
    case kBogyDoorSettle:
        if (!running) {
            // The offset drops to 0 at once. The shut sound is asked for a single time, because
            // the next run is already in the wait mode.
            r = {kBogyDoorWait, 0.0f, amplitude, 8};
            break;
        }
        if (mode == kBogyDoorOpen) {
            r.offset = DoorOpeningAt(c, 1.0f, kOpenStep);
            if (c >= kOpenFrames) r = {kBogyDoorSettle, kBogyDoorOpening, 0.2f, 6};
        } else {
            // Each count adds half a turn, so the cosine flips between 1 and -1. From amplitude
            // 0.2, count 13 gives 47.8 and shrinks the amplitude to 0.18, and count 14 then gives
            // 48.18.
            r.offset = kBogyDoorOpening + qzCosAng((c - kOpenFrames) * 0x8000) * amplitude;
            r.amplitude = amplitude * 0.9f;
            if (static_cast<float>(c) >= settleEnd) r.offset = kBogyDoorOpening, r.request = kBogyDoorClose;
        }
        break;
    case kBogyDoorClose:
        if (!running) {
            r = {kBogyDoorWait, 0.0f, amplitude, -1};
            break;
        }
        r.sound = 7;
        r.offset = DoorClosingAt(S, c, 1.0f, kOpenFrames).d;
        break;
    default:
        break;
    }
    return r;
}

Task* BogyDoorSandglass(std::uint8_t key) {
    Task* t = SandglassFind(key);
    // BogyDoorExec reads entity and work4 without testing them, so a sandglass that lacks either
    // counts as not found.
    return t && t->entity && t->work4 ? t : nullptr;
}

void BogyDoorCreate(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    auto* w = static_cast<BogyDoorWork*>(MemCallocTagged(1, sizeof(BogyDoorWork), kSource, __LINE__));
    if (!w) {
        // Replacing exec leaves the deletion to the task's next run.
        task->exec = TaskDelete;
        return;
    }
    task->work4 = w;
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2000;
    if (Rising(e)) s.centre = {0.0f, 25.0f, 5.0f}, s.a = 25.0f, s.b = 25.0f, s.c = 5.0f;
    else s.centre = {0.0f, -5.0f, 0.0f}, s.a = 25.0f, s.b = 5.0f, s.c = 25.0f;
    CollisionInit(task, &s, 1, 4);
    e->scale.x = 0.0f;
    e->action = kBogyDoorWait;
    e->command = 0xFF;
    // The position is rebuilt from this base on each run, so offsets do not pile up.
    w->base = e->pos;
    task->exec = BogyDoorExec;
    task->display = BogyDoorDisplay;
    task->destructor = NullTaskFunc;
}

void BogyDoorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    BogyDoorWork* w = WorkOf(task);
    if (e->command != 0xFF) {
        e->action = e->command;
        e->command = 0xFF;
    }
    // The low byte of rot.z is the sandglass key. When no sandglass is found the door keeps its
    // last offset, but it is still placed and entered for collision below.
    if (Task* glass = BogyDoorSandglass(static_cast<std::uint8_t>(e->rot.z))) {
        const bool running = glass->entity->action == kSandglassRunning;
        const BogyDoorStep s = BogyDoorSchedule(e->action, running, SandglassWorkOf(glass)->elapsed,
                                                glass->entity->scale.x, e->scale.x, e->scale.y);
        e->scale.x = std::max(s.offset, 0.0f);
        e->scale.y = s.amplitude;
        if (s.request >= 0) e->command = static_cast<std::uint8_t>(s.request);
        if (s.sound >= 0) Sound(task, s.sound);
    }
    if (Rising(e)) {
        e->pos.y = w->base.y + e->scale.x;
    } else {
        e->pos.x = w->base.x + qzSinAng(e->rot.y) * e->scale.x;
        e->pos.z = w->base.z + qzCosAng(e->rot.y) * e->scale.x;
    }
    CollisionListAdd(task);
}

void BogyDoorDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool rising = Rising(e);
    void* model = StageSymbol(rising ? "model_bossbogy_door_rise" : "model_bossbogy_door_slide");
    auto* list = static_cast<qzTexList*>(StageSymbol(rising ? "texlist_bossbogy_door_rise" : "texlist_bossbogy_door_slide"));
    // The push is tried last, so a missing model returns with the matrix stack untouched.
    if (!model || !qzMtxPush()) return;
    DrawFlagsSet(0x2400u);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (list) qzTexListSetCurrent(list);
    qzChunkModelDrawCached(model);
    qzMtxPop();
    DrawFlagsClear(0x2400u);
}
