// The walls, sign boards and webs of stage 28.
#include "src/stage_kit/sand/o_pc_wall.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/comobj.h"
#include "src/object/stage_draw_services.h"
#include "src/player/pl_command.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs three fixed objects: a wall with land and a collision box, a sign board with a glow, and a
// web. Their placement picks the variant, whose number is formatted into the symbol names looked
// up here. The wall keeps its land in work4, and its exec renews the active flag and the collision
// entry each frame it is not clipped. The draw functions change global render words and control
// flags, so each such change is paired with a step that sets them for what follows. The lights of
// wall and board share one pulse driven by FrameCounter.
void* Symbol(const char* format, int kind) {
    char name[40];
    std::snprintf(name, sizeof name, format, kind);
    return DataLibGetSymbol(name);
}

void UseList(const char* format, int kind) {
    // When the symbol is missing, the texture list set earlier stays current.
    if (auto* list = static_cast<qzTexList*>(Symbol(format, kind))) qzTexListSetCurrent(list);
}

// A pooled copy of the land template; none when the template is missing or
// the pool is exhausted (the wall then stands without its land).
void AddLand(Task* task, const char* format, int kind, const qzVector& scale) {
    const EntityData* e = task->entity;
    const auto* record = static_cast<const LandObjectRecord*>(Symbol(format, kind));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    land->scl[0] = scale.x;
    land->scl[1] = scale.y;
    land->scl[2] = scale.z;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    task->work4 = land;
    LandDynamicAdd(0x20000001u, land, task);
}

const CameraView* CurrentCamera() {
    // The index is checked before the array is read; a null result makes the wall draw solid.
    if (CameraViewIndex < 0 || CameraViewIndex >= kCameraMax) return nullptr;
    return CameraViews[CameraViewIndex];
}

} // namespace

int WallKind(const EntityData* e) { return static_cast<int>(std::fabs(e->scale.z)) % 2; }
float WallWidth(int kind) { return kind == 1 ? 1.0625f : 0.8f; }

float PcPulse(std::uint32_t t) {
    // One pulse lasts 60 frames: m = 0, 2, 4 gives 0, 0.5, 1, then m = 5 gives 54/54 = 1 again and
    // the light fades to 0 at m = 59.
    const std::uint32_t m = t % 60u;
    return m <= 4 ? static_cast<float>(m) * 0.25f : static_cast<float>(59 - m) / 54.0f;
}

std::uint32_t WallPanelColour(std::uint32_t t) {
    // The pulse goes into the alpha byte over constant white. At t = 2, 0.5 * 255 is cut to 127,
    // giving 0x7FFFFFFF.
    return static_cast<std::uint32_t>(static_cast<int>(PcPulse(t) * 255.0f)) << 24 | 0xFFFFFFu;
}

std::uint32_t BoardGlowColour(std::uint32_t t) {
    // The multiplication copies one byte into all four channels, so alpha fades along with colour.
    // At t = 2 the byte is 104 (0x68), giving 0x68686868; the peak is 208 (0xD0).
    return static_cast<std::uint32_t>(static_cast<int>(PcPulse(t) * 208.0f)) * 0x01010101u;
}

bool WallBlocksView(const EntityData* wall, const qzVector& camera, const qzVector& player) {
    // The negated angle undoes the wall's turn, bringing both points into its local axes.
    const float c = qzCosAng(-wall->rot.y), s = qzSinAng(-wall->rot.y);
    const auto local = [&](const qzVector& p) {
        const float x = p.x - wall->pos.x, y = p.y - wall->pos.y, z = p.z - wall->pos.z;
        // Adding 10 moves the tested plane, local z = -10, to z = 0, so the sign of z tells the
        // side.
        return qzVector{x * c + z * s, y, z * c - x * s + 10.0f};
    };
    const qzVector a = local(camera), b = local(player);
    // A positive product means both points lie on one side. The equality test catches both lying
    // in the plane, where the division below would be by zero.
    if (a.z * b.z > 0.0f || a.z == b.z) return false;
    // The fraction of the way from camera to player at which the plane is crossed: z of 30 and -10
    // gives -30 / -40 = 0.75.
    const float u = -a.z / (b.z - a.z);
    const float x = a.x + (b.x - a.x) * u, y = a.y + (b.y - a.y) * u;
    // The half width follows the drawn width with 5 to spare: 45 for kind 0 and 58.125 for kind 1.
    return std::fabs(x) < 50.0f * WallWidth(WallKind(wall)) + 5.0f && y > -10.0f && y < 60.0f;
}

// --- Wall ---

void PcWallInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = PcWallExec;
    task->display = PcWallDisplay;
    task->destructor = LandObjectRelease;
    const float w = WallWidth(WallKind(e));
    AddLand(task, "pc_wall_land%d", WallKind(e), {w, 1.0f, 1.0f});
    CollisionShape shape = {};
    shape.kind = kShapeBox;
    shape.contact = 0xFF;
    shape.damage = 0x0C;
    shape.flags = 0x2000;
    shape.centre = {0.0f, 32.5f, -15.0f};
    // The box follows the wall's width: 30 for kind 0, about 39.8 for kind 1.
    shape.a = 37.5f * w;
    shape.b = 17.5f;
    shape.c = 5.0f;
    shape.angX = 0x4000;
    CollisionInit(task, &shape, 1, 4);
}

void PcWallExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const auto* land = static_cast<const qzObject*>(task->work4);
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    if (PlayerWithinRadius(&at, 113.4f)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
    CollisionListAdd(task);
}

void PcWallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = WallKind(e);
    const qzVector scale = {WallWidth(kind), 1.0f, 1.0f};
    auto* wall = static_cast<qzChunkModel*>(Symbol("pc_wall%d", kind));
    if (!qzMtxPush()) return;
    // Saved before the 0x2400 bits are added, so the later assignments can rebuild the flags from
    // the state on entry.
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("pc_wall_tex%d", kind);
    const CameraView* camera = CurrentCamera();
    // View 1 tests against the second player; every other index uses the first.
    const EntityData* player = PlayerEntities[CameraViewIndex == 1 ? 1 : 0];
    if (wall && camera && player && WallBlocksView(e, camera->position, player->pos)) {
        // The see-through draw changes words 0 and 1; all three are put back afterwards so that
        // the panel does not inherit its settings.
        const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
        qzControlFlags |= 0x800u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[0] = 0x800u;
        DrawChunkModelScaledTinted(&scale, 0x65FFFFFFu, wall);
        for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
        // Drops the 0x800 bit but keeps 0x2400, which the panel draw below still runs under.
        qzControlFlags = flags | 0x2400u;
    } else if (wall) {
        DrawModelScaledMax(&scale, wall);
    }
    if (auto* panel = static_cast<qzChunkModel*>(Symbol("pc_wall_panel%d", kind))) {
        // The panel's draw call takes no scale, so the matrix carries it. This has to follow the
        // wall draw, which receives the same scale as an argument.
        qzMtxScaleV(nullptr, scale.x, scale.y, scale.z);
        DrawChunkModelLeadTinted(WallPanelColour(FrameCounter), panel);
    }
    // Both 0x2400 bits are clear on leaving, even if they were set on entry.
    qzControlFlags = flags & ~0x2400u;
    qzMtxPop();
}

// --- Board and web ---

void PcBoardInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = PcBoardDisplay;
}

void PcBoardDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = WallKind(e);
    // The placement stores the difference from normal size: 0 draws at 1, 0.5 at 1.5. Depth stays
    // at 1.
    const float s = 1.0f + e->scale.x;
    const qzVector scale = {s, s, 1.0f};
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("pc_board_tex%d", kind);
    // The inner push is tried only when the board exists, and it keeps matrix changes made for the
    // board away from the glow.
    if (auto* board = static_cast<qzChunkModel*>(Symbol("pc_board%d", kind)); board && qzMtxPush()) {
        DrawModelScaledMax(&scale, board);
        qzMtxPop();
    }
    if (auto* glow = static_cast<qzChunkModel*>(Symbol("pc_board_glow%d", kind))) {
        const std::uint32_t flags = qzControlFlags;
        const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
        qzControlFlags = (flags & ~0x220u) | 0x8810u;
        RenderStateWords[0] = 0x900u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0xB00u;
        DrawChunkModelScaledTinted(&scale, BoardGlowColour(FrameCounter), glow);
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        for (float& channel : ConstantColor) channel = 0.0f;
        for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
        // Word 0 ends at this fixed value whatever was saved; words 1 and 2 keep the values
        // restored by the loop.
        RenderStateWords[0] = 0x2500u;
        qzControlFlags = flags;
    }
    qzMtxPop();
}

void PcSpiderWebInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = PcSpiderWebDisplay;
}

void PcSpiderWebDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* web = static_cast<qzChunkModel*>(DataLibGetSymbol("pc_spiderweb"));
    // The model is checked before the push, so a missing web leaves matrix and texture list
    // untouched.
    if (!web || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("pc_spiderweb_tex"))) qzTexListSetCurrent(list);
    DrawModelScaled(web, 1.0f + e->scale.x);
    qzMtxPop();
}
