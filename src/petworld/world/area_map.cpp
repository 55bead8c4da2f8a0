// Garden area map look-ups and the per-code index of the current garden.
#include "src/petworld/world/area_map.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/petworld/world/pet_state.h"

#include <cstring>

// Sorts the cells of one garden's grid into lists by area code, from which random points are
// drawn. The lists belong to the kind last given to AL_BuildAreaIndex, while AL_GetAreaCode reads
// the grid directly for the current stage kind. A stage change therefore needs a rebuild before
// points are picked.
AreaList AreaIndex[kAreaCodes];

void AL_BuildAreaIndex(int kind) {
    std::memset(AreaIndex, 0, sizeof AreaIndex);
    if (!AL_IsGardenKind(kind)) return;
    for (int r = 0; r < kAreaMapRows; ++r) {
        for (int c = 0; c < kAreaMapColumns; ++c) {
            const int code = AreaMapGrid[kind - 1][r][c];
            if (code < 1 || code >= kAreaCodes) continue;
            AreaList& list = AreaIndex[code];
            if (list.count >= kAreaListCapacity) continue;
            list.cells[list.count++] = {c, r};
        }
    }
}

int AL_RandomPointInArea(const AreaList* list, qzVector* out, int count) {
    // A count beyond the list's cells would read past them.
    if (count > list->count) count = list->count;
    if (count <= 0) return 0;
    const int i = static_cast<int>(platform::crt::Rand01() * (static_cast<float>(count) - 0.00001f));
    const AreaCell& cell = list->cells[i];
    // Column 20 with a roll of 0.5 gives x = 45, the middle of the cell from 40 to 50.
    out->x = (platform::crt::Rand01() + static_cast<float>(cell.column) - 16.0f) * 10.0f;
    out->z = (platform::crt::Rand01() + static_cast<float>(cell.row) - 20.0f) * 10.0f;
    return 1;
}

int AL_GetAreaCode(const qzVector* point) {
    const int kind = AL_GetStageKind();
    if (!AL_IsGardenKind(kind)) return 0;
    if (point->x < -150.0f || point->x > 150.0f || point->z < -200.0f || point->z > 150.0f) return 0;
    // Adding 100 keeps the value positive, so the cast rounds down on both sides of zero: z = -5
    // gives 99 - 80 = row 19.
    const int row = static_cast<int>(point->z * 0.1f + 100.0f) - 80;
    const int column = static_cast<int>(point->x * 0.1f + 100.0f) - 84;
    return AreaMapGrid[kind - 1][row][column];
}
