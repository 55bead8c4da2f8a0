// Objects' own texture lists looked up by name in the data library.
#include "src/stage_module/stage_object_texlists.h"

#include "src/core/data_library.h"

namespace {

qzTexList** g_groups[kStageObjectTexGroups];

void ForgetGroups() {
    for (qzTexList** group : g_groups)
        if (group) group[0] = nullptr;
}

const bool g_forgetRegistered = (DataLibraryForgetRegister(ForgetGroups), true);

bool Remember(qzTexList** group) {
    for (qzTexList**& slot : g_groups) {
        if (slot == group) return true;
        if (!slot) {
            slot = group;
            return true;
        }
    }
    return false;
}

} // namespace

qzTexList* StageObjectTexList(const char* name, qzTexList* fallback) {
    if (!name) return fallback;
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    return list ? list : fallback;
}

void StageObjectTexListsGather(const char* const* names, int count, qzTexList** group) {
    if (!group) return;
    group[0] = nullptr;
    if (!names || !Remember(group)) return;
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (auto* list = static_cast<qzTexList*>(names[i] ? DataLibGetSymbol(names[i]) : nullptr)) group[n++] = list;
    group[n] = nullptr;
}
