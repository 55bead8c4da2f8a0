// The path-flying robots: creation from the placement, the wait for a player
// at the trigger sphere, the path flight, flying on or hovering at its end,
// shooting inside the path's stretch, jets, lights, death and drawing.
#include "src/enemy/path/e_path.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/path/e_path_point.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// Runs a robot from its placement through a hidden wait, a flight along a fixed path and an
// ending. EnemyPath steps it once a frame: Create unpacks the placement's rotation and scale into
// the work area, Triggered starts the flight, then Fly moves the robot, tests for its death and
// adds jets, lights and shots. The distance flown, w->auxV1.x, ties these together: FlightStep
// advances it, PathPoint turns it into a position and Shoot compares it with the fire stretch.
// Paths, models and motions are shared tables that Create fills before it uses them.
const PathRecord* EPathPaths[kEPathPaths];
// Row 1 is the one Shoot requests for the gunner, and the one row not set to loop. The motion
// pointers start null and are null again after the data library goes.
EnemyMotionEntry EPathMotionTable[kEPathMotions] = {
    {nullptr, kEnemyPlayLoop, 0, 1.0f, 0.5f}, {nullptr, kEnemyPlayOnceNext, 0, 1.0f, 0.2f}, {nullptr, kEnemyPlayLoop, 2, 1.0f, 0.5f},
    {nullptr, kEnemyPlayLoop, 3, 1.0f, 0.5f}, {nullptr, kEnemyPlayLoop, 4, 1.0f, 0.5f},
};
const qzObject* EPathModels[kEPathVariants];
EnemyTexSlot EPathKumiTexSlot;
EnemyTexSlot EPathKyokoTexSlot;

namespace {

constexpr const char* kSource = "Enemy/path/e_path";

// Storage behind EPathPaths, whose loaded entries point in here, so the records must outlive each
// robot's RecordOf(task)->path.
PathRecord g_loaded[kEPathPaths];

// What differs between the variants; the rest of the code branches on the variant number or on
// walker.
struct VariantRow {
    bool walker;
    int firstMotion;
    float speed;
    int reload; // frames added to timer2 after a shot
    // In the robot's own frame, where +X is forward; Fire turns it into a world point.
    qzVector muzzle;
    float shotSpeed;
};
// Indexed by EPathVariant, so the rows must keep that order. The bomber's shot speed of 0 is not
// read, because Fire drops a bomb and returns before aiming.
constexpr VariantRow kVariants[kEPathVariants] = {
    {false, 0, 2.5f, 6, {7.5f, -9.2f, 0.0f}, 3.2f},
    {false, 2, 2.5f, 30, {-1.2f, -8.1f, 0.0f}, 0.0f},
    {true, 3, 5.0f, 15, {15.6f, 11.5f, 0.0f}, 5.5f},
    {true, 4, 5.0f, 15, {15.6f, 11.5f, 0.0f}, 5.5f},
};

CollisionShape Shape(std::uint8_t kind, std::uint32_t flags, qzVector centre, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x07;
    s.damage = 0x21;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}
const CollisionShape kHoverShapes[1] = {Shape(1, 0x8400, {0.0f, 0.0f, 0.0f}, 6.0f, 6.0f, 0.0f)};
// The five entries must match the count Create hands to CollisionInit. Entries 1 and 2, and 3 and
// 4, are pairs mirrored in z.
const CollisionShape kWalkerShapes[5] = {
    Shape(1, 0x400, {0.0f, 13.0f, 0.0f}, 10.0f, 14.0f, 0.0f),
    Shape(0, 0x400, {-6.0f, 12.0f, 13.0f}, 9.0f, 0.0f, 0.0f),
    Shape(0, 0x400, {-6.0f, 12.0f, -13.0f}, 9.0f, 0.0f, 0.0f),
    Shape(4, 0x400, {-15.0f, 23.0f, 19.0f}, 12.0f, 2.0f, 7.0f),
    Shape(4, 0x400, {-15.0f, 23.0f, -19.0f}, 12.0f, 2.0f, 7.0f),
};

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
const EPathRecord* RecordOf(const Task* task) { return static_cast<const EPathRecord*>(task->work4); }
// The high four bits of auxB0 are the variant and the low four the path: 0x23 is variant 2 on path
// 3. Out of range falls back to 0, which keeps the table lookups in bounds.
int Variant(const EnemyWork* w) { return w->auxB0 >> 4 < kEPathVariants ? w->auxB0 >> 4 : 0; }
int PathIndex(const EnemyWork* w) { return w->auxB0 & 0x0F; }
bool TimeStopped() { return TimeStopMask != 0; }
bool Level(const EnemyWork* w) { return PathIndex(w) == kEPathLevelPath || Variant(w) == kEPathBomber; }
qzTexList* TexList(int variant) { return kVariants[variant].walker ? EPathKyokoTexSlot.list : EPathKumiTexSlot.list; }

float Fraction(float v) { return std::fmod(v, 1.0f); }

// A tie goes to player 0. The slot returned may be empty, so callers test PlayerEntities[n] before
// using it.
int NearestPlayer(EntityData* e) { return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0; }

void FaceNearestPlayer(EntityData* e, EnemyWork* w) {
    const int n = NearestPlayer(e);
    if (!PlayerEntities[n]) return;
    EnemyAngleToPlayer(e, n, w);
    e->rot.y = w->aimAngle;
}

// Angles count 0x10000 to a full turn, and 10430.38 is 32768 / pi. Taking off 0x4000 makes +X yaw
// 0: dx = 1, dz = 0 gives 0x4000 - 0x4000 = 0, while straight along -Z gives 0x4000.
int Yaw(float dx, float dz) { return static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38) - 0x4000; }

// A missing path or a failed lookup counts as distance 0, the start of the path.
float LengthTo(const PathRecord* path, int n) {
    float length = 0.0f;
    if (!path || !PathGetLengthTo(path, n, &length)) return 0.0f;
    return length;
}

void LoadTextures(int variant) {
    if (kVariants[variant].walker)
        EnemyTexLoad(&EPathKyokoTexSlot, "E_PATHKYOKOTEX");
    else
        EnemyTexLoad(&EPathKumiTexSlot, "E_PATHKUMITEX");
    if (variant == kEPathBomber)
        EnemyBombTexLoad();
    else
        EnemyBulletTexLoad();
    // Every variant shows lights, but Jets runs for walkers alone, so the jet picture is loaded
    // for them only.
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");
    if (kVariants[variant].walker) EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInit(task);
    if (!w) return;
    const int rx = e->rot.x & 0xFFFF;
    // The placement packs several values into rotation x. For example 0x3012 gives variant 2, path
    // 3 and index 0x01, which is kEPathHoverAtEnd.
    int variant = rx & 0xF;
    if (variant >= kEPathVariants) variant = 0;
    int path = (rx >> 12) & 0xF;
    if (path >= kEPathPaths) path = 0;
    e->index = static_cast<std::uint8_t>(rx >> 4);
    w->auxB0 = static_cast<std::uint8_t>(variant << 4 | path);

    auto* record = static_cast<EPathRecord*>(MemCallocTagged(1, sizeof(EPathRecord), kSource, __LINE__));
    if (!record) {
        task->exec = TaskDelete;
        return;
    }
    task->work4 = record;
    EPathPathsLoad();
    record->path = EPathPaths[path];

    // The whole scale vector is the offset of the trigger sphere, and its fractions carry further
    // values. Here a y of 2.25 means starting at path point 25; the added 0.5 rounds, since a
    // decimal fraction in a float may come out just below the whole number.
    const int start = static_cast<int>(std::fabs(Fraction(e->scale.y) * 100.0f) + 0.5f);
    w->auxV1.x = LengthTo(record->path, start);
    const int rz = e->rot.z & 0xFFFF;
    // The stretch in which the robot shoots, first and last point in the high and low bytes of
    // rotation z: 0x0510 is from point 5 to point 16, stored as distances along the path.
    w->accel.x = LengthTo(record->path, rz >> 8);
    w->accel.y = LengthTo(record->path, rz & 0xFF);

    const bool walker = kVariants[variant].walker;
    if (!CollisionInit(task, walker ? kWalkerShapes : kHoverShapes, walker ? 5 : 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    w->homeOffset = e->scale;
    // Trigger radius. An x of 30.25 gives 0.25 * 400 + 10 = 110; the 10 is added before the sign
    // is dropped, so -30.25 gives 90.
    w->auxV1.y = std::fabs(Fraction(e->scale.x) * 400.0f + 10.0f);
    // The facing of the whole path, kept apart from rot.y, which changes during the flight.
    w->auxI1 = e->rot.y & 0xFF00;
    w->turnStep = 0x400;
    // Extra frames between shots, 0 to 99, added to the variant's reload.
    w->timer2 = static_cast<std::int16_t>(std::fabs(Fraction(e->scale.z) * 100.0f));
    w->home = e->pos;
    w->prevPos = e->pos;
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    // The packed values have been read by now; left in place they would tilt the robot.
    e->rot.x = e->rot.z = 0;
    e->action = kEPathWait;

    EPathModelsLoad();
    w->motion.table = EPathMotionTable;
    w->motion.object = const_cast<qzObject*>(EPathModels[variant]);
    w->motion.request = w->motion.current = static_cast<std::int8_t>(kVariants[variant].firstMotion);
    LoadTextures(variant);
    task->display = EnemyPathDisplay;
    task->destructor = EnemyDestructor;
}

// Either player inside the sphere is enough. The centre is measured from home, and a player
// exactly on the radius does not count.
bool Triggered(const EnemyWork* w) {
    const qzVector c = {w->home.x + w->homeOffset.x, w->home.y + w->homeOffset.y, w->home.z + w->homeOffset.z};
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const float dx = p->pos.x - c.x, dy = p->pos.y - c.y, dz = p->pos.z - c.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < w->auxV1.y) return true;
    }
    return false;
}

// The point of the path at the distance flown, placed at home and turned by
// the path facing; false at the end of the path.
bool PathPoint(const Task* task, const EntityData* e, const EnemyWork* w, qzVector* at, PathSample* sample) {
    const PathRecord* path = RecordOf(task)->path;
    int segment = 0;
    // The flight ends before the last points of the record: with a count of 10, segments 0 to 7
    // are flown and segment 8 is the end. A missing path ends it at once.
    if (!path || !PathFindSegment(path, w->auxV1.x, &segment) || segment >= path->count - 2) return false;
    sample->distance = w->auxV1.x;
    if (!PathGetPosition(path, sample)) return false;
    qzVector p = sample->position;
    // Mirrored before the turn, so that left and right are swapped relative to the path's own
    // facing and not to the world.
    if (e->index & kEPathMirror) p.z = -p.z;
    // Turn about Y by the path facing. At 0x4000 (c = 0, s = 1) the path point (10, 0, 0) lands at
    // home z - 10, in line with Yaw.
    const float c = qzCosAng(w->auxI1), s = qzSinAng(w->auxI1);
    *at = {w->home.x + p.x * c + p.z * s, w->home.y + p.y, w->home.z - p.x * s + p.z * c};
    return true;
}

void FlightStep(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    // Past the end the robot repeats its last path step, since velocity is left as it was.
    if (e->action == kEPathFlyOn) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        return;
    }
    const int variant = Variant(w);
    float speed = kVariants[variant].speed;
    const PathRecord* path = RecordOf(task)->path;
    if ((e->index & kEPathHoverAtEnd) && path && path->length - w->auxV1.x < 50.0f) {
        speed = (path->length - w->auxV1.x) * speed * 0.2f;
        // The floor keeps the distance growing, so the end is reached and the state can change to
        // hovering.
        if (speed < 0.3f) speed = 0.3f;
    }
    w->auxV1.x += speed;
    PathSample sample{};
    qzVector at;
    // At the end the position stays at the last good point for this frame; the new state moves the
    // robot from the next one.
    if (!PathPoint(task, e, w, &at, &sample)) {
        e->action = (e->index & kEPathHoverAtEnd) ? kEPathHover : kEPathFlyOn;
        return;
    }
    e->pos = at;
    // The real step taken, not the table speed. Flying on, the yaw and the jets all use it.
    // prevPos starts at home, so the first step is measured from there.
    w->velocity = {at.x - w->prevPos.x, at.y - w->prevPos.y, at.z - w->prevPos.z};
    if (Level(w)) {
        e->rot.x = e->rot.z = 0;
    } else {
        // The sample's two tilt angles belong to the unturned path, so they are turned with it: at
        // a facing of 0x4000, rot.x becomes b and rot.z becomes -a.
        const float c = qzCosAng(w->auxI1), s = qzSinAng(w->auxI1);
        const float a = static_cast<float>(sample.a), b = static_cast<float>(sample.b);
        e->rot.x = static_cast<std::int32_t>(a * c + b * s);
        e->rot.z = static_cast<std::int32_t>(b * c - a * s);
    }
    switch (variant) {
    case kEPathGunner: FaceNearestPlayer(e, w); break;
    case kEPathWalkerBack:
        // Half a turn added, so this walker flies with its back first. With no level movement the
        // old yaw is kept, because atan2(0, 0) would snap it to -0x4000.
        if (w->velocity.x != 0.0f || w->velocity.z != 0.0f) e->rot.y = Yaw(w->velocity.x, w->velocity.z) + 0x8000;
        break;
    default:
        if (w->velocity.x != 0.0f || w->velocity.z != 0.0f) e->rot.y = Yaw(w->velocity.x, w->velocity.z);
        break;
    }
}

// Bobs in place, levels out and keeps facing the nearest player. The phase moves 0x400 a frame, so
// a full bob takes 64 frames and the rises and falls cancel out.
void HoverStep(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    e->pos.y += 0.2f * qzCosAng(w->auxI0);
    w->auxI0 += 0x400;
    // Each tilt shrinks by 0x100 a frame and then stops at exactly 0: 0x350 goes 0x250, 0x150,
    // 0x50, 0. Reading it as 16 bits makes 0xF000 a small negative tilt that levels the short way.
    for (std::int32_t* r : {&e->rot.x, &e->rot.z}) {
        const std::int32_t v = static_cast<std::int16_t>(*r);
        *r = v > 0x100 ? v - 0x100 : v < -0x100 ? v + 0x100 : 0;
    }
    FaceNearestPlayer(e, w);
}

// The bullet's flight per frame toward the nearest player's first shape,
// the pitch within ±0x1800 and the yaw within ±0x800 of the facing.
qzVector ShotAt(EntityData* e, const qzVector& from, float speed) {
    const int n = NearestPlayer(e);
    // With no player in the slot the aim stays at the muzzle, so the pitch comes out 0 and the
    // shot is level.
    qzVector aim = from;
    if (const EntityData* p = PlayerEntities[n]) {
        aim = p->pos;
        if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
            CollisionShapeWorldCenter(p, &p->colli->shapes[0], &aim);
    }
    const double dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
    int yaw = static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38) - 0x4000;
    // The difference is clamped rather than the yaw itself, so the limit holds relative to the
    // facing: facing 0x1000 with the player at 0x3000, the shot leaves at 0x1800.
    int turn = AngleDiff(yaw, e->rot.y);
    if (turn > 0x800) turn = 0x800;
    if (turn < -0x800) turn = -0x800;
    yaw = e->rot.y + turn;
    int pitch = static_cast<std::int32_t>(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 10430.38);
    if (pitch > 0x1800) pitch = 0x1800;
    if (pitch < -0x1800) pitch = -0x1800;
    // The pitch takes its share of the speed first, so the total stays at speed for any angle. Z
    // is negative because yaw 0x4000 points along -Z.
    const float level = qzCosAng(pitch) * speed;
    return {level * qzCosAng(yaw), qzSinAng(pitch) * speed, -level * qzSinAng(yaw)};
}

void Fire(Task* task, EntityData* e, int variant) {
    const VariantRow& row = kVariants[variant];
    // A copy, since EnemyLocalPoint writes its result back over the point.
    qzVector muzzle = row.muzzle;
    EnemyLocalPoint(e, &muzzle);
    if (variant == kEPathBomber) {
        EnemyBombCreate(task, &muzzle, kBombContact, kBombPlaced);
        return;
    }
    const qzVector shot = ShotAt(e, muzzle, row.shotSpeed);
    EnemyBulletCreate(task, &shot, (e->index & kEPathBulletsThroughLand) ? 0 : 1, &muzzle);
}

void Shoot(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    // While hovering the stretch is ignored. When flying on, the distance no longer grows, so a
    // robot whose stretch covers the end keeps shooting.
    if (e->action != kEPathHover && !(w->accel.x <= w->auxV1.x && w->auxV1.x <= w->accel.y)) return;
    // Counts down only while shooting is allowed, because the test above returns first.
    if (w->timer >= 1) {
        --w->timer;
        return;
    }
    const int variant = Variant(w);
    // The gunner fires at one moment of its shooting motion. Until the frame lies between 1.0 and
    // 1.2 the timer stays at 0 and the test is repeated next frame.
    if (variant == kEPathGunner) {
        if (w->motion.current != 1) w->motion.request = 1;
        if (w->motion.current != 1 || w->motion.frame < 1.0f || w->motion.frame > 1.2f) return;
    }
    Fire(task, e, variant);
    // A gunner with timer2 at 25 waits 25 + 6 = 31 frames before it may fire again.
    w->timer = static_cast<std::int16_t>(w->timer2 + kVariants[variant].reload);
}

void Jets(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    const bool back = Variant(w) == kEPathWalkerBack;
    const float speed = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y +
                                  w->velocity.z * w->velocity.z);
    // A walker moving 5 units a frame gives its jets 3.2 along local X, 1.8 less than its own
    // step. The backward walker faces the other way, so its sign is swapped to keep the same world
    // direction.
    qzVector along = {back ? 1.8f - speed : speed - 1.8f, 0.0f, 0.0f};
    EnemyLocalVector(e, &along);
    for (const float side : {13.5f, -13.5f}) {
        qzVector at = {back ? 16.6f : -18.6f, 13.2f, side};
        EnemyLocalPoint(e, &at);
        EnemyJetCreate(task, &at, 0, &along);
    }
}

void Lights(Task* task, EntityData* e, EnemyWork* w) {
    static constexpr qzVector kHover[2] = {{-3.0f, 1.9f, 17.8f}, {-3.0f, 1.9f, -17.8f}};
    static constexpr qzVector kWalker[3] = {{-19.8f, 23.1f, 34.0f}, {-19.8f, 23.1f, -34.0f}, {-24.8f, 23.1f, 0.0f}};
    const bool walker = kVariants[Variant(w)].walker;
    const qzVector* points = walker ? kWalker : kHover;
    for (int i = 0, n = walker ? 3 : 2; i < n; ++i) {
        qzVector at = points[i];
        EnemyLocalPoint(e, &at);
        EnemyLightCreate(task, &at, 0);
    }
}

// The death code takes a list ended by null. It is static so that the pointer stays valid after
// the return, and refilled on each call so that it follows a reloaded model.
const qzObject* const* Pieces(int variant) {
    static const qzObject* pieces[kEPathVariants][2];
    pieces[variant][0] = EPathModels[variant];
    pieces[variant][1] = nullptr;
    return pieces[variant];
}

// True when the robot died this frame.
bool Damage(Task* task, EntityData* e, EnemyWork* w) {
    const int variant = Variant(w);
    const EnemyDeathKind kind = {Pieces(variant), TexList(variant), kEPathScore, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    e->action = kEPathDying;
    return true;
}

void Fly(Task* task, EntityData* e, EnemyWork* w) {
    if (e->action == kEPathHover)
        HoverStep(e, w);
    else
        FlightStep(task, e, w);
    // Movement comes first, so death is tested at the new position; a robot that died adds no
    // jets, lights or shots this frame.
    if (Damage(task, e, w)) return;
    if (!TimeStopped()) ++e->counter;
    if (kVariants[Variant(w)].walker) Jets(task, e, w);
    // Bit 0x10 of the counter gives 16 frames with lights and 16 without.
    if (e->counter & 0x10) Lights(task, e, w);
    Shoot(task, e, w);
}

} // namespace

// Entries already set are skipped, so each Create may call this. One that failed to load stays
// null and is tried again at the next call.
void EPathPathsLoad() {
    for (int i = 0; i < kEPathPaths; ++i) {
        if (EPathPaths[i]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "e_path_route_%d", i);
        if (EnemyFlightPathLoad(name, &g_loaded[i])) EPathPaths[i] = &g_loaded[i];
    }
}

void EPathModelsLoad() {
    for (int i = 0; i < kEPathVariants; ++i)
        if (!EPathModels[i]) EPathModels[i] = static_cast<const qzObject*>(DataLibGetSymbol(kEPathModelSymbols[i]));
    EnemyMotionsLoad(EPathMotionTable, kEPathMotions, "motion_e_path_");
}

void EnemyPath(Task* task) {
    EntityData* e = task->entity;
    // A robot on its path may travel beyond its placement range, so it is not clipped there; once
    // it flies on, this clip is what ends it.
    if (e->action != kEPathCreate && e->action != kEPathFly && ClipObjectByPlacementRange(task)) return;
    EnemyWork* w = WorkOf(task);
    switch (e->action) {
    case kEPathCreate: Create(task); return;
    case kEPathWait:
        if (!Triggered(w)) return;
        e->action = kEPathFly;
        // Not every task has a placement entry. The bits are cleared when the flight starts, not
        // at creation.
        if (task->setEntry)
            task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        // The first step is taken in the trigger frame, since the waiting robot is not drawn and
        // should appear already on its path.
        Fly(task, e, w);
        break;
    case kEPathFly:
    case kEPathFlyOn:
    case kEPathHover: Fly(task, e, w); break;
    // Dying lasts one frame; the task is retired on the next.
    case kEPathDying: e->action = kEPathRetire; return;
    case kEPathRetire: ObjectRetire(task); return;
    default: return;
    }
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
    }
    // Entered even while time is stopped, so a frozen robot can still be hit. A dying one is left
    // out.
    if (e->action != kEPathDying) CollisionListAdd(task);
}

void EnemyPathDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (e->action != kEPathWait) {
        const int variant = Variant(w);
        if (qzTexList* list = TexList(variant)) qzTexListSetCurrent(list);
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
            qzMtxRotZOrTop(nullptr, e->rot.z);
            qzMtxRotXOrTop(nullptr, e->rot.x);
            // The model is drawn a quarter turn from the frame EnemyLocalPoint uses, so muzzle and
            // light offsets must not be measured in model axes.
            qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
            const EnemyMotionCtrl& m = w->motion;
            if (const qzObject* model = EPathModels[variant]) {
                EnemyMotionDraw(model, m);
            }
            qzMtxPop();
        }
    }
    // Puts back the light slot that was current, for whatever is drawn next.
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Registered once at static initialisation. The loaders skip entries that are not null, so
    // clearing these is what makes the next Create fetch them again.
    DataLibraryForgetRegister([] {
        for (auto& m : EPathModels) m = nullptr;
        for (auto& p : EPathPaths) p = nullptr;
        for (auto& e : EPathMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
