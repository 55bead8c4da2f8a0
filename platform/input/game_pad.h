// Game pads the way the game expects them: four user slots, each holding one
// of SDL's game controllers (a joystick that SDL's controller database knows),
// read as a 16-byte state of a button word, two trigger bytes and four stick
// words, with a low- and a high-frequency motor. A controller takes the
// lowest free slot when it appears and frees it when it is unplugged, so a
// pad plugged back in finds its slot again.
#pragma once
#include <cstdint>

namespace platform::input {

inline constexpr int kPadSlots = 4;

// Bits of PadState::buttons.
enum PadButtonBits : std::uint16_t {
    kPadUp = 0x0001,
    kPadDown = 0x0002,
    kPadLeft = 0x0004,
    kPadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

struct PadState {
    std::uint32_t packet; // changes whenever the rest changes
    std::uint16_t buttons;
    std::uint8_t leftTrigger; // 0..255
    std::uint8_t rightTrigger;
    std::int16_t leftX; // -32768..32767, y positive up
    std::int16_t leftY;
    std::int16_t rightX;
    std::int16_t rightY;
};
static_assert(sizeof(PadState) == 16);

// What a pad has: for each button, trigger and stick a non-zero value when
// present, and the strength each motor can reach (0 when it has none).
struct PadCapabilities {
    std::uint8_t type;    // 1: a game controller
    std::uint8_t subType; // 1: a game pad
    std::uint16_t flags;  // 0
    PadState parts;
    std::uint16_t leftMotor;
    std::uint16_t rightMotor;
};

// False when no controller holds the slot.
bool PadGetCapabilities(int slot, PadCapabilities* caps);
bool PadGetState(int slot, PadState* state);
// Sets the motors (0..65535; left is the low-frequency one) until they are
// set again. False when the slot is empty or the controller cannot rumble.
bool PadSetVibration(int slot, std::uint16_t left, std::uint16_t right);

} // namespace platform::input
