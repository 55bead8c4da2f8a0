// The dragonfly "DFLY": a quarter turn, a straight run and a turn back along
// a fixed track, with its body rocking and its wings beating. Its model and
// wings' drawing, which the flock's dragonflies share, are in
// src/stage_kit/jungle/dragonfly_model.h.
#pragma once
#include "src/stage_kit/jungle/dragonfly_model.h"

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

// The turn step in 16-bit angle units a frame for a speed and turn radius,
// kept within a quarter turn either way (a radius of 0 turns at once).
std::int32_t DragonflyTurnStep(float speed, float radius);
// One frame of the track (speed v, radius r, straight length L).
void DragonflyTrackStep(DragonflyWork* w, float v, float r, float length);

void DragonflyExec(Task* task);
void DragonflyDisplay(Task* task);
void DragonflyDisplaySorted(Task* task);
void DragonflyDestructor(Task* task);
