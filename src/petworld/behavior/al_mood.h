// Moods and the player: the candidates that score a creature's feelings (its
// mood habits, stress, loneliness, sorrow, anger and joy, and what it feels
// for the current player) and the behaviours they start: habits, moping and
// crying, sulking and seeking the player, tantrums, the joy dance, greeting,
// cuddling, grumbling, snubbing and punching a disliked player.
#pragma once

struct Task;

// Cooldown counters of the behaviour block these candidates read.
inline constexpr int kCuddleCooldown = 0;
inline constexpr int kGreetCooldown = 2;
inline constexpr int kAttentionCooldown = 14;

// The record's six mood-habit bytes (a negative byte allows its habit).
inline constexpr int kMoodHabitBytes = 346;

void AL_DecideMoodHabit(Task* task, float* best);
void AL_DecideAttention(Task* task, float* best);
void AL_DecideSeekPlayer(Task* task, float* best);
void AL_DecideCry(Task* task, float* best);
void AL_DecideTantrum(Task* task, float* best);
void AL_DecideJoy(Task* task, float* best);
void AL_DecideAggression(Task* task, float* best);
void AL_DecidePlayerRelation(Task* task, float* best);

int AL_BehaviorMoodHabit0(Task* task);
int AL_BehaviorMoodHabit1(Task* task);
int AL_BehaviorMoodHabit2(Task* task);
int AL_BehaviorMoodHabit3(Task* task);
int AL_BehaviorMoodHabit4(Task* task);
int AL_BehaviorMoodHabit5(Task* task);
int AL_BehaviorMope(Task* task);
int AL_BehaviorStressCry(Task* task);
int AL_BehaviorSulk(Task* task);
int AL_BehaviorSeekPlayer(Task* task);
int AL_BehaviorCryStart(Task* task);
int AL_BehaviorWhimper(Task* task);
int AL_BehaviorCry(Task* task);
int AL_BehaviorWeep(Task* task);
int AL_BehaviorTantrum(Task* task);
int AL_BehaviorGreet(Task* task);
int AL_BehaviorGreetDone(Task* task);
int AL_BehaviorCuddle(Task* task);
int AL_BehaviorGoCuddle(Task* task);
int AL_BehaviorJoy(Task* task);
int AL_BehaviorGrumble(Task* task);
int AL_BehaviorPunch0(Task* task);
int AL_BehaviorPunch1(Task* task);
int AL_BehaviorPunch2(Task* task);
int AL_BehaviorPunch3(Task* task);
int AL_BehaviorSnub(Task* task);
int AL_BehaviorAttackPlayer(Task* task);

// Sets the move target to a point for seeking the player: 30 beyond the
// creature away from player 1, else 30 to a side, else a random point of the
// creature's area (of area 1 outside any area).
void AL_PickPlayerPoint(Task* task);

// The dark adult types (7, 10, 13, 16, 19, 22).
bool AL_IsDarkAdult(int type);
// The score forms 1 - (100 + p) x 0.005 x (1 - w) and 1 - (100 - p) x 0.005 x (1 - w).
float AL_PersonalityScorePlus(int p, float w);
float AL_PersonalityScoreMinus(int p, float w);
