// The capturing bullet "EnemyCapturingBulletExecutor" and its burst pieces
// "EnemyCapturingBulletPiecesExecutor".
#include "src/enemy/Capt/e_capt.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

EnemyTexSlot EnemyCaptTex;

namespace {

constexpr const char* kSource = "Enemy/Capt/e_capt";
constexpr const char* kBubbleName = "EnemyCapturingBulletExecutor";
constexpr const char* kPieceName = "EnemyCapturingBulletPiecesExecutor";
// The placeholder or original models, looked up in the data library.
constexpr const char* kShotModel = "object_e_capt_shot";
constexpr const char* kBubbleModel = "object_e_capt_bubble";
constexpr const char* kFragmentModel = "object_e_capt_fragment";

constexpr float kCaptRadiansToAngle = 10430.38f;
constexpr int kPieces = 8;
constexpr std::uint16_t kEntityTouchedBits = 0x1 | 0x4 | 0x8;

// One sphere of radius 2 among the enemy attacks, with attack 0: it touches
// players without hurting them and pushes nothing.
const CollisionShape kBubbleShape = {0, kShapeSphere, 0x00, 0x00, 0, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr float kBoundsRadius = 40.0f;

using platform::crt::Rand01;

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

// Into the fading state: the shape off, the bubble a little further along its flight.
void StartFade(Task* task) {
    EntityData* e = task->entity;
    e->action = kCaptFading;
    e->scale.x = 1.0f;
    e->scale.y = 0.0f;
    if (e->colli && e->colli->shapeCount > 0) e->colli->shapes[0].flags |= kShapeDisabled;
    const qzVector& v = WorkOf(task)->velocity;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A bubble at rest has no direction to go on in.
    if (length > 0.0f) {
        e->pos.x += 3.0f * v.x / length;
        e->pos.y += 3.0f * v.y / length;
        e->pos.z += 3.0f * v.z / length;
    }
}

// The player a touching task is, or -1 (a child is judged by its parent; a
// thrown object of kind 5 names its player).
int TouchingPlayer(const CollisionInfo* info) {
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const int n = TaskGetPlayerNumber(hit.other);
        if (n >= 0 && n < 8 && PlayerEntities[n]) return n;
    }
    return -1;
}

void Capture(Task* task, int n) {
    EntityData* e = task->entity;
    EntityData* player = PlayerEntities[n];
    PlayerSetCommand(n, kCaptCommand, 0);
    e->action = kCaptHolding;
    e->command = static_cast<std::uint8_t>(n);
    if (task->parent && task->parent->entity) task->parent->entity->flags |= kCaptShooterCaught;
    if (player->colli && player->colli->shapeCount > 0) CollisionShapeWorldCenter(player, &player->colli->shapes[0], &e->pos);
    else e->pos = player->pos;
    e->rot = player->rot;
    // The walkers fill a larger bubble; the characters not meant to meet it
    // get the common size.
    const int id = PlayerWorks[n] ? PlayerWorks[n]->characterId : 0;
    e->scale.x = id == 6 || id == 7 ? 3.0f : 1.0f;
    VibrationStart(n, 3, 15, 0);
}

// The capture test of a flying bubble: 1 when it left the flying state.
int CaptureTest(Task* task) {
    EntityData* e = task->entity;
    CollisionInfo* info = e->colli;
    if (info && (info->flags & kColliTouched)) {
        const int n = TouchingPlayer(info);
        if (n >= 0) {
            Capture(task, n);
            return 1;
        }
    }
    if (e->flags & kEntityTouchedBits) {
        StartFade(task);
        return 1;
    }
    return 0;
}

void Fly(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    // A bubble that caught a player (or was touched) goes no further: it
    // neither moves off the player nor meets the land this frame.
    if (e->counter > 5 && CaptureTest(task)) return;
    if (!TimeStopMask) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        w->accel = {0.0f, 0.0f, 0.0f};
    }
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    if (w->flags & (kEnemyLanded | kEnemyWallTouch)) StartFade(task);
    if (!TimeStopMask) e->rot.z += 5120;
}

// 1 when the bubble burst and its task is gone.
int Hold(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    SePlayTimedAt(0x4007, task, &e->pos.x, 1, 10, 2);
    const int n = e->command;
    const EntityData* player = n < 8 ? PlayerEntities[n] : nullptr;
    // A player who left the slot is as free as one who struggled out.
    if (!player || player->action != kCaptPlayerAction) {
        e->action = kCaptDone;
        EnemyCaptPiecesBurst(&e->pos, &e->rot);
        TaskDelete(task);
        return 1;
    }
    PlayerBodyPoint(n, &e->pos);
    e->rot = player->rot;
    e->scale.x += qzSinAng(w->auxI0) * 0.02f;
    w->auxI0 += 1024;
    return 0;
}

// 1 when the bubble has faded and its task is gone.
int Fade(Task* task) {
    if (TimeStopMask) return 0;
    EntityData* e = task->entity;
    e->scale.x = FloatApproach(e->scale.x, 0.0f, 0.02f);
    e->scale.y = FloatApproach(e->scale.y, -1.0f, 0.02f);
    if (e->scale.y > -1.0f) return 0;
    e->action = kCaptDone;
    TaskDelete(task);
    return 1;
}

void DrawModel(const char* name) {
    if (const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name))) qzObjectDraw(tree);
}

// The constant colour with only its alpha set, for the fading models.
struct FadeColour {
    explicit FadeColour(float alpha) {
        for (int i = 0; i < 4; ++i) saved[i] = ConstantColor[i];
        flags = qzControlFlags;
        qzControlFlags = (qzControlFlags | 0x10) & ~0x20u;
        ConstantColor[0] = alpha;
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    }
    ~FadeColour() {
        for (int i = 0; i < 4; ++i) ConstantColor[i] = saved[i];
        qzControlFlags = flags;
    }
    float saved[4];
    std::uint32_t flags;
};

void BubbleDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action == kCaptDone) return;
    ApplyLight(8);
    if (EnemyCaptTex.list) qzTexListSetCurrent(EnemyCaptTex.list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->action == kCaptFlying) {
            DrawModel(kShotModel);
        } else if (e->action == kCaptHolding) {
            const float size = e->scale.x;
            if (size > 0.0f) {
                qzMtxScale(size, 2.0f, 1.0f / std::sqrt(size));
                DrawModel(kBubbleModel);
            }
        } else {
            FadeColour colour(e->scale.y);
            qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
            DrawModel(kFragmentModel);
        }
        qzMtxPop();
    }
    ApplyLight(0);
}

void PieceDisplay(Task* task) {
    const auto* p = static_cast<const CaptPiece*>(task->work4);
    if (!p) return;
    ApplyLight(8);
    {
        FadeColour colour(p->fade);
        if (EnemyCaptTex.list) qzTexListSetCurrent(EnemyCaptTex.list);
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, p->position.x, p->position.y, p->position.z);
            qzMtxScale(p->size, p->size, p->size);
            DrawModel(kFragmentModel);
            qzMtxPop();
        }
    }
    ApplyLight(0);
}

} // namespace

void EnemyCaptTexLoad() { EnemyTexLoad(&EnemyCaptTex, "E_CAPTEX"); }

Task* EnemyCaptBulletCreate(Task* parent, const qzVector* position, const qzVector* shot) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, EnemyCapturingBulletExecutor, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, EnemyCapturingBulletExecutor, kBubbleName);
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->pos = *position;
    SePlayAt(0x4000, &e->pos.x, nullptr, 0, 15);
    if (!CollisionInit(task, &kBubbleShape, 1, 3)) {
        TaskDelete(task);
        return nullptr;
    }
    e->colli->radius = kBoundsRadius;
    EnemyWork* w = EnemyInit(task);
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    const qzVector v = *shot;
    w->velocity = v;
    e->scale.x = 1.0f;
    e->scale.y = 1.0f;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A still bubble keeps a level pitch instead of an angle from 0 / 0.
    e->rot.x = length > 0.0f ? static_cast<std::int32_t>(std::asin(-v.y / length) * kCaptRadiansToAngle) : 0;
    e->rot.y = static_cast<std::int32_t>(std::atan2(v.x, v.z) * kCaptRadiansToAngle);
    e->rot.z = 0;
    w->probeOffset = {0.0f, 0.0f, 0.0f};
    w->headHeight = 3.0f;
    w->wallRadius = 3.0f;
    w->footOffset = -3.0f;
    w->wallTurn = 0;
    w->wallBounce = 0.0f;
    w->floorBounce = 0.0f;
    w->gravity = 0.0f;
    w->home = e->pos;
    task->destructor = EnemyDestructor;
    task->display = BubbleDisplay;
    EnemyCaptTexLoad();
    return task;
}

void EnemyCapturingBulletExecutor(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    switch (e->action) {
    case kCaptFlying: Fly(task); break;
    case kCaptHolding:
        if (Hold(task)) return;
        break;
    case kCaptFading:
        if (Fade(task)) return;
        break;
    default: break;
    }
    CollisionListAdd(task);
    if (!TimeStopMask) ++e->counter;
}

void EnemyCaptPiecesBurst(const qzVector* position, const qzAngle3* rotation) {
    // Turned about y, then x, then z; each piece a further eighth of a turn about y.
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotZ(&m, rotation->z);
    qzMtxRotX(&m, rotation->x);
    qzMtxRotY(&m, rotation->y);
    for (int i = 0; i < kPieces; ++i) {
        Task* task = TaskCreate(3, EnemyCapturingBulletPiecesExecutor, kPieceName);
        if (!task) return;
        auto* p = static_cast<CaptPiece*>(MemCallocTagged(1, sizeof(CaptPiece), kSource, __LINE__));
        if (!p) {
            TaskDelete(task);
            return;
        }
        task->work4 = p;
        qzMtxRotY(&m, 0x2000);
        const float rx = Rand01();
        const float ry = Rand01();
        p->velocity = qzMtxApply(m, {0.4f + 0.6f * rx, -0.6f + 0.4f * ry, 0.0f}, false);
        p->position = {position->x + p->velocity.x, position->y + p->velocity.y, position->z};
        p->fade = 0.8f + 0.4f * Rand01();
        p->size = 1.0f;
        task->display = PieceDisplay;
    }
}

void EnemyCapturingBulletPiecesExecutor(Task* task) {
    if (TimeStopMask) return;
    auto* p = static_cast<CaptPiece*>(task->work4);
    p->position.x += p->velocity.x;
    p->position.y += p->velocity.y;
    p->position.z += p->velocity.z;
    p->velocity.x += 0.04f * GravityDirection.x;
    p->velocity.y += 0.04f * GravityDirection.y;
    p->velocity.z += 0.04f * GravityDirection.z;
    p->size = FloatApproach(p->size, 0.0f, 0.025f);
    p->fade = FloatApproach(p->fade, -1.0f, 0.05f);
    if (p->fade <= -1.0f) TaskDelete(task);
}
