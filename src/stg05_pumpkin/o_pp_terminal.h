// The train terminal "TERMINAL": a turntable of moving land with three exits
// chosen by stage switches 1 to 3. It sends away the trains of the other
// exits, turns to the chosen exit, runs a shuttle train along it and brings
// in the exit's own train.
#pragma once
#include "graphics/model/qz_object.h"

#include <cstdint>

struct EntityData;
struct Task;

struct TerminalWork {
    qzObject land;
    std::uint8_t landAdded;
    std::int32_t angle; // the turntable's, 16-bit angle
};

// States (the entity's sub-mode byte); the exit is its timer byte.
inline constexpr std::uint8_t kTerminalIdle = 0;
inline constexpr std::uint8_t kTerminalSending = 1;
inline constexpr std::uint8_t kTerminalTurning = 2;
// The largest turn in one frame.
inline constexpr std::int32_t kTerminalTurnStep = 273;

// The angle of exit i (0..2): rotation x, y or z, low 16 bits.
std::int32_t TerminalExitAngle(const EntityData* entity, int exit);
// One frame's turn from `angle` toward `target` (16-bit angles).
std::int32_t TerminalTurn(std::int32_t angle, std::int32_t target);
// The exit the switches choose: the last of 0, 1, 2 other than `current`
// whose switch (id i + 1) is on; -1 when none.
int TerminalChosenExit(int current);

void ObjectTerminal(Task* task);
void TerminalExec(Task* task);
void TerminalDisplay(Task* task);
void TerminalDestructor(Task* task);
