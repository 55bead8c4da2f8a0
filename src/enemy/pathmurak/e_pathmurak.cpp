// The path-following creature: creation from the placement, the wait at the
// trigger sphere, the path flight with its bob, tilt and facing, hovering or
// flying on at the end, the eye lasers inside the fire stretch, the knock-back
// of its body, death and drawing.
#include "src/enemy/pathmurak/e_pathmurak.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/path/e_path_point.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// Flies a creature along a path from its placement, firing a pair of lasers and throwing off
// players who touch its body. EnemyPathMurak steps it by state: Create and PathMurakPathSetup
// unpack the placement, PathMurakWait watches the trigger sphere, and PathMurakMove or
// PathMurakHover sets position and tilt before PathMurakFace picks the yaw. CheckDamage then runs
// ahead of Shoot, so a creature that died does not fire. The distance flown in w->auxV1.x drives
// both the position and the fire stretch. The model and textures are those of the murak enemy,
// shared with it.
const PathRecord* PathMurakPaths[kPathMurakPaths];
EnemyMotionEntry PathMurakMotionTable[1] = {{nullptr, kEnemyPlayLoop, 0, 1.0f, 0.2f}};
// Cached by PathMurakFloatingModel; null means it must be looked up again.
const qzObject* PathMurakModel;

namespace {

constexpr const char* kSource = "enemy/murak/e_pathmurak";

// Holds the records that PathMurakPaths points to once they are loaded.
PathRecord g_loaded[kPathMurakPaths];

CollisionShape Sphere(std::uint8_t damage, std::uint32_t flags, qzVector centre, float r) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = damage;
    s.flags = flags;
    s.centre = centre;
    s.a = r;
    return s;
}
// The order matters: CheckDamage asks for hits on shape 1, the large body sphere, to throw a
// player off. Shape 0 is the small sphere above it.
const CollisionShape kShapes[2] = {Sphere(0x21, 0x80400, {-2.0f, 25.0f, 0.0f}, 5.0f),
                                   Sphere(0x2D, 0x400, {-5.0f, 13.0f, 0.0f}, 13.0f)};

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
bool TimeStopped() { return TimeStopMask != 0; }
float Fraction(float v) { return std::fmod(v, 1.0f); }
// Radians to angle units, 0x10000 to a turn, cut toward zero: pi / 2 gives 0x4000.
std::int32_t Angle(double radians) { return static_cast<std::int32_t>(radians * 10430.38); }

float LengthTo(const PathRecord* path, int n) {
    float length = 0.0f;
    if (!path || !PathGetLengthTo(path, n, &length)) return 0.0f;
    return length;
}

// Returns -1 with both slots empty, and callers must test for it before indexing PlayerEntities. A
// tie goes to player 0.
int NearestPlayer(EntityData* e) {
    if (!PlayerEntities[0] && !PlayerEntities[1]) return -1;
    return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0;
}

// Falls back to the entity's position when the player has no collision shapes.
qzVector BodyCentre(const EntityData* p) {
    qzVector at = p->pos;
    if (p->colli && p->colli->shapes && p->colli->shapeCount > 0) CollisionShapeWorldCenter(p, &p->colli->shapes[0], &at);
    return at;
}

// Clears the placement's bits only; the creature lives on and starts its flight. The task itself
// ends through ObjectRetire.
void Retire(Task* task) {
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
}

// The laser flight from a muzzle at the nearest player: pitch within
// ±0x1800, heading within ±0x800 of the facing.
qzVector LaserAt(EntityData* e, const qzVector& from, float speed) {
    const int n = NearestPlayer(e);
    // These defaults stand when there is no player: the laser goes level along the facing.
    int pitch = 0;
    int heading = e->rot.y;
    if (n >= 0) {
        const qzVector aim = BodyCentre(PlayerEntities[n]);
        const double dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The guard avoids dividing by zero when the muzzle sits exactly on the target; the pitch
        // then stays 0.
        if (d > 0.0) pitch = Angle(std::asin(dy / d));
        if (pitch > 0x1800) pitch = 0x1800;
        if (pitch < -0x1800) pitch = -0x1800;
        const int toward = Angle(std::atan2(dx, dz)) - 0x4000;
        // The turn away from the facing is clamped, not the heading. Facing 0x1000 with the player
        // toward 0x0400, the turn of -0xC00 becomes -0x800 and the heading 0x0800.
        int turn = AngleDiff(toward, e->rot.y);
        if (turn > 0x800) turn = 0x800;
        if (turn < -0x800) turn = -0x800;
        heading = e->rot.y + turn;
    }
    const float level = qzCosAng(pitch) * speed;
    // Level speed and climb are shares of one speed, so the flight keeps its length at any pitch.
    // Yaw 0 is +X and 0x4000 is -Z, hence the minus.
    return {level * qzCosAng(heading), qzSinAng(pitch) * speed, -level * qzSinAng(heading)};
}

// True when the creature died this frame. A player touching the body (shape
// 1) is thrown off every frame.
bool CheckDamage(Task* task, EntityData* e, EnemyWork* w) {
    if (CollisionHitRecord* hit = CollisionHitByPlayerShape(task, 1)) {
        const int n = TaskGetPlayerNumber(hit->other);
        // The number is negative when the other side is not a player's task.
        if (n >= 0 && PlayerEntities[n]) {
            const EntityData* p = PlayerEntities[n];
            // Heading from the player toward the creature, so the -2.5 along it below drives the
            // player away.
            const int heading = Angle(std::atan2(e->pos.x - p->pos.x, e->pos.z - p->pos.z)) - 0x4000;
            const qzVector speed = {-2.5f, 1.0f, 0.0f};
            PlayerLaunchWithSpeed(n, &speed, 0, heading, 0, 0);
        }
    }
    // The body flies apart as one piece of the floating creature's model.
    const qzObject* pieces[2] = {PathMurakFloatingModel(), nullptr};
    const EnemyDeathKind kind = {pieces, MurakTexSlot.list, kPathMurakScore, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    e->action = kPathMurakDying;
    // A captured creature also becomes a ball for its catcher, made from the same model at 0.09 of
    // its size.
    if ((w->flags & kEnemyCaptured) && !TimeStopped()) {
        const qzVector scale = {0.09f, 0.09f, 0.09f};
        const qzVector offset = {0.0f, -18.0f, 0.0f};
        EnemyBallCreate(w->catcher, PathMurakFloatingModel(), MurakTexSlot.list, &scale, &offset);
    }
    return true;
}

void Shoot(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    ++e->counter;
    // While hovering the stretch is ignored. Flying on leaves the distance where the path ended,
    // so the answer it had there stays.
    if (e->action != kPathMurakHover && !(w->accel.x <= w->auxV1.x && w->auxV1.x <= w->accel.y)) return;
    // The timer reaches 0 on one frame and the shot follows on the next, so a gap of 10 would mean
    // a shot every 11 frames. It runs down only where shooting is allowed.
    if (w->timer <= 0) {
        PathMurakFire(task, e, w);
        w->timer = kPathMurakShotGap;
    } else {
        --w->timer;
    }
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInit(task);
    if (!w) return;
    auto* record = static_cast<PathMurakRecord*>(MemCallocTagged(1, sizeof(PathMurakRecord), kSource, __LINE__));
    if (!record) {
        task->exec = TaskDelete;
        return;
    }
    task->work4 = record;
    PathMurakPathsLoad();
    MurakModelsLoad();
    // Rotation x and z must be read before PathMurakPathSetup, which sets both to 0.
    const int laserSpeed = e->rot.x & 0xF;
    const int rz = e->rot.z & 0xFFFF;
    PathMurakPathSetup(e, w, record, PathMurakPaths);
    // Needs record->path, so it comes after the setup. The high and low bytes of rotation z are
    // the first and last path point of the fire stretch: 0x0208 is from point 2 to point 8.
    w->accel.x = LengthTo(record->path, rz >> 8);
    w->accel.y = LengthTo(record->path, rz & 0xFF);
    if (!CollisionInit(task, kShapes, 2, 3)) {
        task->exec = TaskDelete;
        return;
    }
    // Handed to EnemyLaserFire with each laser.
    w->param = 32;
    // The laser speed, 0 to 15 units a frame, is kept in the command byte for PathMurakFire.
    e->command = static_cast<std::uint8_t>(laserSpeed);
    e->action = kPathMurakWait;
    w->motion.table = PathMurakMotionTable;
    w->motion.object = const_cast<qzObject*>(PathMurakFloatingModel());
    w->motion.request = w->motion.current = 0;
    EnemyLaserTexLoad();
    EnemyMotionUpdate(&w->motion);
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    task->display = PathMurakDisplay;
    task->destructor = EnemyDestructor;
    MurakTexLoad();
}

} // namespace

// May be called for each new creature: entries already set are skipped, and those that failed to
// load stay null and are tried again.
void PathMurakPathsLoad() {
    for (int i = 0; i < kPathMurakPaths; ++i) {
        if (PathMurakPaths[i]) continue;
        char name[40];
        std::snprintf(name, sizeof name, "e_pathmurak_route_%d", i);
        if (EnemyFlightPathLoad(name, &g_loaded[i])) PathMurakPaths[i] = &g_loaded[i];
    }
    EnemyMotionsLoad(PathMurakMotionTable, 1, "motion_e_pathmurak_");
}

// Loads the murak models on first need. The result can still be null if the library lacks the
// model, so drawing tests it.
const qzObject* PathMurakFloatingModel() {
    if (!PathMurakModel) {
        if (!MurakModels.models[kMurakModelFloating]) MurakModelsLoad();
        PathMurakModel = MurakModels.models[kMurakModelFloating];
    }
    return PathMurakModel;
}

// Unpacks the placement into the work area. The paths are passed in, so the table must be filled
// before the call.
void PathMurakPathSetup(EntityData* e, EnemyWork* w, PathMurakRecord* record, const PathRecord* const* paths) {
    const int rx = e->rot.x & 0xFFFF;
    // The top four bits choose the path, with 0 for a number beyond the table; bits 4 to 11 become
    // the index flags. So 0x2010 is path 2 with index 0x01.
    int path = rx >> 12;
    if (path >= kPathMurakPaths) path = 0;
    w->auxB0 = static_cast<std::uint8_t>(path);
    e->index = static_cast<std::uint8_t>(rx >> 4);
    record->path = paths[path];
    // Scale is the trigger sphere's offset, with extra values in the fractions. A y of 2.25 starts
    // the flight at path point 25.
    const int start = static_cast<int>(std::fabs(Fraction(e->scale.y) * 100.0f));
    w->auxV1.x = LengthTo(record->path, start);
    // Trigger radius of at least 10: an x of 30.25 or -30.25 gives 100 + 10 = 110.
    w->auxV1.y = std::fabs(Fraction(e->scale.x) * 400.0f) + 10.0f;
    // Path speed per frame, below 10: a z of 1.25 gives 2.5.
    w->auxV1.z = std::fabs(Fraction(e->scale.z) * 10.0f);
    w->homeOffset = e->scale;
    // The path's own facing without its low byte, 0x1234 becoming 0x1200. It stays fixed while
    // rot.y follows the player.
    w->auxI1 = e->rot.y & ~0xFF;
    w->turnStep = 0x400;
    w->home = e->pos;
    w->prevPos = e->pos;
    e->rot.x = e->rot.z = 0;
}

// Returns true on the frame a player comes within the radius, so that the caller can take the
// first path step at once.
bool PathMurakWait(Task* task, EntityData* e, EnemyWork* w) {
    const qzVector c = {w->home.x + w->homeOffset.x, w->home.y + w->homeOffset.y, w->home.z + w->homeOffset.z};
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const float dx = p->pos.x - c.x, dy = p->pos.y - c.y, dz = p->pos.z - c.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < w->auxV1.y) {
            e->action = kPathMurakFly;
            Retire(task);
            return true;
        }
    }
    return false;
}

// Must run after rot.x and rot.z are set for the frame, since the yaw is worked out inside that
// tilt. With no player it faces along the last velocity.
void PathMurakFace(EntityData* e, EnemyWork* w) {
    qzVector v = w->velocity;
    const int n = NearestPlayer(e);
    if (n >= 0) {
        const qzVector& p = PlayerEntities[n]->pos;
        v = {p.x - e->pos.x, p.y - e->pos.y, p.z - e->pos.z};
    }
    // Into the tilted frame: undo the turn about Z, then the one about X.
    qzMatrix m;
    // The draw order is Z, X, Y, so the direction is turned back by Z first and X second. What
    // remains is the yaw alone, with +X as 0 and -Z as 0x4000.
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotX(&m, -e->rot.x);
    qzMtxRotZ(&m, -e->rot.z);
    v = qzMtxApply(m, v, false);
    e->rot.y = -Angle(std::atan2(v.z, v.x));
}

void PathMurakMove(EntityData* e, EnemyWork* w, const PathRecord* path) {
    if (TimeStopped()) return;
    // Continues in a straight line with the last velocity, including whatever rise or fall the bob
    // had at that moment.
    if (e->action == kPathMurakFlyOn) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        return;
    }
    float step = w->auxV1.z;
    if ((e->index & kPathMurakHoverAtEnd) && path && path->length - w->auxV1.x <= 50.0f) {
        step = (path->length - w->auxV1.x) * w->auxV1.z * 0.2f;
        // Without this floor the steps would shrink toward nothing and the end might not be
        // reached.
        if (step < 0.3f) step = 0.3f;
    }
    w->auxV1.x += step;
    int segment = 0;
    PathSample sample{};
    sample.distance = w->auxV1.x;
    // The end comes when the segment reaches count - 2: with 10 points, at segment 8. A missing
    // path counts as ended.
    if (!path || !PathFindSegment(path, w->auxV1.x, &segment) || segment >= path->count - 2 ||
        !PathGetPosition(path, &sample)) {
        e->action = (e->index & kPathMurakHoverAtEnd) ? kPathMurakHover : kPathMurakFlyOn;
        // The last velocity is used once more, so the creature does not stand still on the frame
        // it changes state.
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        return;
    }
    qzVector p = sample.position;
    // Mirrored in the path's own x before the turn, so the result follows the path's facing.
    if (e->index & kPathMurakMirror) p.x = -p.x;
    const float c = qzCosAng(w->auxI1), s = qzSinAng(w->auxI1);
    e->pos = {w->home.x + p.x * c + p.z * s, w->home.y + p.y, w->home.z - p.x * s + p.z * c};
    // The bob is laid over a position taken fresh from the path, so it does not add up. It swings
    // 3 units either way over 64 frames of 0x400 each.
    e->pos.y += 3.0f * qzSinAng(w->auxI3);
    w->auxI3 += 0x400;
    w->velocity = {e->pos.x - w->prevPos.x, e->pos.y - w->prevPos.y, e->pos.z - w->prevPos.z};
    if (w->auxB0 == kPathMurakLevelPath) {
        e->rot.x = e->rot.z = 0;
    } else {
        // The path's up direction, turned by the path facing like the position above.
        const qzVector up0 = PathUpFromAngles(sample.a, sample.b);
        const qzVector up = {up0.x * c + up0.z * s, up0.y, -up0.x * s + up0.z * c};
        // Tilts that carry local up onto this vector: its z is the sine of rot.x, and its x and y
        // give rot.z. An up of (0.5, 0.866, 0) gives rot.x 0 and rot.z about -0x1555, 30 degrees.
        // The clamp keeps rounding from pushing asin outside its range.
        e->rot.x = Angle(std::asin(std::fmax(-1.0f, std::fmin(1.0f, up.z))));
        e->rot.z = -Angle(std::atan2(up.x, up.y));
    }
    PathMurakFace(e, w);
}

void PathMurakHover(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    // Here the bob is added to the position itself, and its steps cancel out over a full turn of
    // auxI3. The phase carries on from the flight, so the motion does not jump.
    e->pos.y += 0.2f * qzCosAng(w->auxI3);
    w->auxI3 += 0x400;
    // Levels each tilt by 0x100 a frame and ends on exactly 0. The 16-bit read makes 0xF000 count
    // as -0x1000, so it levels the short way.
    for (std::int32_t* r : {&e->rot.x, &e->rot.z}) {
        const std::int32_t v = static_cast<std::int16_t>(*r);
        *r = v > 0x100 ? v - 0x100 : v < -0x100 ? v + 0x100 : 0;
    }
    PathMurakFace(e, w);
}

void PathMurakFire(Task* task, EntityData* e, EnemyWork* w) {
    const float speed = static_cast<float>(e->command);
    // One laser from each eye. Each is aimed from its own muzzle, so the two draw together on the
    // target as far as the clamps allow.
    for (const float side : {kPathMurakEyeZ, -kPathMurakEyeZ}) {
        qzVector muzzle = {kPathMurakEyeX, kPathMurakEyeY, side};
        EnemyLocalPoint(e, &muzzle);
        const qzVector flight = LaserAt(e, muzzle, speed);
        EnemyLaserFire(task, &muzzle, static_cast<float>(w->param), &flight);
    }
}

void EnemyPathMurak(Task* task) {
    EntityData* e = task->entity;
    const std::uint8_t s = e->action;
    // Create and Fly are left out: a new creature is not set up yet, and one on its path may leave
    // its placement's range.
    if ((s == kPathMurakWait || s == kPathMurakFlyOn || s == kPathMurakHover || s == kPathMurakRetire) &&
        ClipObjectByPlacementRange(task))
        return;
    EnemyWork* w = WorkOf(task);
    // work4 is null until Create has run, and the first frame passes here before it does.
    const PathRecord* path = task->work4 ? static_cast<const PathMurakRecord*>(task->work4)->path : nullptr;
    switch (s) {
    case kPathMurakCreate: Create(task); return;
    case kPathMurakWait:
        // The trigger frame takes one path step and nothing else; damage, shots and collision
        // start on the next.
        if (PathMurakWait(task, e, w)) PathMurakMove(e, w, path);
        return;
    case kPathMurakFly:
    case kPathMurakFlyOn:
        PathMurakMove(e, w, path);
        if (!CheckDamage(task, e, w)) Shoot(task, e, w);
        break;
    case kPathMurakHover:
        PathMurakHover(e, w);
        if (!CheckDamage(task, e, w)) Shoot(task, e, w);
        break;
    // Dying lasts a single frame and the task is retired after it.
    case kPathMurakDying: e->action = kPathMurakRetire; return;
    case kPathMurakRetire: ObjectRetire(task); return;
    default: return;
    }
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
        // Runs 0 to 12 and wraps; PathMurakDisplay picks the texture frame from it. It stands
        // still while time is stopped.
        w->timer2 = static_cast<std::int16_t>(w->timer2 >= 12 ? 0 : w->timer2 + 1);
    }
    // Still entered while time is stopped, so a frozen creature can be hit.
    if (e->action != kPathMurakDying) CollisionListAdd(task);
}

void PathMurakDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kPathMurakWait || e->action == kPathMurakCreate) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(9);
    if (MurakTexSlot.list) qzTexListSetCurrent(MurakTexSlot.list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        // This model needs half a turn to face the creature's +X, the direction in which
        // PathMurakFace and the muzzles work.
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x8000);
        if (const qzObject* model = PathMurakFloatingModel()) {
            // The body's texture frame, for this creature's draw only.
            std::uint16_t* word = MurakTextureWord(model);
            const std::uint16_t saved = word ? *word : 0;
            // Keeps the top two bits and replaces the low 14. The frame runs from 4 to 10: with
            // timer2 at 5 it is 5 / 2 + 4 = 6, so 0x8002 becomes 0x8006.
            if (word) *word = static_cast<std::uint16_t>((saved & 0xC000u) | ((w->timer2 / 2 + 4) & 0x3FFF));
            // Posed by its one entry and morphed by the floating creature's
            // shape motion (the creature enemy's entry 5), as the floating
            // creature itself is drawn; without one, posed only.
            const EnemyMotionCtrl& mo = w->motion;
            const qzMotion* shape = MurakModels.shapes[kPathMurakShapeEntry];
            const qzMotion* motion = mo.table ? mo.table[0].motion : nullptr;
            if (shape && motion && mo.mode != kEnemyMotionBlending)
                qzObjectDrawShapeMotionClipped(motion, shape, model, mo.frame);
            else
                EnemyMotionDraw(model, mo);
            // The model is shared with the murak enemy, so the word must be put back before
            // anything else draws it.
            if (word) *word = saved;
        }
        qzMtxPop();
    }
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        // Clearing the cached pointer makes PathMurakFloatingModel look the model up again instead
        // of returning an address in a library that has gone.
        PathMurakModel = nullptr;
        for (auto& p : PathMurakPaths) p = nullptr;
        for (auto& e : PathMurakMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
