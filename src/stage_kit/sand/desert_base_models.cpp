// The desert base's model services that its versus stage shares: the motion
// rows lent to the player motion table and given back, and the debris tint
// through the common in-place tint (which tints each model once).
#include "src/stage_kit/sand/desert_base_models.h"

#include <cstdio>
#include <iterator>

#include "graphics/model/qz_chunk_model.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/particlecore.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"

namespace {

// Fetches the desert base's motions, texture lists and debris models from the stage data by symbol
// name and passes them on. Registering fills Stage23Motions and installs it; releasing hands the
// same table to the remove service, so the rows must stay unchanged in between. The texture stubs
// are gathered into one static array, which each new gathering overwrites. Motions and lists that
// are not found are skipped, leaving no gaps.
const StageServices& Services() { return *StageServicesCurrent; }


// Each id also forms the symbol name, as in "stg23_motion_86", so a new id needs a matching symbol
// and a larger kStage23MotionRows.
constexpr std::int16_t kMotionIds[kStage23MotionRows] = {86, 189};
constexpr std::int16_t kMotionNodes = 33;

constexpr const char* kStubNames[] = {
    "texlist_hb_dai0_a",      "texlist_hb_dai0_b",      "texlist_hb_dai1_a",     "texlist_hb_dai1_b",
    "texlist_hb_kabe2",       "texlist_hb_hashira",     "texlist_hb_target",     "texlist_hb_kaiten",
    "texlist_hb_ugokidai",    "texlist_hb_kage1",       "texlist_hb_block0",     "texlist_hb_block1",
    "texlist_hb_block2",      "texlist_hb_wall",        "texlist_hb_wall_base",  "texlist_hb_wall_crack",
    "texlist_hb_wall_crack2", "texlist_hb_tsubo0",      "texlist_hb_tsubo1",     "texlist_hb_staff0",
    "texlist_hb_staff1",      "texlist_hb_koteidai0",   "texlist_hb_koteidai1",  "texlist_hb_koteidai2",
    "texlist_hb_koteidai3",   "texlist_hb_koteidai4",   "texlist_hb_mat",        "texlist_hb_pillar",
    "texlist_hb_corner",      "texlist_hb_hata",        "texlist_hb_hata_pole",  "texlist_hb_hata2_pole0",
    "texlist_hb_hata2_pole1", "texlist_hb_weed0",       "texlist_hb_weed1",      "texlist_hb_fence0",
    "texlist_hb_fence1",      "texlist_hb_oil",         "texlist_stg21_ryuusa",  "stg23_sandveil_texlist",
};
struct DebrisTable {
    const char* name;
    // Must not exceed the length of the named part array: the gathering loop reads this many parts
    // and looks for no end mark.
    int pieces;
};
constexpr DebrisTable kDebrisTables[] = {
    {"hb_dai_break", 7},    {"hb_hashira_break", 6}, {"hb_block_break1", 8}, {"hb_block_break2", 11},
    {"hb_wall_break0", 9},  {"hb_wall_break1", 9},   {"hb_tsubo_break0", 5}, {"hb_tsubo_break1", 5},
    {"hb_staff_break0", 3}, {"hb_staff_break1", 3},
};
constexpr int DebrisPieces() {
    int n = 0;
    for (const DebrisTable& table : kDebrisTables) n += table.pieces;
    return n;
}
// The most that can be gathered: 40 names plus 66 debris pieces make 106, and the array has one
// more place for the closing null.
constexpr int kStubRoom = static_cast<int>(std::size(kStubNames)) + DebrisPieces();
qzTexList* g_stubs[kStubRoom + 1];

// Debris pieces may share a texture list, so a pointer already gathered is dropped; null lists are
// skipped too.
void AddStub(int& n, qzTexList* list) {
    if (!list || n >= kStubRoom) return;
    for (int i = 0; i < n; ++i)
        if (g_stubs[i] == list) return;
    g_stubs[n++] = list;
}

} // namespace

// Starts with the end row (id -1) in front, so a release before any registration passes an empty
// table.
StageMotionRow Stage23Motions[kStage23MotionRows + 1] = {{-1, 0, nullptr}};
// Too few names here would leave null entries, which the tint loop would still look up.
const char* const kStage23DebrisSymbols[kStage23DebrisModels] = {
    "hb_dai_debris0", "hb_dai_debris1", "hb_dai_debris2", "hb_dai_debris3",
    "hb_dai_debris4", "hb_dai_debris5", "hb_dai_debris6",
};

void RegisterDiredoVezaModelIds() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg23_motion_%d", id);
        // n advances only for a motion that was found, so the rows stay packed: with 86 missing,
        // 189 takes row 0.
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage23Motions[n++] = {id, kMotionNodes, motion};
    }
    // Closes the table after the last row found; the extra element leaves room for it even when
    // both are present.
    Stage23Motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage23Motions));
}

void ReleaseDiredoVezaShared() {
    // The rows must still be in place here, for they tell the service what to take back. Emptying
    // the table afterwards makes a second release pass no rows.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage23Motions));
    Stage23Motions[0] = {-1, 0, nullptr};
}

qzTexList* const* DiredoVezaObjectStubs() {
    int n = 0;
    for (const char* name : kStubNames) AddStub(n, static_cast<qzTexList*>(StageSymbol(name)));
    for (const DebrisTable& table : kDebrisTables)
        if (const auto* parts = static_cast<const EfCrash3DPart*>(StageSymbol(table.name)))
            for (int i = 0; i < table.pieces; ++i) AddStub(n, parts[i].texList);
    // Ends the list at this call's count, hiding entries left from a longer earlier gathering.
    g_stubs[n] = nullptr;
    return g_stubs;
}

void TintDiredoVezaModels() {
    for (const char* name : kStage23DebrisSymbols)
        ChunkModelTintVertices(static_cast<qzChunkModel*>(StageSymbol(name)));
}
