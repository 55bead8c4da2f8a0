// The final boss's breath puffs: white smoke from the mouth during the glide
// attack, black during the energy attack; each flies out, spreads and ends
// after its eight frames.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

Task* BL1BreathGlidePuff(const qzVector& mouth, const qzVector& direction, float length);
Task* BL1BreathEnergyPuff(const qzVector& mouth, const qzVector& direction, float length);
// The grey level a puff of `kind` is drawn in: white (1.0) for the glide
// attack's (0), black (0.0) for the energy attack's (1).
float BL1BreathShade(int kind);
