// The key-code table: each key the game's keyboard code knows, by its set-1
// scan code, beside the SDL scancode of the same key. Both directions of the
// lookup are derived from this one list at compile time.
#include "platform/input/key_codes.h"

#include <SDL_scancode.h>

#include <array>
#include <cstdint>

namespace platform::input {

namespace {

// Translates between the game's key codes and SDL scancodes by plain array indexing. The pairs in
// kKeys are the only data; two lookup arrays, one for each direction, are filled from them during
// compilation, so a key is added or changed in that list alone and the two directions cannot drift
// apart. Zero means "no key" on both sides, which works because no pair uses key code 0 and
// SDL_SCANCODE_UNKNOWN is 0. The two functions at the end only check the range before they index.
struct KeyPair {
    // One byte, so any value fits the kKeyCodeCount entries of the forward table. It must not be
    // 0, which the reverse table uses for an empty place.
    std::uint8_t keyCode;
    SDL_Scancode scancode;
};

// Keys with no SDL counterpart of their own (the NEC keyboard's AT, COLON,
// UNDERLINE, AX and UNLABELED keys, the Brazilian keypad separator ABNT_C2
// that SDL folds into the keypad comma, WAKE) are left out: no SDL key
// reports them.
constexpr KeyPair kKeys[] = {
    {0x01, SDL_SCANCODE_ESCAPE},
    {0x02, SDL_SCANCODE_1},
    {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},
    {0x05, SDL_SCANCODE_4},
    {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},
    {0x08, SDL_SCANCODE_7},
    {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},
    {0x0B, SDL_SCANCODE_0},
    {0x0C, SDL_SCANCODE_MINUS},
    {0x0D, SDL_SCANCODE_EQUALS},
    {0x0E, SDL_SCANCODE_BACKSPACE},
    {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q},
    {0x11, SDL_SCANCODE_W},
    {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R},
    {0x14, SDL_SCANCODE_T},
    {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U},
    {0x17, SDL_SCANCODE_I},
    {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P},
    {0x1A, SDL_SCANCODE_LEFTBRACKET},
    {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN},
    {0x1D, SDL_SCANCODE_LCTRL},
    {0x1E, SDL_SCANCODE_A},
    {0x1F, SDL_SCANCODE_S},
    {0x20, SDL_SCANCODE_D},
    {0x21, SDL_SCANCODE_F},
    {0x22, SDL_SCANCODE_G},
    {0x23, SDL_SCANCODE_H},
    {0x24, SDL_SCANCODE_J},
    {0x25, SDL_SCANCODE_K},
    {0x26, SDL_SCANCODE_L},
    {0x27, SDL_SCANCODE_SEMICOLON},
    {0x28, SDL_SCANCODE_APOSTROPHE},
    {0x29, SDL_SCANCODE_GRAVE},
    {0x2A, SDL_SCANCODE_LSHIFT},
    {0x2B, SDL_SCANCODE_BACKSLASH},
    {0x2C, SDL_SCANCODE_Z},
    {0x2D, SDL_SCANCODE_X},
    {0x2E, SDL_SCANCODE_C},
    {0x2F, SDL_SCANCODE_V},
    {0x30, SDL_SCANCODE_B},
    {0x31, SDL_SCANCODE_N},
    {0x32, SDL_SCANCODE_M},
    {0x33, SDL_SCANCODE_COMMA},
    {0x34, SDL_SCANCODE_PERIOD},
    {0x35, SDL_SCANCODE_SLASH},
    {0x36, SDL_SCANCODE_RSHIFT},
    {0x37, SDL_SCANCODE_KP_MULTIPLY},
    {0x38, SDL_SCANCODE_LALT},
    {0x39, SDL_SCANCODE_SPACE},
    {0x3A, SDL_SCANCODE_CAPSLOCK},
    {0x3B, SDL_SCANCODE_F1},
    {0x3C, SDL_SCANCODE_F2},
    {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4},
    {0x3F, SDL_SCANCODE_F5},
    {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7},
    {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10},
    {0x45, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, SDL_SCANCODE_SCROLLLOCK},
    {0x47, SDL_SCANCODE_KP_7},
    {0x48, SDL_SCANCODE_KP_8},
    {0x49, SDL_SCANCODE_KP_9},
    {0x4A, SDL_SCANCODE_KP_MINUS},
    {0x4B, SDL_SCANCODE_KP_4},
    {0x4C, SDL_SCANCODE_KP_5},
    {0x4D, SDL_SCANCODE_KP_6},
    {0x4E, SDL_SCANCODE_KP_PLUS},
    {0x4F, SDL_SCANCODE_KP_1},
    {0x50, SDL_SCANCODE_KP_2},
    {0x51, SDL_SCANCODE_KP_3},
    {0x52, SDL_SCANCODE_KP_0},
    {0x53, SDL_SCANCODE_KP_PERIOD},
    {0x56, SDL_SCANCODE_NONUSBACKSLASH}, // OEM_102
    {0x57, SDL_SCANCODE_F11},
    {0x58, SDL_SCANCODE_F12},
    {0x64, SDL_SCANCODE_F13},
    {0x65, SDL_SCANCODE_F14},
    {0x66, SDL_SCANCODE_F15},
    {0x70, SDL_SCANCODE_INTERNATIONAL2}, // KANA
    {0x73, SDL_SCANCODE_INTERNATIONAL1}, // ABNT_C1
    {0x79, SDL_SCANCODE_INTERNATIONAL4}, // CONVERT
    {0x7B, SDL_SCANCODE_INTERNATIONAL5}, // NOCONVERT
    {0x7D, SDL_SCANCODE_INTERNATIONAL3}, // YEN
    {0x8D, SDL_SCANCODE_KP_EQUALS},
    {0x90, SDL_SCANCODE_AUDIOPREV}, // PREVTRACK, CIRCUMFLEX on NEC keyboards
    {0x94, SDL_SCANCODE_LANG5},     // KANJI
    {0x95, SDL_SCANCODE_STOP},
    {0x99, SDL_SCANCODE_AUDIONEXT},
    {0x9C, SDL_SCANCODE_KP_ENTER},
    {0x9D, SDL_SCANCODE_RCTRL},
    {0xA0, SDL_SCANCODE_MUTE},
    {0xA1, SDL_SCANCODE_CALCULATOR},
    {0xA2, SDL_SCANCODE_AUDIOPLAY},
    {0xA4, SDL_SCANCODE_AUDIOSTOP},
    {0xAE, SDL_SCANCODE_VOLUMEDOWN},
    {0xB0, SDL_SCANCODE_VOLUMEUP},
    {0xB2, SDL_SCANCODE_AC_HOME},
    {0xB3, SDL_SCANCODE_KP_COMMA},
    {0xB5, SDL_SCANCODE_KP_DIVIDE},
    {0xB7, SDL_SCANCODE_PRINTSCREEN}, // SYSRQ
    {0xB8, SDL_SCANCODE_RALT},
    {0xC5, SDL_SCANCODE_PAUSE},
    {0xC7, SDL_SCANCODE_HOME},
    {0xC8, SDL_SCANCODE_UP},
    {0xC9, SDL_SCANCODE_PAGEUP},
    {0xCB, SDL_SCANCODE_LEFT},
    {0xCD, SDL_SCANCODE_RIGHT},
    {0xCF, SDL_SCANCODE_END},
    {0xD0, SDL_SCANCODE_DOWN},
    {0xD1, SDL_SCANCODE_PAGEDOWN},
    {0xD2, SDL_SCANCODE_INSERT},
    {0xD3, SDL_SCANCODE_DELETE},
    {0xDB, SDL_SCANCODE_LGUI},
    {0xDC, SDL_SCANCODE_RGUI},
    {0xDD, SDL_SCANCODE_APPLICATION},
    {0xDE, SDL_SCANCODE_POWER},
    {0xDF, SDL_SCANCODE_SLEEP},
    {0xE5, SDL_SCANCODE_AC_SEARCH},
    {0xE6, SDL_SCANCODE_AC_BOOKMARKS},
    {0xE7, SDL_SCANCODE_AC_REFRESH},
    {0xE8, SDL_SCANCODE_AC_STOP},
    {0xE9, SDL_SCANCODE_AC_FORWARD},
    {0xEA, SDL_SCANCODE_AC_BACK},
    {0xEB, SDL_SCANCODE_COMPUTER},
    {0xEC, SDL_SCANCODE_MAIL},
    {0xED, SDL_SCANCODE_MEDIASELECT},
};

// Indexed by key code. The braces after the array set every entry to 0, so a code without a pair,
// such as 0x54, stays SDL_SCANCODE_UNKNOWN. If a key code were listed twice, the later pair would
// win.
constexpr auto kScancodeByKey = [] {
    std::array<SDL_Scancode, kKeyCodeCount> table{};
    for (const KeyPair& k : kKeys)
        table[k.keyCode] = k.scancode;
    return table;
}();

// The reverse table, indexed by scancode and as long as SDL's whole scancode range. Since it is
// worked out at compile time, a pair whose scancode lay outside that range would stop the build
// instead of writing past the array.
constexpr auto kKeyByScancode = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    for (const KeyPair& k : kKeys) {
        // The first pair for a scancode wins. Each scancode is listed once at present, so this
        // matters only if a second key code is given to the same SDL key: both codes would then
        // lead to that scancode, but the scancode would lead back to the code listed first. The
        // order of such pairs therefore counts.
        if (table[k.scancode] == 0) table[k.scancode] = k.keyCode;
    }
    return table;
}();

} // namespace

// For example, 0x1C gives SDL_SCANCODE_RETURN and 0x9C gives SDL_SCANCODE_KP_ENTER, so the two
// Enter keys stay distinct.
int ScancodeOfKeyCode(int keyCode) {
    // The parameter is a plain int, so negative values have to be turned away as well as large
    // ones before it is used as an index.
    if (keyCode < 0 || keyCode >= kKeyCodeCount) return SDL_SCANCODE_UNKNOWN;
    return kScancodeByKey[keyCode];
}

// Undoes ScancodeOfKeyCode for every listed key: SDL_SCANCODE_KP_ENTER gives 0x9C again. The event
// watch takes a result of 0 as false and ignores the key, so a key missing from the list never
// reaches the keyboard state.
int KeyCodeOfScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    // The entry is a byte, so the result is 0..255 and can index the 256-byte key state without
    // another check.
    return kKeyByScancode[scancode];
}

} // namespace platform::input
