// The sky and sea passes of the yard's split-screen stages (51, and 15 with
// its own models; 55 asks the same skip): nothing in a viewport the
// split-screen background byte excludes.
#pragma once

struct Task;

// Whether the background is skipped in `viewport` for the hide byte (1:
// viewport 0, 2: viewport 1, 3: both).
bool Stage51BackgroundHidden(int hide, int viewport);
void Stage51SkyDisplay(Task* task);
void Stage51SeaPass(Task* task);
