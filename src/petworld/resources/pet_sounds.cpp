// The pet world's sounds.
#include "src/petworld/resources/pet_sounds.h"

#include <cstring>

#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/player/sound_bank.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"

// Chooses the pet world's sound files by player character and stage kind and passes them to the
// sound effect manager. AL_SetupPetSounds loads the common and character sounds, while
// AL_LoadStageSoundBank loads the bank of the current stage with one id table shared by all kinds.
const char* AL_CharacterSoundFolder(int characterId) {
    switch (characterId) {
    case 2:
    case 3:
        return "vobi_chara_kg.mlt";
    case 4:
    case 5:
        return "vobi_chara_bs.mlt";
    default:
        return "vobi_chara_vu.mlt";
    }
}

// Kinds without a case, such as 1, 9 or the -1 of no stage, get the n_garden bank.
const char* AL_StageSoundBank(int kind) {
    switch (kind) {
    case 2:
        return "bank12_h_garden.mpb";
    case 3:
        return "bank12_d_garden.mpb";
    case 4:
    case 7:
        return "bank12_race.mpb";
    case 5:
    case 8:
        return "bank12_r_ent.mpb";
    case 6:
        return "bank12_kinder.mpb";
    case 10:
    case 11:
        return "bank12_karate.mpb";
    default:
        return "bank12_n_garden.mpb";
    }
}

namespace {

// Every pet stage bank holds its effects in cue sheet slot 5, cue n for the
// stage's id n (the drummers' beat 3, karate's bell 4, ...).
constexpr SeBankEntry Cue(int n) { return {5, static_cast<std::int8_t>(n), 0, 0, 0, 0}; }
// The position in the array is the stage's sound id. If kPetStageSoundIds grows, add cues too,
// since omitted entries would be zero and point at slot 0 instead of 5.
constexpr SeBankEntry kStageIds[kPetStageSoundIds] = {Cue(0), Cue(1), Cue(2),  Cue(3),  Cue(4),  Cue(5),
                                                      Cue(6), Cue(7), Cue(8),  Cue(9),  Cue(10), Cue(11),
                                                      Cue(12), Cue(13), Cue(14), Cue(15)};

const SeBankTable kStageTable = [] {
    SeBankTable t{};
    t.count = kPetStageSoundIds;
    t.entries = kStageIds;
    return t;
}();

} // namespace

// The kind is ignored; the table is static, so the caller must not free it.
const SeBankTable* AL_StageSoundTable(int) { return &kStageTable; }

// Guards the two memcpy calls in AL_SetupPetSounds, which copy the size of words in both
// directions.
static_assert(sizeof(CharacterSoundRecord::words) == sizeof(SeStateRecord::tables));

void AL_SetupPetSounds() {
    SeStopAll();
    SeLoadMltFolder("vobi_sound_std.mlt");
    // Player 1's character's tables (and voice bank) into the sound work's slots.
    if (SeState) {
        // The current tables are copied in first, so any word the fill leaves alone returns
        // unchanged.
        CharacterSoundRecord record;
        std::memcpy(record.words, SeState->tables, sizeof record.words);
        CharacterSoundRecordFill(Player1Character, &record);
        std::memcpy(SeState->tables, record.words, sizeof record.words);
    }
    SeLoadMltFolder(AL_CharacterSoundFolder(Player1Character));
}

void AL_LoadStageSoundBank() {
    // The kind is read at the time of the call, so the stage kind must be set before this runs.
    SeLoadStageBank(AL_StageSoundBank(AL_GetStageKind()), AL_StageSoundTable(AL_GetStageKind()));
}
