// The walkers' smoke puffs (muzzle smoke, dust under a low hover, puffs on
// demand) and the jet flames of their engines: camera-facing sprites of the
// walker's effect texture list.
#include "src/figure/zwalker/zwa_eff.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <bit>
#include <cmath>

namespace {

using platform::crt::Rand01;

// Runs the walkers' smoke puffs and engine flames, two kinds of sprite task with their own
// storage. Puffs keep their state in a WalkerEffectWork, drift with a damped velocity and step
// through eight pictures. Flames are entity tasks that reuse entity fields: the rotation words
// hold the velocity and the scale holds brightness, fade step and size. Both draw through the
// shared batch calls and end by clearing their display and handing exec to TaskDelete.
WalkerEffectWork* EffectOf(Task* task) { return static_cast<WalkerEffectWork*>(task->work4); }

qzVector Scaled(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
qzVector Plus(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

void Puff(int player, int picture, const qzVector& position, const qzVector& velocity, float size) {
    Task* task = WalkerEffectTaskCreate(WalkerPuffExec);
    if (!task) return;
    WalkerEffectWork* p = EffectOf(task);
    p->firstPicture = static_cast<std::uint8_t>(picture);
    p->player = static_cast<std::int8_t>(player);
    p->position[0] = position.x;
    p->position[1] = position.y;
    p->position[2] = position.z;
    p->velocity[0] = velocity.x;
    p->velocity[1] = velocity.y;
    p->velocity[2] = velocity.z;
    p->size = size;
    task->displayAfterSorted = WalkerPuffDisplay;
}

// The display is cleared here because the task lives on until its next call; otherwise a finished
// puff would be drawn with a picture past its eight.
void PuffEnd(Task* task) {
    task->displayAfterSorted = nullptr;
    task->exec = TaskDelete;
}

// Brightness lost per frame, smallest sprite scale, and the random amount added to that scale.
struct JetKind {
    float fade;
    float base;
    float spread;
};
const JetKind kJetKinds[4] = {{0.17f, 0.12f, 0.03f}, {0.12f, 0.27f, 0.05f}, {0.1f, 0.15f, 0.04f},
                              {0.25f, 0.12f, 0.03f}};

// The flame's velocity is kept in its three rotation words.
qzVector JetVelocity(const EntityData* e) {
    return {std::bit_cast<float>(e->rot.x), std::bit_cast<float>(e->rot.y), std::bit_cast<float>(e->rot.z)};
}

// Reads the kind from the entity's action, so JetFlameTaskCreate must have stored it before.
void JetInit(Task* task, float size) {
    EntityData* e = task->entity;
    const int kind = e->action;
    // Kinds without a row of their own use row 2.
    const JetKind& k = kJetKinds[kind == 0 || kind == 1 || kind == 3 ? kind : 2];
    e->scale.x = 1.0f;
    e->scale.y = k.fade;
    e->scale.z = k.base + Rand01() * k.spread;
    // Only kind 3 takes the caller's size into account.
    if (kind == 3) e->scale.z *= size;
    task->displayAfterSorted = WalkerJetDisplay;
}

} // namespace

// --- Puffs ---

void WalkerMuzzleSmokeA(int player, const qzVector* velocity, const qzVector* muzzle) {
    qzVector u = *velocity;
    qzVecNormalize(&u);
    // For a velocity of (0, 0, 10) this puff starts 15 units behind the muzzle and moves back at
    // 0.7, while the last puff leaves the muzzle forward at 2.
    const qzVector at = Plus(*muzzle, Scaled(u, -15.0f));
    const qzVector back = Scaled(u, -0.7f);
    Puff(player, 21, at, back, 0.3f);
    CreatePowderExecute(8, &at, player, &back);
    Puff(player, 13, *muzzle, Scaled(*velocity, 0.2f), 0.2f);
}

void WalkerMuzzleSmokeB(int player, const qzVector* velocity, const qzVector* muzzle) {
    const qzVector v = Scaled(*velocity, 0.2f);
    Puff(player, 21, *muzzle, v, 0.2f);
    CreatePowderExecute(8, muzzle, player, &v);
    const qzVector slow = Scaled(*velocity, 0.05f);
    const qzVector g = Scaled(GravityDirection, 0.08f);
    // The two puffs share the slow forward drift but get opposite gravity parts, so they separate,
    // one against gravity and one along it.
    Puff(player, 13, *muzzle, Plus(slow, Scaled(g, -1.0f)), 0.3f);
    Puff(player, 13, *muzzle, Plus(slow, g), 0.3f);
}

void WalkerPuffRise(int player, const qzVector* position, const qzVector* velocity) {
    Puff(player, 5, *position, Plus(*velocity, Scaled(GravityDirection, -0.08f)), 0.15f);
}

void WalkerPuffPair(int player, const qzVector* position, const qzVector* direction) {
    // The speed is drawn anew for each puff, between 0.35 and 0.5 of the direction's length, so
    // the pair spreads out.
    for (int i = 0; i < 2; ++i) Puff(player, 5, *position, Scaled(*direction, 0.35f + Rand01() * 0.15f), 0.2f);
}

void WalkerGroundDust(int player, const SurfaceProbeRecord* ground, const qzVector* position) {
    const qzVector g = {position->x, ground->floorHeight, position->z};
    // The ground point lies straight below or above the position, so only y differs and h is the
    // absolute height.
    const qzVector d = {position->x - g.x, position->y - g.y, position->z - g.z};
    const float h = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (h >= 40.0f) return;
    // Up to and including 30 units there are two larger puffs, above that a single smaller one,
    // and from 40 none.
    const int count = h > 30.0f ? 1 : 2;
    const float size = h > 30.0f ? 0.2f : 0.3f;
    for (int i = 0; i < count; ++i) {
        qzMatrix m;
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        qzMtxRotZ(&m, ground->floorAngleZ);
        qzMtxRotX(&m, ground->floorAngleX);
        // The random turn is the last one added, so it acts first on the x axis; the floor's tilt
        // follows, and the puff runs outward along the slope.
        qzMtxRotY(&m, static_cast<std::int32_t>(Rand01() * 65536.0f));
        const qzVector x = {1.0f, 0.0f, 0.0f};
        qzVector u;
        qzVecTransform(&m, &x, &u);
        Puff(player, 5, Plus(g, Scaled(u, 6.0f)), u, size);
    }
}

void WalkerPuffExec(Task* task) {
    WalkerEffectWork* p = EffectOf(task);
    if (StageOver) {
        PuffEnd(task);
        return;
    }
    for (int i = 0; i < 3; ++i) p->position[i] += p->velocity[i];
    // The 32nd call ends the puff. Since velocity falls by 5 percent after each step, the whole
    // path is about 16 times the starting velocity, not 32.
    if (++p->age >= 32) {
        PuffEnd(task);
        return;
    }
    for (float& v : p->velocity) v *= 0.95f;
}

void WalkerPuffDisplay(Task* task) {
    const WalkerEffectWork* p = EffectOf(task);
    WalkerBatchBegin(task, 5, false);
    const qzVector at = {p->position[0], p->position[1], p->position[2]};
    // Each picture lasts four frames: ages 0 to 31 give steps 0 to 7, so a puff starting at 5 ends
    // at 12.
    WalkerEffectSprite(p->player, p->firstPicture + p->age / 4, &at, p->size, 0, 0xFFFFFFFFu);
    WalkerBatchEnd(task, 5);
}

// --- Jet flames ---

Task* JetFlameTaskCreate(int player, int kind, TaskFunc exec, const char* name) {
    Task* parent = player >= 0 && player < 8 ? PlayerTasks[player] : nullptr;
    Task* task = parent ? TaskCreateChild(kTaskEntity, exec, parent) : TaskCreateWithWork(kTaskEntity, 3, exec, name);
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->action = static_cast<std::uint8_t>(kind);
    // A player of -1 is stored as 255. It then fails the time stop test, and WalkerJetDisplay
    // turns it back into -1, for which no sprite is drawn.
    e->command = static_cast<std::uint8_t>(player);
    e->scale.x = 1.0f;
    return task;
}

// Returns true only when the flame has faded a step and may move. A flame with a parent skips the
// distance test.
bool JetFlameFade(Task* task) {
    EntityData* e = task->entity;
    if (!task->parent && ClipObjectByDistance(task, 168100.0f)) return false;
    // Kind 0 loses 0.17 a frame: after five steps 0.15 is left, the sixth is held at 0, and the
    // seventh call ends the flame.
    if (StageOver || e->scale.x <= 0.05f) {
        task->displayAfterSorted = nullptr;
        task->exec = TaskDelete;
        return false;
    }
    // While its player's bit is set the flame neither fades nor moves, but stays visible.
    if (e->command < 8 && (TimeStopMask >> e->command) & 1) return false;
    e->scale.x -= e->scale.y;
    if (e->scale.x < 0.0f) e->scale.x = 0.0f;
    return true;
}

void WalkerJetCreate(int player, int kind, const qzVector* velocity, const qzVector* position, float size) {
    Task* task = JetFlameTaskCreate(player, kind, WalkerJetExec, "WalkerJetExecutor");
    if (!task) return;
    EntityData* e = task->entity;
    // The floats are stored bit for bit, so 1.0 lies there as 0x3F800000. The words must not be
    // used as angles.
    e->rot = {std::bit_cast<std::int32_t>(velocity->x), std::bit_cast<std::int32_t>(velocity->y),
              std::bit_cast<std::int32_t>(velocity->z)};
    e->pos = *position;
    JetInit(task, size);
    // The factor 3.99 keeps the index within 0 to 3, so pictures 29 to 32 are used.
    e->index = static_cast<std::uint8_t>(static_cast<int>(Rand01() * 3.99f));
}

void WalkerJetExec(Task* task) {
    EntityData* e = task->entity;
    if (!JetFlameFade(task)) return;
    const qzVector v = JetVelocity(e);
    e->pos = Plus(e->pos, v);
}

void WalkerJetDisplay(Task* task) {
    const EntityData* e = task->entity;
    WalkerBatchBegin(task, 3, true);
    // The brightness fills all four colour bytes: 0.83 gives 211, or 0xD3D3D3D3.
    const std::uint32_t c = static_cast<std::uint32_t>(e->scale.x * 255.0f) & 0xFF;
    WalkerEffectSprite(static_cast<std::int8_t>(e->command), 29 + e->index, &e->pos, e->scale.z, 0,
                       c << 24 | c << 16 | c << 8 | c);
    WalkerBatchEnd(task, 3);
}
