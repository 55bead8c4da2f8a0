// The cloud layer of the harbour's rocket climb: its start, the sheets and
// puffs streaming down and wrapping, and their drawing.
#include "src/stage_kit/harbour/stg10_cloud.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"

#include <cmath>

// Keeps a cloud layer centred on the camera's height while its contents stream down past it.
// CloudStart allocates the work, scatters the sheets and puffs through the column and hangs the
// exec, display and destructor on the task. CloudExec then re-centres the entity and steps every
// sheet and puff, and CloudDisplay draws from the positions and fades that step left. Positions in
// the work are relative to the entity, so moving the entity carries the whole layer. The shared
// models come from CloudModelsUse; without them the sheets or puffs are skipped.
CloudModels Stage10Clouds;

void CloudModelsUse(qzTexList* textures) {
    if (!textures) {
        Stage10Clouds = {};
        return;
    }
    Stage10Clouds.sheet = static_cast<qzChunkModel*>(DataLibGetSymbol("mh_cloud_sheet"));
    Stage10Clouds.sheetOffsets = static_cast<const MeshFrameAnim*>(DataLibGetSymbol("mh_cloud_sheet_uv"));
    Stage10Clouds.sheetTextures = textures;
    Stage10Clouds.puffTextures = textures;
}

namespace {

constexpr const char* kSource = "ef_mh_cloud";

using platform::crt::Rand01;

CloudWork* WorkOf(const Task* task) { return static_cast<CloudWork*>(task->work2); }

// The layer draws its sheets and puffs added onto the scene.
constexpr std::uint32_t kCloudBlend = 0x84000000u;
void BlendBitsSet(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

float CameraY() {
    const CameraView* view = CameraViews[0];
    return view ? view->position.y : 0.0f;
}

void PuffInit(CloudPuff& p, float r0, bool top) {
    // Angles run 65536 to a full turn, so 182.04445 is the units in one degree. The distance is
    // even in radius, not in area, which leaves the puffs denser near the axis.
    const std::int32_t a = static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f);
    const float d = Rand01() * r0;
    p.x = qzSinAng(a) * d;
    p.z = qzCosAng(a) * d;
    // A scattered puff lands anywhere in -r0..r0, a top one within 5 units below r0. With r0 =
    // 2500 a roll of 0.75 gives 1250 scattered, or 2496.25 at the top.
    p.y = top ? r0 - Rand01() * 5.0f : (Rand01() - 0.5f) * r0 * 2.0f;
    p.colour = ColorLerp(0x10FFB0FFu, 0x20D0FFB0u, Rand01());
    p.halfWidth = Rand01() * 200.0f + 100.0f;
    p.halfHeight = Rand01() * 130.0f + 60.0f;
    // Zero keeps a new puff undrawn until PuffStep has worked out its fade.
    p.fade = 0.0f;
}

void PuffRespawn(CloudPuff& p) { PuffInit(p, kCloudColumn - Rand01() * 20.0f, true); }

void SheetInit(CloudSheet& s, int i) {
    // The 16 sheets start a seventeenth of the column apart, from about -2206 to 2206, inside the
    // fade band at both ends. x and z are left at the zero of CloudStart's cleared allocation,
    // which puts the sheets on the axis.
    s.y = static_cast<float>(i + 1) * 294.11765f - kCloudColumn;
    s.angle = static_cast<std::int32_t>((Rand01() - 0.5f) * 10.0f * 182.04445f);
    s.angleSpeed = static_cast<std::int32_t>((Rand01() - 0.5f) * 2.0f);
    s.u = static_cast<std::int16_t>((Rand01() - 0.5f) * 512.0f);
    s.v = static_cast<std::int16_t>((Rand01() - 0.5f) * 512.0f);
}

// Copes with a half-built work: the cleared allocation makes an array that was never obtained read
// as null.
void FreeWork(CloudWork* w) {
    if (!w) return;
    if (w->sheets) MemFreeTagged(w->sheets, kSource, __LINE__);
    if (w->puffs) MemFreeTagged(w->puffs, kSource, __LINE__);
    MemFreeTagged(w, kSource, __LINE__);
}

// Alpha drops from 64 at 2300 units off the centre to 0 at 2500, which hides the jump from one end
// to the other. A sheet reaching y = -2400 gets f = 0.5 and alpha 32; one passing -2500 reappears
// at 2500 with alpha 0.
void SheetStep(CloudSheet& s) {
    s.y -= 10.0f;
    float f = 1.0f;
    if (s.y > kCloudFadeBand) {
        if (s.y > kCloudColumn) {
            s.y = -kCloudColumn;
            f = 0.0f;
        } else {
            f = 1.0f - (s.y - kCloudFadeBand) / 200.0f;
        }
    }
    if (-s.y > kCloudFadeBand) {
        if (-s.y > kCloudColumn) {
            s.y = kCloudColumn;
            f = 0.0f;
        } else {
            f = 1.0f - (-s.y - kCloudFadeBand) / 200.0f;
        }
    }
    if (f < 0.0f) f = 0.0f;
    int alpha = static_cast<int>(f * 64.0f);
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    s.colour = static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu;
    s.angle += s.angleSpeed;
}

void PuffStep(CloudPuff& p) {
    const float y = p.y - 40.0f;
    const float s = p.x * p.x + y * y + p.z * p.z;
    const float c = (p.halfWidth + p.halfHeight) * 0.5f + 100.0f;
    // Inside a sphere of radius c about the layer's centre the puff is pushed straight out to its
    // surface, so it slides round the centre. c runs from 180 to 345 with the puff's size. At
    // (100, 0, 0) after the fall, with c = 250, k is 2.5 and x becomes 250. The fade keeps its
    // last value.
    if (s < c * c) {
        // This close to the centre c / sqrt(s) would grow huge or divide by zero, so the puff
        // starts afresh at the top.
        if (s <= 0.01f) {
            PuffRespawn(p);
            return;
        }
        const float k = c / std::sqrt(s);
        p.x *= k;
        p.z *= k;
        p.y = y * k;
        return;
    }
    p.y = y;
    if (p.y > kCloudColumn) {
        PuffRespawn(p);
        p.y = -2499.0f;
    } else if (p.y < -kCloudColumn) {
        // The respawn draws a new place, size and colour, then its height is pinned just inside
        // the column. The fade below still uses y, the height before the wrap, and so comes out 0
        // on this frame.
        PuffRespawn(p);
        p.y = 2499.0f;
    }
    float f = 1.0f;
    if (y > kCloudFadeBand) f = 1.0f - (y - kCloudFadeBand) / 200.0f;
    if (y < -kCloudFadeBand) f = 1.0f - (-y - kCloudFadeBand) / 200.0f;
    p.fade = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

} // namespace

// The test amounts to cameraY < 2180: a camera at 2000 gives 2180, one at 3000 gives 3000.
float CloudLayerHeight(float cameraY) { return cameraY - kCloudColumn < -320.0f ? kCloudFloor : cameraY; }

Task* CloudStart(const qzVector* position, Task** slot) {
    if (!PlayerTasks[0]) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, CloudExec, "CloudExec");
    if (!task) return nullptr;
    auto* w = static_cast<CloudWork*>(MemCallocTagged(1, sizeof(CloudWork), kSource, __LINE__));
    if (w) {
        w->sheets = static_cast<CloudSheet*>(MemCallocTagged(kCloudSheets, sizeof(CloudSheet), kSource, __LINE__));
        w->puffs = static_cast<CloudPuff*>(MemCallocTagged(kCloudPuffs, sizeof(CloudPuff), kSource, __LINE__));
    }
    // The work and the destructor are hung on the task only after this check, so a failed start
    // has to free the work here itself.
    if (!w || !w->sheets || !w->puffs) {
        FreeWork(w);
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    task->display = CloudDisplay;
    task->destructor = CloudDestructor;
    EntityData* e = task->entity;
    e->pos = {position->x, CloudLayerHeight(CameraY()), position->z};
    w->sheetCount = kCloudSheets;
    w->puffCount = kCloudPuffs;
    for (int i = 0; i < kCloudPuffs; ++i) PuffInit(w->puffs[i], kCloudColumn, false);
    for (int i = 0; i < kCloudSheets; ++i) SheetInit(w->sheets[i], i);
    w->slot = slot;
    if (slot) *slot = task;
    return task;
}

void CloudExec(Task* task) {
    if (!PlayerTasks[0]) {
        TaskSetDeleted(task);
        return;
    }
    EntityData* e = task->entity;
    CloudWork* w = WorkOf(task);
    e->pos.y = CloudLayerHeight(CameraY());
    // Fades in the puffs alone: counting from 0, it reaches 255 after 85 frames.
    e->counter = static_cast<std::uint16_t>(e->counter + 3 > 255 ? 255 : e->counter + 3);
    for (int i = 0; i < w->sheetCount; ++i) SheetStep(w->sheets[i]);
    for (int i = 0; i < w->puffCount; ++i) PuffStep(w->puffs[i]);
}

void CloudDisplay(Task* task) {
    const EntityData* e = task->entity;
    const CloudWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzFogSwitch(0);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    BlendBitsSet(kCloudBlend);
    if (Stage10Clouds.sheet) {
        qzTexListSetCurrent(Stage10Clouds.sheetTextures);
        for (int i = 0; i < w->sheetCount; ++i) {
            const CloudSheet& s = w->sheets[i];
            // A failed push ends only the sheets; the puffs, the outer pop and the state resets
            // below still run.
            if (!qzMtxPush()) break;
            qzMtxTranslateOrTop(nullptr, s.x, s.y, s.z);
            if (s.angle) qzMtxRotYOrTop(nullptr, s.angle);
            if (Stage10Clouds.sheetOffsets) MeshFrameOffsetsApply(Stage10Clouds.sheetOffsets, Stage10Clouds.sheet, s.u, s.v);
            DrawChunkModelLeadTinted(s.colour, Stage10Clouds.sheet);
            qzMtxPop();
        }
    }
    if (Stage10Clouds.puffTextures) {
        qzTexListSetCurrent(Stage10Clouds.puffTextures);
        const float ratio = static_cast<float>(e->counter) / 255.0f;
        for (int i = 0; i < w->puffCount; ++i) {
            const CloudPuff& p = w->puffs[i];
            int alpha = static_cast<int>(p.fade * ratio * 255.0f);
            if (alpha > 255) alpha = 255;
            if (alpha <= 5) continue;
            const std::uint32_t colour = ColorModulate(p.colour, static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu);
            // Each puff circles the column at a pace of its own.
            const std::int32_t turn = static_cast<std::int32_t>(-2 * static_cast<std::int64_t>(FrameCounter) * i);
            // Puff i turns 2 * i units a frame: puff 0 stands still, puff 64 goes round in 512
            // frames. The 64-bit product may be cut to 32 bits because 65536 divides 2^32, so the
            // angle survives.
            const float s = qzSinAng(turn), c = qzCosAng(turn);
            const qzVector at = {e->pos.x + p.x * c + p.z * s, e->pos.y + p.y, e->pos.z - p.x * s + p.z * c};
            BillboardDrawTex(i % 3, &at, 0x1800, p.halfWidth, p.halfHeight, colour, 0, 0.0f);
        }
    }
    qzMtxPop();
    BlendBitsSet(kMaterialBlendAlpha);
    qzFogSwitch(1);
}

void CloudDestructor(Task* task) {
    CloudWork* w = WorkOf(task);
    // The slot is cleared only while it still names this task, so another task stored there is
    // kept. This must precede FreeWork, as the slot pointer lives in the work.
    if (w && w->slot && *w->slot == task) *w->slot = nullptr;
    FreeWork(w);
    task->work2 = nullptr;
}
