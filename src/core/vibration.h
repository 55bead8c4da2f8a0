// Pad vibration in the console's terms: a player, a power from -7 to 7, a time
// and a count. Each console port has at most one "VibTask", which starts the
// motor one step after a request and stops it when the task ends.
#pragma once
#include <cstdint>

struct Task;

// A vibration task's settings (its work3 block).
struct VibrationSettings {
    std::int8_t port;       // 0..3
    std::uint8_t mode;      // 1 plain with a computed count, 2 plain with a given count, 3 pulse
    std::int8_t power;      // -7..7, never -1 or 1
    std::uint8_t time;      // 15..59
    std::int32_t amplitude; // 0 for plain, 255 / period for pulse
    std::int32_t count;     // the requested count + 1
};

inline constexpr int kVibrationPorts = 4;
// The running task of each console port; null when none.
extern Task* VibTasks[kVibrationPorts];
// A player's pad port to its vibration port; -1 refuses.
extern std::int32_t PadPortTable[kVibrationPorts];

// Refused during demo playback, with the vibration option off, while a save
// is being written, and for a player other than player 1 outside two-player
// play and the pet garden. Power is clamped to -7..7 (1 and -1 become 2 and
// -2), time to 15..59. A count of 1 to 255 (more is 255) is used as given;
// 0 or less takes |power| - 1.
void VibrationStart(int player, int power, int time, int count);
// Pulsed: period = time * periods / (power * 4), at least 1; amplitude
// 255 / period; count = period. Gated as VibrationStart.
void VibrationStartPulse(int player, int power, int time, int periods);
// Stops the motors of players 1 and 2 now.
void VibrationStopAll();
// Creates the port's task or restarts the running one with new settings.
void VibTaskSet(int port, int mode, int power, int time, int amplitude, int count);
void VibTaskExec(Task* task);
void VibTaskEnd(Task* task);
