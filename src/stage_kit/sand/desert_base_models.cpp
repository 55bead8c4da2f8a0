// The desert base's model services that its versus stage shares: the motion
// rows lent to the player motion table and given back, and the debris tint
// made from the colours this program first saw.
#include "src/stage_kit/sand/desert_base_models.h"

#include <cstdio>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "src/core/data_library.h"
#include "src/effect/particlecore.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


constexpr std::int16_t kMotionIds[kStage23MotionRows] = {86, 189};
constexpr std::int16_t kMotionNodes = 33;

// The colours of each tinted model as this program first found them.
struct PristineColours {
    qzChunkModel* model;
    std::vector<std::uint32_t> colours;
};
std::vector<PristineColours> g_pristine;

// The colour words of a model's first vertex chunk when it is a
// position-and-colour chunk (null otherwise); `count` gets their number.
std::uint32_t* FirstChunkColours(qzChunkModel* model, int* count) {
    if (!model || !model->vlist) return nullptr;
    std::uint32_t* chunk = model->vlist.get();
    const std::uint32_t head = chunk[0];
    if (static_cast<int>(head & 0xFF) != kQzVertexPosColour) return nullptr;
    const int size = static_cast<int>(head >> 16);
    const int vertices = static_cast<int>(chunk[1] >> 16);
    *count = vertices < (size - 1) / 4 ? vertices : (size - 1) / 4;
    return chunk + 2;
}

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
    for (const char* name : kStage23DebrisSymbols) Stage23TintModel(static_cast<qzChunkModel*>(StageSymbol(name)));
}

bool Stage23TintModel(qzChunkModel* model) {
    int count = 0;
    std::uint32_t* colours = FirstChunkColours(model, &count);
    if (!colours) return false;
    PristineColours* kept = nullptr;
    for (PristineColours& p : g_pristine)
        if (p.model == model && static_cast<int>(p.colours.size()) == count) kept = &p;
    if (!kept) {
        std::vector<std::uint32_t> fresh(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) fresh[static_cast<std::size_t>(i)] = colours[4 * i + 3];
        for (PristineColours& p : g_pristine)
            if (p.model == model) kept = &p;
        if (kept) kept->colours = std::move(fresh);
        else kept = &g_pristine.emplace_back(PristineColours{model, std::move(fresh)});
    }
    for (int i = 0; i < count; ++i)
        colours[4 * i + 3] = ColorModulate(kStage23DebrisTint, kept->colours[static_cast<std::size_t>(i)]);
    return true;
}

void Stage23TintForget() {
    g_pristine.clear();
    g_pristine.shrink_to_fit();
}

namespace {
// A reloaded library brings models of its own: their colours are taken
// afresh.
const bool g_tintForgetRegistered = (DataLibraryForgetRegister(Stage23TintForget), true);
} // namespace
