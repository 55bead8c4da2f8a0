// The weak-point golem's body: creation, exec (fight and camera machines of
// the golem family, flash countdowns, chips and the body's hit tests),
// drawing with its red flash, the node hook that poses the body parts, the
// hand and head strikers, and the destructor.
#include "src/BossGolemE/golem_e.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGolemE/golem_e_effects.h"
#include "src/BossGolemE/golem_e_states.h"
#include "src/BossGolemE/golem_e_weak.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_body.h"
#include "src/stage_kit/golem/golem_camera.h"
#include "src/stage_kit/golem/golem_part_pose.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

// PartCreate fills these slots and BossGolemECreate clears them first. A slot stays null when its
// part cannot be made, so the loops over this table test the task before using it.
Task* GolemPartTasks[kGolemPartCount];
qzMatrix GolemPartMatrices[kGolemPartCount];
// NodeHook copies a part's matrix here just before it is posed again. GolemWeakArmourBurst takes
// the difference between the two poses as the speed of the armour it breaks.
qzMatrix GolemPartPrevMatrices[kGolemPartCount];

namespace {

// Indexed by part like the tables above, so the order matters: entry 0 is the upper body and entry
// 1 the head. NodeHook hands each value to GolemPartPose.
constexpr float kPartRanges[kGolemPartCount] = {1000, 400, 500, 500, 400, 500, 500, 400, 1000};
constexpr int kUpperBodyPart = 0;
constexpr int kHeadPart = 1;
constexpr std::uint8_t kPartModeByte = 33;
// Sound row of a counted hit.
constexpr int kSndHit = 11;
// Both costs come to 0.025 power per counted point, as an armour hit counts three. Sixty points
// made up of body hits take 1.5 off the starting 6.
constexpr float kArmourHitCost = 0.075f;
constexpr float kBodyHitCost = 0.025f;

// The golem work keeps a pointer to this table, so it must outlive every golem.
const GolemArenaCalls kArena = {GolemPlatformHitOnce, GolemPlatformBreak, GolemEShockWave};

Task* g_hands[2];
Task* g_head;
// NodeHook takes the value and then adds one for each node it is called for, so GolemNodePoints is
// filled in drawing order. GolemBodyDraw receives the address of this counter.
int g_nodeIndex;

// There is no null test here, so callers must know that CurrentGolemWork is set. NodeHook and the
// display test it first.
GolemWork& W() { return *CurrentGolemWork; }

// The cast is unchecked: the type asked for must match what the library stores under the name.
template <class T>
T* Symbol(const char* name) {
    return static_cast<T*>(DataLibGetSymbol(name));
}
// The nine body parts take their models from this table; the data library's
// separate head and upper-body part models ("object_kihon2_cl_golem_cl_head_
// boss_golemE", "..._cl_body1_boss_golemE") are given no use of their own, so
// they are not looked up.
const Ptr32<qzObject>* PartModels() { return Symbol<const Ptr32<qzObject>>("sGolemColiTbl_golem_E"); }
const Ptr32<qzObject>* PartNodes() { return Symbol<const Ptr32<qzObject>>("sGolemColiCorrespondenceTbl_golem_E"); }

CollisionShape Shape(std::uint8_t kind, float a, float b, std::uint8_t damage, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x70;
    s.damage = damage;
    s.flags = flags;
    s.a = a;
    s.b = b;
    return s;
}
const CollisionShape kHandShape = Shape(1, 45.0f, 20.0f, 0x22, 0x400);
const CollisionShape kHeadShape = Shape(0, 45.0f, 0.0f, 0x22, 0x400);
const CollisionShape kPartShape = Shape(1, 100.0f, 100.0f, 0x0C, 0x2000);

bool InList(int entry, std::initializer_list<int> entries) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// The shot that touched the task this frame (the owner of the last other
// collision info that touched it, when that is a shot), or null.
Task* ShotTouching(const Task* t) {
    const CollisionInfo* c = t && t->entity ? t->entity->colli : nullptr;
    // Both tests are needed: lastOther only counts together with the touched flag.
    if (!c || !(c->flags & kColliTouched) || !c->lastOther) return nullptr;
    Task* owner = c->lastOther->owner;
    return owner && owner->entity && owner->entity->mode == kGolemEShotKind ? owner : nullptr;
}

void HitSound(Task* part) {
    // The address eight bytes into the part serves as the sound's owner key. The play and the
    // volume call must pass the same key to mean the same sound.
    const void* owner = reinterpret_cast<const char*>(part) + 8;
    SePlay(kSndHit, owner, 0, 25);
    SeSetVolumeOwned(owner, kSndHit, 25);
}

void Spend(Task* shot) { shot->entity->flags |= kGolemEShotSpent; }

// The part's own exec does nothing. NodeHook moves it while the golem is drawn, and BossGolemEExec
// runs its hit test.
Task* PartCreate(Task* golem, int i, const qzObject* model) {
    Task* part = TaskCreateChild(kTaskEntity | kTaskWork3, NullTaskFunc, golem);
    if (!part) return nullptr;
    GolemPartTasks[i] = part;
    part->entity->mode = kPartModeByte;
    if (qzObject* land = LandDynamicAlloc()) {
        // The land gets its own copy of the model record, so the scale, angles and position reset
        // below do not alter the library's shared data.
        if (model) *land = *model;
        else std::memset(land, 0, sizeof(qzObject));
        std::fill(std::begin(land->scl), std::end(land->scl), 1.0f);
        std::fill(std::begin(land->ang), std::end(land->ang), 0);
        std::fill(std::begin(land->pos), std::end(land->pos), 0.0f);
        W().partLand[i] = land;
        // The head and the upper body differ from the other parts in the one bit 0x00400000.
        const std::uint32_t flags = i == kHeadPart || i == kUpperBodyPart ? 0x18400001u : 0x18000001u;
        LandDynamicAdd(flags, land, part);
    }
    CollisionInit(part, &kPartShape, 1, 4);
    return part;
}

// The striker follows the hand in every frame, but enters the collision list only in a striking
// motion or a sweep's window. Outside these it returns before listing and so hits nothing.
void HandExec(Task* task, int side) {
    Task* golem = task->parent;
    EntityData* e = task->entity;
    e->pos = side == 0 ? GolemRightHandPoint : GolemLeftHandPoint;
    const MotionCtrl* m = golem ? GolemMotionOf(golem) : nullptr;
    if (!m || !e->colli || !e->colli->shapes) return;
    CollisionShape& s = e->colli->shapes[0];
    // Entries 33, 37 and 41 are in both lists, so both hands strike in them. The other entries
    // belong to one hand.
    const bool strike = side == 0 ? InList(m->index, {3, 8, 13, 20, 25, 30, 33, 37, 41})
                                  : InList(m->index, {5, 10, 15, 18, 23, 28, 33, 37, 41});
    if (strike) {
        // The size is written again for each strike because a sweep leaves its wider, flatter 65
        // by 5 shape in the same record.
        s.a = 45.0f;
        s.b = 20.0f;
    } else if (GolemEHandSweepActive(golem)) {
        s.a = 65.0f;
        s.b = 5.0f;
    } else {
        return;
    }
    // The radius depends on the sizes just written, so it is worked out before the shape is
    // listed.
    CollisionCalcRadius(task);
    CollisionListAdd(task);
}

// The head's collision info is renewed every frame, as though freed and made
// again: no hit or touch of the last frame is carried over and the sphere is
// set back to its radius. The block and its shape copy are reused in place,
// so nothing is allocated or released per frame.
void HeadInfoRenew(Task* task) {
    CollisionInfo* info = task->entity->colli;
    // Reuse needs a block with exactly one shape. Otherwise the info is freed and built anew from
    // kHeadShape.
    if (!info || !info->shapes || info->shapeCount != 1) {
        CollisionFree(task);
        CollisionInit(task, &kHeadShape, 1, 4);
        return;
    }
    CollisionShape* shapes = info->shapes;
    // The reset below clears the whole record. The ownership bit is carried over because the shape
    // block it speaks of is kept too.
    const std::uint16_t owns = info->flags & kColliOwnsShapes;
    *info = CollisionInfo{};
    info->shapes = shapes;
    info->flags = owns;
    info->type = 4;
    info->shapeCount = 1;
    info->owner = task;
    *shapes = kHeadShape;
    CollisionFrameReset(task);
    CollisionCalcRadius(task);
}

// Runs once per node during GolemBodyDraw, while the matrix stack still holds that node's
// transform. It records the node's world point, poses the body part tied to the node, and stores
// the strike points that the hand and head tasks read.
void NodeHook(const qzObject* node) {
    if (!CurrentGolemWork) return;
    const int index = g_nodeIndex++;
    qzMatrix at;
    // The stack top includes the camera view. Multiplying by the inverse view leaves the node's
    // world matrix, whose elements 3, 7 and 11 are its position.
    qzMtxMul(&at, &GolemInverseView, qzMatrixStack.top);
    if (index < kGolemSparkNodes) GolemNodePoints[index] = {at.m[3], at.m[7], at.m[11]};
    if (const Ptr32<qzObject>* nodes = PartNodes()) {
        for (int i = 0; i < kGolemPartCount; ++i) {
            // Nodes are matched by address, and the search goes on after a match, so one node may
            // drive several parts.
            if (nodes[i].get() != node) continue;
            // The old pose must be saved before GolemPartPose overwrites it, or the movement
            // between the two would be lost.
            GolemPartPrevMatrices[i] = GolemPartMatrices[i];
            GolemPartPose(GolemPartTasks[i], W().partLand[i], &GolemPartMatrices[i], kPartRanges[i]);
            if (Task* part = GolemPartTasks[i]) {
                const qzMatrix& pm = GolemPartMatrices[i];
                part->entity->pos = {pm.m[3], pm.m[7], pm.m[11]};
                MatrixToAnglesA(&pm, &part->entity->rot.x, &part->entity->rot.y, &part->entity->rot.z);
            }
        }
    }
    // The offsets are in the node's own frame and turn with it. With an unturned head at (0, 300,
    // 0) the point is (0, 400, 10).
    if (node == Symbol<qzObject>("object_weakpoint_golem_head")) GolemHeadPoint = qzMtxApply(at, {0.0f, 100.0f, 10.0f}, true);
    else if (node == Symbol<qzObject>("object_weakpoint_golem_rhand")) GolemRightHandPoint = qzMtxApply(at, {10.0f, -35.0f, 0.0f}, true);
    else if (node == Symbol<qzObject>("object_weakpoint_golem_lhand")) GolemLeftHandPoint = qzMtxApply(at, {-10.0f, -35.0f, 0.0f}, true);
}

} // namespace

void BossGolemENodeHook(const qzObject* node) { NodeHook(node); }

int GolemEHandSweepActive(Task* golem) {
    const MotionCtrl* m = golem ? GolemMotionOf(golem) : nullptr;
    if (!m) return 0;
    const float f = m->current.frame;
    // This group strikes from frame 36 to the end of the motion. The next group strikes only
    // between frames 25 and 125, both ends excluded.
    if (InList(m->index, {44, 47, 50, 53, 56, 59})) return f >= 36.0f;
    if (InList(m->index, {45, 48, 51, 54, 57, 60})) return f > 25.0f && f < 125.0f;
    return 0;
}

void GolemERightHandExec(Task* task) { HandExec(task, 0); }
void GolemELeftHandExec(Task* task) { HandExec(task, 1); }

void GolemEHeadStrikeExec(Task* task) {
    task->entity->pos = GolemHeadPoint;
    HeadInfoRenew(task);
    Task* golem = task->parent;
    // Without a golem the entry is -1, which is in no list, so the head is not listed. The renewal
    // above runs either way.
    if (InList(golem ? GolemMotionEntry(golem) : -1, {34, 38, 42})) CollisionListAdd(task);
}

// Builds the golem in dependent steps: the work must be current before the parts are made, since
// PartCreate stores their land in it. The state, power and camera heights are set after the shared
// set-up calls.
Task* BossGolemECreate(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, BossGolemEExec, "BossGolemExec");
    GolemTask = task;
    if (!task) return nullptr;
    BossWork* boss = BossWorkCreate(task, 1);
    auto* work = boss ? BossWorkAllocExtra<GolemWork>(boss) : nullptr;
    if (!work) {
        // A golem without its work cannot run, so its exec becomes the delete routine and the
        // global pointer is cleared at once.
        task->exec = TaskDelete;
        GolemTask = nullptr;
        return nullptr;
    }
    CurrentGolemWork = work;
    // These tables are globals and may still hold values from an earlier golem.
    std::fill(std::begin(GolemPartTasks), std::end(GolemPartTasks), nullptr);
    std::memset(GolemPartMatrices, 0, sizeof GolemPartMatrices);
    std::memset(GolemPartPrevMatrices, 0, sizeof GolemPartPrevMatrices);
    task->display = BossGolemEDisplay;
    task->destructor = BossGolemEDestroy;

    GolemWeakCreate();
    // The strikers carry entity data only.
    g_hands[0] = TaskCreateChild(kTaskEntity, GolemERightHandExec, task);
    // Each striker is made only if the one before it was, so testing g_head alone proves that all
    // three exist.
    g_hands[1] = g_hands[0] ? TaskCreateChild(kTaskEntity, GolemELeftHandExec, task) : nullptr;
    g_head = g_hands[1] ? TaskCreateChild(kTaskEntity, GolemEHeadStrikeExec, task) : nullptr;
    if (!g_head) {
        task->exec = TaskDelete;
        return nullptr;
    }
    CollisionInit(g_hands[0], &kHandShape, 1, 4);
    CollisionInit(g_hands[1], &kHandShape, 1, 4);
    CollisionInit(g_head, &kHeadShape, 1, 4);

    GolemBodySetUp(task, boss, "BossGolemMotionTable_golem_E", position);

    const Ptr32<qzObject>* models = PartModels();
    // Without a model table each part gets a zeroed land record instead of a copy.
    for (int i = 0; i < kGolemPartCount; ++i) PartCreate(task, i, models ? models[i].get() : nullptr);

    GolemWork& w = W();
    w.variant = 1;
    w.arena = &kArena;
    GolemCameraInit(task);
    w.state = kGolemIntro;
    w.nextState = -1;
    w.power = w.powerMax = 6.0f;
    w.powerLow = 2.0f;
    w.hitCount = 0;
    w.camHeightTarget = w.camHeight = 200.0f;

    // The gauge is given the address of the power, not its value.
    BossPowerGuageCreate(task, &w.power);
    GolemTitleCreate(task);
    return task;
}

// Only one counter drops per call: the body's first, then the first weak point still flashing. A
// flash set to 3 takes three calls to reach zero, and the fourth call opens the lock if no other
// flash runs.
void GolemEFlashCountdown() {
    GolemWork& w = W();
    if (w.hitFlash > 0) {
        --w.hitFlash;
        return;
    }
    for (int i = 0; i < kGolemWeakCount; ++i) {
        GolemWeakWork* weak = GolemWeakWorkAt(i);
        if (weak && weak->flash > 0) {
            --weak->flash;
            return;
        }
    }
    w.hitLock = 0;
}

// Runs for each body part in each frame. Armoured weak points are tried first, then the part
// itself, and the shared lock lets a single hit count however many parts or weak points are
// touched.
void GolemEPartHitCheck(Task* part) {
    GolemWork& w = W();
    for (int i = 0; i < kGolemWeakCount; ++i) {
        GolemWeakWork* weak = GolemWeakWorkAt(i);
        // The limit and the lock are tested inside the loop, so a hit on one weak point stops the
        // later ones from counting in the same pass.
        if (!weak || !weak->armoured || w.hitCount >= kGolemEHitMax || w.hitLock) continue;
        Task* shot = ShotTouching(GolemWeakTasks[i]);
        if (!shot) continue;
        HitSound(part);
        w.power -= kArmourHitCost;
        // The limit is tested before adding, so a count of 59 can become 62. Later tests must
        // therefore use "at least", not "equal".
        w.hitCount += 3;
        weak->flash = kGolemFlashFrames;
        w.hitLock = 1;
        Spend(shot);
        GolemEHitSparks(part, &shot->entity->pos);
    }
    // From here on the part is no longer listed for collision, so it stops taking shots.
    if (w.hitCount >= kGolemEHitMax) return;
    if (w.hitLock) {
        // While locked the part stays in the collision list, but touches are not counted.
        CollisionListAdd(part);
        return;
    }
    Task* shot = ShotTouching(part);
    // The shot's own height is compared, and exactly 180 does not count.
    if (shot && shot->entity->pos.y > kGolemEBodyHitHeight) {
        HitSound(part);
        w.power -= kBodyHitCost;
        w.hitCount += 1;
        w.hitLock = 1;
        w.hitFlash = kGolemFlashFrames;
        Spend(shot);
        GolemEHitSparks(part, &shot->entity->pos);
        return;
    }
    CollisionListAdd(part);
}

void BossGolemEExec(Task* task) {
    const GolemWork* work = GolemExecFrame(task, GolemEStateTable);
    if (!work) return;
    const GolemWork& w = *work;
    // The countdown comes before the hit tests, so a flash set in this frame is still at its full
    // length when the golem is next drawn.
    GolemEFlashCountdown();
    // Chips and hit tests both wait until the camera state is no longer 0.
    if (w.camState != 0)
        for (const int node : {4, 7, 3, 6}) GolemEBodySparks(node, task);
    GolemHighFramesUpdate();
    if (w.camState != 0)
        for (Task* part : GolemPartTasks)
            if (part) GolemEPartHitCheck(part);
}

void BossGolemEDisplay(Task* task) {
    if (!CurrentGolemWork) return;
    const GolemWork& w = W();
    const MotionCtrl* m = GolemMotionOf(task);
    const auto* tree = Symbol<qzObject>("object_weakpoint_golem_golem");
    if (!m || !m->table || !tree) return;
    const std::uint32_t flags = qzControlFlags;
    if (w.hitLock) {
        // The golem flashes red after a body hit.
        const float d = static_cast<float>(w.hitFlash) / kGolemFlashFrames;
        qzControlFlags = (qzControlFlags & ~0x220u) | 0x10u;
        // Right after a body hit d is 1 and the values are 1, 0.8, 0.2 and 0.2; they rise to 1 as
        // the flash runs out. An armour hit sets the lock but not hitFlash, so d is 0 and the body
        // keeps its colour.
        const float c[4] = {1.0f, 1.0f - 0.2f * d, 1.0f - 0.8f * d, 1.0f - 0.8f * d};
        std::copy(c, c + 4, ConstantColor);
    }
    // Drawing also drives the game side: NodeHook moves the parts and strike points from here, so
    // they keep their last place when the display returns early.
    GolemBodyDraw(task, tree, "texlist_weakpoint_golem", NodeHook, &g_nodeIndex);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    // The saved flags are put back so that the flash setting does not reach whatever is drawn
    // next.
    qzControlFlags = flags;
}

void BossGolemEDestroy(Task* task) {
    // The lands are released first, while the part tasks that carry them are still in the table.
    GolemPartLandsFree(GolemPartTasks);
    for (Task* weak : GolemWeakTasks)
        if (weak) weak->exec = TaskDelete;
    GolemBodyRelease(task, GolemPartTasks);
    g_hands[0] = g_hands[1] = g_head = nullptr;
}
