// The lamp fade curve that the engine room's lamps and the security cameras
// of stages 24, 27 and 55 blink by.
#pragma once

// The lamp fade of step n: with a = n mod 20 (the sign of n kept), 1.0 at
// 0, 2/3 at 1, 1/3 at 2, 0.0 from 3 to 15, 1/3 at 16, 2/3 at 17, 1.0 at 18
// and 19; clamped to 0..1.
float LampBlinkCurve(int n);
