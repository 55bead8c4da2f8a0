// The sound code's view of the game, filled in by the game at start-up.
#include "port/sound/sound_links.h"

SoundGameLinks SoundLinks;

int SoundStageOver() { return SoundLinks.stageOver ? *SoundLinks.stageOver : 0; }
int SoundTwoPlayerMode() { return SoundLinks.twoPlayerMode ? *SoundLinks.twoPlayerMode : 0; }
int SoundStageNumber() { return SoundLinks.stageNumber ? *SoundLinks.stageNumber : 0; }
