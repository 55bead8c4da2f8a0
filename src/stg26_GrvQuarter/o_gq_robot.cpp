// Stage 26's patrol robots "ObjectRobotExec": two flying robots half a lap
// apart on one closed route. Each sweeps a searchlight cone; a player caught
// in it is chased (the cone swells sevenfold), and a touch of the body or 150
// frames of chase raise the alarm, which calls the eyes around player 1 and
// ends, with a cooldown, when the last eye is gone. A hidden player 1 is not
// seen; a robot that comes too close behind the other halts.
#include "src/stg26_GrvQuarter/o_gq_robot.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/stg26_GrvQuarter/stg26.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/land.h"

// Flies the two robots and turns what they touch into states. ObjectRobotExec refreshes
// visibility, applies a pending state, runs that state's frame, then rebuilds the matrix that the
// particles and both displays use, and lists the cone for collision; the states read the outcome
// on the next call. A child task carries the body's sphere, so a touch of the body can be told
// from one of the cone. The robots meet through RobotSlots, for their spacing, and RobotAlarmWord,
// which halts the other one on patrol. Stage26RobotsStart must read the route before it creates
// them.
const RobotRoute* RobotRouteCurrent = nullptr;
ObjectRobotWork* RobotSlots[2];
qzVector RobotPositions[2];
std::int32_t RobotAlarmWord;

namespace {

constexpr const char* kSource = "o_gq_robot";
constexpr int kSeHum = 0x0002;
constexpr int kSeChase = 0x0004;
constexpr int kSeAlarm = 0x0005;
constexpr float kSwell = 7.0f;
constexpr float kBeamDrop = 9.9187f;
constexpr qzMatrix kIdentity = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};

ObjectRobotWork* WorkOf(Task* task) { return static_cast<ObjectRobotWork*>(task->work4); }

// Two of these make the cone: the centres lie at z -35 and -85, 50 apart, with sizes 30 and 50, so
// the zone widens away from the robot.
CollisionShape ConeShape(float z, float a) {
    CollisionShape s{};
    s.kind = kShapeOrientedCylinder;
    s.contact = 0x70;
    s.damage = 0x0C;
    s.flags = 0x2200;
    s.centre = {0.0f, -9.92f, z};
    s.a = a;
    s.b = 25.0f;
    s.angX = 0x4000;
    return s;
}

CollisionShape BodyShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2200;
    s.centre = {0.0f, -10.0f, 0.0f};
    s.a = 20.0f;
    return s;
}

// Play runs: not paused, the stage not cleared, no event holding the players.
bool PlayRuns() { return PadInputLive && StageOver != 1 && EventHoldMask == 0 && !EventPlaying; }
bool StageLost() { return StageEnded != 0; }
bool ObjectsHalted() { return TimeStopMask != 0; }

// Wraps an index of either sign: -1 gives the last loop point. RobotRouteCurrent must be set, as
// it is not tested here.
const float* RoutePoint(int i) { return (*RobotRouteCurrent)[((i % kRobotLoopPoints) + kRobotLoopPoints) % kRobotLoopPoints]; }

float SegmentLength(int i) {
    const float* p = RoutePoint(i);
    const float* q = RoutePoint(i + 1);
    const float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void SegmentAngles(int i, std::int32_t* pitch, std::int32_t* yaw) {
    const float* p = RoutePoint(i);
    const float* q = RoutePoint(i + 1);
    DirToAngles(pitch, q[0] - p[0], q[1] - p[1], q[2] - p[2], yaw);
}

float DistanceToPlayer(const EntityData* e) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return 1.0e9f;
    const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool TooClose(const ObjectRobotWork* w) {
    const ObjectRobotWork* other = RobotSlots[w->index ^ 1];
    // A lone robot keeps its way.
    if (!other) return false;
    return ObjectRobotTooClose(w->point, other->point);
}

// The chase's cone is seven times the size: multiplied on entry, divided back.
void Swell(Task* task, bool grow) {
    CollisionInfo* c = task->entity->colli;
    if (!c) return;
    for (int i = 0; i < c->shapeCount && i < 2; ++i) {
        CollisionShape& s = c->shapes[i];
        s.a = grow ? s.a * kSwell : s.a / kSwell;
        s.b = grow ? s.b * kSwell : s.b / kSwell;
    }
    CollisionCalcRadius(task);
}

void Hum(Task* task) {
    if (StageLost()) return;
    SePlayTimedAt(kSeHum, reinterpret_cast<const char*>(task) + 2, &task->entity->pos.x, 1, 50, 15);
}

// Needs the cone to have been listed on the last call and no cooldown. The cone is tested before
// the body, so a player touching both starts a chase, not an alarm. The touched flag is cleared
// once it has been acted on.
void Detect(Task* task, ObjectRobotWork* w) {
    if (w->cooldown != 0 || w->registered != 1) return;
    if (CollisionHitByPlayerTask(task) && !PlayerHidden()) {
        task->entity->colli->flags &= static_cast<std::uint16_t>(~kColliTouched);
        w->nextState = kRobotChase;
        return;
    }
    Task* body = task->firstChild;
    if (body && CollisionHitByPlayerTask(body) && !PlayerHidden()) {
        body->entity->colli->flags &= static_cast<std::uint16_t>(~kColliTouched);
        w->nextState = kRobotAlarm;
    }
}

// A damped spring pulls the roll towards 24 times the turn. For a turn of 100 from rest the aim is
// 2400: the speed becomes 7 and the roll 7, then the speed 13 and the roll 20, as fractions are
// cut off.
void Bank(EntityData* e, ObjectRobotWork* w, int turn) {
    const int r = e->rot.z;
    w->rollSpeed = static_cast<std::int32_t>(static_cast<float>(w->rollSpeed) +
                                             0.003f * static_cast<float>(static_cast<int>(24.0f * static_cast<float>(turn)) - r) -
                                             0.04f * static_cast<float>(w->rollSpeed));
    e->rot.z += w->rollSpeed;
}

void Walk(Task* task, ObjectRobotWork* w, float s) {
    if (!RobotRouteCurrent) return;
    RobotPathWalk(&w->point, &w->fraction, s, &task->entity->pos, &w->targetPitch, &w->targetYaw);
}

// Faces player 1 from the robot's lamp and banks back to level.
void FacePlayer(Task* task, ObjectRobotWork* w) {
    EntityData* e = task->entity;
    if (const EntityData* p = PlayerEntities[0]) {
        // Aims from the player to the lamp, so that the -z side, which carries the cone, faces a
        // point 5 above the player's position.
        DirToAngles(&w->targetPitch, e->pos.x - p->pos.x, (e->pos.y - kBeamDrop) - (p->pos.y + 5.0f),
                    e->pos.z - p->pos.z, &w->targetYaw);
        e->rot.x = AngleLerp(w->targetPitch, e->rot.x, 0.1f, 1.0f);
        e->rot.y = AngleLerp(w->targetYaw, e->rot.y, 0.1f, 1.0f);
    }
    Bank(e, w, 0);
}

// --- States ---

void HaltFrame(Task* task, ObjectRobotWork* w) {
    // The robot stays put until play runs, the spacing is restored, no alarm is up and time is not
    // stopped.
    if (!PlayRuns() || TooClose(w)) return;
    Detect(task, w);
    Hum(task);
    if (RobotAlarmWord == 0 && !ObjectsHalted()) w->nextState = kRobotPatrol;
}

// Walks the route towards lower points. The yaw is kept from before the easing so that this
// frame's turn feeds the bank; the 16-bit cast lets a turn across zero stay small, 0xFFF0 to
// 0x0010 giving 32.
void PatrolFrame(Task* task, ObjectRobotWork* w) {
    EntityData* e = task->entity;
    const std::int32_t yaw = e->rot.y;
    Walk(task, w, -kRobotStepLength);
    e->rot.x = AngleLerp(w->targetPitch, e->rot.x, 0.05f, 1.0f);
    e->rot.y = AngleLerp(w->targetYaw, e->rot.y, 0.025f, 1.0f);
    Bank(e, w, static_cast<std::int16_t>(e->rot.y - yaw));
    // The cooldown runs down in patrol alone, so time spent halted does not shorten it.
    if (w->cooldown > 0) --w->cooldown;
    if (RobotAlarmWord == 0 && StageOver == 0 && !ObjectsHalted() && !TooClose(w)) {
        Detect(task, w);
        Hum(task);
    } else {
        w->nextState = kRobotHalted;
    }
}

void ChaseStart(Task* task, ObjectRobotWork*) { Swell(task, true); }

void ChaseFrame(Task* task, ObjectRobotWork* w) {
    EntityData* e = task->entity;
    if (DistanceToPlayer(e) > kRobotNearDistance) {
        const EntityData* p = PlayerEntities[0];
        Walk(task, w, p && RobotPlayerAhead(w, p->pos.x, p->pos.z) ? kRobotStepLength : -kRobotStepLength);
    }
    FacePlayer(task, w);
    if (StageLost()) {
        w->nextState = kRobotHalted;
        return;
    }
    bool restored = false;
    // A cone that was not listed could not report a touch, so a missing touch ends the chase only
    // when registered is 1.
    if ((w->registered == 1 && !CollisionHitByPlayer(task)) || PlayerHidden()) {
        Swell(task, false);
        w->nextState = kRobotPatrol;
        restored = true;
    }
    // The alarm replaces a patrol chosen just above. restored then stops the cone from being
    // divided by seven twice.
    if (w->frames == kRobotChaseFrames) {
        w->nextState = kRobotAlarm;
        if (!restored) Swell(task, false);
    }
    SePlayTimedOnTask(task, kSeChase, 22, 15);
}

// Finds the free slots first, as the number of eyes depends on them. The live count is zeroed
// before the eyes are made, since each raises it. With no free slot it stays 0, and AlarmFrame,
// run in the same call, ends the alarm at once.
void AlarmStart(Task* task, ObjectRobotWork*) {
    EyeCandidatesFind();
    RobotAlarmWord = 1;
    EyeLiveCount = 0;
    const void* owner = reinterpret_cast<const char*>(task) + 1;
    SePlay(kSeAlarm, owner, 0, 0);
    SeSetVolumeOwned(owner, -1, 25);
    // Taken before the loop because each creation shortens the list: testing the shrinking count
    // instead, 3 candidates would yield 2 eyes.
    const int eyes = EyeCandidateCount < 4 ? EyeCandidateCount : 4;
    for (int i = 0; i < eyes; ++i) ObjectEyeCreate(i);
}

void AlarmFrame(Task* task, ObjectRobotWork* w) {
    if (DistanceToPlayer(task->entity) > kRobotNearDistance) Walk(task, w, -kRobotStepLength);
    FacePlayer(task, w);
    if (EyeLiveCount == 0) {
        w->nextState = kRobotPatrol;
        RobotAlarmWord = 0;
        // Until this has run down Detect ignores touches, and the cone is drawn green.
        w->cooldown = kRobotCooldownFrames;
    }
}

struct StateRow {
    void (*start)(Task*, ObjectRobotWork*);
    void (*frame)(Task*, ObjectRobotWork*);
};
constexpr StateRow kStates[4] = {
    {nullptr, HaltFrame}, {nullptr, PatrolFrame}, {ChaseStart, ChaseFrame}, {AlarmStart, AlarmFrame}};

// Yaw, then pitch, then roll; the lamp's drawing undoes the last two in reverse, so a change of
// order here must be matched there.
void MatrixUpdate(const EntityData* e, ObjectRobotWork* w) {
    w->matrix = kIdentity;
    qzMtxTranslate(&w->matrix, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&w->matrix, e->rot.y);
    if (e->rot.x) qzMtxRotX(&w->matrix, e->rot.x);
    if (e->rot.z) qzMtxRotZ(&w->matrix, e->rot.z);
}

// Puts the newest at the front. A full list loses its last, oldest entry: with capacity 8 and 8
// held, 7 move up and the count stays 8.
void AddParticle(RobotGlow* list, std::int32_t* count, int capacity, const qzVector& position, float size) {
    const int n = *count < capacity ? *count : capacity - 1;
    std::memmove(list + 1, list, sizeof(RobotGlow) * static_cast<std::size_t>(n));
    list[0] = {position, size, 0};
    *count = n + 1;
}

void AgeParticles(RobotGlow* list, std::int32_t* count, int life) {
    int kept = 0;
    for (int i = 0; i < *count; ++i) {
        RobotGlow g = list[i];
        if (++g.age >= life) continue;
        list[kept++] = g;
    }
    *count = kept;
}

void Particles(ObjectRobotWork* w) {
    // Emits on odd frames while the robot is visible; the matrix must already be this frame's.
    if (!(FrameCounter & 1) || !w->visible) return;
    if (w->ready)
        AddParticle(w->glows, &w->glowCount, kRobotGlowMax, qzMtxApply(w->matrix, {0.0f, -9.9187f, -19.4185f}, true),
                    1.0f);
    for (const float x : {4.7461f, -4.7461f}) {
        const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        AddParticle(w->exhaust, &w->exhaustCount, kRobotExhaustMax, qzMtxApply(w->matrix, {x, -6.1f, 11.4836f}, true),
                    0.9f + r * 0.2f);
    }
}

constexpr std::uint32_t kSeen[][4] = {
    {0x2u, 0x2u, 0x4000000u, 0x8000000u},
    {0x4u, 0x4u, 0x20000000u, 0x10000000u},
    {0x8u, 0x8u, 0x8000000u, 0x20000000u},
    {0x200000u, 0x200000u, 0x2000000u, 0x1000000u},
    {0x1000000u, 0x1000000u, 0x200000u, 0x4000000u},
    {0x2000000u, 0x2000000u, 0x10000000u, 0x200000u},
    {0x4000000u, 0x4000000u, 0x1000000u, 0x2u},
    {0x8000000u, 0x8000000u, 0x2u, 0x8u},
    {0x10000000u, 0x10000000u, 0x4u, 0x2000000u},
    {0x20000000u, 0x20000000u, 0x8u, 0x4u},
    {0x40000000u, 0x8u, 0x8u, 0x8u},
};

} // namespace

// Compares whole words, not bits: a camera word with several zones set matches no row and gives
// false.
bool RobotZoneSeen(std::uint32_t camera, std::uint32_t robot) {
    for (const auto& row : kSeen)
        if (row[0] == camera) return row[1] == robot || row[2] == robot || row[3] == robot;
    return false;
}

// Patrol walks towards lower points, so c - o, wrapped, is how far c trails o. With n = 300, a gap
// of 150 is fine and 148 is too close, while the robot in front gets 152 and goes on.
bool ObjectRobotTooClose(int c, int o) {
    constexpr int n = kRobotRoutePoints;
    return (c + n - o) % n < n / 2 - 1;
}

// Moves s along the closed route and writes back position, angles, point and fraction; returns 1
// if it crossed the loop's end. From halfway along a segment of 10, s = -8 leaves d at -3; a
// previous segment of 12 brings it to 9, so the robot stands there at fraction 0.75.
int RobotPathWalk(std::int32_t* point, float* fraction, float s, qzVector* position, std::int32_t* pitch,
                  std::int32_t* yaw) {
    int i = ((*point % kRobotLoopPoints) + kRobotLoopPoints) % kRobotLoopPoints;
    float length = SegmentLength(i);
    float d = *fraction * length + s;
    int wrapped = 0;
    // The guard caps the walk at one lap, so a route of zero-length segments cannot loop for ever.
    for (int guard = 0; d < 0.0f && guard < kRobotLoopPoints; ++guard) {
        if (--i < 0) {
            i = kRobotLoopPoints - 1;
            wrapped = 1;
        }
        length = SegmentLength(i);
        d += length;
    }
    for (int guard = 0; d >= length && length > 0.0f && guard < kRobotLoopPoints; ++guard) {
        d -= length;
        if (++i >= kRobotLoopPoints) {
            i = 0;
            wrapped = 1;
        }
        length = SegmentLength(i);
    }
    const float f = length > 0.0f ? d / length : 0.0f;
    const float* p = RoutePoint(i);
    const float* q = RoutePoint(i + 1);
    *position = {p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f, p[2] + (q[2] - p[2]) * f};
    std::int32_t p0 = 0, y0 = 0, p1 = 0, y1 = 0;
    // The angles are blended from this segment's towards the next one's by f, so the heading does
    // not jump when the robot passes a point.
    SegmentAngles(i, &p0, &y0);
    SegmentAngles(i + 1, &p1, &y1);
    *pitch = AngleLerp(p1, p0, f, 1.0f - f);
    *yaw = AngleLerp(y1, y0, f, 1.0f - f);
    *point = i;
    *fraction = f;
    return wrapped;
}

// Projects the player onto the current segment in x and z. With a segment of 10 along x and the
// player 6 along it, e / l is 60 / 100, so a robot at fraction 0.4 finds the player ahead. The
// test of l comes before the division.
bool RobotPlayerAhead(const ObjectRobotWork* w, float x, float z) {
    if (!RobotRouteCurrent) return false;
    const float* p = RoutePoint(w->point);
    const float* q = RoutePoint(w->point + 1);
    const float dx = q[0] - p[0], dz = q[2] - p[2];
    const float e = (x - p[0]) * dx + (z - p[2]) * dz;
    const float l = dx * dx + dz * dz;
    return e > 0.0f && l > 0.0f && w->fraction < e / l;
}

int ObjectRobotVisible(Task* task) {
    const EntityData* e = task->entity;
    if (DistanceToPlayer(e) > 600.0f) return 0;
    return RobotZoneSeen(LandViewMask[0], Stage26ZoneOfPoint(e->pos.x, e->pos.y, e->pos.z)) ? 1 : 0;
}

void ObjectRobotCreate(int index) {
    if (index < 0 || index > 1) return;
    if (!RobotRouteCurrent) return;
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, ObjectRobotExec, "ObjectRobotExec");
    if (!task) return;
    Task* body = TaskCreateChild(kTaskEntity, ObjectRobotBodyExec, task);
    auto* w = static_cast<ObjectRobotWork*>(MemCallocTagged(1, sizeof(ObjectRobotWork), kSource, __LINE__));
    if (!body || !w) {
        // work4 and the destructor are not set yet, so the work has to be freed here.
        if (w) MemFreeTagged(w, kSource, __LINE__);
        TaskDelete(task);
        return;
    }
    task->work4 = w;
    w->index = index;
    RobotSlots[index] = w;
    task->display = ObjectRobotDisplay;
    task->displaySorted = ObjectRobotDisplayLight;
    task->destructor = ObjectRobotDestroy;
    const CollisionShape cone[2] = {ConeShape(-35.0f, 30.0f), ConeShape(-85.0f, 50.0f)};
    CollisionInit(task, cone, 2, 4);
    const CollisionShape bodyShape = BodyShape();
    CollisionInit(body, &bodyShape, 1, 4);
    // One region record, zeroed: a sphere of radius 22.5 about the robot.
    std::int32_t region[10] = {};
    region[0] = 1;
    const float size[3] = {22.5f, 0.0f, 506.25f};
    std::memcpy(&region[7], size, sizeof size);
    w->state = kRobotPatrol;
    w->nextState = -1;
    // The start point: robot 0 at 120, robot 1 at 270.
    w->point = static_cast<int>(kRobotRoutePoints * 0.5f * static_cast<float>(index) + 120.0f) % kRobotRoutePoints;
    w->fraction = 0.0f;
    // A step of 0 turns the start point into a position and angles; the camera region below copies
    // that position, so this has to come first.
    RobotPathWalk(&w->point, &w->fraction, 0.0f, &task->entity->pos, &w->targetPitch, &w->targetYaw);
    std::memcpy(&region[1], &task->entity->pos, sizeof(qzVector));
    w->region = CameraCollisionAdd(region);
    w->visible = ObjectRobotVisible(task);
    MatrixUpdate(task->entity, w);
    body->entity->pos = task->entity->pos;
}

void ObjectRobotExec(Task* task) {
    ObjectRobotWork* w = WorkOf(task);
    EntityData* e = task->entity;
    w->visible = ObjectRobotVisible(task);
    if (w->nextState != -1) {
        w->state = w->nextState;
        w->nextState = -1;
        w->frames = 0;
        if (kStates[w->state].start) kStates[w->state].start(task, w);
    }
    kStates[w->state].frame(task, w);
    ++w->frames;
    w->ready = w->cooldown == 0 ? 1 : 0;
    MatrixUpdate(e, w);
    Particles(w);
    if (PlayRuns()) {
        // The next call's Detect and ChaseFrame rely on a touch, or the lack of one, only when
        // this is 1.
        w->registered = (w->visible && CollisionListAdd(task)) ? 1 : 0;
        if (w->region) w->region->centre = e->pos;
    } else {
        w->nextState = kRobotHalted;
    }
    // Runs after Particles, so a new particle leaves this call at age 1; it is dropped on reaching
    // 8 or 24.
    AgeParticles(w->glows, &w->glowCount, 8);
    AgeParticles(w->exhaust, &w->exhaustCount, 24);
    RobotPositions[w->index] = e->pos;
}

// Follows the parent's place and angles and lists the body on each call, whether or not the robot
// is visible.
void ObjectRobotBodyExec(Task* task) {
    if (Task* parent = task->parent; parent && parent->entity) {
        task->entity->rot = parent->entity->rot;
        task->entity->pos = parent->entity->pos;
    }
    CollisionListAdd(task);
}

void ObjectRobotDestroy(Task* task) {
    ObjectRobotWork* w = WorkOf(task);
    if (!w) return;
    if (w->region) w->region->mode = 0;
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}

// --- Drawing ---

void ObjectRobotDisplay(Task* task) {
    ObjectRobotWork* w = WorkOf(task);
    if (!w || !w->visible) return;
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("stg26_robot"));
    if (!tree || !qzMtxPushCopy(&w->matrix)) return;
    qzMtxRotYOrTop(nullptr, 0x8000);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("stg26_robot_tex"))) qzTexListSetCurrent(list);
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    qzObjectDraw(tree);
    qzControlFlags = flags;
    qzMtxPop();
}

void RobotConeDraw(qzChunkModel* cone, bool ready) {
    if (!cone) return;
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    // The glow mode: its flags replace the materials' colour by the constant
    // one (alpha first), so the cone shows red or green whatever its data.
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    // Red at full with green and blue at 0.3 while ready; during cooldown red and green change
    // places.
    ConstantColor[0] = 1.0f;
    ConstantColor[1] = ready ? 1.0f : 0.3f;
    ConstantColor[2] = ready ? 0.3f : 1.0f;
    ConstantColor[3] = 0.3f;
    qzChunkModelDrawCached(cone);
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
    qzControlFlags = flags;
}

// Returns a copy of the vertex list whose points are tilted by -pitch and -roll with their own
// height left out, then raised by that height. The copy lives in one shared buffer, so it has to
// be drawn before the next call. Null means an unexpected format, too many vertices or no memory,
// and the caller then draws the model as it is.
std::uint32_t* RobotLampLevel(const std::uint32_t* chunk, std::int32_t pitch, std::int32_t roll) {
    constexpr std::uint32_t kPositionOnly = 34;
    constexpr int kWords = 2 + kRobotLampVerticesMax * 3 + 1;
    if (!chunk || (chunk[0] & 0xFF) != kPositionOnly) return nullptr;
    const int size = static_cast<int>(chunk[0] >> 16);
    const int count = static_cast<int>(chunk[1] >> 16);
    if (count > kRobotLampVerticesMax || size < count * 3 + 1) return nullptr;
    // In the low arena: the model's vertex list is a 32-bit pointer.
    static std::uint32_t* scratch = nullptr;
    if (!scratch) scratch = static_cast<std::uint32_t*>(platform::LowCalloc(kWords, sizeof(std::uint32_t)));
    if (!scratch) return nullptr;
    qzMatrix r{};
    r.m[0] = r.m[5] = r.m[10] = 1.0f;
    qzMtxRotX(&r, -pitch);
    qzMtxRotZ(&r, -roll);
    scratch[0] = chunk[0];
    scratch[1] = chunk[1];
    for (int i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, chunk + 2 + i * 3, sizeof p);
        const qzVector flat = {p[0], 0.0f, p[2]};
        qzVector out{};
        qzVecTransform(&r, &flat, &out);
        out.y += p[1];
        std::memcpy(scratch + 2 + i * 3, &out, sizeof p);
    }
    scratch[2 + count * 3] = 0xFFu;
    return scratch;
}

void ObjectRobotDisplayLight(Task* task) {
    ObjectRobotWork* w = WorkOf(task);
    if (!w || !w->visible) return;
    const EntityData* e = task->entity;
    if (auto* cone = static_cast<qzChunkModel*>(DataLibGetSymbol("stg26_robot_cone")); cone && qzMtxPushCopy(&w->matrix)) {
        qzMtxRotYOrTop(nullptr, 0x8000);
        RobotConeDraw(cone, w->ready != 0);
        qzMtxPop();
    }
    if (auto* lamp = static_cast<qzChunkModel*>(DataLibGetSymbol("stg26_robot_lamp")); lamp && qzMtxPushCopy(&w->matrix)) {
        // Undoes roll, then pitch, the reverse of MatrixUpdate, which leaves position and yaw.
        if (e->rot.z) qzMtxRotZOrTop(nullptr, -e->rot.z);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, -e->rot.x);
        qzMtxRotYOrTop(nullptr, 0x8000);
        qzMtxTranslateOrTop(nullptr, 0.0f, -14.0f, 0.0f);
        qzMtxScale(1.0f, 1.2f, 1.0f);
        // The lamp model is shared by both robots, so its radius and vertex list are changed for
        // this draw and put back. The radius grows with the 1.2 stretch.
        const float radius = lamp->radius;
        lamp->radius = radius * 1.2f;
        std::uint32_t* own = lamp->vlist.get();
        if (std::uint32_t* level = RobotLampLevel(own, e->rot.x, e->rot.z)) {
            // A copy that changes every frame: drawn without the strip cache.
            lamp->vlist = level;
            qzChunkModelDrawClipped(lamp);
            lamp->vlist = own;
        } else {
            qzChunkModelDrawCached(lamp);
        }
        lamp->radius = radius;
        qzMtxPop();
    }
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("stg26_robot_glow"))) qzTexListSetCurrent(list);
    BillboardStateSet(1);
    for (int i = 0; i < w->glowCount; ++i) {
        const RobotGlow& g = w->glows[i];
        // An angle of 8192 is an eighth of a turn, so v falls from 1 at age 0 to 0 at age 8,
        // slowly at first: age 4 gives 0.74 and c = 106.
        const float v = (qzCosAng(static_cast<std::int32_t>(static_cast<float>(g.age) * 0.125f * 8192.0f)) - 0.7071f) / 0.2929f;
        const auto c = static_cast<std::uint32_t>(static_cast<int>(v * 192.0f * 0.75f) & 0xFF);
        BillboardListDraw(&g.position, 1, 2.5f, v * 5.0f, v * 5.0f, c * 0x01010101u);
    }
    for (int i = 0; i < w->exhaustCount; ++i) {
        const RobotGlow& g = w->exhaust[i];
        // The same curve is spread over 30 frames though the life is 24, so at age 23 v is still
        // about 0.4 and the puff ends before it has faded out.
        const float v = (qzCosAng(static_cast<std::int32_t>(static_cast<float>(g.age) / 30.0f * 8192.0f)) - 0.7071f) / 0.2929f;
        const auto a = static_cast<std::uint32_t>(static_cast<int>(v * 255.0f * 0.75f) & 0xFF);
        const float size = g.size * 5.5f * v;
        BillboardListDraw(&g.position, 1, 0.0f, size, size, (a << 24) | 0xFFFFFFu);
    }
    FogOnFlag = fog;
    qzFogApply();
}

// --- The stage's start ---

// The route is read afresh for each stage: the data library may have moved.
void Stage26RobotsStart() {
    // Without the symbol both creations return at once and the stage has no robots.
    RobotRouteCurrent = static_cast<const RobotRoute*>(DataLibGetSymbol("stg26_robot_route"));
    ObjectRobotCreate(0);
    ObjectRobotCreate(1);
    EyeCandidateCount = 0;
    RobotAlarmWord = 0;
}
