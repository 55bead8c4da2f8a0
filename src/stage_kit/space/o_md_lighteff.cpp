// The flickering glow card "LIGHTEFF" of stage 32, which stage 33 places
// too: one of three light pictures, re-chosen with random flips every second
// frame, drawn without fog.
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/set.h"

namespace {

// Draws a flat textured card whose picture and mirroring change at random. LightEffExec writes the
// choice into the entity's command, action and index on odd frames, and LightEffDisplay reads them
// on each draw, so a choice lasts for two frames. The display changes global fog and material
// state around the card and sets both again before it returns.
constexpr const char* kLightPictures = "texlist_stg32_lighteff";

using platform::crt::Rand01;
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

// Works on the current matrix without pushing, so the caller must have pushed first and must pop
// afterwards.
void PushFrame(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
}

} // namespace

void ObjectLightEff(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = LightEffExec;
    task->displaySorted = LightEffDisplay;
    task->destructor = NullTaskFunc;
    task->entity->command = 0;
}

void LightEffExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!(FrameCounter & 1u)) return;
    EntityData* e = task->entity;
    // The random number is scaled to a whole number and reduced to 0, 1 or 2: 0.25 gives 25 and
    // picture 1, 0.5 gives 50 and picture 2, 0.75 gives 75 and picture 0.
    e->command = static_cast<std::uint8_t>(static_cast<std::int32_t>(Rand01() * 100.0f) % 3);
    e->action = Rand01() < 0.5f ? 1 : 0;
    e->index = Rand01() < 0.5f ? 1 : 0;
}

void LightEffDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int picture = e->command % 3;
    qzTexListSetCurrent(List(kLightPictures));
    qzTextureSetCurrent(picture);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    // The flag takes effect through qzFogApply, so the two go together, here and at the end, which
    // is reached even if the push fails.
    FogOnFlag = 0;
    qzFogApply();
    if (qzMtxPush()) {
        PushFrame(e);
        qzMatrix world;
        qzMtxGet(&world);
        QXVWorldMatrixLoad(&world, 0);
        QXVSetCombineMode(1);
        qzMaterialApply();
        qzPolyStateTextured();
        const float w = e->scale.x, h = e->scale.y;
        const float left = e->action ? 1.0f : 0.0f, bottom = e->index ? 1.0f : 0.0f;
        // The scales are half sizes: 10 by 5 draws a card 20 wide and 10 high. With action at 1
        // the left edge takes u = 1 and the right edge u = 0, which mirrors the picture; index
        // does the same for v.
        const qzScreenVertexTex quad[4] = {
            {-w, -h, 0.0f, left, bottom, 0xFFFFFFFFu},
            {-w, h, 0.0f, left, 1.0f - bottom, 0xFFFFFFFFu},
            {w, -h, 0.0f, 1.0f - left, bottom, 0xFFFFFFFFu},
            {w, h, 0.0f, 1.0f - left, 1.0f - bottom, 0xFFFFFFFFu},
        };
        qzPolyStripDraw(quad, 4);
        qzMtxPop();
    }
    FogOnFlag = 1;
    qzFogApply();
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
}
