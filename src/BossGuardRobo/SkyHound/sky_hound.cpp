// SkyHound's task: creation and reset, the exec around the state handler
// (engine sounds, hovering, the floor, the glide camera, hits and hit points,
// collision shapes), the jets, the drawing with its node capture and
// projected shadow, and the destructor.
#include "src/BossGuardRobo/SkyHound/sky_hound.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"
#include "src/BossGuardRobo/grobo_module.h"
#include "src/BossGuardRobo/grobo_shared.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>

// The drawing fills these points in SkyHoundNodeCapture, and the exec reads them for the jets, the
// cockpit and the collision shapes. They therefore show the body as it was last drawn, and there
// is one set, for one SkyHound at a time.
qzVector SkyHoundBodyPoint;
qzVector SkyHoundPodPoints[2][4];
qzVector SkyHoundJetPoints[kSkyHoundJets];
qzVector SkyHoundGunPoints[2];
qzVector SkyHoundFirePoint;
qzVector SkyHoundBodyLocal;
bool SkyHoundPointsCaptured = false;
// The node capture is handed only a node, so this is how it finds the boss whose work it needs.
Task* SkyHoundTask = nullptr;

// Rows: motion (filled from the data library), end mode, kind, next, blend, start, end, speed.
const MotionTableEntry SkyHoundMotionTable[5] = {
    {nullptr, 3, 0, -1, 30, 0.0f, 0.0f, 0.0f},  {nullptr, 3, 0, -1, 60, 0.0f, 0.0f, 0.0f},
    {nullptr, 3, 0, -1, 60, 0.0f, 0.0f, 0.0f},  {nullptr, 3, 0, -1, 15, 0.0f, 15.0f, 0.6f},
    {nullptr, 3, 0, -1, 15, 0.0f, 15.0f, 0.6f},
};

namespace {

// The motion of each row (motions 1 and 2 of the module).
constexpr int kRowMotion[5] = {1, 2, 1, 1, 1};
// The working copy of the table above, with the motions filled in. The motion control is given
// this one, since the constant rows hold null motions.
MotionTableEntry g_motionTable[5];

constexpr float kDegree = 182.044f;

// The data library's names of the model and the nodes the capture knows.
constexpr const char* kTreeName = "object_shound_root";
constexpr const char* kBodyNode = "object_shound_body";
constexpr const char* kGunNodes[2] = {"object_shound_gun_1", "object_shound_gun_2"};
constexpr const char* kFireNode = "object_shound_fire";

// `local` is in the body node's own space. The two angles tilt the flame's direction, which
// SkyHoundBurnJets works out on each call.
struct Jet {
    qzVector local;
    float roll, pitch; // degrees
    int kind;
};
const Jet kJets[kSkyHoundJets] = {
    {{10.4f, -8.4f, 0.0f}, 0.0f, -124.0f, 0},  {{3.8f, -11.5f, 0.0f}, 0.0f, 180.0f, 0},
    {{14.0f, -3.0f, 0.0f}, 0.0f, -124.0f, 0},  {{3.1f, -0.7f, -15.8f}, 147.0f, 0.0f, 1},
    {{15.4f, 1.5f, -10.9f}, 0.0f, -108.0f, 1}, {{8.8f, -0.7f, -15.8f}, 147.0f, 0.0f, 1},
    {{3.1f, -0.7f, 15.8f}, -147.0f, 0.0f, 1},  {{15.4f, 1.5f, 10.9f}, 0.0f, -108.0f, 1},
    {{8.8f, -0.7f, 15.8f}, -147.0f, 0.0f, 1},
};

// Offsets from the body point, in the same order as kShapes and kShapeLevels; the three tables
// have to be changed together.
const qzVector kShapeOffsets[kSkyHoundShapes] = {
    {0.0f, 2.0f, -2.0f}, {13.0f, 17.0f, -8.0f}, {-13.0f, 17.0f, -8.0f}, {0.0f, -40.0f, -8.0f},
    {0.0f, -5.0f, -8.0f}, {12.0f, 2.0f, -10.0f}, {-12.0f, 2.0f, -10.0f},
};

CollisionShape Shape(std::uint8_t kind, float a, float b, std::uint8_t attack, std::uint32_t flags = 0x600) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x71;
    // The attack level fills the lowest two bits and the 3 the two above, so `attack` must stay
    // within 0 to 3. A level of 1 gives 13 before the two flags are added.
    s.damage = static_cast<std::uint8_t>(attack | 3 << 2 | kGroboHurtsObjects | kGroboHurtsPlayers);
    s.flags = flags;
    s.a = a;
    s.b = b;
    return s;
}

const CollisionShape kShapes[kSkyHoundShapes] = {
    Shape(kShapeSphere, 16.0f, 0.0f, 1),        Shape(kShapeSphere, 11.0f, 0.0f, 1),
    Shape(kShapeSphere, 11.0f, 0.0f, 1),        Shape(kShapeCylinder, 12.0f, 25.0f, 0, 0x2618),
    Shape(kShapeSphere, 15.0f, 0.0f, 3),        Shape(kShapeSphere, 11.0f, 0.0f, 3),
    Shape(kShapeSphere, 11.0f, 0.0f, 3),
};
// The pairs repeat the attack level given to each shape above and the 3 that Shape packs beside
// it, so SkyHoundShapesNormal asks for the levels the shapes were created with.
constexpr GroboShapeLevels kShapeLevels[kSkyHoundShapes] = {{1, 3}, {1, 3}, {1, 3}, {0, 3}, {3, 3}, {3, 3}, {3, 3}};

// SkyHound's softer springs; its exec advances the phases.
constexpr GroboSwaySprings kSprings = {false, 0.003f, 0.04f, 0.004f, 0.03f};

template <class T>
T* Symbol(const char* name) {
    return static_cast<T*>(DataLibGetSymbol(name));
}

using grobo_step::Boss;
using grobo_step::Delete;
using grobo_step::Move;
using grobo_step::Owner;

// Takes the place of the phase step that kSprings switches off, at twice the default pace.
void Phases(GroboSway& sway) {
    sway.phase[0] += 0x420;
    sway.phase[1] += 0x500;
    sway.phase[2] += 0x600;
}

// The push of 0.03 cancels the gravity of -0.03 set in SkyHoundCreate, so the boss keeps its
// height. The exec leaves this call out in the defeat, which is what lets the boss fall.
void Hover(Task* task) {
    Move(task)->acceleration.y += 0.03f;
    Phases(SkyHoundWorkOf(task)->grobo.sway);
}

// SkyHound's hum: softer with speed down to -20, its pitch climbing from
// -8192 up to 0x3FFF.
int HumVolume(float speed) { return std::max(static_cast<int>(15.0f - 10.0f * speed), -20); }
// The upper limit is met just below a speed of 3.
int HumPitch(float speed) { return std::min(static_cast<int>(-8192.0f + 8192.0f * speed), 0x3FFF); }
constexpr GroboEngineVoice kEngine = {HumVolume, HumPitch, GroboThrustVolume, GroboThrustPitch};

// The floor of the exec at 8.5: only the defeat ever comes down to it.
void Floor(Task* task) {
    EntityData* e = task->entity;
    MoveWork* m = Move(task);
    if (e->pos.y >= kSkyHoundFloor) return;
    // Only a falling boss is put back on the floor; one already rising from below it is left to
    // come up by itself.
    if (m->velocity.y < 0.0f) {
        e->pos.y = kSkyHoundFloor;
        m->velocity.y = 0.0f;
    }
    // The dust, quake, thud and shake belong to the first landing only. SkyHoundReset clears the
    // flag again.
    if (e->flags & kGroboOnGround) return;
    const GroboDustRingDesc ring = {16, 10.0f, 15.0f, {0.1f, 0.02f, 0.1f}};
    GroboDustRing(&ring, &e->pos);
    GroboQuake(&e->pos);
    SePlayTimed(15, task, 1, 0, 120);
    SeSetVolumeOwned(task, 15, 120);
    e->flags |= kGroboOnGround;
    VibrationStart(0, 4, 45, 2);
}

// Throws player 1 back, takes one hit point and picks the next state. The boss guards its shapes
// and loses its cursors whether it goes on to the hit state or to the defeat.
void Hit(Task* task) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    GroboBossWork& g = SkyHoundWorkOf(task)->grobo;
    const qzVector speed = {-2.5f, 1.8f, 0.0f};
    PlayerLaunchWithSpeed(0, &speed, 0, e->rot.y + 0x8000, 0, 60);
    // The throw above still happens during the hit state, but a second hit point is not taken.
    if (e->action == kSkyHoundHit) return;
    b->power -= 1.0f;
    GroboShapesGuard(task);
    GroboPitHit(g.cockpit);
    // The lock-on cursor's global keeps its value: the bomb in flight reads it.
    Delete(g.lockCursor);
    Delete(g.aimCursor);
    if (b->power > 0.0f) {
        e->action = kSkyHoundHit;
    } else {
        e->flags &= ~kGroboInvulnerable;
        // The exec stops calling SkyHoundGlideCamera in the defeat, so a camera level pushed for a
        // glide has to be released here or it would stay on the stack.
        if (e->flags & kSkyHoundGlideCamera) {
            e->flags &= ~kSkyHoundGlideCamera;
            CameraReleaseLevel(0, CameraGetTopLevel(0));
        }
        // This looks at the state being left, so it has to come before the defeat is written over
        // it.
        if (e->action == kSkyHoundLockOnAttack) GroboCameraNear();
        e->action = kSkyHoundDefeat;
    }
    // The new state must start from its first step, with nothing left in its counters from the old
    // one.
    e->command = 0;
    e->index = 0;
    e->counter = 0;
}

} // namespace

// The cast holds only as long as the shared work is the first member of SkyHoundWork.
SkyHoundWork* SkyHoundWorkOf(Task* task) {
    return static_cast<SkyHoundWork*>(static_cast<void*>(GroboBossWorkOf(task)));
}

// The handler's step goes back to zero either way. Without `clearTimer` the index and counter
// carry over into the new state.
void SkyHoundGo(Task* boss, int state, bool clearTimer) {
    EntityData* e = boss->entity;
    e->action = static_cast<std::uint8_t>(state);
    e->command = 0;
    if (clearTimer) {
        e->index = 0;
        e->counter = 0;
    }
}

int SkyHoundCreate(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, BossSkyHoundExec, "BossSkyHoundExec");
    if (!task) return 0;
    BossWork* b = BossWorkCreate(task, 1);
    auto* w = b ? BossWorkAllocExtra<SkyHoundWork>(b) : nullptr;
    if (!w || !b->move) {
        // The task cannot run without its work, so its exec is swapped for the deletion. The
        // destructor is not set yet, and SkyHoundDestroy does not run on a half-made boss.
        task->exec = TaskDelete;
        return 0;
    }
    SkyHoundTask = task;
    // Points left over from an earlier SkyHound must not place this one's shapes before its first
    // drawing.
    SkyHoundPointsCaptured = false;
    GroboMotionTableLoad(g_motionTable, SkyHoundMotionTable, kRowMotion, 5, "motion_shound_");
    MotionCtrlInit(b->motion, g_motionTable);
    const GroboGunAngleLimits first = {{0, 0x100, 0x100}, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}};
    const GroboGunAngleLimits second = {{0, 0x80, 0x80}, {0, 0x1400, 0x3000}, {0, -0x1400, -0xC00}};
    for (int i = 0; i < 2; ++i) {
        GroboGun* gun = GroboGunCreate(Symbol<qzObject>(kGunNodes[i]), &SkyHoundGunPoints[i]);
        if (gun) GroboGunSetLimits(i == 0 ? &first : &second, gun);
        w->grobo.turret[i] = gun;
    }
    EntityData* e = task->entity;
    e->pos = {position->x, position->y + kSkyHoundHoverHeight, position->z};
    e->rot.y = -0x4000;
    // The reset copies the entity's position into the cockpit and body points, so it has to follow
    // the placing above.
    SkyHoundReset(task);
    b->move->gravity = -0.03f;
    CollisionInit(task, kShapes, kSkyHoundShapes, 3);
    if (e->colli) e->colli->flags &= ~kColliProximity;
    // The cockpit is given the addresses of the position and rotation in the boss's work, not
    // copies of them.
    const GroboPitParams pit = {kGroboSkyHound, &w->grobo.cockpitPosition, &w->grobo.cockpitRotation, 200.0f};
    w->grobo.cockpit = GroboPitCreate(task, &pit);
    PlayerControlEnabled[0] = 0;
    task->display = SkyHoundDisplay;
    task->destructor = SkyHoundDestroy;
    GroboDrawWorkInit(&w->draw);
    task->displayShadow = SkyHoundShadowPass;
    return 1;
}

// Puts the boss back at its intro with full power. The missile and cursor pointers are only
// forgotten here, not deleted, so their tasks have to be dealt with elsewhere.
void SkyHoundReset(Task* task) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    GroboBossWork& g = SkyHoundWorkOf(task)->grobo;
    e->action = kSkyHoundIntro;
    e->command = 0;
    e->index = 0;
    e->counter = 0;
    b->power = kSkyHoundPower;
    g.cockpitPosition = e->pos;
    // Until the first drawing captures the real point, the position stands in for it.
    SkyHoundBodyPoint = e->pos;
    e->flags &= ~kGroboOnGround;
    e->mode = 6;
    std::fill(std::begin(g.missiles), std::end(g.missiles), nullptr);
    g.aimCursor = g.lockCursor = g.egun = nullptr;
    MotionCtrlSetNow(b->motion, 0);
}

// While an event holds the clock, the boss hangs in place with its motion and jets running, but no
// state handler, hit test or floor. Movement is still integrated, so the hover is needed against
// gravity.
void SkyHoundMiniEvent(Task* task) {
    Hover(task);
    MotionCtrlUpdate(Boss(task)->motion);
    MoveIntegrate(task);
    SkyHoundBurnJets(task);
    SkyHoundPitPose(task);
}

// Gives the camera one level of its own while player 1 glides. The flag records that the level was
// pushed, so a glide pushes once and its end releases once.
void SkyHoundGlideCamera(Task* task) {
    EntityData* e = task->entity;
    const EntityData* p = PlayerEntities[0];
    const bool gliding = p && p->action == kSkyHoundGlideAction;
    if (gliding && !(e->flags & kSkyHoundGlideCamera)) {
        // With the stack full there is no level of our own to push: set
        // nothing, and leave the flag clear so that the end of the glide
        // releases nothing that belongs to another.
        const int level = CameraGetTopLevel(0) + 1;
        if (level < kCameraLevels) {
            CameraSetMode(0, level, kCamBrawlkn);
            CameraSetAdjust(0, level, kAdjRelative1);
            e->flags |= kSkyHoundGlideCamera;
        }
    } else if (!gliding && (e->flags & kSkyHoundGlideCamera)) {
        e->flags &= ~kSkyHoundGlideCamera;
        CameraReleaseLevel(0, CameraGetTopLevel(0));
    }
}

void BossSkyHoundExec(Task* task) {
    if (ClockStopped) return;
    if (ClockHeldByEvent) {
        SkyHoundMiniEvent(task);
        return;
    }
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    SkyHoundWork* w = SkyHoundWorkOf(task);
    GroboEngineSounds(task, kSkyHoundDefeat, &kEngine);
    // The state is checked against the table's size and for an empty row, so an unknown one simply
    // runs no handler.
    if (e->action < kSkyHoundStateCount && SkyHoundStateTable[e->action]) SkyHoundStateTable[e->action](task);
    // The hover follows the handler, so a handler that has just switched to the defeat gets no
    // lift on that same call.
    if (e->action != kSkyHoundDefeat) Hover(task);
    MotionCtrlUpdate(b->motion);
    MoveIntegrate(task);
    e->pos.z = std::clamp(e->pos.z, -125.0f, 125.0f);
    Floor(task);
    if (e->action != kSkyHoundDefeat) {
        // An exact comparison works as long as power starts as a whole number, because Hit takes
        // off exactly 1.0 at a time.
        if (b->power == 1.0f) SePlayRepeat19(task, 105);
        SkyHoundGlideCamera(task);
        SkyHoundBurnJets(task);
        SkyHoundPitPose(task);
        // A damaged cockpit counts first; a mere touch is looked at only when no hit was taken.
        // During the blink a damaged cockpit falls through to the touch test.
        if (w->grobo.cockpit && CollisionWasDamaged(w->grobo.cockpit) && !(e->flags & kGroboInvulnerable)) {
            Hit(task);
        } else if (Task* who = CollisionHitByPlayerTask(task); who && who == PlayerTasks[0]) {
            // Touching the boss throws player 1 back even while it blinks.
            if (const EntityData* p = PlayerEntities[0]) {
                const qzVector speed = {-3.0f, 1.0f, 0.0f};
                PlayerLaunchWithSpeed(0, &speed, 0, p->rot.y + 0x8000, 0, 60);
            }
        }
        // The blink count runs from 0 to 7 and round again for as long as the boss cannot be hurt.
        if (e->flags & kGroboInvulnerable) e->index = static_cast<std::uint8_t>((e->index + 1) & 7);
    }
    // Runs in the defeat too, since the shapes have to follow the body down.
    SkyHoundCollisionUpdate(task);
}

void SkyHoundPitPose(Task* task) { GroboPitPose(task, SkyHoundBodyPoint, 7.0f); }

void SkyHoundCollisionUpdate(Task* task) {
    EntityData* e = task->entity;
    CollisionInfo* info = e->colli;
    if (!info || !info->shapes) return;
    const GroboSway& sway = SkyHoundWorkOf(task)->grobo.sway;
    const bool lying = e->action == kSkyHoundDefeat && (e->flags & kGroboOnGround);
    for (int i = 0; i < kSkyHoundShapes && i < info->shapeCount; ++i) {
        qzVector c = kShapeOffsets[i];
        // Before the first capture there is no body point to add, so the bare offsets are used.
        // After it, they move with the swaying body.
        if (SkyHoundPointsCaptured) c = {SkyHoundBodyLocal.x + c.x, SkyHoundBodyLocal.y + c.y, SkyHoundBodyLocal.z + c.z};
        // Once the beaten boss lies on the ground its shapes move 25 along z, so the first one's
        // offset goes from -2 to 23.
        if (lying) c.z += 25.0f;
        info->shapes[i].centre = c;
    }
    GroboCollisionAddInAir(task, sway);
}

// Ends the guard begun in Hit: the shapes get their usual levels back, the cockpit is reset and
// the boss can be hurt again.
void SkyHoundShapesNormal(Task* task) {
    GroboShapesSetLevels(task, kShapeLevels);
    GroboPitReset(SkyHoundWorkOf(task)->grobo.cockpit);
    task->entity->flags &= ~kGroboInvulnerable;
}

void SkyHoundBodySway(Task* task, float gain) {
    GroboBodySwayWith(&SkyHoundWorkOf(task)->grobo.sway, task->entity, Move(task), gain, &kSprings);
}

void SkyHoundBurnJets(Task* task) {
    const qzMatrix m = GroboJetFrame(*task->entity);
    for (int i = 0; i < kSkyHoundJets; ++i) {
        // Each jet starts from a fresh copy of the frame, or the turns of one would add to the
        // next.
        qzMatrix j = m;
        qzMtxRotZ(&j, static_cast<std::int32_t>(kJets[i].roll * kDegree));
        qzMtxRotX(&j, static_cast<std::int32_t>(kJets[i].pitch * kDegree));
        // This column is the frame's y axis after the turns. For the second jet, with no roll and
        // a pitch of 180 degrees, it points along minus y.
        const qzVector d = {j.m[1], j.m[5], j.m[9]};
        GroboBurnCreate(task, &SkyHoundJetPoints[i], kJets[i].kind, &d);
    }
}

void SkyHoundNodeCapture(const qzObject* node) {
    if (!node) return;
    SkyHoundWork* w = SkyHoundTask ? SkyHoundWorkOf(SkyHoundTask) : nullptr;
    if (!w) return;
    const qzMatrix world = GroboCapturedWorld(&w->draw);
    const qzVector origin = {world.m[3], world.m[7], world.m[11]};
    // Nodes are told apart by address, against what the data library returns for their names.
    if (node == Symbol<qzObject>(kBodyNode)) {
        GroboCapturePods(world, SkyHoundPodPoints);
        for (int i = 0; i < kSkyHoundJets; ++i) SkyHoundJetPoints[i] = qzMtxApply(world, kJets[i].local, true);
        SkyHoundBodyPoint = origin;
        // The inverse that PlaceModel stored takes the world point back into the body's frame,
        // where SkyHoundCollisionUpdate adds the shape offsets to it.
        SkyHoundBodyLocal = qzMtxApply(w->draw.inverseBody, origin, true);
        SkyHoundPointsCaptured = true;
        return;
    }
    for (int i = 0; i < 2; ++i)
        if (node == Symbol<qzObject>(kGunNodes[i])) {
            SkyHoundGunPoints[i] = origin;
            return;
        }
    if (node == Symbol<qzObject>(kFireNode)) SkyHoundFirePoint = origin;
}

namespace {

// The model's matrix (on the stack top): placed, turned, raised, wobbled,
// lowered; `bodyFrame` receives that whole body matrix in the world, inverted,
// for the captures relative to the body.
void PlaceModel(Task* task, qzMatrix* bodyFrame) {
    const EntityData* e = task->entity;
    const GroboSway& sway = SkyHoundWorkOf(task)->grobo.sway;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Moving up 35 before the two turns and down again after them makes the body tilt about a
    // point 35 above its position. The second phase adds a bob of half a unit either way.
    qzMtxTranslateOrTop(nullptr, 0.0f, 35.0f + qzSinAng(sway.phase[1]) * 0.5f, 0.0f);
    qzMtxRotZOrTop(nullptr, e->rot.z + static_cast<std::int32_t>(GroboWobble(sway.phase[2], 0.75f)));
    qzMtxRotXOrTop(nullptr, e->rot.x + static_cast<std::int32_t>(GroboWobble(sway.phase[0], 0.4f)));
    qzMtxTranslateOrTop(nullptr, 0.0f, -35.0f, 0.0f);
    // The inverse is taken before the model's own quarter turn below, so the body frame keeps the
    // entity's heading. Taking it afterwards would turn each captured local point by 90 degrees.
    if (bodyFrame) {
        const qzMatrix world = GroboCapturedWorld(&SkyHoundWorkOf(task)->draw);
        qzMtxInvert(bodyFrame, &world);
    }
    qzMtxRotYOrTop(nullptr, 0x4000);
}

GroboDrawWork* DrawOf(Task* task) {
    SkyHoundWork* w = SkyHoundWorkOf(task);
    return w ? &w->draw : nullptr;
}

const GroboModel kModel = {kTreeName, PlaceModel, SkyHoundNodeCapture, DrawOf, kBodyNode, "shape_shound_root"};

} // namespace

// The depth states go straight to the device (test on, less or equal, write
// on), past the library's record of them. No light slot on normal
// frames; the hit's flash on blink counts 0 to 4. The two passes draw with
// control bits 0x2400.
void SkyHoundDisplay(Task* task) {
    constexpr int kLessOrEqual = 3; // the console's compare code
    QXVRenderStateSet(kRenderStateZEnable, 1);
    QXVRenderStateSet(kRenderStateZFunc, static_cast<std::uint32_t>(QXVCompareFuncCode(kLessOrEqual)));
    QXVRenderStateSet(kRenderStateZWrite, 1);
    const std::uint32_t control = qzControlFlags;
    qzControlFlags |= kSkyHoundControlBits;
    GroboDisplay(task, &kModel, -1);
    qzControlFlags = control;
    // This comes after the flags are restored because it sets the control bits again and leaves
    // them set; the other way round, the restore would wipe them.
    SkyHoundBodyMatrix(task);
}

void SkyHoundBodyMatrix(Task* task) {
    // The bits stay set for what the pass draws after the boss; the body's
    // matrix is made and dropped with nothing drawn in it.
    qzControlFlags |= kSkyHoundControlBits;
    // The bits are already set when a failed push returns here, and the pop below then has nothing
    // to undo.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, SkyHoundBodyPoint.x, SkyHoundBodyPoint.y, SkyHoundBodyPoint.z);
    qzMtxRotYOrTop(nullptr, task->entity->rot.y + 0x4000);
    qzMtxPop();
}

void SkyHoundShadowPass(Task* task) { GroboShadowPass(task, &kModel, &task->entity->pos, 100.0f); }

// What lives inside the work, the draw data and the turrets, is released before BossWorkFree;
// after that call `w` must not be used.
void SkyHoundDestroy(Task* task) {
    SkyHoundWork* w = SkyHoundWorkOf(task);
    if (w) GroboDrawWorkRelease(&w->draw);
    SeStopByOwner(task);
    SeStopByOwner(Owner(task, 1));
    if (w) GroboTurretsFree(&w->grobo);
    VoiceStopAll();
    BossWorkFree(task);
    // The node capture gives up on a null task, so it cannot reach the freed work. The test keeps
    // an older boss from clearing the entry of a newer one.
    if (SkyHoundTask == task) SkyHoundTask = nullptr;
}
