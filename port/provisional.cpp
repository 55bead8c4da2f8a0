// Least bodies for port-layer parts that are not built yet; each is replaced
// by its owner's real code.

// --- Sound effects (the stage switch loads the characters' banks) ---
#include "port/sound.h"

// No sound bank is loaded yet.
void SeLoadCharacterBanks() {}

// --- Sound effects, voices and music of stage play ---

// Nothing sounds yet.
void SePlay(int) {}
int SePlayAt(int, const float*, int, int, int) { return -1; }
void SeStopAll() {}
void SePauseAll() {}
void SeResumeAll() {}
void SoundPauseAll() {}
void SoundResumeAll() {}
int VoicePlay(int, int) { return -1; }
void VoiceResume() {}
void VoiceStopAll() {}
void BgmPlay() {}
void MusicOpen(const char*, int) {}
void MusicPlay(int) {}
void MusicStop(int) {}
void MusicDestroy(int) {}
int AdxTaskCreate() { return 0; }
void AdxTaskEnd() {}

// --- Sound system, engine sound manager, movies and usage metrics (the shell) ---
#include "port/movie.h"
#include "port/store.h"

// There is no audio kit yet: start-up and shutdown have nothing to bring up.
void SoundStartup() {}
void SoundShutdown() {}
void SoundApplyOutputMode() {}
void SoundReactivate() { SoundResumeAll(); }
void SeUpdate() {}

EngineSoundManager::~EngineSoundManager() = default;
int EngineSoundManager::Init(SDL_Window*) { return 1; }
void EngineSoundManager::Finish() {}
void EngineSoundManager::Update() {}
EngineSoundManager* EngineSoundManagerCreate() { return new EngineSoundManager; }

// No movie is ever played yet.
MoviePlayer::~MoviePlayer() = default;
void MoviePlayer::Stop() {}
MovieManager::~MovieManager() = default;
void MovieManager::Init(SDL_Window*) {}
void MovieManager::Finish() {}
bool MovieManager::DestroyPlayer(MoviePlayer*) { return false; }
MovieManager* MovieManagerCreate() { return new MovieManager; }

// The usage-metrics agent is not built yet: there is nothing to report.
void MetricsAgentStart(const char*, int, const char*) {}
void MetricsAgentStop() {}
