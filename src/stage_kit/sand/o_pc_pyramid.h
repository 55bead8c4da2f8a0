// Stage 28's small pyramids "PYRAMID": carried and thrown like pots; the
// first pick-up may free a small animal by the contents byte (the low byte
// of the placed rotation z: high nibble the chance class h, low nibble the
// animal kind mod 3).
#pragma once
#include <cstdint>

struct Task;

// The chance of an animal at the first pick-up: 0.1 h + 0.05, 0 for h = 0.
float PyramidAnimalChance(std::uint8_t contents);
// The first pick-up's roll u (0 to 1): the animal kind freed, or -1. Marks
// the placement entry so that no later pick-up frees one.
int PyramidFirstPickUp(Task* task, float u);

void PyramidExec(Task* task);
void PyramidDisplay(Task* task);
