// Footstep sounds: a watcher plays a foot's sound each time the lead hero or
// the treasure hunter sets that foot down flat away from its last step.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct FootstepWork {
    std::int32_t player;
    std::int32_t sounds[2];
    qzVector lastStep[2];
};

// With an owner the watcher is the owner's child, without one a task
// "ObjectAsiotoExec" at task level 3. Both feet start with their current
// points as the last steps. Null when the player has no work.
Task* ObjectAsiotoStart(Task* owner, int player, int firstSound, int secondSound);
void ObjectAsiotoExec(Task* task);
// The foot is flat enough to step for this character: c is the foot's
// direction dotted with the body's up vector. Only characters 0 and 4 step.
bool FootstepFlat(int characterId, float c);
