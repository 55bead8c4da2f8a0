// Object land pieces: the piece record copied from the caller's object record,
// registered as moving land for as long as the task lives (a proximity piece
// only while a player is near it), the land children of objects, and the
// displays of objects whose model is drawn from the piece.
#include "src/object/comobj_land.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Builds a land piece for a task: a private copy of an object record, placed from the entity, kept
// in work slot 4 and registered with the land by address. All set-ups go through MakePiece, which
// also installs the exec and the destructor. Each frame the exec offers the task's collision, then
// tests for a player near the piece and records the answer in entity flag 0x100; proximity pieces
// enter and leave the land by the same test. The registered mark pairs every add with one removal,
// and the piece must be out of the land before its memory is freed.
qzObject ComObjFixedLandObject = {0x17, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
// Source record for ComObjSetupFixedLandModel. MakePiece copies it, so a model put in here reaches
// only the pieces set up afterwards.
qzObject ComObjFixedLandObject2 = {0x17, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
qzTexList* ComObjFixedLandTexList;

namespace {

constexpr const char* kSource = "comobj_land";

ComObjLandPiece* PieceOf(const Task* task) { return static_cast<ComObjLandPiece*>(task->work4); }

// An object without a model counts as radius 0, which ComObjLandSizeClass puts in its smallest
// class.
float RadiusOf(const qzObject& o) {
    const auto* m = static_cast<const qzBasicModel*>(o.model.get());
    return m ? m->radius : 0.0f;
}

void Register(Task* task, ComObjLandPiece* piece) {
    // The land gets the address of the object inside the piece, so the piece may not move or be
    // freed while it is registered.
    LandDynamicAdd(piece->landFlags, &piece->object, task);
    piece->registered = 1;
}

void Unregister(Task* task, ComObjLandPiece* piece) {
    // Makes a second call harmless: the exec calls this on each frame without a player near, and
    // the destructor calls it again.
    if (!piece->registered) return;
    LandDynamicRemove(task, &piece->object);
    piece->registered = 0;
}

// The common steps of every set-up; the piece, or null when the clip test
// deleted the task or the allocation failed.
ComObjLandPiece* MakePiece(Task* task, const qzObject* object, std::uint8_t flags, bool clip, std::uint32_t landFlags,
                           bool fromSizeClass) {
    // A null result has two meanings: after a clip the task is gone, after a failed allocation it
    // still exists with its old exec. Callers cannot tell which, so they must leave the task
    // alone.
    if (clip && ClipObjectByPlacementRange(task)) return nullptr;
    // Zeroed memory matters, since registered has to start at 0 for Unregister to be correct on a
    // piece that never joined the land.
    auto* piece = static_cast<ComObjLandPiece*>(MemCallocTagged(1, sizeof(ComObjLandPiece), kSource, __LINE__));
    if (!piece) return nullptr;
    task->work4 = piece;
    EntityData* e = task->entity;
    const bool full = flags & kLandPieceFullRotation;
    qzObject& o = piece->object;
    // Works on a copy because several tasks may share the caller's record. Position and angles are
    // then replaced from the entity, while the scale stays that of the record.
    o = *object;
    // Clears the two lowest bits and sets 0x10: the fixed records' 0x17 becomes 0x14.
    o.evalFlags = (o.evalFlags & ~0x3u) | 0x10u;
    o.pos[0] = e->pos.x, o.pos[1] = e->pos.y, o.pos[2] = e->pos.z;
    o.ang[0] = full ? e->rot.x : 0;
    o.ang[1] = e->rot.y;
    o.ang[2] = full ? e->rot.z : 0;
    // Cuts the copy out of its tree, so that the piece is this one node only.
    o.child = nullptr;
    o.sibling = nullptr;
    piece->landFlags = fromSizeClass ? ComObjLandSizeClass(RadiusOf(o)) | landFlags : landFlags;
    if (!(e->action & kLandPieceProximity)) Register(task, piece);

    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, o.pos[0], o.pos[1], o.pos[2]);
    if (full) qzMtxRotZYX(&m, o.ang[2], o.ang[1], o.ang[0]);
    else qzMtxRotY(&m, o.ang[1]);
    const auto* model = static_cast<const qzBasicModel*>(o.model.get());
    const qzVector c = model ? qzVector{model->centre[0], model->centre[1], model->centre[2]} : qzVector{};
    // The model's centre in world space, worked out once here for the player test in
    // ComObjLandExec. Code that moves the piece has to renew it.
    qzPointTransform(&m, &c, &piece->centre, 0);

    e->action = flags;
    piece->texList = nullptr;
    piece->model = nullptr;
    task->exec = ComObjLandExec;
    task->destructor = ComObjLandRelease;
    return piece;
}

} // namespace

std::uint32_t ComObjLandSizeClass(float radius) {
    // Adds the same margin of 15 that ComObjLandExec uses. The limits are strict: radius 85 gives
    // exactly 100 and falls to 0x40000001, while radius 15 gives 30 and ends at 0x60000001.
    const float r = radius + 15.0f;
    if (r > 200.0f) return 1;
    if (r > 100.0f) return 0x20000001;
    if (r > 30.0f) return 0x40000001;
    return 0x60000001;
}

int ComObjLandPieceInit(Task* task, const qzObject* object, std::uint8_t flags) {
    return MakePiece(task, object, flags, flags & kLandPieceClip, 0, true) ? 1 : 0;
}

int ComObjLandPieceInitEx(Task* task, const qzObject* object, std::uint8_t flags, std::uint32_t surfaceFlags) {
    return MakePiece(task, object, flags, flags & kLandPieceClip, surfaceFlags, true) ? 1 : 0;
}

namespace {
Task* LandChild(Task* parent) {
    Task* child = TaskCreateChild(kTaskEntity | kTaskWork3, ComObjLandExec, parent);
    if (!child) return nullptr;
    // The child starts with the parent's placement, which MakePiece then copies into the piece.
    // Callers with a placement of their own must write it before the piece is set up.
    if (parent->entity) {
        child->entity->pos = parent->entity->pos;
        child->entity->rot = parent->entity->rot;
        child->entity->scale = parent->entity->scale;
    }
    return child;
}
} // namespace

Task* ComObjCreateChildLand(std::uint8_t flags, Task* parent, const qzObject* object) {
    Task* child = LandChild(parent);
    // The clip bit is removed so that the set-up cannot delete the child about to be returned. If
    // the allocation fails the child is still returned, without a piece, and ComObjLandExec copes
    // with that.
    if (child) ComObjLandPieceInit(child, object, static_cast<std::uint8_t>(flags & ~kLandPieceClip));
    return child;
}

Task* ComObjCreateChildLandEx(Task* parent, const qzObject* object, std::uint32_t surfaceFlags) {
    Task* child = LandChild(parent);
    // Flags of 0 mean that only the parent's yaw is taken over; x and z tilts are dropped.
    if (child) ComObjLandPieceInitEx(child, object, 0, surfaceFlags);
    return child;
}

Task* ComObjCreateChildLandFixed(Task* parent, const qzVector* position, const qzAngle3* rotation) {
    Task* child = LandChild(parent);
    if (!child) return nullptr;
    child->entity->pos = *position;
    child->entity->rot = *rotation;
    ComObjLandPieceInitEx(child, &ComObjFixedLandObject, 1, 0);
    return child;
}

Task* ComObjCreateChildLandAt(const qzVector* position, const qzAngle3* rotation, Task* parent, const qzObject* object) {
    Task* child = LandChild(parent);
    if (!child) return nullptr;
    child->entity->pos = *position;
    child->entity->rot = *rotation;
    ComObjLandPieceInitEx(child, object, kLandPieceFullRotation, 0);
    return child;
}

int ComObjSetupLandModel(Task* task, qzTexList* texList, const qzModel* model, const CollisionShape* shapes, int count,
                         const qzObject* object, std::uint8_t flags) {
    ComObjLandPiece* piece = MakePiece(task, object, flags, flags & kLandPieceClip, 0, true);
    if (!piece) return 0;
    task->destructor = ComObjLandModelRelease;
    if (texList && model) {
        // Any nonzero flag takes the display that reads the action byte each frame; the yaw-only
        // one ignores that byte.
        task->display = flags ? ComObjLandDisplay : ComObjLandDisplayYaw;
        piece->texList = texList;
        piece->model = model;
    }
    if (shapes) CollisionInit(task, shapes, count, 4);
    return 1;
}

int ComObjSetupFixedLandModel(Task* task, const qzModel* model) {
    ComObjLandPiece* piece = MakePiece(task, &ComObjFixedLandObject2, 6, true, 0, true);
    if (!piece) return 0;
    task->destructor = ComObjLandModelRelease;
    // Unlike ComObjSetupLandModel, this needs only a model for the display to be set.
    if (model) task->display = ComObjLandDisplay;
    piece->model = model;
    piece->texList = ComObjFixedLandTexList;
    return 1;
}

void ComObjLandExec(Task* task) {
    if (ComObjParentDying(task)) return;
    EntityData* e = task->entity;
    if ((e->action & kLandPieceClip) && ClipObjectByPlacementRange(task)) return;
    // Comes before the piece tests, so a task with no piece or no land model still registers its
    // collision volumes.
    if (e->counter == 0 && e->colli) CollisionListAdd(task);
    ComObjLandPiece* piece = PieceOf(task);
    if (!piece || !piece->object.model) return;
    const bool proximity = e->action & kLandPieceProximity;
    // A nonzero counter counts as nobody near: flag 0x100 goes off and a proximity piece leaves
    // the land, while other pieces stay registered.
    if (e->counter == 0 && PlayerWithinRadius(&piece->centre, RadiusOf(piece->object) + 15.0f)) {
        // A proximity piece left the land when the players went away; it
        // becomes land again as one comes back, so it is never lost for good.
        if (proximity && !piece->registered) Register(task, piece);
        e->flags |= 0x100;
        return;
    }
    if (proximity) Unregister(task, piece);
    e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void ComObjLandRelease(Task* task) {
    if (ComObjLandPiece* piece = PieceOf(task)) {
        // Every registered piece leaves the land, with or without a model: a
        // left entry would point into the freed piece.
        Unregister(task, piece);
        MemFreeTagged(piece, kSource, __LINE__);
    }
    task->work4 = nullptr;
}

// The model and the texture list are borrowed, so nothing beyond the piece itself is freed.
void ComObjLandModelRelease(Task* task) { ComObjLandRelease(task); }

namespace {
void LandDraw(Task* task, bool full, bool nearLights) {
    const ComObjLandPiece* piece = PieceOf(task);
    if (!piece || !piece->model) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(piece->texList);
    if (!qzMtxPush()) return;
    // Drawing follows the entity while the land follows piece->object, so code that moves a piece
    // must update both or the picture and the ground drift apart.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (full) qzMtxRotZYX(nullptr, e->rot.z, e->rot.y, e->rot.x);
    else qzMtxRotYOrTop(nullptr, e->rot.y);
    if (nearLights) qzControlFlags |= 0x2400;
    ModelDrawSorted(piece->model);
    if (nearLights) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}
} // namespace

void ComObjLandDisplayYaw(Task* task) { LandDraw(task, false, false); }

void ComObjLandDisplay(Task* task) {
    const std::uint8_t mode = task->entity->action;
    LandDraw(task, mode & kLandPieceFullRotation, mode & kLandPieceNearLights);
}
