// The golem's head part, its ring pulses, its stone chips and their dust.
#include "src/BossGolem/golem_head.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_pattern.h"
#include "src/player/player.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>


namespace {

// Runs three kinds of child task under the golem: the head part, the ring pulses and the stone
// chips. The head part and the pulses take their place from body part 1, while the chips start
// from the body's node points. The head part is created first and then posed through
// GolemHeadPartHook, which finds it by g_headPart. The chips tasks share
// CurrentGolemWork->chipCount, which limits new ones, so additions and removals must balance.
constexpr const char* kFile = "golem_head";
// Steps 0 to 2 come first in the hook's loop; the index equal to this count stands for the head
// part itself.
constexpr int kHeadPartStairs = 3;
// The action of a player jumping at a target it aims for.
constexpr int kTargetJumpAction = 13;
// A point in body part 1's space, used both for the glowing ring and for the dust shed during the
// defeat.
const qzVector kRingPoint = {-0.0198f, 102.327f, 10.184f};

Task* g_headPart;
qzMatrix g_headPartWorld;

// Draws of 0 to 32767 give 0 up to just under 1, so scaling by 60 and truncating yields 0 to 59.
float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

template <class T>
T* Symbol(const char* name) {
    return static_cast<T*>(DataLibGetSymbol(name));
}

// A test of the fight's state, apart from the state handler of the same name; without a golem work
// it is false.
bool GolemDefeated() { return CurrentGolemWork && CurrentGolemWork->state == kGolemDefeated; }

void FogOff() {
    FogOnFlag = 0;
    qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    qzFogApply();
}

// --- The head part ---

void HeadPartExec(Task*) {
    // Only the defeat sheds dust here, one circle on every 20th stage frame.
    if (!GolemDefeated() || StageFrameCounter % 20 != 0) return;
    const qzMatrix* body = GolemPartWorld(1);
    if (!body) return;
    const qzVector at = qzMtxApply(*body, kRingPoint, true);
    const qzVector velocity = {0.0f, 0.1f, 0.0f};
    EffSpawnDustCircle(&at, &velocity, 10.0f, 5.0f, 10);
}

void HeadPartDisplay(Task*) {
    const qzMatrix* body = GolemPartWorld(1);
    auto* mecha = Symbol<qzObject>("object_stand0_emecha1_emecha1");
    auto* ring = Symbol<qzObject>("object_stand0_effectring1_effectring1");
    // Leaving here comes before the control flags and the matrix stack are touched, so nothing
    // needs undoing.
    if (!body) return;
    // The halved counter moves the animation one step every two stage frames: frames 100 and 101
    // both give step 50.
    if (auto* anim = Symbol<MeshFrameAnim>("stand0_effectring_uvcinfo"); anim && ring && ring->model)
        MeshFrameAnimApply(static_cast<qzChunkModel*>(ring->model.get()), static_cast<int>(StageFrameCounter / 2), anim);
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        qzMtxMul(qzMatrixStack.top, &qzViewMatrix, body);
        if (mecha) {
            if (auto* list = Symbol<qzTexList>("texlist_stand0_emecha1")) qzTexListSetCurrent(list);
            if (GolemDefeated()) {
                // The first value is the alpha, so the defeated head keeps full alpha and halves
                // its red, green and blue.
                const float dark[4] = {1.0f, 0.5f, 0.5f, 0.5f};
                std::copy(dark, dark + 4, ConstantColor);
            }
            qzObjectDraw(mecha);
            // ConstantColor is global, so it goes back to zero before anything else is drawn.
            std::fill(ConstantColor, ConstantColor + 4, 0.0f);
        }
        if (ring) {
            // This moves the matrix the mechanism was drawn with, so the ring has to be drawn
            // second.
            qzMtxTranslateOrTop(nullptr, kRingPoint.x, kRingPoint.y, kRingPoint.z);
            if (auto* list = Symbol<qzTexList>("texlist_stand0_effectring1")) qzTexListSetCurrent(list);
            const float faint[4] = {0.2f, 1.0f, 1.0f, 1.0f};
            std::copy(faint, faint + 4, ConstantColor);
            qzObjectDraw(ring);
            std::fill(ConstantColor, ConstantColor + 4, 0.0f);
        }
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// The land is taken off the dynamic list before it is freed, or the list would keep a dead
// pointer. The global is cleared only if it still names this task, so a newer head part is not
// lost.
void HeadPartDestroy(Task* task) {
    auto* land = static_cast<qzObject*>(task->work2);
    if (land) {
        LandDynamicRemove(task, land);
        LandDynamicFree(land);
    }
    task->work2 = nullptr;
    if (g_headPart == task) g_headPart = nullptr;
}

// --- Ring pulses ---

struct GolemRingBurstWork {
    // State of one ring pulse. Index 0 of growth and size is the width across X and Z, index 1 the
    // height; jitter holds X, Y and Z factors for the first drawn ring, then for the second.
    std::int32_t kind;
    float growth[2];
    float size[2];
    float jitter[6];
    std::int32_t frame;
};

// The first ring's factors lie between 0.95 and 1.05; the second's are a tenth smaller, about
// 0.855 to 0.945, so the two rings do not coincide.
void NewJitter(float* j) {
    for (int i = 0; i < 6; ++i) j[i] = (0.95f + 0.1f * Rand01()) * (i >= 3 ? 0.9f : 1.0f);
}

// The pulse sinks at a fixed rate while its growth fades by 5 percent a frame. A striking ring
// starts at width 1 and adds 0.55, then 0.5225 and so on; after 45 frames it is about 10.9 wide,
// and its collision radius about 136.
void RingBurstExec(Task* task) {
    auto* w = static_cast<GolemRingBurstWork*>(task->work4);
    if (!w) return;
    const bool strikes = w->kind == 0;
    task->entity->pos.y -= strikes ? 3.5f : 5.0f;
    if (w->frame < (strikes ? 45 : 40)) {
        for (int i = 0; i < 2; ++i) {
            w->size[i] += w->growth[i];
            w->growth[i] *= 0.95f;
        }
        // The factors 12.5 and 6 are the shape's starting sizes from GolemHeadRingBurst and must
        // match them, or the hit area drifts from the drawn ring. The overall radius is worked out
        // again after each resize.
        if (strikes && task->entity->colli && task->entity->colli->shapes) {
            task->entity->colli->shapes[0].a = 12.5f * w->size[0];
            task->entity->colli->shapes[0].b = 6.0f * w->size[1];
            CollisionCalcRadius(task);
        }
    }
    NewJitter(w->jitter);
    ++w->frame;
    // The frame has already been counted, so the striking ring ends on its 61st run and the visual
    // one on its 51st. The return keeps a finished ring off the collision list.
    if (w->frame > (strikes ? 60 : 50)) {
        task->exec = TaskDelete;
        return;
    }
    if (strikes) CollisionListAdd(task);
}

void RingBurstDisplay(Task* task) {
    const auto* w = static_cast<const GolemRingBurstWork*>(task->work4);
    if (w) GolemEffectRingDraw(&task->entity->pos, qzAngle3{}, w->size, w->jitter, -1.0f);
}

void RingBurstDestroy(Task* task) {
    SeStopByOwner(task);
    if (task->work4) MemFreeTagged(task->work4, kFile, 190);
    task->work4 = nullptr;
}

// --- Chips ---

struct GolemChip {
    std::int32_t inUse;
    qzVector pos;
    std::int16_t ang[3];
    qzVector scale;
    qzVector velocity;
    std::int32_t angSpeed[3];
    std::int32_t frame, life, dust;
};
struct GolemChipsWork {
    GolemChip chips[kGolemChipsMax];
};

// The count never goes below zero, and nothing happens once the golem work is gone, as chips can
// still be ending then.
void ChipCountDrop(int n) {
    if (CurrentGolemWork) CurrentGolemWork->chipCount = std::max(0, CurrentGolemWork->chipCount - n);
}

// Moves the chips in use and retires those that reach their life or fall below height 0. Each
// retired chip gives back one of the golem's count at once, and the task ends when none is left.
void ChipsExec(Task* task) {
    auto* w = static_cast<GolemChipsWork*>(task->work4);
    if (!w) return;
    int live = 0;
    for (GolemChip& c : w->chips) {
        if (!c.inUse) continue;
        c.pos.x += c.velocity.x;
        c.pos.y += c.velocity.y;
        c.pos.z += c.velocity.z;
        for (int i = 0; i < 3; ++i) {
            // The cast wraps the angle to 16 bits, where 65536 is a full turn, so a spin can run
            // on without a limit.
            c.ang[i] = static_cast<std::int16_t>(c.ang[i] + c.angSpeed[i]);
            c.angSpeed[i] = static_cast<std::int32_t>(c.angSpeed[i] * 0.95f);
        }
        c.velocity.x *= 0.9775f;
        c.velocity.z *= 0.9775f;
        // Gravity is added before the drag, so the fall levels off near 3.48 units a frame instead
        // of speeding up for ever.
        c.velocity.y = (c.velocity.y - 0.08f) * 0.9775f;
        if (c.dust && Rand01() < 0.1f) GolemDust(&c.pos, &c.velocity, 0.0f, 9.0f + 0.2f * Rand01());
        ++c.frame;
        if (c.frame >= c.life || c.pos.y < 0.0f) {
            c.inUse = 0;
            ChipCountDrop(1);
            continue;
        }
        ++live;
    }
    if (!live) task->exec = TaskDelete;
}

void ChipsDisplay(Task* task) {
    const auto* w = static_cast<const GolemChipsWork*>(task->work4);
    auto* model = Symbol<qzObject>("model_stand0_particle_particle_boss_golem");
    if (!w || !model) return;
    if (auto* list = Symbol<qzTexList>("texlist_stand0_particle_boss_golem")) qzTexListSetCurrent(list);
    for (const GolemChip& c : w->chips) {
        // A failed push skips only this chip; no pop may follow it.
        if (!c.inUse || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, c.pos.x, c.pos.y, c.pos.z);
        qzMtxRotZYX(nullptr, c.ang[2], c.ang[1], c.ang[0]);
        qzMtxScale(c.scale.x, c.scale.y, c.scale.z);
        qzObjectDraw(model);
        qzMtxPop();
    }
}

// Gives back the chips still in flight when the task is ended early. If 6 of 10 have landed,
// ChipsExec has already returned those 6 and this returns the other 4.
void ChipsDestroy(Task* task) {
    auto* w = static_cast<GolemChipsWork*>(task->work4);
    if (w) {
        int left = 0;
        for (const GolemChip& c : w->chips) left += c.inUse ? 1 : 0;
        ChipCountDrop(left);
        MemFreeTagged(w, kFile, 300);
    }
    task->work4 = nullptr;
}

} // namespace

// Makes the task and its moving land. If no land can be had, the task is still returned and still
// draws, with work2 null, which HeadPartDestroy allows for.
Task* GolemHeadPartCreate(Task* golem) {
    Task* task = TaskCreateChild(kTaskEntity | kTaskWork3, HeadPartExec, golem);
    if (!task) return nullptr;
    g_headPart = task;
    std::memset(&g_headPartWorld, 0, sizeof g_headPartWorld);
    task->display = HeadPartDisplay;
    task->destructor = HeadPartDestroy;
    qzObject* land = LandDynamicAlloc();
    if (!land) return task;
    if (const auto* model = Symbol<qzObject>("object_kihon2_cl_golem_cl_head1_boss_golem")) *land = *model;
    else std::memset(land, 0, sizeof(qzObject));
    // The copied or zeroed object gets unit scale and no turn or offset before it is added to the
    // land list.
    std::fill(std::begin(land->scl), std::end(land->scl), 1.0f);
    std::fill(std::begin(land->ang), std::end(land->ang), 0);
    std::fill(std::begin(land->pos), std::end(land->pos), 0.0f);
    task->work2 = land;
    LandDynamicAdd(0x18000001u, land, task);
    return task;
}

// Must run while body part 1's matrix is current, since the poses build on it. Each pose has its
// own push and pop so that one step's slide does not carry into the next.
void GolemHeadPartHook() {
    const EntityData* p = PlayerEntities[0];
    const PlayerWork* pw = PlayerWorks[0];
    for (int i = 0; i <= kHeadPartStairs; ++i) {
        if (!qzMtxPush()) return;
        if (i < kHeadPartStairs) {
            float range = 210.0f;
            const Task* target = GolemStairTarget(i);
            // Only the step whose target is first in the jumping player's target list gets the
            // other range; the remaining steps keep 210.
            if (p && p->action == kTargetJumpAction && pw && pw->targets && target && pw->targetCount > 0 &&
                pw->targets[0].task == target)
                range = -1000.0f;
            GolemStairPose(i, range);
        } else if (g_headPart) {
            GolemPartPose(g_headPart, static_cast<qzObject*>(g_headPart->work2), &g_headPartWorld, 210.0f);
        }
        qzMtxPop();
    }
}

// Returns null if the task or its work cannot be made, deleting the task in the second case. Only
// kind 0 gets a collision shape, so RingBurstExec lists only that kind for collision.
Task* GolemHeadRingBurst(Task* golem, int kind) {
    Task* task = TaskCreateChild(kTaskEntity, RingBurstExec, golem);
    if (!task) return nullptr;
    auto* w = static_cast<GolemRingBurstWork*>(MemCallocTagged(1, sizeof(GolemRingBurstWork), kFile, 400));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    task->display = RingBurstDisplay;
    task->destructor = RingBurstDestroy;
    if (const qzMatrix* body = GolemPartWorld(1)) task->entity->pos = qzMtxApply(*body, {0.0f, 100.0f, 0.0f}, true);
    w->kind = kind;
    if (kind == 0) {
        CollisionShape s{};
        s.kind = kShapeCylinder;
        s.a = 12.5f;
        s.b = 6.0f;
        s.damage = 0x02;
        s.flags = kShapeDamageable;
        CollisionInit(task, &s, 1, 4);
    }
    w->growth[0] = kind == 0 ? 0.55f : 0.5f;
    w->growth[1] = kind == 0 ? 0.2f : 0.15f;
    w->size[0] = w->size[1] = 1.0f;
    NewJitter(w->jitter);
    SePlay(8, task, 0, kind == 0 ? 125 : 0);
    SeSetVolumeOwned(task, 8, kind == 0 ? 125 : 0);
    return task;
}

// Compares the node with its point from the previous call, and on about one moving call in 30
// starts a task of ten chips.
void GolemHeadSparks(int node, Task* golem) {
    if (node < 0 || node >= kGolemSparkNodes || !CurrentGolemWork) return;
    const qzVector now = GolemNodePoints[node];
    const qzVector before = GolemNodePrevPoints[node];
    // Stored before the tests below, so the movement spans a single call even when no chips were
    // started.
    GolemNodePrevPoints[node] = now;
    const qzVector moved = {now.x - before.x, now.y - before.y, now.z - before.z};
    // The limit is tested before ten more are added: a count of 30 passes and becomes 40, then 40
    // is refused.
    if (CurrentGolemWork->chipCount > 32 || (moved.x == 0.0f && moved.y == 0.0f && moved.z == 0.0f)) return;
    if (Rand01() >= 0.0333f) return;
    Task* task = TaskCreateChild(kTaskEntity, ChipsExec, golem);
    if (!task) return;
    auto* w = static_cast<GolemChipsWork*>(MemCallocTagged(1, sizeof(GolemChipsWork), kFile, 500));
    if (!w) {
        TaskDelete(task);
        return;
    }
    task->work4 = w;
    task->display = ChipsDisplay;
    task->destructor = ChipsDestroy;
    for (GolemChip& c : w->chips) {
        c.inUse = 1;
        c.pos = now;
        const int yaw = static_cast<int>(Rand01() * 65536.0f);
        const float push = 0.5f + Rand01();
        // A fifth of the node's movement carries over, and the same random push of 0.5 to 1.5 acts
        // outwards along the yaw and upwards.
        c.velocity = {0.2f * moved.x + push * qzSinAng(yaw), 0.2f * moved.y + push, 0.2f * moved.z + push * qzCosAng(yaw)};
        for (int i = 0; i < 3; ++i) {
            // The speed's draw comes before the sign's (named, so every
            // compiler draws them in that order).
            const std::int32_t speed = static_cast<std::int32_t>((0.9f + 0.2f * Rand01()) * 1024.0f);
            c.angSpeed[i] = speed * (Rand01() < 0.5f ? -1 : 1);
            c.ang[i] = 0;
        }
        const float s = (0.75f + 0.5f * Rand01()) * 2.0f;
        c.scale = {s, s, s};
        c.life = 60 + static_cast<int>(Rand01() * 60.0f);
        c.dust = Rand01() < 0.5f ? 1 : 0;
    }
    // Adds the whole batch at once; ChipsExec and ChipsDestroy take it back chip by chip.
    CurrentGolemWork->chipCount += kGolemChipsMax;
}

void GolemEffectRingDraw(const qzVector* at, const qzAngle3& turn, const float size[2], const float jitter[6], float alpha) {
    auto* ring = Symbol<qzObject>("object_stand0_effectring1_effectring1");
    if (!ring) return;
    if (auto* list = Symbol<qzTexList>("texlist_stand0_effectring1")) qzTexListSetCurrent(list);
    FogOff();
    constexpr std::uint32_t kColourBits = kQzFlagColorReplace | kQzFlagColorAdd;
    // Kept so that only the two colour bits are put back at the end, leaving the other control
    // flags as they are.
    const std::uint32_t savedFlags = qzControlFlags;
    if (alpha >= 0.0f) {
        // The model reads the constant colour only under the override bit.
        const float colour[4] = {alpha, 1.0f, 1.0f, 1.0f};
        std::copy(colour, colour + 4, ConstantColor);
        qzControlFlags = (qzControlFlags & ~kColourBits) | kQzFlagColorReplace;
    }
    for (int k = 0; k < 2; ++k) {
        // Breaking instead of returning lets the colour bits, the constant colour and the fog be
        // set back below.
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, at->x, at->y, at->z);
        qzMtxRotXYZTop(&turn, 0);
        qzMtxRotYOrTop(nullptr, k * 0x4000);
        const float* j = jitter + 3 * k;
        // Width scales X and Z and height scales Y; the second ring reads jitter factors 3 to 5.
        qzMtxScale(size[0] * j[0], size[1] * j[1], size[0] * j[2]);
        qzObjectDraw(ring);
        qzMtxPop();
    }
    if (alpha >= 0.0f) {
        qzControlFlags = (qzControlFlags & ~kColourBits) | (savedFlags & kColourBits);
        std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    }
    FogOn();
}
