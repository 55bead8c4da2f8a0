// Least bodies of the module's calls until the module is merged in: the kind
// and carry words at rest, the always-run list not kept, the entity table as
// plain storage walked by kind.
#include "src/petworld/pending_p96a.h"

namespace {
int g_currentKind = -1;
int g_previousKind = -1;
} // namespace

int& AL_CurrentKind() {
    return g_currentKind;
}
int& AL_PreviousKind() {
    return g_previousKind;
}
int AL_GetStageKind() {
    return g_currentKind;
}

PetCarried AL_Carried = {nullptr, -1, nullptr, 0};

void AL_AddAlwaysTask(Task*) {}
void AL_RemoveAlwaysTask(Task*) {}

WorldEntityTable WorldEntities;

WorldEntity* ALW_GetEntity(int kind, int n) {
    if (kind < 0 || kind >= kAlwKinds || n < 0) return nullptr;
    for (WorldEntity& e : WorldEntities.entries[kind])
        if (e.owner && n-- == 0) return &e;
    return nullptr;
}

Task* ALW_GetEntityTask(int kind, int n) {
    WorldEntity* e = ALW_GetEntity(kind, n);
    return e ? e->owner : nullptr;
}
