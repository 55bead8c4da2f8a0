// The console's pad ports as the game reads them: four raw port states filled
// once a frame from the controllers (pads first, the keyboard for the first
// two ports when no pad serves them), converted into the console's pad records
// with the console's button bits.
#pragma once
#include <cstdint>

inline constexpr int kConsolePadPorts = 4;

// Raw port state bits.
enum PadRawBits : std::uint32_t {
    kRawLeft = 0x0001,
    kRawRight = 0x0002,
    kRawDown = 0x0004,
    kRawUp = 0x0008,
    kRawR = 0x0020,
    kRawL = 0x0040,
    kRawA = 0x0100,
    kRawB = 0x0200,
    kRawX = 0x0400,
    kRawY = 0x0800,
    kRawStart = 0x1000,
};

struct PadRawState {
    std::int32_t status; // 0: present
    std::uint32_t buttons;
    std::int32_t leftX; // -128..127
    std::int32_t leftY; // positive up
    std::int32_t rightX;
    std::int32_t rightY;
    std::int32_t leftTrigger; // 0..255, more while the right stick stands in
    std::int32_t rightTrigger;
};
static_assert(sizeof(PadRawState) == 32);

// This frame's raw states and the last frame's.
extern PadRawState PadRawPorts[kConsolePadPorts];
extern PadRawState PadRawPortsPrevious[kConsolePadPorts];

// Console button bits of the records' button words.
inline constexpr std::uint32_t kPadB = 0x2;
inline constexpr std::uint32_t kPadA = 0x4;
inline constexpr std::uint32_t kPadStart = 0x8;
inline constexpr std::uint32_t kPadUp = 0x10;
inline constexpr std::uint32_t kPadDown = 0x20;
inline constexpr std::uint32_t kPadLeft = 0x40;
inline constexpr std::uint32_t kPadRight = 0x80;
inline constexpr std::uint32_t kPadZ = 0x100;
inline constexpr std::uint32_t kPadY = 0x200;
inline constexpr std::uint32_t kPadX = 0x400;
inline constexpr std::uint32_t kPadR = 0x10000;
inline constexpr std::uint32_t kPadL = 0x20000;

inline constexpr std::uint32_t kConsoleSupportMask = 0x1F07FE;
// Stored through statusRef each frame for a present port.
inline constexpr std::uint32_t kConsolePadPresent = 0x101;

// The console's peripheral record of a port.
struct ConsolePadRecord {
    std::uint32_t id; // not written here
    std::uint32_t supportMask;
    std::uint32_t held;
    std::uint32_t notHeld;
    std::uint32_t pressed;  // went down since the last frame
    std::uint32_t released; // went up since the last frame
    std::uint16_t triggerR;
    std::uint16_t triggerL;
    std::int16_t stickX;
    std::int16_t stickY; // positive down
    std::int16_t stick2X;
    std::int16_t stick2Y;
    const char* name;         // not written here
    void* extend;             // not written here
    std::uint32_t old;        // not written here
    std::uint32_t* statusRef; // set by the game's start-up
};

// Ports A to D.
extern ConsolePadRecord ConsolePads[kConsolePadPorts];

// Updates the controllers and fills the four raw port states.
void QXVPollControllers();
// Keeps last frame's raw states, polls, and converts into ConsolePads;
// once a frame.
void qzPadReadAll();
// Port identifiers 0, 6, 12 and 18 select records 0 to 3; any other the
// record at `fallback` (record 0 when that is not 0..3).
ConsolePadRecord* qzPadRecordGet(int portId, int fallback);
