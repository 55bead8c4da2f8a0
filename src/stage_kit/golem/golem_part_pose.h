// Moving land on a golem's body: the pose of a body part on the node now drawn.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzObject;

// The inverse of the view matrix, stored by a golem's drawing before its nodes
// are drawn (a node's world matrix is it times the current matrix).
extern qzMatrix GolemInverseView;

// Poses a piece of moving land on the node now drawn: `world` becomes the
// node's world matrix (the inverse view times the current matrix), the land
// record takes its position and angles, and while a player is within
// range + 15 the piece's task carries that player (entity bit 0x100 and its
// ride record in work 3). A negative range carries nobody.
void GolemPartPose(Task* piece, qzObject* land, qzMatrix* world, float range);
