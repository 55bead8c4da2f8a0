// The weapons yard's object texture list and sound table.
#include "src/stage_kit/harbour/stg12_tables.h"

#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"

// Holds a texture list that a stage's load fills at run time, and a constant sound table whose
// rows differ only in the cue number, 0 to 15.
qzTexList Stage12ObjTex;

namespace {

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSounds[kStage12SoundRows] = {
    E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9), E(10), E(11), E(12), E(13), E(14), E(15),
};

} // namespace

const SeBankTable Stage12SoundTable = {kStage12SoundRows, {0, 0, 0}, kSounds};
