// The harbour's lamp props and small objects: fixed land with a blinking
// lamp or an upper part (MHSLIDER, STOPPER, TANK), the signal post, the
// pickable object and the board that follows a player's board motions.
#pragma once
#include <cstdint>

struct Task;

enum class FixedPropKind : std::uint8_t { Slider, Stopper, Tank };

// Lamps of the fixed props and the truck: grey for frames 0..20 of every
// 48, white after. The signal: white for 0..19 of every 40, grey after.
std::uint32_t SignalBlinkColour(std::uint32_t frame);

void FixedPropDisplay(Task* task);
void FixedPropRelease(Task* task);
void SignalDisplay(Task* task);

// The board: entity byte 1 the followed player (rotation x bit 0), byte 0
// the state (0 waiting, 1 following, 2 falling).
enum : std::uint8_t { kBoardWaiting = 0, kBoardFollowing = 1, kBoardFalling = 2 };
struct MhBoardWork {
    float velocity[3];
    std::int32_t motionEntry;
    float motionFrame;
};
inline constexpr int kBoardMotionFirst = 121;
inline constexpr int kBoardMotionLast = 144;
void BoardExec(Task* task);
void BoardDisplay(Task* task);
