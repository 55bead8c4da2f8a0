// Stage 32's moving-land objects and floating bomb: the container box
// "MDCONTBOX" that a kicked big meteor bursts, the shutter "METEOSHUT" that
// it opens for good, the floating container "AIRCONT", and the bomb
// "O HAZ BOMB" that rises when touched and explodes when its climb stops.
// Stage 44 places them too: they keep nothing of stage 32's own.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/enemy_tex.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs four stage objects: three put a library node into the world as moving land, and the fourth
// is a bomb set off by touch. The setup functions check the placement range, then install exec,
// display and destructor; exec repeats the range check before anything else. LandStart leaves the
// land copy in task->work2, where MeteoShutExec swaps its model and LandDestroy removes and frees
// it. Kicks and touches come from the task's collision hits, and entity->action carries the
// resulting state. LandStart and PushFrame must get the same allAngles choice, or the drawn model
// and its ground part ways.
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint32_t kEvalLowBits = 0x3;
constexpr int kMeteorKick = 19; // the kicked big meteor's shape attribute

const CollisionShape kBoxShape = {0, kShapeBox, 0x70, 0, 0, {0.0f, 20.0f, 0.0f}, 65.0f, 0.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kShutShape = {0, kShapeBox, 0x70, 0, 0, {0.0f, 40.0f, 0.0f}, 30.0f, 40.0f, 5.0f, 0, 0, 0, 0};
const CollisionShape kBombShape = {0, kShapeSphere, 0, 0, 0x8000, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0};

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }
qzObject* LandOf(Task* task) { return static_cast<qzObject*>(task->work2); }

// The land copy of `node` at the entity, registered as moving land; `allAngles`
// keeps X and Z too, `classBase` is 0 or 0x08000000 (the shutter's classes).
void LandStart(Task* task, const qzObject* node, bool allAngles, std::uint32_t classBase) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    // Without a model or a free land object this returns quietly and the object runs on without
    // ground, so code that uses work2 has to test it for null.
    if (!model) return;
    qzObject* land = LandDynamicAlloc();
    if (!land) return;
    const EntityData* e = task->entity;
    // The copy is shallow and shares the library node's model, so only the node itself may be
    // freed later. Cutting child and sibling makes it stand for this one node and not for the tree
    // it came from.
    std::memcpy(land, node, sizeof(qzObject));
    land->evalFlags &= ~kEvalLowBits;
    land->child = nullptr;
    land->sibling = nullptr;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    land->ang[0] = allAngles ? e->rot.x : 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = allAngles ? e->rot.z : 0;
    task->work2 = land;
    // The radius is widened by 15 before the size class is chosen, so a model of radius 50 is
    // classed as 65.
    LandDynamicAdd(classBase | 0x1u | LandDynamicSizeClass(model->radius + 15.0f), land, task);
}

void LandDestroy(Task* task) {
    if (qzObject* land = LandOf(task)) {
        // The land is unregistered while its pointer is still valid and freed only afterwards.
        // Memory from LandDynamicAlloc has to go back through LandDynamicFree.
        if (land->model) LandDynamicRemove(task, land);
        LandDynamicFree(land);
    }
    task->work2 = nullptr;
}

bool PushFrame(const EntityData* e, bool allAngles) {
    // False means nothing was pushed, so the caller must leave without popping; after true it owes
    // one qzMtxPop.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (allAngles && e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (allAngles && e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    return true;
}

bool KickedByMeteor(Task* task) {
    const CollisionHitRecord* hit = CollisionHitByAttribute(task, kMeteorKick);
    return hit && hit->other;
}

// --- MDCONTBOX ---

void MdContBoxExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (KickedByMeteor(task)) {
        const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("stg32_mdcontbox_parts"));
        const qzVector up = {0.0f, 0.8f, 0.0f};
        // The break effect is optional: without the parts table the score and the retirement still
        // happen.
        if (parts) EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 9, 0.3f, 1.2f, -1000000.0f, &up, 0x2000);
        ScoreAdd(20);
        ObjectRetire(task);
        // Leaving here keeps a retired box from being listed for collision again.
        return;
    }
    CollisionListAdd(task);
    LandActivity(task, kContBoxLandReach);
}

void MdContBoxDisplay(Task* task) {
    if (!PushFrame(task->entity, false)) return;
    qzTexListSetCurrent(List("texlist_stg32_mdcontbox"));
    // The 0x2400 bits cover the body only and are off again before the light is drawn, whereas
    // AirContDisplay keeps them on for its light too.
    qzControlFlags |= 0x2400u;
    if (const qzModel* m = ModelOf(Data("stg32_mdcontbox"))) ModelDrawSorted(m);
    qzControlFlags &= ~0x2400u;
    if (const qzModel* m = ModelOf(Data("stg32_mdcontbox_light")))
        ModelDrawSortedFlag(m, ColorLerp(0xFFFFFFFFu, 0xFF101010u, BlinkFactor(12, 16, 3)));
    qzMtxPop();
}

// --- METEOSHUT ---

void MeteoShutExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    qzObject* land = LandOf(task);
    // The closed model is put in place before the kick is tested, so on the frame of the hit the
    // ground is still closed; the next run finds action at 1 and swaps in the open model. Nothing
    // here sets action back to 0 while the task runs. If a library node is missing, the land keeps
    // the model it had.
    if (e->action == 0) {
        if (const qzObject* closed = Data("stg32_meteoshut_land"); land && closed) land->model = closed->model;
        if (KickedByMeteor(task)) e->action = 1;
    } else if (const qzObject* open = Data("stg32_meteoshut_open_land"); land && open) {
        land->model = open->model;
    }
    LandActivity(task, kAirLandReach);
    CollisionListAdd(task);
}

void MeteoShutDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!PushFrame(e, false)) return;
    qzTexListSetCurrent(List("texlist_stg32_meteoshut"));
    if (e->action) {
        if (const qzModel* m = ModelOf(Data("stg32_meteoshut_open"))) ModelDrawSorted(m);
    } else {
        if (const qzModel* m = ModelOf(Data("stg32_meteoshut"))) ModelDrawSorted(m);
        if (const qzModel* m = ModelOf(Data("stg32_meteoshut_light"))) {
            // Each light has its own push, so its offset is measured from the shutter's origin and
            // does not add to the other's. The differing BlinkFactor arguments give the two
            // separate rhythms.
            qzMtxPush();
            qzMtxTranslateOrTop(nullptr, 0.0f, 40.0f, 0.5f);
            ModelDrawSortedFlag(m, ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(20, 38, 6)));
            qzMtxPop();
            qzMtxPush();
            qzMtxTranslateOrTop(nullptr, 0.0f, 40.0001f, 0.0f);
            ModelDrawSortedFlag(m, ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(15, 30, 5)));
            qzMtxPop();
        }
    }
    qzMtxPop();
}

// --- AIRCONT ---

void AirContExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    LandActivity(task, kAirLandReach);
}

void AirContDisplay(Task* task) {
    if (!PushFrame(task->entity, true)) return;
    qzTexListSetCurrent(List("texlist_stg32_aircont"));
    qzControlFlags |= 0x2400u;
    if (const qzModel* m = ModelOf(Data("stg32_aircont"))) ModelDrawSorted(m);
    if (const qzModel* m = ModelOf(Data("stg32_aircont_light"))) {
        const float s = qzSinAng(static_cast<std::int32_t>(FrameCounter * 768u));
        // The sine runs from -1 to 1 and is moved to 0 to 1 for the blend: s = -1 gives 0, s = 0
        // gives 0.5 and s = 1 gives 1.
        ModelDrawSortedFlag(m, ColorLerp(0xFFFFFFFFu, 0xFF101010u, (s + 1.0f) * 0.5f));
    }
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

// --- O HAZ BOMB ---

void HazBombDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The enemy module's model is preferred, with the library symbol as fallback when that slot is
    // empty. Both null tests come before the push, so an early return leaves the matrix stack
    // balanced.
    const qzObject* bomb = EnemyBombModels[0] ? EnemyBombModels[0] : Data(kBombModelSymbols[0]);
    if (!bomb || !bomb->model || !qzMtxPush()) return;
    qzTexListSetCurrent(EnemyBombTexSlot.list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzChunkModelDrawCached(bomb->model.get());
    qzMtxPop();
}

} // namespace

// Only bit 0x100 changes, and it is as fresh as the last call, which is why the exec functions
// call this on each run that passes the range check.
void LandActivity(Task* task, float reach) {
    EntityData* e = task->entity;
    if (PlayerWithinRadius(&e->pos, reach)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void ObjectMdContBox(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    LandStart(task, Data("stg32_mdcontbox_land"), false, 0);
    CollisionInit(task, &kBoxShape, 1, 4);
    task->entity->action = 0;
    task->exec = MdContBoxExec;
    task->display = MdContBoxDisplay;
    task->destructor = LandDestroy;
}

void ObjectMeteoShut(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    LandStart(task, Data("stg32_meteoshut_land"), false, 0x08000000u);
    CollisionInit(task, &kShutShape, 1, 4);
    task->entity->action = 0;
    task->exec = MeteoShutExec;
    task->display = MeteoShutDisplay;
    task->destructor = LandDestroy;
}

void ObjectMdAirCont(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    LandStart(task, Data("stg32_aircont_land"), true, 0);
    task->exec = AirContExec;
    task->display = AirContDisplay;
    task->destructor = LandDestroy;
}

// The position moves by the current speed before the speed drops. From 2.5 the speed is 0.04 after
// 41 calls and -0.02 after 42, so the 42nd call returns true, with the bomb about 53.3 units above
// its start.
bool HazBombClimb(EntityData* e) {
    e->pos.y += e->scale.z;
    e->scale.z -= 0.06f;
    return e->scale.z < 0.0f;
}

void ObjectHazBomb(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionInit(task, &kBombShape, 1, 4);
    task->entity->action = 0;
    task->exec = HazBombExec;
    task->display = HazBombDisplay;
    task->destructor = NullTaskFunc;
}

void HazBombExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == 1) {
        // The climb starts on the run after the touch, and touches are no longer looked for once
        // action is 1.
        if (HazBombClimb(e)) {
            // The blast is given the address of this entity's position, so it has to be created
            // before the task is retired.
            EnemyBombCreate(nullptr, &e->pos, kBombPlain, kBombExplode);
            ObjectRetire(task);
            return;
        }
    } else {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        if (hit && hit->other) {
            e->action = 1;
            // From here on scale.z holds the climb speed, replacing the value it had before.
            e->scale.z = 2.5f;
        }
    }
    CollisionListAdd(task);
}
