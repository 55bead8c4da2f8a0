// The sliding door "SHUTTER" of stage 22: its work, its open test and one
// frame of its state machine.
#pragma once

struct Task;

// States of the door's state byte.
enum ShutterState : int {
    kShutterClosed = 0,
    kShutterAlarm = 1,
    kShutterUnlocking = 2,
    kShutterSliding = 3,
    kShutterOpen = 4,
    kShutterClosing = 5,
    kShutterClosingBounce = 6,
};

struct ShutterWork {
    float lampA, lampB; // the alarm and open lamps, 0 or 1
    float s2;           // slide of the leaves, 0 to 1
    float s1;           // unlock, 0 to 1
    float b1, b2, b3;   // bounce offsets of leaf L, leaf R, top bar
    float u1, u2, u3;   // and their velocities
};

// 1 while the door's condition holds: kind 0 its switch on, kind 1 its
// enemy group gone, kind 2 its dynamite group gone, kind 3 a player in front.
int Shutter22OpenTest(Task* task);
// One frame of the state machine with the condition's result.
void ShutterStep(Task* task, bool open);
