// The bonus video (front-end mode 22): an interview played by the movie layer
// onto a texture drawn full height on a wide window or letterboxed on a 4:3
// one, with subtitles in text languages 2 to 5, back to the main menu's help
// panel when it ends or the player cancels.
#pragma once
#include "src/frontend/help_screens.h"

#include <cstdint>

// One subtitle row: shown while first < elapsed frames <= last; a table ends
// with a row whose first frame is -1.
struct BonusVideoSubtitle {
    std::int32_t first;
    std::int32_t last;
    const char* text;
};
// The tables by text language (0 Japanese: empty).
extern const BonusVideoSubtitle* const BonusVideoSubtitles[6];

// The screen's work block (shown, ready while the fade moves, fade value).
extern HelpScreenWork BonusVideoWork;
// The start and current time (milliseconds of the frame timer) and the
// current subtitle row.
extern float BonusVideoStartMs;
extern float BonusVideoNowMs;
extern std::int32_t BonusVideoRow;

// The file of a text language: "interview_jp.sfd" for 0, else "interview.sfd".
const char* BonusVideoFile(int language);
// Frames since the start: (current - start) x 60 / 1000.
float BonusVideoElapsedFrames();
// Stops the music stream, makes the player and opens and starts the video at
// 1280 x 720; front-end step 0, shown, times now, row 0. A video that cannot
// be opened (or no player) ends at once: logged, and the step machine goes
// back to the help panel. 1 playing, 0 not.
int BonusVideoStart();
// Hides the screen, stops the player and ends the video.
void BonusVideoStop();
// The fade step, the subtitle row and the current time (once a frame).
void BonusVideoFadeStep();
// The video frame and the current subtitle.
void BonusVideoDisplay();
// The subtitle the display draws now: the current row's text in languages 2
// to 5 while first < elapsed frames <= last, else null.
const char* BonusVideoSubtitleShown();
// The step machine (front-end step 0 to 3) with the pads' new presses.
void BonusVideoStepMachine(std::uint32_t press);
