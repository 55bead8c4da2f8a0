// The victory, result and two-player start poses' camera motions, taken from
// the program's data when the player layer starts (PlayerSubAssetsLoad). The
// player's pose steps and the stage set-up read them.
#pragma once

struct qzMotion;

// The victory and result poses' camera motion of a character id: characters
// 0, 4 and 5 take an alternate for physics kind 8, 15 and 5 respectively
// (character 5's other kinds the creature alternate's), the robot double the
// rival hero's; null for characters 2, 3, 8 and the others without one, or
// when the data lacks it.
const qzMotion* CameraPoseMotionGet(int character, int kind);
// The two-player start pose's camera motion of a physics kind (kinds 7 and 14
// share one); null for kinds 2, 3, 9, 10 and 11 or when the data lacks it.
const qzMotion* StartPoseCameraGet(int kind);
