// The pieces and sparks of a destroyed enemy: their bursts, execs and display.
#include "src/enemy/enemy_debris.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/world/land.h"

#include <cmath>

const char* const EnemySparkModelNames[2] = {"object_enemy_spark0", "object_enemy_spark1"};

namespace {

constexpr const char* kSource = "enemy_debris";
// Angles count 65536 to the full turn: 65536 / 360 = 182.04444.
constexpr float kUnitsPerDegree = 182.04444f;

using platform::crt::Rand01;

EnemyDebrisPiece* PieceOf(Task* task) { return static_cast<EnemyDebrisPiece*>(task->work4); }

// A level-3 "exec" task with a zeroed record; null when either cannot be had.
EnemyDebrisPiece* NewPiece(TaskFunc exec, int phase, const qzVector* position, const qzAngle3* rotation) {
    Task* task = TaskCreate(3, exec, "exec");
    if (!task) return nullptr;
    auto* p = static_cast<EnemyDebrisPiece*>(MemCallocTagged(1, sizeof(EnemyDebrisPiece), kSource, __LINE__));
    if (!p) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = p;
    task->display = EnemyDebrisDisplay;
    p->state = TimeStopMask ? kDebrisFlyingInStop : kDebrisFlying;
    p->phase = static_cast<std::uint8_t>(phase);
    p->position = *position;
    p->rotation[0] = rotation->x;
    p->rotation[1] = rotation->y;
    p->rotation[2] = rotation->z;
    return p;
}

void Turn(EnemyDebrisPiece* p) {
    for (int i = 0; i < 3; ++i) p->rotation[i] += p->spin[i];
}

void Advance(EnemyDebrisPiece* p) {
    p->position = {p->position.x + p->velocity.x, p->position.y + p->velocity.y, p->position.z + p->velocity.z};
}

// Gravity, the ground check of every tenth frame (a falling piece within 1.0
// of the ground bounces), then the turn and the step.
void PieceMove(EnemyDebrisPiece* p) {
    p->velocity.y -= 0.06f;
    if (++p->phase > 9) {
        p->phase = 0;
        std::int32_t tilt[3];
        const float ground = GroundHeightAt(p->position.x, p->position.y + 4.0f, p->position.z, tilt);
        // The bounce turns the fall round and takes a fifth of its speed: -1.5 becomes 1.2. A
        // rising piece is left alone, so one that has just bounced is not turned back down.
        if (p->velocity.y < 0.0f && std::fabs(ground - p->position.y) < 1.0f) p->velocity.y *= -0.8f;
    }
    Turn(p);
    Advance(p);
}

} // namespace

void EnemyDebrisBurst(const EntityData* entity, const qzObject* const* nodes, qzTexList* texList) {
    if (!entity || !nodes) return;
    for (int i = 0; nodes[i]; ++i) {
        // The index staggers the ground checks: piece 9 is tested on its first move, piece 0 on
        // its tenth, so a burst does not test all its pieces in the same frame.
        EnemyDebrisPiece* p = NewPiece(EnemyDebrisPieceExec, i % 10, &entity->pos, &entity->rot);
        if (!p) continue;
        const float vx = 2.0f * (Rand01() - 0.5f);
        const float vy = 2.0f * Rand01() + 0.9f;
        const float vz = 2.0f * (Rand01() - 0.5f);
        p->velocity = {vx, vy, vz};
        p->model = nodes[i];
        // Up to 10 degrees a frame either way on each axis, about 1820 angle units.
        for (std::int32_t& s : p->spin) s = static_cast<std::int32_t>((0.5f - Rand01()) * 20.0f * kUnitsPerDegree);
        p->texList = texList;
    }
    EnemySparkBurst(TwoPlayerMode ? 16 : 64, &entity->rot, &entity->pos);
}

void EnemySparkBurst(int count, const qzAngle3* rotation, const qzVector* position) {
    const qzObject* models[2] = {static_cast<const qzObject*>(DataLibGetSymbol(EnemySparkModelNames[0])),
                                 static_cast<const qzObject*>(DataLibGetSymbol(EnemySparkModelNames[1]))};
    for (int i = 0; i < count; ++i) {
        // The record's texList stays null, so the display draws a spark with whatever texture list
        // is current.
        EnemyDebrisPiece* p = NewPiece(EnemySparkExec, i % 10, position, rotation);
        if (!p) continue;
        const float vx = 3.0f * (Rand01() - 0.5f);
        const float vy = 3.0f * Rand01() + 0.1f;
        const float vz = 3.0f * (Rand01() - 0.5f);
        p->velocity = {vx, vy, vz};
        p->model = models[Rand01() < 0.5f ? 0 : 1];
        // Sparks spin 50 to 100 degrees a frame, all in the positive direction.
        for (std::int32_t& s : p->spin) s = static_cast<std::int32_t>((Rand01() + 1.0f) * 50.0f * kUnitsPerDegree);
    }
}

void EnemyDebrisPieceExec(Task* task) {
    EnemyDebrisPiece* p = PieceOf(task);
    switch (p->state) {
    case kDebrisFlying:
        if (TimeStopMask) return;
        [[fallthrough]];
    case kDebrisFlyingInStop:
        // While flying, timer counts up from 0; the run that finds it at 120 turns it into the
        // fade's alpha, which counts down from 255. The piece still moves on that run.
        if (p->timer++ >= kDebrisFlyFrames) {
            p->timer = kDebrisFadeStart;
            ++p->state; // flying in a stop fades in a stop
        }
        PieceMove(p);
        // During the flight timer passes 30 multiples of four, each with about one chance in ten,
        // so a piece gives off some three puffs on average.
        if (p->timer % 4 == 0 && Rand01() > 0.9f) EffSpawnBomb(&p->position, &p->velocity, 5.0f);
        return;
    case kDebrisFading:
        if (TimeStopMask) return;
        [[fallthrough]];
    default:
        // The alpha drops 10 a run, from 255 to 5 in 25 moves; the next run finds it below 10 and
        // retires the piece. The default case also takes pieces fading in a stop, which skip the
        // time stop test.
        if (p->timer > 9) {
            p->timer = static_cast<std::int16_t>(p->timer - 10);
            PieceMove(p);
            return;
        }
        task->exec = TaskDelete;
        return;
    }
}

void EnemySparkExec(Task* task) {
    EnemyDebrisPiece* p = PieceOf(task);
    if (p->state == kDebrisFlying && TimeStopMask) return;
    if (p->state != kDebrisFlying && p->state != kDebrisFlyingInStop) return;
    // Sparks have no fading state: the run that brings timer to 120 ends them without a last move.
    if (++p->timer >= kDebrisFlyFrames) {
        task->exec = TaskDelete;
        return;
    }
    Turn(p);
    p->velocity.y -= 0.09f;
    Advance(p);
}

void EnemyDebrisDisplay(Task* task) {
    const EnemyDebrisPiece* p = PieceOf(task);
    if (!p || !p->model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, p->position.x, p->position.y, p->position.z);
    qzMtxRotZOrTop(nullptr, p->rotation[2]);
    qzMtxRotXOrTop(nullptr, p->rotation[0]);
    qzMtxRotYOrTop(nullptr, p->rotation[1]);
    // Cancels the node's own offset, which drawing the node applies again, so that the piece turns
    // about its own pivot at p->position and not about its parent's.
    qzMtxTranslateOrTop(nullptr, -p->model->pos[0], -p->model->pos[1], -p->model->pos[2]);
    if (p->texList) qzTexListSetCurrent(p->texList);
    // The node alone: its own transform and model, none of its children or
    // siblings (those are pieces of their own).
    qzObjectQuat node{};
    // Works on a copy, because the model tree is shared with the other pieces and must keep its
    // child and sibling links.
    node.node = *p->model;
    // Only a node with this flag is laid out as a qzObjectQuat; reading w from a plain qzObject
    // would run past its end.
    if (node.node.evalFlags & kQzEvalQuaternion) node.w = reinterpret_cast<const qzObjectQuat*>(p->model)->w;
    node.node.child = nullptr;
    node.node.sibling = nullptr;
    const bool fading = p->state == kDebrisFading || p->state == kDebrisFadingInStop;
    // The offset falls from 0 at timer 255 to about -0.98 at timer 5, taking the piece from its
    // full alpha to almost nothing.
    if (fading) EffectColourOffsetBegin(static_cast<float>(p->timer) / 255.0f - 1.0f, 0.0f, 0.0f, 0.0f);
    qzObjectDraw(&node.node);
    if (fading) EffectColourOffsetEnd();
    qzMtxPop();
}

namespace {

// Siblings are walked by the loop and children by recursion, so a node with child B and sibling C
// gives the node, B, C. The shared n makes max hold for the whole tree, not for each level.
void CollectNodes(const qzObject* node, const qzObject** out, int max, int& n) {
    for (; node && n < max; node = node->sibling) {
        out[n++] = node;
        CollectNodes(node->child, out, max, n);
    }
}

} // namespace

int EnemyDebrisNodes(const qzObject* tree, const qzObject** out, int max) {
    int n = 0;
    CollectNodes(tree, out, max, n);
    out[n] = nullptr;
    return n;
}
