// Stage 40's background task "BgExec": meteor falls about the camera, the
// UV scroll and colour pulse of the animated land, flames on players who fell
// out of the stage; its displays draw the background about the camera and
// the animated land pieces as an entry list.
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
#include "src/stage_kit/space/fr_bg_common.h"
#include "src/stage_kit/space/land_entry_list.h"
#include "src/stg40_VezozIrezo/stg40.h"
#include "src/stg40_VezozIrezo/stg40_objects.h"
#include "src/world/land.h"

namespace {

// One row of "uvcinfo_stg40" in the data's 32-bit layout: a row without a
// mesh selector pulses its colour.
struct UvAnimRow44 {
    platform::Ptr32<const qzObject> object;
    // Null makes the row pulse its colour; otherwise it names the parts of the mesh whose texture
    // offsets scroll.
    platform::Ptr32<const MeshFrameAnim> selector;
    // The rate of the v offset; rateB is that of u.
    std::uint16_t rateA;
    std::uint16_t padA;
    std::uint16_t rateB;
    std::uint16_t padB;
};
// The rows are read straight out of the stage data, two 4-byte pointers and four 16-bit words
// each. At another size each row after the first would be read from the wrong place.
static_assert(sizeof(UvAnimRow44) == 16);

// Changes only the first vertex chunk of the node's model, in place, so each later draw of that
// model shows the colour.
void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    // The colour follows the position's three words, or six when a normal stands between. Other
    // vertex types are left alone.
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    // Two header words come first. With four-word records, vertex 2 has its colour at 2 + 2 * 4 +
    // 3 = 13.
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

// Bit 0 hides the background in view 0 and bit 1 in view 1.
bool ViewSuppressed() {
    const int bits = PoseDisplayMode;
    return ((bits & 1) && CameraViewIndex == 0) || ((bits & 2) && CameraViewIndex == 1);
}

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

void FogOff() {
    // The flag changes even while fog is suppressed; only the call that applies it is held back.
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}

// Body 1 is scaled after the shift back from its centre, body 2 about it.
void SpinningBody(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, bool aboutCentre) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    // With a centre at height 100, no turns and the node at the origin, scaling about the centre
    // leaves it at 100, while the other order puts it at 200, so that body also swings round as it
    // turns.
    if (aboutCentre) {
        qzMtxScale(2.0f, 2.0f, 2.0f);
        qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    } else {
        qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
        qzMtxScale(2.0f, 2.0f, 2.0f);
    }
    qzModelDraw(reinterpret_cast<const qzModel*>(model));
    qzMtxPop();
}

void DrawBackground() {
    FogOff();
    const CameraView* view = CameraViews[CameraViewIndex];
    if (view && qzMtxPush()) {
        // Moving everything to the camera's position keeps the background at the same distance
        // however far the player goes.
        qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
        const auto f = static_cast<std::int32_t>(FrameCounter);
        // The frame count is the angle itself, so body 1 takes 32768 frames for a turn about Y;
        // body 2 turns twice as fast on both axes.
        SpinningBody(Data("stg40_bg_body1"), List("texlist_stg40_bg_body1"), f + 0x3000, 2 * f, false);
        SpinningBody(Data("stg40_bg_body2"), List("texlist_stg40_bg_body2"), 2 * f + 0x3000, 4 * f, true);
        if (const qzObject* first = Data("stg40_bg_object1")) {
            qzMtxPush();
            qzTexListSetCurrent(List("texlist_stg40_bg_object1"));
            qzMtxTranslateOrTop(nullptr, 0.0f, 1500.0f, 0.0f);
            qzMtxScale(1.6f, 1.0f, 1.6f);
            qzObjectDrawCollected(first);
            qzMtxPop();
        }
        if (const qzObject* second = Data("stg40_bg_object2")) {
            qzMtxPush();
            qzTexListSetCurrent(List("texlist_stg40_bg_object2"));
            qzObjectDrawCollected(second);
            qzMtxPop();
        }
        qzMtxPop();
    }
    // Outside the view test, so the fog comes back on even when nothing was drawn.
    FogOn();
}

} // namespace

Task* Stage40BgTask = nullptr;

void Stage40UvAnimate(std::uint32_t frame) {
    const auto* rows = static_cast<const UvAnimRow44*>(DataLibGetSymbol("uvcinfo_stg40"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcCount_stg40"));
    if (!rows || !count) {
        // Stage40BgExec comes here each frame, so the message is logged only the first time.
        static bool told = false;
        if (!told) Magic::Base::Log(Magic::Base::kLogError, "stg40", "the stage data has no animated land rows: skipped");
        told = true;
        return;
    }
    const auto a = static_cast<std::int32_t>((frame * 35u) % 65536u);
    // The weight starts at 0.5, reaches 1 at frame 32 and 0 at frame 96, and repeats every 128
    // frames.
    const std::uint32_t colour =
        ColorLerp(0xFF101010u, 0xFFFFFFFFu, 0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(frame * 0x200u)));
    for (std::int32_t i = 0; i < *count; ++i) {
        const UvAnimRow44& row = rows[i];
        const qzObject* object = row.object.get();
        if (!object) continue;
        if (row.selector) {
            auto* model = static_cast<qzChunkModel*>(object->model.get());
            if (!model) continue;
            // Offsets run from 0 to 511. At frame 20 the phase is 700, so a rate of 1 gives 700 %
            // 512 = 188. Since 512 divides 65536, the wrap of the phase makes no jump.
            const auto du = static_cast<std::uint16_t>(row.rateB * a) % 512;
            const auto dv = static_cast<std::uint16_t>(row.rateA * a) % 512;
            MeshFrameOffsetsApply(row.selector.get(), model, du, dv);
        } else {
            FirstChunkColourSet(object, colour);
        }
    }
}

Task* Stage40BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage40BgExec, "BgExec");
    if (!task) return nullptr;
    // The task is no use without its entity, so it is deleted and the caller gets null, with the
    // global left as it was.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    Stage40BgTask = task;
    task->display = Stage40BgDisplay;
    task->displaySorted = Stage40BgDisplayLate;
    task->destructor = Stage40BgDestroy;
    return task;
}

void Stage40BgExec(Task*) {
    FrMeteorFall(0.1f, ObjectMeteoFall_stg40, "ObjectMeteoFall_stg40");
    // Runs in the exec, so the land's offsets and colours are already this frame's when the
    // displays draw.
    Stage40UvAnimate(FrameCounter);
    FrMissFlames();
}

void Stage40BgDisplay(Task*) {
    if (ViewSuppressed()) return;
    MeshPassSelector = 1;
    DrawBackground();
    // The selector is put back before the animated land is drawn, so only the background uses pass
    // 1.
    MeshPassSelector = 3;
    DrawLandEntryList(static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0040_uv")));
}

// The sorted pass draws the background again under the selector then in force, and leaves out the
// land pieces.
void Stage40BgDisplayLate(Task*) {
    if (ViewSuppressed()) return;
    DrawBackground();
}

void Stage40BgDestroy(Task* task) {
    // The test keeps a late destroy of an older task from wiping the pointer to a newer one.
    if (Stage40BgTask == task) Stage40BgTask = nullptr;
}
