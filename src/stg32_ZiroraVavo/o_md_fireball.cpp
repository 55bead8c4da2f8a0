// The burning meteor "ObjectFireBall" that stage 32's hook throws at the land:
// it flies straight at its end point at 5 units a frame, then bounces in place
// along its line of flight, shakes the ground, rumbles the pads of players
// near it, raises an explosion near players, bursts into 15 pieces and is
// gone 60 frames after the impact. Its sphere hurts players.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/player/pl_command.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/set.h"

namespace {

// Each task runs in two phases told apart by the entity's counter: zero in flight, then counting
// frames from the impact. The end point is handed over in the entity's scale. FireBallMove stores
// its last step, bounce and spin in work2, and the stored step gives the impact phase its line of
// motion. Creation and destruction raise and lower a shared count of live balls, so the two must
// stay paired.
const CollisionShape kBallShape = {0, kShapeSphere, 0x70, 0x36, 0x400, {0.0f, 0.0f, 0.0f}, 35.0f, 0.0f, 0.0f,
                                   0, 0, 0, 0};
// One owner for the rolling sound of every fire ball.
const int kRollOwner = 0;

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
FireBallWork* WorkOf(Task* task) { return static_cast<FireBallWork*>(task->work2); }

// Without collision data the default shape's radius stands in, so the burst still has a size.
float Radius(const EntityData* e) { return e->colli ? e->colli->shapes[0].a : kBallShape.a; }

float DistanceTo(const EntityData* a, const qzVector& p) {
    const float dx = a->pos.x - p.x, dy = a->pos.y - p.y, dz = a->pos.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Throws the pieces outwards in random directions. One random number sets both distance and speed,
// so those starting farther out fly faster: 0.5 gives a start at 0.75 of the radius and a speed of
// 2.
void Burst(Task* task) {
    const EntityData* e = task->entity;
    const float radius = Radius(e);
    const qzObject* debris[2] = {Data("stg32_fireball_debris1"), Data("stg32_fireball_debris2")};
    qzTexList* lists[2] = {List("texlist_stg32_fireball_debris1"), List("texlist_stg32_fireball_debris2")};
    qzMatrix base;
    qzMtxTranslationMake(&base, e->pos.x, e->pos.y, e->pos.z);
    for (int i = 0; i < 15; ++i) {
        const float r = Rand01();
        const qzVector offset = {0.0f, 0.5f * (r + 1.0f) * radius, 0.0f};
        const qzVector speed = {0.0f, 2.0f * r + 1.0f, 0.0f};
        qzMatrix m = base;
        // The factor 182.04445 is 65536 / 360, turning degrees into angle units, so this covers up
        // to two turns.
        const auto az = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
        const auto ax = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
        if (az) qzMtxRotZ(&m, az);
        if (ax) qzMtxRotX(&m, ax);
        qzVector start, velocity;
        qzPointTransform(&m, &offset, &start, 0);
        qzPointTransform(&m, &speed, &velocity, 1);
        const qzAngle3 angles = {ax, 0, az};
        // Pieces 0 to 4 use the first debris model and 5 to 14 the second; the texture list is
        // picked by the same test and must match.
        const qzObject* piece = debris[i < 5 ? 0 : 1];
        if (piece && piece->model)
            EfCrash3DBreakModelEx(&start, &angles, -100000.0f, &velocity, nullptr, piece->model.get(),
                                  lists[i < 5 ? 0 : 1], 0x2000);
    }
}

} // namespace

void ObjectFireBall(Task* task) {
    task->work2 = MemCallocTagged(1, sizeof(FireBallWork), "o_md_meteo", 537);
    // Raised whether or not the allocation worked, because FireBallDestroy lowers it without a
    // condition.
    ++Stage32LiveFireBalls;
    task->exec = FireBallMove;
    task->display = FireBallDisplay;
    task->destructor = FireBallDestroy;
    CollisionInit(task, &kBallShape, 1, 4);
    const qzObject* ball = Data("stg32_fireball");
    const auto* model = ball ? static_cast<const qzChunkModel*>(ball->model.get()) : nullptr;
    // The sphere is fitted to 0.7 of the model's radius, so a radius of 60 gives 42; without a
    // model the default of 35 stays. The collision radius must be worked out again after the
    // change.
    if (task->entity->colli && model) {
        task->entity->colli->shapes[0].a = 0.7f * model->radius;
        CollisionCalcRadius(task);
    }
}

void FireBallDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, "o_md_meteo", 561);
    task->work2 = nullptr;
    --Stage32LiveFireBalls;
}

void FireBallMove(Task* task) {
    FireBallWork* w = WorkOf(task);
    if (!w) {
        TaskDelete(task);
        return;
    }
    EntityData* e = task->entity;
    // All balls pass the same owner for this sound, while the one played in flight is owned by the
    // single task.
    if (PlayerWithinRadius(&e->pos, 300.0f)) SePlayTimedAt(0x0000, &kRollOwner, &e->pos.x, 1, 0, 120);
    const qzVector end = e->scale;
    const qzVector d = {end.x - e->pos.x, end.y - e->pos.y, end.z - e->pos.z};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // In the impact branch below, a nonzero command runs impact, explosion check and burst in a
    // single frame and sets the counter to its end value.
    const bool now = e->command != 0;
    qzVector step = {0.0f, 0.0f, 0.0f};
    float smoke;
    // Flight lasts while a full step fits, nothing was touched and no impact has been counted.
    // With 12 units to go at speed 5, two steps leave 2 and the third frame is the impact. The
    // length test also keeps the division by l from meeting zero.
    if (l >= kFireBallSpeed && e->counter == 0 && !CollisionWasTouched(task)) {
        step = {d.x * kFireBallSpeed / l, d.y * kFireBallSpeed / l, d.z * kFireBallSpeed / l};
        e->pos = {e->pos.x + step.x, e->pos.y + step.y, e->pos.z + step.z};
        // Kept because the impact phase bounces back along this direction.
        w->step[0] = step.x;
        w->step[1] = step.y;
        w->step[2] = step.z;
        w->spinX = 1.2f;
        w->spinY = 1.5f;
        SePlayTimedAt(0x0001, task, &e->pos.x, 1, 0, 15);
        smoke = 0.5f;
    } else {
        // A ball that never flew has a zero step; k then stays 0 and it rests at the end point.
        const float sl = std::sqrt(w->step[0] * w->step[0] + w->step[1] * w->step[1] + w->step[2] * w->step[2]);
        const float k = sl > 0.0f ? w->bounceOffset / sl : 0.0f;
        // The ball stands bounceOffset units back along its path from the end point. With a step
        // of {0, -5, 0} and an offset of 10, k is 2 and the ball is 10 units above it.
        e->pos = {end.x - w->step[0] * k, end.y - w->step[1] * k, end.z - w->step[2] * k};
        w->bounceOffset += w->bounceSpeed;
        if (w->bounceOffset < 0.0f) {
            // Each return to the end point turns the speed round at half its size.
            w->bounceSpeed = 0.5f * std::fabs(w->bounceSpeed);
            w->bounceOffset = 0.0f;
        }
        w->bounceSpeed = (w->bounceSpeed - 0.5f) * 0.96f;
        // Comes after the speed update, so the starting bounce speed of 3 isn't damped in this
        // frame.
        if (e->counter == 0 || now) {
            for (int n = 0; n < 2; ++n)
                if (PlayerEntities[n] && FireBallRumbles(DistanceTo(e, PlayerEntities[n]->pos)))
                    VibrationStart(n, 5, 15, 0);
            SePlayAt(0x0002, &e->pos.x, nullptr, 0, 0);
            EsShakeRadStart(&e->pos, 100.0f, 3.0f);
            w->bounceSpeed = 3.0f;
        }
        // The counter is tested before it is raised, so this falls on the impact frame numbered
        // 55, three frames ahead of the burst.
        if ((e->counter == 55 || now) && PlayerWithinRadius(&e->pos, 460.0f)) EnemyExplosionCreate(&e->pos, 3);
        if (e->counter == 58 || now) {
            Burst(task);
            SePlayAt(0x0003, &e->pos.x, nullptr, 0, 0);
        }
        w->spinX *= 0.99f;
        w->spinY *= 0.99f;
        // Leaving zero here closes the flight branch for good, even if the ball is again far from
        // its end point.
        e->counter = now ? static_cast<std::uint16_t>(kFireBallLife) : static_cast<std::uint16_t>(e->counter + 1);
        smoke = 0.1f;
    }
    if (e->counter >= kFireBallLife) {
        if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~0x8001u);
        // Deletion is left to the next exec call, and returning now keeps the finished ball out of
        // this frame's collision list.
        task->exec = TaskDelete;
        return;
    }
    CollisionListAdd(task);
    // The spins are in degrees per frame: 1.2 becomes 218 angle units after truncation.
    e->rot.x += static_cast<std::int32_t>(w->spinX * 182.04444f);
    e->rot.y += static_cast<std::int32_t>(w->spinY * 182.04444f);
    // The value is a chance per frame, one in two while flying and one in ten after the impact.
    // The step is zero by then, so the later puffs get no velocity.
    if (Rand01() < smoke) {
        if (ParticleRecord* p = EffSpawnBombLarge(&e->pos, &step, 20.0f + 30.0f * Rand01(), 0.0f)) p->colour = 0xFF3020FFu;
    }
}

void FireBallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* ball = Data("stg32_fireball");
    if (!ball || !ball->model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzTexListSetCurrent(List("texlist_stg32_fireball"));
    // After the impact it reddens over its last 60 frames; in flight it is plain.
    auto* model = static_cast<qzChunkModel*>(const_cast<void*>(static_cast<const void*>(ball->model.get())));
    // The counter gives the blend: 30 frames after the impact the colour is halfway.
    const std::uint32_t tint =
        e->counter > 0 ? ColorLerp(0xFFFFFFFFu, 0xFFFF1010u, static_cast<float>(e->counter) / 60.0f) : 0xFFFFFFFFu;
    // A model that doesn't lead with a material is drawn plain even when a tint is due.
    if (tint != 0xFFFFFFFFu && ChunkModelLeadsWithMaterial(model)) DrawChunkModelMaterialsTinted(tint, model);
    else qzChunkModelDrawCached(model);
    qzMtxPop();
}
