// Fruit eating: fruit lying in the garden catches a creature's attention; it
// turns to the fruit, takes it and eats it in bites, or refuses a kind it
// dislikes and throws it away. The fruit and the creature talk through the
// notice word of their mutual world-entity link: a bite is notice 2; the
// fruit answers 4 when it is used up and 6 when it is taken away.
#pragma once

struct Task;

inline constexpr int kFruitKey = 131;
inline constexpr int kFruitBite = 2;
inline constexpr int kFruitUsedUp = 4;
inline constexpr int kFruitTakenAway = 6;
// The fruit kinds a creature may refuse are 5..9; a kind outside the garden's
// fruit kinds is eaten as any other.
inline constexpr int kFruitKinds = 24;

// The interrupt check: fruit touching the creature sets AL_BehaviorGoPickUp.
int AL_CheckFruit(Task* task);
int AL_BehaviorGoPickUp(Task* task);
int AL_BehaviorEat(Task* task);
int AL_BehaviorTakeFromPartner(Task* task);
int AL_BehaviorGoToSeenFruit(Task* task);

// Whether a creature of `type` with trait 0 `trait` refuses fruit `kind`.
bool AL_RefusesFruit(int type, int trait, int kind);
// The fruit's kind: its world entity's saved entry's kind; -1 without one.
int AL_FruitKind(const Task* fruit);
