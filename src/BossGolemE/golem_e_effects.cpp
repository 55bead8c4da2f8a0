// The weak-point golem's effects: the particle tasks of its body chips, hit
// sparks and armour bursts (one exec, display and destructor for all three),
// and its slam shock wave.
#include "src/BossGolemE/golem_e_effects.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/BossGolemE/golem_e.h"
#include "src/BossGolemE/golem_e_weak.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_common_sub.h"
#include "src/stage_kit/golem/golem_work.h"

#include <cmath>

namespace {

// Passed as the tag when a particle block is allocated and again when it is freed.
constexpr const char* kSource = "golem_e_common_sub";
constexpr const char* kSparkModel = "model_stand0_particle_particle_boss_golemE";
constexpr const char* kSparkTexlist = "texlist_stand0_particle_boss_golemE";
constexpr const char* kCubeModel = "model_weakpoint_weakcube_weakcube";
constexpr const char* kCubeTexlist = "texlist_weakpoint_weakcube";
// Live chips of all body-chip tasks beyond which no new task starts.
constexpr int kChipsLimit = 32;

const GolemShockWaveAssets kShockWaveAssets = {
    "model_wave01_wave01_golem_E",      "texlist_wave01_boss_golemE",      "object_magic_ring03_magic_ring03_boss_golemE",
    "shape_magic_ring03_boss_golemE",   "motion_magic_ring03_boss_golemE", "texlist_magic_ring03_boss_golemE",
    kSource,
};

// For a Rand of 0 to 32767 the result is at least 0 and stays below 1, so scaled values never
// reach their upper end.
float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }
int RandomSign() { return Rand01() < 0.5f ? -1 : 1; }
// A random angle in [-range, range] weighted toward its ends.
std::int32_t RandomSpread(float range) { return static_cast<std::int32_t>(range * qzSinAng(static_cast<std::int32_t>(32768.0f * Rand01() - 16384.0f))); }

GolemEParticleBlock* BlockOf(const Task* t) { return static_cast<GolemEParticleBlock*>(t->work4); }

// A particle task under `parent` with a zeroed block of seven records.
Task* ParticlesCreate(Task* parent, int line) {
    Task* task = TaskCreateChild(kTaskEntity, GolemEParticlesExec, parent);
    if (!task) return nullptr;
    // The zeroed memory matters: GolemEBodySparks leaves frame unset and GolemWeakArmourBurst
    // leaves both frame and dust unset, relying on them being 0.
    auto* block = static_cast<GolemEParticleBlock*>(MemCallocTagged(1, sizeof(GolemEParticleBlock), kSource, line));
    if (!block) {
        // The destructor is not attached yet, so the task is deleted without trying to free a
        // block.
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = block;
    task->display = GolemEParticlesDisplay;
    task->destructor = GolemEParticlesDestroy;
    return task;
}

void Look(GolemEParticle& p, const char* model, const char* texlist) {
    p.model = static_cast<qzObject*>(DataLibGetSymbol(model));
    p.texlist = static_cast<qzTexList*>(DataLibGetSymbol(texlist));
}

// Each axis gets a speed of 921 to 1126 units either way. With 65536 units to a turn that is about
// 5 to 6 degrees per frame, which GolemEParticlesExec then slows.
void SpinRandomly(GolemEParticle& p) {
    for (std::int32_t& s : p.angSpeed) {
        s = static_cast<std::int32_t>((0.9f + 0.2f * Rand01()) * 1024.0f);
        s *= RandomSign();
    }
}

// The point `local` in the frame turned by yaw, then pitch, about `origin`.
qzVector Turned(const qzMatrix& frame, const qzVector& local) { return qzMtxApply(frame, local, true); }

} // namespace

// Throws seven short-lived sparks from the hit point, spread around a direction taken from the
// first camera's yaw. Without a camera view that yaw is 0.
Task* GolemEHitSparks(Task* parent, const qzVector* point) {
    Task* task = ParticlesCreate(parent, 733);
    if (!task) return nullptr;
    const CameraView* view = CameraViews[0];
    const std::int32_t cameraYaw = view ? view->angles.y : 0;
    int n = 0;
    for (GolemEParticle& p : BlockOf(task)->p) {
        // The spread is up to a quarter turn to either side. Flipping bit 0x8000 then adds half a
        // turn: 0x1000 becomes 0x9000.
        const std::int32_t yaw = (cameraYaw + RandomSpread(16384.0f)) ^ 0x8000;
        const std::int32_t pitch = RandomSpread(8192.0f);
        qzMatrix m;
        // The translation comes first and the turns after it, so the small offset below is turned
        // about the hit point and not about the world's origin.
        qzMtxTranslationMake(&m, point->x, point->y, point->z);
        qzMtxRotY(&m, yaw);
        qzMtxRotX(&m, pitch);
        p.pos = Turned(m, {0.0f, 0.0f, -0.25f * (0.9f + 0.2f * Rand01())});
        qzMatrix turn = m;
        // A velocity is only a direction, so the hit point's position must be taken out of the
        // matrix before it is used. The speed comes out between 0.6 and 0.9.
        qzMtxClearTranslation(&turn);
        p.velocity = Turned(turn, {0.0f, 0.0f, -0.75f * (0.8f + 0.4f * Rand01())});
        SpinRandomly(p);
        const float s = (0.75f + 0.5f * Rand01()) * 1.75f;
        p.scale = {s, s, s};
        p.frame = 0;
        p.life = 90;
        p.live = 1;
        p.dust = 0;
        Look(p, kSparkModel, kSparkTexlist);
        // Every second record also raises dust: numbers 0, 2, 4 and 6, four puffs for seven
        // sparks.
        if (n % 2 == 0) {
            const qzVector still = {0.0f, 0.0f, 0.0f};
            const float distance = (0.9f + 0.2f * Rand01()) * 20.0f;
            GolemDust(&p.pos, &still, distance, (0.8f + 0.4f * Rand01()) * 10.0f);
        }
        ++n;
    }
    return task;
}

// Called for a few nodes in each frame. Now and then it lets seven chips fall from a moving node,
// unless the node stands still or too many chips are alive.
Task* GolemEBodySparks(int node, Task* golem) {
    if (node < 0 || node >= kGolemSparkNodes || !CurrentGolemWork) return nullptr;
    const qzVector now = GolemNodePoints[node];
    const qzVector before = GolemNodePrevPoints[node];
    // Stored before any early return, so the movement is measured since the last call and not
    // since the last time chips were made.
    GolemNodePrevPoints[node] = now;
    const qzVector moved = {now.x - before.x, now.y - before.y, now.z - before.z};
    // At 32 live chips a new task may still start and bring the count to 39; at 33 none does.
    if (CurrentGolemWork->chipCount > kChipsLimit || (moved.x == 0.0f && moved.y == 0.0f && moved.z == 0.0f))
        return nullptr;
    // About one call in thirty goes on from here.
    if (Rand01() >= 0.0333f) return nullptr;
    Task* task = ParticlesCreate(golem, 500);
    if (!task) return nullptr;
    for (GolemEParticle& p : BlockOf(task)->p) {
        p.live = 1;
        p.pos = now;
        const std::int32_t yaw = static_cast<std::int32_t>(Rand01() * 65536.0f);
        const float push = 0.5f + Rand01();
        // A chip takes a fifth of the node's movement plus a push of 0.5 to 1.5 in a random level
        // direction, and the same push upward.
        p.velocity = {0.2f * moved.x + push * qzSinAng(yaw), 0.2f * moved.y + push, 0.2f * moved.z + push * qzCosAng(yaw)};
        SpinRandomly(p);
        const float s = (0.75f + 0.5f * Rand01()) * 2.0f;
        p.scale = {s, s, s};
        p.life = 150;
        p.dust = Rand01() < 0.5f ? 1 : 0;
        Look(p, kSparkModel, kSparkTexlist);
    }
    // All seven are counted at once. The exec takes off those that end and the destructor those
    // still alive, so each is given back once.
    CurrentGolemWork->chipCount += kGolemEParticleCount;
    task->entity->index = 1; // its records count in the golem's chips
    return task;
}

// Breaks the armour of a weak point into seven cubes that start at its present place and keep the
// speed it had on the golem.
Task* GolemWeakArmourBurst(Task* weak) {
    const GolemWeakWork* w = GolemWeakWorkOf(weak);
    if (!w) return nullptr;
    Task* task = ParticlesCreate(weak, 949);
    if (!task) return nullptr;
    const qzMatrix& now = GolemPartMatrices[w->part];
    const qzMatrix& before = GolemPartPrevMatrices[w->part];
    // The same offset is put through this pose and the one before. The difference is how far the
    // armour moved between them, and it is added in full to each cube's velocity.
    const qzVector at = qzMtxApply(now, w->offset, true);
    const qzVector was = qzMtxApply(before, w->offset, true);
    const qzVector moved = {at.x - was.x, at.y - was.y, at.z - was.z};
    int n = 0;
    for (GolemEParticle& p : BlockOf(task)->p) {
        // The part's rotation is kept, but the position is replaced by the weak point's, so the
        // turns that follow are made about the armour.
        qzMatrix m = now;
        m.m[3] = at.x;
        m.m[7] = at.y;
        m.m[11] = at.z;
        if (w->angles.z) qzMtxRotZ(&m, w->angles.z);
        if (w->angles.y) qzMtxRotY(&m, w->angles.y);
        if (w->angles.x) qzMtxRotX(&m, w->angles.x);
        // The random turns come after the armour's own angles, so the cubes spread about the way
        // it faces: up to 90 degrees sideways and 45 up or down.
        qzMtxRotY(&m, RandomSpread(16384.0f));
        qzMtxRotX(&m, RandomSpread(8192.0f));
        p.pos = Turned(m, {0.0f, 0.0f, -10.0f * (0.9f + 0.2f * Rand01())});
        // A jitter of up to two units on each axis keeps the cubes apart.
        p.pos.x += 4.0f * Rand01() - 2.0f;
        p.pos.y += 4.0f * Rand01() - 2.0f;
        p.pos.z += 4.0f * Rand01() - 2.0f;
        qzMatrix turn = m;
        qzMtxClearTranslation(&turn);
        const qzVector push = Turned(turn, {0.0f, 0.0f, -(0.8f + 0.4f * Rand01())});
        p.velocity = {moved.x + push.x, moved.y + push.y, moved.z + push.z};
        SpinRandomly(p);
        const float s = (0.75f + 0.5f * Rand01()) * 1.5f;
        p.scale = {s, s, s};
        p.life = 150;
        p.live = 1;
        Look(p, kCubeModel, kCubeTexlist);
        if (n % 2 == 0) {
            const qzVector still = {0.0f, 0.0f, 0.0f};
            GolemDust(&p.pos, &still, 0.0f, (0.8f + 0.4f * Rand01()) * 15.0f);
        }
        ++n;
    }
    return task;
}

// Moves the live records, ends those that are too old or below the ground, and keeps the golem's
// chip count in step. When none is left the task turns its exec into the delete routine, and the
// destructor frees the block.
void GolemEParticlesExec(Task* task) {
    GolemEParticleBlock* block = BlockOf(task);
    if (!block) return;
    int live = 0;
    int ended = 0;
    for (GolemEParticle& p : block->p) {
        if (!p.live) continue;
        p.pos.x += p.velocity.x;
        p.pos.y += p.velocity.y;
        p.pos.z += p.velocity.z;
        for (int i = 0; i < 3; ++i) {
            // The cast wraps the angle into 16 bits: 32000 plus 1000 becomes -32536, which is the
            // same direction.
            p.ang[i] = static_cast<std::int16_t>(p.ang[i] + p.angSpeed[i]);
            p.angSpeed[i] = static_cast<std::int32_t>(p.angSpeed[i] * 0.95f);
        }
        p.velocity.x *= 0.9775f;
        p.velocity.z *= 0.9775f;
        // Gravity is taken off before the drag, so the fall levels out at about 3.5 units per
        // frame instead of growing without end.
        p.velocity.y = (p.velocity.y - 0.08f) * 0.9775f;
        if (p.dust && Rand01() < 0.1f) GolemDust(&p.pos, &p.velocity, 0.0f, 9.0f + 0.2f * Rand01());
        ++p.frame;
        if (p.frame >= p.life || p.pos.y < 0.0f) {
            p.live = 0;
            ++ended;
            continue;
        }
        ++live;
    }
    // Only tasks marked by GolemEBodySparks count as chips. The subtraction stops at 0 so the
    // count cannot go negative.
    if (task->entity->index && CurrentGolemWork) {
        CurrentGolemWork->chipCount = CurrentGolemWork->chipCount > ended ? CurrentGolemWork->chipCount - ended : 0;
    }
    if (!live) task->exec = TaskDelete;
}

void GolemEParticlesDisplay(Task* task) {
    const GolemEParticleBlock* block = BlockOf(task);
    if (!block) return;
    // One texture list serves all records, which holds because each creator gives its seven the
    // same look.
    if (block->p[0].texlist) qzTexListSetCurrent(block->p[0].texlist);
    for (const GolemEParticle& p : block->p) {
        // The push is tested last, so a skipped record leaves nothing on the matrix stack. The
        // test on life also keeps the division below from dividing by zero.
        if (!p.live || !p.model || p.life <= 0 || !qzMtxPush()) continue;
        // The pieces shrink to half their size over their life.
        const float s = 1.0f - 0.5f * static_cast<float>(p.frame) / static_cast<float>(p.life);
        // Moving first and turning after makes each piece spin about its own centre.
        qzMtxTranslateOrTop(nullptr, p.pos.x, p.pos.y, p.pos.z);
        if (p.ang[2]) qzMtxRotZOrTop(nullptr, p.ang[2]);
        if (p.ang[1]) qzMtxRotYOrTop(nullptr, p.ang[1]);
        if (p.ang[0]) qzMtxRotXOrTop(nullptr, p.ang[0]);
        // The shrink factor multiplies the piece's own scale: at frame 75 of 150 it is 0.75.
        qzMtxScale(p.scale.x * s, p.scale.y * s, p.scale.z * s);
        qzObjectDraw(p.model);
        qzMtxPop();
    }
}

void GolemEParticlesDestroy(Task* task) {
    GolemEParticleBlock* block = BlockOf(task);
    if (!block) return;
    if (task->entity && task->entity->index && CurrentGolemWork) {
        int left = 0;
        // Records that ended were already taken off by the exec. If five of seven are gone, only
        // the remaining two are subtracted here.
        for (const GolemEParticle& p : block->p) left += p.live ? 1 : 0;
        CurrentGolemWork->chipCount = CurrentGolemWork->chipCount > left ? CurrentGolemWork->chipCount - left : 0;
    }
    MemFreeTagged(block, kSource, 1080);
    // With the pointer cleared, the exec, the display and a second call of this routine would
    // return at once.
    task->work4 = nullptr;
}

// Adds this golem's own models and textures to the shared shock wave. The body's arena table calls
// it through a pointer, so its parameters must keep this form.
Task* GolemEShockWave(Task* golem, int level) { return GolemShockWaveWith(golem, level, &kShockWaveAssets); }
