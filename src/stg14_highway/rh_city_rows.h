// The highway's rows of the city family's lamp and fan, beacon and shaking
// lanes, and the execs and displays that run each of them with its row.
// Their entries are in the highway's list header (stg14_objects.h).
#pragma once

struct RhLampStage;
struct ShakeLaneStage;
struct Task;

extern const RhLampStage kRhLamps;
void RhRlightDisplay(Task* task);
void RhRlightGlow(Task* task);
void RhFunExec(Task* task);
void RhFunDisplay(Task* task);

void RhGlightDisplay(Task* task);

extern const ShakeLaneStage kRhShakeLanes;
void RhScolExec(Task* task);
void RhSlaneExec(Task* task);
void RhSlaneDisplay(Task* task);
void RhSlaneDisplaySorted(Task* task);
