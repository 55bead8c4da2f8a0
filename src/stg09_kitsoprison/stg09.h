// Stage 09, the prison: its module (descriptor, load, release), its object
// list and its background placeholder "BgExec".
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage09Descriptor;
extern const ObjectList Stage09ObjectList;
inline constexpr int kStage09ObjectRows = 99;

// The module table's prolog of "stg09": installs the descriptor.
void Stage09Prolog();
void Stage09Load();
void Stage09Free();

// "BgExec": a level-1 task with entity data that does and draws nothing.
Task* Stage09BgStart();
