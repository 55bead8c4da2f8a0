// The game's sound effects as the stage flow sees them.
#pragma once

// Loads the sound-effect banks of the current characters (nothing in the pet
// world, above it and in the kart stages).
void SeLoadCharacterBanks();

// Sound effects, voices and music as the stage flow drives them.
void SePlay(int id);
void SeStopAll();
void SePauseAll();
void SeResumeAll();
void SoundPauseAll();
void SoundResumeAll();
// The channel used, or -1.
int VoicePlay(int priorityClass, int clip);
void VoiceResume();
void VoiceStopAll();
void BgmPlay();
// Music streams by slot: 0 the background music, 1 a PC screen's music.
void MusicOpen(const char* name, int slot);
void MusicPlay(int slot);
void MusicStop(int slot);
void MusicDestroy(int slot);
// The music task "ADX_TaskLoop": 1 when it exists.
int AdxTaskCreate();
void AdxTaskEnd();
