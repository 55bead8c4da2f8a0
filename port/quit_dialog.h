// The question asked when the player closes the window in windowed mode:
// quit, Yes or No, in the launch language, with No as the default answer.
#pragma once

struct SDL_Window;

// QuitDialogShow's answers.
enum : int {
    QuitDialogYes = 6,
    QuitDialogNo = 7,
    QuitDialogFailed = -1, // the box could not be shown; the shell quits
};

// The box's caption.
extern const char* const QuitDialogCaption;

// The question in a launch language (0 English .. 5 Japanese), UTF-8; other
// values get an English text.
const char* QuitPromptMessage(int launchLanguage);

// Asks with `message` and waits for Yes or No. A null owner means the window
// that has the focus.
int QuitDialogShow(SDL_Window* owner, const char* message);
