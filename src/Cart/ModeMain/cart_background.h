// The kart race's background task "bgExec": the far scenery ring and the sky
// dome drawn about the current camera, below and around the course.
#pragma once
#include <cstdint>

struct qzObject;
struct qzTexList;
struct Task;

// Creates the task over the two lists ("bgEnkei", "bgCart"; null: that part
// is not drawn).
Task* CartBackgroundCreate(qzTexList* far, qzTexList* sky);
// Asks the task to end at its next frame.
void CartBackgroundStop();
void CartBgDisplay(Task* task);
// The node that draws the sky `sky` at frame `frame`: a copy of its root
// whose model is the banded copy of its model (effect/ef_colour_bands); the
// library's own node when it has no model or its model is no grid of
// coloured vertices; null for no sky. The copies are released with the task.
const qzObject* CartSkyNode(const qzObject* sky, std::uint32_t frame);
// The node that draws the far scenery `far` with picture `texture` (1 or 2):
// a copy of its root whose model's polygon list has its texture words set to
// texture | 0x4000, rewritten at each call; the library's own node when it
// has no polygon list (or no copy can be made); null for none. The copies are
// released with the task.
const qzObject* CartFarNode(const qzObject* far, int texture);
