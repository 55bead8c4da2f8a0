// What the background tasks of the two space-race stages share: flames on
// players in a miss sequence and the meteor falls thrown past the camera.
#pragma once

struct Task;

// While the kill-zone task runs a miss: a flame at each missing player
// (player 1, then player 2; stops at the first without entity data).
void FrMissFlames();
// With r < chance and the stage not frozen: one meteor fall about camera 0
// (or camera 1 with a further r > 0.5) running `entry` under `name`.
Task* FrMeteorFall(float chance, void (*entry)(Task*), const char* name);
