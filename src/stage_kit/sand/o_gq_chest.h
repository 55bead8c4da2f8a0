// The tomb stages' chests, pots and wall blocks (the villain's quarters' and
// the trap chamber's lists place them): their entries and what their tests
// and the trap chamber's shrine share.
#pragma once

struct Task;

// 1 when the task is a treasure hunter's (characters 4 and 5) in a breaking
// action (59, or 71 to 78).
int PlayerIsHunterBreaking(Task* task);
// The exec of "STORE": the solid flag by its fixed radius.
void StoreExec(Task* task);
// The picture of the k-th rim flame of a snake pot: neighbours run out of step.
int SnakePotFlamePicture(int frame, int k);
// The reach within which a wall mouth is solid.
float MouthSolidRadius(float p1, float p2);

// --- Entries ---

void Mouth26Entry(Task* task);    // "MOUTH"
void CoffinEntry(Task* task);     // "COFFIN"
void VaseEntry(Task* task);       // "VASE"
void SnakePotEntry(Task* task);   // "SNAKEPOT"
void Treasure26Entry(Task* task); // "TREASURE"
void Store26Entry(Task* task);    // "STORE"
