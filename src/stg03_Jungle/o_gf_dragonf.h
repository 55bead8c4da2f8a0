// The dragonfly "DFLY": a quarter turn, a straight run and a turn back along
// a fixed track, with its body rocking and its wings beating; and the
// dragonfly model that the swarm flies as well.
#pragma once
#include <cstdint>

struct Task;
struct qzObject;

// The track work: the track's origin, the straight distance (0 while turning)
// and the heading.
struct DragonflyWork {
    float origin[3];
    float straight;
    std::int32_t heading; // 16-bit angle
};

// The dragonfly tree of the data library ("object_gf_dragonfly": the body at
// the root, whose position is the body's pivot; the wing as its child and the
// other wing as the wing's sibling); null when the data has none.
const qzObject* DragonflyModel();
// The turn step in 16-bit angle units a frame for a speed and turn radius,
// kept within a quarter turn either way (a radius of 0 turns at once).
std::int32_t DragonflyTurnStep(float speed, float radius);
// One frame of the track (speed v, radius r, straight length L).
void DragonflyTrackStep(DragonflyWork* w, float v, float r, float length);
// Draws the wings at their places, one turned z(flap), the other z(-flap) and
// mirrored, with the plain model draw.
void DragonflyWingsDraw(const qzObject* root, int flap);

void DragonflyExec(Task* task);
void DragonflyDisplay(Task* task);
void DragonflyDisplaySorted(Task* task);
void DragonflyDestructor(Task* task);
