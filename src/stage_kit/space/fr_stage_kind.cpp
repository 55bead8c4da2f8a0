// The per-stage differences of the space-run objects (stages 30 and 40).
#include "src/stage_kit/space/fr_stage_kind.h"

#include <cstdio>

#include "graphics/model/qz_object.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_kit/space/object_textures.h"

// Selects stage data and settings for objects that two stages share. The entity's mode byte picks
// the row, and the row's prefix builds the symbol names looked up in the data library.
const FrStageKind FrStageKinds[2] = {
    {"stg30", &Stage30ObjectTextures, 0x0002, 0x0003, false, 400.0f, 0x0001, 20.0f, 30.0f, false, false,
     "o_fr_stage", 119, 195},
    {"stg40", &Stage40ObjectTextures, 0x000A, 0x000B, true, 300.0f, 0x0009, 38.0f, 70.0f, true, true,
     "o_fc_stage", 132, 208},
};

// A null entity, or a mode other than kFrStage40, gets the stage 30 row.
const FrStageKind& FrKindOf(const EntityData* e) { return FrStageKinds[e && e->mode == kFrStage40 ? 1 : 0]; }

void FrKindSet(EntityData* e, int kind) {
    if (e) e->mode = static_cast<std::uint8_t>(kind);
}

// For a stage 40 object, "rock" becomes "stg40_rock"; names over 63 characters are cut.
const qzObject* FrData(const EntityData* e, const char* name) {
    char symbol[64];
    std::snprintf(symbol, sizeof symbol, "%s_%s", FrKindOf(e).prefix, name);
    return static_cast<const qzObject*>(DataLibGetSymbol(symbol));
}

// The fallback list is read at call time.
qzTexList* FrList(const EntityData* e, const char* name) {
    char symbol[64];
    std::snprintf(symbol, sizeof symbol, "texlist_%s_%s", FrKindOf(e).prefix, name);
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(symbol));
    return list ? list : *FrKindOf(e).objectList;
}
