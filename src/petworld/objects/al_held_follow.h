// The held-object follow: an object a creature holds pulls itself toward the
// hold point the creature leaves in its world entry each frame.
#pragma once

struct Task;

// The share of the way to the hold point an object moves each frame.
inline constexpr float kHeldFollowStep = 0.3f;

// 1 when the object moved toward its holder's hold point (and the held mark
// was used up), 0 when no creature holds it this frame.
int AL_HeldObjectFollow(Task* task);
