// The desert base's model services that its versus stage shares: the motion
// rows lent to the player motion table and given back, and the debris tint
// through the common in-place tint (which tints each model once).
#include "src/stage_kit/sand/desert_base_models.h"

#include <cstdio>

#include "graphics/model/qz_chunk_model.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/particlecore.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


constexpr std::int16_t kMotionIds[kStage23MotionRows] = {86, 189};
constexpr std::int16_t kMotionNodes = 33;

} // namespace

StageMotionRow Stage23Motions[kStage23MotionRows + 1] = {{-1, 0, nullptr}};
const char* const kStage23DebrisSymbols[kStage23DebrisModels] = {
    "hb_dai_debris0", "hb_dai_debris1", "hb_dai_debris2", "hb_dai_debris3",
    "hb_dai_debris4", "hb_dai_debris5", "hb_dai_debris6",
};

void RegisterDiredoVezaModelIds() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg23_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage23Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage23Motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage23Motions));
}

void ReleaseDiredoVezaShared() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage23Motions));
    Stage23Motions[0] = {-1, 0, nullptr};
}

void TintDiredoVezaModels() {
    for (const char* name : kStage23DebrisSymbols)
        ChunkModelTintVertices(static_cast<qzChunkModel*>(StageSymbol(name)));
}
