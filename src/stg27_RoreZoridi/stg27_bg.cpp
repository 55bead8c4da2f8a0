// Stage 27's background task and the platforms' light zones.
#include "src/stg27_RoreZoridi/stg27_bg.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/world/stage_light.h"

Stage27BgListSet Stage27BgLists;
Task* Stage27BgTask = nullptr;
Stage27ZoneState Stage27Zones[2];

namespace {

constexpr std::uint32_t kLampDark = 0xFF000000u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;
constexpr int kLampStep = 600;
constexpr float kHiddenX = 2500.0f;
constexpr float kHiddenZ = -2400.0f;
constexpr float kHiddenRadiusSq = 250000.0f;

// One row of "ligc_stg27" in the data's 32-bit layout.
struct LampRow {
    platform::Ptr32<const qzObject> object;
    std::int32_t phase;
};
static_assert(sizeof(LampRow) == 8);

void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

// The colour of every vertex of a model's first vertex chunk (of the kinds
// that carry a colour).
void TintModel(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

} // namespace

void Stage27BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage27BgInit, "BgInit");
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = Stage27BgDisplay;
    task->displaySorted = Stage27LandFxDisplay;
    task->destructor = Stage27BgRelease;
    Stage27BgTask = task;
}

void Stage27BgInit(Task* task) {
    task->exec = Stage27BgExec;
    qzLightMode = kStage27LightModeStage;
}

void Stage27ZoneStep(int n) {
    Stage27ZoneState& z = Stage27Zones[n];
    if (z.request) {
        if (LightSideSlot[n] != kStage27ZoneSlot) {
            z.saved = LightSideSlot[n];
            LightSlotForPlayer(n, kStage27ZoneSlot);
        }
        z.request = 0;
        z.forced = 1;
    } else {
        if (z.forced && LightSideSlot[n] == kStage27ZoneSlot) LightSlotForPlayer(n, z.saved);
        z.forced = 0;
    }
}

float Stage27LampPulse(std::uint16_t c, int phase) {
    return qzSinAng(kLampStep * static_cast<std::int32_t>(c) + 0x4000 * phase) * 0.5f + 0.5f;
}

bool Stage27BgHidden(float x, float z) {
    const float dx = x - kHiddenX;
    const float dz = z - kHiddenZ;
    return dx * dx + dz * dz < kHiddenRadiusSq;
}

void Stage27BgExec(Task* task) {
    for (int n = 0; n < 2; ++n)
        if (PlayerEntities[n]) Stage27ZoneStep(n);
    EntityData* e = task->entity;
    const auto* rows = static_cast<const LampRow*>(DataLibGetSymbol("ligc_stg27"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("ligcCount_stg27"));
    if (rows && count)
        for (int i = 0; i < *count; ++i)
            TintModel(rows[i].object.get(), ColorLerp(kLampDark, kLampLit, Stage27LampPulse(e->counter, rows[i].phase)));
    ++e->counter;
}

void Stage27BgDisplay(Task*) {
    const int view = CameraViewIndex;
    const CameraView* camera = view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
    if (!camera || Stage27BgHidden(camera->position.x, camera->position.z)) return;
    const auto* bg = static_cast<const qzObject*>(DataLibGetSymbol("lc27_bg_object"));
    if (!bg || !qzMtxPush()) return;
    FogSwitch(0);
    qzTexListSetCurrent(Stage27BgLists.bg);
    qzMtxTranslateOrTop(nullptr, camera->position.x, camera->position.y, camera->position.z);
    qzObjectDraw(bg);
    qzMtxPop();
    FogSwitch(1);
}

void Stage27LandFxDisplay(Task*) {}

void Stage27BgRelease(Task* task) {
    for (int n = 1; n <= 4; ++n) qzLightEnableBits &= ~(1u << n);
    qzLightMode = kStage27LightModeDefault;
    if (Stage27BgTask == task) Stage27BgTask = nullptr;
}

// --- Light zones ---

namespace {

void LightZoneFirst(Task* task) {
    task->exec = Stage27LightZoneExec;
    task->display = NullTaskFunc;
}

} // namespace

Task* LightZoneCreate(Task* platform) {
    Task* zone = TaskCreateChild(kTaskEntity, LightZoneFirst, platform);
    if (!zone) return nullptr;
    if (!zone->entity) {
        TaskDelete(zone);
        return nullptr;
    }
    zone->entity->pos = platform->entity ? platform->entity->pos : qzVector{0.0f, 0.0f, 0.0f};
    zone->entity->scale.x = 0.0f;
    zone->entity->command = 1;
    return zone;
}

void Stage27LightZoneExec(Task* task) {
    const EntityData* e = task->entity;
    const float r = (e->scale.x + 1.0f) * kStage27ZoneRadius;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p || !p->colli || p->colli->shapeCount < 1) continue;
        qzVector c;
        CollisionShapeWorldCenter(p, &p->colli->shapes[0], &c);
        const float dx = c.x - e->pos.x, dy = c.y - e->pos.y, dz = c.z - e->pos.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < r) Stage27Zones[n].request = 1;
    }
}
