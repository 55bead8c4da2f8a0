// Blazer's task: creation and reset, the exec around the state handler
// (engine sounds, movement, hits and hit points, collision shapes), the jets,
// the drawing with its node capture and projected shadow, and the destructor.
#include "src/BossGuardRobo/BossBlazer/boss_blazer.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"
#include "src/BossGuardRobo/grobo_module.h"
#include "src/BossGuardRobo/grobo_shared.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Runs one boss from creation to destruction. BlazerCreate builds the task with its work, guns,
// cockpit and shapes; BossBlazerExec then lets GroboWalkerFrame run the state handler and movement
// before it judges hits and lists the shapes. Drawing feeds back into the exec: while GroboDisplay
// walks the model, BlazerNodeCapture stores node positions in these globals, and the next exec
// places the cockpit and the shapes by them. The capture is handed only a node and finds its work
// through BlazerTask, so the globals serve one boss at a time.
qzVector BlazerBodyPoint;
qzVector BlazerPodPoints[2][4];
qzVector BlazerJetPoints[3];
qzVector BlazerArmPoints[2];
qzVector BlazerGunPoints[2];
qzVector BlazerBarrelPoint;
qzVector BlazerBodyLocal;
qzVector BlazerArmLocal[2];
bool BlazerPointsCaptured = false;
Task* BlazerTask = nullptr;

// Rows: motion (filled from the data library), end mode, kind, next, blend, start, end, speed.
const MotionTableEntry BlazerMotionTable[17] = {
    {nullptr, 3, 0, -1, 15, 0.0f, 6.0f, 0.1f},   {nullptr, 3, 0, -1, 0, 6.0f, 14.0f, 0.5f},
    {nullptr, 3, 0, -1, 0, 14.0f, 31.0f, 0.4f},  {nullptr, 3, 0, -1, 0, 31.0f, 31.0f, 0.0f},
    {nullptr, 3, 0, -1, 60, 0.0f, 0.0f, 0.0f},   {nullptr, 3, 0, -1, 15, 0.0f, 11.0f, 0.7f},
    {nullptr, 0, 0, -1, 15, 0.0f, 4.0f, 0.3f},   {nullptr, 0, 0, -1, 0, 0.0f, 31.9f, 0.5f},
    {nullptr, 3, 0, -1, 15, 0.0f, 0.0f, 0.0f},   {nullptr, 3, 0, -1, 15, 11.0f, 11.0f, 0.0f},
    {nullptr, 3, 0, -1, 30, 0.0f, 0.0f, 0.0f},   {nullptr, 0, 0, -1, 20, 11.0f, 11.0f, 0.0f},
    {nullptr, 0, 0, -1, 30, 0.0f, 4.0f, 0.05f},  {nullptr, 3, 0, -1, 10, 0.0f, 32.0f, 0.6f},
    {nullptr, 3, 0, -1, 10, 0.0f, 16.0f, 0.3f},  {nullptr, 3, 0, -1, 10, 0.0f, 32.0f, 0.6f},
    {nullptr, 3, 0, -1, 90, 31.0f, 31.0f, 0.0f},
};

namespace {

// The motion of each row (motions 1 to 8 of the module).
constexpr int kRowMotion[17] = {1, 1, 1, 1, 2, 3, 4, 5, 3, 3, 4, 2, 4, 6, 7, 8, 1};
// Writable copy of BlazerMotionTable, whose rows hold null motions. BlazerCreate has it filled
// through kRowMotion before MotionCtrlInit gets it, so rows 0 to 3 all play motion 1 over
// different frame ranges.
MotionTableEntry g_motionTable[17];

// The data library's names of the model and the nodes the capture knows.
constexpr const char* kTreeName = "object_blazer_root";
constexpr const char* kBodyNode = "object_blazer_body";
constexpr const char* kArmNodes[2] = {"object_blazer_arm_a", "object_blazer_arm_b"};
constexpr const char* kGunNodes[2] = {"object_blazer_gun_1", "object_blazer_gun_2"};
constexpr const char* kBarrelNode = "object_blazer_barrel";

// Where each shape sits.
constexpr GroboShapePlace kShapePlaces[kBlazerShapes] = {
    {0, {0.0f, 0.0f, -2.0f}}, {0, {0.0f, 17.0f, -8.0f}}, {2, {-2.0f, 9.0f, -10.0f}},
    {1, {2.0f, 9.0f, -10.0f}}, {2, {-3.0f, -9.0f, 0.0f}}, {1, {3.0f, -9.0f, 0.0f}},
    {0, {0.0f, -15.0f, -8.0f}}, {0, {0.0f, -40.0f, -8.0f}}, {0, {0.0f, -5.0f, -8.0f}},
};

// Indexed by shape number together with kShapePlaces and kShapeLevels, so a shape added or moved
// here has to change place in those two as well. BlazerCreate switches off number 8 by its index.
const CollisionShape kShapes[kBlazerShapes] = {
    GroboWalkerShape(kShapeSphere, 14.0f, 0.0f, 0.0f, 1, 3, false),
    GroboWalkerShape(kShapeBox, 20.0f, 8.0f, 8.0f, 1, 3, true),
    GroboWalkerShape(kShapeCylinder, 9.0f, 18.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeCylinder, 9.0f, 18.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeSphere, 10.0f, 0.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeSphere, 10.0f, 0.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeSphere, 17.0f, 0.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeCylinder, 12.0f, 25.0f, 0.0f, 0, 3, true, 0x2618),
    GroboWalkerShape(kShapeSphere, 15.0f, 0.0f, 0.0f, 3, 3, true),
};
// The same attack and defence numbers as in kShapes, for BlazerShapesNormal to put back. A level
// changed in one table but not the other would shift the first time the shapes return to normal.
constexpr GroboShapeLevels kShapeLevels[kBlazerShapes] = {{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},
                                                          {1, 3}, {1, 3}, {0, 3}, {3, 3}};

// The cast is unchecked: T has to be the type the library stores under that name.
template <class T>
T* Symbol(const char* name) {
    return static_cast<T*>(DataLibGetSymbol(name));
}

using grobo_step::Boss;
using grobo_step::Move;

constexpr GroboEngineVoice kEngine = {GroboHumVolume, GroboHumPitch, GroboThrustVolume, GroboThrustPitch};

void Hit(Task* task) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    BlazerWork* w = BlazerWorkOf(task);
    const bool ground = (e->flags & kGroboOnGround) != 0;
    const qzVector throwSpeed = ground ? qzVector{-2.5f, 1.8f, 0.0f} : qzVector{-5.5f, 3.0f, 0.0f};
    PlayerLaunchWithSpeed(0, &throwSpeed, 0, e->rot.y + 0x8000, 0, 60);
    // In these two states the player is still thrown, but no hit point is lost and the state does
    // not restart.
    if (e->action == kBlazerGroundHit || e->action == kBlazerGroundDefeat) return;
    b->power -= 1.0f;
    GroboShapesGuard(task);
    GroboPitHit(w->grobo.cockpit);
    if (b->power > 0.0f) {
        if (!ground && e->action == kBlazerLockOnAttack) GroboCameraNear();
        BlazerGo(task, ground ? kBlazerGroundHit : kBlazerAirHit);
        return;
    }
    // The exec stops advancing the blink index in the defeat states. With the flag still set,
    // GroboDisplay would treat the boss as blinking on a frozen index and hold the flash on or
    // off.
    e->flags &= ~kGroboInvulnerable;
    // The choice goes by height, not by the ground flag: a boss hovering at 4.9 takes the ground
    // defeat, one at 5.0 the fall.
    BlazerGo(task, e->pos.y < 5.0f ? kBlazerGroundDefeat : kBlazerAirDefeat);
}

} // namespace

BlazerWork* BlazerWorkOf(Task* task) {
    return static_cast<BlazerWork*>(static_cast<void*>(GroboBossWorkOf(task)));
}

void BlazerGo(Task* boss, int state, bool keepBlink) { GroboGo(boss, state, keepBlink); }

// Returns 1 on success, or 0 if the task, its work or its move block cannot be had. BlazerTask is
// set only after those checks, so a failed creation leaves it untouched.
int BlazerCreate(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, BossBlazerExec, "BossBlazerExec");
    if (!task) return 0;
    BossWork* b = BossWorkCreate(task, 1);
    auto* w = b ? BossWorkAllocExtra<BlazerWork>(b) : nullptr;
    if (!w || !b->move) {
        // The task already exists here, so its exec is replaced by TaskDelete to have it removed
        // rather than run BossBlazerExec without a work.
        task->exec = TaskDelete;
        return 0;
    }
    BlazerTask = task;
    BlazerPointsCaptured = false;
    GroboMotionTableLoad(g_motionTable, BlazerMotionTable, kRowMotion, 17, "motion_blazer_");
    MotionCtrlInit(b->motion, g_motionTable);
    EntityData* e = task->entity;
    e->pos = *position;
    e->rot.y = -0x4000;
    // Has to come before the guns and the cockpit are made: the reset nulls their pointers, and
    // run later it would lose them.
    BlazerReset(task);
    const GroboGunAngleLimits first = {{0, 0x20, 0x20}, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}};
    const GroboGunAngleLimits second = {{0, 0x100, 0x100}, {0, 0x1400, 0x3000}, {0, -0x1400, -0xC00}};
    for (int i = 0; i < 2; ++i) {
        GroboGun* gun = GroboGunCreate(Symbol<qzObject>(kGunNodes[i]), &BlazerGunPoints[i]);
        if (gun) GroboGunSetLimits(i == 0 ? &first : &second, gun);
        w->grobo.turret[i] = gun;
    }
    // Hands over the addresses of two fields in the boss's own work, the same fields BlazerPitPose
    // rewrites as the boss moves.
    const GroboPitParams pit = {kGroboBlazer, &w->grobo.cockpitPosition, &w->grobo.cockpitRotation, 200.0f};
    w->grobo.cockpit = GroboPitCreate(task, &pit);
    b->move->gravity = -0.05f;
    CollisionInit(task, kShapes, kBlazerShapes, 3);
    if (e->colli) e->colli->flags &= ~kColliProximity;
    CollisionShapeDisable(task, 8);
    PlayerControlEnabled[0] = 0;
    task->display = BlazerDisplay;
    task->destructor = BlazerDestroy;
    task->displayShadow = BlazerShadowPass;
    GroboDrawWorkInit(&w->draw);
    return 1;
}

// Puts the work into the intro state. Gun, missile, cursor and cockpit pointers are nulled without
// freeing what they point at, so it suits a work that owns none of them yet.
void BlazerReset(Task* task) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    BlazerWork* w = BlazerWorkOf(task);
    e->action = kBlazerIntro;
    e->command = 0;
    MotionCtrlSetNow(b->motion, 6);
    e->counter = 0;
    e->index = 0;
    b->power = kBlazerPower;
    w->grobo.cockpitPosition = e->pos;
    // Nothing has been drawn yet, so body point and cockpit start at the boss's position until the
    // first capture replaces the body point.
    BlazerBodyPoint = e->pos;
    e->mode = 6;
    w->grobo.turret[0] = w->grobo.turret[1] = nullptr;
    std::fill(std::begin(w->grobo.missiles), std::end(w->grobo.missiles), nullptr);
    w->grobo.lockCursor = nullptr;
    w->grobo.cockpit = nullptr;
    w->grobo.egun = nullptr;
}

// When GroboWalkerFrame returns false, because the clock is stopped or held by an event, hits are
// not judged and no shapes are listed for that frame.
void BossBlazerExec(Task* task) {
    if (!GroboWalkerFrame(task, kBlazerAirDefeat, &kEngine, BlazerStateTable, kBlazerStateCount)) return;
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    BlazerWork* w = BlazerWorkOf(task);
    // Read after the state handler has run, so a change to a defeat state made in this frame
    // already shuts off the hit tests below.
    const int state = e->action;
    if (state != 0 && state != kBlazerGroundDefeat && state != kBlazerAirDefeat) {
        // Exact comparison works because power starts at 4.0 and Hit takes off whole units, which
        // a float holds exactly.
        if (b->power == 1.0f) SePlayRepeat19(task, 105);
        BlazerPitPose(task);
        const bool invulnerable = (e->flags & kGroboInvulnerable) != 0;
        // Damage to the cockpit comes first. A player touching the body in the same frame is then
        // thrown by Hit alone, not launched twice.
        if (w->grobo.cockpit && CollisionWasDamaged(w->grobo.cockpit) && !invulnerable) {
            Hit(task);
        } else if (Task* who = CollisionHitByPlayerTask(task)) {
            const EntityData* p = PlayerEntities[0];
            if (who == PlayerTasks[0] && p && !(p->flags & 0x100) && !invulnerable) {
                const qzVector speed = {-1.0f, 1.0f, 0.0f};
                PlayerLaunchWithSpeed(0, &speed, 0, p->rot.y + 0x8000, 0, 60);
            }
        }
        // Counts 0 to 9 and wraps. GroboDisplay flashes below 5, which gives five frames lit and
        // five unlit.
        if (e->flags & kGroboInvulnerable) e->index = static_cast<std::uint8_t>((e->index + 1) % 10);
    }
    // Outside the state test, so the shapes are placed and listed in the intro and the defeat
    // states too.
    BlazerCollisionUpdate(task);
}

namespace {

// Shared by both directions of the loop: the node capture writes through these pointers and the
// shape update reads through them.
const GroboWalkerPoints kPoints = {&BlazerBodyPoint, BlazerPodPoints, BlazerJetPoints, BlazerArmPoints,
                                   &BlazerBodyLocal, BlazerArmLocal, &BlazerPointsCaptured};

// Fallen in the air and on the ground: every shape 20 further along z.
void FallenShapes(Task* task, int, qzVector* centre) {
    const EntityData* e = task->entity;
    if (e->action == kBlazerAirDefeat && (e->flags & kGroboOnGround)) centre->z += 20.0f;
}

} // namespace

void BlazerPitPose(Task* task) { GroboPitPose(task, BlazerBodyPoint, 5.0f); }

void BlazerCollisionUpdate(Task* task) {
    GroboWalkerShapesUpdate(task, kShapePlaces, kBlazerShapes, kPoints, FallenShapes);
}

// Ends what a hit began: levels from kShapeLevels, the cockpit reset and the invulnerable flag
// cleared, after which the exec accepts hits again.
void BlazerShapesNormal(Task* task) {
    GroboShapesSetLevels(task, kShapeLevels);
    GroboPitReset(BlazerWorkOf(task)->grobo.cockpit);
    task->entity->flags &= ~kGroboInvulnerable;
}

void BlazerSway(Task* task, float gain) {
    GroboBodySway(&BlazerWorkOf(task)->grobo.sway, task->entity, Move(task), gain);
}

void BlazerBurnJets(Task* task, const qzVector* scale) { GroboBurnWalkerJets(task, BlazerJetPoints, scale); }

void BlazerNodeCapture(const qzObject* node) {
    if (!node) return;
    BlazerWork* w = BlazerTask ? BlazerWorkOf(BlazerTask) : nullptr;
    if (!w) return;
    qzVector origin;
    // GroboWalkerCapture writes origin before it compares nodes, so the value is valid below even
    // when it returns false.
    if (GroboWalkerCapture(node, &w->draw, kPoints, kBodyNode, kArmNodes, &origin)) return;
    for (int i = 0; i < 2; ++i)
        if (node == Symbol<qzObject>(kGunNodes[i])) {
            BlazerGunPoints[i] = origin;
            return;
        }
    if (node == Symbol<qzObject>(kBarrelNode)) BlazerBarrelPoint = origin;
}

namespace {

GroboDrawWork* DrawOf(Task* task) {
    BlazerWork* w = BlazerWorkOf(task);
    return w ? &w->draw : nullptr;
}

const GroboModel kModel = {kTreeName, GroboPlaceWalker, BlazerNodeCapture, DrawOf, kBodyNode, "shape_blazer_root"};

} // namespace

void BlazerDisplay(Task* task) { GroboDisplay(task, &kModel, 8); }

void BlazerShadowPass(Task* task) {
    // The shadow view is aimed at the position of the current boss, and null is passed once
    // BlazerTask has been cleared.
    GroboShadowPass(task, &kModel, BlazerTask ? &BlazerTask->entity->pos : nullptr, 100.0f);
}

// BlazerTask goes by reference, so the shared destructor can null it when it still names this
// task.
void BlazerDestroy(Task* task) { GroboWalkerDestroy(task, DrawOf(task), BlazerTask); }
