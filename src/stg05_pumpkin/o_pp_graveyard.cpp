// The graveyard objects of stage 05.
#include "src/stg05_pumpkin/o_pp_graveyard.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/object/comobj_physics.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stg05_pumpkin/o_pp_gstrain.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Sets up and runs three stage objects: a gravestone with a swaying top, a gate that gives off
// particles while a train is close, and a pumpkin. Each setup function hooks its own exec, display
// and destructor into the task. The gravestone keeps a private land object in its work record,
// registered at setup, compared with the players' positions each frame and taken out before the
// record is freed. The gate holds no record of its own and reads the trains' shared table instead.
constexpr const char* kStoneSource = "o_pp_gravestone";

CollisionShape g_stoneShape = {0, kShapeRamp, 0x77, 0, 0x780000, {0.0f, 10.0f, 0.0f}, 7.0f, 10.0f, 1.0f, 0, 0, 0, 0};
const CollisionShape kPumpkinShapes[3] = {
    {0, kShapeCylinder, 0x70, 0, 0x2400, {0.0f, 2.0f, 0.0f}, 15.0f, 4.0f, 0, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x27, 0, 0x2000, {0.0f, 2.0f, 0.0f}, 0.2f, 4.5f, 0, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 3.8f, 0, 0, 0, 0, 0, 0},
};

using platform::crt::Rand01;
GravestoneWork* StoneOf(Task* task) { return static_cast<GravestoneWork*>(task->work2); }

// The land object lies inside the work record, so it has to be unregistered before the record is
// freed.
void StoneDestructor(Task* task) {
    GravestoneWork* w = StoneOf(task);
    if (!w) return;
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kStoneSource, __LINE__);
    task->work2 = nullptr;
}

void DrawModel(const char* name) {
    if (const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(name))) qzModelDraw(model);
}

void PumpkinDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("o_pp_picpum1"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(PicPumTexList());
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Just the yaw is applied: ObjectPicPum1 reads rot.z as an index and not as an angle.
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzModelDraw(model);
    qzMtxPop();
}

void PumpkinDestructor(Task* task) {
    // work3 is null when the physics record could not be created.
    if (task->work3) ComObjPhysicsFree(task);
}

} // namespace

qzTexList* PicPumTexList() { return StageObjectTexList(kPicPumTexName, &Stage05ObjTex); }

// One cycle takes 65536 / 2560 = 25.6 frames. At phase plus frame 6 the angle is 15360, its sine
// 0.995 and the turn 543 units, just short of the 3 degree peak. The unsigned product may overflow
// without a jump, because 2^32 is a whole number of turns.
std::int32_t GravestoneSway(int phase, std::uint32_t frame) {
    const std::int32_t a = static_cast<std::int32_t>((static_cast<std::uint32_t>(phase) + frame) * 2560u);
    return static_cast<std::int32_t>(3.0f * qzSinAng(a) * 182.044f);
}

void ObjectGravestone(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GravestoneWork*>(MemCallocTagged(1, sizeof(GravestoneWork), kStoneSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    task->exec = GravestoneExec;
    task->display = GravestoneDisplay;
    task->destructor = StoneDestructor;
    EntityData* e = task->entity;
    e->command = 0;
    // A random phase of up to 60 frames, so that neighbouring stones don't sway in step.
    e->counter = static_cast<std::uint16_t>(Rand01() * 60.0f);
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_pp_gravestone_land"))) {
        // The template is copied because each stone writes its own position and yaw into it.
        w->land = *templ;
        w->land.evalFlags &= ~3u;
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        // A template without a model isn't registered as land. landAdded tells the exec and the
        // destructor which case holds.
        if (w->land.model) {
            LandDynamicAdd(0x21u | MineLandSizeClass(MineModelRadius(w->land) + 5.0f), &w->land, task);
            w->landAdded = 1;
        }
    }
    CollisionInitShared(task, &g_stoneShape, 1, 4);
}

void GravestoneExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    GravestoneWork* w = StoneOf(task);
    EntityData* e = task->entity;
    if (w->landAdded) {
        const qzVector at = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
        // The same radius plus 5 chose the size class at setup. The bit is cleared as well as set,
        // so it follows the players in and out.
        if (PlayerWithinRadius(&at, MineModelRadius(w->land) + 5.0f))
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    CollisionListAdd(task);
}

void GravestoneDisplay(Task* task) {
    if (!qzMtxPush()) return;
    const EntityData* e = task->entity;
    // rot.x isn't an angle here: its low bit picks the design, 0 for a and 1 for b.
    const bool second = (e->rot.x & 1) != 0;
    qzTexListSetCurrent(&Stage05StoneTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    LightsGatherNear(&e->pos, 25.2027f);
    LightsApply(&e->pos, &e->rot);
    DrawModel(second ? "o_pp_gravestone_b" : "o_pp_gravestone_a");
    LightsEnd();
    // The move comes before the turn, so the top swings about a point 2.5 up and 2.5 along z in
    // the stone's own frame.
    qzMtxTranslateOrTop(nullptr, 0.0f, 2.5f, 2.5f);
    qzMtxRotZOrTop(nullptr, GravestoneSway(e->counter, StageFrameCounter));
    DrawModel(second ? "o_pp_gravestone_b_top" : "o_pp_gravestone_a_top");
    qzMtxPop();
}

void ObjectGsGate(Task* task) {
    task->exec = GsGateExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

// Finds the nearest train that isn't hidden and, when its middle is within scale.z + 30 of the
// gate, spawns at most one particle a frame.
void GsGateExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    const Task* nearest = nullptr;
    float best = 0.0f;
    for (const Task* t : TrainTable) {
        if (!t || !t->entity || t->entity->mode == kTrainHidden || !t->work2) continue;
        const qzVector& m = static_cast<const TrainWork*>(t->work2)->mid;
        const float dx = m.x - e->pos.x, dy = m.y - e->pos.y, dz = m.z - e->pos.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (!nearest || d < best) nearest = t, best = d;
    }
    if (!nearest) return;
    const float reach = e->scale.z + 30.0f;
    if (!(std::sqrt(best) <= reach)) return;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    const float r1 = Rand01(), r2 = Rand01();
    // A random point on the gate's own plane. With scale.x 20 the spread is 50 units, so r1 = 0.9
    // lands 20 to one side.
    const qzVector at = qzMtxApply(m, {(r1 - 0.5f) * (e->scale.x + 30.0f), (r2 - 0.5f) * (e->scale.y + 30.0f), 0.0f},
                                   true);
    const float r3 = Rand01(), r4 = Rand01(), r5 = Rand01();
    // r5 isn't centred, so the particle drifts toward the gate's +z side, while x and y can go
    // either way.
    const qzVector v = qzMtxApply(m, {(r3 - 0.5f) * 0.3f, r4 - 0.5f, r5}, false);
    const float size = 6.0f + 3.0f * Rand01();
    ParticleRecord* p = EffSpawnSnowSmall(&at, &v, size);
    if (!p) return;
    // The first colour has a chance of 0.4, and the other two share the rest at 0.6 * 0.5 = 0.3
    // each.
    if (Rand01() < 0.4f)
        p->colour = 0x908050ffu;
    else
        p->colour = Rand01() < 0.5f ? 0x90ff5080u : 0x90ffffffu;
}

void ObjectPicPum1(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->display = PumpkinDisplay;
    task->exec = CmPicExec;
    task->destructor = PumpkinDestructor;
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xff);
    CollisionInit(task, kPumpkinShapes, 3, 4);
    if (task->work2) ObjectSetCarryKind(e, 10);
    ComObjPhysics* physics = ComObjPhysicsCreate(&e->pos);
    if (physics) {
        physics->floorRestitution = 0.39f;
        physics->flags |= kPhysMaySleep;
    }
    task->work3 = physics;
    e->command = 0;
}
