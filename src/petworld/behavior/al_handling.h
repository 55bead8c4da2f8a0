// Being handled by the player: hit, startled, petted, picked up and carried,
// thrown or set down, blown away. The interrupt checks start these
// behaviours; every held behaviour ends its frame with the common held step.
#pragma once

struct Task;
struct qzVector;

// The startling impact's collision attribute and the petting shape's.
inline constexpr int kStartleAttribute = 162;
inline constexpr int kPettingAttribute = 2;
// Player 1's context action that sets a carried object down.
inline constexpr int kSetDownAction = 20;

int AL_CheckHitByPlayer(Task* task);
int AL_CheckStartle(Task* task);
int AL_CheckPetting(Task* task);
int AL_CheckHeld(Task* task);

int AL_BehaviorHitReaction(Task* task);
int AL_BehaviorThrownLanding(Task* task);
int AL_BehaviorBlownAway(Task* task);
int AL_BehaviorStartled(Task* task);
int AL_BehaviorPetted(Task* task);
int AL_BehaviorHeldStart(Task* task);
int AL_BehaviorHeldCalm(Task* task);
int AL_BehaviorHeldWorried(Task* task);
int AL_BehaviorHeldStruggle(Task* task);
int AL_BehaviorHeldAsleep(Task* task);

// The step every held behaviour runs at the end of its frame: the facing
// in the arms, the stress that escalates once every 601 frames, and the
// release. 1 when it set another behaviour.
int AL_HeldStep(Task* task);
// The hat worn (record byte 213) falls off with this velocity into the first
// free saved hat entry of the garden; it stays on when none is free.
void AL_DropHat(Task* task, const qzVector& velocity);
