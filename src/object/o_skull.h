// Skulls and the dummy object: static skulls ("SKULL", "DMY SKULL"), the
// dormant "KSKULL" and loose "PSKULL" that players pick up, carry and throw,
// loose skulls other objects spawn, and the invisible "DMYOBJ".
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzModel;
struct qzTexList;

// Skull states (the state byte).
inline constexpr unsigned char kSkullLoose = 0;
inline constexpr unsigned char kSkullFlying = 1;
inline constexpr unsigned char kSkullDormant = 2;
// Frames a loose skull stays opaque before it may fade (48 seconds).
inline constexpr int kSkullIdleFrames = 2880;

// The skull's model (the common objects' models, made at a stage's load with
// the others; null is not drawn) and its texture list (null: the model is
// untextured).
extern const qzModel* SkullModel;
extern qzTexList* SkullTexList;

void ObjectSkull(Task* task);
void ObjectSkullDormant(Task* task);
void ObjectSkullLoose(Task* task);
void SkullLooseStart(Task* task);
void SkullExec(Task* task);
void SkullStaticExec(Task* task);
void SkullDraw(Task* task);
void SkullFree(Task* task);
// A flying loose skull at the point; null when it cannot be made.
Task* ObjectSkullObjCreate(const qzVector* point, float upwardSpeed);
// ObjectSkullObjCreate in the shape of SkullObjectHook, for stages to install.
void ObjectSkullObjHook(const qzVector* point, float upwardSpeed);

void ObjectDummy(Task* task);

// The opacity a skull keeps in its work-4 word.
float SkullOpacity(const Task* task);
