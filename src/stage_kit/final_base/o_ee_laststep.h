// The engine room's riding platform "LASTSTEP": a floating platform with the
// shared platform moves that takes player 1 over while the engine core runs
// (lift platforms: while the lift moves): holds it at its centre, raises two
// guard rails around it and lets it go only after 120 frames on board and
// 50 frames after the core is gone (or once the lift has stopped).
#pragma once

struct Task;
struct EntityData;
struct EeStepWork;

// The entries of stage 24's list.
void ObjectLastStep(Task* task); // "LASTSTEP": the riding platform

// The carrying bit of the hit byte.
inline constexpr unsigned kLastStepCarrying = 0x4;
// The rotation x bit that makes the platform a lift for the carrying rule.
inline constexpr int kLastStepLiftMark = 0x100;
inline constexpr int kLastStepReleaseRide = 120;
inline constexpr int kLastStepRideCap = 127;
inline constexpr int kLastStepRailCap = 65;
inline constexpr int kLastStepCoreCap = 50;

// Whether the platform's rule for carrying holds: for a lift platform the
// lift moves, otherwise the core has run within the last 50 frames.
bool LastStepRuleHolds(const EntityData* e, const EeStepWork* w);
// The guard rails' offset at a rail counter r (t = min(r / 30, 2)): for
// t <= 1 the rails rise (y = -4 + 4t, x at +-10.75), beyond they close in
// (x = +-(10.75 - 10.75 (t - 1)), y 0). Writes the right rail's x and y.
void LastStepRailOffset(int rail, float* x, float* y);

void LastStepExec(Task* task);
// The dark colony's riding platform: the same platform, silent, taking
// player 1 over only while it travels as a lift (standing on the deck or
// touching the box under it; not while it moves or carries), the lift
// waiting while the rails are half raised, the rider let go 3 above the deck
// the frame after it stops; a light zone and a deck box follow it.
void LcLastStepExec(Task* task);
// Its display: the deck and rails with the platform's list, the lamp part
// with its own list and without fog; the rails close in by 6.25 (t - 1)
// from each side (x = +-(10.75 - 6.25 (t - 1)) for t > 1, as they rise
// otherwise).
void LcLastStepDisplay(Task* task);
void LcLastStepRailOffset(int rail, float* x, float* y);
inline constexpr int kLcRailWait = 30;
inline constexpr int kLcRideCap = 64;
// The riding lift of the dark colony and of the final base: the frame's
// work for one style. The final base's takes player 1 over when it stands on
// the deck or touches the deck's own collision child, and sounds the rails
// once they have risen 60 frames.
inline constexpr int kLastStepColony = 1;
inline constexpr int kLastStepFinalBase = 2;
void LastStepRiderExec(Task* task, int style);
// The engine room's platform set up with the deck's collision child of the
// final base (the caller installs its own exec and display).
void LastStepCcStart(Task* task);
void LastStepDisplay(Task* task);
void LastStepRelease(Task* task);
