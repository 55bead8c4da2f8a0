// Path controllers: ride, grind-and-hang and current controllers that put
// players 1 and 2 on a path through the command interface, the path-grab exec
// of objects that build their paths at run time, the band display of a path,
// the common models drawn in one colour, and the squared length.
#include "src/player/pathctrl.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using colli::Add;
using colli::Dot;
using colli::Length;
using colli::Scale;
using colli::Sub;

// Puts players 1 and 2 on paths and watches them until they leave. Each controller task keeps a
// path, a widened bounding box, and a cooldown and riding bit per player. Its first run only
// prepares these; on later runs a player whose bit is set is checked for release, while others
// must pass the cooldown, command and distance tests before being put on the path. The grab exec
// follows the same cycle on its own work record. The ribbon display and the common-model drawing
// stand apart and only draw.
qzObject* CommonModels[kCommonModelCount];

namespace {

constexpr const char* kSource = "..\\..\\src\\pathctrl";
constexpr int kCommandRestart = 36;
constexpr int kCommandMiss = 37;
constexpr int kCommandCurrent = 35;

constexpr std::uint16_t kRideCooldown = 60;
constexpr float kRideMargin = 40.0f;
constexpr float kRideRadius = 40.0f;
constexpr std::uint16_t kHangCooldown = 12;
constexpr float kHangMargin = 50.0f;
constexpr std::uint16_t kCurrentCooldown = 10;
constexpr float kCurrentMargin = 100.0f;

PathControlWork* WorkOf(Task* task) { return static_cast<PathControlWork*>(task->work2); }

const PathPoint1& Point(const PathRecord* path, int i) { return static_cast<const PathPoint1*>(path->points)[i]; }

// A cheap test ahead of the walk along the path's points. The edges count as inside.
bool InBox(const PathControlWork* work, const qzVector& p) {
    return p.x >= work->boxMin.x && p.x <= work->boxMax.x && p.y >= work->boxMin.y && p.y <= work->boxMax.y &&
           p.z >= work->boxMin.z && p.z <= work->boxMax.z;
}

void Widen(PathControlWork* work, float margin) {
    work->boxMax = Add(work->boxMax, {margin, margin, margin});
    work->boxMin = Sub(work->boxMin, {margin, margin, margin});
}

void FirstRun(PathControlWork* work, std::uint16_t cooldown, float margin) {
    // Starting at the limit means no wait: a player can be caught on the very next run.
    work->cooldown[0] = work->cooldown[1] = cooldown;
    work->ridingMask = 0;
    // The bounds must exist before they are widened, since PathControlBounds overwrites the box.
    PathControlBounds(work);
    Widen(work, margin);
}

std::uint8_t Bit(int n) { return static_cast<std::uint8_t>(1u << n); }

// The release rule: 1 while the player stays on the path (nothing else is
// done for it), 0 once its bit is clear.
bool HeldOnPath(PathControlWork* work, int n, const EntityData* entity) {
    if (!(work->ridingMask & Bit(n))) return false;
    // The command behind a catch must have set this flag by the controller's next run, or the
    // catch is dropped here as a release.
    if (entity->flags & kEntityOnPath) return true;
    // Counting from 0 makes the player wait out the whole cooldown, so the path just left cannot
    // take hold again at once.
    work->cooldown[n] = 0;
    work->ridingMask &= static_cast<std::uint8_t>(~Bit(n));
    return false;
}

// The cooldown rule: 1 while the player's cooldown is still counting.
bool CoolingDown(PathControlWork* work, int n, std::uint16_t limit) {
    // Counts one step per call: after a release with limit 60, sixty calls are refused and the
    // next one goes through to the other tests.
    if (work->cooldown[n] >= limit) return false;
    ++work->cooldown[n];
    return true;
}

bool RestartOrMissPending(const EntityData* entity) {
    // The current posts its catch in this same command field, so catching now would replace the
    // restart or miss.
    return entity->command == kCommandRestart || entity->command == kCommandMiss;
}

void RideControl(Task* task, void (*post)(int, const PathRecord*)) {
    PathControlWork* work = WorkOf(task);
    if (work->state == 0) {
        FirstRun(work, kRideCooldown, kRideMargin);
        work->state = 1;
        return;
    }
    for (int n = 0; n < 2; ++n) {
        const EntityData* entity = PlayerEntities[n];
        const PlayerWork* player = PlayerWorks[n];
        if (!entity || !player) continue;
        // A player released here is also passed over for this run; his cooldown starts counting on
        // the next one.
        if (work->ridingMask & Bit(n)) {
            HeldOnPath(work, n, entity);
            continue;
        }
        if (CoolingDown(work, n, kRideCooldown) || RestartOrMissPending(entity)) continue;
        // A player standing idle near the path is not taken: he must be steering, or be carried
        // along with the no-control timer running.
        const bool steering = !(entity->flags & kPlayerNoControl) && StickMagnitude[n] != 0.0f;
        if (!steering && player->noControlTimer == 0) continue;
        // The box margin equals this radius, so the box never turns away a player who is close
        // enough to a point.
        if (!PathPlayerNearPoint(work, n, kRideRadius)) continue;
        post(n, work->path);
        // Set at once, so the next run checks for release instead of posting the ride again.
        work->ridingMask |= Bit(n);
    }
}

void HangInit(Task* task, float referenceY, std::uint8_t state) {
    PathControlWork* work = WorkOf(task);
    FirstRun(work, kHangCooldown, kHangMargin);
    // Only the sign against gravity matters. With gravity (0, -1, 0), a reference of 1 gives a dot
    // product of -1 and state 1, grinding; -1 gives 1 and state 2, hanging.
    work->reference = {0.0f, referenceY, 0.0f};
    work->state = state;
    // Swapping the exec makes this set-up run once. The state stored above is worked out anew on
    // each run of PathHangControl.
    task->exec = PathHangControl;
}

// Stages whose rails catch a grinding player from farther away.
bool WideGrindStage(const PlayerWork* player) {
    if (StageNumber == 30 || StageNumber == 40 || StageNumber == 65) return true;
    // Stage 6 is wide only for a player whose foot probe reports a floor at -1000000 or lower.
    return StageNumber == 6 && player->footProbe.floorHeight <= -1000000.0f;
}

void HangStep(PathControlWork* work, int n, EntityData* entity) {
    if (work->ridingMask & Bit(n)) {
        HeldOnPath(work, n, entity);
        return;
    }
    if (work->cooldown[n] < kHangCooldown) {
        ++work->cooldown[n];
        return;
    }
    work->cooldown[n] = kHangCooldown;
    if (RestartOrMissPending(entity) || !InBox(work, entity->pos)) return;
    // Hanging is measured from a point 9 units against gravity: with gravity (0, -1, 0), a player
    // at height 100 is tested at 109. The rail must pass within 4 units of it.
    const qzVector above = Sub(entity->pos, Scale(GravityDirection, 9.0f));
    float along = 0.0f;
    if (PathNearestPoint(work->path, &above, nullptr, &along) > 4.0f) return;
    PlayerStartRailHang(n, work->path, along);
    work->ridingMask |= Bit(n);
}

void GrindStep(PathControlWork* work, int n, EntityData* entity, const PlayerWork* player) {
    // Stands ahead of the riding test, so while an uncontrolled-timer-free player rises, neither
    // his riding bit nor his cooldown changes.
    if (player->noControlTimer == 0 && player->speed.y > 0.0f) return;
    if (work->ridingMask & Bit(n)) {
        HeldOnPath(work, n, entity);
        return;
    }
    if (CoolingDown(work, n, kHangCooldown) || RestartOrMissPending(entity) || !InBox(work, entity->pos)) return;
    float along = 0.0f;
    const float d = PathNearestPoint(work->path, &entity->pos, nullptr, &along);
    // The no-control timer is looked at first, so its 6.5 applies even in a wide stage.
    const float limit = player->noControlTimer != 0 ? 6.5f : WideGrindStage(player) ? 8.0f : 4.0f;
    if (d > limit) return;
    // Keeps the start just short of the end: on a path of length 50, an `along` of 50 becomes
    // 49.99.
    if (along >= work->path->length) along = work->path->length - 0.01f;
    PlayerStartRailGrind(n, work->path, along);
    work->ridingMask |= Bit(n);
}

bool UnderWater(const PlayerWork* player) { return (player->footProbe.prevAboveFlags & 0x2002u) != 0; }

// Tests 2.1 to 2.8 of a player the current does not carry yet.
bool CurrentCatches(PathControlWork* work, int n, const EntityData* entity, const PlayerWork* player) {
    // First in order, so the cooldown runs down even while the later tests would refuse the
    // player. The distance search, the costliest test, comes last.
    if (CoolingDown(work, n, kCurrentCooldown)) return false;
    if (RestartOrMissPending(entity) || EventHoldMask != 0) return false;
    // Only a path run by a current controller shields the player; one on another kind of path can
    // still be taken over by the current.
    if ((entity->flags & kEntityOnPath) && player->ridePath && player->ridePath->controller == PathCurrentControl)
        return false;
    if (!UnderWater(player)) return false;
    // Uses the count kept by PlayerJumpHoldActive: during action 6 the current waits until that
    // count reaches 5.
    if (entity->action == 6 && player->jumpHoldCount < 5) return false;
    if (player->characterId == 0 && (entity->action == 69 || entity->action == 70)) return false;
    return PathPlayerNearLine(n, work, kCurrentMargin) != 0;
}

void ReleaseFromCurrent(PathControlWork* work, int n) {
    work->cooldown[n] = 0;
    work->ridingMask &= static_cast<std::uint8_t>(~Bit(n));
}

void CurrentPush(PathControlWork* work, int n, EntityData* entity, PlayerWork* player) {
    // A player who has moved to another path is let go with his on-path flag untouched, since it
    // now serves that path.
    if (!(entity->flags & kEntityOnPath) || player->ridePath != work->path) {
        ReleaseFromCurrent(work, n);
        return;
    }
    // Out of the water the push pauses, but the riding bit stays and the push resumes once he is
    // under again.
    if (!UnderWater(player)) return;
    PathSample sample{};
    PathNearestPoint(work->path, &entity->pos, nullptr, &sample.distance);
    const float along = sample.distance;
    // At either end of the path the current lets go. The length tests run first, so
    // PathGetPosition is asked only for distances inside the path, and it fills in the position
    // and direction used below.
    if (along <= 0.0f || along >= work->path->length || !PathGetPosition(work->path, &sample)) {
        ReleaseFromCurrent(work, n);
        entity->flags &= static_cast<std::uint16_t>(~kEntityOnPath);
        return;
    }
    const qzVector& d = sample.direction;
    qzVector t = Sub(sample.position, entity->pos);
    const float tl = Length(t);
    // Within 1 unit of the line the path direction stands in for the pull, which avoids dividing
    // by a tiny length.
    t = tl > 1.0f ? Scale(t, 1.0f / tl) : d;
    // Slow players are pushed harder. At speed 0 the root term would give 10 and is capped at 4,
    // so f is 12; at speed 2 it is about 2.99, at speed 8 about 1.5. The 0.01 keeps the divisor
    // above zero.
    const float f = 3.0f * std::min(4.0f, 1.0f / std::sqrt(0.5f * Length(player->speed) + 0.01f));
    const qzVector v = Scale(Add(d, t), f);
    if (StageNumber == 65) {
        PlayerSetVelocity(n, &v);
    } else if (StageNumber == 34) {
        // This stage gets a force along the path only, without the pull toward the line.
        if (PlayerMoveWork* move = PlayerMoveWorks[n]) move->force = Scale(d, 0.05f);
    } else {
        player->displacement = Add(player->displacement, v);
        // Raises a timer of 0 or 1 to 2 and leaves a longer one running.
        if (player->noControlTimer <= 1) player->noControlTimer = 2;
    }
}

void PathControlRelease(Task* task) {
    // The pointer is cleared after the free so that the task keeps no link to released memory.
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

} // namespace

Task* PathControlCreate(TaskFunc exec) {
    Task* task = TaskCreate(0, exec, "exec");
    if (!task) return nullptr;
    // The zeroed work is what makes the first run work: state 0 asks for preparation and no riding
    // bit is set.
    void* work = MemCallocTagged(1, sizeof(PathControlWork), kSource, __LINE__);
    if (!work) {
        // Without its work the task must not survive, as the execs read work2 without testing it.
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = work;
    task->destructor = PathControlRelease;
    return task;
}

namespace {

// The path task (world) starts each path's controller through this hook.
void StartPathController(const PathRecord* path) {
    // The path's own controller function becomes the task's exec. If creation fails, the path
    // simply has no controller.
    if (Task* controller = PathControlCreate(path->controller))
        static_cast<PathControlWork*>(controller->work2)->path = path;
}

// The value itself is of no interest: initialising it runs the lambda, which registers the hook
// during static initialisation.
const bool g_pathHookSet = [] {
    PathControllerStart = StartPathController;
    return true;
}();

} // namespace

void PathControlBounds(PathControlWork* work) {
    const PathRecord* path = work->path;
    // An empty path leaves the box as it was, all zero in a fresh work, and the widening then
    // makes a cube around the origin.
    if (!path || path->count <= 0 || !path->points) return;
    // Starts from a real point; growing a zero box would stretch it to the origin.
    work->boxMax = work->boxMin = Point(path, 0).position;
    for (int i = 1; i < path->count; ++i) {
        const qzVector& p = Point(path, i).position;
        work->boxMax = {std::max(work->boxMax.x, p.x), std::max(work->boxMax.y, p.y), std::max(work->boxMax.z, p.z)};
        work->boxMin = {std::min(work->boxMin.x, p.x), std::min(work->boxMin.y, p.y), std::min(work->boxMin.z, p.z)};
    }
}

int PathPlayerNearPoint(const PathControlWork* work, int n, float r) {
    const EntityData* entity = PlayerEntities[n];
    if (!entity || !work->path || !InBox(work, entity->pos)) return 0;
    // Stops before the last point: with 5 points, 0 to 3 are tested, so being close to the end
    // point alone does not count.
    for (int i = 0; i < work->path->count - 1; ++i)
        if (Length(Sub(Point(work->path, i).position, entity->pos)) < r) return 1;
    return 0;
}

int PathPlayerNearLine(int n, const PathControlWork* work, float limit) {
    const EntityData* entity = PlayerEntities[n];
    if (!entity || !work->path || !InBox(work, entity->pos)) return 0;
    return PathNearestPoint(work->path, &entity->pos, nullptr, nullptr) <= limit ? 1 : 0;
}

// Both ride controllers share the same tests and differ only in the function that puts the player
// on the path.
void PathRideControl(Task* task) { RideControl(task, PlayerStartPathRide); }
void PathRideControl2(Task* task) { RideControl(task, PlayerStartPathRide2); }
void PathHangControlInitUp(Task* task) { HangInit(task, 1.0f, 1); }
void PathHangControlInitDown(Task* task) { HangInit(task, -1.0f, 2); }

void PathHangControl(Task* task) {
    PathControlWork* work = WorkOf(task);
    // A reference along gravity is caught from below; reversing gravity swaps
    // landing on the rail and hanging from it.
    work->state = Dot(work->reference, GravityDirection) > 0.1f ? 2 : 1;
    for (int n = 0; n < 2; ++n) {
        EntityData* entity = PlayerEntities[n];
        const PlayerWork* player = PlayerWorks[n];
        if (!entity || !player) continue;
        if (work->state == 2)
            HangStep(work, n, entity);
        else
            GrindStep(work, n, entity, player);
    }
}

// The path-grab layer: the objects that build a path at run time (bars and
// rails) hand it to a child task running this exec, with the work in the
// task's fourth area. It catches as the grind-and-hang controller does, but
// its wide stages leave out stage 6's floorless rule.
namespace {

bool GrabWideStage() { return StageNumber == 30 || StageNumber == 40 || StageNumber == 65; }

bool InGrabBox(const PathGrabWork* work, const qzVector& p) {
    return p.x >= work->boxMin.x && p.x <= work->boxMax.x && p.y >= work->boxMin.y && p.y <= work->boxMax.y &&
           p.z >= work->boxMin.z && p.z <= work->boxMax.z;
}

void GrabFirstRun(PathGrabWork* work) {
    const PathRecord* path = work->path;
    qzVector p{};
    // The points are read by index until PathGetPoint refuses one, so no count is needed here.
    if (path && PathGetPoint(path, 0, &p)) {
        work->boxMin = work->boxMax = p;
        for (int i = 1; PathGetPoint(path, i, &p); ++i) {
            work->boxMax = {std::max(work->boxMax.x, p.x), std::max(work->boxMax.y, p.y), std::max(work->boxMax.z, p.z)};
            work->boxMin = {std::min(work->boxMin.x, p.x), std::min(work->boxMin.y, p.y), std::min(work->boxMin.z, p.z)};
        }
    }
    work->boxMax = Add(work->boxMax, {kHangMargin, kHangMargin, kHangMargin});
    work->boxMin = Sub(work->boxMin, {kHangMargin, kHangMargin, kHangMargin});
    work->regrab[0] = work->regrab[1] = kHangCooldown;
    work->up = {0.0f, 1.0f, 0.0f};
    work->started = 1;
}

// One player not yet caught: 1 when he is put on the path this frame.
bool GrabCatches(PathGrabWork* work, int n, const EntityData* entity, const PlayerWork* player) {
    // The cooldown comes before the rising test further down, so unlike in GrindStep it goes on
    // counting while the player rises.
    if (work->regrab[n] < static_cast<std::int16_t>(kHangCooldown)) {
        ++work->regrab[n];
        return false;
    }
    if (RestartOrMissPending(entity) || !InGrabBox(work, entity->pos)) return false;
    float along = 0.0f;
    if (work->mode == 2) {
        const qzVector above = Sub(entity->pos, Scale(GravityDirection, 9.0f));
        if (PathNearestPoint(work->path, &above, nullptr, &along) > 4.0f) return false;
        PlayerStartRailHang(n, work->path, along);
        return true;
    }
    // Applies to grinding only; the hanging branch above has already returned, so a rising player
    // can still catch a bar.
    if (player->noControlTimer == 0 && player->speed.y > 0.0f) return false;
    const float limit = player->noControlTimer != 0 ? 6.5f : GrabWideStage() ? 8.0f : 4.0f;
    if (PathNearestPoint(work->path, &entity->pos, nullptr, &along) > limit) return false;
    if (along >= work->path->length) along = work->path->length - 0.01f;
    PlayerStartRailGrind(n, work->path, along);
    return true;
}

} // namespace

void PathGrabExec(Task* task) {
    auto* work = static_cast<PathGrabWork*>(task->work4);
    // With no path yet, nothing is marked as started, so the preparation waits for the first run
    // that has one.
    if (!work || !work->path) return;
    if (!work->started) {
        GrabFirstRun(work);
        return;
    }
    work->mode = Dot(work->up, GravityDirection) > 0.1f ? 2 : 1;
    for (int n = 0; n < 2; ++n) {
        const EntityData* entity = PlayerEntities[n];
        const PlayerWork* player = PlayerWorks[n];
        if (!entity || !player) continue;
        if (work->caught & Bit(n)) {
            if (!(entity->flags & kEntityOnPath)) {
                work->caught &= static_cast<std::uint8_t>(~Bit(n));
                // Begins the full wait before this path can catch the same player again.
                work->regrab[n] = 0;
            }
            continue;
        }
        if (GrabCatches(work, n, entity, player)) work->caught |= Bit(n);
    }
}

void PathCurrentControl(Task* task) {
    PathControlWork* work = WorkOf(task);
    if (work->state == 0) {
        FirstRun(work, kCurrentCooldown, kCurrentMargin);
        work->state = 1;
        return;
    }
    for (int n = 0; n < 2; ++n) {
        EntityData* entity = PlayerEntities[n];
        PlayerWork* player = PlayerWorks[n];
        if (!entity || !player) continue;
        // A player caught this frame is pushed from the next one, once its
        // command has put it on the path.
        if (work->ridingMask & Bit(n)) {
            CurrentPush(work, n, entity, player);
        } else if (CurrentCatches(work, n, entity, player)) {
            // Posted directly: the current needs no parameter.
            entity->flags |= kEntityCommandPending;
            entity->command = kCommandCurrent;
            // CurrentPush compares this with the controller's path on the next run and would
            // release the player if they differed.
            player->ridePath = work->path;
            work->ridingMask |= Bit(n);
        }
    }
}

void PathRibbonDisplay(Task* task) {
    PathControlWork* work = WorkOf(task);
    const PathRecord* path = work ? work->path : nullptr;
    const CameraView* camera = CameraViews[0];
    if (!path || path->count < 2 || !camera) return;
    const qzVector d = Sub(camera->position, Point(path, 0).position);
    // The squared distance is compared with 8000 squared, which saves a root. Beyond that range
    // the animation counter stands still too.
    if (Dot(d, d) > 64000000.0f) return;

    ++work->frameCounter;
    const std::uint32_t c = work->frameCounter & 0xFF;
    // One cycle lasts 256 runs and then jumps back. At c 0 `fall` is 255 and `rise` 0; at 255 they
    // are 0 and 254. The edge thus goes from 0xFFFFFFFF to 0xFF0000FF and the tip from 0xFF00FF00
    // to 0xFFFE00FE.
    const std::uint32_t fall = ((256 - c) * 255) >> 8;
    const std::uint32_t rise = (c * 255) >> 8;
    const std::uint32_t edge = 0xFF000000u | (fall << 16) | (fall << 8) | 0xFFu;
    const std::uint32_t tip = 0xFF000000u | (rise << 16) | (fall << 8) | rise;
    // The height climbs in 16 steps from 2.0 to 6.5, each held for 4 runs, then drops back.
    const float h = 2.0f + 0.3f * static_cast<float>((work->frameCounter >> 2) & 15);

    if (!qzMtxPush()) return;
    qzPolyStateUnlit(0);
    for (int i = 0; i + 1 < path->count; ++i) {
        const PathPoint1& p = Point(path, i);
        const qzVector& q = Point(path, i + 1).position;
        // Each segment gives one triangle: its base joins two neighbouring points and its tip
        // stands over the first, along that point's own up direction.
        const qzVector top = Add(p.position, Scale(PathUpFromAngles(p.a, p.b), h));
        const qzScreenVertex strip[3] = {{p.position.x, p.position.y, p.position.z, edge},
                                         {q.x, q.y, q.z, edge},
                                         {top.x, top.y, top.z, tip}};
        qzPointListDraw(strip, 3);
    }
    qzMtxPop();
}

void CommonModelsLoad() {
    for (int i = 0; i < kCommonModelCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "object_common_model%d", i);
        // A slot left null is skipped when drawing.
        CommonModels[i] = static_cast<qzObject*>(DataLibGetSymbol(name));
    }
}

void DrawCommonModelColored(const qzVector* position, const std::int32_t* rotation, const float* scale, int index) {
    if (index < 0 || index >= kCommonModelCount || !CommonModels[index]) return;
    // With the stack full there is no slot to draw in: transforming the
    // caller's matrix in place would leave it changed after we return.
    if (!qzMtxPush()) return;
    // Translation comes first, so the rotations and the scale act about the model's own origin.
    qzMtxTranslate(qzMatrixStack.top, position->x, position->y, position->z);
    if (rotation) {
        // The order is Z, X, Y and changes the result when more than one angle is set; zero angles
        // are skipped.
        if (rotation[2]) qzMtxRotZ(qzMatrixStack.top, rotation[2]);
        if (rotation[0]) qzMtxRotX(qzMatrixStack.top, rotation[0]);
        if (rotation[1]) qzMtxRotY(qzMatrixStack.top, rotation[1]);
    }
    if (scale) qzMtxScale(scale[0], scale[1], scale[2]);

    std::uint32_t savedWords[3];
    // Saved before the changes below, so that the override lasts for this one model.
    std::memcpy(savedWords, RenderStateWords, sizeof savedWords);
    const std::uint32_t savedControl = qzControlFlags;
    qzControlFlags = (qzControlFlags | 0x810u) & ~0x220u;
    RenderStateWords[1] |= 0x800u;
    ConstantColor[0] = 0.5f;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.2f;

    qzModelDrawSetup();
    qzObjectTraverse(CommonModels[index], qzChunkModelCallback);

    // The constant colour goes to 0, not back to its earlier value; a caller using one must set it
    // again afterwards.
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    qzControlFlags = savedControl;
    std::memcpy(RenderStateWords, savedWords, sizeof savedWords);
    qzMtxPop();
}

// Saves the root when only comparing: (3, 4, 0) gives 25, to be held against a limit of 5 squared.
float VecLengthSquared(float x, float y, float z) { return x * x + y * y + z * z; }
