// The neon signs and point lights of stage 28.
#include "src/stage_kit/sand/o_pc_neon.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_objlight.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Drives two separate kinds of placed object. A sign keeps its state in its entity plus one
// pending word in its task: NeonExec steps it, and NeonDisplay turns the alpha left there into a
// tint while the sign flickers. A light draws nothing itself; each frame that it passes the
// distance test it submits a colour record for both players and flickers the slots it gets back.
constexpr std::uint8_t kSteady = 0, kFlickering = 1;
constexpr std::uint16_t kBright = 0x4000, kDim = 2048, kStep = 2048, kHalf = 8192;

using platform::crt::Rand01;

std::int32_t& Pending(Task* task) { return task->spare1.i; }

void Draw(const char* model, const char* list, const std::uint32_t* tint) {
    if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol(list))) qzTexListSetCurrent(l);
    auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol(model));
    if (!m) return;
    if (tint) DrawChunkModelLeadTinted(*tint, m);
    else qzChunkModelDrawCached(m);
}

const LightSlot kLights[3] = {
    {{0.3f, 0.1f, 1.0f}, 100.0f, 0.3f, {1.0f, 0.75f, 1.0f}},
    {{0.3f, 0.1f, 1.0f}, 100.0f, 0.3f, {1.0f, 1.0f, 0.5f}},
    {{0.3f, 0.1f, 1.0f}, 100.0f, 0.3f, {1.0f, 0.85f, 0.25f}},
};

float RangeOf(const EntityData* e) { return e->scale.x; }

} // namespace

// --- Neon ---

void NeonTurn(EntityData* e) {
    // The pace swings between 0.8 and 1.2 once every 256 frames, as rot.x * 256 covers a full turn
    // of 65536 in that time. With rot.z = 100 the sign turns by about 80 to 120 units per frame.
    const float pace = 1.0f + 0.2f * qzCosAng(e->rot.x * 256);
    e->rot.y = static_cast<std::int32_t>(static_cast<float>(e->rot.y) + pace * static_cast<float>(e->rot.z));
    ++e->rot.x;
}

// Expects an angle up to a quarter turn: 0x4000 gives 255, 8192 gives 180 and 2048 gives 49.
std::uint8_t NeonAlpha(std::uint16_t w) { return static_cast<std::uint8_t>(static_cast<int>(qzSinAng(w) * 255.0f)); }

void NeonStep(EntityData* e, std::int32_t* pending) {
    if (*pending != -1) {
        e->action = static_cast<std::uint8_t>(*pending);
        e->command = 0;
        *pending = -1;
    }
    NeonTurn(e);
    if (e->action == kSteady) {
        if (Rand01() < 0.01f) *pending = kFlickering;
        return;
    }
    std::uint16_t& w = e->counter;
    switch (e->command) {
    case 0:
        // From 0x4000 it takes 7 steps of 2048 to reach kDim. Phase 2 starts at 4096 or more, so
        // neither subtraction can wrap the unsigned w.
        w -= kStep;
        if (w <= kDim) {
            w = kDim;
            e->command = 1;
        }
        break;
    case 1:
        w += kStep;
        if (Rand01() < 0.333f) {
            e->command = 2;
        } else if (w >= kHalf) {
            w = kHalf;
            e->command = 2;
        }
        break;
    case 2:
        w -= kStep;
        if (w <= kDim) {
            w = kDim;
            // An even chance between recovering to full brightness in phase 3 and another partial
            // swing in phase 1.
            e->command = Rand01() < 0.5f ? 3 : 1;
        }
        break;
    default:
        w += kStep;
        if (w >= kBright) {
            w = kBright;
            *pending = kSteady;
        }
        break;
    }
    e->index = NeonAlpha(w);
}

void PcNeonInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = NeonExec;
    task->display = NeonDisplay;
    e->action = kSteady;
    // 0 would be a request for kSteady, so "none" has to be -1.
    Pending(task) = -1;
    e->rot.x = static_cast<std::int32_t>(Rand01() * 65536.0f);
    e->index = 255;
    e->counter = kBright;
}

void NeonExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    NeonStep(task->entity, &Pending(task));
}

void NeonDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Draw("pc_neon_base", "pc_neon_base_tex", nullptr);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    Draw("pc_neon_mount", "pc_neon_mount_tex", nullptr);
    const std::uint32_t colour = static_cast<std::uint32_t>(e->index) << 24 | 0xFFFFFFu;
    Draw("pc_neon_light", "pc_neon_light_tex", e->action == kFlickering ? &colour : nullptr);
    qzMtxPop();
}

// --- Point light ---

const LightSlot* PcLightRecord(float parameter3) {
    // Sign and fraction are dropped first, so -4.7 becomes 4 and picks record 4 % 3 = 1.
    return &kLights[static_cast<int>(std::fabs(parameter3)) % 3];
}

void PcLightInit(Task* task) {
    const float r = RangeOf(task->entity);
    if (ClipObjectByDistance(task, r * r)) return;
    task->exec = PcLightExec;
}

void PcLightExec(Task* task) {
    const EntityData* e = task->entity;
    const float r = RangeOf(e);
    if (ClipObjectByDistance(task, r * r)) return;
    for (int n = 0; n < 2; ++n)
        if (LightSlot* light = ObjLightAddPoint(n, &e->pos, PcLightRecord(e->scale.z), r)) ObjLightFlicker(light);
}
