// The object texture lists of the city stages.
#include "src/stage_kit/city/city_textures.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"

qzTexList Stage13ObjTex;
qzTexList Stage14ObjTex;
qzTexList Stage17ObjTex;

namespace {

qzTexList* const* const* g_boundTables[kStreetsBindingTables];

bool Bound(const qzTexList* list) {
    for (qzTexList* const* const* table : g_boundTables) {
        if (!table) continue;
        for (qzTexList* const* const* group = table; *group; ++group)
            for (qzTexList* const* bound = *group; *bound; ++bound)
                if (*bound == list) return true;
    }
    return false;
}

} // namespace

// A table registered twice takes one place; one past the last place is
// refused (the tables are the modules' fixed ones).
void Stage17BoundGroupsRegister(qzTexList* const* const* groups) {
    for (auto& table : g_boundTables) {
        if (table == groups) return;
        if (!table) {
            table = groups;
            return;
        }
    }
}

qzTexList* Stage17BoundTexList(const char* listName, qzTexList* fallback) {
    auto* list = static_cast<qzTexList*>(listName ? DataLibGetSymbol(listName) : nullptr);
    return list && Bound(list) ? list : fallback;
}

qzTexList* Stage17ModelTexList(const char* listName) { return Stage17BoundTexList(listName, &Stage17ObjTex); }
