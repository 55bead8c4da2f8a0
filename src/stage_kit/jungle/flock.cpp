// The flock "KAZANI" of stages 03 (dragonflies) and 06 (birds): creation,
// the steering of each creature, its bursts and re-targeting, its pitch, yaw
// and bank, and the drawing of the flock.
#include "src/stage_kit/jungle/flock.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/jungle/dragonfly_model.h"
#include "src/stage_kit/jungle/jungle_object_textures.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

// Flies a group of creatures kept in one work block at task->work2. Start allocates it from a kind
// row and installs the callbacks only when both allocations succeed. FlockExec then steps each
// creature: FlockCreatureStep handles bursts and damping, lets FlockSteer bend the velocity toward
// the target, moves the creature and eases its angles. The display callbacks only read the result.
// Positions and targets are relative to the placement, whose position and yaw are applied when
// drawing.
const qzObject* FlockBirdModel;
qzTexList* FlockBirdTextures;

namespace {

constexpr float kDegree = 182.04444f; // 16-bit angle units a degree
constexpr float kSpeedCap = 3.0f;
constexpr float kRetargetNear = 70.0f;
constexpr float kBehindCamera = 25.0f;

// A function and not a pointer in the kind table, so the global is read at drawing time, after a
// load has set it.
const qzObject* BirdModel() { return FlockBirdModel; }
qzTexList* BirdTextures() { return FlockBirdTextures; }

using platform::crt::Rand01;

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

qzVector TurnY(const qzVector& v, std::int32_t angle) {
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotY(&m, angle);
    return qzMtxApply(m, v, false);
}

// A heading as atan2 of x and z in 16-bit units, truncated.
int Heading(float x, float z) { return static_cast<int>(std::atan2(x, z) * kRadiansToAngle); }

// Swings between -degrees and +degrees over 65536 phase units: 20 degrees at phase 0x4000 gives 20
// x 182.04, truncated to 3640.
int Degrees(float degrees, std::int32_t phase) { return static_cast<int>(degrees * qzSinAng(phase) * kDegree); }

FlockWork* WorkOf(Task* task) { return static_cast<FlockWork*>(task->work2); }

void ClipExec(Task* task) { ClipObjectByPlacementRange(task); }

void Start(Task* task, const FlockKind& kind) {
    if (!task->entity || ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->counter = 0;
    task->exec = ClipExec; // without its creatures the flock only waits to be clipped
    auto* w = static_cast<FlockWork*>(MemCallocTagged(1, sizeof(FlockWork), kind.source, __LINE__));
    if (!w) return;
    // The low byte of rot.x holds the number of creatures less one: 0 gives 1, 0xFF gives 256.
    const int count = (e->rot.x & 0xFF) + 1;
    // The zeroed memory matters: FlockNewTarget adds to the speed instead of setting it, and the
    // angles get no start value here.
    w->creatures =
        static_cast<FlockCreature*>(MemCallocTagged(static_cast<std::size_t>(count), sizeof(FlockCreature), kind.source,
                                                    __LINE__));
    if (!w->creatures) {
        MemFreeTagged(w, kind.source, __LINE__);
        return;
    }
    w->count = count;
    w->kind = &kind;
    // Stored only once complete, so the other methods find either null or a whole work block.
    task->work2 = w;
    const qzVector& scale = e->scale;
    for (int i = 0; i < count; ++i) {
        FlockCreature& c = w->creatures[i];
        FlockNewTarget(kind, scale, &c);
        c.position.x = (Rand01() - 0.5f) * 2.5f * scale.x;
        c.position.y = (Rand01() - 0.5f) * 2.5f * scale.y;
        c.position.z = (Rand01() - 0.5f) * 2.5f * scale.z;
        c.velocity.x = (Rand01() - 0.5f) * 2.0f * 0.03f;
        c.velocity.y = (Rand01() - 0.5f) * 2.0f * 0.03f;
        c.velocity.z = (Rand01() - 0.5f) * 2.0f * 0.03f;
        c.burst = 20 + static_cast<int>(Rand01() * 50.0f);
        c.speed += Rand01() * 0.1f;
    }
    task->exec = FlockExec;
    task->display = FlockDisplay;
    if (kind.wingFlap != 0.0f) task->displaySorted = FlockWingsDisplay;
    task->destructor = FlockDestructor;
}

} // namespace

const FlockKind FlockKinds[kFlockKindRows] = {
    // stage 03: dragonflies about the body pivot, with beating wings
    {"o_gf_kazani", 0.5f, 0.01f, 0.1f, 0.005f, 0.98f, 0.99f, 1, 12.0f, 15.0f, 12.0f, 20.0f, 0x2E00, DragonflyModel,
     Stage03ObjectTextures},
    // stage 06: birds
    {"o_pm_kazani", 0.01f, 0.008f, 0.03f, 0.001f, 0.99f, 1.0f, 55, 3.0f, 3.0f, 3.0f, 0.0f, 0, BirdModel,
     BirdTextures},
};

void ObjectKazani(Task* task) { Start(task, FlockKinds[kFlockDragonflies]); }
void ObjectPmKazani(Task* task) { Start(task, FlockKinds[kFlockBirds]); }

void FlockNewTarget(const FlockKind& kind, const qzVector& scale, FlockCreature* c) {
    const float r1 = Rand01();
    const float r2 = Rand01();
    const float r3 = Rand01();
    // x starts at 0 and the turn is a whole number of quarter turns, so targets lie on the planes
    // x = 0 and z = 0. Scaling after the turn gives each axis its own extent.
    const qzVector t = TurnY({0.0f, (r1 - 0.5f) * 2.0f, (r2 - 0.5f) * 1.9f}, static_cast<int>(16.0f * r3) * 0x4000);
    c->target = {t.x * scale.x, t.y * scale.y, t.z * scale.z};
    // Adds to what is left of the old speed, which the step's factor of 0.95 halves in about 14
    // frames.
    c->speed += kind.speedGrowth + Rand01() * kind.speedGrowthRandom;
    c->retarget = 120 + static_cast<int>(Rand01() * 1000.0f);
}

void FlockSteer(FlockCreature* c) {
    qzVector d = Sub(c->target, c->position);
    const qzVector& v = c->velocity;
    // Below a horizontal speed of 0.01 the heading means little, so the turn is not limited and
    // the bank fades by 3% a frame.
    if (v.x * v.x + v.z * v.z > 0.0001f) {
        const int from = Heading(v.x, v.z);
        const int g = AngleDiff(Heading(d.x, d.z), from);
        const int clamped = std::clamp(g, -8192, 8192);
        // Keeps the pull within 45 degrees of the heading. A target at +90 degrees (16384) is
        // clamped to 8192, d is turned back by 8192, and the bank becomes -4096.
        if (clamped != g) d = TurnY(d, clamped - g);
        c->bank = -clamped / 2;
    } else {
        c->bank = static_cast<std::int32_t>(static_cast<float>(c->bank) * 0.97f);
    }
    const float length = Length(d);
    if (length > 0.0001f) {
        const float k = c->speed / length;
        d = {d.x * k, d.y * k, d.z * k};
        d.y *= d.y > 0.0f ? 0.5f : 0.7f;
        c->velocity = {v.x + d.x, v.y + d.y, v.z + d.z};
    }
}

void FlockCreatureStep(const FlockKind& kind, const qzVector& scale, FlockCreature* c) {
    const qzVector ahead = {c->position.x + c->velocity.x, c->position.y + c->velocity.y,
                            c->position.z + c->velocity.z};
    // The distance one frame at the current velocity gains on the target; it is negative when
    // flying away, which also allows a burst.
    const float closing = Length(Sub(c->target, c->position)) - Length(Sub(c->target, ahead));
    // A running burst counts down first; one that ends on this frame may be
    // followed by the next at once, and every frame that starts none is damped.
    if (c->burst > 0) {
        --c->burst;
        c->speed += kind.burstAcceleration;
    }
    if (c->burst == 0 && closing < kind.burstBelow && Rand01() < 0.1f) {
        c->burst = 6 + static_cast<int>(Rand01() * 12.0f);
    } else {
        c->velocity.x *= kind.damping;
        c->velocity.y *= kind.damping * kind.dampingY;
        c->velocity.z *= kind.damping;
    }
    // FlockSteer overwrites the bank, so the old value is kept to limit the change further down.
    const std::int32_t bank = c->bank;
    FlockSteer(c);
    c->speed *= 0.95f;
    c->position = {c->position.x + c->velocity.x, c->position.y + c->velocity.y, c->position.z + c->velocity.z};
    const float speed = Length(c->velocity);
    if (speed > kSpeedCap) {
        const float k = kSpeedCap / speed;
        c->velocity = {c->velocity.x * k, c->velocity.y * k, c->velocity.z * k};
    }
    --c->retarget;
    if (Length(Sub(c->target, c->position)) < kRetargetNear || c->retarget <= 0) {
        FlockNewTarget(kind, scale, c);
        c->burst = static_cast<int>(Rand01() * 10.0f);
    }
    // At most about 8 degrees a frame: from 0 toward a steady -4096 the bank goes -1456, -2912,
    // -4096.
    c->bank = bank + std::clamp(c->bank - bank, -1456, 1456);
    const qzVector& v = c->velocity;
    if (Length(v) > 0.001f) {
        const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
        const int pitch = std::clamp(static_cast<int>(std::atan2(v.y, horizontal) * kRadiansToAngle), -5461, 5461);
        const int yaw = Heading(v.x, v.z);
        // Closes 30% of the gap, at most about 8 degrees a frame. Truncation leaves a gap of 3
        // units or less as it is.
        c->pitch += std::clamp(static_cast<int>(0.3f * static_cast<float>(pitch - c->pitch)), -1456, 1456);
        // AngleDiff takes the short way round the wrap. A gap of 1000 turns the yaw by 300, one of
        // 16384 by the limit of 1092, about 6 degrees.
        c->yaw += std::clamp(static_cast<int>(0.3f * static_cast<float>(AngleDiff(yaw, c->yaw))), -1092, 1092);
    }
}

void FlockExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    FlockWork* w = WorkOf(task);
    if (!w || TimeStopMask) return;
    for (int i = 0; i < w->count; ++i) FlockCreatureStep(*w->kind, task->entity->scale, &w->creatures[i]);
}

namespace {

// Each visible creature on the flock's matrix, turned about the model's pivot;
// `wings` draws the wings' pass instead of the body.
void DrawCreatures(Task* task, bool wings) {
    const FlockWork* w = WorkOf(task);
    if (!w) return;
    const FlockKind& kind = *w->kind;
    const qzObject* model = kind.model();
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMatrix flock;
    qzMtxGet(&flock);
    qzTexListSetCurrent(kind.textures());
    const qzVector pivot = {model->pos[0], model->pos[1], model->pos[2]};
    for (int i = 0; i < w->count; ++i) {
        const FlockCreature& c = w->creatures[i];
        qzVector view;
        qzPointTransform(&flock, &c.position, &view, 0);
        if (view.z > kBehindCamera) continue; // more than 25 behind the camera
        // phaseStep shifts the creatures against each other. With k rising by one a frame, the
        // pitch wobble repeats after 256 frames and the roll after about 293.
        const std::int32_t k = static_cast<std::int32_t>(kind.phaseStep * i + static_cast<std::int32_t>(FrameCounter));
        const int w1 = Degrees(kind.pitchWobble, k * 256);
        const int w2 = Degrees(kind.rollWobble, k * 224);
        const float bob = kind.bob * qzSinAng((k + 64) * 256);
        // A failed push ends the loop, and the pop after it still matches the first push.
        if (!qzMtxPushCopy(&flock)) break;
        qzMtxTranslateOrTop(nullptr, c.position.x, c.position.y, c.position.z);
        qzMtxTranslateOrTop(nullptr, pivot.x, pivot.y + bob, pivot.z);
        qzMtxRotYOrTop(nullptr, c.yaw);
        qzMtxRotXOrTop(nullptr, w1 - c.pitch - 0x200);
        qzMtxRotZOrTop(nullptr, c.bank + w2);
        qzMtxTranslateOrTop(nullptr, -pivot.x, -pivot.y, -pivot.z);
        // Both passes build the same matrix for a creature in a given frame, which keeps the wings
        // on the body.
        if (wings) DragonflyWingsDraw(model, Degrees(kind.wingFlap, k * kind.wingRate));
        else if (const auto* body = static_cast<const qzModel*>(model->model.get())) ModelDrawSorted(body);
        qzMtxPop();
    }
    qzMtxPop();
}

} // namespace

void FlockDisplay(Task* task) { DrawCreatures(task, false); }
void FlockWingsDisplay(Task* task) { DrawCreatures(task, true); }

void FlockDestructor(Task* task) {
    FlockWork* w = WorkOf(task);
    if (!w) return;
    // Read first, because the kind is reached through the work block that is freed below.
    const char* source = w->kind->source;
    MemFreeTagged(w->creatures, source, __LINE__);
    MemFreeTagged(w, source, __LINE__);
    task->work2 = nullptr;
}
