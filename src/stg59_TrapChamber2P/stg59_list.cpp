// Stage 59's object list: stage 25's row for row, except that the wall mouth
// and the door lamp are not clipped by distance and row 94 is a third ring
// row instead of the cat.
#include <array>

#include "src/object/o_ring.h"
#include "src/stage_kit/sand/trap_chamber_list.h"
#include "src/stg59_TrapChamber2P/stg59.h"
#include "src/world/set.h"

namespace {

std::array<ObjectListEntry, kStage59ObjectRows> MakeRows() {
    std::array<ObjectListEntry, kStage59ObjectRows> rows{};
    for (int i = 0; i < kStage59ObjectRows && i < static_cast<int>(Stage25ObjectList.count); ++i)
        rows[i] = Stage25ObjectList.rows[i];
    for (const int i : {63, 81}) {
        rows[i].flags = 0;
        rows[i].rangeSq = 0.0f;
    }
    rows[94] = {2, 2, 16, 0.0f, ObjectRing, "RING"};
    return rows;
}

const std::array<ObjectListEntry, kStage59ObjectRows> kRows = MakeRows();

} // namespace

const ObjectList Stage59ObjectList = {kStage59ObjectRows, kRows.data()};
