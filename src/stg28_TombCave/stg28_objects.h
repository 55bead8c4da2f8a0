// Stage 28's stacking boxes as other stages' lists place them: the wooden
// and the iron container and the solid box.
#pragma once

struct Task;

void ContWoodInit(Task* task); // "CONTWOOD"
void ContIronInit(Task* task); // "CONTIRON"
void SolidBoxInit(Task* task); // "SOLIDBOX"
