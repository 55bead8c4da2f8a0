// The guard robots' energy gun: a ball charging before the muzzle with its
// rising hum and incoming sparks; fired, a homing shot leaves it, trailing a
// beam, and the ball left behind shrinks away.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the energy gun as a small tree of tasks. The gun task copies the muzzle's pose each frame,
// and its charge child reads the gun's entity to stay before the muzzle, growing, humming and
// drawing in sparks. Firing creates a shot at the charge's position, sets the charge fading and
// forgets it, so a reload has to follow before the next ball appears. Poses and targets are passed
// as pointers and read again every frame, so what they point at must outlive the tasks using them.
constexpr const char* kEGunFile = "b_grobo_egun";
constexpr const char* kBombFile = "b_grobo_ebomb";
constexpr int kChargeSound = 12;
constexpr int kFireSound = 13;

// Values of the charge entity's action. GroboEGunFire moves a charge from growing to fading, and
// with any other value the ball would neither grow nor shrink.
enum : std::uint8_t { kChargeGrowing = 0, kChargeFading = 2 };

float R() { return platform::crt::Rand01(); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const qzVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
qzVector Unit(const qzVector& a) {
    qzVector u = a;
    qzVecNormalize(&u);
    return u;
}

// The block comes zeroed and is hung on work4 only if the allocation worked; on null the callers
// turn the task over to TaskDelete. __LINE__ expands here, so callers share one line number and
// only the file string can tell them apart.
template <typename T> T* Alloc(Task* task, const char* file) {
    auto* w = static_cast<T*>(MemCallocTagged(1, sizeof(T), file, __LINE__));
    if (w) task->work4 = w;
    return w;
}

// --- The gun ---

GroboEGunWork* GunWork(const Task* t) { return static_cast<GroboEGunWork*>(t->work4); }

// Follows the muzzle through the stored pointers; a null one leaves that half of the pose as it
// was. The charge holds pointers to this entity's pos and rot, so it is carried along by these two
// copies.
void GroboEGunExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    const GroboEGunWork* w = GunWork(task);
    if (w->muzzle) task->entity->pos = *w->muzzle;
    if (w->rotation) task->entity->rot = *w->rotation;
}

// --- The charge ---

struct ChargeWork {
    // For a gun's charge, position and rotation point into the gun's entity and are read afresh
    // each frame.
    const qzVector* position;
    const qzAngle3* rotation;
    // Kept in muzzle space and turned into the world each frame; it changes as the ball grows.
    qzVector offset;
    Task* sound;
};

ChargeWork* ChargeOf(const Task* t) { return static_cast<ChargeWork*>(t->work4); }

// Hangs on work2, not work4. Both pointers lead into the charge's entity, which must stay alive
// while the spark runs.
struct SparkWork {
    float alpha;
    float speedStep;
    const qzVector* chargePosition;
    const float* chargeSize;
};

// Flies a spark to the ball, then fades it. The entity's scale is split into three uses: x is the
// drawn size, y the growth per frame and z the current speed. Only ClockStopped halts it, so
// sparks keep moving during StageFrozen.
void ChargeSparkExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    auto* w = static_cast<SparkWork*>(task->work2);
    if (e->action == 0) {
        // The direction is taken anew each frame, so the spark follows a moving ball and turns
        // round if it overshoots.
        const qzVector d = Unit(Sub(*w->chargePosition, e->pos));
        if (e->scale.x < 0.045f) e->scale.x += e->scale.y;
        e->scale.z += w->speedStep;
        e->pos = {e->pos.x + d.x * e->scale.z, e->pos.y + d.y * e->scale.z, e->pos.z + d.z * e->scale.z};
        e->counter += 1;
        // Close to the centre, or flown long enough: fade.
        const float distance = Length(Sub(*w->chargePosition, e->pos));
        // A spark arrives at roughly 1 to 3.4 units per frame and can step right over a small
        // ball's radius; the 180-frame limit ends those that keep missing.
        if (e->counter >= 180 || distance < 0.8f * *w->chargeSize) e->action = 1;
    } else {
        // From 1.0 the alpha reaches 0.04 on the twelfth fading frame, which deletes the spark.
        w->alpha -= 0.08f;
        if (w->alpha <= 0.05f) TaskSetDeleted(task);
    }
}

void ChargeSparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const SparkWork*>(task->work2);
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kGroboBeamTexList));
    if (!list) return;
    static const qzSpritePart kPart = {32, 32, 16, 16, 0, 0, 256, 256, 2, 0};
    qzSprite sprite{};
    sprite.x = e->pos.x;
    sprite.y = e->pos.y;
    sprite.z = e->pos.z;
    sprite.scaleX = sprite.scaleY = e->scale.x;
    sprite.texList = list;
    sprite.parts = &kPart;
    GroboGlowBegin();
    // ConstantColor is shared drawing state, hence the return to zero after the sprite.
    std::fill(ConstantColor, ConstantColor + 4, w->alpha);
    qzSpriteDrawEx(0, &sprite, kSpriteColored | kSpriteBlend);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    GroboGlowEnd();
}

// The offset is used once for the starting place, while position and size are kept as pointers so
// the spark can chase the ball as it moves and grows.
Task* ChargeSparkCreate(Task* parent, const qzVector* position, const float* size, float step, const qzVector& offset) {
    Task* task = TaskCreateChild(kTaskEntity, ChargeSparkExec, parent);
    if (!task) return nullptr;
    task->display = ChargeSparkDisplay;
    task->destructor = NullTaskFunc;
    auto* w = static_cast<SparkWork*>(MemCallocTagged(1, sizeof(SparkWork), kBombFile, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    w->alpha = 1.0f;
    w->speedStep = step;
    w->chargePosition = position;
    w->chargeSize = size;
    task->entity->pos = {position->x + offset.x, position->y + offset.y, position->z + offset.z};
    // Starts at size 0.002, grows by 0.002 a frame and has no speed yet.
    task->entity->scale = {0.002f, 0.002f, 0.0f};
    return task;
}

// Sizes the ball first, then places it, then adds one spark per frame while it is growing. The
// placing also runs while fading, so the shrinking ball still follows the gun.
void ChargeExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    ChargeWork* w = ChargeOf(task);
    if (e->action == kChargeGrowing) {
        if (e->scale.x < 3.0f) {
            // From 0.05 to 3.0 takes about 295 frames. The offset drifts along with it, from (-8,
            // -6) to about (-11.5, -7.5), and stops when the growth does.
            e->scale.x = std::min(e->scale.x + 0.01f, 3.0f);
            w->offset.x -= 0.012f;
            w->offset.y -= 0.005f;
        }
    } else if (e->action == kChargeFading) {
        // A full ball lasts about twenty frames here; one fired while smaller than about 1.1
        // vanishes on its first fading frame.
        e->scale.x -= 0.1f;
        if (e->scale.x < 1.0f) {
            TaskSetDeleted(task);
            return;
        }
    }
    // Turns the offset by the gun's rotation plus a fixed quarter turn. Rotations do not commute,
    // so the order of the calls matters. A null rotation counts as no turn, a null position as the
    // origin.
    qzMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = 1.0f;
    const qzAngle3 r = w->rotation ? *w->rotation : qzAngle3{};
    qzMtxRotY(&m, r.y);
    qzMtxRotZ(&m, r.z);
    qzMtxRotX(&m, r.x);
    qzMtxRotY(&m, 0x4000);
    const qzVector turned = qzMtxApply(m, w->offset, false);
    const qzVector base = w->position ? *w->position : qzVector{};
    e->pos = {base.x + turned.x, base.y + turned.y, base.z + turned.z};
    e->counter += 1;
    if (e->action == kChargeGrowing) {
        const float v = 0.02f + R() * 0.05f;
        // The start distance scales with the acceleration, so flight time hardly depends on v.
        // Along one axis at full reach a spark must cover 1200v, and v * n(n+1)/2 gets there at n
        // = 49; from a far corner, about 64 frames.
        const float reach = 24.0f * 50.0f * v;
        const qzVector offset = {(1.0f - 2.0f * R()) * reach, (1.0f - 2.0f * R()) * reach, (1.0f - 2.0f * R()) * reach};
        ChargeSparkCreate(task, &e->pos, &e->scale.x, v, offset);
    }
}

void ChargeDisplay(Task* task) {
    const EntityData* e = task->entity;
    GroboGlowBegin();
    GroboUseTexList(kGroboEffTexList);
    const float colour[4] = {-0.2f, 0.0f, 0.4f, 0.0f};
    std::copy(colour, colour + 4, ConstantColor);
    // The push is tested last, so the pop runs only after a push that succeeded.
    if (qzObject* ball = GroboModel(kGroboBallModel); ball && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, 0x4000);
        qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
        qzObjectDraw(ball);
        qzMtxPop();
    }
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    GroboGlowEnd();
}

// --- The charge's hum ---

void ChargeSoundExec(Task* task) {
    EntityData* e = task->entity;
    if (ClockStopped || StageFrozen) {
        // The count goes on during a stop but its step is dropped. Reloading at zero matters: a
        // counter that went negative would miss the zero test below.
        if (--e->counter == 0) e->counter = 40;
        return;
    }
    if (--e->counter != 0) return;
    e->counter = 40;
    // One step every 40 frames: the pitch tops out at 2048 after 8 steps, the volume climbs from
    // -20 to 127 in 15.
    e->rot.x = std::min(e->rot.x + 256, 2048);
    e->rot.y = std::min(e->rot.y + 10, 127);
    for (int k = 0; k < 2; ++k) {
        // The two voices need separate owner keys, so the second uses the task's address plus one.
        // The address serves as a key here and is not read through. Their pitches stay 128 apart.
        const void* owner = reinterpret_cast<const char*>(task) + k;
        SeSetPitchOwned(owner, kChargeSound, k == 0 ? e->rot.x - 64 : e->rot.x + 64);
        SeSetVolumeOwned(owner, kChargeSound, e->rot.y);
    }
}

// Both voices loop, so each must be stopped under its own key.
void ChargeSoundDestroy(Task* task) {
    SeStopByOwner(task);
    SeStopByOwner(reinterpret_cast<const char*>(task) + 1);
}

// --- The shot ---

struct ShotWork {
    const qzVector* target;
    // Weight of the target's direction in the blend, 0 at launch and raised by 0.05 a frame.
    float t;
    // Only carried by the shot, which hands it to the bomb on impact.
    std::int32_t* fireFlag;
    qzVector velocity;
};

CollisionShape ShotShape(float radius, std::uint8_t levels) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 1;
    s.damage = static_cast<std::uint8_t>(kGroboHurtsObjects | kGroboHurtsPlayers | levels);
    s.flags = kShapeDamageable;
    s.a = radius;
    return s;
}
// CollisionInit gets this object's address, so it is static rather than built per shot.
const CollisionShape kShotShape = ShotShape(5.0f, 0);

// Steers, lays a beam piece from the old position to the new, moves, then tests for a hit. The
// beam must come before the move, which overwrites its starting point.
void ShotExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    auto* w = static_cast<ShotWork*>(task->work4);
    const qzVector v = Sub(*w->target, e->pos);
    if (Length(v) > 10.0f) {
        w->t = std::min(w->t, 1.0f);
        w->velocity = GroboEShotBend(w->velocity, v, w->t);
    } else {
        // Within 10 units the rest of the way becomes the step, landing on the target instead of
        // flying past it.
        w->velocity = v;
    }
    const qzVector next = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
    GroboEBeamCreate(&e->pos, &next);
    e->pos = next;
    // After 20 frames the weight reaches 1 and the shot flies straight at the target.
    w->t += 0.05f;
    if (CollisionHitByPlayer(task) || CollisionHitByObject(task)) {
        GroboEBombCreate(&e->pos, w->fireFlag);
        TaskSetDeleted(task);
        return;
    }
    CollisionListAdd(task);
}

void ShotDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kGroboBeamTexList));
    if (!list) return;
    static const qzSpritePart kPart = {64, 64, 32, 32, 0, 0, 256, 256, 1, 0};
    qzSprite sprite{};
    sprite.x = e->pos.x;
    sprite.y = e->pos.y;
    sprite.z = e->pos.z;
    sprite.scaleX = sprite.scaleY = 0.5f;
    sprite.texList = list;
    sprite.parts = &kPart;
    GroboGlowBegin();
    qzSpriteDrawEx(0, &sprite, kSpriteBlend);
    GroboGlowEnd();
}

} // namespace

// Blends two unit vectors and scales by 10 without normalizing again, so a shot in a sharp turn
// slows: at t = 0.5 with directions at right angles the speed is about 7.1.
qzVector GroboEShotBend(const qzVector& velocity, const qzVector& toTarget, float t) {
    const qzVector a = Unit(velocity), b = Unit(toTarget);
    return {(a.x * (1.0f - t) + b.x * t) * 10.0f, (a.y * (1.0f - t) + b.y * t) * 10.0f,
            (a.z * (1.0f - t) + b.z * t) * 10.0f};
}

Task* GroboEGunCreate(Task* parent, const qzVector* muzzle, const qzAngle3* rotation) {
    Task* task = TaskCreateChild(kTaskEntity, GroboEGunExec, parent);
    if (!task) return nullptr;
    task->destructor = NullTaskFunc;
    GroboEGunWork* w = Alloc<GroboEGunWork>(task, kEGunFile);
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    w->muzzle = muzzle;
    w->rotation = rotation;
    // The pose must be set before the reload, as the new charge copies the gun's position at once.
    if (muzzle) task->entity->pos = *muzzle;
    if (rotation) task->entity->rot = *rotation;
    GroboEGunReload(task);
    return task;
}

// Overwrites the stored charge without fading an old one, so call it once GroboEGunFire has
// cleared the pointer.
void GroboEGunReload(Task* egun) {
    if (!egun || !egun->work4) return;
    static const qzVector kOffset = {-8.0f, -6.0f, 0.0f};
    GunWork(egun)->charge = GroboEBombChargeCreate(egun, &egun->entity->pos, &kOffset, &egun->entity->rot);
}

// With no target given, the lock cursor's position is used; with neither, nothing is fired and the
// flag stays untouched. The shot keeps the target pointer, so it follows that point as it moves.
void GroboEGunFire(Task* egun, std::int32_t* fireFlag, const qzVector* target) {
    if (!target && GroboLockCursor && GroboLockCursor->entity) target = &GroboLockCursor->entity->pos;
    if (!egun || !egun->work4 || !target) return;
    GroboEGunWork* w = GunWork(egun);
    if (fireFlag) *fireFlag = 1;
    Task* charge = w->charge;
    // Without a charge the shot leaves from the gun itself.
    const qzVector* from = charge ? &charge->entity->pos : &egun->entity->pos;
    const qzVector* const ends[2] = {from, target};
    GroboEShotCreate(egun, ends, fireFlag);
    SePlay(kFireSound, nullptr, 0, 0);
    GroboVoicesVolume(kFireSound, nullptr, 120);
    if (charge) charge->entity->action = kChargeFading;
    // Forgotten once it fades, since the ball deletes itself and the pointer would go stale.
    w->charge = nullptr;
}

Task* GroboEBombChargeCreate(Task* parent, const qzVector* position, const qzVector* offset,
                             const qzAngle3* rotation) {
    Task* task = TaskCreateChild(kTaskEntity, ChargeExec, parent);
    if (!task) return nullptr;
    task->display = ChargeDisplay;
    task->destructor = NullTaskFunc;
    ChargeWork* w = Alloc<ChargeWork>(task, kBombFile);
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    w->position = position;
    w->rotation = rotation;
    w->offset = offset ? *offset : qzVector{-8.0f, -6.0f, 0.0f};
    task->entity->action = kChargeGrowing;
    task->entity->scale.x = 0.05f;
    if (position) task->entity->pos = *position;
    w->sound = GroboChargeSoundCreate(task);
    return task;
}

// The first endpoint is copied as the start, the second kept as a live pointer to the target.
Task* GroboEShotCreate(Task* parent, const qzVector* const endpoints[2], std::int32_t* fireFlag) {
    if (!endpoints || !endpoints[0] || !endpoints[1]) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, ShotExec, parent);
    if (!task) return nullptr;
    task->display = ShotDisplay;
    task->destructor = NullTaskFunc;
    auto* w = Alloc<ShotWork>(task, kBombFile);
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    EntityData* e = task->entity;
    e->pos = *endpoints[0];
    e->mode = 6;
    w->target = endpoints[1];
    w->fireFlag = fireFlag;
    const qzVector v = Sub(*w->target, e->pos);
    // A distant target gets a launch along the entity's heading, not at the target; ShotExec then
    // bends the path into an arc.
    if (Length(v) > 10.0f) {
        const qzVector d = GroboTurnY({-1.0f, 0.0f, 0.0f}, e->rot.y + 0x4000);
        w->velocity = {d.x * 10.0f, d.y * 10.0f, d.z * 10.0f};
    } else {
        w->velocity = {v.x * 0.5f, v.y * 0.5f, v.z * 0.5f};
    }
    w->t = 0.0f;
    CollisionInit(task, &kShotShape, 1, 3);
    if (e->colli) e->colli->flags &= ~kColliProximity;
    return task;
}

// Starts both voices at the values ChargeSoundExec steps from: pitch 0 with 64 either way, volume
// -20. The first step comes after 40 frames.
Task* GroboChargeSoundCreate(Task* parent) {
    Task* task = TaskCreateChild(kTaskEntity, ChargeSoundExec, parent);
    if (!task) return nullptr;
    task->destructor = ChargeSoundDestroy;
    SePlayLoop(kChargeSound, task, -20);
    SeSetPitchOwned(task, kChargeSound, -64);
    const void* second = reinterpret_cast<const char*>(task) + 1;
    SePlayLoop(kChargeSound, second, -20);
    SeSetPitchOwned(second, kChargeSound, 64);
    task->entity->rot.x = 0;   // pitch word
    task->entity->rot.y = -20; // volume
    task->entity->counter = 40;
    return task;
}
