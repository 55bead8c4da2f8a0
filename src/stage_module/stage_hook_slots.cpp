// The stage hook slots: slot number to the hook and its common function. The
// jet flame has no common function (nothing calls the slot), so a stage
// naming it installs nothing there.
#include "src/stage_module/stage_hook_slots.h"

#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_water.h"
#include "src/figure/brawlkin/dig_hooks.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/hud/ef_itempanel.h"
#include "src/object/o_emerald.h"
#include "src/object/o_item.h"
#include "src/object/o_ring.h"
#include "src/object/o_skull.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"

namespace {

// The stages' flash: the common screen flash.
void StageFlash(float x, float y, float z, float scale, int sparks, float depth) {
    FlashStart(x, y, z, scale, sparks, depth);
}

// The hunt puts a piece that a carrier dropped back where it fell.
void EmeraldPieceAgain(const qzVector* position, int kind, int key) { ObjectEmeraldCreate(position, kind, key); }

// The sign over the player who took a piece, in the hunt's appearance.
void EmeraldSign(int player, int appearance) { EmeraldGetSignCreate(player, appearance); }

const StageHookRow kSlots[kHookSlotCount] = {
    StageHookOf<PlayerHitHook, RingScatter>(),      // ring-loss
    StageHookOf<DirtHook, EffSpawnDirt>(),          // dig dust
    StageHookOf<ItemPanelHook, ItemPanelShow>(),    // item panel
    StageHookOf<PieceSpawnHook, EmeraldPieceAgain>(), // emerald piece
    StageHookOf<PieceSignHook, EmeraldSign>(),      // emerald sign
    StageHookOf<ItemBombHook, ItemBombExplode>(),   // item-box burst
    StageHookOf<SkullObjectHook, ObjectSkullObjHook>(), // skull
    StageHookOf<StageRippleHook, WaterRippleHook>(), // water ripple
    StageHookOf<FlashHook, StageFlash>(),           // flash
    StageHookOf<StageSplashHook, WaterColumnHook>(), // water splash
    {nullptr, nullptr},                             // jet flame
    StageHookOf<GlowDrawHook, ExplosionSphereDraw>(), // glow draw
};

} // namespace

void StageHookSlotInstall(int slot) {
    if (slot >= 0 && slot < kHookSlotCount && kSlots[slot].install) kSlots[slot].install();
}

void StageHookSlotClear(int slot) {
    if (slot >= 0 && slot < kHookSlotCount && kSlots[slot].clear) kSlots[slot].clear();
}
