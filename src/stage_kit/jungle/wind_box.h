// The wind boxes that stages 03 and 32 place: "WIND" pushes a player up below
// its top, "WIND2" within its height.
#pragma once

struct Task;

void ObjectWind(Task* task);
void ObjectWind2(Task* task);
void WindExec(Task* task);
