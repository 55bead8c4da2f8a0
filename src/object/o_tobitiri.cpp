// Loose rings ("Tobitiri"): the rings a hurt player throws out, flying along
// the current gravity, bouncing on the land, catchable after a delay, then
// resting and blinking before they vanish.
#include "src/object/o_ring.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Runs thrown-out rings as separate tasks. RingScatter empties the player's count and calls
// TobitiriCreate for up to 20 of them; the first step of Tobitiri goes to Start, which sets the
// velocity, kept in e->scale, and asks for a draw record. From then on e->action leads from flight
// (1) to rest (2) and deletion (3), or from either of the first two to a pickup (4). In flight,
// LandProbe supplies the floor height and slope that Physics bounces against, so it runs first.
constexpr const char* kSource = "o_tobitiri";
constexpr float kLift = 3.44f;

using platform::crt::Rand01;

RingWork* WorkOf(Task* t) { return static_cast<RingWork*>(t->work2); }
TaskWork4* Work4Of(Task* t) { return static_cast<TaskWork4*>(t->work4); }
RingDrawRecord* RecordOf(Task* t) { return static_cast<RingDrawRecord*>(t->spare2.p); }

// Axes come in pairs: 0 and 1 for x, 2 and 3 for y, 4 and 5 for z. FarFloor takes the odd one as
// pulling towards plus, so y = 30 gives -70 on axis 2 and 130 on axis 3.
float& Component(qzVector& v, int axis) { return axis < 2 ? v.x : axis < 4 ? v.y : v.z; }

// The floor 100 below the ring along gravity.
float FarFloor(const qzVector& p, int axis) {
    const float c = axis < 2 ? p.x : axis < 4 ? p.y : p.z;
    return (axis & 1) ? c + 100.0f : c - 100.0f;
}

// A ring started during a time stop stored a nonzero mask in Start and keeps moving; the others
// freeze while TimeStopMask is set.
bool Moves(Task* task) { return WorkOf(task)->timeStopMask != 0 || TimeStopMask == 0; }

void UpdateRecord(Task* task, bool moves) {
    RingDrawRecord* r = RecordOf(task);
    if (!r) return;
    const EntityData* e = task->entity;
    const RingWork* w = WorkOf(task);
    const std::int32_t spin = static_cast<std::int32_t>(w->spin * 182.04445f);
    r->position = e->pos;
    r->facing = spin;
    r->shadeAngles = {e->rot.x, spin, e->rot.z};
    if (e->action == 1) {
        r->shadeHeight = Work4Of(task)->w[0].f + 0.4f;
        if (!moves) r->hidden = e->command < 47;
    } else {
        r->shadeHeight = w->restFloor + 0.4f;
        r->hidden = (e->counter & 2) == 0;
    }
}

// Registers the collision with its centre 3.44 above the ring.
void RegisterRaised(Task* task) {
    EntityData* e = task->entity;
    const float y = e->pos.y;
    e->pos.y += kLift;
    CollisionListAdd(task);
    e->pos.y = y;
}

bool PickedUp(Task* task, bool raise) {
    Task* toucher = CollisionHitByPlayerTask(task);
    if (!toucher) return false;
    EntityData* e = task->entity;
    if (e->colli) e->colli->flags &= static_cast<std::uint16_t>(~kColliTouched);
    WorkOf(task)->spin = 0.0f;
    // The reward is given on this step, and action 4 only plays the sparkle and deletes on the
    // next, so a ring pays once.
    e->action = 4;
    if (raise) e->pos.y += kLift;
    RingReward(TaskGetPlayerNumber(toucher), 0);
    return true;
}

void Start(Task* task) {
    EntityData* e = task->entity;
    auto* w = static_cast<RingWork*>(MemCallocTagged(1, sizeof(RingWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->destructor = RingRelease;
    w->timeStopMask = TimeStopMask;
    const int axis = GravityAxisOf(&GravityDirection);
    TaskWork4* w4 = Work4Of(task);
    // Until the first probe the floor is assumed 100 away along gravity, which lets the ring fly
    // freely in the meantime.
    w4->w[0].f = FarFloor(e->pos, axis);
    w4->w[1].f = static_cast<float>(RingNextPhase());
    CollisionInitShared(task, &RingShape, 1, 7);
    if (CollisionInfo* c = e->colli) {
        c->radius = 5.0f;
        c->flags &= static_cast<std::uint16_t>(~kColliProximity);
    }
    e->action = 1;
    e->pos.x -= GravityDirection.x * 10.0f;
    e->pos.y -= GravityDirection.y * 10.0f;
    e->pos.z -= GravityDirection.z * 10.0f;
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotZ(&m, GravityAngleX);
    qzMtxRotX(&m, GravityAngleZ);
    // Launch velocity in a frame where y points against gravity: 1.8 up and 0.4 sideways along the
    // heading, so heading 0 gives (0, 1.8, 0.4). The matrix then turns it into the world.
    const qzVector local{0.4f * qzSinAng(e->rot.y), 1.8f, 0.4f * qzCosAng(e->rot.y)};
    qzPointTransform(&m, &local, &e->scale, 1);
    w->spin = Rand01() * 360.0f;
    if (RingDrawRecord* r = RingDrawRecordAdd()) {
        r->owner = task;
        task->spare2.p = r;
        r->position = e->pos;
        r->facing = static_cast<std::int32_t>(w->spin * 182.04445f);
        r->shadeAngles = {0, r->facing, 0};
        r->shadeHeight = e->pos.y + kLift;
    }
}

void LandProbe(Task* task) {
    TaskWork4* w4 = Work4Of(task);
    // The countdown restarts at 8 and a probe runs when it drops below 0, so every ninth call
    // probes and those between reuse the stored floor.
    if ((w4->w[1].f -= 1.0f) >= 0.0f) return;
    EntityData* e = task->entity;
    const int axis = GravityAxisOf(&GravityDirection);
    LandSixAxisQuery q{};
    q.point = {e->pos.x + GravityDirection.x * kLift, e->pos.y + GravityDirection.y * kLift,
               e->pos.z + GravityDirection.z * kLift};
    LandProbeSixWays(&q);
    if (q.hits[axis].found) {
        w4->w[0].f = q.hits[axis].coordinate;
        e->rot.x = q.hits[axis].angleX;
        e->rot.z = q.hits[axis].angleZ;
    } else {
        w4->w[0].f = FarFloor(e->pos, axis);
    }
    w4->w[1].f = 8.0f;
}

void Physics(Task* task) {
    EntityData* e = task->entity;
    qzVector& v = e->scale;
    const float g[3] = {GravityDirection.x, GravityDirection.y, GravityDirection.z};
    float* c[3] = {&v.x, &v.y, &v.z};
    for (int i = 0; i < 3; ++i) *c[i] = std::fmax(-4.0f, std::fmin(4.0f, *c[i] + 0.08f * g[i]));
    e->pos.y += v.y;
    e->pos.x += v.x;
    e->pos.z += v.z;
    v.x *= 0.995f;
    v.y *= 0.995f;
    v.z *= 0.995f;

    // Bounce in the floor's frame.
    const int axis = GravityAxisOf(&GravityDirection);
    qzVector floor = e->pos;
    Component(floor, axis) = Work4Of(task)->w[0].f;
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // Maps the floor point under the ring to the origin with the slope undone, so that a single y
    // test finds contact. The second matrix applies the opposite turns in reverse order to bring
    // the results back.
    qzMtxRotX(&m, -e->rot.x);
    qzMtxRotZ(&m, -e->rot.z);
    qzMtxTranslate(&m, -floor.x, -floor.y, -floor.z);
    qzVector lp, lv;
    qzPointTransform(&m, &e->pos, &lp, 0);
    qzPointTransform(&m, &v, &lv, 1);
    if (!(lp.y < kLift)) return;
    lp.y = kLift;
    // The absolute value sends the ring off the floor even if it was already rising: -2 becomes
    // 0.8, and so does 2.
    lv.y = std::fabs(lv.y) * 0.4f;
    lv.x *= 0.95f;
    lv.z *= 0.95f;
    qzMatrix back{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&back, floor.x, floor.y, floor.z);
    qzMtxRotZ(&back, e->rot.z);
    qzMtxRotX(&back, e->rot.x);
    qzPointTransform(&back, &lp, &e->pos, 0);
    qzPointTransform(&back, &lv, &v, 1);
}

} // namespace

std::int32_t ScatteredRingCounters[2];

void ScatteredRingCountersRaise() {
    ++ScatteredRingCounters[0];
    ++ScatteredRingCounters[1];
}

Task* TobitiriCreate(const qzVector* position, std::int32_t heading) {
    Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork4, 2, Tobitiri, "Tobitiri");
    if (!t) return nullptr;
    t->entity->pos = *position;
    t->entity->rot.y = heading;
    return t;
}

void RingScatter(int player) {
    const float r = Rand01() * 360.0f;
    const int c = PlayerRings[player & 1];
    if (c == 0) {
        const int id = PlayerGetCharacter(player);
        if (id != 6 && id != 7) PlayerMissed(player);
        return;
    }
    RingsAdd(player, -c);
    // All rings are taken off, but at most 20 fly: 50 rings throw 20, spaced 18 degrees from a
    // random start angle. The division below is whole, so with 7 rings the second sits at 51
    // degrees plus that angle.
    const int k = c < 20 ? c : 20;
    const EntityData* p = PlayerEntities[player & 7];
    for (int i = 0; i < k && p; ++i) {
        const float degrees = static_cast<float>(i * 360 / k) + r;
        TobitiriCreate(&p->pos, static_cast<std::int32_t>(degrees * 182.04445f));
    }
    SePlay(0x8014);
}

// The hurt player's default ring loss.
void PlayerRingScatter(int player) { RingScatter(player); }

void Tobitiri(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == 0) {
        Start(task);
        return;
    }
    const bool moves = Moves(task);
    UpdateRecord(task, moves);
    RingWork* w = WorkOf(task);
    switch (e->action) {
    case 1:
        if (moves) w->spin += 5.0f;
        if (PickedUp(task, true)) return;
        LandProbe(task);
        // Only moving steps count, so a time stop uses up no flight time. The 241st ends the
        // flight, and the ring rests where it is because Physics no longer runs.
        if (moves && ++e->counter > 240) {
            e->action = 2;
            w->restFloor = Work4Of(task)->w[0].f;
            e->counter = 0;
            e->scale.x = e->scale.z = 0.0f;
            return;
        }
        if (moves) {
            Physics(task);
            ++e->command;
        }
        // Registration starts on the 47th moving step, and this is what makes the ring catchable,
        // since PickedUp depends on collision hits. Pinning the value at 47 keeps it from counting
        // on and wrapping.
        if (e->command > 46) {
            e->command = 47;
            RegisterRaised(task);
        }
        break;
    case 2:
        if (moves) w->spin += 5.0f;
        if (PickedUp(task, false)) return;
        RegisterRaised(task);
        if (moves && ++e->counter >= 180) e->action = 3;
        break;
    case 3: task->exec = TaskDelete; break;
    case 4:
        RingPickupSparkle(task);
        task->exec = TaskDelete;
        break;
    default: break;
    }
}
