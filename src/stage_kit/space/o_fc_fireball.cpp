// The fire ball "FIREBALL": a burning ball hanging in space that turns
// slowly and throws off flames; a player coming near lights its fuse (it
// flashes red), and 61 frames later, or at once when touched, it bursts into
// twenty burning pieces and is gone for the rest of the stage.
#include "src/stage_kit/space/o_fc_fireball.h"

#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/set.h"

namespace {

const CollisionShape kBallShape = {0, kShapeSphere, 0x70, 0x36, 0x400, {0.0f, 0.0f, 0.0f}, 32.0f, 0.0f, 0.0f,
                                   0, 0, 0, 0};

using platform::crt::Rand01;

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    return list ? list : Stage40ObjectTextures;
}

// Throws the pieces, clears the placement's flags and schedules the task's deletion. The ball's
// entity stays usable until the task next runs, which FireBallExec relies on after this returns.
void Burst(Task* task, const FireBallRow& row) {
    EntityData* e = task->entity;
    if (!row.sePerPiece) SePlayAt(row.burstSe, &e->pos.x, nullptr, 0, row.burstVolume);
    e->command = 1;
    // The live hit shape's radius is preferred, with the default shape's 32 as the fallback.
    const float radius = e->colli ? e->colli->shapes[0].a : kBallShape.a;
    const qzObject* debris[2] = {Data(row.debris[0]), Data(row.debris[1])};
    qzTexList* lists[2] = {List(row.debrisLists[0]), List(row.debrisLists[1])};
    qzMatrix base;
    qzMtxTranslationMake(&base, e->pos.x, e->pos.y, e->pos.z);
    for (int i = 0; i < 20; ++i) {
        const float r1 = Rand01();
        // One random number sets both distance and speed, so pieces that start farther out also
        // fly faster. With radius 32 and r1 at 0.5, the start is 24 from the centre and the speed
        // is 2.
        const qzVector offset = {0.0f, 0.5f * radius * (r1 + 1.0f), 0.0f};
        const qzVector speed = {0.0f, 2.0f * r1 + 1.0f, 0.0f};
        qzMatrix m = base;
        // 182.04445 is 65536 / 360, which turns degrees into angle units; 720 degrees allows up to
        // two full turns.
        const auto az = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
        const auto ax = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
        if (az) qzMtxRotZ(&m, az);
        if (ax) qzMtxRotX(&m, ax);
        qzVector start, velocity;
        qzPointTransform(&m, &offset, &start, 0);
        // The speed takes the same turns as the start offset, so each piece flies straight out
        // from the centre before the lift of 0.5 is added. The last argument is 1 for this
        // direction and 0 for the start point.
        qzPointTransform(&m, &speed, &velocity, 1);
        velocity.y += 0.5f;
        const qzAngle3 angles = {ax, 0, az};
        // The first five pieces use the first debris model and list, the other fifteen the second.
        // A missing model skips its piece, but a sound set for each piece still plays.
        const qzObject* piece = debris[i < 5 ? 0 : 1];
        if (piece && piece->model)
            EfCrash3DBreakModelEx(&start, &angles, -100000.0f, &velocity, nullptr, piece->model.get(),
                                  lists[i < 5 ? 0 : 1], 0x2000);
        if (row.sePerPiece) SePlayAt(row.burstSe, &e->pos.x, nullptr, 0, row.burstVolume);
    }
    // Not every ball has a placement entry, so the pointer is tested before bits 0x8001 are
    // cleared.
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~0x8001u);
    // Deletion waits for the next exec call, because the caller still updates the fuse, spin and
    // flames of this entity in the current frame.
    task->exec = TaskDelete;
}

void FcFireBallDisplay(Task* task) { FireBallDisplay(task, FcFireBallRow); }

} // namespace

const FireBallRow FcFireBallRow = {60,
                                   65,
                                   81,
                                   true,
                                   0x000C,
                                   60,
                                   false,
                                   "stg40_fireball",
                                   "texlist_stg40_fireball",
                                   {"stg40_fireball_debris1", "stg40_fireball_debris2"},
                                   {"texlist_stg40_fireball_debris1", "texlist_stg40_fireball_debris2"}};

void FireBallDisplay(Task* task, const FireBallRow& row) {
    const EntityData* e = task->entity;
    const qzObject* ball = Data(row.ball);
    if (!ball || !ball->model || !qzMtxPush()) return;
    qzTexListSetCurrent(List(row.ballList));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    auto* model = static_cast<qzChunkModel*>(ball->model.get());
    const std::uint32_t colour = e->counter ? FcFireBallFlash(e->counter) : 0xFFFFFFFFu;
    // Flashing, a ball whose list leads with a material is drawn with its
    // materials tinted; idle, or without one, as it stands.
    DrawChunkModelLeadTinted(colour, model);
    qzMtxPop();
}

// The step of 1280 gives a cycle of about 51 frames, and the negative half is cut to 0. The blend
// is therefore above 0 for timers 1 to 25, rests at 0 from 26 to 51, and rises again from 52 until
// the burst.
std::uint32_t FcFireBallFlash(int timer) {
    const float t = std::fmax(0.0f, qzSinAng(timer * 1280));
    return ColorLerp(0xFFFFFFFFu, 0xFFFF2020u, t);
}

// The row is not used here: every ball of the family starts with the same hit shape, and the
// differences come in through the exec and display passed.
void FireBallStart(Task* task, const FireBallRow&, TaskFunc exec, TaskFunc display) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kBallShape, 1, 4);
}

void FireBallExec(Task* task, const FireBallRow& row) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const CollisionHitRecord* hit = CollisionHitByPlayer(task);
    // The fuse is tested before it advances. Lit in frame 0 the counter is 1, and after frame 60
    // it is 61, so with fuseEnd at 60 the burst comes in frame 61.
    if ((hit && hit->other) || e->counter > row.fuseEnd) Burst(task, row);
    else CollisionListAdd(task);
    // The hit test stands above this return, so a touch still bursts a held ball; only the fuse,
    // the spin and the flames wait.
    if (row.heldByTimeStop && TimeStopMask) return;
    // Once lit, the fuse runs on even if the player leaves. Scale x widens the lighting distance
    // beyond its base of 30.
    if (e->counter) ++e->counter;
    else if (PlayerWithinRadius(&e->pos, e->scale.x + 30.0f)) e->counter = 1;
    e->rot.x += row.spinX;
    e->rot.y += row.spinY;
    // About one frame in five throws a flame. Its sideways speed lies within 1 either way, and its
    // vertical speed runs from -0.2 to 0.8, so most flames rise.
    if (Rand01() < 0.2f) {
        const float a = Rand01(), b = Rand01(), c = Rand01();
        const qzVector v = {2.0f * (a - 0.5f), b - 0.2f, 2.0f * (c - 0.5f)};
        if (ParticleRecord* p = EffSpawnBombLarge(&e->pos, &v, 20.0f + 30.0f * Rand01(), 0.0f)) p->colour = 0xFF3020FFu;
    }
}

// The task system calls functions that take only a task, so these thin wrappers bind the row to
// the shared family code.
void ObjectFcFireBall(Task* task) { FireBallStart(task, FcFireBallRow, FcFireBallExec, FcFireBallDisplay); }

void FcFireBallExec(Task* task) { FireBallExec(task, FcFireBallRow); }
