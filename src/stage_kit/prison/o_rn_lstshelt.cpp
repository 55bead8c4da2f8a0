// Stage 11's alarm shutters "LSHELTV" (the panel moves up and down) and
// "LSHELTH" (it slides sideways): a player who comes near trips the alarm,
// every shutter loaded then drops to half, waits and closes, and the first
// vertical one to trip takes player 1's view for a short camera shot. A
// closed shutter bursts when a guided rocket of its key arrives; the rocket
// finds it through the key link table.
#include "src/stage_kit/prison/stg11_objects.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/o_container.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

// Moves each shutter's panel through modes kept in the entity: 0 waits open, 1 drops to half and
// holds, 2 closes, 3 is shut and 4 is burst. Create picks the starting mode from the placement's
// saved byte, AlarmShutterExec changes the panel offset from 50 through 25 to 0 and moves the
// matching collision box, and the destructor saves the mode again. This shared flag lets one
// tripped shutter start the others that are still waiting. The link pointer in the work block is
// the way a rocket's arrival reaches a shutter.
std::uint8_t AlarmShutterAlarm;
// The shutter that claimed the camera shot. It stays set after the shot ends, until that shutter
// is destroyed, so the shot does not repeat in the meantime.
Task* AlarmShutterShotOwner;

namespace {

constexpr const char* kSource = "o_rn_lstshelt";
constexpr int kShotFrames = 160;

constexpr CollisionShape Box(qzVector c, float a, float b, float cc) {
    CollisionShape s{};
    s.attribute = 0xC;
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = kShapeNoLockOn;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    return s;
}
// Box 1 is the panel, whose centre AlarmShutterExec rewrites each frame; the other boxes stay
// where they are. Both tables must keep that order and the five entries Create passes on.
constexpr CollisionShape kShapesV[] = {
    Box({0.0f, -7.0f, 0.0f}, 35.0f, 5.5f, 10.0f), Box({0.0f, 25.0f, 0.0f}, 35.0f, 33.0f, 5.0f),
    Box({37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f), Box({-37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f),
    Box({0.0f, 57.0f, 0.0f}, 35.0f, 7.5f, 10.0f)};
constexpr CollisionShape kShapesH[] = {
    Box({0.0f, -7.0f, 0.0f}, 35.0f, 5.5f, 10.0f), Box({0.0f, 25.0f, 0.0f}, 35.0f, 30.0f, 5.0f),
    Box({37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f), Box({-37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f),
    Box({0.0f, 57.0f, 0.0f}, 35.0f, 7.5f, 10.0f)};

using platform::crt::Rand01;

AlarmShutterWork* WorkOf(const Task* task) { return static_cast<AlarmShutterWork*>(task->work2); }
bool Vertical(const EntityData* e) { return e->index == 0; }
bool Flipped(const EntityData* e) { return (e->rot.x & 0x100) != 0; }

// The panel's displacement in the shutter's frame.
qzVector PanelOffset(const EntityData* e, float offset) {
    // An offset of 50 puts a vertical panel 50 up, or 50 down when flipped; a sideways one goes to
    // x -50, or to 50 when flipped. Offset 0 is closed in each case.
    if (Vertical(e)) return {0.0f, Flipped(e) ? -offset : offset, 0.0f};
    return {Flipped(e) ? offset : -offset, 0.0f, 0.0f};
}

qzVector Local(const EntityData* e, const qzVector& p) {
    const qzVector t = PrisonTurnY(p, e->rot.y);
    return {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
}

// The closed state is part of the registered key word, so a change means taking the entry out and
// putting it in again.
void Register(Task* task, bool notClosed) {
    AlarmShutterWork* w = WorkOf(task);
    ObjLinkUnregister(&w->link);
    ObjLinkRegister(PrisonLinkWord(task->entity->rot.x, notClosed), &w->link);
}

void ShotCamera(CameraWork* camera, CameraLevel* level) {
    AlarmShotCamera(std::min(level->counter, kShotFrames), &camera->view.position, &camera->view.target);
}

void StartShot(Task* shutter) {
    Task* shot = TaskCreateChild(kTaskEntity, AlarmShotExec, shutter);
    if (!shot) return;
    // Claimed before the control check, so a shot that cannot start now is given up and not tried
    // again later by another shutter.
    AlarmShutterShotOwner = shutter;
    // Player 1's control is already off, so the shot is dropped. Its destructor is not set yet,
    // and must not be, because it would switch that control back on.
    if (!PlayerControlEnabled[0]) {
        shot->exec = TaskDelete;
        return;
    }
    shot->destructor = AlarmShotDestructor;
    const int level = CameraGetTopLevel(0) + 1;
    // 0xFF means that no camera level is held; it is replaced below only if the level was really
    // obtained.
    shot->entity->index = 0xFF;
    if (CameraLevel* l = CameraSetUserFunc(0, level, ShotCamera)) {
        l->counter = 0;
        CameraSetAdjust(0, level, 0);
        shot->entity->index = static_cast<std::uint8_t>(level);
    }
    // One more than the camera's 160 steps; ShotCamera caps its own count, so the view rests at
    // its end point.
    shot->entity->counter = kShotFrames + 1;
    PlayerControlEnabled[0] = 0;
}

void Dust(const EntityData* e) {
    // A sideways panel meets the frame along an upright edge, so its dust is centred 25 up and
    // tipped by a quarter turn; a vertical panel raises dust at floor level.
    const bool upright = !Vertical(e);
    const qzVector at = Local(e, {0.0f, upright ? 25.0f : 0.0f, 0.0f});
    const qzAngle3 turn{upright ? 0x4000 : 0, e->rot.y, 0};
    EffSpawnDustRectB(&at, 30.0f, 5.0f, &turn, 6.0f, 1.0f, 0.5f);
}

void Burst(Task* task) {
    EntityData* e = task->entity;
    if (void* pieces = DataLibGetSymbol("o_rn_lsheltv_pieces")) {
        const qzAngle3 turn{0, e->rot.y, 0};
        const qzVector velocity = PrisonTurnY({0.0f, 1.5f, -3.0f}, e->rot.y);
        const float spin[3] = {-9.0f, 0.0f, 0.0f};
        EfCrash3DBreakModelEx(&e->pos, &turn, e->pos.y, &velocity, spin, pieces, &Stage11ObjTex, 3888);
    }
    // Mode 4 also stops AlarmShutterExec from bursting the shutter again, since the hit flag stays
    // set.
    e->mode = 4;
    ScoreAdd(20);
    // The two burst sounds sound for 60 frames each, so they are played as
    // timed sounds at the position, owned by the shutter.
    SePlayTimedAt(0x1022, task, &e->pos.x, 1, 0, 60);
    SePlayTimedAt(0x1011, task, &e->pos.x, 1, 0, 60);
}

void Create(Task* task, int variant) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<AlarmShutterWork*>(MemCallocTagged(1, sizeof(AlarmShutterWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(variant);
    w->offset = 50.0f;
    task->exec = AlarmShutterExec;
    task->display = AlarmShutterDisplay;
    task->destructor = AlarmShutterDestructor;
    // A newly made shutter silences the shared alarm. Only mode 0 reads the flag, so shutters
    // already moving carry on.
    AlarmShutterAlarm = 0;
    CollisionInit(task, variant == 0 ? kShapesV : kShapesH, 5, 4);
    // Resumes the mode saved by the destructor, capped at 4. The offset is then set to match: 25
    // for mode 2 and 0 for shut or burst, while modes 0 and 1 start from 50.
    e->mode = static_cast<std::uint8_t>(std::min(PlacementGetUserByte(task), 4));
    if (e->mode == 2) w->offset = 25.0f;
    if (e->mode >= 3) w->offset = 0.0f;
    ObjLinkRegister(PrisonLinkWord(e->rot.x, e->mode != 3), &w->link);
}

} // namespace

// Slots without a link are unused. Only the low 16 bits are compared, so what the upper bits say
// about the shutter does not affect the match.
bool PrisonLinkMatches(const ObjLinkSlot& slot, std::int32_t key) {
    return slot.link && (slot.key & 0xFFFF) == PrisonLinkKey(key);
}

void AlarmShotCamera(int t, qzVector* eye, qzVector* target) {
    // Blends between two fixed points in the stage, whichever shutter owns the shot. At t = 80 the
    // eye is at x 5673.5, y -1397.5 and the target at y -1383.
    const float f = static_cast<float>(t) / static_cast<float>(kShotFrames);
    *eye = {5985.0f + (5362.0f - 5985.0f) * f, -1391.0f + (-1404.0f + 1391.0f) * f, -1232.0f};
    *target = {6305.0f, -1460.0f + (-1306.0f + 1460.0f) * f, -1232.0f};
}

void AlarmShotExec(Task* task) {
    if (task->entity->counter > 0) --task->entity->counter;
    if (task->entity->counter == 0) task->exec = TaskDelete;
}

void AlarmShotDestructor(Task* task) {
    // Gives back only a level that was really taken. Control is returned in either case, since
    // this destructor is set only on shots that took it.
    if (task->entity->index != 0xFF) CameraReleaseLevel(0, task->entity->index);
    PlayerControlEnabled[0] = 1;
}

void ObjectRnLShelTV(Task* task) { Create(task, 0); }
void ObjectRnLShelTH(Task* task) { Create(task, 1); }

void AlarmShutterExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    AlarmShutterWork* w = WorkOf(task);
    if (w->link) {
        const float d = qzVecDistance(w->link, &e->pos);
        // Turns the rocket's distance into a delay, so nearer shutters tend to go first: 300 away
        // gives 30 to 40 frames. The cap keeps it within a byte. The delay is set anew while the
        // link is set, and runs down once the rocket has cleared it.
        e->command = static_cast<std::uint8_t>(std::min(d / 10.0f + Rand01() * 10.0f, 254.0f));
    }
    if (e->command != 0 && --e->command == 0) e->action = 1;
    const bool hit = e->action != 0;
    if (e->mode == 0 && (hit || PlayerWithinRadius(&e->pos, e->scale.z + 100.0f) || AlarmShutterAlarm)) {
        AlarmShutterAlarm = 1;
        e->mode = 1;
        e->counter = 0;
        if (!hit) SePlay(8);
        if (Vertical(e) && !AlarmShutterShotOwner) StartShot(task);
    }
    if (e->mode == 1) {
        // The fixed 0.05 keeps the panel moving even with scale.x at 0. With 0.45 it moves 0.5 a
        // frame and covers the 25 units in 50 frames. A hit skips the travel, and the clamp below
        // stops it at half.
        w->offset = hit ? 0.0f : w->offset - (e->scale.x + 0.05f);
        if (w->offset <= 25.0f) {
            w->offset = 25.0f;
            ++e->counter;
            // rot.z is the holding time in frames, not an angle. The modes are tested one after
            // another, so a finished hold goes on to mode 2 in the same call.
            if (e->counter > static_cast<std::uint16_t>(e->rot.z)) {
                SePlay(9);
                e->mode = 2;
            }
        }
    }
    if (e->mode == 2) {
        SePlayTimed(11, task, 1, 0, 20);
        w->offset = hit ? 0.0f : w->offset - (e->scale.y + 0.05f);
        if (w->offset <= 0.0f) {
            w->offset = 0.0f;
            e->mode = 3;
            e->counter = 0;
            // From here the key table shows the shutter as closed, which is what an armed rocket
            // of its key waits for before lifting.
            Register(task, false);
            Dust(e);
            w->velocity += 0.5f;
        }
    }
    if (e->mode == 3) {
        // The closed panel rattles: the push of 0.5 gives offset 0.5 and velocity 0.48 - 0.2 =
        // 0.28, then 0.78 and about -0.04, after which it falls back. At 0 the velocity is made
        // positive, so the panel bounces and does not pass through its stop.
        w->offset += w->velocity;
        w->velocity = w->velocity * 0.96f - w->offset * 0.4f;
        if (w->offset < 0.0f) {
            w->offset = 0.0f;
            w->velocity = std::fabs(w->velocity);
        }
        // A hit takes effect only in mode 3. A shutter hit earlier first finishes its hold, then
        // shuts and bursts in one call.
        if (hit) Burst(task);
    }
    if (!e->colli) return;
    const qzVector d = PanelOffset(e, w->offset);
    e->colli->shapes[1].centre = {d.x, 25.0f + d.y, 0.0f};
    // Once burst, the whole shape set is left out, so the frame's boxes stop colliding along with
    // the panel's.
    if (e->mode != 4) CollisionListAdd(task);
}

void AlarmShutterDisplay(Task* task) {
    const AlarmShutterWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage11ObjTex);
    PrisonDrawTree(Vertical(e) ? "o_rn_lsheltv_frame" : "o_rn_lshelth_frame");
    if (e->mode != 4) {
        const qzVector d = PanelOffset(e, w->offset);
        qzMtxTranslateOrTop(nullptr, d.x, d.y, d.z);
        if (const qzModel* panel = PrisonModel(Vertical(e) ? "o_rn_lsheltv_panel" : "o_rn_lshelth_panel"))
            ModelDrawSorted(panel);
    }
    qzMtxPop();
}

void AlarmShutterDestructor(Task* task) {
    // Done before the work block is checked, so that a later vertical shutter can claim the shot
    // and no pointer to a dead task stays behind.
    if (AlarmShutterShotOwner == task) AlarmShutterShotOwner = nullptr;
    AlarmShutterWork* w = WorkOf(task);
    if (!w) return;
    // The table refers to the link field inside the work block, so the entry must go before the
    // block is freed.
    ObjLinkUnregister(&w->link);
    if (task->setEntry) task->setEntry->user = task->entity->mode;
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
