// The front end as the stage flow sees it: the character choice it leaves for
// the next stage.
#pragma once
#include <cstdint>

// A character chosen in the front end for the next stage, consumed once: pending
// while `valid` is 1 and `value` is not -2.
struct PendingCharacter {
    std::int32_t valid;
    std::int32_t value;  // a character id; -2 none
};
extern PendingCharacter SelectedCharacter;

// The front end's press-start picture for text languages above 1; flag 1 draws
// it over demo play, 0 queues it for the title's menu pass.
void PressStartPictureDraw(int flag);

// The front end's current mode (0 the title); the menu background draws
// nothing in mode 0.
extern std::int32_t FrontEndMode;

// Plays entry n x 11 + the menu character of the menu voice table on voice
// channel 2; a negative entry plays nothing.
void RowTableLookup(int n);

// Story-step requests of the story select: the step of a kind, and the
// attract story step; the front end then leaves for the story step.
void StoryStepRequest(int kind);
void StoryStepRequestAttract();

// The two-player game kind chosen in the menu.
extern std::uint8_t TwoPlayerKind;
// The press-start picture of the languages above 1.
void PressStartPictureLoad();
// The PC help screens opened from the pause menu.
void CreditsScreenCreate();
int CreditsScreenStep();  // non-zero when done
void CreditsScreenDraw();
void CreditsScreenFree();
void ControlsScreenLoad(int language);
void ControlsScreenUpdate();
int ControlsScreenDone();
void ControlsScreenFree();
void HowToPlayScreenCreate();
void HowToPlayScreenUpdate();
int HowToPlayScreenDone();
void HowToPlayScreenFree();
void HelpScreensRelease();

// Queues achievement n (counted from 1) with a controller word, for the save
// record's owner only.
void GameAchievementUnlock(int n, int value);
// Opens the achievements view from the pause menu.
void AchievementsScreenOpen();
