// Writers of the launch configuration files: "UserConfig.cfg" (display mode,
// language, analytics) and "Keyboard.cfg" (per player input way, vibration
// and the keyboard key of each pad button), the XML files of the "Config" folder.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>
#include <vector>

namespace demodata {

// The program's own defaults.
struct UserConfigValues {
    int FullScreen = 0;
    int Display = 0;
    int Res = 0;
    int Width = 853;
    int Height = 480;
    int RefreshRate = 60;
    int Language = 0; // English, as without a file
    int Analytics = 1;
};

inline constexpr int kKeyboardKeyElements = 16;

struct KeyboardPlayerValues {
    int InputWay = 1;
    int Vibrate = 1;
    // Per key element, in file order, the index into the game's key list; the
    // elements are Up, Down, Left, Right, Y, A, X, B, a spare, L, two spares,
    // R, two spares and Start. -1 on the spares, which pick no key.
    int keyIndex[kKeyboardKeyElements] = {};
};

// The keys the game uses when "Keyboard.cfg" is missing; player 0 or 1.
KeyboardPlayerValues DefaultKeyboardPlayer(int player);

Bytes UserConfigFile(const UserConfigValues& values = {});
// One player element per entry.
Bytes KeyboardConfigFile(const std::vector<KeyboardPlayerValues>& players);
// Both players with their default keys.
Bytes KeyboardConfigFile();

// Writes the default "UserConfig.cfg" and "Keyboard.cfg" into `folder`
// (created when missing), leaving a file that is already there alone: it may
// hold a player's own settings. False on failure.
bool WriteConfigFolder(const std::string& folder);

} // namespace demodata
