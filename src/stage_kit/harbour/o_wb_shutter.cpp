// Stage 12's shutters and radar dishes. Models are the stage's data, looked
// up by name; the kind of shutter is entity byte 2.
#include "src/stage_kit/harbour/o_wb_shutter.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_dynamite.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs the shutters and both kinds of radar dish as tasks: an entry function tests the placement
// range, then installs the exec, display and destructor handlers. Exec advances the state held in
// the entity and the display function reads it back. For a shutter, action marks it as burst and
// index counts the frames since; for the shootable radar, index alone is the state, with 0 meaning
// whole. The counter field holds a dish's angle. The set entry's user byte tells a newly created
// shutter or shootable radar that it was already broken.
constexpr int kScore = 20;
constexpr int kSoundRadar = 0x0006;
constexpr int kSoundRadarS = 0x0007;
// Stands in for a floor height far below the stage, so that radar debris finds nothing to land on
// near the base.
constexpr float kNoFloor = -100000.0f;
constexpr qzVector kDishPoint = {0.0f, 74.5f, 0.0f};
constexpr std::uint8_t kBurstBit = 0x80;

// The values index kShutters through e->mode, so their order must match its rows.
enum : std::uint8_t { kShut = 0, kShutS = 1 };

struct ShutterRow {
    float halfWidth;      // of the own box
    float childHalfWidth; // of the box child
    bool scores;          // "SHUT" scores its burst, "SHUTS" does not
    const char* model;
    const char* parts;
};
const ShutterRow kShutters[2] = {
    {50.0f, 110.0f, true, "object_wb_shut", "wb_shut_parts"},
    {30.0f, 70.0f, false, "object_wb_shuts", "wb_shuts_parts"},
};

CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b, float c = 0.0f) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.centre = centre;
    s.a = a, s.b = b, s.c = c;
    return s;
}

// Flags the shape as disabled instead of removing it, which leaves the indices of the other shapes
// unchanged. A task without collision data, or an index past the shape count, is ignored.
void ShapeOff(Task* task, int shape) {
    CollisionInfo* c = task->entity ? task->entity->colli : nullptr;
    if (c && c->shapeCount > shape) c->shapes[shape].flags |= kShapeDisabled;
}

const qzModel* Model(const char* name) { return MhModelOf(MhTemplate(name)); }

// Stores the kind in e->mode first, because ShutterExec and ShutterDisplay both find their row
// through it. If the range test fires, nothing is installed.
void ShutterStart(Task* task, std::uint8_t kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->mode = kind;
    task->exec = ShutterExec;
    task->display = ShutterDisplay;
    task->destructor = ObjectMarkDoneOnRelease;
    const ShutterRow& row = kShutters[kind];
    const CollisionShape box = Shape(kShapeBox, {0.0f, 30.0f, 0.0f}, row.halfWidth, 30.0f, 1.0f);
    CollisionInit(task, &box, 1, 4);
    // Only the yaw is passed on: the low byte of rot.x holds the dynamite group, not an angle.
    const qzAngle3 turn{0, e->rot.y, 0};
    const qzVector half{row.childHalfWidth, 60.0f, 1.0f};
    ComObjCreateBoxChild(task, &turn, &half);
    // A set user byte skips the closed state, so no debris or score comes again and ShutterExec
    // goes straight to its countdown.
    if (task->setEntry && task->setEntry->user) e->action = 1;
}

// Missing part data costs only the debris: the score and the change to action 1 still happen, so
// the shutter opens anyway. Setting action also keeps this from running twice.
void Burst(Task* task, const ShutterRow& row) {
    EntityData* e = task->entity;
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(row.parts))) {
        std::int32_t ground[3] = {};
        const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, ground);
        const qzVector up{0.0f, 0.7f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 5, 1.2f, 0.7f, floor, &up, 0x2040);
    }
    if (row.scores) ScoreAdd(kScore);
    e->action = 1;
}

} // namespace

bool WbShutterBursts(int group, int live) { return group != 0 && live == 0; }

void WbShutEntry(Task* task) { ShutterStart(task, kShut); }
void WbShutSEntry(Task* task) { ShutterStart(task, kShutS); }

void ShutterExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const ShutterRow& row = kShutters[e->mode];
    if (e->action == 0) {
        const int group = e->rot.x & 0xFF;
        // The scoring kind joins the collision list before the test and so is still listed on the
        // frame it bursts; the other kind joins only if it stays shut.
        if (row.scores) CollisionListAdd(task);
        // Group 0 passes a live count of 1 without asking for one. Group 3 with two charges left
        // stays shut, and bursts on the first frame the count is 0.
        if (WbShutterBursts(group, group ? DynamiteCountByKind(group) : 1)) Burst(task, row);
        else if (!row.scores) CollisionListAdd(task);
        return;
    }
    e->command |= kBurstBit;
    // With a stay of 6, index climbs from 0 to 6 over six frames; the seventh clears the placement
    // flags and hands the task to TaskDelete.
    if (e->index >= kWbShutterStayFrames) {
        if (task->setEntry)
            task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        task->exec = TaskDelete;
        return;
    }
    ++e->index;
}

void ShutterDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* m = Model(kShutters[e->mode].model);
    if (!m) return;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(m);
    qzMtxPop();
}

// --- "RADER" ---

void WbRaderEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RadarExec;
    task->display = RadarDisplay;
    task->destructor = NullTaskFunc;
}

void RadarExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The 16-bit wrap is the full turn: at 0x90 (144) units a frame the dish comes round in about
    // 455 frames.
    e->counter = static_cast<std::uint16_t>(e->counter + kWbRadarStep);
    SePlayTimedAt(kSoundRadar, task, &e->pos.x, 1, 0, 10);
}

void RadarDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* base = Model("object_wb_rader");
    const qzModel* dish = Model("object_wb_rader_dish");
    if (!base && !dish) return;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (base) ModelDrawSorted(base);
    // Applied on top of the base's matrix, so the dish angle adds to the facing of the base.
    qzMtxTranslateOrTop(nullptr, kDishPoint.x, kDishPoint.y, kDishPoint.z);
    qzMtxRotYOrTop(nullptr, e->counter);
    if (dish) ModelDrawSorted(dish);
    qzMtxPop();
}

// --- "RADERS" ---

void WbRaderSEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = RadarSExec;
    task->display = RadarSDisplay;
    task->destructor = RadarSDestroy;
    // The order matters: ShapeOff is called with index 1, the upper cylinder, when the dish goes,
    // while the capsule at the foot stays solid.
    const CollisionShape shapes[2] = {Shape(kShapeCapsule, {0.0f, 7.5f, 0.0f}, 10.0f, 7.5f),
                                      Shape(kShapeCylinder, {0.0f, 70.0f, 0.0f}, 30.0f, 50.0f)};
    CollisionInit(task, shapes, 2, 4);
    if (task->setEntry && task->setEntry->user) {
        ShapeOff(task, 1);
        e->command |= 1;
        // Any value above 4 and below the limit would do: it is past 1, so no debris or score, and
        // past 4, so no dish is drawn.
        e->index = 10;
        return;
    }
    ComObjCreateChildAt(task, &e->pos);
}

void RadarSExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->counter = static_cast<std::uint16_t>(e->counter + kWbRadarSStep);
    // A hit moves index from 0 to 1 here, the block below breaks the dish in the same call, and
    // the last step leaves index at 2. The break therefore runs once.
    if (e->index == 0) {
        if (e->command) {
            ShapeOff(task, 1);
            e->index = 1;
        }
        SePlayTimedAt(kSoundRadarS, task, &e->pos.x, 1, 0, 10);
    }
    if (e->index == 1) {
        if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("wb_raders_parts"))) {
            // Bit 0 of rot.x is a placement option, not an angle: when set, the debris gets the
            // far-off floor instead of the base's own height.
            const float floor = (e->rot.x & 1) ? kNoFloor : e->pos.y;
            const qzVector up{0.0f, 0.8f, 0.0f};
            EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 3, 0.8f, 1.0f, floor, &up, 0x2020);
        }
        ScoreAdd(kScore);
    }
    if (e->index >= 1 && e->index < kWbRadarSBrokenFrames) ++e->index;
    CollisionListAdd(task);
}

void RadarSDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool broken = e->index != 0;
    const qzModel* base = Model(broken ? "object_wb_raders_broken" : "object_wb_raders");
    // The dish is still drawn while index is 2, 3 or 4, overlapping the start of the debris.
    const qzModel* dish = broken && e->index > 4 ? nullptr : Model("object_wb_raders_dish");
    if (!base && !dish) return;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The broken base has a list of its own; the whole one and the dish
    // draw with the stage's.
    auto* brokenList = broken ? static_cast<qzTexList*>(DataLibGetSymbol(kWbRadarSBrokenTexList)) : nullptr;
    qzTexListSetCurrent(brokenList ? brokenList : &Stage12ObjTex);
    if (base) ModelDrawSorted(base);
    if (dish) {
        qzTexListSetCurrent(&Stage12ObjTex);
        qzMtxTranslateOrTop(nullptr, kDishPoint.x, kDishPoint.y, kDishPoint.z);
        qzMtxRotYOrTop(nullptr, e->counter);
        ModelDrawSorted(dish);
    }
    qzMtxPop();
}

// Records the break in the set entry, where WbRaderSEntry reads it to build the radar already
// broken.
void RadarSDestroy(Task* task) {
    if (task->setEntry && task->entity->index != 0) task->setEntry->user = 1;
}
