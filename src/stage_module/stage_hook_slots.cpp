// The stage hook slots: slot number to the hook and its common function. The
// emerald piece and sign, the skull, the water ripple and the jet flame have
// no common function here yet, so a stage naming them installs nothing there.
#include "src/stage_module/stage_hook_slots.h"

#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_water.h"
#include "src/figure/brawlkin/dig_hooks.h"
#include "src/hud/ef_itempanel.h"
#include "src/object/o_item.h"
#include "src/object/o_ring.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"

namespace {

// The stages' flash: the common screen flash.
void StageFlash(float x, float y, float z, float scale, int sparks, float depth) {
    FlashStart(x, y, z, scale, sparks, depth);
}

const StageHookRow kSlots[kHookSlotCount] = {
    StageHookOf<PlayerHitHook, RingScatter>(),      // ring-loss
    StageHookOf<DirtHook, EffSpawnDirt>(),          // dig dust
    StageHookOf<ItemPanelHook, ItemPanelShow>(),    // item panel
    {nullptr, nullptr},                             // emerald piece
    {nullptr, nullptr},                             // emerald sign
    StageHookOf<ItemBombHook, ItemBombExplode>(),   // item-box burst
    {nullptr, nullptr},                             // skull
    {nullptr, nullptr},                             // water ripple
    StageHookOf<FlashHook, StageFlash>(),           // flash
    StageHookOf<StageSplashHook, WaterColumnHook>(), // water splash
    {nullptr, nullptr},                             // jet flame
};

} // namespace

void StageHookSlotInstall(int slot) {
    if (slot >= 0 && slot < kHookSlotCount && kSlots[slot].install) kSlots[slot].install();
}

void StageHookSlotClear(int slot) {
    if (slot >= 0 && slot < kHookSlotCount && kSlots[slot].clear) kSlots[slot].clear();
}
