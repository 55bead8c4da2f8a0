// The depth-sorted drawing queue: translucent items queued by view depth during
// the display passes and drawn back to front. It holds tasks, so it lives with
// the game code.
#pragma once

struct Task;

// Allocates the queue for `capacity` items (none below 1); SortedQueueFree
// releases it.
void SortedQueueCreate(int capacity);
void SortedQueueFree();
// True while a queue exists (a stage's effect-model task is alive).
bool SortedQueueInUse();
// Queues the task's displaySorted pass by the view depth of its position; a
// negative radius never culls. Nothing for a task being deleted, without entity
// data, or when the queue is full.
void TaskQueueSorted(Task* task, float radius);
// Draws the queue back to front and empties it.
void SortedQueueFlush();
// The displaySorted slot of every child, recursively.
void TaskChildrenDrawSorted(Task* task);
