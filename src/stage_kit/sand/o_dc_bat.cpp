// The trap chamber's bats and bug statues. A flock hangs at resting spots
// along a line, takes off when a player comes near, flits about a dome above
// its perch and returns after a while once the players have gone; the bats
// never touch a player. The bug statue is a carved relief with an optional
// solid cylinder.
#include "src/stage_kit/sand/o_dc_bat.h"

#include <cmath>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/model_scaled.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/world/set.h"

namespace {

// One task runs a whole flock: its entity's position is the centre of the dome, while its rotation
// and scale hold packed settings for the perch line, the bat count and the dome. BatEntry builds a
// linked list of bats in the task's fourth work slot, BatExec steps them one by one, BatDraw shows
// them according to their state and BatDestroy frees them. A bat asks for a new state through its
// pending field, and the next BatUpdate takes it up before moving. Straight flights need their
// heading set by Face before Fly is called. The bug statue is a separate task that keeps no state
// of its own.
constexpr const char* kSource = "o_dc_bat";
constexpr int kSeSqueak = 0x0008;

using platform::crt::Rand01;
std::int32_t RandomAngle() { return static_cast<std::int32_t>(Rand01() * 65536.0f); }

// The rotation words are packed settings here, not angles. With rot.x = 0x4014 the low byte gives
// a half length of 20 and the next byte a yaw of 0x4000, a quarter turn.
int RestHalfLength(const EntityData* e) { return e->rot.x & 0xFF; }
std::int32_t LineYaw(const EntityData* e) { return ((e->rot.x >> 8) & 0xFF) << 8; }
int BatsWanted(const EntityData* e) { return e->rot.y & 0xFF; }
// Used times 256 as an angle: 64 becomes 16384, a quarter turn away from straight up.
int DomeH(const EntityData* e) { return (e->rot.y >> 8) & 0xFF; }
int Radius(const EntityData* e) { return e->rot.z % 1000; }
// The entity's scale holds a world position for a flock, the middle of the perch line.
qzVector RestPoint(const EntityData* e) { return e->scale; }

// The work slot itself is the list head, not a pointer to a block. The reference lets callers
// assign it, and it must be null before the first BatCreate.
BatRecord*& Head(Task* flock) { return *reinterpret_cast<BatRecord**>(&flock->work4); }

float Dist(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Height is left out, so a player far below a perch still counts as near.
float Manhattan(const qzVector& a, const qzVector& b) { return std::fabs(a.x - b.x) + std::fabs(a.z - b.z); }

// Yaw and pitch that turn the bat's nose (0, 0, -1) along -d.
void DirToAngles(const qzVector& d, std::int32_t* pitch, std::int32_t* yaw) {
    // Radians to 65536 units a turn: d = (1, 0, 0) gives a yaw of about 16384, and Forward with
    // that yaw moves along -x, which is -d.
    constexpr float kUnits = 65536.0f / 6.2831853f;
    *yaw = static_cast<std::int32_t>(std::atan2(d.x, d.z) * kUnits);
    *pitch = static_cast<std::int32_t>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kUnits);
}

// Undoes DirToAngles: zero angles move along -z, and the step has length v whatever the pitch.
qzVector Forward(std::int32_t pitch, std::int32_t yaw, float v) {
    const float cp = qzCosAng(pitch);
    return {-qzSinAng(yaw) * cp * v, -qzSinAng(pitch) * v, -qzCosAng(yaw) * cp * v};
}

// The point (0, r, 0) turned about x by ax and then about y by ay.
qzVector Turned(float r, std::int32_t ax, std::int32_t ay) {
    const float y = qzCosAng(ax) * r, z = qzSinAng(ax) * r;
    return {qzSinAng(ay) * z, y, qzCosAng(ay) * z};
}

bool AnyPlayerWithin(const qzVector& p, float reach, bool manhattan) {
    const int players = TwoPlayerMode ? 2 : 1;
    for (int i = 0; i < players; ++i)
        if (const EntityData* e = PlayerEntities[i])
            if ((manhattan ? Manhattan(e->pos, p) : Dist(e->pos, p)) <= reach) return true;
    return false;
}

// One player at or beyond the reach is enough, even with the other one close by. An empty player
// slot counts as neither near nor away.
bool AnyPlayerAway(const qzVector& p, float reach) {
    const int players = TwoPlayerMode ? 2 : 1;
    for (int i = 0; i < players; ++i)
        if (const EntityData* e = PlayerEntities[i])
            if (Manhattan(e->pos, p) >= reach) return true;
    return false;
}

// 1 when the flock was far from every camera and is deleted.
int BatClip(Task* task) {
    // Keeps the smallest squared camera distance to the dome centre in a and to the perch in b; -1
    // means no camera was found, and then the flock stays.
    const EntityData* e = task->entity;
    const int screens = TwoPlayerMode ? 2 : 1;
    float a = -1.0f, b = -1.0f;
    const qzVector rest = RestPoint(e);
    for (int n = 0; n < screens && n < kCameraMax; ++n) {
        const CameraView* c = CameraViews[n];
        if (!c) continue;
        const float da = Dist(c->position, e->pos), db = Dist(c->position, rest);
        if (a < 0.0f || da * da < a) a = da * da;
        if (b < 0.0f || db * db < b) b = db * db;
    }
    if (a < 0.0f) return 0;
    const float q = task->setEntry ? task->setEntry->unloadRange : 168100.0f;
    const float r = static_cast<float>(Radius(e)), l = static_cast<float>(RestHalfLength(e));
    // Both places must be out of range. The ranges are squared already: with radius 30, half
    // length 20 and the default 168100, a must pass 169000 and b 168500, about 411 and 410 units.
    if (r * r + q < a && q + l * l < b) {
        // The deletion waits for the task's next exec call. Callers must return at once; if
        // BatEntry went on, it would put BatExec over this.
        task->exec = TaskDelete;
        return 1;
    }
    return 0;
}

// Adds a bat at the head of the list. The record comes zeroed, so roll, roll speed, flight count
// and the back link need no setting; if memory runs out the flock is simply one bat smaller.
void BatCreate(Task* task) {
    auto* bat = static_cast<BatRecord*>(MemCallocTagged(1, sizeof(BatRecord), kSource, __LINE__));
    if (!bat) return;
    const EntityData* e = task->entity;
    bat->next = Head(task);
    if (bat->next) bat->next->prev = bat;
    Head(task) = bat;
    bat->owner = task;
    bat->state = kBatResting;
    // -1 stands for no request because 0 is a real state, resting.
    bat->pending = -1;
    bat->flapPhase = RandomAngle();
    bat->scale = 1.75f + Rand01() * 0.25f;
    // Odd values are negated, so bats circle in both directions: 193 becomes -193 while 194 stays.
    auto speed = [](float base, float spread) {
        auto v = static_cast<std::int32_t>(base + Rand01() * spread);
        return (v & 1) ? -v : v;
    };
    bat->speedA = static_cast<std::int32_t>(96.0f + Rand01() * 32.0f);
    bat->speedB = speed(192.0f, 64.0f);
    bat->speedC = speed(192.0f, 64.0f);
    // One random phase times the bat's own speeds scatters the starting angles, so the bats of a
    // flock do not move in step.
    const std::int32_t phase = RandomAngle();
    bat->angleA = phase * bat->speedA;
    bat->angleB = phase * bat->speedB;
    bat->angleD = phase * bat->speedC;
    bat->domePhase = RandomAngle();
    // The perch line runs at right angles to the yaw the hanging bats face. With yaw 0, half
    // length 20 and u = 0.5, the bat hangs 10 units along x from the middle.
    const std::int32_t d = LineYaw(e) + 0x4000;
    const float u = Rand01() * 2.0f - 1.0f;
    const float l = static_cast<float>(RestHalfLength(e));
    const qzVector rest = RestPoint(e);
    bat->rest = {rest.x + qzSinAng(d) * l * u, rest.y, rest.z + qzCosAng(d) * l * u};
    const float h = static_cast<float>(DomeH(e) * 256);
    // Between half and the full radius: a radius of 100 gives 50 to 100.
    const float f = static_cast<float>(Radius(e)) * (0.75f + 0.25f * qzSinAng(RandomAngle()));
    // The turn about x is drawn before the turn about y (named, so every
    // compiler draws them in that order).
    const auto aboutX = static_cast<std::int32_t>(qzSinAng(RandomAngle()) * h);
    // For this first target the turn about y is also kept within the dome angle; in flight it
    // swings through as much as a whole turn either way.
    const auto aboutY = static_cast<std::int32_t>(qzSinAng(RandomAngle()) * h);
    const qzVector t = Turned(f, aboutX, aboutY);
    bat->target = {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
    bat->pos = bat->rest;
}

// Moves along the angles already set and does not aim again, so `to` must be the point last given
// to Face. Within one step of the goal the bat is put exactly on it, which keeps it from
// overshooting, and the flight count starts afresh.
void Fly(BatRecord* bat, const qzVector& to, float v, std::int32_t arriveState) {
    if (Dist(bat->pos, to) <= v) {
        bat->pos = to;
        bat->flightCount = 0;
        bat->pending = arriveState;
        return;
    }
    const qzVector step = Forward(bat->pitch, bat->yaw, v);
    bat->pos = {bat->pos.x + step.x, bat->pos.y + step.y, bat->pos.z + step.z};
}

void Face(BatRecord* bat, const qzVector& to) {
    // The difference runs from the goal to the bat because DirToAngles points the nose along -d.
    DirToAngles({bat->pos.x - to.x, bat->pos.y - to.y, bat->pos.z - to.z}, &bat->pitch, &bat->yaw);
}

// Flights start and end 2 units under the perch; the resting state then puts the bat back on the
// perch itself.
qzVector BelowRest(const BatRecord* bat) { return {bat->rest.x, bat->rest.y - 2.0f, bat->rest.z}; }

} // namespace

// With h = 32 and radius 100 this is 1 x 100 x 0.0333, or 3.33 units a frame.
float BatSpeed(int h, int radius) { return static_cast<float>(h * 256) / 8192.0f * static_cast<float>(radius) * 0.0333f; }

int BatFlapPicture(int f) { return f < 5 ? f : 8 - f; }

BatRecord* BatFirst(Task* flock) { return Head(flock); }

int BatCount(Task* flock) {
    int n = 0;
    for (const BatRecord* b = Head(flock); b; b = b->next) ++n;
    return n;
}

void BatEntry(Task* task) {
    if (BatClip(task)) return;
    task->exec = BatExec;
    task->display = BatDraw;
    task->destructor = BatDestroy;
    // BatCreate links a new bat to whatever the slot holds, so it has to be cleared before the
    // loop.
    Head(task) = nullptr;
    for (int i = BatsWanted(task->entity); i > 0; --i) BatCreate(task);
}

void BatUpdate(Task* flock, BatRecord* bat) {
    const EntityData* e = flock->entity;
    const float v = BatSpeed(DomeH(e), Radius(e));
    // State changes wait until here, so a bat is drawn in the same state that moved it this frame.
    if (bat->pending != -1) {
        bat->state = bat->pending;
        bat->pending = -1;
    }
    switch (bat->state) {
    case kBatResting:
        bat->pos = bat->rest;
        // A chance of 1 in 30 a frame makes the bats leave one after another instead of together.
        if (AnyPlayerWithin(bat->rest, 50.0f, true) && static_cast<int>(Rand01() * 30.0f) == 0) {
            bat->pending = kBatTakingOff;
            // The drop comes before Face, since the heading is worked out from the current
            // position.
            bat->pos.y -= 2.0f;
            Face(bat, bat->target);
        }
        break;
    case kBatTakingOff:
        Fly(bat, bat->target, v, kBatFlitting);
        break;
    case kBatFlitting: {
        // A full turn takes 256 frames; its cosine slowly speeds up and slows down the three
        // angles below.
        bat->domePhase += 256;
        const float c = qzCosAng(bat->domePhase);
        bat->angleA = static_cast<std::int32_t>(c * 32.0f + static_cast<float>(bat->speedA) + static_cast<float>(bat->angleA));
        const float r = static_cast<float>(Radius(e)) * (0.75f + 0.25f * qzSinAng(bat->angleA));
        bat->angleB = static_cast<std::int32_t>(c * 64.0f + static_cast<float>(bat->speedB) + static_cast<float>(bat->angleB));
        bat->angleD = static_cast<std::int32_t>((c * 64.0f + static_cast<float>(bat->speedC)) * 0.25f + static_cast<float>(bat->angleD));
        // The second angle tilts the bat away from straight up, at most by the dome angle, and the
        // fourth carries it round the vertical axis.
        const qzVector t = Turned(r, static_cast<std::int32_t>(qzSinAng(bat->angleB) * static_cast<float>(DomeH(e) * 256)),
                                  static_cast<std::int32_t>(qzSinAng(bat->angleD) * 65536.0f));
        const qzVector next = {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
        const std::int32_t oldYaw = bat->yaw;
        // The difference is taken the other way round from Face, so the nose would point
        // backwards; BatDraw makes up for it with a half turn in this state alone.
        DirToAngles({next.x - bat->pos.x, next.y - bat->pos.y, next.z - bat->pos.z}, &bat->pitch, &bat->yaw);
        bat->pos = next;
        // The 16-bit cast takes the short way round: from yaw 32000 to -32000 it gives -1536, not
        // 64000.
        const auto turn = static_cast<std::int16_t>(oldYaw - bat->yaw);
        // A damped spring pulls the roll towards 16 times the turn. From rest, a turn of 100 aims
        // at 1600 and the first roll speed is 4.8, cut to 4.
        bat->rollSpeed = static_cast<std::int32_t>(static_cast<float>(16 * turn - bat->roll) * 0.003f -
                                                   static_cast<float>(bat->rollSpeed) * 0.04f +
                                                   static_cast<float>(bat->rollSpeed));
        bat->roll += bat->rollSpeed;
        // The count starts on reaching the dome, so a bat flits for at least 421 frames; after
        // that the 1 in 120 chance spreads out the returns.
        if (++bat->flightCount > 420 && AnyPlayerAway(bat->rest, 100.0f) &&
            static_cast<int>(Rand01() * 120.0f) == 0) {
            bat->pending = kBatReturning;
            Face(bat, BelowRest(bat));
        }
        break;
    }
    case kBatReturning:
        Fly(bat, BelowRest(bat), v, kBatResting);
        break;
    default:
        break;
    }
    // Per bat this comes up about once in 1333 frames, and then a player must also be within 150
    // units, height included.
    if (bat->state != kBatResting && Rand01() < 0.00075f && AnyPlayerWithin(bat->pos, 150.0f, false)) {
        const float at[3] = {bat->pos.x, bat->pos.y, bat->pos.z};
        SePlayAt(kSeSqueak, at, nullptr, 0, 35);
    }
}

void BatExec(Task* task) {
    if (BatClip(task)) return;
    for (BatRecord* b = Head(task); b; b = b->next) BatUpdate(task, b);
}

void BatDraw(Task* task) {
    char name[48];
    for (const BatRecord* b = Head(task); b; b = b->next) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, b->pos.x, b->pos.y, b->pos.z);
        qzChunkModel* model = nullptr;
        if (b->state == kBatResting) {
            qzMtxRotYOrTop(nullptr, LineYaw(task->entity));
            std::snprintf(name, sizeof name, "stg25_bat_hang_tex");
            model = static_cast<qzChunkModel*>(DataLibGetSymbol("stg25_bat_hang"));
        } else {
            qzMtxRotYOrTop(nullptr, b->yaw);
            qzMtxRotXOrTop(nullptr, b->pitch);
            qzMtxRotZOrTop(nullptr, b->roll);
            if (b->state == kBatFlitting) qzMtxRotYOrTop(nullptr, 0x8000);
            // The bat's own phase keeps the wings out of step: phase 3 at frame 4 gives 7, which
            // shows picture 1.
            const int f = BatFlapPicture(static_cast<int>((static_cast<std::uint32_t>(b->flapPhase) + FrameCounter) & 7u));
            std::snprintf(name, sizeof name, "stg25_bat%d", f);
            model = static_cast<qzChunkModel*>(DataLibGetSymbol(name));
            // The buffer is reused for the texture list, so the model has to be looked up first.
            std::snprintf(name, sizeof name, "stg25_bat%d_tex", f);
        }
        if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(l);
        if (model) DrawModelScaled(model, b->scale);
        qzMtxPop();
    }
}

void BatDestroy(Task* task) {
    BatRecord* b = Head(task);
    while (b) {
        // The link must be read before the record is freed.
        BatRecord* next = b->next;
        MemFreeTagged(b, kSource, __LINE__);
        b = next;
    }
    Head(task) = nullptr;
}

// --- The bug statue ---

void BugEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = BugExec;
    task->display = BugDraw;
    task->destructor = NullTaskFunc;
    // The placement stores the extra size: 0 is normal, and 0.5 gives 1.5, a cylinder with a = 15
    // and b = 4.5. BugDraw scales the model by the same sum.
    const float s = e->scale.x + 1.0f;
    CollisionShape shape{};
    shape.kind = kShapeOrientedCylinder;
    shape.contact = 0x77;
    shape.damage = 0x0C;
    shape.flags = 0x402000;
    shape.centre = {0.0f, 0.0f, 3.0f};
    shape.a = 10.0f * s;
    shape.b = 3.0f * s;
    CollisionInit(task, &shape, 1, 4);
    if (e->colli) e->colli->radius = 12.5f;
}

void BugExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // An even scale.y makes the statue solid; the shape has to be listed again each frame, and an
    // odd value leaves it out.
    if ((static_cast<int>(task->entity->scale.y) & 1) == 0) CollisionListAdd(task);
}

void BugDraw(Task* task) {
    const EntityData* e = task->entity;
    // Picks one of six models from scale.z without its sign or fraction: -7.5 gives 1.
    const int v = static_cast<int>(std::fabs(e->scale.z)) % 6;
    char name[40];
    std::snprintf(name, sizeof name, "stg25_bug%d", v);
    auto* model = static_cast<qzModel*>(DataLibGetSymbol(name));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    std::snprintf(name, sizeof name, "stg25_bug%d_tex", v);
    if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(l);
    DrawMeshModelScaled(model, e->scale.x + 1.0f);
    qzMtxPop();
}
