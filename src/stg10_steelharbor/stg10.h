// Stage 10, the harbour: its module (descriptor, load, release). Its object
// list, motion rows, sea and objects are the harbour family's
// (stage_kit/harbour), which stage 57 shares.
#pragma once

struct ModuleDescriptor;

extern ModuleDescriptor Stage10Descriptor;

// The module table's prolog of "stg10": installs the descriptor, nothing else.
void Stage10Prolog();
void Stage10Load();
void Stage10Free();
