// Stage 43's background task "BgExec": the UV scroll and colour pulse of the
// animated land, bombs on player 1 while a kill zone handles a miss, the
// space sky about the camera and the animated land pieces as an entry list.
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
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
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/space/cw_sky.h"
#include "src/stage_kit/space/land_entry_list.h"
#include "src/stg43_RazidaDeda/stg43.h"
#include "src/world/land.h"

namespace {

// One row of "uvcinfo_stg43" in the data's 32-bit layout.
struct UvAnimRow {
    std::uint32_t kind; // 0 UV scroll, else colour pulse
    platform::Ptr32<const qzObject> object;
    platform::Ptr32<const MeshFrameAnim> selector;
    std::int16_t rateA; // speed u
    std::uint16_t padA;
    std::int16_t rateB; // speed v
    std::uint16_t padB;
};
// Rows are read straight out of the data, so the layout may not change: three 4-byte fields and
// four 2-byte ones make 12 + 8 = 20 bytes.
static_assert(sizeof(UvAnimRow) == 20);

using platform::crt::Rand01;

// Writes one colour into every vertex of the model's first vertex chunk, in place, so whatever
// else draws this model shows the colour too. A missing node, model or vertex list makes it do
// nothing.
void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    // The colour's place in a record depends on the type: after three position words it is word 3,
    // after position and normal it is word 6. Other types give -1 and are left untouched, since a
    // write there would overwrite other vertex data.
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    // The upper half of word 1 is the vertex count, and records begin at word 2. With four-word
    // records and the colour at word 3, vertex 1's colour is list[2 + 4 + 3], which is list[9].
    const int count = static_cast<int>(list[1] >> 16);
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

} // namespace

Task* Stage43BgTask = nullptr;

std::uint32_t Stage43PulseColour(std::uint32_t frame) {
    // Maps the sine from -1..1 to a blend weight of 0..1. At frame 0 the sine is 0, so the weight
    // is 0.5, midway between dark grey and white.
    return ColorLerp(0xFF101010u, 0xFFFFFFFFu, qzSinAng(static_cast<std::int32_t>(frame * 512u)) * 0.5f + 0.5f);
}

void Stage43UvAnimate(std::uint32_t frame) {
    const auto* rows = static_cast<const UvAnimRow*>(DataLibGetSymbol("uvcinfo_stg43"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcCount_stg43"));
    if (!rows || !count) return;
    // Keeping 16 bits bounds the product with a 16-bit rate: at most 32768 x 65535, which still
    // fits a signed 32-bit int. The offsets use only the low nine bits, so the mask does not
    // change them.
    const auto t = static_cast<std::int32_t>((frame * 35u) & 0xFFFFu);
    const std::uint32_t colour = Stage43PulseColour(frame);
    for (std::int32_t i = 0; i < *count; ++i) {
        const UvAnimRow& row = rows[i];
        const qzObject* object = row.object.get();
        if (!object) continue;
        if (row.kind == 0) {
            auto* model = static_cast<qzChunkModel*>(object->model.get());
            if (!model || !row.selector) continue;
            // 16-bit products, then the low nine bits.
            const int du = static_cast<std::uint16_t>(row.rateB * t) & 0x1FF;
            // For example, rate 10 at frame 100 gives t = 3500 and a product of 35000, whose low
            // nine bits are 184. The unsigned cast makes negative rates wrap into 0..511 as well:
            // -1 x 35 gives 477.
            const int dv = static_cast<std::uint16_t>(row.rateA * t) & 0x1FF;
            MeshFrameOffsetsApply(row.selector.get(), model, du, dv);
        } else {
            FirstChunkColourSet(object, colour);
        }
    }
}

Task* Stage43BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage43BgExec, "BgExec");
    if (!task) return nullptr;
    // A task without entity data is deleted before Stage43BgTask is set, so the global never
    // points at a failed task.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    Stage43BgTask = task;
    task->display = Stage43BgDisplay;
    task->displaySorted = Stage43SkyDraw;
    task->destructor = Stage43BgDestroy;
    return task;
}

void Stage43BgExec(Task*) {
    Stage43UvAnimate(FrameCounter);
    // Holds for as long as the kill zone task has a child, so a new bomb is spawned on each frame
    // of that time.
    if (PlayerEntities[0] && KillZoneTask && KillZoneTask->firstChild) {
        const EntityData* p = PlayerEntities[0];
        // Without a move work the bomb gets zero velocity instead of reading through a null
        // pointer.
        const qzVector v = PlayerMoveWorks[0] ? PlayerMoveWorks[0]->velocity : qzVector{0, 0, 0};
        EffSpawnBomb(&p->pos, &v, 3.0f + 3.5f * Rand01());
    }
}

// Draws the sky first and the animated land over it, each under its own mesh pass value; the
// selector is left at 3 on return. The sky is drawn again by the sorted display, which is the same
// Stage43SkyDraw.
void Stage43BgDisplay(Task* task) {
    MeshPassSelector = 1;
    Stage43SkyDraw(task);
    MeshPassSelector = 3;
    DrawLandEntryList(static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0043_uv")));
}

void Stage43SkyDraw(Task*) {
    const CameraView* view = CameraViews[CameraViewIndex];
    if (view) Stage43SkyAt(view->position, false);
}

void Stage43BgDestroy(Task* task) {
    // Clears the global only if it still names this task, so the end of an older task cannot wipe
    // out a newer one.
    if (Stage43BgTask == task) Stage43BgTask = nullptr;
}
