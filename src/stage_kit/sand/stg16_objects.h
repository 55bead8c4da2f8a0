// Stage 16's own objects: the entry functions of its object-list rows.
#pragma once

struct Task;

void LensFlareObject(Task* task); // EFLENSF0
void CanyonWind(Task* task);      // WIND
void CanyonRock(Task* task);      // ROCK
void CanyonFlag(Task* task);      // FLAG
void CanyonBoard(Task* task);     // BOARD
void CanyonBox(Task* task);       // BOX
void StoneHead(Task* task);       // STONEHEAD
void CanyonFan(Task* task);       // FAN
void CanyonBoard2(Task* task);    // BOARD2
void CanyonPole(Task* task);      // POLE
void CanyonBone(Task* task);      // BONE
void CanyonWarp(Task* task);      // WARP and WARP_N
void CanyonFlagLow(Task* task);   // FLAGLOW
