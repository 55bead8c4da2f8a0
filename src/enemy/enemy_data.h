// What the enemy kinds read of the data library by name: the motions of a
// motion table and the built-in flight paths.
#pragma once

struct EnemyMotionEntry;
struct PathRecord;

// Fills each entry of the table that has no motion yet with the motion
// "<prefix><index>" of the data library (left null when there is none).
void EnemyMotionsLoad(EnemyMotionEntry* table, int count, const char* prefix);
// A flight path "<name>" of the data library (angled points, at least two)
// into *out; false, with *out untouched, when there is no such path.
bool EnemyFlightPathLoad(const char* name, PathRecord* out);
