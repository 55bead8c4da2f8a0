// The launch configuration: display mode, language and analytics from
// "UserConfig.cfg", and per player pad-or-keyboard, vibration and the keyboard
// keys of the pad buttons from "Keyboard.cfg", both XML files in the "Config"
// folder beside the working directory. The program only reads them.
#pragma once
#include <cstdint>
#include <string>

// The display part of the launch configuration, in the order the shell and the
// render device read it.
struct LaunchDisplayRecord {
    std::int32_t FullScreen;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t RefreshRate;
    std::int32_t Language; // launch language, see LaunchLanguage
    std::int32_t Display;
    std::int32_t Res;
    std::int32_t Analytics;
    std::int32_t Reserved; // always 0; the render device's multisample word
};
static_assert(sizeof(LaunchDisplayRecord) == 36);

enum LaunchLanguage : int {
    LaunchLanguageEnglish = 0,
    LaunchLanguageGerman = 1,
    LaunchLanguageSpanish = 2,
    LaunchLanguageFrench = 3,
    LaunchLanguageItalian = 4,
    LaunchLanguageJapanese = 5,
};

// One key-table row: a pad-button code (player 1: 0..18, player 2: the same
// buttons at code + 19) and the engine key code of its keyboard key (-1: none).
struct KeyTableEntry {
    std::int32_t code;
    std::int32_t key;
};
static_assert(sizeof(KeyTableEntry) == 8);

inline constexpr int kKeyTableSize = 36;
inline constexpr int kKeyListSize = 114;
// Keyboard keys the engine knows; engine key codes run from 0 to this - 1.
inline constexpr int kEngineKeyCount = 144;
// Pad-button codes of player 2 are player 1's plus this.
inline constexpr int kPlayer2CodeOffset = 19;
inline constexpr int kNoKey = -1;
// The deepest element nesting a configuration file may have (the outermost
// element is depth 1); the files need 4. A deeper file is damaged and is read
// as unreadable, before its depth can exhaust the stack.
inline constexpr int kLaunchConfigMaxDepth = 32;

// The key table the game starts with, in code order 0 to 35.
extern const KeyTableEntry DefaultKeyTable[kKeyTableSize];
// The keys "Keyboard.cfg" chooses by "index", as engine key codes. One entry
// names engine key code 144, which is no key the engine has.
extern const std::int32_t KeyList[kKeyListSize];

class LaunchConfig {
public:
    // Starts from the program's defaults: the defaults of a missing
    // "UserConfig.cfg", the default key table, pads and vibration on.
    LaunchConfig();
    virtual ~LaunchConfig();

    LaunchDisplayRecord display;
    std::int32_t InputWay[2]; // per player: non-zero = pad, 0 = keyboard
    std::int32_t Vibrate[2];  // per player: non-zero = vibration on
    KeyTableEntry keyTable[kKeyTableSize];
    // The configuration folder with its closing separator; empty until found.
    std::string configFolder;
};

// The one record, made on first use.
LaunchConfig* LaunchConfig_GetInstance();

// Names the "Config" folder under the working folder (it is not created: the
// program only reads it) and keeps it in the record. Null when the working folder is unknown.
const char* LaunchConfigFolder(LaunchConfig& config);

// Reads "UserConfig.cfg" and, when that was read, "Keyboard.cfg". Values that
// are missing or not decimal numbers keep their defaults.
const LaunchDisplayRecord& LaunchConfigRead(LaunchConfig& config);

// Reads the players' input way, vibration and keys from the file at `path`
// (a game path). False when it cannot be read as XML or nests deeper than
// kLaunchConfigMaxDepth; the record is then unchanged.
bool KeyboardConfigRead(LaunchConfig& config, const char* path);

// Gives the first key-table row with pad-button `code` the key at `listIndex`
// of KeyList. False, with nothing changed, when there is no such row or the
// index names no engine key.
bool KeyTableAssign(LaunchConfig& config, int code, int listIndex);

// The launch language from "UserConfig.cfg", read afresh; English (0) when the
// file or its "Language" value is missing or unreadable. Values outside 0..5
// are returned as written: the callers treat them as English.
int LaunchLanguageRead();
