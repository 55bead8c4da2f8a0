// The golem's body: its task with the fight and camera machines, the nine
// body parts that are moving land, the two hand strikers, the ring around the
// head and the weak point that throws player 1 back onto a platform.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzObject;

Task* BossGolemCreate(const qzVector* position);
void BossGolemExec(Task* task);
void BossGolemDisplay(Task* task);
void BossGolemDestroy(Task* task);

// Poses a piece of moving land on the node now drawn: `world` becomes the
// node's world matrix (the inverse view times the current matrix), the land
// record takes its position and angles, and while a player is within
// range + 15 the piece's task carries that player (entity bit 0x100 and its
// ride record in work 3). A negative range carries nobody.
void GolemPartPose(Task* piece, qzObject* land, qzMatrix* world, float range);

// World points that the golem's drawing writes for its child tasks.
extern qzVector GolemHeadPoint;
extern qzAngle3 GolemHeadAngles;
extern qzVector GolemRightHandPoint;
extern qzAngle3 GolemRightHandAngles;
extern qzVector GolemLeftHandPoint;
extern qzAngle3 GolemLeftHandAngles;
extern qzVector GolemRightHandOffset;
extern qzVector GolemLeftHandOffset;
