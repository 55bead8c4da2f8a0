// The solid box "SOLIDBOX": a stackable block that players stand on and that
// settles down its column when a block below it goes away.
#pragma once

struct Task;
struct qzTexList;

// The box's chunk model and texture list, given by the stage; a null model is
// not drawn.
extern void* SolidBoxModel;
extern qzTexList* SolidBoxTexList;

void ObjectSolidBox(Task* task);
void SolidBoxExec(Task* task);
void SolidBoxDraw(Task* task);
