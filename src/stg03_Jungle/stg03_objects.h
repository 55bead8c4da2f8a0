// Stage 03's own objects and tasks: the vines, cliffs, trees and scenery of
// the jungle, its dragonflies and bird flock, its background and the floating
// lights around the players.
#pragma once

struct Task;

void ObjectRolTuta(Task* task);    // "ROLTUTA", "ROLTUTAT": rolling vines
void ObjectShoukou(Task* task);    // "SHOUKOU", "SHOUKOUK", "BOXSHOUKOU"
void ObjectGake(Task* task);       // "GAKE": the falling cliff
void ObjectKarami(Task* task);     // "KARAMI": the tangle vine
void ObjectToboku(Task* task);     // "TOBOKU", "TOBOKU_FAR"
void ObjectBangieTuta(Task* task); // "BANGIETUTA": the bungee vine
void ObjectJp(Task* task);         // "JP", "JP_FAR"
void ObjectJo(Task* task);         // "JO", "JO_FAR"
void ObjectTestWood(Task* task);   // "TESTWOOD"
void ObjectSaku(Task* task);       // "SAKU"
void ObjectDfly(Task* task);       // "DFLY": the dragonfly
void ObjectPic(Task* task);        // "PIC"
void ObjectKazani(Task* task);     // "KAZANI": the dragonfly swarm
void ObjectYaji(Task* task);       // "YAJI", "YAJI2"
void ObjectTest(Task* task);       // "TEST"

// The background task "BgExec" (sky, water surface, light shafts).
void Stage03BgStart();
// The floating lights "HosiExec" around player n; null when not made.
Task* HosiStart(int player, int parameter);
