// Stage 03's own objects and tasks: the cliff, the
// dragonfly, the still decorations, its background and the floating lights
// around the players. The vines, land pieces and flock it shares with other
// stages are declared in their headers under src/stage_kit/jungle/.
#pragma once

struct Task;

void ObjectGake(Task* task);        // "GAKE": the falling cliff
void ObjectDfly(Task* task);        // "DFLY": the dragonfly
void ObjectYaji(Task* task);        // "YAJI"
void ObjectYaji2(Task* task);       // "YAJI2"
void ObjectTest(Task* task);        // "TEST"

// The background task "BgExec" (sky, water surface, light shafts).
// Null when it cannot be made.
Task* Stage03BgStart();
// The floating lights "HosiExec" around player n with count / 10 points in
// each of ten groups; the slot (when given) receives the task and is cleared
// when it goes. Null, and nothing stored, when the player is absent or
// memory runs out.
Task* HosiStart(int player, int count, Task** slot = nullptr);
