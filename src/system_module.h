// What every system module (boot logos, card warnings, the title module)
// does first in its load: one logic step a frame, empty task levels (the
// previous module's tasks are gone with its free), and the music task.
#pragma once

void SystemModuleStart();
