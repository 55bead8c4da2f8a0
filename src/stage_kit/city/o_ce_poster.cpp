// The posters "POSTER", "POSTERM" and "POSTER3".
#include "src/stage_kit/city/o_ce_poster.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"

namespace {

// Draws flat textured quads centred on the entity's position. POSTER and POSTERM settle everything
// once at entry: the picture goes into the entity's command, the vertex colour into the task's
// spare value, and one of two display slots receives the drawing function. Each frame that
// function reads the values back and passes them here. POSTER3 stores nothing and passes fixed
// values. The control flags changed here are restored at the end.
void DrawQuad(const EntityData* e, int picture, std::uint32_t colour, bool translucent, bool turnAll) {
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage13ObjTex);
    qzTextureSetCurrent(picture);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // POSTERM keeps its grey in rotation z, so z must not tilt that quad.
        if (turnAll) {
            qzMtxRotZOrTop(nullptr, e->rot.z);
            qzMtxRotXOrTop(nullptr, e->rot.x);
        }
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (translucent) qzPolyStateTextured();
        else qzPolyStateMaterial();
        // The scales are half extents: a scale x of 20 gives a quad 40 wide.
        const float w = e->scale.x, h = e->scale.y;
        const qzScreenVertexTex quad[4] = {{-w, -h, -0.5f, 1.0f, 1.0f, colour},
                                           {-w, h, -0.5f, 1.0f, 0.0f, colour},
                                           {w, -h, -0.5f, 0.0f, 1.0f, colour},
                                           {w, h, -0.5f, 0.0f, 0.0f, colour}};
        qzPolyStripDraw(quad, 4);
        qzMtxPop();
    }
    qzControlFlags = saved;
}

void PosterSetup(Task* task, bool grey) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(CePosterPicture(e->scale.z));
    task->spare1.u = grey ? CePosterGrey(e->rot.z) : 0xFFFFFFFFu;
    task->exec = ObjectClipOnly;
    if (e->command == kCePosterTranslucent) task->displaySorted = CePosterDisplay;
    else task->display = CePosterDisplay;
}

} // namespace

// The fraction is dropped first: 18.7 becomes 18, and 18 % 10 gives picture 8.
int CePosterPicture(float parameter3) { return static_cast<int>(parameter3) % kCePosterPictures; }

std::uint32_t CePosterGrey(std::int32_t rotationZ) {
    // Rotation z 0x180 keeps 0x80 and gives 0xFF808080.
    return 0xFF000000u + static_cast<std::uint32_t>(rotationZ & 0xFF) * 0x010101u;
}

void CePosterEntry(Task* task) { PosterSetup(task, false); }
void CePosterMEntry(Task* task) { PosterSetup(task, true); }

void CePoster3Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->displaySorted = CePoster3Display;
}

void CePosterDisplay(Task* task) {
    const EntityData* e = task->entity;
    DrawQuad(e, e->command, task->spare1.u, e->command == kCePosterTranslucent, false);
}

void CePoster3Display(Task* task) { DrawQuad(task->entity, 0, 0xFFFFFFFFu, true, true); }
