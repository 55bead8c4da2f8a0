// Provisional bodies of the front end, standing in until it is built.
#include "src/front_end.h"

#include "src/game_state.h"

// No character has been chosen in a front end yet.
PendingCharacter SelectedCharacter = {0, -2};

// The language pictures are not loaded yet, so there is nothing to draw.
void PressStartPictureDraw(int) {}

// --- The front end's flags and PC help screens as the stage flow uses them ---

std::uint8_t TwoPlayerKind;
// The front end's dispatcher is not built yet: it stays at the title.
std::int32_t FrontEndMode;
// The menu voice table is not built yet: no line has a voice.
void RowTableLookup(int) {}
// The story select is not built yet: a request only sends the game-mode
// machine to the story step it would run.
void StoryStepRequest(int) { NextGameMode = kModeStoryStep; }
void StoryStepRequestAttract() { NextGameMode = kModeStoryStep; }
void PressStartPictureLoad() {}
// The help screens are not built yet: each is done as soon as it opens.
void CreditsScreenCreate() {}
int CreditsScreenStep() { return 1; }
void CreditsScreenDraw() {}
void CreditsScreenFree() {}
void ControlsScreenLoad(int) {}
void ControlsScreenUpdate() {}
int ControlsScreenDone() { return 1; }
void ControlsScreenFree() {}
void HowToPlayScreenCreate() {}
void HowToPlayScreenUpdate() {}
int HowToPlayScreenDone() { return 1; }
void HowToPlayScreenFree() {}
void HelpScreensRelease() {}

// There are no achievements to queue yet.
void GameAchievementUnlock(int, int) {}
// The achievements view is not built yet.
void AchievementsScreenOpen() {}
