// The tomb stages' stacking boxes, which the lists of stages 23, 25, 26, 27,
// 28 and their versus stages place: the wooden and the iron container and the
// solid box.
#pragma once

struct Task;

void ContWoodInit(Task* task); // "CONTWOOD"
void ContIronInit(Task* task); // "CONTIRON"
void SolidBoxInit(Task* task); // "SOLIDBOX"
