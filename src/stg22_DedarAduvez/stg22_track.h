// The sliding-track family of stage 22 (the solid block, the wooden and the
// iron container): the track work, the placement at the gravity-ward end,
// one frame of the track's physics with its bounces, the impact effect, the
// release roll of a broken container and the capsule decoration's rise.
#pragma once
#include <cstdint>

struct EntityData;
struct Task;
struct qzVector;

// One kind of the family.
struct TrackKind {
    float pull;         // gravity added to the velocity each frame
    int breakSound;     // 0: cannot break
    bool breakable;
    bool iron;          // breaks only under the iron upgrade's attack
    int look;           // the common containers' debris set
    const char* file;   // the work's allocation tags
    int workLine;
    int freeLine;
    const char* model;  // the drawn model's data-library name
};

// The work of a block or container: home corner and velocity.
struct TrackWork {
    float home[3];
    float velocity[3];
};

// Home := the position; the position moved 1000 along gravity and clamped
// into the track (y, x, z; the extents are the scale fields).
void TrackPlace(EntityData* e, TrackWork* work, const qzVector* g);
// One frame: moved by the velocity, clamped at the track's ends with a
// bounce keeping the task's factor (its spare word) of the speed and an
// impact above speed 2; then drag and the gravity pull. The impacts made.
int TrackStep(Task* task, TrackWork* work, float pull);
// The impact of a block or container: thud, dust and a nearby pad's rumble.
void BoxImpact(Task* task);
// Whether a broken container with release chance n (the item code's high
// nibble) releases its small animal for the random value r (0 <= r < 1):
// n / 100 for n 1 to 9, always from 10, never for 0.
bool CgReleases(int n, float r);
// The height of a capsule copy (0 or 1) at a frame: 180 x ((frame + copy x
// n / 2) mod n) / n with n = trunc(p1), at least 1.
float CapsuleRise(float p1, std::uint32_t frame, int copy);
