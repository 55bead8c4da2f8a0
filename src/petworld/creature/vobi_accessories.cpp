// A creature's worn hat in its drawing walk: made hats by their worn model
// (the stewpan with its eye and jaw), egg-shell hats as the shell in its
// colour raised to the egghead's height, with the egghead's eye and jaw.
#include "src/petworld/creature/vobi_accessories.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/al_hat_catalog.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/resources/pet_texlist.h"

#include <algorithm>
#include <iterator>

namespace {

// The face and head parts a hat covers (node 28 stays).
constexpr int kCoveredByHat[] = {18, 19, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31};

const qzObject* Symbol(const char* name) {
    return name ? static_cast<const qzObject*>(DataLibGetSymbol(name)) : nullptr;
}

void DrawPlain(const char* name) {
    if (const qzObject* o = Symbol(name)) qzObjectDraw(o);
}

void DrawPet(const char* name) {
    if (const qzObject* o = Symbol(name)) AL_DrawObject(o);
}

void DrawShellHat(int colour) {
    const qzObject* head = Symbol("object_al_egghead_egghead");
    if (const qzObject* shell = AL_GetEggModels().upper; shell && qzMtxPush()) {
        if (head) qzMtxTranslateOrTop(nullptr, 0.0f, head->pos[1], 0.0f);
        AL_DrawObjectColored(shell, colour);
        qzMtxPop();
    }
    DrawPet("object_al_egghead_eye_egghead_eye");
    DrawPet("object_al_egghead_jaw_egghead_jaw");
}

} // namespace

VobiNodeDraw AL_VobiNodeDraw(int walk, int hat) {
    if (hat == 0) return VobiNodeDraw::Model;
    if (walk == kVobiHatNode) return VobiNodeDraw::Hat;
    if (std::find(std::begin(kCoveredByHat), std::end(kCoveredByHat), walk) != std::end(kCoveredByHat))
        return VobiNodeDraw::Hidden;
    return VobiNodeDraw::Model;
}

void AL_DrawWornHat(int kind) {
    const int shell = AL_HatShellColour(kind);
    const char* worn = AL_HatWornName(kind);
    if (shell < 0 && !worn) return;
    if (qzTexList* body = AL_FindTexList("AL_BODY")) qzTexListSetCurrent(body);
    if (shell >= 0) {
        DrawShellHat(shell);
    } else if (kind == 2 || kind == 6 || kind == 8) {
        DrawPet(worn);
    } else {
        DrawPlain(worn);
        if (kind == 9) {
            DrawPlain("object_al_mask_stewpan_eye_mask_stewpan_eye");
            DrawPlain("object_al_mask_stewpan_jaw_mask_stewpan_jaw");
        }
    }
}
