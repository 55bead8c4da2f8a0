// The golem fight's demo files.
#include "tools/demodata/boss_golem_set.h"

#include "tools/demodata/golem_arena_writer.h"

namespace demodata {

namespace {

// Rows of the golem's object list.
constexpr std::uint16_t kRingRow = 6;
constexpr std::uint16_t kUgokidaiRow = 45;

} // namespace

std::vector<SetRow> BossGolemRows() {
    std::vector<SetRow> rows;
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the x side and its upper half the z side, giving (-260, 260),
        // (260, 260), (-260, -260) and (260, -260).
        const float x = i % 2 ? 260.0f : -260.0f;
        const float z = i < 2 ? 260.0f : -260.0f;
        rows.push_back({kRingRow, {0, 0, 0}, {x, 10.0f, z}, {0.0f, 0.0f, 0.0f}});
    }
    rows.push_back({kUgokidaiRow, {0, 0, 0}, {0.0f, 20.0f, -270.0f}, {1.0f, 0.0f, 0.0f}});
    return rows;
}

bool WriteBossGolemFiles(const std::string& gdRoot) {
    // The rows go to the writer shared with the weak-point fight; its result is passed on
    // unchanged.
    return WriteGolemArenaFiles(gdRoot, {"boss_golem", "set_b_Golem_s.bin", "set_b_Golem_u.bin", "se_ac_sgl/4.csb", "mh0054"},
                                BossGolemRows());
}

} // namespace demodata
