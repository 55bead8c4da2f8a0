// The final boss's orb burst, shared by its two phases: an orb that reaches
// its target, leaves the arena or meets a hero bursts here.
#pragma once
#include <cstdint>

struct Task;

// An explosion at the orb, one orb fewer in `liveLeft` (not below 0) when the
// orb had not been thrown yet (its mode 0 or 1), and the orb deleted. A null
// count is left alone.
void OrbBurst(Task* orb, std::int16_t* liveLeft);
