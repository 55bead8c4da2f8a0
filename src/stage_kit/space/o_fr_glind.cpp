// The rails of the space run: the curved rail pieces "GLIND" and "GLIND_B"
// (solid moving land while a player is near, a scrolling light strip, and for
// "GLIND_B" a second solid part run by a child) and the straight rail
// "GLINDRB" (100, 150 or 200 long, a scrolling strip and a pulsing lamp). Each
// builds its path from its template, moved and turned with the object, and
// hands it to a path-grab child that puts players on it.
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/fr_stage_kind.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

constexpr const char* kRailFile = "o_fr_glind";
constexpr const char* kRbFile = "o_fr_glind_railb";

// The third value of each point is the distance to the next one, so the last point has 0. From
// (5.25, 0) to (5.25, 6.241) it is 6.241. The distances add up to the 116.62 in the template, so
// moving a point means updating its own length, the one before it and the total.
const PathPoint1 kRailPoints[13] = {
    {0, -0x3D6B, 6.241f, {5.25f, 0.0f, 0.0f}},      {0, -0x3152, 6.047f, {5.25f, 6.241f, 0.0f}},
    {0, -0x1B48, 6.598f, {3.004f, 11.855f, 0.0f}},  {0, -0x0876, 7.243f, {-2.654f, 15.25f, 0.0f}},
    {0, -0x0681, 5.791f, {-9.897f, 15.25f, 0.0f}},  {0, -0x1327, 6.104f, {-15.609f, 16.202f, 0.0f}},
    {0, -0x2657, 6.104f, {-21.068f, 18.932f, 0.0f}}, {0, -0x3655, 5.791f, {-23.798f, 24.391f, 0.0f}},
    {0, -0x3B2C, 47.137f, {-24.75f, 30.103f, 0.0f}}, {0, -0x3046, 6.162f, {-24.75f, 77.241f, 0.0f}},
    {0, -0x1806, 6.162f, {-27.038f, 82.962f, 0.0f}}, {0, -0x052B, 7.241f, {-32.759f, 85.25f, 0.0f}},
    {0, -0x052B, 0.0f, {-40.0f, 85.25f, 0.0f}},
};
const PathRecord kRailTemplate = {kPathAngles, 13, 116.62f, kRailPoints, nullptr};

// Each straight rail is centred on the object and runs towards negative x: 50 to -50 for the
// length of 100. The template's total must equal the first point's length.
const PathPoint1 kStraight0[2] = {{0, 0, 100.0f, {50.0f, 0.0f, 0.0f}}, {0, 0, 0.0f, {-50.0f, 0.0f, 0.0f}}};
const PathPoint1 kStraight1[2] = {{0, 0, 150.0f, {75.0f, 0.0f, 0.0f}}, {0, 0, 0.0f, {-75.0f, 0.0f, 0.0f}}};
const PathPoint1 kStraight2[2] = {{0, 0, 200.0f, {100.0f, 0.0f, 0.0f}}, {0, 0, 0.0f, {-100.0f, 0.0f, 0.0f}}};
const PathRecord kStraightTemplates[3] = {
    {kPathAngles, 2, 100.0f, kStraight0, nullptr},
    {kPathAngles, 2, 150.0f, kStraight1, nullptr},
    {kPathAngles, 2, 200.0f, kStraight2, nullptr},
};

// Work 2 of the curved rails: the collision model's world centre and the
// moving-land record.
struct GlindWork {
    // The centre is worked out once at setup and not refreshed, which holds as long as the rail
    // does not move.
    qzVector centre;
    qzObject land;
};

constexpr const char* kColliNames[2] = {"glind_colli", "glindb_colli"};
constexpr const char* kBodyNames[2] = {"glind_body", "glindb_body"};
constexpr const char* kRbBodyNames[3] = {"glindrb_body0", "glindrb_body1", "glindrb_body2"};
constexpr const char* kRbListNames[3] = {"glindrb0", "glindrb1", "glindrb2"};
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
const qzBasicModel* BasicOf(const qzObject* o) {
    return o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
}

GlindWork* WorkOf(Task* task) { return static_cast<GlindWork*>(task->work2); }
PathRecord* PathOf(Task* task) { return static_cast<PathRecord*>(task->work4); }

// Translation, then z, y and x. WorldCentreOf and GlindPathFromTemplate use the same order, and
// all of them must agree or the drawn rail, its land check and its path drift apart.
void ObjectFrame(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
}

// Starts the task that puts players on the path. The path stays the property of the rail, whose
// destructor frees it; the child only keeps the pointer. If the child cannot be made, the rail
// remains without a grab.
void GrabChildCreate(Task* task, PathRecord* path, const char* file) {
    Task* grab = TaskCreateChild(0, PathGrabExec, task);
    if (!grab) return;
    // The grab layer's whole record.
    auto* work = static_cast<PathGrabWork*>(MemCallocTagged(1, sizeof(PathGrabWork), file, 60));
    if (!work) {
        // The child is deleted, since PathGrabExec would otherwise run without its work record.
        TaskDelete(grab);
        return;
    }
    work->path = path;
    grab->work4 = work;
}

void GlindRailExec(Task* task);
void GlindRailDisplay(Task* task);
void GlindRailDestroy(Task* task);
void GlindBPartInit(Task* task);

std::uint32_t LandFlagsFor(float d) {
    if (d > 200.0f) return 0x00000001u;
    if (d > 100.0f) return 0x20000001u;
    if (d > 30.0f) return 0x40000001u;
    return 0x60000001u;
}

// Moves the model's centre into the world with the object's pose. Without a model the local centre
// is zero, so the result is the object's position.
void WorldCentreOf(const qzObject* land, const EntityData* e, qzVector* out) {
    const qzBasicModel* model = BasicOf(land);
    const qzVector centre = model ? qzVector{model->centre[0], model->centre[1], model->centre[2]} : qzVector{};
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    if (e->rot.x) qzMtxRotX(&m, e->rot.x);
    qzPointTransform(&m, &centre, out, 0);
}

float RadiusOf(const qzObject* o) {
    const qzBasicModel* m = BasicOf(o);
    return m ? m->radius : 0.0f;
}

// Builds the path and its grab child, the moving land, and for variant 1 the second solid part.
// The path and the land do not depend on each other: if one cannot be built, the rail still gets
// the other.
void CurvedSetup(Task* task, int variant) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GlindWork*>(MemCallocTagged(1, sizeof(GlindWork), kRailFile, 337));
    if (!w) return;
    task->work2 = w;
    EntityData* e = task->entity;
    // Kept on the entity because the display function gets only the task and needs the variant to
    // choose its model and texture list.
    e->command = static_cast<std::uint8_t>(variant);
    task->exec = GlindRailExec;
    task->display = GlindRailDisplay;
    // Set before the path and the land exist. The destructor tests each of them, so a rail that
    // was only partly built is still cleaned up properly.
    task->destructor = GlindRailDestroy;
    PathRecord* path = GlindRailPathBuild(&e->pos, &e->rot);
    task->work4 = path;
    if (path) GrabChildCreate(task, path, kRailFile);
    if (const qzObject* templ = FrData(e, kColliNames[variant])) {
        w->land = *templ;
        w->land.child = nullptr;
        w->land.evalFlags = (w->land.evalFlags & ~0x3u) | 0x10u;
        w->land.ang[0] = e->rot.x;
        w->land.ang[1] = e->rot.y;
        w->land.ang[2] = e->rot.z;
        w->land.pos[0] = e->pos.x;
        w->land.pos[1] = e->pos.y;
        w->land.pos[2] = e->pos.z;
        // The radius plus 15 chooses the flags here and is the reach of the player test in
        // GlindRailExec. A radius of 60 gives 75 and flags of 0x40000001.
        if (w->land.model) LandDynamicAdd(LandFlagsFor(RadiusOf(&w->land) + 15.0f), &w->land, task);
        WorldCentreOf(&w->land, e, &w->centre);
    }
    if (variant == 1) {
        if (Task* part = TaskCreateChild(kTaskEntity, GlindBPartInit, task)) {
            if (part->entity) {
                // GlindBPartInit reads its pose from the child's entity, so the pose has to be in
                // place before the child first runs.
                part->entity->pos = e->pos;
                part->entity->rot = e->rot;
            }
        }
    }
}

// Bit 0x100 is renewed on each call, so it drops as soon as no player is within reach of the
// land's centre. The centre is used rather than the object's position because the model may lie
// well to one side of it.
void LandActiveWhileNear(Task* task, const qzVector* centre, float reach) {
    EntityData* e = task->entity;
    if (PlayerWithinRadius(centre, reach)) e->flags |= 0x100u;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void GlindRailExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    GlindWork* w = WorkOf(task);
    LandActiveWhileNear(task, &w->centre, RadiusOf(&w->land) + 15.0f);
}

void GlindRailDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The mask keeps the index inside the tables of two names.
    const int variant = e->command & 1;
    const qzObject* body = FrData(e, kBodyNames[variant]);
    if (!body || !qzMtxPush()) return;
    ObjectFrame(e);
    qzTexListSetCurrent(FrList(e, variant ? "glindb" : "glind"));
    ModelDrawSorted(ModelOf(body));
    // Scale x is the scroll a frame: at 2, frame 300 gives 600 and so 88. Cutting to 16 bits does
    // not disturb the phase, because 65536 is a multiple of 512. A negative scale x scrolls the
    // other way.
    const auto u = static_cast<std::int16_t>(
        static_cast<std::int16_t>(static_cast<std::int32_t>(e->scale.x) * static_cast<std::int32_t>(FrameCounter)) %
        512);
    if (const qzObject* strip = body->child.get()) ModelDrawSortedEx(ModelOf(strip), u, 0);
    qzMtxPop();
}

void GlindRailDestroy(Task* task) {
    // The pointer is cleared after the free, so a second call would find nothing left to release.
    if (PathRecord* path = PathOf(task)) {
        GlindRailPathFree(path);
        task->work4 = nullptr;
    }
    if (GlindWork* w = WorkOf(task)) {
        // The record must leave the land list before the block around it is freed.
        if (w->land.model) LandDynamicRemove(task, &w->land);
        MemFreeTagged(w, kRailFile, 445);
        task->work2 = nullptr;
    }
}

// Makes no range check of its own and only renews the land bit, using the part's own centre and
// radius rather than the rail's.
void GlindBPartExec(Task* task) {
    GlindWork* w = WorkOf(task);
    LandActiveWhileNear(task, &w->centre, RadiusOf(&w->land) + 15.0f);
}

void GlindBPartDestroy(Task* task) {
    if (GlindWork* w = WorkOf(task)) {
        if (w->land.model) LandDynamicRemove(task, &w->land);
        MemFreeTagged(w, kRailFile, 277);
        task->work2 = nullptr;
    }
}

// Serves as the child's first exec and then replaces itself with GlindBPartExec. When the
// allocation fails exec is left alone, so the next run tries again.
void GlindBPartInit(Task* task) {
    auto* w = static_cast<GlindWork*>(MemCallocTagged(1, sizeof(GlindWork), kRailFile, 213));
    if (!w) return;
    task->work2 = w;
    task->exec = GlindBPartExec;
    task->destructor = GlindBPartDestroy;
    const EntityData* e = task->entity;
    const qzObject* templ = FrData(e, kColliNames[1]);
    // The second solid part is the child of the same collision object whose top level the rail
    // itself uses. Its own place in the template is overwritten by the rail's pose.
    const qzObject* part = templ ? templ->child.get() : nullptr;
    if (!part) return;
    w->land = *part;
    w->land.child = nullptr;
    w->land.evalFlags = (w->land.evalFlags & ~0x3u) | 0x10u;
    w->land.ang[0] = e->rot.x;
    w->land.ang[1] = e->rot.y;
    w->land.ang[2] = e->rot.z;
    w->land.pos[0] = e->pos.x;
    w->land.pos[1] = e->pos.y;
    w->land.pos[2] = e->pos.z;
    // The added bit 0x00400000 is the one difference from the flags the main rail land gets.
    if (w->land.model) LandDynamicAdd(LandFlagsFor(RadiusOf(&w->land) + 15.0f) | 0x00400000u, &w->land, task);
    WorldCentreOf(&w->land, e, &w->centre);
}

void GlindRbExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The lamp has its own counter so that it can stop with time, unless the entity's kind lets it
    // run on. The 16-bit wrap is exactly one full turn, so the pulse passes it without a jump; a
    // cycle takes about 102 frames.
    if (!TimeStopMask || FrKindOf(task->entity).lampRunsFrozen) task->entity->counter = static_cast<std::uint16_t>(task->entity->counter + 640);
}

void GlindRbDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The same scale x chose the path in ObjectGlindRb, so the drawn length and the length of the
    // path match.
    const int k = GlindRbTemplateIndex(e->scale.x);
    const qzObject* body = FrData(e, kRbBodyNames[k]);
    if (!body || !qzMtxPush()) return;
    qzTexListSetCurrent(FrList(e, kRbListNames[k]));
    ObjectFrame(e);
    ModelDrawSorted(ModelOf(body));
    if (const qzObject* strip = body->child.get()) {
        // Scale y sets the scroll here, since scale x already selects the length. It follows the
        // frame counter and not the lamp's counter.
        const auto u = static_cast<std::int16_t>(
            static_cast<std::int16_t>(static_cast<std::int32_t>(e->scale.y) * static_cast<std::int32_t>(FrameCounter)) %
            512);
        ModelDrawSortedEx(ModelOf(strip), u, 0);
        // The lamp is reached through the strip's sibling link, so an object without a strip draws
        // no lamp either.
        if (const qzObject* lamp = strip->sibling.get())
            ModelDrawSortedFlag(ModelOf(lamp),
                                ColorLerp(0xFFFFFFFFu, 0xFF303030u, (qzSinAng(e->counter) + 1.0f) * 0.5f));
    }
    qzMtxPop();
}

// A straight rail has no work block and no land of its own, so the path is all there is to
// release.
void GlindRbDestroy(Task* task) {
    if (PathRecord* path = PathOf(task)) {
        GlindRbPathFree(path);
        task->work4 = nullptr;
    }
}

void PathFree(PathRecord* path, const char* file, int pointsLine, int recordLine) {
    if (!path) return;
    // The points go first because their address is read from the record. Both blocks come from
    // GlindPathFromTemplate, so the static templates must never be passed here.
    MemFreeTagged(const_cast<void*>(path->points), file, pointsLine);
    MemFreeTagged(path, file, recordLine);
}

} // namespace

// Keeps the two stored angles continuous along a path. The same direction can come back from the
// matrix with its angles half a turn away; a jump over 0x3000, or 67.5 degrees, from the point
// before is taken as such a switch and folded back. The form chosen is remembered in f1 or f2, of
// which at most one is set, and is applied first to the next point.
void GlindBranchStep(GlindBranch* b, int i, std::int32_t* a, std::int32_t* c) {
    if (b->f1) {
        *a -= 0x8000;
        *c = 0x8000 - *c;
    } else if (b->f2) {
        *c -= 0x8000;
        *a = 0x8000 - *a;
    }
    // The first point has nothing to be compared with and only sets the starting values.
    if (i > 0) {
        // The cut to 16 bits makes the difference wrap, so going from 0x7FF0 to -0x7FF0 counts as
        // a step of 0x20 and not as a jump.
        const auto d1 = static_cast<std::int16_t>(*a - b->prevA);
        const auto d2 = static_cast<std::int16_t>(*c - b->prevC);
        // With 0x100 before and 0x7F00 now, the difference is 0x7E00, so the angle becomes -0x100
        // and the step shrinks to -0x200. The other angle is mirrored with it, 0x7000 becoming
        // 0x1000.
        if (d1 > 0x3000 || d1 < -0x3000) {
            b->f1 = true;
            b->f2 = false;
            *a -= 0x8000;
            *c = 0x8000 - *c;
        } else if (d2 > 0x3000 || d2 < -0x3000) {
            b->f1 = false;
            b->f2 = true;
            *c -= 0x8000;
            *a = 0x8000 - *a;
        }
    }
    // The corrected angles are stored, not the raw ones, so the next point is measured against
    // what the path really holds.
    b->prevA = *a;
    b->prevC = *c;
}

// Copies a template into a new record and a new point array, moved and turned with the object. The
// caller owns both and releases them through PathFree.
PathRecord* GlindPathFromTemplate(const PathRecord* templ, const qzVector* position, const qzAngle3* rotation,
                                  bool fixBranch, const char* file, int line) {
    auto* path = static_cast<PathRecord*>(MemCallocTagged(1, sizeof(PathRecord), file, line));
    auto* points = static_cast<PathPoint1*>(MemCallocTagged(templ->count, sizeof(PathPoint1), file, line + 1));
    // Either allocation may fail alone, so the one that worked is released and the caller gets
    // null.
    if (!path || !points) {
        if (points) MemFreeTagged(points, file, line + 87);
        if (path) MemFreeTagged(path, file, line + 91);
        return nullptr;
    }
    qzMatrix m;
    qzMtxTranslationMake(&m, position->x, position->y, position->z);
    if (rotation->z) qzMtxRotZ(&m, rotation->z);
    if (rotation->y) qzMtxRotY(&m, rotation->y);
    if (rotation->x) qzMtxRotX(&m, rotation->x);
    const auto* source = static_cast<const PathPoint1*>(templ->points);
    GlindBranch branch = {};
    for (int i = 0; i < templ->count; ++i) {
        const PathPoint1& t = source[i];
        // Each point starts again from the object's matrix, so its own turns do not build up from
        // point to point.
        qzMatrix turned = m;
        if (t.b) qzMtxRotZ(&turned, t.b);
        if (t.a) qzMtxRotX(&turned, t.a);
        std::int32_t a = 0, middle = 0, c = 0;
        MatrixToAnglesB(&turned, &a, &middle, &c);
        if (fixBranch) GlindBranchStep(&branch, i, &a, &c);
        // Template b turned about z and a about x, so the first and third angles go back into a
        // and b in that order; the middle one has no field and is dropped.
        points[i].a = static_cast<std::int16_t>(a);
        points[i].b = static_cast<std::int16_t>(c);
        // Moving and turning leaves distances unchanged, so the lengths and the total can be
        // copied as they are.
        points[i].length = t.length;
        // Uses the object's matrix without the point's own turns, which set only its direction.
        qzPointTransform(&m, &t.position, &points[i].position, 0);
    }
    *path = {templ->kind, templ->count, templ->length, points, templ->controller};
    return path;
}

PathRecord* GlindRailPathBuild(const qzVector* position, const qzAngle3* rotation) {
    return GlindPathFromTemplate(&kRailTemplate, position, rotation, true, kRailFile, 78);
}

PathRecord* GlindRbPathBuild(const qzVector* position, const qzAngle3* rotation, int k) {
    // The branch step is left off because both points of a straight rail have zero angles. They
    // yield the same result from the matrix, so there is no jump to mend.
    return GlindPathFromTemplate(&kStraightTemplates[k % 3], position, rotation, false, kRbFile, 74);
}

void GlindRailPathFree(PathRecord* path) { PathFree(path, kRailFile, 177, 178); }
void GlindRbPathFree(PathRecord* path) { PathFree(path, kRbFile, 129, 130); }

// Drops the fraction, then takes the remainder unsigned, so the result is 0, 1 or 2 even for a
// negative parameter: 1.9 gives 1, 4 gives 1 and -1 gives 0. That keeps the three-entry tables in
// range.
int GlindRbTemplateIndex(float parameter) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int32_t>(parameter)) % 3u);
}

void ObjectFrGlind(Task* task) { CurvedSetup(task, 0); }
void ObjectFrGlindB(Task* task) { CurvedSetup(task, 1); }

void ObjectGlindRb(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = GlindRbExec;
    task->display = GlindRbDisplay;
    task->destructor = GlindRbDestroy;
    EntityData* e = task->entity;
    // The path is built once from the placed pose. If that fails, the rail is still drawn but has
    // no grab child.
    PathRecord* path = GlindRbPathBuild(&e->pos, &e->rot, GlindRbTemplateIndex(e->scale.x));
    task->work4 = path;
    if (path) GrabChildCreate(task, path, kRbFile);
}
