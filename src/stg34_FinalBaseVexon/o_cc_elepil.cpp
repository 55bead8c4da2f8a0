// Stage 34's electric columns.
#include "src/stg34_FinalBaseVexon/o_cc_elepil.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/set.h"

namespace {

// When the range check reports true the task is left as it is, without exec, display or collision.
// Otherwise the shared clip-and-collide exec runs the column, and the two kinds differ just in
// shape and display.
void Setup(Task* task, const CollisionShape& shape, TaskFunc display) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ClipCollideExec;
    task->display = display;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &shape, 1, 4);
}

qzChunkModel* ModelOf(const char* name) {
    // The template is looked up by name at each call, so no model pointer is kept between frames;
    // an unknown name gives null, which the draws accept.
    const qzObject* o = CgTemplate(name);
    return o ? static_cast<qzChunkModel*>(static_cast<void*>(o->model.get())) : nullptr;
}

void DrawColumn(const char* name) {
    qzChunkModel* column = ModelOf(name);
    if (!column) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    qzChunkModelDrawCached(column);
}

} // namespace

const CollisionShape kElepilShape = {0, kShapeCylinder, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 10.0f, 350.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kElepil2Shape = {0, kShapeCylinder, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 25.0f, 700.0f, 0.0f, 0, 0, 0, 0};

int Elepil2Frame(int phase, unsigned frame) {
    // The sum is unsigned so that a large frame count wraps instead of overflowing. Phase 25 at
    // frame 10 gives 35 % 30 = 5.
    return static_cast<int>((static_cast<unsigned>(phase) + frame) % static_cast<unsigned>(kElepil2Frames));
}

void ElepilInit(Task* task) { Setup(task, kElepilShape, ElepilDisplay); }

void Elepil2Init(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // A roll of 16384 gives 0.5 x 30 = 15. The phase stays in spare1 for Elepil2Display, so
    // columns with different rolls flicker out of step. The range check above comes first, so a
    // clipped column takes no random number.
    task->spare1.i = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * kElepil2Frames);
    Setup(task, kElepil2Shape, Elepil2Display);
}

void ElepilDraw(const EntityData* e, qzChunkModel* column, qzChunkModel* glow, std::uint32_t frame,
                std::int32_t cameraYaw) {
    if (!e || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (column) {
        if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
        const UvCell cell = UvCellAt(frame, 1);
        DrawChunkModelUvOffset(column, cell.u, cell.v);
    }
    if (glow) {
        // The turn goes on the same matrix the column used, so the column has to be drawn before
        // it or it would swing with the camera as well.
        if (cameraYaw) qzMtxRotYOrTop(nullptr, cameraYaw);
        qzTexListSetCurrent(&EffCommonTexList);
        // The whole flag word is saved and put back, so bit 0x8000 stays set afterwards if it was
        // set before.
        const std::uint32_t flags = qzControlFlags;
        qzControlFlags |= 0x8000u;
        RenderStateWords[0] = 0x2500u;
        qzChunkModelDrawCached(glow);
        qzControlFlags = flags;
    }
    qzMtxPop();
}

void ElepilDisplay(Task* task) {
    const CameraView* camera =
        CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    // Without a valid camera the yaw is 0 and the glow is drawn unturned.
    ElepilDraw(task->entity, ModelOf("draw_cc_elepil"), ModelOf("draw_cc_elepil_glow"), FrameCounter,
               camera ? camera->angles.y : 0);
}

void Elepil2Display(Task* task) {
    const EntityData* e = task->entity;
    if (!e || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    DrawColumn("draw_cc_elepil2");
    // The electricity: a table of 30 chunk models, looked up at each draw.
    if (const auto* table = static_cast<const Ptr32<void>*>(DataLibGetSymbol("sUn5Denki"))) {
        // Elepil2Frame keeps the index within 0 to 29, and an empty table entry draws the column
        // without electricity for that frame.
        if (void* spark = table[Elepil2Frame(task->spare1.i, FrameCounter)].get()) qzChunkModelDrawCached(spark);
    }
    qzMtxPop();
}
