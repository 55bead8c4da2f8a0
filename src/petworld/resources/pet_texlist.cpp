// The pet world's texture-list registry.
#include "src/petworld/resources/pet_texlist.h"

#include "graphics/texture/qz_texlist.h"
#include "port/qxv_file.h"
#include "src/core/texture.h"

#include <cstring>

// Keeps what the pet world loads in groups, each a run of used entries from 0 up to the first null
// list. Both loaders scan for that first free entry before touching the texture library and then
// record the list there; release and lookup walk the same run and stop at its end. A hole in a run
// would therefore hide every entry behind it.
PetTexEntry AL_TexListRegistry[kPetTexGroups][kPetTexEntries];

int AL_LoadTexList(int group, const char* name, qzTexList* list) {
    if (group < 0 || group >= kPetTexGroups || !list) return 0;
    PetTexEntry* entries = AL_TexListRegistry[group];
    int free = 0;
    while (free < kPetTexEntries && entries[free].list)
        ++free;
    // A list that cannot be recorded would never be released: refuse it
    // before loading anything.
    if (free == kPetTexEntries) {
        QXVLog("Texlist group %d full: %s refused\n", group, name ? name : "");
        return 0;
    }
    QXVLog("Loading %s.gvm\n", name ? name : "");
    const int loaded = TexlistLoad(name, list);
    // Only the name pointer is stored, so the string must stay valid until the release: lookup
    // compares it and the release logs it.
    entries[free] = PetTexEntry{name, list, 0};
    return loaded == 1 ? 1 : -1;
}

qzTexList* AL_LoadTexList(int group, const char* name) {
    if (group < 0 || group >= kPetTexGroups) return nullptr;
    PetTexEntry* entries = AL_TexListRegistry[group];
    int free = 0;
    while (free < kPetTexEntries && entries[free].list)
        ++free;
    if (free == kPetTexEntries) {
        QXVLog("Texlist group %d full: %s refused\n", group, name ? name : "");
        return nullptr;
    }
    QXVLog("Loading %s.gvm\n", name ? name : "");
    qzTexList* list = TexlistCreate(name);
    // A failed creation leaves the entry free, so the next load takes the same one.
    if (!list) return nullptr;
    entries[free] = PetTexEntry{name, list, 1};
    return list;
}

void AL_ReleaseTexLists(int group) {
    if (group < 0 || group >= kPetTexGroups) return;
    PetTexEntry* entries = AL_TexListRegistry[group];
    for (int i = 0; i < kPetTexEntries && entries[i].list; ++i) {
        // Owned lists came from TexlistCreate; the others live in the caller's storage, so they
        // take the other release call.
        if (entries[i].owned)
            TexlistRelease(entries[i].list);
        else
            qzTexListRelease(entries[i].list);
        QXVLog("Release TEXLIST_%s\n", entries[i].name ? entries[i].name : "");
        entries[i] = PetTexEntry{nullptr, nullptr, 0};
    }
}

void AL_ClearTexListRegistry() {
    std::memset(AL_TexListRegistry, 0, sizeof AL_TexListRegistry);
}

qzTexList* AL_FindTexList(const char* name) {
    if (!name) return nullptr;
    for (const auto& group : AL_TexListRegistry) {
        // No early exit on a match, so a later duplicate in the group wins.
        qzTexList* found = nullptr;
        for (const PetTexEntry& e : group) {
            if (!e.list) break;
            if (e.name && std::strcmp(e.name, name) == 0) found = e.list;
        }
        if (found) return found;
    }
    return nullptr;
}
