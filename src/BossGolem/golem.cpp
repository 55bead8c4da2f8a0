// The golem's body: its task "BossGolemExec" with the fight and camera
// machines, its drawing and node hook, the nine body parts that are moving
// land, the two hand strikers, the ring around its head, and the weak point
// that takes the hits and throws player 1 back onto a platform.
#include "src/BossGolem/golem.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/stage_kit/golem/golem_body.h"
#include "src/stage_kit/golem/golem_camera.h"
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/BossGolem/golem_fight.h"
#include "src/stage_kit/golem/golem_part_pose.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/player/pl_command.h"
#include "src/player/pl_land_collision.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

// Runs a boss as one task with child tasks whose placement comes out of its own drawing.
// BossGolemDisplay draws the node tree with NodeHook, which turns the matrix stack into world
// matrices, points and angles kept in file-level variables; the hand, ring and weak point tasks
// read these, so they stand where the body was last drawn. BossGolemCreate must set
// CurrentGolemWork before it makes the body parts, because they store their land there. A hit on
// the weak point lowers the boss's power and starts a throw, planned once by GolemLaunchPlan and
// then carried out frame by frame in GolemHeadTopExec.
qzAngle3 GolemHeadAngles;
qzAngle3 GolemRightHandAngles;
qzAngle3 GolemLeftHandAngles;
// Offsets in each hand node's own frame, mirrored in x. HandExec rewrites them as the motion
// changes and NodeHook applies them, so a new offset moves the hand point only at the next draw.
qzVector GolemRightHandOffset = {10.0f, -35.0f, 0.0f};
qzVector GolemLeftHandOffset = {-10.0f, -35.0f, 0.0f};

namespace {

constexpr const char* kFile = "golem";
// The x of the throw's default point: the module's start point's.
constexpr float kDefaultLaunchX = 0.0f;
// Indexed by body part slot, in the same order as the two library tables, and handed to
// GolemPartPose for that part.
constexpr float kPartRanges[kGolemPartCount] = {1000, 400, 500, 500, 400, 500, 500, 400, 1000};
constexpr int kHeadPart = 1;
constexpr int kUpperBodyPart = 0;
constexpr int kLowerBodyPart = 8;
// The entity mode byte of a body part (what a player standing on it reads).
constexpr std::uint8_t kPartModeByte = 33;

// Body-part tasks and their node matrices (this frame's, for the carry and
// for the pieces riding on them).
Task* g_parts[kGolemPartCount];
// Cleared in BossGolemCreate and refilled part by part while the body draws. GolemPartWorld hands
// out pointers into this array, so a holder sees the values change with each draw.
qzMatrix g_partWorld[kGolemPartCount];
Task* g_hands[2];
Task* g_ring;
Task* g_headTop;

// Does not test for null, so CurrentGolemWork must be set first; NodeHook and BossGolemDisplay
// check it before going on.
GolemWork& W() { return *CurrentGolemWork; }

template <class T>
T* Symbol(const char* name) {
    // The cast is unchecked: T must match what the library holds under that name.
    return static_cast<T*>(DataLibGetSymbol(name));
}

// The data library's tables hold 32-bit pointers.
const Ptr32<qzObject>* PartModels() { return Symbol<const Ptr32<qzObject>>("sGolemColiTbl_golem"); }
// Entry i is the drawn node that carries body part i. NodeHook matches by pointer, so this table
// must stay parallel to PartModels and kPartRanges.
const Ptr32<qzObject>* PartNodes() { return Symbol<const Ptr32<qzObject>>("sGolemColiCorrespondenceTbl_golem"); }

// Fields without a parameter, such as centre, contact and the angles, start at zero; callers set
// those they need before CollisionInit.
CollisionShape Shape(std::uint8_t kind, float a, float b, std::uint8_t damage, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kind;
    s.damage = damage;
    s.flags = flags;
    s.a = a;
    s.b = b;
    return s;
}

// The point `local` in the matrix's frame, in the world.
qzVector WorldPoint(const qzMatrix& m, const qzVector& local) { return qzMtxApply(m, local, true); }

void AnglesOf(const qzMatrix& m, qzAngle3* out) { MatrixToAnglesA(&m, &out->x, &out->y, &out->z); }


// --- The body parts ---

Task* PartCreate(Task* golem, int slot, const qzObject* model) {
    // The part has no behaviour of its own: it is the entity its land and collision belong to, and
    // NodeHook moves it during the draw.
    Task* part = TaskCreateChild(kTaskEntity | kTaskWork3, NullTaskFunc, golem);
    if (!part) return nullptr;
    g_parts[slot] = part;
    part->entity->mode = kPartModeByte;
    // A part without a land object is still kept, but it returns here with no collision shapes and
    // no partLand entry.
    qzObject* land = LandDynamicAlloc();
    if (!land) return part;
    // Works on a copy so that the scale, angles and position can change without altering the
    // library's model. The copy is shallow: whatever the object points to is still shared.
    if (model) *land = *model;
    else std::memset(land, 0, sizeof(qzObject));
    std::fill(std::begin(land->scl), std::end(land->scl), 1.0f);
    std::fill(std::begin(land->ang), std::end(land->ang), 0);
    std::fill(std::begin(land->pos), std::end(land->pos), 0.0f);
    W().partLand[slot] = land;
    // The two parts that carry riding pieces, 0 and 1, get one extra flag bit, 0x00400000.
    const std::uint32_t flags = slot == kHeadPart || slot == kUpperBodyPart ? 0x18400001u : 0x18000001u;
    LandDynamicAdd(flags, land, part);
    // Only the upper and lower body get collision shapes, and NodeHook decides when to list them;
    // the other seven parts act as land alone. The upper body's three shapes are stacked 40 apart,
    // at heights 0, 40 and 80.
    if (slot == kUpperBodyPart) {
        CollisionShape shapes[3] = {Shape(0, 30.0f, 0.0f, 0, 0), Shape(0, 30.0f, 0.0f, 0, 0), Shape(0, 30.0f, 0.0f, 0, 0)};
        shapes[1].centre.y = 40.0f;
        shapes[2].centre.y = 80.0f;
        CollisionInit(part, shapes, 3, 4);
    } else if (slot == kLowerBodyPart) {
        const CollisionShape shape = Shape(1, 50.0f, 60.0f, 0, 0);
        CollisionInit(part, &shape, 1, 4);
    }
    return part;
}

// --- The hands and the ring ---

bool InList(int entry, std::initializer_list<int> entries) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// The motion entry and frame choose one of three hand poses, each with its own offset and shape
// size. Outside them the hand still follows its point but is not listed for collision, so it
// cannot strike.
void HandExec(Task* task, int side) {
    Task* golem = task->parent;
    const MotionCtrl* m = golem ? GolemMotionOf(golem) : nullptr;
    EntityData* e = task->entity;
    e->pos = side == 0 ? GolemRightHandPoint : GolemLeftHandPoint;
    e->rot = side == 0 ? GolemRightHandAngles : GolemLeftHandAngles;
    if (!m || !e->colli || !e->colli->shapes) return;
    qzVector& offset = side == 0 ? GolemRightHandOffset : GolemLeftHandOffset;
    const float x = side == 0 ? 10.0f : -10.0f;
    CollisionShape& s = e->colli->shapes[0];
    const int entry = m->index;
    const float frame = m->current.frame;
    // Entries 33, 37 and 41 are in both lists, so both hands strike together there; the other
    // entries belong to one hand.
    const bool strike = side == 0 ? InList(entry, {3, 8, 13, 20, 25, 30, 33, 37, 41})
                                  : InList(entry, {5, 10, 15, 18, 23, 28, 33, 37, 41});
    bool active = false;
    if (strike) {
        offset = {x, -35.0f, 0.0f};
        s.a = 45.0f;
        s.b = 30.0f;
        // Angles count 0x10000 to a full turn, so this tips the shape by a quarter turn.
        s.angZ = 0x4000;
        active = true;
    } else if (InList(entry, {44, 47, 50, 53, 56, 59}) && frame >= 35.0f) {
        offset = {x, -60.0f, 0.0f};
        // Drops the node's rotation, so the shape stays aligned with the world however the hand is
        // turned.
        e->rot = {0, 0, 0};
        s.a = 60.0f;
        s.b = 15.0f;
        s.angZ = 0;
        active = true;
    } else if (InList(entry, {45, 48, 51, 54, 57, 60}) && frame > 25.0f && frame < 125.0f) {
        offset = {x, -35.0f, 0.0f};
        // The hand's up axis along its direction from the golem's axis.
        const float len = std::sqrt(e->pos.x * e->pos.x + e->pos.z * e->pos.z);
        // Straight above or below the axis there is no outward direction, so the node's rotation
        // is kept. Otherwise a hand at x = 100, z = 0 gets a rot.y of a quarter turn.
        if (len > 0.0f) {
            e->rot.z = 0;
            e->rot.x = 0x4000;
            e->rot.y = static_cast<std::int32_t>(std::atan2(e->pos.x, e->pos.z) * kQzAngPerRad);
        }
        s.a = 15.0f;
        s.b = 70.0f;
        s.angZ = 0;
        active = true;
    }
    if (active) {
        // The sizes were just changed, so the overall radius has to be worked out again before the
        // hand is listed.
        CollisionCalcRadius(task);
        CollisionListAdd(task);
    }
}
void GolemRightHandExec(Task* task) { HandExec(task, 0); }
void GolemLeftHandExec(Task* task) { HandExec(task, 1); }

// Phase 0 waits for a wind-up, 1 fades in, 2 holds at full alpha and 3 fades out. The sizes and
// jitter only shape the drawing.
struct GolemRingWork {
    float size[2];
    float alpha;
    std::int32_t phase;
    float jitter[6];
};

void Jitter(float* j) {
    for (int i = 0; i < 6; ++i) {
        // A Rand of 0 gives 0.95 and 16384 gives 1.0, so values spread about 5% either side of 1.
        // The last three are then cut by a tenth, 1.0 becoming 0.9.
        j[i] = 0.95f + 0.1f * static_cast<float>(platform::crt::Rand()) / 32768.0f;
        if (i >= 3) j[i] *= 0.9f;
    }
}

// Wider than the wind-up and strike sets: 35, 39 and 43 follow the strikes, so the ring stays
// drawn while it fades out.
bool RingEntry(int entry) { return InList(entry, {33, 34, 35, 37, 38, 39, 41, 42, 43}); }

void GolemRingExec(Task* task) {
    Task* golem = task->parent;
    const MotionCtrl* m = golem ? GolemMotionOf(golem) : nullptr;
    auto* w = static_cast<GolemRingWork*>(task->work4);
    if (!m || !w) return;
    task->entity->pos = GolemHeadPoint;
    const int entry = m->index;
    const float frame = m->current.frame;
    const bool windUp = InList(entry, {33, 37, 41});
    const bool strike = InList(entry, {34, 38, 42});
    // Frame 0 of a wind-up restarts the ring from any phase, so a fade left over from the previous
    // attack cannot carry into this one.
    if (windUp && frame == 0.0f) {
        w->phase = 0;
        w->alpha = 0.0f;
        SePlay(8, task, 0, 0);
        SeSetVolumeOwned(task, 8, 0);
    }
    // Phases 0 and 2 wait on the motion, while 1 and 3 run on their own count whatever entry is
    // playing.
    switch (w->phase) {
    case 0:
        if (windUp && frame >= 2.0f) {
            w->alpha = 0.0f;
            w->phase = 1;
        }
        break;
    case 1:
        // From 0 to full takes about 40 frames; the fade-out in phase 3 is twice as fast, about
        // 20.
        w->alpha = std::min(w->alpha + 0.025f, 1.0f);
        if (w->alpha >= 1.0f) w->phase = 2;
        break;
    case 2:
        if (strike && frame >= 22.0f) w->phase = 3;
        break;
    case 3:
        w->alpha -= 0.05f;
        if (w->alpha <= 0.0f) {
            w->alpha = 0.0f;
            w->phase = 0;
        }
        break;
    default:
        break;
    }
    if (RingEntry(entry)) {
        w->size[0] = 3.0f;
        w->size[1] = 6.0f;
        Jitter(w->jitter);
    }
    // Contact depends on the strike entry alone, not on phase or alpha. The radius is set both on
    // the entity's collision and in its shape so that the two agree.
    if (strike && task->entity->colli) {
        CollisionSetRadius(task, 45.0f);
        if (task->entity->colli->shapes) task->entity->colli->shapes[0].a = 45.0f;
        CollisionListAdd(task);
    }
}

void GolemRingDisplay(Task* task) {
    Task* golem = task->parent;
    const MotionCtrl* m = golem ? GolemMotionOf(golem) : nullptr;
    const auto* w = static_cast<const GolemRingWork*>(task->work4);
    if (!m || !w || !RingEntry(m->index)) return;
    // The head's angles, spun about Y by 1024 a frame.
    qzAngle3 turn = GolemHeadAngles;
    // 64 frames make a full turn, 64 * 1024 being 0x10000. The product is unsigned, so it can wrap
    // without harm to the angle.
    turn.y += static_cast<std::int32_t>(StageFrameCounter * 1024u);
    GolemEffectRingDraw(&GolemHeadPoint, turn, w->size, w->jitter, w->alpha);
}

void GolemRingDestroy(Task* task) {
    // The sound started in GolemRingExec is owned by this task and ends with it. The pointer is
    // cleared only if it still names this ring, so a late destroy cannot wipe a newer one.
    SeStopByOwner(task);
    if (g_ring == task) g_ring = nullptr;
}

// --- The weak point ---

void GolemHeadTopExec(Task* task) {
    GolemWork& w = W();
    EntityData* e = task->entity;
    const qzMatrix& m = g_partWorld[kHeadPart];
    // Placed from the head part's matrix, not from GolemHeadPoint, so it moves with the land the
    // player stands on.
    e->pos = WorldPoint(m, {0.0f, 105.0f, 10.0f});
    AnglesOf(m, &e->rot);
    w.headTop = e->pos;
    if (e->colli) e->colli->flags |= kColliProximity;
    EntityData* p = PlayerEntities[0];
    const PlayerWork* pw = PlayerWorks[0];
    const float g = pw ? pw->physics.weight : 0.08f;
    if (w.launching) {
        // At the top of the arc the command is given again and the speed zeroed, just before
        // control passes from PlayerLaunch to PlayerSetVelocity.
        if (p && w.launchFrame == w.launchUpFrames) {
            p->flags |= kEntityCommandPending;
            p->command = 15;
            if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
        }
        // Worked out from the starting velocity each frame, not accumulated. With a start of 4.0
        // and g of 0.08, the upward speed reaches 0 at frame 50.
        const qzVector v = {w.launchVelocity.x, w.launchVelocity.y - g * w.launchFrame, w.launchVelocity.z};
        if (w.launchFrame < w.launchUpFrames) PlayerLaunch(0, &v);
        else PlayerSetVelocity(0, &v);
        ++w.launchFrame;
        // Must come before the end test: on the last frame the enable below then has the final
        // word.
        PlayerControlDisable(0);
        if (w.launchFrame >= w.launchFrames) {
            w.launching = 0;
            PlayerControlEnable(0);
        }
        // Out of collision for the whole throw: a report the collision pass
        // made on the frame of the hit (the thrown player still touching) is
        // dropped here, or the throw's end would read it as a second hit.
        CollisionFrameReset(task);
        return;
    }
    if (CollisionWasDamaged(task) && CollisionHitByPlayer(task)) {
        if (p) {
            p->flags |= kEntityCommandPending;
            p->command = 15;
            if (PlayerWorks[0]) PlayerWorks[0]->speed = {0.0f, 0.0f, 0.0f};
        }
        w.hitWord = w.hitLock = w.hitFlash = 0;
        // Comes before PlayerLaunch because it supplies the velocity. It also resets the launch
        // frame counts that the branch above runs on from the next frame.
        w.launchVelocity = GolemLaunchPlan(&e->pos);
        PlayerLaunch(0, &w.launchVelocity);
        VibrationStart(0, 15, 4, 1);
        w.launching = 1;
        // BossGolemCreate starts the power at 5.0, so the fifth hit brings it to 0.
        w.power -= 1.0f;
        PlayerControlDisable(0);
        if (p) EnemyExplosionCreate(&p->pos, 0);
        SePlay(0, task, 0, 125);
        SeSetVolumeOwned(task, 0, 125);
    }
    SePlayTimedOnTask(task, 12, 75, 10);
    CollisionListAdd(task);
}

// The weak point's hum is bound to it: it ends with it.
void GolemHeadTopDestroy(Task* task) { SeStopByOwner(task); }

} // namespace

// The outer loop runs over levels, so any platform at level 0 beats one at level 1, and the lower
// index wins within a level. The twelve positions lie on a circle of radius 240: i = 3 gives
// 0x4000, a quarter turn, and the point (240, 200, 0).
qzVector GolemLaunchTarget() {
    for (int level = 0; level <= 1; ++level)
        for (int i = 0; i < kGolemPlatformCount; ++i)
            if (GolemPlatformLevel(i) == level) {
                const int a = i * 0x10000 / 12;
                return {240.0f * qzSinAng(a), 200.0f, 240.0f * qzCosAng(a)};
            }
    return {kDefaultLaunchX, 200.0f, 0.0f};
}

// Picks an apex first, then gets the rise and fall times from height = g * t * t / 2. An apex 100
// above the start and 144 above the target, with g 0.08, gives about 50 and 60 frames and an
// upward start of 4.0.
qzVector GolemLaunchPlan(const qzVector* from) {
    GolemWork& w = W();
    const qzVector& p = *from;
    const qzVector t = GolemLaunchTarget();
    const PlayerWork* pw = PlayerWorks[0];
    // A weight of zero is replaced too, since g is a divisor below.
    const float g = pw && pw->physics.weight != 0.0f ? pw->physics.weight : 0.08f;
    if (EntityData* e = PlayerEntities[0]) {
        e->rot.x = e->rot.z = 0;
        // Facing along the throw, so the flight is all forward speed: the
        // air drag on a player's side speed would eat four tenths of it a
        // frame and drop the player short of the platform.
        e->rot.y = 0x4000 - static_cast<std::int32_t>(std::atan2(t.x - p.x, t.z - p.z) * kQzAngPerRad);
    }
    const float dx = t.x - p.x, dz = t.z - p.z;
    // At least 20 above the higher end, so both times are above zero and the divisions below are
    // sound. A horizontal distance of 200 raises it to 80 above.
    const float apex = std::max(p.y, t.y) + 0.3f * std::sqrt(dx * dx + dz * dz) + 20.0f;
    const float rising = std::sqrt(std::fabs(2.0f * (apex - p.y) / g));
    const float falling = std::sqrt(std::fabs(2.0f * (apex - t.y) / g));
    // The counts are cut to whole frames, but the velocity uses the exact times. The total is cut
    // after adding: 44.7 and 40.6 give 85, not 84.
    w.launchUpFrames = static_cast<int>(rising);
    w.launchFrames = static_cast<int>(rising + falling);
    w.launchFrame = 0;
    return {dx / (rising + falling), rising * g, dz / (rising + falling)};
}

const qzMatrix* GolemPartWorld(int part) { return part >= 0 && part < kGolemPartCount ? &g_partWorld[part] : nullptr; }

namespace {

// NodeHook only counts this up; BossGolemDisplay passes its address to GolemBodyDraw along with
// the hook.
int g_nodeIndex;

// Runs during the body's draw, when the top of the matrix stack belongs to the node and includes
// the view. Multiplying by GolemInverseView takes the view out again and leaves a world matrix.
void NodeHook(const qzObject* node) {
    if (!CurrentGolemWork) return;
    GolemWork& w = W();
    const int index = g_nodeIndex++;
    // Points are stored by drawing order, so changing the order of nodes in the tree changes which
    // index means which node.
    if (index < kGolemSparkNodes) {
        qzMatrix at;
        qzMtxMul(&at, &GolemInverseView, qzMatrixStack.top);
        GolemNodePoints[index] = {at.m[3], at.m[7], at.m[11]};
    }
    if (const Ptr32<qzObject>* nodes = PartNodes()) {
        for (int i = 0; i < kGolemPartCount; ++i) {
            if (nodes[i].get() != node) continue;
            // Posing comes first: the code below copies the land's new position and angles, and
            // the two part hooks serve pieces that read g_partWorld.
            GolemPartPose(g_parts[i], w.partLand[i], &g_partWorld[i], kPartRanges[i]);
            Task* part = g_parts[i];
            const EntityData* p = PlayerEntities[0];
            const PlayerWork* pw = PlayerWorks[0];
            const bool onGolemStair = p && pw && (p->flags & kEntityOnGround) && pw->standingLand &&
                                      pw->standingLand->entity &&
                                      (pw->standingLand->entity->mode == 28 || pw->standingLand->entity->mode == 29);
            // The lower body is listed at each draw, but the upper body only while player 1 is on
            // the ground on land whose entity mode is 28 or 29.
            if (part && part->entity && ((i == kUpperBodyPart && onGolemStair) || i == kLowerBodyPart) && w.partLand[i]) {
                const qzObject* land = w.partLand[i];
                part->entity->pos = {land->pos[0], land->pos[1], land->pos[2]};
                part->entity->rot = {land->ang[0], land->ang[1], land->ang[2]};
                CollisionListAdd(part);
            }
            if (i == kUpperBodyPart) GolemStairsPartHook();
            if (i == kHeadPart) GolemHeadPartHook();
        }
    }
    qzMatrix m;
    // These three nodes are found by name, apart from the part table, so one node can serve both
    // as a body part and as an attachment point.
    if (node == Symbol<qzObject>("object_kihon2_golem_head")) {
        qzMtxMul(&m, &GolemInverseView, qzMatrixStack.top);
        GolemHeadPoint = WorldPoint(m, {0.0f, 100.0f, 10.0f});
        AnglesOf(m, &GolemHeadAngles);
    } else if (node == Symbol<qzObject>("object_kihon2_golem_rhand")) {
        qzMtxMul(&m, &GolemInverseView, qzMatrixStack.top);
        GolemRightHandPoint = WorldPoint(m, GolemRightHandOffset);
        AnglesOf(m, &GolemRightHandAngles);
    } else if (node == Symbol<qzObject>("object_kihon2_golem_lhand")) {
        qzMtxMul(&m, &GolemInverseView, qzMatrixStack.top);
        GolemLeftHandPoint = WorldPoint(m, GolemLeftHandOffset);
        AnglesOf(m, &GolemLeftHandAngles);
    }
}

} // namespace

void BossGolemNodeHook(const qzObject* node) { NodeHook(node); }

// Creation either yields the whole golem or returns null. On failure after the task exists, its
// exec becomes TaskDelete, so it is removed when it next runs and not inside this call.
Task* BossGolemCreate(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, BossGolemExec, "BossGolemExec");
    GolemTask = task;
    if (!task) return nullptr;
    BossWork* boss = BossWorkCreate(task, 1);
    auto* work = boss ? static_cast<GolemWork*>(BossWorkAllocExtra(boss, sizeof(GolemWork))) : nullptr;
    if (!work) {
        task->exec = TaskDelete;
        GolemTask = nullptr;
        return nullptr;
    }
    CurrentGolemWork = work;
    std::fill(std::begin(g_parts), std::end(g_parts), nullptr);
    std::memset(g_partWorld, 0, sizeof g_partWorld);
    task->display = BossGolemDisplay;
    task->destructor = BossGolemDestroy;

    GolemStairsCreate(task);
    GolemHeadCreate(task);

    // Each step is tried only if the one before worked, so the single test of g_headTop covers the
    // whole chain.
    g_hands[0] = TaskCreateChild(kTaskEntity | kTaskWork4, GolemRightHandExec, task);
    g_hands[1] = g_hands[0] ? TaskCreateChild(kTaskEntity | kTaskWork4, GolemLeftHandExec, task) : nullptr;
    g_ring = g_hands[1] ? TaskCreateChild(kTaskEntity, GolemRingExec, task) : nullptr;
    auto* ring = g_ring ? static_cast<GolemRingWork*>(MemCallocTagged(1, sizeof(GolemRingWork), kFile, 300)) : nullptr;
    g_headTop = ring ? TaskCreateChild(kTaskEntity, GolemHeadTopExec, task) : nullptr;
    if (!g_headTop) {
        // The ring's memory is not yet attached to its task here, so it has to be freed by hand.
        if (ring) MemFreeTagged(ring, kFile, 302);
        task->exec = TaskDelete;
        return nullptr;
    }
    g_ring->work4 = ring;
    g_ring->display = GolemRingDisplay;
    g_ring->destructor = GolemRingDestroy;
    g_headTop->destructor = GolemHeadTopDestroy;

    const CollisionShape hand = Shape(kShapeOrientedCylinder, 45.0f, 30.0f, 0x02, kShapeDamageable);
    CollisionInit(g_hands[0], &hand, 1, 4);
    CollisionInit(g_hands[1], &hand, 1, 4);
    const CollisionShape ringShape = Shape(kShapeSphere, 45.0f, 0.0f, 0x02, 0);
    CollisionInit(g_ring, &ringShape, 1, 4);
    // Two overlapping shapes form the weak point, a cylinder centred 5 below it and a sphere 5
    // above. Both have damage 0, unlike the hands and ring.
    CollisionShape weak[2] = {Shape(kShapeOrientedCylinder, 10.0f, 10.0f, 0, 0x2400), Shape(kShapeSphere, 15.0f, 0.0f, 0, 0x2000)};
    weak[0].contact = 0x77;
    weak[0].centre.y = -5.0f;
    weak[1].centre.y = 5.0f;
    CollisionInit(g_headTop, weak, 2, 2);

    GolemBodySetUp(task, boss, "BossGolemMotionTable_golem", position);

    const Ptr32<qzObject>* models = PartModels();
    // Without the model table the parts are still made, each with a zeroed land object.
    for (int i = 0; i < kGolemPartCount; ++i) PartCreate(task, i, models ? models[i].get() : nullptr);

    GolemWork& w = W();
    w.variant = 0;
    GolemCameraInit(task);
    w.power = w.powerMax = 5.0f;
    w.powerLow = 2.0f;
    w.state = kGolemIntro;
    w.nextState = -1;
    w.camHeightTarget = w.camHeight = 200.0f;

    BossPowerGuageCreate(task, &w.power);
    GolemTitleCreate(task);
    return task;
}

void BossGolemExec(Task* task) {
    const GolemWork* work = GolemExecFrame(task, GolemStateTable);
    if (!work) return;
    const GolemWork& w = *work;
    if (w.camState != 0)
        for (const int node : {4, 7, 3, 6}) GolemHeadSparks(node, task);
    GolemHighFramesUpdate();
}

void BossGolemDisplay(Task* task) {
    if (!CurrentGolemWork) return;
    const MotionCtrl* m = GolemMotionOf(task);
    const auto* tree = Symbol<qzObject>("object_kihon2_golem_golem");
    // Returning here skips NodeHook as well, so the points, angles and part matrices keep their
    // previous values.
    if (!m || !m->table || !tree) return;
    qzControlFlags |= 0x2400;
    GolemBodyDraw(task, tree, "texlist_kihon2_golem", NodeHook, &g_nodeIndex);
    // Both bits are cleared whatever they were before the draw, not restored.
    qzControlFlags &= ~0x2400u;
}

void BossGolemDestroy(Task* task) {
    // Both calls need the part tasks, so g_parts is passed on as it is; BossGolemCreate clears it
    // for the next golem.
    GolemPartLandsFree(g_parts);
    GolemBodyRelease(task, g_parts);
    g_hands[0] = g_hands[1] = g_ring = g_headTop = nullptr;
}
