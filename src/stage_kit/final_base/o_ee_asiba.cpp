// The engine room's floating platforms and the platform body they share
// with the riding platform; the dark colony's floating platform.
#include "src/stage_kit/final_base/o_ee_asiba.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/ee_step_motion.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/light_zone.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/set.h"

namespace {

constexpr const char* kFile = "o_ee_asiba";
constexpr const char* kColonyFile = "o_lc_asiba";
constexpr int kHumSound = 10;
constexpr int kHumFrames = 120;

// STEP's side walls.
constexpr CollisionShape kWalls[2] = {
    {0, kShapeBox, 0x77, 0, 0, {19.0f, 5.5f, 0.0f}, 2.5f, 5.5f, 21.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {-19.0f, 5.5f, 0.0f}, 2.5f, 5.5f, 21.0f, 0, 0, 0, 0},
};

// The colony's platform: the walls and a deck box, under its light zone.
constexpr CollisionShape kColonyBoxes[3] = {
    {0, kShapeBox, 0x77, 0, 0, {19.0f, 5.5f, 0.0f}, 2.5f, 5.5f, 21.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {-19.0f, 5.5f, 0.0f}, 2.5f, 5.5f, 21.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {0.0f, -8.0f, 0.0f}, 15.0f, 5.0f, 15.0f, 0, 0, 0, 0},
};

// The two platform kinds of the engine room and the colony's.
const EeStepKind kStep = {"object_ee_step", "draw_ee_step", kWalls, 2, 209};
const EeStepKind kStepB = {"object_ee_stepb", "draw_ee_stepb", nullptr, 0, 314};
const EeStepKind kColonyStep = {"object_lc_step", "draw_lc_step", kColonyBoxes, 3, 209};
constexpr const char* kColonyLamp = "draw_lc_step_lamp";
constexpr float kColonyLiveRadius = 80.0f;

// Null once StepRelease has run, so callers test it before use.
EeStepWork* WorkOf(Task* task) { return static_cast<EeStepWork*>(task->work2); }

void Vibrate(const EeLiftStyle& style) {
    if (style.vibrate) VibrationStart(0, 3, 20, 0);
}

// Leaves the far bit alone: with it clear the lift travels out, with it set the lift travels home.
void StartMoving(EntityData* e, const EeLiftStyle& style) {
    e->command |= kEeLiftMoving;
    Vibrate(style);
}

// A negative arrival sound means silence. The clunk is only armed here; EeStepClunk runs later in
// the same frame, so a count of 10 sounds nine frames after the arrival.
void Arrive(Task* task, EeStepWork* w, const EeLiftStyle& style, bool clunk) {
    if (style.arrival >= 0) {
        if (style.arrivalAt) SePlayAt(style.arrival, &task->entity->pos.x, nullptr, 0, style.volume);
        else SePlay(style.arrival);
    }
    if (clunk) w->clunk = kEeClunkFrames;
}

// The flag is recorded even while the fog is suppressed, but applied only when it is not.
void LampFog(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

// Draws at the entity's height plus the bob, the same height EeStepFinishAt gives the land, so the
// picture and the surface stood on move together.
void DrawPlatform(Task* task, const char* model) {
    const EntityData* e = task->entity;
    const EeStepWork* w = WorkOf(task);
    // Returning before the pop is right here, because without work nothing was pushed and a failed
    // push leaves nothing to pop.
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = CgModelOf(CgTemplate(model))) {
        const std::uint32_t saved = qzControlFlags;
        qzControlFlags |= 0x2400;
        ModelDrawSorted(m);
        qzControlFlags = saved & ~0x2400u;
    }
    qzMtxPop();
}

// Shared start of the three platform kinds. The handlers are installed only after the work exists,
// so a failed allocation leaves the task without them. EeStepWorkInit does not set the clunk or
// riding counters, which rely on the calloc-style allocation for their zero.
void Setup(Task* task, const EeStepKind& kind, TaskFunc display, bool colony = false) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<EeStepWork*>(
        MemCallocTagged(1, sizeof(EeStepWork), colony ? kColonyFile : kFile, kind.allocLine));
    if (!w) return;
    task->work2 = w;
    task->exec = colony ? LcStepExec : EeStepExec;
    task->display = display;
    task->destructor = StepRelease;
    EntityData* e = task->entity;
    e->action = 0;
    EeStepWorkInit(w, e, CgTemplate(kind.land));
    // Set before EeLandAdd registers the record.
    w->land.evalFlags |= 0x10;
    EeLandAdd(task, &w->land, kEeLandPlatform);
    const int mode = EeStepModeOf(e);
    // Starting the idle count at 120, above the threshold of 30, lets a fresh lift leave on the
    // first frame a player stands on it instead of after a wait.
    if (mode == kEeStepLiftUp || mode == kEeStepLiftDown) e->index = 120;
    // STEPB stops here and has no collision child, so EeStepExec must test for one.
    if (kind.wallCount == 0) return;
    // The colony's boxes hang under its light zone, and none without it.
    Task* holder = task;
    if (colony) {
        LightZoneCreate(task);
        holder = task->firstChild;
        if (!holder || !holder->entity) return;
        // The same 5-unit raise that LcStepExec repeats each frame.
        holder->entity->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
    }
    // On the platform, rotation x packs the mode and call radius and z is the travel direction,
    // not a tilt. The boxes must stay upright, so both are cleared in the child and only y follows
    // later.
    if (Task* child = ComObjCreateCollisionChild(holder, kind.walls, kind.wallCount, 0); child && child->entity) {
        child->entity->rot.x = 0;
        child->entity->rot.z = 0;
    }
}

} // namespace

const EeLiftStyle kEeStepLiftUpStyle = {0x11, 5, 0x14, true, false, true, 0, false};
const EeLiftStyle kEeStepLiftDownStyle = {0x11, 5, 0x14, true, true, true, 0, false};
const EeLiftStyle kEeLastStepLiftStyle = {-1, 0, -1, false, false, false, 0, false};
const EeLiftStyle kLcStepLiftStyle = {0x11, 30, 0x14, false, false, true, 0, false};

// Nibbles of 6 and above wrap round: 6 is still, 10 is a lift up, 15 is a swing.
int EeStepModeOf(const EntityData* e) { return (e->rot.x & 0xF) % 6; }

// h = 5 gives 2 x 60 = 120; the smallest radius, at h = 0, is 20.
float EeStepCallRadius(const EntityData* e) {
    const int h = (e->rot.x >> 8) & 0xFF;
    return 2.0f * static_cast<float>(10 * h + 10);
}

// The point (d, 0, 0) is turned about y and then carried to the start, so the height never
// changes.
qzVector EeStepAlong(const qzVector& start, float d, std::int32_t direction) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, start.x, start.y, start.z);
    if (direction) qzMtxRotY(&m, direction);
    const qzVector local = {d, 0.0f, 0.0f};
    qzVector out;
    qzPointTransform(&m, &local, &out, 0);
    return out;
}

// The swing mode uses this point as its pivot. A negative p1 also yields the start.
qzVector EeStepEndPoint(const qzVector& start, float p1, std::int32_t direction) {
    return p1 < 0.1f ? start : EeStepAlong(start, p1, direction);
}

void EeStepWorkInit(EeStepWork* w, const EntityData* e, const qzObject* tmpl) { EeStepWorkInit(w, e, tmpl, e->rot.z); }

// Call this before the platform first moves: the start taken from the entity's position is the
// fixed anchor that later moves are measured from. The bob starts at 0 because the first frame's
// carry is measured against it.
void EeStepWorkInit(EeStepWork* w, const EntityData* e, const qzObject* tmpl, std::int32_t direction) {
    w->start = e->pos;
    w->end = EeStepEndPoint(e->pos, e->scale.x, direction);
    w->swing = 0;
    w->bob = 0.0f;
    w->bobPhase = 0;
    EeLandCopy(&w->land, tmpl, e->pos, e->rot.y, 0);
}

void EeStepMoveByProfile(EeStepWork* w, EntityData* e, unsigned frame) {
    const int hold = EeStepHoldFrames(e->scale.z);
    EeStepMoveAlong(w, e, frame, e->rot.z, EeStepHalfPeriodSwing(e->scale.x, e->scale.y, hold));
}

// Profile modes compute the position afresh from the start and the frame number instead of adding
// to the last one, so no error builds up. The still and lift modes fall to the default and leave
// the entity alone; EeStepLift moves the lifts.
void EeStepMoveAlong(EeStepWork* w, EntityData* e, unsigned frame, std::int32_t direction, int swingHalfPeriod) {
    const float p1 = e->scale.x, p2 = e->scale.y;
    const int hold = EeStepHoldFrames(e->scale.z);
    switch (EeStepModeOf(e)) {
    case kEeStepUpDown: {
        const float p = EeStepProfile(frame, EeStepHalfPeriodLinear(p1, p2, hold), hold);
        e->pos.y = w->start.y + p1 * p;
        break;
    }
    case kEeStepSlide: {
        const float p = EeStepProfile(frame, EeStepHalfPeriodLinear(p1, p2, hold), hold);
        w->slide = p;
        e->pos = EeStepAlong(w->start, p * p1, direction);
        break;
    }
    case kEeStepSwing: {
        const int half = swingHalfPeriod;
        if (half == 0) break; // no radius: the platform stays where it is
        const float p = EeStepProfile(frame, half, hold);
        // There are 65536 angle units to a turn, 182.04445 to a degree, so a profile value of 1 is
        // 90 degrees, about 16384 units.
        w->swing = static_cast<std::int32_t>(p * 90.0f * 182.04445f);
        qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxTranslate(&m, w->end.x, w->end.y, w->end.z);
        // The half turn makes the arm point from the pivot back to the start. With p1 = 100,
        // direction 0 and the start at x = 0, the pivot is at x = 100 and a swing of 0 puts the
        // platform at x = 0 again.
        qzMtxRotY(&m, w->swing + direction + 0x8000);
        const qzVector local = {p1, 0.0f, 0.0f};
        qzPointTransform(&m, &local, &e->pos, 0);
        break;
    }
    default: break;
    }
}

// The two bits give four states: neither is waiting at the start, moving alone is going out, far
// alone is waiting at the far end, and both is coming home. Both are read once at the top, so a
// lift started in this call makes its first move, and its first hum, on the next frame.
void EeStepLift(Task* task, EeStepWork* w, int idle, bool standing, const EeLiftStyle& style) {
    EntityData* e = task->entity;
    const int mode = EeStepModeOf(e);
    if (mode != kEeStepLiftUp && mode != kEeStepLiftDown) return;
    // Multiplying by the sign lets one set of comparisons serve both lifts. A lift down from y =
    // 100 with p1 = 50 has its far end at 50, and "beyond it" becomes -(y - 50) > 0.
    const float dir = mode == kEeStepLiftUp ? 1.0f : -1.0f;
    const float far = w->start.y + dir * e->scale.x;
    // The added 0.1 keeps a lift with a zero speed parameter moving, so it still arrives.
    const float speed = e->scale.y + 0.1f;
    const bool atFar = e->command & kEeLiftFar;
    const bool moving = e->command & kEeLiftMoving;
    if (moving && style.hum >= 0) SePlayTimedAt(style.hum, task, &e->pos.x, 1, style.volume, style.humFrames);
    if (!atFar && !moving) {
        if (standing && idle > kEeLiftIdleStart) StartMoving(e, style);
    } else if (!atFar) {
        e->pos.y += dir * speed;
        // Arrival needs the lift to pass the end strictly; it is then snapped back onto it. A lift
        // landing exactly on the end arrives one frame later.
        if (dir * (e->pos.y - far) > 0.0f) {
            e->pos.y = far;
            e->command = static_cast<std::uint8_t>((e->command | kEeLiftFar) & ~kEeLiftMoving);
            Arrive(task, w, style, style.clunkOut);
        }
    } else if (!moving) {
        // Besides a rider, a player near the start can call the lift home; the radius is measured
        // from the start, not from where the lift waits.
        if (idle > kEeLiftIdleStart && (standing || PlayerWithinRadius(&w->start, EeStepCallRadius(e))))
            StartMoving(e, style);
    } else {
        e->pos.y -= dir * speed;
        if (dir * (e->pos.y - w->start.y) < 0.0f) {
            e->pos.y = w->start.y;
            e->command = static_cast<std::uint8_t>(e->command & ~(kEeLiftFar | kEeLiftMoving));
            Arrive(task, w, style, style.clunkBack);
        }
    }
}

// Zero means no clunk is pending, so the sound plays once per arrival. Needs one call per frame.
void EeStepClunk(EeStepWork* w) {
    if (w->clunk == 0) return;
    if (--w->clunk == 0) SePlay(kEeClunkSound);
}

// 512 units a frame make one bob cycle last 128 frames. The start's distance from the origin
// shifts the phase, so platforms in different places bob out of step. A length of 100.7 counts as
// 100: at frame 28 the phase is 128 x 512 = 65536, a full turn with no bob, and at frame 60 it is
// a quarter turn further, the top of 3.
std::int32_t EeStepBobPhase(const qzVector& start, unsigned frame) {
    const float len = std::sqrt(start.x * start.x + start.y * start.y + start.z * start.z);
    return static_cast<std::int32_t>((static_cast<unsigned>(static_cast<int>(len)) + frame) * 512u);
}

float EeStepBob(const qzVector& start, unsigned frame) { return 3.0f * qzSinAng(EeStepBobPhase(start, frame)); }

void EeStepFinish(Task* task, EeStepWork* w, const qzVector& before, float bobBefore, unsigned frame,
                  float liveRadius) {
    EeStepFinishAt(task, w, before, bobBefore, EeStepBobPhase(w->start, frame), liveRadius);
}

// Must run after the frame's move, with the position and bob saved before it, since the riders'
// carry is the difference. A platform that rises 1.0 while its bob goes from 0.5 to 0.7 carries
// them up 1.2.
void EeStepFinishAt(Task* task, EeStepWork* w, const qzVector& before, float bobBefore, std::int32_t bobPhase,
                    float liveRadius) {
    EntityData* e = task->entity;
    w->bobPhase = bobPhase;
    w->bob = 3.0f * qzSinAng(w->bobPhase);
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        const qzVector d = {e->pos.x - before.x, (e->pos.y + w->bob) - (before.y + bobBefore), e->pos.z - before.z};
        // Each player has seven words, so the movement goes to words 4 to 6 for the first and 11
        // to 13 for the second.
        for (int p = 0; p < 2; ++p) {
            if (!PlayerEntities[p]) continue;
            carry->w[p * 7 + 4].f = d.x;
            carry->w[p * 7 + 5].f = d.y;
            carry->w[p * 7 + 6].f = d.z;
        }
    }
    w->land.pos[0] = e->pos.x;
    w->land.pos[1] = e->pos.y + w->bob;
    w->land.pos[2] = e->pos.z;
    const qzVector at = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
    if (PlayerWithinRadius(&at, liveRadius)) e->flags |= kEeLandLive;
    else e->flags &= static_cast<std::uint16_t>(~kEeLandLive);
}

// One frame: note the rider and the old place, move by profile or as a lift, count down the clunk,
// then let EeStepFinish derive bob, carry and land from the result. The collision child follows
// last because it copies the finished land position.
void EeStepExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EeStepWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    SePlayTimedAt(kHumSound, task, &e->pos.x, 1, 0, kHumFrames);
    const bool standing = PlayerIsStandingOn(0, task) != 0;
    const qzVector before = e->pos;
    const float bobBefore = w->bob;
    const unsigned frame = FrameCounter;
    const int mode = EeStepModeOf(e);
    EeStepMoveByProfile(w, e, frame);
    if (mode == kEeStepLiftUp || mode == kEeStepLiftDown) {
        EeStepLift(task, w, e->index, standing, mode == kEeStepLiftUp ? kEeStepLiftUpStyle : kEeStepLiftDownStyle);
        // The lift sees the count from before this update. After a rider leaves, 31 empty frames
        // must be counted, so the lift can start again on the 32nd. The cap keeps the byte from
        // wrapping to 0.
        e->index = static_cast<std::uint8_t>(standing ? 0 : std::min(e->index + 1, kEeLiftIdleCap));
    }
    EeStepClunk(w);
    EeStepFinish(task, w, before, bobBefore, frame, EeLandRadius(&w->land) + 20.0f);
    if (Task* child = task->firstChild; child && child->entity) {
        child->entity->pos = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
        child->entity->rot.y = e->rot.y;
    }
}

bool LcStepCentred(const qzVector& at) { return std::sqrt(at.x * at.x + at.z * at.z) < 50.0f; }

bool LcStepRiderSendsBack(bool centred, int mode) { return !(centred && mode == kEeStepLiftUp); }

void LcStepExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EeStepWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    SePlayTimedAt(kHumSound, task, &e->pos.x, 1, 0, kHumFrames);
    const bool standing = PlayerIsStandingOn(0, task) != 0 || PlayerIsStandingOn(1, task) != 0;
    // Ignores height, so a lift's answer stays the same along its whole travel.
    const bool centred = LcStepCentred(e->pos);
    const qzVector before = e->pos;
    const float bobBefore = w->bob;
    const unsigned frame = FrameCounter;
    const int mode = EeStepModeOf(e);
    EeStepMoveByProfile(w, e, frame);
    if (mode == kEeStepLiftUp || mode == kEeStepLiftDown) {
        // Waiting at the far end, a centred lift goes back only when called.
        const bool waitingFar = (e->command & kEeLiftFar) && !(e->command & kEeLiftMoving);
        // The rider's wish is withheld only while a centred lift up waits at its far end; it then
        // goes home only through the call radius in EeStepLift.
        const bool sends = standing && (!waitingFar || LcStepRiderSendsBack(centred, mode));
        EeStepLift(task, w, e->index, sends, kLcStepLiftStyle);
        // Uses the real standing state, not the withheld one: a rider keeps the count at 0, so
        // nobody can call the lift away from under them.
        e->index = static_cast<std::uint8_t>(standing ? 0 : std::min(e->index + 1, kEeLiftIdleCap));
    }
    EeStepClunk(w);
    // Phase 0 has a sine of 0, which keeps a centred platform from bobbing.
    EeStepFinishAt(task, w, before, bobBefore, centred ? 0 : EeStepBobPhase(w->start, frame), kColonyLiveRadius);
    Task* zone = task->firstChild;
    if (!zone || !zone->entity) return;
    zone->entity->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
    if (Task* boxes = zone->firstChild; boxes && boxes->entity) {
        // The boxes hang under the zone but are given the land's own place, bob included, while
        // the zone follows the platform without the bob.
        boxes->entity->pos = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
        boxes->entity->rot.y = e->rot.y;
    }
}

void LcStepDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EeStepWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage27StepTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = CgModelOf(CgTemplate(kColonyStep.model))) ModelDrawSorted(m);
    if (const qzModel* lamp = CgModelOf(CgTemplate(kColonyLamp))) {
        qzTexListSetCurrent(&Stage27StepLampTexList);
        // Only the lamp is drawn without fog; it has to be on again before anything else is drawn.
        LampFog(0);
        ModelDrawSorted(lamp);
        LampFog(1);
    }
    qzControlFlags = saved & ~0x2400u;
    qzMtxPop();
}

void EeStepDisplay(Task* task) { DrawPlatform(task, kStep.model); }
void EeStepBDisplay(Task* task) { DrawPlatform(task, kStepB.model); }

// The registered land record lies inside the work, so it must be removed before the memory is
// freed. Clearing work2 makes a second call do nothing.
void StepRelease(Task* task) {
    if (EeStepWork* w = WorkOf(task)) {
        EeLandRemove(task, &w->land);
        MemFreeTagged(w, kFile, 406);
    }
    task->work2 = nullptr;
}

void ObjectEeStep(Task* task) { Setup(task, kStep, EeStepDisplay); }
void ObjectEeStepB(Task* task) { Setup(task, kStepB, EeStepBDisplay); }
void ObjectLcStep(Task* task) { Setup(task, kColonyStep, LcStepDisplay, true); }
