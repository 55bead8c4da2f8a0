// Character sound-bank tables. Every character shares one layout of effect
// and voice cues here, so the rows differ only in their bank folders.
#include "src/player/sound_bank.h"

#include "port/app_shell.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"

namespace {

constexpr SeBankEntry kCharacterSe[] = {
    {2, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0}, {2, 4, 0, 0, 0, 0},
    {2, 5, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0}, {2, 7, 0, 0, 0, 0}, {2, 8, 0, 0, 0, 0}, {2, 9, 0, 0, 0, 0},
};
constexpr SeBankEntry kCharacterVoice[] = {
    {3, 0, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0}, {3, 2, 0, 0, 0, 0}, {3, 3, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0},
    {3, 5, 0, 0, 0, 0}, {3, 6, 0, 0, 0, 0}, {3, 7, 0, 0, 0, 0}, {3, 8, 0, 0, 0, 0}, {3, 9, 0, 0, 0, 0},
};

SeBankTable MakeTable(const SeBankEntry* entries, int count) {
    SeBankTable t{};
    t.count = static_cast<std::uint8_t>(count);
    t.entries = entries;
    return t;
}

const SeBankTable kSeTable = MakeTable(kCharacterSe, 10);
const SeBankTable kVoiceTable = MakeTable(kCharacterVoice, 10);

// The character of the first player in slots 1 to 7 whose entity kind is 1
// or 3; -1 (no row has it) when there is none.
int OtherPlayerCharacter() {
    const int other = FindOtherPlayer(0);
    return other < 0 ? -1 : PlayerGetCharacter(other);
}

const CharacterVoiceRow* VoiceRow1P(int character) {
    for (const CharacterVoiceRow& row : CharacterVoiceRows1P)
        if (row.character == character) return &row;
    return &CharacterVoiceRows1P[0];
}

const CharacterVoiceRow* VoiceRow2P(int character, int other) {
    for (const CharacterVoiceRow& row : CharacterVoiceRows2P)
        if (row.character == character || row.character == other) return &row;
    return &CharacterVoiceRows2P[0];
}

int SeRowIndex1P(int character) {
    for (int i = 0; i < 10; ++i)
        if (CharacterSeRows1P[i].character == character) return i;
    return 0;
}

} // namespace

const CharacterSeRow CharacterSeRows1P[10] = {
    {0, "chr00.mlt", &kSeTable}, {1, "chr01.mlt", &kSeTable}, {2, "chr02.mlt", &kSeTable},
    {3, "chr03.mlt", &kSeTable}, {4, "chr04.mlt", &kSeTable}, {5, "chr05.mlt", &kSeTable},
    {6, "chr06.mlt", &kSeTable}, {7, "chr07.mlt", &kSeTable}, {0, "chr00_b.mlt", &kSeTable},
    {1, "chr01_b.mlt", &kSeTable},
};
const CharacterSeRow CharacterSeRows2P[10] = {
    {0, "chr00_b.mlt", &kSeTable}, {1, "chr01_b.mlt", &kSeTable}, {2, "chr02_b.mlt", &kSeTable},
    {3, "chr03_b.mlt", &kSeTable}, {4, "chr04_b.mlt", &kSeTable}, {5, "chr05_b.mlt", &kSeTable},
    {6, "chr06_b.mlt", &kSeTable}, {7, "chr07_b.mlt", &kSeTable}, {8, "chr08_b.mlt", &kSeTable},
    {9, "chr09_b.mlt", &kSeTable},
};
const CharacterVoiceRow CharacterVoiceRows1P[10] = {
    {1, 0, "chr00_j.mpb", "chr00_e.mpb", &kVoiceTable}, {1, 1, "chr01_j.mpb", "chr01_e.mpb", &kVoiceTable},
    {1, 2, "chr02_j.mpb", "chr02_e.mpb", &kVoiceTable}, {1, 3, "chr03_j.mpb", "chr03_e.mpb", &kVoiceTable},
    {1, 4, "chr04_j.mpb", "chr04_e.mpb", &kVoiceTable}, {1, 5, "chr05_j.mpb", "chr05_e.mpb", &kVoiceTable},
    {1, 6, "chr06_j.mpb", nullptr, &kVoiceTable},       {1, 7, "chr07_j.mpb", nullptr, &kVoiceTable},
    {1, 8, "chr08_j.mpb", "chr08_e.mpb", &kVoiceTable}, {1, 9, "chr09_j.mpb", "chr09_e.mpb", &kVoiceTable},
};
const CharacterVoiceRow CharacterVoiceRows2P[7] = {
    {2, 0, "chr00_bj.mpb", "chr00_be.mpb", &kVoiceTable}, {2, 1, "chr01_bj.mpb", "chr01_be.mpb", &kVoiceTable},
    {2, 2, "chr02_bj.mpb", "chr02_be.mpb", &kVoiceTable}, {2, 3, "chr03_bj.mpb", "chr03_be.mpb", &kVoiceTable},
    {2, 4, "chr04_bj.mpb", "chr04_be.mpb", &kVoiceTable}, {2, 5, "chr05_bj.mpb", "chr05_be.mpb", &kVoiceTable},
    {2, 6, "chr06_bj.mpb", "chr06_be.mpb", &kVoiceTable},
};

const SeBankTable* CharacterVoiceBankLoad(const CharacterVoiceRow* row) {
    const char* name = VoiceLanguage != 0 ? row->english : row->japanese;
    if (name) SeLoadMpbFolder(name);
    return row->table;
}

const CharacterVoiceRow* CharacterVoiceRowSelect(int character, bool battle) {
    return battle ? VoiceRow2P(character, OtherPlayerCharacter()) : VoiceRow1P(character);
}

const SeBankTable* CharacterVoiceBanksLoad(int character, int mode) {
    return CharacterVoiceBankLoad(CharacterVoiceRowSelect(character, mode == 2));
}

void CharacterSoundBanksLoad(int character, const SeBankTable** se, const SeBankTable** voice) {
    const CharacterSeRow* rows = TwoPlayerMode ? CharacterSeRows2P : CharacterSeRows1P;
    const CharacterSeRow* seRow = &CharacterSeRows1P[0];
    for (int i = 0; i < 10; ++i)
        if (rows[i].character == character) {
            seRow = &rows[i];
            break;
        }
    const CharacterVoiceRow* voiceRow = CharacterVoiceRowSelect(character, TwoPlayerMode != 0);
    if (seRow->bank) SeLoadMltFolder(seRow->bank);
    *se = seRow->table;
    *voice = CharacterVoiceBankLoad(voiceRow);
}

// The record is the sound work's eight table slots, word n slot n. Word 0 is
// named the common table beside the second common table of word 7, but slot 0
// is where the 0x8000 ids (menu and system sounds) are looked up: the built-in
// table that answers them goes there, and the common table stays in slot 1.
void CharacterSoundRecordFill(int character, CharacterSoundRecord* record) {
    record->words[0] = &SeSystemTable;
    record->words[7] = &SeBank7Table;
    const int index = SeRowIndex1P(character);
    record->words[3] = CharacterVoiceBankLoad(&CharacterVoiceRows1P[index]);
    if (CharacterSeRows1P[index].table) record->words[2] = CharacterSeRows1P[index].table;
    else record->words[3] = nullptr;
}
