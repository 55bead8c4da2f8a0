// The pet world's sounds: its common folder and one of three character sets
// loaded on entry, and each pet stage's own bank.
#pragma once

// The character sound set of player 1's character id.
const char* AL_CharacterSoundFolder(int characterId);
// The bank of a pet stage kind.
const char* AL_StageSoundBank(int kind);
// The sound-id table the stage's bank is loaded with: the stage's own ids
// (0x0000 to 0x0FFF) of every pet stage kind.
struct SeBankTable;
inline constexpr int kPetStageSoundIds = 16;
const SeBankTable* AL_StageSoundTable(int kind);

// On entry (module constructor): effects stopped, the common folder and the
// character set loaded, no stage bank yet.
void AL_SetupPetSounds();
// The bank of the current pet stage with its sound-id table (stage switch).
void AL_LoadStageSoundBank();
