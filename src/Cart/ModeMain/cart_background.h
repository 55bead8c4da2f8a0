// The kart race's background task "bgExec": the far scenery ring and the sky
// dome drawn about the current camera, below and around the course.
#pragma once

struct qzTexList;
struct Task;

// Creates the task over the two lists ("bgEnkei", "bgCart"; null: that part
// is not drawn).
Task* CartBackgroundCreate(qzTexList* far, qzTexList* sky);
// Asks the task to end at its next frame.
void CartBackgroundStop();
void CartBgDisplay(Task* task);
