// The final boss's camera and body tasks: the boss camera's views, the weak
// point, the feet, the neck's swing sound, the updraft and the back platform.
#include "src/BossLast1/bl1_camera.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossLast1/boss_l1.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/player/camera_calls.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kFile = "bl1_camera";

// Where a view anchors: an index into LastBoss1Nodes and an offset added to that node in world
// axes.
struct ViewRow {
    int node; // -1 the arena centre
    qzVector offset;
};
// Views name these rows by index. Rows 0 and 3 both give the arena centre, and rows 1, 2 and 5
// stand 40 above their nodes.
constexpr ViewRow kViewRows[6] = {
    {-1, {0, 0, 0}}, {0, {0, 40, 0}}, {1, {0, 40, 0}}, {-1, {0, 0, 0}}, {2, {0, 0, 0}}, {5, {0, 40, 0}},
};
// The target's y is replaced by viewHeight, whatever the anchor gives.
constexpr std::uint8_t kHoldHeight = 0x1;
// The target is taken from the anchor again on each run; without it x and z stay where they were
// last put.
constexpr std::uint8_t kFollow = 0x4;
// Changes how the next follow step places the target, which then clears the bit; a view that wants
// it to last must set it on each run.
constexpr std::uint8_t kPushOnce = 0x8;

// The one live updraft. It is set on creation and cleared by the task's own destructor, and it
// stops a second from being made.
Task* g_updraft = nullptr;

const EntityData* P() { return PlayerEntities[0]; }

// The node comes from the row but the offset from the work, so whoever changes anchorRow must copy
// that row's offset too.
qzVector AnchorOf(const BL1CameraWork& w) {
    const ViewRow& row = kViewRows[w.anchorRow];
    const qzVector base = row.node < 0 ? qzVector{0.0f, 0.0f, 0.0f} : LastBoss1Nodes[row.node];
    return {base.x + w.offset.x, base.y + w.offset.y, base.z + w.offset.z};
}

// A row of -1 keeps the present anchor and a negative height keeps the present viewHeight. Flags
// are only added here, so a view that must lose one has to clear it by itself.
void SetView(BL1CameraWork& w, int view, int row, std::uint8_t flagsOn, float height) {
    w.view = static_cast<std::uint8_t>(view);
    if (row >= 0) {
        w.anchorRow = row;
        w.offset = kViewRows[row].offset;
    }
    w.flags |= flagsOn;
    if (height >= 0.0f) w.viewHeight = height;
    CameraSetAdjust(0, CameraGetTopLevel(0), 9);
}

// The camera motions of the intro, the orb attack and the defeat.
void MotionView(BL1CameraWork& w, int view, const char* symbol) {
    w.view = static_cast<std::uint8_t>(view);
    w.anchorRow = 3;
    w.offset = kViewRows[3].offset;
    // With both bits off, CameraExec leaves the target at the arena centre set below while the
    // motion plays.
    w.flags &= static_cast<std::uint8_t>(~(kHoldHeight | kFollow));
    w.target = AnchorOf(w);
    // If the symbol is not found the view and target have still changed; only the camera motion is
    // left out.
    if (auto* motion = static_cast<const qzMotion*>(StageSymbol(symbol))) {
        CameraMotionRecord r{};
        r.step = 1.0f;
        r.motion = motion;
        r.flags = 1;
        CameraSetMotion(0, &r);
    }
}

// Runs in three steps: a change of boss mode picks a view, the view in force may then switch on
// the player's height or a timer, and last the flags turn the anchor into the target that the
// boss-point camera reads.
void CameraExec(Task* task) {
    BL1CameraWork* w = BL1CameraWorkOf(task);
    const EntityData* p = P();
    if (!w || !p) return;
    const int mode = LastBoss1Mode();
    // Entering or leaving Pause picks no view. lastMode is still updated at the end, so a mode
    // entered out of Pause keeps the view that was in force.
    if (mode != w->lastMode && mode != kBL1Pause && w->lastMode != kBL1Pause) {
        // The intro's camera motion must be ended here. The near view is a fallback for modes to
        // which the switch below gives no view.
        if (w->lastMode == kBL1Intro) {
            CameraMotionEnd(0);
            SetView(*w, kBL1ViewNear, 1, kHoldHeight | kFollow, 20.0f);
        }
        // Puts back the goals that BL1CameraOrbFollowView changed for the orb attack.
        if (w->lastMode == kBL1Orbs) BL1BossPointParams(15.0f, 40.0f, 0.4f);
        const int view = BL1CameraViewForMode(mode, BL1AngleDiffAbs(p->pos, LastBoss1Nodes[5]));
        switch (view) {
        case kBL1ViewIntro: MotionView(*w, view, "camera_bosslast1_intro"); break;
        case kBL1ViewNear: SetView(*w, view, 1, kHoldHeight | kFollow, 20.0f); break;
        case kBL1ViewFar: SetView(*w, view, 2, kHoldHeight | kFollow, 20.0f); break;
        case kBL1ViewEnergy: SetView(*w, view, 1, kHoldHeight | kFollow, 20.0f); break;
        case kBL1ViewGlide: SetView(*w, view, 5, kHoldHeight | kFollow, 20.0f); break;
        // Only the view and timer change, so the old anchor holds while the boss reels. The second
        // switch runs in this same call and already takes the count to 29.
        case kBL1ViewHurt:
            w->view = kBL1ViewHurt;
            w->hurtTimer = 30;
            break;
        case kBL1ViewDefeat: MotionView(*w, view, "camera_bosslast1_defeat"); break;
        default: break;
        }
    }
    const bool kind7 = LastBoss1AttackKind() == 7;
    switch (w->view) {
    case kBL1ViewOrbLow:
        // Up at 130 but down only under 110: the gap of 20 keeps a player hovering at one height
        // from flipping the view each frame. The follow bit is not added.
        if (!kind7 && p->pos.y > 130.0f) SetView(*w, kBL1ViewOrbHigh, 4, kHoldHeight, 130.0f);
        break;
    case kBL1ViewOrbHigh:
        if (p->pos.y < 110.0f) {
            if (kind7) w->flags |= kPushOnce;
            else SetView(*w, kBL1ViewOrbLow, -1, kHoldHeight, 20.0f);
        }
        break;
    case kBL1ViewGlide:
        // The same kind of gap: up over 60, back under 50, while action 71 forces the high view at
        // any height.
        if (p->action == 71 || p->pos.y > 60.0f) SetView(*w, kBL1ViewGlideHigh, 4, kHoldHeight | kFollow, 160.0f);
        break;
    case kBL1ViewGlideHigh:
        // Set again on each run because the follow step below clears it.
        w->flags |= kPushOnce;
        if (p->action != 71 && p->pos.y < 50.0f) SetView(*w, kBL1ViewGlide, 5, kHoldHeight | kFollow, 20.0f);
        break;
    case kBL1ViewHurt:
        // The test for zero comes first so the timer cannot wrap below zero.
        if (w->hurtTimer && --w->hurtTimer == 0) {
            w->anchorRow = 1;
            w->offset = kViewRows[1].offset;
            // Dropping the held height lets the target's y follow node 0 plus 40, where the usual
            // near view fixes it at 20.
            w->flags = static_cast<std::uint8_t>((w->flags & ~kHoldHeight) | kFollow);
            w->view = kBL1ViewNear;
        }
        break;
    default: break;
    }
    if (w->flags & kFollow) {
        const qzVector a = AnchorOf(*w);
        if (w->flags & kPushOnce) {
            const float dx = a.x - p->pos.x, dz = a.z - p->pos.z;
            // With the player less than 30 from the anchor across the ground, x and z keep the
            // last run's target.
            if (std::sqrt(dx * dx + dz * dz) >= 30.0f) w->target = {a.x + dx * 30.0f, a.y, a.z + dz * 30.0f};
            w->flags &= static_cast<std::uint8_t>(~kPushOnce);
        } else {
            w->target = a;
        }
    }
    // This has to come after the follow step, which writes the anchor's own y.
    if (w->flags & kHoldHeight) w->target.y = w->viewHeight;
    w->lastMode = static_cast<std::uint8_t>(mode);
}

void CameraDestroy(Task* task) {
    if (task->work4) GAME_FREE(task->work4, kFile);
    task->work4 = nullptr;
}

// --- Weak point ---

void WeakPointExec(Task* task) {
    // A stopped clock also skips the listing at the end, so the shape is not entered for collision
    // on that frame.
    if (ClockStopped) return;
    EntityData* e = task->entity;
    CollisionShape* s = e->colli && e->colli->shapes ? &e->colli->shapes[0] : nullptr;
    // Mode 0 is the open weak point and mode 1 the struck one. The entity's rotation and scale
    // serve as counters here: rot.x is the pulse angle, scale.x its sine and scale.z the ring's
    // motion frame.
    if (e->mode == 0) {
        // Damage that does not come from the player leaves the point open and only clears flag
        // 0x4.
        if (CollisionWasDamaged(task) && CollisionHitByPlayerTask(task)) {
            // Defence 3 closes the shape as soon as the hit counts, so the point is not left at
            // its open level while struck.
            if (s) s->damage = static_cast<std::uint8_t>((s->damage & ~0x3u & ~0xCu) | 0xC);
            e->mode = 1;
        } else {
            e->flags &= static_cast<std::uint16_t>(~0x4u);
        }
        // Runs after the hit test on purpose: on the frame of a hit the mode is already 1, so the
        // attack level drops to 0 at once. Attack kind 7 also keeps it at 0.
        if (s) s->damage = static_cast<std::uint8_t>((s->damage & ~0x3u) | (e->mode == 0 && LastBoss1AttackKind() != 7 ? 1 : 0));
        // A full turn of 0x10000 at 0x200 a frame makes one pulse last 128 frames.
        e->rot.x += 0x200;
    } else {
        const int mode = LastBoss1Mode();
        // The boss must have reached Hurt or Defeat by the next run after the hit; in any other
        // mode the point opens again with attack 1 and defence 0.
        if (mode != kBL1Hurt && mode != kBL1Defeat) {
            if (s) s->damage = static_cast<std::uint8_t>((s->damage & ~0xFu) | 0x1);
            e->flags &= static_cast<std::uint16_t>(~0x4u);
            e->mode = 0;
        }
        // The angle moves on only until the sine falls to -0.2 or lower, so the glow comes to rest
        // dim instead of pulsing on.
        if (qzSinAng(e->rot.x) > -0.2f) e->rot.x += 0x200;
        // Four frames in five spawn a burst, up to 30 to either side in x and z and from 5 below
        // to 10 above the point.
        if (StageFrameCounter % 5 != 0) {
            using platform::crt::Rand01;
            const qzVector at = {e->pos.x + 30.0f - 60.0f * Rand01(), e->pos.y + 10.0f - 15.0f * Rand01(),
                                 e->pos.z + 30.0f - 60.0f * Rand01()};
            const qzVector v = {0.0f, 0.2f, 0.0f};
            EffSpawnBomb(&at, &v, 8.0f);
        }
    }
    e->scale.x = qzSinAng(e->rot.x);
    // Set after the bursts, which therefore use the position of the run before.
    e->pos = LastBoss1Nodes[2];
    e->scale.z += 2.0f;
    // 6 itself is kept and 8 wraps to 2, so from 2 the frames go 2, 4, 6, 2.
    if (e->scale.z > 6.0f) e->scale.z -= 6.0f;
    CollisionListAdd(task);
}

// The glow model lit by its pulse, then the ring tree at its frame, turned
// with the boss. No light slot of its own is given here: it takes the boss's (8).
void WeakPointDisplay(Task* task) {
    const EntityData* e = task->entity;
    const float pulse = e->scale.x;
    const auto* glow = static_cast<const qzObject*>(StageSymbol("object_bosslast1_glow"));
    const auto* ring = static_cast<const qzObject*>(StageSymbol("object_bosslast1_ring"));
    // Nothing has been changed yet, so a failed push can leave at once without a pop.
    if (!qzMtxPush()) return;
    LastBossColourAddScope add(pulse, pulse, pulse, pulse);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast1"))) qzTexListSetCurrent(list);
    ApplyLight(8);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - 11.0f, e->pos.z);
    if (LastBoss1Task && LastBoss1Task->entity) qzMtxRotYOrTop(nullptr, LastBoss1Task->entity->rot.y);
    if (glow) qzObjectDraw(glow);
    if (ring) {
        // The motion and frame must be set before the tree is drawn; scale.z is the frame counted
        // in WeakPointExec.
        qzMotionContextSet(static_cast<const qzMotion*>(StageSymbol("motion_bosslast1_ring")), e->scale.z);
        qzObjectTreeDraw(ring);
    }
    // Light slot 8 was chosen for this model alone, so the slot in use goes back for whatever is
    // drawn next.
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

// --- Feet, swing ---

void FootExec(Task* task) {
    // Follows one node and marks the moment it touches down. Flag 0x1 means the foot is down, so
    // the splash, sounds and vibration come once a step.
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    e->pos = LastBoss1Nodes[e->index];
    // scale.y is no size here but the height offset given at creation.
    e->pos.y += e->scale.y;
    if (!(e->flags & 0x1) && e->pos.y < 1.0f) {
        if (StageSplashHook) StageSplashHook(&e->pos, 0, 5.8f, 1.2f);
        SePlayAt(4, &e->pos.x, task, 0, 25);
        SePlayAt(5, &e->pos.x, task, 0, 30);
        if (const EntityData* p = P()) {
            const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
            const float d = std::sqrt(dx * dx + dz * dz);
            // Distance is measured across the ground only: under 150 asks for the stronger
            // vibration, under 250 the weaker, and beyond that none.
            if (d < 150.0f) VibrationStart(0, 3, 10, 1);
            else if (d < 250.0f) VibrationStart(0, 1, 10, 1);
        }
        e->flags |= 0x1;
    } else if ((e->flags & 0x1) && e->pos.y > 4.0f) {
        e->flags &= static_cast<std::uint16_t>(~0x1u);
    }
}

// Plays one sound for two movements of node 23 against node 1: a sideways swing across the line
// and a drop from high up. Flag 0x1 keeps the side of the last run, 0x100 arms the swing and 0x200
// the drop.
void SwingExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    e->pos = LastBoss1Nodes[23];
    const std::int32_t d = BL1AngleDiff(LastBoss1Nodes[1], LastBoss1Nodes[23]);
    const bool negative = d < 0;
    if (negative != ((e->flags & 0x1) != 0)) e->flags |= 0x100;
    e->flags = static_cast<std::uint16_t>((e->flags & ~0x1u) | (negative ? 0x1 : 0));
    // A change of side only arms the sound; it waits until the angle is more than 512 units, about
    // 2.8 degrees, past the line. Jitter around zero therefore stays silent.
    if ((e->flags & 0x100) && std::abs(d) > 512) {
        SePlayAt(6, &e->pos.x, task, 0, 60);
        e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    const float rise = LastBoss1Nodes[23].y - LastBoss1Nodes[1].y;
    // The drop is armed above 100 and sounds once below 5, so a fall from 120 to 50 is silent
    // until it goes on down.
    if (rise > 100.0f) e->flags |= 0x200;
    else if ((e->flags & 0x200) && rise < 5.0f) {
        SePlayAt(6, &e->pos.x, task, 0, 60);
        e->flags &= static_cast<std::uint16_t>(~0x200u);
    }
}

// --- Updraft and back platform ---

void CollisionChildExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    CollisionListAdd(task);
}

// Modes: 0 the column rises, 1 it stands at full height, 2 it is deleted, 3 it lifts for a counted
// time, 4 it stays without lifting. The second half pushes player 1 according to the mode.
void UpdraftExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    const int mode = LastBoss1Mode();
    const bool inAttack = mode == kBL1Orbs || mode == kBL1Pause;
    switch (e->mode) {
    case 0:
        // At 2 a frame, a column starting at 0 needs 75 runs to reach 150.
        e->pos.y += 2.0f;
        if (e->pos.y >= 150.0f) {
            e->pos.y = 150.0f;
            e->mode = 1;
        }
        // Tested after the height, so the end of the attack wins even on the frame that reaches
        // the top.
        if (!inAttack) e->mode = 2;
        break;
    case 1:
        if (!inAttack) e->mode = 2;
        break;
    // The task deletes itself through its next exec call; returning here keeps it from pushing the
    // player meanwhile.
    case 2: task->exec = TaskDelete; return;
    case 3:
        // In mode 4 the task lives on and still fills g_updraft, so no new updraft can be made
        // until BL1UpdraftFinish sends it to mode 2.
        if (e->counter && --e->counter == 0) e->mode = 4;
        break;
    default: break;
    }
    const EntityData* p = P();
    const PlayerWork* pw = PlayerWorks[0];
    if (!p || !pw) return;
    const float r = BL1CentreDistance(p->pos);
    if ((p->flags & 0x2000) || r < 40.0f || (p->action == 57 && pw->motion.currentEntry == 202)) return;
    // Only a player who is not moving upward gets the strong push, so it does not pile up frame
    // after frame.
    if (e->mode == 0 && pw->speed.y <= 0.0f) {
        const qzVector f = {0.0f, 4.0f, 0.0f};
        PlayerSetForce(0, &f);
    } else if (e->mode == 1 && p->pos.y < e->pos.y && pw->speed.y <= 1.0f) {
        VibrationStart(0, 1, 3, 1);
        const qzVector f = {0.0f, 0.22f, 0.0f};
        PlayerSetForce(0, &f);
    } else if (e->mode == 3 && e->counter > 10) {
        const qzVector f = {0.0f, 0.65f, 0.0f};
        PlayerSetForce(0, &f);
    }
}

void UpdraftDestroy(Task* task) {
    // The test keeps the end of some other task from clearing a live updraft's pointer.
    if (g_updraft == task) g_updraft = nullptr;
}

} // namespace

BL1CameraWork* BL1CameraWorkOf(Task* camera) {
    return camera ? static_cast<BL1CameraWork*>(camera->work4) : nullptr;
}

// Pure choice of view, with the player's angle from the boss's front given as an absolute value.
// Exactly a quarter turn, 0x4000, still counts as near. Modes not listed give kBL1ViewNone, which
// makes CameraExec keep the present view.
int BL1CameraViewForMode(int mode, std::int32_t playerFromFrontAbs) {
    switch (mode) {
    case 0: return kBL1ViewNone;
    case kBL1Intro: return kBL1ViewIntro;
    case kBL1Walk: return playerFromFrontAbs > 0x4000 ? kBL1ViewFar : kBL1ViewNear;
    case kBL1Energy: return kBL1ViewEnergy;
    case kBL1Glide: return kBL1ViewGlide;
    case kBL1Hurt: return kBL1ViewHurt;
    case kBL1Defeat: return kBL1ViewDefeat;
    default: return kBL1ViewNone;
    }
}

Task* BL1CameraCreate(Task* boss) {
    Task* task = TaskCreateChild(kTaskEntity, CameraExec, boss);
    if (!task) return nullptr;
    auto* w = static_cast<BL1CameraWork*>(GAME_ALLOC(sizeof(BL1CameraWork), kFile));
    if (!w) {
        // A task without its work cannot run, so it is handed to TaskDelete and the caller gets
        // null.
        task->exec = TaskDelete;
        return nullptr;
    }
    // Zeroing also sets lastMode to 0, so the first mode other than 0 or Pause counts as a change
    // and picks its view.
    std::memset(w, 0, sizeof *w);
    w->viewHeight = 40.0f;
    task->work4 = w;
    task->destructor = CameraDestroy;
    BL1BossPointParams(15.0f, 40.0f, 0.4f);
    // The boss-point camera keeps this address and reads it on each run, so the work must stay
    // allocated and in place for as long as that task runs.
    BL1BossPointCreate(task, &w->target);
    return task;
}

// --- The boss-point camera ---

namespace {

// The one boss-point task. The camera function gets no task argument and finds the camera's
// position through this.
Task* g_bossPoint = nullptr;
qzVector g_bossPointGoals = {15.0f, 40.0f, 0.4f}; // height, back distance, look factor
// The target point while player 1 last touched the ground.
qzVector g_groundedTarget = {};

const CollisionShape kBossPointShape = {0, kShapeSphere, 0, 0x0C, 0x10, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f,
                                        0, 0, 0, 0};

// The USER level of camera 0 that the task set up (null before).
CameraLevel* g_bossPointLevel = nullptr;

void BossPointDestroy(Task* task) {
    // Both pointers go together; with them null, the camera function leaves the working view
    // alone.
    if (g_bossPoint != task) return;
    g_bossPoint = nullptr;
    g_bossPointLevel = nullptr;
}

// The camera function of the USER level: the camera at the task's point,
// looking at the level's look point; the working view's form and roll 0, its
// collision and automatic words from the record's two bytes.
void BossPointCameraFunc(CameraWork*, CameraLevel* level) {
    if (!g_bossPoint || !g_bossPoint->entity) return;
    // Position and look point were worked out by BossPointExec; this only copies them.
    const BL1BossPointLevel* w = LevelWork<BL1BossPointLevel>(level);
    CameraWorking.position = g_bossPoint->entity->pos;
    CameraWorking.target = w->look;
    CameraWorking.form = 0;
    CameraWorking.angles.z = 0;
    CameraWorking.collision = w->record.collision;
    CameraWorking.autoFlag = w->record.autoFlag;
}

// A level of camera 0 in the init mode gives way; the current level becomes
// the USER level with the record, a full look-in count and the blend-in; the
// camera starts where camera 0 stands.
void BossPointSetup(Task* task, const qzVector* target) {
    if (CameraGetLevelMode(0, CameraGetTopLevel(0)) == kCamInit) CameraReleaseLevel(0, CameraGetTopLevel(0));
    // The top level may be negative when there is none, and the user function needs a level from 0
    // up.
    const int top = std::max(CameraGetTopLevel(0), 0);
    CameraLevel* level = CameraSetUserFunc(0, top, BossPointCameraFunc);
    // On failure g_bossPointLevel stays null, and BossPointExec then returns at once.
    if (!level) return;
    CameraSetAdjust(0, top, 10);
    BL1BossPointLevel* w = LevelWork<BL1BossPointLevel>(level);
    w->record = {target, 40.0f, 15.0f, 10, 1, 0, 0.4f, 30.0f};
    // 30 is the full count, so the look point starts at its whole share of the way to the target.
    w->lookIn = 30;
    w->blend = kBL1BossPointBlend;
    g_bossPointLevel = level;
    // The blend needs the old viewpoint, and starting here avoids a jump before the first step.
    task->entity->pos = CameraWorks[0].view.position;
}

void BossPointExec(Task* task) {
    if (TimeStopMask) return;
    CameraLevel* level = g_bossPointLevel;
    const EntityData* p = P();
    // If another camera function has taken the level over, its work is no longer this record and
    // must not be touched.
    if (!level || level->function != BossPointCameraFunc || !p) return;
    BL1BossPointLevel* w = LevelWork<BL1BossPointLevel>(level);
    if (!w->record.target) return;
    const qzVector a = *w->record.target;
    qzVector q = BL1BossPointStep(*w, g_bossPointGoals, p->pos, a, CameraWorks[0].view.position);
    // Keep the camera above the ground one unit ahead of player 1.
    const qzVector facing = CameraAnglesToVec(0, 0x4000 - p->rot.y);
    // A line from 10 above to 10 below the player's y, one unit ahead.
    CameraSweepQuery probe{};
    probe.start = {p->pos.x + facing.x, p->pos.y + 10.0f, p->pos.z + facing.z};
    probe.end = {p->pos.x + facing.x, p->pos.y - 10.0f, p->pos.z + facing.z};
    probe.mask = 0x2002;
    probe.radius = 0.0f;
    if (CameraLineSweep(&probe)) {
        // The floor is the hit point plus the player's head height. It only ever raises the
        // camera.
        const float floor = probe.resolved.y + (PlayerWorks[0] ? PlayerWorks[0]->physics.headHeight : 0.0f);
        q.y = std::max(q.y, floor);
    }
    // The look point: at once in the low modes, else a fifth of the way.
    if (level->mode >= 11) {
        const qzVector& from = CameraWorks[0].view.target;
        // A look point heading from 0 to 10 gets to 2 on this run. The step stored its lookOffset
        // earlier, so that offset stays unsmoothed.
        w->look = {from.x + (w->look.x - from.x) * 0.2f, from.y + (w->look.y - from.y) * 0.2f,
                   from.z + (w->look.z - from.z) * 0.2f};
    }
    task->entity->pos = q;
    if (p->flags & 0x3) g_groundedTarget = a;
    CollisionListAdd(task);
}

} // namespace

// Sets goals only; BL1BossPointStep eases the record towards them, so a change during play does
// not jerk the view.
void BL1BossPointParams(float height, float back, float look) { g_bossPointGoals = {height, back, look}; }

Task* BL1BossPointTask() { return g_bossPoint; }

Task* BL1BossPointCreate(Task* parent, const qzVector* target) {
    // Only one may exist: a second call returns null and leaves the first with its own target.
    if (g_bossPoint) return nullptr;
    Task* task = parent ? TaskCreateChild(kTaskEntity, BossPointExec, parent) : nullptr;
    if (!task) return nullptr;
    task->name = "BL2BossPointCameraExec";
    task->destructor = BossPointDestroy;
    CollisionInit(task, &kBossPointShape, 1, 5);
    // Has to be set before the setup hands over the camera function, which does nothing without
    // it.
    g_bossPoint = task;
    BossPointSetup(task, target);
    return task;
}

// One frame of the camera: p is the player, a the anchor, v the present camera position. It
// returns the new position and leaves the look point in w.look.
qzVector BL1BossPointStep(BL1BossPointLevel& w, const qzVector& goals, const qzVector& p, const qzVector& a,
                          const qzVector& v) {
    BL1BossPointRecord& r = w.record;
    // Each value covers a tenth of what is left: a height of 20 heading for 15 goes to 19.5, then
    // 19.05.
    r.height += (goals.x - r.height) * 0.1f;
    r.back += (goals.y - r.back) * 0.1f;
    r.look += (goals.z - r.look) * 0.1f;
    qzVector u = {p.x - a.x, p.y - a.y, p.z - a.z};
    const float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // With the player exactly on the anchor the direction stays zero, which avoids a division by
    // zero and puts the camera straight over the player.
    if (length > 0.0f) u = {u.x / length, u.y / length, u.z / length};
    // The camera stands beyond the player as seen from the anchor. With the anchor at the origin,
    // the player at x 100, back 40 and height 15, it goes to x 140, y 15.
    qzVector q = {p.x + r.back * u.x, p.y + r.back * u.y, p.z + r.back * u.z};
    if (!w.overrideHeight) q.y += r.height;
    w.offset = {q.x - p.x, q.y - p.y, q.z - p.z};
    if (w.blend > 0) {
        // Counting down first makes the last blended frame use t = 0, which is the wanted position
        // itself.
        --w.blend;
        const float t = static_cast<float>(w.blend) / static_cast<float>(kBL1BossPointBlend);
        q = {q.x + (v.x - q.x) * t, q.y + (v.y - q.y) * t, q.z + (v.z - q.z) * t};
    }
    // Close to the anchor the direction swings wildly, so the look point keeps its last offset
    // from the player.
    if (length < 20.0f) {
        w.look = {p.x + w.lookOffset.x, p.y + w.lookOffset.y, p.z + w.lookOffset.z};
    } else {
        const float k = static_cast<float>(w.lookIn);
        // At the full count of 30 and a look factor of 0.4, the camera looks 0.4 of the way from
        // player to anchor. At 15 the share is 0.2 and half of lookHeight is added; at 0 it looks
        // lookHeight above the player.
        const float f = k * r.look / 30.0f;
        w.look = {p.x + (a.x - p.x) * f, p.y + (a.y - p.y) * f, p.z + (a.z - p.z) * f};
        w.look.y += (1.0f - k / 30.0f) * r.lookHeight;
        w.lookOffset = {w.look.x - p.x, w.look.y - p.y, w.look.z - p.z};
    }
    // hold brings the count down to 0 and its release back up to 30, one a frame. The change shows
    // in the look point of the next call.
    if (w.hold) {
        if (w.lookIn > 0) --w.lookIn;
    } else if (w.lookIn < 30) {
        ++w.lookIn;
    }
    return q;
}

void BL1CameraSideView(Task* camera, bool far) {
    if (BL1CameraWork* w = BL1CameraWorkOf(camera))
        SetView(*w, far ? kBL1ViewFar : kBL1ViewNear, far ? 2 : 1, kHoldHeight | kFollow, 20.0f);
}

void BL1CameraOrbView(Task* camera) {
    if (BL1CameraWork* w = BL1CameraWorkOf(camera)) MotionView(*w, kBL1ViewOrbStart, "camera_bosslast1_orbs");
}

void BL1CameraOrbFollowView(Task* camera, int kind) {
    BL1CameraWork* w = BL1CameraWorkOf(camera);
    if (!w) return;
    // The orb motion must end before the follow view takes over.
    CameraMotionEnd(0);
    BL1BossPointParams(20.0f, 40.0f, 0.5f);
    // Kind 7 looks from node 2 at a held height of 150. Other kinds keep the anchor and do not add
    // the follow bit, so after the orb motion x and z stay at the arena centre.
    if (kind == 7) SetView(*w, kBL1ViewOrbLow, 4, kHoldHeight | kFollow | kPushOnce, 150.0f);
    else SetView(*w, kBL1ViewOrbLow, -1, kHoldHeight, 20.0f);
}

Task* BL1WeakPointCreate(Task* boss) {
    Task* task = TaskCreateChild(kTaskEntity, WeakPointExec, boss);
    if (!task) return nullptr;
    task->display = WeakPointDisplay;
    task->entity->pos = LastBoss1Nodes[2];
    CollisionShape s{};
    s.kind = 0;
    s.a = 25.0f;
    s.centre = {0.0f, -10.0f, 0.0f};
    // Attack 1 and defence 0 in the low four bits, the same open level that WeakPointExec
    // restores.
    s.damage = 0x21;
    s.flags = 0x8400;
    CollisionInit(task, &s, 1, 3);
    CollisionSetRadius(task, 200.0f);
    return task;
}

Task* BL1FootCreate(Task* boss, int node, float offset) {
    Task* task = TaskCreateChild(kTaskEntity, FootExec, boss);
    if (!task) return nullptr;
    // FootExec reads the node back from index, so it must fit a byte.
    task->entity->index = static_cast<std::uint8_t>(node);
    task->entity->scale.y = offset;
    return task;
}

Task* BL1SwingCreate(Task* boss) { return TaskCreateChild(kTaskEntity, SwingExec, boss); }

Task* BL1BackPlatformCreate(Task* boss) {
    Task* task = TaskCreateChild(kTaskEntity, CollisionChildExec, boss);
    if (!task) return nullptr;
    // Just under the 150 at which the updraft stops rising.
    task->entity->pos = {0.0f, 147.0f, 0.0f};
    CollisionShape s{};
    s.kind = 1;
    s.a = 65.0f;
    s.b = 8.0f;
    s.c = 65.0f;
    s.damage = 0xEC;
    s.flags = 0x100400;
    CollisionInit(task, &s, 1, 4);
    if (task->entity->colli) task->entity->colli->flags &= static_cast<std::uint16_t>(~kColliProximity);
    CollisionSetRadius(task, 200.0f);
    return task;
}

Task* BL1UpdraftCreate(Task* boss) {
    // A caller gets null while an updraft exists, even one that has stopped lifting in mode 4.
    if (g_updraft) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, UpdraftExec, boss);
    if (!task) return nullptr;
    task->destructor = UpdraftDestroy;
    g_updraft = task;
    return task;
}

// A positive timer gives a last timed lift in mode 3, and zero or less deletes the updraft on its
// next run. The timer is kept in 16 bits, so it must not pass 65535.
void BL1UpdraftFinish(int timer) {
    if (!g_updraft) return;
    if (timer > 0) {
        g_updraft->entity->counter = static_cast<std::uint16_t>(timer);
        g_updraft->entity->mode = 3;
    } else {
        g_updraft->entity->mode = 2;
    }
}

Task* BL1UpdraftTask() { return g_updraft; }

// Moves one orb by a frame. state and level are the updraft's mode and height, while speed and
// counter belong to the orb and must be kept between calls.
float BL1UpdraftBobStep(int state, float level, float y, float& speed, int& counter, float r1, float r2) {
    // While the column rises, an orb it has overtaken is set just above the top.
    if (state == 0 && y < level) y = level + r1;
    if (state < 3) {
        // The random factor, from 0.99 to 1, slows orbs unevenly so that they drift out of step.
        if (speed > 0.05f) speed *= 0.99f + 0.01f * r2;
        if (counter > 0) {
            --counter;
        } else if (y < level) {
            // The kick grows with the depth: 2 below gives 0.8, and anything over 4 below gives
            // 1.8.
            const float e = level - y > 4.0f ? 1.8f : (level - y) * 0.4f;
            speed += std::clamp(e, 0.005f, 1.8f);
            // Three calls count down before the next kick, so one comes at most every fourth call.
            counter = 3;
        }
        // The cap comes before the steady pull of 0.01, so speed never leaves here above 1.99.
        speed = std::min(speed, 2.0f) - 0.01f;
    } else {
        // Once the updraft is ending the orb no longer bobs but speeds upward.
        speed += 0.05f;
    }
    return y + speed;
}

bool BL1UpdraftBob(qzVector& orb, float& speed, int& counter) {
    if (!g_updraft || !g_updraft->entity) return false;
    using platform::crt::Rand01;
    // Drawn in two statements because the order in which call arguments are evaluated is not
    // fixed. Both are drawn even when the step uses neither.
    const float r1 = Rand01();
    const float r2 = Rand01();
    orb.y = BL1UpdraftBobStep(g_updraft->entity->mode, g_updraft->entity->pos.y, orb.y, speed, counter, r1, r2);
    return true;
}
