// The hat catalogue: the made hats' names in the data library and the
// egg-shell hats' colour kinds.
#include "src/petworld/kit/al_hat_catalog.h"

#include "graphics/model/qz_object.h"
#include "src/core/data_library.h"

namespace {

// Maps a hat kind to its model names or, for an egg-shell hat, to a colour kind. Made hats index
// one table by kind - 1, and the range checks in front of it turn other kinds into null. A lying
// model is found by taking its name and asking the data library for that symbol.
struct HatNames {
    const char* lying;
    const char* worn;
};
constexpr HatNames kHatNames[kHatMadeLast] = {
    {"object_al_pumpkin_pumpkin", "object_al_pumpkinhead_pumpkinhead"},
    {"object_al_skullhead_skullhead", "object_al_skullhead_skullhead"},
    {"object_alo_mask_apple_mask_apple", "object_al_mask_apple_mask_apple"},
    {"object_alo_mask_bucket_mask_bucket", "object_al_mask_bucket_mask_bucket"},
    {"object_alo_mask_can_mask_can", "object_al_mask_can_mask_can"},
    {"object_alo_mask_cdbox_mask_cdbox", "object_al_mask_cdbox_mask_cdbox"},
    {"object_alo_mask_flowerpot_mask_flowerpot", "object_al_mask_flowerpot_mask_flowerpot"},
    {"object_alo_mask_paperbag_mask_paperbag", "object_al_mask_paperbag_mask_paperbag"},
    {"object_alo_mask_stewpan_mask_stewpan", "object_al_mask_stewpan_mask_stewpan"},
    {"object_alo_mask_stump_mask_stump", "object_al_mask_stump_mask_stump"},
    {"object_alo_mask_wmelon_mask_wmelon", "object_al_mask_wmelon_mask_wmelon"},
    {"object_al_mask_wool_a_mask_wool_a", "object_al_mask_wool_a_mask_wool_a"},
    {"object_al_mask_wool_b_mask_wool_b", "object_al_mask_wool_b_mask_wool_b"},
    {"object_al_mask_wool_c_mask_wool_c", "object_al_mask_wool_c_mask_wool_c"},
    {"object_alo_mask_teethingring_mask_teethingring", "object_al_mzsk_teethingring_mzsk_teethingring"},
};

} // namespace

int AL_HatShellColour(int kind) {
    // Kind 16 gives 0 and kind 84 gives 68, while 15 and 85 both give -1.
    return kind >= kHatShellFirst && kind <= kHatShellLast ? kind - kHatShellFirst : -1;
}

const char* AL_HatLyingName(int kind) {
    // The check keeps the index within rows 0 to 14.
    return kind >= 1 && kind <= kHatMadeLast ? kHatNames[kind - 1].lying : nullptr;
}

const char* AL_HatWornName(int kind) {
    return kind >= 1 && kind <= kHatMadeLast ? kHatNames[kind - 1].worn : nullptr;
}

// These are the bucket, can, flowerpot and stewpan rows of the table.
bool AL_HatLyingPlainDraw(int kind) { return kind == 4 || kind == 5 || kind == 7 || kind == 9; }

const qzObject* AL_HatLyingModel(int kind) {
    const char* name = AL_HatLyingName(kind);
    // Shell hats have no name, so they return null without a lookup.
    return name ? static_cast<const qzObject*>(DataLibGetSymbol(name)) : nullptr;
}
