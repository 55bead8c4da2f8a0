// A creature's accessories in its drawing walk: made hats by their worn model
// (the stewpan with its eye and jaw), egg-shell hats as the shell in its
// colour raised to the egghead's height, with the egghead's eye and jaw; the
// ghost costume of the creature's type from the data library's list; the
// jewel part; the part motions' props held at nodes; the items in the hands.
#include "src/petworld/creature/vobi_accessories.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "src/core/data_library.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/al_hat_catalog.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/resources/pet_texlist.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The face and head parts a hat covers (node 28 stays).
constexpr int kCoveredByHat[] = {18, 19, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31};
// The body parts the costume covers.
constexpr int kCoveredByCostume[] = {6, 8, 13, 37, 39};

template <std::size_t N> bool Among(const int (&nodes)[N], int walk) {
    return std::find(std::begin(nodes), std::end(nodes), walk) != std::end(nodes);
}

// The costume of a creature type: its row of "ObakeBodyObjectList", one
// object a type below 20; a shorter list in the data is read only so far.
const qzObject* CostumeOfType(int type) {
    const auto* list = static_cast<const Ptr32<qzObject>*>(DataLibGetSymbol("ObakeBodyObjectList"));
    if (!list || type < 0 || type >= kVobiCostumeTypeEnd) return nullptr;
    if (static_cast<std::size_t>(type) >= DataLibRoom(list) / sizeof(Ptr32<qzObject>)) return nullptr;
    return list[type].get();
}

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

VobiNodeDraw AL_VobiNodeDraw(int walk, int hat, bool costume) {
    if (hat != 0 && walk == kVobiHatNode) return VobiNodeDraw::Hat;
    if (hat != 0 && Among(kCoveredByHat, walk)) return VobiNodeDraw::Hidden;
    if (costume && Among(kCoveredByCostume, walk)) return VobiNodeDraw::Hidden;
    return VobiNodeDraw::Model;
}

VobiNodeLook AL_VobiNodeLook(int walk, const VobiFace& face) {
    VobiNodeLook look{"AL_BODY", true, true, {}};
    qzMtxTranslationMake(&look.move, 0.0f, 0.0f, 0.0f);
    if (walk == kShapeEyeNodes[0] || walk == kShapeEyeNodes[1]) {
        // The eye offset (the face's two offset floats): x mirrored on the
        // second eye.
        look.texList = "AL_EYE";
        look.recordColours = false;
        const float x = walk == kShapeEyeNodes[0] ? face.blend[0] : -face.blend[0];
        qzMtxTranslationMake(&look.move, x, face.blend[1], 0.0f);
    } else if (walk == kShapeMouthNode) {
        look.texList = "AL_MOUTH";
        look.recordColours = false;
    } else if (walk == kVobiLidNodes[0] || walk == kVobiLidNodes[1]) {
        // A lid hangs over its eye by the eyelid and blink angles together
        // (0x8000 shut, 0 wide open and then not drawn), rolled by the eye
        // angle, the other way on the second eye.
        const std::int32_t lid = face.eyelidAngle + face.blinkAngle;
        look.shown = lid != 0;
        qzMtxRotZ(&look.move, walk == kVobiLidNodes[0] ? face.eyeAngle : -face.eyeAngle);
        qzMtxRotX(&look.move, lid - 0x4000);
    } else if (walk == kVobiPaletteOnlyNodes[0] || walk == kVobiPaletteOnlyNodes[1]) {
        look.recordColours = false;
    }
    return look;
}

const qzObject* AL_VobiPartModel(int partTexture) {
    if (partTexture <= 0) return nullptr;
    const auto* list = static_cast<const Ptr32<qzObject>*>(DataLibGetSymbol("AL_PartObjectList"));
    if (!list || static_cast<std::size_t>(partTexture) >= DataLibRoom(list) / sizeof(Ptr32<qzObject>))
        return nullptr;
    return list[partTexture].get();
}

void AL_DrawVobiNodeModel(const qzChunkModel* model, const VobiNodeLook& look, const VobiRecord* record) {
    if (!model || !look.shown || !qzMtxPush()) return;
    if (qzTexList* list = AL_FindTexList(look.texList)) qzTexListSetCurrent(list);
    qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &look.move);
    // The colour fields as the costume reads them: the second colour is the
    // jewel and its flag the shine, the colour's flag the monotone.
    if (look.recordColours && record)
        AL_SetColorByRecord(record->bytes[vobi::kSecondColour], record->bytes[vobi::kColour],
                            record->bytes[vobi::kSecondColourFlag], record->bytes[vobi::kColourFlag], model);
    else
        AL_ClearColorMode();
    AL_DrawModel(model);
    AL_ClearColorMode();
    qzMtxPop();
}

void AL_DrawVobiPartModel(const qzObject* part) {
    if (!part) return;
    if (qzTexList* list = AL_FindTexList("AL_MINI_PARTS_TEX")) qzTexListSetCurrent(list);
    AL_DrawObject(part);
}

bool AL_VobiWearsCostume(const VobiRecord* record) {
    return record && record->bytes[vobi::kCostume] != 0 && record->bytes[vobi::kType] < kVobiCostumeTypeEnd;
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

void AL_DrawVobiCostume(const VobiRecord* record, const qzChunkModel* own) {
    if (!record) return;
    const qzObject* costume = CostumeOfType(record->bytes[vobi::kType]);
    if (!costume) return;
    // The record's four colour bytes (216 to 219) are the colour, its flag,
    // the second colour and its flag; the colour entry takes them as jewel
    // (0..15, the second colour's range), colour (0..13), shiny and
    // monotone, so the second colour is the jewel and its flag the shine,
    // the colour's flag the monotone.
    AL_SetColorByRecord(record->bytes[vobi::kSecondColour], record->bytes[vobi::kColour],
                        record->bytes[vobi::kSecondColourFlag], record->bytes[vobi::kColourFlag], own);
    // The body's palette banks are already the current ones (the creature's
    // drawing set them before the walk), so the costume takes them as well.
    AL_DrawObject(costume);
    AL_ClearColorMode();
}

void AL_DrawVobiJewel(int jewel) {
    const qzObject* part = AL_JewelModel(jewel);
    if (!part) return;
    if (qzTexList* list = AL_FindTexList("AL_jewel")) qzTexListSetCurrent(list);
    AL_DrawObject(part);
}

void AL_HeldModelMatrix(const AlHeldModel& held, qzMatrix* out) {
    if (held.hasOffset)
        qzMtxTranslationMake(out, held.offset.x, held.offset.y, held.offset.z);
    else
        qzMtxTranslationMake(out, 0.0f, 0.0f, 0.0f);
    qzMtxRotZYX(out, held.angle[2], held.angle[1], held.angle[0]);
    qzMtxScaleV(out, held.scale, held.scale, held.scale);
}

void AL_DrawHeldModel(const AlHeldModel& held) {
    if (!held.tree || !qzMtxPush()) return;
    if (held.texList) qzTexListSetCurrent(held.texList);
    qzMatrix local;
    AL_HeldModelMatrix(held, &local);
    qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &local);
    // Under the pet drawing's colour mode 4 (environment mapped), off again after.
    AL_ResetDrawState();
    AL_DrawColorMode = AL_ColorMode{true, kColorEnvMap, 0, false, 0, {0, 0}};
    AL_DrawObjectTree(held.tree);
    AL_ClearColorMode();
    qzMtxPop();
}

const qzObject* AL_PartPropModel(int motion) {
    if (motion <= 0 || motion > 99) return nullptr;
    char name[24];
    std::snprintf(name, sizeof name, "object_al_prop_%02d", motion);
    return Symbol(name);
}

bool AL_PartPropHeld(const AlShapeNode& node, AlHeldModel* out) {
    // A prop shows while its part motion plays and while it fades out.
    if (!node.partMotion || (!node.partMotionActive && node.partWeight <= 0.0f)) return false;
    const qzObject* prop = AL_PartPropModel(node.partMotion);
    if (!prop) return false;
    AlHeldModel held{};
    held.tree = prop;
    held.texList = AL_FindTexList("AL_OBJECT");
    held.scale = node.partWeight;
    if (node.partMode == 1) {
        held.hasOffset = 1;
        held.offset = {node.partPlace[0], node.partPlace[1], node.partPlace[2]};
        for (int i = 0; i < 3; ++i) held.angle[i] = static_cast<std::int32_t>(node.partPlace[3 + i]);
    }
    *out = held;
    return true;
}

void AL_HoldItem(Task* task, const VobiAttached* item, int slot) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || (slot != kVobiHandNodes[0] && slot != kVobiHandNodes[1])) return;
    w->attached[slot == kVobiHandNodes[0] ? 0 : 1] = item ? *item : VobiAttached{};
}

void AL_DrawVobiAttached(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    for (int i = 0; i < 2; ++i) {
        const VobiAttached& a = w->attached[i];
        if (!a.tree) continue;
        if (a.texList) qzTexListSetCurrent(a.texList);
        if (!qzMtxPush()) return;
        const qzVector& at = w->shape.hand[i];
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        qzMtxRotYOrTop(nullptr, w->head.rot.y);
        qzMtxScale(a.scale, a.scale, a.scale);
        AL_DrawObject(a.tree);
        qzMtxPop();
    }
}
