// The floating meteor "METEO": small or large by its first parameter, it
// spins in place and shatters into 30 flying pieces at a player's touch.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/object/o_item.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Template for the collision set up in ObjectMeteo. Its 35 is the radius that stays when no model
// is found, and Shatter falls back to it when the entity has no collision.
const CollisionShape kMeteorShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 35.0f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr const char* kSizes[2] = {"stg32_meteo_small", "stg32_meteo_large"};
constexpr const char* kSizeLists[2] = {"texlist_stg32_meteo_small", "texlist_stg32_meteo_large"};
constexpr const char* kPieces[3] = {"stg32_meteo_piece0", "stg32_meteo_piece1", "stg32_meteo_piece2"};
constexpr const char* kPieceLists[3] = {"texlist_stg32_meteo_piece0", "texlist_stg32_meteo_piece1",
                                        "texlist_stg32_meteo_piece2"};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

std::int32_t Degrees(float d) { return static_cast<std::int32_t>(d * 182.04444f); }

void Shatter(Task* task) {
    const EntityData* e = task->entity;
    SePlay(0x0008);
    // The live sphere normally holds 0.7 of the model's radius, so the burst and the explosion
    // grow with the meteor's size.
    const float radius = e->colli ? e->colli->shapes[0].a : kMeteorShape.a;
    const int size = MeteoSizeOf(e->scale.x);
    qzMatrix base;
    qzMtxTranslationMake(&base, e->pos.x, e->pos.y, e->pos.z);
    for (int i = 0; i < 30; ++i) {
        const float r = Rand01();
        // One random number sets both distance and speed, so pieces that start further out also
        // fly faster. With r = 0.5 a piece starts at 0.75 of the radius with speed 3.
        const qzVector offset = {0.0f, 0.5f * (r + 1.0f) * radius, 0.0f};
        const qzVector speed = {0.0f, 2.0f * r + 2.0f, 0.0f};
        // A fresh copy for each piece, or the random turns would add up from piece to piece.
        qzMatrix m = base;
        const auto az = Degrees(Rand01() * 720.0f);
        const auto ax = Degrees(Rand01() * 720.0f);
        if (az) qzMtxRotZ(&m, az);
        if (ax) qzMtxRotX(&m, ax);
        qzVector start, velocity;
        // Offset and speed both lie on the local Y axis and go through the same turn, so a piece
        // flies away from the centre along the line it starts on.
        qzPointTransform(&m, &offset, &start, 0);
        qzPointTransform(&m, &speed, &velocity, 1);
        const qzAngle3 angles = {ax, 0, az};
        // The first five pieces share model 0; the other 25 use model 1 for a small meteor and
        // model 2 for a large one.
        const int k = i < 5 ? 0 : size + 1;
        const qzObject* piece = Data(kPieces[k]);
        if (piece && piece->model)
            EfCrash3DBreakModelEx(&start, &angles, -100000.0f, &velocity, nullptr, piece->model.get(),
                                  List(kPieceLists[k]), 0x80000);
    }
    ExpManAdd(&e->pos, 5.0f * radius);
    ObjectRetire(task);
}

} // namespace

// Drops the fraction and keeps the lowest bit, so the result is 0 or 1 and fits the two-entry name
// tables: 2.0 gives 0, 3.7 gives 1.
int MeteoSizeOf(float parameter1) { return static_cast<int>(parameter1) & 1; }

// Runs as the task's first exec and then hands over to ObjectMeteoExec. The entity's scale carries
// placement parameters here: x picks the size, y and z change the spin.
void ObjectMeteo(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = ObjectMeteoExec;
    task->display = ObjectMeteoDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kMeteorShape, 1, 4);
    const qzObject* node = Data(kSizes[MeteoSizeOf(e->scale.x)]);
    const auto* model = node ? static_cast<const qzChunkModel*>(node->model.get()) : nullptr;
    // The shape's radius is changed after CollisionInit, so the collision's overall radius has to
    // be worked out again.
    if (e->colli && model) {
        e->colli->shapes[0].a = 0.7f * model->radius;
        CollisionCalcRadius(task);
    }
    e->rot.x = Degrees(Rand01() * 360.0f);
    e->rot.y = Degrees(Rand01() * 360.0f);
    e->rot.z = Degrees(Rand01() * 360.0f);
}

void ObjectMeteoExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->colli) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        if (hit && hit->other) {
            // Returning here keeps a shattered meteor from being put on the collision list again.
            Shatter(task);
            return;
        }
    }
    CollisionListAdd(task);
    // The parameters add to a base spin in degrees per frame. A scale.y of 0 turns x by 65 units a
    // frame, and -0.36 stops it.
    e->rot.x += Degrees(e->scale.y + 0.36f);
    e->rot.y += Degrees(e->scale.z + 0.45f);
}

void ObjectMeteoDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int size = MeteoSizeOf(e->scale.x);
    const qzObject* node = Data(kSizes[size]);
    // Leaves before the light is changed, so the early return has nothing to restore.
    if (!node || !node->model) return;
    ApplyLight(3);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        qzTexListSetCurrent(List(kSizeLists[size]));
        qzChunkModelDrawCached(node->model.get());
        qzMtxPop();
    }
    // Puts the stage's current light back for whatever is drawn next, whether or not the matrix
    // push worked.
    ApplyLight(CurrentLightSlot);
}
