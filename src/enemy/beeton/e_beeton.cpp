// The gunner flyer "E BEETON": creation from the placement, the wait, the
// flight in, hovering and firing, leaving, its death, its jets and its
// drawing.
#include "src/enemy/beeton/e_beeton.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "platform/memory/game_alloc.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Drives a flyer as a task whose action byte picks the work of a frame. EnemyBeeton runs Create
// first and later passes the frame to the handler of the current state, which may set the action
// for the next one. Handlers ask for motions through motion.request, and Damage can end the flight
// in, the hover and the leaving. BeetonDisplay writes the nozzles into the task's record, from
// which Jets starts its puffs. The model, motions, table and texture slot are shared by all
// flyers.
EnemyMotionEntry BeetonMotionTable[kBeetonMotions] = {
    {nullptr, kEnemyPlayLoop, kBeetonFly, 0.125f, 0.8f},       // fly
    {nullptr, kEnemyPlayOnceNext, kBeetonAim, 0.25f, 0.2f},    // ready
    {nullptr, kEnemyPlayLoop, kBeetonAim, 1.0f, 0.8f},         // aim
    {nullptr, kEnemyPlayBackNext, kBeetonFly, 1.0f, 0.2f},     // away
};
const qzObject* BeetonModel;
const qzMotion* BeetonMotions[kBeetonMotions];
EnemyTexSlot BeetonTexSlot;

namespace {

constexpr const char* kSource = "e_beeton";
// Angle units per radian: 65536 units make a full turn, and 65536 / (2 x pi) is about 10430.38.
constexpr float kAngleUnits = 10430.38f;

CollisionShape BodyShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x07;
    s.damage = 0x21; // attack 1, defence 0
    s.flags = kShapeDamageable;
    s.a = 7.0f;
    return s;
}
const CollisionShape kBody = BodyShape();

const qzObject* g_pieces[3];

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
BeetonRecord* RecordOf(Task* task) { return static_cast<BeetonRecord*>(task->work4); }
bool Stopped() { return TimeStopMask != 0; }

void SetNear(EntityData* e, bool on) {
    e->flags = static_cast<std::uint16_t>(on ? e->flags | kBeetonPlayerNear : e->flags & ~kBeetonPlayerNear);
}

// A point of the flyer's own frame (x along its facing) turned by its yaw.
qzVector Turned(std::int32_t yaw, const qzVector& v) {
    // A positive yaw turns +x toward -z: (1, 0, 0) at yaw 0x4000 becomes (0, 0, -1). FlightStep
    // and BeetonShotVector use the same sense and must stay in step with it.
    const float c = qzCosAng(yaw), s = qzSinAng(yaw);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The nearer of players 1 and 2 (0 or 1).
int NearestPlayer(EntityData* e) { return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0; }

void Create(Task* task) {
    EntityData* e = task->entity;
    auto* record = static_cast<BeetonRecord*>(MemCallocTagged(1, sizeof(BeetonRecord), kSource, __LINE__));
    if (!record) {
        task->exec = TaskDelete;
        return;
    }
    task->work4 = record;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    if (!CollisionInit(task, &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    // The placement's rotation x and z carry numbers, not angles: shots of a burst and frames
    // between bursts. They must be read before both are cleared below.
    w->param = static_cast<std::uint8_t>(e->rot.x & 0xFF);
    const int interval = static_cast<std::int16_t>(e->rot.z);
    // A z of 45 gives 60, and 0xFFFF reads as -1 and also gives 60. The minimum lets FlyIn
    // subtract 60 from the timer without going below 0.
    w->timer = static_cast<std::int16_t>(interval < kBeetonShortestInterval ? kBeetonShortestInterval : interval);
    w->auxV1.x = 1.0f;
    BeetonModelsLoad();
    w->motion.object = const_cast<qzObject*>(BeetonModel);
    // Scale y arrives as the attack radius, so it is saved before it becomes the bob amplitude of
    // 1.
    w->auxV1.y = e->scale.y;
    EnemyBulletTexLoad();
    w->auxI1 = e->rot.y & 0xFF00;
    e->scale.y = 1.0f;
    e->rot.x = e->rot.z = 0;
    EnemyHomeOffsetFromScale(e, w);
    w->sightAngle = 0x71C7;
    w->sightRange2 = 3600.0f;
    const float reach = e->scale.z + 60.0f;
    // This is the squared watch range; Wait replaces it with the attack range when the flight
    // starts.
    w->nearRange2 = reach * reach;
    w->turnStep = kBeetonTurnStep;
    BeetonSpeed(w) = 0.0f;
    w->home = e->pos;
    w->motion.table = BeetonMotionTable;
    e->action = kBeetonWait;
    w->motion.request = kBeetonFly;
    EnemyMotionUpdate(&w->motion);
    w->flags |= kEnemyDeathBomb | kEnemyDeathAnimal;
    task->display = BeetonDisplay;
    task->destructor = BeetonDestructor;
    EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
    EnemyTexLoad(&BeetonTexSlot, kBeetonTexArchive);
}

// Speed up to the top speed along the flight direction, with the bob on top.
void FlightStep(EntityData* e, EnemyWork* w) {
    // From rest, at 0.1 more a frame, the cap of 2 is reached after about 20 frames. With speed
    // and acceleration both 0, as in Hover, this step leaves just the bob.
    float& speed = BeetonSpeed(w);
    speed += w->accel.x;
    if (speed > kBeetonTopSpeed) speed = kBeetonTopSpeed;
    e->pos.x += qzCosAng(w->auxI1) * speed;
    e->pos.z -= qzSinAng(w->auxI1) * speed;
    // The old bob offset is taken off before the phase moves on and the new one is added, so
    // offsets do not pile up in the height. At 768 units a frame a full bob takes about 85 frames.
    e->pos.y -= qzSinAng(w->auxI7) * e->scale.y;
    w->auxI7 += kBeetonBobStep;
    e->pos.y += qzSinAng(w->auxI7) * e->scale.y;
}

// Returns 1 once the flyer is dead. The action is then already set to destroyed, so a caller must
// not change it afterwards.
int Damage(Task* task, EntityData* e, EnemyWork* w) {
    const EnemyDeathKind kind{g_pieces, BeetonTexSlot.list, kBeetonScore, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return 0;
    e->action = kBeetonDestroyed;
    if ((w->flags & kEnemyCaptured) && BeetonModel) {
        const qzVector scale{0.17f, 0.17f, 0.17f};
        const qzVector offset{0.0f, 0.0f, 0.0f};
        EnemyBallCreate(w->catcher, BeetonModel, BeetonTexSlot.list, &scale, &offset);
    }
    return 1;
}

void Wait(EntityData* e, EnemyWork* w) {
    SetNear(e, EnemyPlayerNearHomeOffset(w) != 0);
    if (!Stopped()) ++e->counter;
    if (!(e->flags & kBeetonPlayerNear)) return;
    e->action = kBeetonFlyIn;
    e->counter = 0;
    const float reach = w->auxV1.y + 60.0f;
    w->nearRange2 = reach * reach;
    const float length = e->scale.x;
    // The start lies one flight length behind the station, against the way FlightStep moves. With
    // direction 0 and length 100 it is at home.x - 100 and the flight runs toward +x.
    e->pos = {w->home.x - qzCosAng(w->auxI1) * length, w->home.y, w->home.z + qzSinAng(w->auxI1) * length};
    BeetonSpeed(w) = 0.0f;
    w->accel.x = kBeetonAccel;
}

void FlyIn(Task* task, EntityData* e, EnemyWork* w) {
    if (!Stopped()) {
        ++e->counter;
        FlightStep(e, w);
        // The distance left along the flight, the bob aside.
        const float dx = w->home.x - e->pos.x, dz = w->home.z - e->pos.z;
        // Arrival is when the distance left is shorter than one step. With a length of 100 that
        // comes at about frame 59, with 1 unit left, and the position then snaps to home.
        if (BeetonSpeed(w) * BeetonSpeed(w) > dx * dx + dz * dz) {
            e->pos = w->home;
            w->motion.request = kBeetonReady;
            e->action = kBeetonHover;
            // A head start makes the first burst wait about 60 frames whatever the interval: with
            // a timer of 200 the counter starts at 140 and exceeds 200 on the 61st frame.
            e->counter = static_cast<std::uint16_t>(w->timer - kBeetonShortestInterval);
            BeetonSpeed(w) = 0.0f;
            w->accel.x = 0.0f;
        }
    }
    Damage(task, e, w);
}

void Shoot(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector turned = Turned(e->rot.y, kBeetonMuzzle);
    const qzVector muzzle = {e->pos.x + turned.x, e->pos.y + turned.y, e->pos.z + turned.z};
    const EntityData* p = PlayerEntities[NearestPlayer(e)];
    if (!p) return;
    qzVector target = p->pos;
    if (p->colli && p->colli->shapes) CollisionShapeWorldCenter(p, &p->colli->shapes[0], &target);
    const qzVector shot = BeetonShotVector(muzzle, target, e->rot.y, w->auxV1.x);
    EnemyBulletCreate(task, &shot, 1, &muzzle);
}

void Hover(Task* task, EntityData* e, EnemyWork* w) {
    const bool near = EnemyPlayerNearHome(w) != 0;
    SetNear(e, near);
    if (!Stopped()) {
        if (near) EnemyTurnToPlayer(e, NearestPlayer(e), w);
        FlightStep(e, w);
    }
    // A dead flyer must stop here, or the code below could replace the destroyed action with the
    // leaving one or fire again.
    if (Damage(task, e, w)) return;
    if (!Stopped()) ++e->counter;
    if (!near) {
        e->counter = 0;
        w->motion.request = kBeetonAway;
        e->action = kBeetonLeave;
        BeetonSpeed(w) = 0.0f;
        w->accel.x = kBeetonAccel;
        return;
    }
    // The ready motion leads into the aim by itself, so the first burst also waits for it to
    // finish. A burst size of 0 makes a flyer that does not shoot.
    if (w->param < 1 || e->counter <= w->timer || w->motion.current != kBeetonAim) return;
    // The delay before the next shot of the burst, a signed byte, counted
    // down and tested after the step, so that the shots of a burst come 41
    // frames apart (a delay of 40, then the frame it runs out).
    std::int8_t delay = static_cast<std::int8_t>(e->command);
    --delay;
    if (delay < 0) {
        Shoot(task, e, w);
        ++e->index;
        // The delay is set after the last shot of a burst too, and it runs down only past the
        // interval test. With a timer of 60 the next burst therefore opens 61 + 40 = 101 frames
        // after that shot.
        delay = kBeetonShotDelay;
        if (e->index >= w->param) {
            e->index = 0;
            e->counter = 0;
        }
    }
    e->command = static_cast<std::uint8_t>(delay);
}

void Leave(Task* task, EntityData* e, EnemyWork* w) {
    if (!Stopped()) {
        ++e->counter;
        e->rot.y = AngleApproach(w->auxI1, kBeetonTurnStep, e->rot.y);
        // The flight waits until the facing matches the flight direction exactly; at 2048 units a
        // frame a quarter turn takes 8 frames. Nothing in this handler ends the state except a
        // death, so the range test in EnemyBeeton has to.
        if (AngleDiffAbs(e->rot.y, w->auxI1) == 0) FlightStep(e, w);
    }
    Damage(task, e, w);
}

// The two jet puffs of a frame at the nozzles. Puffs are never drawn, and
// the nozzles are only known once the body has been drawn, so none start
// while it waits unseen or after it was destroyed.
void Jets(Task* task, EntityData* e) {
    const BeetonRecord* r = RecordOf(task);
    if (!r || e->action == kBeetonWait || e->action >= kBeetonDestroyed) return;
    for (int i = 0; i < 2; ++i) EnemyJetCreate(task, &r->nozzles[i], 2, &r->jets[i]);
}

} // namespace

qzVector BeetonShotVector(const qzVector& muzzle, const qzVector& target, std::int32_t facing, float speed) {
    const float dx = target.x - muzzle.x, dy = target.y - muzzle.y, dz = target.z - muzzle.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Used when both points coincide. 0xD000 lies outside the two ranges clamped below, so it
    // stays 67.5 degrees downward.
    std::int32_t pitch = 0xD000;
    std::int32_t yaw = facing;
    if (d > 0.0f) {
        pitch = static_cast<std::int32_t>(std::asin(dy / d) * kAngleUnits);
        yaw = static_cast<std::int32_t>(std::atan2(muzzle.z - target.z, dx) * kAngleUnits);
    }
    // The mask turns downward pitches into values from 0xC000 up. A sine of 0.5 gives 5461 and is
    // flattened to 0, while -0.5 gives 60075 and stays 30 degrees down.
    pitch &= 0xFFFF;
    if (pitch >= 1 && pitch <= 0x5FFF)
        pitch = 0;
    else if (pitch >= 0x6000 && pitch <= 0xBFFF)
        pitch = 0xC000;
    int off = AngleDiff(yaw, facing);
    if (off > kBeetonTurnStep) off = kBeetonTurnStep;
    if (off < -kBeetonTurnStep) off = -kBeetonTurnStep;
    yaw = facing + off;
    // (1, 0, 0) turned about z by the pitch, then about y by the yaw.
    const float cp = qzCosAng(pitch), sp = qzSinAng(pitch);
    const float cy = qzCosAng(yaw), sy = qzSinAng(yaw);
    return {cp * cy * speed, sp * speed, -cp * sy * speed};
}

void BeetonNozzlesUpdate(const EntityData* e, const EnemyWork* w, BeetonRecord* r) {
    const std::int32_t body = e->rot.y + 0x4000;
    const float c = qzCosAng(body), s = qzSinAng(body);
    // The sign changes with speed: -0.4 at rest, 0.6 at the top speed of 2.
    const float jet = 0.5f * w->velocity.x - 0.4f;
    for (int i = 0; i < 2; ++i) {
        const qzVector& n = kBeetonNozzles[i];
        r->nozzles[i] = {e->pos.x + n.x * c + n.z * s, e->pos.y + n.y, e->pos.z - n.x * s + n.z * c};
        r->jets[i] = {s * jet, 0.0f, c * jet};
    }
}

void BeetonModelsLoad() {
    // A symbol is looked up only while its pointer is null, so later flyers reuse the result and a
    // failed look-up is tried again at the next creation.
    if (!BeetonModel) BeetonModel = static_cast<const qzObject*>(DataLibGetSymbol(kBeetonModelSymbol));
    for (int i = 0; i < kBeetonMotions; ++i) {
        if (!BeetonMotions[i])
            BeetonMotions[i] = static_cast<const qzMotion*>(DataLibGetSymbol(kBeetonMotionSymbols[i]));
        BeetonMotionTable[i].motion = BeetonMotions[i];
    }
    g_pieces[0] = BeetonModel;
    g_pieces[1] = BeetonModel ? BeetonModel->child : nullptr;
    g_pieces[2] = nullptr;
}

void EnemyBeeton(Task* task) {
    EntityData* e = task->entity;
    if (e->action == kBeetonCreate) {
        // The set-up frame ends like every other (end of frame, motion step);
        // a set-up that failed left the action at 0 and the task going.
        Create(task);
        // After a failed set-up the work may not exist, so the shared end of the frame must not
        // run.
        if (e->action == kBeetonCreate) return;
    } else {
        // The flight in skips the range test, as it starts a whole flight length away from the
        // station.
        if (e->action != kBeetonFlyIn && ClipObjectByPlacementRange(task)) return;
        EnemyWork* w = WorkOf(task);
        switch (e->action) {
        case kBeetonWait: Wait(e, w); break;
        case kBeetonFlyIn: FlyIn(task, e, w); break;
        case kBeetonHover: Hover(task, e, w); break;
        case kBeetonLeave: Leave(task, e, w); break;
        case kBeetonDestroyed: e->action = kBeetonRetire; break;
        default:
            e->action = kBeetonRetire;
            ObjectRetire(task);
            return;
        }
    }
    EnemyWork* w = WorkOf(task);
    if (!Stopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
        Jets(task, e);
    }
    // Waiting it is hidden; once destroyed it has left the lists.
    if (e->action != kBeetonWait && e->action < kBeetonDestroyed) CollisionListAdd(task);
}

void BeetonDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kBeetonWait || !BeetonModel) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (BeetonRecord* r = RecordOf(task)) BeetonNozzlesUpdate(e, w, r);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The quarter turn lays the model's z axis along the facing; at -0x4000 the sum is 0 and
        // no turn is needed.
        if (e->rot.y != -0x4000) qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        qzTexListSetCurrent(BeetonTexSlot.list);
        const EnemyMotionCtrl& m = w->motion;
        EnemyMotionDraw(BeetonModel, m);
        qzMtxPop();
    }
    ApplyLight(stageLight);
}

void BeetonDestructor(Task* task) {
    EnemyDestructor(task);
    SeStopByOwner(task);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        // BeetonModelsLoad skips pointers that are set, so without this later flyers would keep
        // addresses into a library that is gone.
        BeetonModel = nullptr;
        for (auto& m : BeetonMotions) m = nullptr;
        for (auto& e : BeetonMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
