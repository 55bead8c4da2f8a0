// "DOOR" of the ghost boss's room: a barred door keyed to a sandglass that
// opens while the sand runs, wobbles to rest, closes in sixteen eased steps
// as the sand runs out, and slams shut when the sandglass stops early. It
// rises when its tilt word is 0 and slides along its yaw otherwise. The
// opening and closing schedule is the sand stages' own (o_dc_sandglass.h).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

enum : std::uint8_t { kBogyDoorWait = 0, kBogyDoorOpen = 1, kBogyDoorSettle = 2, kBogyDoorClose = 3 };
inline constexpr float kBogyDoorOpening = 48.0f;

struct BogyDoorWork {
    qzVector base;
};

// One step of a door's schedule: the mode (with its request), the offset and
// the wobble amplitude from the sandglass's state (running, elapsed c, sand S).
struct BogyDoorStep {
    int request;   // -1 none
    float offset;
    float amplitude;
    int sound;     // -1 none; else 6 open, 7 tick, 8 shut
};
BogyDoorStep BogyDoorSchedule(int mode, bool running, std::int32_t c, float S, float offset, float amplitude);
// The volume of a door sound from the height between the camera and the door:
// `near` at 0 down to `far` at 200 and beyond.
int BogyDoorVolume(float height, int near, int far);

void BogyDoorCreate(Task* task);
void BogyDoorExec(Task* task);
void BogyDoorDisplay(Task* task);
Task* BogyDoorSandglass(std::uint8_t key);
