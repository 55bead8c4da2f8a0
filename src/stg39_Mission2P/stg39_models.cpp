// Stage 39's model-binding table: the groups of model texture lists that
// the stage's texture-list load binds by name and its release clears.
#include "src/stg39_Mission2P/stg39.h"

#include "src/core/data_library.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_module/stage_services.h"

#include <utility>

namespace {

// The 24 groups after the common effects' own hold the streets' models this
// stage places, in the order of its list rows, as the streets' own table
// does: the press platform, the wall slab, the seven cars (a body with its
// crash body each), the lanes (both rows draw the same two looks), the
// barrel with its sand pile, then the street props by their display kind
// (glowing, plain, three lamps, broken-aware with their broken looks,
// stretched), the paper sheets the breaking props scatter, the fan, the
// panel, the small and the large sign, the poles and the pole's top part
// with its broken look, and the lamp. The beacons draw with the object list
// and have no group. The stage's data holds each model's list as "texlist_"
// and the model's name, the streets' own.
constexpr const char* kGroupNames[kStage39OwnModelGroups][kStage39GroupListsMax] = {
    {"texlist_ms_hammer_body"},
    {"texlist_ms_hammer3"},
    {"texlist_ms_car_taxi", "texlist_ms_car_taxi_crash"},
    {"texlist_ms_car_black", "texlist_ms_car_black_crash"},
    {"texlist_ms_car_blue", "texlist_ms_car_blue_crash"},
    {"texlist_ms_car_red", "texlist_ms_car_red_crash"},
    {"texlist_ms_car_sedan", "texlist_ms_car_sedan_crash"},
    {"texlist_ms_car_police", "texlist_ms_car_police_crash"},
    {"texlist_ms_car_dpt", "texlist_ms_car_dpt_crash"},
    {"texlist_ms_slane", "texlist_ms_slane_damaged"},
    {"texlist_ms_buffer", "texlist_ms_sand"},
    {"texlist_ms_robj0", "texlist_ms_robj1", "texlist_ms_robj2", "texlist_ms_robj3", "texlist_ms_robj5",
     "texlist_ms_robj6", "texlist_ms_robj15", "texlist_ms_robj16", "texlist_ms_robj17"},
    {"texlist_ms_robj4", "texlist_ms_robj10", "texlist_ms_robj18", "texlist_ms_robj20"},
    {"texlist_ms_robj7", "texlist_ms_robj7_broken", "texlist_ms_robj8", "texlist_ms_robj8_broken",
     "texlist_ms_robj14"},
    {"texlist_ms_robj9", "texlist_ms_robj9_broken", "texlist_ms_robj11", "texlist_ms_robj12", "texlist_ms_robj13"},
    {"texlist_ms_robj19"},
    {"texlist_ms_paper"},
    {"texlist_ms_fun"},
    {"texlist_ms_panel"},
    {"texlist_ms_sb_s"},
    {"texlist_ms_sb_l"},
    {"texlist_ms_pole0", "texlist_ms_pole1", "texlist_ms_pole2"},
    {"texlist_ms_poletop", "texlist_ms_poletop_broken"},
    {"texlist_ms_rlight"},
};

// Each group with room for its lists and the null that ends it.
qzTexList* g_lists[kStage39OwnModelGroups][kStage39GroupListsMax + 1];

// Every group empty: what the table holds before a load, after a release
// and once the data library goes, so that no address outlives its data.
void Forget() {
    for (auto& group : g_lists) group[0] = nullptr;
}

const bool g_forgetRegistered = (DataLibraryForgetRegister(Forget), true);

template <std::size_t... I>
constexpr auto Groups(std::index_sequence<I...>) {
    return std::array<qzTexList* const*, kStage39ModelGroups + 1>{EffCommonTexLists, g_lists[I]..., nullptr};
}

} // namespace

const std::array<qzTexList* const*, kStage39ModelGroups + 1> Stage39ModelGroups =
    Groups(std::make_index_sequence<kStage39OwnModelGroups>{});

namespace {

// The streets' objects placed here draw with the lists this table binds.
const bool g_boundRegistered = (Stage17BoundGroupsRegister(Stage39ModelGroups.data()), true);

} // namespace

const char* Stage39ModelGroupName(int group, int list) {
    if (group < 1 || group > kStage39OwnModelGroups || list < 0 || list >= kStage39GroupListsMax) return nullptr;
    return kGroupNames[group - 1][list];
}

void Stage39ModelGroupsGather() {
    for (int g = 0; g < kStage39OwnModelGroups; ++g) {
        int n = 0;
        for (const char* name : kGroupNames[g])
            if (auto* list = static_cast<qzTexList*>(name ? StageSymbol(name) : nullptr)) g_lists[g][n++] = list;
        g_lists[g][n] = nullptr;
    }
}

void Stage39ModelGroupsForget() { Forget(); }
