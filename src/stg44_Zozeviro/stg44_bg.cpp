// Stage 44's background task "BgExec": the fog blended by the camera's pitch,
// the UV scroll and colour pulse rows, the flames on a player whose miss
// runs; its displays draw the sky, the layer and the three spinning pieces
// about the camera, and the scrolled background land.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stg32_ZiroraVavo/stg32_landlist.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/world/land.h"

namespace {

// One row of a "uvcinfo" table in the data's 32-bit layout.
struct UvAnimRow44 {
    std::uint32_t kind; // unused here: the selector decides
    platform::Ptr32<const qzObject> object;
    platform::Ptr32<const MeshFrameAnim> selector;
    std::int16_t rateA;
    std::uint16_t padA;
    std::int16_t rateB;
    std::uint16_t padB;
};
static_assert(sizeof(UvAnimRow44) == 20);

using platform::crt::Rand01;

void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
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

bool ViewSuppressed() {
    const int bits = PoseDisplayMode;
    return ((bits & 1) && CameraViewIndex == 0) || ((bits & 2) && CameraViewIndex == 1);
}

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
std::int32_t Frame() { return static_cast<std::int32_t>(FrameCounter); }

// A piece turned about its model's centre at its node.
void Piece(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, float scale) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    qzMtxScale(scale, scale, scale);
    qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    qzChunkModelDrawCached(const_cast<qzBasicModel*>(model));
    qzMtxPop();
}

void Background() {
    FogOnFlag = 0;
    qzFogApply();
    const CameraView* view = CameraViews[CameraViewIndex & (kCameraMax - 1)];
    if (qzMtxPush()) {
        if (view) qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
        if (const qzObject* sky = Data("stg44_bg_sky"); sky && qzMtxPush()) {
            qzTexListSetCurrent(List("texlist_stg44_bg_sky"));
            qzMtxTranslateOrTop(nullptr, 0.0f, 6000.0f, 0.0f);
            qzObjectDrawCollected(sky);
            qzMtxPop();
        }
        if (const qzObject* layer = Data("stg44_bg_layer"); layer && qzMtxPush()) {
            qzTexListSetCurrent(List("texlist_stg44_bg_layer"));
            qzMtxTranslateOrTop(nullptr, 0.0f, 1500.0f, 0.0f);
            qzMtxScale(1.6f, 1.0f, 1.6f);
            qzObjectDrawCollected(layer);
            qzMtxPop();
        }
        const std::int32_t f = Frame();
        Piece(Data("stg44_bg_piece1"), List("texlist_stg44_bg_piece1"), f + 0x3000, 2 * f, 2.5f);
        Piece(Data("stg44_bg_piece2"), List("texlist_stg44_bg_piece2"), 2 * f + 0x3000, 2 * f, 2.5f);
        if (!TwoPlayerMode) Piece(Data("stg44_bg_piece3"), List("texlist_stg44_bg_piece3"), 0, 2 * f, 1.5f);
        qzMtxPop();
    }
    FogOnFlag = 1;
    qzFogApply();
}

} // namespace

Task* Stage44BgTask = nullptr;

float Stage44FogFactor(std::int32_t pitch) { return qzSinAng(pitch); }

void Stage44FogBlend(FogRecord* none, FogRecord* a, FogRecord* b) {
    const CameraView* view = CameraViews[CameraViewIndex & (kCameraMax - 1)];
    if (!view || !none || !a || !b) return;
    const float s = Stage44FogFactor(view->angles.x);
    // The fog task blends the manager's slots each frame.
    FogControl.current = none;
    FogControl.target = s > 0.0f ? a : b;
    FogControl.blend = s > 0.0f ? s : -s;
}

void Stage44UvRows(const char* rowsName, const char* countName) {
    const auto* rows = static_cast<const UvAnimRow44*>(DataLibGetSymbol(rowsName));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol(countName));
    if (!rows || !count) return;
    const std::uint32_t frame = FrameCounter;
    const auto a = static_cast<std::int32_t>((frame * 8u) % 65536u);
    const std::uint32_t colour =
        ColorLerp(0xFF101010u, 0xFFFFFFFFu, 0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(frame * 0x200u)));
    for (std::int32_t i = 0; i < *count; ++i) {
        const UvAnimRow44& row = rows[i];
        const qzObject* object = row.object.get();
        if (!object) continue;
        if (row.selector) {
            auto* model = static_cast<qzChunkModel*>(object->model.get());
            if (!model) continue;
            const auto du = static_cast<std::int16_t>(static_cast<std::int16_t>(row.rateB * a) % 512);
            const auto dv = static_cast<std::int16_t>(static_cast<std::int16_t>(row.rateA * a) % 512);
            MeshFrameOffsetsApply(row.selector.get(), model, du, dv);
        } else {
            FirstChunkColourSet(object, colour);
        }
    }
}

void Stage44MissFlames() {
    if (!KillZoneTask || !KillZoneTask->firstChild) return;
    Task* first = KillZoneTask->firstChild;
    Task* second = first->next != first ? first->next : nullptr;
    auto owner = [](const Task* miss) {
        const auto* w = miss ? static_cast<const TaskWork4*>(miss->work4) : nullptr;
        return w ? w->w[0].i : -1;
    };
    for (int n = 0; n < 2; ++n) {
        const EntityData* pe = PlayerEntities[n];
        if (!pe) break;
        if (owner(first) != n && owner(second) != n) continue;
        const qzVector v = PlayerMoveWorks[n] ? PlayerMoveWorks[n]->velocity : qzVector{0, 0, 0};
        EffSpawnBomb(&pe->pos, &v, 3.0f + 3.5f * Rand01());
    }
}

Task* Stage44BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage44BgExec, "BgExec");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    Stage44BgTask = task;
    task->display = Stage44BgDisplay;
    task->displaySorted = Stage44BgDisplayLate;
    task->destructor = Stage44BgDestroy;
    return task;
}

void Stage44BgExec(Task*) {
    Stage44FogBlend(Stage44FogRecords[0], Stage44FogRecords[1], Stage44FogRecords[2]);
    Stage44UvRows("uvcinfo_stg44", "uvcCount_stg44");
    Stage44MissFlames();
}

void Stage44BgDisplay(Task*) {
    if (ViewSuppressed()) return;
    Background();
    DrawLandEntryList(static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0044_uv")));
}

void Stage44BgDisplayLate(Task*) {
    if (ViewSuppressed()) return;
    Background();
}

void Stage44BgDestroy(Task* task) {
    if (Stage44BgTask == task) Stage44BgTask = nullptr;
}
