// ZovOzez's task: creation and reset, the exec around the state handler
// (engine sounds, movement, hits and hit points, collision shapes), the jets,
// the drawing with its node capture and projected shadow, and the destructor.
// Laid out as Blazer's: the same design with ZovOzez's own records.
#include "src/BossGuardRobo/ZovOzez/zovozez.h"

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

// Runs one boss as a task: creation builds its work, gun, cockpit and collision shapes, and each
// frame the exec passes the state table to the shared walker frame, then tests hits and places the
// shapes. Drawing feeds back into this, because the node capture writes the file-wide points that
// the cockpit pose, shapes, jets and gun use. Those points and the task pointer exist once, so the
// code serves a single boss at a time.
qzVector ZovOzezBodyPoint;
qzVector ZovOzezPodPoints[2][4];
qzVector ZovOzezJetPoints[3];
qzVector ZovOzezArmPoints[2];
qzVector ZovOzezGunPoint;
qzVector ZovOzezBodyLocal;
qzVector ZovOzezArmLocal[2];
bool ZovOzezPointsCaptured = false;
Task* ZovOzezTask = nullptr;

// Rows: motion (filled from the data library), end mode, kind, next, blend, start, end, speed.
const MotionTableEntry ZovOzezMotionTable[16] = {
    {nullptr, 3, 0, -1, 20, 0.0f, 6.0f, 0.08f},  {nullptr, 3, 0, -1, 0, 6.0f, 14.0f, 0.5f},
    {nullptr, 3, 0, -1, 0, 14.0f, 31.0f, 0.2f},  {nullptr, 0, 0, -1, 0, 31.0f, 31.0f, 0.0f},
    {nullptr, 3, 0, -1, 90, 0.0f, 0.0f, 0.0f},   {nullptr, 3, 0, -1, 30, 0.0f, 11.0f, 0.5f},
    {nullptr, 0, 0, -1, 15, 0.0f, 4.0f, 0.3f},   {nullptr, 0, 0, -1, 0, 0.0f, 31.9f, 0.5f},
    {nullptr, 3, 0, -1, 15, 0.0f, 0.0f, 0.0f},   {nullptr, 3, 0, -1, 15, 11.0f, 11.0f, 0.0f},
    {nullptr, 3, 0, -1, 30, 0.0f, 0.0f, 0.0f},   {nullptr, 0, 0, -1, 30, 0.0f, 4.0f, 0.05f},
    {nullptr, 3, 0, -1, 10, 0.0f, 32.0f, 0.6f},  {nullptr, 3, 0, -1, 10, 0.0f, 16.0f, 0.3f},
    {nullptr, 3, 0, -1, 10, 0.0f, 32.0f, 0.6f},  {nullptr, 3, 0, -1, 90, 31.0f, 31.0f, 0.0f},
};

namespace {

// The motion of each row (motions 1 to 8 of the module).
constexpr int kRowMotion[16] = {1, 1, 1, 1, 2, 3, 4, 5, 3, 3, 4, 4, 6, 7, 8, 1};
// The writable copy that the motion controller is given. Rows 0 to 3 play the same motion over
// different frame ranges (0 to 6, 6 to 14, 14 to 31, held at 31), so a row number is not a motion
// number.
MotionTableEntry g_motionTable[16];

// The data library's names of the model and the nodes the capture knows.
constexpr const char* kTreeName = "object_zovozez_root";
constexpr const char* kBodyNode = "object_zovozez_body";
constexpr const char* kArmNodes[2] = {"object_zovozez_arm_a", "object_zovozez_arm_b"};
constexpr const char* kGunNode = "object_zovozez_gun";

// Where each shape sits.
constexpr GroboShapePlace kShapePlaces[kZovOzezShapes] = {
    {0, {0.0f, 0.0f, -3.5f}},   {0, {0.0f, 17.0f, -6.8f}},  {2, {-2.0f, 9.0f, -10.0f}}, {1, {2.0f, 9.0f, -10.0f}},
    {2, {-3.0f, -9.0f, 0.0f}},  {1, {3.0f, -9.0f, 0.0f}},   {0, {0.0f, -15.0f, -8.0f}}, {0, {0.0f, -40.0f, -8.0f}},
    {0, {0.0f, -5.0f, -8.0f}},  {0, {-12.0f, 2.0f, -2.0f}}, {0, {12.0f, 2.0f, -2.0f}},
};

// Indexed by the same shape number as kShapePlaces and kShapeLevels, so a shape added, removed or
// moved here has to change in all three. FallenShapes and ZovOzezCreate also name shapes 0 and 8
// by number.
const CollisionShape kShapes[kZovOzezShapes] = {
    GroboWalkerShape(kShapeSphere, 14.0f, 0.0f, 0.0f, 1, 3, false),
    GroboWalkerShape(kShapeBox, 22.0f, 8.0f, 8.0f, 1, 3, true),
    GroboWalkerShape(kShapeCylinder, 9.0f, 18.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeCylinder, 9.0f, 18.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeSphere, 9.5f, 0.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeSphere, 9.5f, 0.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeSphere, 17.0f, 0.0f, 0.0f, 1, 3, true),
    GroboWalkerShape(kShapeCylinder, 12.0f, 25.0f, 0.0f, 0, 3, true, 0x2618),
    GroboWalkerShape(kShapeSphere, 15.0f, 0.0f, 0.0f, 3, 3, false),
    GroboWalkerShape(kShapeOrientedCylinder, 5.5f, 13.0f, 0.0f, 1, 3, true, 0x600, true),
    GroboWalkerShape(kShapeOrientedCylinder, 5.5f, 15.0f, 0.0f, 1, 3, true, 0x600, true),
};
// Repeats the two level numbers given to each shape in kShapes, such as {0, 3} for shape 7 and {3,
// 3} for shape 8, so that ZovOzezShapesNormal can put the starting levels back.
constexpr GroboShapeLevels kShapeLevels[kZovOzezShapes] = {{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},
                                                           {1, 3}, {0, 3}, {3, 3}, {1, 3}, {1, 3}};

// The cast is unchecked: the caller must ask for the type that the named symbol really has.
template <class T>
T* Symbol(const char* name) {
    return static_cast<T*>(DataLibGetSymbol(name));
}

using grobo_step::Boss;
using grobo_step::Move;

// ZovOzez's engine: the hum softer with speed, down to -40; the thrust plays
// at every speed, hovering still at -20; its pitch follows the closing speed
// more steeply than the others'.
int HumVolume(float speed) { return std::max(static_cast<int>(15.0f - 10.0f * speed), -40); }
// Closing in raises the pitch and drawing away lowers it. A change of 1 unit between the two
// distances gives 2560, and the limit of 8192 is reached at 3.2 units.
int ThrustPitch(float lastDistance, float distance) {
    return static_cast<int>(std::clamp((lastDistance - distance) * 2560.0f, -8192.0f, 8192.0f));
}
constexpr GroboEngineVoice kEngine = {HumVolume, GroboHumPitch, ZovOzezThrustVolume, ThrustPitch};

// Takes one point of power for a cockpit hit and picks the next state. From the starting 4 points,
// three hits lead to a hit state and the fourth to a defeat. The exec calls it only while neither
// the invulnerable nor the rising flag is set.
void Hit(Task* task) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    ZovOzezWork* w = ZovOzezWorkOf(task);
    const qzVector throwSpeed = {-2.5f, 1.8f, 0.0f};
    PlayerLaunchWithSpeed(0, &throwSpeed, 0, e->rot.y + 0x8000, 0, 60);
    // Tested after the launch, so a hit during the ground hit state still throws the player back
    // but costs the boss no power.
    if (e->action == kZovOzezGroundHit) return;
    b->power -= 1.0f;
    GroboShapesGuard(task);
    GroboPitHit(w->grobo.cockpit);
    if (b->power > 0.0f) {
        ZovOzezGo(task, (e->flags & kGroboOnGround) ? kZovOzezGroundHit : kZovOzezAirHit);
        return;
    }
    e->flags &= ~kGroboInvulnerable;
    // The defeat is chosen by height, not by the ground flag used for a survived hit: at 4.9 the
    // boss falls as on the ground, at 5 as in the air.
    ZovOzezGo(task, e->pos.y < 5.0f ? kZovOzezGroundDefeat : kZovOzezAirDefeat);
}

} // namespace

// The largest result equals kZovOzezMissiles, the number of slots in the work, so raising it means
// enlarging that array too.
int ZovOzezMissileCount(float power) {
    if (power <= 1.0f) return 16;
    return power < 4.0f ? 12 : 8;
}

// Standing still gives -20, a speed of 1 gives 40, and the cap of 120 is reached at about 2.33.
int ZovOzezThrustVolume(float horizontalSpeed) {
    return static_cast<int>(std::min(horizontalSpeed * 60.0f - 20.0f, 120.0f));
}

// The cast holds because grobo is the first member of ZovOzezWork and creation allocates the whole
// larger block; grobo has to stay first.
ZovOzezWork* ZovOzezWorkOf(Task* task) {
    return static_cast<ZovOzezWork*>(static_cast<void*>(GroboBossWorkOf(task)));
}

void ZovOzezGo(Task* boss, int state, bool keepBlink) { GroboGo(boss, state, keepBlink); }

// The position is read without a null test. A return of 0 means no boss: either no task was made,
// or the task lacks its work and is left to delete itself through its exec.
int ZovOzezCreate(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, BossZovOzezExec, "BossZovOzezExec");
    if (!task) return 0;
    BossWork* b = BossWorkCreate(task, 1);
    auto* w = b ? BossWorkAllocExtra<ZovOzezWork>(b) : nullptr;
    if (!w || !b->move) {
        task->exec = TaskDelete;
        return 0;
    }
    ZovOzezTask = task;
    // Cleared so that points left by an earlier boss do not count as captured for this one.
    ZovOzezPointsCaptured = false;
    GroboMotionTableLoad(g_motionTable, ZovOzezMotionTable, kRowMotion, 16, "motion_zovozez_");
    MotionCtrlInit(b->motion, g_motionTable);
    const GroboGunAngleLimits limits = {{0, 0x20, 0x20}, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}};
    w->grobo.turret[0] = GroboGunCreate(Symbol<qzObject>(kGunNode), &ZovOzezGunPoint);
    if (w->grobo.turret[0]) GroboGunSetLimits(&limits, w->grobo.turret[0]);
    const GroboPitParams pit = {kGroboZovOzez, &w->grobo.cockpitPosition, &w->grobo.cockpitRotation, 120.0f};
    w->grobo.cockpit = GroboPitCreate(task, &pit);
    EntityData* e = task->entity;
    e->pos = *position;
    e->rot.y = -0x4000;
    b->move->gravity = -0.05f;
    CollisionInit(task, kShapes, kZovOzezShapes, 3);
    if (e->colli) e->colli->flags &= ~kColliProximity;
    CollisionShapeDisable(task, 8);
    // Has to follow the motion set-up and the position: the reset starts motion row 6 on the
    // controller and copies the position into the cockpit and body points.
    ZovOzezReset(task);
    PlayerControlEnabled[0] = 0;
    task->display = ZovOzezDisplay;
    task->destructor = ZovOzezDestroy;
    GroboDrawWorkInit(&w->draw);
    task->displayShadow = ZovOzezShadowPass;
    return 1;
}

// Puts the boss at the start of its intro with full power. It empties the missile slots and the
// aim cursor without deleting tasks, and seeds the body point from the boss's position until a
// capture overwrites it.
void ZovOzezReset(Task* task) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    ZovOzezWork* w = ZovOzezWorkOf(task);
    e->action = kZovOzezIntro;
    e->command = 0;
    MotionCtrlSetNow(b->motion, 6);
    e->counter = 0;
    e->index = 0;
    b->power = kZovOzezPower;
    w->grobo.cockpitPosition = e->pos;
    ZovOzezBodyPoint = e->pos;
    e->mode = 6;
    std::fill(std::begin(w->missiles), std::end(w->missiles), nullptr);
    w->grobo.aimCursor = nullptr;
    e->flags |= kGroboOnGround;
}

void BossZovOzezExec(Task* task) {
    if (!GroboWalkerFrame(task, kZovOzezAirDefeat, &kEngine, ZovOzezStateTable, kZovOzezStateCount)) return;
    EntityData* e = task->entity;
    ZovOzezWork* w = ZovOzezWorkOf(task);
    // Read after the walker frame, so a state change made by this frame's handler already counts
    // in the tests below.
    const int state = e->action;
    if (state != 0 && state != kZovOzezGroundDefeat && state != kZovOzezAirDefeat) {
        ZovOzezPitPose(task);
        const bool guarded = (e->flags & (kGroboInvulnerable | kZovOzezRising)) != 0;
        // A guarded cockpit hit is not lost: it falls through to the body contact test, which can
        // still throw the player. That test looks at the invulnerable flag alone, so contact also
        // works while the boss is rising.
        if (w->grobo.cockpit && CollisionWasDamaged(w->grobo.cockpit) && !guarded) {
            Hit(task);
        } else if (Task* who = CollisionHitByPlayerTask(task)) {
            const EntityData* p = PlayerEntities[0];
            if (who == PlayerTasks[0] && p && (p->flags & 0x100) && !(e->flags & kGroboInvulnerable)) {
                const qzVector speed = {-1.0f, 1.0f, 0.0f};
                PlayerLaunchWithSpeed(0, &speed, 0, p->rot.y + 0x8000, 0, 60);
            }
        }
        // Cycles through 0 to 9 while the boss is invulnerable and stands still otherwise.
        if (e->flags & kGroboInvulnerable) e->index = static_cast<std::uint8_t>((e->index + 1) % 10);
    }
    // Outside the state test because the shapes must follow the boss in the intro and both defeats
    // too; FallenShapes has special placings for the defeats.
    ZovOzezCollisionUpdate(task);
}

namespace {

const GroboWalkerPoints kPoints = {&ZovOzezBodyPoint, ZovOzezPodPoints, ZovOzezJetPoints, ZovOzezArmPoints,
                                   &ZovOzezBodyLocal, ZovOzezArmLocal, &ZovOzezPointsCaptured};

// Fallen in the air and low: every shape 20 further along z. The
// collapse's one big sphere sits over the wreck.
void FallenShapes(Task* task, int shape, qzVector* centre) {
    const EntityData* e = task->entity;
    // Adds to the place already worked out, whereas the ground defeat below replaces shape 0's
    // place outright. The two never meet, since each needs a different state.
    if (e->action == kZovOzezAirDefeat && ZovOzezBodyPoint.y <= 13.5f) centre->z += 20.0f;
    if (shape == 0 && e->action == kZovOzezGroundDefeat) *centre = {0.0f, 40.0f, -40.0f};
}

} // namespace

void ZovOzezPitPose(Task* task) { GroboPitPose(task, ZovOzezBodyPoint, 6.5f); }

void ZovOzezCollisionUpdate(Task* task) {
    GroboWalkerShapesUpdate(task, kShapePlaces, kZovOzezShapes, kPoints, FallenShapes);
}

// Ends the guarded time after a hit: levels, cockpit and flag go back together, so the next
// cockpit hit can count again.
void ZovOzezShapesNormal(Task* task) {
    GroboShapesSetLevels(task, kShapeLevels);
    GroboPitReset(ZovOzezWorkOf(task)->grobo.cockpit);
    task->entity->flags &= ~kGroboInvulnerable;
}

void ZovOzezSway(Task* task, float gain) {
    GroboBodySway(&ZovOzezWorkOf(task)->grobo.sway, task->entity, Move(task), gain);
}

void ZovOzezBurnJets(Task* task, const qzVector* scale) {
    GroboBurnWalkerJets(task, ZovOzezJetPoints, scale);
}

// The callback receives a node and no task, so the work is found through ZovOzezTask; with no boss
// alive the call does nothing.
void ZovOzezNodeCapture(const qzObject* node) {
    if (!node) return;
    ZovOzezWork* w = ZovOzezTask ? ZovOzezWorkOf(ZovOzezTask) : nullptr;
    if (!w) return;
    qzVector origin;
    if (GroboWalkerCapture(node, &w->draw, kPoints, kBodyNode, kArmNodes, &origin)) return;
    // Reached only when the shared capture has not claimed the node. The gun is recognised by its
    // address in the data library, and its origin becomes the point the turret was created with.
    if (node == Symbol<qzObject>(kGunNode)) ZovOzezGunPoint = origin;
}

namespace {

GroboDrawWork* DrawOf(Task* task) {
    ZovOzezWork* w = ZovOzezWorkOf(task);
    return w ? &w->draw : nullptr;
}

const GroboModel kModel = {kTreeName, GroboPlaceWalker, ZovOzezNodeCapture, DrawOf, kBodyNode, "shape_zovozez_root"};

} // namespace

void ZovOzezDisplay(Task* task) { GroboDisplay(task, &kModel, 8); }

void ZovOzezShadowPass(Task* task) {
    GroboShadowPass(task, &kModel, ZovOzezTask ? &ZovOzezTask->entity->pos : nullptr, 30.0f);
}

void ZovOzezDestroy(Task* task) { GroboWalkerDestroy(task, DrawOf(task), ZovOzezTask); }
