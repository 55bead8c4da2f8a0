// Stage 28's burning fittings: the snake heads "SNEAKHEAD" with a fire bowl
// on each side, the stone canopy "AWNING" with three small fires, the tall
// fire dishes "SNAKEDISH" and "SNAKEDISH2" (scalable, without legs), the
// fire pots "FIREPOT" players stand on and the torch cups "TORCHCUP". Each
// burns with a 16-picture flame billboard that hurts on touch and crackles
// near player 1; the heads, the canopy and the pots are land.
#pragma once

#include "graphics/math/qz_matrix.h"

struct CollisionShape;
struct EntityData;
struct Task;

enum : int { kPcSneakHead = 0, kPcAwning, kPcSnakeDish, kPcSnakeDish2, kPcFirePot, kPcTorchCup, kPcFireKinds };

// The collision shapes of a fitting for its placement parameters 1 and 2
// (the flames first); their count (at most 10).
int PcFireShapes(int kind, float p1, float p2, CollisionShape* out);
// The points the crackle comes from, turned by the fitting's yaw; their count.
int PcFireSoundPoints(int kind, const EntityData* e, qzVector* out);
// How close player 1 must be to a sound point to hear it.
float PcFireSoundRange(int kind);
// The picture flame `flame` of a fitting shows at flame counter `counter`.
int PcFlamePicture(int kind, int flame, int counter);
// How near a player must be for the fitting's land to be active (0: no land).
float PcFireLandReach(int kind, const EntityData* e);

// The fitting's moving land: a pooled copy of the template at the fitting,
// turned by its yaw (pots scaled by their width and height), registered with
// the kind's flags; none (null) when the template is missing or the pool is
// exhausted, and the fitting then stands without land.
struct qzObject* PcFireLandAdd(Task* task, int kind, const void* templateRecord);
void PcFireExec(Task* task);
void PcFireDisplay(Task* task);
void PcFireFlameDisplay(Task* task);
