// Writes the XML launch configuration files with the game's default values.
#include "tools/demodata/config_writer.h"

#include <filesystem>
#include <system_error>

namespace demodata {

namespace {

// Element names are only for people reading the file; the game goes by order.
const char* const kKeyElementNames[kKeyboardKeyElements] = {
    "Up", "Down", "Left", "Right", "Y", "A", "X", "B", "Spare", "L", "Spare", "Spare", "R", "Spare", "Spare", "Start",
};

// Key-list indexes: A..Z are 0..25, RETURN 67, LEFT 73, RIGHT 79, UP 83,
// DOWN 65, NUMPAD0..9 97..106, NUMPADENTER 107, DIVIDE 112, MULTIPLY 113.
constexpr int kDefaultKeys[2][kKeyboardKeyElements] = {
    // UP DOWN LEFT RIGHT  A   X   S   Z  -  Q  -   -   W  -   -  RETURN
    {83, 65, 73, 79, 0, 23, 18, 25, -1, 16, -1, -1, 22, -1, -1, 67},
    // NUMPAD8 5 4 6  3   0   2   1   -  DIVIDE - -  MULTIPLY - - NUMPADENTER
    {105, 102, 101, 103, 100, 97, 99, 98, -1, 112, -1, -1, 113, -1, -1, 107},
};

// The leading space separates the attribute from the element name or attribute before it, so
// callers add none. Nothing is escaped: `name` must already be a valid XML attribute name.
void Append(std::string& out, const char* name, int value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

} // namespace

KeyboardPlayerValues DefaultKeyboardPlayer(int player) {
    KeyboardPlayerValues values;
    // Player 1 gets the second row and any other number the first. Entry k here belongs to element
    // k of `kKeyElementNames`, so both tables must keep the same order.
    for (int k = 0; k < kKeyboardKeyElements; ++k) values.keyIndex[k] = kDefaultKeys[player == 1 ? 1 : 0][k];
    return values;
}

// Builds one self-closing element with every setting as an attribute; the default argument values
// come from `UserConfigValues`.
Bytes UserConfigFile(const UserConfigValues& v) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<UserConfig";
    Append(text, "FullScreen", v.FullScreen);
    Append(text, "Display", v.Display);
    Append(text, "Res", v.Res);
    Append(text, "Width", v.Width);
    Append(text, "Height", v.Height);
    Append(text, "RefreshRate", v.RefreshRate);
    Append(text, "Language", v.Language);
    Append(text, "Analytics", v.Analytics);
    text += " />\n";
    return ToBytes(text);
}

Bytes KeyboardConfigFile(const std::vector<KeyboardPlayerValues>& players) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Players>\n";
    for (std::size_t p = 0; p < players.size(); ++p) {
        // Elements are numbered from 1 while the vector counts from 0, so `players[0]` becomes
        // "Player1". The name is kept for the closing tag.
        const std::string name = "Player" + std::to_string(p + 1);
        text += "  <" + name;
        Append(text, "InputWay", players[p].InputWay);
        Append(text, "Vibrate", players[p].Vibrate);
        text += ">\n";
        // All the key elements are written, including unassigned ones with index -1. Leaving one
        // out would shift every later key, because the game reads them by order: "L" is tenth only
        // because "Spare" holds the ninth place.
        for (int k = 0; k < kKeyboardKeyElements; ++k) {
            text += std::string("    <") + kKeyElementNames[k];
            Append(text, "index", players[p].keyIndex[k]);
            text += " />\n";
        }
        text += "  </" + name + ">\n";
    }
    text += "</Players>\n";
    return ToBytes(text);
}

Bytes KeyboardConfigFile() { return KeyboardConfigFile({DefaultKeyboardPlayer(0), DefaultKeyboardPlayer(1)}); }

bool WriteConfigFolder(const std::string& folder) {
    // An existing file counts as success and is left untouched, so the player's own settings
    // survive. With the `error_code` overload a failed check does not throw; it returns false and
    // the write is tried.
    const auto writeMissing = [&](const char* name, const Bytes& bytes) {
        const std::string path = folder + "/" + name;
        std::error_code ec;
        return std::filesystem::exists(path, ec) || WriteFile(path, bytes);
    };
    // Both files' contents are built from defaults even when the file exists. If the first write
    // fails, the keyboard file is not attempted.
    return writeMissing("UserConfig.cfg", UserConfigFile()) && writeMissing("Keyboard.cfg", KeyboardConfigFile());
}

} // namespace demodata
