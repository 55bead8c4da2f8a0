// Small execs and destructors that static objects of several stages share.
#pragma once

struct Task;

// Exec: the distance clip with the placement's range (168100 without one),
// then the object's collision into its list.
void ObjectExecClipAndList(Task* task);
// Destructor of objects whose first two work slots point at static model
// data: the slots are cleared so that deletion frees nothing of it.
void ObjectDetachWorks(Task* task);
// Destructor that keeps entity byte 1 in the placement's user byte (when the
// object has a placement).
void ObjectSaveUserByte(Task* task);
// Destructor that marks the placement done (user byte 1) when the object's
// mode byte is 1.
void ObjectMarkDoneOnRelease(Task* task);
