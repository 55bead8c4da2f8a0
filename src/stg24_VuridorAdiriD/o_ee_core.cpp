// The engine room's engine core.
#include "src/stg24_VuridorAdiriD/o_ee_core.h"

#include <algorithm>
#include <cmath>

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_kit/final_base/ta_vib.h"
#include "src/stage_kit/city/ce_path.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

// Builds a machine task with a core block, nine weak points and two turrets as its children. The
// machine's spare1 is the state they share: it starts with all bits set, setup clears one bit for
// each weak point it makes, and a weak point sets its bit again when it is destroyed. Once the
// word is all ones, the core breaks up in its own exec and the turrets stop. The children reach
// that word through their parent pointer, while EngineCoreTask tells the machine's display whether
// the pistons still shake.
Task* DrrMachineTask = nullptr;

// The array index becomes the weak point's bit in the machine's 32-bit mask, so the table must not
// outgrow that word. Yaws are in 65536ths of a turn: 0x1999 is about 36 degrees and 0x349F about
// 74.
const DrrTargetPlace kDrrTargetPlaces[kDrrTargets] = {
    {{-43.7805f, -20.0f, -87.5f}, 0},      {{-43.7805f, -70.0f, -87.5f}, 0},     {{-43.7805f, -20.0f, 87.5f}, 0},
    {{-43.7805f, -70.0f, 87.5f}, 0},       {{-100.2805f, -45.0f, 0.0f}, 0},      {{-89.7805f, -70.0f, -33.5f}, -0x1999},
    {{-89.7805f, -70.0f, 33.5f}, 0x1999},  {{-59.0305f, -20.0f, -54.0f}, -0x349F}, {{-59.0305f, -20.0f, 54.0f}, 0x349F},
};

namespace {

constexpr const char* kFile = "o_ee_drr";
constexpr float kLiveRadius = 500.0f;
constexpr qzVector kMachineLand = {240.1376f, -40.0f, 0.0f};
constexpr qzVector kCoreAt = {195.25f, -41.5f, 0.0f};
constexpr qzVector kCoreLand = {170.25f, -40.0f, 0.0f};
constexpr qzVector kPartsFrame = {240.7805f, -40.0f, 0.0f};
constexpr qzVector kTurretAt[2] = {{32.2195f, 25.0f, 92.5f}, {32.2195f, 25.0f, -92.5f}};
// The second numbers add up to 0.85, which bounds the shake in either direction.
constexpr SineTerm kShake[3] = {{0x2800, 0.25f}, {0x1A00, 0.35f}, {0x1300, 0.25f}};

// Shape 0 is the middle block; the other two stand at local z 250 and -250. DrrCoreExec disables
// shape 0 alone once the core is destroyed, so the order matters.
constexpr CollisionShape kCoreShapes[3] = {
    {0, kShapeBox, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 50.0f, 300.0f, 60.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {0.0f, 0.0f, 250.0f}, 30.0f, 300.0f, 200.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {0.0f, 0.0f, -250.0f}, 30.0f, 300.0f, 200.0f, 0, 0, 0, 0},
};
constexpr CollisionShape kTargetShape = {0x0C, kShapeSphere, 0x77, 0, 0xA000, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f,
                                         0, 0, 0, 0};

using platform::crt::Rand01;

// The translation goes in before the yaw, so a local point is turned about the origin of the frame
// and then carried to `at`.
qzMatrix FrameOf(const qzVector& at, std::int32_t yaw) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, at.x, at.y, at.z);
    if (yaw) qzMtxRotY(&m, yaw);
    return m;
}

// Pass 1 as rotationOnly for velocities and directions, which must turn with the frame but not
// take on its position.
qzVector Apply(const qzMatrix& m, const qzVector& v, int rotationOnly = 0) {
    qzVector out;
    qzPointTransform(&m, &v, &out, rotationOnly);
    return out;
}

DrrWork* WorkOf(Task* task) { return static_cast<DrrWork*>(task->work2); }

Task* MachineOf(Task* child) { return child ? child->parent : nullptr; }
// A missing machine counts as not gone, so a core without a parent is not blown apart.
bool AllGone(const Task* machine) { return machine && machine->spare1.u == kDrrAllGone; }

void SetLive(EntityData* e, bool live) {
    if (live) e->flags |= kEeLandLive;
    else e->flags &= static_cast<std::uint16_t>(~kEeLandLive);
}

// The offset is taken in whatever matrix is current, so the caller must already have set up the
// machine's frame. The model is looked up before the push, which leaves nothing to pop when it is
// missing.
void DrawAt(const char* name, float x, float y, float z) {
    const qzModel* m = CgModelOf(CgTemplate(name));
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    ModelDrawSorted(m);
    qzMtxPop();
}

// Gives the task a zeroed work block and registers the land record inside it. The record lives in
// that block, so the release functions must take it off the land list before freeing the block. On
// false, work2 is untouched and no land was added.
bool PlaceLand(Task* task, const char* name, const qzMatrix& frame, const qzVector& local, std::int32_t yaw, int line) {
    auto* w = static_cast<DrrWork*>(MemCallocTagged(1, sizeof(DrrWork), kFile, line));
    if (!w) return false;
    task->work2 = w;
    EeLandCopy(&w->land, CgTemplate(name), Apply(frame, local), yaw, 0);
    EeLandAdd(task, &w->land, kEeLandPlatform);
    return true;
}

void CreateCore(Task* machine) {
    const EntityData* me = machine->entity;
    const qzMatrix m = FrameOf(me->pos, me->rot.y);
    Task* core = TaskCreateChild(kTaskEntity | kTaskWork3, DrrCoreExec, machine);
    if (!core || !core->entity) return;
    EntityData* e = core->entity;
    e->pos = Apply(m, kCoreAt);
    e->rot = me->rot;
    e->index = 0;
    if (!PlaceLand(core, "object_ee_drr_core", FrameOf(e->pos, e->rot.y), kCoreLand, e->rot.y, 739)) {
        // The child task already exists at this point, so it is told to delete itself; it has no
        // display, destructor or collision yet.
        core->exec = TaskDelete;
        return;
    }
    core->display = DrrCoreDisplay;
    core->destructor = DrrCoreRelease;
    // With several machines the first core keeps the pointer, and the others run without being
    // registered.
    if (!EngineCoreTask) EngineCoreTask = core;
    CollisionInit(core, kCoreShapes, 3, 4);
}

void CreateTargets(Task* machine) {
    const EntityData* me = machine->entity;
    qzMatrix m = FrameOf(me->pos, me->rot.y);
    // The weak points and turrets are laid out from this shifted origin, so their positions are
    // added to kPartsFrame before the machine's yaw turns them.
    qzMtxTranslate(&m, kPartsFrame.x, kPartsFrame.y, kPartsFrame.z);
    for (int j = 0; j < kDrrTargets; ++j) {
        Task* t = TaskCreateChild(kTaskEntity, DrrTargetExec, machine);
        // A weak point that cannot be made leaves its bit set and so counts as gone already, which
        // keeps the core destructible. With all nine made, the mask reads 0xFFFFFE00.
        if (!t || !t->entity) continue;
        EntityData* e = t->entity;
        e->pos = Apply(m, kDrrTargetPlaces[j].at);
        e->rot = {0, me->rot.y + kDrrTargetPlaces[j].yaw, 0};
        e->index = static_cast<std::uint8_t>(j);
        machine->spare1.u &= ~(1u << j);
        t->display = DrrTargetDisplay;
        t->destructor = EnemyDestructor;
        EnemyInit(t);
        CollisionInit(t, &kTargetShape, 1, 2);
    }
    for (int k = 0; k < 2; ++k) {
        Task* t = TaskCreateChild(kTaskEntity | kTaskWork3, DrrTurretExec, machine);
        if (!t || !t->entity) continue;
        t->entity->pos = Apply(m, kTurretAt[k]);
        t->entity->rot = me->rot;
        t->entity->index = static_cast<std::uint8_t>(k);
        t->display = DrrTurretDisplay;
        t->destructor = NullTaskFunc;
    }
}

} // namespace

float DrrPistonShake(std::int32_t n) { return SumSineTerms3(n & 0xFFFF, kShake); }

// The cast to 16 bits makes the difference wrap, so the turret turns the shorter way round. A
// fifth of it is taken: 100 units off gives a step of 20, 1000 off is held to 32, and 4 or less
// gives 0, so the turret comes to rest. The hold of 0x800 is 11.25 degrees to each side. A turret
// starts at the machine's own yaw, so its first step brings it straight to the edge of the range,
// machine yaw + 0x3800.
std::int32_t DrrTurretYawStep(std::int32_t yaw, std::int32_t machineYaw, const qzVector& turret,
                              const qzVector& target) {
    const auto a = static_cast<std::int32_t>(std::atan2(turret.x - target.x, turret.z - target.z) * -10430.378f);
    const auto d = static_cast<std::int16_t>(-yaw - a);
    yaw += std::clamp(static_cast<std::int32_t>(0.2f * static_cast<float>(d)), -32, 32);
    const std::int32_t r = std::clamp<std::int32_t>(static_cast<std::int16_t>(yaw - machineYaw - 0x4000), -0x800, 0x800);
    return machineYaw + 0x4000 + r;
}

int DrrCoreDestroy(Task* core, const qzObject* pieces) {
    const EntityData* e = core->entity;
    qzMatrix m = FrameOf(e->pos, e->rot.y);
    // The piece positions are in the machine's frame, so the offset kCoreAt is taken back out of
    // the core's frame here.
    qzMtxTranslate(&m, -195.25f, 41.5f, 0.0f);
    const qzObject* node = pieces ? pieces->child.get() : nullptr;
    int thrown = 0;
    for (int i = 0; i < kDrrPieces; ++i) {
        // The score sits outside this test, so eight rounds add 8 x 20 = 160 base points even when
        // the sibling list is short or absent.
        if (node) {
            qzVector dir = {node->pos[0] - 195.25f, node->pos[1] + 41.5f, node->pos[2]};
            const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
            // Directions are brought to length 2, except very short ones, which would divide by a
            // length near zero. The bias that follows throws pieces toward local -x and upward: a
            // piece 10 straight above the core's centre gets (0, 2, 0) and then (-1, 3, 0).
            if (len > 0.5f) dir = {dir.x * 2.0f / len, dir.y * 2.0f / len, dir.z * 2.0f / len};
            dir.x -= 1.0f;
            dir.y += 1.0f;
            const qzVector at = Apply(m, {node->pos[0], node->pos[1], node->pos[2]});
            const qzVector v = Apply(m, dir, 1);
            const qzAngle3 turn = {0, e->rot.y, 0};
            if (node->model) {
                EfCrash3DBreakModelEx(&at, &turn, -100000.0f, &v, nullptr, node->model.get(), Stage24ObjectTextures,
                                      0x8060);
                ++thrown;
            }
            node = node->sibling.get();
        }
        ScoreAdd(kDrrPieceScore); // doubled by the score itself for the invincible
    }
    TaVibStart(6, 4, 8, 70);
    return thrown;
}

void DrrExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    DrrWork* w = WorkOf(task);
    if (!w) return;
    // The distance is measured from the land's own position, which lies about 240 units from the
    // task's placement point.
    const qzVector at = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
    SetLive(task->entity, PlayerWithinRadius(&at, kLiveRadius) != 0);
}

void DrrDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(Stage24ObjectTextures);
    if (const qzModel* rotor = CgModelOf(CgTemplate("draw_ee_drr_rotor")); rotor && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 177.0704f, -43.5f, -0.000008f);
        ModelDrawSortedEx(rotor, static_cast<std::int16_t>(FrameCounter * 5u), 0);
        qzMtxPop();
    }
    DrawAt("draw_ee_drr_body", 240.7805f, -40.0f, 0.0f);
    const bool running = EngineCoreTask != nullptr;
    const auto n = static_cast<std::int32_t>(FrameCounter);
    // The second value runs 30 frames ahead of the first, and the two pistons use them in swapped
    // places, so they don't move in step. Without a registered core both values are 0 and the
    // pistons stand still.
    const float g = running ? DrrPistonShake(n) : 0.0f;
    const float h = running ? DrrPistonShake(n + 30) : 0.0f;
    DrawAt("draw_ee_drr_piston", 25.2195f + h, -52.5f + g, 102.5f + h);
    DrawAt("draw_ee_drr_piston", 25.2195f + g, -52.5f + h, -102.5f + g);
    DrawAt("draw_ee_drr_fixed", 45.755f, 61.3152f, -131.142f);
    DrawAt("draw_ee_drr_fixed", 45.755f, 61.3152f, 131.142f);
    qzMtxPop();
}

void DrrRelease(Task* task) {
    if (DrrWork* w = WorkOf(task)) {
        EeLandRemove(task, &w->land);
        MemFreeTagged(w, kFile, 475);
    }
    task->work2 = nullptr;
    // Another machine may hold the pointer, so only its owner clears it.
    if (DrrMachineTask == task) DrrMachineTask = nullptr;
}

void DrrCoreExec(Task* task) {
    EntityData* e = task->entity;
    // The command works as a latch: it goes from 0 to 1 once, so the pieces, the score and the
    // vibration come a single time although the mask stays full.
    if (AllGone(MachineOf(task)) && e->command == 0) {
        e->command = 1;
        DrrCoreDestroy(task, CgTemplate("object_ee_drr_pieces"));
        if (EngineCoreTask == task) EngineCoreTask = nullptr;
    }
    const bool destroyed = e->command != 0;
    if (CollisionInfo* c = e->colli; c && c->shapeCount > 0) {
        if (destroyed) c->shapes[0].flags |= kShapeDisabled;
        else c->shapes[0].flags &= ~kShapeDisabled;
    }
    // A destroyed core loses its live flag at any distance, but its land record stays registered
    // until release.
    SetLive(e, !destroyed && PlayerWithinRadius(&e->pos, kLiveRadius));
    CollisionListAdd(task);
}

void DrrCoreDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->command != 0 || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = CgModelOf(CgTemplate("draw_ee_drr_core"))) ModelDrawSorted(m);
    qzMtxPop();
}

void DrrCoreRelease(Task* task) {
    if (DrrWork* w = WorkOf(task)) {
        EeLandRemove(task, &w->land);
        MemFreeTagged(w, kFile, 687);
    }
    task->work2 = nullptr;
    if (EngineCoreTask == task) EngineCoreTask = nullptr;
}

void DrrTargetExec(Task* task) {
    EntityData* e = task->entity;
    // The bit is consumed here, so however many hits set it between two runs, they count as one.
    // The first raises the command to 1, which starts the dust below; the second marks the weak
    // point as gone in the machine's mask.
    if (e->flags & 0x4) {
        e->flags &= static_cast<std::uint16_t>(~0x4u);
        if (++e->command >= 2) {
            if (Task* machine = MachineOf(task)) machine->spare1.u |= 1u << e->index;
            if (task->setEntry)
                task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
            task->exec = TaskDelete;
            // Leaves before the collision list call, so a destroyed weak point takes no further
            // part in collisions this frame.
            return;
        }
    } else if (e->command == 1 && Rand01() < 0.3f) {
        // A zero position will do, because only the yaw is needed to turn the dust's velocity.
        qzMatrix m = FrameOf({0.0f, 0.0f, 0.0f}, e->rot.y);
        const qzVector v = Apply(m, {0.0f, 0.0f, 3.8f}, 1);
        EffSpawnDust(&e->pos, &v, 5.0f);
    }
    CollisionListAdd(task);
}

void DrrTargetDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // In a 70-frame cycle the first model shows for 51 frames (0 to 50) and the second for 19.
    const char* name = FrameCounter % 70u <= 50u ? "draw_ee_drr_target_a" : "draw_ee_drr_target_b";
    if (const qzModel* m = CgModelOf(CgTemplate(name))) ModelDrawSorted(m);
    qzMtxPop();
}

void DrrTurretExec(Task* task) {
    Task* machine = MachineOf(task);
    if (!machine || AllGone(machine)) return;
    EntityData* e = task->entity;
    if (const EntityData* p = PlayerEntities[0])
        e->rot.y = DrrTurretYawStep(e->rot.y, machine->entity->rot.y, e->pos, p->pos);
    // Shots can start only in the first 30 of every 130 frames, and there only on frames with bit
    // 1 set, about 15 of them. At a chance of 0.08 each, that is roughly one shot per turret and
    // cycle.
    if (FrameCounter % 130u < 30u && (FrameCounter & 2u) && Rand01() < 0.08f) {
        const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01();
        // Local -z is forward: the speed is 1.1 to 1.2 that way, with up to 0.1 sideways and a
        // drop of at most 0.01.
        const qzVector velocity = {r1 * 0.1f, r2 * 0.01f - 0.01f, r3 * 0.1f - 1.2f};
        const qzMatrix m = FrameOf(e->pos, e->rot.y);
        const qzVector muzzle = Apply(m, {0.0f, -5.0f, -35.0f});
        const qzVector v = Apply(m, velocity, 1);
        DrrTamaCreate(&muzzle, &v);
    }
}

void DrrTurretDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The aim rests at machine yaw + 0x4000, so taking 0x4000 off draws the resting model in line
    // with the machine.
    if (e->rot.y - 0x4000) qzMtxRotYOrTop(nullptr, e->rot.y - 0x4000);
    if (const qzModel* m = CgModelOf(CgTemplate(e->index ? "draw_ee_drr_turret1" : "draw_ee_drr_turret0")))
        ModelDrawSorted(m);
    qzMtxPop();
}

void ObjectDoryokuro(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!PlaceLand(task, "object_ee_drr", FrameOf(e->pos, e->rot.y), kMachineLand, e->rot.y, 329)) return;
    task->display = DrrDisplay;
    task->exec = DrrExec;
    task->destructor = DrrRelease;
    e->action = 0;
    // This must come before CreateTargets, which clears bits in it. If no weak point can be made,
    // the word stays full and the core breaks up on its first exec.
    task->spare1.u = kDrrAllGone;
    if (!DrrMachineTask) DrrMachineTask = task;
    CreateCore(task);
    CreateTargets(task);
}
