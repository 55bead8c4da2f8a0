// The golem arena's frame: the radius limit that keeps player 1 inside it
// (narrower up at the platforms than down in the pit), and the background of
// the pulsing pillar and the flowing quicksand that both golem modules draw.
#include "src/stage_kit/golem/golem_arena_bg.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/stage_module/stage_services.h"

#include <cmath>

// Starts at the inner radius, so GolemArenaClamp begins in its narrow state.
float GolemArenaRadius = kGolemArenaInner;

void GolemArenaClamp(Task*) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    const float d = std::sqrt(p->pos.x * p->pos.x + p->pos.z * p->pos.z);
    // The limit widens as soon as the player is below 120, but narrows only when he is back at 120
    // or higher and already within 233.333. A player who rises at distance 280 is thus not pulled
    // inwards. The exact comparison works because this code stores only the two constants.
    if (GolemArenaRadius == kGolemArenaInner) {
        if (p->pos.y < 120.0f) GolemArenaRadius = kGolemArenaOuter;
    } else if (p->pos.y >= 120.0f && d < kGolemArenaInner) {
        GolemArenaRadius = kGolemArenaInner;
    }
    // Both coordinates shrink by the same ratio, which keeps the direction from the centre. With
    // the limit at 300, (210, 280) lies at distance 350 and becomes (180, 240). d is above a
    // positive radius here, so the division cannot be by zero.
    if (d > GolemArenaRadius) {
        p->pos.x *= GolemArenaRadius / d;
        p->pos.z *= GolemArenaRadius / d;
    }
}

int GolemPillarAlpha(std::uint32_t frame) {
    const int t = static_cast<int>(frame % 60);
    // The steps run 0, 0.25, 0.5, 0.75, 1 for t 0 to 4, and t 5 gives 54/54, so the peak lasts two
    // frames. At t 32 the value is 27/54 and the result 127; at t 59 it is 0.
    const float a = t < 5 ? t * 0.25f : (59 - t) / 54.0f;
    return static_cast<int>(a * 255.0f);
}

void GolemBgDraw(const GolemBgAssets& assets, std::uint32_t sandFlags) {
    auto* pillar = static_cast<qzObject*>(StageSymbol(assets.pillar));
    auto* sand = static_cast<qzObject*>(StageSymbol(assets.sand));
    const int alpha = GolemPillarAlpha(StageFrameCounter);
    if (pillar && pillar->model) {
        if (auto* list = static_cast<qzTexList*>(StageSymbol(assets.pillarTexlist))) qzTexListSetCurrent(list);
        // The alpha goes into the top byte over white, so the tint changes only the pillar's
        // opacity.
        const std::uint32_t tint = static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu;
        DrawChunkModelLeadTinted(tint, static_cast<qzChunkModel*>(pillar->model.get()));
    }
    if (sand) {
        // The animation is applied to the mesh before it is drawn. Its frame is minus half the
        // counter in whole numbers, so it runs backwards and changes every second frame.
        if (auto* anim = static_cast<MeshFrameAnim*>(StageSymbol(assets.sandAnim)); anim && sand->model)
            MeshFrameAnimApply(static_cast<qzChunkModel*>(sand->model.get()), -static_cast<int>(StageFrameCounter) / 2, anim);
        if (auto* list = static_cast<qzTexList*>(StageSymbol(assets.sandTexlist))) qzTexListSetCurrent(list);
        qzControlFlags |= sandFlags;
        qzObjectDraw(sand);
        qzControlFlags &= ~sandFlags;
    }
}

