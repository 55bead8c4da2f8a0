// The per-port choice between a pad and the keyboard, kept for the four
// console pad ports by the controllers. "Keyboard.cfg" and the "-r" input
// check set the first two ports; port 0 also picks the keyboard variants of
// the button pictures and texts while it is 0.
#pragma once

inline constexpr int kInputWayPorts = 4;

// Non-zero lets a pad serve the port; 0 makes it use the keyboard. 1 at start.
extern int InputWay[kInputWayPorts];
