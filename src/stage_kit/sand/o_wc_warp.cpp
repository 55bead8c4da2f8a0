// The canyon's warp pads: a player who touches one in a set action fades out,
// is moved to the pad's destination and fades in again; and the fan whose
// blades turn and hum near players.
#include "src/stage_kit/sand/o_wc_warp.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_kit/sand/canyon_level.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

constexpr int kFanSound = 0x0008;
constexpr float kFanHumRangeSq = 40000.0f; // 200.0

// 0 means the pad is idle; any other value means a warp is running.
int& CounterOf(Task* task) { return task->spare1.i; }
// The entity's counter field viewed as a signed 16-bit number, so an angle of 0xC000 is kept as
// -0x4000.
std::int16_t& ArrivalOf(EntityData* e) { return *reinterpret_cast<std::int16_t*>(&e->counter); }

bool LeftOrClipped(Task* task) {
    if (IsOnOtherLevel(task->entity->pos)) {
        task->exec = TaskDelete;
        return true;
    }
    return ClipObjectByPlacementRange(task) != 0;
}

} // namespace

// Looks at the players' actions and motion frames, not at who touched the pad. When both qualify
// the later one wins, as the loop does not stop at the first; -1 means nobody does.
int CanyonWarpPlayer() {
    int found = -1;
    for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n) {
        const EntityData* p = PlayerEntities[n];
        const PlayerWork* w = PlayerWorks[n];
        if (p && w && CanyonWarpStarts(p->action, w->motion.frame)) found = n;
    }
    return found;
}

void CanyonWarp(Task* task) {
    if (LeftOrClipped(task)) return;
    EntityData* e = task->entity;
    task->exec = CanyonWarpExec;
    task->display = CanyonWarpDisplay;
    task->destructor = NullTaskFunc;
    // Saved before the next line clears it: the z angle of the placement carries this value and is
    // not a tilt of the pad.
    ArrivalOf(e) = static_cast<std::int16_t>(e->rot.z);
    e->rot.z = 0;
    // The size must be taken from the full x angle, because the next line cuts it to five bits.
    // Bit 0x10 of what remains picks the model in CanyonWarpDisplay.
    e->index = static_cast<std::uint8_t>(CanyonWarpSize(e->rot.x));
    e->rot.x &= 0x1F;
    // An index of 60 is natural size. 90 gives k 1.5, a box with sides set to 15 and its centre 15
    // below the pad's origin.
    const float k = static_cast<float>(e->index) / 60.0f;
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x70;
    box.damage = 0x0C;
    box.flags = 0x2000;
    box.centre = {0.0f, -10.0f * k, 0.0f};
    box.a = box.b = box.c = 10.0f * k;
    CollisionInit(task, &box, 1, 4);
    CounterOf(task) = 0;
}

void CanyonWarpExec(Task* task) {
    int& c = CounterOf(task);
    // Clipping is allowed only while idle. A pad removed in the middle of a warp would leave its
    // player without the remaining steps.
    if (c == 0 && LeftOrClipped(task)) return;
    // Stepping comes before the touch test, so a warp that starts on this call gets its first step
    // on the next one.
    CanyonWarpStep(task);
    EntityData* e = task->entity;
    if (c == 0 && e->colli && (e->colli->flags & kColliTouched) && CollisionHitByPlayer(task)) {
        const int n = CanyonWarpPlayer();
        if (n >= 0) {
            // Clock and pause are held from the moment the warp begins, and the player's number is
            // kept in command for the steps that follow.
            ClockStopped = 1;
            PauseBlock = 1;
            HudTimer = 0;
            c = 1;
            e->command = static_cast<std::uint8_t>(n);
        }
    }
    CollisionListAdd(task);
}

void CanyonWarpDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool second = (e->rot.x & 0x10) != 0;
    void* model = DataLibGetSymbol(second ? "wc_warp_model1" : "wc_warp_model0");
    if (!model) return;
    const float k = static_cast<float>(e->index) / 60.0f;
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        // Width and height take the size and the depth stays 1, with the same k that sized the
        // collision box.
        qzMtxScale(k, k, 1.0f);
        if (auto* tex = static_cast<qzTexList*>(DataLibGetSymbol(second ? "texlist_wc_warp1" : "texlist_wc_warp0")))
            qzTexListSetCurrent(tex);
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// --- Fan ---

void CanyonFan(Task* task) {
    if (LeftOrClipped(task)) return;
    task->exec = CanyonFanExec;
    task->display = CanyonFanDisplay;
    // The blades are drawn in a pass of their own after the sorted draws, apart from the frame.
    task->displayAfterSorted = CanyonFanBladeDisplay;
    task->destructor = CanyonFanRelease;
}

// The hum is bound to the fan's task: it stops with it, so no voice is left
// reading a task that is gone.
void CanyonFanRelease(Task* task) { SeStopByOwner(task); }

void CanyonFanExec(Task* task) {
    if (LeftOrClipped(task)) return;
    const EntityData* e = task->entity;
    for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        if (dx * dx + dy * dy + dz * dz < kFanHumRangeSq) {
            SePlayTimedOnTask(task, kFanSound, 90, 15);
            // One player in range is enough; stopping here keeps a second one from starting the
            // hum twice in the same step.
            break;
        }
    }
    // The placement's z angle is the turn per step, not a tilt: 0x400 makes a full turn in 64
    // steps.
    task->spare1.i += e->rot.z;
}

namespace {

// On true the matrix is left pushed and the caller must pop it; on false nothing was pushed.
bool FanTransform(const EntityData* e) {
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxScale(e->scale.y + 1.0f, e->scale.y + 1.0f, e->scale.z + 1.0f);
    return true;
}

// The sign is dropped and the fraction cut off, so -3.5 gives 3 and look 1.
int FanLook(const EntityData* e) { return static_cast<int>(std::fabs(e->scale.x)) & 1; }

// The look's own texture list for the part drawn next (a data set without it
// keeps the current one).
void UseTexList(const char* name) {
    if (auto* tex = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(tex);
}

} // namespace

void CanyonFanDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = DataLibGetSymbol(FanLook(e) ? "wc_fan_frame1" : "wc_fan_frame0");
    if (!model || !FanTransform(e)) return;
    UseTexList(FanLook(e) ? "texlist_wc_fan_frame1" : "texlist_wc_fan_frame0");
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

void CanyonFanBladeDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = DataLibGetSymbol(FanLook(e) ? "wc_fan_blade1" : "wc_fan_blade0");
    if (!model || !FanTransform(e)) return;
    // Applied after the shared transform, so the blades spin about the fan's own axis. Width and
    // height share one scale there, so the spin does not distort them.
    if (task->spare1.i) qzMtxRotZOrTop(nullptr, task->spare1.i);
    UseTexList(FanLook(e) ? "texlist_wc_fan_blade1" : "texlist_wc_fan_blade0");
    qzChunkModelDrawCached(model);
    qzMtxPop();
}
