// The path-following ghost: creation with its deformed parts, the wait and
// the path flight of the path-following creature, the fade after a hit, the
// translucent drawing and the release of its parts.
#include "src/enemy/ghost/e_pathghost.h"
#include "src/core/data_library.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/hud/hud.h"
#include "src/world/enemy_work.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstdio>

// Runs one ghost as a task whose entity action picks the work of each frame: creation, an undrawn
// wait, flight or hovering with damage checks, and after a hit a fade that ends in ObjectRetire.
// Movement is left to the PathMurak functions, steered by the record in work4, while the deformed
// body hangs on spare1. The fade and the drawing share auxF1 and scale.y.
const PathRecord* PathGhostPaths[kPathGhostPaths];

namespace {

constexpr const char* kSource = "enemy/ghost/e_pathghost";
constexpr GhostDeform kDeform = {0, 0.9f, 0x3000, 0xBCC};
const EnemyMotionEntry kMotionTable[1] = {{nullptr, kEnemyPlayLoop, 0, 1.0f, 0.5f}};

// Storage behind the slots that PathGhostPathsLoad fills; it is reused when the paths are loaded
// again.
PathRecord g_loaded[kPathGhostPaths];

CollisionShape Body() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x21;
    s.flags = kShapeDamageable;
    s.centre = {0.0f, 5.0f, 0.0f};
    s.a = 4.0f;
    return s;
}
const CollisionShape kBody = Body();

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
bool TimeStopped() { return TimeStopMask != 0; }

void CheckDamage(Task* task, EntityData* e, EnemyWork* w) {
    if (!EnemyCheckDamage(e, w)) return;
    if ((w->flags & kEnemyCaptured) && !TimeStopped()) {
        const qzVector scale = {0.09f, 0.09f, 0.09f};
        const qzVector offset = {0.0f, -18.0f, 0.0f};
        // The ball gets the library's part model, not this ghost's deformed copy, which
        // PathGhostDestroy frees.
        EnemyBallCreate(w->catcher, GhostPartModels[kGhostSetFloater][0], GhostTexLists[0], &scale, &offset);
    }
    const bool spin = GhostSpinKill(task);
    // Switching the action here makes the caller, still in the same frame, leave the counter at 0
    // and keep the ghost off the collision list.
    e->action = kPathGhostFading;
    CollisionShapeDisable(task, 0);
    e->counter = 0;
    w->home = e->pos;
    CounterOfDestructedEnemy(spin ? 2 * kPathGhostScore : kPathGhostScore);
    EnemyDie(e, w);
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInit(task);
    if (!w) return;
    auto* record = static_cast<PathMurakRecord*>(MemCallocTagged(1, sizeof(PathMurakRecord), kSource, __LINE__));
    auto* parts = static_cast<GhostWork*>(MemCallocTagged(1, sizeof(GhostWork), kSource, __LINE__));
    task->work4 = record;
    task->spare1.p = parts;
    // Set before the failure check, so the parts block can be released even when another
    // allocation or the collision setup failed.
    task->destructor = PathGhostDestroy;
    if (!record || !parts || !CollisionInit(task, &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    PathGhostPathsLoad();
    PathMurakPathSetup(e, w, record, PathGhostPaths);
    GhostModelsLoad();
    GhostPartsMake(parts, kGhostSetFloater, 3, kDeform);
    e->scale.x = e->scale.y = 1.0f;
    // Start values of the fade: no colour offset here and an unstretched height above.
    w->auxF1 = 0.0f;
    w->motion.table = kMotionTable;
    w->motion.object = parts->parts[0].copy;
    e->action = kPathGhostWait;
    task->displaySorted = PathGhostDisplay;
    GhostTexLoad();
}

} // namespace

void PathGhostPathsLoad() {
    for (int i = 0; i < kPathGhostPaths; ++i) {
        // Filled slots are kept, so each further ghost loads only what is absent; a failed load
        // leaves null and is tried again at the next creation.
        if (PathGhostPaths[i]) continue;
        char name[40];
        std::snprintf(name, sizeof name, "e_pathghost_route_%d", i);
        if (EnemyFlightPathLoad(name, &g_loaded[i])) PathGhostPaths[i] = &g_loaded[i];
    }
}

GhostWork* PathGhostParts(const Task* task) { return static_cast<GhostWork*>(task->spare1.p); }

void EnemyPathGhost(Task* task) {
    EntityData* e = task->entity;
    // A ghost in kPathGhostFly is exempt from range clipping, but one in kPathGhostFlyOn or
    // hovering is not.
    if (e->action != kPathGhostCreate && e->action != kPathGhostFly && ClipObjectByPlacementRange(task)) return;
    EnemyWork* w = WorkOf(task);
    const PathRecord* path = task->work4 ? static_cast<const PathMurakRecord*>(task->work4)->path : nullptr;
    switch (e->action) {
    case kPathGhostCreate: Create(task); return;
    case kPathGhostWait:
        // The first move happens in the frame the wait ends, but damage checks and collision start
        // a frame later at the earliest.
        if (PathMurakWait(task, e, w)) PathMurakMove(e, w, path);
        return;
    case kPathGhostFly:
    case kPathGhostFlyOn:
        PathMurakMove(e, w, path);
        CheckDamage(task, e, w);
        if (e->action != kPathGhostFading && !TimeStopped()) ++e->counter;
        break;
    case kPathGhostHover:
        PathMurakHover(e, w);
        CheckDamage(task, e, w);
        if (e->action != kPathGhostFading && !TimeStopped()) ++e->counter;
        break;
    case kPathGhostFading:
        // Runs even while time is stopped. From 0 in steps of 0.02 the offset reaches -1 after
        // about 50 frames, by which time the height has grown from 1 to about 2.5.
        if (w->auxF1 > -1.0f) {
            w->auxF1 -= 0.02f;
            e->scale.y += 0.03f;
        } else {
            e->action = kPathGhostRetire;
        }
        break;
    case kPathGhostRetire: ObjectRetire(task); return;
    default: return;
    }
    // Stopped time freezes the wobble, yet the ghost is still listed for collision below.
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        if (GhostWork* parts = PathGhostParts(task)) GhostPartsExec(parts);
    }
    if (e->action != kPathGhostFading) CollisionListAdd(task);
}

void PathGhostDestroy(Task* task) {
    if (task->work2) EnemyDestructor(task);
    if (GhostWork* parts = PathGhostParts(task)) {
        // The deformers must go first, since their pointers live in the block freed next.
        GhostPartsFree(parts);
        MemFreeTagged(parts, kSource, __LINE__);
    }
    task->spare1.p = nullptr;
}

void PathGhostDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kPathGhostWait || e->action == kPathGhostCreate) return;
    const qzObject* tree = GhostPartsTree(PathGhostParts(task));
    // Must outlive the draw call, as its destructor puts the old drawing state back; auxF1 is 0
    // until a hit, then falls towards -1.
    const GhostDrawState translucent(true, w->auxF1);
    if (GhostTexLists[0]) qzTexListSetCurrent(GhostTexLists[0]);
    if (tree && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        // Applied after the rotations, so the fade stretches the body along its own y axis.
        if (e->scale.y != 1.0f) qzMtxScale(1.0f, e->scale.y, 1.0f);
        qzObjectDraw(tree);
        qzMtxPop();
    }
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Registered once during static initialisation; with the slots null again, the next creation
    // reloads every path.
    DataLibraryForgetRegister([] {
        for (auto& p : PathGhostPaths) p = nullptr;
    });
    return true;
}();

} // namespace
