// The turning points of a creature's life: evolution in a cocoon and the
// choice of the adult form, death with rebirth as an egg or the end, the
// mating call and its answer that leave an egg, and the first motions of a
// newly hatched creature.
#pragma once

// The mating call's show (AL_CreateMatingEffect, pet_activities.h): a child
// task of the caller that lasts while the call's field stands, at most the
// field's life, and sends up a pair of sparkles every 20 frames.
inline constexpr int kMatingEffectFrames = 8880;
inline constexpr int kMatingSparkleFrames = 20;

struct Task;

int AL_BehaviorEvolve(Task* task);
int AL_BehaviorDie(Task* task);
int AL_BehaviorMatingCall(Task* task);
int AL_BehaviorMatingAnswer(Task* task);
int AL_BehaviorHatch0(Task* task);
int AL_BehaviorHatch1(Task* task);
// The newborn of an egg broken by a knock: tumbles through the air, lands,
// and lies dazed for 180 to 300 frames.
int AL_BehaviorHatchTumble(Task* task);

// Decides the adult type from the form axes, the animals taken in, mood,
// rebirths and alignment, marks the garden's hero or dark flag, and stores
// it with growth and axes reset and the grades raised; the type.
int AL_ChooseAdultType(Task* task);
// 1 when mood is above 50 and condition 15 below 700.
int AL_IsRebirthDue(Task* task);
// Turns the dying creature into an egg of its record.
void AL_Rebirth(Task* task);

// The life events' step times (frames).
inline constexpr int kLifeHold = 200;
inline constexpr int kLifeWrap = 1800;
inline constexpr int kLifeOpen = 900;
inline constexpr int kLifeFade = 900;
inline constexpr int kLifeFinish = 100;
inline constexpr int kLifeGone = 930;
// Record fields the life events read besides the common ones.
inline constexpr int kRebirthCountOffset = 142; // u16
inline constexpr int kAnimalBitsOffset = 280;   // u32
