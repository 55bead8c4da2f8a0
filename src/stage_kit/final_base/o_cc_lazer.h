// The final base's laser barrier LAZER: the laser body of the earlier bases
// with the base's own models, a louder touch sound on the first tracker only
// and the beams in a second, additive pass.
#pragma once

struct Task;

void LazerInit(Task* task);
void LazerFree(Task* task);
