// The golem's body: its task with the fight and camera machines, the nine
// body parts that are moving land, the two hand strikers, the ring around the
// head and the weak point that throws player 1 back onto a platform.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/stage_kit/golem/golem_part_pose.h"

struct Task;
struct qzObject;
struct MotionCtrl;

Task* BossGolemCreate(const qzVector* position);
void BossGolemExec(Task* task);
void BossGolemDisplay(Task* task);
void BossGolemDestroy(Task* task);


// The throw of player 1 from the weak point back onto a platform: the first
// platform at level 0, else at level 1, else the default point at height 200.
qzVector GolemLaunchTarget();
// Plans the throw from the weak point `from`: faces player 1 along it, sets
// the golem work's launch frames and returns the velocity to start it with.
qzVector GolemLaunchPlan(const qzVector* from);

// Body part i's world matrix of this frame (null out of range); the pieces
// riding on body parts 0 and 1 read it.
const qzMatrix* GolemPartWorld(int part);
// The node hook installed while the golem draws.
void BossGolemNodeHook(const qzObject* node);

// Angles of the world points that the golem's drawing writes for its child
// tasks (the points are in golem_work.h).
extern qzAngle3 GolemHeadAngles;
extern qzAngle3 GolemRightHandAngles;
extern qzAngle3 GolemLeftHandAngles;
extern qzVector GolemRightHandOffset;
extern qzVector GolemLeftHandOffset;
