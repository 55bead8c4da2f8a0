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
inline constexpr int kStageObjectTexGroups = 16;
void StageObjectTexListsGather(const char* const* names, int count, qzTexList** group);

// Fills `group` from the library's table `symbol`: 32-bit list addresses
// ended by a null entry, as the library lays them out, copied into native
// pointers and ended by null. At most `room` - 1 lists are taken, and no
// entry past the library's end is read. Returns the lists taken; an absent
// symbol leaves the group empty. The group is forgotten with the library as
// the gathered ones are.
int StageLibraryTexListGroup(const char* symbol, qzTexList** group, int room);
