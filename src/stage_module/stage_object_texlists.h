// Objects' own texture lists that the data library holds by name. An object
// draws with its own list where the library has one, else with the stage's
// object list. A stage gathers the lists its objects name before its texture
// lists load, and puts the gathered group among its model lists, so the load
// binds their pictures by name from the stage's lists and the release clears
// them.
#pragma once

struct qzTexList;

// The library's list named `name`, else `fallback` (also for a null name).
qzTexList* StageObjectTexList(const char* name, qzTexList* fallback);

// Fills `group` with the lists the library holds under the `count` names, in
// their order, leaving out the names it lacks, and ends it with null; `group`
// has room for count + 1. A group is forgotten (made empty) when the library
// unloads or reloads, so no address outlives it. Up to
// kStageObjectTexGroups distinct groups are remembered for that; a further
// one is left empty.
inline constexpr int kStageObjectTexGroups = 8;
void StageObjectTexListsGather(const char* const* names, int count, qzTexList** group);
