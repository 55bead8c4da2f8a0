// The course scenery: clipped by distance, spun, drawn from the land's model
// tables; the crab's walk to and fro along its X axis.
#include "src/petworld/stg_race/alo_race_scenery.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"

#include <cstdio>

namespace {

// Turns placements into course objects, reading their spare fields as parameters: angle X picks a
// model, and the scales give a size or a walking range. The create functions hand AL_RaceObjectArm
// an exec and a display; the scenery and log displays build a model name from the current land and
// look it up at every draw. The crab alone has work and a collision shape, and its exec moves one
// offset that both its drawing and its shape follow.
constexpr const char* kSource = "Vobi/stg_race/alo_race_scenery";
constexpr float kCrabClip = 168100.0f;
constexpr int kModelCounts[3] = {14, 11, 7};
constexpr char kLandLetter[3] = {'n', 'h', 'd'};
constexpr const char* kLandTextures[3] = {"AL_RACE_OBJ_N_TEX", "AL_RACE_OBJ_H_TEX", "AL_RACE_OBJ_D_TEX"};

// A land outside 0 to 2 becomes 0, so the land tables can be indexed without further checks.
int Land() {
    const int land = AL_RaceLand();
    return land >= 0 && land <= 2 ? land : 0;
}

void UseLandTextures(int land) {
    if (qzTexList* list = AL_FindTexList(kLandTextures[land])) qzTexListSetCurrent(list);
}

const qzObject* LandModel(const char* kind, int land, int n) {
    char name[48];
    // Kind "scenery", land 1 and n 3 give "object_race_scenery_h03".
    std::snprintf(name, sizeof name, "object_race_%s_%c%02d", kind, kLandLetter[land], n);
    return static_cast<const qzObject*>(StageSymbol(name));
}

// The placement's position and yaw, scaled uniformly by 1 + scale X.
bool PushPlaced(const EntityData* e, float scale) {
    // On false nothing was pushed, so the caller must pop only after true.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(scale, scale, scale);
    return true;
}

void SceneryExec(Task* task) {
    if (ClipObjectByDistance(task, kCrabClip)) return;
    task->entity->rot.z += 8192;
}

void SceneryDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int land = Land();
    const qzObject* model = LandModel("scenery", land, AL_RaceSceneryModel(land, e->rot.x));
    if (!model) return;
    UseLandTextures(land);
    // Scale X is an addition to the normal size: 0 draws at 1.0 and 0.5 at 1.5.
    if (!PushPlaced(e, 1.0f + e->scale.x)) return;
    qzObjectDraw(model);
    qzMtxPop();
}

void LogDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int land = Land();
    // The remainder keeps its sign in C++, so the second step lifts negative angles: -1 becomes 2.
    const int n = ((e->rot.x % 3) + 3) % 3;
    const qzObject* model = LandModel("log", land, n);
    if (!model) return;
    UseLandTextures(land);
    if (!PushPlaced(e, 1.0f)) return;
    qzObjectDraw(model);
    qzMtxPop();
}

const CollisionShape kCrabShape = {197, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};

void CrabDisplay(Task* task) {
    const RaceCrabWork* w = AL_RaceCrabWork(task);
    const EntityData* e = task->entity;
    const auto* model = static_cast<const qzObject*>(StageSymbol("object_race_obj_kani_kani"));
    if (!w || !e || !model) return;
    AL_RaceUseCommonTextures();
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    // Moving after the rotations shifts the crab along its own turned X axis rather than the
    // world's.
    qzMtxTranslateOrTop(nullptr, w->offset, 0.0f, 0.0f);
    qzObjectDraw(model);
    qzMtxPop();
}

} // namespace

// An unknown land takes the first count, so the modulo below cannot divide by zero.
int AL_RaceSceneryModelCount(int land) { return land >= 0 && land <= 2 ? kModelCounts[land] : kModelCounts[0]; }

int AL_RaceSceneryModel(int land, int angleX) {
    const int n = AL_RaceSceneryModelCount(land);
    // Land 1 has 11 models, so angle -3 picks model 8.
    return ((angleX % n) + n) % n;
}

bool AL_RaceScenerySparkles(int land, int model) {
    // Land 2 matches neither case, so its models do not sparkle.
    return (land == 0 && model % 14 == 0) || (land == 1 && model % 11 == 0);
}

void AL_RaceSceneryCreate(Task* task) { AL_RaceObjectArm(task, 0, kSource, nullptr, 0, 0, SceneryExec, SceneryDisplay); }

void AL_RaceLogCreate(Task* task) { AL_RaceObjectArm(task, 0, kSource, nullptr, 0, 0, ObjectClipOnly, LogDisplay); }

RaceCrabWork* AL_RaceCrabWork(Task* crab) {
    return crab && crab->exec == AL_RaceCrabExec ? static_cast<RaceCrabWork*>(crab->work4) : nullptr;
}

void AL_RaceCrabCreate(Task* task) {
    auto* w = static_cast<RaceCrabWork*>(
        AL_RaceObjectArm(task, sizeof(RaceCrabWork), kSource, &kCrabShape, 1, 4, AL_RaceCrabExec, CrabDisplay));
    // Scale Z is the starting offset. It is not limited here; the first walking step pulls a value
    // outside the range back to the nearer edge.
    if (w) w->offset = task->entity->scale.z;
}

void AL_RaceCrabExec(Task* task) {
    RaceCrabWork* w = AL_RaceCrabWork(task);
    if (!w) return;
    if (ClipObjectByDistance(task, kCrabClip)) return;
    const EntityData* e = task->entity;
    // Scale X is a distance written as positive: X 30 and Y 50 let the crab walk from -30 to 50.
    const float low = -e->scale.x;
    const float high = e->scale.y;
    using platform::crt::Rand01;
    switch (w->state) {
    case kRaceCrabIdle:
        // While idle, the crab gets a three in ten chance to set off once every 60 counts.
        if (w->counter % 60 == 0 && Rand01() < 0.3f) {
            w->state = Rand01() < 0.5f ? kRaceCrabRight : kRaceCrabLeft;
            w->motion = 1;
            // With the restart here and the increment at the end, the first chance to stop comes
            // 45 counts into the walk, not at once.
            w->counter = 0;
        }
        break;
    case kRaceCrabRight:
    case kRaceCrabLeft:
        w->offset += w->state == kRaceCrabRight ? 0.25f : -0.25f;
        if (w->offset >= high || w->offset <= low) {
            // Landing exactly on the edge keeps the offset in range. A crab that sets off outwards
            // from an edge is held there and goes idle again in the same step.
            w->offset = w->offset >= high ? high : low;
            w->state = kRaceCrabIdle;
            w->motion = 0;
        } else if (w->counter % 45 == 0 && Rand01() < 0.3f) {
            w->state = kRaceCrabIdle;
            w->motion = 0;
        }
        break;
    default:
        break;
    }
    ++w->counter;
    const qzVector centre = {w->offset, 0.0f, 0.0f};
    // The sphere has to follow the offset, or it would stay at the placement while the drawn crab
    // walks away.
    CollisionShapeSetCenter(task, 0, &centre);
    CollisionListAdd(task);
}
