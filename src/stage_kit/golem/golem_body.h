// What both golems' tasks do alike: the title card, the boss work's motion
// and move set up with the body placed and player 1 before it, the frame of
// the exec around the state table, the drawing of the posed body, and the
// release of the body parts' land.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion_draw.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"

struct BossWork;
struct Task;
struct qzObject;

// The golems' title card ("texlist_titletex_golem") under the boss task.
void GolemTitleCreate(Task* task);
// The motion table `motionTable` on row 0, the move work's focus at the
// arena's centre with its gravity, the body at `position` unturned at scale
// 1, and player 1 set before it.
void GolemBodySetUp(Task* task, BossWork* boss, const char* motionTable, const qzVector* position);
// The exec's frame: the state change, the state's handler, bob, pacing and
// the motion's step. The golem's work, or null when the exec stops there this
// frame (no golem, the clock stopped or held by an event).
GolemWork* GolemExecFrame(Task* task, const GolemStateFunc (&table)[kGolemStateCount]);
// The body drawn by its motion, bobbed and turned, each node through `hook`
// (its count `nodeIndex` reset first).
void GolemBodyDraw(Task* task, const qzObject* tree, const char* texlist, qzNodeCallback hook, int* nodeIndex);
// The body parts' land taken off and freed.
void GolemPartLandsFree(Task* const (&parts)[kGolemPartCount]);
// The boss work freed and the golem forgotten, its parts' slots cleared.
void GolemBodyRelease(Task* task, Task* (&parts)[kGolemPartCount]);
