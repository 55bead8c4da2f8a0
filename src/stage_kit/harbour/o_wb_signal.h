// Stage 12's signal posts and sign boards: "SIGNL", a post whose head turns
// to watch a near player and can be shot off and whose arm drops when
// struck; "SIGNAL", a small post with a blinking lamp that tilts over when
// struck; "DUMMY" and "SIGN", a board with a pulsing lamp.
#pragma once
#include <cstdint>

struct Task;

// The head's next angle: toward `target` by the shorter way, at most 0xA0
// units a frame (16-bit angle units).
std::uint16_t WbSignalHeadTurn(std::uint16_t head, std::uint16_t target);

// The swing of a struck arm or post: value s in 0..1 and its speed; the
// pull of 0.008 a frame toward 1, a bounce of 0.7 at either end.
struct WbSwing {
    float value;
    float speed;
};
void WbSwingStep(WbSwing& swing);

// "SIGNAL"'s lamp: white for frames 0..19 of every 40 while standing, grey
// otherwise (and always grey once struck).
std::uint32_t WbSignalLampColour(std::uint32_t frame, bool struck);

inline constexpr int kWbSignalRadius = 300;
inline constexpr int kWbStruckFrames = 60;
inline constexpr int kWbHeadGoneFrames = 100;
inline constexpr int kWbSignalScore = 20;

void SignalPostExec(Task* task);
void SignalPostDisplay(Task* task);
void SignalPostDestroy(Task* task);
void SignalLampExec(Task* task);
void SignalLampDisplay(Task* task);
void SignalLampDestroy(Task* task);
void SignBoardDisplay(Task* task);
