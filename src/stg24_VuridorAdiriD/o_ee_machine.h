// The engine room's decorative piston machine "MACHINE": a rotor turning at
// its placed speed and two pistons stepping in and out by 12 every 12
// frames, out of step, one flashing at each step.
#pragma once
#include <cstdint>

struct Task;

inline constexpr float kMachineStep = 12.0f;
inline constexpr int kMachineStepFrames = 10; // the timer counts up to this, then steps

// One step of a piston offset with its moving-out bit in bits.
void MachinePistonStep(float* offset, std::uint8_t* bits, std::uint8_t bit);
void MachineExec(Task* task);
void MachineDisplay(Task* task);
