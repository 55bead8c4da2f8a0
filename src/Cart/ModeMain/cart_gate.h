// The kart race manager ("startGoalExec"): the race clock and the story race's
// time limit, every racer's progress through the course gates, laps, places,
// the lead and last-place voices, the finish and the end sequence that hands
// the stage back to the stage flow; and the story race's time-extension gates
// ("GATE2") with their spoken lines.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct CartCarWork;

// A time {minutes, seconds, hundredths}; minutes 0xFF (negative) when empty.
struct CartTime {
    std::int8_t min, sec, hund;
};

// The race clock in frames (capped at 0x10000000) and its display form.
extern std::int32_t CartRaceFrames;
extern CartTime CartRaceTime;
// Player 1's splits (story) or lap times (open race).
extern CartTime CartSplits[3];
// The story race's time left, in frames (3600 at the start).
extern std::int32_t CartTimeLeft;
// Player 1's and player 2's karts (racers 0 and 1), refreshed every frame.
extern Task* CartPlayerKarts[2];
// Frames since the race ended; the result screen is up; the HUD is off.
extern std::int32_t CartEndCounter;
extern std::int32_t CartResultShown;
extern std::int32_t CartHudOff;
// Set to end the race manager.
extern std::int32_t CartManagerStop;
// The next row of the gate voice table (from 0 with each race set-up).
extern std::int32_t CartGateVoiceCounter;

// The display form of a frame count.
CartTime CartClockTime(std::int32_t frames);
// out = a - b as a time.
void CartTimeDiff(const CartTime& a, const CartTime& b, CartTime* out);

// Whether the move from prev to pos on the ground plane crosses gate g (the
// line from its lane 0 to its lane 3, stretched three lengths on each side).
// False when the racer has not moved horizontally or g is not a gate.
bool CartGatePassed(int g, const qzVector& pos, const qzVector& prev);
// A racer's progress step: forward through the next gates (three for a
// computer kart, nine for a player's), backward by one or two for a player's.
// Laps are counted at the wrap.
void CartProgressStep(CartCarWork* w, const qzVector& pos, bool player, bool story);

// How far a racer is from its last gate to the next one, 0 to 100.
float CartGateFraction(int g, const qzVector& pos);
float CartRaceScore(int laps, int g, const qzVector& pos);
// Sorts n scores ascending into `order` (the racer indices carried along). No
// block is allocated: the sort works on a kept copy of at most six.
void CartScoreSort(const float* scores, int n, int* order);
// Places 1 (the highest score) to the racer count over the present racers.
void CartRankRacers();
// The highest lap count among the six racer slots (-1 when none).
int CartHighestLap();
bool CartIsRacer(const Task* task);

// Creates "startGoalExec" and resets the race.
Task* CartStartGoalCreate();
void CartRaceManagerExec(Task* task);
// The lead and last-place voices of one racer (the race neither held nor over).
void CartPlaceVoices(CartCarWork* w);

// "GATE2": the placed time-extension gate (object list row 4).
void CartGate2Exec(Task* task);
// The gate's pass: seconds added (scale y), the next split, the banner, the line.
void CartGate2Pass(Task* task);
// Whether a racer is among the task's hit partners (the first one in racer).
bool CartHitByRacer(Task* task, Task** racer);
// Speaks the next gate line of the story course.
void CartGateSerifu();
// Voices of a gate voice row (-1 none): rows 0-2 the fox mechanic's course, 3-5 the bat's.
inline constexpr int kCartGateVoiceRows = 6;
extern const std::int16_t CartGateVoices[kCartGateVoiceRows][2];
