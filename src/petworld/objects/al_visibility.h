// The camera test the pet world's objects make before drawing (and that the
// small animals count their leave by).
#pragma once

struct Task;

// True when the object (its position raised by yoff, radius r, half height h)
// can be on screen of the camera being drawn; true also with no camera.
bool AL_IsVisible(Task* task, float r, float h, float yoff);
