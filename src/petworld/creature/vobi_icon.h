// The head icon drawn: the sign of the icon's state and the ball under it,
// as camera-facing sprites of the pet icon texture list "AL_ICON".
#pragma once
#include <cstdint>

struct Task;
struct VobiWork;

// The textures of "AL_ICON", by index in the list: 0 the plain ball (the
// icon's texture index, which stays 0), 1 to 4 the signs of states 1 to 4,
// 5 the dark adults' ball, 6 the turning ball of type 20, 7 the sign of
// state 5, then sixteen animated frames and the halo's frames from edge-on
// to round.
inline constexpr int kIconTexDarkBall = 5;
inline constexpr int kIconTexTurnBall = 6;
inline constexpr int kIconTexSwirl = 7;
inline constexpr int kIconTexAnimFirst = 8;
inline constexpr int kIconAnimFrames = 16;
inline constexpr int kIconTexHaloFirst = 24;
inline constexpr int kIconHaloFrames = 8;
inline constexpr int kIconTextures = kIconTexHaloFirst + kIconHaloFrames;

// What one frame's icon draws: the sign (none for the no-icon kind) and the
// ball (none under the hats that hide it), each a texture of "AL_ICON" with
// its sprite scales, the ball perhaps turned.
struct VobiIconDraw {
    int sign;              // texture, -1 none
    float signScale[2];    // the two icon scales times the breathing factor
    int ball;              // texture, -1 none
    float ballScale;       // the ball scale times the kind's size
    bool ballTurned;       // turned by the icon's random angle
    std::int32_t ballAngle;
};

// The sign's texture for an icon state: states 1 to 4 their own, state 5 the
// swirl; state 0 (and any other) is the no-icon kind, -1.
int AL_IconSignTexture(int state);
// The halo's frame for the angle in whole degrees (0 to 180) between the up
// axis and the line from the halo to the camera: seen from straight above or
// below it is round (the last frame), seen from the side edge-on (frame 0).
// Angles outside 0..180 are taken at the nearest end.
int AL_IconHaloFrame(int degrees);
// The frame's draws for the creature work; `cameraDegrees` is the angle the
// halo is seen at (as `AL_IconHaloFrame`).
VobiIconDraw AL_IconDrawOf(const VobiWork& work, int cameraDegrees);

// The icon displayer's body: draws the icon when the control flag for it is
// set, from "AL_ICON" (nothing when the list is not loaded).
void AL_DrawVobiIcon(Task* task);
