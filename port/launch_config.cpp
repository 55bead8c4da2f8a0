// Reading of the launch configuration files "UserConfig.cfg" and "Keyboard.cfg"
// (XML through TinyXML-2, which stops a parse nested too deeply for its stack;
// our own walks over the elements are loops), the built-in key tables and the
// launch language.
#include "port/launch_config.h"

#include "engine/IO/File.h"
#include "platform/fs/host_path.h"
#include "port/input_way.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

// Engine key codes of the DirectInput keys, noted beside each entry.
const KeyTableEntry DefaultKeyTable[kKeyTableSize] = {
    {0, 27},        // Start: RETURN
    {1, 120},       // Up: UP
    {2, 125},       // Down: DOWN
    {3, 122},       // Left: LEFT
    {4, 123},       // Right: RIGHT
    {5, 44},        // A: X
    {6, 43},        // B: Z
    {7, 30},        // X: S
    {8, 29},        // Y: A
    {9, kNoKey},    // shoulder buttons: pad only
    {10, kNoKey},   //
    {11, 15},       // L: Q
    {12, 16},       // R: W
    {13, kNoKey},   // stick directions: pad only
    {14, kNoKey},   //
    {15, kNoKey},   //
    {16, kNoKey},   //
    {17, 30},       // S
    {18, 37},       // L
    {19, 105},      // player 2 Start: NUMPADENTER
    {20, 71},       // Up: NUMPAD8
    {21, 75},       // Down: NUMPAD5
    {22, 74},       // Left: NUMPAD4
    {23, 76},       // Right: NUMPAD6
    {24, 81},       // A: NUMPAD0
    {25, 78},       // B: NUMPAD1
    {26, 79},       // X: NUMPAD2
    {27, 80},       // Y: NUMPAD3
    {28, kNoKey},   //
    {29, kNoKey},   //
    {30, 115},      // L: DIVIDE
    {31, 54},       // R: MULTIPLY
    {32, kNoKey},   //
    {33, kNoKey},   //
    {34, kNoKey},   //
    {35, kNoKey},   //
};

const std::int32_t KeyList[kKeyListSize] = {
    // 0..25: A to Z
    29, 47, 45, 31, 17, 32, 33, 34, 22, 35, 36, 37, 49, 48, 23, 24, 15, 18, 30, 19, 21, 46, 16, 44, 20, 43,
    // 26..35: 0 to 9
    10, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    // 36..51: APOSTROPHE AT BACKSLASH CIRCUMFLEX COLON COMMA EQUALS GRAVE
    //         LBRACKET MINUS PERIOD RBRACKET SEMICOLON SLASH SPACE YEN
    39, 97, 42, 96, 98, 50, 12, 40, 25, 11, 51, 26, 38, 52, 56, 93,
    // 52..60: LMENU RMENU LCONTROL RCONTROL LSHIFT RSHIFT LWIN RWIN APPS
    55, 117, 28, 106, 41, 53, 129, 130, 131,
    // 61..72: BACK CAPITAL CONVERT DELETE DOWN END RETURN ESCAPE HOME INSERT KANA KANJI
    13, 57, 91, 128, 125, 124, 27, 0, 119, 127, 89, 100,
    // 73..83: LEFT NOCONVERT NUMLOCK NEXT PRIOR PAUSE RIGHT SCROLL SYSRQ TAB UP
    122, 92, 68, 126, 121, 118, 123, 69, 116, 14, 120,
    // 84: one past the engine's keys; choosing it leaves the button's key as it was
    kEngineKeyCount,
    // 85..96: F1 to F12
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 84, 85,
    // 97..106: NUMPAD0 to NUMPAD9
    81, 78, 79, 80, 74, 75, 76, 70, 71, 72,
    // 107..113: NUMPADENTER NUMPADEQUALS SUBTRACT DECIMAL ADD DIVIDE MULTIPLY
    105, 95, 73, 82, 77, 115, 54,
};

namespace {

// Without a readable "UserConfig.cfg" the language is English (launch
// language 0). Launch language 1 is German, and falling back to it would give
// every player without the file German texts: the fallback meant English, the
// number of English among the text languages, and English is what is kept.
constexpr LaunchDisplayRecord kDefaultDisplay = {
    /*FullScreen*/ 0, /*Width*/ 853, /*Height*/ 480, /*RefreshRate*/ 60, /*Language*/ LaunchLanguageEnglish,
    /*Display*/ 0,    /*Res*/ 0,     /*Analytics*/ 1, /*Reserved*/ 0,
};

constexpr int kPlayers = 2;
constexpr int kKeyElements = 16;
// The pad-button code each key element of a player sets (player 1), or -1
// for the elements that are read but set nothing.
constexpr int kKeyElementCodes[kKeyElements] = {1, 2, 3, 4, 8, 5, 7, 6, -1, 11, -1, -1, 12, -1, -1, 0};

// A configuration file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxConfigFileSize = 1 << 20;

// Diagnostics of the shell go to the debugger output: stderr here.
void DebugLine(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// The folder the configuration hangs off: the game's base folder when one is
// set, else the working directory. Empty when it cannot be found.
std::string WorkingDirectory() {
    std::string dir = platform::fs::BaseDirectory();
    if (!dir.empty()) return dir;
    std::error_code ec;
    dir = std::filesystem::current_path(ec).string();
    return ec ? std::string() : dir;
}

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// The element after `e` in document order (its first child, else the next
// sibling of it or of its nearest ancestor that has one), `depth` following
// it; null after the last.
const XMLElement* NextElement(const XMLElement* e, int& depth) {
    if (const XMLElement* child = e->FirstChildElement()) {
        ++depth;
        return child;
    }
    while (e) {
        if (const XMLElement* sibling = e->NextSiblingElement()) return sibling;
        const tinyxml2::XMLNode* parent = e->Parent();
        e = parent ? parent->ToElement() : nullptr;
        --depth;
    }
    return nullptr;
}

// The deepest element's depth; the outermost elements are at 1.
int DeepestElement(const XMLDocument& doc) {
    int deepest = 0;
    int depth = 1;
    for (const XMLElement* e = doc.FirstChildElement(); e; e = NextElement(e, depth)) deepest = std::max(deepest, depth);
    return deepest;
}

// The first element called `name`, in document order.
const XMLElement* FindElement(const XMLDocument& doc, const char* name) {
    int depth = 1;
    for (const XMLElement* e = doc.FirstChildElement(); e; e = NextElement(e, depth))
        if (std::string_view(e->Name()) == name) return e;
    return nullptr;
}

void NestedTooDeeply(const std::string& path) {
    DebugLine(path);
    DebugLine(": elements nested deeper than " + std::to_string(kLaunchConfigMaxDepth) +
              "; the file is damaged and not used\n");
}

bool LoadXml(const std::string& path, XMLDocument& doc) {
    Magic::IO::File file;
    if (!file.Open(path, Magic::IO::File::kRead)) return false;
    const std::size_t size = file.GetSize();
    if (size == Magic::IO::File::kInvalidSize || size > kMaxConfigFileSize) return false;
    std::string text(size, '\0');
    std::size_t got = 0;
    if (!file.Read(text.data(), size, &got) || got != size) return false;
    doc.Parse(text.c_str());
    // The parser's own bound is wider than ours; either way the file is refused.
    if (doc.ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED ||
        (!doc.Error() && DeepestElement(doc) > kLaunchConfigMaxDepth)) {
        NestedTooDeeply(path);
        return false;
    }
    return !doc.Error();
}

// A whole decimal number, blanks around it allowed, within 32 bits.
bool ParseDecimal(const char* text, std::int32_t& out) {
    std::string_view s(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
    out = value;
    return true;
}

// Stores the attribute in `field` when it is a number of at least `minimum`.
bool ReadInt(const XMLElement& element, const char* name, std::int32_t& field, std::int32_t minimum = INT_MIN) {
    const char* text = element.Attribute(name);
    std::int32_t value = 0;
    if (!text || !ParseDecimal(text, value) || value < minimum) return false;
    field = value;
    return true;
}

// A width or height below 1, or a negative display or refresh rate, would
// make no window or device: such a value keeps the default.
void ReadDisplay(const XMLElement& root, LaunchDisplayRecord& display) {
    ReadInt(root, "FullScreen", display.FullScreen);
    ReadInt(root, "Display", display.Display, 0);
    ReadInt(root, "Res", display.Res);
    ReadInt(root, "Width", display.Width, 1);
    ReadInt(root, "Height", display.Height, 1);
    ReadInt(root, "RefreshRate", display.RefreshRate, 0);
    ReadInt(root, "Language", display.Language);
    ReadInt(root, "Analytics", display.Analytics);
}

void ReadPlayer(LaunchConfig& config, const XMLElement& player, int p) {
    ReadInt(player, "InputWay", config.InputWay[p]);
    ReadInt(player, "Vibrate", config.Vibrate[p]);
    ::InputWay[p] = config.InputWay[p];

    // Key elements beyond the sixteenth, like player elements beyond the
    // second, have no button to set.
    int k = 0;
    for (const XMLElement* key = player.FirstChildElement(); key && k < kKeyElements;
         key = key->NextSiblingElement(), ++k) {
        std::int32_t index = 0;
        if (kKeyElementCodes[k] < 0 || !ReadInt(*key, "index", index)) continue;
        KeyTableAssign(config, kKeyElementCodes[k] + p * kPlayer2CodeOffset, index);
    }
}

} // namespace

LaunchConfig::LaunchConfig() : display(kDefaultDisplay), InputWay{1, 1}, Vibrate{1, 1} {
    for (int i = 0; i < kKeyTableSize; ++i) keyTable[i] = DefaultKeyTable[i];
}

LaunchConfig::~LaunchConfig() = default;

LaunchConfig* LaunchConfig_GetInstance() {
    static LaunchConfig instance;
    return &instance;
}

const char* LaunchConfigFolder(LaunchConfig& config) {
    const std::string dir = WorkingDirectory();
    if (dir.empty()) {
        DebugLine("Failure to get the path!!! \n");
        config.configFolder.clear();
        return nullptr;
    }
    DebugLine("The user dir is :");
    DebugLine(dir);
    DebugLine("\n");
    config.configFolder = dir + "/Config/";
    return config.configFolder.c_str();
}

const LaunchDisplayRecord& LaunchConfigRead(LaunchConfig& config) {
    config.display = kDefaultDisplay;
    const char* folder = LaunchConfigFolder(config);
    XMLDocument doc;
    if (!folder || !LoadXml(std::string(folder) + "UserConfig.cfg", doc)) {
        // No launcher writes the file here, so its absence is the usual case:
        // one plain line says what the program does about it, not a failure.
        DebugLine("No readable Config/UserConfig.cfg: using the defaults (English text, the default keys)\n");
        return config.display;
    }
    DebugLine("Succeed to load the user config file! \n");
    // Only the first element counts, whatever its name.
    if (const XMLElement* root = doc.FirstChildElement()) ReadDisplay(*root, config.display);
    config.display.Reserved = 0;
    KeyboardConfigRead(config, (std::string(folder) + "Keyboard.cfg").c_str());
    return config.display;
}

bool KeyboardConfigRead(LaunchConfig& config, const char* path) {
    XMLDocument doc;
    if (!path || !LoadXml(path, doc)) {
        DebugLine("Failure to load the key config file! \n");
        return false;
    }
    DebugLine("Succeed to load the key config file! \n");
    for (int i = 0; i < kKeyTableSize; ++i) config.keyTable[i] = DefaultKeyTable[i];

    const XMLElement* players = FindElement(doc, "Players");
    if (!players) return true;
    int p = 0;
    for (const XMLElement* player = players->FirstChildElement(); player && p < kPlayers;
         player = player->NextSiblingElement(), ++p) {
        ReadPlayer(config, *player, p);
    }
    return true;
}

bool KeyTableAssign(LaunchConfig& config, int code, int listIndex) {
    if (listIndex < 0 || listIndex >= kKeyListSize) return false;
    const std::int32_t key = KeyList[listIndex];
    if (key < 0 || key >= kEngineKeyCount) return false;
    for (KeyTableEntry& entry : config.keyTable) {
        if (entry.code == code) {
            entry.key = key;
            return true;
        }
    }
    return false;
}

int LaunchLanguageRead() {
    const std::string dir = WorkingDirectory();
    XMLDocument doc;
    // The start-up read has already said when the file is missing; English as
    // there (see kDefaultDisplay).
    if (dir.empty() || !LoadXml(dir + "/Config/UserConfig.cfg", doc)) return LaunchLanguageEnglish;
    std::int32_t language = LaunchLanguageEnglish;
    if (const XMLElement* root = doc.FirstChildElement()) ReadInt(*root, "Language", language);
    return language;
}
