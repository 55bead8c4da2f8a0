// The ball: creation (completed on its first frame), the four modes, the
// roll of its model and its drawing by garden.
#include "src/petworld/al_toy/alo_ball.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/al_play_models.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cmath>
#include <cstring>

namespace {

// Moves the ball through four modes, each a function that AL_BallExec picks by the entity's action
// and that may enter another mode. Creation sets up the work data and leaves the rest to
// AL_BallInit, which runs once as the first exec and then hands over to AL_BallExec. While
// rolling, forces go into the move work, the move code integrates and collides, and Roll turns the
// resulting speed into the rotation that the display applies. File-level variables keep the
// current ball and two per-frame states for the query functions at the end.
constexpr std::uint16_t kOnGround = 0x1;
// This bit drives the carried mode from outside the mode functions: rest and rolling switch to
// carried when it is set, and carried goes back to rolling when it clears.
constexpr std::uint16_t kCarried = 0x8000;
constexpr std::uint32_t kPointLighting = 0x2400;
constexpr int kKick = 129;

Task* g_ball;
int g_inWater;
int g_rollingFast;

const CollisionShape kBallShapes[3] = {
    {0, kShapeCylinder, 0x70, 0, 0x2400, {0.0f, 1.5f, 0.0f}, 15.0f, 3.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x06, 0x0C, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {160, kShapeCylinder, 0x70, 0x0C, 0, {0.0f, -2.0f, 0.0f}, 5.2f, 6.0f, 0.0f, 0, 0, 0, 0},
};

// Null when the move work could not be made, so callers test it before use.
MoveWork* Move(Task* task) { return static_cast<MoveWork*>(task->work2); }

std::int32_t Player1Yaw() { return PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0; }

void Identity(qzMatrix* m) {
    std::memset(m, 0, sizeof *m);
    m->m[0] = m->m[5] = m->m[10] = 1.0f;
}

void RestMode(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    if (e->flags & kCarried) AL_ItemEnter(e, kBallCarried);
    else if (e->colli && (e->colli->flags & kColliTouched)) AL_ItemEnter(e, kBallRolling);
}

// Speeds the ball up to match whatever moved it since its last integration, and only by what its
// own velocity lacks in that direction. Moved 0.5 along x with a velocity of 0.2, it gains (0.5 -
// 0.2) x 1.1 = 0.33; a kick raises that to 0.957.
void Push(Task* task, EntityData* e, MoveWork* m, const BallWork* w) {
    if (!e->colli || !(e->colli->flags & kColliAccepted)) return;
    const qzVector d = {e->pos.x - w->previous.x, e->pos.y - w->previous.y, e->pos.z - w->previous.z};
    qzVector n = d;
    // A shift under 0.01 is left unnormalised, so a tiny shift gives a tiny push instead of a
    // full-strength one in an arbitrary direction.
    if (qzVecLength(&d) >= 0.01f) qzVecNormalize(&n);
    const float a = qzVecDot(&d, &n);
    const float b = qzVecDot(&m->velocity, &n);
    if (!(b < a)) return;
    float p = (a - b) * 1.1f;
    if (AL_FindHitTask(task, 1, kKick)) {
        p *= 2.9f;
        m->velocity.y += 0.28f;
    }
    // The cap limits the directed push only; a kick's upward 0.28 has already been added and comes
    // on top.
    if (p > 1.0f) p = 1.0f;
    m->velocity.x += p * n.x;
    m->velocity.y += p * n.y;
    m->velocity.z += p * n.z;
}

// Buoyancy grows with depth across the ball's 3-unit height. With gravity -0.05 and the centre at
// the surface the lift is 1.5 x 0.05 x 2 / 3 = 0.05, equal to gravity; at 1.5 below it reaches
// 0.1, which the deep branch then holds constant, so there is no jump between the two.
void Water(EntityData* e, MoveWork* m, BallWork* w) {
    const float h = m->waterHeight;
    const float y = e->pos.y;
    if (!(y < h + 1.5f)) return;
    if (y > h - 1.5f) m->acceleration.y += -(1.5f + h - y) * m->gravity * 2.0f / 3.0f;
    else m->acceleration.y -= 2.0f * m->gravity;
    m->velocity.x *= 0.975f;
    m->velocity.z *= 0.975f;
    m->velocity.y *= 0.93f;
    // The cast truncates toward zero, so the spin really ends at 0 instead of shrinking for ever.
    w->rollAngle = static_cast<std::int32_t>(static_cast<float>(w->rollAngle) * 0.96f);
    g_inWater = 1;
}

// On the ground the spin follows the horizontal speed: 0.3 per frame x 2/3 is 0.2 radians per
// frame. Off the ground the axis and angle stay as they were, so the ball keeps spinning in
// flight.
void Roll(EntityData* e, MoveWork* m, BallWork* w) {
    if (e->flags & kOnGround) {
        m->velocity.x *= 0.99f;
        m->velocity.z *= 0.99f;
        const float speed = std::sqrt(m->velocity.x * m->velocity.x + m->velocity.z * m->velocity.z);
        if (speed > 0.0001f) {
            const qzVector up = {0.0f, 1.0f, 0.0f};
            qzVecCross(&m->velocity, &up, &w->rollAxis);
            if (qzVecNormalize(&w->rollAxis) == 0.0f) w->rollAxis = up;
            w->rollAngle = static_cast<std::int32_t>(speed * w->inverseRadius * kQzAngPerRad);
        } else {
            w->rollAngle = 0;
        }
    }
    if (w->rollAngle != 0) {
        qzMatrix turn;
        Identity(&turn);
        qzMtxRotAxis(&turn, &w->rollAxis, w->rollAngle);
        // The turn is accumulated into the stored rotation, so the orientation reflects the whole
        // path rolled and cannot be rebuilt from the current velocity.
        qzMtxMul(&w->rotation, &turn, &w->rotation);
    }
}

// The order matters: Push needs the old previous position, Water must change the acceleration
// before the integration, and Roll needs the ground flag as the collision calls leave it.
void RollingMode(Task* task, EntityData* e) {
    MoveWork* m = Move(task);
    BallWork* w = AL_BallWork(task);
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    if (!m || !w) return;
    Push(task, e, m, w);
    Water(e, m, w);
    MoveIntegrate(task);
    // Taken after the integration but before the collision calls, so a correction they make counts
    // as a shift in the next frame's Push.
    w->previous = e->pos;
    if (!(m->flags & kMoveAtRest)) {
        // Cleared first so that contact from an earlier frame does not linger; a ball at rest
        // skips this block and keeps its flag.
        e->flags &= static_cast<std::uint16_t>(~kOnGround);
        m->stepWord = 0;
        MoveGroundProbe(task);
        MoveCollisionSetup(task);
        MoveCollide(task);
    }
    Roll(e, m, w);
    if (e->flags & kCarried) {
        w->rollAngle = 0;
        AL_ItemEnter(e, kBallCarried);
    }
}

void CarriedMode(Task* task, EntityData* e) {
    BallWork* w = AL_BallWork(task);
    if (!w) return;
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesHeld);
        ALW_ClearLink(task);
        // Keeping the sum constant turns the ball against the player: with ball 0x1000 and player
        // 0x2000 the sum is 0x3000, and a player turned to 0x2800 gives the ball 0x0800.
        w->yawSum = e->rot.y + Player1Yaw();
    }
    e->rot.y = w->yawSum - Player1Yaw();
    if (e->flags & kCarried) return;
    if (MoveWork* m = Move(task)) {
        // On release the ball keeps 40% of its horizontal and 70% of its vertical speed, and no
        // leftover acceleration.
        m->velocity.x *= 0.4f;
        m->velocity.z *= 0.4f;
        m->velocity.y *= 0.7f;
        m->acceleration = {0.0f, 0.0f, 0.0f};
    }
    // Without this, Push would take the whole distance carried for a shove.
    w->previous = e->pos;
    AL_ItemEnter(e, kBallRolling);
}

// False when the ball wore out and is going.
bool HeldMode(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesAppear);
        e->counter = 0;
    }
    const int command = ALW_TakeNotice(task);
    if (command == kBallPlayed) {
        // The old value is compared, so counts 0 to 180 pass and the 182nd play notice takes one
        // off the wear count. The ball goes when that lands on 0.
        if (e->counter++ > 180) {
            e->index = static_cast<std::uint8_t>(e->index - 1);
            e->counter = 0;
            if (e->index == 0) {
                // The notice goes out before the task is marked deleted, and false then keeps the
                // exec from listing its shapes again.
                ALW_SendNotice(task, kBallWornOut);
                TaskSetDeleted(task);
                return false;
            }
        }
    } else if (command == kBallLetGo) {
        AL_ItemEnter(e, kBallRolling);
    }
    // Failing to follow the holder frees the ball as well, even without a let-go command.
    if (!AL_HeldObjectFollow(task)) AL_ItemEnter(e, kBallRolling);
    return true;
}

// The shared destructor, and the ball is no longer the garden's.
void BallDestructor(Task* task) {
    AL_EntityDestructor(task);
    // The test keeps the pointer when another ball has already taken its place.
    if (g_ball == task) g_ball = nullptr;
}

} // namespace

BallWork* AL_BallWork(Task* task) { return task ? static_cast<BallWork*>(task->work3) : nullptr; }

// Either pointer may be null, which leaves the entity's own position or the move work's own
// velocity. If the work or the entity is lacking, the work is freed by hand because it is not yet
// attached to the task. A ball without move work is still returned, but RollingMode does nothing
// for it.
Task* ALO_CreateBall(const qzVector* position, const qzVector* velocity) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_BallInit, "ALO_Ball");
    if (!task) return nullptr;
    auto* w = static_cast<BallWork*>(MemAllocTagged(sizeof(BallWork), "Vobi/al_toy/alo_ball", 612));
    if (!task->entity || !w) {
        if (w) MemFreeTagged(w, "Vobi/al_toy/alo_ball", 612);
        TaskDelete(task);
        return nullptr;
    }
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->inverseRadius = 2.0f / 3.0f;
    w->rollAxis = {0.0f, 1.0f, 0.0f};
    Identity(&w->rotation);
    task->work3 = w;
    EntityData* e = task->entity;
    if (MoveWork* m = MoveWorkCreate(task)) {
        m->gravity = -0.05f;
        m->probeHeight = 1.0f;
        m->footOffset = -2.5f;
        m->groundRestitution = 0.85f;
        m->friction = 0.99f;
        m->spare11[0].i = PlayerEntities[0] && Player1Character == kCharGorvak ? -4864 : 3328;
        if (velocity) m->velocity = *velocity;
    }
    if (position) e->pos = *position;
    // Starting both positions equal means the first Push sees no shift.
    w->previous = e->pos;
    g_inWater = 0;
    return task;
}

void AL_BallInit(Task* task) {
    CollisionInit(task, kBallShapes, 3, 5);
    ObjectSetCarryKind(task->entity, 10);
    // Replacing the exec here is what makes this setup run only once.
    task->exec = AL_BallExec;
    task->display = AL_BallDisplay;
    task->destructor = BallDestructor;
    AL_ItemEnter(task->entity, kBallRolling);
    ALW_RegisterEntity(kAlwToy, task, 4, nullptr);
    g_ball = task;
}

void AL_BallExec(Task* task) {
    EntityData* e = task->entity;
    if (MoveWork* m = Move(task)) m->flags |= kMoveSlopedGround;
    // Water only ever sets this, so it has to be cleared each frame before the mode runs.
    g_inWater = 0;
    switch (e->action) {
    case kBallRest: RestMode(task, e); break;
    case kBallRolling: RollingMode(task, e); break;
    case kBallCarried: CarriedMode(task, e); break;
    case kBallHeld:
        if (!HeldMode(task, e)) {
            // The early return skips the calculation below, so the value is cleared here.
            g_rollingFast = 0;
            return;
        }
        break;
    default: break;
    }
    const MoveWork* m = Move(task);
    const float speed = m ? qzVecLength(&m->velocity) : 0.0f;
    g_rollingFast = e->action == kBallRolling && speed > 0.4f;
    CollisionListAdd(task);
}

void AL_BallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const BallWork* w = AL_BallWork(task);
    if (!w || !AL_IsVisible(task, 2.0f, 2.0f, 0.0f)) return;
    const AL_PlayModels& models = AL_GetPlayModels();
    const int garden = AL_GetStageKind();
    // The range test must come first, since garden - 1 indexes the three ball models.
    if (garden < 1 || garden > 3 || !models.balls[garden - 1]) return;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->flags & kCarried) qzMtxTranslateOrTop(nullptr, 0.0f, 0.4f, 0.0f);
    if (qzMtxPush()) {
        if (AL_FindHitTask(task, 1, 150)) qzControlFlags |= kPointLighting;
        qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &w->rotation);
        if (garden != 1)
            if (qzTexList* list = AL_FindTexList("AL_TOY")) qzTexListSetCurrent(list);
        qzObjectDraw(models.balls[garden - 1]);
        qzControlFlags &= ~kPointLighting;
        qzMtxPop();
    }
    qzMtxPop();
}

Task* ALO_BallTask() { return g_ball; }
// The stored value can outlive the ball, so it counts only while there is one.
int ALO_BallRolling() { return g_ball ? g_rollingFast : 0; }
int ALO_BallInWater() { return g_ball ? g_inWater : 0; }
