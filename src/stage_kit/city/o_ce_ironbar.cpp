// The iron bar "IRONBAR": grab, swing, release window, the thrown flight
// with its camera, and the letting go.
#include "src/stage_kit/city/o_ce_ironbar.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/city/ce_path.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>

// Catches a touching player on a bar, whirls him round it and, if button A is pressed in the right
// part of the turn, throws him along an arc worked out beforehand. CeIronBarEntry computes the arc
// once; CeIronBarExec then takes the entity's action from idle through swinging to thrown and
// back, by way of Grab, Swing and Fly. The bar's own entity fields carry the state: index is the
// cooldown, counter the flight's frame, command the flight's stage. Fly leaves the flight point
// here per player, and CameraFunction reads it. The camera level and light slot are borrowed, so
// both Exec and Destroy give them back.
CeBarFlightPoint CeIronBarFlight[2];

namespace {

constexpr const char* kSource = "o_ce_ironbar";
// Angle units per degree: 65536 / 360. Speeds in the work are degrees a frame and angles are
// 16-bit turns, so each step is multiplied by this.
constexpr float kDegrees = 182.04445f;
constexpr int kCooldown = 20;
constexpr int kGrabSound = 0x2004;
constexpr int kWindowLight = 4;
constexpr int kFirstLevel = 15;
constexpr std::uint8_t kActionLetGo = 15;

// The first row is also Row()'s fallback, so it must stay first. A row that stops early leaves its
// remaining members at their defaults.
const CeIronBarStage kStages[] = {
    {13, "ce_ironbar_marker", nullptr, 0x006, false, 0xFF, false, -1.0f, false, true, nullptr, nullptr, nullptr},
    {14, "rh_ironbar_marker", nullptr, 0x006, false, 0xFF, false, -1.0f, false, true, nullptr, nullptr, nullptr,
     true, true, true, true},
    {28, "pc_ironbar_marker", nullptr, 0x00E, true, 0xF, true, 22.0f, true, false, "pc_ironbar_frame",
     "pc_ironbar_spin", "pc_ironbar_tex", true, false, false, false, true, true, true},
};

// A stage without a row of its own plays the first row.
const CeIronBarStage& Row() {
    const CeIronBarStage* row = CeIronBarStageOf(StageNumber);
    return row ? *row : kStages[0];
}

// The end pieces' child: two solid stubs at the bar's ends.
void EndPiecesExec(Task* task) { CollisionListAdd(task); }

const LightSlot kWindowLightRecord = {{0.0f, 1.0f, 0.0f}, 1.0f, 0.9f, {1.0f, 0.5f, 0.5f}};

CeIronBarWork* WorkOf(Task* task) { return static_cast<CeIronBarWork*>(task->work2); }
std::int32_t Trunc(float v) { return static_cast<std::int32_t>(v); }

// Start of the matrices built here. The calls that follow compose so that the one made last acts
// on the point first; changing their order changes the result.
qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

// The x, y and z angles of a rotation built as turn y, then z.
qzAngle3 AnglesOf(const qzMatrix& m) {
    // The clamp keeps rounding just past 1 from making asin return NaN.
    const float sx = std::clamp(m.m[9], -1.0f, 1.0f);
    return {CeAngleOf(std::asin(sx)), CeAngleOf(std::atan2(-m.m[8], m.m[10])), CeAngleOf(std::atan2(-m.m[1], m.m[5]))};
}

// Frame count of the motion the player is in, or 0 when there is no work, table, valid entry or
// loaded motion; the callers take a count too small as nothing to do.
int MotionFrames(int n) {
    const PlayerWork* w = PlayerWorks[n];
    if (!w || !w->motion.table || w->motion.currentEntry < 0) return 0;
    const PlayerMotionEntry& entry = w->motion.table[w->motion.currentEntry];
    if (entry.motionId < 0 || entry.motionId >= kPlayerMotionSlots) return 0;
    const qzMotion* motion = PlayerMotionTable[entry.motionId].motion;
    return motion ? static_cast<int>(motion->frameCount) : 0;
}

// Maps one full turn onto the whole motion: with 31 frames, angle 0x8000 gives frame 15.
void SetMotionFrame(int n, std::int32_t angle) {
    const int frames = MotionFrames(n);
    if (frames < 1 || !PlayerWorks[n]) return;
    PlayerWorks[n]->motion.frame = static_cast<float>(frames - 1) * static_cast<float>(angle & 0xFFFF) / 65535.0f;
}

// The frame chases the spin the shorter way, one frame a step at most.
void ChaseMotionFrame(int n, std::int32_t angle) {
    // With last = 30, frame 29 and wanted 1, the step of -28 is past half the motion, so it
    // becomes +2, is held to +1, and frame 30 wraps to 0. Without the wrap the motion would run
    // backwards through 28 frames.
    PlayerWork* w = PlayerWorks[n];
    const int frames = MotionFrames(n);
    if (!w || w->motion.mode == 2 || frames < 2) return;
    const float last = static_cast<float>(frames - 1);
    const float wanted = last * static_cast<float>(angle & 0xFFFF) / 65535.0f;
    float step = wanted - w->motion.frame;
    if (step > last * 0.5f) step -= last;
    if (step < -last * 0.5f) step += last;
    float frame = w->motion.frame + std::clamp(step, -1.0f, 1.0f);
    if (frame < 0.0f) frame += last;
    if (frame >= last) frame -= last;
    w->motion.frame = frame;
}

void CameraFunction(CameraWork* camera, CameraLevel*) {
    const int c = CameraIndexOf(camera);
    if (c < 0 || c >= 2) return;
    const CeBarFlightPoint& r = CeIronBarFlight[c];
    float dx = camera->view.position.x - r.point.x, dz = camera->view.position.z - r.point.z;
    // The camera keeps its side of the player and is only pulled in when further than 50 away on
    // the ground plane; nearer, its distance is left alone.
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d > 50.0f) {
        dx *= 50.0f / d;
        dz *= 50.0f / d;
    }
    // The height sweeps with the flight's fraction: 30 below the player at 0, level at one half,
    // 30 above at 1.
    const float y = r.point.y - 30.0f * std::cos(r.fraction * 3.14159265f);
    CameraWorkingLook({r.point.x + dx, y, r.point.z + dz}, r.point, 1, 0);
}

// The stage is over, the player has gone or has missed.
bool MustLetGoNow(int n) {
    const PlayerWork* w = PlayerWorks[n];
    return StageOver || !PlayerEntities[n] || (w && (w->powerUpFlags & kPowerMissed));
}

// The order matters: MustLetGoNow is true for a player without an entity, so the action is read
// only when there is one.
bool MustLetGo(int n) { return MustLetGoNow(n) || PlayerEntities[n]->action == kActionLetGo; }

// Hands the player the let-go command if he is still there; the bar goes idle with a full cooldown
// either way, so this also serves when the player has gone.
void LetGo(Task* task, CeIronBarWork* w) {
    EntityData* p = PlayerEntities[w->player];
    if (p && PlayerWorks[w->player]) {
        p->command = kActionLetGo;
        p->flags |= kEntityCommandPending;
        PlayerWorks[w->player]->commandParam = 0;
    }
    task->entity->action = kCeBarIdle;
    task->entity->index = kCooldown;
}

// The player touching the bar this frame: any player's task, or only the
// owner's when the bar has one.
Task* Toucher(Task* task, const CeIronBarWork* w) {
    // An owned bar looks through the hit list itself, since the first player hit may be the other
    // one; shape 0xFF ends the list.
    if (w->owner < 0) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        return hit ? hit->other : nullptr;
    }
    const CollisionInfo* info = task->entity->colli;
    Task* wanted = PlayerTasks[w->owner];
    if (!info || !wanted) return nullptr;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        if (hit.other == wanted) return wanted;
    }
    return nullptr;
}

void CoolDown(EntityData* e) {
    if (e->index > 0) --e->index;
}

void Grab(Task* task, CeIronBarWork* w, Task* toucher) {
    EntityData* e = task->entity;
    w->player = (PlayerTasks[1] && toucher == PlayerTasks[1]) ? 1 : 0;
    // A touch during the cooldown grabs nothing but still refills it below, so the bar can be
    // grabbed again only after 20 idle frames without a touch.
    if (e->index == 0 && PlayerEntities[w->player]) {
        const int n = w->player;
        const EntityData* p = PlayerEntities[n];
        qzVector centre = p->pos;
        if (p->colli && p->colli->shapeCount > n) centre = p->colli->shapes[n].centre;
        // Brings the player's centre into the bar's own space by undoing its position, then its
        // turn. There x is the place along the bar and the angle of y against z is where he hangs
        // round it.
        qzMatrix m = Identity();
        qzMtxRotY(&m, -e->rot.y);
        qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
        qzVector local;
        qzPointTransform(&m, &centre, &local, 0);
        w->grabOffset = local.x;
        w->swing = CeAngleOf(std::atan2(local.y, local.z));
        float speed = 0.0f;
        if (const PlayerMoveWork* move = PlayerMoveWorks[n]) {
            const qzVector& v = move->velocity;
            speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        }
        // Degrees a frame, from 3 for a player at rest up to 10: speed 1 gives 5.7 + 3 = 8.7,
        // speed 2 would give 14.5 and is held to 10.
        w->speed = std::min(speed / 62.8f * 360.0f + 3.0f, 10.0f);
        e->action = kCeBarSwinging;
        const std::int32_t low = w->swing & 0xFFFF;
        // The first and third quarters of the turn swing backwards: 0x2000 is reversed, 0x6000 is
        // not. The speed takes the matching sign, which CeIronBarInWindow relies on to pick its
        // range.
        w->reversed = low <= 0x4000 || (low >= 0x8000 && low <= 0xC000);
        if (w->reversed) w->speed = -w->speed;
        PlayerSetCommand(n, kCommandPlayMotion, w->reversed ? 193 : 192);
        // Nonzero when the grab came during a freeze; Exec uses it to let such a swing go on.
        w->freezeMark = StageFrozen;
        SePlay(kGrabSound);
        if (Row().vibrate) VibrationStart(n, 4, 15, 0);
    }
    e->index = kCooldown;
}

bool Swing(Task* task, CeIronBarWork* w) {
    EntityData* e = task->entity;
    const int n = w->player;
    // The cooldown runs down on every swinging frame: the window's sound
    // waits for it, so the first 20 frames after a grab are silent.
    // In the tomb the let-go action alone ends the swing and the frame runs
    // on; a player who missed, or whose stage is over, is let go at once in
    // every stage, so that the bar never holds him.
    const bool actionLetGo =
        Row().letGoRunsOn && PlayerEntities[n] && PlayerEntities[n]->action == kActionLetGo && !MustLetGoNow(n);
    const bool letGo = !actionLetGo && MustLetGo(n);
    if (actionLetGo) {
        PlayerSetCommand(n, kCommandStop, 0);
        e->action = kCeBarIdle;
        e->index = kCooldown;
    }
    if (letGo) LetGo(task, w);
    CoolDown(e);
    if (letGo) return false;
    // After the extra quarter turn the matrix's z runs along the bar, so the grab offset goes on z
    // and the swing turns about that same axis. The player is set 10 units out from it.
    qzMatrix m = Identity();
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y + 0x4000);
    qzMtxTranslate(&m, 0.0f, 0.0f, w->grabOffset);
    qzMtxRotZ(&m, 0x8000 - w->swing);
    const qzAngle3 a = AnglesOf(m);
    const qzVector hand{0.0f, -10.0f, 0.0f};
    qzVector point;
    qzPointTransform(&m, &hand, &point, 0);
    float c = qzCosAng(0x4000 - w->swing);
    if (w->reversed) c = -c;
    // The pace varies round the turn by a factor of 1.0 to 1.4: at speed 10, between 10 and 14
    // degrees a frame. The position above uses the angle before this step, the motion frame and
    // the window the angle after it.
    w->swing += Trunc((6.0f - c) * 0.2f * w->speed * kDegrees);
    SetMotionFrame(n, w->swing);
    PlayerSetPosition(n, point.x, point.y, point.z);
    if (PlayerEntities[n]) PlayerEntities[n]->rot = {a.x, 0x8000 - a.y, a.z};
    const bool window = CeIronBarInWindow(w->release, w->swing, w->speed);
    if (window && e->index == 0) {
        const CeIronBarStage& row = Row();
        SePlayOwnedIfIdle(row.windowSound, row.soundOnEntity ? static_cast<const void*>(e) : task, 20);
    }
    // The button ends the swing in either case. Outside the window the player is just stopped and
    // the bar goes idle; inside it the idle state is overwritten by the throw, with flight frame
    // and stage back at 0. Fly does not run the cooldown down, so all 20 frames are still to come
    // at landing.
    if (ButtonAPressed[n]) {
        PlayerSetCommand(n, kCommandStop, 0);
        e->action = kCeBarIdle;
        e->index = kCooldown;
        if (window) {
            if (Row().vibrate) VibrationStart(n, 4, 15, 0);
            e->action = kCeBarThrown;
            e->counter = 0;
            PlayerSetCommand(n, kCommandPlayMotion, w->reversed ? 194 : 195);
            if (PlayerWorks[n]) PlayerWorks[n]->motion.frame = 0.0f;
            e->command = 0;
        }
    }
    return window;
}

// Whether the flight landed in this frame.
bool Fly(Task* task, CeIronBarWork* w) {
    EntityData* e = task->entity;
    const int n = w->player;
    if (MustLetGo(n)) {
        LetGo(task, w);
        CoolDown(e);
        return false;
    }
    // The level is taken above whatever is on top, and 15 at the least. When the camera refuses
    // it, -1 is put back so that the next frame tries again.
    if (w->cameraLevel == -1) {
        w->cameraLevel = std::max(CameraGetTopLevel(n) + 1, kFirstLevel);
        if (!CameraSetUserFunc(n, w->cameraLevel, CameraFunction)) w->cameraLevel = -1;
    }
    const std::int32_t t = e->counter;
    // Frames 0 to total each place the player; with total 60 he lands on the call where the
    // counter is 61. He leaves with the arc's velocity at that frame, so his motion carries on
    // without a jolt.
    if (t > w->total) {
        PlayerSetCommand(n, kCommandStop, 0);
        const qzVector v{w->velocity.x, w->velocity.y - w->g * static_cast<float>(t), w->velocity.z};
        PlayerSetVelocity(n, &v);
        if (PlayerWorks[n]) PlayerWorks[n]->noControlTimer = 2;
        e->action = kCeBarIdle;
        return true;
    }
    const float tf = static_cast<float>(t);
    // A flight of total 0 counts as finished at once, which avoids dividing by zero.
    const float f = w->total > 0 ? tf / static_cast<float>(w->total) : 1.0f;
    qzMatrix turn = Identity();
    qzMtxRotY(&turn, e->rot.y);
    // The offset along the bar is blended in over the flight: none at the start, half of it
    // midway, all of it at the end.
    const qzVector along{f * w->grabOffset, 0.0f, 0.0f};
    qzVector shift;
    qzVecTransform(&turn, &along, &shift);
    // The point is worked out afresh from the frame number rather than added up, so no rounding
    // error builds up along the arc.
    const qzVector point{e->pos.x + w->velocity.x * tf + shift.x,
                         e->pos.y + w->velocity.y * tf - 0.5f * w->g * tf * tf + shift.y,
                         e->pos.z + w->velocity.z * tf + shift.z};
    CeIronBarFlight[n] = {point, f};
    const bool spinning = e->command < 2;
    qzMatrix m = Identity();
    qzMtxTranslate(&m, point.x, point.y, point.z);
    qzMtxRotY(&m, w->heading + 0x4000);
    if (spinning) qzMtxRotZ(&m, 0x8000 - w->swing);
    qzVector at = point;
    if (spinning) {
        const qzVector body{0.0f, -5.0f, 0.0f};
        qzPointTransform(&m, &body, &at, 0);
    }
    const qzAngle3 a = AnglesOf(m);
    if (PlayerEntities[n]) PlayerEntities[n]->rot = {a.x, 0x8000 - a.y, a.z};
    if (spinning) {
        // Stage 0 brakes the spin towards 3.6 degrees a frame: from 10 it drops to 8.08. Stage 1
        // lets it climb again towards 36, but the goal stays 0.8 ahead, so it gains just 0.24 a
        // frame.
        const float goal = std::min(std::fabs(w->speed) + 0.8f, e->command == 1 ? 36.0f : 3.6f);
        w->speed += (goal - w->speed) * 0.3f;
        const std::int32_t step = Trunc((Row().spinByGoal ? goal : w->speed) * kDegrees);
        w->swing += w->reversed ? -step : step;
        ChaseMotionFrame(n, w->swing);
    }
    PlayerSetPosition(n, at.x, at.y, at.z);
    // Thirds of the flight: with total 60 the motion changes at frames 20 and 40. Testing stage 1
    // first keeps a short flight from passing through both changes in one frame.
    if (e->command == 1 && t >= 2 * (w->total / 3)) {
        PlayerSetCommand(n, kCommandPlayMotion, 198);
        e->command = 2;
    } else if (e->command == 0 && t >= w->total / 3) {
        e->command = 1;
        PlayerSetCommand(n, kCommandPlayMotion, w->reversed ? 196 : 197);
    }
    e->counter = static_cast<std::uint16_t>(t + 1);
    return false;
}

// The -1 makes a repeated call harmless; Exec calls this on nearly every frame without a flight.
void ReleaseCamera(CeIronBarWork* w) {
    if (w->cameraLevel != -1) CameraReleaseLevel(w->player, w->cameraLevel);
    w->cameraLevel = -1;
}

} // namespace

const CeIronBarStage* CeIronBarStageOf(int stage) {
    for (const CeIronBarStage& row : kStages)
        if (row.stage == stage) return &row;
    return nullptr;
}

// The arc peaks 20 plus 0.3 of the ground distance above the higher end. From height 100 to 50
// over a distance of 100 with g 0.1: apex 150, 31.6 frames up and 44.7 down, so total 76, rising
// 31, falling 44. The whole frames are cut separately and need not add up.
CeBarThrow CeIronBarThrow(const qzVector& start, const qzVector& target, float g) {
    CeBarThrow t{};
    const float dx = target.x - start.x, dz = target.z - start.z;
    t.apex = std::max(start.y, target.y) + 0.3f * std::sqrt(dx * dx + dz * dz) + 20.0f;
    if (g == 0.0f) return t; // no gravity: no arc to fly
    const float up = std::sqrt(std::max(0.0f, std::fabs(2.0f * (t.apex - start.y) / g)));
    const float down = std::sqrt(std::max(0.0f, std::fabs(2.0f * (t.apex - target.y) / g)));
    const float total = up + down;
    // Also turns away NaN and totals too large for the integer conversion; the result then has
    // zero velocity and zero frames.
    if (!(total > 0.0f) || !(total < 2147483647.0f)) return t;
    t.velocity = {dx / total, up * g, dz / total};
    t.rising = Trunc(up);
    t.falling = Trunc(down);
    t.total = Trunc(total);
    return t;
}

// The window is about a third of a turn, measured as the angle still to go to release and wrapped
// to 16 bits. Release 0x2000 and swing 0xC000 leave 0x6000: inside for a forward swing, outside
// for a reversed one.
bool CeIronBarInWindow(std::int32_t release, std::int32_t swing, float speed) {
    const std::int32_t d = (release - swing) & 0xFFFF;
    return speed >= 0.0f ? (d >= 0x5557 && d <= 0xAAAA) : (d >= 0x0001 && d <= 0x5554);
}

void CeIronBarEntry(Task* task) {
    const CeIronBarStage& row = Row();
    if (row.deleteWhenOver && StageOver) return;
    // Only the placed bar clips; the copy goes with it.
    const bool copy = row.secondPlayerCopy && task->entity->counter == 1;
    if (!copy && ClipObjectByPlacementRange(task)) return;
    // The end pieces come first and nothing is installed on the task until both they and the work
    // exist, so a failed attempt leaves no half-made bar behind.
    Task* ends = row.endPieces ? TaskCreateChild(kTaskEntity, EndPiecesExec, task) : nullptr;
    if (row.endPieces && !ends) return;
    auto* w = static_cast<CeIronBarWork*>(MemCallocTagged(1, sizeof(CeIronBarWork), kSource, __LINE__));
    if (!w) {
        if (ends) TaskDelete(ends); // the entry runs again next frame
        return;
    }
    task->work2 = w;
    task->display = CeIronBarDisplay;
    task->exec = CeIronBarExec;
    task->destructor = CeIronBarDestroy;
    EntityData* e = task->entity;
    e->action = kCeBarIdle;
    if (row.keepMasked) e->rot.z &= row.gripMask;
    // A negative length in the row means the placement gives it: 1 plus the low byte of rotation
    // x, so 0x14 makes 21.
    const float length = row.length < 0.0f ? 1.0f + static_cast<float>(e->rot.x & 0xFF) : row.length;
    // The cylinder stands up by default; a quarter turn about z lays it
    // along the bar (the bar's own x, along which the grab offset runs).
    const CollisionShape shape = {0,      kShapeOrientedCylinder, 0x70, 0, 0x800000, {0.0f, 0.0f, 0.0f},
                                  3.0f + static_cast<float>(e->rot.z & row.gripMask), length,
                                  3.0f,   0,                      0,    0, 0x4000};
    CollisionInit(task, &shape, 1, 4);
    CollisionCalcRadius(task);
    if (ends) {
        ends->entity->pos = e->pos;
        ends->entity->rot = {0, e->rot.y, 0};
        const CollisionShape stubs[2] = {
            {0, kShapeOrientedCylinder, 0x77, 0, 0x800000, {37.1f, 0.0f, 0.0f}, 10.0f, 7.2f, 0.0f, 0, 0, 0, 0x4000},
            {0, kShapeOrientedCylinder, 0x77, 0, 0x800000, {-37.1f, 0.0f, 0.0f}, 10.0f, 7.2f, 0.0f, 0, 0, 0, 0x4000},
        };
        CollisionInit(ends, stubs, 2, 4);
    }
    e->counter = 0;
    if (row.secondPlayerCopy && !copy && PlayerEntities[1]) {
        // The copy runs this entry as its exec, with the placement unturned.
        if (Task* twin = TaskCreateChild(kTaskEntity, CeIronBarEntry, task)) {
            twin->entity->pos = e->pos;
            twin->entity->rot = e->rot;
            twin->entity->scale = e->scale;
            twin->entity->counter = 1;
        }
    }
    w->swing = 0;
    // The first player's weight is the gravity for whoever is thrown. Without that player it is 0,
    // and CeIronBarThrow returns a throw of no frames.
    w->g = PlayerWorks[0] ? PlayerWorks[0]->physics.weight : 0.0f;
    // The placement's scale holds the landing point in world coordinates, not a size.
    const CeBarThrow t = CeIronBarThrow(e->pos, e->scale, w->g);
    w->velocity = t.velocity;
    w->rising = t.rising;
    w->falling = t.falling;
    w->total = t.total;
    w->release = CeAngleOf(std::atan2(t.velocity.y, t.velocity.x));
    w->heading = CeAngleOf(std::atan2(e->scale.x - e->pos.x, e->scale.z - e->pos.z));
    // The cast wraps the difference into a signed half turn. When the landing point lies more than
    // a quarter turn off the bar's front, the bar is turned round: heading 0x7000 against 0 turns
    // it to 0x8000, leaving -0x1000.
    const auto turn = static_cast<std::int16_t>(w->heading - e->rot.y);
    if (turn < -0x4000 || turn > 0x4000) e->rot.y += 0x8000;
    w->cameraLevel = -1;
    // -1 lets either player grab; otherwise the placed bar serves player 0 and the copy player 1.
    w->owner = row.secondPlayerCopy ? (copy ? 1 : 0) : -1;
    w->player = w->owner > 0 ? w->owner : 0;
    w->savedLight = -1;
    w->freezeMark = 0;
}

void CeIronBarExec(Task* task) {
    LightSlotSet(kWindowLight, &kWindowLightRecord);
    CeIronBarWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const CeIronBarStage& row = Row();
    bool window = false;
    // Only an idle bar is clipped, so leaving the range cannot take it away from a player who is
    // swinging or flying.
    if (e->action == kCeBarIdle && w->owner <= 0 && ClipObjectByPlacementRange(task)) return;
    if (row.deleteWhenOver && StageOver) {
        TaskDelete(task);
        return;
    }
    // Cleared between freezes, so a swing that outlives the freeze it began in stands still in the
    // next one.
    if (!StageFrozen) w->freezeMark = 0;
    // Frozen, a bar grabbed before the freeze stands still; one grabbed
    // during it goes on.
    const bool halted = row.freezeMark && StageFrozen && w->freezeMark == 0;
    // A halted bar runs neither Swing nor Fly, so their let-go checks are made here. The bar is
    // then idle with a full cooldown, and the branch below cannot grab again in this frame.
    if (halted && e->action != kCeBarIdle && MustLetGo(w->player)) LetGo(task, w);
    if (e->action == kCeBarIdle) {
        if (Task* toucher = Toucher(task, w)) Grab(task, w, toucher);
        else CoolDown(e);
    } else if (e->action == kCeBarSwinging && !halted) {
        window = Swing(task, w);
    }
    // Tested after Swing on purpose: a throw started there flies its frame 0 in the same frame.
    const bool landed = e->action == kCeBarThrown && !halted && Fly(task, w);
    // Where the row keeps the camera at landing it is held for that one frame; the next idle frame
    // releases it.
    if (e->action != kCeBarThrown && !(landed && row.landingKeepsCamera)) ReleaseCamera(w);
    const int n = w->player;
    if (window) {
        // The player's own slot is saved only on the way in. Saving it again while the window
        // light is on would store that light and lose the one to restore.
        if (LightSideSlot[n] != kWindowLight) {
            w->savedLight = LightSideSlot[n];
            LightSlotForPlayer(n, kWindowLight);
        }
    } else if (LightSideSlot[n] == kWindowLight) {
        LightSlotForPlayer(n, w->savedLight >= 0 ? w->savedLight : 0);
        w->savedLight = -1;
    }
    CollisionListAdd(task);
}

namespace {

// The frame, and its part spinning about the bar (one turn in about 171
// frames). Both are drawn at their own size: the height factor of rotation x
// is not applied to either.
void DrawFrame(const CeIronBarStage& row, const EntityData* e) {
    if (!row.frame || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(row.texlist))) qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (void* frame = DataLibGetSymbol(row.frame)) qzChunkModelDrawCached(frame);
    // Turns on top of the frame's matrix, so the part spins about the bar's own x. The product may
    // overflow: its low 16 bits, the angle, stay right.
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(FrameCounter * 384u));
    if (void* spinner = DataLibGetSymbol(row.spinner)) qzChunkModelDrawCached(spinner);
    qzMtxPop();
}

} // namespace

void CeIronBarDisplay(Task* task) {
    const CeIronBarWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    DrawFrame(Row(), e);
    if (!w || e->action != kCeBarSwinging || !CeIronBarInWindow(w->release, w->swing, w->speed)) return;
    // Unlike Row(), this has no fallback: a stage without a row of its own plays the bar but shows
    // no marker.
    const CeIronBarStage* row = CeIronBarStageOf(StageNumber);
    void* marker = row ? DataLibGetSymbol(row->marker) : nullptr;
    if (!marker) return;
    const std::int32_t d = (w->release - w->swing) & 0xFFFF;
    // How far the swing is into the window, from either direction: 1 as it opens, 21844 as it
    // closes. The colour therefore starts at the second value and fades to the first.
    const std::int32_t edge = w->speed < 0.0f ? d : 0xAAAB - d;
    const float t = 1.0f - static_cast<float>(edge) / 21845.0f;
    if (t < 0.0f) return;
    const std::uint32_t colour = ColorLerp(0x30804000u, 0x70FF0000u, t);
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y - 0x4000);
        // The turn above is half a turn away from the one Swing uses, so the offset changes sign
        // to reach the same place on the bar.
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -w->grabOffset);
        // Sets the marker at the upper end of the window's swing angles: a third of a turn short
        // of release going forward, release itself when reversed.
        qzMtxRotZOrTop(nullptr, w->speed >= 0.0f ? w->release - 0x5555 : w->release);
        if (row->markerChunk) DrawChunkModelMaterialColour(colour, static_cast<qzChunkModel*>(marker));
        else ModelDrawSortedFlag(static_cast<const qzModel*>(marker), colour);
        qzMtxPop();
    }
    qzFogSwitch(1);
}

void CeIronBarDestroy(Task* task) {
    CeIronBarWork* w = WorkOf(task);
    if (!w) return;
    // Without an entity the bar counts as idle, because LetGo writes to the entity.
    const int mode = task->entity ? task->entity->action : static_cast<int>(kCeBarIdle);
    // The player, camera and light are given back while the work still exists, since it holds the
    // player's number, the camera level and the saved slot.
    if (mode == kCeBarSwinging || mode == kCeBarThrown) LetGo(task, w);
    ReleaseCamera(w);
    if (LightSideSlot[w->player] == kWindowLight) LightSlotForPlayer(w->player, w->savedLight >= 0 ? w->savedLight : 0);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
