// The flooded mine's object rows: stage 07's object list, which its
// two-player twin, stage 49, copies with six changes.
#pragma once

struct ObjectListEntry;

inline constexpr int kStage07ObjectRows = 111;
extern const ObjectListEntry Stage07ObjectRows[kStage07ObjectRows];
