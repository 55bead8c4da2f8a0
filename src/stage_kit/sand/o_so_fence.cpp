// The desert's fixed scenery: fences laid as a row of segments, the fence
// corner, the grave with its six posts, the flag stand and the two flags
// whose cloth runs through a 90-frame model sequence.
#include <cstdio>
#include <initializer_list>
#include <cstdlib>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/comobj.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/world/set.h"

namespace {

// Sets up and draws scenery that does not move: each init runs the clip test, installs exec,
// display and destructor, and builds its collision from the same placement parameters that the
// display reads. Those parameters sit in spare entity fields: scale.x sizes, scale.y counts fence
// segments, scale.z picks a bracket and rot.z a fence model. Flags take no collision; they choose
// a cloth model each frame from the global frame counter plus a phase of their own.
constexpr std::uint32_t kNearestLights = 0x2400;
constexpr float kSegment = 50.0f;
constexpr float kHalfSegment = 25.0f;
constexpr int kFlagFrames = 90;
constexpr std::int32_t kBracketTilt = 0x31C7;

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

CollisionShape Solid(std::uint8_t kind, qzVector centre, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

// The parameter is an offset from natural size: 0 draws at 1.0 and 0.5 at 1.5. The inits scale
// their shapes by it too.
float SizeOf(const Task* task) { return task->entity->scale.x + 1.0f; }

// The clip test of every entry; true when the object may be set up.
bool Placed(Task* task) { return !ClipObjectByPlacementRange(task); }

// Applies position and the y turn only, since rot.z can carry a model choice instead of an angle.
// The caller must have pushed the matrix.
void Begin(const Task* task) {
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
}

int FenceCount(const Task* task) { return ComObjParamInt(task->entity->scale.y); }

// The matrix steps 50 along x after each segment, so segment k lands where FenceSegmentX puts it.
// The sign of n gives the direction. The light flags are cleared after the block so that they go
// off even when the push fails.
void FenceDisplay(Task* task) {
    const int n = FenceCount(task);
    qzControlFlags |= kNearestLights;
    if (qzMtxPush()) {
        Begin(task);
        const int variant = task->entity->rot.z & 1;
        UseList("texlist_so_fence");
        qzChunkModel* model = Model(variant ? "so_fence_b" : "so_fence_a");
        const int segments = FenceSegmentCount(n);
        for (int k = 0; k < segments; ++k) {
            if (model) qzChunkModelDrawCached(model);
            if (n > 0) qzMtxTranslateOrTop(nullptr, kSegment, 0.0f, 0.0f);
            else if (n < 0) qzMtxTranslateOrTop(nullptr, -kSegment, 0.0f, 0.0f);
        }
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

void CornerDisplay(Task* task) {
    qzControlFlags |= kNearestLights;
    if (qzMtxPush()) {
        Begin(task);
        UseList("texlist_so_corner");
        if (qzChunkModel* model = Model("so_corner")) qzChunkModelDrawCached(model);
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

void DrawScaledAt(Task* task, const char* list, const char* model) {
    if (!qzMtxPush()) return;
    Begin(task);
    UseList(list);
    if (qzChunkModel* m = Model(model)) DrawModelScaled(m, SizeOf(task));
    qzMtxPop();
}

void GraveDisplay(Task* task) { DrawScaledAt(task, "texlist_so_grave", "so_grave"); }
void FlagStandDisplay(Task* task) { DrawScaledAt(task, "texlist_so_flagstand", "so_flagstand"); }

// Phase 80 at counter 25 gives 105 % 90 = 15. The sum is unsigned, so the frame stays within 0 to
// 89.
int FlagFrame(const Task* task) {
    return static_cast<int>((task->spare1.u + FrameCounter) % static_cast<std::uint32_t>(kFlagFrames));
}

// Each frame has its own texture list and model, found by a two-digit name: frame 7 uses
// so_hata07.
void DrawCloth(const Task* task, float s) {
    char name[32];
    const int k = FlagFrame(task);
    std::snprintf(name, sizeof name, "texlist_so_hata%02d", k);
    UseList(name);
    std::snprintf(name, sizeof name, "so_hata%02d", k);
    if (qzChunkModel* m = Model(name)) DrawModelScaled(m, s);
}

// The inner push keeps whatever the cloth does to the matrix away from the pole. The pole's
// texture list is set afterwards because DrawCloth selects another one.
void FlagDisplay(Task* task) {
    const float s = SizeOf(task);
    if (!qzMtxPush()) return;
    Begin(task);
    if (qzMtxPush()) {
        DrawCloth(task, s);
        qzMtxPop();
    }
    UseList("texlist_so_pole");
    if (qzChunkModel* m = Model("so_pole")) DrawModelScaled(m, s);
    qzMtxPop();
}

void Flag2Display(Task* task) {
    const float s = SizeOf(task);
    // abs makes -3 and 3 choose the same bracket; odd values take the second one.
    const int v = ComObjParamInt(std::abs(task->entity->scale.z)) % 2;
    if (!qzMtxPush()) return;
    Begin(task);
    if (qzMtxPush()) {
        UseList(v ? "texlist_so_bracket1" : "texlist_so_bracket0");
        if (qzChunkModel* m = Model(v ? "so_bracket1" : "so_bracket0")) DrawModelScaled(m, s);
        qzMtxPop();
    }
    // Applied after the bracket is drawn and popped, so only the cloth is tilted.
    qzMtxRotXOrTop(nullptr, kBracketTilt);
    DrawCloth(task, s);
    qzMtxPop();
}

// Spreads the starting frames so that flags do not wave in step: a draw of 16384 gives 45, and
// 32767 gives 89.
void FlagPhase(Task* task) {
    task->spare1.u = static_cast<std::uint32_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * kFlagFrames);
}

} // namespace

int FenceSegmentCount(int n) { return n == 0 ? 1 : std::abs(n); }

float FenceSegmentX(int n, int k) {
    if (n == 0) return 0.0f;
    return (n > 0 ? kSegment : -kSegment) * static_cast<float>(k);
}

// The box covers the drawn row: half a segment beyond the first and the
// last segment, whichever way the row runs.
FenceBox FenceBoxOf(int n) {
    const int count = FenceSegmentCount(n);
    if (count <= 1) return {0.0f, kHalfSegment};
    // For n = 3 the centre is 50 and the half length 75, covering -25 to 125; for n = -3 the
    // centre is -50, covering -125 to 25.
    const float centre = kHalfSegment * static_cast<float>(count - 1);
    return {n > 0 ? centre : -centre, kHalfSegment * static_cast<float>(count)};
}

void FenceInit(Task* task) {
    if (!Placed(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = FenceDisplay;
    task->destructor = NullTaskFunc;
    const FenceBox box = FenceBoxOf(FenceCount(task));
    const CollisionShape shape = Solid(kShapeBox, {box.centreX, 20.0f, 0.0f}, box.halfLength, 20.0f, 5.0f);
    CollisionInit(task, &shape, 1, 4);
}

void CornerInit(Task* task) {
    if (!Placed(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = CornerDisplay;
    task->destructor = NullTaskFunc;
    // One box spans x from -165 to 5, the other z from 5 to 145, so the two arms meet at z = 5
    // without overlapping.
    const CollisionShape shapes[2] = {Solid(kShapeBox, {-80.0f, 20.0f, 0.0f}, 85.0f, 20.0f, 5.0f),
                                      Solid(kShapeBox, {0.0f, 20.0f, 75.0f}, 5.0f, 20.0f, 70.0f)};
    CollisionInit(task, shapes, 2, 4);
}

// At size 1 the block reaches from 0 to 55 and the posts from 55 to 80, so they stand on top of
// it. One block and 2 x 3 posts fill the seven shapes; the array size and the count passed on must
// follow any change to the loops.
void GraveInit(Task* task) {
    if (!Placed(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = GraveDisplay;
    task->destructor = NullTaskFunc;
    const float s = SizeOf(task);
    CollisionShape shapes[7];
    shapes[0] = Solid(kShapeBox, {0.0f, 27.5f * s, 0.0f}, 25.0f * s, 27.5f * s, 50.0f * s);
    int n = 1;
    for (const float x : {20.0f, -20.0f})
        for (const float z : {45.0f, 0.0f, -45.0f})
            shapes[n++] = Solid(kShapeCylinder, {x * s, 67.5f * s, z * s}, 5.0f * s, 12.5f * s, 0.0f);
    CollisionInit(task, shapes, 7, 4);
}

void FlagStandInit(Task* task) {
    if (!Placed(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = FlagStandDisplay;
    task->destructor = NullTaskFunc;
    const float s = SizeOf(task);
    const CollisionShape shape = Solid(kShapeCylinder, {0.0f, 50.0f * s, 0.0f}, 10.0f * s, 50.0f * s, 0.0f);
    CollisionInit(task, &shape, 1, 4);
}

// ObjectClipOnly goes with the absence of a CollisionInit: the flag can be passed through. The
// phase is drawn once here and then stays fixed.
void FlagInit(Task* task) {
    if (!Placed(task)) return;
    task->exec = ObjectClipOnly;
    task->display = FlagDisplay;
    task->destructor = NullTaskFunc;
    FlagPhase(task);
}

void Flag2Init(Task* task) {
    if (!Placed(task)) return;
    task->exec = ObjectClipOnly;
    task->display = Flag2Display;
    task->destructor = NullTaskFunc;
    FlagPhase(task);
}
