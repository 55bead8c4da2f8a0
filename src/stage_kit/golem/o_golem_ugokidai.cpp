// The bobbing platform: its height on the frame counter, its moving land a
// little below its top, the frame's movement kept for its riders, and its
// drawing with the rest-height marker.
#include "src/stage_kit/golem/o_golem_ugokidai.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::uint16_t kPlayerNear = 0x100;
constexpr std::uint32_t kLandFlags = 0x28000001u;
constexpr float kLandDrop = 10.0f;
constexpr int kKinds = 6;
constexpr float kRadius[3] = {71.0f, 71.0f, 87.0f};

// The low byte of rot.z picks one of six kinds, 7 coming round to 1. Models and texture lists are
// named for all six; land and radius repeat after three, so kinds 1 and 4 share theirs.
int Kind(const EntityData* e) { return (e->rot.z & 0xFF) % kKinds; }

// ObjectUgokidai stores these words, and installs the exec and display only when work4 exists, so
// no null test is made here.
qzVector Rest(const Task* t) {
    const auto* w = static_cast<const TaskWork4*>(t->work4);
    return {w->w[0].f, w->w[1].f, w->w[2].f};
}

void* Symbol(const char* format, int kind) {
    char name[40];
    std::snprintf(name, sizeof name, format, kind);
    return DataLibGetSymbol(name);
}

// scale.x is what is added to the natural size: 0 leaves it as modelled, 0.5 makes it half as wide
// again.
float Size(const EntityData* e) { return e->scale.x + 1.0f; }

} // namespace

// Numbers outside 0 to 5 are accepted too: -1 comes round to 5 and gives 87.
float UgokidaiRadius(int kind) { return kRadius[((kind % kKinds) + kKinds) % kKinds % 3]; }

float UgokidaiHeight(const EntityData* e, float restY, std::uint32_t frame) {
    // The speed times the frame count passes 2^31 within minutes of a stage:
    // the angle is reckoned in unsigned arithmetic, where it simply wraps.
    const std::uint32_t angle = static_cast<std::uint32_t>(e->rot.x) * frame +
                                (static_cast<std::uint32_t>(e->rot.y) & 0xFFu) * 256u;
    // The cosine less 1 runs from 0 to -2, so the rest height is the top of the bob: with scale.y
    // 10 the platform moves between the rest and 20 below it. A rot.x of 256 makes a cycle of 256
    // frames, and a phase byte of 0x40 starts a quarter cycle in.
    return restY + (qzCosAng(static_cast<std::int32_t>(angle & 0xFFFFu)) - 1.0f) * e->scale.y;
}

void ObjectUgokidai(Task* task) {
    EntityData* e = task->entity;
    auto* rest = static_cast<TaskWork4*>(task->work4);
    if (!rest) return;
    rest->w[0].f = e->pos.x;
    rest->w[1].f = e->pos.y;
    rest->w[2].f = e->pos.z;
    // The height comes from the frame counter and not from the previous height, so a platform set
    // up late joins the cycle at the right point.
    e->pos.y = UgokidaiHeight(e, rest->w[1].f, FrameCounter);
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = UgokidaiExec;
    task->display = UgokidaiDisplay;
    task->destructor = DynamicLandWork2Free;
    const auto* record = static_cast<const LandObjectRecord*>(Symbol("golem_ugokidai_land%d", Kind(e) % 3));
    // Without land the platform still bobs and is drawn; UgokidaiExec and the destructor both test
    // work2 before using it.
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    // The land is a tenth wider than the drawn platform, and its height is not scaled.
    land->scl[0] = land->scl[2] = 1.1f * Size(e);
    land->scl[1] = 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y - kLandDrop;
    land->pos[2] = e->pos.z;
    task->work2 = land;
    LandDynamicAdd(kLandFlags, land, task);
}

void UgokidaiExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const qzVector rest = Rest(task);
    const qzVector now = {rest.x, UgokidaiHeight(e, rest.y, FrameCounter), rest.z};
    // The movement is taken before e->pos is overwritten, or it would come out as zero. The same
    // three values go into both players' words.
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        // Player 1's and player 2's movement words of the carry record.
        for (int base : {4, 11}) {
            carry->w[base].f = now.x - e->pos.x;
            carry->w[base + 1].f = now.y - e->pos.y;
            carry->w[base + 2].f = now.z - e->pos.z;
        }
    }
    e->pos = now;
    qzObject* land = static_cast<qzObject*>(task->work2);
    if (land) {
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y - kLandDrop;
        land->pos[2] = e->pos.z;
    }
    const qzVector at = {e->pos.x, e->pos.y - kLandDrop, e->pos.z};
    if (PlayerWithinRadius(&at, UgokidaiRadius(Kind(e)) + 25.0f)) e->flags |= kPlayerNear;
    else e->flags &= static_cast<std::uint16_t>(~kPlayerNear);
}

void UgokidaiDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = Kind(e);
    // The low byte of rot.y is the phase of the bob, so it is masked off the drawn yaw.
    const std::int32_t yaw = e->rot.y & 0xFF00;
    const qzVector scale = {Size(e), 1.0f, Size(e)};
    qzControlFlags |= 0x2400u;
    if (auto* model = static_cast<qzModel*>(Symbol("golem_ugokidai%d", kind)); model && qzMtxPush()) {
        if (auto* list = static_cast<qzTexList*>(Symbol("texlist_golem_ugokidai%d", kind))) qzTexListSetCurrent(list);
        const qzVector at = {e->pos.x, e->pos.y - kLandDrop, e->pos.z};
        const qzAngle3 angles = {0, yaw, 0};
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        if (yaw) qzMtxRotYOrTop(nullptr, yaw);
        DrawModelScaledMaxEx(&scale, &at, &angles, model, UgokidaiRadius(kind));
        qzMtxPop();
    }
    if (auto* marker = static_cast<qzChunkModel*>(DataLibGetSymbol("golem_ugokidai_marker")); marker && qzMtxPush()) {
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_golem_ugokidai_marker")))
            qzTexListSetCurrent(list);
        const qzVector rest = Rest(task);
        qzMtxTranslateOrTop(nullptr, e->pos.x, rest.y, e->pos.z);
        if (yaw) qzMtxRotYOrTop(nullptr, yaw);
        DrawModelScaledMax(&scale, marker);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// The object has to leave the land list before its memory is released. Clearing work2 makes a
// second call do nothing.
void DynamicLandWork2Free(Task* task) {
    auto* land = static_cast<qzObject*>(task->work2);
    if (!land) return;
    LandDynamicRemove(task, land);
    LandDynamicFree(land);
    task->work2 = nullptr;
}
