// Stage 28's land view and background: the land-view bits "BgClip" writes
// from player 1's place, and the display of "BgExec" (the distant view over
// the middle halls, drawn without fog, and the pulsing lamps of the lower
// hall).
#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/stg28_TombCave/stg28.h"
#include "src/world/land.h"

// Turns player 1's place into one land-view bit and draws the far scenery and lamps from it.
// Stage28BgClip writes the bit into LandViewMask[0] and Stage28BgDisplay reads the same word, so
// the background follows the clip task's last result. The lamp colour depends on FrameCounter
// alone, so the lamps pulse together.
const float kStage28LampYz[kStage28Lamps][2] = {
    {-4200.0f, -19700.0f}, {-4230.0f, -19840.0f}, {-4260.0f, -19980.0f}, {-4290.0f, -20130.0f},
    {-4240.0f, -21070.0f}, {-4230.0f, -21220.0f}, {-4140.0f, -21410.0f}, {-4040.0f, -21600.0f},
};

// The z limits fall from test to test and the first match wins, so the order of the lines sets the
// upper edge of a band: z = -9000 fails the first two limits and gives 0x10.
std::uint32_t Stage28ViewBits(float x, float z) {
    if (z >= -4000.0f) return 0x2u;
    if (z >= -8650.0f) return x >= -2150.0f ? 0x4u : 0x8u;
    if (z >= -9600.0f) return 0x10u;
    if (z >= -11600.0f) return 0x20u;
    if (z >= -13600.0f) return 0x40u;
    if (z >= -15900.0f) return 0x80u;
    if (z >= -18550.0f) return 0x100u;
    // At z = -19000, x = -900 gives 0x200 while x = -800 falls through to 0x400.
    if (x < -850.0f && z >= -20000.0f) return 0x200u;
    if (z >= -21790.0f) return 0x400u;
    return 0x800u;
}

void Stage28BgClip(Task*) {
    if (const EntityData* p1 = PlayerEntities[0]) LandViewMask[0] = Stage28ViewBits(p1->pos.x, p1->pos.z);
}

std::uint32_t Stage28LampColour(std::uint32_t t) {
    const std::uint32_t m = t % 60u;
    // Alpha rises 0, 63, 127, 191, 255 over m = 0 to 4, then falls from 255 at m = 5 to 0 at m =
    // 59. Either formula used in the other's range would pass 255 and spill out of the alpha byte.
    const int alpha = m < 5 ? static_cast<int>(static_cast<float>(m) * 0.25f * 255.0f)
                            : static_cast<int>(static_cast<float>(59 - m) / 54.0f * 255.0f);
    return (static_cast<std::uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

void Stage28BgDisplay(Task*) {
    const std::uint32_t view = LandViewMask[0];
    qzFogSwitch(0);
    if (view & 0x60u) {
        auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("stg28_bg_far"));
        if (model && qzMtxPush()) {
            if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("bgtex28"))) qzTexListSetCurrent(list);
            qzMtxTranslateOrTop(nullptr, -2600.0f, -2480.0f, -11000.0f);
            qzChunkModelDrawCached(model);
            qzMtxPop();
        }
    }
    // Fog comes back on ahead of the lamp test, because that test can leave the function early.
    qzFogSwitch(1);
    if (!(view & 0x400u)) return;
    auto* lamp = static_cast<qzChunkModel*>(DataLibGetSymbol("stg28_lamp"));
    if (!lamp) return;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("bgtex28"))) qzTexListSetCurrent(list);
    const std::uint32_t colour = Stage28LampColour(FrameCounter);
    for (const auto& yz : kStage28LampYz) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, -685.0f, yz[0], yz[1]);
        DrawChunkModelLeadTinted(colour, lamp);
        qzMtxPop();
    }
}
