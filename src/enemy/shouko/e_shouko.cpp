// The jet fighter: creation from the placement, the wait for its trigger bit,
// the path flight with its bombing run, the gunner's slowing, approach, hover
// and shooting, jets, lights, death and drawing; its trigger volume.
#include "src/enemy/shouko/e_shouko.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/path/e_path_point.h"
#include "src/player/playersub.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// Runs a jet fighter as a state machine on e->action. Create unpacks the placement into the work
// area and leaves the fighter waiting; a touched trigger volume sets its tag's bit in
// ShoukoTriggerBits, and EnemyShouko then starts the flight. Fly is the frame of a flying fighter:
// move, test for death, then shoot, make jets and play sound. Bombers drop bombs by distance
// flown, while the gunner goes on through slowing and approach to a hover. Models and paths load
// on first use and are shared by the fighters.
const char* const ShoukoVariantNames[kShoukoVariants] = {
    "< ENEMY SHOUKO GUNNER >", "< ENEMY SHOUKO BOMBER 3 >", "< ENEMY SHOUKO BOMBER 2 >", "< ENEMY SHOUKO BOMBER 1 >"};
// Rows follow EShoukoVariant. The column is the bomb number, which also picks the landing pattern:
// two bombs take the outer pair, a single one the middle.
const bool ShoukoBombDrops[kShoukoVariants][3] = {
    {false, false, false}, {true, true, true}, {true, false, true}, {false, true, false}};
std::uint16_t& ShoukoTriggerBits = EnemyTagMask;
const PathRecord* ShoukoPaths[kShoukoPaths];
const qzObject* ShoukoModel;
const qzObject* ShoukoDebrisModel;
const qzObject* ShoukoBombModel;
EnemyTexSlot ShoukoTexSlot;

namespace {

constexpr const char* kSource = "Enemy/shouko/e_shouko";

PathRecord g_loaded[kShoukoPaths];

CollisionShape Part(std::uint8_t kind, qzVector centre, float a, float b, std::int32_t angle) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x07;
    s.damage = 0x21;
    s.flags = 0x400;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.angZ = angle;
    return s;
}
const CollisionShape kFighterShapes[6] = {
    Part(6, {74.0f, 3.0f, 0.0f}, 5.0f, 15.0f, 0x3400),    Part(6, {0.0f, 8.0f, 0.0f}, 8.0f, 45.0f, 0xC400),
    Part(0, {45.0f, 10.0f, 0.0f}, 13.0f, 0.0f, 0),        Part(6, {-80.0f, 6.0f, 0.0f}, 2.5f, 25.0f, 0x4000),
    Part(6, {-35.0f, 2.0f, -15.0f}, 6.0f, 40.0f, 0x3F00), Part(6, {-35.0f, 2.0f, 15.0f}, 6.0f, 40.0f, 0x3F00),
};

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
const ShoukoRecord* RecordOf(const Task* task) { return static_cast<const ShoukoRecord*>(task->work4); }
int Variant(const EnemyWork* w) { return w->auxB0 >> 4 < kShoukoVariants ? w->auxB0 >> 4 : 0; }
bool TimeStopped() { return TimeStopMask != 0; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Gives the heading of a horizontal direction, with 0x10000 units to a full turn (10430.38 is
// 0x10000 / 2 pi). The quarter turn comes off because heading 0 points along +x: (1, 0) gives
// 0x4000 - 0x4000 = 0.
int Yaw(float dx, float dz) { return static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38) - 0x4000; }
int NearestPlayer(EntityData* e) { return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0; }

// Reads the placement's rotation and scale as parameters. For rot.x = 0x0512 the variant is 2, the
// path 1, and the bombing run starts at path point 5. The low four bits of rot.y are the trigger
// tag and its second byte the facing; scale is a world position and rot.z the bomb spread.
void Create(Task* task) {
    EntityData* e = task->entity;
    const int ry = e->rot.y;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    const int rx = e->rot.x & 0xFFFF;
    int variant = rx & 0xF;
    if (variant >= kShoukoVariants) variant = 0;
    int path = (rx >> 4) & 0xF;
    if (path >= kShoukoPaths) path = 0;
    w->auxB0 = static_cast<std::uint8_t>(variant << 4 | path);
    auto* record = static_cast<ShoukoRecord*>(MemCallocTagged(1, sizeof(ShoukoRecord), kSource, __LINE__));
    if (!record) {
        task->exec = TaskDelete;
        return;
    }
    task->work4 = record;
    ShoukoPathsLoad();
    record->path = ShoukoPaths[path];
    float start = 0.0f;
    if (!record->path || !PathGetLengthTo(record->path, rx >> 8, &start)) start = 0.0f;
    w->auxV1.z = start;
    if (!CollisionInit(task, kFighterShapes, 6, 3)) {
        task->exec = TaskDelete;
        return;
    }
    // auxV1 holds three lengths: x the distance flown, y the bomb spread, z the distance where
    // bombing starts. target is the point the bombs fall around, or the gunner's hover point.
    w->auxV1.x = 0.0f;
    w->target = e->scale;
    w->auxV1.y = static_cast<float>(static_cast<std::int16_t>(e->rot.z));
    e->index = static_cast<std::uint8_t>(ry & 0x0F);
    w->auxI1 = ry & 0xFF00;
    e->rot.x = e->rot.z = 0;
    w->turnStep = 0x400;
    w->home = e->pos;
    w->prevPos = e->pos;
    e->action = kShoukoWait;
    ShoukoModelsLoad();
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    task->display = EnemyShoukoDisplay;
    task->destructor = EnemyDestructor;
    EnemyTexLoad(&ShoukoTexSlot, "E_SHOTEX");
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");
    EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
    if (variant != kShoukoGunner) ExplosionTexLoad();
}

// Bomb n is due once the flown distance reaches the run's start plus 140 n. With a start of 100
// and 25 units a frame, the marks 100, 240 and 380 are met at 100, 250 and 400. A bomb that the
// variant leaves out still uses up its number, which keeps the spacing.
void DropBombs(Task* task, EntityData* e, EnemyWork* w) {
    while (w->param < 3 && w->auxV1.x >= w->auxV1.z + kShoukoBombStep * w->param) {
        const int n = w->param++;
        if (!ShoukoBombDrops[Variant(w)][n]) continue;
        qzVector bay = {4.0f, 0.0f, 0.0f};
        EnemyLocalPoint(e, &bay);
        EnemyShoukoBombCreate(task, &bay, &w->target, w->auxV1.y, n);
    }
}

void PathStep(Task* task, EntityData* e, EnemyWork* w) {
    w->auxV1.x += kShoukoSpeed;
    const PathRecord* path = RecordOf(task)->path;
    int segment = 0;
    PathSample sample{};
    const float c = qzCosAng(w->auxI1), s = qzSinAng(w->auxI1);
    // The last segment is not flown. With 6 points the segments are 0 to 4, and the flight ends on
    // reaching segment 4, which begins at point count - 2.
    const bool on = path && PathFindSegment(path, w->auxV1.x, &segment) && segment < path->count - 2;
    if (on) {
        sample.distance = w->auxV1.x;
        if (PathGetPosition(path, &sample)) {
            const qzVector p = sample.position;
            // Turns the path point by the facing and sets it down at home. With a facing of 0x4000
            // the cosine is 0 and the sine 1, so (100, 0, 0) lands 100 units from home along -z.
            e->pos = {w->home.x + p.x * c + p.z * s, w->home.y + p.y, w->home.z - p.x * s + p.z * c};
            w->velocity = {e->pos.x - w->prevPos.x, e->pos.y - w->prevPos.y, e->pos.z - w->prevPos.z};
            const float a = static_cast<float>(sample.a), b = static_cast<float>(sample.b);
            e->rot.x = static_cast<std::int32_t>(a * c + b * s);
            e->rot.z = static_cast<std::int32_t>(b * c - a * s);
            // A purely vertical step has no heading, and atan2(0, 0) would swing the fighter to
            // -0x4000, so the old heading stays.
            if (w->velocity.x != 0.0f || w->velocity.z != 0.0f) e->rot.y = Yaw(w->velocity.x, w->velocity.z);
            if (Variant(w) != kShoukoGunner) DropBombs(task, e, w);
            return;
        }
    }
    if (Variant(w) != kShoukoGunner) {
        e->action = kShoukoPathEnd;
        return;
    }
    e->action = kShoukoSlow;
    // The last sample can lie up to a step short of the end, so the gunner is put on point count -
    // 2. Its velocity is left as it was for kShoukoSlow to wear down.
    if (path && path->count >= 2) {
        PathSample last{};
        float to = 0.0f;
        if (PathGetLengthTo(path, path->count - 2, &to)) {
            last.distance = to;
            if (PathGetPosition(path, &last)) {
                const qzVector p = last.position;
                e->pos = {w->home.x + p.x * c + p.z * s, w->home.y + p.y, w->home.z - p.x * s + p.z * c};
            }
        }
    }
}

void Flight(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    switch (e->action) {
    case kShoukoPath: PathStep(task, e, w); break;
    case kShoukoSlow: {
        const float speed = Length(w->velocity);
        // Slowing takes 0.2 off the speed per frame and keeps the direction; from 25 it lasts
        // about 124 frames. Stopping below 0.3 keeps the factor k positive: at 0.3 it is still
        // 1/3.
        if (speed < 0.3f) {
            w->velocity = {0.0f, 0.0f, 0.0f};
            e->action = kShoukoApproach;
        } else {
            const float k = (speed - 0.2f) / speed;
            w->velocity = {w->velocity.x * k, w->velocity.y * k, w->velocity.z * k};
        }
        break;
    }
    case kShoukoApproach: {
        const qzVector d = {w->target.x - e->pos.x, w->target.y - e->pos.y, w->target.z - e->pos.z};
        const float length = Length(d);
        // The approach goes at one unit a frame, so with less than that left it snaps to the
        // target instead of stepping past it.
        if (length < 1.0f) {
            e->pos = w->target;
            w->velocity = {0.0f, 0.0f, 0.0f};
            e->action = kShoukoHover;
            w->auxI0 = e->rot.y;
            return;
        }
        w->velocity = {d.x / length, d.y / length, d.z / length};
        e->rot.y = AngleApproach(Yaw(w->velocity.x, w->velocity.z), 0x400, e->rot.y);
        break;
    }
    default: return;
    }
    // This also runs in the frame in which PathStep hands over to kShoukoSlow, so the gunner moves
    // on from the path's end without a pause. Path positions are set directly and get no velocity
    // added.
    if (e->action == kShoukoSlow || e->action == kShoukoApproach) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
    }
}

// Turns to the nearest player but stays within 0xAAA, about 15 degrees, of the heading it arrived
// with. The height is worked out anew from the target, 5 units up and down in a cycle of 128
// frames (0x10000 / 0x200), so it can't drift.
void Hover(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    const int n = NearestPlayer(e);
    if (PlayerEntities[n]) EnemyTurnToPlayer(e, n, w);
    int off = AngleDiff(e->rot.y, w->auxI0);
    if (off > 0xAAA) off = 0xAAA;
    if (off < -0xAAA) off = -0xAAA;
    e->rot.y = w->auxI0 + off;
    e->pos.y = w->target.y + 5.0f * qzSinAng(w->auxI7);
    w->auxI7 += 0x200;
}

// Returns a velocity of length 5 toward the player's first collision shape, or the player's
// position if there is none. The aim leaves the fighter's heading by at most 0x800 (11.25 degrees)
// sideways and the level by at most 0x1800 (33.75 degrees). Without a player the aim equals the
// muzzle, so the shot flies level.
qzVector ShotAt(EntityData* e, const qzVector& from) {
    const int n = NearestPlayer(e);
    qzVector aim = from;
    if (const EntityData* p = PlayerEntities[n]) {
        aim = p->pos;
        if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
            CollisionShapeWorldCenter(p, &p->colli->shapes[0], &aim);
    }
    const double dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
    int turn = AngleDiff(static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38) - 0x4000, e->rot.y);
    turn = turn > 0x800 ? 0x800 : turn < -0x800 ? -0x800 : turn;
    const int yaw = e->rot.y + turn;
    int pitch = static_cast<std::int32_t>(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 10430.38);
    pitch = pitch > 0x1800 ? 0x1800 : pitch < -0x1800 ? -0x1800 : pitch;
    const float level = qzCosAng(pitch) * 5.0f;
    return {level * qzCosAng(yaw), qzSinAng(pitch) * 5.0f, -level * qzSinAng(yaw)};
}

// Bit 0x40 of the frame counter gives 64 frames of rest, then 64 of fire. While firing, the timer
// releases a pair on every tenth frame; it stands still during the rest, so a partial count
// carries over.
void Shoot(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped() || !(e->counter & 0x40)) return;
    if (w->timer++ <= 8) return;
    w->timer = 0;
    for (const float side : {10.0f, -10.0f}) {
        qzVector muzzle = {40.0f, 6.0f, side};
        EnemyLocalPoint(e, &muzzle);
        const qzVector v = ShotAt(e, muzzle);
        EnemyShoukoBulletCreate(task, &muzzle, &v);
    }
}

void Jets(Task* task, EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    // The jets get 1.2 units a frame less than the fighter's speed and so fall behind it: 23.8
    // forward at speed 25, and 1.2 backward in the hover, where the velocity is 0.
    qzVector along = {Length(w->velocity) - 1.2f, 0.0f, 0.0f};
    EnemyLocalVector(e, &along);
    for (const float side : {12.0f, -12.0f}) {
        qzVector at = {-80.0f, 4.0f, side};
        EnemyLocalPoint(e, &at);
        EnemyJetCreate(task, &at, 0, &along);
    }
}

bool Damage(Task* task, EntityData* e, EnemyWork* w) {
    constexpr int kMaxPieces = 8;
    static const qzObject* pieces[kMaxPieces + 1];
    EnemyDebrisNodes(ShoukoDebrisModel, pieces, kMaxPieces);
    const EnemyDeathKind kind = {pieces, ShoukoTexSlot.list, kShoukoScore, ShoukoModel, ShoukoTexSlot.list,
                                 kShoukoBallScale};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    e->action = kShoukoDying;
    w->timer = 0;
    w->home = e->pos;
    return true;
}

// Death is tested after the move, and a dying fighter ends its frame before shooting, jets and
// sound. The counter stands still while time is stopped because the firing rhythm comes from it.
void Fly(Task* task, EntityData* e, EnemyWork* w) {
    if (e->action == kShoukoHover)
        Hover(e, w);
    else
        Flight(task, e, w);
    if (Damage(task, e, w)) return;
    if (!TimeStopped()) ++e->counter;
    if (e->action == kShoukoApproach || e->action == kShoukoHover) Shoot(task, e, w);
    Jets(task, e, w);
    SePlayLoopAt(e->action <= kShoukoPathEnd ? 0x4020 : 0x4021, task, &e->pos.x, 127);
}

} // namespace

void ShoukoModelsLoad() {
    const auto load = [](const qzObject*& model, const char* symbol) {
        if (!model) model = static_cast<const qzObject*>(DataLibGetSymbol(symbol));
    };
    load(ShoukoModel, "object_e_shouko");
    load(ShoukoDebrisModel, "object_e_shouko_debris");
    load(ShoukoBombModel, "object_e_shouko_bomb");
}

void ShoukoPathsLoad() {
    for (int i = 0; i < kShoukoPaths; ++i) {
        if (ShoukoPaths[i]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "e_shouko_route_%d", i);
        if (EnemyFlightPathLoad(name, &g_loaded[i])) ShoukoPaths[i] = &g_loaded[i];
    }
}

void EnemyShouko(Task* task) {
    EntityData* e = task->entity;
    // The range test is left out on the path, which can carry the fighter far from its placement,
    // and while child tasks such as shots still hang on it.
    if (e->action != kShoukoCreate && e->action != kShoukoPath && !task->firstChild &&
        ClipObjectByPlacementRange(task))
        return;
    EnemyWork* w = WorkOf(task);
    switch (e->action) {
    case kShoukoCreate: Create(task); return;
    case kShoukoWait:
        if (!(ShoukoTriggerBits & (1u << (e->index & 0x0F)))) return;
        e->action = kShoukoPath;
        if (task->setEntry)
            task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        // The first flight frame runs at once but returns before CollisionListAdd, so the shapes
        // join the collision list from the next frame on.
        Fly(task, e, w);
        if (e->action == kShoukoDying) break;
        if (!TimeStopped()) EnemyEndFrame(w, e);
        return;
    case kShoukoPath:
    case kShoukoPathEnd:
    case kShoukoSlow:
    case kShoukoApproach:
    case kShoukoHover: Fly(task, e, w); break;
    case kShoukoDying: break;
    case kShoukoRetire: ObjectRetire(task); return;
    default: return;
    }
    if (e->action == kShoukoDying) {
        // Shots in flight keep it one more frame; they go with it.
        e->action = kShoukoRetire;
        if (!task->firstChild) ObjectRetire(task);
        return;
    }
    if (!TimeStopped()) EnemyEndFrame(w, e);
    CollisionListAdd(task);
}

void EnemyShoukoDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!WorkOf(task)) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (e->action != kShoukoWait && ShoukoModel) {
        if (ShoukoTexSlot.list) qzTexListSetCurrent(ShoukoTexSlot.list);
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
            qzMtxRotZOrTop(nullptr, e->rot.z);
            qzMtxRotXOrTop(nullptr, e->rot.x);
            qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
            qzObjectDraw(ShoukoModel);
            qzMtxPop();
        }
    }
    ApplyLight(stageLight);
}

// --- The trigger ---

void EnemySwShouko(Task* task) {
    EntityData* e = task->entity;
    const int variant = e->rot.x & 1;
    const int tag = e->rot.y & 0x0F;
    e->rot.x = 0;
    e->rot.y &= ~0xFF;
    e->rot.z &= ~0xFF;
    CollisionShape s{};
    s.kind = variant == 0 ? 4 : 0;
    s.contact = 0xF0;
    s.damage = 0x04;
    s.flags = 0x382000;
    s.a = e->scale.x;
    if (variant == 0) {
        s.b = e->scale.y;
        s.c = e->scale.z;
        s.angY = e->rot.z;
    }
    if (!CollisionInit(task, &s, 1, 4)) {
        task->exec = TaskDelete;
        return;
    }
    CollisionCalcRadius(task);
    e->index = static_cast<std::uint8_t>(tag);
    // A new trigger clears its tag's bit, so fighters of that tag wait for a fresh touch.
    ShoukoTriggerBits &= static_cast<std::uint16_t>(~(1u << tag));
    task->exec = EnemySwShoukoExec;
    task->display = nullptr;
    task->destructor = nullptr;
}

// Works once: a touch sets the tag's bit and retires the trigger. Until then the volume has to be
// listed again in each frame to go on being tested.
void EnemySwShoukoExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!TimeStopped() && CollisionHitByPlayer(task)) {
        ShoukoTriggerBits |= static_cast<std::uint16_t>(1u << (task->entity->index & 0x0F));
        ObjectRetire(task);
        return;
    }
    CollisionListAdd(task);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        ShoukoModel = ShoukoDebrisModel = ShoukoBombModel = nullptr;
        for (auto& p : ShoukoPaths) p = nullptr;
    });
    return true;
}();

} // namespace
