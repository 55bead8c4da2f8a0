// Stage 11's guided rocket "RMISSILE" / "MISSILE": on its launcher until a
// shutter of its key is registered, it lifts once one has closed, hovers with
// an ignition target, and when the target is struck turns toward its target
// point, flies there and gives the shutters of its key its position through
// the key link table. A rocket is used once.
#include "src/stage_kit/prison/stg11_objects.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/o_container.h"
#include "src/object/o_switch.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/set.h"

#include <cmath>

namespace {

constexpr const char* kSource = "o_rn_rocketmissile";
// Angles run to 65536 a turn; these factors are about 65536 / (2 * pi) and 65536 / 360.
constexpr float kAngleUnitsPerRadian = 10430.38043493439f;
constexpr float kAngleUnitsPerDegree = 182.04445f;
constexpr float kFlightStep = 5.1f;

constexpr CollisionShape Box(qzVector c, float a, float b, float cc) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    return s;
}
// The launcher's boxes belong to the rocket's own task and stay on the spot, while the capsule
// belongs to a child task that follows the rocket.
constexpr CollisionShape kLauncher[] = {Box({-10.0f, 30.0f, 25.0f}, 10.0f, 30.0f, 10.0f),
                                        Box({2.0f, 2.0f, 0.0f}, 15.0f, 2.0f, 10.0f)};
constexpr CollisionShape MakeBody() {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = kShapeDamageable;
    s.a = 4.0f;
    s.b = 20.0f;
    return s;
}
constexpr CollisionShape kBody = MakeBody();

using platform::crt::Rand01;

PrisonRocketWork* WorkOf(const Task* task) { return static_cast<PrisonRocketWork*>(task->work2); }
bool Ceiling(const EntityData* e) { return (e->rot.x & 0x10) != 0; }
std::int32_t KeyOf(const EntityData* e) { return PrisonLinkKey(e->rot.z); }
// Sign of the lift: a rocket on the ceiling moves down from its launcher, so heights are
// multiplied by this instead of having separate code.
float Up(const EntityData* e) { return Ceiling(e) ? -1.0f : 1.0f; }
Task* BodyOf(const Task* task) { return task->firstChild; }

struct LinkCount {
    int open, closed;
};
// Sorts the registered shutters of a key by the not-closed bit in their key word. Both counts are
// zero when none is registered.
LinkCount CountLinks(std::int32_t key) {
    LinkCount n{0, 0};
    for (const ObjLinkSlot& s : ObjLinkTable) {
        if (!PrisonLinkMatches(s, key)) continue;
        if (static_cast<std::uint32_t>(s.key) & kLinkNotClosed) ++n.open;
        else ++n.closed;
    }
    return n;
}

// Puts the rocket's pose back to its launcher. It runs on creation, on each step spent on the pad
// and after arrival.
void OnPad(Task* task) {
    EntityData* e = task->entity;
    PrisonRocketWork* w = WorkOf(task);
    w->position = e->pos;
    w->roll = w->pitch = 0;
    w->yaw = e->rot.y;
    w->aim = 0.0f;
    w->spin = 0;
}

qzVector Tail(const Task* task) {
    const PrisonRocketWork* w = WorkOf(task);
    // The tail is 20 behind the position along the heading; pitch is left out, so its height is
    // the rocket's own.
    const qzVector back = PrisonTurnY({0.0f, 0.0f, -20.0f}, w->yaw);
    return {w->position.x + back.x, w->position.y + back.y, w->position.z + back.z};
}

void Hover(Task* task) {
    EntityData* e = task->entity;
    PrisonRocketWork* w = WorkOf(task);
    // Sways by up to 10 degrees, once in 65536 / 1024 = 64 steps. The bob on the next line takes
    // about 43, so the two drift apart. It swings round 18, the height where Lift stops.
    w->roll = static_cast<std::int32_t>(qzSinAng(e->counter * 1024) * 10.0f * kAngleUnitsPerDegree);
    w->position.y = e->pos.y + Up(e) * 18.0f + qzSinAng(e->counter * 1536) * 0.3f;
    ++e->counter;
}

std::int32_t Approach(std::int32_t from, std::int32_t to, std::int32_t step) {
    // The 16-bit signed difference picks the shorter way round. From 65000 to 500 with step 320 it
    // is 1036, not -64500, so the angle goes 65320, 104, 424 and then lands on 500.
    const auto d = static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
    if (d > step) return static_cast<std::uint16_t>(from + step);
    if (d < -step) return static_cast<std::uint16_t>(from - step);
    return static_cast<std::uint16_t>(to);
}

// Turns the heading by at most 320 units a step, so half a turn takes 103 steps, and sets the
// pitch only when the heading is right. The target point is kept in the entity's scale.
void Aim(Task* task) {
    EntityData* e = task->entity;
    PrisonRocketWork* w = WorkOf(task);
    const float dx = e->scale.x - w->position.x, dy = e->scale.y - w->position.y, dz = e->scale.z - w->position.z;
    auto yaw = static_cast<std::int32_t>(std::atan2(dx, dz) * kAngleUnitsPerRadian);
    auto pitch = static_cast<std::int32_t>(std::atan2(-dy, std::sqrt(dx * dx + dz * dz)) * kAngleUnitsPerRadian);
    if (Ceiling(e)) {
        yaw += 0x8000;
        pitch = -pitch;
    }
    // Brings both angles into 0 to 65535, the range Approach returns; otherwise the equality tests
    // below could fail for the same direction.
    yaw = static_cast<std::uint16_t>(yaw);
    pitch = static_cast<std::uint16_t>(pitch);
    w->yaw = Approach(w->yaw, yaw, 320);
    if (w->yaw == yaw) w->pitch = pitch;
    // Hover changes only the height, so the wanted heading stays the same while the rocket turns.
    Hover(task);
    const qzVector tail = Tail(task);
    SePlayTimedAt(0x1019, task, &tail.x, 1, 0, 30);
    if (Rand01() < 0.6f) {
        const qzVector at{tail.x + (Rand01() - 0.5f) * 0.8f, tail.y + (Rand01() - 0.5f) * 0.8f,
                          tail.z + (Rand01() - 0.5f) * 0.8f};
        const qzVector still{0.0f, 0.0f, 0.0f};
        EffSpawnRocketThrustB(&at, &still, 2.0f + Rand01(), e->pos.y);
    }
    if (w->yaw == yaw && w->pitch == pitch) {
        // Once lined up, the rocket waits 15 steps: 14 * 0.07 is 0.98, and the next one passes 1.
        w->aim += 0.07f;
        if (w->aim >= 1.0f) {
            w->aim = 1.0f;
            // The counter starts again for the flight, where it times the exhaust and, in
            // FollowBody, the moment the body begins to do damage.
            e->counter = 0;
            e->action = kPrisonRocketFlying;
        }
    }
}

void Fly(Task* task) {
    EntityData* e = task->entity;
    PrisonRocketWork* w = WorkOf(task);
    const qzVector target = e->scale;
    const qzVector d{target.x - w->position.x, target.y - w->position.y, target.z - w->position.z};
    const float remaining = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const qzVector tail = Tail(task);
    SePlayTimedAt(0x1019, task, &tail.x, 1, 0, 30);
    qzVector step = d;
    // Moves a fixed 5.1 a step while more than that is left. From 12 away the distance goes 6.9,
    // then 1.8, and the next step lands on the target itself without overshooting.
    if (remaining > kFlightStep) {
        const float k = kFlightStep / remaining;
        step = {d.x * k, d.y * k, d.z * k};
        w->position = {w->position.x + step.x, w->position.y + step.y, w->position.z + step.z};
        // Exhaust comes in two steps on and two off, and ends within two flight steps of the
        // target.
        if (remaining > 10.2f && !(e->counter & 2)) {
            const qzVector v{step.x * 0.5f + (Rand01() - 0.5f) * 0.3f, step.y * 0.5f + (Rand01() - 0.5f) * 0.3f,
                             step.z * 0.5f + (Rand01() - 0.5f) * 0.3f};
            EffSpawnRocketThrust(&tail, &v, 2.0f + Rand01() * 1.5f);
        }
        ++e->counter;
        return;
    }
    w->position = target;
    // Hands the shutters a pointer to this rocket's position, not a copy. It has to be taken back
    // before the position is reused or freed, which the arrived state and the destructor do.
    for (ObjLinkSlot& s : ObjLinkTable)
        if (PrisonLinkMatches(s, KeyOf(e))) *s.link = &w->position;
    const qzVector push{step.x * 0.2f, step.y * 0.2f, step.z * 0.2f};
    EffSpawnBomb(&w->position, &push, 15.0f);
    e->action = kPrisonRocketArrived;
}

void Lift(Task* task) {
    EntityData* e = task->entity;
    PrisonRocketWork* w = WorkOf(task);
    w->spin += 256;
    w->position.y += Up(e) * 0.05f;
    // Multiplying by the direction makes one test serve floor and ceiling: 18 below a ceiling
    // launcher also counts as 18. At 0.05 a step, the way from 9 to 18 takes about 180 steps.
    if ((w->position.y - e->pos.y) * Up(e) < 18.0f) return;
    w->position.y = e->pos.y + Up(e) * 18.0f;
    e->action = kPrisonRocketHovering;
    Task* body = BodyOf(task);
    // Makes the ignition target only if the body has no child yet, so there are never two from
    // this step.
    if (body && !body->firstChild) {
        const qzVector t = PrisonTurnY({-14.7f, 19.7f, 34.6f}, e->rot.y);
        const qzVector at{e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
        ComObjCreateChildAt(body, &at);
    }
}

// Advances the rocket by one state at most: on the pad, armed, lifting, hovering, aiming, flying,
// arrived, spent. The first two wait for shutters and hovering waits for a strike; the others end
// by distance, angle or time. Spent has no case, so a used rocket does nothing more.
void Step(Task* task) {
    EntityData* e = task->entity;
    PrisonRocketWork* w = WorkOf(task);
    Task* body = BodyOf(task);
    switch (e->action) {
    case kPrisonRocketOnPad: {
        OnPad(task);
        // Clears the body's strike byte on the pad, so that an old strike cannot set off the
        // rocket as soon as it hovers.
        if (body) body->entity->command = 0;
        const LinkCount n = CountLinks(KeyOf(e));
        // Low nibbles 2, 5, 8, 11 and 14 need the switch of the rocket's key to be on as well; the
        // rest need only a registered shutter.
        const bool switchBound = (e->rot.x & 0xF) % 3 == 2;
        if (n.open + n.closed > 0 && (!switchBound || SwitchIsOn(KeyOf(e)))) {
            e->action = kPrisonRocketArmed;
            w->position.y = e->pos.y + Up(e) * 9.0f;
            SePlayAt(0x1005, &e->pos.x, task, 0, 0);
        }
        break;
    }
    case kPrisonRocketArmed:
        if (CountLinks(KeyOf(e)).closed > 0) e->action = kPrisonRocketLifting;
        break;
    case kPrisonRocketLifting: Lift(task); break;
    case kPrisonRocketHovering:
        w->spin += 256;
        Hover(task);
        if (body && body->entity->command) {
            // The cap flies off turned as the spinning rocket stood.
            const std::int32_t capYaw = w->yaw + w->spin;
            // Cleared only after the cap's angle has been taken from it.
            w->spin = 0;
            e->action = kPrisonRocketAiming;
            if (Ceiling(e)) e->counter = 0;
            if (void* cap = DataLibGetSymbol("o_rn_rocket_cap")) {
                const qzAngle3 turn{0, capYaw, 0};
                const qzVector velocity{0.0f, 0.8f, -0.3f};
                const float spin[3] = {0.0f, 0.0f, 0.0f};
                EfCrash3DBreakModelEx(&w->position, &turn, e->pos.y, &velocity, spin, cap, &Stage11ObjTex, 112);
            }
        }
        break;
    case kPrisonRocketAiming: Aim(task); break;
    case kPrisonRocketFlying: Fly(task); break;
    case kPrisonRocketArrived:
        OnPad(task);
        e->action = kPrisonRocketSpent;
        e->command = 0;
        // Runs on the step after arrival, so the shutters have had the chance to read the
        // position. Slots are found by pointer, so links to other rockets are left alone.
        for (ObjLinkSlot& s : ObjLinkTable)
            if (s.link && *s.link == &w->position) *s.link = nullptr;
        break;
    default: break;
    }
}

void FollowBody(Task* task) {
    Task* body = BodyOf(task);
    if (!body || !body->entity) return;
    const PrisonRocketWork* w = WorkOf(task);
    EntityData* b = body->entity;
    // The child's exec is empty, so its pose, its damage bits and its entry in the collision list
    // are all handled here.
    b->pos = w->position;
    b->rot = {w->pitch, static_cast<std::int32_t>(w->yaw | (task->entity->rot.z & 0x8000)), w->roll};
    if (!b->colli) return;
    std::uint8_t& damage = b->colli->shapes[0].damage;
    damage = static_cast<std::uint8_t>(damage & ~3u);
    // The body does damage only after 16 flight steps, about 82 units from where it hovered; in
    // other states the bit is cleared again each call.
    if (task->entity->action == kPrisonRocketFlying && task->entity->counter >= 16) damage |= 1u;
    CollisionListAdd(body);
}

void BodyExec(Task*) {}

} // namespace

bool PrisonRocketLampBlinks(std::uint8_t state) { return state == 1 || state >= kPrisonRocketLifting; }

void ObjectRnRocketMissile(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PrisonRocketWork*>(MemCallocTagged(1, sizeof(PrisonRocketWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = PrisonRocketExec;
    task->display = PrisonRocketDisplay;
    task->destructor = PrisonRocketDestructor;
    EntityData* e = task->entity;
    e->action = kPrisonRocketOnPad;
    // A nonzero command lets the rocket run on while time is stopped; arrival clears it.
    e->command = 1;
    OnPad(task);
    // Read before rot.x and rot.z are rewritten.
    const bool ceiling = Ceiling(e);
    e->rot.x &= 0x1F;
    // Keeps the low five bits and uses 0x8000 as the ceiling mark: 0x123 becomes 0x8003 on a
    // ceiling and 0x3 on a floor. FollowBody passes the mark on to the body.
    e->rot.z = (e->rot.z & 0x1F) | (ceiling ? 0x8000 : 0);
    if (Task* body = TaskCreateChild(kTaskEntity, BodyExec, task)) CollisionInit(body, &kBody, 1, 4);
    // A nonzero saved byte means this rocket was already used, so it starts spent, overriding the
    // pad state set above.
    if (PlacementGetUserByte(task)) e->action = kPrisonRocketSpent;
    CollisionInit(task, kLauncher, 2, 4);
}

void PrisonRocketExec(Task* task) {
    EntityData* e = task->entity;
    // The range check applies only before the flight, so a rocket on its way is not removed for
    // being far from its launcher. This relies on the order of the state values.
    if (e->action < kPrisonRocketFlying && ClipObjectByPlacementRange(task)) return;
    if (!TimeStopMask || e->command) Step(task);
    // Follows Step so that the body's shape is entered at this frame's position and not the last
    // one.
    FollowBody(task);
    CollisionListAdd(task);
}

void PrisonRocketDisplay(Task* task) {
    const EntityData* e = task->entity;
    const PrisonRocketWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage11ObjTex);
    qzControlFlags |= 0x2400;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (Ceiling(e)) qzMtxRotZOrTop(nullptr, 0x8000);
    if (const qzModel* base = PrisonModel("o_rn_rocket_base")) ModelDrawSorted(base);
    qzControlFlags &= ~0x2400u;
    // The status lamp blinks while the rocket is on its way (lifting and
    // after) and shines steadily before.
    if (const qzModel* lamp = PrisonModel("o_rn_rocket_lamp")) {
        if (PrisonRocketLampBlinks(e->action)) ModelDrawSortedFlag(lamp, BlinkGreyColour());
        else ModelDrawSorted(lamp);
    }
    qzMtxPop();
    // The rocket is drawn from a fresh transform because its position is in world space, unlike
    // the base and lamp, which hang on the launcher.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->position.x, w->position.y, w->position.z);
    qzMtxRotYOrTop(nullptr, w->yaw);
    qzMtxRotXOrTop(nullptr, w->pitch);
    qzMtxRotZOrTop(nullptr, w->roll);
    // The ignition cap sits on the tail until it bursts off at the strike.
    if (e->action < kPrisonRocketAiming)
        if (const qzModel* cap = PrisonModel("o_rn_rocket_cap")) ModelDrawSorted(cap);
    const bool shown = e->action != kPrisonRocketOnPad && e->action != kPrisonRocketSpent && e->action != kPrisonRocketArrived;
    if (const qzModel* body = PrisonModel("o_rn_rocket_body"); body && shown) ModelDrawSorted(body);
    qzMtxPop();
}

void PrisonRocketDestructor(Task* task) {
    PrisonRocketWork* w = WorkOf(task);
    if (!w) return;
    // Takes back every pointer to this position before the block is freed; a shutter would
    // otherwise measure its distance to released memory.
    for (ObjLinkSlot& s : ObjLinkTable)
        if (s.link && *s.link == &w->position) *s.link = nullptr;
    // Only a spent rocket is recorded as used; one removed earlier keeps its placement byte as it
    // was.
    if (task->setEntry && task->entity->action == kPrisonRocketSpent) task->setEntry->user = 1;
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
