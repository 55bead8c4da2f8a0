// The neutral land's pitfall sensors "ALO_RacePitfallExecutor": eight across
// the course; in the two borrowing courses each may trip the first creature
// that runs over it (three times in four), once a race. Elsewhere they only
// draw.
#pragma once

struct Task;

inline constexpr int kRacePitfalls = 8;

// AL_RaceCreatePitfalls (al_race_course_calls.h) makes the eight sensors and
// clears the race's lane table.
void AL_RacePitfallExec(Task* task);
