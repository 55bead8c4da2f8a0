// The gun robot: creation from the placement, waiting and hovering, the
// wander of its look, the head aim, the bursts from both guns, death and
// drawing.
#include "src/enemy/e1000/e_1000.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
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
#include "src/core/texture.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/enemy_uv.h"
#include "src/enemy/path/e_path_point.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Runs a gun robot in one of two forms, standing or hovering, chosen at creation. EnemyE1000 calls
// Run for the living states, which refreshes the near flag, turns and moves the robot, checks for
// death and lets Burst fire. Burst ties shots to the motion: it requests the firing entry and
// shoots while that entry is inside its frame window. The muzzle points in the robot's own work
// are estimated by Muzzles at the end of a step and replaced by exact ones when E1000Draw walks
// the model, so aiming uses the latest of the two.
EnemyMotionEntry E1000MotionTable[kE1000Motions] = {
    {nullptr, kEnemyPlayLoop, 0, 0.25f, 0.05f},   {nullptr, kEnemyPlayOnceNext, 2, 0.125f, 0.11f},
    {nullptr, kEnemyPlayLoop, 2, 0.125f, 0.11f},  {nullptr, kEnemyPlayOnceNext, 2, 1.0f, 0.11f},
    {nullptr, kEnemyPlayOnceNext, 0, 1.0f, 0.05f}, {nullptr, kEnemyPlayLoop, 5, 0.125f, 0.11f},
    {nullptr, kEnemyPlayLoop, 6, 0.125f, 0.11f},  {nullptr, kEnemyPlayOnceNext, 6, 1.0f, 0.11f},
};
const qzObject* E1000Model;
const qzChunkModel* E1000JetModel;
EnemyTexSlot E1000TexSlot;

namespace {

constexpr const char* kSource = "Enemy/e1000/e_1000";

CollisionShape Body() {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = 0x07;
    s.damage = 0x21;
    s.flags = 0x8400;
    s.centre = {0.0f, 10.0f, 0.0f};
    s.a = 4.0f;
    s.b = 10.0f;
    return s;
}
const CollisionShape kBody = Body();

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
E1000Work* OwnOf(Task* task) { return static_cast<E1000Work*>(task->work4); }
bool TimeStopped() { return TimeStopMask != 0; }
using platform::crt::Rand01;
// Radians to units of 65536 a turn, truncated toward zero: pi / 2 gives 16384.
std::int32_t Angle(double radians) { return static_cast<std::int32_t>(radians * 10430.38); }
// One radius serves as near range, leash flag limit and pull toward home; a scale z of 40 gives
// 100.
float Reach(const EntityData* e) { return e->scale.z + 60.0f; }
bool Plays(const EnemyWork* w, int entry) { return w->motion.current == entry; }
// A request is a wish; Plays looks at the entry that is current, which may still be another one.
void Request(EnemyWork* w, int entry) { w->motion.request = static_cast<std::int8_t>(entry); }
std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Gives -1 when both player slots are empty, so callers must test before indexing. Equal distances
// go to player 0.
int NearestPlayer(EntityData* e) {
    if (!PlayerEntities[0] && !PlayerEntities[1]) return -1;
    return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0;
}

qzVector BodyCentre(const EntityData* p) {
    qzVector at = p->pos;
    if (p->colli && p->colli->shapes && p->colli->shapeCount > 0) CollisionShapeWorldCenter(p, &p->colli->shapes[0], &at);
    return at;
}

void NearTest(EntityData* e, EnemyWork* w) {
    if (EnemyPlayerNearHome(w))
        e->flags |= kE1000PlayerNear;
    else
        e->flags &= static_cast<std::uint16_t>(~kE1000PlayerNear);
}

void Leash(EntityData* e, EnemyWork* w) {
    const float dx = e->pos.x - w->home.x, dy = e->pos.y - w->home.y, dz = e->pos.z - w->home.z;
    const float r = Reach(e);
    if (dx * dx + dy * dy + dz * dz > r * r)
        e->flags |= kE1000Leashed;
    else
        e->flags &= static_cast<std::uint16_t>(~kE1000Leashed);
}

void Wander(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    // The order sets the priority: coming back inside the leash wins over facing a player, and
    // both win over wandering. The wander timer stands still meanwhile.
    if (e->flags & kE1000Leashed) {
        EnemyTurnToHome(w, e);
        return;
    }
    if (e->flags & kE1000PlayerNear) {
        const int n = NearestPlayer(e);
        if (n >= 0) EnemyTurnToPlayer(e, n, w);
        return;
    }
    E1000Work* own = OwnOf(task);
    // The work starts zeroed, so the first call picks a point at once. A touch also forces a new
    // point, which keeps the robot from pressing on toward a blocked one.
    if (--own->wanderTimer <= 0 || CollisionWasTouched(task)) {
        own->wanderTimer = static_cast<std::int16_t>(60.0f + Rand01() * 180.0f);
        // The point lies within a tenth of the near radius of home: with a reach of 100, at most
        // 10 units away. The timer above holds it for 60 to 240 frames.
        const float r = 0.1f * std::sqrt(w->nearRange2) * Rand01();
        const std::int32_t a = static_cast<std::int32_t>(Rand01() * 65536.0f);
        w->target = {w->home.x + r * qzCosAng(a), w->home.y, w->home.z - r * qzSinAng(a)};
    }
    EnemyTurnToTarget(w, e);
}

void Hover(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    w->velocity.x += w->accel.x;
    w->velocity.z += w->accel.z;
    // The lower bound keeps the hovering robot moving forward, so Wander steers it by turning
    // alone.
    w->velocity.x = std::fmax(0.5f, std::fmin(1.0f, w->velocity.x));
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    e->pos.x += w->velocity.x * c + w->velocity.z * s;
    e->pos.z += -w->velocity.x * s + w->velocity.z * c;
    e->pos.y += w->velocity.y;
    const float bob = qzSinAng(w->auxI7) * e->scale.y;
    e->pos.y -= bob;
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    e->pos.y += bob;
    w->auxI7 += 0x300;
    // Above the floor the fall speeds up by 0.05 a frame, reaching -2 from rest after about 40
    // frames. The hovering form's foot offset of -6.4 makes this end while the probe point is
    // still 6.4 above the floor.
    if (w->probe.point.y + w->footOffset > w->probe.hits[kProbeFloor].coordinate) {
        w->velocity.y = std::fmax(-2.0f, w->velocity.y - 0.05f);
    } else {
        // Close to the floor the speed fades by a twentieth a frame and snaps to 0 below 0.1; from
        // -2 that takes about 59 frames.
        w->velocity.y *= 0.95f;
        if (std::fabs(w->velocity.y) < 0.1f) w->velocity.y = 0.0f;
    }
    EnemyLeashToHome(w, e, Reach(e));
}

void Muzzles(Task* task, const EntityData* e) {
    E1000Work* own = OwnOf(task);
    // Fixed points in the robot's frame, turned into world points. They ignore the motion's pose
    // and stand in until a draw captures the real gun nodes.
    own->muzzle1 = kE1000Muzzle1;
    own->muzzle0 = kE1000Muzzle0;
    EnemyLocalPoint(e, &own->muzzle1);
    EnemyLocalPoint(e, &own->muzzle0);
}

void HeadAim(Task* task, EntityData* e) {
    E1000Work* own = OwnOf(task);
    const int n = NearestPlayer(e);
    if (n < 0) return;
    const qzVector aim = BodyCentre(PlayerEntities[n]);
    // Aims from the midpoint between the guns, so one head pitch serves both.
    const qzVector from = {(own->muzzle0.x + own->muzzle1.x) * 0.5f, (own->muzzle0.y + own->muzzle1.y) * 0.5f,
                           (own->muzzle0.z + own->muzzle1.z) * 0.5f};
    const double dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // When the two points coincide there is no direction, and the head heads for straight down.
    const std::int32_t want = d > 0.0 ? Angle(std::asin(dy / d)) : (dy > 0.0 ? 0x4000 : -0x4000);
    // The head moves at most 0x200 a frame, so a change of 0x1000 takes 8 frames, and the pitch
    // limit then holds it in range.
    const std::int32_t step = Clamp(want - own->headPitch, -0x200, 0x200);
    own->headPitch = Clamp(own->headPitch + step, -kE1000HeadPitchLimit, kE1000HeadPitchLimit);
}

void FireGun(Task* task, EntityData* e, EnemyWork* w, const qzVector& muzzle, float lift) {
    const E1000Work* own = OwnOf(task);
    const int n = NearestPlayer(e);
    // Without a player the guns fire level and straight ahead.
    std::int32_t pitch = 0, yaw = e->rot.y;
    if (n >= 0) {
        const qzVector aim = BodyCentre(PlayerEntities[n]);
        // The lift shifts the aim point up or down, so the two guns of a volley do not aim at the
        // same height.
        const double dx = aim.x - muzzle.x, dy = aim.y - muzzle.y + lift, dz = aim.z - muzzle.z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > 0.0) {
            // The shot may leave the head's pitch by at most 0x1800, or 33.75 degrees. The inner
            // clamp keeps rounding from pushing the ratio outside the domain of asin.
            pitch = Clamp(Angle(std::asin(std::fmax(-1.0, std::fmin(1.0, dy / d)))), own->headPitch - 0x1800,
                          own->headPitch + 0x1800);
            // atan2(dx, dz) measures from +z, while yaw 0 faces +x, hence the quarter turn taken
            // off: a player straight along +x gives 0x4000 - 0x4000 = 0. The next line keeps the
            // shot within 11.25 degrees of the facing.
            const std::int32_t heading = Angle(std::atan2(dx, dz)) - 0x4000;
            yaw = e->rot.y + Clamp(AngleDiff(heading, e->rot.y), -0x800, 0x800);
        }
    }
    const float speed = w->auxV1.x;
    const float level = qzCosAng(pitch) * speed;
    const qzVector shot = {level * qzCosAng(yaw), qzSinAng(pitch) * speed, -level * qzSinAng(yaw)};
    EnemyBulletCreate(task, &shot, 1, &muzzle);
}

void FireBoth(Task* task, EntityData* e, EnemyWork* w) {
    const E1000Work* own = OwnOf(task);
    FireGun(task, e, w, own->muzzle1, 2.5f);
    FireGun(task, e, w, own->muzzle0, -2.5f);
    // Counts volleys, not bullets: both guns together use up one of param.
    ++e->index;
}

// The robot breaks into the parts of its own model that carry a mesh: a node
// without one (the root, a mount) would fly as an unseen piece that still
// puffs smoke. Never null, so the sparks follow even without a model.
const qzObject* const* Pieces() {
    // One static list is shared by all robots and rebuilt on each call, so a caller must not keep
    // it across calls. The extra place is for the closing null.
    static const qzObject* pieces[kE1000MaxPieces + 1];
    const qzObject* nodes[kE1000MaxPieces + 1];
    const int count = EnemyDebrisNodes(E1000Model, nodes, kE1000MaxPieces);
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (nodes[i]->model) pieces[kept++] = nodes[i];
    pieces[kept] = nullptr;
    return pieces;
}

bool CheckDamage(Task* task, EntityData* e, EnemyWork* w) {
    const EnemyDeathKind kind = {Pieces(), E1000TexSlot.list, kE1000Score, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    // Set after the death sequence reports a kill; Run returns at once on true so that no state
    // change overwrites it.
    e->action = kE1000Dying;
    if (w->flags & kEnemyCaptured) {
        const qzVector scale = {0.17f, 0.17f, 0.17f};
        const qzVector offset = {0.0f, -11.0f, 0.0f};
        EnemyBallCreate(w->catcher, E1000Model, E1000TexSlot.list, &scale, &offset);
    }
    return true;
}

void Count(EntityData* e) {
    if (!TimeStopped()) ++e->counter;
}

// The burst of the aiming states: once the counter is past the timer the
// firing entry is asked for, and inside its window both guns fire.
void Burst(Task* task, EntityData* e, EnemyWork* w, int aiming, int firing) {
    if (e->counter <= w->timer) return;
    // The firing entry plays once and falls back to the aiming one. While volleys are still owed
    // the counter stays past the timer, so the entry is asked for again.
    if (Plays(w, aiming)) Request(w, firing);
    if (Plays(w, firing) && w->motion.frame >= kE1000FireFrom && w->motion.frame < kE1000FireTo) FireBoth(task, e, w);
    const bool reset = firing == kE1000Firing || Plays(w, firing);
    // Tested right after the volley, so a burst ends on the frame the count is reached: with param
    // 3 the third volley clears both numbers and the wait starts over.
    if (reset && e->index >= w->param) {
        e->index = 0;
        e->counter = 0;
    }
}

void Run(Task* task, EntityData* e, EnemyWork* w) {
    switch (e->action) {
    case kE1000Wait:
        NearTest(e, w);
        Count(e);
        if (CheckDamage(task, e, w)) return;
        if (e->flags & kE1000PlayerNear) {
            Request(w, kE1000Notice);
            e->action = kE1000Aim;
            // The head start leaves the least gap to wait before the first burst instead of the
            // whole timer. Create keeps the timer at or above that gap, so this does not go below
            // 0.
            e->counter = static_cast<std::uint16_t>(w->timer - kE1000LeastGap);
        }
        break;
    case kE1000Aim:
        NearTest(e, w);
        // The standing robot turns only while the aiming loop plays, so its facing is fixed during
        // a firing motion.
        if (Plays(w, kE1000Aiming)) Wander(task, e, w);
        HeadAim(task, e);
        if (CheckDamage(task, e, w)) return;
        Count(e);
        // A robot without volleys leaves here, before the test for a lost player, and so stays in
        // the aiming state.
        if (w->param < 1) break;
        if (!(e->flags & kE1000PlayerNear)) {
            e->counter = 0;
            e->index = 0;
            Request(w, kE1000GiveUp);
            e->action = kE1000Wait;
            break;
        }
        Burst(task, e, w, kE1000Aiming, kE1000Firing);
        break;
    case kE1000Hover:
    case kE1000HoverAim:
        // Both flags must be fresh before Wander, which chooses its target by them, and Wander
        // sets the facing along which Hover moves.
        Leash(e, w);
        NearTest(e, w);
        Wander(task, e, w);
        Hover(e, w);
        // Scrolls the jet's texture: E1000Draw passes this value on as an offset for the flame.
        if (!TimeStopped()) w->timer3 = static_cast<std::int16_t>(w->timer3 - 34);
        if (e->action == kE1000HoverAim) HeadAim(task, e);
        if (CheckDamage(task, e, w)) return;
        Count(e);
        if (e->action == kE1000Hover) {
            if (e->flags & kE1000PlayerNear) {
                // Unlike the standing form, this one waits the full timer before its first burst.
                e->counter = 0;
                e->index = 0;
                Request(w, kE1000HoverAiming);
                e->action = kE1000HoverAim;
            }
            break;
        }
        if (w->param < 1) break;
        if (!(e->flags & kE1000PlayerNear)) {
            e->counter = 0;
            e->index = 0;
            Request(w, kE1000HoverIdle);
            e->action = kE1000Hover;
            break;
        }
        Burst(task, e, w, kE1000HoverAiming, kE1000HoverFiring);
        break;
    default: break;
    }
}

// False when the robot could not be made (its exec is then the delete).
bool Create(Task* task) {
    EntityData* e = task->entity;
    auto* own = static_cast<E1000Work*>(MemCallocTagged(1, sizeof(E1000Work), kSource, __LINE__));
    if (!own) {
        task->exec = TaskDelete;
        return false;
    }
    task->work4 = own;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return false;
    if (!CollisionInit(task, &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return false;
    }
    e->colli->radius = 22.0f;
    int form = static_cast<int>(e->scale.x);
    // Scale x picks the form; apart from 0 and 1, values fall back to the standing form.
    if (form < 0 || form > 1) form = 0;
    e->mode = static_cast<std::uint8_t>(form);
    w->param = static_cast<std::uint8_t>(e->rot.x & 0xFF);
    // Rotation z arrives sign-extended: a negative gap is below the least.
    const int gap = static_cast<std::int16_t>(e->rot.z);
    w->timer = static_cast<std::int16_t>(gap < kE1000LeastGap ? kE1000LeastGap : gap);
    // Scale y arrives as the bullet speed and must be saved before it is set to 1 below.
    w->auxV1.x = e->scale.y;
    e->rot.x = e->rot.z = 0;
    e->scale.y = 1.0f;
    w->velocity.x = 1.0f;
    w->sightRange2 = 3600.0f;
    w->sightAngle = 0x71C7;
    w->turnStep = 0x800;
    w->nearRange2 = Reach(e) * Reach(e);
    w->home = e->pos;
    EnemyBulletTexLoad();
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");
    EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
    // The robot that finds the slot free loads the textures. The task that owns them then gets
    // E1000TexRelease as its destructor, so the slot is emptied when that task goes.
    if (!E1000TexSlot.owner && EnemyTexLoad(&E1000TexSlot, "E_1000TEX") && E1000TexSlot.owner)
        E1000TexSlot.owner->destructor = E1000TexRelease;
    E1000ModelLoad();
    w->motion.table = E1000MotionTable;
    w->motion.object = const_cast<qzObject*>(E1000Model);
    if (form == 1) {
        e->action = kE1000Hover;
        // Setting current along with request makes Plays true for this entry from the start.
        w->motion.request = w->motion.current = kE1000HoverIdle;
        w->footOffset = -6.4f;
        SePlayLoopOnTask(task, 0x401C, -15);
    } else {
        e->action = kE1000Wait;
        w->motion.request = w->motion.current = kE1000Idle;
    }
    EnemyMotionUpdate(&w->motion);
    w->flags |= kEnemyDeathBomb | kEnemyDeathAnimal;
    // Gives aiming and firing valid muzzle points even before the first draw.
    Muzzles(task, e);
    task->display = E1000Draw;
    task->destructor = E1000Destroy;
    return true;
}

} // namespace

void E1000ModelLoad() {
    if (!E1000Model) E1000Model = static_cast<const qzObject*>(DataLibGetSymbol("object_e_1000"));
    if (!E1000JetModel) E1000JetModel = static_cast<const qzChunkModel*>(DataLibGetSymbol("model_e_1000_jet"));
    EnemyMotionsLoad(E1000MotionTable, kE1000Motions, "motion_e_1000_");
}

void EnemyE1000(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kE1000Create && ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    // The creation frame ends as every other: the robot is in the collision
    // lists from its first frame.
    case kE1000Create:
        // On failure the work may be missing, so the shared end of the frame is skipped.
        if (!Create(task)) return;
        break;
    // The object is retired one frame later, after this step has run to its end.
    case kE1000Dying: e->action = kE1000Retire; break;
    case kE1000Retire: ObjectRetire(task); return;
    default: Run(task, e, WorkOf(task)); break;
    }
    EnemyWork* w = WorkOf(task);
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
    }
    Muzzles(task, e);
    CollisionListAdd(task);
}

void E1000TexRelease(Task* task) {
    // A task that does not own the slot must not release textures that other robots still draw
    // with. Clearing both fields lets a later robot load them again.
    if (E1000TexSlot.owner != task) return;
    TexlistRelease(E1000TexSlot.list);
    E1000TexSlot.list = nullptr;
    E1000TexSlot.owner = nullptr;
}

void E1000Destroy(Task* task) {
    if (task->work2) EnemyDestructor(task);
    SeStopByOwner(task);
}

namespace {

// What the node callback of one robot's draw reads and fills.
struct Capture {
    // Set only for the length of one draw; while it is null the callback does nothing.
    E1000Work* own = nullptr;
    const qzObject* nodes[kE1000ModelNodes] = {};
    qzMatrix inverseView{};
    qzMatrix jet{};
    bool jetSeen = false;
};
Capture g_capture;

qzVector ToWorld(const qzVector& local) {
    qzVector view, world;
    // The matrix on top of the stack leads to view space, so the saved inverse of the view is
    // needed to reach the world.
    qzPointTransformTop(&local, &view);
    qzPointTransform(&g_capture.inverseView, &view, &world, 0);
    return world;
}

void NodeCapture(const qzObject* node) {
    Capture& c = g_capture;
    if (!c.own || !node) return;
    if (node == c.nodes[kE1000HeadNodeA] || node == c.nodes[kE1000HeadNodeB]) {
        // Turns the matrix in place, so that the head follows the aimed pitch on top of the
        // motion's pose.
        qzMtxRotZOrTop(nullptr, -c.own->headPitch);
    } else if (node == c.nodes[kE1000GunNode1]) {
        c.own->muzzle1 = ToWorld(kE1000MuzzlePoint);
    } else if (node == c.nodes[kE1000GunNode0]) {
        c.own->muzzle0 = ToWorld(kE1000MuzzlePoint);
    } else if (node == c.nodes[kE1000JetNode]) {
        // The matrix is kept so the flame can be drawn at this node after the model is finished.
        qzMtxGet(&c.jet);
        c.jetSeen = true;
    }
}

// The model's nodes the capture looks for (depth first, as the walkers visit
// them); those it does not have stay null.
void ListNodes(const qzObject* node, int* index) {
    for (; node && *index < kE1000ModelNodes; node = node->sibling.get()) {
        // The index is shared through the recursion, so a node's number is its place in the walk:
        // a root with children A and C, where A has a child B, gives root 0, A 1, B 2, C 3.
        g_capture.nodes[(*index)++] = node;
        ListNodes(node->child.get(), index);
    }
}
void FindNodes(const qzObject* model) {
    // Clears the nodes of the last draw, so a smaller model leaves nulls, which match no node in
    // the callback.
    for (const qzObject*& n : g_capture.nodes) n = nullptr;
    int index = 0;
    ListNodes(model, &index);
}

} // namespace

void E1000Draw(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || !E1000Model) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (E1000TexSlot.list) qzTexListSetCurrent(E1000TexSlot.list);
    if (qzMtxPush()) {
        Capture& c = g_capture;
        c.own = OwnOf(task);
        c.jetSeen = false;
        FindNodes(E1000Model);
        // Must be taken before the robot's own translation and turn, while the top matrix is still
        // the plain view; otherwise the muzzles would not come out as world points.
        qzMtxInvert(&c.inverseView, qzMatrixStack.top);
        qzNodeCallbackSet(NodeCapture);
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        EnemyMotionDraw(E1000Model, w->motion);
        // The callback and its work pointer are cleared before anything else is drawn, or another
        // model's nodes would be run through this robot's capture.
        qzNodeCallbackSet(nullptr);
        c.own = nullptr;
        qzMtxPop();
        // The flame shows with the idle and aiming hover loops, not during the firing motion, and
        // needs a jet matrix captured in this draw.
        if ((Plays(w, kE1000HoverIdle) || Plays(w, kE1000HoverAiming)) && c.jetSeen && E1000JetModel) {
            const qzChunkModel* flame = EnemyUvScrolled(E1000JetModel, kE1000JetUvPairs, w->timer2, w->timer3);
            if (flame && qzMtxPushCopy(&c.jet)) {
                qzChunkModelDrawClipped(const_cast<qzChunkModel*>(flame));
                qzMtxPop();
            }
        }
    }
    // Restores the light slot that was current on entry for whatever is drawn next.
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        // E1000ModelLoad looks up only null pointers, so clearing them makes the next creation
        // fetch fresh addresses.
        E1000Model = nullptr;
        E1000JetModel = nullptr;
        for (auto& e : E1000MotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
