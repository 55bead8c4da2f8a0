// The object texture lists of the city stages.
#include "src/stage_kit/city/city_textures.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"

qzTexList Stage13ObjTex;
qzTexList Stage14ObjTex;
qzTexList Stage17ObjTex;

namespace {

qzTexList* const* const* g_boundGroups;

bool Bound(const qzTexList* list) {
    if (!g_boundGroups) return false;
    for (qzTexList* const* const* group = g_boundGroups; *group; ++group)
        for (qzTexList* const* bound = *group; *bound; ++bound)
            if (*bound == list) return true;
    return false;
}

} // namespace

void Stage17BoundGroupsRegister(qzTexList* const* const* groups) { g_boundGroups = groups; }

qzTexList* Stage17BoundTexList(const char* listName, qzTexList* fallback) {
    auto* list = static_cast<qzTexList*>(listName ? DataLibGetSymbol(listName) : nullptr);
    return list && Bound(list) ? list : fallback;
}

qzTexList* Stage17ModelTexList(const char* listName) { return Stage17BoundTexList(listName, &Stage17ObjTex); }
