// Stage 03's own objects and tasks: the vines, cliffs, trees and scenery of
// the jungle, its dragonflies and bird flock, its background and the floating
// lights around the players.
#pragma once

struct Task;

void ObjectRolTuta(Task* task);     // "ROLTUTA": the rolling vine
void ObjectRolTutaTate(Task* task); // "ROLTUTAT": the vine rolling over its hub
void ObjectShoukou(Task* task);     // "SHOUKOU": up-and-down platforms
void ObjectShoukouK(Task* task);    // "SHOUKOUK"
void ObjectBoxShoukou(Task* task);  // "BOXSHOUKOU"
void ObjectGake(Task* task);        // "GAKE": the falling cliff
void ObjectKarami(Task* task);      // "KARAMI": the tangle vine
void ObjectToboku(Task* task);      // "TOBOKU"
void ObjectTobokuFar(Task* task);   // "TOBOKU_FAR"
void ObjectBangieTuta(Task* task);  // "BANGIETUTA": the bungee vine
void ObjectJp(Task* task);          // "JP": plants
void ObjectJpFar(Task* task);       // "JP_FAR"
void ObjectJo(Task* task);          // "JO": scenery pieces as land
void ObjectJoFar(Task* task);       // "JO_FAR"
void ObjectTestWood(Task* task);    // "TESTWOOD"
void ObjectSaku(Task* task);        // "SAKU": the fence (stage 04 places it too)
void ObjectDfly(Task* task);        // "DFLY": the dragonfly
void ObjectPic(Task* task);         // "PIC": the carryable object
void ObjectKazani(Task* task);      // "KAZANI": the dragonfly swarm
void ObjectYaji(Task* task);        // "YAJI"
void ObjectYaji2(Task* task);       // "YAJI2"
void ObjectTest(Task* task);        // "TEST"

// Stage 04's copies of the vine and land-piece family members, with stage
// 04's models and its differences.
void ObjectFgRolTuta(Task* task);    // "ROLTUTA"
void ObjectFgBangieTuta(Task* task); // "BANGIETUTA"
void ObjectFgShoukou(Task* task);    // "SHOUKOU"
void ObjectFgShoukouK(Task* task);   // "SHOUKOUK"
void ObjectFgBoxShoukou(Task* task); // "BOXSHOUKOU"
void ObjectFgToboku(Task* task);     // "TOBOKU"
void ObjectFgTobokuFar(Task* task);  // "TOBOKU_FAR"
void ObjectFgJp(Task* task);         // "JP"
void ObjectFgJpFar(Task* task);      // "JP_FAR"
void ObjectFgJo(Task* task);         // "JO"
void ObjectFgJoFar(Task* task);      // "JO_FAR"
void ObjectFgJo2(Task* task);        // "JO2"
void ObjectFgJo2Far(Task* task);     // "JO2_FAR"
void ObjectFgPic(Task* task);        // "PIC"

// The background task "BgExec" (sky, water surface, light shafts).
// Null when it cannot be made.
Task* Stage03BgStart();
// The floating lights "HosiExec" around player n with count / 10 points in
// each of ten groups; the slot (when given) receives the task and is cleared
// when it goes. Null, and nothing stored, when the player is absent or
// memory runs out.
Task* HosiStart(int player, int count, Task** slot = nullptr);
