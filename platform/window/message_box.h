// Message boxes: a modal box with a caption, a text and a row of buttons that
// returns the button chosen, shown through SDL. Tests and headless runs swap
// the box for a handler of their own.
#pragma once

struct SDL_Window;

namespace platform::window {

enum class MessageBoxKind { Plain, Information, Warning, Error };

struct MessageBoxButton {
    int id;           // what ShowMessageBox returns when this button is chosen
    const char* text; // UTF-8
};

struct MessageBoxRequest {
    SDL_Window* owner = nullptr; // null: a box of its own
    const char* title = "";      // UTF-8
    const char* message = "";    // UTF-8; "\n" breaks lines
    MessageBoxKind kind = MessageBoxKind::Plain;
    const MessageBoxButton* buttons = nullptr; // shown left to right
    int buttonCount = 0;
    // The button Return chooses; also the answer when the box is closed
    // without a choice or there is no display to show it on.
    int defaultButton = 0;
};

// ShowMessageBox's answer when the box could not be shown on a display that exists.
inline constexpr int kMessageBoxFailed = -1;

// Shows the box and waits for a choice (or asks the installed handler).
int ShowMessageBox(const MessageBoxRequest& request);

// Replaces how boxes are shown; null restores the SDL box. Returns the handler
// that was installed before (null for the SDL box).
using MessageBoxHandler = int (*)(const MessageBoxRequest& request);
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The window a dialog should belong to: `owner`, or the window with the
// keyboard focus when it is null; none when that window is full screen, where
// an owned box would sit behind it.
SDL_Window* ResolveDialogOwner(SDL_Window* owner);

} // namespace platform::window
