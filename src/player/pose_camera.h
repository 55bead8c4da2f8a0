// The victory and two-player start poses' camera motions, by character. The
// player's pose steps and the stage set-up read them; the body is provisional
// until the pose cameras are loaded.
#pragma once

struct qzMotion;

// The victory pose's camera motion of a character id (with an alternate for
// one kind each of characters 0, 1, 4 and 5); null for the characters without one.
const qzMotion* CameraPoseMotionGet(int character, int kind);
