// Stage 06, the mountain: its module (descriptor, load, release), its object
// list and its background "BgExec".
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct ObjectListEntry;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage06Descriptor;
extern const ObjectList Stage06ObjectList;
inline constexpr int kStage06ObjectRows = 85;
extern const ObjectListEntry Stage06ObjectRows[kStage06ObjectRows];

// The stage's object texture list ("objtex_stg06").
extern qzTexList Stage06ObjTex;
