// Stage 17's model-binding table: the groups of model texture lists that
// the stage's texture-list load binds by name and its release clears.
#include "src/stg17_Mission/stg17.h"

#include "src/core/data_library.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_module/stage_services.h"

#include <utility>

namespace {

// The 40 groups after the common effects' own: one a model kind of the
// stage's own objects, in the order of their rows. The prop rows (21 street
// props, 3 poles, the pole's top part) each take their intact and broken
// looks, the cars one group a body with its crash body, and the other
// objects one group a kind. The stage's data holds each model's list as
// "texlist_" and the model's name.
constexpr const char* kGroupNames[kStage17OwnModelGroups][kStage17GroupListsMax] = {
    {"texlist_ms_robj0"},
    {"texlist_ms_robj1"},
    {"texlist_ms_robj2"},
    {"texlist_ms_robj3"},
    {"texlist_ms_robj4"},
    {"texlist_ms_robj5"},
    {"texlist_ms_robj6"},
    {"texlist_ms_robj7", "texlist_ms_robj7_broken"},
    {"texlist_ms_robj8", "texlist_ms_robj8_broken"},
    {"texlist_ms_robj9", "texlist_ms_robj9_broken"},
    {"texlist_ms_robj10"},
    {"texlist_ms_robj11"},
    {"texlist_ms_robj12"},
    {"texlist_ms_robj13"},
    {"texlist_ms_robj14"},
    {"texlist_ms_robj15"},
    {"texlist_ms_robj16"},
    {"texlist_ms_robj17"},
    {"texlist_ms_robj18"},
    {"texlist_ms_robj19"},
    {"texlist_ms_robj20"},
    {"texlist_ms_pole0"},
    {"texlist_ms_pole1"},
    {"texlist_ms_pole2"},
    {"texlist_ms_poletop", "texlist_ms_poletop_broken"},
    {"texlist_ms_car_taxi", "texlist_ms_car_taxi_crash"},
    {"texlist_ms_car_black", "texlist_ms_car_black_crash"},
    {"texlist_ms_car_blue", "texlist_ms_car_blue_crash"},
    {"texlist_ms_car_red", "texlist_ms_car_red_crash"},
    {"texlist_ms_car_sedan", "texlist_ms_car_sedan_crash"},
    {"texlist_ms_car_police", "texlist_ms_car_police_crash"},
    {"texlist_ms_car_dpt", "texlist_ms_car_dpt_crash"},
    {"texlist_ms_slane", "texlist_ms_slane_damaged"},
    {"texlist_ms_hammer_body"},
    {"texlist_ms_hammer3"},
    {"texlist_ms_buffer", "texlist_ms_sand"},
    {"texlist_ms_rlight", "texlist_ms_fun"},
    {"texlist_ms_sb_s", "texlist_ms_sb_l", "texlist_ms_panel"},
    {"texlist_ms_treest"},
    {"texlist_ms_paper"},
};

// Each group with room for its lists and the null that ends it.
qzTexList* g_lists[kStage17OwnModelGroups][kStage17GroupListsMax + 1];

// Every group empty: what the table holds before a load, after a release
// and once the data library goes, so that no address outlives its data.
void Forget() {
    for (auto& group : g_lists) group[0] = nullptr;
}

const bool g_forgetRegistered = (DataLibraryForgetRegister(Forget), true);

template <std::size_t... I>
constexpr auto Groups(std::index_sequence<I...>) {
    return std::array<qzTexList* const*, kStage17ModelGroups + 1>{EffCommonTexLists, g_lists[I]..., nullptr};
}

} // namespace

const std::array<qzTexList* const*, kStage17ModelGroups + 1> Stage17ModelGroups =
    Groups(std::make_index_sequence<kStage17OwnModelGroups>{});

namespace {

// The streets' objects draw with the lists this table binds.
const bool g_boundRegistered = (Stage17BoundGroupsRegister(Stage17ModelGroups.data()), true);

} // namespace

const char* Stage17ModelGroupName(int group, int list) {
    if (group < 1 || group > kStage17OwnModelGroups || list < 0 || list >= kStage17GroupListsMax) return nullptr;
    return kGroupNames[group - 1][list];
}

// A list the stage's data lacks is left out of its group; a group whose
// lists are all missing stays empty and binds nothing.
void Stage17ModelGroupsGather() {
    for (int g = 0; g < kStage17OwnModelGroups; ++g) {
        int n = 0;
        for (const char* name : kGroupNames[g])
            if (auto* list = static_cast<qzTexList*>(name ? StageSymbol(name) : nullptr)) g_lists[g][n++] = list;
        g_lists[g][n] = nullptr;
    }
}

void Stage17ModelGroupsForget() { Forget(); }
