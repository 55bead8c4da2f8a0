// The pause menu and the message boxes of stage play, the card message window,
// the stage intro panel and the two-player picture.
#pragma once
#include "src/core/game_state.h"
#include <cstdint>

struct EfMsgText;

// Frames left to show the two-player picture ("GAME2PTEX") at the start of a
// two-player run; the stage frame counts it down.
extern std::int32_t TwoPlayerPictureTimer;
// The two-player start picture's member of "GAME2PTEX": after the winner
// screen's six (the winners 0 and 1, the draw, the question and its two
// answers), so that a run never opens on a winner's words. It is square.
inline constexpr int kTwoPlayerStartPicture = 6;
// Draws the two-player picture with blending, fog off.
void TwoPlayerPictureDraw();
// Draws the card message panel.
void CardMessageDraw();

// Pause-menu state: 1 main menu, 2 help-and-options submenu; the cursor and
// the item count (6, 5 or 4); the two Yes/No boxes; the hint timer.
extern std::int32_t PauseMenuLevel;
extern std::int8_t PauseCursor;
extern std::int8_t PauseItemCount;
extern std::int32_t QuitBoxOpen;
extern std::int32_t RestartBoxOpen;
// The boxes' answer: 1 Yes, 0 No (a box opens on No).
extern std::int32_t BoxAnswer;
extern std::int16_t PauseHintTimer;
// PauseMenuHidden lives with the game-state words (src/core/game_state.h).
// The stage's menu switch: 1 when no menu of the stage's own is open (the
// pet world's menus and windows set it to 0 while they show, 1 when they
// close). The pause menu keeps it in the saved copy and clears it while it
// runs; resuming or restarting puts the saved value back.
extern std::int32_t StageMenuSwitch;
extern std::int32_t StageMenuSwitchSaved;
// The pause menu's pictures and panels, made on stage entry and released on
// stage exit.
void PauseMenuLoad();
void PauseMenuRelease();
// One frame of the paused stage: draw, navigate (cursor, box answer, hint
// hold, hide buttons) and draw the menu.
void PauseFrame();
// With a box open the box, else the menu picture and its labels; fog off.
void PauseMenuDraw();
// The menu picture for 4, 5 or 6 items.
void PausePictureDraw(int itemCount);
// The label panel of menu item `index` on screen row `row`: lit when the
// cursor is on it.
void PauseLabelDraw(const EfMsgText* panel, int index, int row);
// The Yes/No box with its text; answer 1 lights Yes, 0 lights No.
void ConfirmBoxDraw(const EfMsgText* text, int answer);
// A row of the Yes/No boxes' text table in a text language (any other
// language reads English): 0 the exit question, 1 the restart question, 2
// "Yes", 3 "No", 4 the front end's end-the-game question; null for others.
inline constexpr int kEndGameRow = 4;
const char* PauseBoxText(int language, int row);
// The paused stage's state (17): PauseFrame, then the decisions.
void PauseStateStep();
// The card message window's current text.
extern char CardMessageText[512];
// The card message window: each open sets the stage state it belongs to
// (22; 24; 25 or 26); the finish closes it back to play or to the pause.
void CardStatusMessageOpen();
void CardErrorMessageOpen();
void CardPauseMessageOpen();
void CardMessageFinish();
// The card message's panel, made again from each new text (none for an
// empty one), centred on the screen with its frame.
void CardMessagePanelSet(const char* text);
const EfMsgText* CardMessagePanel();
// Draws the stage's intro text.
void StageIntroPanelStep();
// The settings window of the pause menu (stage states 35 to 37): the step
// answers non-zero when the window is done.
void SettingsWindowOpen();
int SettingsWindowStep();
void SettingsWindowDraw();
void SettingsWindowClose();
// The options screen the window shows belongs to the front end, which fills
// these at start-up; with none the window is done at once.
struct SettingsWindowCalls {
    void (*open)();
    int (*step)(); // non-zero when the options are left
    void (*draw)();
    void (*close)();
};
extern SettingsWindowCalls SettingsWindowHooks;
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


// The front end's end-the-game box: its picture and texts made once (open)
// and released (close); drawn with the current choice (1 yes, 0 no) once per
// call while it is made.
void EndGameMessageBoxOpen();
void EndGameMessageBoxClose();
void EndGameConfirmDraw(int choice);
// 1 when EndGameConfirmDraw shows the box (it is made), 0 while it draws nothing.
int EndGameConfirmShown();
