// The energy gun's trail and blast: the beam segments behind the shot, the
// growing bomb that hurts players, and the ring and pillar of light it sends
// out.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the shot's light effects as separate tasks: beam segments that dim with age, and a bomb
// that grows, spawns a pillar and a ring once, then fades. Level3 builds each task with its zeroed
// work block, and the create functions fill that in. The exec functions change size, alpha or
// counter and the display functions only read them; with the clock stopped or the stage frozen,
// they all hold still. Of the four, only the bomb enters the collision list.
constexpr const char* kFile = "b_grobo_ebomb";
constexpr int kBombSound = 14;

// --- Beam ---

struct BeamWork {
    qzVector start;
    std::int32_t pitch, yaw;
    float length;
};

// Alpha drops by 16 per step over white: 255 at 0, 15 at 15. Step 16 would give -1 and wrap round
// to opaque, so anything past 15 is fully transparent.
std::uint32_t BeamColour(int i) {
    if (i < 0) i = 0;
    if (i > 15) return 0x00FFFFFFu;
    return (static_cast<std::uint32_t>(255 - 16 * i) << 24) | 0xFFFFFFu;
}

void BeamExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    if (++task->entity->counter >= 15) TaskSetDeleted(task);
}

void BeamDisplay(Task* task) {
    // A three-sided prism of unit length along z, open at both ends; the last two vertices repeat
    // the first two to close the strip.
    static const float kPrism[8][3] = {{0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f},   {0.43f, -0.25f, 1.0f},
                                       {0.43f, -0.25f, 0.0f}, {-0.43f, -0.25f, 1.0f}, {-0.43f, -0.25f, 0.0f},
                                       {0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f}};
    const auto* w = static_cast<const BeamWork*>(task->work2);
    const int age = task->entity->counter;
    qzScreenVertex strip[8];
    for (int k = 0; k < 8; ++k)
        strip[k] = {kPrism[k][0], kPrism[k][1], kPrism[k][2], kPrism[k][2] > 0.5f ? BeamColour(age) : BeamColour(age + 1)};
    GroboGlowBegin();
    if (qzMtxPush()) {
        // The last call acts on the prism first: it is stretched to its length, pitched, yawed,
        // then moved to the start. Scaling any earlier in this list would skew the turned beam.
        qzMtxTranslateOrTop(nullptr, w->start.x, w->start.y, w->start.z);
        qzMtxRotYOrTop(nullptr, w->yaw);
        qzMtxRotXOrTop(nullptr, w->pitch);
        qzMtxScale(5.0f, 5.0f, w->length);
        qzPolyStateUnlit(1);
        qzPointListDraw(strip, 8);
        qzMtxPop();
    }
    GroboGlowEnd();
}

// --- Bomb, ring and pillar ---

CollisionShape BombShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 1;
    s.damage = kGroboHurtsObjects | kGroboHurtsPlayers | 3 | (3 << 2);
    s.flags = kShapeDamageable;
    s.a = 15.0f;
    return s;
}
const CollisionShape kBombShape = BombShape();

struct BombWork {
    float size;
    float alpha;
    std::int16_t hold;
    // Borrowed from the creator and written when the bomb is destroyed, so it must still be valid
    // then.
    std::int32_t* fireFlag;
};

BombWork* Bomb(const Task* t) { return static_cast<BombWork*>(t->work2); }

void BombExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    BombWork* w = Bomb(task);
    if (w->size < 0.8f) {
        w->size += 0.1f;
        // Eight steps of 0.1 may add up to just under 0.8, so a small tolerance accepts the
        // eighth. Setting exactly 0.8 then keeps this branch from running again, which is why
        // pillar and ring are spawned only once.
        if (w->size >= 0.8f - 1e-5f) {
            w->size = 0.8f;
            w->hold = 30;
            GroboEHasiraCreate(&e->pos, 0.8f);
            GroboETorusCreate(&e->pos, 0.8f);
        }
    } else {
        // Growth goes on through the 30 held frames, from 0.8 to about 2.0. Alpha then loses 0.1 a
        // frame and runs past 0 to below -1, about twenty frames more, with the bomb still on the
        // collision list.
        w->size += 0.04f;
        if (w->hold > 0) {
            w->hold -= 1;
        } else {
            w->alpha -= 0.1f;
            if (w->alpha < -1.0f) {
                TaskSetDeleted(task);
                return;
            }
        }
    }
    e->scale = {w->size, w->size, w->size};
    e->counter += 1;
    CollisionListAdd(task);
}

void BombDestroy(Task* task) {
    BombWork* w = Bomb(task);
    // The flag is cleared only while GroboLockCursor is set; otherwise the pointer is left
    // untouched.
    if (w && w->fireFlag && GroboLockCursor) *w->fireFlag = 0;
}

void DrawGlowModel(GroboModelId id, const qzVector& at, const qzVector& scale, float alpha) {
    GroboGlowBegin();
    GroboUseTexList(kGroboEffTexList);
    std::fill(ConstantColor, ConstantColor + 4, alpha);
    GroboDrawModelAt(GroboModel(id), &at, nullptr, &scale);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    GroboGlowEnd();
}

void BombDisplay(Task* task) {
    const BombWork* w = Bomb(task);
    DrawGlowModel(kGroboBombModel, task->entity->pos, {w->size, w->size, w->size}, w->alpha);
}

struct GlowWork {
    float size;
    float alpha;
};

GlowWork* Glow(const Task* t) { return static_cast<GlowWork*>(t->work2); }

void TorusExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    GlowWork* w = Glow(task);
    // From 1 to below -1 at 0.07 a frame takes 29 execs, in which a ring of size 0.8 widens to
    // about 1.96; its height scale stays 1.
    w->alpha -= 0.07f;
    w->size += 0.04f;
    if (w->alpha < -1.0f) TaskSetDeleted(task);
}

void TorusDisplay(Task* task) {
    const GlowWork* w = Glow(task);
    DrawGlowModel(kGroboTorusModel, task->entity->pos, {w->size, 1.0f, w->size}, w->alpha);
}

void PillarExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    GlowWork* w = Glow(task);
    w->alpha -= 0.07f;
    // The pillar keeps its size and climbs instead, about 2.3 units over the same 29 execs.
    task->entity->pos.y += 0.08f;
    if (w->alpha < -1.0f) TaskSetDeleted(task);
}

void PillarDisplay(Task* task) {
    const GlowWork* w = Glow(task);
    DrawGlowModel(kGroboPillarModel, task->entity->pos, {w->size, w->size, w->size}, w->alpha);
}

// Builds a task and its work block, or returns null with nothing left behind. The block is zeroed
// memory with no constructor run, so T must be plain data. The position is copied, so `at` need
// only last for the call.
template <typename T> Task* Level3(TaskFunc exec, const char* name, TaskFunc display, const qzVector* at) {
    if (!at) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, exec, name);
    if (!task) return nullptr;
    auto* w = static_cast<T*>(MemCallocTagged(1, sizeof(T), kFile, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    task->display = display;
    task->entity->pos = *at;
    return task;
}

} // namespace

Task* GroboEBeamCreate(const qzVector* from, const qzVector* to) {
    if (!to) return nullptr;
    // Level3 returns null for a null `from`, so `from` is read only after this check.
    Task* task = Level3<BeamWork>(BeamExec, "BossGroboEBeamCExec", BeamDisplay, from);
    if (!task) return nullptr;
    auto* w = static_cast<BeamWork*>(task->work2);
    const qzVector d = {to->x - from->x, to->y - from->y, to->z - from->z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    w->start = *from;
    // A positive turn about x tips +z downwards, hence the minus: a beam from the origin to (0, 3,
    // 4) has length 5 and pitch asin(-0.6), about -6712. Zero length is caught before the
    // division.
    w->pitch = length > 0.0f ? static_cast<int>(std::asin(-d.y / length) * kQzAngPerRad) : 0;
    w->yaw = static_cast<int>(std::atan2(d.x, d.z) * kQzAngPerRad);
    // A tenth longer than the gap, so segments laid end to end overlap.
    w->length = length * 1.1f;
    return task;
}

Task* GroboEBombCreate(const qzVector* position, std::int32_t* fireFlag) {
    Task* task = Level3<BombWork>(BombExec, "BossGroboEBombExec", BombDisplay, position);
    if (!task) return nullptr;
    task->destructor = BombDestroy;
    BombWork* w = Bomb(task);
    w->size = 0.0f;
    w->alpha = 1.0f;
    w->fireFlag = fireFlag;
    CollisionInit(task, &kBombShape, 1, 3);
    if (task->entity->colli) task->entity->colli->flags &= ~kColliProximity;
    SePlayAt(kBombSound, &task->entity->pos.x, nullptr, 0, 100);
    return task;
}

Task* GroboETorusCreate(const qzVector* position, float size) {
    Task* task = Level3<GlowWork>(TorusExec, "BossGroboETorusExec", TorusDisplay, position);
    if (!task) return nullptr;
    Glow(task)->size = size;
    Glow(task)->alpha = 1.0f;
    SePlayAt(kBombSound, &task->entity->pos.x, nullptr, 0, 120);
    // Follows SePlayAt so that the sound already has a voice to pitch, at random from 256 to about
    // 512.
    GroboVoicesPitch(kBombSound, nullptr, 256 + static_cast<int>(platform::crt::Rand01() * 256.0f));
    return task;
}

Task* GroboEHasiraCreate(const qzVector* position, float size) {
    Task* task = Level3<GlowWork>(PillarExec, "BossGroboEHasiraExec", PillarDisplay, position);
    if (!task) return nullptr;
    Glow(task)->size = size;
    Glow(task)->alpha = 1.0f;
    return task;
}
