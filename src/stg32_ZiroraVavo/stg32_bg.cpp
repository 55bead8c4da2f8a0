// Stage 32's background task "BgExec": the UV scroll and colour pulse of the
// background land; its displays draw the sky, the three slowly spinning
// background pieces, the UV-scrolled land and the land whose texture flips
// through 13 pictures.
#include <cstdint>

#include "engine/Base/Log.h"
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
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/core/player_slots.h"
#include "src/stage_kit/space/land_entry_list.h"
#include "src/stg32_ZiroraVavo/ef_asiato.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "src/world/land.h"

namespace {

// One row of "uvcinfo_stg32" in the data's 32-bit layout.
struct UvAnimRow {
    std::uint32_t kind; // 0 UV scroll, else colour pulse
    platform::Ptr32<const qzObject> object;
    platform::Ptr32<const MeshFrameAnim> selector;
    // Despite the order of the names, rateA drives the V offset and rateB the U offset in
    // Stage32BgExec.
    std::int16_t rateA;
    std::uint16_t padA;
    std::int16_t rateB;
    std::uint16_t padB;
};
// The rows are read from the data through a pointer cast, so the layout must stay exact: 4 + 4 + 4
// bytes, then four 16-bit fields, 20 in all.
static_assert(sizeof(UvAnimRow) == 20);

// Paints the vertices of the model's first vertex chunk, in place. The low byte of the first word
// gives the record type; the colour follows the three position words, or the three normal words
// after them (word 6). Other types have no colour word known here and are left alone, as is a null
// node, model or list.
void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    // The high half of the second word is the vertex count, and the records start at word 2. With
    // 4-word records and the colour at word 3, vertex 2 has its colour in list[2 + 8 + 3] =
    // list[13].
    const int count = static_cast<int>(list[1] >> 16);
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

// Bit 0 of the mode hides the background from view 0 and bit 1 from view 1. Both displays ask this
// before they push a matrix, so an early return leaves the stack level.
bool ViewSuppressed() {
    const int bits = PoseDisplayMode;
    return ((bits & 1) && CameraViewIndex == 0) || ((bits & 2) && CameraViewIndex == 1);
}

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

// A land table the display needs: a data set without it is logged once and
// the drawing skipped.
const LandTable* Land(const char* name, bool* told) {
    auto* land = static_cast<const LandTable*>(DataLibGetSymbol(name));
    if (!land && !*told) Magic::Base::Log(Magic::Base::kLogError, "stg32", "the stage data has no \"%s\": skipped", name);
    *told = *told || !land;
    return land;
}
// One flag a table, so that a message about one missing table does not silence the other's.
bool g_uvTold = false;
bool g_taniTold = false;

// A piece turned about its model's centre; `lower` drops the centre first.
void Piece(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, float lower) {
    // The rotation sits between a move to the model's centre and a move back, so the piece spins
    // in place instead of swinging round its node. `lower` goes into the first move alone; put
    // into both, it would cancel out. Of the node, only the position is used.
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    // The push is tested last: each return here happens with nothing pushed, and the single pop
    // below matches it.
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1] - lower, model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    qzChunkModelDrawCached(const_cast<qzBasicModel*>(model));
    qzMtxPop();
}

std::int32_t Frame() { return static_cast<std::int32_t>(FrameCounter); }

} // namespace

Task* Stage32BgTask = nullptr;

Task* Stage32BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage32BgExec, "BgExec");
    if (!task) return nullptr;
    // A task without entity data is deleted at once, before Stage32BgTask is set, so the global
    // does not point at a half-made task.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    Stage32BgTask = task;
    task->display = Stage32BgDisplay;
    task->displaySorted = Stage32BgDisplayLate;
    task->destructor = Stage32BgDestroy;
    // The treasure hunters' footprints, one child a player.
    ObjectAsiatoExec(task, 0);
    // Player 2's child depends on the entity existing at this moment; nothing here adds one later.
    if (PlayerEntities[1]) ObjectAsiatoExec(task, 1);
    return task;
}

void Stage32BgExec(Task*) {
    const auto* rows = static_cast<const UvAnimRow*>(DataLibGetSymbol("uvcinfo_stg32"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcCount_stg32"));
    if (!rows || !count) return;
    const std::uint32_t frame = FrameCounter;
    // The phase wraps at 65536, a multiple of 512, so the wrap causes no jump in offsets taken
    // modulo 512.
    const auto a = static_cast<std::int32_t>((frame * 35u) % 65536u);
    // The sine's angle gains 0x200 of 0x10000 a frame, so a pulse lasts 128 frames: halfway at
    // frame 0, white at frame 32, dark grey at frame 96.
    const std::uint32_t colour =
        ColorLerp(0xFF101010u, 0xFFFFFFFFu, 0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(frame * 0x200u)));
    for (std::int32_t i = 0; i < *count; ++i) {
        const UvAnimRow& row = rows[i];
        const qzObject* object = row.object.get();
        if (!object) continue;
        if (row.kind == 0) {
            auto* model = static_cast<qzChunkModel*>(object->model.get());
            if (!model || !row.selector) continue;
            // The 16-bit cast wraps the product, and % keeps its sign, so the offsets run from
            // -511 to 511. At frame 100 the phase is 3500: a rate of 1 gives 3500 % 512 = 428,
            // while a rate of 10 gives 35000, which wraps to -30536 and leaves -328.
            const auto du = static_cast<std::int16_t>(row.rateB * a) % 512;
            const auto dv = static_cast<std::int16_t>(row.rateA * a) % 512;
            MeshFrameOffsetsApply(row.selector.get(), model, du, dv);
        } else {
            FirstChunkColourSet(object, colour);
        }
    }
}

void Stage32BgDisplay(Task*) {
    if (ViewSuppressed()) return;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 3000.0f, 0.0f);
        if (const qzObject* sky = Data("stg32_bg_sky")) {
            qzMtxPush();
            qzTexListSetCurrent(List("texlist_stg32_bg3"));
            qzObjectDrawCollected(sky);
            qzMtxPop();
        }
        const std::int32_t f = Frame();
        // Angles count 65536 to a turn. The piece starts tilted by 0x3000 (67.5 degrees) about X,
        // then gains one unit a frame about X and two about Y, so a full Y turn takes 32768
        // frames.
        Piece(Data("stg32_bg_piece1"), List("texlist_stg32_bg1"), f + 0x3000, 2 * f, 0.0f);
        // No X tilt for this one. Its drop of 3700 outweighs the common rise of 3000, so it hangs
        // 700 below its authored height.
        Piece(Data("stg32_bg_piece2"), List("texlist_stg32_bg4"), 0, 2 * f, 3700.0f);
        qzMtxPop();
    }
    // Both land tables are drawn after the pop, in the caller's matrix; the rise of 3000 belongs
    // to the sky and the pieces.
    DrawLandEntryList(Land("objLandTable0032_uv", &g_uvTold));
    const LandTable* tani = Land("objLandTable0032_tani", &g_taniTold);
    const auto* flips = List("texlist_landtx32_tani");
    // The flip index goes up to 12, so a shorter list must not be indexed. Frames 24 and 25 show
    // entry 12, and frame 26 is back at entry 0.
    if (!tani || !flips || flips->count < 13) return;
    // A one-picture list of the frame's texture; the data's table is not written.
    qzTexList one = {flips->textures.get() + Stage32TaniFrame(FrameCounter), 1};
    DrawLandEntryListWith(tani, &one);
}

void Stage32BgDisplayLate(Task*) {
    if (ViewSuppressed() || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, 3000.0f, 0.0f);
    const std::int32_t f = Frame();
    // Turns at twice the rate of piece 1 on both axes, from the same starting tilt.
    Piece(Data("stg32_bg_piece3"), List("texlist_stg32_bg2"), 2 * f + 0x3000, 4 * f, 0.0f);
    qzMtxPop();
}

void Stage32BgDestroy(Task* task) {
    // The comparison keeps a late destructor of an older task from clearing the pointer to a newer
    // one.
    if (Stage32BgTask == task) Stage32BgTask = nullptr;
}
