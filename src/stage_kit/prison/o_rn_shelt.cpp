// Stage 11's lock shutters "SHELTV" (the panel lifts) and "SHELTH" (it slides
// sideways): a shutter closes in front of a player who comes near and then
// shows four locks one after another; all four broken, it bursts. The first
// burst of each group (key modulo 5) is kept for the stage by the shutter
// manager, which also switches the alarm lights by the vertical shutters'
// alarm class.
#include "src/stage_kit/prison/stg11_objects.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/stage_kit/prison/shutter_manager.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSource = "o_rn_shelt";
// The bit lives in the placement entry, which outlasts the task: LockShutterDestructor sets it,
// and Create reads it to bring the shutter back already burst.
constexpr std::uint16_t kBurstMark = 0x4; // placement flags: burst for good
constexpr int kLocks = 4;

constexpr CollisionShape Box(qzVector c, float a, float b, float cc, bool marked) {
    CollisionShape s{};
    s.attribute = marked ? 0xC : 0;
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = marked ? kShapeNoLockOn : 0;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    return s;
}
// Entry 1 must stay the panel in both tables, because LockShutterExec moves shapes[1] by index;
// the other four boxes stay where they are given. Create passes the count 5 by hand, so a change
// in the number of boxes must be made there too.
constexpr CollisionShape kShapesV[] = {
    Box({0.0f, -7.0f, 0.0f}, 35.0f, 5.5f, 10.0f, true), Box({0.0f, 25.0f, 0.0f}, 35.0f, 33.0f, 5.0f, true),
    Box({37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f, true), Box({-37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f, true),
    Box({0.0f, 57.0f, 0.0f}, 35.0f, 7.5f, 10.0f, true)};
constexpr CollisionShape kShapesH[] = {
    Box({0.0f, -7.0f, 0.0f}, 35.0f, 5.5f, 10.0f, false), Box({0.0f, 25.0f, 0.0f}, 35.0f, 30.0f, 5.0f, false),
    Box({37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f, false), Box({-37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f, false),
    Box({0.0f, 57.0f, 0.0f}, 35.0f, 7.5f, 10.0f, false)};
constexpr CollisionShape MakeLockShape() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x70;
    s.damage = 0xE0;
    s.flags = kShapeDamageable;
    s.a = 6.0f, s.b = 6.0f, s.c = 3.0f;
    return s;
}
constexpr CollisionShape kLockShape = MakeLockShape();
// The lock nodes on the panel's face.
constexpr qzVector kLockNodes[kLocks] = {
    {-15.0f, 40.0f, 6.0f}, {15.0f, 40.0f, 6.0f}, {-15.0f, 10.0f, 6.0f}, {15.0f, 10.0f, 6.0f}};

LockShutterWork* WorkOf(const Task* task) { return static_cast<LockShutterWork*>(task->work2); }
bool Vertical(const EntityData* e) { return e->index == 0; }
int Group(const EntityData* e) { return LockShutterGroup(e->rot.x); }

// The offset is in the shutter's own frame, before the heading is applied. With 25, a vertical
// panel gets {0, 25, 0}; a horizontal one gets {25, 0, 0} when bit 0x100 of rot.x is set and {-25,
// 0, 0} otherwise.
qzVector PanelOffset(const EntityData* e, float offset) {
    if (Vertical(e)) return {0.0f, offset, 0.0f};
    return {(e->rot.x & 0x100) ? offset : -offset, 0.0f, 0.0f};
}

// The manager bit an alarm class sets for a group: class 1 switches the alarm
// on, class 2 off; groups 0-1 use the upper pair.
int AlarmBit(int alarmClass, int group) {
    // Class 1 gives bit 30 for groups 0 and 1 and bit 28 for groups 2 to 4; class 2 gives 31 and
    // 29. The caller must filter out class 0, since any value but 1 takes the class 2 bits.
    const bool upper = group <= 1;
    return alarmClass == 1 ? (upper ? 30 : 28) : (upper ? 31 : 29);
}

void LockDisplay(Task* task) {
    const qzModel* model = PrisonModel("o_rn_shelt_lock");
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage11ObjTex);
    ModelDrawSorted(model);
    qzMtxPop();
}

void CreateLock(Task* shutter, int index) {
    Task* lock = TaskCreateChild(kTaskEntity, ShutterLockExec, shutter);
    if (!lock) return;
    lock->display = LockDisplay;
    lock->entity->index = static_cast<std::uint8_t>(index);
    // ShutterLockExec takes 1.2 off per run: 4.8, 3.6, 2.4, 1.2, 0, so the lock can first break on
    // its fifth run.
    lock->entity->scale.x = 6.0f; // the vulnerability countdown
    lock->entity->pos = shutter->entity->pos;
    lock->destructor = ObjectReleaseCommon;
    if (!EnemyInit(lock)) return;
    CollisionInit(lock, &kLockShape, 1, 2);
}

void Burst(Task* task) {
    EntityData* e = task->entity;
    if (void* pieces = DataLibGetSymbol("o_rn_shelt_pieces")) {
        const qzAngle3 turn{0, e->rot.y, 0};
        const qzVector velocity = PrisonTurnY({0.0f, 1.5f, -3.0f}, e->rot.y);
        const float spin[3] = {-9.0f, 0.0f, 0.0f};
        EfCrash3DBreakModelEx(&e->pos, &turn, e->pos.y, &velocity, spin, pieces, &Stage11ObjTex, 3888);
    }
    ScoreAdd(20);
    // The two burst sounds sound for 60 frames each, so they are played as
    // timed sounds at the position, owned by the shutter (an alarm-class-2
    // shutter stops them below with the rest of its sounds).
    SePlayTimedAt(0x1022, task, &e->pos.x, 1, 0, 60);
    SePlayTimedAt(0x1011, task, &e->pos.x, 1, 0, 60);
    e->action |= 0x80;
    e->mode = 4;
    const int group = Group(e);
    const bool placed = task->setEntry != nullptr;
    // The test comes before the set, so only the first burst in a group speaks: group 2 uses bit 3
    // and voice 1912. A shutter without a placement entry leaves the manager's bits alone.
    if (placed && !ShutManTestBit(group + 1)) {
        ShutManSetBit(group + 1);
        VoicePlayNormal(1910 + group);
    }
    if (!Vertical(e) || !Stage11Background) return;
    const int alarmClass = LockShutterAlarmClass(e->rot.x);
    if (alarmClass == 1 && placed) ShutManSetBit(AlarmBit(1, group));
    if (alarmClass == 2) {
        SeStopByOwner(task);
        if (placed) ShutManSetBit(AlarmBit(2, group));
    }
}

void Create(Task* task, int variant) {
    ShutManTaskCreate();
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(variant);
    const bool marked = task->setEntry && (task->setEntry->flags & kBurstMark);
    // A shutter that burst earlier sets its group and alarm bits again. This stands before the
    // range check, so the bits are restored even when the shutter itself is dropped for distance.
    if (marked) {
        ShutManSetBit(Group(e) + 1);
        const int alarmClass = LockShutterAlarmClass(e->rot.x);
        if (variant == 0 && alarmClass != 0) ShutManSetBit(AlarmBit(alarmClass, Group(e)));
    }
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<LockShutterWork*>(MemCallocTagged(1, sizeof(LockShutterWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->offset = 50.0f;
    task->exec = LockShutterExec;
    task->display = LockShutterDisplay;
    task->destructor = LockShutterDestructor;
    CollisionInit(task, variant == 0 ? kShapesV : kShapesH, 5, 4);
    // The destructor stored the mode in the entry's user byte, so a shutter resumes in the state
    // it had. The cap turns larger values into 4, the burst state. The offset is then chosen to
    // fit: 50 for modes 0 and 1, 25 for 2, 0 for 3 and 4.
    e->mode = static_cast<std::uint8_t>(std::min(PlacementGetUserByte(task), 4));
    if (marked) {
        e->mode = 4;
        e->action |= 0x80;
    }
    if (e->mode == 2) w->offset = 25.0f;
    if (e->mode >= 3) w->offset = 0.0f;
}

} // namespace

// rot.x is packed data here, not an angle: the low byte is the group key, bit 0x100 the slide
// side, bits 12 to 15 the alarm class. 0x2107 gives group 7 % 5 = 2 and class 2 % 3 = 2. Masking
// first keeps the remainder from going negative.
int LockShutterGroup(std::int32_t rotationX) { return (rotationX & 0xFF) % 5; }
int LockShutterAlarmClass(std::int32_t rotationX) { return ((rotationX & 0xFFFF) >> 12) % 3; }

void ObjectRnShelTV(Task* task) { Create(task, 0); }
void ObjectRnShelTH(Task* task) { Create(task, 1); }

// The modes are 0 waiting, 1 closing halfway, 2 closing fully, 3 locked, 4 burst. The tests are
// separate ifs in rising order, so a shutter that changes mode can take the next mode's step in
// the same run.
void LockShutterExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    LockShutterWork* w = WorkOf(task);
    if (e->mode == 0 && PlayerWithinRadius(&e->pos, e->scale.z + 100.0f)) {
        e->mode = 1;
        e->counter = 0;
        SePlay(8);
        if (Group(e) == 0 && task->setEntry && !ShutManTestBit(0)) {
            ShutManSetBit(0);
            VoicePlayNormal(1909);
        }
    }
    if (e->mode == 1) {
        // The 0.05 keeps the panel moving when the placement's scale is 0; from 50 to 25 then
        // takes about 500 runs.
        w->offset -= e->scale.x + 0.05f;
        if (w->offset <= 25.0f) {
            w->offset = 25.0f;
            ++e->counter;
            // While the panel is held at 25 the clamp repeats and the counter grows by one per
            // run, so rot.z is the length of the pause: with 30 the panel goes on at the 31st
            // count.
            if (e->counter > static_cast<std::uint16_t>(e->rot.z)) {
                SePlay(9);
                e->mode = 2;
            }
        }
    }
    if (e->mode == 2) {
        SePlayTimed(11, task, 1, 0, 20);
        w->offset -= e->scale.y + 0.05f;
        if (w->offset <= 0.0f) {
            w->offset = 0.0f;
            // Cleared because mode 3 reuses the counter to time the locks.
            e->counter = 0;
            e->mode = 3;
            const qzVector up = PrisonTurnY({0.0f, 25.0f, 0.0f}, e->rot.y);
            const qzVector at{e->pos.x + up.x, e->pos.y + up.y, e->pos.z + up.z};
            const qzAngle3 turn{0x4000, e->rot.y, 0};
            EffSpawnDustRectB(&at, 30.0f, 5.0f, &turn, 6.0f, 1.0f, 0.5f);
            w->velocity += 0.5f;
        }
    }
    if (e->mode == 3) {
        // A damped spring gives the slam its bounce. The kick of 0.5 moves the panel to 0.5 and
        // leaves a speed of 0.48 - 0.2 = 0.28; the next run reaches 0.78 with about -0.04, which
        // pulls it back. Below 0 the panel is stopped and its speed turned outward.
        w->offset += w->velocity;
        w->velocity = w->velocity * 0.96f - w->offset * 0.4f;
        if (w->offset < 0.0f) {
            w->offset = 0.0f;
            w->velocity = std::fabs(w->velocity);
        }
        // Locks 0 to 3 appear at counts 0, 6, 12 and 18. Stopping at 1000 keeps the counter from
        // wrapping round and making them again.
        if (e->counter < 1000) {
            if (e->counter % 6 == 0 && e->counter <= 18) CreateLock(task, e->counter / 6);
            ++e->counter;
        }
        if ((e->action & 0xF) == 0xF) Burst(task);
    }
    if (e->mode == 2 || e->mode == 3) {
        if (!task->firstChild) {
            const qzAngle3 turn{0, e->rot.y - 0x4000, 0};
            const qzVector half{130.0f, 100.0f, 1.0f};
            ComObjCreateBoxChild(task, &turn, &half);
        }
    } else if (task->firstChild) {
        TaskDelete(task->firstChild);
    }
    if (!e->colli) return;
    const qzVector d = PanelOffset(e, w->offset);
    // The centre is rewritten in local space, with 25 as the closed panel's height. A burst
    // shutter is left out of the collision list whole, frame included.
    e->colli->shapes[1].centre = {d.x, 25.0f + d.y, 0.0f};
    if (e->mode != 4) CollisionListAdd(task);
}

void ShutterLockExec(Task* task) {
    Task* shutter = task->parent;
    EntityData* e = task->entity;
    if (!shutter || !shutter->entity || !shutter->work2) return;
    const EntityData* s = shutter->entity;
    const qzVector panel = PanelOffset(s, WorkOf(shutter)->offset);
    const qzVector node = kLockNodes[e->index & 3];
    // Lock 0 on a closed panel sits at {-15, 40 - 25, 6} = {-15, 15, 6} before the turn. Working
    // from the parent's offset on each run makes the lock follow the panel's bounce.
    const qzVector t = PrisonTurnY({node.x + panel.x, node.y + panel.y - 25.0f, node.z + panel.z}, s->rot.y);
    e->pos = {s->pos.x + t.x, s->pos.y + t.y, s->pos.z + t.z};
    e->rot.y = s->rot.y;
    e->scale.x = std::fmax(e->scale.x - 1.2f, 0.0f);
    if (e->scale.x == 0.0f && (e->flags & 0x4)) {
        // Lock 2 sets 0x4; the shutter bursts once the low four bits read 0xF.
        shutter->entity->action |= static_cast<std::uint8_t>(1u << (e->index & 3));
        const qzVector still{0.0f, 0.0f, 0.0f};
        EffSpawnDust(&e->pos, &still, 6.0f);
        FlashStartSimple(e->pos.x, e->pos.y, e->pos.z, 20.0f, 3);
        task->exec = TaskDelete;
        return;
    }
    // A mark that came during the countdown is dropped here, so it cannot break the lock later.
    e->flags &= static_cast<std::uint16_t>(~0x4u);
    const EntityData* p = PlayerEntities[NearestPlayer(&s->pos)];
    if (!p) return;
    const qzVector d{p->pos.x - s->pos.x, 0.0f, p->pos.z - s->pos.z};
    // The player's offset is turned back by the heading into the shutter's frame, where the locks
    // face +z. With heading 0, a player 10 ahead gives z = 10 and the lock is listed; for a player
    // behind the shutter it is not.
    if (PrisonTurnY(d, -s->rot.y).z > 0.0f) CollisionListAdd(task);
}

void LockShutterDisplay(Task* task) {
    const LockShutterWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage11ObjTex);
    PrisonDrawTree("o_rn_shelt_frame");
    // The panel's shift is applied after the heading, so it moves along the shutter's own axes. A
    // burst shutter shows only its frame.
    if (e->mode != 4) {
        const qzVector d = PanelOffset(e, w->offset);
        qzMtxTranslateOrTop(nullptr, d.x, d.y, d.z);
        PrisonDrawTree(Vertical(e) ? "o_rn_sheltv_panel" : "o_rn_shelth_panel");
    }
    qzMtxPop();
}

void LockShutterDestructor(Task* task) {
    LockShutterWork* w = WorkOf(task);
    if (!w) return;
    if (task->setEntry) {
        task->setEntry->user = task->entity->mode;
        // The restart reset clears the mark of entries it may touch: a burst
        // shutter's entry is kept from it, so that it stays burst.
        if (task->entity->mode == 4) task->setEntry->flags |= kBurstMark | kPlacementKeepRestart;
    }
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
