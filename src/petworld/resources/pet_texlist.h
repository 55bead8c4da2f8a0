// The pet world's texture-list registry: four groups of 256 lists loaded by
// name, so a stage releases all it loaded with one call (group 0 the whole
// pet world's, group 1 the pet stage's, groups 1 to 3 the activities').
#pragma once

struct qzTexList;

inline constexpr int kPetTexGroups = 4;
inline constexpr int kPetTexEntries = 256;

struct PetTexEntry {
    const char* name;
    qzTexList* list; // null: free; a group is used from entry 0 without holes
    int owned;       // 1: the registry made the list and frees it on release
};
extern PetTexEntry AL_TexListRegistry[kPetTexGroups][kPetTexEntries];

// Loads the list by name into `list` and records it in the group. A group
// that is full (or a group number out of range) refuses the list: it is not
// loaded, since nothing could release it again. 1 loaded and recorded, 0
// refused, -1 the load failed (the entry is recorded all the same so that
// the release gives back what the load took).
int AL_LoadTexList(int group, const char* name, qzTexList* list);
// The same into a new list of the registry's own; null when refused or not
// loaded.
qzTexList* AL_LoadTexList(int group, const char* name);
// Releases the group's lists from entry 0 while entries hold lists.
void AL_ReleaseTexLists(int group);
// Empties the registry without releasing (the module constructor's start).
void AL_ClearTexListRegistry();
// The list recorded under `name` in any group (the last such entry of the
// lowest group that has one); null when none holds it.
qzTexList* AL_FindTexList(const char* name);
