// The sandglass timer switch: knocked over by a player it hops, tumbles, lands
// and runs its sand for its placed number of frames, ticking faster as the
// time runs out, then rights itself. All sandglasses of a stage are listed in
// one registry that the doors and the ghost boss search by key. A style row
// per stage gives what differs between the stages that have them.
#include "src/stage_kit/sand/o_dc_sandglass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/keydoor_quake.h"
#include "src/world/set.h"

namespace {

// Turns a player's hit, or a carry and throw by other code, into a timed run that can be looked up
// by key. Two collision children notice the hits and leave the tip in the glass's work area;
// SandglassStep applies the waiting state on its next run and takes the glass through falling or
// thrown to running and back to idle. SandglassExec then builds the matrix that both draw
// functions use. The top child also advances the springs and turn level that the sand is drawn
// from. Glasses are listed at creation and unlisted in SandglassDestroy.
constexpr const char* kSource = "o_dc_sandglass";
constexpr int kSeTip = 0x0003;
constexpr int kSeTick = 0x0004;
constexpr int kSeBounce = 0x1000;

// The stopped flag is written only when the result is true. Actions 59, 77 and 78 tip the glass
// and let the player go on; 71 to 76 also halt the player.
bool HunterTips(int character, int action, bool* stopped) {
    if (character != 4 && character != 5) return false;
    if (action != 59 && !(action >= 71 && action <= 78)) return false;
    *stopped = action >= 71 && action <= 76;
    return true;
}

// Character 0 in an action from 61 to 69 tips the glass; from 61 to 68 it
// is stopped.
bool CharacterZeroTips(int character, int action, bool* stopped) {
    if (character != 0 || action < 61 || action > 69) return false;
    *stopped = action <= 68;
    return true;
}

// StyleIndex matches the stage number against these rows and falls back to the first. Each row has
// its own registry, so stages 25 and 59 keep separate lists though their rows otherwise agree.
constexpr SandglassStyle kStyles[] = {
    {25, 26.0f, 5.0f, 2.0f, HunterTips, true, true, true, 4, 20, 819, "stg25", false, DoorQuakeOnePlayer, false, 15,
     {0, 4, 8, 12, 0}, false, true},
    {59, 26.0f, 5.0f, 2.0f, HunterTips, true, true, true, 4, 20, 819, "stg25", false, DoorQuakeOnePlayer, false, 15,
     {0, 4, 8, 12, 0}, false, true},
    {28, 27.5f, 6.25f, 2.5f, CharacterZeroTips, false, false, false, 5, 12, 1365, "stg28", true, KeydoorQuake, true,
     10, {0, 1, 2, 0, 2}, true, false},
};

struct Registry {
    Task* slots[kSandglassRegistrySize];
    int count;
};
Registry g_registries[sizeof kStyles / sizeof kStyles[0]];

int StyleIndex() {
    for (int i = 0; i < static_cast<int>(sizeof kStyles / sizeof kStyles[0]); ++i)
        if (kStyles[i].stage == StageNumber) return i;
    return 0;
}

Registry& Reg() { return g_registries[StyleIndex()]; }

std::uint8_t KeyOf(const Task* t) { return static_cast<std::uint8_t>(t->entity->rot.z & 0xFF); }

// The tumble about x is wrapped in a turn by yawOffset and back, which aims its axis without
// changing the glass's facing: with rot.x 0 the two turns cancel and only rot.y is left. The pivot
// lies 10 above the position, at the height of the body shape's centre.
void BuildMatrix(Task* task, SandglassWork* w, bool withLift) {
    const EntityData* e = task->entity;
    const float lift = withLift ? w->lift : 0.0f;
    qzMtxTranslationMake(&w->matrix, e->pos.x, e->pos.y + 10.0f + lift, e->pos.z);
    qzMtxRotY(&w->matrix, w->yawOffset + e->rot.y);
    qzMtxRotX(&w->matrix, e->rot.x);
    qzMtxRotY(&w->matrix, -w->yawOffset);
}

CollisionShape TopShape() {
    const SandglassStyle& s = SandglassStyleCurrent();
    CollisionShape shape{};
    shape.kind = kShapeCylinder;
    shape.contact = 0x70;
    shape.damage = 0xE0;
    shape.flags = 0x8000;
    shape.centre = {0.0f, s.topY, 0.0f};
    shape.a = s.topA;
    shape.b = s.topB;
    return shape;
}

CollisionShape BodyShape() {
    CollisionShape shape{};
    shape.kind = kShapeCylinder;
    shape.contact = 0x77;
    shape.damage = 0x0C;
    shape.flags = 0xA000;
    shape.centre = {0.0f, 10.0f, 0.0f};
    shape.a = 7.5f;
    shape.b = 10.0f;
    return shape;
}

Task* ParentGlass(Task* child) {
    Task* glass = child->parent;
    // Until SandglassInit has set work4, and again once SandglassDestroy has cleared it, the
    // children get null here and do nothing.
    return glass && glass->entity && glass->work4 ? glass : nullptr;
}

void Tip(Task* glass, SandglassWork* w) {
    SePlay(kSeTip, glass, 0, 0);
    SeSetVolumeOwned(glass, -1, 100);
    w->pending = kSandglassFalling;
}

void SandglassTopExec(Task* task) {
    Task* glass = ParentGlass(task);
    if (!glass || !task->entity) return;
    SandglassWork* w = SandglassWorkOf(glass);
    EntityData* e = task->entity;
    const EntityData* g = glass->entity;
    e->pos = g->pos;
    e->rot = g->rot;
    // This child drives the springs for the whole glass, created ones included. A kick of -0.57
    // from rest gives a speed of 0.359, then a value of -0.211 with speed 0.427, then 0.216: it
    // overshoots and swings out.
    w->spring1 += w->spring1Speed;
    w->spring1Speed = w->spring1Speed * 0.82f - w->spring1 * 0.63f;
    w->spring2 += w->spring2Speed;
    w->spring2Speed = w->spring2Speed * 0.82f - w->spring2 * 0.63f;
    w->turnLevel += w->turnSpeed;
    // Reaching an end also stops the turn. At -0.1 a frame the level falls from 1 to 0 in about
    // ten frames; at 0.2 it comes back in about five.
    if (w->turnLevel > 1.0f) {
        w->turnLevel = 1.0f;
        w->turnSpeed = 0.0f;
    } else if (w->turnLevel < 0.0f) {
        w->turnLevel = 0.0f;
        w->turnSpeed = 0.0f;
    }
    CollisionInfo* c = e->colli;
    if (!w->created && g->action == kSandglassIdle) {
        if (c) c->flags |= kColliProximity;
        if (c && (c->flags & kColliTouched)) {
            // Cleared here so that the same touch isn't taken twice.
            c->flags &= static_cast<std::uint16_t>(~kColliTouched);
            Tip(glass, w);
            w->velocity.y = 2.0f;
            w->tumbleSpeed = -0x800;
            Task* by = c->lastOther ? c->lastOther->owner : nullptr;
            const int n = by ? TaskGetPlayerNumber(by) : -1;
            const bool counts = SandglassStyleCurrent().topTipsBothPlayers ? (n == 0 || n == 1) : n == 0;
            if (counts && PlayerTasks[n] == by) {
                SePlay(kSeBounce, nullptr, 0, 0);
                const qzVector up = {0.0f, 2.0f, 0.0f};
                PlayerLaunch(n, &up);
                VibrationStart(n, 4, 15, 0);
            }
            w->spring1 = -0.57f;
            w->spring2 = 0.57f;
            w->turnSpeed = -0.1f;
        }
    } else {
        // While the glass can't be tipped from above, the shape is sunk by 10 and loses its
        // proximity flag, though it is still listed below.
        e->pos.y -= 10.0f;
        if (c) c->flags &= static_cast<std::uint16_t>(~kColliProximity);
    }
    CollisionListAdd(task);
}

void SandglassBodyExec(Task* task) {
    Task* glass = ParentGlass(task);
    if (!glass || !task->entity) return;
    SandglassWork* w = SandglassWorkOf(glass);
    EntityData* e = task->entity;
    const EntityData* g = glass->entity;
    e->pos = g->pos;
    e->pos.y += w->lift;
    e->rot = g->rot;
    // A created glass never lists its body shape, so a hit can't knock it over; SandglassThrow
    // sets it going instead.
    if (w->created) return;
    const CollisionInfo* c = e->colli;
    if (g->action == kSandglassIdle && c && (c->flags & kColliTouched)) {
        Task* by = CollisionHitByPlayerTask(task);
        const int n = by ? TaskGetPlayerNumber(by) : -1;
        bool stopped = false;
        if (n >= 0 && n < 8 && PlayerEntities[n] &&
            SandglassStyleCurrent().bodyTips(TaskGetPlayerCharacter(by), PlayerEntities[n]->action, &stopped)) {
            if (stopped) {
                const bool one = SandglassStyleCurrent().stopsPlayerOne;
                const int who = one ? 0 : n;
                PlayerSetCommand(who, 15, 0);
                const qzVector zero = {0.0f, 0.0f, 0.0f};
                PlayerSetVelocity(who, &zero);
                PlayerSetForceRaw(who, &zero);
            }
            Tip(glass, w);
            const qzVector& p = PlayerEntities[n]->pos;
            const auto toPlayer = static_cast<std::int32_t>(std::atan2(p.x - g->pos.x, p.z - g->pos.z) * 65536.0f /
                                                            6.2831853f);
            // Aims the tumble away from the player. With the glass at yaw 0, a player along +x
            // gives 0x4000; half a turn more is 0xC000, kept in 16 bits as -0x4000, which points
            // along -x. The glass's own yaw is taken off because BuildMatrix adds it again.
            w->yawOffset = static_cast<std::int16_t>(toPlayer + 0x8000 - g->rot.y);
            w->velocity.y = 1.5f;
            w->tumbleSpeed = -0x800;
            w->turnSpeed = -0.1f;
        }
    }
    CollisionListAdd(task);
}

void TopChildStart(Task* task) {
    const CollisionShape shape = TopShape();
    CollisionInit(task, &shape, 1, 4);
    task->exec = SandglassTopExec;
    SandglassTopExec(task);
}

void BodyChildStart(Task* task) {
    const CollisionShape shape = BodyShape();
    CollisionInit(task, &shape, 1, 4);
    task->exec = SandglassBodyExec;
    SandglassBodyExec(task);
}

// The turn steps shrink by a twentieth a frame from 0x800 and would add up to about 38,900, past
// the half turn of 32,768, so a glass that stays up long enough finishes its turn. The angle is
// then set to 0, which SandglassFallingFrame takes as the end of the fall.
void Fall(EntityData* e, SandglassWork* w) {
    w->velocity.y = (w->velocity.y - 0.08f) * 0.997f;
    w->tumbleSpeed = static_cast<std::int32_t>(static_cast<float>(w->tumbleSpeed) * 0.95f);
    e->pos.y += w->velocity.y;
    e->rot.x += w->tumbleSpeed;
    if (e->rot.x < -0x8000) {
        e->rot.x = 0;
        w->tumbleSpeed = 0;
    }
}

// The floor is the placed height for a placed glass and -40 for a created one. Landing clears the
// tumble and the yaw, so the glass stands at yaw 0 afterwards, and the run counts from 0 once the
// next step applies the state.
bool Landed(EntityData* e, SandglassWork* w) {
    if (!(w->floorY > e->pos.y)) return false;
    e->pos.y = w->floorY;
    w->velocity.y = 0.0f;
    e->rot.x = 0;
    e->rot.y = 0;
    w->yawOffset = 0;
    w->elapsed = 0;
    w->spring2 = -0.285f;
    w->pending = kSandglassRunning;
    return true;
}

void SetSlots(Task* task) {
    task->exec = SandglassExec;
    task->display = SandglassDraw;
    task->displaySorted = SandglassGlassDraw;
    task->destructor = SandglassDestroy;
}

void ResetWork(SandglassWork* w, float floorY, int created) {
    // The zeroed work area would hold 0 here, and SandglassStep takes anything but -1 as a state
    // to apply.
    w->pending = -1;
    w->floorY = floorY;
    w->turnLevel = 1.0f;
    w->turnSpeed = 0.0f;
    w->created = created;
}

// The stage's own model or texture list: "<prefix>_sandglass_<what>".
void* Named(const char* what) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_sandglass_%s", SandglassStyleCurrent().models, what);
    return DataLibGetSymbol(name);
}
qzChunkModel* Model(const char* what) { return static_cast<qzChunkModel*>(Named(what)); }
void UseList(const char* what) {
    if (auto* l = static_cast<qzTexList*>(Named(what))) qzTexListSetCurrent(l);
}

} // namespace

const SandglassStyle& SandglassStyleCurrent() { return kStyles[StyleIndex()]; }

SandglassWork* SandglassWorkOf(Task* task) { return static_cast<SandglassWork*>(task->work4); }

// --- Registry ---

bool SandglassRegister(Task* task) {
    Registry& r = Reg();
    // Taking the first empty slot reuses the holes that removed glasses leave, which the searches
    // step over. When no slot is free nothing is listed, and a search by key won't find the task.
    for (Task*& slot : r.slots)
        if (!slot) {
            slot = task;
            ++r.count;
            return true;
        }
    return false;
}

// StageNumber must still pick the row the task was registered under, or its pointer stays behind
// in that row's registry.
void SandglassUnregister(Task* task) {
    Registry& r = Reg();
    for (Task*& slot : r.slots)
        if (slot == task) {
            slot = nullptr;
            --r.count;
        }
}

int SandglassRegisteredCount() { return Reg().count; }

// Returns the first match in slot order, running or not. SandglassIsRunning and SandglassTimeLeft
// judge by that one glass, unlike SandglassFindActive, which compares all with the key.
Task* SandglassFind(std::uint8_t key) {
    for (Task* t : Reg().slots)
        if (t && t->entity && KeyOf(t) == key) return t;
    return nullptr;
}

int SandglassIsRunning(std::uint8_t key) {
    const Task* t = SandglassFind(key);
    return t && t->entity->action == kSandglassRunning ? 1 : 0;
}

float SandglassTimeLeft(std::uint8_t key) {
    Task* t = SandglassFind(key);
    if (!t || t->entity->action != kSandglassRunning || !t->work4) return 0.0f;
    return t->entity->scale.x - static_cast<float>(SandglassWorkOf(t)->elapsed);
}

// The first glass with the key is the fallback. A running one replaces one that isn't, and among
// running ones the fewest elapsed frames win: of two at 100 and 40 the second is taken, so doors
// follow the latest start.
Task* SandglassFindActive(std::uint8_t key) {
    Task* best = nullptr;
    for (Task* t : Reg().slots) {
        if (!t || !t->entity || !t->work4 || KeyOf(t) != key) continue;
        if (!best) {
            best = t;
            continue;
        }
        if (t->entity->action != kSandglassRunning) continue;
        if (best->entity->action != kSandglassRunning ||
            SandglassWorkOf(t)->elapsed < SandglassWorkOf(best)->elapsed)
            best = t;
    }
    return best;
}

int SandglassAttach(Task* task, const qzVector* position, std::int16_t angle) {
    if (!task || !task->entity || !task->work4 || task->entity->action != kSandglassIdle) return 0;
    SandglassWork* w = SandglassWorkOf(task);
    w->pending = kSandglassCarried;
    task->entity->pos = *position;
    // Keeps the yaw relative to the carrier, which SandglassCarry adds back: yaw 0x3000 at angle
    // 0x1000 stores 0x2000, and a carrier turned to 0x5000 then gives 0x7000. SandglassCarry has
    // no effect until the next step has applied the carried state.
    w->carryYaw = static_cast<std::int16_t>(task->entity->rot.y - angle);
    return 1;
}

void SandglassCarry(Task* task, const qzVector* position, std::int32_t angle) {
    if (!task || !task->entity || !task->work4 || task->entity->action != kSandglassCarried) return;
    task->entity->pos = *position;
    task->entity->rot.y = SandglassWorkOf(task)->carryYaw + angle;
}

void SandglassThrow(Task* task, std::int32_t angle) {
    if (!task || !task->entity || !task->work4 || task->entity->action != kSandglassCarried) return;
    SandglassWork* w = SandglassWorkOf(task);
    w->pending = kSandglassThrown;
    // This offset plus the glass's yaw is the direction of flight, opposite to the angle, so the
    // glass tumbles the way it travels. Angle 0 sends it along -z at 0.5 a frame.
    w->yawOffset = static_cast<std::int16_t>(angle + 0x8000 - task->entity->rot.y);
    w->velocity = {qzSinAng(angle) * -0.5f, 1.5f, qzCosAng(angle) * -0.5f};
    w->tumbleSpeed = -0x800;
}

// --- The sandglass ---

std::int32_t SandglassTickInterval(float left) {
    const float r = static_cast<float>(static_cast<std::int32_t>(left) + 15);
    // With 300 frames left, r is 315 and the interval 1 + 31 = 32; with 0 left it is 2. A glass
    // overrun by 14 frames or more gets 15.
    return r > 1.5f ? 1 - static_cast<std::int32_t>(-0.1f * r) : 15;
}

// Setting work4 only after both children exist is also what wakes them, through ParentGlass. On
// failure the work area and any child are given back and work4 is left alone. The first matrix is
// built here so that a draw doesn't depend on SandglassExec having run.
bool SandglassInit(Task* task) {
    auto* w = static_cast<SandglassWork*>(MemCallocTagged(1, sizeof(SandglassWork), kSource, __LINE__));
    if (!w) return false;
    Task* top = TaskCreateChild(kTaskEntity, TopChildStart, task);
    Task* body = top ? TaskCreateChild(kTaskEntity, BodyChildStart, task) : nullptr;
    if (!top || !body) {
        if (top) TaskDelete(top);
        MemFreeTagged(w, kSource, __LINE__);
        return false;
    }
    w->top = top;
    w->body = body;
    task->work4 = w;
    BuildMatrix(task, w, false);
    return true;
}

void SandglassEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!SandglassInit(task)) return;
    SetSlots(task);
    SandglassRegister(task);
    task->entity->action = kSandglassIdle;
    ResetWork(SandglassWorkOf(task), task->entity->pos.y, 0);
}

// Makes a glass that starts out carried, so its holder moves it with SandglassCarry and lets go
// with SandglassThrow. The key goes into rot.z and the running time into scale.x, where the rest
// of the code reads them for placed glasses too. carryYaw starts at 0, so the carrier's angle
// becomes the glass's yaw. The result is null on failure.
Task* ObjectSandglassStart(std::uint8_t key, const qzVector* position, std::int32_t yaw, std::int32_t frames) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, SandglassExec, "ObjectSandglassExec");
    if (!task) return nullptr;
    if (!task->entity || !SandglassInit(task)) {
        TaskDelete(task);
        return nullptr;
    }
    SetSlots(task);
    EntityData* e = task->entity;
    e->pos = *position;
    e->rot.y = yaw;
    e->rot.z = key;
    e->scale.x = static_cast<float>(frames);
    e->action = kSandglassCarried;
    ResetWork(SandglassWorkOf(task), -40.0f, 1);
    SandglassRegister(task);
    return task;
}

void SandglassStep(Task* task) {
    EntityData* e = task->entity;
    SandglassWork* w = SandglassWorkOf(task);
    if (w->pending != -1) {
        e->action = static_cast<std::uint8_t>(w->pending);
        w->pending = -1;
    }
    switch (e->action) {
    case kSandglassIdle:
        w->elapsed = 0;
        break;
    case kSandglassFalling:
        Fall(e, w);
        Landed(e, w);
        break;
    case kSandglassThrown:
        w->velocity.x *= 0.997f;
        w->velocity.z *= 0.997f;
        e->pos.x += w->velocity.x;
        e->pos.z += w->velocity.z;
        Fall(e, w);
        if (Landed(e, w)) {
            w->velocity.x = w->velocity.z = 0.0f;
            w->tickCountdown = 0;
        }
        break;
    case kSandglassRunning:
        if (--w->tickCountdown <= 0) {
            if (!SandglassStyleCurrent().tickActiveOnly) {
                SePlay(kSeTick, task, 0, 0);
                SeSetVolumeOwned(task, -1, 100);
            } else if (SandglassFindActive(KeyOf(task)) == task) {
                SePlay(kSeTick, nullptr, 0, 100);
            }
            w->tickCountdown = SandglassTickInterval(e->scale.x - static_cast<float>(w->elapsed));
        }
        // Set again on each running step, so this spring can't settle until the run ends, when
        // both are kicked to 0.57.
        w->spring1 = -2.0f;
        // scale.x is the running time in frames. At the limit the glass still counts as running
        // until the next step, which applies idle and clears the count.
        if (static_cast<float>(++w->elapsed) >= e->scale.x) {
            w->pending = kSandglassIdle;
            w->turnSpeed = 0.2f;
            w->spring1 = w->spring2 = 0.57f;
        }
        break;
    default:
        break;
    }
}

void SandglassExec(Task* task) {
    if (!task->entity || !task->work4) return;
    SandglassWork* w = SandglassWorkOf(task);
    if (!w->created && ClipObjectByPlacementRange(task)) return;
    SandglassStep(task);
    // The turn level holds the glass 4 up at level 1 and lets it down to the floor at 0; the
    // spring adds the bounce.
    w->lift = w->turnLevel * 4.0f + w->spring2;
    BuildMatrix(task, w, true);
}

// --- The sand ---

float SandglassHalfFrame(float turnLevel, std::int32_t frameCount) {
    // Level 1 gives frame 0 and level 0 the last one: with 31 frames, level 0.5 gives 15.
    return (1.0f - turnLevel) * static_cast<float>(frameCount - 1);
}

float SandglassFallingFrame(std::int32_t tumble, std::int32_t frameCount) {
    // Tumble 0 means that the turn is over, not that it is about to begin: Fall has already turned
    // the glass before its first falling draw. Halfway, at -0x4000, 30 frames give 15.
    if (tumble == 0) return static_cast<float>(frameCount - 1);
    return static_cast<float>(tumble < 0 ? -tumble : tumble) / 32768.0f * static_cast<float>(frameCount);
}

float SandglassPileFrame(std::uint8_t state, std::int32_t elapsed, float runningTime, std::int32_t frameCount) {
    if (state == kSandglassIdle) return static_cast<float>(frameCount - 1);
    if (runningTime == 0.0f) return 0.0f;
    // The span is 59 whatever frameCount holds: 150 elapsed frames of 300 give 29.5. A zero
    // running time is caught above to avoid dividing by it.
    return static_cast<float>(elapsed) / runningTime * 59.0f;
}

float SandglassStreamScale(float a, std::int32_t frameCount) {
    // With 60 frames, a 6 gives 0.4, a 30 gives 1 and a 50 gives 10 / 15 = 0.67.
    if (a < 15.0f) return a / 15.0f;
    const float left = static_cast<float>(frameCount) - a;
    return left < 15.0f ? left / 15.0f : 1.0f;
}

namespace {

// A piece of the sand with its motion (and shape motion) from the library.
struct SandPiece {
    const qzObject* tree;
    const qzMotion* motion;
    const qzMotion* shape;
};

SandPiece Piece(const char* tree, const char* motion, const char* shape = nullptr) {
    return {static_cast<const qzObject*>(Named(tree)), static_cast<const qzMotion*>(Named(motion)),
            shape ? static_cast<const qzMotion*>(Named(shape)) : nullptr};
}

std::int32_t FrameCount(const SandPiece& p) { return p.motion ? p.motion->frameCount : 1; }

void PieceDraw(const SandPiece& p, float frame) {
    if (!p.tree) return;
    if (p.motion) qzObjectDrawShapeMotion(p.motion, p.shape, p.tree, frame, qzChunkModelDrawClipped, 0);
    else qzObjectDraw(p.tree);
}

// The sand's constant colour for a stretch of drawing: a created glass's
// ghostly sand (with its blend words) or a placed glass's reddened one; the
// saved state comes back when it ends.
class SandColour {
public:
    // The flags are read before the body changes them, and the destructor puts them and the two
    // words back on whichever way the scope is left. The constant colour isn't saved but ends up
    // at 0. Copying is barred because a copy would restore the state a second time.
    SandColour(bool ghostly, float a, float r, float g, float b) : flags_(qzControlFlags) {
        words_[0] = RenderStateWords[1];
        words_[1] = RenderStateWords[2];
        ConstantColor[0] = a;
        ConstantColor[1] = r;
        ConstantColor[2] = g;
        ConstantColor[3] = b;
        if (ghostly) {
            qzControlFlags = (flags_ & ~0x220u) | 0x810u;
            RenderStateWords[1] = 0xFFu;
            RenderStateWords[2] = 0x800u;
        } else {
            qzControlFlags = (flags_ & ~0x220u) | 0x10u;
        }
    }
    ~SandColour() {
        ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
        qzControlFlags = flags_;
        RenderStateWords[1] = words_[0];
        RenderStateWords[2] = words_[1];
    }
    SandColour(const SandColour&) = delete;
    SandColour& operator=(const SandColour&) = delete;

private:
    std::uint32_t flags_;
    std::uint32_t words_[2];
};

// The two halves of sand in the bulbs, each at the frame of the turn and
// pushed by its bulb's spring; the lower one upside down.
void SandHalvesDraw(const EntityData* e, const SandglassWork* w, bool ghostly) {
    const SandPiece half = Piece("sand", "sand_motion", "sand_shape");
    if (!half.tree) return;
    // The colour object lives in the inner block, so it restores the flags with 0x2400 still in
    // them before these older flags come back. The other way round, 0x2400 would stay set.
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    {
        std::optional<SandColour> colour;
        if (ghostly) colour.emplace(true, 0.5f, 1.0f, 1.0f, 1.0f);
        else if (!w->created && e->action != kSandglassIdle) colour.emplace(false, 1.0f, 0.67f, 0.67f, 0.67f);
        const float frame = SandglassHalfFrame(w->turnLevel, FrameCount(half));
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, 0.0f, w->spring1, 0.0f);
            PieceDraw(half, frame);
            qzMtxPop();
        }
        if (qzMtxPush()) {
            qzMtxRotXOrTop(nullptr, 0x8000);
            qzMtxTranslateOrTop(nullptr, 0.0f, w->spring2, 0.0f);
            PieceDraw(half, frame);
            qzMtxPop();
        }
    }
    qzControlFlags = flags;
}

// The running sand: the falling pieces while the glass tumbles; else the
// stream, the pile and, while it runs, the thin stream that swells in and
// thins out over 15 frames at each end.
void SandFlowDraw(const EntityData* e, const SandglassWork* w, bool ghostly) {
    if (e->action == kSandglassFalling || e->action == kSandglassThrown) {
        const SandPiece falling = Piece("falling", "falling_motion");
        if (!falling.tree || !qzMtxPush()) return;
        // The matrix already holds the tumble. The extra half turn keeps the sand's up side steady
        // when Fall snaps rot.x from about -0x8000 to 0: both cases leave it upright.
        if (e->rot.x) qzMtxRotXOrTop(nullptr, 0x8000);
        if (const std::int32_t turn = -w->yawOffset - 0x4000) qzMtxRotYOrTop(nullptr, turn);
        PieceDraw(falling, SandglassFallingFrame(e->rot.x, FrameCount(falling)));
        qzMtxPop();
        return;
    }
    const SandPiece stream = Piece("stream", "stream_motion");
    const SandPiece pile = Piece("pile", "pile_motion");
    const std::int32_t count = FrameCount(pile);
    const float a = SandglassPileFrame(e->action, w->elapsed, e->scale.x, count);
    std::optional<SandColour> colour;
    if (ghostly) colour.emplace(true, 0.75f, 1.0f, 1.0f, 1.0f);
    if (e->action != kSandglassIdle) PieceDraw(stream, a);
    PieceDraw(pile, a);
    if (e->action != kSandglassRunning) return;
    auto* thin = Model("thin");
    if (!thin || !qzMtxPush()) return;
    const float s = SandglassStreamScale(a, count);
    qzMtxScale(s, 1.0f, s);
    qzChunkModelDrawCached(thin);
    qzMtxPop();
}

} // namespace

void SandglassDraw(Task* task) {
    const EntityData* e = task->entity;
    const SandglassWork* w = SandglassWorkOf(task);
    if (!e || !w) return;
    const bool ghostly = w->created && (e->action == kSandglassIdle || e->action == kSandglassRunning);
    if (qzMtxPushCopy(&w->matrix)) {
        UseList("tex");
        // A ghostly body is left to SandglassGlassDraw, which draws it in a constant colour
        // together with the glass.
        if (!ghostly)
            if (qzChunkModel* body = Model("body")) qzChunkModelDrawCached(body);
        SandHalvesDraw(e, w, ghostly);
        SandFlowDraw(e, w, ghostly);
        qzMtxPop();
    }
    const bool air = e->action == kSandglassFalling || e->action == kSandglassThrown;
    if (!SandglassStyleCurrent().shadow || air || (w->created && e->action == kSandglassCarried)) return;
    qzChunkModel* shadow = Model("shadow");
    if (!shadow) return;
    UseList("shadow_tex");
    for (const float up : {0.1f, 0.11f}) {
        if (!qzMtxPush()) return;
        // The shadow lies at floorY and outside the glass's matrix, so it neither lifts nor turns
        // with the body.
        qzMtxTranslateOrTop(nullptr, e->pos.x, w->floorY + up, e->pos.z);
        DrawModelScaled(shadow, 1.125f);
        qzMtxPop();
    }
}

void SandglassGlassDraw(Task* task) {
    const EntityData* e = task->entity;
    const SandglassWork* w = SandglassWorkOf(task);
    if (!e || !w || !qzMtxPushCopy(&w->matrix)) return;
    UseList("glass_tex");
    qzChunkModel* glass = Model("glass");
    if (w->created && (e->action == kSandglassIdle || e->action == kSandglassRunning)) {
        if (qzChunkModel* body = Model("body")) ModelDrawConstColour(body, 0.5f, 1.0f, 1.0f, 1.0f);
        if (glass) ModelDrawConstColour(glass, 0.5f, 1.0f, 1.0f, 1.0f);
    } else if (glass) {
        qzChunkModelDrawCached(glass);
    }
    qzMtxPop();
}

void SandglassDestroy(Task* task) {
    // Unlisted first, so that no search meets a glass whose work area is gone. The children are
    // set to delete themselves at their next run instead of being deleted here.
    SandglassUnregister(task);
    SandglassWork* w = SandglassWorkOf(task);
    if (!w) return;
    if (w->top) w->top->exec = TaskDelete;
    if (w->body) w->body->exec = TaskDelete;
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}

// --- Drawing ---

void DrawModelScaledSeeThrough(qzChunkModel* model, float s) {
    if (!model) return;
    // The radius is scaled along with the matrix and then put back, because the model is library
    // data that other draws use too. The matrix scale stays, so the caller must push before the
    // call and pop after it.
    const float radius = model->radius;
    model->radius = radius * s;
    qzMtxScale(s, s, s);
    DrawChunkModelLeadTinted(0x65FFFFFFu, model);
    model->radius = radius;
}

void ModelDrawConstColour(qzChunkModel* model, float a, float r, float g, float b) {
    if (!model) return;
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    ConstantColor[0] = a;
    ConstantColor[1] = r;
    ConstantColor[2] = g;
    ConstantColor[3] = b;
    qzControlFlags = (flags & ~0x220u) | 0x10u;
    qzChunkModelDrawCached(model);
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
}
