// The golem's twelve platforms: each a task with its own moving land and a
// follower child with a second land record, sinking a level (15 units) a
// strike after a shake, broken into pieces when an even one is struck at its
// lowest level, risen back at the golem's defeat and restored for the result.
#include "src/stage_kit/golem/o_golem_ashiba.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/camera/camera.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_module/boss_services.h"
#include "src/world/land.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::uint16_t kPlayerNear = 0x100;
constexpr std::uint32_t kPlatformLandFlags = 0x28000001u;
constexpr std::uint32_t kFollowerLandFlags = 0x28400001u;
constexpr std::uint32_t kNearestLights = 0x2400u;
// The platform and its follower are measured from the same position with different radii, so a
// player coming closer sets the platform's near flag at 97 units and the follower's at 85.
constexpr float kPlatformNear = 97.0f;
constexpr float kFollowerNear = 85.0f;
constexpr float kLightRadius = 87.0f;
constexpr int kShakeFrames = 60;
// Splits the sink motion in two: ModeSink plays up to frame 36 and holds there while the platform
// falls, and ModeSettle plays the rest after the landing.
constexpr float kSinkLandingFrame = 36.0f;
constexpr int kRiseFrames = 240;
constexpr int kCarryYWord = 5; // player 1's y movement in the carry record

// The module word the shake's tilt about Y is taken from; nothing sets it.
std::int32_t g_tiltYWord = 0;

GolemPlatformWork* WorkOf(const Task* t) { return static_cast<GolemPlatformWork*>(t->work2); }
// Falls back to the stage arena's set when the task has no work or the work has no set, so callers
// can use the result without a null check.
const GolemPlatformSet* SetOf(const Task* t) {
    const GolemPlatformWork* w = WorkOf(t);
    return w && w->set ? w->set : &GolemArenaPlatformSet;
}

// The entity's scale holds platform state instead of a size: x is the target height, y the
// vertical speed and z the level. The level is kept as integer bits, so level 1 read as a float
// would be about 1.4e-45; read it through GolemPlatformLevelOf.
void SetLevel(Task* t, int level) { t->entity->scale.z = std::bit_cast<float>(static_cast<std::int32_t>(level)); }

// Gives the caller its own copy of the named land record, placed at the entity, so that each
// platform can move its land without moving the others'. Returns null when the symbol is not found
// or no dynamic land can be had.
qzObject* CopyLand(const char* name, const EntityData* at) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x3u;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->ang[0] = at->rot.x;
    land->ang[1] = at->rot.y;
    land->ang[2] = at->rot.z;
    land->pos[0] = at->pos.x;
    land->pos[1] = at->pos.y;
    land->pos[2] = at->pos.z;
    return land;
}

void SetNear(EntityData* e, bool on) {
    if (on) e->flags |= kPlayerNear;
    else e->flags &= static_cast<std::uint16_t>(~kPlayerNear);
}

int PlatformIndex(const Task* t) { return t->spare2.i; }

// Even-numbered platforms use the first of the two model sets.
const char* Variant(const Task* t, const char* const (&names)[2]) { return names[PlatformIndex(t) & 1]; }

// Makes the follower first and gives up if that fails, so a platform without a follower gets no
// land of its own either. Each land is stored in its task's work4, where the exec functions look
// for it to move it. The platform's position, rotation and set must be filled in before this call.
void LandAdd(Task* platform) {
    Task* follower = TaskCreateChild(kTaskEntity, GolemPlatformLandExec, platform);
    if (!follower) return;
    follower->destructor = LandObjectRelease;
    follower->entity->pos = platform->entity->pos;
    follower->entity->rot = platform->entity->rot;
    if (qzObject* land = CopyLand(SetOf(platform)->landFollow, follower->entity)) {
        follower->work4 = land;
        LandDynamicAdd(kFollowerLandFlags, land, follower);
    }
    if (qzObject* land = CopyLand(SetOf(platform)->land, platform->entity)) {
        platform->work4 = land;
        LandDynamicAdd(kPlatformLandFlags, land, platform);
    }
}

// Resets the spring that ModeShake runs. The offset starts at zero and the speeds give the first
// push, mostly upward; the tilt values are angle units per unit of vertical offset.
void ShakeStart(Task* t) {
    GolemPlatformWork* w = WorkOf(t);
    w->offset = {0.0f, 0.0f, 0.0f};
    w->offsetSpeed = {0.1f, 1.0f, 0.2f};
    w->tiltX = 64;
    w->tiltY = g_tiltYWord;
    w->tiltZ = 32;
    w->count = 0;
}

// --- Modes ---

void ModeShake(Task* t) {
    // A damped spring on each axis. Vertically, speed 1 moves the offset to 1 and turns the speed
    // to 0.9 - 1.99 = -1.09, so the next offset is -0.09. The swing shrinks by about 5% a frame
    // and is down to some 4% after 60 frames. Only the drawn offset moves; the entity and its land
    // stay still.
    GolemPlatformWork* w = WorkOf(t);
    w->offset.x += w->offsetSpeed.x;
    w->offset.y += w->offsetSpeed.y;
    w->offset.z += w->offsetSpeed.z;
    w->offsetSpeed.x = w->offsetSpeed.x * 0.9f - w->offset.x * 1.99f;
    w->offsetSpeed.y = w->offsetSpeed.y * 0.9f - w->offset.y * 1.99f;
    w->offsetSpeed.z = w->offsetSpeed.z * 0.9f - w->offset.z * 1.99f;
    ++w->count;
    // The count is raised before this test, so the change to sinking is asked for on the 61st run.
    if (w->count <= kShakeFrames) return;
    t->entity->command = kAshibaSink;
    // Sinking does not draw the offset, but the display still runs in shake mode until the new
    // command is taken up, so zeroing it here makes that last drawing level.
    w->offset = w->offsetSpeed = {0.0f, 0.0f, 0.0f};
    w->count = 0;
    w->frame = 0.0f;
    const int sound = SetOf(t)->shakeSound;
    SePlay(sound, t);
    SeSetVolumeOwned(t, sound, 25);
}

void ModeSink(Task* t) {
    EntityData* e = t->entity;
    GolemPlatformWork* w = WorkOf(t);
    // Gravity with a little drag: from rest the speed becomes -0.07976, then about -0.1593. A drop
    // of 15 units takes about 20 frames.
    e->scale.y = (e->scale.y - 0.08f) * 0.997f;
    e->pos.y += e->scale.y;
    if (w->frame < kSinkLandingFrame) w->frame += 1.0f;
    if (e->pos.y > e->scale.x) return;
    // The landing shakes the view by player 1's distance; within a unit of the
    // platform the strength is capped, as the golem's strikes cap theirs.
    if (const EntityData* p = PlayerEntities[0]) {
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        CameraShakeStart(0, 1, 2, d <= 1.0f ? 100.0f : 100.0f / d);
    }
    // A 15-unit fall ends near motion frame 20, so the motion is moved on to the landing frame for
    // ModeSettle to continue from. The height is set to the target as well, removing the overshoot
    // of the last step.
    w->frame = kSinkLandingFrame;
    e->pos.y = e->scale.x;
    w->count = 0;
    e->command = kAshibaSettle;
}

void ModeSettle(Task* t) {
    GolemPlatformWork* w = WorkOf(t);
    const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(SetOf(t)->sinkMotion));
    // The last frame is one less than the frame count. Without the motion 59 is used, so settling
    // still ends: from 36 it takes 23 steps, and the run after them asks for rest.
    const float last = motion ? static_cast<float>(motion->frameCount) - 1.0f : 59.0f;
    if (w->frame < last) {
        w->frame += 1.0f;
        return;
    }
    t->entity->command = kAshibaRest;
    w->offset.y = 0.0f;
    w->offsetSpeed.y = 0.0f;
}

// Moves up at the constant speed set by GolemPlatformsRise and writes the same speed into the
// carry record. That word must go back to zero on arrival, or the record would keep reporting a
// movement that has ended.
void ModeRise(Task* t) {
    EntityData* e = t->entity;
    auto* carry = static_cast<TaskWork3*>(t->work3);
    e->pos.y += e->scale.y;
    if (carry) carry->w[kCarryYWord].f = e->scale.y;
    if (e->pos.y < e->scale.x) return;
    e->pos.y = e->scale.x;
    if (carry) carry->w[kCarryYWord].f = 0.0f;
    e->command = kAshibaRest;
}

// Holds a restored platform undrawn until the clear guard is set; the change to rest then makes
// GolemPlatformDisplay draw it.
void ModeWaitResult(Task* t) {
    if (StageClearGuard[1]) t->entity->command = kAshibaRest;
}

using ModeFunc = void (*)(Task*);
// Indexed directly by the entity's action, so the order must match the values of the kAshiba
// modes. The null entries serve the modes in which nothing moves.
const ModeFunc kModes[] = {NullTaskFunc, ModeShake, ModeSink, ModeSettle, NullTaskFunc, ModeRise, ModeWaitResult};

// Gives null both for an index outside the ring and for an empty slot, so callers need one test
// for the two cases.
Task* Slot(int i) { return i >= 0 && i < kGolemPlatformCount ? GolemPlatforms[i] : nullptr; }

} // namespace

// A full turn of 65536 does not divide by 12 (5461.33), so every third step is one unit wider.
// Platform 1 is at 5462, 2 at 10923 and 3 at exactly 16384, and the error does not build up round
// the ring.
std::int32_t GolemPlatformAngle(int i) {
    std::int32_t a = 0;
    for (int k = 0; k < i; ++k) a += (k % 3 == 0) ? 5462 : 5461;
    return a;
}

int GolemPlatformLevelOf(const Task* platform) { return std::bit_cast<std::int32_t>(platform->entity->scale.z); }
float GolemPlatformTargetY(const Task* platform) { return platform->entity->scale.x; }
float GolemPlatformSpeedY(const Task* platform) { return platform->entity->scale.y; }

const GolemPlatformSet GolemArenaPlatformSet = {
    "o_golem_ashiba",
    {"texlist_golem_ashiba0", "texlist_golem_ashiba1"},
    {"golem_ashiba0", "golem_ashiba1"},
    {"object_golem_ashiba0", "object_golem_ashiba1"},
    "motion_golem_ashiba_sink",
    "golem_ashiba_land",
    "golem_ashiba_land_follow",
    "texlist_golem_ashiba_broken",
    "object_golem_ashiba_broken",
    11,
};

void GolemPlatformsCreate() { GolemPlatformsCreateFrom(&GolemArenaPlatformSet); }

void GolemPlatformsCreateFrom(const GolemPlatformSet* set) {
    if (!set) return;
    for (int i = 0; i < kGolemPlatformCount; ++i) {
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, ObjectAshibaExec, "ObjectAshibaExec");
        if (!t) continue;
        auto* w = static_cast<GolemPlatformWork*>(MemCallocTagged(1, sizeof(GolemPlatformWork), set->source, 370));
        // At this point the task has neither its destructor nor its work2, so deleting it would
        // not free the work; it is freed by hand first. The loop then goes on, and the ring may be
        // left with an empty slot.
        if (!t->entity || !t->work3 || !w) {
            if (w) MemFreeTagged(w, set->source, 370);
            TaskDelete(t);
            continue;
        }
        GolemPlatforms[i] = t;
        t->display = GolemPlatformDisplay;
        t->destructor = GolemPlatformDestroy;
        t->spare2.i = i;
        t->work2 = w;
        EntityData* e = t->entity;
        const std::int32_t a = GolemPlatformAngle(i);
        e->rot = {0, a, 0};
        // Platform 0 lies on the positive z axis and platform 3, a quarter turn on, on the
        // positive x axis.
        e->pos = {kAshibaRingRadius * qzSinAng(a), kAshibaTopY, kAshibaRingRadius * qzCosAng(a)};
        e->scale.x = kAshibaTopY;
        e->scale.y = 0.0f;
        SetLevel(t, 0);
        e->action = kAshibaRest;
        e->command = kAshibaNoMode;
        w->landCheck = 1;
        w->set = set;
        // Comes last because it copies the position and rotation and finds the land names through
        // the work's set.
        LandAdd(t);
    }
}

// Takes platforms 2 and 10, two places to either side of platform 0, out of the ring at once,
// without making broken pieces.
void GolemPlatformsPrepare() {
    for (int i : {2, 10}) {
        Task* t = Slot(i);
        if (!t) continue;
        WorkOf(t)->landCheck = 0;
        SetLevel(t, kAshibaLevelGone);
        t->entity->command = kAshibaGone;
    }
}

// A missing platform reads as gone, so the searches for the smallest level pass over it.
int GolemPlatformLevel(int i) {
    const Task* t = Slot(i);
    return t ? GolemPlatformLevelOf(t) : kAshibaLevelGone;
}

void GolemPlatformHit(int i) {
    Task* t = Slot(i);
    if (!t) return;
    EntityData* e = t->entity;
    // The new target is measured from the present height, not worked out from the level. The speed
    // is cleared so that the sink starts from rest.
    e->scale.x = e->pos.y - kAshibaLevelStep;
    e->scale.y = 0.0f;
    const int level = GolemPlatformLevelOf(t) + 1;
    SetLevel(t, level);
    if (level == kAshibaLevelGone) {
        // An odd platform never breaks: it stays at its lowest level, still.
        if (i & 1) SetLevel(t, 2);
        else GolemPlatformBreak(i);
        return;
    }
    ShakeStart(t);
    e->command = kAshibaShake;
}

// A shorter course than GolemPlatformHit: the first strike sinks the platform one level, and a
// second breaks an even one. An odd platform at level 1, or a platform at a deeper level, is left
// as it is.
void GolemPlatformHitOnce(int i) {
    Task* t = Slot(i);
    if (!t) return;
    const int level = GolemPlatformLevelOf(t);
    if (level == 0) {
        EntityData* e = t->entity;
        e->scale.x = e->pos.y - kAshibaLevelStep;
        e->scale.y = 0.0f;
        SetLevel(t, 1);
        ShakeStart(t);
        e->command = kAshibaShake;
    } else if (level == 1 && i % 2 == 0) {
        GolemPlatformBreak(i);
    }
}

void GolemPlatformBreak(int i) {
    if (i & 1) return;
    Task* t = Slot(i);
    if (!t) return;
    AshibaBrokenPartsCreate(t);
    WorkOf(t)->landCheck = 0;
    SetLevel(t, kAshibaLevelGone);
    t->entity->command = kAshibaGone;
}

// Finds the smallest level number, which belongs to the platform that has sunk least: levels 2, 0
// and gone give 0. The gone level comes back when no platform is left.
int GolemLowestLevel() {
    int lowest = kAshibaLevelGone;
    for (int i = 0; i < kGolemPlatformCount; ++i) {
        const int level = GolemPlatformLevel(i);
        if (level < lowest) lowest = level;
    }
    return lowest;
}

// Returns a level, not a platform number: the smallest among platform i and its two neighbours.
// The ring wraps, so for 0 it looks at 1, 0 and 11; adding the count before subtracting keeps the
// remainder from going negative.
int GolemSweepIndex(int i) {
    int lowest = kAshibaLevelGone;
    for (int k : {(i + 1) % kGolemPlatformCount, i, (i + kGolemPlatformCount - 1) % kGolemPlatformCount}) {
        const int level = GolemPlatformLevel(k);
        if (level < lowest) lowest = level;
    }
    return lowest;
}

void GolemPlatformsRise() {
    for (int i = 0; i < kGolemPlatformCount; ++i) {
        Task* t = Slot(i);
        if (!t) continue;
        const int level = GolemPlatformLevelOf(t);
        // Platforms at level 0 need no rise, and the gone ones are left for GolemPlatformsRestore.
        if (level != 1 && level != 2) continue;
        EntityData* e = t->entity;
        e->scale.x = kAshibaTopY;
        // The distance is spread over 240 frames: 30 units give 0.125 a frame. A platform struck
        // but still shaking at the top gets speed 0 and asks for rest on its first rise frame. The
        // level becomes 0 at once, while the platform is still low.
        e->scale.y = (kAshibaTopY - e->pos.y) / static_cast<float>(kRiseFrames);
        SetLevel(t, 0);
        e->command = kAshibaRise;
    }
}

void GolemPlatformsRestore() {
    for (int i = 0; i < kGolemPlatformCount; ++i) {
        Task* t = Slot(i);
        if (!t || GolemPlatformLevelOf(t) != kAshibaLevelGone) continue;
        EntityData* e = t->entity;
        e->pos.y = kAshibaTopY;
        e->scale.y = 0.0f;
        SetLevel(t, 0);
        WorkOf(t)->landCheck = 1;
        e->command = kAshibaWaitResult;
    }
}

void ObjectAshibaExec(Task* task) {
    EntityData* e = task->entity;
    // A command is taken up once, at the start of a run. One written by a mode function below
    // therefore takes effect on the next run, and the display keeps using the old action until
    // then.
    if (e->command != kAshibaNoMode) {
        e->action = e->command;
        e->command = kAshibaNoMode;
    }
    if (e->action < sizeof kModes / sizeof kModes[0]) kModes[e->action](task);
    // The land is moved after the mode has run, so it has the height reached in this frame.
    if (auto* land = static_cast<qzObject*>(task->work4)) {
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
    }
    SetNear(e, WorkOf(task)->landCheck && PlayerWithinRadius(&e->pos, kPlatformNear));
}

// Keeps the follower and its land at the platform's position. The near flag depends on the
// platform's landCheck, so clearing that one word turns off both tasks' flags.
void GolemPlatformLandExec(Task* task) {
    const Task* platform = task->parent;
    if (!platform || !platform->entity) return;
    EntityData* e = task->entity;
    e->pos = platform->entity->pos;
    if (auto* land = static_cast<qzObject*>(task->work4)) {
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
    }
    const GolemPlatformWork* w = WorkOf(platform);
    SetNear(e, w && w->landCheck && PlayerWithinRadius(&e->pos, kFollowerNear));
}

void GolemPlatformDisplay(Task* task) {
    const EntityData* e = task->entity;
    const GolemPlatformWork* w = WorkOf(task);
    const int mode = e->action;
    if (mode == kAshibaGone || !w) return;
    qzControlFlags |= kNearestLights;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (mode == kAshibaShake) {
            qzMtxTranslateOrTop(nullptr, w->offset.x, w->offset.y, w->offset.z);
            // The tilt follows the vertical offset and is cut to whole angle units: offset 1 gives
            // 64 about x and 32 about z, offset -0.09 gives -5 and -2. A zero result skips its
            // rotation.
            const auto tilt = [&](std::int32_t per) { return static_cast<std::int32_t>(static_cast<float>(per) * w->offset.y); };
            if (const std::int32_t z = tilt(w->tiltZ)) qzMtxRotZOrTop(nullptr, z);
            if (const std::int32_t y = tilt(w->tiltY)) qzMtxRotYOrTop(nullptr, y);
            if (const std::int32_t x = tilt(w->tiltX)) qzMtxRotXOrTop(nullptr, x);
        }
        if (mode != kAshibaWaitResult) {
            const GolemPlatformSet* set = SetOf(task);
            if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(Variant(task, set->texLists))))
                qzTexListSetCurrent(list);
            const qzAngle3 angles = {0, e->rot.y, 0};
            LightsGatherNear(&e->pos, kLightRadius);
            LightsApply(&e->pos, &angles);
            // Sinking and settling draw the model tree bent by the sink motion at the current
            // frame; the other drawn modes use the rigid model.
            if (mode == kAshibaSink || mode == kAshibaSettle) {
                const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(Variant(task, set->trees)));
                const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(set->sinkMotion));
                if (tree && motion) qzObjectDrawMotionVtx(motion, tree, w->frame);
            } else if (const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(Variant(task, set->models)))) {
                qzModelDraw(model);
            }
            LightsEnd();
        }
        qzMtxPop();
    }
    // Must be reached even when the matrix push fails, so that the light selection does not carry
    // over to later drawing.
    qzControlFlags &= ~kNearestLights;
}

void GolemPlatformDestroy(Task* task) {
    LandObjectRelease(task);
    if (task->work2) {
        // The set is reached through the work, so the source name is read before the block is
        // freed, and the pointer is cleared afterwards.
        MemFreeTagged(task->work2, SetOf(task)->source, 512);
        task->work2 = nullptr;
    }
    const int i = PlatformIndex(task);
    // Clears the slot only while it still holds this task, so a platform created later at the same
    // index is not lost.
    if (i >= 0 && i < kGolemPlatformCount && GolemPlatforms[i] == task) GolemPlatforms[i] = nullptr;
}
