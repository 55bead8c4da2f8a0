// Objects' own texture lists looked up by name in the data library.
#include "src/stage_module/stage_object_texlists.h"

#include "src/core/data_library.h"
#include "platform/arena/ptr32.h"

#include <cstddef>

namespace {

// Looks up texture lists by symbol name and fills groups that the caller owns. Both fillers empty
// the group, register it through Remember, then write the lists and a closing null. The callback
// registered with the data library walks g_groups and nulls each group's first entry, so a group's
// array must stay alive once its address is held here.
qzTexList** g_groups[kStageObjectTexGroups];

void ForgetGroups() {
    for (qzTexList** group : g_groups)
        if (group) group[0] = nullptr;
}

const bool g_forgetRegistered = (DataLibraryForgetRegister(ForgetGroups), true);

bool Remember(qzTexList** group) {
    // Slots fill from the front and are not given back, so the first null ends the search; a group
    // filled again finds its own slot.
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

int StageLibraryTexListGroup(const char* symbol, qzTexList** group, int room) {
    if (!group || room <= 0) return 0;
    group[0] = nullptr;
    const auto* table = static_cast<const platform::Ptr32<qzTexList>*>(symbol ? DataLibGetSymbol(symbol) : nullptr);
    if (!table || !Remember(group)) return 0;
    const std::size_t entries = DataLibRoom(table) / sizeof *table;
    int n = 0;
    // With room 4, n stops at 3 and group[3] takes the null.
    for (std::size_t i = 0; i < entries && n < room - 1 && table[i]; ++i) group[n++] = table[i].get();
    group[n] = nullptr;
    return n;
}
