// Pad vibration: the request gate, the clamping of power, time and count, and
// the per-port "VibTask" that runs the motor through the controller layer.
// The game keeps this in its "output" module.
#include "src/core/vibration.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/controller.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"

#include <cstdlib>

Task* VibTasks[kVibrationPorts];
std::int32_t PadPortTable[kVibrationPorts] = {0, 1, 2, 3};

namespace {

constexpr const char* kSource = "..\\..\\src\\output";
constexpr int kSettingsLine = 136;
constexpr int kPetGardenStage = 90;
constexpr int kMaxPower = 7;
constexpr int kMinTime = 15;
constexpr int kMaxTime = 59;
constexpr int kMaxCount = 255;
// The pulse's period is also the task's count, which is kept as count + 1.
constexpr long long kMaxPeriod = 0x7FFFFFFE;
// QXVControllerVibrate's modes.
constexpr int kMotorStop = 0;
constexpr int kMotorStart = 1;

VibrationSettings* SettingsOf(Task* task) { return static_cast<VibrationSettings*>(task->work3); }
std::int32_t& StepCounter(Task* task) { return static_cast<TaskWork4*>(task->work4)->w[1].i; }

// The vibration port of a player whose request passes the gate, else -1.
int VibrationPortOf(int player) {
    if (DemoMode != 0 || VibrationEnabled == 0 || CardStatus == 1) return -1;
    if (player != 0 && !TwoPlayerMode && StageNumber != kPetGardenStage) return -1;
    // Only the four console ports have a pad.
    if (player < 0 || player >= kConsolePadPorts) return -1;
    const int port = PadPlayerPort[player];
    if (port < 0 || port >= kVibrationPorts) return -1;
    return PadPortTable[port];
}

// Power -7..7, with ±1 raised to ±2.
int ClampPower(int power) {
    if (power > kMaxPower) return kMaxPower;
    if (power < -kMaxPower) return -kMaxPower;
    if (power == 1) return 2;
    if (power == -1) return -2;
    return power;
}

int ClampTime(int time) { return time < kMinTime ? kMinTime : time > kMaxTime ? kMaxTime : time; }

// The motor strength of a power, truncated as the single-precision product.
int Strength(int power) { return static_cast<int>(static_cast<float>(power) / 7.0f * 32767.0f); }

bool GardenChangingState() {
    return StageNumber == kPetGardenStage && PetGardenStateWords[0] != PetGardenStateWords[1] &&
           PetGardenStateWords[0] != -1;
}

} // namespace

void VibrationStart(int player, int power, int time, int count) {
    const int port = VibrationPortOf(player);
    if (port == -1) return;
    power = ClampPower(power);
    time = ClampTime(time);
    if (count > kMaxCount) count = kMaxCount;
    if (count > 0) {
        VibTaskSet(port, 2, power, time, 0, count);
    } else {
        VibTaskSet(port, 1, power, time, 0, std::abs(power) - 1);
    }
}

void VibrationStartPulse(int player, int power, int time, int periods) {
    const int port = VibrationPortOf(player);
    if (port == -1) return;
    power = ClampPower(power);
    time = ClampTime(time);
    // Power 0 has no period to divide by; it gets the shortest one.
    long long period = power != 0 ? static_cast<long long>(time) * periods / (power * 4) : 1;
    if (period < 1) period = 1;
    if (period > kMaxPeriod) period = kMaxPeriod;
    const int p = static_cast<int>(period);
    VibTaskSet(port, 3, power, time, 255 / p, p);
}

void VibrationStopAll() {
    for (int slot = 0; slot < 2; ++slot) {
        if (PadPresent[slot]) QXVControllerVibrate(PadPlayerPort[slot], kMotorStop, 0, 0);
    }
}

void VibTaskSet(int port, int mode, int power, int time, int amplitude, int count) {
    if (port < 0 || port >= kVibrationPorts) return;
    Task* task = VibTasks[port];
    if (!task) {
        task = TaskCreate(0, VibTaskExec, "VibTask");
        if (!task) return;
        task->work4 = TaskAllocWork4();
        if (task->work4) task->work3 = MemAllocTagged(sizeof(VibrationSettings), kSource, kSettingsLine);
        if (!task->work4 || !task->work3) {
            TaskDelete(task);
            return;
        }
        VibTasks[port] = task;
        task->destructor = VibTaskEnd;
    }
    VibrationSettings& s = *SettingsOf(task);
    s.port = static_cast<std::int8_t>(port);
    s.mode = static_cast<std::uint8_t>(mode);
    s.power = static_cast<std::int8_t>(power);
    s.time = static_cast<std::uint8_t>(time);
    s.amplitude = amplitude;
    s.count = count + 1;
    StepCounter(task) = 0;
}

// The motor starts on the task's second step; the step after the counter
// passes the count marks the task for deletion, and the deletion stops it.
// Time and amplitude are carried but do not shape the rumble.
void VibTaskExec(Task* task) {
    if (CardStatus == 1 || GardenChangingState()) {
        TaskDelete(task);
        return;
    }
    const VibrationSettings& s = *SettingsOf(task);
    std::int32_t& counter = StepCounter(task);
    if (counter == 1) {
        const int strength = Strength(s.power);
        QXVControllerVibrate(s.port, kMotorStart, strength, strength);
    }
    if (counter > s.count) {
        task->exec = TaskDelete;
    } else {
        ++counter;
    }
}

void VibTaskEnd(Task* task) {
    const int port = SettingsOf(task)->port;
    if (port < 0 || port >= kVibrationPorts || VibTasks[port] != task) return;
    VibTasks[port] = nullptr;
    QXVControllerVibrate(port, kMotorStop, 0, 0);
}
