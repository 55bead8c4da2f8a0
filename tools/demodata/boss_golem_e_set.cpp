// The weak-point golem fight's demo files.
#include "tools/demodata/boss_golem_e_set.h"

#include "tools/demodata/golem_arena_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kUgokidaiRow = 45;

} // namespace

// The same platform row that ends the other golem fight's list, here without any rings.
std::vector<SetRow> BossGolemERows() {
    return {{kUgokidaiRow, {0, 0, 0}, {0.0f, 20.0f, -270.0f}, {1.0f, 0.0f, 0.0f}}};
}

bool WriteBossGolemEFiles(const std::string& gdRoot) {
    // Both golem fights go through this writer with their own names, so a change there reaches
    // both.
    return WriteGolemArenaFiles(gdRoot,
                                {"boss_golemE", "set_b_Golem_e_s.bin", "set_b_Golem_e_u.bin", "se_ac_egl/4.csb", "mh0057"},
                                BossGolemERows());
}

} // namespace demodata
