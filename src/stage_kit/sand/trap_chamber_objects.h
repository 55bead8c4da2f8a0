// The trap chamber's own objects (stages 25 and 59 place them): the sandglass
// and its doors, the bats and bugs, the warp holes, the sparks, the wall pieces,
// the shrines, lion heads, chests and the wall map. The fires, the machinery,
// the paintings and the plain blocks are stage 26's families with stage 25's
// rows.
#pragma once

struct Task;

void SandglassEntry(Task* task);  // "SANDGLASS"
void DoorEntry(Task* task);       // "DOOR"
void DoorLightEntry(Task* task);  // "DOOR LIGHT"
void BatEntry(Task* task);        // "BAT"
void BugEntry(Task* task);        // "BUG"
void WarpEntry(Task* task);       // "WARP"
void Warp2Entry(Task* task);      // "WARP2"
void BiribiriEntry(Task* task);   // "BIRIBIRI"
void Mouth25Entry(Task* task);    // "MOUTH"
void Store25Entry(Task* task);    // "STORE"
void ScorpionEntry(Task* task);   // "SCORPION"
void ShadowEntry(Task* task);     // "SHADOW"
void MikoshiEntry(Task* task);    // "MIKOSHI"
void LionHeadEntry(Task* task);   // "LIONHEAD"
void Treasure25Entry(Task* task); // "TREASURE"
void WallMapEntry(Task* task);    // "MAP"
