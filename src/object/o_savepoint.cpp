// The checkpoint: a base with two lamp heads beside the path. The first
// player to run through stores the restart point; the heads spin with the
// player's speed, slow, tip upright and stay lit, and the placement entry
// keeps the pass over a restart so the checkpoint comes back lit.
#include "src/object/o_savepoint.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/object/o_item.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

// Each checkpoint is a task stepped by its entity action: 0 sets it up, 1 waits for a pass, 2
// spins the heads down and 3 is lit at rest. CheckPass runs in the last three, because besides the
// hit test it poses the two marker children and enters the collision for the frame. A pass sets
// the spin speed that Spin then wears down, and starts the countdown that SavepointTimeDisplay
// reads. The pass is also marked on the placement entry, which the setup reads back.
SavepointModelSet SavepointModels;

namespace {

constexpr const char* kSource = "OBJECT/o_savepoint";
constexpr std::uint16_t kPlacementPassed = 0x0040;
constexpr std::int32_t kTimeFrames = 300;

CollisionShape MakeShape() {
    CollisionShape s{};
    s.attribute = 0;
    s.kind = kShapeBox;
    s.contact = 0xB0;
    s.damage = 0xE0;
    s.centre = {0.0f, 6.0f, 1.0f};
    s.a = 12.0f;
    s.b = 4.0f;
    s.c = 0.5f;
    return s;
}
const CollisionShape kShape = MakeShape();

// The low byte of rot.y is a number, not part of the angle: 0x4003 is a yaw of 0x4000 with number
// 3, which the setup may take as the index.
std::int32_t MaskedYaw(const EntityData* e) { return e->rot.y & 0xFF00; }
std::int32_t Sext16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

void PlaceMarkers(Task* task, SavepointWork* w) {
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotY(&m, MaskedYaw(e));
    const qzVector offsets[2] = {{-15.0f, 9.8f, 0.0f}, {15.0f, 9.8f, 0.0f}};
    for (int i = 0; i < 2; ++i)
        if (w->marker[i] && w->marker[i]->entity) qzPointTransform(&m, &offsets[i], &w->marker[i]->entity->pos, 0);
}

void GiveRingBonus(int n) {
    const int r = PlayerRings[n & 1];
    auto addTotal = [](int k) {
        StageRingTotal = static_cast<std::int16_t>(StageRingTotal + k);
        HudCounters.ringTotal = StageRingTotal;
    };
    // The highest band is tested first, so a pass gives one reward: 65 rings give item 1 and add
    // 20 to the total, fewer than 20 give nothing. From 90 up, a player who already has one of the
    // two barriers gets item 6 instead of 3.
    if (r >= 90) {
        const PlayerWork* w = PlayerWorks[n & 7];
        ItemGivePlayer(w && (w->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier)) ? 6 : 3, n);
    } else if (r >= 80) {
        ItemGivePlayer(8, n);
    } else if (r >= 60) {
        ItemGivePlayer(1, n);
        addTotal(20);
    } else if (r >= 40) {
        ItemGivePlayer(0, n);
        addTotal(10);
    } else if (r >= 20) {
        ItemGivePlayer(2, n);
        addTotal(5);
    }
}

void CheckPass(Task* task, SavepointWork* w) {
    EntityData* e = task->entity;
    const std::int32_t yaw = MaskedYaw(e);
    for (int i = 0; i < 2; ++i) {
        if (!w->marker[i] || !w->marker[i]->entity) continue;
        const std::int32_t spin = i == 0 ? -w->spin : w->spin;
        w->marker[i]->entity->rot = {e->rot.x + w->tilt, yaw + spin, e->rot.z + w->roll};
    }
    if (e->action == 1) {
        CollisionHitRecord* h = CollisionHitByPlayer(task);
        Task* t = h ? h->other : nullptr;
        const int n = t ? TaskGetPlayerNumber(t) : -1;
        // A hit counts only from a task without a parent that has a player number and an entity.
        // Setting action 2 at once keeps later players from storing the point again.
        if (t && n >= 0 && n < 8 && !t->parent && PlayerEntities[n]) {
            e->action = 2;
            // Ten degrees of spin a frame for each unit of speed, at 182.04445 units to a degree:
            // a speed of 2 gives 3640. The sign comes from the side of the pass, so a pass from
            // behind turns the heads the other way.
            w->spinSpeed = static_cast<std::int32_t>(SavepointPassSpeed(n, yaw) * 10.0f * 182.04445f);
            if (n < 2) w->timeCountdown[n] = kTimeFrames;
            RestartPointSet(&PlayerEntities[n]->pos, &PlayerEntities[n]->rot, n, e->index);
            if (task->setEntry) task->setEntry->flags |= kPlacementPassed;
            SePlay(0x1001);
            if (n < 2) {
                w->minutes[n] = StageTime.minutes;
                w->seconds[n] = StageTime.seconds;
            }
            PlayerEventCue[0] = PlayerEventCue[1] = 3;
            GiveRingBonus(n);
        }
    }
    CollisionListAdd(task);
}

void Spin(Task* task, SavepointWork* w) {
    w->spin += w->spinSpeed;
    w->tilt += w->tiltSpeed;
    // The cast drops the fraction, so the speed loses at least one unit a frame (100 becomes 99)
    // and reaches zero exactly instead of creeping towards it.
    w->spinSpeed = Sext16(static_cast<std::int32_t>(static_cast<float>(w->spinSpeed) * 0.995f));
    const std::int32_t s = std::abs(w->spinSpeed);
    // The tilt starts to move once the spin is below 20 degrees a frame, and the slower the spin,
    // the stronger the pull. With the spin stopped and the head lying at 0x4000, c is 0x7D2 (2002)
    // and the tilt speed is -88; near upright c shrinks with the angle and the speed truncates to
    // zero.
    if (s < 3640) {
        const std::int32_t t = w->tilt & 0xFFFF;
        const std::int32_t c = t <= 0x2000 ? t : 0x47D2 - t;
        w->tiltSpeed = static_cast<std::int32_t>(static_cast<float>(3640 - s) * (static_cast<float>(c) * -0.1f) / 8192.0f);
    }
    w->spin = Sext16(w->spin);
    w->tilt = Sext16(w->tilt);
    // Tested after the new tilt speed is known: a pass at zero speed has no spin and would
    // otherwise end here with the heads still lying.
    if (w->tiltSpeed == 0 && w->spinSpeed == 0) task->entity->action = 3;
}

void Countdowns(SavepointWork* w) {
    for (std::int32_t& k : w->timeCountdown)
        if (k > 0) --k;
}

} // namespace

SavepointWork* SavepointWorkOf(const Task* task) {
    return task->work4 ? static_cast<SavepointWork*>(static_cast<TaskWork4*>(task->work4)->w[0].p) : nullptr;
}

float SavepointPassSpeed(int n, std::int32_t checkpointAngle) {
    const PlayerWork* w = PlayerWorks[n & 7];
    const EntityData* e = PlayerEntities[n & 7];
    if (!w || !e) return 0.0f;
    const float s = std::sqrt(w->speed.x * w->speed.x + w->speed.y * w->speed.y + w->speed.z * w->speed.z);
    // With the checkpoint at 0, a player yaw of 0x4000 gives d = 0 and a positive speed; 0xC000
    // gives -0x8000, more than a quarter turn off, and a negative one.
    const std::int32_t d = Sext16(checkpointAngle + e->rot.y - 0x4000);
    return std::abs(d) > 0x4000 ? -s : s;
}

bool SavepointTimeVisible(std::int32_t countdown) {
    if (countdown <= 0) return false;
    // The first 120 frames blink in blocks of ten: countdown 295 gives q 0 and shows, 285 gives q
    // 1 and hides. From q 12 on the time shows steadily until the countdown ends.
    const std::int32_t q = (kTimeFrames - countdown) / 10;
    return !(q <= 11 && (q & 1));
}

void SavepointExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == 0) {
        if (MissionNumber == 3) {
            ObjectRetire(task);
            return;
        }
        if (!task->work4) return;  // the row gives work 4
        auto* w = static_cast<SavepointWork*>(MemCallocTagged(1, sizeof(SavepointWork), kSource, __LINE__));
        if (!w) return;
        e->action = 1;
        static_cast<TaskWork4*>(task->work4)->w[0].p = w;
        task->display = SavepointDraw;
        task->displayAfterSorted = SavepointTimeDisplay;
        task->destructor = SavepointFree;
        for (Task*& m : w->marker) m = TaskCreateChild(kTaskEntity, NullTaskFunc, task);
        CollisionInit(task, &kShape, 1, 4);
        PlaceMarkers(task, w);
        w->tilt = 0x4000;
        w->spin = -0x4000;
        const bool numbered = TwoPlayerMode && (Player1Character == kCharVexon || Player1Character == kCharUmbrix);
        e->index = numbered ? static_cast<std::uint8_t>(e->rot.y & 0xFF) : 0;
        if (PlacementEntry* p = task->setEntry) {
            p->flags |= kPlacementKeepRestart;
            // A passed checkpoint comes back upright in state 3 with its countdowns at zero, so no
            // time is shown for the old pass.
            if (p->flags & kPlacementPassed) {
                w->tilt = 0;
                e->action = 3;
            }
        }
        return;
    }
    SavepointWork* w = SavepointWorkOf(task);
    switch (e->action) {
    case 1: CheckPass(task, w); break;
    case 2:
        CheckPass(task, w);
        Spin(task, w);
        w->lampFrame = 1.0f;
        Countdowns(w);
        break;
    case 3:
        w->lampFrame = 1.0f;
        CheckPass(task, w);
        Countdowns(w);
        break;
    case 4: break;
    default:
        if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        task->exec = TaskDelete;
        break;
    }
}

void SavepointFree(Task* task) {
    if (SavepointWork* w = SavepointWorkOf(task)) {
        MemFreeTagged(w, kSource, 613);
        static_cast<TaskWork4*>(task->work4)->w[0].p = nullptr;
    }
}

void SavepointDraw(Task* task) {
    const EntityData* e = task->entity;
    const SavepointWork* w = SavepointWorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, MaskedYaw(e));
    qzTexListSetCurrent(SavepointModels.texList);
    if (SavepointModels.base) qzChunkModelDrawCached(SavepointModels.base);
    const int fogOff = StageGlowFlag && FogOnFlag;
    if (fogOff) qzFogSwitch(0);
    for (int side : {1, -1}) {
        if (!SavepointModels.head || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, 15.0f * side, 9.5f, 0.0f);
        // The side factor mirrors the spin as CheckPass does for the markers: the head at -15
        // turns by -spin.
        qzMtxRotYOrTop(nullptr, side * w->spin);
        qzMtxRotXOrTop(nullptr, w->tilt);
        qzChunkModelDrawCached(w->lampFrame >= 1.0f && SavepointModels.headLit ? SavepointModels.headLit
                                                                                 : SavepointModels.head);
        qzMtxPop();
    }
    if (fogOff) qzFogSwitch(1);
    qzMtxPop();
}

void SavepointTimeDisplay(Task* task) {
    const EntityData* e = task->entity;
    const SavepointWork* w = SavepointWorkOf(task);
    if (!w || TwoPlayerMode || PlayerEntities[1] || (e->action != 2 && e->action != 3)) return;
    const int p = CameraViewIndex;
    const int m = StageViewCount;
    if (p < 0 || p > 1 || m <= 0 || !SavepointTimeVisible(w->timeCountdown[p])) return;
    // This is 135 left of the view's right edge on a 640 wide layout: 505 with one view, 185 for
    // the first of two.
    const float x = 640.0f / static_cast<float>(m) * static_cast<float>(p + 1) - 135.0f;
    const float ratio = ScreenHeight > 0 ? ScreenWidth / ScreenHeight : 0.0f;
    // HudOriginX is a global, so it is changed for these three sprites and put back at the end. A
    // 16:9 screen (1.78) takes 80, a 4:3 screen (1.33) takes -10.
    const float savedOrigin = HudOriginX;
    HudOriginX = ratio >= 1.6f ? 80.0f : -10.0f;
    const int fogOff = FogOnFlag;
    if (fogOff) qzFogSwitch(0);
    NumberSprite s{};
    s.scale = 0.7f;
    s.colour = 0xFFFFFFFFu;
    s.y = 430.0f;
    s.flags = 0x49;
    s.limit = 99;
    s.value = static_cast<std::uint32_t>(w->minutes[p]);
    s.x = x;
    DrawNumberSprite(&s);
    s.flags = 0x21;
    s.value = 0;
    s.x = x + 32.0f;
    DrawNumberSprite(&s);
    s.flags = 0x49;
    s.limit = 60;
    s.value = static_cast<std::uint32_t>(w->seconds[p]);
    s.x = x + 64.0f;
    DrawNumberSprite(&s);
    if (fogOff) qzFogSwitch(1);
    HudOriginX = savedOrigin;
}
