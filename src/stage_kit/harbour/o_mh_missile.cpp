// The harbour's launch rocket: the countdown, the grab of a hold, the ride
// up through the clouds and the throw toward the goal, or the launch without
// a rider; its sounds, shakes, exhaust, ripples, cameras and screen effects.
#include "src/stage_kit/harbour/o_mh_missile.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/number_sprite.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/hud.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/harbour/stg10_cloud.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/stage_kit/harbour/stg10_sea.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the rocket as a state machine kept in the entity's action, with the entity's counter as the
// clock, index as the rider and command as the hold he grabbed. Each frame StateStep moves the
// state on, and AfterStep then adds shakes, exhaust, cameras, turning and ripples from the state
// and counter it left behind. The displays only read these values. The work block holds what must
// be given back (camera level, voice, cloud task), and the destructor undoes whatever the state at
// that moment had set up.
constexpr const char* kSource = "o_mh_missile";

constexpr qzVector kLaunchTarget = {5335.0f, 2230.0f, -10216.0f};
constexpr qzVector kGantryTarget = {4532.44f, -224.776f, -10062.80f};
constexpr qzVector kCameraPivot = {4644.73f, -117.02f, -10132.08f};
constexpr int kShakeStart = 240;
constexpr std::uint32_t kSkyColour = 0xFF00265Eu;
constexpr int kJumpBit = 0x4;

enum : int { kVoiceNear = 1920, kVoiceCount = 1921, kVoiceGo = 1922 };

using platform::crt::Rand01;

// The shape's word carries the yaw of the hold, which HoldYaw reads back.
constexpr CollisionShape Sphere(qzVector c, std::uint32_t holdYaw) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.centre = c;
    s.a = 10.0f;
    s.word = holdYaw;
    return s;
}

struct ShakeTerm {
    int rate;
    float amplitude;
};
using ShakeTable = ShakeTerm[4];
constexpr ShakeTable kX1 = {{11261, 0.4f}, {2048, 0.19f}, {408, 0.3f}, {105, 0.2f}};
constexpr ShakeTable kY1 = {{11261, 0.3f}, {3728, 0.19f}, {485, 0.3f}, {137, 0.2f}};
constexpr ShakeTable kZ1 = {{4674, 0.31f}, {3728, 0.3f}, {306, 0.3f}, {121, 0.1f}};
// The same amplitudes at half the rates, for the slower tremble before the launch.
constexpr ShakeTable kX2 = {{5630, 0.4f}, {1024, 0.19f}, {204, 0.3f}, {52, 0.2f}};
constexpr ShakeTable kY2 = {{5630, 0.3f}, {1864, 0.19f}, {242, 0.3f}, {68, 0.2f}};
constexpr ShakeTable kZ2 = {{2337, 0.31f}, {1864, 0.3f}, {153, 0.3f}, {60, 0.1f}};

// A sum of sines, each advancing by its rate a frame. Rate 11261 repeats about every 6 frames and
// rate 105 about every 624, so the shake does not look regular; the kX1 amplitudes keep it within
// 1.09.
float Shake(int t, const ShakeTable& table) {
    float sum = 0.0f;
    for (const ShakeTerm& term : table) sum += qzSinAng(static_cast<std::int32_t>(term.rate * t)) * term.amplitude;
    return sum;
}

// The segment cameras' rows.
struct Segment {
    // A row covers a range of the player's height. In mode 0 the y of from and to is a world
    // height, in mode 1 it is relative to the player.
    float low, high;
    int mode;
    qzVector from, to;
};
// Neighbouring rows meet without a jump: at height 2000 the first ends at y 2050, and the second
// starts at 2000 + 50. New rows should keep this, since the first row that matches is used.
constexpr Segment kB1[] = {
    {-1200.0f, 2000.0f, 0, {30.0f, 2050.0f, 50.0f}, {20.0f, 2050.0f, 35.0f}},
    {2000.0f, 2450.0f, 1, {20.0f, 50.0f, 35.0f}, {10.0f, 15.0f, 15.0f}},
    {2450.0f, 3000.0f, 1, {10.0f, 15.0f, 15.0f}, {30.0f, -25.0f, 4.0f}},
    {3000.0f, 3300.0f, 1, {30.0f, -25.0f, 4.0f}, {30.0f, -300.0f, 10.0f}},
};
constexpr Segment kB2[] = {{3300.0f, 6000.0f, 0, {30.0f, 3000.0f, 10.0f}, {60.0f, 3000.0f, 25.0f}}};

int Rider(const Task* task) { return task->entity->index; }

// Shape 0 is the rocket's body, so hold n is shape 1 + n.
std::int32_t HoldYaw(const Task* task) { return static_cast<std::int32_t>(kMissileShapes[1 + task->entity->command].word); }

// The hold's centre in the world, lowered by 10.
qzVector HoldPoint(const Task* task) {
    qzVector p = MhLocalToWorld(task->entity, kMissileShapes[1 + task->entity->command].centre);
    p.y -= 10.0f;
    return p;
}

// Must follow the rocket's move in the same frame, or the rider would trail one step behind.
void HoldRider(Task* task) {
    const int n = Rider(task);
    const qzVector p = HoldPoint(task);
    PlayerSetPosition(n, p.x, p.y, p.z);
    if (EntityData* pe = PlayerEntities[n]) {
        // Hold 0 has yaw 0x4000, so on an unturned rocket the rider faces 0x4000; the mask keeps
        // the result within one turn.
        pe->rot.y = (0x8000 - HoldYaw(task) - task->entity->rot.y) & 0xFFFF;
        pe->rot.x = 0;
        pe->rot.z = 0;
    }
}

// Moves by the old speed and then raises it by 0.02, so a rise from 0 takes 250 frames to reach
// the limit of 5.
void Rise(Task* task, MhMissileWork* w) {
    task->entity->pos.y += w->riseSpeed;
    w->riseSpeed = std::min(w->riseSpeed + 0.02f, 5.0f);
}

// A handle of -1 means no voice, so calling this again does no harm.
void StopVoice(MhMissileWork* w) {
    if (w->voiceHandle >= 0) VoiceStop(w->voiceHandle);
    w->voiceHandle = -1;
}

void RocketSounds(Task* task, bool anyCounter) {
    SePlayTimed(11, task, 1, 0, 10);
    // While allowed, a frame has a 5 percent chance of playing one of sounds 7, 8 and 9. The flag
    // lifts the limit to the first 240 frames.
    if ((anyCounter || task->entity->counter < kShakeStart) && Rand01() < 0.05f)
        SePlay(7 + static_cast<int>(platform::crt::Rand() % 100) % 3);
}

void AddRipple(float scale, int speedBase, float speedSpread) {
    // The ripple count is shared with the sea, so at three nothing is added, whoever made them.
    if (SeaRippleCount >= 3) return;
    SeaRipple* r = RippleAdd();
    if (!r) return;
    r->x = (Rand01() - 0.5f) * 1000.0f;
    r->z = (Rand01() - 0.5f) * 1000.0f;
    r->scale = scale;
    r->speed = speedBase + static_cast<int>(Rand01() * speedSpread);
    r->life = 160 + static_cast<int>(Rand01() * 60.0f);
}

// The sky's colour over the whole 640 x 480 screen (scaled to the window),
// at the far end of the depth range so that the scene stays in front of it.
void SkyBehindScene() {
    const float w = ScreenWidth / 640.0f, h = ScreenHeight / 480.0f;
    // A window wider than 4:3 needs the quad to start left of 0: at 1920 x 1080, w is 3 and h is
    // 2.25, so left is about -107.
    const float left = -(w / h - 1.0f) * 320.0f, right = w * 640.0f, bottom = h * 480.0f;
    constexpr float kFar = 1.0f / 60000.0f;
    const qzScreenVertex quad[4] = {{left, 0.0f, kFar, kSkyColour},
                                    {right, 0.0f, kFar, kSkyColour},
                                    {left, bottom, kFar, kSkyColour},
                                    {right, bottom, kFar, kSkyColour}};
    qzFogSwitch(0);
    qzTexPolyListDrawEx(0, 4, quad);
    qzFogSwitch(1);
}

// Uses the entity's index, so it must run while that still names the player whose camera was
// taken. Level -1 marks the camera as free and makes a second call harmless.
void ReleaseCamera(Task* task, MhMissileWork* w) {
    if (w->cameraLevel >= 0) CameraReleaseLevel(Rider(task), w->cameraLevel);
    w->cameraLevel = -1;
}

// --- Cameras ---

Task* g_cameraRocket; // the rocket the cameras follow
// Keeps the last yaw, so the view stays steady after the rocket and its work are gone.
std::int32_t g_cameraYaw;

void OrbitCamera(CameraWork* camera, CameraLevel* level) {
    const int c = level->counter;
    camera->view.target = {kCameraPivot.x, kCameraPivot.y + 0.15f * static_cast<float>(c), kCameraPivot.z};
    const float dx = kGantryTarget.x - kCameraPivot.x, dz = kGantryTarget.z - kCameraPivot.z;
    // Swings from about 21 degrees on one side at count 0 to 21 on the other at 240; at 120 the
    // camera stands exactly at kGantryTarget. The target climbs 0.15 a count meanwhile.
    const std::int32_t a = (c - 120) * 32;
    const float s = qzSinAng(a), co = qzCosAng(a);
    camera->view.position = {kCameraPivot.x + dx * co + dz * s, kGantryTarget.y, kCameraPivot.z - dx * s + dz * co};
}

void SegmentCamera(CameraWork* camera, const Segment* rows, int count) {
    if (g_cameraRocket && g_cameraRocket->entity && MhMissileWorkOf(g_cameraRocket))
        g_cameraYaw = HoldYaw(g_cameraRocket) + g_cameraRocket->entity->rot.y;
    const int n = g_cameraRocket ? Rider(g_cameraRocket) : 0;
    qzVector r = PlayerEntities[n] ? PlayerEntities[n]->pos : qzVector{0.0f, 0.0f, 0.0f};
    if (PlayerEntities[n] && PlayerEntities[n]->colli && PlayerEntities[n]->colli->shapeCount > 0)
        CollisionShapeWorldCenter(PlayerEntities[n], &PlayerEntities[n]->colli->shapes[0], &r);
    r.y += 5.0f;
    // Outside all the ranges the first row is used, and f then leaves 0 to 1, so the offset is
    // extrapolated.
    const Segment* row = &rows[0];
    for (int i = 0; i < count; ++i)
        if (r.y >= rows[i].low && r.y <= rows[i].high) {
            row = &rows[i];
            break;
        }
    // At height 2225 in the row from 2000 to 2450, f is 0.5 and the y offset is 32.5, halfway
    // between 50 and 15.
    const float f = (r.y - row->low) / (row->high - row->low);
    qzVector o = {(1.0f - f) * row->from.x + f * row->to.x, (1.0f - f) * row->from.y + f * row->to.y,
                  (1.0f - f) * row->from.z + f * row->to.z};
    const float s = qzSinAng(g_cameraYaw), c = qzCosAng(g_cameraYaw);
    // The offset is turned by the rocket's yaw plus the hold's, so the camera keeps its side of
    // the rider as the rocket turns.
    const qzVector turned = {o.x * c + o.z * s, o.y, o.z * c - o.x * s};
    camera->view.position = {r.x + turned.x, (row->mode == 0 ? 0.0f : r.y) + turned.y, r.z + turned.z};
    camera->view.target = r;
}

void SegmentCameraB1(CameraWork* camera, CameraLevel*) { SegmentCamera(camera, kB1, 4); }
void SegmentCameraB2(CameraWork* camera, CameraLevel*) { SegmentCamera(camera, kB2, 1); }

void TakeCamera(Task* task, MhMissileWork* w, CameraFunc function) {
    const int c = Rider(task);
    // Takes the level above the current top. The level is stored only if that works, so AfterStep
    // tries again on later frames.
    const int level = CameraGetTopLevel(c) + 1;
    if (CameraLevel* l = CameraSetUserFunc(c, level, function)) {
        l->counter = 0;
        g_cameraRocket = task;
        CameraSetAdjust(c, level, 0);
        w->cameraLevel = level;
    }
}

// --- The state steps ---

void Grab(Task* task, MhMissileWork* w, int player, int shape) {
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(player);
    // Shape 1 is hold 0. Set before the score, which depends on the hold.
    e->command = static_cast<std::uint8_t>(shape - 1);
    w->riseSpeed = 0.0f;
    if (const int score = MhMissileGrabScore(e->command, e->counter)) DispTechniqueScore(score);
    // Whatever the player carries is dropped before he is put on the hold.
    if (PlayerEntities[player] && (PlayerEntities[player]->flags & kEntityCarrying)) {
        PlayerDropHeldObject(player, PlayerEntities[player]);
        PlayerSetCommand(player, 15, 0);
    }
    PlayerSetCommand(player, 9, 190);
    e->action = kMissileHeld;
    // The countdown display freezes at this value, while the entity's counter runs on.
    w->grabCount = e->counter;
    w->heldFrames = 0;
    StopVoice(w);
    VoicePlayNormal(kVoiceGo);
}

// The player whose task touched one of the holds this frame, or -1.
int GrabbingPlayer(const Task* task, int* shape) {
    const CollisionInfo* info = task->entity->colli;
    // Touching shape 0, the body, is not a grab, so only own shapes above 0 count.
    if (!info || info->lastOwnShape <= 0 || !info->lastOther) return -1;
    for (int n = 0; n < 2; ++n)
        if (PlayerTasks[n] && info->lastOther->owner == PlayerTasks[n]) {
            *shape = info->lastOwnShape;
            return n;
        }
    return -1;
}

// True when the frame ends here.
bool StateStep(Task* task, MhMissileWork* w) {
    // Returning true skips AfterStep. The two paths that finish the flight list the collision
    // themselves, since AfterStep would have done it.
    EntityData* e = task->entity;
    switch (e->action) {
    case kMissileWait:
        if (const int p = PlayerWithinRadius(&e->pos, e->scale.x + 100.0f)) {
            e->action = kMissileCountdown;
            e->counter = 0;
            // PlayerWithinRadius gives the player's number from 1, with 0 for nobody.
            e->index = static_cast<std::uint8_t>(p - 1);
            w->voiceHandle = VoicePlayNormal(kVoiceNear);
        }
        break;
    case kMissileCountdown: {
        int shape = 0;
        // Checked before the count moves on, so a grab on the last frame still beats the launch.
        if (const int p = GrabbingPlayer(task, &shape); p >= 0) {
            Grab(task, w, p, shape);
            break;
        }
        // Reached once, because the counter rises on each frame spent in this state.
        if (e->counter == 240) {
            StopVoice(w);
            w->voiceHandle = VoicePlayNormal(kVoiceCount);
        }
        ++e->counter;
        if (e->counter > kMissileCountdownFrames) {
            StopVoice(w);
            VoicePlayNormal(kVoiceGo);
            e->action = kMissileAlone;
            e->counter = 0;
            w->riseSpeed = 0.0f;
        }
        break;
    }
    case kMissileHeld:
        ++e->counter;
        if (e->counter % 30 == 0 && Rand01() < 0.1f) AddRipple(150.0f, 640, 768.0f);
        HoldRider(task);
        // AfterStep raises heldFrames, starting in the frame of the grab, so the ride begins 31
        // frames later. The counter restarts there, and the later thresholds of 38 and 240 count
        // from it.
        if (w->heldFrames > 30) {
            BgmFadeOut();
            e->action = kMissileRiding;
            PlayerSetCommand(Rider(task), 15, 0);
            PlayerSetCommand(Rider(task), 9, 190);
            e->counter = 0;
            w->riseSpeed = 0.0f;
        }
        break;
    case kMissileRiding: {
        Rise(task, w);
        HoldRider(task);
        RocketSounds(task, false);
        const qzVector hold = HoldPoint(task);
        const int n = Rider(task);
        const bool jump = GamePads[n].held & kJumpBit;
        // The rider is let go at the release height, or earlier above the jump height if the jump
        // button is held.
        if (hold.y > kMissileReleaseY || (jump && hold.y > kMissileJumpReleaseY)) {
            qzVector v = {kLaunchTarget.x - hold.x, 0.0f, kLaunchTarget.z - hold.z};
            const float h = std::sqrt(v.x * v.x + v.z * v.z);
            // Horizontally 1.8 toward the target, with the rocket's own speed upward, then split
            // into a unit direction and a speed. A rise of 2.4 gives a speed of 3, with 0.6 across
            // and 0.8 up.
            if (h > 0.0f) v.x *= 1.8f / h, v.z *= 1.8f / h;
            v.y = w->riseSpeed;
            const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (speed > 0.0f) v.x /= speed, v.y /= speed, v.z /= speed;
            PlayerSetCommand(n, 15, 0);
            PlayerLaunchToward(n, &v, speed);
            // Gives up the ride's camera so that AfterStep can take the one for the thrown state.
            // The counter is not reset, so its tests past 240 still hold.
            ReleaseCamera(task, w);
            e->action = kMissileThrown;
        } else {
            ++e->counter;
        }
        break;
    }
    case kMissileAlone:
        Rise(task, w);
        if (e->counter > 600) {
            e->action = kMissileFinished;
            e->counter = 0;
            CollisionListAdd(task);
            return true;
        }
        RocketSounds(task, true);
        // Two seconds into a launch without a rider at 60 frames a second, the nearest player
        // loses a try, unless a miss is already running or he is marked as missed.
        if (e->counter == 120) {
            const int n = NearestPlayer(&e->pos);
            const bool missRunning = KillZoneTask && KillZoneTask->firstChild;
            if (n >= 0 && !missRunning && PlayerWorks[n] && !(PlayerWorks[n]->powerUpFlags & kPowerMissed))
                PlayerMissed(n);
        }
        ++e->counter;
        break;
    case kMissileThrown: {
        Rise(task, w);
        const qzVector hold = HoldPoint(task);
        // The sound comes from halfway between the hold and the rocket's origin.
        const float at[3] = {(hold.x + e->pos.x) * 0.5f, (hold.y + e->pos.y) * 0.5f, (hold.z + e->pos.z) * 0.5f};
        SePlayTimedAt(11, task, at, 1, 35, 10);
        if (hold.y > kMissileEndY) {
            e->action = kMissileFinished;
            e->counter = 0;
            CollisionListAdd(task);
            return true;
        }
        ++e->counter;
        break;
    }
    case kMissileFinished:
        // The music changes on the first finished frame; the task then lingers until the counter
        // passes 31.
        if (e->counter == 0) {
            BgmStop();
            MusicSetVolume(0);
            BgmSetName("m_harb2.adx");
            BgmPlay();
        }
        ++e->counter;
        if (e->counter > 31) TaskSetDeleted(task);
        return true;
    default: break;
    }
    return false;
}

void Exhaust(Task* task, MhMissileWork* w) {
    const EntityData* e = task->entity;
    const bool early = e->counter < kShakeStart;
    // Three puffs a frame in the first 240 frames, one afterwards.
    for (int k = early ? 3 : 1; k > 0; --k) {
        const std::int32_t a = static_cast<std::int32_t>(Rand01() * 65536.0f);
        const float s = qzSinAng(a), c = qzCosAng(a);
        const qzVector base = {e->pos.x + 20.0f * s, e->pos.y + 50.0f, e->pos.z + 20.0f * c};
        // Down at 25 to 75 a frame, eased by up to 3 as the rocket gains speed.
        const qzVector v = {5.0f * s + (Rand01() - 0.5f) * 10.0f, (Rand01() - 0.5f) * 50.0f - 50.0f + 0.6f * w->riseSpeed,
                            5.0f * c + (Rand01() - 0.5f) * 10.0f};
        const float ground = std::max(w->startY + 40.0f, -138.0f);
        const float size = 65.0f + Rand01() * 60.0f;
        // The early, tinted exhaust is the same particle with its colour set.
        if (ParticleRecord* p = EffSpawnRocketThrustB(&base, &v, size, ground); p && early) p->colour = 0xA0FFFFFFu;
        const std::int32_t b = static_cast<std::int32_t>(Rand01() * 65536.0f);
        const qzVector dust = {e->pos.x + 60.0f * qzSinAng(b), e->pos.y + 30.0f, e->pos.z + 60.0f * qzCosAng(b)};
        const qzVector dv = {v.x, v.y * 0.7f, v.z};
        EffSpawnDustRise(&dust, &dv, 65.0f + Rand01() * 60.0f);
    }
}

void AfterStep(Task* task, MhMissileWork* w) {
    EntityData* e = task->entity;
    const int state = e->action;
    const int counter = e->counter;
    const int rider = Rider(task);
    if (state == kMissileRiding || state == kMissileAlone) {
        // In the first 240 frames the shake runs at twice the rate and three times the size. At
        // count 100 the tables are read at 200.
        const int t = counter < kShakeStart ? counter * 2 : counter;
        const float k = counter < kShakeStart ? 3.0f : 1.0f;
        const qzVector shake = {Shake(t, kX1) * k, Shake(t, kY1) * k, Shake(t, kZ1) * k};
        CameraShakeOffsetSet(rider, &shake);
        if (counter % 25 == 0 && PlayerEntities[0] && CameraViews[0]) {
            const qzVector d = {PlayerEntities[0]->pos.x - CameraViews[0]->position.x,
                                PlayerEntities[0]->pos.y - CameraViews[0]->position.y,
                                PlayerEntities[0]->pos.z - CameraViews[0]->position.z};
            // The rumble is 5 at a distance of 80 or less, 2 at 330, and none from 580.
            const float f = std::clamp((std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - 80.0f) / 500.0f, 0.0f, 1.0f);
            const float g = (1.0f - f) * 5.0f;
            if (g > 0.0f && PlayerEntities[0]->pos.y < CameraViews[0]->position.y + 100.0f)
                VibrationStart(0, static_cast<int>(g), 15 + static_cast<int>(Rand01() * 5.0f), 1);
        }
    }
    if (state == kMissileCountdown || state == kMissileHeld) {
        const qzVector shake = {Shake(counter, kX2), Shake(counter, kY2), Shake(counter, kZ2)};
        CameraShakeOffsetSet(rider, &shake);
        SePlayTimed(10, task, 1, 0, 10);
        if (counter % 18 == 0) VibrationStart(0, 1, 20 + static_cast<int>(Rand01() * 5.0f), 1);
    }
    if (state == kMissileHeld || state == kMissileRiding) ++w->heldFrames;
    const bool flying = state == kMissileRiding || state == kMissileAlone || state == kMissileThrown;
    if (flying) Exhaust(task, w);
    // An exact match, so the gantry breaks once as the count passes 38.
    if (flying && counter == 38) {
        if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("mh_gantry_pieces"))) {
            qzVector v = {kGantryTarget.x - e->pos.x, 0.0f, kGantryTarget.z - e->pos.z};
            const float h = std::sqrt(v.x * v.x + v.z * v.z);
            if (h > 0.0f) v.x *= 3.2f / h, v.z *= 3.2f / h;
            v.y = 0.35f;
            EfCrash3DBreakObject(e->rot.y, &e->pos, parts, 45, 0.0f, 1.3f, -330.0f, &v,
                                 state == kMissileAlone ? 0x9800u : 0x9810u, 45.0f);
        }
    }
    if ((state == kMissileRiding || state == kMissileThrown) && counter > kShakeStart) {
        // The cloud task gets the address of this work's field, which is why the destructor
        // deletes it before freeing the work.
        if (!w->cloudTask) CloudStart(&e->pos, &w->cloudTask);
        qzFogColorAverage(kSkyColour, kSkyColour, kSkyColour);
        if (w->cameraLevel < 0)
            TakeCamera(task, w, state == kMissileRiding ? SegmentCameraB1 : SegmentCameraB2);
        // With the hold's yaw taken off, the rocket's yaw plus the hold's ends up at the bearing
        // of the launch target.
        const std::int32_t desired =
            static_cast<std::int32_t>(std::atan2(kLaunchTarget.x - e->pos.x, kLaunchTarget.z - e->pos.z) * 10430.38f) -
            HoldYaw(task);
        const std::int32_t d = static_cast<std::int16_t>(static_cast<std::uint16_t>((desired - e->rot.y) & 0xFFFF));
        // At most 18 units a frame, about a tenth of a degree, the shorter way round.
        e->rot.y += std::clamp(d, -18, 18);
    }
    if (flying && counter < kShakeStart && w->cameraLevel < 0) TakeCamera(task, w, OrbitCamera);
    // Count 240 itself belongs to neither camera test: the orbit needs less and the ride needs
    // more, so the release falls between them.
    if (flying && counter == kShakeStart) ReleaseCamera(task, w);
    if ((counter > 255 || Rand01() < 0.1f) && SeaRippleCount < 3 && FrameCounter % 50 == 0)
        AddRipple(800.0f, 512, 512.0f);
    // Not listed while carrying or after throwing the rider, so the rocket cannot collide with him
    // in flight.
    if (state != kMissileRiding && state != kMissileThrown) CollisionListAdd(task);
}

} // namespace

// The order matters: shape 0 is the body and shapes 1 and 2 are the holds, as Grab, HoldYaw and
// GrabbingPlayer expect.
const CollisionShape kMissileShapes[3] = {
    [] {
        CollisionShape s{};
        s.kind = kShapeCapsule;
        s.centre = {0.0f, 460.0f, 0.0f};
        s.a = 75.0f, s.b = 385.0f;
        return s;
    }(),
    Sphere({0.0f, 321.0f, -88.25f}, 0x4000),
    Sphere({88.25f, 616.75f, 0.0f}, 0),
};

MhMissileWork* MhMissileWorkOf(const Task* task) { return static_cast<MhMissileWork*>(task->work2); }

// Hold 1, the higher one, always earns 1500. For the other, earlier is better: count 539 gives
// 800, 540 gives 400, and from 780 on the result is 0 and Grab shows no score.
int MhMissileGrabScore(int hold, int counter) {
    if (hold == 1) return 1500;
    if (counter < 540) return 800;
    if (counter < 660) return 400;
    if (counter < 780) return 200;
    return 0;
}

bool MhMissileGantryGone() {
    const Task* m = Stage10MissileSlot;
    if (!m || !m->entity) return false;
    const int state = m->entity->action;
    // The count is above 44 only after the break at 38, so the pieces are already out when this
    // turns true.
    return (state == kMissileRiding || state == kMissileAlone) && m->entity->counter > 44;
}

int MhMissileWhiteAlpha(int counter) {
    // Count 120 gives 127, and from 240 on the white is solid.
    return std::clamp(static_cast<int>(static_cast<float>(counter) / 240.0f * 255.0f), 0, 255);
}

void MhMissileCountdownDigits(int remaining, int* seconds, int* hundredths) {
    // 125 frames give 2 seconds and 8 hundredths; a remainder of 59 gives 98, so the hundredths
    // stay within two digits.
    remaining = std::clamp(remaining, 0, kMissileCountdownFrames);
    *seconds = remaining / 60;
    *hundredths = static_cast<int>(static_cast<float>(remaining % 60) * 1.6666666f);
}

void ObjectMhMissile(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<MhMissileWork*>(MemCallocTagged(1, sizeof(MhMissileWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    task->exec = MhMissileExec;
    task->display = MhMissileDisplay;
    task->displayLast = MhMissileDisplay2D;
    task->destructor = MhMissileDestructor;
    CollisionInit(task, kMissileShapes, 3, 4);
    // Only a rocket that finds the slot empty takes it, so the first one stays the stage's rocket.
    if (!Stage10MissileSlot) Stage10MissileSlot = task;
    w->startY = task->entity->pos.y;
    // The block comes zeroed, but 0 could be a real level or handle, so both need -1 as their
    // empty mark.
    w->cameraLevel = -1;
    w->voiceHandle = -1;
}

void MhMissileExec(Task* task) {
    MhMissileWork* w = MhMissileWorkOf(task);
    // The range check applies only while waiting; once the countdown has begun, the rocket runs on
    // however far the players go.
    if (task->entity->action == kMissileWait && ClipObjectByPlacementRange(task)) return;
    if (StageEnded) return;
    if (StateStep(task, w)) return;
    AfterStep(task, w);
}

void MhMissileDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool flying = (e->action == kMissileRiding || e->action == kMissileAlone || e->action == kMissileThrown) &&
                        e->counter > kShakeStart;
    const qzObject* o = MhTemplate(flying ? "object_mh_missile_fly" : "object_mh_missile");
    // Drawn before the rocket and even if its model is missing.
    if (flying) SkyBehindScene();
    if (!o || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage10ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDraw(o);
    if (flying) {
        // The exhaust's mesh scrolls with the frame number.
        if (const qzObject* exhaust = MhTemplate("object_mh_missile_exhaust")) {
            auto* mesh = static_cast<qzChunkModel*>(exhaust->model.get());
            const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol("mh_missile_exhaust_anim"));
            if (mesh && anim) MeshFrameAnimApply(mesh, static_cast<int>(FrameCounter), anim);
            qzObjectDraw(exhaust);
        }
    }
    qzMtxPop();
}

void MhMissileDisplay2D(Task* task) {
    const EntityData* e = task->entity;
    const MhMissileWork* w = MhMissileWorkOf(task);
    if (e->action == kMissileAlone) {
        ScreenFillColour(static_cast<std::uint32_t>(MhMissileWhiteAlpha(e->counter)) << 24 | 0xFFFFFFu);
        return;
    }
    // During the ride the frozen time blinks, 15 frames on and 15 off, until 180 held frames.
    const bool shown = e->action == kMissileCountdown || e->action == kMissileHeld ||
                       (e->action == kMissileRiding && w->heldFrames < 180 && w->heldFrames % 30 < 15);
    if (!shown || !DrawNumberSpriteHook) return;
    int seconds = 0, hundredths = 0;
    MhMissileCountdownDigits(kMissileCountdownFrames - (e->action == kMissileCountdown ? e->counter : w->grabCount),
                           &seconds, &hundredths);
    static float x = 300.0f;
    if (ScreenHeight > 0 && ScreenWidth / ScreenHeight < 1.6f) x = 219.0f;
    qzFogSwitch(0);
    NumberSprite s{};
    s.flags = 0x11 | 0x40;
    s.layout = 0x80;
    s.limit = 99;
    s.scale = 0.7f;
    s.colour = 0xFFFF1010u;
    s.y = 50.0f;
    s.x = x;
    s.value = static_cast<std::uint32_t>(seconds);
    DrawNumberSpriteHook(&s);
    s.flags = 0x21;
    s.x = x + 32.0f;
    s.value = 0;
    DrawNumberSpriteHook(&s);
    s.flags = 0x11 | 0x40;
    s.x = x + 64.0f;
    s.value = static_cast<std::uint32_t>(hundredths);
    DrawNumberSpriteHook(&s);
    qzFogSwitch(1);
}

void MhMissileDestructor(Task* task) {
    MhMissileWork* w = MhMissileWorkOf(task);
    const EntityData* e = task->entity;
    const int state = e->action;
    if (w) {
        ReleaseCamera(task, w);
        // Fog and shake are reset only for the states that could have changed them; index names
        // the rider in these.
        if (state >= kMissileCountdown && state <= kMissileThrown) {
            qzFogColorAverage(0xFF000000u, 0xFF000000u, 0xFF000000u);
            // The rider's camera stops shaking: no offset and no shake running.
            const qzVector zero = {0.0f, 0.0f, 0.0f};
            CameraShakeOffsetSet(Rider(task), &zero);
            CameraShakeStart(Rider(task), 0, 0, 0.0f);
        }
        // A player still on the rocket is given command 15 through his entity, since nothing else
        // would free him once the rocket is gone.
        if (state == kMissileHeld || state == kMissileRiding) {
            if (EntityData* pe = PlayerEntities[Rider(task)]; pe && PlayerWorks[Rider(task)]) {
                pe->flags |= kEntityCommandPending;
                pe->command = 15;
                PlayerWorks[Rider(task)]->commandParam = 0;
            }
        }
        if (w->cloudTask) TaskDelete(w->cloudTask);
        MemFreeTagged(w, kSource, __LINE__);
        task->work2 = nullptr;
    }
    if (g_cameraRocket == task) g_cameraRocket = nullptr;
    if (Stage10MissileSlot == task) Stage10MissileSlot = nullptr;
    SeaRippleCount = 0;
    // With two players the music is left alone.
    if (TwoPlayerMode) return;
    // A rocket removed in flight, or just as it finished, starts the stage's first tune again;
    // otherwise only the name is set and nothing is started here.
    if (state == kMissileRiding || state == kMissileThrown || (state == kMissileFinished && e->counter <= 1)) {
        BgmFadeIn(0);
        BgmSetName("m_harb1.adx");
        BgmPlay();
    } else {
        BgmSetName("m_harb1.adx");
    }
}
