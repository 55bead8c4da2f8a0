// The swooping enemy "E BATABATA": creation from the placement, the wait,
// the swoop in and out, its death and its drawing.
#include "src/enemy/batabata/e_batabata.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Rows are picked by motion.request: 0 folds, 1 flaps. The motion pointers stay null until
// BatabataModelsLoad fills them in.
EnemyMotionEntry BatabataMotionTable[kBatabataMotions] = {
    {nullptr, kEnemyPlayOnceHold, 0, 1.0f, 0.3f}, // fold
    {nullptr, kEnemyPlayLoop, 1, 1.0f, 0.6f},     // flap
};
const qzObject* BatabataModel;
const qzMotion* BatabataMotions[kBatabataMotions];
EnemyTexSlot BatabataTexSlot;

namespace {

constexpr const char* kSource = "e_batabata";

// One sphere of radius 12; the fields not set here stay zero.
CollisionShape BodyShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x07;
    s.damage = 0x21; // attack 1, defence 0
    s.flags = kShapeDamageable;
    s.a = 12.0f;
    return s;
}
const CollisionShape kBody = BodyShape();

// The body and its first child as the pieces it breaks into.
const qzObject* g_pieces[3];

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
bool Stopped() { return TimeStopMask != 0; }

float HalfLength(const EntityData* e) { return std::fabs(e->scale.x); }
// Only the magnitude counts, so a negative scale x passes too. It is the same limit at which
// BatabataSwoopPoint gives up dividing by the length.
bool CanSwoop(const EntityData* e) { return HalfLength(e) >= kBatabataShortestSwoop; }

// Sets up the work, the collision and the motion, and moves the action to waiting only once the
// first two have succeeded. The caller reads an action still at 0 as failure.
void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    if (!CollisionInit(task, &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    // Has to come before the model is taken and the first motion update runs, since it fills both
    // BatabataModel and the motion table.
    BatabataModelsLoad();
    w->motion.object = const_cast<qzObject*>(BatabataModel);
    BatabataT(w) = -e->scale.x;
    // The direction takes the high byte of rot.y, with rot.z added as the fine part: 0x4080 and
    // 0x20 give 0x4020.
    w->auxI1 = (e->rot.y & 0xFF00) + e->rot.z;
    e->rot.x = 0;
    EnemyHomeOffsetFromScale(e, w);
    // Scale z widens the watch area by a fixed 60, and the range is stored squared: a scale z of
    // 40 gives a reach of 100, stored as 10000.
    const float reach = e->scale.z + 60.0f;
    w->nearRange2 = reach * reach;
    w->sightRange2 = 3600.0f;
    w->sightAngle = 0x71C7;
    w->velocity.x = 0.0f;
    w->home = e->pos;
    w->motion.table = BatabataMotionTable;
    e->action = kBatabataWait;
    w->motion.request = 0;
    EnemyMotionUpdate(&w->motion);
    w->flags |= kEnemyDeathBomb | kEnemyDeathAnimal;
    task->display = BatabataDisplay;
    task->destructor = EnemyDestructor;
    EnemyTexLoad(&BatabataTexSlot, kBatabataTexArchive);
    if (!CanSwoop(e))
        Magic::Base::Log(Magic::Base::kLogWarning1, kSource,
                         "E BATABATA placed at (%.1f, %.1f, %.1f) has a swoop length of %g: it stays perched",
                         static_cast<double>(e->pos.x), static_cast<double>(e->pos.y), static_cast<double>(e->pos.z),
                         static_cast<double>(e->scale.x));
}

// One step along the swoop: t moves on by 2 and the body follows.
void SwoopStep(EntityData* e, EnemyWork* w) {
    BatabataT(w) += 2.0f;
    BatabataSwoopPoint(w->home, w->auxI1, e->scale.x, e->scale.y, BatabataT(w), &e->pos, &w->auxI2);
}

// 1 when the body was destroyed this frame.
int Damage(Task* task, EntityData* e, EnemyWork* w) {
    const EnemyDeathKind kind{g_pieces, BatabataTexSlot.list, kBatabataScore, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return 0;
    e->action = kBatabataDestroyed;
    if ((w->flags & kEnemyCaptured) && BatabataModel) {
        const qzVector scale{0.17f, 0.17f, 0.17f};
        const qzVector offset{0.0f, 0.0f, 0.0f};
        EnemyBallCreate(w->catcher, BatabataModel, BatabataTexSlot.list, &scale, &offset);
    }
    return 1;
}

void Wait(EntityData* e, EnemyWork* w) {
    if (EnemyPlayerNearHomeOffset(w))
        e->flags = static_cast<std::uint16_t>(e->flags | kBatabataPlayerNear);
    else
        e->flags = static_cast<std::uint16_t>(e->flags & ~kBatabataPlayerNear);
    // Time stop freezes the rest. After a swoop the count starts at 0 against a timer of 180, so
    // 180 running frames must pass before the next dive.
    if (!Stopped() && e->counter < w->timer) ++e->counter;
    if (e->counter >= w->timer && (e->flags & kBatabataPlayerNear) && CanSwoop(e)) {
        e->action = kBatabataSwoopIn;
        e->counter = 0;
        const float r = e->scale.x;
        BatabataT(w) = -r;
        // This is the curve's point at t = -r, where c squared is 1: a full height above home, at
        // the near end. SwoopStep carries on from there.
        e->pos = {w->home.x - qzCosAng(w->auxI1) * r, w->home.y + e->scale.y, w->home.z + qzSinAng(w->auxI1) * r};
    }
}

void SwoopIn(Task* task, EntityData* e, EnemyWork* w) {
    if (!Stopped()) {
        ++e->counter;
        SwoopStep(e, w);
        const float dx = e->pos.x - w->home.x, dy = e->pos.y - w->home.y, dz = e->pos.z - w->home.z;
        // The distance is three-dimensional and compared squared. With a half-length of 100 and a
        // height of 50, t = -30 is still just outside (900 + 20.25 against 900), so flapping
        // starts at t = -28.
        if (dx * dx + dy * dy + dz * dz < kBatabataFlapDistance * kBatabataFlapDistance) {
            w->motion.request = 1;
            e->action = kBatabataSwoopOut;
            e->counter = 0;
        }
    }
    Damage(task, e, w);
}

void SwoopOut(Task* task, EntityData* e, EnemyWork* w) {
    if (!Stopped()) {
        ++e->counter;
        SwoopStep(e, w);
        // With a half-length of 100, t runs from -100 in steps of 2 and first exceeds 100 at 102,
        // after 101 steps counted over both swoop states. The small overshoot is not seen, as
        // waiting hides the body.
        if (BatabataT(w) > e->scale.x) {
            e->action = kBatabataWait;
            w->motion.request = 0;
            w->timer = kBatabataRest;
            e->counter = 0;
        }
    }
    Damage(task, e, w);
}

} // namespace

void BatabataSwoopPoint(const qzVector& home, std::int32_t a, float r, float h, float t, qzVector* point,
                        std::int32_t* pitch) {
    const float length = std::fabs(r);
    if (length < kBatabataShortestSwoop) {
        *point = home;
        *pitch = 0;
        return;
    }
    // c is -1 at the start, 0 at home and 1 at the far end. For r = 100, h = 50 and t = -50, c is
    // -0.5, the point lies 12.5 above home and the pitch is -4096. Squaring c loses its sign, so
    // the pitch multiplies by |c| to keep it.
    const float c = t / length;
    *point = {home.x + qzCosAng(a) * t, home.y + h * c * c, home.z - qzSinAng(a) * t};
    *pitch = static_cast<std::int32_t>(std::fabs(c) * c * 16384.0f);
}

void BatabataModelsLoad() {
    // Only a null pointer is looked up, so later creations reuse the first result and a failed
    // lookup is tried again.
    if (!BatabataModel) BatabataModel = static_cast<const qzObject*>(DataLibGetSymbol(kBatabataModelSymbol));
    for (int i = 0; i < kBatabataMotions; ++i) {
        if (!BatabataMotions[i])
            BatabataMotions[i] = static_cast<const qzMotion*>(DataLibGetSymbol(kBatabataMotionSymbols[i]));
        BatabataMotionTable[i].motion = BatabataMotions[i];
    }
    g_pieces[0] = BatabataModel;
    g_pieces[1] = BatabataModel ? BatabataModel->child : nullptr;
    g_pieces[2] = nullptr;
}

void EnemyBatabata(Task* task) {
    EntityData* e = task->entity;
    if (e->action == kBatabataCreate) {
        // The set-up frame ends like every other (end of frame, motion step);
        // a set-up that failed left the action at 0 and the task going.
        Create(task);
        if (e->action == kBatabataCreate) return;
    } else {
        // When the range check returns true, the frame ends without a state step, motion or
        // collision entry. The swoop in skips the check, so it cannot cut a dive short.
        if (e->action != kBatabataSwoopIn && ClipObjectByPlacementRange(task)) return;
        EnemyWork* w = WorkOf(task);
        switch (e->action) {
        case kBatabataWait: Wait(e, w); break;
        case kBatabataSwoopIn: SwoopIn(task, e, w); break;
        case kBatabataSwoopOut: SwoopOut(task, e, w); break;
        // The destroyed state lasts one more frame, which still runs the end-of-frame work below;
        // the next state step reaches the default case and retires the object.
        case kBatabataDestroyed: e->action = kBatabataRetire; break;
        default:
            e->action = kBatabataRetire;
            ObjectRetire(task);
            return;
        }
    }
    // Fetched again here because on the creation frame the work exists only after Create has run.
    EnemyWork* w = WorkOf(task);
    if (!Stopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
    }
    // Waiting it is hidden; once destroyed it has left the lists.
    if (e->action == kBatabataSwoopIn || e->action == kBatabataSwoopOut) CollisionListAdd(task);
}

void BatabataDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kBatabataWait || !BatabataModel) return;
    // The light slot is shared state, so the current one is kept and put back after drawing, even
    // when the matrix push fails.
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The model is turned by 0x4000 on top of the entity's heading; at -0x4000 the sum is zero
        // and the rotation is skipped. The pitch follows the heading, so it tilts the body about
        // its own turned axis.
        if (e->rot.y != -0x4000) qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        qzMtxRotXOrTop(nullptr, w->auxI2);
        qzTexListSetCurrent(BatabataTexSlot.list);
        const EnemyMotionCtrl& m = w->motion;
        EnemyMotionDraw(BatabataModel, m);
        qzMtxPop();
    }
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Registered during static initialisation. Clearing the pointers makes the next
    // BatabataModelsLoad look them up again, and BatabataDisplay draws nothing while the model is
    // null.
    DataLibraryForgetRegister([] {
        BatabataModel = nullptr;
        for (auto& m : BatabataMotions) m = nullptr;
        for (auto& e : BatabataMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
