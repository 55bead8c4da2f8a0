// Stage 44's fire balls: "FIREBALL", the fire-ball family with this stage's
// fuse and burst, and "FB2", a burning ball circling its placement point for
// ever on the stage's circle path, trailing fire.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/stage_kit/space/o_fc_fireball.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// Two kinds of object live here. The fire ball only forwards its start, exec and display to the
// shared fire-ball routines with one constant row. The circling ball is split in two: the placed
// task looks up the path and makes a child, and the child keeps its own path cursor in work2 while
// borrowing the path through spare1. The child reads its speed and circle size from the parent's
// scale on each exec, but picks its collision shape from it only once, at creation. Fb2BallPlace
// does all the path movement.
constexpr const char* kSource = "o_ms_meteo";

const FireBallRow kMsFireBallRow = {kFireBallFuse,
                                   0,
                                   0,
                                   false,
                                   0x0009,
                                   -45,
                                   true,
                                   "stg44_fireball",
                                   "texlist_stg44_fireball",
                                   {"stg44_fireball_debris1", "stg44_fireball_debris2"},
                                   {"texlist_stg44_fireball_debris1", "texlist_stg44_fireball_debris2"}};

// The two shapes differ only in their fourth field, 0x36 against 0x00; both are spheres of radius
// 32.
const CollisionShape kFb2Shapes[2] = {
    {0, kShapeSphere, 0x77, 0x36, 0x400, {0.0f, 0.0f, 0.0f}, 32.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0x00, 0x400, {0.0f, 0.0f, 0.0f}, 32.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

// The circle path's cursor, the ball's own work.
struct Fb2Cursor {
    // How far along the current segment the ball is; PathAdvance clamps it to 0..1.
    float fraction;
    // Index of the point the segment starts from. The zeroed allocation therefore starts the ball
    // on the path's first point.
    std::int32_t segment;
};

// A path record as the data library holds it.
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const PathPoint1> points;
    std::uint32_t controller;
};
// The layout must match the stored data whatever the host's pointer size, hence the Ptr32: 2 + 2 +
// 4 + 4 + 4 = 16 bytes.
static_assert(sizeof(PathData) == 16);

using platform::crt::Rand01;

// The result points at one static record, refilled on each successful call and shared by the
// balls, so nobody frees it. A missing symbol, a kind other than 1, fewer than two points or no
// point array gives null.
const PathRecord* CirclePath() {
    static PathRecord path;
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol("stg44_fb2_path"));
    if (!data || data->kind != 1 || data->count < 2 || !data->points) return nullptr;
    path = {data->kind, data->count, data->length, data->points.get(), nullptr};
    return &path;
}

} // namespace

void ObjectMsFireBall(Task* task) { FireBallStart(task, kMsFireBallRow, MsFireBallExec, MsFireBallDisplay); }
void MsFireBallExec(Task* task) { FireBallExec(task, kMsFireBallRow); }
void MsFireBallDisplay(Task* task) { FireBallDisplay(task, kMsFireBallRow); }

// Any value below 1 takes the first shape: 0.99 gives shape 0, 1.0 and up give shape 1.
const CollisionShape& Fb2BallShape(float parameter3) { return kFb2Shapes[parameter3 >= 1.0f ? 1 : 0]; }

// Leaves the task's exec alone, and the firstChild test lets it be called again without making a
// second ball while the first lives.
void ObjectFb2(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Must be set before the child is made, because Fb2BallCreate copies spare1 from its parent.
    task->spare1.p = const_cast<PathRecord*>(CirclePath());
    if (!task->firstChild) TaskCreateChild(kTaskEntity | kTaskWork3, Fb2BallCreate, task);
}

void Fb2BallCreate(Task* ball) {
    ball->exec = Fb2BallExec;
    ball->display = Fb2BallDisplay;
    ball->destructor = Fb2BallDestroy;
    auto* cursor = static_cast<Fb2Cursor*>(MemCallocTagged(1, sizeof(Fb2Cursor), kSource, 674));
    if (!cursor || !ball->entity || !ball->parent || !ball->parent->entity) {
        // The cursor is not in work2 yet, so the destructor could not find it; it has to be freed
        // here.
        if (cursor) MemFreeTagged(cursor, kSource, 706);
        ball->exec = TaskDelete;
        return;
    }
    // Fb2BallPlace reads both work2 and spare1, so these two come before the first placement.
    ball->work2 = cursor;
    ball->spare1 = ball->parent->spare1;
    // A distance of zero gives the ball its starting position without moving the cursor.
    Fb2BallPlace(ball, 0.0f);
    const CollisionShape& shape = Fb2BallShape(ball->parent->entity->scale.z);
    CollisionInit(ball, &shape, 1, 4);
}

void Fb2BallExec(Task* ball) {
    EntityData* e = ball->entity;
    CollisionListAdd(ball);
    // About one call in five sheds a particle. Each velocity component is mapped from 0..1 to
    // -1..1, so a draw of 0.5 means no drift on that axis.
    if (Rand01() < 0.2f) {
        const float a = Rand01(), b = Rand01(), c = Rand01();
        const qzVector v = {(a - 0.5f) * 2.0f, (b - 0.5f) * 2.0f, (c - 0.5f) * 2.0f};
        if (ParticleRecord* p = EffSpawnBombLarge(&e->pos, &v, 20.0f + 30.0f * Rand01(), 0.0f)) p->colour = 0xFF3020FFu;
    }
    // With 65536 units to a full turn, the ball tumbles by about 1, 0.7 and 0.1 degrees per call.
    e->rot.x += 182;
    e->rot.y += 127;
    e->rot.z += 18;
    // The parent's scale.x is added to a base step of 0.5. A sum below zero runs the circle
    // backwards: -1.5 gives a step of -1.
    Fb2BallPlace(ball, ball->parent->entity->scale.x + 0.5f);
}

// Advances the cursor, then carries the path point from the path's own space into the world
// through the parent's position, turn and size.
void Fb2BallPlace(Task* ball, float distance) {
    auto* cursor = static_cast<Fb2Cursor*>(ball->work2);
    const auto* path = static_cast<const PathRecord*>(ball->spare1.p);
    const EntityData* parent = ball->parent ? ball->parent->entity : nullptr;
    if (!cursor || !parent) return;
    // When the path is null PathAdvance leaves this untouched, so the ball then rests on the
    // placement point itself.
    qzVector point = {0.0f, 0.0f, 0.0f};
    PathAdvance(path, &cursor->segment, &cursor->fraction, distance, &point, nullptr, nullptr, nullptr);
    // A scale.y of 0 keeps the path at its stored size and 1 doubles it.
    const float s = parent->scale.y + 1.0f;
    qzMatrix m;
    qzMtxTranslationMake(&m, parent->pos.x, parent->pos.y, parent->pos.z);
    if (parent->rot.z) qzMtxRotZ(&m, parent->rot.z);
    if (parent->rot.y) qzMtxRotY(&m, parent->rot.y);
    if (parent->rot.x) qzMtxRotX(&m, parent->rot.x);
    qzMtxScaleV(&m, s, s, s);
    qzPointTransform(&m, &point, &ball->entity->pos, 0);
}

void Fb2BallDisplay(Task* ball) {
    const EntityData* e = ball->entity;
    const auto* node = static_cast<const qzObject*>(DataLibGetSymbol("stg44_fb2"));
    // Leaving when the push fails keeps pushes and pops balanced, since the pop below is then
    // skipped too.
    if (!node || !node->model || !qzMtxPush()) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg44_fb2")));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzChunkModelDrawCached(node->model.get());
    qzMtxPop();
}

// Only the cursor belongs to the ball; the path in spare1 is the shared static record and is left
// alone.
void Fb2BallDestroy(Task* ball) {
    if (ball->work2) MemFreeTagged(ball->work2, kSource, 706);
    ball->work2 = nullptr;
}
