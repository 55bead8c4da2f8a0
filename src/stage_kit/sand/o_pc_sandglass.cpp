// Stage 28's timer puzzle: its sandglasses and the timed doors of their
// keys run on the sandglass and door engine with the stage's own style row
// (its top disc, character 0's knocks, every running glass ticking, five
// door kinds opening over 12 frames, sounds from the door, the key doors'
// shake).
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stage_kit/sand/stg28_objects.h"

void Stage28SandglassInit(Task* task) { SandglassEntry(task); }

void Stage28DoorInit(Task* task) { DoorEntry(task); }
