// The engine room's riding platform.
#include "src/stage_kit/final_base/o_ee_laststep.h"

#include <algorithm>

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/light_zone.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/set.h"

namespace {

// Carries player 1 on a moving platform, holding the player at its centre while two guard rails
// rise and close in. LastStepSetup allocates the work, adds the land and installs the callbacks;
// the colony and final base variants build on it with a deck collision box. An exec settles the
// carrying state first, then moves the platform, runs the lift and hands the old position to
// EeStepFinish. The carrying bit in command, the ride, rail and core counters in the work and the
// idle count in the first spare word link these steps, and the displays read the rail counter.
constexpr const char* kFile = "o_ee_lastasiba";
constexpr int kHumSound = 10;
constexpr int kBoardSound = 0x17;
constexpr float kLiveRadius = 80.0f;

EeStepWork* WorkOf(Task* task) { return static_cast<EeStepWork*>(task->work2); }

bool IsLiftPlatform(const EntityData* e) { return (e->rot.x & kLastStepLiftMark) != 0; }

// Closes 35 percent of the remaining gap a frame, so a player 10 units off is 6.5 off after one
// call and about 4.2 after two. The target includes the bob, which keeps the player on the deck as
// it sways.
void Hold(const EntityData* e, const EeStepWork* w) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    PlayerSetCommand(0, kCommandPlayMotion, 0);
    const float tx = e->pos.x, ty = e->pos.y + 1.0f + w->bob, tz = e->pos.z;
    PlayerSetPosition(0, p->pos.x + 0.35f * (tx - p->pos.x), p->pos.y + 0.35f * (ty - p->pos.y),
                      p->pos.z + 0.35f * (tz - p->pos.z));
    // The 16-bit cast picks the shorter way round to the heading -0x4000 minus the platform's
    // rotation.
    const auto d = static_cast<std::int16_t>(-0x4000 - p->rot.y - e->rot.y);
    p->rot.y += static_cast<std::int32_t>(0.35f * static_cast<float>(d));
}

// The dark colony's box under the deck, carried by the light zone.
// The colony's own platform: its land, deck, lamp part and rails.
constexpr const char* kLcObject = "object_lc_laststep";
constexpr const char* kLcDeck = "draw_lc_laststep";
constexpr const char* kLcLamp = "draw_lc_laststep_lamp";
constexpr const char* kLcRail = "draw_lc_laststep_rail";
constexpr CollisionShape kLcDeckBox = {0, kShapeBox, 0x77, 0, 0, {0.0f, -6.0f, 0.0f}, 15.0f, 5.0f, 15.0f, 0, 0, 0, 0};
constexpr float kLcReleaseHeight = 3.0f;

// The light zone and the deck box under it follow the platform.
void LcChildrenFollow(Task* task, const EeStepWork* w) {
    const EntityData* e = task->entity;
    Task* zone = task->firstChild;
    if (!zone || !zone->entity) return;
    // The zone ignores the bob but the box follows it, since the box has to stay with the drawn
    // deck.
    zone->entity->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
    if (Task* box = zone->firstChild; box && box->entity) {
        box->entity->pos = {e->pos.x, e->pos.y + w->bob, e->pos.z};
        box->entity->rot.y = e->rot.y;
    }
}

// The final base's deck box: the platform's own collision child.
bool CcDeckTouched(Task* task) {
    // Relies on the box being the platform's first child; a missing box simply counts as not
    // touched.
    Task* box = task->firstChild;
    return box && box->entity && box->entity->colli && CollisionHitByPlayerTask(box) != nullptr;
}

void CcDeckFollow(Task* task, const EeStepWork* w) {
    const EntityData* e = task->entity;
    if (Task* box = task->firstChild; box && box->entity) {
        box->entity->pos = {e->pos.x, e->pos.y + w->bob, e->pos.z};
        box->entity->rot.y = e->rot.y;
    }
}

// Rail count 60 is where the offset's t reaches 2, so the sound falls on the moment the rails
// finish closing in.
constexpr int kCcRailSoundAt = 60;
constexpr int kCcRailSound = 0x0010;

bool LcDeckTouched(Task* task) {
    // The colony's box hangs one level deeper than the final base's: platform, light zone, box.
    Task* zone = task->firstChild;
    Task* box = zone ? zone->firstChild : nullptr;
    return box && box->entity && box->entity->colli && CollisionHitByPlayerTask(box) != nullptr;
}

void DrawModelAt(const char* name, float x, float y, float z) {
    const qzModel* m = CgModelOf(CgTemplate(name));
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    ModelDrawSorted(m);
    qzMtxPop();
}

void LampFog(std::uint8_t on) {
    FogOnFlag = on;
    // The flag is stored even while fog is suppressed; just the applying is held back.
    if (!FogSuppressed) qzFogApply();
}

// The platform with its land from the given object tree; false when it was
// clipped or has no work area.
bool LastStepSetup(Task* task, const char* object) {
    // Clipping comes before the allocation, so a clipped platform has no work to free.
    if (ClipObjectByPlacementRange(task)) return false;
    auto* w = static_cast<EeStepWork*>(MemCallocTagged(1, sizeof(EeStepWork), kFile, 162));
    if (!w) return false;
    task->work2 = w;
    task->exec = LastStepExec;
    task->display = LastStepDisplay;
    task->destructor = LastStepRelease;
    EntityData* e = task->entity;
    e->action = 0;
    // The work has to be filled from the object tree before its land is added.
    EeStepWorkInit(w, e, CgTemplate(object));
    EeLandAdd(task, &w->land, kEeLandPlatform);
    return true;
}

} // namespace

bool LastStepRuleHolds(const EntityData* e, const EeStepWork* w) {
    // The core counter, not the core task, is asked, so the rule outlasts the core while the
    // counter runs down.
    return IsLiftPlatform(e) ? (e->command & kEeLiftMoving) != 0 : w->core != 0;
}

void LastStepRailOffset(int rail, float* x, float* y) {
    // Count 15 gives y -2, count 45 gives x 5.375, and from 60 on both rails meet at x 0. As the
    // counter caps at 65, the first few frames of lowering show no movement.
    const float t = std::min(static_cast<float>(rail) / 30.0f, 2.0f);
    if (t <= 1.0f) {
        *x = 10.75f;
        *y = -4.0f + 4.0f * t;
    } else {
        *x = 10.75f - 10.75f * (t - 1.0f);
        *y = 0.0f;
    }
}

void LastStepExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EeStepWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    const bool standing = PlayerIsStandingOn(0, task) != 0;
    SePlayTimedAt(kHumSound, task, &e->pos.x, 1, 0, 120);
    // Climbs and falls by one a frame, so the full 50 frames of grace need a core that ran at
    // least 50 frames; one that ran 10 leaves 10.
    w->core = EngineCoreTask ? std::min(w->core + 1, kLastStepCoreCap) : std::max(w->core - 1, 0);
    if (e->command & kLastStepCarrying) {
        // Both conditions are needed to let go. The ride cap of 127 has to stay above the release
        // value of 120, or the player would never be freed.
        if (w->ride > kLastStepReleaseRide && !LastStepRuleHolds(e, w)) {
            e->command = static_cast<std::uint8_t>(e->command & ~kLastStepCarrying);
            PlayerSetPosition(0, e->pos.x, e->pos.y + 1.0f + w->bob, e->pos.z);
            PlayerSetCommand(0, kCommandStop, 0);
        } else {
            Hold(e, w);
        }
        // Runs in the release frame too; the rails begin to sink a frame later.
        w->rail = std::min(w->rail + 1, kLastStepRailCap);
    } else {
        w->rail = std::max(w->rail - 1, 0);
    }
    // Position and bob are saved before anything moves them, because EeStepFinish is given the
    // values from before the move.
    const qzVector before = e->pos;
    const float bobBefore = w->bob;
    const unsigned frame = FrameCounter;
    EeStepMoveByProfile(w, e, frame);
    EeStepLift(task, w, task->spare1.i, standing, kEeLastStepLiftStyle);
    // Read again because the release above may have cleared the bit this frame.
    const bool carrying = e->command & kLastStepCarrying;
    if (!standing && !carrying) {
        // Ride counts all time on board, also before the player is taken over, and restarts only
        // once the deck is empty and nobody is carried.
        w->ride = 0;
        task->spare1.i = std::min(task->spare1.i + 1, kEeLiftIdleCap);
    } else {
        // Entered on the first frame the rule holds with the player on deck, so the boarding sound
        // plays once per takeover. Holding starts with the next exec.
        if (!carrying && LastStepRuleHolds(e, w)) {
            e->command |= kLastStepCarrying;
            PlayerSetCommand(0, kCommandPlayMotion, 0);
            SePlay(kBoardSound, nullptr, 0, 127);
        }
        task->spare1.i = 0;
        w->ride = std::min(w->ride + 1, kLastStepRideCap);
    }
    EeStepFinish(task, w, before, bobBefore, frame, kLiveRadius);
}

void LastStepDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EeStepWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const std::uint32_t saved = qzControlFlags;
    // The 0x2400 bits are on for the deck and rails and are cleared on the way out, whatever they
    // were on entry; the other bits return as saved.
    qzControlFlags |= 0x2400;
    if (const qzModel* m = CgModelOf(CgTemplate("draw_ee_laststep"))) ModelDrawSorted(m);
    if (w->rail > 0) {
        float x, y;
        LastStepRailOffset(w->rail, &x, &y);
        // One model serves both sides. It is drawn inside the platform's matrix, so the rails turn
        // and bob with the deck.
        DrawModelAt("draw_ee_laststep_rail", -x, y, 0.0f);
        DrawModelAt("draw_ee_laststep_rail", x, y, 0.0f);
    }
    qzControlFlags = saved & ~0x2400u;
    qzMtxPop();
}

void LastStepRelease(Task* task) {
    if (EeStepWork* w = WorkOf(task)) {
        // The land lives inside the work, so it must be taken off before the memory is freed.
        EeLandRemove(task, &w->land);
        MemFreeTagged(w, kFile, 244);
    }
    task->work2 = nullptr;
}

void ObjectLastStep(Task* task) { LastStepSetup(task, "object_ee_laststep"); }

// --- The dark colony's riding platform ---

void LastStepRiderExec(Task* task, int style) {
    if (ClipObjectByPlacementRange(task)) return;
    EeStepWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    const bool finalBase = style == kLastStepFinalBase;
    bool standing = PlayerIsStandingOn(0, task) != 0 || (finalBase ? CcDeckTouched(task) : LcDeckTouched(task));
    // Boarding counts only while the lift is at rest. A player who climbs on during the travel is
    // not taken over, and a carried one does not count as a new boarding.
    if (e->command & (kEeLiftMoving | kLastStepCarrying)) standing = false;
    if (e->command & kLastStepCarrying) {
        // Ride is held to 64 while the lift moves, so it can pass 120 only through the jump to 127
        // below, made when the lift has stopped.
        if (w->ride > kLastStepReleaseRide) {
            e->command = static_cast<std::uint8_t>(e->command & ~kLastStepCarrying);
            const float y = e->pos.y + kLcReleaseHeight + w->bob;
            PlayerSetPosition(0, e->pos.x, y, e->pos.z);
            PlayerSetCommand(0, kCommandStop, 0);
            // Set again after the stop command, so the player ends at this point whatever the
            // command did to the position.
            PlayerSetPosition(0, e->pos.x, y, e->pos.z);
        } else {
            Hold(e, w);
        }
        // Tested before the increment and only while carrying, so it sounds once as the counter
        // passes 60 and stays quiet on the way down.
        if (finalBase && w->rail == kCcRailSoundAt) SePlay(kCcRailSound, nullptr, 0, 125);
        // From 1 to 29 the lift step below is skipped: the lift starts in the frame the rails are
        // at 0, pauses for 29 frames, then goes on from 30.
        w->rail = std::min(w->rail + 1, kLastStepRailCap);
    } else {
        w->rail = std::max(w->rail - 1, 0);
    }
    const qzVector before = e->pos;
    const float bobBefore = w->bob;
    const unsigned frame = FrameCounter;
    EeStepMoveByProfile(w, e, frame);
    // The lift waits while the rails are half raised.
    if (w->rail == 0 || w->rail >= kLcRailWait) EeStepLift(task, w, task->spare1.i, standing, kEeLastStepLiftStyle);
    if (e->command & kLastStepCarrying) {
        task->spare1.i = 0;
        w->ride = std::min(w->ride + 1, kLcRideCap);
        // Marks the ride as finished; the next exec sees 127 above 120 and lets go.
        if (!(e->command & kEeLiftMoving)) w->ride = kLastStepRideCap;
    } else {
        w->ride = 0;
        if (standing) {
            task->spare1.i = 0;
            // Standing means the lift was at rest when the frame began, so a moving bit found here
            // was set during this frame, and the player is taken over in the very frame the lift
            // starts.
            if (e->command & kEeLiftMoving) {
                e->command |= kLastStepCarrying;
                PlayerSetCommand(0, kCommandPlayMotion, 0);
            }
        } else {
            task->spare1.i = std::min(task->spare1.i + 1, kEeLiftIdleCap);
        }
    }
    // The children are moved after this call so that they copy the platform's final position for
    // the frame.
    EeStepFinish(task, w, before, bobBefore, frame, kLiveRadius);
    if (finalBase)
        CcDeckFollow(task, w);
    else
        LcChildrenFollow(task, w);
}

void LcLastStepExec(Task* task) { LastStepRiderExec(task, kLastStepColony); }

void LastStepCcStart(Task* task) {
    ObjectLastStep(task);
    // ObjectLastStep reports nothing, so the installed exec tells whether setup succeeded. The
    // caller may replace exec only after this check.
    if (task->exec != LastStepExec) return;
    if (Task* box = ComObjCreateCollisionChild(task, &kLcDeckBox, 1, 0); box && box->entity) {
        // The platform's rotation x carries the lift mark rather than a tilt, so the box gets x
        // and z cleared and later follows only y.
        box->entity->rot.x = 0;
        box->entity->rot.z = 0;
    }
}

void LcLastStepRailOffset(int rail, float* x, float* y) {
    // Same rise as the engine room's rails, but they stop short of the middle: count 45 gives x
    // 7.625, and 60 or more gives 4.5.
    const float t = std::min(static_cast<float>(rail) / 30.0f, 2.0f);
    if (t <= 1.0f) {
        *x = 10.75f;
        *y = -4.0f + 4.0f * t;
    } else {
        *x = 10.75f - 6.25f * (t - 1.0f);
        *y = 0.0f;
    }
}

// The deck and rails with their list, the lamp part with its own and
// without fog.
void LcLastStepDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EeStepWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage27LastStepTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    if (const qzModel* m = CgModelOf(CgTemplate(kLcDeck))) ModelDrawSorted(m);
    qzTexListSetCurrent(&Stage27LastStepLampTexList);
    LampFog(0);
    if (const qzModel* m = CgModelOf(CgTemplate(kLcLamp))) ModelDrawSorted(m);
    // Turns fog on outright instead of restoring an earlier state; the rails after it need fog and
    // the platform's own texture list back.
    LampFog(1);
    qzTexListSetCurrent(&Stage27LastStepTexList);
    if (w->rail > 0) {
        float x, y;
        LcLastStepRailOffset(w->rail, &x, &y);
        DrawModelAt(kLcRail, -x, y, 0.0f);
        DrawModelAt(kLcRail, x, y, 0.0f);
    }
    qzControlFlags = saved & ~0x2400u;
    qzMtxPop();
}

void ObjectLcLastStep(Task* task) {
    // A failed setup must stop here, before the colony's exec and display are installed over the
    // shared ones.
    if (!LastStepSetup(task, kLcObject)) return;
    task->exec = LcLastStepExec;
    task->display = LcLastStepDisplay;
    LightZoneCreate(task);
    if (Task* zone = task->firstChild) {
        const EntityData* e = task->entity;
        if (zone->entity) zone->entity->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
        // The box is made under the zone, not the platform, because the touch test and the follow
        // step look for it there.
        if (Task* box = ComObjCreateCollisionChild(zone, &kLcDeckBox, 1, 0); box && box->entity) {
            box->entity->rot.x = 0;
            box->entity->rot.z = 0;
        }
    }
}
