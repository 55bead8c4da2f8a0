// The press "HAMMER": its cycle, its moving-land record and carry records,
// and its display; the stages' rows of differences.
#include "src/stage_kit/city/o_ce_hammer.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

constexpr const char* kSource = "o_ce_hammer";
constexpr std::int32_t kHalfTurn = 0x8000;
constexpr std::uint32_t kLandFlags = 0x08000001u;
constexpr std::uint16_t kMovingLandActive = 0x100;
constexpr int kStreets = 17;
constexpr int kTwoPlayerStreets = 39;

const CePressStage kStages[] = {
    {13, "ce_hammer_land", "ce_hammer_body", &Stage13ObjTex, nullptr},
    {14, "rh_hammer_land", "rh_hammer_body", &Stage14ObjTex, nullptr, 0xFFFF, "rh_hammer_glow"},
    // The streets keep a shade switch in rotation z's top four bits. Their
    // platform's glow part is lit between the stage's glow colour and white;
    // the streets' other glowing press part, the wall slab's, runs from black
    // to white, so black is the streets' glow colour as it is the
    // highway's, and the pulse is the one CePressGlowColour gives.
    {17, "ms_hammer_land", "ms_hammer_body", &Stage17ObjTex, nullptr, 0x0FFF, "ms_hammer_glow", "texlist_ms_hammer_body",
     true, 0xF000},
};

CeHammerWork* WorkOf(Task* task) { return static_cast<CeHammerWork*>(task->work4); }

std::int32_t StepOf(const EntityData* e) { return CePressStep(e->rot.z, CePressStageOf(StageNumber)); }
std::int32_t WaitOf(const EntityData* e) { return e->rot.x & 0xFF; }
bool Upward(const EntityData* e) { return (e->rot.x & 0xFF00) != 0; }

bool Shaded(const EntityData* e, const CePressStage* row) { return row && (e->rot.z & row->shadeMask) != 0; }

// The ground under a shaded press, probed from just above the foot of its
// body (a platform standing on the ground finds that ground).
void ProbeGround(Task* task, CeHammerWork* w) {
    const EntityData* e = task->entity;
    w->ground = kCePressNoGround;
    if (!Shaded(e, CePressStageOf(StageNumber))) return;
    w->ground = GroundHeightAt(e->pos.x, e->pos.y + w->offset + 1.0f, e->pos.z, nullptr);
}

// The round shade on the ground under the platform, sized by how high the
// platform stands: a flat fan about the press's position (not turned or
// scaled with it), untextured and alpha-blended, dark in its middle and
// fading to nothing at its rim.
struct ShadeVertex {
    qzVector pos;
    std::uint32_t colour;
    float s, t;
};

void ShadeDiscDraw(const EntityData* e, const CeHammerWork* w) {
    if (w->ground == kCePressNoGround) return;
    const float radius = CePressShadeRadius(e->scale.x + 1.0f, e->pos.y + w->offset - w->ground);
    if (radius <= 0.0f || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, w->ground + 0.2f, e->pos.z);
    BillboardStateSet(0);
    qzSetBlendPreset(0, 0);
    qzMaterialApply();
    qzPolyStateUntextured();
    constexpr int kRim = 16;
    const std::size_t bytes = offsetof(ShadeVertex, s);
    QXVPrimBegin(kPrimTriangleFan, kRim + 2);
    for (int i = 0; i < kRim + 2; ++i) {
        qzVector local = {0.0f, 0.0f, 0.0f};
        std::uint32_t colour = kCePressShadeColour;
        if (i > 0) {
            const std::int32_t angle = -(i - 1) * 0x10000 / kRim;
            local = {radius * qzSinAng(angle), 0.0f, radius * qzCosAng(angle)};
            colour = 0x00000000u;
        }
        ShadeVertex v{{}, colour, 0.0f, 0.0f};
        qzPointTransformTop(&local, &v.pos);
        if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &v, bytes);
            QXVImmStream.write += static_cast<std::int32_t>(bytes);
        }
    }
    QXVPrimEnd();
    qzMtxPop();
}

void Cycle(Task* task) {
    EntityData* e = task->entity;
    const CePressPhase at = CePressCycle(StepOf(e), WaitOf(e), e->rot.y & 0xFF, FrameCounter);
    e->counter = static_cast<std::uint16_t>(at.count);
    e->action = at.direction;
}

} // namespace

std::uint32_t LodFlagsByDistance(float d) {
    if (d > 200.0f) return 0;
    if (d > 100.0f) return 0x20000000u;
    if (d > 30.0f) return 0x40000000u;
    return 0x60000000u;
}

std::int32_t CePressStep(std::int32_t rotationZ, const CePressStage* row) {
    return rotationZ & (row ? row->stepMask : 0xFFFF);
}

const CePressStage* CePressStageOf(int stage) {
    // The two-player streets play on the streets' set and place its press.
    if (stage == kTwoPlayerStreets) stage = kStreets;
    for (const CePressStage& row : kStages)
        if (row.stage == stage) return &row;
    return nullptr;
}

CePressPhase CePressCycle(std::int32_t step, std::int32_t wait, std::int32_t phase, std::uint32_t frame) {
    // A step of 0 has no stroke to divide into: taken as a whole half turn a
    // frame rather than a division by zero.
    const std::int32_t half = step != 0 ? kHalfTurn / step : kHalfTurn;
    const std::int32_t leg = wait + half;
    const std::int32_t cycle = 2 * leg;
    std::int32_t p = 0;
    if (cycle > 0) {
        // The phase's share of the cycle, truncated, then the frame count:
        // in whole numbers, so a long play never loses the frame's precision.
        const auto start = static_cast<std::uint32_t>(static_cast<float>(phase) / 256.0f * static_cast<float>(cycle));
        p = static_cast<std::int32_t>((start + frame) % static_cast<std::uint32_t>(cycle));
    }
    CePressPhase at{};
    if (p < leg) {
        at = {p, 0};
        if (at.count > half) at = {0, 1};
    } else {
        at = {p - leg, 1};
        if (at.count > half) at = {0, 0};
    }
    return at;
}

float CePressOffset(const CePressPhase& at, std::int32_t step, float length, bool upward) {
    std::int32_t angle = at.count * step - 0x4000;
    if (at.direction == 0) angle -= kHalfTurn;
    const float offset = (0.5f * qzSinAng(angle) + 0.5f) * length;
    return upward ? offset : -offset;
}

void CeHammerEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const CePressStage* row = CePressStageOf(StageNumber);
    CeHammerStart(task, row ? static_cast<const LandObjectRecord*>(DataLibGetSymbol(row->landTemplate)) : nullptr);
}

int CeHammerStart(Task* task, const LandObjectRecord* templ) {
    static_assert(sizeof(CeHammerWork) <= sizeof(TaskWork4));
    CeHammerWork* w = nullptr;
    if (task->work4) {
        w = new (task->work4) CeHammerWork{};
    } else {
        w = static_cast<CeHammerWork*>(MemCallocTagged(1, sizeof(CeHammerWork), kSource, __LINE__));
        if (!w) return 0;
        w->ownBlock = true;
        task->work4 = w;
    }
    task->display = CeHammerDisplay;
    task->exec = CeHammerExec;
    task->destructor = CeHammerDestroy;
    Cycle(task);
    w->offset = 0.0f;
    EntityData* e = task->entity;
    ProbeGround(task, w);
    const float sx = e->scale.x + 1.0f, sy = e->scale.y + 1.0f;
    const float reach = 50.0f * sy;
    w->radius = std::sqrt(reach * reach + 625.0f);
    // An empty pool leaves the press without land: it still draws and cycles.
    qzObject* land = templ ? LandDynamicAlloc() : nullptr;
    if (!land) return 1;
    std::memcpy(land, templ->node, sizeof templ->node);
    land->evalFlags &= ~0x7u;
    land->scl[0] = sx;
    land->scl[1] = sy;
    land->scl[2] = sx;
    land->ang[1] = e->rot.y & 0xFF00;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    w->land = land;
    LandDynamicAdd(LodFlagsByDistance(w->radius) | kLandFlags, land, task);
    return 1;
}

void CeHammerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CeHammerWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const CePressStage* row = CePressStageOf(StageNumber);
    if (!row || !row->frozen || !row->frozen()) {
        Cycle(task);
        w->offset = CePressOffset({e->counter, e->action}, StepOf(e), e->scale.z, Upward(e));
    }
    ProbeGround(task, w);
    if (!w->land) return;
    const float y = w->offset + e->pos.y;
    const float dy = y - w->land->pos[1];
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) carry->w[5].f = carry->w[12].f = dy;
    w->land->pos[1] = y;
    const qzVector at{w->land->pos[0], w->land->pos[1], w->land->pos[2]};
    if (PlayerWithinRadius(&at, w->radius + 10.0f)) e->flags |= kMovingLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
}

float CePressShadeRadius(float width, float height) {
    constexpr float kHalfWidth = 25.0f;
    constexpr float kShadeHeight = 250.0f;
    if (!(height >= 0.0f) || height >= kShadeHeight) return 0.0f;
    return kHalfWidth * width * (1.0f - height / kShadeHeight);
}

std::uint32_t CePressGlowColour(std::uint32_t frame) {
    const float pulse = 0.5f + 0.5f * std::fabs(qzSinAng(static_cast<std::int32_t>(frame * 512u)));
    return ColorLerp(0x00000000u, 0xFFFFFFFFu, pulse);
}

void CeHammerDisplay(Task* task) {
    const CeHammerWork* w = WorkOf(task);
    const CePressStage* row = CePressStageOf(StageNumber);
    void* body = row ? DataLibGetSymbol(row->body) : nullptr;
    if (!w || !body) return;
    const EntityData* e = task->entity;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->offset, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y & 0xFF00);
        qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f);
        if (qzTexList* list = Stage17BoundTexList(row->texList, row->textures)) qzTexListSetCurrent(list);
        if (!row->glow || row->chunkBody) qzChunkModelDrawCached(body);
        else ModelDrawSorted(static_cast<const qzModel*>(body));
        if (row->glow) {
            if (const auto* glow = static_cast<const qzModel*>(DataLibGetSymbol(row->glow)))
                ModelDrawSortedFlag(glow, CePressGlowColour(FrameCounter));
        }
        qzControlFlags = saved;
        // The glow leaves the blending its own; the press puts back the
        // normal alpha blending for what draws next.
        if (row->glow && qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        qzMtxPop();
    }
    qzControlFlags = saved;
    ShadeDiscDraw(e, w);
}

void CeHammerDestroy(Task* task) {
    CeHammerWork* w = WorkOf(task);
    if (!w) return;
    if (w->land) {
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
    }
    w->land = nullptr;
    if (!w->ownBlock) return; // the task releases its own work area
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}
