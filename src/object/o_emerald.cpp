// The hunt's pieces. Every candidate registers with the manager as it is
// placed, then asks once (and again every frame while there is no manager)
// whether it is one of the three current pieces; only a current piece is
// drawn, spins and can be taken. The kinds differ in where they lie (the area
// piece at a spot chosen once and kept in the placement's user byte, the path
// piece running around a closed path), in who may take them (buried pieces
// only by a digging player) and in how they look.
#include "src/object/o_emerald.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/player.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// The default look: the built-in piece model for all three appearances (null
// here, drawn as EmeraldBuiltInModel), no highlight, spin 768 a frame, no bob.
// The built-in model carries its colours in its strips and shows no picture,
// so it needs no texture list of its own.
const EmeraldLook EmeraldLookDefault = {1, {}, {}, {}, 0x300, 0.0f, 0};
// Copied from the constant above, which is defined first in the same file and so is ready here.
// Spinning and drawing read this copy, so a change to it applies to the pieces already placed.
EmeraldLook EmeraldLookTable = EmeraldLookDefault;
// DrawPiece compares its model with this pointer: the built-in model gets the shine pass, a model
// from the look table is drawn plainly.
void* EmeraldBuiltInModel;
void* EmeraldShineModels[3];

namespace {

constexpr const char* kSource = "o_emerald";
constexpr std::uint32_t kPieceShapeFlags = 0x788000;
constexpr int kPieceList = 6;
constexpr int kAreaList = 4;

EntityData* Ent(Task* t) { return t->entity; }
// The common gate for taking, spinning and drawing the hunt kinds. A held piece fails it even when
// it is current, yet StdExec still reports its position.
bool Spinning(const Task* t) { return t->entity->command == kEmeraldCurrent && t->entity->action != kEmeraldHeld; }

void InitCollision(Task* t, int type, std::uint32_t extraFlags, float radius) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0xF0;
    s.flags = kPieceShapeFlags | extraFlags;
    s.a = 3.0f;
    CollisionInit(t, &s, 1, type);
    if (CollisionInfo* c = t->entity->colli) {
        // The real radius replaces the 3.0 given at creation, so the overall radius has to be
        // worked out again after it.
        c->shapes[0].a = radius;
        CollisionCalcRadius(t);
    }
}

void Register(Task* t, const qzVector* at) { EmeraldHuntAddCandidate(EmeraldKindOf(t), EmeraldIdOf(t), at); }

// Hunt state: new -> waiting -> current or not, asking until a manager answers.
void HuntStep(Task* t) {
    EntityData* e = Ent(t);
    if (e->command == kEmeraldNew) e->command = kEmeraldWaiting;
    if (e->command != kEmeraldWaiting) return;
    // An answer outside 0 to 3 leaves the piece waiting, so the question is put again on the next
    // call. No position is passed, since this is a query and not a report of where the piece is.
    const int r = EmeraldHuntFindPiece(EmeraldKindOf(t), EmeraldIdOf(t), nullptr);
    if (r == 0) e->command = kEmeraldNotCurrent;
    else if (r >= 1 && r <= 3) e->command = kEmeraldCurrent;
}

// Returns the record just before the 0xFF end mark, or the final one if the list is full; null if
// there are no hits.
const CollisionHitRecord* LastHit(const CollisionInfo* c) {
    const CollisionHitRecord* last = nullptr;
    for (const CollisionHitRecord& h : c->hits) {
        if (h.otherShape == 0xFF) break;
        last = &h;
    }
    return last;
}

// -1 stands for a missing task, entity or collision, and matches no list.
int ListTypeOf(const Task* t) {
    return t && t->entity && t->entity->colli ? t->entity->colli->type : -1;
}

void Remove(Task* t) {
    if (t->setEntry) ObjectRetire(t);
    else t->exec = TaskDelete;
}

// Hands the piece in when a player touched it; true when it is gone.
bool Collect(Task* t, bool touchRule, const qzVector* at) {
    if (!CollisionWasTouched(t)) return false;
    const int kind = EmeraldKindOf(t), id = EmeraldIdOf(t);
    // The last hit alone decides who takes the piece; an earlier hit by a player does not count if
    // something else follows it.
    const CollisionHitRecord* last = LastHit(t->entity->colli);
    if (!last || !last->other) return false;
    // In this stage with one player, a kind 9 piece has to be touched by shape 0 of the other
    // object.
    if (StageNumber == 26 && !TwoPlayerMode && kind == 9 && last->otherShape != 0) return false;
    if (touchRule && !EmeraldTouchAllowed(t, kind, id)) return false;
    Task* toucher = last->other;
    const int type = ListTypeOf(toucher);
    if (type != 0 && type != 1) return false;
    if (!EmeraldKindAllowedForPlayer(kind, toucher)) return false;
    // Reported before Remove, because the position may point into the task's own entity or work
    // block. After a true result the callers return at once and leave the piece alone.
    EmeraldHuntPieceTaken(kind, id, TaskGetPlayerNumber(toucher), at);
    Remove(t);
    return true;
}

void Spin(Task* t) {
    // The piece enters the collision list here, so one that is not spun this frame is not offered
    // for touching either. At the default step of 768 a full turn of 65536 takes about 85 frames.
    CollisionListAdd(t);
    t->spare2.i += EmeraldLookTable.spinStep;
}

// The placement's Y then Z turn and position applied to a local point.
qzVector Placed(const EntityData* e, const qzVector& local, const qzVector& shift) {
    // Each call works in the space left by the one before, so the point meets them in reverse: the
    // shift is taken off, then come the Z turn, the Y turn and the placement's position. A matrix
    // of its own keeps the current one untouched.
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxTranslate(&m, -shift.x, -shift.y, -shift.z);
    qzVector out;
    qzPointTransform(&m, &local, &out, 0);
    return out;
}

// --- Drawing ---

void DrawShined(void* model) {
    // The model's Z axis is taken through the current matrix, so the highlight follows the piece
    // as it turns. A zero-length result falls back to x = 0, the middle of the range.
    qzVector axis{0, 0, 1}, out;
    qzVecTransformOrTop(nullptr, &axis, &out);
    if (qzVecNormalize(&out) == 0.0f) out = {0, 0, 1};
    qzChunkModelDrawCached(model);
    const EmeraldShine s = EmeraldShineOf(out.x);
    if (void* shine = EmeraldShineModels[s.index])
        DrawModelTinted(ColorLerp(0x00FFFFFFu, 0xE0FFFFFFu, s.opacity), static_cast<qzChunkModel*>(shine));
}

// The default look names the built-in piece model for all three appearances;
// it exists once the common objects' models are loaded (null: nothing drawn).
void* LookModel(int a) { return EmeraldLookTable.model[a] ? EmeraldLookTable.model[a] : EmeraldBuiltInModel; }

void DrawPiece(int a, const qzVector& at, const qzAngle3& rot, float size) {
    // Refuses appearances outside 0 to 2, which also covers the -2 that the table gives kind 10.
    if (a < 0 || a > 2 || !LookModel(a)) return;
    // The piece is drawn with fog mode 0 and light 4. Both are put back after the matrix block, so
    // they are restored even when the push fails.
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    const std::int32_t light = CurrentLightSlot;
    ApplyLight(4);
    if (qzMtxPush()) {
        float y = at.y;
        if (EmeraldLookTable.bobSpeed)
            y += qzSinAng(static_cast<std::int32_t>(FrameCounter * EmeraldLookTable.bobSpeed)) * EmeraldLookTable.bobHeight;
        qzMtxTranslateOrTop(nullptr, at.x, y, at.z);
        qzMtxRotZOrTop(nullptr, rot.z);
        qzMtxRotXOrTop(nullptr, rot.x);
        qzMtxRotYOrTop(nullptr, rot.y);
        if (size != 1.0f) qzMtxScale(size, size, size);
        qzTexListSetCurrent(EmeraldLookTable.texList[a]);
        void* model = LookModel(a);
        if (model == EmeraldBuiltInModel) DrawShined(model);
        else qzChunkModelDrawCached(model);
        // The highlight: the same model again, brightened by a colour offset
        // that pulses once a second.
        if (void* hl = EmeraldLookTable.highlight[a]) {
            const float pulse = EmeraldHighlight(FrameCounter);
            EffectColourOffsetBegin(pulse, pulse, pulse, pulse);
            qzChunkModelDrawCached(hl);
            EffectColourOffsetEnd();
        }
        qzMtxPop();
    }
    ApplyLight(light);
    if (!FogSuppressed) QXVFogSet(FogOnFlag ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}

// --- Standard pieces ---

void StdInit(Task* t) {
    EntityData* e = Ent(t);
    // Registered before the range check, so the manager learns of a candidate even if the piece is
    // then clipped. The check is for placed pieces; created and carried ones skip it.
    Register(t, &e->pos);
    if (e->action == kEmeraldPlaced && ClipObjectByPlacementRange(t)) return;
    InitCollision(t, kPieceList, 0, e->scale.y + 1.0f);
}

void StdExec(Task* t) {
    EntityData* e = Ent(t);
    if (e->action == kEmeraldPlaced && ClipObjectByPlacementRange(t)) return;
    HuntStep(t);
    if (Spinning(t) && Collect(t, true, &e->pos)) return;
    // Child and held pieces can move with whatever has them, so their position is passed to the
    // manager each frame once the hunt has answered, whether they are current or not.
    if ((e->action == kEmeraldChild || e->action == kEmeraldHeld) &&
        (e->command == kEmeraldCurrent || e->command == kEmeraldNotCurrent))
        EmeraldHuntFindPiece(EmeraldKindOf(t), EmeraldIdOf(t), &e->pos);
    if (Spinning(t)) Spin(t);
}

void StdDisplay(Task* t) {
    if (!Spinning(t)) return;
    const EntityData* e = Ent(t);
    // X stays 0 because rot.x holds the kind and id, not an angle.
    qzAngle3 rot{0, t->spare2.i, 0};
    // Index 0xFF asks for the carrier's X and Z tilt, while the piece keeps its own spin about Y.
    if (e->action == kEmeraldChild && e->index == 0xFF && t->parent && t->parent->entity)
        rot = {t->parent->entity->rot.x, t->spare2.i, t->parent->entity->rot.z};
    DrawPiece(EmeraldAppearance(EmeraldKindOf(t), EmeraldIdOf(t)), e->pos, rot, 1.0f);
}

// --- Area piece ---

void AreaInit(Task* t) {
    EntityData* e = Ent(t);
    int v = t->setEntry ? t->setEntry->user : 0;
    // A user byte of 0 means that no spot has been chosen yet; any other value is used again, so
    // the piece returns to the same place.
    if (v == 0) {
        v = platform::crt::Rand() * 256 / 32768;
        if (v > 255) v = 255;
    }
    if (t->setEntry) t->setEntry->user = static_cast<std::uint8_t>(v);
    const std::int32_t angle = static_cast<std::int32_t>(static_cast<float>((v & 15) << 12) * 182.04445f) & 0xFFFF;
    // The high four bits give the distance and the low four pick the angle: v = 0x35 gives 3/15,
    // or 0.2 of scale.x and scale.z. The spot thus lies within an ellipse around the placement.
    const float r = static_cast<float>((v >> 4) & 15) / 15.0f;
    const qzVector offset{qzCosAng(angle) * r * e->scale.x, 0.0f, qzSinAng(angle) * r * e->scale.z};
    // The spot replaces the entity's position, so registration, collection and drawing can all
    // read e->pos. Placed has to see the original position first.
    e->pos = Placed(e, offset, {});
    Register(t, &e->pos);
    if (e->action == kEmeraldPlaced && ClipObjectByPlacementRange(t)) return;
    InitCollision(t, kAreaList, 0, e->scale.y + 1.0f);
}

void AreaExec(Task* t) {
    EntityData* e = Ent(t);
    if (e->action == kEmeraldPlaced && ClipObjectByPlacementRange(t)) return;
    HuntStep(t);
    if (Spinning(t) && Collect(t, false, &e->pos)) return;
    if (Spinning(t)) Spin(t);
}

void PlainDisplay(Task* t) {
    if (!Spinning(t)) return;
    DrawPiece(EmeraldAppearance(EmeraldKindOf(t), EmeraldIdOf(t)), Ent(t)->pos, {0, t->spare2.i, 0}, 1.0f);
}

// --- Path piece ---

EmeraldPathWork* PathWorkOf(Task* t) { return static_cast<EmeraldPathWork*>(t->work2); }

std::uint32_t ToUnsigned(float f) {
    // Negative values, NaN and anything from 2^32 up give 0, because casting them to unsigned is
    // undefined. The negated test is what catches NaN.
    if (!(f >= 0.0f) || f >= 4294967296.0f) return 0;
    return static_cast<std::uint32_t>(f);
}

// Middle of the extents, not the mean of the points: x values 0, 0, 0 and 10 give 5, not 2.5.
// Needs at least one point, which PathInit checks.
qzVector BoxCentre(const PathRecord* path) {
    const auto* p = static_cast<const PathPoint0*>(path->points);
    qzVector lo = p[0].position, hi = p[0].position;
    for (int i = 1; i < path->count; ++i) {
        const qzVector& q = p[i].position;
        lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z)};
        hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z)};
    }
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
}

void PathAdvance(Task* t, EmeraldPathWork* w) {
    qzVector point{};
    // Each call moves scale.z + 3 units along the path. Taking off the box centre then lays the
    // loop around the placement's position.
    EmeraldPathMove(w->path, &w->segment, &w->fraction, Ent(t)->scale.z + 3.0f, &point);
    w->world = Placed(Ent(t), point, w->centre);
}

void PathInit(Task* t) {
    EntityData* e = Ent(t);
    // The early returns here leave work2 null, and the path routines for exec, display and
    // clean-up test for that.
    if (!PiecePathList) return;
    const int pick = EmeraldPathPick(ToUnsigned(e->scale.x), PiecePathCount);
    const PathRecord* path = pick >= 0 ? PiecePathList[pick] : nullptr;
    if (!path || path->count <= 0 || !path->points) return;
    // A placement inside this box in stage 18 has its height set to 50 before anything is derived
    // from it.
    if (StageNumber == 18 && e->pos.x >= 200.0f && e->pos.x <= 250.0f && e->pos.y >= 0.0f && e->pos.y <= 60.0f &&
        e->pos.z >= 950.0f && e->pos.z <= 1200.0f)
        e->pos.y = 50.0f;
    auto* w = static_cast<EmeraldPathWork*>(MemCallocTagged(1, sizeof(EmeraldPathWork), kSource, __LINE__));
    if (!w) return;
    t->work2 = w;
    w->path = path;
    // Resumes on the segment that PathDestructor saved. The zeroed block makes the fraction 0, so
    // the piece starts again at the beginning of that segment.
    w->segment = t->setEntry ? t->setEntry->user : 0;
    w->centre = BoxCentre(path);
    // Moves once before registering, since w->world holds no position until then.
    PathAdvance(t, w);
    Register(t, &w->world);
    if (e->action == kEmeraldPlaced && ClipObjectByPlacementRange(t)) return;
    InitCollision(t, kPieceList, kShapeWorldCentre, e->scale.y + 1.0f);
}

void PathExec(Task* t) {
    EntityData* e = Ent(t);
    if (e->action == kEmeraldPlaced && ClipObjectByPlacementRange(t)) return;
    EmeraldPathWork* w = PathWorkOf(t);
    if (!w) return;
    // Moved before the touch test, so that the position handed in is this frame's.
    if (e->command <= kEmeraldCurrent) PathAdvance(t, w);
    HuntStep(t);
    if (Spinning(t) && Collect(t, false, &w->world)) return;
    if (!Spinning(t)) return;
    if (CollisionInfo* c = e->colli) {
        c->shapes[0].a = e->scale.y + 1.0f;
        // The shape was created with kShapeWorldCentre, so its centre has to be moved along by
        // hand. This must come before Spin, which enters the shape in the collision list.
        c->shapes[0].centre = w->world;
        CollisionCalcRadius(t);
    }
    // Passes the moving piece's new position to the manager.
    EmeraldHuntFindPiece(7, EmeraldIdOf(t), &w->world);
    Spin(t);
}

void PathDisplay(Task* t) {
    const EmeraldPathWork* w = PathWorkOf(t);
    if (!w || !Spinning(t)) return;
    DrawPiece(EmeraldAppearance(7, EmeraldIdOf(t)), w->world, {0, t->spare2.i, 0}, 1.0f);
}

// From the display slot a piece's drawing joins the depth-sorted pass while
// the sorted queue exists (sorted at the entity position, 20 units nearer),
// so it blends in order with the glows around it; without the queue it
// draws at once.
constexpr float kSortedBias = 20.0f;
void QueuedOrNow(Task* t, TaskFunc draw) {
    if (SortedQueueInUse()) TaskQueueSortedAt(t, draw, &t->entity->pos, kSortedBias);
    else draw(t);
}
void StdSlotDisplay(Task* t) {
    // Tested before queueing to keep idle pieces out of the queue; StdDisplay tests again when it
    // runs.
    if (Spinning(t)) QueuedOrNow(t, StdDisplay);
}
void PathSlotDisplay(Task* t) {
    if (PathWorkOf(t) && Spinning(t)) QueuedOrNow(t, PathDisplay);
}

// The block is freed here, so the slot is cleared for the task system.
void PathDestructor(Task* t) {
    EmeraldPathWork* w = PathWorkOf(t);
    if (!w) return;
    // Must come before the free. One byte is kept, so segment 300 would be saved as 44.
    if (t->setEntry) t->setEntry->user = static_cast<std::uint8_t>(w->segment & 0xFF);
    MemFreeTagged(w, kSource, __LINE__);
    t->work2 = nullptr;
}

// --- Piece inside an enemy ---

void EnemyInit(Task* t) {
    InitCollision(t, kPieceList, 0, 7.0f);
    CollisionSetRadius(t, 7.0f);
    // This kind does not register itself; it looks for its id among the pieces the manager already
    // has. Slot 0 gives appearance 2 and slot 1 appearance 0, stored in command, which here is no
    // hunt state. Another slot, no match or no manager deletes the task.
    int record = -1;
    if (const EmeraldHuntWork* w = EmeraldHunt)
        for (int i = 0; i < kEmeraldSlots && record < 0; ++i)
            if (w->pieces[i].kind == 10 && w->pieces[i].key == EmeraldIdOf(t)) record = i;
    if (record == 0) Ent(t)->command = 2;
    else if (record == 1) Ent(t)->command = 0;
    else t->exec = TaskDelete;
}

void EnemyExec(Task* t) {
    // No hunt state is checked here: a piece that got through EnemyInit is current by its slot.
    if (CollisionHitRecord* h = CollisionHitByPlayer(t)) {
        EmeraldHuntPieceTaken(10, EmeraldIdOf(t), TaskGetPlayerNumber(h->other), &Ent(t)->pos);
        t->exec = TaskDelete;
        return;
    }
    Spin(t);
}

void EnemyDisplay(Task* t) { DrawPiece(Ent(t)->command, Ent(t)->pos, {0, t->spare2.i, 0}, 1.0f); }

void NoDestructor(Task*) {}

// --- Got-it sign ---

void SignDisplay(Task* t) {
    const EntityData* e = Ent(t);
    // For the sign, spare2 holds the appearance and not a spin angle.
    DrawPiece(t->spare2.i, e->pos, {0, e->rot.y, 0}, e->scale.x);
}

void Sparkle(const qzVector& at) {
    auto r = [] { return (static_cast<float>(platform::crt::Rand()) / 32768.0f - 0.5f) * 2.5f; };
    qzVector v;
    v.x = r();
    v.y = r();
    // Random speeds run from -1.25 to just under 1.25; downward ones are cut to 30 percent, so
    // -1.0 becomes -0.3 and the sparks tend to rise.
    if (v.y < 0.0f) v.y *= 0.3f;
    v.z = r();
    EffSpawnSparkle(&at, &v, 1.2f);
}

} // namespace

// Indexed by kind, so the rows must stay in the order of their first column. In the last column, 0
// to 2 is a fixed appearance, -1 means chosen by id, and -2 marks the kind that draws from its
// command instead.
const EmeraldKindRow EmeraldKindTable[kEmeraldKinds] = {
    {0, "B NORMAL", StdInit, StdExec, StdDisplay, NoDestructor, 0},
    {1, "C NORMAL", StdInit, StdExec, StdDisplay, NoDestructor, 2},
    {2, "B HIDDEN", StdInit, StdExec, StdDisplay, NoDestructor, 0},
    {3, "C HIDDEN", StdInit, StdExec, StdDisplay, NoDestructor, 2},
    {4, "A UNDERGND", StdInit, StdExec, StdDisplay, NoDestructor, 1},
    {5, "B UNDERGND", StdInit, StdExec, StdDisplay, NoDestructor, 0},
    {6, "A 2P UNDGND", AreaInit, AreaExec, PlainDisplay, NoDestructor, 1},
    {7, "A PATHMOVE", PathInit, PathExec, PathDisplay, PathDestructor, 1},
    {8, "A 1P TeCH", StdInit, StdExec, StdDisplay, NoDestructor, 1},
    {9, "? FINAL", StdInit, StdExec, StdDisplay, NoDestructor, -1},
    {10, "? INENEMY", EnemyInit, EnemyExec, EnemyDisplay, NoDestructor, -2},
};

// The high byte of rot.x is the kind and the low byte the id: 0x0702 is kind 7, id 2. The
// remainder keeps the table index in range, so a byte of 12 becomes kind 1.
int EmeraldKindOf(const Task* task) { return ((task->entity->rot.x >> 8) & 0xFF) % kEmeraldKinds; }
int EmeraldIdOf(const Task* task) { return task->entity->rot.x & 0xFF; }

int EmeraldAppearance(int kind, int id) {
    const int a = EmeraldKindTable[kind % kEmeraldKinds].appearance;
    if (a != -1) return a;
    return id == 0 ? 2 : id == 1 ? 0 : 1;
}

void ObjectEmerald(Task* task) {
    if (!task->entity) return;
    const EmeraldKindRow& row = EmeraldKindTable[EmeraldKindOf(task)];
    // Set before init runs, because EnemyInit may replace it with TaskDelete and that has to
    // stand.
    task->exec = row.exec;
    // The path piece draws from the display slot while the sorted queue
    // exists (and queues itself there); every other piece, and the path piece
    // without the queue, from the depth-sorted pass.
    if (row.display == PathDisplay && SortedQueueInUse()) task->display = PathSlotDisplay;
    else task->displaySorted = row.display;
    task->destructor = row.destructor;
    row.init(task);
}

Task* ObjectEmeraldCreate(const qzVector* position, int kind, int id) {
    Task* t = TaskCreateWithWork(kTaskEntity, 1, ObjectEmerald, "ObjectEmerald");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->entity->pos = *position;
    // Packed the way EmeraldKindOf and EmeraldIdOf read it. The entity is filled in here after
    // creation, and ObjectEmerald takes the kind from it when it runs.
    t->entity->rot.x = ((kind & 0xFF) << 8) | (id & 0xFF);
    t->entity->action = kEmeraldCreated;
    return t;
}

Task* EmeraldPieceCreateAt(Task* parent, const qzVector* position, int id) {
    Task* t = TaskCreateChild(kTaskEntity, StdExec, parent);
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    EntityData* e = t->entity;
    e->pos = *position;
    // The piece carries kind 7 for the manager and its appearance, but runs the standard routines
    // and has no path work.
    e->rot = {0x700 | (id & 0xFF), 0, 0};
    e->action = kEmeraldChild;
    // A carried piece draws from the display slot while the sorted queue
    // exists (queueing itself there), else in the late pass after its carrier.
    if (SortedQueueInUse()) t->display = StdSlotDisplay;
    else t->displayAfterSorted = StdDisplay;
    t->destructor = NoDestructor;
    // Position, rot and action must be set first: StdInit registers from them, and the child
    // action keeps it clear of the range check.
    StdInit(t);
    return t;
}

Task* EmeraldGetSignCreate(int player, int appearance) {
    Task* t = TaskCreateWithWork(kTaskEntity, 3, EmeraldGetSign, "EmeraldGetSign");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    // Masked to 0 or 1, the player whose entity the sign follows.
    t->entity->index = static_cast<std::uint8_t>(player & 1);
    t->spare2.i = appearance;
    return t;
}

void EmeraldGetSign(Task* task) {
    EntityData* e = task->entity;
    // Looked up every frame, so the sign goes away if its player does.
    const EntityData* p = PlayerEntities[e->index & 1];
    if (!p) {
        task->exec = TaskDelete;
        return;
    }
    if (e->action == 0) {
        e->action = 1;
        e->scale.x = 0.0f;
        e->counter = 0;
        task->display = SignDisplay;
    }
    if (e->action != 1) return;
    // The player's position serves when there is no collision shape; otherwise the centre and
    // radius of the first shape are used.
    qzVector c = p->pos;
    float radius = 0.0f;
    if (p->colli && p->colli->shapes && p->colli->shapeCount) {
        CollisionShapeWorldCenter(p, &p->colli->shapes[0], &c);
        radius = p->colli->shapes[0].a;
    }
    // Rises with its size: at scale 1.2 the sign sits 2 + 4.56 = 6.56 units above the shape's top.
    c.y += radius + 2.0f + e->scale.x * 3.8f;
    e->pos = c;
    ++e->counter;
    e->scale.x += 0.1f;
    // For 120 frames the sign grows by 0.1 a frame up to 1.2 and turns about half a degree each
    // frame. After that the cap no longer applies: it spins 28 degrees a frame, sheds sparks and
    // grows past 4.0 in under 30 frames, then ends in a burst.
    if (e->counter <= 120) {
        e->rot.y += 91;
        if (e->scale.x > 1.2f) e->scale.x = 1.2f;
        return;
    }
    e->rot.y += 5097;
    Sparkle(e->pos);
    if (e->scale.x > 4.0f) {
        for (int i = 0; i < 8; ++i) Sparkle(e->pos);
        task->exec = TaskDelete;
    }
}

int EmeraldTouchAllowed(Task* task, int kind, int id) {
    // One hit by shape 0 of a list 0 object is enough in any stage. Without it, stage 8 refuses
    // kinds 4 and 5, and kind 9 with id 2. The task must have collision data, which Collect has
    // already used by then.
    for (const CollisionHitRecord& h : task->entity->colli->hits) {
        if (h.otherShape == 0xFF) break;
        if (h.otherShape == 0 && ListTypeOf(h.other) == 0) return 1;
    }
    if (StageNumber == 8 && (kind == 4 || kind == 5 || (kind == 9 && id == 2))) return 0;
    return 1;
}

// A toucher with no player number: only the stage rule decides.
int EmeraldKindAllowedForPlayer(int kind, Task* toucher) {
    // Kinds outside 4 to 6 are open to all touchers, and the stages listed below lift the limit
    // for these three as well.
    if (kind < 4 || kind > 6) return 1;
    const int s = StageNumber;
    if (s == 8 || s == 16 || s == 18 || s == 41 || s == 46) return 1;
    const int p = TaskGetPlayerNumber(toucher);
    if (p < 0 || p >= 8) return 0;
    const EntityData* e = PlayerEntities[p];
    // A player number without an entity passes; otherwise the player has to be in action 62 or 66.
    return !e || e->action == 62 || e->action == 66;
}

int EmeraldPathPick(std::uint32_t entry, std::int32_t count) {
    if (count <= 0) return -1;
    // Wraps around the list, so entry 7 with 3 paths picks 1. With no paths the result is -1,
    // which PathInit takes as none.
    return static_cast<int>(entry % static_cast<std::uint32_t>(count));
}

int EmeraldPathMove(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* out) {
    // On a refused path the outputs are left as they were and 0 is returned, the same value as for
    // a move that did not wrap.
    if (!path || (path->kind & 0x7FFF) != kPathPositions || path->count < 2 || !path->points) return 0;
    const int n = path->count;
    const auto* p = static_cast<const PathPoint0*>(path->points);
    // The remainder adds the closing segment from the last point back to the first.
    auto length = [&](int i) { return qzVecDistance(&p[i].position, &p[(i + 1) % n].position); };
    float total = 0.0f;
    for (int i = 0; i < n; ++i) total += length(i);
    // The loops below stop on a segment longer than zero, so a path whose points all coincide
    // would keep them running forever.
    if (!(total > 0.0f)) return 0;
    int wrapped = 0;
    // Brings a segment number of any sign into range: with 4 points, -1 becomes 3 and 5 becomes 1.
    int c = ((*segment % n) + n) % n;
    float f = *fraction;
    float d = distance;
    int i = c;
    float at = 0.0f; // the resulting fraction
    if (d > 0.0f) {
        for (;;) {
            i = c % n;
            const float L = length(i);
            const float left = std::fmax(L - L * f, 0.0f);
            // With length 10, fraction 0.2 and distance 3, 8 units are left, so at = 1 - 5/10 =
            // 0.5. At distance 12 the 8 are used up and the search goes on with 4 at the start of
            // the next segment.
            if (L > 0.0f && left >= d) {
                at = 1.0f - (left - d) / L;
                if (at < 0.0f) at = 0.0f;
                break;
            }
            d -= left;
            f = 0.0f;
            c = i + 1;
            if (c >= n) {
                c = 0;
                wrapped = 1;
            }
        }
    } else {
        // Backward moves, and a distance of 0. With length 10, fraction 0.5 and distance -3, at =
        // 0.2. An earlier segment is entered from its end, hence f = 1.
        for (;;) {
            i = c % n;
            const float L = length(i);
            const float back = L * f;
            if (L > 0.0f && back >= -d) {
                at = f + d / L;
                if (at < 0.0f) at = 0.0f;
                break;
            }
            d += back;
            f = 1.0f;
            c = i - 1;
            if (c < 0) {
                c = n - 1;
                wrapped = 1;
            }
        }
    }
    const qzVector& a = p[i].position;
    const qzVector& b = p[(i + 1) % n].position;
    *out = {a.x + (b.x - a.x) * at, a.y + (b.y - a.y) * at, a.z + (b.z - a.z) * at};
    *segment = i;
    *fraction = at;
    return wrapped;
}

EmeraldShine EmeraldShineOf(float x) {
    // Maps x from -1..1 to 0..3, one unit for each shine model. Opacity rises over the first 30
    // percent of a unit and falls over the rest: x = 0 gives 1.5, so index 1 at 0.5/0.7, about
    // 0.71.
    const float t = (x + 1.0f) * 0.5f * 3.0f;
    int index = static_cast<int>(t);
    // The index is clamped but t is not, so an x beyond the range leaves f outside 0 to 1 and the
    // opacity at 0.
    if (index < 0) index = 0;
    if (index > 2) index = 2;
    const float f = t - static_cast<float>(index);
    float o = 0.0f;
    if (f >= 0.0f && f <= 0.3f) o = f / 0.3f;
    else if (f > 0.3f && f <= 1.0f) o = (1.0f - f) / 0.7f;
    return {index, o};
}

float EmeraldHighlight(std::uint32_t frame) {
    const std::uint32_t t = frame % 30;
    // A 30-frame cycle with a fast rise and a slow fall: 0 to 1.0 over frames 0 to 4, 25/24 at
    // frame 5, then down to 1/24 at frame 29.
    return t < 5 ? static_cast<float>(t) * 0.25f : static_cast<float>(30 - t) / 24.0f;
}
