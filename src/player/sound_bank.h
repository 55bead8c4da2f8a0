// The characters' sound banks: fixed tables of each character's effect bank
// and Japanese and English voice banks (one-player and two-player battle
// rows), loaded through the sound system, with the tables that map sound ids
// into them.
#pragma once
#include <cstdint>

struct SeBankTable;

struct CharacterSeRow {
    std::int8_t character;
    const char* bank; // an MLT folder name ending ".mlt"
    const SeBankTable* table;
};

struct CharacterVoiceRow {
    std::uint8_t kind; // 1 one-player, 2 two-player battle
    std::int8_t character;
    const char* japanese; // MPB folder names ending ".mpb", or null
    const char* english;
    const SeBankTable* table;
};

extern const CharacterSeRow CharacterSeRows1P[10];
extern const CharacterSeRow CharacterSeRows2P[10];
extern const CharacterVoiceRow CharacterVoiceRows1P[10];
extern const CharacterVoiceRow CharacterVoiceRows2P[7];

// The sound work's eight table slots as the fill sees them: the two defaults
// and the character's tables (words 0, 2, 3 and 7).
struct CharacterSoundRecord {
    const SeBankTable* words[8];
};

// The voice row for a character: one-player rows, or with battle the first
// battle row of that character or of the other player (FindOtherPlayer of
// slot 0); row 0 of the table when none matches.
const CharacterVoiceRow* CharacterVoiceRowSelect(int character, bool battle);
const SeBankTable* CharacterVoiceBankLoad(const CharacterVoiceRow* row);
const SeBankTable* CharacterVoiceBanksLoad(int character, int mode);
void CharacterSoundBanksLoad(int character, const SeBankTable** se, const SeBankTable** voice);
// Called by the pet world on entry for player 1's character.
void CharacterSoundRecordFill(int character, CharacterSoundRecord* record);
