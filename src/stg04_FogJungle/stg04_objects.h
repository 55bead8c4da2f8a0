// Stage 04's own objects: the swinging vine arms, the stone gate, the torch
// and the waterfall.
#pragma once

struct Task;

void ObjectYokoTuta(Task* task); // "YOKOTUTA": the vine arm swinging sideways
void ObjectTateTuta(Task* task); // "TATETUTA": the vine arm swinging upwards
void ObjectSlGate(Task* task);   // "SLGATE": the stone gate
void ObjectTaimatu(Task* task);  // "TAIMATU": the torch
void ObjectTaki(Task* task);     // "TAKI": the waterfall
